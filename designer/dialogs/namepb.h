// The block name dialog (template "NAMEPB") and the comment dialog of pages
// and programs (template 1).
#pragma once

#include <owl/control.h>
#include <owl/dialog.h>

#include "dialogs/basedlg.h"

class TNamePBDialog : public TBaseDialog {
public:
    // The buffer holds at least 31 bytes; it is shown at start and, on OK,
    // takes the name: outer blanks trimmed, inner blanks turned into "_".
    TNamePBDialog(TWindow* parent, char* pName, const char* pCaption, bool bRename);

    bool EvInitDialog(HWND hWndFocus) override;
    void TransferData(TTransferDirection direction) override;

private:
    char* m_pName;  // the caller's
    TEdit* m_pEdit;  // owned by the dialog's children
};

class TSBCommentDlg : public TDialog {
public:
    // The buffer holds SBCOMMENT_BUFFER characters; "Done" copies at most
    // one less back, "Cancel" leaves it alone.
    TSBCommentDlg(TWindow* parent, char* pText);

    void TransferData(TTransferDirection direction) override;

private:
    char* m_pText;  // the caller's
    TEdit* m_pEdit;
};
