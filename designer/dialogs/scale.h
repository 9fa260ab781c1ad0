// The Set Zoom dialog (template "SCALE"): the page window's zoom shown and a
// new one chosen from the list or typed.
#pragma once

#include <owl/control.h>

#include "dialogs/basedlg.h"

class TScaleDialog : public TBaseDialog {
public:
    // The zoom in percent is shown when the dialog opens and, on OK, takes
    // the entry's number.
    TScaleDialog(TWindow* parent, int* pZoom);

    void TransferData(TTransferDirection direction) override;
    bool CanClose() override;
    // Any notification of the list; a new selection is selected again so
    // that its text stands in the entry at once.
    void CbnNotify(UINT code);

    // An entry is valid with 1 to 4 characters, a digit first, only digits
    // but for one "%" at the end, and a number from 35 to 100.
    static bool IsInvalidEntry(const char* lpszEntry);

private:
    int* m_pZoom;  // the caller's
    TStatic* m_pCurrent;
    TComboBox* m_pNew;

    DECLARE_RESPONSE_TABLE(TScaleDialog);
};
