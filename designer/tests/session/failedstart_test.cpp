// Starts that fail end the process with exit code 2 after their box: run
// in the session host, a process of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

struct HostRun {
    DWORD exitCode = 0;
    std::string boxes;
};

HostRun RunHost(const std::string& launchLine)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string out = std::string(temp) + "sessionhost" + std::to_string(GetCurrentProcessId()) + ".txt";
    DeleteFileA(out.c_str());
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string host(self);
    host = host.substr(0, host.find_last_of('\\') + 1) + "designer_sessionhost.exe";
    std::string command = "\"" + host + "\" \"" + out + "\" " + launchLine;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    HostRun run;
    if (!CreateProcessA(host.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "the host did not start: " << GetLastError();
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
    in.close();
    DeleteFileA(out.c_str());
    return run;
}

TEST(FailedStart, UnknownServerShows8115AndEndsWithCode2)
{
    const HostRun run = RunHost(
        "Flowsmith : Loc : Srv : 0 : nosuch.invalid : 0 : 0 : 0 : 7001 : 0 : 1 : 1 : TOKEN : 2 : CTX : 636 : 0 : 1");
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.boxes, "Flowsmith|Server not available.Please check connection.\n");
}

TEST(FailedStart, OverLongFieldShows8144AndEndsWithCode2)
{
    const HostRun run = RunHost("Flowsmith : " + std::string(300, 'x') + " : Srv");
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.boxes, "Flowsmith|The designer's command line is not valid.\n");
}

TEST(FailedStart, OfflineStartGoesOn)
{
    const HostRun run = RunHost("");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.boxes, "");
}

}  // namespace
