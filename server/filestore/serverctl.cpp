#include "serverctl.h"

#include <windows.h>

namespace filestore {

std::string ZPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

bool RunServerctl(const std::string& serverctl, const std::string& dir, const std::string& command, std::string* why) {
    const std::string done = ZPath(dir) + "\\serverctl." + command + ".done";
    DeleteFileA(done.c_str());
    std::string line = "\"" + ZPath(serverctl) + "\" " + command + " " + dir;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        *why = "serverctl " + command + " does not start: " + std::to_string(GetLastError());
        return false;
    }
    // For a program that is not a Windows one, the script, Wine makes no
    // process object: the process handle is null and the thread's is left
    // as the stack held it, so closing it closed whatever handle of the
    // caller's its value named (a client's socket, the daemon's listener).
    if (pi.hProcess) {
        WaitForSingleObject(pi.hProcess, 60000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    for (int i = 0; i < 1200; ++i) {
        if (GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(50);
    }
    *why = "serverctl " + command + " did not end";
    return false;
}

}  // namespace filestore
