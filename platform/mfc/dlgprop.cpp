// Property sheets and pages over the common controls' property sheet. The
// sheet's window is subclassed while it runs, so that a derived sheet sees
// its commands (OK, Finish) before the common controls act on them.
#include <mfc/afxdlgs.h>

namespace {

// Names the window property that leads from the sheet's window to its object. SheetCallback sets
// it, SheetWindowProc reads it with each message and removes it at WM_NCDESTROY.
const char kSheetObjectProp[] = "MfcPropertySheet";

// The sheet whose window the common controls are making on this thread: the
// creation callback has no user value of its own. Set only for the length
// of PropertySheetA.
thread_local CPropertySheet* t_pSheetInCreation = nullptr;

// Whether a message map of the page has an entry for the command.
bool PageHandlesCommand(const AFX_MSGMAP* map, UINT id) {
    // Goes from the most derived map towards the base maps. An entry with a zero nMessage ends
    // each table, and an entry covers the whole range from nID to nLastID, so an id inside a range
    // counts as handled too.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage; ++e)
            if (e->nMessage == WM_COMMAND && e->nCode == 0 && id >= e->nID && id <= e->nLastID)
                return true;
    return false;
}

}  // namespace

// The page's dialog procedure: the page object comes with WM_INITDIALOG in
// the page record's user value.
class CPropertyPageRouter : public CPropertyPage {
public:
    // Messages that arrive before WM_INITDIALOG find an empty user slot and are routed with a null
    // object. The pointer is stored as a CPropertyPage and read back as a CDialog without
    // adjustment, so CDialog must stay at the start of the page object.
    static INT_PTR Route(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
            page->m_hWnd = hWnd;
            ::SetWindowLongPtrA(hWnd, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
        }
        return RouteDialogMessage(reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hWnd, DWLP_USER)), hWnd, message,
                                  wParam, lParam);
    }
};

namespace {

INT_PTR CALLBACK PropertyPageDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CPropertyPageRouter::Route(hWnd, message, wParam, lParam);
}

}  // namespace

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_pSheet(nullptr) {
    ZeroMemory(&m_psp, sizeof m_psp);
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags = PSP_DEFAULT;
    // The template is named by its id only. The module that holds it is looked up in DoModal,
    // which fills hInstance in a copy of this record.
    m_psp.pszTemplate = MAKEINTRESOURCEA(nIDTemplate);
    m_psp.pfnDlgProc = &PropertyPageDialogProc;
    // Route takes the object back from this value at WM_INITDIALOG; without it the page's window
    // could not be tied to its object.
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    // With a caption id of 0 the flag stays off and the tab takes its title from the dialog
    // template.
    if (nIDCaption) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = MAKEINTRESOURCEA(nIDCaption);
    }
}

CPropertyPage::~CPropertyPage() = default;

BOOL CPropertyPage::OnSetActive() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    // A failed transfer returns FALSE, which OnNotify turns into a refusal, so the user stays on
    // the page with the bad input.
    return UpdateData(TRUE);
}

LRESULT CPropertyPage::OnWizardNext() {
    return 0;
}

LRESULT CPropertyPage::OnWizardBack() {
    return 0;
}

BOOL CPropertyPage::OnWizardFinish() {
    return TRUE;
}

BOOL CPropertyPage::OnApply() {
    return TRUE;
}

void CPropertyPage::OnReset() {}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The handlers answer TRUE for "go on", while the common controls expect a different value for
    // each code: 0 or -1 for PSN_SETACTIVE, but FALSE to allow and TRUE to refuse for
    // PSN_KILLACTIVE and PSN_WIZFINISH. The two wizard steps pass their number through unchanged:
    // 0 moves on, -1 stays.
    switch (hdr->code) {
        case PSN_SETACTIVE:
            *pResult = OnSetActive() ? 0 : -1;
            return TRUE;
        case PSN_KILLACTIVE:
            *pResult = OnKillActive() ? FALSE : TRUE;
            return TRUE;
        case PSN_APPLY:
            *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
            return TRUE;
        case PSN_RESET:
            OnReset();
            *pResult = 0;
            return TRUE;
        case PSN_WIZNEXT:
            *pResult = OnWizardNext();
            return TRUE;
        case PSN_WIZBACK:
            *pResult = OnWizardBack();
            return TRUE;
        case PSN_WIZFINISH:
            *pResult = OnWizardFinish() ? FALSE : TRUE;
            return TRUE;
        case PSN_HELP:
            // The Help button becomes an ordinary ID_HELP command to the page, the same command
            // DoModal looks for in the page's message map before it turns the button on.
            SendMessage(WM_COMMAND, ID_HELP);
            *pResult = 0;
            return TRUE;
        default:
            return CDialog::OnNotify(wParam, lParam, pResult);
    }
}

