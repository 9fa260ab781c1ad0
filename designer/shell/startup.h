// The designer's start as a process: what the entry point does, callable
// by a test host with a command line of its own.
#pragma once

#include <windows.h>

// The process's exit code: the message loop's status; 1 when another copy
// runs; 2 when the command line is refused or the session cannot start.
int RunDesigner(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* lpszCmdLine);

// The longest launch line the designer takes.
constexpr size_t kMaxLaunchLine = 511;
