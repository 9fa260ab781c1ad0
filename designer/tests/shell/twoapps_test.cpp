// Page windows of two applications, each with a SuperBlock page open: Tile,
// Cascade and a switch of windows draw every line of every window, and
// every block in the colour its own program gives it, whichever
// application's window is active.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "canvas/displays.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "placeblock.h"
#include "routesbyline.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"

namespace twoapps_test {

// An ordinary block type with outputs.
constexpr int kPlain = 393;

class TwoApplications : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(run.Frame(), nullptr);
        char folder[MAX_PATH] = {};
        ::GetTempPathA(sizeof folder, folder);
        path = std::string(folder) + "twoapps_sample.ed";
        ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/sample.ed", path.c_str(), FALSE));
        ASSERT_TRUE(Frame().OpenProgramFile(path.c_str()));
        run.Pump();
        sampleMain = Frame().GetActivePageWindow();
        ASSERT_NE(sampleMain, nullptr);
        sample = sampleMain->GetProgram();
        // The sample without "Options": the lines into it go, and the
        // blocks that led there lack a connection.
        PowerBlock* pOptions = sampleMain->GetPage()->FindPowerBlock("Options");
        ASSERT_NE(pOptions, nullptr);
        EditChild* pEditor = sampleMain->FindPane<EditChild>();
        pEditor->ClickSelect(pOptions, true, 1);
        driver.Answer(IDYES);
        Command(CM_EDIT_DELETE);
        ASSERT_EQ(sampleMain->GetPage()->FindPowerBlock("Options"), nullptr);
        Page* pHours = sample->FindPage("Hours");
        ASSERT_NE(pHours, nullptr);
        sampleHours = Frame().OpenPageWindow(sample, pHours);
        ASSERT_NE(sampleHours, nullptr);

        Frame().NewLocalProgram();
        third = Frame().GetActivePageWindow();
        ASSERT_TRUE(third != nullptr && third->GetProgram() != sample);
        Program* pThird = third->GetProgram();
        pThird->Activate();
        auto* pSub = new Page(pThird, "ThirdSub", 1, 0);
        pThird->AddPage(pSub);
        ASSERT_EQ(pSub->AddBeginBlocks(1), 1);
        // Unconnected blocks: unfinished in their own program.
        PowerBlock* pOpen = PlaceBlock(run, pSub, kPlain, "Open", 300, 200);
        PlaceBlock(run, third->GetPage(), kPlain, "Loose", 400, 300);
        ASSERT_NE(pOpen, nullptr);
        thirdSub = Frame().OpenPageWindow(pThird, pSub);
        ASSERT_NE(thirdSub, nullptr);
        run.Pump();
        for (EditMDI* pWindow : Frame().GetPageWindows())
            routes[pWindow->GetPage()] = RoutesByLine(*pWindow->GetPage());
    }
    void TearDown() override
    {
        for (EditMDI* pWindow : Frame().GetPageWindows())
            if (pWindow->GetProgram() != nullptr)
                pWindow->GetProgram()->ClearModified();
        driver.Answer(IDNO);
        run.Exit();
        for (const char* ext : {".ed", ".BAK", ".rll"})
            ::DeleteFileA((path.substr(0, path.size() - 3) + ext).c_str());
    }
    UIMDIFrame& Frame() { return *run.Frame(); }
    void Command(UINT id)
    {
        ::SendMessageA(Frame().GetHandle(), WM_COMMAND, id, 0);
        run.Pump();
    }
    // Each window's blocks in view are drawn again while the active window's
    // program is the model's current one, as a Tile or a switch has them.
    void PaintEveryWindow()
    {
        for (EditMDI* pWindow : Frame().GetPageWindows()) {
            EditChild* pEditor = pWindow->FindPane<EditChild>();
            ::RedrawWindow(pEditor->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        run.Pump();
    }
    // Every window shows each line of its page with its segments as before,
    // and each block in view in the colour a build of that window in its
    // own program gives it.
    void ExpectEveryWindowAsItsOwnBuild()
    {
        for (EditMDI* pWindow : Frame().GetPageWindows()) {
            Page* pPage = pWindow->GetPage();
            SCOPED_TRACE(pPage->GetName());
            EditChild* pEditor = pWindow->FindPane<EditChild>();
            EXPECT_EQ(RoutesByLine(*pPage), routes[pPage]);
            RECT client = {};
            ::GetClientRect(pEditor->GetHandle(), &client);
            ForEachIn<PowerBlock>(pPage->GetBlocks(), [&](PowerBlock& block) {
                ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
                    for (int i = 0; i < line.Segments().Count(); ++i)
                        EXPECT_NE(pEditor->FindDisplay(static_cast<Segment*>(&line.Segments()[i]),
                                                       ID_LINESEGMENTOBJECT),
                                  nullptr)
                            << block.GetName() << "/" << line.GetOutputName();
                });
                auto* pShown = static_cast<PowerBlockObject*>(pEditor->FindDisplay(&block, ID_POWERBLOCKOBJECT));
                ASSERT_NE(pShown, nullptr) << block.GetName();
                RECT icon = pEditor->CanvasToDevice(pShown->GetIconRect());
                RECT seen = {};
                if (!::IntersectRect(&seen, &icon, &client))
                    return;
                const HWND hActive = Frame().GetActivePageWindow()->GetHandle();
                bool own = false;
                {
                    // What the window's own program says, as a fresh build
                    // with it current decides.
                    pPage->getProgram()->Activate();
                    own = block.UpdateFinished() != 0;
                    Frame().GetActivePageWindow()->GetProgram()->Activate();
                }
                (void)hActive;
                EXPECT_EQ(pShown->DrewFinished(), own) << block.GetName();
            });
        }
    }

    qvtest::DialogDriver driver;
    OptionsFileScope options;
    ShellRun run;
    std::string path;
    Program* sample = nullptr;
    EditMDI* sampleMain = nullptr;
    EditMDI* sampleHours = nullptr;
    EditMDI* third = nullptr;
    EditMDI* thirdSub = nullptr;
    std::map<Page*, std::string> routes;
};

TEST_F(TwoApplications, TileCascadeAndASwitchShowEveryWindowAsItsOwnProgramHasIt)
{
    const struct {
        const char* what;
        bool thirdActive;
        UINT command;  // 0: the switch alone
    } steps[] = {
        {"Tile with the new application's window active", true, CM_WINDOW_TILE},
        {"Tile with the sample's window active", false, CM_WINDOW_TILE},
        {"Cascade with the new application's window active", true, CM_WINDOW_CASCADE},
        {"Cascade with the sample's window active", false, CM_WINDOW_CASCADE},
        {"a switch to the new application's window", true, 0},
        {"a switch to the sample's window", false, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Frame().ActivatePageWindow(step.thirdActive ? thirdSub : sampleHours);
        run.Pump();
        if (step.command != 0)
            Command(step.command);
        PaintEveryWindow();
        ExpectEveryWindowAsItsOwnBuild();
    }
}

TEST_F(TwoApplications, ScreenshotOfTheTiledWindowsOfTwoApplications)
{
    Frame().ActivatePageWindow(thirdSub);
    run.Pump();
    Command(CM_WINDOW_TILE);
    PaintEveryWindow();
    ExpectEveryWindowAsItsOwnBuild();
    qvtest::SaveScreenshot("two_applications_tiled", Frame().GetHandle());
}

}  // namespace twoapps_test
