#include "shell/uiframe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "canvas/statline.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/mdichild.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "file/designfile.h"
#include "objects/icons.h"
#include "objects/layout.h"
#include "objects/page.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvintabw.h"
#include "qvmsgbox.h"
#include "session/qvwinapp.h"
#include "shell/printing.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"

UIMDIFrame::UIMDIFrame(UIApp& app, TMDIClient& client, const char* title)
    : TMDIFrame(title, "MAINMENU", client, &app), m_app(app)
{
    if (QvWinApp* pSession = m_app.GetSession())
        pSession->SetMainFrame(&m_mainFrame);
    m_pStatusLine = new StatusLineChild(this, app.Services());
    m_pToolBar = new IconBoxChild(this, GetToolBarTable(), app.Services());
    m_recent.Load();
    m_app.Services().Set<ToolBarServices>(this);
}

UIMDIFrame::~UIMDIFrame()
{
    m_recent.Save();
    m_nClosing = 1;
    m_app.Services().Set<ToolBarServices>(nullptr);
    if (QvWinApp* pSession = m_app.GetSession())
        pSession->SetMainFrame(nullptr);
    m_pageWindows.clear();
    m_mainFrame.m_hWnd = nullptr;
    // The list in use lives on to the end of the process, as the one made
    // at start-up does: the palette and a later frame take it up.
    for (std::unique_ptr<QvImageListEx>& pList : m_keptIconLists)
        if (pList.get() == m_pResizedIconIL)
            pList.release();
}

void UIMDIFrame::SetToolBar(QvToolBar* pToolBar)
{
    if (QvWinApp* pSession = m_app.GetSession())
        pSession->SetToolBar(pToolBar);
}

void UIMDIFrame::GetWindowClass(WNDCLASSA& wndClass)
{
    TMDIFrame::GetWindowClass(wndClass);
    wndClass.hIcon = ::LoadIconA(m_app.GetHandle(), "ZELICON");
}

void UIMDIFrame::SetupWindow()
{
    m_printPage = {0, 0};
    m_app.SetSplashGauge(80);
    TMDIFrame::SetupWindow();
    if (HICON hIcon = ::LoadIconA(m_app.GetHandle(), "ZELICON")) {
        ::SendMessageA(HWindow, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
        ::SendMessageA(HWindow, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
    }
    m_mainFrame.m_hWnd = HWindow;
    m_mainFrame.SetMDIClient(GetClientWindow()->GetHandle());
    m_mainFrame.SetPaletteManager(&m_paletteManager);
    m_paletteManager.CreatePalette();

    // A bar whose option is off stays hidden; each switch that is on is
    // checked.
    m_pStatusLine->Show(m_app.IsOptionSet(UIOPT_STATUS_LINE));
    m_pToolBar->Show(m_app.IsOptionSet(UIOPT_TOOL_BAR));
    for (const OptionSwitch& s : kOptionSwitches)
        if (m_app.IsOptionSet(s.bit))
            CheckCommand(s.id, true);

    m_pClipboard = std::make_unique<ClipboardProgram>(m_app.Services());
    AddToRecentList(nullptr);
    if (QvWinApp* pSession = m_app.GetSession())
        pSession->UpdateCommands();
}

bool UIMDIFrame::CanClose()
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(HWindow, &placement) && placement.showCmd != 0) {
        const RECT& r = placement.rcNormalPosition;
        const struct {
            const char* key;
            long value;
        } keys[] = {{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom},
                    {"WinState", static_cast<long>(placement.showCmd)}};
        for (const auto& k : keys) {
            char text[16];
            std::snprintf(text, sizeof text, "%ld", k.value);
            ::WritePrivateProfileStringA("Main", k.key, text, kOptionsFileName);
        }
    }
    if (EditMDI* pWindow = GetActivePageWindow())
        if (auto* pEditor = pWindow->FindPane<EditChild>()) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", pEditor->GetZoom());
            ::WritePrivateProfileStringA("Main", "Zoom Level", text, kOptionsFileName);
        }
    m_nClosing = 1;
    // The palette windows and any window left are asked after the programs.
    // Under a modal window's caller the programs' windows stay until it has
    // returned: they are not asked again.
    const bool answer = CloseEachProgram() && (m_bCloseLater || TMDIFrame::CanClose());
    ReleasePrinter(HWindow);
    m_nClosing = 0;
    return answer;
}

