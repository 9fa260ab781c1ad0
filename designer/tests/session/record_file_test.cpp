// The application record in the program's copy, through a saved and
// reloaded design file; the active application found by the program's
// file name; a renamed application moving its program's path.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "editorfixture.h"
#include "file/designfile.h"
#include "objects/page.h"
#include "objects/program.h"
#include "records/qvfield.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "samplerecord.h"
#include "qvvif.h"

namespace {

// Three tests drive QvUserApp against programs the fixture makes. One carries a record through a
// user app, a program and a design file into a second user app and compares the bytes. One builds
// up the session's list step by step, so its checks depend on their order. The last applies a new
// name and looks at what happened to the program.
QvAppRecord FullRecord()
{
    return SampleAppRecord("Saved", "saved.vox");
}

class RecordFileTest : public EditorTest {
protected:
    // GetTempPathA ends its result with a backslash, so the name is appended directly and an empty
    // name gives the folder itself, ready for a file name.
    std::string TempPath(const char* name)
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        return std::string(temp) + name;
    }
};

TEST_F(RecordFileTest, ProgramCopySurvivesASavedAndReloadedDesignFile)
{
    const std::string path = TempPath("SessionRecord.ed");
    const QvAppRecord in = FullRecord();
    std::unique_ptr<Program> program(NewProgram(path.c_str()));
    QvUserApp app(frame, "Saved");
    app.FromAppRecord(in);
    app.SetProgram(program.get());
    app.StoreInProgram();
    ASSERT_EQ(SaveProgramFile(path.c_str(), *program, nullptr), 1);

    std::unique_ptr<Program> loaded(LoadProgramFile(*frame, path.c_str(), nullptr));
    ASSERT_NE(loaded, nullptr);
    // Starts under a different name, so the name "Saved" in the comparison can only come from the
    // loaded program.
    QvUserApp back(frame, "Other");
    back.SetProgram(loaded.get());
    back.LoadFromProgram();
    // Not initialised here, so the memcmp needs ToAppRecord to set the whole record, including
    // padding and the bytes behind each string's end.
    QvAppRecord out;
    back.ToAppRecord(out);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    EXPECT_STREQ(back.GetText(UA_MONITOR_THRU_DIAL), "Yes");
    EXPECT_EQ(std::memcmp(back.GetStoredPassword(), in.password, 8), 0);
    loaded.reset();
    program.reset();
    DeleteFileA(path.c_str());
    DeleteFileA(TempPath("SessionRecord.BAK").c_str());
}

TEST_F(RecordFileTest, ActiveApplicationIsFoundByTheExactBaseName)
{
    QvWinApp session(GetModuleHandleA(nullptr), *frame);
    std::unique_ptr<Program> program(NewProgram("C:\\apps\\Demo.ed"));
    frame->activeProgram = program.get();
    auto* pLower = new QvUserApp(frame, "demo");
    pLower->SetProgram(program.get());
    session.AddUserApp(pLower);
    EXPECT_EQ(session.GetActiveUserApp(), nullptr) << "case counts";
    session.LoadCaption();
    EXPECT_STREQ(session.GetCaption(), "Flowsmith");

    auto* pDemo = new QvUserApp(frame, "Demo");
    session.AddUserApp(pDemo);
    EXPECT_EQ(session.GetActiveUserApp(), nullptr) << "an application without its program is skipped";
    pDemo->SetProgram(program.get());
    EXPECT_EQ(session.GetActiveUserApp(), pDemo);
    session.LoadCaption();
    EXPECT_STREQ(session.GetCaption(), "Demo - Flowsmith");
    EXPECT_EQ(session.FindUserAppByName("demo"), pLower);
    // Neither application was given an ID here; the one added first is expected.
    EXPECT_EQ(session.FindUserAppById(0), pLower);
    session.RemoveUserApp(pLower);
    EXPECT_EQ(session.GetUserAppCount(), 1);
    // The frame holds a plain pointer, and program is destroyed at the end of this test.
    frame->activeProgram = nullptr;
}

TEST_F(RecordFileTest, RenameMovesTheProgramsPathAndMarksItModified)
{
    // The program folder of the test's own.
    const std::string folder = TempPath("");
    // REG_SZ data counts its terminating zero, hence size() + 1.
    ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", REG_SZ, folder.c_str(),
                              static_cast<DWORD>(folder.size() + 1)),
              ERROR_SUCCESS);
    std::unique_ptr<Program> program(NewProgram("C:\\apps\\Before.ed"));
    QvUserApp app(frame, "Before");
    app.SetProgram(program.get());
    const int titles = frame->titleUpdates;
    QvFieldValue(UA_NAME, &app).AssignText("After");
    ASSERT_EQ(app.VerifyAndApply(), 1);
    // The new path comes from ProgDir, not from the old folder: C:\apps\Before.ed becomes After.ed
    // in the temp folder.
    EXPECT_EQ(std::string(program->GetFileName()), folder + "After.ed");
    EXPECT_TRUE(program->IsModified());
    EXPECT_GT(frame->titleUpdates, titles);
}

}  // namespace
