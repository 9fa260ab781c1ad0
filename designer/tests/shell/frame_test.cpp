// The designer's start and end in-process: an offline start shows the
// frame with its menu, palette and bars; the end writes the options.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <string>

#include "file/designfile.h"

#include "editor/mdiedit.h"
#include "objects/program.h"
#include "session/qvwinapp.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"
#include "zelapi.h"

namespace {

TEST(ShellStart, OfflineStartShowsTheFrameWithItsTitleMenuAndPalette)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    {
        ShellRun run;
        ASSERT_NE(run.Frame(), nullptr);
        char caption[256] = {};
        ::GetWindowTextA(run.Frame()->GetHandle(), caption, sizeof caption);
        EXPECT_STREQ(caption, ZelGetProductName());
        HMENU hBar = ::GetMenu(run.Frame()->GetHandle());
        ASSERT_NE(hBar, nullptr);
        EXPECT_GE(::GetMenuItemCount(hBar), 6);
        EXPECT_NE(run.Frame()->GetPaletteWindow(), nullptr);
        EXPECT_TRUE(run.app->GetSession()->IsOffline());
        run.Exit();
    }
    EXPECT_TRUE(driver.Records().empty());
}

}  // namespace

namespace {

TEST(ShellScreenshot, OfflineFrame)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    ASSERT_NE(run.Frame(), nullptr);
    run.Pump();
    qvtest::SaveScreenshot("shell_frame_offline", run.Frame()->GetHandle());
    run.Exit();
}

}  // namespace

namespace {

// Every window the thread would make is refused while it lives.
class RefuseWindows {
public:
    RefuseWindows() : m_hHook(::SetWindowsHookExA(WH_CBT, Refuse, nullptr, ::GetCurrentThreadId())) {}
    ~RefuseWindows() { ::UnhookWindowsHookEx(m_hHook); }
    RefuseWindows(const RefuseWindows&) = delete;
    RefuseWindows& operator=(const RefuseWindows&) = delete;
    bool Hooked() const { return m_hHook != nullptr; }

private:
    static LRESULT CALLBACK Refuse(int nCode, WPARAM wParam, LPARAM lParam)
    {
        return nCode == HCBT_CREATEWND ? 1 : ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    HHOOK m_hHook;
};

TEST(ShellFrame, APageWindowThatCannotBeMadeLeavesItsProgramToTheCaller)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    ASSERT_NE(run.Frame(), nullptr);
    UIMDIFrame& frame = *run.Frame();
    const std::string path = TempPath("refusedwindow.ed");
    ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/default.ed", path.c_str(), FALSE));
    ASSERT_TRUE(frame.OpenProgramFile(path.c_str()));
    run.Pump();
    Program* pShown = frame.GetActiveProgram();
    ASSERT_NE(pShown, nullptr);
    ASSERT_EQ(pShown->openWindows, 1);
    {
        // A second window on a program shown in one: the program stays
        // with its first window, counted once.
        RefuseWindows refuse;
        ASSERT_TRUE(refuse.Hooked());
        EXPECT_EQ(frame.OpenPageWindow(pShown, pShown->GetMainPage()), nullptr);
    }
    ASSERT_EQ(frame.GetActiveProgram(), pShown);
    EXPECT_EQ(pShown->openWindows, 1);
    // A program in no window yet, as a load hands it over: it is still the
    // caller's to delete.
    Program* pLoaded = LoadProgramFile(run.app->Services(), path.c_str(), nullptr);
    ASSERT_NE(pLoaded, nullptr);
    {
        RefuseWindows refuse;
        EXPECT_EQ(frame.OpenPageWindow(pLoaded, pLoaded->GetMainPage()), nullptr);
    }
    EXPECT_EQ(pLoaded->openWindows, 0);
    delete pLoaded;
    pShown->ClearModified();
    run.Exit();
    ::DeleteFileA(path.c_str());
}

// The frame shows what the load made of a file: a model-only file, which the
// designer would write otherwise, stays modified; a file of the text layout
// does not.
TEST(ShellFrame, AModelOnlyFileStaysModifiedWhenShown)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    ASSERT_NE(run.Frame(), nullptr);
    UIMDIFrame& frame = *run.Frame();
    const struct {
        const char* source;
        const char* file;
        bool modified;
    } kRows[] = {
        {QV_SHELL_TEST_DIR "/../file/data/model_V2.04.bin", "modelonly.ed", true},
        {QV_SAMPLES_DIR "/default.ed", "textlayout.ed", false},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.file);
        const std::string path = TempPath(row.file);
        ASSERT_TRUE(::CopyFileA(row.source, path.c_str(), FALSE));
        ASSERT_TRUE(frame.OpenProgramFile(path.c_str()));
        run.Pump();
        Program* pShown = frame.GetActiveProgram();
        ASSERT_NE(pShown, nullptr);
        EXPECT_STREQ(pShown->GetFileName(), path.c_str());
        EXPECT_EQ(pShown->IsModified(), row.modified);
        pShown->ClearModified();
    }
    run.Exit();
    for (const auto& row : kRows)
        ::DeleteFileA(TempPath(row.file).c_str());
}

}  // namespace
