// The help recorder (winhlp32.exe of platform/winhelp) for a test: started
// beside the test program through the one start policy, and waited for
// until its help window exists, so that WinHelpA finds it at once (Wine's
// WinHelpA looks for the window right after starting a viewer, which can be
// too early for it).
#pragma once

#include <windows.h>

#include <string>

#include <winhelp/helplog.h>

#include "qvtest/childstart.h"

namespace qvtest {

inline bool StartHelpRecorder(DWORD timeoutMs = 10000)
{
    char path[MAX_PATH];
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string recorder(path);
    recorder = recorder.substr(0, recorder.find_last_of('\\') + 1) + "winhlp32.exe";
    std::string cmd = "\"" + recorder + "\" -x";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!StartProcess("the help recorder", recorder.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi))
        return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
        if (::FindWindowA(winhelp::kWindowClass, nullptr) != nullptr)
            return true;
        ::Sleep(10);
    }
    return false;
}

}  // namespace qvtest
