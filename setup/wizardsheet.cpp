// The wizard's property sheet: its pages in order, and the check of OK and
// Finish that keeps the sheet open until every page and the caller agree.
#include "wizardsheet.h"

IMPLEMENT_DYNAMIC(CWizardSheet, CPropertySheet)

CWizardSheet::CWizardSheet(LPCSTR pszTitle)
    : CPropertySheet(pszTitle), m_page2(m_page1), m_page3(m_page2, m_page4), m_pfnAccept(nullptr), m_pUser(nullptr) {}

CWizardSheet::~CWizardSheet() = default;

void CWizardSheet::AddPages(const CSystemInfo& system, CSystemWizard::TAcceptCallback pfnAccept, void* pUser) {
    m_page1.Load(system);
    m_page2.Load(system);
    m_page3.Load(system);
    m_page4.Load(system);
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
    m_pfnAccept = pfnAccept;
    m_pUser = pUser;
    m_system = system;
}

INT_PTR CWizardSheet::DoModal() {
    // The base DoModal builds the sheet from each page's m_psp, so flag and title have to be set
    // before it runs. The title is a pointer into m_strCaption, not a copy.
    CPropertyPage* const pages[] = {&m_page1, &m_page2, &m_page3, &m_page4};
    for (CPropertyPage* page : pages) {
        if (IsWizard()) {
            page->m_psp.dwFlags |= PSP_USETITLE;
            page->m_psp.pszTitle = m_strCaption;
        } else {
            page->m_psp.dwFlags &= ~static_cast<DWORD>(PSP_USETITLE);
            page->m_psp.pszTitle = nullptr;
        }
    }
    return CPropertySheet::DoModal();
}

BOOL CWizardSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id != IDOK && id != ID_WIZFINISH)
        return CPropertySheet::OnCommand(wParam, lParam);
    // Each page stands here twice because it has two bases: SetActivePage needs the property page,
    // Save the wizard part.
    struct {
        CPropertyPage* page;
        CWizardPage* wizard;
    } const pages[] = {{&m_page1, &m_page1}, {&m_page2, &m_page2}, {&m_page3, &m_page3}, {&m_page4, &m_page4}};
    for (const auto& p : pages) {
        // Pages before the refusing one have already written into m_system; the next OK or Finish
        // writes them again over the same copy. Returning TRUE keeps the command from the base
        // class, which would close the sheet.
        if (!p.wizard->Save(m_system)) {
            SetActivePage(p.page);
            return TRUE;
        }
    }
    // Without a callback the pages' agreement is enough.
    if (m_pfnAccept && !m_pfnAccept(m_pUser, &m_system))
        return TRUE;
    return CPropertySheet::OnCommand(wParam, lParam);
}