LRESULT UIMDIFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Windows keeps the input from a modal window's disabled owner, not a
    // close or a command sent or posted to it (the window manager's close
    // box, Alt+F4, a menu's command): under a running dialog, sheet or box
    // they would destroy what its caller is working on.
    const bool bClose = msg == WM_CLOSE || (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE);
    const bool bCommand = msg == WM_COMMAND && lParam == 0;
    if ((bClose || bCommand) && HWindow != nullptr && !::IsWindowEnabled(HWindow)) {
        // As Windows answers a click on a modal window's owner.
        const HWND hModal = ::GetLastActivePopup(HWindow);
        if (hModal != nullptr && hModal != HWindow)
            ::FlashWindow(hModal, TRUE);
        ::MessageBeep(MB_OK);
        return 0;
    }
    return TMDIFrame::WindowProc(msg, wParam, lParam);
}

void UIMDIFrame::EvClose()
{
    const HWND hFrame = HWindow;
    m_paletteManager.OnFrameClose();
    CloseWindow();
    if (hFrame != nullptr && ::IsWindow(hFrame) && HWindow != nullptr) {
        m_paletteManager.CreatePalette();
        if (m_pPaletteWindow != nullptr)
            m_pPaletteWindow->FillPaletteManager();
        LayoutClient();
    }
}

bool UIMDIFrame::CloseEachProgram()
{
    std::vector<Program*> programs;
    for (EditMDI* pWindow : m_pageWindows)
        if (std::find(programs.begin(), programs.end(), pWindow->GetProgram()) == programs.end())
            programs.push_back(pWindow->GetProgram());
    const EditMDI* pActive = GetActivePageWindow();
    for (Program* pProgram : programs) {
        // A program whose application was closed under a modal window's
        // caller has no open window left: it is not asked again.
        const std::vector<EditMDI*> windows = OpenWindowsOf(pProgram);
        if (windows.empty())
            continue;
        // The window in front is asked when it shows the program.
        EditMDI* pAsked = windows.front();
        for (EditMDI* pWindow : windows)
            if (pWindow == pActive)
                pAsked = pWindow;
        if (!pAsked->CanClose())
            return false;
        // The application is closed; under a modal window's caller, its
        // windows stay until that caller has returned.
        if (m_bCloseLater) {
            for (EditMDI* pWindow : windows)
                m_closedWindows.push_back(pWindow->GetHandle());
            continue;
        }
        for (EditMDI* pWindow : windows)
            pWindow->Destroy();
    }
    return true;
}

bool UIMDIFrame::ModalCallerRunning() const
{
    return HWindow != nullptr && (!::IsWindowEnabled(HWindow) || m_app.GetDispatchedMessage() != nullptr);
}

namespace {

struct ModalSearch {
    HWND hFrame;
    const std::vector<HWND>* pEnded;
    HWND hFound;
    int depth;
};

// How many owners lead from the window to the frame; 0 when none does.
int OwnerDepth(HWND hWnd, HWND hFrame)
{
    int depth = 0;
    for (HWND hOwner = ::GetWindow(hWnd, GW_OWNER); hOwner != nullptr; hOwner = ::GetWindow(hOwner, GW_OWNER)) {
        ++depth;
        if (hOwner == hFrame)
            return depth;
    }
    return 0;
}

// A modal window of the designer: shown, enabled, and owned through its
// owners by the frame, with a disabled owner; the innermost is kept.
BOOL CALLBACK FindModalWindow(HWND hWnd, LPARAM lParam)
{
    auto& search = *reinterpret_cast<ModalSearch*>(lParam);
    const HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
    if (hWnd == search.hFrame || hOwner == nullptr || !::IsWindowVisible(hWnd) || !::IsWindowEnabled(hWnd) ||
        ::IsWindowEnabled(hOwner) ||
        std::find(search.pEnded->begin(), search.pEnded->end(), hWnd) != search.pEnded->end())
        return TRUE;
    const int depth = OwnerDepth(hWnd, search.hFrame);
    if (depth > search.depth) {
        search.hFound = hWnd;
        search.depth = depth;
    }
    return TRUE;
}

}  // namespace

void UIMDIFrame::EndModalWindows()
{
    ::EndMenu();
    if (const HWND hCapture = ::GetCapture())
        ::SendMessageA(hCapture, WM_CANCELMODE, 0, 0);
    std::vector<HWND> ended;
    for (int i = 0; i < 32; ++i) {
        ModalSearch search = {HWindow, &ended, nullptr, 0};
        ::EnumThreadWindows(::GetCurrentThreadId(), FindModalWindow, reinterpret_cast<LPARAM>(&search));
        if (search.hFound == nullptr)
            return;
        const HWND hModal = search.hFound;
        ended.push_back(hModal);
        // Its Cancel button as a click sends it (a sheet, a dialog, a box
        // without a Cancel button ends with IDCANCEL all the same), then the
        // loop is woken to see that it has ended.
        ::SendMessageA(hModal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hModal, IDCANCEL)));
        if (::IsWindow(hModal)) {
            ::ShowWindow(hModal, SW_HIDE);
            ::PostMessageA(hModal, WM_NULL, 0, 0);
        }
    }
}

