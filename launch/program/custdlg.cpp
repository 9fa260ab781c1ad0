// The customer dialog: its list holds the one customer "1", selected.
#include "program/custdlg.h"

#include "program/resource.h"

CCustDlg::CCustDlg(HICON hIcon, CWnd* pParent) : CDialog(IDD_CUSTOMER, pParent), m_hIcon(hIcon) {}

BOOL CCustDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without an icon the dialog keeps its default one; otherwise the same icon serves as the
    // large and the small one.
    if (m_hIcon) {
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
    }
    const HWND list = GetDlgItemHwnd(IDC_CUSTOMER);
    ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("1"));
    ::SendMessageA(list, CB_SETCURSEL, 0, 0);
    return TRUE;
}

void CCustDlg::OnOK()
{
    const HWND list = GetDlgItemHwnd(IDC_CUSTOMER);
    const LRESULT selected = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    CString text;
    if (selected != CB_ERR) {
        // The length must be below 64 to leave room for the terminating null; a longer entry
        // leaves the customer empty.
        char buffer[64] = "";
        if (::SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0) <
            static_cast<LRESULT>(sizeof buffer))
            ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(buffer));
        text = buffer;
    }
    // Stored before the dialog ends, so the caller finds it there; no selection gives an empty
    // text.
    m_strCustomer = text;
    EndDialog(IDOK);
}
