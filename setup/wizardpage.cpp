// What every page of the wizard shares: the activated flag, the wizard's
// buttons, help, and the picture along the page's left edge.
#include "wizardsheet.h"

CWizardPage::CWizardPage() : m_bActivated(FALSE) {}

CWizardPage::~CWizardPage() = default;

void CWizardPage::DrawBitmap(CDC* pDC, UINT nIDBitmap, CWnd* pPicture) {
    CBitmap bitmap;
    if (!bitmap.LoadMappedBitmap(nIDBitmap))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC))
        return;
    memory.SelectObject(&bitmap);
    RECT rect;
    pPicture->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(pPicture->m_hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
    pDC->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &memory, 0, 0, SRCCOPY);
}

void CWizardPage::Activated(CPropertyPage& page, DWORD dwWizardButtons) {
    m_bActivated = TRUE;
    // Tabs have no wizard buttons: there the message would make the missing
    // Next or Finish the default button in place of OK.
    CPropertySheet* sheet = page.GetSheet();
    if (sheet && sheet->IsWizard())
        sheet->SetWizardButtons(dwWizardButtons);
}

void CWizardPage::ShowHelp(UINT nTopic) {
    CString file;
    file.Format("%s>proc4", static_cast<LPCSTR>(QvSetupHelpPath()));
    if (!::WinHelpA(nullptr, file, HELP_CONTEXT, nTopic))
        AfxMessageBox("Could not load WinHelp program.", MB_OK | MB_ICONEXCLAMATION);
}

void CWizardPage::PaintPicture(CPropertyPage& page, int nPictureId) {
    CPaintDC dc(&page);
    CWnd picture;
    if (picture.Attach(page.GetDlgItemHwnd(nPictureId)))
        DrawBitmap(&dc, IDB_WIZARD, &picture);
}
