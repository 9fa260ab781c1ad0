// UIMDIChild: a program window made of panes from the layout table, and
// UIMDIClient, the frame's MDI client with the arrange commands.
#include "editor/mdichild.h"

#include <cstring>
#include <new>
#include <vector>

#include "canvas/scrollbar.h"
#include "editor/divider.h"
#include "editor/editorshell.h"
#include "editor/mdipalette.h"
#include "editor/mdistr.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"

namespace {

// The icon of the program windows, a resource of the program module.
const char kMdiPageIconName[] = "ZELPAGEICON";

}  // namespace

UIMDIChild::UIMDIChild(TMDIClient& client, const WindowLayout& layout, const char* title, ShellServices& shell)
    : TMDIChild(client, title), m_layout(layout), m_shell(shell)
{
    Attr.Style &= ~(WS_VSCROLL | WS_HSCROLL);
    // The palette window is a bare box of panes.
    if (title != nullptr && std::strcmp(title, "Blocks") == 0)
        Attr.Style &= ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    if (client.GetHandle() != nullptr) {
        RECT frame = {0, 0, 0, 0};
        GetChildFrameRect(frame, client.GetHandle(), layout.frame);
        Attr.X = frame.left;
        Attr.Y = frame.top;
        Attr.W = frame.right - frame.left;
        Attr.H = frame.bottom - frame.top;
    }
}

void UIMDIChild::CreatePanes()
{
    for (int i = 0; i < m_layout.paneCount; ++i)
        MakePane(m_layout.panes[i]);
}

ChildWindow* UIMDIChild::MakePane(const PaneLayout& entry)
{
    ChildWindow* pPane = nullptr;
    switch (entry.id) {
    case PANE_HORZ_SCROLL:
    case PANE_VERT_SCROLL:
        pPane = new (std::nothrow) ScrollBar(this, entry, m_shell, entry.id == PANE_HORZ_SCROLL);
        break;
    case PANE_DIVIDER:
        pPane = new (std::nothrow) Divider(this, entry, m_shell);
        break;
    default:
        return nullptr;
    }
    if (pPane == nullptr)
        ReportPaneFailure(entry);
    return pPane;
}

void UIMDIChild::ReportPaneFailure(const PaneLayout& entry)
{
    UIMessageBoxRes(IDS_MDI_NO_CHILD_WINDOW, nullptr, MB_OK | MB_ICONEXCLAMATION, static_cast<int>(entry.id));
}

std::vector<ChildWindow*> UIMDIChild::GetPanes() const
{
    std::vector<ChildWindow*> panes;
    for (TWindow* pChild : Children)
        if (auto* pPane = dynamic_cast<ChildWindow*>(pChild))
            panes.push_back(pPane);
    return panes;
}

ChildWindow* UIMDIChild::FindPane(const std::type_info& paneClass) const
{
    for (ChildWindow* pPane : GetPanes())
        if (typeid(*pPane) == paneClass)
            return pPane;
    return nullptr;
}

void UIMDIChild::DestroyPanes()
{
    for (ChildWindow* pPane : GetPanes())
        delete pPane;
}

HWND UIMDIChild::GetFrame() const
{
    return m_shell.Get<HelperShellServices>().GetFrameWindow();
}

void UIMDIChild::RebuildPanes()
{
    for (ChildWindow* pPane : GetPanes())
        pPane->Rebuild();
}

void UIMDIChild::UpdateObject(UIObject* pObject, int code, int flags)
{
    for (ChildWindow* pPane : GetPanes())
        pPane->UpdateObject(pObject, code, flags);
}

void UIMDIChild::ScrollIntoView(UIObject* pObject, bool select)
{
    for (ChildWindow* pPane : GetPanes())
        pPane->ScrollIntoView(pObject, select);
}

void UIMDIChild::FontChanged()
{
    for (ChildWindow* pPane : GetPanes())
        pPane->SetUnitsFromFont();
}

void UIMDIChild::SetupWindow()
{
    TMDIChild::SetupWindow();
    HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    if (HANDLE hSmall = ::LoadImageA(hInstance, kMdiPageIconName, IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                     ::GetSystemMetrics(SM_CYSMICON), LR_SHARED))
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hSmall));
    // The panes were made at the size of the client when the window was
    // constructed; place them in the window as it now is.
    RECT client = {0, 0, 0, 0};
    GetClientRect(client);
    m_size = {client.right, client.bottom};
    LayoutPanes();
}

