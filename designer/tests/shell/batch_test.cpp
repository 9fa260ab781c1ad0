// The batch driver's jobs on small design files: builds, resaves and loads,
// the lists, the log and the build-error flag, over a host of the test's.
#include <gtest/gtest.h>
#include <qvtest/moduleservices.h>
#include <qvtest/sessionservices.h>
#include <windows.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "file/designfile.h"
#include "file/fileshell.h"
#include "includescope.h"
#include "objects/page.h"
#include "objects/program.h"
#include "pageend.h"
#include "shell/batch.h"
#include "shell/hostsetup.h"
#include "zelapi.h"

namespace {

// The services of a page window's frame: which programs had the groups
// their palette shows made anew.
class FrameServices : public qvtest::RecordingSessionServices {
public:
    void RemakePaletteGroups(Program* pProgram, const std::function<void()>& remake) override
    {
        remade.push_back(pProgram);
        remake();
    }
    std::vector<Program*> remade;
};

class TestHost : public BatchHost {
public:
    ShellServices& Services() override { return services; }
    void SetCommandLineBuild() override { commandLineBuild = true; }
    void ShowMainWindow(bool bShow) override { shown = bShow ? 1 : 0; }
    void BeginStatus() override { status.push_back("begin"); }
    void ShowStatus(const char* lpszLine) override { status.push_back(lpszLine); }
    void EndStatus() override { status.push_back("end"); }
    bool OpenLoadedProgram(Program* pProgram) override
    {
        loaded.emplace_back(pProgram);
        return true;
    }

    FrameServices services;
    bool commandLineBuild = false;
    int shown = -1;  // -1 never asked
    std::vector<std::string> status;
    std::vector<std::unique_ptr<Program>> loaded;
};

// The file's text, line breaks as "\n" (the log is a text file of the
// system's, with "\r\n").
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's bytes as they are.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class BatchJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        _UnconditionalBuild = 0;
        _appErrorExists = 0;
        _clbFailure = 0;
        char temp[MAX_PATH] = {};
        ::GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "batch" + std::to_string(::GetCurrentProcessId()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        log = folder + "CMDLINE.LOG";
        // The services as the batch hosts set them up.
        setup.RegisterModule(module);
        setup.StartSession(::GetModuleHandleA(nullptr), host.services);
        ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/sample.ed", Path("complete.ed").c_str(), FALSE));
        ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/default.ed", Path("incomplete.ed").c_str(), FALSE));
    }
    void TearDown() override
    {
        _UnconditionalBuild = 0;
        _appErrorExists = 0;
        _clbFailure = 0;
        WIN32_FIND_DATAA found;
        HANDLE h = ::FindFirstFileA((folder + "*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do
                ::DeleteFileA((folder + found.cFileName).c_str());
            while (::FindNextFileA(h, &found));
            ::FindClose(h);
        }
        ::RemoveDirectoryA(folder.c_str());
    }

    std::string Path(const char* name) const { return folder + name; }
    int Run(const std::string& line) { return driver.RunCommandLine((line + " /output " + log).c_str()); }
    std::string Log() const { return ReadAll(log); }
    void WriteText(const char* name, const std::string& text) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out << text;
    }

    IncludeFolderScope includes;
    // Set up before the host and taken down after it: the programs the host
    // keeps release their items through the session.
    qvtest::ScriptedModuleServices module;
    DesignerHostSetup setup;
    TestHost host;
    BatchDriver driver{host};
    std::string folder;
    std::string log;
};

TEST_F(BatchJobs, CompleteProgramBuildsItsRunFile)
{
    EXPECT_EQ(Run("/build " + Path("complete.ed")), 1);
    const std::string text = Log();
    EXPECT_NE(text.find("Building " + Path("complete.ed") + "\n    A .run file will be generated.\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nBuild of " + Path("complete.ed") + " is complete.\n"), std::string::npos) << text;
    EXPECT_TRUE(Exists(Path("complete.run")));
    EXPECT_FALSE(driver.IsBuildError());
    EXPECT_TRUE(host.commandLineBuild);
    EXPECT_EQ(host.services.batchErrors, 0);
    EXPECT_EQ(host.shown, 0);
}

