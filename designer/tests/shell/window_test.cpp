// The frame's page windows, status line, check marks, placement and close,
// offline with new local programs.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/keys.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "canvas/statline.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "qvdrgwnd.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"
#include "placeblock.h"

namespace {

// The catalogue's Continue block, whose property sheet asks nothing of a server.
constexpr int kContinueType = 401;

std::string TitleOf(EditMDI* pWindow)
{
    char text[MAX_PATH] = {};
    ::GetWindowTextA(pWindow->GetHandle(), text, sizeof text);
    return text;
}

// A design file's path in the temp folder, with no file there yet.
std::string FreshTempPath(const char* name)
{
    char folder[MAX_PATH] = {};
    ::GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + name;
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path.c_str());
    return path;
}

std::string MainKey(const char* key)
{
    char text[64] = {};
    ::GetPrivateProfileStringA("Main", key, "", text, sizeof text, kOptionsFileName);
    return text;
}

// The screen's pixels of a window's client area.
std::vector<COLORREF> ClientPixels(HWND hWnd)
{
    RECT r = {};
    ::GetClientRect(hWnd, &r);
    POINT origin = {0, 0};
    ::ClientToScreen(hWnd, &origin);
    HDC hScreen = ::GetDC(nullptr);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, r.right, r.bottom);
    HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
    ::BitBlt(hMemory, 0, 0, r.right, r.bottom, hScreen, origin.x, origin.y, SRCCOPY);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.bottom; y += 2)
        for (int x = 0; x < r.right; x += 2)
            pixels.push_back(::GetPixel(hMemory, x, y));
    ::SelectObject(hMemory, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(nullptr, hScreen);
    return pixels;
}

// Closing the top page window through the frame's own message pump leaves
// the one beneath whole: nothing of it waits to be painted and its pixels
// are those of a full repaint.
TEST(ShellWindows, ClosingTheTopPageWindowLeavesTheOneBeneathWholeScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    ASSERT_EQ(frame.GetPageWindows().size(), 1u);
    EditMDI* pBeneath = frame.GetPageWindows()[0];
    for (const bool maximized : {true, false}) {
        SCOPED_TRACE(maximized ? "maximized" : "restored");
        const HWND hClient = frame.GetClientWindow()->GetHandle();
        ::SendMessageA(hClient, maximized ? WM_MDIMAXIMIZE : WM_MDIRESTORE, reinterpret_cast<WPARAM>(pBeneath->GetHandle()), 0);
        EditMDI* pTop = frame.OpenPageWindow(pBeneath->GetProgram(), pBeneath->GetPage());
        ASSERT_NE(pTop, nullptr);
        run.Pump();
        ::PostMessageA(pTop->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        run.Pump();
        ASSERT_EQ(frame.GetPageWindows().size(), 1u);
        EditChild* pCanvas = pBeneath->FindPane<EditChild>();
        ASSERT_NE(pCanvas, nullptr);
        for (const HWND hWnd : {frame.GetHandle(), hClient, pBeneath->GetHandle(), pCanvas->GetHandle()})
            EXPECT_FALSE(::GetUpdateRect(hWnd, nullptr, FALSE)) << hWnd;
        qvtest::SaveScreenshot(maximized ? "shell_close_top_maximized" : "shell_close_top_restored", frame.GetHandle());
        const std::vector<COLORREF> shown = ClientPixels(pCanvas->GetHandle());
        ::RedrawWindow(pBeneath->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_TRUE(shown == ClientPixels(pCanvas->GetHandle()));
    }
    run.Exit();
}

TEST(ShellWindows, ThreeWindowsOfOneProgramRenumberAndCarryTheModifiedMark)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    ASSERT_EQ(frame.GetPageWindows().size(), 1u);
    EditMDI* pFirst = frame.GetPageWindows()[0];
    Program* pProgram = pFirst->GetProgram();
    Page* pPage = pFirst->GetPage();
    EditMDI* pSecond = frame.OpenPageWindow(pProgram, pPage);
    EditMDI* pThird = frame.OpenPageWindow(pProgram, pPage);
    ASSERT_NE(pThird, nullptr);
    EXPECT_EQ(pSecond->GetNumber(), 2);
    EXPECT_EQ(pThird->GetNumber(), 3);
    pProgram->SetModified();
    for (EditMDI* pWindow : frame.GetPageWindows())
        EXPECT_EQ(TitleOf(pWindow), "Untitled *");
    ::SendMessageA(frame.GetClientWindow()->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(pFirst->GetHandle()), 0);
    run.Pump();
    ASSERT_EQ(frame.GetPageWindows().size(), 2u);
    EXPECT_EQ(pSecond->GetNumber(), 1);
    EXPECT_EQ(pThird->GetNumber(), 2);
    pProgram->ClearModified();
    EXPECT_EQ(TitleOf(pSecond), "Untitled");
    driver.Answer(IDNO);
    driver.Answer(IDNO);
    run.Exit();
}

TEST(ShellWindows, DragImagesFollowTheActivePageWindowsZoom)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    EditMDI* pWindow = frame.GetPageWindows().at(0);
    auto* pEditor = pWindow->FindPane<EditChild>();
    ASSERT_NE(pEditor, nullptr);
    const struct {
        int zoom;
        int size;
    } rows[] = {{100, 40}, {35, 14}, {70, 28}};
    for (const auto& row : rows) {
        pEditor->SetZoom(row.zoom, 0);
        frame.ActivatePageWindow(pWindow);
        ASSERT_NE(m_pResizedIconIL, nullptr);
        EXPECT_EQ(m_pResizedIconIL->GetImageSize().cx, row.size) << row.zoom;
    }
    run.Exit();
}

