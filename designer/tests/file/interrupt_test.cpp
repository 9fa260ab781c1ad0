// A save killed part-way: the test program starts itself as a child that
// saves a program of 1,000 blocks over an older file, and ends it while the
// new file grows, or at a moment after it is complete. The design file is
// then always the old or the new file, the backup loads, and the next save
// cleans up.
#include <gmock/gmock.h>
#include <qvtest/slice.h>

#include <windows.h>

#include <cstdlib>
#include <random>

#include "filefixture.h"
#include "qvtest/childstart.h"

namespace {

const char kChildFolder[] = "QV_INTERRUPT_FOLDER";

long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<long>(data.nFileSizeLow);
}

}  // namespace

// The child's part: run only when the parent starts it.
TEST_F(FileTest, DISABLED_InterruptedSaveChild)
{
    const char* target = std::getenv(kChildFolder);
    ASSERT_NE(target, nullptr);
    NewProgram();
    Page* pMain = program->GetMainPage();
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "B%d", i);
        AddBlock(*pMain, 393, name, 100 + (i % 40) * 136, 600 + (i / 40) * 68);
    }
    ASSERT_EQ(SaveProgramFile((std::string(target) + "app.ed").c_str(), *program, nullptr), 1);
}

class InterruptTest : public FileTest {
protected:
    // Starts the child on the folder; its process handle.
    HANDLE StartChild()
    {
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        std::string command = std::string("\"") + exe +
                              "\" --gtest_also_run_disabled_tests --gtest_filter=FileTest.DISABLED_InterruptedSaveChild";
        SetEnvironmentVariableA(kChildFolder, folder.c_str());
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        const BOOL ok = qvtest::StartProcess("the interrupted save's child", nullptr, &command[0], nullptr, nullptr,
                                             FALSE, 0, nullptr, nullptr, &si, &pi);
        SetEnvironmentVariableA(kChildFolder, nullptr);
        if (!ok)
            return nullptr;
        CloseHandle(pi.hThread);
        return pi.hProcess;
    }
    void Reset(const std::string& oldBytes)
    {
        for (const char* name : {"app.ed", "app.BAK", "app.new", "app.nbk"})
            DeleteFileA(PathOf(name).c_str());
        WriteFileBytes(PathOf("app.ed"), oldBytes);
    }
    // The program of the bytes' file loads, and saves again to the same bytes.
    void ExpectLoadsAsItWas(const std::string& path)
    {
        const std::string bytes = ReadFileBytes(path);
        std::unique_ptr<Program> loaded = Load(path);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(SaveProgramFile(PathOf("check.ed").c_str(), *loaded, nullptr), 1);
        EXPECT_EQ(ReadFileBytes(PathOf("check.ed")), bytes);
    }
};

TEST_F(InterruptTest, AKilledSaveLeavesTheOldOrTheNewFile)
{
    RichProgram();
    ASSERT_EQ(Save(PathOf("old.ed")), 1);
    const std::string oldBytes = ReadFileBytes(PathOf("old.ed"));
    program.reset();

    // The child's whole save, for the bytes it writes.
    Reset(oldBytes);
    HANDLE hChild = StartChild();
    ASSERT_NE(hChild, nullptr);
    ASSERT_EQ(WaitForSingleObject(hChild, 120000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(hChild, &code);
    CloseHandle(hChild);
    ASSERT_EQ(code, 0u);
    const std::string newBytes = ReadFileBytes(PathOf("app.ed"));
    ASSERT_GT(newBytes.size(), oldBytes.size());
    EXPECT_EQ(ReadFileBytes(PathOf("app.BAK")), oldBytes);

    std::mt19937 random(1215);
    std::uniform_int_distribution<long> offset(0, static_cast<long>(newBytes.size()) - 1);
    std::uniform_int_distribution<int> delay(0, 40);
    // Spread over processes by CTest: each draws every round's moment, and
    // kills the child in its own run of rounds.
    const qvtest::TestSlice slice = qvtest::TestSlice::OfProcess();
    for (int round = 0; round < 56; ++round) {
        // 50 offsets while the new file grows, then moments after it is whole.
        const long at = round < 50 ? offset(random) : static_cast<long>(newBytes.size());
        const int after = round < 50 ? 0 : delay(random);
        if (!slice.Holds(round, 56))
            continue;
        SCOPED_TRACE(std::to_string(round) + " at " + std::to_string(at) + " +" + std::to_string(after) + "ms");
        Reset(oldBytes);
        hChild = StartChild();
        ASSERT_NE(hChild, nullptr);
        while (WaitForSingleObject(hChild, 0) == WAIT_TIMEOUT && FileSize(PathOf("app.new")) < at)
            ;
        if (after > 0)
            Sleep(static_cast<DWORD>(after));
        TerminateProcess(hChild, 3);
        WaitForSingleObject(hChild, INFINITE);
        CloseHandle(hChild);

        const std::string now = ReadFileBytes(PathOf("app.ed"));
        EXPECT_TRUE(now == oldBytes || now == newBytes) << now.size();
        ExpectLoadsAsItWas(PathOf("app.ed"));
        if (FileExists(PathOf("app.BAK"))) {
            EXPECT_EQ(ReadFileBytes(PathOf("app.BAK")), oldBytes);
        }
        std::unique_ptr<Program> loaded = Load(PathOf("app.ed"));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(SaveProgramFile(PathOf("app.ed").c_str(), *loaded, nullptr), 1);
        EXPECT_FALSE(FileExists(PathOf("app.new")));
        EXPECT_FALSE(FileExists(PathOf("app.nbk")));
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(driver.Records().empty());
}
