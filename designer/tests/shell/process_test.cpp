// qvdesk.exe as a process: the checks of its start that end it before any
// window, the single-instance guard and an offline start ended by Exit; the
// batch mode through qvdesk.exe and the console host qvbatch.exe.
#include <gtest/gtest.h>
#include <qvtest/retryfolder.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "includescope.h"
#include "shelltest.h"

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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

// The batch build as a process, through qvdesk.exe and through the
// console host qvbatch.exe alike: no window, the log written, and the exit
// code -1 after a failure, 0 otherwise.
TEST(DesignerProcess, BatchBuildEndsWithItsExitCode)
{
    OptionsFileScope options;
    IncludeFolderScope includes;
    const std::string design = TempPath("batchprocess.ed");
    const std::string log = TempPath("batchprocess.log");
    const std::string run = TempPath("batchprocess.run");
    ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/sample.ed", design.c_str(), FALSE));
    const struct {
        std::string file;
        DWORD code;
        const char* ending;
    } rows[] = {
        {design, 0, " is complete."},
        {TempPath("batchmissing.ed"), 0xFFFFFFFFu, " failed."},
    };
    for (const char* program : {"qvdesk.exe", "qvbatch.exe"}) {
        ::DeleteFileA(log.c_str());
        ::DeleteFileA(run.c_str());
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(program) + " " + row.file);
            DesignerProcess designer(" /build " + row.file + " /output " + log, program);
            ASSERT_TRUE(designer.Started());
            std::vector<DesignerProcess::Box> boxes;
            EXPECT_EQ(designer.WaitForExit(boxes), row.code);
            EXPECT_TRUE(boxes.empty()) << boxes.front().text;
            EXPECT_NE(ReadText(log).find("\nBuild of " + row.file + row.ending + "\n"), std::string::npos)
                << ReadText(log);
        }
        EXPECT_NE(::GetFileAttributesA(run.c_str()), INVALID_FILE_ATTRIBUTES) << program;
    }
    for (const char* name : {"batchprocess.ed", "batchprocess.run", "batchprocess.tsl", "batchprocess.log"})
        ::DeleteFileA(TempPath(name).c_str());
}

// The designer of these tests is started by the one start policy: a start
// that Wine failed (the first two here, made to fail in Wine itself) is
// made again and said in the run's record of retries, where the test
// failed at once and said nothing.
TEST(DesignerProcess, AStartThatWineFailedIsMadeAgainAndRecorded)
{
    OptionsFileScope options;
    IncludeFolderScope includes;
    const std::string design = TempPath("startagain.ed");
    const std::string log = TempPath("startagain.log");
    ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/sample.ed", design.c_str(), FALSE));
    std::vector<std::string> lines;
    {
        qvtest::RetryFolder record("designer-start-retries");
        ::SetEnvironmentVariableA(qvtest::kFailStarts, "2");
        DesignerProcess batch(" /build " + design + " /output " + log, "qvbatch.exe");
        ::SetEnvironmentVariableA(qvtest::kFailStarts, nullptr);
        ASSERT_TRUE(batch.Started());
        std::vector<DesignerProcess::Box> boxes;
        EXPECT_EQ(batch.WaitForExit(boxes), 0u);
        lines = record.Lines();
    }
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(qvtest::HasText(lines[i], ": Wine did not start the designer (start " + std::to_string(i + 1) +
                                                  " of 3, error "));
        EXPECT_TRUE(qvtest::HasText(lines[i], "; it is started again"));
    }
    for (const char* name : {"startagain.ed", "startagain.run", "startagain.tsl", "startagain.log"})
        ::DeleteFileA(TempPath(name).c_str());
}