LRESULT UIMDIFrame::EvQueryEndSession(WPARAM, LPARAM)
{
    // Each page window takes its notes' edits and asks about its changes; a
    // Cancel keeps the designer, and the session does not end. Another
    // program may still refuse the end: the frame stays until it comes.
    if (!ModalCallerRunning())
        return CanClose() ? TRUE : FALSE;
    // A dialog, sheet or box is running: it ends as its Cancel would, and
    // the questions follow at once and close what they answer; only the
    // windows wait for the dialog's caller to return to the frame's pump.
    EndModalWindows();
    m_bCloseLater = true;
    const bool bAnswer = CanClose();
    m_bCloseLater = false;
    if (!m_closedWindows.empty())
        DestroyClosedLater();
    return bAnswer ? TRUE : FALSE;
}

LRESULT UIMDIFrame::EvEndSession(WPARAM wParam, LPARAM)
{
    if (wParam == FALSE || HWindow == nullptr)
        return 0;
    // The process may be ended as soon as this returns: what a close does
    // on the server and on the disk is done before, under a modal window's
    // caller too.
    const bool bLater = ModalCallerRunning();
    if (bLater)
        EndModalWindows();
    m_bCloseLater = bLater;
    CloseUnaskedPrograms();
    m_bCloseLater = false;
    if (QvWinApp* pSession = m_app.GetSession())
        pSession->EndSession();
    if (bLater) {
        m_bEndSessionLater = true;
        DestroyClosedLater();
        return 0;
    }
    DestroyClosedWindows();
    m_paletteManager.OnFrameClose();
    Destroy();
    return 0;
}

void UIMDIFrame::CloseUnaskedPrograms()
{
    std::vector<Program*> programs;
    for (EditMDI* pWindow : m_pageWindows)
        if (!IsClosedLater(pWindow) && pWindow->GetHandle() != nullptr &&
            std::find(programs.begin(), programs.end(), pWindow->GetProgram()) == programs.end())
            programs.push_back(pWindow->GetProgram());
    QvWinApp* pSession = m_app.GetSession();
    m_nClosing = 1;
    for (Program* pProgram : programs) {
        const std::vector<EditMDI*> windows = OpenWindowsOf(pProgram);
        if (windows.empty())
            continue;
        windows.front()->EndProgramNoteEdits();
        if (pProgram == nullptr)
            continue;
        if (pProgram->IsModified()) {
            // Left locked for the recovery at the next start, which offers
            // the local copy: it takes the work done until now.
            ActivatePageWindow(windows.front());
            if (pSession != nullptr)
                pSession->WriteRecoveryCopy();
            continue;
        }
        // The session closes the active application.
        ActivatePageWindow(windows.front());
        if (pSession != nullptr)
            pSession->FileClose();
        for (EditMDI* pWindow : windows) {
            if (m_bCloseLater)
                m_closedWindows.push_back(pWindow->GetHandle());
            else
                pWindow->Destroy();
        }
    }
    m_nClosing = 0;
}

void UIMDIFrame::DestroyClosedLater()
{
    // A timer, not a posted message: a modal loop that ends takes a message
    // it has removed with it, a timer comes again.
    ::SetTimer(HWindow, kCloseAnsweredTimer, 10, nullptr);
}

void UIMDIFrame::DestroyClosedOnReturn()
{
    // Dispatched by a loop that runs under another dispatch (a box shown by
    // the returning caller), the caller is still there: later again.
    const MSG* pDispatched = m_app.GetDispatchedMessage();
    if (pDispatched == nullptr || pDispatched->hwnd != HWindow || pDispatched->message != WM_TIMER ||
        !::IsWindowEnabled(HWindow)) {
        EndModalWindows();
        return;
    }
    ::KillTimer(HWindow, kCloseAnsweredTimer);
    DestroyClosedWindows();
    if (m_bEndSessionLater && HWindow != nullptr) {
        m_bEndSessionLater = false;
        m_paletteManager.OnFrameClose();
        Destroy();
    }
}

bool UIMDIFrame::IsClosedLater(const EditMDI* pWindow) const
{
    const HWND hWnd = pWindow->GetHandle();
    return hWnd != nullptr && std::find(m_closedWindows.begin(), m_closedWindows.end(), hWnd) != m_closedWindows.end();
}

