// Under a heavy load Wine now and then fails to start a process: the call
// fails and the child never reaches its first line. The test framework
// starts each death test's child with CreateProcessA and, when that fails,
// aborts the whole program, its message lost in the error output it holds
// redirected at that moment. Its call goes through the test program's
// import table: a death test's child that did not start is started again,
// and each failed start is written to the error output the program began
// with, with Wine's error.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "qvtest/importhook.h"

namespace {

constexpr int kStarts = 3;
constexpr char kDeathTestChild[] = "--gtest_internal_run_death_test";
// How many of the next death tests' starts fail as Wine's do, for the test
// of this retry.
constexpr char kFailStarts[] = "QV_TEST_FAIL_CHILD_STARTS";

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

private:
    static BOOL WINAPI Start(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                             LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment,
                             LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info);
    void Say(const char* format, ...) const;

    HANDLE m_stderr = nullptr;
    qvtest::ImportRedirect* m_redirect = nullptr;
};

ChildStarts g_childStarts;

void ChildStarts::Say(const char* format, ...) const
{
    if (m_stderr == nullptr)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(line, sizeof line, format, args) < 0)
        line[0] = '\0';
    va_end(args);
    DWORD written = 0;
    ::WriteFile(m_stderr, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
}

BOOL WINAPI ChildStarts::Start(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                               LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment,
                               LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info)
{
    const auto real = reinterpret_cast<decltype(&::CreateProcessA)>(g_childStarts.m_redirect->Original());
    const bool deathTest = commandLine != nullptr && std::strstr(commandLine, kDeathTestChild) != nullptr;
    for (int start = 1;; ++start) {
        if (deathTest && TakeFailedStart())
            ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        else if (real(application, commandLine, process, thread, inherit, flags, environment, directory, startup, info))
            return TRUE;
        const DWORD error = ::GetLastError();
        if (!deathTest)
            return FALSE;
        g_childStarts.Say("test program: Wine did not start a death test's child (start %d of %d, error %lu)%s\n",
                          start, kStarts, error, start < kStarts ? "; it is started again" : "");
        if (start == kStarts) {
            ::SetLastError(error);
            return FALSE;
        }
        ::Sleep(250 * start);
    }
}

}  // namespace
