// The designer's "LOAD AND SAVE ERROR" dialog, over the designer's dialog
// base: it asks whether a design-file load or save goes on after a problem,
// and whether to ask again.
#pragma once

#include <cstdint>

#include "dialogs/basedlg.h"

class TStatic;
class TCheckBox;

// Continue ends the dialog with 1, Abort with 2.
class TLSMsg : public TBaseDialog {
public:
    // The text is not owned; the mode is the caller's report mode, which the
    // check box switches between asking (0) and going on silently (1).
    TLSMsg(const char* text, int16_t* mode);

    void SetupWindow() override;
    void EvNoWarnings();

private:
    const char* m_pszText;
    int16_t* m_pMode;
    TStatic* m_pMessage;      // a child of the dialog
    TCheckBox* m_pNoWarnings;  // a child of the dialog

    DECLARE_RESPONSE_TABLE(TLSMsg);
};
