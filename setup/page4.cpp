// The SSL page: when the connection to the server is secured, and the port.
#include <cstdlib>
#include <cstring>

#include "wizardsheet.h"

namespace {

// A port written in digits only, from 1 to 65535.
bool IsSslPortText(LPCSTR text) {
    // Characters are checked before strtol sees the text, because strtol alone would take " 636",
    // "+636" or "12a".
    const size_t length = std::strlen(text);
    // Five digits hold at most 99999, so strtol cannot overflow a long.
    if (length == 0 || length > 5)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    const long port = std::strtol(text, nullptr, 10);
    // Leading zeros pass, so "00636" is port 636; "0" and "65536" fail here.
    return port >= 1 && port <= 65535;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPage4, CPropertyPage)
ON_BN_CLICKED(IDC_SSL_NEVER, OnLevel)
ON_BN_CLICKED(IDC_SSL_SESSION, OnLevel)
ON_BN_CLICKED(IDC_SSL_LOGIN, OnLevel)
ON_COMMAND(ID_HELP, OnHelp)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPage4::CPage4() : CPropertyPage(IDD_PAGE4), m_nLevel(2) {}

void CPage4::Load(const CSystemInfo& system) {
    m_nLevel = system.m_nSSLLevel;
    m_strPort.Format("%d", system.m_nSSLPort);
}

int CPage4::Level() const {
    // Page 3 asks for the level while saving, so the radio buttons are read directly and m_nLevel
    // need not be current. Until this page has been shown, the stored level answers.
    const HWND page = GetSafeHwnd();
    if (m_bActivated && page) {
        if (::IsDlgButtonChecked(page, IDC_SSL_NEVER) == BST_CHECKED)
            return 0;
        if (::IsDlgButtonChecked(page, IDC_SSL_SESSION) == BST_CHECKED)
            return 1;
        if (::IsDlgButtonChecked(page, IDC_SSL_LOGIN) == BST_CHECKED)
            return 2;
    }
    return m_nLevel;
}

void CPage4::DoDataExchange(CDataExchange* pDX) {
    // The level is the index of the checked button in the group that starts at IDC_SSL_NEVER, so
    // the buttons' order in the template fixes the values 0, 1 and 2.
    DDX_Radio(pDX, IDC_SSL_NEVER, m_nLevel);
    DDX_Text(pDX, IDC_SSL_PORT, m_strPort);
    DDV_MaxChars(pDX, m_strPort, 5);
}

BOOL CPage4::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    UpdatePort();
    return TRUE;
}

BOOL CPage4::OnSetActive() {
    Activated(*this, PSWIZB_BACK | PSWIZB_FINISH);
    return CPropertyPage::OnSetActive();
}

void CPage4::UpdatePort() {
    ::EnableWindow(GetDlgItemHwnd(IDC_SSL_PORT), m_nLevel != 0);
}

void CPage4::OnLevel() {
    // The new choice must reach m_nLevel first, since UpdatePort reads it.
    UpdateData(TRUE);
    UpdatePort();
}

BOOL CPage4::Validate() {
    if (!m_bActivated)
        return TRUE;
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_nLevel == 0)
        return TRUE;
    if (m_strPort.IsEmpty()) {
        AfxMessageBox(IDS_PORT_BLANK, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItemHwnd(IDC_SSL_PORT));
        return FALSE;
    }
    // Only a port the connection can use: the text stays as written.
    if (!IsSslPortText(m_strPort)) {
        AfxMessageBox(IDS_PORT_RANGE, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItemHwnd(IDC_SSL_PORT));
        return FALSE;
    }
    return TRUE;
}

int CPage4::Save(CSystemInfo& system) {
    // A page that was not shown leaves the system's stored level and port alone.
    if (!m_bActivated)
        return 1;
    // Validate also fills m_nLevel and m_strPort from the controls; atoi below relies on its range
    // check.
    if (!Validate())
        return 0;
    system.m_nSSLLevel = m_nLevel;
    // Without SSL there is no port.
    system.m_nSSLPort = m_nLevel == 0 ? 0 : std::atoi(m_strPort);
    return 1;
}

void CPage4::OnHelp() {
    ShowHelp(IDH_PAGE4);
}

void CPage4::OnPaint() {
    PaintPicture(*this, IDC_PICTURE_1);
}