INT_PTR CPropertyPage::HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A page has no OK or Cancel of its own: those belong to the sheet.
    if (message == WM_COMMAND)
        return CWnd::OnCommand(wParam, lParam);
    return CDialog::HandleDialogMessage(message, wParam, lParam);
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption), m_pfnSuper(nullptr) {
    ZeroMemory(&m_psh, sizeof m_psh);
    m_psh.dwSize = sizeof m_psh;
    // The pages are handed over as an array of records rather than as handles, and the callback
    // flag is what makes PropertySheetA call SheetCallback.
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    m_psh.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    m_psh.nStartPage = iSelectPage;
    m_psh.pfnCallback = &CPropertySheet::SheetCallback;
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    // Only the pointer is kept, so the page must outlive the sheet's use of it. The order of the
    // calls gives the page indexes.
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == pPage)
            return static_cast<int>(i);
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    const int index = GetActiveIndex();
    return index >= 0 ? m_pages[static_cast<size_t>(index)] : nullptr;
}

// Without a window this is the page the sheet will start on. With one, the current page's handle
// is compared with the handles Route stored in the page objects, and -1 means that none matched.
int CPropertySheet::GetActiveIndex() const {
    if (!m_hWnd)
        return static_cast<int>(m_psh.nStartPage);
    HWND current = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (current && m_pages[i]->m_hWnd == current)
            return static_cast<int>(i);
    return -1;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    // Also catches the -1 that GetPageIndex gives for a page that is not in this sheet.
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return static_cast<BOOL>(::SendMessageA(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
    return SetActivePage(GetPageIndex(pPage));
}

// Has no effect before the window exists: the flags are not kept, unlike the title, which SetTitle
// stores for DoModal.
void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
    if (m_hWnd)
        ::SendMessageA(m_hWnd, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(dwFlags));
}

void CPropertySheet::SetTitle(LPCSTR lpszText) {
    m_strCaption = lpszText;
    if (m_hWnd)
        ::SendMessageA(m_hWnd, PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strCaption)));
}

INT_PTR CPropertySheet::DoModal() {
    // PropertySheetA reads these copies through psh.ppsp, so the vector must live until that call
    // returns. The pages' own records stay unchanged.
    std::vector<PROPSHEETPAGEA> pages;
    bool help = false;
    for (CPropertyPage* page : m_pages) {
        PROPSHEETPAGEA psp = page->m_psp;
        // The template may live in the current resource module, the program or an extension
        // library. If none has it, the sheet fails here, before a window is made.
        psp.hInstance = AfxFindResourceHandle(psp.pszTemplate, MAKEINTRESOURCEA(5));
        if (!psp.hInstance)
            return -1;
        if (PageHandlesCommand(page->GetMessageMap(), ID_HELP)) {
            psp.dwFlags |= PSP_HASHELP;
            help = true;
        }
        page->m_pSheet = this;
        pages.push_back(psp);
    }
    if (pages.empty())
        return -1;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    PROPSHEETHEADERA psh = m_psh;
    psh.pszCaption = m_strCaption;
    psh.nPages = static_cast<UINT>(pages.size());
    psh.ppsp = pages.data();
    if (help)
        psh.dwFlags |= PSH_HASHELP;
    if (!psh.hwndParent)
        psh.hwndParent = ::GetActiveWindow();
    // A page may open another sheet while this one runs, so the previous value is saved and put
    // back rather than cleared.
    CPropertySheet* outer = t_pSheetInCreation;
    t_pSheetInCreation = this;
    const INT_PTR result = ::PropertySheetA(&psh);
    t_pSheetInCreation = outer;
    m_hWnd = nullptr;
    // A negative result is a failure, 0 is Cancel, and each positive value, such as 1, becomes
    // IDOK.
    if (result < 0)
        return -1;
    return result > 0 ? IDOK : IDCANCEL;
}

int CALLBACK CPropertySheet::SheetCallback(HWND hWnd, UINT message, LPARAM) {
    CPropertySheet* sheet = t_pSheetInCreation;
    // Only the first PSCB_INITIALIZED is used; a sheet that already has its window is not
    // subclassed again.
    if (message != PSCB_INITIALIZED || !sheet || sheet->m_hWnd)
        return 0;
    sheet->m_hWnd = hWnd;
    ::SetPropA(hWnd, kSheetObjectProp, sheet);
    // The property is already set at this point, so SheetWindowProc can find the object as soon as
    // it is installed.
    sheet->m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPropertySheet::SheetWindowProc)));
    return 0;
}

LRESULT CALLBACK CPropertySheet::SheetWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* sheet = static_cast<CPropertySheet*>(::GetPropA(hWnd, kSheetObjectProp));
    if (!sheet)
        return ::DefDlgProcA(hWnd, message, wParam, lParam);
    // Held in a local because the call at the end still needs it after the command handler or the
    // WM_NCDESTROY clean-up has run.
    const WNDPROC super = sheet->m_pfnSuper;
    if (message == WM_COMMAND) {
        try {
            // A nonzero answer keeps the command from the common controls. A derived sheet that
            // returns TRUE for IDOK therefore stays open; on FALSE the usual handling goes on.
            if (sheet->OnCommand(wParam, lParam))
                return 0;
        } catch (...) {
            // Nothing may leave a window procedure: the command is dropped.
            return 0;
        }
    }
    // This is the window's last message: the old procedure is put back and the property removed,
    // and then the message still goes on to the old procedure.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
        ::RemovePropA(hWnd, kSheetObjectProp);
        sheet->m_hWnd = nullptr;
    }
    return ::CallWindowProcA(super, hWnd, message, wParam, lParam);
}
