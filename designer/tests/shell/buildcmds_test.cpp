// Build and Build library reached through their File menu items, on new and
// loaded programs in page windows of the offline designer.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <windows.h>

#include <string>
#include <vector>

#include "canvas/statline.h"
#include "editor/mdiedit.h"
#include "includescope.h"
#include "objects/page.h"
#include "objects/program.h"
#include "pageend.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"

namespace {

// These tests choose the two build commands from the frame's menu and judge them by what the
// designer shows and leaves on disk. Each test opens a scratch copy of a sample design, or a new
// program, and chooses the command. It then compares the boxes the dialog driver recorded, and in
// places the status line or the library file. Answers must be queued before the command is chosen,
// since the boxes come up while it runs. Records add up over a whole test, so a later comparison
// also sees earlier boxes.
const char kIncomplete[] = "This application contains incomplete blocks and cannot be built";

class BuildCommands : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(run.Frame(), nullptr); }
    void TearDown() override
    {
        // Clears the modified mark on every open program before the exit, so that changes made by
        // a test raise no save question there.
        for (EditMDI* pWindow : Frame().GetPageWindows())
            if (pWindow->GetProgram() != nullptr)
                pWindow->GetProgram()->ClearModified();
        run.Exit();
        // Paths are listed whether or not the file was ever made; deleting an absent one just
        // fails, and the result is ignored.
        for (const std::string& path : made)
            ::DeleteFileA(path.c_str());
    }

    UIMDIFrame& Frame() { return *run.Frame(); }
    // The File menu's item chosen, as a click on it does.
    void Choose(UINT id)
    {
        // The search goes through the pop-ups (the first may be a maximized
        // page window's own menu).
        char text[64] = {};
        // A length of 0 means no menu holds the item, so a command the user could not choose is
        // not sent. The assertion leaves only this helper; the calling test goes on.
        ASSERT_GT(::GetMenuStringA(::GetMenu(Frame().GetHandle()), id, text, sizeof text, MF_BYCOMMAND), 0) << id;
        ::SendMessageA(Frame().GetHandle(), WM_COMMAND, id, 0);
        run.Pump();
    }
    // A copy of a sample design file opened in a page window.
    Program* Open(const char* sample, const char* name)
    {
        const std::string path = TempPath(name);
        made.push_back(path);
        // Cutting three characters drops ".ed", so "buildlib.ed" gives "buildlib.rll"; names
        // passed in must end that way. Tests find the library as the second to last entry, so this
        // order of the three paths must stay.
        made.push_back(path.substr(0, path.size() - 3) + ".rll");
        made.push_back(path.substr(0, path.size() - 3) + ".BAK");
        EXPECT_TRUE(::CopyFileA((std::string(QV_SAMPLES_DIR "/") + sample).c_str(), path.c_str(), FALSE));
        EXPECT_TRUE(Frame().OpenProgramFile(path.c_str()));
        run.Pump();
        EditMDI* pWindow = Frame().GetActivePageWindow();
        return pWindow != nullptr ? pWindow->GetProgram() : nullptr;
    }
    // A SuperBlock page with its Begin and End blocks.
    static Page* AddSuperBlockPage(Program& program, const char* name)
    {
        program.Activate();
        // The page is handed to the program by AddPage and is not deleted here.
        auto* pPage = new Page(&program, name, 1, 0);
        program.AddPage(pPage);
        EXPECT_EQ(pPage->AddBeginBlocks(1), 1);
        AddPageEndBlock(program, pPage, "End", 200, 300);
        return pPage;
    }
    // A dialog without text is listed by its caption in brackets, so an unexpected one still
    // breaks a comparison with an empty list.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& r : driver.Records())
            texts.push_back(r.text.empty() ? "[" + r.caption + "]" : r.text);
        return texts;
    }
    static std::string Text(UINT id)
    {
        char text[256] = {};
        ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof text);
        return text;
    }

    // Members are built in this order and destroyed in reverse, so the include folder and the
    // dialog driver are in place before the designer starts and outlast it.
    IncludeFolderScope includes;
    qvtest::DialogDriver driver;
    ShellRun run;
    std::vector<std::string> made;
};

TEST_F(BuildCommands, UntitledProgramWhoseSaveIsCancelledStopsAfterTheRequest)
{
    Frame().NewLocalProgram();
    run.Pump();
    // The first answer accepts the request to save, the second cancels the box that follows.
    // Exactly two records show that nothing came after the cancel.
    driver.Answer(IDOK);
    driver.Answer(IDCANCEL);
    Choose(CM_BUILD_PROGRAM);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], Text(IDS_SAVE_BEFORE_BUILD));
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(BuildCommands, BuildShowsNothingForACompleteProgramAndTheTextOtherwise)
{
    ASSERT_NE(Open("sample.ed", "buildcomplete.ed"), nullptr);
    Choose(CM_BUILD_PROGRAM);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_NE(Open("default.ed", "buildincomplete.ed"), nullptr);
    Choose(CM_BUILD_PROGRAM);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kIncomplete});
}

// The box stays as it was; the status line answers every time: the check
// passed, or which blocks stopped it.
TEST_F(BuildCommands, BuildAnswersInTheStatusLineAndNamesTheUnfinishedBlocks)
{
    ASSERT_NE(Open("sample.ed", "buildchecked.ed"), nullptr);
    // Emptied first, so the text found below can only come from this build.
    Frame().SetStatusText("", false);
    Choose(CM_BUILD_PROGRAM);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_STREQ(Frame().GetStatusLine()->GetText(), "Program checked: every block is complete.");
    Program* pProgram = Open("sample.ed", "buildnamed.ed");
    ASSERT_NE(pProgram, nullptr);
    AddSuperBlockPage(*pProgram, "Extra");
    ASSERT_FALSE(pProgram->IsComplete(0));
    Choose(CM_BUILD_PROGRAM);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kIncomplete});
    EXPECT_STREQ(Frame().GetStatusLine()->GetText(), "Incomplete blocks: Extra: Begin");
}

TEST_F(BuildCommands, BuildLibraryWantsASuperBlock)
{
    ASSERT_NE(Open("default.ed", "buildmainonly.ed"), nullptr);
    Choose(CM_BUILD_LIBRARY);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text(IDS_NO_SUPERBLOCK)});
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(BuildCommands, BuildLibraryBuildsFinishedSuperBlocks)
{
    ASSERT_NE(Open("sample.ed", "buildlib.ed"), nullptr);
    // With one program opened, the list holds the .ed, .rll and .BAK paths, so size 3 minus 2
    // picks index 1, the .rll.
    const std::string rll = made[made.size() - 2];
    Choose(CM_BUILD_LIBRARY);
    EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
    EXPECT_NE(::GetFileAttributesA(rll.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(BuildCommands, BuildLibraryAsksAboutUnfinishedSuperBlocks)
{
    Program* pProgram = Open("sample.ed", "buildlib2.ed");
    ASSERT_NE(pProgram, nullptr);
    AddSuperBlockPage(*pProgram, "Extra");
    ASSERT_FALSE(pProgram->IsComplete(1));
    const std::string rll = made[made.size() - 2];
    driver.Answer(IDNO);
    Choose(CM_BUILD_LIBRARY);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text(IDS_BUILD_INCOMPLETE)});
    EXPECT_EQ(driver.Records()[0].buttons, (std::vector<int>{IDYES, IDNO}));
    // Answering No must leave no library file behind.
    EXPECT_EQ(::GetFileAttributesA(rll.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