// An incomplete design through the console host: the log names the blocks
// that stop the build as the designer's Build names them, before the
// warning and its answer.
TEST(DesignerProcess, ConsoleHostNamesTheIncompleteBlocks)
{
    IncludeFolderScope includes;
    const std::string design = TempPath("batchincomplete.ed");
    const std::string log = TempPath("batchincomplete.log");
    ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/default.ed", design.c_str(), FALSE));
    ::DeleteFileA(log.c_str());
    DesignerProcess batch(" /build " + design + " /output " + log, "qvbatch.exe");
    ASSERT_TRUE(batch.Started());
    std::vector<DesignerProcess::Box> boxes;
    EXPECT_EQ(batch.WaitForExit(boxes), 0xFFFFFFFFu);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    const std::string text = ReadText(log);
    EXPECT_NE(text.find("off.\n\nIncomplete blocks: Main: Rotary, Main: Attendant, Main: Begin\n"
                        "Outputs without a target: Main: Attendant \"Failed\", Main: Attendant \"Busy\", "
                        "Main: Begin \"Goto\"\n"
                        "WARNING: The program contains incomplete PowerBlocks.  Would you like to build anyway?\n"
                        "PROGRAM RESPONSE TO WARNING: No\n\nBuild of " +
                        design + " failed.\n"),
              std::string::npos)
        << text;
    for (const char* name : {"batchincomplete.ed", "batchincomplete.log"})
        ::DeleteFileA(TempPath(name).c_str());
}

// A design with outputs that lead nowhere, built as the user builds it
// (qvdesk.exe /build, and the console host): without "unconditional" the
// build stops at the warning, with it (and with stubs) it goes past the
// warning but cannot compile an output without a target; either way the
// log names each block and output that has none, and an unconditional
// build ends with them, just before its failed line.
TEST(DesignerProcess, TheBatchBuildNamesEveryOutputWithoutATarget)
{
    IncludeFolderScope includes;
    const std::string design = TempPath("batchtargets.ed");
    const std::string log = TempPath("batchtargets.log");
    ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/default.ed", design.c_str(), FALSE));
    const std::string outputs =
        "Outputs without a target: Main: Attendant \"Failed\", Main: Attendant \"Busy\", Main: Begin \"Goto\"";
    const struct {
        const char* program;
        const char* targets;
        const char* answer;
    } rows[] = {
        {"qvdesk.exe", "", "No"},
        {"qvdesk.exe", " /targets unconditional", "Yes"},
        {"qvdesk.exe", " /targets unconditional use_stubs", "Yes"},
        {"qvbatch.exe", " /targets unconditional", "Yes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.program) + row.targets);
        ::DeleteFileA(log.c_str());
        DesignerProcess batch(" /build " + design + " /output " + log + row.targets, row.program);
        ASSERT_TRUE(batch.Started());
        std::vector<DesignerProcess::Box> boxes;
        EXPECT_EQ(batch.WaitForExit(boxes), 0xFFFFFFFFu);
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        const std::string text = ReadText(log);
        EXPECT_NE(text.find("Main: Begin\n" + outputs + "\nWARNING: "), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("PROGRAM RESPONSE TO WARNING: ") + row.answer + "\n"), std::string::npos)
            << text;
        const std::string failed = "\nBuild of " + design + " failed.\n";
        if (std::string(row.answer) == "Yes") {
            EXPECT_NE(text.find("ERROR: The program is not built: every output needs a target. " + outputs + "\n" +
                                failed),
                      std::string::npos)
                << text;
        } else {
            EXPECT_EQ(text.find("ERROR: "), std::string::npos) << text;
            EXPECT_NE(text.find("No\n" + failed), std::string::npos) << text;
        }
    }
    for (const char* name : {"batchtargets.ed", "batchtargets.log", "batchtargets.tsl", "batchtargets.run"})
        ::DeleteFileA(TempPath(name).c_str());
}

