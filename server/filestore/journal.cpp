#include "journal.h"

#include <windows.h>

#include <cstdio>

namespace filestore {

Journal::Journal(const std::string& folder) : folder_(folder) {
    CreateDirectoryA(folder_.c_str(), nullptr);
}

std::string Journal::File(int c, int a) const {
    return folder_ + "\\c" + std::to_string(c) + "-a" + std::to_string(a);
}

// A killed process leaves a write that returned whole: the note needs no
// flush to the disk, only to have been written before the first change.
bool Journal::Begin(int c, int a, const std::string& op) {
    HANDLE h = CreateFileA(File(c, a).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, op.data(), static_cast<DWORD>(op.size()), &written, nullptr) && written == op.size();
    CloseHandle(h);
    return ok;
}

void Journal::End(int c, int a) {
    DeleteFileA(File(c, a).c_str());
}

std::string Journal::Noted(int c, int a) const {
    HANDLE h = CreateFileA(File(c, a).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    char buf[32];
    DWORD n = 0;
    std::string op;
    if (ReadFile(h, buf, sizeof buf, &n, nullptr))
        op.assign(buf, n);
    CloseHandle(h);
    // A note cut short still says that something began.
    return op.empty() ? std::string("?") : op;
}

std::vector<Journal::Entry> Journal::Pending() const {
    std::vector<Entry> pending;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((folder_ + "\\c*-a*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return pending;
    do {
        int c = 0, a = 0;
        char end = 0;
        if (std::sscanf(d.cFileName, "c%d-a%d%c", &c, &a, &end) == 2)
            pending.push_back({c, a, Noted(c, a)});
    } while (FindNextFileA(h, &d));
    FindClose(h);
    return pending;
}

}  // namespace filestore
