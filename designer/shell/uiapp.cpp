/*
 * Carries the application from its resource modules to the end of its frame, and answers the
 * services the other folders ask for. The constructor registers those services before a session or
 * frame exists; InitInstance then makes the session object and the frame, and goes on with either
 * the batch line or the interactive start. The destructor takes things down in a fixed order,
 * because the options, tables, session and frame use one another. The forwarding methods look up
 * the frame through GetMDIFrame on each call and fall back to doing nothing, or to null, false or
 * zero, when there is none.
 */
#include "shell/uiapp.h"

#include <bwcc/bwcc.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "dialogs/about.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/uihelp.h"
#include "qvimglst.h"
#include "qvmsgbox.h"
#include "qvservice.h"
#include "session/qvwinapp.h"
#include "shell/hostsetup.h"
#include "shell/printing.h"
#include "shell/shellids.h"
#include "shell/tables.h"
#include "shell/uiframe.h"
#include "uirsrc.h"

namespace {

// A resource module already loaded by the process, else loaded now (then
// freed at the end); null when it is missing.
HINSTANCE TakeModule(const char* lpszName, bool& rLoaded)
{
    // GetModuleHandleA adds no reference, so a module found that way must not be freed by the
    // caller; the flag is true only after a successful LoadLibraryA.
    rLoaded = false;
    if (HINSTANCE hModule = ::GetModuleHandleA(lpszName))
        return hModule;
    HINSTANCE hModule = ::LoadLibraryA(lpszName);
    rLoaded = hModule != nullptr;
    return hModule;
}

}  // namespace

UIApp::UIApp(const char* title, HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* cmdLine, int cmdShow)
    : TApplication(title, hInstance, hPrevInstance, cmdLine, cmdShow)
{
    bool loaded = false;
    m_hDialogModule = TakeModule("qvdlg.dll", loaded);
    if (m_hDialogModule != nullptr) {
        BWCCRegister(m_hDialogModule);
        m_pDialogModule = std::make_unique<TModule>("qvdlg.dll", m_hDialogModule);
    } else {
        // A missing module is reported but does not stop the start; m_pDialogModule then stays
        // empty.
        UIMessageBoxRes(IDS_NO_DIALOG_MODULE, nullptr, MB_ICONSTOP | MB_OK);
    }
    m_hBitmapModule = TakeModule("qvbmp.dll", m_bFreeBitmapModule);
    if (m_hBitmapModule == nullptr) {
        char text[128] = {};
        ::LoadStringA(GetHandle(), IDS_NO_BITMAP_MODULE, text, sizeof text);
        BWCCMessageBox(nullptr, text, "Error!", MB_OK);
    }
    m_pBitmapModule = std::make_unique<TModule>("qvbmp.dll", m_hBitmapModule);
    if (m_hBitmapModule != nullptr)
        BWCCRegister(m_hBitmapModule);
    // The line is bounded by the entry point, which refuses longer ones.
    if (cmdLine != nullptr)
        std::snprintf(m_szLaunchLine, sizeof m_szLaunchLine, "%s", cmdLine);
    // Comes after the modules are taken, so GetQvbmpInstance already has its final answer when
    // others can ask for it.
    m_host.RegisterModule(*this);
    // An interface added to the class's base list must be added here too, or the folders cannot
    // reach it. QvModuleServices is left out because it goes through m_host.
    m_services.SetAll<HelperShellServices, UpdateServices, BatchErrorServices, OptionServices, BlockPaletteServices,
                      PaletteGroupServices, PageWindowServices, DrawingServices, ProgramWindowServices,
                      PaletteWindowServices, PrintPageServices, FrameFileServices, SessionOptionServices,
                      AboutServices>(this);
}