const char* UIMDIChild::GetClassName()
{
    return "UIMDI";
}

void UIMDIChild::GetWindowClass(WNDCLASSA& wndClass)
{
    TMDIChild::GetWindowClass(wndClass);
    wndClass.hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), kMdiPageIconName);
}

void UIMDIChild::LayoutPanes()
{
    for (ChildWindow* pPane : GetPanes()) {
        if (pPane->GetHandle() == nullptr)
            continue;
        int x = 0, y = 0, width = 0, height = 0;
        GetChildLayoutRect(x, y, width, height, m_size, pPane->GetLayoutEntry());
        RECT now = {0, 0, 0, 0};
        ::GetWindowRect(pPane->GetHandle(), &now);
        ::MapWindowPoints(nullptr, HWindow, reinterpret_cast<POINT*>(&now), 2);
        if (now.left == x && now.top == y && now.right - now.left == width && now.bottom - now.top == height)
            continue;
        ::SetWindowPos(pPane->GetHandle(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        pPane->Resized();
    }
}

void UIMDIChild::UpdateFrameCaption()
{
    if (auto* pUpdates = m_shell.Find<UpdateServices>())
        pUpdates->UpdateFrameCaption();
}

bool RefusedUnderModalWindow(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const bool bClose = msg == WM_CLOSE || (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE);
    const bool bCommand = msg == WM_COMMAND && lParam == 0;
    if (!bClose && !bCommand)
        return false;
    // A modal window disables the frame, its owner; the windows inside the
    // frame stay enabled, but whatever they would close or run belongs to
    // the dialog's caller until it returns.
    const HWND hFrame = hWnd != nullptr ? ::GetAncestor(hWnd, GA_ROOT) : nullptr;
    if (hFrame == nullptr || ::IsWindowEnabled(hFrame))
        return false;
    // As Windows answers a click on a modal window's owner.
    const HWND hModal = ::GetLastActivePopup(hFrame);
    if (hModal != nullptr && hModal != hFrame)
        ::FlashWindow(hModal, TRUE);
    ::MessageBeep(MB_OK);
    return true;
}

LRESULT UIMDIChild::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (RefusedUnderModalWindow(HWindow, msg, wParam, lParam))
        return 0;
    switch (msg) {
    case WM_SIZE: {
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
            m_size = {LOWORD(lParam), HIWORD(lParam)};
        LayoutPanes();
        const LRESULT result = DefWindowProc(msg, wParam, lParam);
        UpdateFrameCaption();
        return result;
    }
    case WM_MDIACTIVATE: {
        // Every way to the front (Ctrl+F6, the Window menu, a click, a
        // close that activates the next window) ends here.
        const LRESULT result = TMDIChild::WindowProc(msg, wParam, lParam);
        UpdateFrameCaption();
        return result;
    }
    case WM_SETCURSOR:
    case WM_NCMOUSEMOVE:
        return DefWindowProc(msg, wParam, lParam);
    case UM_QUERYDC:
        return QUERYDC_PROGRAM_WINDOW;
    default:
        return TMDIChild::WindowProc(msg, wParam, lParam);
    }
}

// ---- UIMDIClient ----

DEFINE_RESPONSE_TABLE1(UIMDIClient, TMDIClient)
    EV_COMMAND(CM_TILECHILDREN, CmTile),
    EV_COMMAND(CM_CASCADECHILDREN, CmCascade),
    EV_COMMAND(CM_REPOSITION_WINDOWS, CmReposition),
END_RESPONSE_TABLE;

UIMDIClient::UIMDIClient(ShellServices& shell) : m_shell(shell) {}

void UIMDIClient::Arrange(int code)
{
    ::SendMessageA(m_shell.Get<HelperShellServices>().GetFrameWindow(), UM_ARRANGE, static_cast<WPARAM>(code), 0);
}

void UIMDIClient::CmTile()
{
    Arrange(ARRANGE_TILE);
}

void UIMDIClient::CmCascade()
{
    Arrange(ARRANGE_CASCADE);
}

void UIMDIClient::CmReposition()
{
    TWindow* pPalette = m_shell.Get<PaletteWindowServices>().GetPaletteWindow();
    if (pPalette != nullptr && pPalette->GetHandle() != nullptr) {
        HWND hPalette = pPalette->GetHandle();
        if (::IsIconic(hPalette) || ::IsZoomed(hPalette))
            ::ShowWindow(hPalette, SW_RESTORE);
        auto* pWindow = dynamic_cast<UIMDIChild*>(pPalette);
        const FrameLayout& frame = pWindow != nullptr ? pWindow->GetLayout().frame : PaneLayoutTable.layouts[0].frame;
        RECT place = {0, 0, 0, 0};
        GetChildFrameRect(place, HWindow, frame);
        ::SetWindowPos(hPalette, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        m_shell.Get<PaletteWindowServices>().CmPalette();
    }
    Arrange(ARRANGE_REPOSITIONED);
}

namespace {

// A palette window comes to the front but leaves the page window active.
bool TakesActivation(HWND hChild)
{
    return dynamic_cast<PaletteMDI*>(TWindow::GetWindowPtr(hChild)) == nullptr;
}

}  // namespace

HWND UIMDIClient::NextActivatable(HWND hFrom, bool bNext) const
{
    // The client's windows in their order from the top, the one to start
    // from first, as the system walks them: the next window is the first
    // after it, the previous one the last.
    std::vector<HWND> after;
    std::vector<HWND> before;
    bool bPassed = false;
    for (HWND hChild = ::GetWindow(HWindow, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (hChild == hFrom) {
            bPassed = true;
            continue;
        }
        // Icon titles are owned; hidden and disabled windows are skipped.
        if (::GetWindow(hChild, GW_OWNER) != nullptr || !::IsWindowVisible(hChild) || !::IsWindowEnabled(hChild) ||
            !TakesActivation(hChild))
            continue;
        (bPassed ? after : before).push_back(hChild);
    }
    after.insert(after.end(), before.begin(), before.end());
    if (after.empty())
        return nullptr;
    return bNext ? after.front() : after.back();
}

LRESULT UIMDIClient::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (RefusedUnderModalWindow(HWindow, msg, wParam, lParam) || RefusedInnerClose(msg))
        return 0;
    switch (msg) {
    case WM_MOUSEMOVE:
        m_shell.Get<HelperShellServices>().SetStatusText(nullptr, false);
        break;
    case WM_MDIACTIVATE: {
        // The Window menu's entry of a palette window: the system would
        // maximize it in place of a maximized page window that stays the
        // active one; it only comes to the front.
        const HWND hChild = reinterpret_cast<HWND>(wParam);
        if (hChild != nullptr && ::IsWindow(hChild) && ::GetParent(hChild) == HWindow && !TakesActivation(hChild)) {
            if (::IsIconic(hChild))
                ::ShowWindow(hChild, SW_SHOWNOACTIVATE);
            ::SetWindowPos(hChild, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return 0;
        }
        break;
    }
    case WM_MDINEXT: {
        // Ctrl+F6 and the next-window command go from page window to page
        // window: the system's walk stopped at a palette window, which it
        // maximized and could not activate, and went no further.
        const HWND hActive = reinterpret_cast<HWND>(::SendMessageA(HWindow, WM_MDIGETACTIVE, 0, 0));
        const HWND hFrom = wParam != 0 ? reinterpret_cast<HWND>(wParam) : hActive;
        const HWND hNext = hFrom != nullptr ? NextActivatable(hFrom, lParam == 0) : nullptr;
        if (hNext == nullptr || hNext == hFrom)
            return 0;
        ::SendMessageA(HWindow, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hNext), 0);
        if (lParam == 0)
            ::SetWindowPos(hFrom, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    }
    case WM_MDIDESTROY: {
        // The active window going: the next page window comes to the front
        // first. The system would take the next window of any kind, and a
        // palette window that followed a maximized page window was
        // maximized in its place, with no window active.
        const HWND hChild = reinterpret_cast<HWND>(wParam);
        const HWND hActive = reinterpret_cast<HWND>(::SendMessageA(HWindow, WM_MDIGETACTIVE, 0, 0));
        if (hChild == nullptr || hChild != hActive)
            break;
        if (const HWND hNext = NextActivatable(hChild, true)) {
            ::SendMessageA(HWindow, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hNext), 0);
        } else if (::IsZoomed(hChild)) {
            ::SendMessageA(hChild, WM_SETREDRAW, FALSE, 0);
            ::ShowWindow(hChild, SW_RESTORE);
        }
        break;
    }
    default:
        break;
    }
    return TMDIClient::WindowProc(msg, wParam, lParam);
}
