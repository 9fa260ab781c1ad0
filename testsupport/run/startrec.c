/* The start recorder: stands in for a program that a test must not start (a
   web browser for "http" addresses, the tutorial). It appends one line to
   the file named by QV_START_LOG, its command line after its own name, and
   ends at once. Plain C on KERNEL32 alone, so that a copy of it runs in any
   folder. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevious, LPSTR lpszArgs, int nShow)
{
    char logPath[MAX_PATH];
    const char* p = GetCommandLineA();
    HANDLE hLog;
    DWORD written = 0;
    (void)hInstance;
    (void)hPrevious;
    (void)lpszArgs;
    (void)nShow;
    if (GetEnvironmentVariableA("QV_START_LOG", logPath, sizeof logPath) == 0)
        return 1;
    /* Past the program's own name, quoted or not, and the blanks after it. */
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p != '\0' && *p != ' ' && *p != '\t')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    hLog = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hLog == INVALID_HANDLE_VALUE)
        return 1;
    WriteFile(hLog, p, (DWORD)lstrlenA(p), &written, NULL);
    WriteFile(hLog, "\n", 1, &written, NULL);
    CloseHandle(hLog);
    return 0;
}
