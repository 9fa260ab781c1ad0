// A death test whose child Wine did not start, as it now and then fails a
// start under a heavy load: the child is started again and the death test
// runs, where the framework alone would abort the program; after three
// failed starts it is not started again. Each failed start is Wine's own
// (a start made to fail asks Wine for a program that is not there), and is
// written to the run's record of retries, which the test run prints.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "qvtest/childstart.h"
#include "qvtest/retryfolder.h"

namespace {

const char kFailStarts[] = "QV_TEST_FAIL_CHILD_STARTS";
const char kGiveUp[] = "QV_TEST_CHILD_START_GIVE_UP";

using qvtest::HasText;
const auto Variable = qvtest::EnvironmentValue;

// The record of retries goes to a folder of the test's own while it runs.
class ChildStartDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program the give-up test starts records into that test's
        // folder.
        if (Variable(kGiveUp) == "1") {
            m_folder = Variable(qvtest::kRetryDir);
            return;
        }
        m_record = std::make_unique<qvtest::RetryFolder>("qvtest-retries");
        m_folder = m_record->Path();
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableA(kFailStarts, nullptr);
        m_record.reset();
    }

    // The lines of every process's record in the folder.
    std::vector<std::string> RecordLines() const { return qvtest::RecordLinesIn(m_folder); }

    std::string m_folder;

private:
    std::unique_ptr<qvtest::RetryFolder> m_record;
};

// Wine's answer for a program that is not there.
bool WineError(const std::string& line)
{
    return HasText(line, "error 2)") || HasText(line, "error 3)");
}

TEST_F(ChildStartDeathTest, AChildThatWineDidNotStartIsStartedAgainAndEachFailureIsRecorded)
{
    ::SetEnvironmentVariableA(kFailStarts, "2");
    EXPECT_DEATH(std::abort(), "");
    // Both failed starts were taken before the one that ran.
    EXPECT_EQ(Variable(kFailStarts), "0");
    const std::vector<std::string> lines = RecordLines();
    ASSERT_EQ(2u, lines.size());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(HasText(lines[i], "qvtest_tests.exe: Wine did not start a death test's child"));
        EXPECT_TRUE(HasText(lines[i], "AChildThatWineDidNotStartIsStartedAgain"));
        EXPECT_TRUE(HasText(lines[i], "(start " + std::to_string(i + 1) + " of 3, "));
        EXPECT_TRUE(WineError(lines[i])) << "the failure is Wine's own";
        EXPECT_TRUE(HasText(lines[i], "; it is started again"));
    }
}

// The program of the test below: its death test's child never starts, and
// the framework then ends the program.
TEST_F(ChildStartDeathTest, AfterThreeFailedStartsTheChildIsNotStartedAgain)
{
    if (Variable(kGiveUp) == "1") {
        ::SetEnvironmentVariableA(kFailStarts, "3");
        EXPECT_DEATH(std::abort(), "");
        return;
    }
    char self[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    const std::string output = m_folder + "-giveup.out";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = ::CreateFileA(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, out);
    std::string line = std::string("\"") + self +
                       "\" --gtest_filter=ChildStartDeathTest.AfterThreeFailedStartsTheChildIsNotStartedAgain";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION process = {};
    ::SetEnvironmentVariableA(kGiveUp, "1");
    const BOOL started = qvtest::StartProcess("the program of the give-up test", self, &line[0], nullptr, nullptr,
                                              TRUE, 0, nullptr, nullptr, &startup, &process);
    ::SetEnvironmentVariableA(kGiveUp, nullptr);
    ::CloseHandle(out);
    ASSERT_TRUE(started);
    ::CloseHandle(process.hThread);
    // It ends once the framework gives the test up; the limit is only
    // against a program that hangs.
    const DWORD waited = ::WaitForSingleObject(process.hProcess, 300000);
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process.hProcess, &code);
    if (waited != WAIT_OBJECT_0)
        ::TerminateProcess(process.hProcess, 99);
    ::CloseHandle(process.hProcess);
    ASSERT_EQ(WAIT_OBJECT_0, waited) << "the program did not end";
    std::ifstream in(output);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ::DeleteFileA(output.c_str());
    EXPECT_NE(0u, code) << "the death test whose child never started did not fail: " << said;

    const std::vector<std::string> lines = RecordLines();
    ASSERT_EQ(3u, lines.size()) << said;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(HasText(lines[i], "(start " + std::to_string(i + 1) + " of 3, "));
        EXPECT_TRUE(WineError(lines[i]));
        EXPECT_TRUE(HasText(lines[i], i < 2 ? "; it is started again" : "; it is not started again"));
        // The program's own error output says it too.
        EXPECT_TRUE(HasText(said, lines[i])) << said;
    }
}

}  // namespace