TEST(ShellWindows, WithoutAPageWindowACommandSaysSoInTheStatusLine)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    ::SendMessageA(frame.GetHandle(), WM_COMMAND, CM_DEFINE_VOICE, 0);
    ASSERT_NE(frame.GetStatusLine(), nullptr);
    EXPECT_STREQ(frame.GetStatusLine()->GetText(), "Select window containing a program before executing this command.");
    // The error holds against a plain text until its timer lowers it.
    frame.SetStatusText("plain", false);
    EXPECT_STREQ(frame.GetStatusLine()->GetText(), "Select window containing a program before executing this command.");
    EXPECT_TRUE(driver.Records().empty());
    run.Exit();
}

TEST(ShellWindows, CheckMarksAreFoundOnlyAmongTheMenusDirectItems)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    // Configure has no item in this menu: nothing changes.
    frame.CheckCommand(4151, true);
    EXPECT_EQ(frame.IsCommandChecked(4151), 0);
    frame.CheckCommand(CM_FULLSCREEN, true);
    EXPECT_EQ(frame.IsCommandChecked(CM_FULLSCREEN), 1);
    frame.CheckCommand(CM_FULLSCREEN, false);
    EXPECT_EQ(frame.IsCommandChecked(CM_FULLSCREEN), 0);
    // An item of a nested pop-up (as the diagnostics levels are) is not
    // found: it is neither checked nor read as checked.
    HMENU hOptions = ::GetSubMenu(::GetMenu(frame.GetHandle()), 2);
    HMENU hNested = ::CreatePopupMenu();
    ::AppendMenuA(hNested, MF_STRING, 4250, "Low");
    ::AppendMenuA(hOptions, MF_POPUP, reinterpret_cast<UINT_PTR>(hNested), "&Program Diagnostics");
    frame.CheckCommand(4250, true);
    EXPECT_EQ(::GetMenuState(hNested, 4250, MF_BYCOMMAND) & MF_CHECKED, 0u);
    ::CheckMenuItem(hNested, 4250, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_EQ(frame.IsCommandChecked(4250), 0);
    run.Exit();
}

TEST(ShellWindows, ARefusedCloseKeepsTheFrameAndMakesTheDockedPaletteAgain)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    frame.GetPageWindows().at(0)->GetProgram()->SetModified();
    driver.Answer(IDCANCEL);
    ::SendMessageA(frame.GetHandle(), WM_CLOSE, 0, 0);
    run.Pump();
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Save changes to Untitled?");
    ASSERT_TRUE(::IsWindow(frame.GetHandle()));
    EXPECT_NE(frame.GetPaletteManager().GetPalette(), nullptr);
    // The placement was written before the windows were asked.
    EXPECT_NE(MainKey("WinState"), "");
    driver.Answer(IDNO);
    run.Exit();
}

TEST(ShellWindows, AMinimizedCloseIsStoredAndTheNextStartIsMaximized)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    {
        ShellRun run;
        ::ShowWindow(run.Frame()->GetHandle(), SW_MINIMIZE);
        run.Pump();
        run.Exit();
    }
    EXPECT_EQ(MainKey("WinState"), "2");
    EXPECT_EQ(MainKey("Zoom Level"), "");
    ShellRun again;
    EXPECT_TRUE(::IsZoomed(again.Frame()->GetHandle()));
    again.Exit();
}

}  // namespace

namespace {

TEST(ShellSave, AReadOnlyDesignFileIsNotWrittenOver)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    Program* pProgram = frame.GetPageWindows().at(0)->GetProgram();
    const std::string path = FreshTempPath("shell_readonly.ed");
    pProgram->SetFileName(path.c_str());
    ASSERT_TRUE(frame.SaveActiveProgram());
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    WIN32_FILE_ATTRIBUTE_DATA before = {};
    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &before);
    pProgram->SetModified();
    EXPECT_FALSE(frame.SaveActiveProgram());
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Program is set to read only cannot save over.");
    EXPECT_EQ(driver.Records()[0].caption, "Error!");
    WIN32_FILE_ATTRIBUTE_DATA after = {};
    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &after);
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path.c_str());
    pProgram->ClearModified();
    run.Exit();
}

