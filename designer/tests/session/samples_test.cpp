// The committed design files in samples/ are what the designer's objects
// and writer make: the program folder's default design file and the sample
// application, made again and compared, their version lines aside.
// QV_WRITE_SAMPLES=1 writes them anew.
#include <gtest/gtest.h>
#include <qvtest/screenshot.h>

#include <fstream>
#include <sstream>
#include <string>

#include "canvas/dispobj.h"
#include "editor/editchild.h"
#include "editorfixture.h"
#include "file/designfile.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "sessionframe.h"

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The version line names the writer's version; the rest must match.
std::string WithoutVersion(std::string text)
{
    const size_t at = text.find("V9.0");
    if (at != std::string::npos)
        text.replace(at, 5, "V9.xx");
    return text;
}

class SamplesTest : public EditorTest {};

// Each committed design file against the one made now; the sample is
// complete, so that a save builds it; the default's attendant waits for
// its outputs.
TEST_F(SamplesTest, TheCommittedDesignFilesAreWhatTheDesignerMakes)
{
    const struct {
        const char* name;
        Program* (*make)(ShellServices&, const char*);
        int pages;
        int mainBlocks;
        bool complete;
    } kFiles[] = {{"default", &MakeDefaultProgram, 1, 4, false}, {"sample", &MakeSampleProgram, 2, 9, true}};
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    for (const auto& file : kFiles) {
        SCOPED_TRACE(file.name);
        const std::string made = std::string(temp) + file.name + std::to_string(GetCurrentProcessId()) + ".ed";
        Program* pProgram = file.make(*frame, made.c_str());
        ASSERT_NE(pProgram, nullptr);
        EXPECT_EQ(pProgram->IsComplete(0), file.complete);
        EXPECT_EQ(pProgram->GetPages().getItemsInContainer(), file.pages);
        int blocks = 0;
        ForEachIn<PowerBlock>(pProgram->GetMainPage()->GetBlocks(), [&](PowerBlock&) { ++blocks; });
        EXPECT_EQ(blocks, file.mainBlocks);
        ASSERT_EQ(SaveProgramFile(made.c_str(), *pProgram, nullptr), 1);
        delete pProgram;
        const std::string committed = std::string(QV_SAMPLES_DIR "\\") + file.name + ".ed";
        const char* write = getenv("QV_WRITE_SAMPLES");
        if (write != nullptr && std::string(write) == "1") {
            ASSERT_TRUE(CopyFileA(made.c_str(), committed.c_str(), FALSE));
        }
        EXPECT_EQ(WithoutVersion(Read(made)), WithoutVersion(Read(committed)));
        // What is committed loads back whole.
        Program* pLoaded = LoadProgramFile(*frame, committed.c_str(), nullptr);
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pLoaded->IsComplete(0), file.complete);
        EXPECT_EQ(pLoaded->GetPages().getItemsInContainer(), file.pages);
        delete pLoaded;
        DeleteFileA(made.c_str());
        DeleteFileA((made.substr(0, made.size() - 3) + ".BAK").c_str());
    }
}

class SampleWindowTest : public EditorTest {
protected:
    // The committed sample in a page window on its main page.
    void SetUp() override
    {
        EditorTest::SetUp();
        program = LoadProgramFile(*frame, QV_SAMPLES_DIR "\\sample.ed", nullptr);
        ASSERT_NE(program, nullptr);
        window = frame->OpenPage(program, MainPage(program));
        ASSERT_NE(window, nullptr);
        // Laid out as the screenshot shows it; the panes build their
        // displays from the model as they do on every rebuild.
        LayOutPageWindow(*frame, *window);
        editor = window->FindPane<EditChild>();
        ASSERT_NE(editor, nullptr);
        opening = MainPage(program)->FindPowerBlock("Opening");
        ASSERT_NE(opening, nullptr);
    }

    Program* program = nullptr;
    EditMDI* window = nullptr;
    EditChild* editor = nullptr;
    PowerBlock* opening = nullptr;
};

// The SuperBlock link's output is the linked page's End block: the editor
// shows it, and the goto the design file keeps for it, as it does for any
// block's.
TEST_F(SampleWindowTest, TheLinksOutputAndItsGotoAreShown)
{
    ASSERT_EQ(opening->GetType(), -101);
    ASSERT_EQ(opening->GetInfo()->ExitCount, 1);
    EXPECT_STREQ(opening->GetInfo()->Exits[0].Label, "Done");
    EXPECT_TRUE(opening->IsOptionalOutputShown("Done"));
    EXPECT_NE(editor->FindDisplay(opening->FindGotoBlock("Done"), ID_GOTOBLOCKOBJECT), nullptr);

    Goto* pGoto = opening->FindGoto("Done");
    ASSERT_NE(pGoto, nullptr);
    ASSERT_NE(pGoto->GetTarget(), nullptr);
    EXPECT_STREQ(pGoto->GetTarget()->GetName(), "Options");
    InsertArray& segments = pGoto->GetSegments(*editor);
    ASSERT_GT(segments.Count(), 0);
    for (int i = 0; i < segments.Count(); ++i)
        EXPECT_NE(editor->FindDisplay(&static_cast<Segment&>(segments[i]), ID_LINESEGMENTOBJECT), nullptr) << i;
    EXPECT_TRUE(program->IsComplete(0));
}

TEST_F(SampleWindowTest, SampleMainPageScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    EXPECT_FALSE(FrameScreenshot(*frame, "session_sample_main_page").empty());
}

}  // namespace