// Damaged design files through the console host: each ends with its reason
// in the log and the failure exit code, never with an assertion, a hang or
// a box, and neither the file nor a resave's target is written.
TEST(DesignerProcess, ConsoleHostFailsDamagedFilesWithTheirReason)
{
    IncludeFolderScope includes;
    std::ifstream in(QV_SAMPLES_DIR "/sample.ed", std::ios::binary);
    std::ostringstream raw;
    raw << in.rdbuf();
    const std::string sample = raw.str();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = sample;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    const std::string design = TempPath("batchdamaged.ed");
    const std::string target = TempPath("batchresaved.ed");
    const std::string log = TempPath("batchdamaged.log");
    std::ifstream modelIn(QV_SHELL_TEST_DIR "/../file/data/model_V2.04.bin", std::ios::binary);
    std::ostringstream modelRaw;
    modelRaw << modelIn.rdbuf();
    ASSERT_GT(modelRaw.str().size(), 600u);
    // Each reason follows the text the user knows.
    const std::string kReadError = "ERROR: Error reading file or unexpected end of file: ";
    const struct {
        const char* name;
        std::string text;
        std::string switches;
        std::string reason;
        bool failedTail;
        const char* notSaid = nullptr;
    } rows[] = {
        {"a goto to a block not in the file", replaced("[16,5,0,2,4,8,]", "[16,5,0,2,4,99,]"), "", kReadError, true},
        {"a block that calls a page the file lacks", replaced(",-101,Hours,]", ",-101,Nowhere,]"), "",
         "ERROR: PowerBlock Opening calls the page Nowhere, which the program does not have.\n", false,
         "obsolete goto"},
        {"a header newer than this designer", replaced("File,V9.01,]", "File,V99.99,]"), "",
         "ERROR: The file is of a newer designer and is not read: the version \"V99.99\" is newer than this "
         "designer's, V9.01 ({FileHeader}).\n",
         true, "unexpected end of file"},
        {"a NUL inside a symbol's name", replaced("[0,LangPlayed,", std::string("[0,Lang\0Played,", 15)), "",
         "ERROR: The program could not be read: A name holds a control character: \"Lang\\x00Played\".\n", true,
         "left out"},
        {"a model-only file cut short", modelRaw.str().substr(0, 600), "",
         "ERROR: The program could not be read: The file is cut short.\n", true},
        {"a goto whose output the block lacks", replaced("[16,5,0,2,4,8,]", "[16,39,0,2,4,8,]"),
         " /resave " + target + " /silent",
         "ERROR: Unknown or obsolete goto encountered in PowerBlock Begin\n"
         "ERROR: The file was read with errors: it is not resaved.\n",
         true},
        {"the file cut in its blocks", sample.substr(0, sample.find("[8,Welcome")), "", kReadError, true},
        {"a flipped byte in the first line", replaced("{FileHeader}", "{FileHeadex}"), "", kReadError, true},
        {"an empty file", "", " /fast", kReadError, true},
    };
    const char* const kLeftOvers[] = {"batchresaved.ed", "batchresaved.new", "batchdamaged.new", "batchdamaged.BAK"};
    for (const char* left : kLeftOvers)
        ::DeleteFileA(TempPath(left).c_str());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::ofstream(design, std::ios::binary) << row.text;
        ::DeleteFileA(log.c_str());
        DesignerProcess batch(" /build " + design + row.switches + " /output " + log, "qvbatch.exe");
        ASSERT_TRUE(batch.Started());
        std::vector<DesignerProcess::Box> boxes;
        EXPECT_EQ(batch.WaitForExit(boxes), 0xFFFFFFFFu);
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        const std::string text = ReadText(log);
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        if (row.notSaid != nullptr) {
            EXPECT_EQ(text.find(row.notSaid), std::string::npos) << text;
        }
        if (row.failedTail) {
            EXPECT_NE(text.find(" of " + design + " failed.\n"), std::string::npos) << text;
        }
        std::ifstream after(design, std::ios::binary);
        std::ostringstream bytes;
        bytes << after.rdbuf();
        EXPECT_TRUE(bytes.str() == row.text) << "the file was written";
        for (const char* left : kLeftOvers)
            EXPECT_EQ(::GetFileAttributesA(TempPath(left).c_str()), INVALID_FILE_ATTRIBUTES) << left;
    }
    for (const char* name : {"batchdamaged.ed", "batchdamaged.log", "batchdamaged.run", "batchdamaged.tsl"})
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