TEST(ShellSave, AnUntitledProgramWhoseNameIsCancelledIsNotSaved)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    driver.Answer(IDCANCEL);
    EXPECT_FALSE(frame.SaveActiveProgram());
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].caption, "Save application file");
    EXPECT_STREQ(frame.GetPageWindows().at(0)->GetProgram()->GetFileName(), "Untitled");
    run.Exit();
}

}  // namespace

namespace {

TEST(ShellSave, SaveByNameWritesAModifiedProgramAndRefusesAReadOnlyFile)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    Program* pProgram = frame.GetPageWindows().at(0)->GetProgram();
    const std::string path = FreshTempPath("shell_byname.ed");
    pProgram->SetFileName(path.c_str());
    // Not modified: nothing is written.
    EXPECT_EQ(frame.AutoSaveByName(path.c_str()), 1);
    EXPECT_EQ(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    pProgram->SetModified();
    EXPECT_EQ(frame.AutoSaveByName(path.c_str()), 1);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].caption, "AutoSave");
    EXPECT_EQ(driver.Records()[0].text, path);
    EXPECT_NE(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    driver.Clear();
    pProgram->SetModified();
    EXPECT_EQ(frame.AutoSaveByName(path.c_str()), 1);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].caption, "Auto Save Error!");
    EXPECT_EQ(driver.Records()[0].text, "Program is set to read only cannot save over.");
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path.c_str());
    pProgram->ClearModified();
    run.Exit();
}

}  // namespace

