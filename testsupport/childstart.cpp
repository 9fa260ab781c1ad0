// Under a heavy load Wine now and then fails to start a process: the call
// fails and the child never reaches its first line. The test framework
// starts each death test's child with the system's process start and, when
// that fails, aborts the whole program, its message lost in the error
// output it holds redirected at that moment. Its call goes through the test
// program's import table: a death test's child goes through the one start
// policy (qvtest::StartProcess, startpolicy.cpp), which is given the
// system's start past the redirection and the error output the program
// began with.
#include <windows.h>

#include <exception>
#include <string>

#include "qvtest/childstart.h"
#include "qvtest/importhook.h"

namespace {

class ChildStarts {
public:
    ChildStarts()
    {
        HANDLE errorOutput = nullptr;
        try {
            // Kept before the framework redirects the error output.
            ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_ERROR_HANDLE), ::GetCurrentProcess(),
                              &errorOutput, 0, FALSE, DUPLICATE_SAME_ACCESS);
            m_redirect = new qvtest::ImportRedirect("kernel32.dll", "CreateProcessA",
                                                    reinterpret_cast<void*>(&ChildStarts::Start));
            qvtest::UseProcessStart(Real(), errorOutput);
        } catch (const std::exception& e) {
            qvtest::UseProcessStart(nullptr, errorOutput);
            qvtest::SayOnErrorOutput(std::string("test program: the start of death tests' children is not watched: ") +
                                     e.what());
        }
    }
    ChildStarts(const ChildStarts&) = delete;
    ChildStarts& operator=(const ChildStarts&) = delete;
    // The entry stays redirected to the program's end: a death test may
    // still start a child while static objects go.

    // The system's start, past the redirection.
    decltype(&::CreateProcessA) Real() const
    {
        return m_redirect != nullptr ? reinterpret_cast<decltype(&::CreateProcessA)>(m_redirect->Original())
                                     : &::CreateProcessA;
    }

private:
    static BOOL WINAPI Start(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                             LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment,
                             LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info);

    qvtest::ImportRedirect* m_redirect = nullptr;
};

ChildStarts g_childStarts;

BOOL WINAPI ChildStarts::Start(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                               LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment,
                               LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info)
{
    if (!qvtest::IsDeathTestChild(commandLine))
        return g_childStarts.Real()(application, commandLine, process, thread, inherit, flags, environment, directory,
                                    startup, info);
    return qvtest::StartProcess("a death test's child", application, commandLine, process, thread, inherit, flags,
                                environment, directory, startup, info);
}

}  // namespace