UIApp::~UIApp()
{
    // The loop ends when the frame's window is gone; an end without the loop
    // (a start that stopped half-way) takes the windows down first, while
    // the fonts, palettes and session they show are still there.
    if (MainWindow != nullptr && MainWindow->GetHandle() != nullptr)
        MainWindow->Destroy();
    // Needs the fonts, so it must run before EndFonts; afterwards GetFonts would build a new set
    // from the static list and the user's fonts would be lost.
    WriteOptions();
    m_tables.EndBlockPalette();
    m_tables.EndFonts();
    WriteExampleSentenceTypes();
    // Closing the last handle frees the event's name, and from then on RunDesigner in another
    // process no longer sees a running copy.
    if (m_hStartupEvent != nullptr) {
        ::CloseHandle(m_hStartupEvent);
        m_hStartupEvent = nullptr;
    }
    m_host.EndSession();
    // The frame object goes last: its end writes the past programs.
    delete SetMainWindow(nullptr);
    // Kept until the frame object is gone: a request for it during the frame's end would otherwise
    // make LazyPalette build it anew.
    m_tables.EndOldBlockPalette();
    if (m_bFreeBitmapModule && m_hBitmapModule != nullptr)
        ::FreeLibrary(m_hBitmapModule);
    m_host.UnregisterModule();
}

// The function set by RunDesigner refers to its local splash window, which outlives this object
// because the application sits in an inner block.
void UIApp::SetSplashGauge(int nPercent)
{
    if (m_pSplashGauge)
        m_pSplashGauge(nPercent);
}

// Runs the start in an order that matters: options, session object, frame, then batch work or the
// session's link. RunDesigner has put the gauge at 35; this method moves it to 55 and 100.
void UIApp::InitInstance()
{
    // The palette's image lists live for the process.
    if (m_pPaletteIconIL == nullptr)
        CreatePaletteImageLists();
    EnableBWCC();
    SetSplashGauge(55);
    m_tables.GetFonts();
    // The tool strip's divider is as thick as the system's borders.
    SetDividerPenWidth(GetPens());
    // Read before the session object is made, so that options asked for through the services from
    // then on are the file's and not the defaults.
    ReadOptions();
    // Only makes the session object and gives it the services; the launch line goes to its own
    // StartSession further down.
    QvWinApp& session = m_host.StartSession(GetHandle(), m_services);
    InitMainWindow();
    // InitMainWindow makes just the frame object, and Create makes its window. A failure leaves
    // through Status, as this method returns nothing.
    if (MainWindow == nullptr || !MainWindow->Create()) {
        Status = InvalidMainWindow;
        return;
    }
    if (m_bBatchMode) {
        // The frame stays hidden while the batch runs; a load or "/no_exit"
        // shows it afterwards, offline.
        if (RunCommandLine(m_szLaunchLine) == 1) {
            // Tells RunDesigner to take the exit code from BatchExitCode in place of the status of
            // Run.
            m_bBatchEnded = true;
            MainWindow->Destroy();
            return;
        }
        // The interactive path below still opens the palettes and shows the frame, but with these
        // two off it neither hands the line to the session nor offers a recovery.
        m_bStartSession = false;
        m_bRecoverAtStart = false;
    }
    // The first point at which the frame is shown; a batch run that ended has already returned, so
    // its frame never appears.
    PlaceMainWindow();
    SetAccelerators(::LoadAcceleratorsA(GetHandle(), "KEYS"));
    if (UIMDIFrame* pFrame = GetMDIFrame()) {
        if (m_bStartSession) {
            session.StartSession(m_szLaunchLine);
            // The line may hold the hand-off's secrets: the link has them now.
            SecureZeroMemory(m_szLaunchLine, sizeof m_szLaunchLine);
        }
        // Offline there is no server to name, so the frame keeps the caption it has.
        if (!session.IsOffline()) {
            char caption[600];
            std::snprintf(caption, sizeof caption, "%s - %s", GetName(), session.GetServerText());
            pFrame->SetCaption(caption);
        }
        ZelSetNotificationMessage(2025);
        // Called for their effect: both palettes are filled now, and later calls return the same
        // objects.
        GetBlockPalette();
        GetOldBlockPalette();
        pFrame->OpenPaletteWindow(GetBlockPalette(), true);
        if (m_bRecoverAtStart && !session.IsOffline())
            session.RecoverApplications();
    }
    SetSplashGauge(100);
}

