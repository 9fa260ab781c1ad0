// The server link's log. It is only touched from the designer's thread, so
// it takes no lock.
#include "linklog.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "qvregkey.h"

namespace {

// Keeps one open file, its level and a flush countdown in g_Log. OpenLog closes an earlier log,
// opens a new one in the folder that LogFolder finds, and sets the level only after the open has
// succeeded. A failed open therefore leaves the cleared state, in which LogMessage returns before
// it formats anything. CloseLog puts that cleared state back.
struct LogState {
    FILE* file = nullptr;
    int32_t level = 0;
    int32_t interval = 0;
    int32_t countdown = 0;  // messages left until the next flush
};

LogState g_Log;

const char kLogName[] = "FlowsmithLog.txt";

void LogFolder(char* folder, size_t size)
{
    if (!QvReadRegistryFolder(QV_REGISTRY_KEY, "ProgDir", folder, size))
        return;
    size_t used = std::strlen(folder);
    // The separator needs room for itself and the terminator: with size 260, a folder of 259
    // characters gets none.
    if (used > 0 && folder[used - 1] != '\\' && used + 1 < size)
        lstrcatA(folder, "\\");
}

}  // namespace

void OpenLog(int32_t level, int32_t interval)
{
    if (level <= 0)
        return;
    CloseLog();
    char path[MAX_PATH + sizeof(kLogName)];
    LogFolder(path, MAX_PATH);
    lstrcatA(path, kLogName);
    g_Log.file = std::fopen(path, "w");
    if (g_Log.file == nullptr)
        return;
    g_Log.level = level;
    g_Log.interval = interval;
    g_Log.countdown = interval;
    LogMessage(LOG_ERRORS, "Start Logging -> Log Level:%d LogInterval:%d\n", level, interval);
}

void CloseLog()
{
    if (g_Log.file != nullptr)
        std::fclose(g_Log.file);
    g_Log = LogState();
}

int32_t LogMessage(int32_t level, const char* format, ...)
{
    if (g_Log.file == nullptr || g_Log.level == 0)
        return 0;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (level <= g_Log.level)
        std::fputs(line, g_Log.file);
    // An interval of 0 keeps the countdown at 0, so each message is flushed.
    if (g_Log.countdown > 0) {
        --g_Log.countdown;
    } else {
        g_Log.countdown = g_Log.interval;
        std::fflush(g_Log.file);
    }
    return 0;
}
