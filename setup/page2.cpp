// The Address/Contact page: the server's name or address, checked through
// WinSock on request, and the contact's name and location.
#include <winsock2.h>

#include "wizardsheet.h"

namespace {

// A dotted address is what WinSock's inet_addr accepts (255.255.255.255 is
// not: it is inet_addr's failure value).
bool IsDottedAddress(LPCSTR text) {
    return ::inet_addr(text) != INADDR_NONE;
}

// WinSock 2.0 for one look-up.
class AddressLookupSockets {
public:
    AddressLookupSockets() {
        WSADATA data;
        m_bStarted = ::WSAStartup(MAKEWORD(2, 0), &data) == 0;
    }
    ~AddressLookupSockets() {
        if (m_bStarted)
            ::WSACleanup();
    }
    AddressLookupSockets(const AddressLookupSockets&) = delete;
    AddressLookupSockets& operator=(const AddressLookupSockets&) = delete;
    bool Started() const { return m_bStarted; }

private:
    bool m_bStarted;
};

}  // namespace

BEGIN_MESSAGE_MAP(CPage2, CPropertyPage)
ON_EN_CHANGE(IDC_ADDRESS, OnAddressChange)
ON_BN_CLICKED(IDC_VERIFY_ADDRESS, OnVerifyAddress)
ON_COMMAND(ID_HELP, OnHelp)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPage2::CPage2(const CPage1& page1) : CPropertyPage(IDD_PAGE2), m_page1(page1), m_bWriting(FALSE) {}

void CPage2::Load(const CSystemInfo& system) {
    m_strAddress = system.m_strServerAddress;
    m_strContact = system.m_strContactName;
    m_strLocation = system.m_strLocation;
    m_strResolved.Empty();
}

void CPage2::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
    DDV_MaxChars(pDX, m_strAddress, 64);
    DDX_Text(pDX, IDC_RESOLVED, m_strResolved);
    DDX_Text(pDX, IDC_CONTACT, m_strContact);
    DDV_MaxChars(pDX, m_strContact, 32);
    DDX_Text(pDX, IDC_LOCATION, m_strLocation);
    DDV_MaxChars(pDX, m_strLocation, 32);
}

void CPage2::WriteControls() {
    m_bWriting = TRUE;
    UpdateData(FALSE);
    m_bWriting = FALSE;
}

void CPage2::FocusAddress() {
    GotoDlgCtrl(GetDlgItemHwnd(IDC_ADDRESS));
}

BOOL CPage2::OnInitDialog() {
    m_bWriting = TRUE;
    CPropertyPage::OnInitDialog();
    m_bWriting = FALSE;
    ::EnableWindow(GetDlgItemHwnd(IDC_VERIFY_ADDRESS), FALSE);
    ::EnableWindow(GetDlgItemHwnd(IDC_RESOLVED), FALSE);
    return TRUE;
}

BOOL CPage2::OnSetActive() {
    Activated(*this, PSWIZB_BACK | PSWIZB_NEXT);
    m_bWriting = TRUE;
    const BOOL result = CPropertyPage::OnSetActive();
    m_bWriting = FALSE;
    UpdateVerify();
    return result;
}

void CPage2::UpdateVerify() {
    CString address;
    GetDlgItemText(IDC_ADDRESS, address);
    const BOOL bEnable = !address.IsEmpty() && !m_page1.IsDialup();
    ::EnableWindow(GetDlgItemHwnd(IDC_VERIFY_ADDRESS), bEnable);
    ::EnableWindow(GetDlgItemHwnd(IDC_RESOLVED), bEnable);
}

// A change the user made to the address: the resolved form no longer holds.
void CPage2::OnAddressChange() {
    if (m_bWriting)
        return;
    m_strResolved.Empty();
    SetDlgItemText(IDC_RESOLVED, "");
    UpdateVerify();
}

void CPage2::OnVerifyAddress() {
    VerifyAddress();
}

BOOL CPage2::VerifyAddress() {
    CWaitCursor wait;
    UpdateData(TRUE);
    AddressLookupSockets sockets;
    if (!sockets.Started()) {
        wait.Restore();
        AfxMessageBox(IDS_NO_SOCKETS, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const bool dotted = IsDottedAddress(m_strAddress);
    const hostent* host = nullptr;
    if (dotted) {
        const unsigned long address = ::inet_addr(m_strAddress);
        host = ::gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
    } else {
        host = ::gethostbyname(m_strAddress);
    }
    if (host && dotted && host->h_name) {
        m_strResolved = host->h_name;
    } else if (host && !dotted && host->h_addr_list && host->h_addr_list[0] && host->h_length >= 4) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(host->h_addr_list[0]);
        m_strResolved.Format("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    } else {
        host = nullptr;
    }
    if (host) {
        WriteControls();
        FocusAddress();
        return TRUE;
    }
    wait.Restore();
    m_strResolved.Empty();
    WriteControls();
    AfxMessageBox(dotted ? IDS_ADDRESS_UNRESOLVED : IDS_NAME_UNRESOLVED, MB_OK | MB_ICONEXCLAMATION);
    FocusAddress();
    return FALSE;
}

BOOL CPage2::Validate() {
    if (!m_bActivated)
        return TRUE;
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_strAddress.IsEmpty()) {
        AfxMessageBox(IDS_ENTER_ADDRESS, MB_OK | MB_ICONEXCLAMATION);
        FocusAddress();
        return FALSE;
    }
    if (m_page1.IsDialup() && !IsDottedAddress(m_strAddress)) {
        AfxMessageBox(IDS_DIALUP_NEEDS_IP, MB_OK | MB_ICONEXCLAMATION);
        FocusAddress();
        return FALSE;
    }
    return TRUE;
}

int CPage2::Save(CSystemInfo& system) {
    if (!m_bActivated)
        return 1;
    if (!Validate())
        return 0;
    if (m_page1.IsDialup()) {
        system.m_strServerAddress = m_strAddress;
    } else {
        // The outcome of the look-up does not stop the save.
        if (m_strResolved.IsEmpty() && !m_strAddress.IsEmpty())
            VerifyAddress();
        if (IsDottedAddress(m_strAddress))
            system.m_strServerAddress = m_strAddress;
        else if (!m_strResolved.IsEmpty())
            system.m_strServerAddress = m_strResolved;
        else
            system.m_strServerAddress = m_strAddress;
    }
    system.m_strContactName = m_strContact;
    system.m_strLocation = m_strLocation;
    return 1;
}

LRESULT CPage2::OnWizardNext() {
    UpdateData(TRUE);
    if (!m_page1.IsDialup() && !m_strAddress.IsEmpty())
        VerifyAddress();
    if (!Validate())
        return -1;
    return CPropertyPage::OnWizardNext();
}

void CPage2::OnHelp() {
    ShowHelp(IDH_PAGE2);
}

void CPage2::OnPaint() {
    PaintPicture(*this, IDC_PICTURE_2);
}
