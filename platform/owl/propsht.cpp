// Property sheets: the pages' handles for PropertySheetA, the binding of the
// sheet window (taken over when COMCTL32 reports it initialised) and of the
// page windows (at their WM_INITDIALOG), and the modal run.
#include <owl/propsht.h>

#include <owl/module.h>

#include "moduleinstance.h"

#include <algorithm>

namespace {

// The sheet whose PropertySheetA call is running on this thread.
thread_local TPropertySheet* t_running = nullptr;

}  // namespace

DEFINE_RESPONSE_TABLE1(TPropertySheet, TWindow)
    EV_WM_CLOSE,
END_RESPONSE_TABLE;

TPropertySheet::TPropertySheet(TWindow* parent, const char* title, UINT startPage, bool isWizard, DWORD flags,
                               TModule* module)
    : TWindow(static_cast<TWindow*>(nullptr), title, module),
      m_startPage(startPage),
      m_wizard(isWizard),
      m_flags(flags)
{
    // Owned by its caller, not by the parent, and not created with it.
    Parent = parent;
    Attr.Style = 0;
}

TPropertySheet::~TPropertySheet()
{
    std::vector<TPropertyPage*> pages;
    pages.swap(m_pages);
    for (TPropertyPage* page : pages) {
        page->m_sheet = nullptr;
        delete page;
    }
}

int TPropertySheet::Execute()
{
    if (m_pages.empty() || HWindow != nullptr)
        return -1;
    DefaultProc = nullptr;  // of an earlier run's window
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES};
    ::InitCommonControlsEx(&icc);

    std::vector<HPROPSHEETPAGE> handles;
    for (TPropertyPage* page : m_pages) {
        HPROPSHEETPAGE handle = page->CreatePageHandle();
        if (handle == nullptr) {
            for (HPROPSHEETPAGE made : handles)
                ::DestroyPropertySheetPage(made);
            return -1;
        }
        handles.push_back(handle);
    }

    PROPSHEETHEADERA psh = {};
    psh.dwSize = sizeof psh;
    psh.dwFlags = m_flags | PSH_USECALLBACK | (m_wizard ? PSH_WIZARD : 0);
    // A modal window disables its owner, a top-level window: COMCTL32
    // disables the window it is given, so a sheet over a child window (the
    // frame's MDI client) would leave the frame's close box and commands
    // working under it. The top-level window that holds it owns the sheet,
    // as it owns a dialog box made over that child.
    psh.hwndParent = Parent && Parent->HWindow ? ::GetAncestor(Parent->HWindow, GA_ROOT) : nullptr;
    psh.hInstance = InstanceOf(Module);
    psh.pszCaption = Title ? Title : "";
    psh.nPages = static_cast<UINT>(handles.size());
    psh.nStartPage = m_startPage;
    psh.phpage = handles.data();
    psh.pfnCallback = SheetCallback;

    TPropertySheet* outer = t_running;
    t_running = this;
    INT_PTR result = ::PropertySheetA(&psh);
    t_running = outer;
    if (result < 0)
        return -1;
    return result > 0 ? IDOK : IDCANCEL;
}

// COMCTL32 reports the sheet window before its first page is made: the
// window is taken over from here on, and set up.
int CALLBACK TPropertySheet::SheetCallback(HWND hWnd, UINT msg, LPARAM)
{
    TPropertySheet* sheet = t_running;
    if (msg == PSCB_INITIALIZED && sheet != nullptr && sheet->HWindow == nullptr) {
        sheet->HWindow = hWnd;
        try {
            if (sheet->SubclassWindowFunction())
                sheet->SetupWindow();
        } catch (...) {
            sheet->MessageFailed(WM_INITDIALOG);
        }
    }
    return 0;
}

void TPropertySheet::Destroy(int)
{
    if (HWindow != nullptr)
        ::SendMessageA(HWindow, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

void TPropertySheet::EvClose() { DefaultProcessing(); }

TPropertyPage::TPropertyPage(TPropertySheet* sheet, int resId, const char* title, const char* icon, TModule* module)
    : TDialog(sheet, MAKEINTRESOURCEA(resId), module), m_sheet(sheet), m_icon(icon)
{
    if (title != nullptr)
        SetCaption(title);
    if (m_sheet != nullptr)
        m_sheet->m_pages.push_back(this);
}

TPropertyPage::~TPropertyPage()
{
    if (m_sheet != nullptr) {
        auto& pages = m_sheet->m_pages;
        pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    }
}

HPROPSHEETPAGE TPropertyPage::CreatePageHandle()
{
    PROPSHEETPAGEA psp = {};
    psp.dwSize = sizeof psp;
    psp.dwFlags = m_flags | (Title ? PSP_USETITLE : 0) | (m_icon ? PSP_USEICONID : 0);
    psp.hInstance = InstanceOf(Module);
    psp.pszTemplate = GetResId();
    psp.pszIcon = m_icon;
    psp.pszTitle = Title;
    psp.pfnDlgProc = PageDlgProc;
    psp.lParam = reinterpret_cast<LPARAM>(this);
    return ::CreatePropertySheetPageA(&psp);
}

// The page's object comes with WM_INITDIALOG, in the page record that
// COMCTL32 passes: the messages before it are the dialog manager's.
INT_PTR CALLBACK TPropertyPage::PageDlgProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* page = dynamic_cast<TPropertyPage*>(GetWindowPtr(hWnd));
    const bool bind = page == nullptr;
    if (bind) {
        if (msg != WM_INITDIALOG)
            return FALSE;
        page = reinterpret_cast<TPropertyPage*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
    }
    try {
        if (bind)
            page->Bind(hWnd);
        return page->DialogFunction(msg, wParam, lParam);
    } catch (...) {
        return static_cast<INT_PTR>(page->MessageFailed(msg));
    }
}

INT_PTR TPropertyPage::DialogFunction(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        return ReceiveMessage(msg, wParam, lParam);
    return TDialog::DialogFunction(msg, wParam, lParam);
}

LRESULT TPropertyPage::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        return EvInitDialog(reinterpret_cast<HWND>(wParam)) ? TRUE : FALSE;
    return TDialog::DefWindowProc(msg, wParam, lParam);
}

LRESULT TPropertyPage::MessageFailed(UINT)
{
    ReportException();
    return FALSE;
}

void TPropertyPage::CmOk()
{
    if (HWindow != nullptr)
        ::SendMessageA(::GetParent(HWindow), PSM_PRESSBUTTON, PSBTN_OK, 0);
}

void TPropertyPage::CmCancel()
{
    if (HWindow != nullptr)
        ::SendMessageA(::GetParent(HWindow), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}
