// The one way the test programs start a process that Wine may fail to
// start under a heavy load (before anything of the program ran): started
// again, up to three starts, with a pause between, and each failed start
// said, with Wine's error, on the program's error output and in the run's
// record of retries, which the test run prints at its end (a passing
// entry's output is not kept). The death tests' children go through it
// (childstart.cpp redirects the framework's call), and so do the programs
// that tests start themselves.
#pragma once

#include <windows.h>

namespace qvtest {

constexpr int kProcessStarts = 3;

// CreateProcessA's arguments and answer; `what` names the process in the
// lines (such as "a death test's child").
BOOL StartProcess(const char* what, LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                  LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment, LPCSTR directory,
                  LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info);

}  // namespace qvtest