std::vector<EditMDI*> UIMDIFrame::OpenWindowsOf(const Program* pProgram) const
{
    std::vector<EditMDI*> windows;
    for (EditMDI* pWindow : m_pageWindows)
        if (pWindow->GetProgram() == pProgram && pWindow->GetHandle() != nullptr && !IsClosedLater(pWindow))
            windows.push_back(pWindow);
    return windows;
}

void UIMDIFrame::DestroyClosedWindows()
{
    std::vector<HWND> closed;
    closed.swap(m_closedWindows);
    // The records go before the programs, as a close without a dialog
    // lets them go.
    if (QvWinApp* pSession = m_app.GetSession())
        pSession->ReleaseClosedApplications();
    // Only the windows still on the list: one may have gone meanwhile.
    std::vector<EditMDI*> windows;
    for (EditMDI* pWindow : m_pageWindows)
        if (pWindow->GetHandle() != nullptr &&
            std::find(closed.begin(), closed.end(), pWindow->GetHandle()) != closed.end())
            windows.push_back(pWindow);
    m_nClosing = 1;
    for (EditMDI* pWindow : windows)
        if (std::find(m_pageWindows.begin(), m_pageWindows.end(), pWindow) != m_pageWindows.end())
            pWindow->Destroy();
    m_nClosing = 0;
}

void UIMDIFrame::EvGetMinMaxInfo(MINMAXINFO& info)
{
    if (m_mainFrame.IsFullScreen()) {
        const RECT& r = m_mainFrame.GetFullScreenRect();
        info.ptMaxSize = {r.right - r.left, r.bottom - r.top};
        info.ptMaxTrackSize = info.ptMaxSize;
        return;
    }
    DefaultProcessing();
}

void UIMDIFrame::EvSize(UINT sizeType, const SIZE& size)
{
    if (sizeType == SIZE_RESTORED || sizeType == SIZE_MAXIMIZED)
        m_clientSize = size;
    ::SendMessageA(HWindow, UM_RELAYOUT, 0, 0);
}

LRESULT UIMDIFrame::EvRelayout(WPARAM, LPARAM)
{
    LayoutClient();
    return 0;
}