// The client keeps using m_services, so the frame must be deleted while this object's members
// still exist; the destructor does that.
void UIApp::InitMainWindow()
{
    SetMainWindow(new UIMDIFrame(*this, *new UIMDIClient(m_services), GetName()));
}

// Starts from the window's present placement, which serves as the default for each key the options
// file lacks.
void UIApp::PlaceMainWindow()
{
    const HWND hFrame = MainWindow->GetHandle();
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement fails unless the length is set first.
    placement.length = sizeof placement;
    ::GetWindowPlacement(hFrame, &placement);
    // A reference into the placement, so the values read below go straight into what
    // SetWindowPlacement receives.
    RECT& r = placement.rcNormalPosition;
    r.left = ::GetPrivateProfileIntA("Main", "left", r.left, kOptionsFileName);
    r.top = ::GetPrivateProfileIntA("Main", "top", r.top, kOptionsFileName);
    r.right = ::GetPrivateProfileIntA("Main", "right", r.right, kOptionsFileName);
    r.bottom = ::GetPrivateProfileIntA("Main", "bottom", r.bottom, kOptionsFileName);
    // The value is a show command: a stored 2 (minimized) becomes 3 (maximized) below, while 1
    // stays a normal window.
    int state = static_cast<int>(::GetPrivateProfileIntA("Main", "WinState", placement.showCmd, kOptionsFileName));
    // A frame closed minimized comes back maximized.
    if (state == SW_SHOWMINIMIZED)
        state = SW_SHOWMAXIMIZED;
    placement.showCmd = state;
    ::SetWindowPlacement(hFrame, &placement);
    ::ShowWindow(hFrame, state);
}

// Gives null before InitMainWindow and again while the destructor deletes the frame, as MainWindow
// is cleared first. Calls that come back from the frame's end therefore take the fallbacks below.
UIMDIFrame* UIApp::GetMDIFrame() const
{
    return dynamic_cast<UIMDIFrame*>(MainWindow);
}

// ---- options (the whole file's rules are in the options unit) ----

void UIApp::ReadOptions()
{
    ::ReadOptions(m_values, GetFonts(), m_pfnToggleBackTypes);
}

void UIApp::WriteOptions()
{
    ::WriteOptions(m_values, GetFonts());
}

int UIApp::GetDefaultPosition(const char* lpszKey, int nDefault)
{
    return m_defaultPositions.Get(lpszKey, nDefault);
}

// ---- the application's tables ----

Fonts& UIApp::GetFonts() { return m_tables.GetFonts(); }

Brushes& UIApp::GetBrushes() { return m_tables.GetBrushes(); }

// The set is shared, so the divider width set in InitInstance holds for later users of these pens.
Pens& UIApp::GetPens() { return m_tables.GetPens(); }

Bitmaps& UIApp::GetBitmaps() { return m_tables.GetBitmaps(); }

// The reference is good until EndBlockPalette in the destructor; callers must not keep it longer.
Icons& UIApp::GetBlockPalette() { return m_tables.GetBlockPalette(); }

Icons& UIApp::GetOldBlockPalette() { return m_tables.GetOldBlockPalette(); }

void UIApp::RunAboutDialog()
{
    ::RunAboutDialog(MainWindow);
}

// ---- the frame's part ----

HWND UIApp::GetFrameWindow()
{
    // May be null early in the start, which the callers must accept as "no owner window".
    return MainWindow != nullptr ? MainWindow->GetHandle() : nullptr;
}

void UIApp::SetStatusText(const char* lpszText, bool bError)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->SetStatusText(lpszText, bError);
}

void UIApp::BroadcastUpdate(UIObject* pObject, int nCode, int nFlags)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->BroadcastUpdate(pObject, nCode, nFlags);
}

void UIApp::UpdateWindowTitles()
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->UpdateWindowTitles();
}

void UIApp::UpdateFrameCaption()
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->UpdateCaption();
}

TWindow* UIApp::FindPageWindow(Page* pPage)
{
    UIMDIFrame* pFrame = GetMDIFrame();
    return pFrame != nullptr ? pFrame->FindPageWindow(pPage) : nullptr;
}

