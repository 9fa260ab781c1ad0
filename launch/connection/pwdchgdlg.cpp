// The password change dialog's checks, in order: the current password typed
// and correct, the new one typed twice alike, different from the old and
// made of digits only.
#include "connection/pwdchgdlg.h"

#include <initializer_list>

#include "connection/resource.h"

namespace {

const char kCaption[] = "Password Change";
const int kMaxPassword = 20;

}  // namespace

CPwdChgDialog::CPwdChgDialog(LPCSTR lpszCurrentPassword, HICON hIcon, CWnd* pParent)
    : CDialog(IDD_PWDCHG, pParent), m_strOldPassword(lpszCurrentPassword), m_hIcon(hIcon)
{
}

BOOL CPwdChgDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_hIcon) {
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
    }
    for (int id : {IDC_PWD_CURRENT, IDC_PWD_NEW, IDC_PWD_REPEAT})
        ::SendDlgItemMessageA(m_hWnd, id, EM_LIMITTEXT, kMaxPassword, 0);
    return TRUE;
}

void CPwdChgDialog::Refuse(LPCSTR lpszText, int nIDFocus)
{
    MessageBox(lpszText, kCaption, MB_OK | MB_ICONWARNING);
    GotoDlgCtrl(GetDlgItemHwnd(nIDFocus));
}

void CPwdChgDialog::OnOK()
{
    CString current, fresh, repeat;
    GetDlgItemText(IDC_PWD_CURRENT, current);
    GetDlgItemText(IDC_PWD_NEW, fresh);
    GetDlgItemText(IDC_PWD_REPEAT, repeat);
    if (current.IsEmpty())
        return Refuse("The current password must be entered before the account password can be changed.",
                      IDC_PWD_CURRENT);
    if (!(current == m_strOldPassword))
        return Refuse("The old password is not correct.", IDC_PWD_CURRENT);
    if (fresh.IsEmpty() || repeat.IsEmpty())
        return Refuse("The new password must be entered twice before it can be changed.", IDC_PWD_REPEAT);
    if (!(fresh == repeat))
        return Refuse("The two instances of the new password do not match.", IDC_PWD_REPEAT);
    if (fresh == current)
        return Refuse("The new and old passwords are the same.", IDC_PWD_NEW);
    // The edits refuse typed letters but not pasted ones, and the new
    // password goes into the directory's list of values, whose separators
    // are not digits.
    for (const char* p = fresh; *p != '\0'; ++p)
        if (*p < '0' || *p > '9')
            return Refuse("The new password may contain only digits.", IDC_PWD_NEW);
    m_strNewPassword = fresh;
    EndDialog(IDOK);
}