TEST_F(BatchJobs, IncompleteProgramAnswersTheWarning)
{
    const char kWarning[] =
        "WARNING: The program contains incomplete PowerBlocks.  Would you like to build anyway?\n"
        "PROGRAM RESPONSE TO WARNING: ";
    EXPECT_EQ(Run("/build " + Path("incomplete.ed")), 1);
    std::string text = Log();
    EXPECT_NE(text.find(std::string(kWarning) + "No\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" failed.\n"), std::string::npos);
    EXPECT_FALSE(Exists(Path("incomplete.run")));
    EXPECT_TRUE(driver.IsBuildError());
    EXPECT_GE(host.services.batchErrors, 1);

    ::DeleteFileA(log.c_str());
    Run("/build " + Path("incomplete.ed") + " /targets unconditional");
    text = Log();
    EXPECT_NE(text.find("    Build Unconditionally is on.\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(kWarning) + "Yes\n"), std::string::npos) << text;
    // A build that goes on names the blocks all the same.
    EXPECT_NE(text.find("Incomplete blocks: Main: Rotary, Main: Attendant, Main: Begin\n"
                        "Outputs without a target: Main: Attendant \"Failed\", Main: Attendant \"Busy\", "
                        "Main: Begin \"Goto\"\n" +
                        std::string(kWarning) + "Yes\n"),
              std::string::npos)
        << text;
}

TEST_F(BatchJobs, LibraryBuildsTheSuperBlocksOrWantsOne)
{
    Run("/build " + Path("complete.ed") + " /targets rll");
    std::string text = Log();
    EXPECT_NE(text.find("    A .rll file will be generated.\n"), std::string::npos);
    EXPECT_NE(text.find("\nBuild of " + Path("complete.ed") + " is complete.\n"), std::string::npos) << text;
    EXPECT_TRUE(Exists(Path("complete.rll")));
    EXPECT_FALSE(Exists(Path("complete.run")));

    // A program of the Main page alone: the error ends the job, unless the
    // build is unconditional, when the library is built all the same (and
    // the model reports that there is nothing to build).
    const std::string kNoSuperBlock = "ERROR: SuperBlock must be created before building Library.\n";
    ::DeleteFileA(log.c_str());
    Run("/build " + Path("incomplete.ed") + " /targets rll");
    text = Log();
    EXPECT_NE(text.find("off.\n\n" + kNoSuperBlock + "\nBuild of " + Path("incomplete.ed") + " failed.\n"),
              std::string::npos)
        << text;
    ::DeleteFileA(log.c_str());
    Run("/build " + Path("incomplete.ed") + " /targets rll unconditional");
    text = Log();
    EXPECT_NE(text.find(kNoSuperBlock + "ERROR: "), std::string::npos) << text;
}

// A library build names the unfinished blocks of the pages it builds: the
// Main page's are left out.
TEST_F(BatchJobs, LibraryBuildNamesTheUnfinishedBlocksOfItsPages)
{
    {
        std::unique_ptr<Program> pProgram(LoadProgramFile(host.services, Path("incomplete.ed").c_str(), nullptr));
        ASSERT_NE(pProgram, nullptr);
        pProgram->Activate();
        auto* pPage = new Page(pProgram.get(), "Greeting", 1, 0);
        pProgram->AddPage(pPage);
        ASSERT_EQ(pPage->AddBeginBlocks(1), 1);
        AddPageEndBlock(*pProgram, pPage, "End", 200, 300);
        ASSERT_EQ(SaveProgramFile(Path("superblock.ed").c_str(), *pProgram, nullptr), 1);
    }
    Run("/build " + Path("superblock.ed") + " /targets rll");
    const std::string text = Log();
    EXPECT_NE(text.find("off.\n\nIncomplete blocks: Greeting: Begin\n"
                        "Outputs without a target: Greeting: Begin \"Goto\"\nWARNING: "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Main: "), std::string::npos) << text;
}

TEST_F(BatchJobs, ResaveRoundTripsTheFile)
{
    EXPECT_EQ(Run("/build " + Path("complete.ed") + " /resave " + Path("copy.ed")), 1);
    EXPECT_NE(Log().find("Resaving " + Path("complete.ed") + " as " + Path("copy.ed") + "\n"), std::string::npos);
    Run("/build " + Path("copy.ed") + " /resave " + Path("again.ed"));
    ASSERT_TRUE(Exists(Path("again.ed")));
    EXPECT_EQ(ReadAll(Path("copy.ed")), ReadAll(Path("again.ed")));
    // Without a target the file is saved under its own name, and nothing
    // is built.
    const std::string before = ReadAll(Path("copy.ed"));
    Run("/build " + Path("copy.ed") + " /resave");
    EXPECT_EQ(ReadAll(Path("copy.ed")), before);
    EXPECT_FALSE(Exists(Path("copy.run")));
    EXPECT_EQ(Count(Log(), " is complete.\n"), 3) << Log();
}

TEST_F(BatchJobs, UnreadableFileFailsAndStaysAsItWas)
{
    WriteText("damaged.ed", "not a design file\n");
    Run("/build " + Path("damaged.ed"));
    EXPECT_NE(Log().find("\nBuild of " + Path("damaged.ed") + " failed.\n"), std::string::npos) << Log();
    EXPECT_EQ(ReadAll(Path("damaged.ed")), "not a design file\n");
    EXPECT_TRUE(driver.IsBuildError());
}

// The sample with one record line replaced (the whole line given).
std::string WithLine(const std::string& text, const std::string& from, const std::string& to)
{
    std::string changed = text;
    const size_t at = changed.find(from);
    if (at != std::string::npos)
        changed.replace(at, from.size(), to);
    return changed;
}

// Damaged design files through the driver as a batch meets them: each job
// ends with its reason in the log and a failed tail, asks nobody (the
// guard fails a test on any box), and writes neither the file nor the
// target.
TEST_F(BatchJobs, DamagedFilesFailWithTheirReasonAndAreNeverWritten)
{
    const std::string bytes = ReadBytes(Path("complete.ed"));
    ASSERT_NE(bytes.find("[16,5,0,2,4,8,]"), std::string::npos);
    struct Row {
        const char* name;
        std::string text;
        const char* reason;  // what the log says of it
    } rows[] = {
        {"a goto to a block not in the file", WithLine(bytes, "[16,5,0,2,4,8,]", "[16,5,0,2,4,99,]"),
         "ERROR: Error reading file or unexpected end of file: the goto's target block 99 is not in the file"},
        {"a goto whose output the block lacks", WithLine(bytes, "[16,5,0,2,4,8,]", "[16,39,0,2,4,8,]"),
         "ERROR: Unknown or obsolete goto encountered in PowerBlock Begin\n"
         "ERROR: The file was read with errors: it is not resaved.\n"},
        {"an empty file", "", "ERROR: Error reading file or unexpected end of file: "},
        {"the header alone", bytes.substr(0, bytes.find("{DiskDefaults}")),
         "ERROR: Error reading file or unexpected end of file: "},
        {"the file cut in the blocks", bytes.substr(0, bytes.find("[8,Welcome")),
         "ERROR: Error reading file or unexpected end of file: the file ends before"},
    };
    const std::string target = Path("out.ed");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::DeleteFileA(log.c_str());
        WriteText("damaged.ed", row.text);
        EXPECT_NE(driver.CommandLineJob(Path("damaged.ed"), log, target, BatchOp::Resave, BatchTargets()), 1);
        const std::string text = Log();
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        EXPECT_NE(text.find("\nResave of " + Path("damaged.ed") + " failed.\n"), std::string::npos) << text;
        EXPECT_TRUE(ReadBytes(Path("damaged.ed")) == row.text) << "the file was written";
        for (const char* left : {"out.ed", "out.new", "out.nbk", "out.BAK", "damaged.new", "damaged.BAK"})
            EXPECT_FALSE(Exists(Path(left))) << left;
    }
    EXPECT_TRUE(driver.IsBuildError());

    // Every cut before the counter line and a spread of bytes made into the
    // record engine's delimiters: whatever the load makes of them, the file
    // stays as it was and a failed job leaves no target behind.
    const size_t counterLine = bytes.rfind("\r\n27\r\n");
    ASSERT_NE(counterLine, std::string::npos);
    std::vector<std::string> damaged;
    for (size_t at = bytes.find("{Program}"); at < counterLine; at = bytes.find('\n', at + 1) + 1)
        damaged.push_back(bytes.substr(0, at + 3));
    const char kMarks[] = {',', ']', '[', '\n', '-'};
    for (size_t i = 0, at = bytes.find("{Program}"); at < bytes.size(); ++i, at += 97) {
        std::string flipped = bytes;
        flipped[at] = kMarks[i % sizeof kMarks];
        damaged.push_back(flipped);
    }
    int failed = 0;
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        ::DeleteFileA(log.c_str());
        WriteText("damaged.ed", damaged[i]);
        const int result = driver.CommandLineJob(Path("damaged.ed"), log, target, BatchOp::Resave, BatchTargets());
        const std::string text = Log();
        EXPECT_TRUE(ReadBytes(Path("damaged.ed")) == damaged[i]) << "the file was written";
        EXPECT_FALSE(Exists(Path("out.new")));
        if (result != 1) {
            ++failed;
            EXPECT_NE(text.find(" failed.\n"), std::string::npos) << text;
            EXPECT_FALSE(Exists(target));
        }
        ::DeleteFileA(target.c_str());
        ::DeleteFileA(Path("out.BAK").c_str());
        if (HasFailure())
            break;
    }
    // Every cut is damage the load sees.
    EXPECT_GE(failed, static_cast<int>(damaged.size()) / 2);
}

// A host that did not set up the designer's services fails the job with
// a line instead of stopping the process half-way through the file.
TEST_F(BatchJobs, AHostWithoutTheServicesFailsTheJobWithALine)
{
    setup.EndSession();
    setup.UnregisterModule();
    WriteText("goto.ed", WithLine(ReadAll(Path("complete.ed")), "[16,5,0,2,4,8,]", "[16,5,0,2,4,99,]"));
    const std::string before = ReadAll(Path("goto.ed"));
    EXPECT_EQ(Run("/build " + Path("goto.ed")), 1);
    const std::string text = Log();
    EXPECT_NE(text.find("ERROR: The batch host has not registered QvModuleServices; the file is not read.\n\nBuild of " +
                        Path("goto.ed") + " failed.\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(ReadAll(Path("goto.ed")), before);
    EXPECT_TRUE(driver.IsBuildError());
}

// A load lives on the host's own services: a host that registers only
// some of what reading a file asks of the shell fails the job with a line
// naming the one it lacks, and nothing is opened.
TEST_F(BatchJobs, AHostWithoutAShellServiceFailsTheLoadWithALine)
{
    const struct {
        const char* name;
        std::function<void(ShellServices&, qvtest::RecordingSessionServices*)> set;
    } cases[] = {
        {"HelperShellServices", [](ShellServices& t, auto* p) { t.Set<HelperShellServices>(p); }},
        {"BatchErrorServices", [](ShellServices& t, auto* p) { t.Set<BatchErrorServices>(p); }},
        {"OptionServices", [](ShellServices& t, auto* p) { t.Set<OptionServices>(p); }},
        {"BlockPaletteServices", [](ShellServices& t, auto* p) { t.Set<BlockPaletteServices>(p); }},
    };
    WriteText("load.txt", Path("complete.ed") + "\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(log.c_str());
        BatchDriver again(host);
        c.set(host.services, nullptr);
        again.LoadFromList(Path("load.txt"), log);
        c.set(host.services, &host.services);
        const std::string text = Log();
        EXPECT_NE(text.find(std::string("ERROR: The batch host has not registered ") + c.name +
                            "; the file is not read.\n"),
                  std::string::npos)
            << text;
        EXPECT_TRUE(host.loaded.empty());
        EXPECT_TRUE(again.IsBuildError());
    }
    // Registered again, the same list loads.
    ::DeleteFileA(log.c_str());
    BatchDriver whole(host);
    whole.LoadFromList(Path("load.txt"), log);
    EXPECT_EQ(host.loaded.size(), 1u) << Log();
    EXPECT_FALSE(whole.IsBuildError());
}

TEST_F(BatchJobs, InputListStopsAfterAFailureUnlessUnconditional)
{
    WriteText("stops.txt", Path("missing.ed") + "\n" + Path("complete.ed") + "\n");
    EXPECT_EQ(Run("/input " + Path("stops.txt")), 1);
    EXPECT_EQ(Count(Log(), "Building "), 1) << Log();
    EXPECT_EQ(host.status, (std::vector<std::string>{"begin", Path("missing.ed"), "end"}));

    ::DeleteFileA(log.c_str());
    BatchDriver again(host);
    WriteText("goes.txt", Path("missing.ed") + " /targets unconditional\r\n\r\n" + Path("complete.ed") + "\r\n");
    again.RunCommandLine(("/input " + Path("goes.txt") + " /output " + log).c_str());
    const std::string text = Log();
    EXPECT_EQ(Count(text, "Building "), 2) << text;
    EXPECT_NE(text.find("\nBuild of " + Path("complete.ed") + " is complete.\n"), std::string::npos);
    // Each line starts with the switch off again.
    EXPECT_EQ(Count(text, "    Build Unconditionally is off.\n"), 1);
}

TEST_F(BatchJobs, LoadListLeavesItsProgramsOpenAndTheFrameShown)
{
    WriteText("load.txt", Path("complete.ed") + "\n" + Path("incomplete.ed") + "\n");
    EXPECT_EQ(Run("/load " + Path("load.txt") + " /build " + Path("complete.ed")), 0);
    EXPECT_EQ(host.loaded.size(), 2u);
    EXPECT_EQ(host.shown, 1);
    EXPECT_FALSE(host.commandLineBuild);
    EXPECT_EQ(Count(Log(), "Loading "), 2);
    EXPECT_EQ(Count(Log(), " is complete.\n"), 2);
    EXPECT_FALSE(Exists(Path("complete.run")));
    // Their windows' palette lets go of the groups the libraries make anew.
    ASSERT_EQ(host.loaded.size(), 2u);
    EXPECT_EQ(host.services.remade, (std::vector<Program*>{host.loaded[0].get(), host.loaded[1].get()}));
}

TEST_F(BatchJobs, EntriesOutsideAJob)
{
    const struct {
        std::string line;
        const char* entry;
        int result;
    } rows[] = {
        {"/bild x", "ERROR: Invalid command line parameter(s).  Build aborted.\n", 1},
        {"/input " + Path("none.txt"), "ERROR: Could not open input file.  Build aborted.\n", 1},
        {"/load " + Path("none.txt"), "ERROR: Could not open input file.  Load aborted.\n", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        ::DeleteFileA(log.c_str());
        BatchDriver fresh(host);
        EXPECT_EQ(fresh.RunCommandLine((row.line + " /output " + log).c_str()), row.result);
        const std::string text = Log();
        EXPECT_EQ(text.substr(24), "\n_______________________________________\n\n" + std::string(row.entry) +
                                       "---------------------------------------\n\n");
        EXPECT_TRUE(fresh.IsBuildError());
    }
}

TEST_F(BatchJobs, RefusalsWhoseEntryCannotBeWrittenStillFail)
{
    const std::string badLog = folder + "no such folder\\CMDLINE.LOG";
    for (const std::string& line : {std::string("/bild x"), "/input " + Path("none.txt"), "/load " + Path("none.txt")}) {
        SCOPED_TRACE(line);
        BatchDriver fresh(host);
        fresh.RunCommandLine((line + " /output " + badLog).c_str());
        EXPECT_TRUE(fresh.IsBuildError());
    }
    EXPECT_FALSE(Exists(badLog));
}

TEST_F(BatchJobs, LogThatCannotBeWrittenStopsTheList)
{
    const std::string badLog = folder + "no such folder\\CMDLINE.LOG";
    EXPECT_EQ(driver.CommandLineJob(Path("complete.ed"), badLog, "", BatchOp::Build, BatchTargets()), -1);
    EXPECT_TRUE(driver.IsBuildError());
    EXPECT_FALSE(Exists(Path("complete.run")));
    // Even a list that goes on after failures stops there.
    const std::string line = Path("complete.ed") + " /targets unconditional\n";
    WriteText("list.txt", line + line);
    BatchDriver fresh(host);
    fresh.RunCommandLine(("/input " + Path("list.txt") + " /output " + badLog).c_str());
    EXPECT_EQ(host.status, (std::vector<std::string>{"begin", Path("complete.ed"), "end"}));
}

// A host with only what the batch hosts register: the windowless shell
// services, and the session over them, as qvbatch.exe sets them up.
class WindowlessHost : public BatchHost {
public:
    ShellServices& Services() override { return shell.Services(); }
    void SetCommandLineBuild() override {}
    void ShowMainWindow(bool) override {}
    void BeginStatus() override {}
    void ShowStatus(const char*) override {}
    void EndStatus() override {}
    bool OpenLoadedProgram(Program* pProgram) override
    {
        loaded.emplace_back(pProgram);
        return true;
    }

    BatchShell shell{[] {}};
    std::vector<std::unique_ptr<Program>> loaded;
};

// Every job, its lists and the palette groups a load makes anew run on the
// batch host's registrations alone: none asks for a window's service and
// stops the process.
TEST_F(BatchJobs, EveryJobRunsOnTheBatchHostsServicesAlone)
{
    setup.EndSession();
    WindowlessHost bare;
    setup.StartSession(::GetModuleHandleA(nullptr), bare.Services());
    WriteText("list.txt", Path("complete.ed") + "\n");
    const struct {
        const char* name;
        std::string line;
    } rows[] = {
        {"build", "/build " + Path("complete.ed")},
        {"library", "/build " + Path("complete.ed") + " /targets rll"},
        {"resave", "/build " + Path("complete.ed") + " /resave " + Path("copy.ed")},
        {"input list", "/input " + Path("list.txt")},
        {"load list", "/load " + Path("list.txt") + " /build " + Path("complete.ed")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ::DeleteFileA(log.c_str());
        BatchDriver jobs(bare);
        jobs.RunCommandLine((row.line + " /output " + log).c_str());
        EXPECT_EQ(Count(Log(), " is complete.\n"), 1) << Log();
        EXPECT_FALSE(jobs.IsBuildError()) << Log();
    }
    EXPECT_EQ(bare.loaded.size(), 1u);
    // The loaded program releases what its blocks hold through the session.
    bare.loaded.clear();
    setup.EndSession();
}

// A resave writes the version of the session's server, though it runs on
// the driver's own windowless services.
TEST_F(BatchJobs, ResaveWritesTheVersionOfTheSessionsServer)
{
    struct OlderServer : DesignFileServices {
        const char* GetServerVersionText() override { return "1.06"; }
    } older;
    host.services.Set<DesignFileServices>(&older);
    EXPECT_EQ(Run("/build " + Path("complete.ed") + " /resave " + Path("copy.ed")), 1);
    EXPECT_NE(ReadAll(Path("copy.ed")).find(",V9.00,]"), std::string::npos);
    host.services.Set<DesignFileServices>(nullptr);
    ::DeleteFileA(log.c_str());
    EXPECT_EQ(Run("/build " + Path("complete.ed") + " /resave " + Path("copy.ed")), 1);
    EXPECT_NE(ReadAll(Path("copy.ed")).find(",V9.01,]"), std::string::npos);
}

TEST_F(BatchJobs, NoExitHandsOverToTheSession)
{
    EXPECT_EQ(Run("/build " + Path("complete.ed") + " /no_exit"), 0);
    EXPECT_EQ(host.shown, 1);
    EXPECT_TRUE(Exists(Path("complete.run")));
}

}  // namespace
