// The options file through the designer's own start and end, offline: the
// options and fonts it starts with, the past programs on its File menu, and
// what it writes back.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/mdiedit.h"
#include "optionsfile.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shellfolder.h"
#include "shelltest.h"
#include "uirsrc.h"
#include "zelapi.h"

namespace {

// The last `count` items of a menu.
std::vector<std::string> LastItems(HMENU hMenu, int count)
{
    return MenuItems(hMenu, GetMenuItemCount(hMenu) - count);
}

class ShellOptionsTest : public OptionsFileTest {
protected:
    void StorePastPrograms(const char* largest, int count)
    {
        Write(kPastPrograms, "Number of Past Programs Opened", largest);
        for (int n = 1; n <= count; ++n)
            Write(kPastPrograms, ("Last Opened " + std::to_string(n)).c_str(), StoredPastProgram(n).c_str());
    }
    static HMENU FileMenu(UIMDIFrame& frame, int position) { return GetSubMenu(GetMenu(frame.GetHandle()), position); }
};

// Entries added by the session go to the File menu, also while a maximized
// page window puts its system menu in front of it; the end writes the list.
TEST_F(ShellOptionsTest, PastProgramsFromStartToEnd)
{
    StorePastPrograms("3", 5);
    qvtest::DialogDriver driver;
    {
        ShellRun run;
        ASSERT_NE(run.Frame(), nullptr);
        UIMDIFrame& frame = *run.Frame();
        EXPECT_EQ(LastItems(FileMenu(frame, 0), 4),
                  (std::vector<std::string>{"-", "4211 &1 A", "4212 &2 B", "4213 &3 C"}));
        run.app->AddToRecentList("N|9|1");
        EXPECT_EQ(LastItems(FileMenu(frame, 0), 4),
                  (std::vector<std::string>{"-", "4211 &1 N", "4212 &2 A", "4213 &3 B"}));

        frame.NewLocalProgram();
        ASSERT_EQ(frame.GetPageWindows().size(), 1u);
        ASSERT_TRUE(IsZoomed(frame.GetPageWindows()[0]->GetHandle()));
        run.app->AddToRecentList("B|2|100");
        EXPECT_EQ(LastItems(FileMenu(frame, 1), 4),
                  (std::vector<std::string>{"-", "4211 &1 B", "4212 &2 N", "4213 &3 A"}));
        run.Exit();
    }
    EXPECT_EQ(Section(kPastPrograms),
              (std::vector<std::string>{"Number of Past Programs Opened=3", "Last Opened 1=B|2|100",
                                        "Last Opened 2=N|9|1", "Last Opened 3=A|1|100", "Last Opened 4=C|3|100",
                                        "Last Opened 5=D|4|100", "Last Opened 6=E|5|100",
                                        "Last Opened 7=", "Last Opened 8=", "Last Opened 9=", "Last Opened 10="}));
    EXPECT_TRUE(driver.Records().empty());
}

// Commands 4211-4220 offline, on the program folder's design files: one
// that opens goes to the top at its stored zoom; one that cannot be opened
// says why and leaves the list, the ones below moving up.
TEST_F(ShellOptionsTest, ChoosingPastPrograms)
{
    shelltest::SavedValue progDir("ProgDir");
    shelltest::TempFolder folder("qvpast");
    progDir.Set(folder.Path());
    std::ifstream sample(QV_SAMPLES_DIR "/default.ed", std::ios::binary);
    std::ostringstream bytes;
    bytes << sample.rdbuf();
    ASSERT_FALSE(bytes.str().empty());
    folder.Write("C.ed", bytes.str());
    StorePastPrograms(nullptr, 4);
    qvtest::DialogDriver driver;
    {
        ShellRun run;
        ASSERT_NE(run.Frame(), nullptr);
        UIMDIFrame& frame = *run.Frame();
        SendMessageA(frame.GetHandle(), WM_COMMAND, CM_RECENT_FIRST + 2, 0);
        run.Pump();
        EXPECT_TRUE(driver.Records().empty());
        ASSERT_EQ(frame.GetPageWindows().size(), 1u);
        // The page window is maximized: File is the second pop-up now.
        EXPECT_EQ(LastItems(FileMenu(frame, 1), 5),
                  (std::vector<std::string>{"-", "4211 &1 C", "4212 &2 A", "4213 &3 B", "4214 &4 D"}));

        SendMessageA(frame.GetHandle(), WM_COMMAND, CM_RECENT_FIRST + 2, 0);
        run.Pump();
        EXPECT_EQ(driver.Records().size(), 1u) << "the failed open's message";
        EXPECT_EQ(LastItems(FileMenu(frame, 1), 4),
                  (std::vector<std::string>{"-", "4211 &1 C", "4212 &2 A", "4213 &3 D"}));
        EXPECT_EQ(frame.GetPageWindows().size(), 1u);
        run.Exit();
    }
    EXPECT_EQ(Value(kPastPrograms, "Last Opened 3"), StoredPastProgram(4));
    EXPECT_EQ(Value(kPastPrograms, "Last Opened 4"), "");
}

// The options the start reads reach the frame and the font table; the end
// writes them all back, with the placement, fonts and example types.
TEST_F(ShellOptionsTest, TheStartUsesTheOptionsAndTheEndWritesThemBack)
{
    Write("Main", "Status Line", "false");
    Write("Main", "Auto Name", "true");
    Write("Main", "Diag Level", "8");
    Write("Edit", "Font Typeface", "Courier New");
    Write("Edit", "Font Size", "12");
    qvtest::DialogDriver driver;
    {
        ShellRun run;
        ASSERT_NE(run.Frame(), nullptr);
        UIApp& app = *run.app;
        EXPECT_FALSE(app.IsOptionSet(UIOPT_STATUS_LINE));
        EXPECT_TRUE(app.IsOptionSet(UIOPT_AUTO_NAME | UIOPT_TOOL_BAR));
        EXPECT_EQ(app.GetDiagLevel(), 8);
        FontObject* label = app.GetFonts().Find("powerblock_label");
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label->GetTypeface(), "Courier New");
        EXPECT_EQ(label->GetHeight(), -8);
        app.SetOption(UIOPT_SNAP_TO_GRID, false);
        run.Exit();
    }
    EXPECT_EQ(Value("Main", "Status Line"), "FALSE");
    EXPECT_EQ(Value("Main", "Snap to Grid"), "FALSE");
    EXPECT_EQ(Value("Main", "Auto Name"), "TRUE");
    EXPECT_EQ(Value("Main", "Diag Level"), "8");
    EXPECT_NE(Value("Main", "WinState"), "(missing)");
    EXPECT_EQ(Section("Edit"), (std::vector<std::string>{"Font Typeface=Courier New", "Font Size=-8", "Font Weight=400",
                                                         "Font Italic=0"}));
    EXPECT_EQ(Value("TextNote", "Font Size"), "-15");
    EXPECT_EQ(Value("User Defined Multimedia Sentence Types", "User Defined Name 1"), "Example");
    EXPECT_TRUE(driver.Records().empty());
}

}  // namespace
