// The launcher's log: one line per entry, appended and closed at once, so
// that a crash loses nothing and several processes may share the file.
#include <qvtoolkit/qvtoolkit.h>

#include <cstdio>
#include <string>

CLogEntry::CLogEntry(LPCSTR lpszText) : m_strText(lpszText) {}

CLog::CLog(LPCSTR lpszName)
{
    InitializeCriticalSection(&m_lock);
    char folder[MAX_PATH] = "";
    if (!GetTempPathA(MAX_PATH, folder))
        folder[0] = '\0';
    const std::string name = lpszName && *lpszName ? lpszName : "qvlaunch.log";
    m_strPath = (std::string(folder) + name).c_str();
}

CLog::~CLog()
{
    DeleteCriticalSection(&m_lock);
}

CLog& CLog::operator<<(const CLogEntry& entry)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u ", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    // An entry is one line: line breaks inside it become blanks.
    std::string line = std::string(stamp) + entry.Text();
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    line += "\r\n";
    EnterCriticalSection(&m_lock);
    HANDLE file = CreateFileA(m_strPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(file);
    }
    LeaveCriticalSection(&m_lock);
    return *this;
}
