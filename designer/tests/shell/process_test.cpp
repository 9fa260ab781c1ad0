// qvdesk.exe as a process: the checks of its start that end it before any
// window, the single-instance guard and an offline start ended by Exit.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "includescope.h"
#include "shelltest.h"

namespace {

TEST(DesignerProcess, RefusedStartsShowTheirBoxAndEndWithTheirCode)
{
    OptionsFileScope options;
    struct Row {
        std::string line;
        const char* box;
        DWORD code;
    } rows[] = {
        {"Flowsmith : " + std::string(520, 'x'),
         "The command line is longer than 511 characters; Flowsmith cannot start.", 2},
        {"Flowsmith : Loc : Srv : 0 : nosuch.invalid : 0 : 0 : 0 : 7001 : 0 : 1 : 1 : TOKEN : 2 : CTX : 636 : 0 : 1",
         "Server not available.Please check connection.", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line.substr(0, 40));
        DesignerProcess designer(row.line);
        ASSERT_TRUE(designer.Started());
        const DesignerProcess::Box box = designer.WaitForBox();
        EXPECT_EQ(box.caption, "Flowsmith");
        EXPECT_EQ(box.text, row.box);
        EXPECT_EQ(designer.WaitForExit(), row.code);
    }
}

TEST(DesignerProcess, SecondCopyShowsTheOneBoxAndEndsWithOne)
{
    OptionsFileScope options;
    DesignerProcess first("");
    ASSERT_TRUE(first.Started());
    ASSERT_NE(first.WaitForFrame(), nullptr);
    DesignerProcess second("");
    ASSERT_TRUE(second.Started());
    const DesignerProcess::Box box = second.WaitForBox();
    EXPECT_EQ(box.text, "Cannot run more than one instance of Flowsmith.");
    EXPECT_EQ(box.caption, "Flowsmith");
    EXPECT_EQ(second.WaitForExit(), 1u);
    first.Exit();
    EXPECT_EQ(first.WaitForExit(), 0u);
}

// The batch build as a process: no window, the log written, and the exit
// code -1 after a failure, 0 otherwise.
TEST(DesignerProcess, BatchBuildEndsWithItsExitCode)
{
    OptionsFileScope options;
    IncludeFolderScope includes;
    const std::string design = TempPath("batchprocess.ed");
    const std::string log = TempPath("batchprocess.log");
    ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/sample.ed", design.c_str(), FALSE));
    ::DeleteFileA(log.c_str());
    const struct {
        std::string file;
        DWORD code;
        const char* ending;
    } rows[] = {
        {design, 0, " is complete."},
        {TempPath("batchmissing.ed"), 0xFFFFFFFFu, " failed."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        DesignerProcess designer(" /build " + row.file + " /output " + log);
        ASSERT_TRUE(designer.Started());
        EXPECT_EQ(designer.WaitForExit(), row.code);
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("\nBuild of " + row.file + row.ending + "\n"), std::string::npos) << text.str();
    }
    const std::string run = TempPath("batchprocess.run");
    EXPECT_NE(::GetFileAttributesA(run.c_str()), INVALID_FILE_ATTRIBUTES);
    for (const char* name : {"batchprocess.ed", "batchprocess.run", "batchprocess.tsl", "batchprocess.log"})
        ::DeleteFileA(TempPath(name).c_str());
}

// A load list opens its programs in page windows and hands the shown frame
// over to the session, which Exit ends as usual.
TEST(DesignerProcess, LoadListOpensItsProgramsInTheShownFrame)
{
    OptionsFileScope options;
    const std::string design = TempPath("batchload.ed");
    const std::string list = TempPath("batchload.txt");
    const std::string log = TempPath("batchload.log");
    ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/sample.ed", design.c_str(), FALSE));
    std::ofstream(list) << design << "\n";
    DesignerProcess designer(" /load " + list + " /output " + log);
    ASSERT_TRUE(designer.Started());
    const HWND hFrame = designer.WaitForFrame();
    ASSERT_NE(hFrame, nullptr);
    const HWND hClient = ::FindWindowExA(hFrame, nullptr, "MDICLIENT", nullptr);
    int pageWindows = 0;
    for (HWND h = ::GetWindow(hClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char title[256] = {};
        ::GetWindowTextA(h, title, sizeof title);
        if (std::string(title).find("batchload") != std::string::npos)
            ++pageWindows;
    }
    EXPECT_EQ(pageWindows, 1);
    designer.Exit();
    EXPECT_EQ(designer.WaitForExit(), 0u);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\nLoad of " + design + " is complete.\n"), std::string::npos) << text.str();
    for (const char* name : {"batchload.ed", "batchload.txt", "batchload.log"})
        ::DeleteFileA(TempPath(name).c_str());
}

}  // namespace