void UIMDIFrame::LayoutClient()
{
    if (HWindow == nullptr || GetClientWindow() == nullptr || GetClientWindow()->GetHandle() == nullptr)
        return;
    ::LockWindowUpdate(HWindow);
    RECT free = {};
    ::GetClientRect(HWindow, &free);
    if (m_pStatusLine != nullptr && m_pStatusLine->GetHandle() != nullptr)
        m_pStatusLine->Layout(free);
    if (m_pToolBar != nullptr && m_pToolBar->GetHandle() != nullptr)
        m_pToolBar->Layout(free);
    const HWND hClient = GetClientWindow()->GetHandle();
    if (!::IsIconic(hClient))
        ::SetWindowPos(hClient, nullptr, free.left, free.top, free.right - free.left, free.bottom - free.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    RECT frame = {};
    m_mainFrame.GetClientRect(&frame);
    m_mainFrame.m_hWndMDIClient = hClient;
    m_paletteManager.Relayout(frame.right - frame.left, frame.bottom - frame.top);
    ::LockWindowUpdate(nullptr);
    ::InvalidateRect(hClient, nullptr, TRUE);
    ::UpdateWindow(hClient);
}

void UIMDIFrame::EvTimer(UINT timerId)
{
    if (timerId == QV_AUTOSAVE_TIMER)
        if (QvWinApp* pSession = m_app.GetSession())
            pSession->AutoSave();
    if (timerId == kCloseAnsweredTimer)
        DestroyClosedOnReturn();
}

void UIMDIFrame::EvNCMouseMove(UINT, const POINT&)
{
    if (m_pStatusLine != nullptr)
        m_pStatusLine->SetText(0, nullptr, false);
    DefaultProcessing();
}

LRESULT UIMDIFrame::EvQueryKind(WPARAM, LPARAM)
{
    return 1;
}

LRESULT UIMDIFrame::EvAnswerZero(WPARAM, LPARAM)
{
    return 0;
}

LRESULT UIMDIFrame::EvArrange(WPARAM wParam, LPARAM)
{
    // Codes 2 (windows put back) and 3 (the palette moved) need nothing.
    const HWND hClient = GetClientWindow()->GetHandle();
    if (wParam == ARRANGE_TILE)
        ::SendMessageA(hClient, WM_MDITILE, MDITILE_HORIZONTAL | MDITILE_SKIPDISABLED, 0);
    else if (wParam == ARRANGE_CASCADE)
        ::SendMessageA(hClient, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0);
    return 0;
}

LRESULT UIMDIFrame::EvPaletteTab(WPARAM, LPARAM lParam)
{
    if (m_pPaletteWindow != nullptr)
        m_pPaletteWindow->SelectGroup(reinterpret_cast<GroupIcon*>(lParam));
    return 0;
}

LRESULT UIMDIFrame::EvPaletteDrag(WPARAM, LPARAM)
{
    EndNoteEditing();
    return 0;
}

// ---- page windows ----

PaletteMDI* UIMDIFrame::OpenPaletteWindow(Icons& icons, bool bMain)
{
    auto* pWindow = new PaletteMDI(*GetClientWindow(), PaneLayoutTable.layouts[0], icons,
                                   bMain ? "Blocks" : "Old PowerBlocks", m_app.Services());
    if (!pWindow->Create()) {
        delete pWindow;
        return nullptr;
    }
    if (bMain) {
        m_pPaletteWindow = pWindow;
        m_pPaletteWindow->SetProgram(m_pActiveProgram);
    }
    if (m_pPaletteWindow != nullptr)
        m_pPaletteWindow->FillPaletteManager();
    return pWindow;
}

void UIMDIFrame::PaletteClosed(TWindow* pWindow)
{
    if (pWindow == m_pPaletteWindow)
        m_pPaletteWindow = nullptr;
}

EditMDI* UIMDIFrame::OpenPageWindow(Program* pProgram, Page* pPage)
{
    char title[MAX_PATH];
    GetProgramBaseName(pProgram->GetFileName(), title, sizeof title);
    auto* pWindow =
        new EditMDI(*GetClientWindow(), PaneLayoutTable.layouts[1], pProgram, pPage, title, m_app.Services());
    pWindow->Attr.X = pWindow->Attr.Y = pWindow->Attr.W = pWindow->Attr.H = CW_USEDEFAULT;
    pWindow->Attr.Style |= WS_MAXIMIZE;
    if (!pWindow->Create()) {
        pWindow->ReleaseProgram();
        delete pWindow;
        return nullptr;
    }
    ::ShowWindow(pWindow->GetHandle(), SW_SHOWMAXIMIZED);
    m_pageWindows.push_back(pWindow);
    ++pProgram->openWindows;
    pWindow->RebuildPanes();
    UpdateWindowTitles();
    return pWindow;
}

EditMDI* UIMDIFrame::FindPageWindow(Page* pPage) const
{
    for (EditMDI* pWindow : m_pageWindows)
        if (pWindow->GetPage() == pPage)
            return pWindow;
    return nullptr;
}

void UIMDIFrame::PageWindowClosed(TWindow* pWindow)
{
    auto* pClosed = dynamic_cast<EditMDI*>(pWindow);
    if (pClosed == nullptr)
        return;
    m_pageWindows.erase(std::remove(m_pageWindows.begin(), m_pageWindows.end(), pClosed), m_pageWindows.end());
    for (EditMDI* pOther : m_pageWindows)
        if (pOther->GetProgram() == pClosed->GetProgram())
            pOther->SiblingClosed(pClosed->GetNumber());
    if (m_pActivePage == pClosed->GetPage() && FindPageWindow(m_pActivePage) == nullptr)
        m_pActivePage = nullptr;
    // A window closed while maximized, by File > Close or its own close box,
    // leaves its name in the frame's caption: the frame's own caption is set
    // again, to which the system adds the name of a window still maximized.
    if (HWindow != nullptr && ::IsWindow(HWindow) && GetCaption() != nullptr)
        ::SetWindowTextA(HWindow, GetCaption());
    // A hint of the closed window's selection or drag goes with it.
    if (HWindow != nullptr && ::IsWindow(HWindow))
        SetStatusText("", false);
    UpdateWindowTitles();
    // The MDI client restores a closing maximized child with its redrawing
    // off before it goes, so nothing repaints what it uncovers: the client
    // and the windows in it are repainted whole.
    if (GetClientWindow() != nullptr && GetClientWindow()->GetHandle() != nullptr)
        ::RedrawWindow(GetClientWindow()->GetHandle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

EditMDI* UIMDIFrame::GetActivePageWindow() const
{
    if (GetClientWindow() == nullptr || GetClientWindow()->GetHandle() == nullptr)
        return nullptr;
    const HWND hActive =
        reinterpret_cast<HWND>(::SendMessageA(GetClientWindow()->GetHandle(), WM_MDIGETACTIVE, 0, 0));
    for (EditMDI* pWindow : m_pageWindows)
        if (pWindow->GetHandle() == hActive)
            return pWindow;
    return nullptr;
}

void UIMDIFrame::RemakePaletteGroups(Program* pProgram, const std::function<void()>& remake)
{
    const bool bShown = m_pPaletteWindow != nullptr && pProgram != nullptr && pProgram == m_pActiveProgram;
    if (bShown)
        m_pPaletteWindow->SetProgram(nullptr);
    remake();
    if (bShown)
        m_pPaletteWindow->SetProgram(pProgram);
}

void UIMDIFrame::SetActiveProgram(Program* pProgram)
{
    if (pProgram != m_pActiveProgram) {
        m_pActiveProgram = pProgram;
        if (m_pPaletteWindow != nullptr) {
            m_pPaletteWindow->SetProgram(pProgram);
            m_pPaletteWindow->RebuildPanes();
        }
    }
    RefreshFindDialog();
}

void UIMDIFrame::SetActivePage(Page* pPage)
{
    if (pPage == m_pActivePage)
        return;
    if (pPage != nullptr)
        if (EditMDI* pWindow = FindPageWindow(pPage))
            ActivatePageWindow(pWindow);
    m_pActivePage = pPage;
    Program* pProgram = pPage != nullptr ? pPage->getProgram() : nullptr;
    if (pProgram != m_pActiveProgram)
        SetActiveProgram(pProgram);
}

void UIMDIFrame::ActivatePageWindow(TWindow* pWindow)
{
    if (pWindow != nullptr && pWindow->GetHandle() != nullptr && !IsInFront(pWindow->GetHandle())) {
        const HWND hWindow = pWindow->GetHandle();
        if (!::IsZoomed(hWindow))
            ::ShowWindow(hWindow, SW_RESTORE);
        ::BringWindowToTop(hWindow);
        ::SetFocus(hWindow);
        ::SendMessageA(GetClientWindow()->GetHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWindow), 0);
    }
    // A paste or a drop activates its window each time: a click into the
    // window in front changes nothing of it, and images made at the same
    // zoom are kept, whichever window they were made for.
    if (EditChild* pEditor = EditorOrTell())
        if (!DragImagesFit(*pEditor))
            RebuildDragImages(*pEditor);
}

bool UIMDIFrame::IsInFront(HWND hWindow) const
{
    const HWND hClient = GetClientWindow() != nullptr ? GetClientWindow()->GetHandle() : nullptr;
    if (hClient == nullptr || ::IsIconic(hWindow) ||
        reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0)) != hWindow)
        return false;
    const HWND hFocus = ::GetFocus();
    return hFocus == hWindow || (hFocus != nullptr && ::IsChild(hWindow, hFocus));
}

