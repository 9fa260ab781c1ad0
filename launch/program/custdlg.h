// The customer dialog: a choice of the customer to work for. Nothing in the
// launcher shows it; the login dialog always hands customer "1" over.
#pragma once

#include <mfc/afxwin.h>

class CCustDlg : public CDialog {
public:
    explicit CCustDlg(HICON hIcon, CWnd* pParent = nullptr);

    // The chosen customer once the dialog closed with OK.
    CString m_strCustomer;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    HICON m_hIcon;
};
