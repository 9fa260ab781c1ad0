// The password change dialog: shown when the directory refuses a login for
// an expired password. It is made with the login's current password and
// checks what is typed against it before anything reaches the directory.
#pragma once

#include <mfc/afxwin.h>

class CPwdChgDialog : public CDialog {
public:
    // hIcon: the program's icon for the caption (none when null).
    CPwdChgDialog(LPCSTR lpszCurrentPassword, HICON hIcon, CWnd* pParent = nullptr);

    // The new password once the dialog has closed with OK.
    const CString& GetNewPassword() const { return m_strNewPassword; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // A failed check: its box over the dialog and the focus on the control.
    void Refuse(LPCSTR lpszText, int nIDFocus);

    CString m_strOldPassword;  // the one the dialog was made with
    CString m_strNewPassword;
    HICON m_hIcon;
};
