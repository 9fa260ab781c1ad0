// The Name/Comments page: the system's name, offered from the server's
// address for a new system, and free comments.
#include <qvinfo/certname.h>

#include <cstring>

#include "wizardsheet.h"

namespace {

// Characters a system name may not hold: it names a registry key and a
// folder.
const char kNameForbiddenCharacters[] = "\\/:*?\"<>|";

}  // namespace

BEGIN_MESSAGE_MAP(CPage3, CPropertyPage)
ON_COMMAND(ID_HELP, OnHelp)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPage3::CPage3(const CPage2& page2, const CPage4& page4)
    : CPropertyPage(IDD_PAGE3), m_page2(page2), m_page4(page4) {}

void CPage3::Load(const CSystemInfo& system) {
    m_strName = system.m_strName;
    m_strComments = system.m_strComments;
}

void CPage3::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_SYSTEM_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 32);
    DDX_Text(pDX, IDC_COMMENTS, m_strComments);
    DDV_MaxChars(pDX, m_strComments, 512);
}

BOOL CPage3::OnSetActive() {
    Activated(*this, PSWIZB_BACK | PSWIZB_NEXT);
    if (m_strName.IsEmpty())
        m_strName = m_page2.Address();
    const BOOL result = CPropertyPage::OnSetActive();
    if (m_bFocusName) {
        m_bFocusName = FALSE;
        GotoDlgCtrl(GetDlgItemHwnd(IDC_SYSTEM_NAME));
    }
    return result;
}

int CPage3::Save(CSystemInfo& system) {
    // With SSL the name also names the certificate's folder: refused here
    // rather than at every secure login, also when only the SSL page
    // changed the level of a stored name.
    if (!m_bActivated)
        return SuitsLevel() ? 1 : 0;
    if (!UpdateData(TRUE))
        return 0;
    if (m_strName.IsEmpty()) {
        AfxMessageBox(IDS_ENTER_NAME, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItemHwnd(IDC_SYSTEM_NAME));
        return 0;
    }
    if (std::strpbrk(m_strName, kNameForbiddenCharacters)) {
        AfxMessageBox(IDS_NAME_CHARACTERS, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItemHwnd(IDC_SYSTEM_NAME));
        return 0;
    }
    if (!SuitsLevel())
        return 0;
    system.m_strName = m_strName;
    system.m_strComments = m_strComments;
    return 1;
}

BOOL CPage3::SuitsLevel() {
    if (m_page4.Level() == 0 || QvIsCertificateFolderName(m_strName))
        return TRUE;
    CString rule, text;
    AfxLoadString(IDS_NAME_CERTIFICATE, rule);
    text.Format(rule, static_cast<LPCSTR>(m_strName));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    // A page never shown has no controls yet: it takes the focus to the
    // name when the sheet shows it.
    if (m_bActivated)
        GotoDlgCtrl(GetDlgItemHwnd(IDC_SYSTEM_NAME));
    else
        m_bFocusName = TRUE;
    return FALSE;
}

void CPage3::OnHelp() {
    ShowHelp(IDH_PAGE3);
}

void CPage3::OnPaint() {
    PaintPicture(*this, IDC_PICTURE_3);
}
