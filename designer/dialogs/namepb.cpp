// The block name dialog and the comment dialog.
#include "dialogs/namepb.h"

#include <cstring>

#include "dialogs/namepbids.h"
#include "qvafx.h"

TNamePBDialog::TNamePBDialog(TWindow* parent, char* pName, const char* pCaption, bool bRename)
    : TBaseDialog(parent, IDD_NAMEPB),
      m_pName(pName),
      m_pEdit(new TEdit(this, IDC_NAMEPB_NAME, NAMEPB_NAME_LIMIT + 1))
{
    // The text is moved by TransferData below, so the edit control is taken out of OWL's own
    // transfer.
    m_pEdit->DisableTransfer();
    if (pCaption != nullptr)
        SetCaption(pCaption);
    // The flag chooses the help topic and nothing else; the caption comes from the caller.
    SetHelpTopic(bRename ? "Rename block" : "Add block");
}

bool TNamePBDialog::EvInitDialog(HWND hWndFocus)
{
    const bool result = TBaseDialog::EvInitDialog(hWndFocus);
    CenterDialog(HWindow);
    return result;
}

void TNamePBDialog::TransferData(TTransferDirection direction)
{
    if (m_pName == nullptr)
        return;
    if (direction == tdSetData) {
        char shown[NAMEPB_NAME_LIMIT + 1];
        // strncpy writes no terminator when the name fills the limit, hence the next line. A
        // longer name is cut only in this copy, not in the caller's buffer.
        std::strncpy(shown, m_pName, NAMEPB_NAME_LIMIT);
        shown[NAMEPB_NAME_LIMIT] = '\0';
        m_pEdit->SetText(shown);
        return;
    }
    if (direction != tdGetData)
        return;
    char typed[NAMEPB_NAME_LIMIT + 1] = {};
    m_pEdit->GetText(typed, sizeof typed);
    CString name(typed);
    // Trimming comes before the replacement, or outer blanks would turn into underscores: " My
    // block " gives "My_block". Input of blanks alone gives an empty name, which is stored without
    // complaint.
    name.TrimLeft();
    name.TrimRight();
    const char* p = name;
    int n = 0;
    for (; p[n] != '\0' && n < NAMEPB_NAME_LIMIT; ++n)
        m_pName[n] = p[n] == ' ' ? '_' : p[n];
    m_pName[n] = '\0';
}

TSBCommentDlg::TSBCommentDlg(TWindow* parent, char* pText)
    : TDialog(parent, MAKEINTRESOURCEA(IDD_SBCOMMENT)),
      m_pText(pText),
      m_pEdit(new TEdit(this, IDC_SBCOMMENT_TEXT, SBCOMMENT_BUFFER))
{
    m_pEdit->DisableTransfer();
}

void TSBCommentDlg::TransferData(TTransferDirection direction)
{
    // Without a buffer the dialog still runs, but starts with no text from here and drops what is
    // typed.
    if (m_pText == nullptr)
        return;
    if (direction == tdSetData) {
        m_pEdit->SetText(m_pText);
    } else if (direction == tdGetData) {
        // The size passed counts the terminator, so the caller's buffer must really have
        // SBCOMMENT_BUFFER bytes.
        m_pEdit->GetText(m_pText, SBCOMMENT_BUFFER);
    }
}