bool UIMDIFrame::DragImagesFit(EditChild& editor) const
{
    return m_pResizedIconIL != nullptr && m_nDragImagesZoom == editor.GetZoom();
}

void UIMDIFrame::RebuildDragImages(EditChild& editor)
{
    QvInnerWnd* pInner = m_paletteManager.GetInnerWnd();
    auto* pTabs = dynamic_cast<QvInTabWnd*>(pInner);
    if (pTabs == nullptr)
        return;
    const bool bListed = m_nDragImagesZoom != 0;
    pTabs->DetachIconList();
    // A list the frame did not make (the start-up's) goes once replaced.
    QvImageListEx* pOld = m_pResizedIconIL;
    const bool bOldKept = std::any_of(m_keptIconLists.begin(), m_keptIconLists.end(),
                                      [pOld](const std::unique_ptr<QvImageListEx>& p) { return p.get() == pOld; });
    m_pResizedIconIL = KeptIconList(editor.GetZoom());
    if (!bOldKept)
        delete pOld;
    m_nDragImagesZoom = editor.GetZoom();
    // The list's tabs and blocks are the active program's, listed again
    // whenever the palette is bound to another program: a new zoom only
    // refits their cells to the icons' new size, before the palette is drawn
    // again (the list's scroll bar, sized to the cells' new rows, is drawn
    // once, not at every change).
    if (bListed && m_pPaletteWindow != nullptr) {
        pTabs->UseResizedIcons();
        m_pPaletteWindow->RefitPaletteManager();
    }
    pTabs->AttachIconList();
    if (!bListed && m_pPaletteWindow != nullptr)
        m_pPaletteWindow->ReloadPaletteManager(pTabs->GetCurTab());
}

