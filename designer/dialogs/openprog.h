// The Open Application dialog: the name of an existing local program file,
// chosen from the program folder's list or typed.
#pragma once

#include <owl/control.h>

#include "dialogs/basedlg.h"
#include "dialogs/openprogids.h"

class TOpenProgramDialog : public TBaseDialog {
public:
    // The name buffer (at least OPENPROG_NAME_LIMIT + 1 bytes) is emptied;
    // on acceptance it holds the name without extension.
    TOpenProgramDialog(TWindow* parent, char* pName);

    bool EvInitDialog(HWND hWndFocus) override;
    void TransferData(TTransferDirection direction) override;
    // OK: the name must be a valid local name whose description file the
    // program folder holds; false keeps the dialog open.
    bool CanClose() override;
    // The line's name goes into the name field, then the dialog closes as
    // with OK.
    void LbnDblClk();

private:
    char* m_pName;  // the caller's
    TEdit* m_pNameEdit;  // owned by the dialog's children
    TListBox* m_pList;

    DECLARE_RESPONSE_TABLE(TOpenProgramDialog);
};

// Runs the dialog modally over the owner. 1 when it was accepted: lpszName
// (at least 12 bytes) holds "NAME.ed"; 0 when it was cancelled, with
// lpszName empty.
int AskOpenProgramName(TWindow* pOwner, char* lpszName);
