// Runs the session host, a process of its own, with a launch line: its
// exit code and the boxes it showed ("caption|text" lines).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include "qvtest/childstart.h"

namespace sessionhost {

// Parent and child meet in a temporary text file: its path goes to the host ahead of the launch
// line, and its content after the wait becomes the boxes.
struct HostRun {
    DWORD exitCode = 0;
    std::string boxes;
};

inline HostRun RunHost(const std::string& launchLine)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test processes running side by side apart; calls within one process
    // reuse the name.
    const std::string out = std::string(temp) + "sessionhost" + std::to_string(GetCurrentProcessId()) + ".txt";
    // A file left by an earlier run would otherwise be read as this run's boxes.
    DeleteFileA(out.c_str());
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string host(self);
    // The host is taken from the test's own folder: C:\t\a.exe gives
    // C:\t\designer_sessionhost.exe.
    host = host.substr(0, host.find_last_of('\\') + 1) + "designer_sessionhost.exe";
    std::string command = "\"" + host + "\" \"" + out + "\" " + launchLine;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    HostRun run;
    if (!qvtest::StartProcess("the session host", host.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &si, &pi)) {
        ADD_FAILURE() << "the host did not start: " << GetLastError();
        // Still exit code 0 and no boxes, like a good offline start; only the recorded failure
        // tells them apart.
        return run;
    }
    WaitForSingleObject(pi.hProcess, 60000);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::ifstream in(out, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.boxes = text.str();
    // Closed first, as an open stream can keep Windows from deleting the file.
    in.close();
    DeleteFileA(out.c_str());
    return run;
}

}  // namespace sessionhost
