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

#include <functional>
#include <string>

namespace qvtest {

constexpr int kProcessStarts = 3;

// CreateProcessA's arguments and answer; `what` names the process in the
// lines (such as "a death test's child").
BOOL StartProcess(const char* what, LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                  LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment, LPCSTR directory,
                  LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info);

// The same policy for a start made otherwise (the run helper starts the
// designer by the launcher's own hand-off): `start` makes one start and
// gives its answer, with the error in GetLastError when it fails.
BOOL StartWithRetries(const char* what, const std::function<BOOL()>& start);

// A retry of another kind (a click made again), said as a start's is: a
// line, after the program's name, on its error output and in the record.
void RecordRetry(const std::string& what);

// For the redirection of the framework's starts (childstart.cpp): the
// system's start past it, and the error output the program began with;
// whether a command line is a death test's child's; a line on that output.
void UseProcessStart(decltype(&::CreateProcessA) real, HANDLE errorOutput);
bool IsDeathTestChild(const char* commandLine);
void SayOnErrorOutput(const std::string& line);

}  // namespace qvtest