QvImageListEx* UIMDIFrame::KeptIconList(int zoom)
{
    const int side = ResizedIconSide(zoom);
    auto found = std::find_if(m_keptIconLists.begin(), m_keptIconLists.end(),
                              [side](const std::unique_ptr<QvImageListEx>& p) { return p->GetImageSize().cx == side; });
    std::unique_ptr<QvImageListEx> pList;
    if (found != m_keptIconLists.end()) {
        pList = std::move(*found);
        m_keptIconLists.erase(found);
    } else {
        pList.reset(CreateResizedIconList(zoom));
    }
    m_keptIconLists.push_back(std::move(pList));
    // Only lists out of use go: the palette shows the loaded icons while
    // its list is replaced.
    while (m_keptIconLists.size() > kKeptIconLists)
        m_keptIconLists.erase(m_keptIconLists.begin());
    return m_keptIconLists.back().get();
}

void UIMDIFrame::BroadcastUpdate(UIObject* pObject, int nCode, int nFlags)
{
    // A window may close itself on the update: walk a copy, skipping the gone.
    const std::vector<EditMDI*> windows = m_pageWindows;
    for (EditMDI* pWindow : windows)
        if (std::find(m_pageWindows.begin(), m_pageWindows.end(), pWindow) != m_pageWindows.end())
            pWindow->UpdateObject(pObject, nCode, nFlags);
}

void UIMDIFrame::RefreshChildren()
{
    for (UIMDIChild* pWindow : DesignerChildren())
        for (ChildWindow* pPane : pWindow->GetPanes()) {
            pPane->Resized();
            ::InvalidateRect(pPane->GetHandle(), nullptr, TRUE);
        }
}

void UIMDIFrame::RemeasureChildren()
{
    for (UIMDIChild* pWindow : DesignerChildren())
        pWindow->FontChanged();
}

std::vector<UIMDIChild*> UIMDIFrame::DesignerChildren() const
{
    std::vector<UIMDIChild*> windows;
    HWND hClient = GetClientWindow() != nullptr ? GetClientWindow()->GetHandle() : nullptr;
    for (HWND hChild = hClient != nullptr ? ::GetWindow(hClient, GW_CHILD) : nullptr; hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (auto* pWindow = dynamic_cast<UIMDIChild*>(TWindow::GetWindowPtr(hChild)))
            windows.push_back(pWindow);
    return windows;
}

void UIMDIFrame::UpdateWindowTitles()
{
    BOOL bMaximized = FALSE;
    HWND hClient = GetClientWindow() != nullptr ? GetClientWindow()->GetHandle() : nullptr;
    const HWND hActive =
        hClient != nullptr ? reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDIGETACTIVE, 0,
                                                                   reinterpret_cast<LPARAM>(&bMaximized)))
                           : nullptr;
    char frame[MAX_PATH + 300] = {};
    ::GetWindowTextA(HWindow, frame, sizeof frame);
    bool bRetitled = false;
    for (EditMDI* pWindow : m_pageWindows) {
        Program* pProgram = pWindow->GetProgram();
        if (pProgram == nullptr || pWindow->GetHandle() == nullptr)
            continue;
        char title[MAX_PATH + 4];
        GetProgramBaseName(pProgram->GetFileName(), title, MAX_PATH);
        if (pProgram->IsModified())
            std::strcat(title, " *");
        char current[MAX_PATH + 4] = {};
        ::GetWindowTextA(pWindow->GetHandle(), current, sizeof current);
        // The client puts a maximized window's title into the frame's
        // caption only when the title is set: a window opened maximized
        // would leave the caption without it.
        const std::string shown = std::string("[") + title + "]";
        const size_t length = std::strlen(frame);
        const bool bInCaption = length >= shown.size() && shown.compare(frame + length - shown.size()) == 0;
        const bool bFrameShowsIt = pWindow->GetHandle() != hActive || !bMaximized || bInCaption;
        if (std::strcmp(current, title) != 0 || !bFrameShowsIt) {
            ::SetWindowTextA(pWindow->GetHandle(), title);
            bRetitled = true;
        }
    }
    // The client lists its windows in the Window menu by the titles they
    // had when the list was last made (a window's opening, closing or
    // activation), not as a title changes.
    if (bRetitled && hClient != nullptr)
        ::SendMessageA(hClient, WM_MDIREFRESHMENU, 0, 0);
    UpdateCaption();
}

