#include "serverctl.h"

#include <windows.h>

namespace filestore {

namespace {

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The Unix process id the script wrote at its start; 0 before that.
unsigned long ScriptPid(const std::string& file) {
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    char text[32] = "";
    DWORD got = 0;
    ReadFile(h, text, sizeof text - 1, &got, nullptr);
    CloseHandle(h);
    unsigned long pid = 0;
    for (DWORD i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i)
        pid = pid * 10 + static_cast<unsigned long>(text[i] - '0');
    return pid;
}

// Whether the Unix process runs, as /proc (drive Z:) shows it: one that has
// ended and waits to be reaped (a zombie) does not.
bool UnixProcessRuns(unsigned long pid) {
    const std::string stat = "Z:\\proc\\" + std::to_string(pid) + "\\stat";
    HANDLE h = CreateFileA(stat.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    char text[512] = "";
    DWORD got = 0;
    ReadFile(h, text, sizeof text - 1, &got, nullptr);
    CloseHandle(h);
    const std::string line(text, got);
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return true;  // no state to read: taken for running, the limit stays
    const char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

}  // namespace

std::string ZPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

bool RunServerctl(const std::string& serverctl, const std::string& dir, const std::string& command, std::string* why,
                  const ScriptStart& startScript) {
    const std::string done = ZPath(dir) + "\\serverctl." + command + ".done";
    const std::string pidFile = ZPath(dir) + "\\serverctl." + command + ".pid";
    DeleteFileA(done.c_str());
    DeleteFileA(pidFile.c_str());
    std::string line = "\"" + ZPath(serverctl) + "\" " + command + " " + dir;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const BOOL started = startScript ? startScript(&line[0], &si, &pi)
                               : CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    if (!started) {
        *why = "serverctl " + command + " does not start: " + std::to_string(GetLastError());
        return false;
    }
    // For a program that is not a Windows one, the script, Wine makes no
    // process object: the process handle is null and the thread's is left
    // as the stack held it, so closing it closed whatever handle of the
    // caller's its value named (a client's socket, the daemon's listener).
    const ULONGLONG limitMs = 600000;
    if (pi.hProcess) {
        WaitForSingleObject(pi.hProcess, static_cast<DWORD>(limitMs));
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // The wait ends when the script has: it says so by the done file, and
    // its process id by the other. The limit is only against a script that
    // never ends, far above what a busy machine needs.
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (Exists(done))
            return true;
        const unsigned long pid = ScriptPid(pidFile);
        if (pid != 0 && !UnixProcessRuns(pid)) {
            if (Exists(done))
                return true;
            *why = "serverctl " + command + " ended without saying it was done (killed?)";
            return false;
        }
        if (GetTickCount64() - start > limitMs) {
            *why = "serverctl " + command + " did not end within " + std::to_string(limitMs / 1000) + " s" +
                   (pid == 0 ? " (it never started)" : "");
            return false;
        }
        Sleep(50);
    }
}

}  // namespace filestore
