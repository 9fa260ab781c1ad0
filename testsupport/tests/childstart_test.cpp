// A death test whose child did not start at first, as Wine now and then
// fails a start under a heavy load: the child is started again and the
// death test runs, where the framework alone would abort the program.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

const char kFailStarts[] = "QV_TEST_FAIL_CHILD_STARTS";

std::string FailStartsLeft()
{
    char value[16] = "";
    const DWORD n = ::GetEnvironmentVariableA(kFailStarts, value, sizeof value);
    return n > 0 && n < sizeof value ? value : "";
}

TEST(ChildStartDeathTest, AChildThatDidNotStartIsStartedAgain)
{
    ::SetEnvironmentVariableA(kFailStarts, "2");
    EXPECT_DEATH(std::abort(), "");
    const std::string left = FailStartsLeft();
    ::SetEnvironmentVariableA(kFailStarts, nullptr);
    // Both failed starts were taken before the one that ran.
    EXPECT_EQ(left, "0");
}

}  // namespace