namespace {

TEST(ShellWindows, ThePaletteCommandsCheckMarkFollowsTheDockedPalette)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    HMENU hBar = ::GetMenu(frame.GetHandle());
    EXPECT_EQ(::GetMenuState(hBar, CM_VIEW_PALETTE, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    ::SendMessageA(frame.GetHandle(), WM_COMMAND, CM_VIEW_PALETTE, 0);
    EXPECT_EQ(frame.GetPaletteManager().GetPalette(), nullptr);
    EXPECT_EQ(::GetMenuState(hBar, CM_VIEW_PALETTE, MF_BYCOMMAND) & MF_CHECKED, 0u);
    ::SendMessageA(frame.GetHandle(), WM_COMMAND, CM_VIEW_PALETTE, 0);
    EXPECT_NE(frame.GetPaletteManager().GetPalette(), nullptr);
    EXPECT_EQ(::GetMenuState(hBar, CM_VIEW_PALETTE, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    run.Exit();
}

}  // namespace

namespace {

// A modified program that no application owns: Yes to the save question
// reaches the session, which has no application to save and says so; the
// frame stays, and No then closes it.
TEST(ShellSave, ExitWithAModifiedUntitledProgramAsksAndEndsCleanly)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    frame.GetPageWindows().at(0)->GetProgram()->SetModified();
    driver.Answer(IDYES);
    driver.Answer(IDOK);
    run.Exit();
    ASSERT_EQ(driver.Records().size(), 2u);
    EXPECT_EQ(driver.Records()[0].text, "Save changes to Untitled?");
    EXPECT_TRUE(::IsWindow(frame.GetHandle()));
    const HWND hFrame = frame.GetHandle();
    driver.Clear();
    driver.Answer(IDNO);
    run.Exit();
    EXPECT_FALSE(::IsWindow(hFrame));
}

// After a dialog or a box that the frame owns closes, the frame is active
// again and the keys reach the window that had them before, without a click.
TEST(ShellWindows, TheFocusComesBackAfterADialogOrABoxCloses)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    run.Pump();
    // A block selected, for its property sheet.
    EditMDI* pWindow = frame.GetPageWindows()[0];
    PowerBlock* pBlock = PlaceBlock(run, pWindow->GetPage(), kContinueType, "Alpha", 300, 150);
    ASSERT_NE(pBlock, nullptr);
    EditChild* pEditor = pWindow->FindPane<EditChild>();
    ASSERT_NE(pEditor, nullptr);
    pEditor->ClearSelection();
    pEditor->ClickSelect(pBlock, false, 1);
    ::SetForegroundWindow(frame.GetHandle());
    run.Pump();
    const HWND focus = ::GetFocus();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(focus == frame.GetHandle() || ::IsChild(frame.GetHandle(), focus));
    // The sheet is last: a local program's sheet is followed by a box about
    // importing, answered too.
    const struct {
        const char* name;
        UINT command;
        int answer;
        const char* caption;
    } rows[] = {{"a message box", CM_STUB_LINE, IDOK, "Flowsmith"},
                {"a modal dialog", CM_SET_ZOOM, IDCANCEL, nullptr},
                {"a property sheet", CM_BLOCK_PROPERTIES, IDCANCEL, "Continue"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        driver.Clear();
        driver.Answer(row.answer);
        if (row.command == CM_BLOCK_PROPERTIES)
            driver.Answer(IDOK);
        // From the frame's own message loop, as a menu command comes.
        ::PostMessageA(frame.GetHandle(), WM_COMMAND, row.command, 0);
        run.Pump();
        ASSERT_FALSE(driver.Records().empty());
        if (row.caption != nullptr) {
            EXPECT_EQ(driver.Records()[0].caption, row.caption);
        }
        EXPECT_EQ(::GetActiveWindow(), frame.GetHandle());
        EXPECT_EQ(::GetFocus(), focus);
    }
    frame.GetPageWindows()[0]->GetProgram()->ClearModified();
    run.Exit();
}

// Ends the test program when a test has not finished in time: a modal loop
// waiting on a window that no one answers must not hang the run.
// The row of a table test that runs now, named when the test program
// crashes or hangs in it.
char g_row[256] = "";

LONG WINAPI NameTheRow(EXCEPTION_POINTERS*)
{
    std::fprintf(stderr, "the test program crashed in the row \"%s\"\n", g_row);
    std::fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

class Watchdog {
public:
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; })) {
                  std::fprintf(stderr, "watchdog: the test did not finish within %d s (row \"%s\")\n", seconds,
                               g_row);
                  std::fflush(stderr);
                  ::TerminateProcess(::GetCurrentProcess(), 3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// The windows inside the frame that are no page window: the MDI client,
// the page windows' panes and their controls, the docked Block palette and
// its contents, the toolbar, the status line.
BOOL CALLBACK CollectInner(HWND h, LPARAM l)
{
    if ((::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_MDICHILD) == 0)
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
    return TRUE;
}

std::string NameOf(HWND h)
{
    char name[64] = {};
    ::GetClassNameA(h, name, sizeof name);
    return std::string(name) + " #" + std::to_string(::GetDlgCtrlID(h));
}

// A close sent by another program to a window inside the frame is refused,
// as the frame's own controls are the designer's to close: each window
// stays, and the page window still draws its page. That holds with no
// modal window running; under one, the modal table below.
TEST(ShellWindows, AWindowInsideTheFrameRefusesACloseSentToIt)
{
    OptionsFileScope options;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    run.Pump();
    EditMDI* pWindow = frame.GetPageWindows().at(0);
    ASSERT_NE(PlaceBlock(run, pWindow->GetPage(), kContinueType, "Alpha", 300, 150), nullptr);
    std::vector<HWND> inner;
    ::EnumChildWindows(frame.GetHandle(), CollectInner, reinterpret_cast<LPARAM>(&inner));
    ASSERT_GT(inner.size(), 6u);
    std::vector<std::string> names;
    for (HWND h : inner)
        names.push_back(NameOf(h) + " in " + NameOf(::GetParent(h)));
    for (size_t i = 0; i < inner.size(); ++i) {
        const HWND h = inner[i];
        const std::string& name = names[i];
        if (!::IsWindow(h)) {
            ADD_FAILURE() << name << " went before its close";
            continue;
        }
        ::SendMessageA(h, WM_CLOSE, 0, 0);
        run.Pump();
        EXPECT_TRUE(::IsWindow(h)) << name;
    }
    ASSERT_EQ(frame.GetPageWindows().size(), 1u);
    EXPECT_NE(pWindow->FindPane<EditChild>(), nullptr);
    pWindow->GetProgram()->ClearModified();
    run.Exit();
}

// The modal windows of the designer, each opened by the command that runs it.
const struct ModalKind {
    const char* name;
    UINT command;
} kinds[] = {{"a block's property sheet", CM_BLOCK_PROPERTIES},
             {"Define > SuperBlocks", CM_DEFINE_SUPERBLOCKS},
             {"a message box", CM_STUB_LINE}};

// While a sheet, a dialog or a box of the designer runs, the frame is
// disabled as its owner, and the frame's close box as the window manager
// sends it, Alt+F4, File > Exit and File > Close from the menu and a close
// sent by another program, each dispatched while it runs, do nothing: no
// question, the frame and the modified application's window stay, and the
// frame is enabled again once it has ended. The same holds for a close or
// a command that another program sends to the page window under it (the
// one whose block's sheet runs), and for a close sent to the MDI client,
// the docked palette and the Blocks window: each of them stays. A crash or
// a hang names its row.
TEST(ShellWindows, AModalWindowOwnsTheFrameWhileItRuns)
{
    Watchdog watchdog(240);
    const LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = ::SetUnhandledExceptionFilter(NameTheRow);
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    const HWND hFrame = frame.GetHandle();
    frame.NewLocalProgram();
    run.Pump();
    EditMDI* pWindow = frame.GetPageWindows().at(0);
    Program* pProgram = pWindow->GetProgram();
    PowerBlock* pBlock = PlaceBlock(run, pWindow->GetPage(), kContinueType, "Alpha", 300, 150);
    ASSERT_NE(pBlock, nullptr);
    EditChild* pEditor = pWindow->FindPane<EditChild>();
    ASSERT_NE(pEditor, nullptr);
    ASSERT_NE(frame.GetPaletteManager().GetPalette(), nullptr);
    ASSERT_NE(frame.GetPaletteWindow(), nullptr);
    // The windows the ways are sent to.
    const HWND targets[] = {hFrame, pWindow->GetHandle(), frame.GetClientWindow()->GetHandle(),
                            frame.GetPaletteManager().GetPalette()->m_hWnd, frame.GetPaletteWindow()->GetHandle()};
    enum Target { ToFrame, ToPageWindow, ToClient, ToDockedPalette, ToBlocksWindow };
    const struct {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        Target target;
    } ways[] = {{"the close box", WM_SYSCOMMAND, SC_CLOSE, 0, ToFrame},
                {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 0x20000001 | (0x3E << 16), ToFrame},
                {"File > Exit", WM_COMMAND, CM_FILE_EXIT, 0, ToFrame},
                {"File > Close", WM_COMMAND, CM_FILE_CLOSE, 0, ToFrame},
                {"a close sent by another program", WM_CLOSE, 0, 0, ToFrame},
                {"WM_CLOSE sent to the page window", WM_CLOSE, 0, 0, ToPageWindow},
                {"SC_CLOSE sent to the page window", WM_SYSCOMMAND, SC_CLOSE, 0, ToPageWindow},
                {"File > Exit sent to the page window", WM_COMMAND, CM_FILE_EXIT, 0, ToPageWindow},
                {"WM_CLOSE sent to the MDI client", WM_CLOSE, 0, 0, ToClient},
                {"SC_CLOSE sent to the MDI client", WM_SYSCOMMAND, SC_CLOSE, 0, ToClient},
                {"WM_CLOSE sent to the docked palette", WM_CLOSE, 0, 0, ToDockedPalette},
                {"WM_CLOSE sent to the Blocks window", WM_CLOSE, 0, 0, ToBlocksWindow},
                {"SC_CLOSE sent to the Blocks window", WM_SYSCOMMAND, SC_CLOSE, 0, ToBlocksWindow}};
    for (const auto& kind : kinds) {
        for (const auto& way : ways) {
            std::snprintf(g_row, sizeof g_row, "%s, %s", kind.name, way.name);
            SCOPED_TRACE(g_row);
            pEditor->ClearSelection();
            pEditor->ClickSelect(pBlock, false, 1);
            pProgram->SetModified();
            driver.Clear();
            std::vector<std::string> questions;
            bool bSeen = false;
            bool bDisabled = false;
            bool bFrameKept = false;
            size_t windowsKept = 0;
            driver.OnDialog([&](HWND, const qvtest::BoxRecord& record) -> int {
                if (record.text.rfind("Save changes to ", 0) == 0) {
                    // The answer that destroys the windows under the dialog.
                    questions.push_back(record.text);
                    return IDNO;
                }
                if (bSeen)
                    return 0;  // what follows the dialog (a local program's import box)
                bSeen = true;
                bDisabled = !::IsWindowEnabled(hFrame);
                // The way out, dispatched by a loop running while the
                // dialog runs, as the dialog's own loop would.
                ::PostMessageA(targets[way.target], way.msg, way.wParam, way.lParam);
                for (int pass = 0; pass < 4; ++pass) {
                    MSG msg;
                    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                        ::TranslateMessage(&msg);
                        ::DispatchMessageA(&msg);
                    }
                    ::Sleep(10);
                }
                bFrameKept = ::IsWindow(hFrame) != FALSE;
                windowsKept = frame.GetPageWindows().size();
                for (int button : record.buttons)
                    if (button == IDCANCEL)
                        return IDCANCEL;
                return 0;
            });
            ::PostMessageA(hFrame, WM_COMMAND, kind.command, 0);
            run.Pump();
            ASSERT_TRUE(bSeen) << "no dialog came";
            EXPECT_TRUE(bDisabled);
            EXPECT_TRUE(bFrameKept);
            EXPECT_EQ(windowsKept, 1u);
            EXPECT_TRUE(questions.empty()) << questions.front();
            ASSERT_TRUE(::IsWindow(hFrame));
            EXPECT_TRUE(::IsWindowEnabled(hFrame));
            ASSERT_EQ(frame.GetPageWindows().size(), 1u);
            EXPECT_EQ(frame.GetPageWindows()[0], pWindow);
            EXPECT_TRUE(pProgram->IsModified());
            for (HWND hTarget : targets)
                EXPECT_TRUE(::IsWindow(hTarget));
        }
    }
    g_row[0] = '\0';
    ::SetUnhandledExceptionFilter(previousFilter);
    driver.OnDialog(nullptr);
    pProgram->ClearModified();
    run.Exit();
    EXPECT_FALSE(::IsWindow(hFrame));
}

// The end of the Windows session as it comes: from another thread, the
// question, then the end (or that it does not come), each sent.
class SessionEnder {
public:
    explicit SessionEnder(HWND hFrame)
        : m_thread([this, hFrame] {
              m_mayEnd = ::SendMessageA(hFrame, WM_QUERYENDSESSION, 0, 0);
              ::SendMessageA(hFrame, WM_ENDSESSION, m_mayEnd != FALSE, 0);
              m_done = true;
          })
    {
    }
    ~SessionEnder() { m_thread.join(); }
    // The frame's answer, once the end has been sent and handled.
    LRESULT Wait(ShellRun& run)
    {
        while (!m_done) {
            run.Pump();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        run.Pump();
        return m_mayEnd;
    }

private:
    LRESULT m_mayEnd = FALSE;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// The end of the Windows session while a sheet, a dialog or a box runs ends
// it as its Cancel would, then asks the usual questions: No lets the session
// end and the frame goes once the dialog's caller has returned; Cancel
// keeps the designer, its window and the modified application; No to the
// application under the dialog and Cancel at the next closes the first
// (its windows once the caller has returned) and keeps the second. That
// every close is done before WM_ENDSESSION returns, with the process ended
// then, is the server tests' ShellSessionEnd.
TEST(ShellWindows, TheEndOfTheSessionEndsAModalWindowThenAsks)
{
    Watchdog watchdog(300);
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    const struct {
        const char* name;
        std::vector<int> answers;  // one application each
        bool bEnds;
    } rows[] = {{"No", {IDNO}, true}, {"Cancel", {IDCANCEL}, false}, {"No, then Cancel", {IDNO, IDCANCEL}, false}};
    for (const auto& kind : kinds) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(kind.name) + ", " + row.name);
            ShellRun run;
            UIMDIFrame& frame = *run.Frame();
            const HWND hFrame = frame.GetHandle();
            std::vector<EditMDI*> windows;
            for (size_t i = 0; i < row.answers.size(); ++i) {
                frame.NewLocalProgram();
                run.Pump();
                windows.push_back(frame.GetPageWindows().back());
                windows.back()->GetProgram()->SetModified();
            }
            // The dialog works on the first application, the first asked.
            EditMDI* pWindow = windows.front();
            frame.ActivatePageWindow(pWindow);
            run.Pump();
            PowerBlock* pBlock = PlaceBlock(run, pWindow->GetPage(), kContinueType, "Alpha", 300, 150);
            ASSERT_NE(pBlock, nullptr);
            EditChild* pEditor = pWindow->FindPane<EditChild>();
            pEditor->ClearSelection();
            pEditor->ClickSelect(pBlock, false, 1);
            std::vector<std::string> questions;
            std::vector<std::string> others;
            std::unique_ptr<SessionEnder> ender;
            driver.OnDialog([&](HWND, const qvtest::BoxRecord& record) -> int {
                if (record.text.rfind("Save changes to ", 0) == 0) {
                    questions.push_back(record.text);
                    return questions.size() <= row.answers.size() ? row.answers[questions.size() - 1] : IDCANCEL;
                }
                others.push_back(record.caption + ": " + record.text);
                if (ender != nullptr)
                    return 0;
                // The end comes while the dialog runs; it is left to end it.
                ender = std::make_unique<SessionEnder>(hFrame);
                return -1;
            });
            ::PostMessageA(hFrame, WM_COMMAND, kind.command, 0);
            run.Pump();
            ASSERT_NE(ender, nullptr) << "no dialog came";
            const LRESULT mayEnd = ender->Wait(run);
            for (int pass = 0; pass < 5; ++pass) {
                run.Pump();
                ::Sleep(10);
            }
            driver.OnDialog(nullptr);
            EXPECT_EQ(questions, std::vector<std::string>(row.answers.size(), "Save changes to Untitled?"));
            EXPECT_EQ(others.size(), 1u) << others.back();
            if (row.bEnds) {
                EXPECT_NE(mayEnd, FALSE);
                EXPECT_FALSE(::IsWindow(hFrame));
                continue;
            }
            EXPECT_EQ(mayEnd, FALSE);
            ASSERT_TRUE(::IsWindow(hFrame));
            EXPECT_TRUE(::IsWindowEnabled(hFrame));
            // The windows of the applications answered Cancel, each still modified.
            ASSERT_EQ(frame.GetPageWindows().size(), 1u);
            EditMDI* pKept = windows.back();
            EXPECT_EQ(frame.GetPageWindows()[0], pKept);
            EXPECT_TRUE(pKept->GetProgram()->IsModified());
            pKept->GetProgram()->ClearModified();
            run.Exit();
            EXPECT_FALSE(::IsWindow(hFrame));
        }
    }
}

}  // namespace

namespace {

// File > New from a frame that has the keys.
class ShellFileNew : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::SetForegroundWindow(frame.GetHandle());
        run.Pump();
    }

    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
};