void UIMDIFrame::UpdateCaption()
{
    if (HWindow == nullptr || !::IsWindow(HWindow) || GetCaption() == nullptr)
        return;
    const HWND hClient = GetClientWindow() != nullptr ? GetClientWindow()->GetHandle() : nullptr;
    const HWND hActive =
        hClient != nullptr ? reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0)) : nullptr;
    std::string caption = GetCaption();
    if (hActive != nullptr && ::IsZoomed(hActive)) {
        char title[MAX_PATH + 4] = {};
        ::GetWindowTextA(hActive, title, sizeof title);
        caption += std::string(" - [") + title + "]";
    }
    char current[MAX_PATH + 300] = {};
    ::GetWindowTextA(HWindow, current, sizeof current);
    // The system's MDI frame composes its caption only when a window is
    // maximized or restored or a maximized window is retitled, from the
    // window it last maximized: another window brought to the front while
    // none is maximized, or a maximized window left behind it, kept the
    // name of the one before. The text goes to the window itself, so that
    // the frame's own title, which the system keeps, stays as it was.
    if (caption != current)
        ::DefWindowProcA(HWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
}

void UIMDIFrame::SetStatusText(const char* lpszText, bool bError)
{
    if (m_pStatusLine != nullptr && m_pStatusLine->GetHandle() != nullptr)
        m_pStatusLine->SetText(bError ? 3 : 0, lpszText, bError);
}

void UIMDIFrame::SetStatusTextId(UINT nId, bool bError)
{
    char text[128];
    if (::LoadStringA(m_app.GetHandle(), nId, text, sizeof text) > 0)
        SetStatusText(text, bError);
}

namespace {

// The item of the id among the direct items of the menu bar's pop-ups, the
// first pop-up that holds it; items of nested pop-ups are not found.
bool FindDirectItem(HWND hFrame, UINT nId, HMENU& rPopup, int& rPosition)
{
    HMENU hBar = hFrame != nullptr ? ::GetMenu(hFrame) : nullptr;
    const int count = hBar != nullptr ? ::GetMenuItemCount(hBar) : 0;
    for (int i = 0; i < count; ++i) {
        HMENU hPopup = ::GetSubMenu(hBar, i);
        const int items = hPopup != nullptr ? ::GetMenuItemCount(hPopup) : 0;
        for (int k = 0; k < items; ++k)
            if (::GetMenuItemID(hPopup, k) == nId) {
                rPopup = hPopup;
                rPosition = k;
                return true;
            }
    }
    return false;
}

}  // namespace

void UIMDIFrame::CheckCommand(UINT nId, bool bCheck)
{
    HMENU hPopup = nullptr;
    int position = 0;
    if (FindDirectItem(HWindow, nId, hPopup, position))
        ::CheckMenuItem(hPopup, position, MF_BYPOSITION | (bCheck ? MF_CHECKED : MF_UNCHECKED));
}

int UIMDIFrame::IsCommandChecked(UINT nId)
{
    HMENU hPopup = nullptr;
    int position = 0;
    if (!FindDirectItem(HWindow, nId, hPopup, position))
        return 0;
    return (::GetMenuState(hPopup, position, MF_BYPOSITION) & MF_CHECKED) != 0 ? 1 : 0;
}

void UIMDIFrame::NewLocalProgram()
{
    auto* pProgram = new Program(m_app.Services(), "Untitled", 0);
    if (pProgram->GetHandle() == 0) {
        delete pProgram;
        UIMessageBoxRes(IDS_NO_NEW_PROGRAM, nullptr, MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    auto* pPage = new Page(pProgram, "Main", 0, 0);
    if (pPage->GetHandle() == 0) {
        delete pPage;
        UIMessageBoxRes(IDS_NO_MAIN_PAGE, nullptr, MB_ICONEXCLAMATION | MB_OK);
        delete pProgram;
        return;
    }
    pProgram->AddPage(pPage);
    if (!pPage->AddDefaultBlocks()) {
        delete pProgram;
        return;
    }
    if (OpenPageWindow(pProgram, pPage) == nullptr) {
        delete pProgram;
        return;
    }
    pProgram->ClearModified();
}

bool UIMDIFrame::PostClose()
{
    return ::PostMessageA(HWindow, WM_SYSCOMMAND, SC_CLOSE, 0) != 0;
}

EditMDI* UIMDIFrame::PageWindowOrTell(UINT nNoWindowText)
{
    EditMDI* pWindow = GetActivePageWindow();
    if (pWindow == nullptr) {
        SetStatusTextId(nNoWindowText, true);
        ::MessageBeep(MB_ICONEXCLAMATION);
    }
    return pWindow;
}

void UIMDIFrame::EndNoteEditing()
{
    if (EditMDI* pWindow = GetActivePageWindow())
        if (auto* pEditor = pWindow->FindPane<EditChild>())
            if (pEditor->GetMode() == MODE_NOTE_EDIT)
                pEditor->EndTextEdit();
}
