// The one start policy of the test programs (qvtest/childstart.h): a start
// that Wine failed under a heavy load is made again, up to three starts, and
// each failed start, like every other retry of the tests, is written to the
// error output the program began with and to the run's record of retries
// (QV_TEST_RETRY_DIR, one file per process), which the test run prints.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "qvtest/childstart.h"

namespace qvtest {

namespace {

constexpr char kDeathTestChild[] = "--gtest_internal_run_death_test";
// How many of the next starts of death tests' children are made to fail,
// for the test of the retry: Wine's own call then fails, given a program
// that is not there.
constexpr char kFailChildStarts[] = "QV_TEST_FAIL_CHILD_STARTS";
// The same for the other starts through the policy (a test's own designer).
constexpr char kFailStarts[] = "QV_TEST_FAIL_STARTS";
constexpr char kRetryDir[] = "QV_TEST_RETRY_DIR";

// Set once as the program starts (childstart.cpp); in a program without it,
// the system's own and the error output it has.
decltype(&::CreateProcessA) g_realStart = nullptr;
HANDLE g_errorOutput = nullptr;

// True when a start is to fail by the variable: one fewer then.
bool TakeFailedStart(const char* variable)
{
    char value[16] = "";
    const DWORD n = ::GetEnvironmentVariableA(variable, value, sizeof value);
    const int left = n > 0 && n < sizeof value ? std::atoi(value) : 0;
    if (left <= 0)
        return false;
    std::snprintf(value, sizeof value, "%d", left - 1);
    ::SetEnvironmentVariableA(variable, value);
    return true;
}

// The program's own file name, which begins each line.
std::string ProgramName()
{
    char module[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, module, sizeof module);
    const char* name = std::strrchr(module, '\\');
    return name != nullptr ? name + 1 : module;
}

// The record of this process's retries: a file of its own in the folder the
// variable names (a Unix path, as the run's script sets it, or a Windows
// one); empty without it.
std::string RetryRecord()
{
    char dir[MAX_PATH] = "";
    const DWORD n = ::GetEnvironmentVariableA(kRetryDir, dir, sizeof dir);
    if (n == 0 || n >= sizeof dir)
        return std::string();
    std::string path = dir[0] == '/' ? std::string("Z:") + dir : std::string(dir);
    for (char& c : path)
        if (c == '/')
            c = '\\';
    ::CreateDirectoryA(path.c_str(), nullptr);
    return path + "\\" + ProgramName() + "-" + std::to_string(::GetCurrentProcessId()) + ".txt";
}

// A line on the program's first error output and in the run's record.
void Say(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(line, sizeof line, format, args) < 0)
        line[0] = '\0';
    va_end(args);
    DWORD written = 0;
    const HANDLE out = g_errorOutput != nullptr ? g_errorOutput : ::GetStdHandle(STD_ERROR_HANDLE);
    ::WriteFile(out, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
    const std::string record = RetryRecord();
    if (record.empty())
        return;
    const HANDLE file = ::CreateFileA(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    ::WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
    ::CloseHandle(file);
}

// The test's filter on a death test child's command line: which test it
// ran for. The framework puts it after the program's own arguments.
std::string FilterOf(const char* commandLine)
{
    const char* filter = nullptr;
    for (const char* at = commandLine; at != nullptr && (at = std::strstr(at, "--gtest_filter=")) != nullptr; ++at)
        filter = at;
    if (filter == nullptr)
        return std::string();
    const char* end = filter + std::strcspn(filter, " \"");
    return " (" + std::string(filter + 15, end) + ")";
}

// The policy: `start` makes one start (told whether the test of this retry
// makes it fail) and gives its answer, the error in GetLastError.
BOOL Starts(const char* what, const std::string& which, const std::function<BOOL(bool* made)>& start)
{
    const std::string name = ProgramName();
    for (int attempt = 1;; ++attempt) {
        bool made = false;
        if (start(&made))
            return TRUE;
        const DWORD error = ::GetLastError();
        Say("%s: Wine did not start %s%s (start %d of %d, error %lu)%s%s\n", name.c_str(), what, which.c_str(), attempt,
            kProcessStarts, static_cast<unsigned long>(error), made ? " [made to fail by the test of this retry]" : "",
            attempt < kProcessStarts ? "; it is started again" : "; it is not started again");
        if (attempt == kProcessStarts) {
            ::SetLastError(error);
            return FALSE;
        }
        ::Sleep(250 * attempt);
    }
}

}  // namespace

void UseProcessStart(decltype(&::CreateProcessA) real, HANDLE errorOutput)
{
    g_realStart = real;
    g_errorOutput = errorOutput;
}

bool IsDeathTestChild(const char* commandLine)
{
    return commandLine != nullptr && std::strstr(commandLine, kDeathTestChild) != nullptr;
}

BOOL StartProcess(const char* what, LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                  LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment, LPCSTR directory,
                  LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info)
{
    const auto real = g_realStart != nullptr ? g_realStart : &::CreateProcessA;
    const bool deathTest = IsDeathTestChild(commandLine);
    return Starts(what, deathTest ? FilterOf(commandLine) : std::string(), [&](bool* made) {
        // A start made to fail goes to Wine all the same, for a program
        // that is not there: Wine's own failure and error come back.
        *made = TakeFailedStart(deathTest ? kFailChildStarts : kFailStarts);
        return real(*made ? "Z:\\nonexistent\\qvtest-no-such-program.exe" : application, commandLine, process, thread,
                    inherit, flags, environment, directory, startup, info);
    });
}

BOOL StartWithRetries(const char* what, const std::function<BOOL()>& start)
{
    return Starts(what, std::string(), [&](bool*) { return start(); });
}

void RecordRetry(const std::string& what)
{
    Say("%s: %s\n", ProgramName().c_str(), what.c_str());
}

void SayOnErrorOutput(const std::string& line)
{
    DWORD written = 0;
    const HANDLE out = g_errorOutput != nullptr ? g_errorOutput : ::GetStdHandle(STD_ERROR_HANDLE);
    const std::string text = line + "\n";
    ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace qvtest
