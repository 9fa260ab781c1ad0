// Runs the second designer (designer_openhost.exe, a process of its own)
// with a user of the fixtures, its program folder and its steps: what it
// wrote, one line per step and per box. A run that ends with "wait" is
// killed once it is ready, as a crash would end it. The host names its
// folder as ProgDir; the caller's own is named again afterwards.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qvvif.h"
#include "qvtest/childstart.h"

namespace openhost {

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string Run(const char* user, const std::string& folder, const std::string& ownFolder,
                       const std::vector<std::string>& steps)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string out = std::string(temp) + "openhost" + std::to_string(GetCurrentProcessId()) + ".txt";
    DeleteFileA(out.c_str());
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string host(self);
    host = host.substr(0, host.find_last_of('\\') + 1) + "designer_openhost.exe";
    // The folder goes without its last backslash, which would quote the
    // next blank; the host puts it back.
    std::string bare = folder;
    if (!bare.empty() && bare.back() == '\\')
        bare.pop_back();
    std::string command = "\"" + host + "\" \"" + out + "\" " + user + " \"" + bare + "\"";
    bool bWait = false;
    for (const std::string& step : steps) {
        command += " \"" + step + "\"";
        bWait = step == "wait";
    }
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!qvtest::StartProcess("the second designer", host.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &si, &pi)) {
        ADD_FAILURE() << "the second designer did not start: " << GetLastError();
        return "";
    }
    if (bWait) {
        // Ready within a minute, then killed: nothing of its end runs.
        for (int i = 0; i < 600 && ReadAll(out).find("ready\n") == std::string::npos; ++i)
            if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0)
                break;
        TerminateProcess(pi.hProcess, 9);
    }
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0) << "the second designer did not end";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", REG_SZ, ownFolder.c_str(),
                              static_cast<DWORD>(ownFolder.size() + 1)),
              ERROR_SUCCESS);
    const std::string text = ReadAll(out);
    DeleteFileA(out.c_str());
    return text;
}

}  // namespace openhost