void UIApp::SetActivePage(Page* pPage)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->SetActivePage(pPage);
}

void UIApp::ActivatePageWindow(TWindow* pWindow)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->ActivatePageWindow(pWindow);
}

// A null page is ignored, since the program to open is taken from the page itself.
void UIApp::OpenPageWindow(Page* pPage)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        if (pPage != nullptr)
            pFrame->OpenPageWindow(pPage->getProgram(), pPage);
}

TWindow* UIApp::GetActivePageWindow()
{
    UIMDIFrame* pFrame = GetMDIFrame();
    return pFrame != nullptr ? pFrame->GetActivePageWindow() : nullptr;
}

Program* UIApp::GetActiveProgram()
{
    UIMDIFrame* pFrame = GetMDIFrame();
    return pFrame != nullptr ? pFrame->GetActiveProgram() : nullptr;
}

void UIApp::SetActiveProgram(Program* pProgram)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->SetActiveProgram(pProgram);
}

// Without a frame nothing is being closed, so the answer is false.
bool UIApp::IsClosingAll()
{
    UIMDIFrame* pFrame = GetMDIFrame();
    return pFrame != nullptr && pFrame->IsClosingAll();
}

bool UIApp::ClosesWindowsLater()
{
    UIMDIFrame* pFrame = GetMDIFrame();
    return pFrame != nullptr && pFrame->ClosesWindowsLater();
}

void UIApp::PageWindowClosed(TWindow* pWindow)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->PageWindowClosed(pWindow);
}

void UIApp::PaletteClosed(TWindow* pWindow)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->PaletteClosed(pWindow);
}

TWindow* UIApp::GetPaletteWindow()
{
    UIMDIFrame* pFrame = GetMDIFrame();
    return pFrame != nullptr ? pFrame->GetPaletteWindow() : nullptr;
}

// The callback is the caller's real work, so unlike the other forwards it still runs when there is
// no frame.
void UIApp::RemakePaletteGroups(Program* pProgram, const std::function<void()>& remake)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->RemakePaletteGroups(pProgram, remake);
    else
        remake();
}

void UIApp::CmPalette()
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->CmPalette();
}

Program* UIApp::GetClipboardProgram()
{
    UIMDIFrame* pFrame = GetMDIFrame();
    return pFrame != nullptr ? pFrame->GetClipboardProgram() : nullptr;
}

// False covers both a missing frame and a refusal by the frame.
bool UIApp::OpenProgramFile(const char* lpszPath)
{
    UIMDIFrame* pFrame = GetMDIFrame();
    return pFrame != nullptr && pFrame->OpenProgramFile(lpszPath);
}

bool UIApp::SaveActiveProgram()
{
    UIMDIFrame* pFrame = GetMDIFrame();
    return pFrame != nullptr && pFrame->SaveActiveProgram();
}

void UIApp::AddToRecentList(const char* lpszEntry)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->AddToRecentList(lpszEntry);
}

// Both results are written in either case; 0 x 0 stands for no frame.
void UIApp::GetPrintPageCache(int& nWidth, int& nHeight)
{
    UIMDIFrame* pFrame = GetMDIFrame();
    nWidth = pFrame != nullptr ? pFrame->PrintPageCache().cx : 0;
    nHeight = pFrame != nullptr ? pFrame->PrintPageCache().cy : 0;
}

// Assigns through the reference the frame returns. Without a frame the size is dropped, and
// GetPrintPageCache goes on giving 0 x 0.
void UIApp::SetPrintPageCache(int nWidth, int nHeight)
{
    if (UIMDIFrame* pFrame = GetMDIFrame())
        pFrame->PrintPageCache() = {nWidth, nHeight};
}

// The leading :: is needed, because the member's own name hides the free function; the frame
// window is added as its first argument.
int UIApp::GetPrintPageSize(TWindow* pPane, int& nColumns, int& nRows, int nReChoose)
{
    return ::GetPrintPageSize(GetFrameWindow(), pPane, nColumns, nRows, nReChoose);
}

HDC UIApp::GetDefaultPrinterDC()
{
    return ::GetDefaultPrinterDC(GetFrameWindow());
}