// File > New's dialog opens with the focus in its name field, so that what
// the user types first is the new application's name; Cancel gives the
// keys back to the frame.
TEST_F(ShellFileNew, StartsInTheNameField)
{
    std::string caption;
    int focusId = 0;
    HWND focusDialog = nullptr;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
        caption = record.caption;
        const HWND focus = ::GetFocus();
        focusId = focus != nullptr ? ::GetDlgCtrlID(focus) : 0;
        focusDialog = focus != nullptr ? ::GetAncestor(focus, GA_ROOT) : nullptr;
        EXPECT_EQ(focusDialog, hDlg);
        return IDCANCEL;
    });
    ::PostMessageA(frame.GetHandle(), WM_COMMAND, CM_FILE_NEW, 0);
    run.Pump();
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(caption, "New");
    EXPECT_EQ(focusId, 102);
    EXPECT_EQ(::GetActiveWindow(), frame.GetHandle());
    run.Exit();
}

// A name typed into File > New's dialog and taken with Enter, the focus
// still in the field, is the new application's name: no box says that no
// name was given.
TEST_F(ShellFileNew, TakesTheNameTypedAndEnter)
{
    int rounds = 0;
    std::vector<std::string> boxes;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
        if (record.caption != "New") {
            boxes.push_back(record.text);
            return 0;
        }
        if (++rounds > 1)
            return IDCANCEL;
        const HWND field = ::GetFocus();
        EXPECT_EQ(::GetDlgCtrlID(field), 102);
        ::SetWindowTextA(field, "Fresh");
        // Enter as the dialog's own loop takes it from the field.
        ::PostMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
        ::PostMessageA(field, WM_KEYUP, VK_RETURN, 0xC0000001);
        (void)hDlg;
        return -1;
    });
    ::PostMessageA(frame.GetHandle(), WM_COMMAND, CM_FILE_NEW, 0);
    run.Pump();
    EXPECT_GE(rounds, 1);
    for (const std::string& text : boxes)
        EXPECT_EQ(text.find("enter the application name"), std::string::npos) << text;
    for (EditMDI* pWindow : frame.GetPageWindows())
        pWindow->GetProgram()->ClearModified();
    run.Exit();
}
}  // namespace

