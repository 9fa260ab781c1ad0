// Under a heavy load Wine now and then fails to start a process: the call
// fails and the child never reaches its first line. The test framework
// starts each death test's child with CreateProcessA and, when that fails,
// aborts the whole program, its message lost in the error output it holds
// redirected at that moment. Its call goes through the test program's
// import table: a death test's child that did not start is started again
// (qvtest::StartProcess), and each failed start is written to the error
// output the program began with and to the run's record of retries
// (QV_TEST_RETRY_DIR, one file per process), which the test run prints.
#include "qvtest/childstart.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "qvtest/importhook.h"

namespace {

constexpr char kDeathTestChild[] = "--gtest_internal_run_death_test";
// How many of the next starts of death tests' children are made to fail,
// for the test of the retry: Wine's own call then fails, given a program
// that is not there.
constexpr char kFailStarts[] = "QV_TEST_FAIL_CHILD_STARTS";
constexpr char kRetryDir[] = "QV_TEST_RETRY_DIR";

// True when a start is to fail: one fewer then.
bool TakeFailedStart()
{
    char value[16] = "";
    const DWORD n = ::GetEnvironmentVariableA(kFailStarts, value, sizeof value);
    const int left = n > 0 && n < sizeof value ? std::atoi(value) : 0;
    if (left <= 0)
        return false;
    std::snprintf(value, sizeof value, "%d", left - 1);
    ::SetEnvironmentVariableA(kFailStarts, value);
    return true;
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
    char module[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, module, sizeof module);
    const char* name = std::strrchr(module, '\\');
    name = name != nullptr ? name + 1 : module;
    return path + "\\" + name + "-" + std::to_string(::GetCurrentProcessId()) + ".txt";
}

class ChildStarts {
public:
    ChildStarts()
    {
        try {
            // Kept before the framework redirects the error output.
            ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_ERROR_HANDLE), ::GetCurrentProcess(), &m_stderr,
                              0, FALSE, DUPLICATE_SAME_ACCESS);
            m_redirect = new qvtest::ImportRedirect("kernel32.dll", "CreateProcessA",
                                                    reinterpret_cast<void*>(&ChildStarts::Start));
        } catch (const std::exception& e) {
            Say("test program: the start of death tests' children is not watched: %s\n", e.what());
        }
    }
    ChildStarts(const ChildStarts&) = delete;
    ChildStarts& operator=(const ChildStarts&) = delete;
    // The entry stays redirected to the program's end: a death test may
    // still start a child while static objects go.

    // The system's CreateProcessA, past the redirection.
    decltype(&::CreateProcessA) Real() const
    {
        return m_redirect != nullptr ? reinterpret_cast<decltype(&::CreateProcessA)>(m_redirect->Original())
                                     : &::CreateProcessA;
    }
    // A line on the program's first error output and in the run's record.
    void Say(const char* format, ...) const;

private:
    static BOOL WINAPI Start(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                             LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment,
                             LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info);

    HANDLE m_stderr = nullptr;
    qvtest::ImportRedirect* m_redirect = nullptr;
};

ChildStarts g_childStarts;

void ChildStarts::Say(const char* format, ...) const
{
    char line[1024];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(line, sizeof line, format, args) < 0)
        line[0] = '\0';
    va_end(args);
    DWORD written = 0;
    const HANDLE out = m_stderr != nullptr ? m_stderr : ::GetStdHandle(STD_ERROR_HANDLE);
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

BOOL WINAPI ChildStarts::Start(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                               LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment,
                               LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info)
{
    if (commandLine == nullptr || std::strstr(commandLine, kDeathTestChild) == nullptr)
        return g_childStarts.Real()(application, commandLine, process, thread, inherit, flags, environment, directory,
                                    startup, info);
    return qvtest::StartProcess("a death test's child", application, commandLine, process, thread, inherit, flags,
                                environment, directory, startup, info);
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

}  // namespace

namespace qvtest {

BOOL StartProcess(const char* what, LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                  LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment, LPCSTR directory,
                  LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info)
{
    const auto real = g_childStarts.Real();
    char module[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, module, sizeof module);
    const char* name = std::strrchr(module, '\\');
    name = name != nullptr ? name + 1 : module;
    const bool deathTest = commandLine != nullptr && std::strstr(commandLine, kDeathTestChild) != nullptr;
    for (int start = 1;; ++start) {
        // A start made to fail goes to Wine all the same, for a program
        // that is not there: Wine's own failure and error come back.
        const bool made = deathTest && TakeFailedStart();
        if (real(made ? "Z:\\nonexistent\\qvtest-no-such-program.exe" : application, commandLine, process, thread,
                 inherit, flags, environment, directory, startup, info))
            return TRUE;
        const DWORD error = ::GetLastError();
        g_childStarts.Say("%s: Wine did not start %s%s (start %d of %d, error %lu)%s%s\n", name, what,
                          deathTest ? FilterOf(commandLine).c_str() : "", start, kProcessStarts,
                          static_cast<unsigned long>(error),
                          made ? " [made to fail by the test of this retry]" : "",
                          start < kProcessStarts ? "; it is started again" : "; it is not started again");
        if (start == kProcessStarts) {
            ::SetLastError(error);
            return FALSE;
        }
        ::Sleep(250 * start);
    }
}

}  // namespace qvtest
