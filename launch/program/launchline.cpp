// The launch line and the hand-off. The line is the program's name, then
// " : " before each value; value 12 names the pipe ("@" and its handle) and
// value 14 is "@". The pipe holds "<encoded password>\n<context id>\n",
// written and closed before the designer starts, so it reads to the end.
#include "program/launchline.h"

#include <cstring>
#include <string>

#include "connection/resource.h"
#include "handoff/handoff.h"

// Goes out as the last value of the launch line, number 17.
const char kLaunchMarker[] = "10000001";

namespace {

const char kProgramName[] = "Flowsmith";
const char kDesigner[] = "qvdesk.exe";
const int kValueCount = 17;
// Counted from 1, as in the launch line; the index into the array is one less.
const int kPasswordValue = 12;
const int kContextValue = 14;
const size_t kHandOffLimit = 64;

// Logs in both modes, but shows the message box only when a user is there to answer it.
void Refuse(CLauncherState& launcher, bool interactive, LPCSTR text)
{
    launcher.LogText(text);
    if (interactive)
        MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONERROR);
}

void StartFailed(CLauncherState& launcher, bool interactive, const std::string& path, DWORD error)
{
    CString line;
    line.Format("Flowsmith Launcher: could not start %s, error %lu.", path.c_str(), static_cast<unsigned long>(error));
    launcher.LogText(line);
    if (interactive)
        MessageBoxA(nullptr, "Could not start the designer", "Error", MB_OK | MB_ICONERROR);
}

// Makes every check before the pipe and the process exist, so a refusal leaves nothing to undo.
// Returns 1 once the process is created, which does not mean that it has read the pipe yet.
int Launch(CLauncherState& launcher, bool interactive, const char* const values[kValueCount])
{
    const CString key = launcher.GetString(IDS_DATA_KEY);
    if (key.IsEmpty()) {
        Refuse(launcher, interactive, "Flowsmith Launcher: the settings key text is missing.");
        return 0;
    }
    CString binDir;
    {
        CRegistryKey registry(HKEY_LOCAL_MACHINE, key, KEY_READ);
        if (!registry.getStringValue("BinDir", binDir)) {
            launcher.LogText("Flowsmith Launcher: BinDir registry entry not found!");
            if (interactive)
                MessageBoxA(nullptr, "Could not start the designer", "Error", MB_OK | MB_ICONERROR);
            return 0;
        }
    }
    // One value that holds the separator would shift those after it, so the whole start is
    // refused. The log gives the value's number, not its text.
    for (int i = 0; i < kValueCount; ++i) {
        if (handoff::BreaksLaunchLine(values[i])) {
            CString text;
            text.Format("Flowsmith Launcher: value %d holds \" : \" and cannot be passed.", i + 1);
            Refuse(launcher, interactive, text);
            return 0;
        }
    }
    // These two travel through the pipe, where a line end closes each of them, so they must pass
    // the stricter test as well.
    for (int value : {kPasswordValue, kContextValue}) {
        if (!IsHandOffValue(values[value - 1])) {
            CString text;
            text.Format("Flowsmith Launcher: value %d cannot be handed to the designer.", value);
            Refuse(launcher, interactive, text);
            return 0;
        }
    }

    std::string path = static_cast<LPCSTR>(binDir);
    // "C:\App" and "C:\App\" both lead to "C:\App\qvdesk.exe".
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += kDesigner;

    // The line is written as it is, so that an empty value keeps its two
    // blanks; only the program's path, which may hold blanks, is quoted.
    auto makeLine = [&](const std::string& pipeValue) {
        // With an empty first value and "srv" as the second, the line goes on after the quoted
        // path as: Flowsmith :  : srv : 0, and so on.
        std::string line = "\"" + path + "\" " + kProgramName;
        for (int i = 0; i < kValueCount; ++i) {
            line += " : ";
            // The secrets in the array never reach the line: the pipe's value and a bare "@" stand
            // in their places, so the numbering of the other values is kept.
            if (i + 1 == kPasswordValue)
                line += pipeValue;
            else if (i + 1 == kContextValue)
                line += "@";
            else
                line += values[i];
        }
        return line;
    };
    PROCESS_INFORMATION process = {};
    DWORD error = 0;
    if (!handoff::StartWithHandOff(path, values[kPasswordValue - 1], values[kContextValue - 1], makeLine, &process,
                                   &error)) {
        StartFailed(launcher, interactive, path, error);
        return 0;
    }
    // Closing the handles does not end the designer; it runs on by itself and nothing here waits
    // for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 1;
}

}  // namespace

// Accepts 1 to 64 characters out of digits, ASCII letters, dot, underscore and hyphen. This keeps
// out the line end that separates the two secrets in the pipe; "a-1.b" passes, "a b" and an empty
// text do not.
bool IsHandOffValue(LPCSTR text)
{
    const size_t n = std::strlen(text);
    if (n == 0 || n > kHandOffLimit)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        // Explicit ranges instead of isalnum, so the answer does not depend on the locale and
        // bytes above 127 are refused.
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

int LaunchDesigner(CLauncherState& launcher, bool interactive, LPCSTR lpszSystem, LPCSTR lpszServerName,
                   LPCSTR lpszServerAddress, LPCSTR lpszUserId, LPCSTR lpszCustomer, LPCSTR lpszContextId,
                   LPCSTR lpszLocationId, LPCSTR lpszEncodedPassword, int nSSLLevel, int nSSLPort)
{
    try {
        // Both numbers must outlive the call to Launch, since the array below holds only pointers
        // to their text.
        CString port, level;
        port.Format("%d", nSSLPort);
        level.Format("%d", nSSLLevel);
        // The order is the interface: index i is value i + 1. The user is value 8, the customer
        // 10, the encoded password 12, the location 13, the context id 14, the port 15 and the
        // level 16. Moving an entry also means adapting kPasswordValue and kContextValue, or a
        // secret would be written into the command line.
        const char* const values[kValueCount] = {lpszSystem,
                                                 lpszServerName,
                                                 "0",
                                                 lpszServerAddress,
                                                 "0",
                                                 "0",
                                                 "0",
                                                 lpszUserId,
                                                 "0",
                                                 lpszCustomer,
                                                 "1",
                                                 lpszEncodedPassword,
                                                 lpszLocationId,
                                                 lpszContextId,
                                                 port,
                                                 level,
                                                 kLaunchMarker};
        return Launch(launcher, interactive, values);
    } catch (...) {
        // Only a lack of memory gets here.
        launcher.LogText("Flowsmith Launcher: the designer could not be started: not enough memory.");
        // The same answer as for a refused start, so callers have one failure to handle and no
        // exception leaves this function.
        return 0;
    }
}