// The Window menu's entries of the open windows, in order: "Blocks" first.
std::vector<UINT> WindowEntryIds(HWND hFrame)
{
    std::vector<UINT> ids;
    HMENU hBar = ::GetMenu(hFrame);
    for (int i = 0; i < ::GetMenuItemCount(hBar); ++i)
        if (HMENU hPopup = ::GetSubMenu(hBar, i))
            for (int k = 0; k < ::GetMenuItemCount(hPopup); ++k) {
                const UINT id = ::GetMenuItemID(hPopup, k);
                if (id >= TMDIClient::FirstChildId && id != static_cast<UINT>(-1))
                    ids.push_back(id);
            }
    return ids;
}

// Two applications' page windows and the Blocks window, maximized and not:
// after Ctrl+F6, a Window menu entry (a page window's or "Blocks") and the
// close of the window in front, through the frame's own message pump, the
// page window expected is active, the Blocks window is never maximized, and
// the frame's caption is its own title with " - [title]" of the window in
// front while that one is maximized, never the name of the one before.
TEST(ShellWindows, TheCaptionFollowsTheWindowInFront)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    ASSERT_NE(frame.GetPaletteWindow(), nullptr);
    const HWND hFrame = frame.GetHandle();
    const HWND hClient = frame.GetClientWindow()->GetHandle();
    const HWND hBlocks = frame.GetPaletteWindow()->GetHandle();
    const std::string own = frame.GetCaption();
    auto active = [&] { return reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0)); };
    auto caption = [&] {
        char text[512] = {};
        ::GetWindowTextA(hFrame, text, sizeof text);
        return std::string(text);
    };
    enum Way { kCtrlF6, kMenuOther, kMenuBlocks, kClose };
    const char* const kWays[] = {"Ctrl+F6", "the Window menu's other page window", "the Window menu's Blocks",
                                 "closing the window in front"};
    for (const bool maximized : {true, false}) {
        SCOPED_TRACE(maximized ? "maximized" : "not maximized");
        std::vector<EditMDI*> windows;
        for (const char* name : {"C:\\apps\\Alpha.ed", "C:\\apps\\Beta.ed", "C:\\apps\\Gamma.ed"}) {
            frame.NewLocalProgram();
            windows.push_back(frame.GetActivePageWindow());
            ASSERT_NE(windows.back(), nullptr);
            windows.back()->GetProgram()->SetFileName(name);
        }
        frame.UpdateWindowTitles();
        if (!maximized)
            ::SendMessageA(hFrame, WM_COMMAND, CM_WINDOW_CASCADE, 0);
        run.Pump();
        ASSERT_EQ(::IsZoomed(windows[2]->GetHandle()) != FALSE, maximized);
        for (const Way way : {kCtrlF6, kMenuBlocks, kCtrlF6, kMenuBlocks, kMenuOther, kClose, kClose}) {
            SCOPED_TRACE(kWays[way]);
            const HWND hBefore = active();
            HWND hExpected = nullptr;
            // The page windows other than the one in front, from the top.
            std::vector<HWND> others;
            for (HWND h = ::GetWindow(hClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
                if (h != hBefore && h != hBlocks && ::GetWindow(h, GW_OWNER) == nullptr)
                    others.push_back(h);
            ASSERT_FALSE(others.empty());
            switch (way) {
            case kCtrlF6: {
                // The previous window: the last one from the top.
                hExpected = others.back();
                const HWND hFocus = ::GetFocus();
                qvtest::PressKey(hFocus != nullptr ? hFocus : hBefore, VK_F6, true, [&] { run.Pump(); });
                break;
            }
            case kMenuOther: {
                hExpected = others.front();
                char title[MAX_PATH] = {};
                ::GetWindowTextA(hExpected, title, sizeof title);
                for (const UINT id : WindowEntryIds(hFrame)) {
                    char entry[MAX_PATH] = {};
                    ::GetMenuStringA(::GetMenu(hFrame), id, entry, sizeof entry, MF_BYCOMMAND);
                    if (std::string(entry).find(title) != std::string::npos)
                        ::PostMessageA(hFrame, WM_COMMAND, id, 0);
                }
                run.Pump();
                break;
            }
            case kMenuBlocks:
                hExpected = hBefore;
                ::PostMessageA(hFrame, WM_COMMAND, WindowEntryIds(hFrame).front(), 0);
                run.Pump();
                EXPECT_EQ(::GetWindow(hClient, GW_CHILD), hBlocks);
                break;
            case kClose:
                // The next page window, past the Blocks window brought
                // to the front before.
                hExpected = others.front();
                ::PostMessageA(hBefore, WM_SYSCOMMAND, SC_CLOSE, 0);
                run.Pump();
                ASSERT_FALSE(::IsWindow(hBefore));
                break;
            }
            EXPECT_EQ(active(), hExpected);
            EXPECT_FALSE(::IsZoomed(hBlocks));
            EXPECT_EQ(::IsZoomed(active()) != FALSE, maximized);
            char title[MAX_PATH] = {};
            ::GetWindowTextA(active(), title, sizeof title);
            EXPECT_EQ(caption(), maximized ? own + " - [" + title + "]" : own) << "in front: " << title;
        }
        // The last window, and with it the caption's name, goes.
        ::SendMessageA(hFrame, WM_COMMAND, CM_FILE_CLOSE, 0);
        run.Pump();
        ASSERT_TRUE(frame.GetPageWindows().empty());
        EXPECT_EQ(caption(), own);
    }
    run.Exit();
}

// Ctrl+F6 from a maximized window of one application to the other's: the
// frame's caption names the window now in front.
TEST(ShellWindows, ScreenshotOfTheCaptionAfterCtrlF6)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    for (const char* name : {"C:\\apps\\Alpha.ed", "C:\\apps\\Beta.ed"}) {
        frame.NewLocalProgram();
        ASSERT_NE(frame.GetActivePageWindow(), nullptr);
        frame.GetActivePageWindow()->GetProgram()->SetFileName(name);
    }
    frame.UpdateWindowTitles();
    run.Pump();
    const HWND hFocus = ::GetFocus();
    qvtest::PressKey(hFocus != nullptr ? hFocus : frame.GetActivePageWindow()->GetHandle(), VK_F6, true,
                     [&] { run.Pump(); });
    ASSERT_NE(frame.GetActivePageWindow(), nullptr);
    EXPECT_EQ(TitleOf(frame.GetActivePageWindow()), "Alpha");
    qvtest::SaveScreenshot("shell_caption_after_ctrl_f6", frame.GetHandle());
    run.Exit();
}
