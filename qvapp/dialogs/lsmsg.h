// TLSMsg: the model library's "LOAD AND SAVE ERROR" dialog, which asks
// whether a load or save goes on after a problem, and whether to ask again.
#pragma once

#include <cstdint>

#include "dialogs/basedlg.h"

class TStatic;
class TCheckBox;

// Continue ends the dialog with 1, Abort with 2.
class TLSMsg : public TBaseDialog {
public:
    // The text stays the caller's. The mode (a report mode of the record
    // engine) starts at "ask", and the check box turns it to "go on" and back.
    TLSMsg(const char* text, int16_t* mode);

    void SetupWindow() override;
    void EvNoWarnings();

private:
    const char* m_pszText;
    int16_t* m_pMode;
    // Children of this dialog: TWindow deletes them with it.
    TStatic* m_pMessage;
    TCheckBox* m_pNoWarnings;

    DECLARE_RESPONSE_TABLE(TLSMsg);
};
