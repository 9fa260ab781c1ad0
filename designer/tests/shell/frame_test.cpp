// The designer's start and end in-process: an offline start shows the
// frame with its menu, palette and bars; the end writes the options.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <string>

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
