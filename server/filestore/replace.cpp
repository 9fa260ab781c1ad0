/*
 * Swaps new versions of files into place by rename while readers hold the old ones open. Opens
 * take one lock shared and a swap takes it exclusive, so no open through this class falls between
 * the two renames of a swap. A swap that has to move the old version aside first writes its path
 * to a note beside it. At start-up those notes tell which old versions to move back before the
 * folder is emptied.
 */
#include "replace.h"

#include <windows.h>

namespace filestore {

namespace {

const char kNote[] = ".from";

// Flushes before it reports success, because the note has to be on disk before the rename it
// describes. A short write counts as failure.
bool WriteNote(const std::string& note, const std::string& text) {
    HANDLE h = CreateFileA(note.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size() && FlushFileBuffers(h);
    CloseHandle(h);
    return ok;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Lets the header declare the lock as a plain pointer without windows.h. A null pointer is an SRW
// lock's valid unlocked state, so names_ needs no set-up call.
PSRWLOCK Srw(void** lock) {
    static_assert(sizeof(SRWLOCK) == sizeof(void*), "an SRW lock is one pointer");
    return reinterpret_cast<PSRWLOCK>(lock);
}

}  // namespace

FileReplacer::FileReplacer(const std::string& aside) : aside_(aside) {
    CreateDirectoryA(aside_.c_str(), nullptr);
}

FileReplacer::~FileReplacer() = default;

void* FileReplacer::OpenForReading(const std::string& path) {
    AcquireSRWLockShared(Srw(&names_));
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Saved before the unlock, so that the caller reads the error of the open and not of a later
    // call.
    const DWORD error = GetLastError();
    ReleaseSRWLockShared(Srw(&names_));
    SetLastError(error);
    return h;
}

bool FileReplacer::Put(const std::string& temp, const std::string& path) {
    AcquireSRWLockExclusive(Srw(&names_));
    bool ok = MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    // With no file at path, the rename failed for some other reason and moving aside would not
    // help.
    if (!ok && Exists(path)) {
        // Someone reads the old version: it moves aside, noted, so that a
        // daemon ended before the new one is in place gives it back.
        const std::string old = aside_ + "\\" + std::to_string(++next_), note = old + kNote;
        // The note comes first: if the process ends between the two steps, path still has its file
        // and Recover leaves it alone.
        if (WriteNote(note, path) && MoveFileExA(path.c_str(), old.c_str(), 0)) {
            ok = MoveFileExA(temp.c_str(), path.c_str(), 0) != 0;
            if (ok)
                DeleteFileA(old.c_str());  // gone once its last reader closes it
            else
                MoveFileExA(old.c_str(), path.c_str(), 0);
        }
        DeleteFileA(note.c_str());
    }
    ReleaseSRWLockExclusive(Srw(&names_));
    if (!ok)
        DeleteFileA(temp.c_str());
    return ok;
}

void FileReplacer::Recover(std::vector<std::string>* done) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((aside_ + "\\*").c_str(), &d);
    // The names are gathered first, so that the renames and deletions below don't change the
    // folder while it is being listed.
    std::vector<std::string> names;
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(d.cFileName);
        } while (FindNextFileA(h, &d));
        FindClose(h);
    }
    // sizeof counts the closing zero, so this is 5: "7.from" leads to the old version "7".
    const std::size_t noteLength = sizeof kNote - 1;
    for (const std::string& name : names) {
        if (name.size() <= noteLength || name.compare(name.size() - noteLength, noteLength, kNote) != 0)
            continue;
        const std::string old = aside_ + "\\" + name.substr(0, name.size() - noteLength);
        const std::string path = ReadWhole(*this, aside_ + "\\" + name);
        // An existing path means that the swap finished or never began, so the old version is not
        // needed.
        if (!path.empty() && Exists(old) && !Exists(path) && MoveFileExA(old.c_str(), path.c_str(), 0))
            done->push_back(path);
    }
    for (const std::string& name : names)
        DeleteFileA((aside_ + "\\" + name).c_str());
}

std::string ReadWhole(FileReplacer& files, const std::string& path) {
    std::string text;
    HANDLE h = files.OpenForReading(path);
    if (h == INVALID_HANDLE_VALUE)
        return text;
    char buf[4096];
    DWORD n = 0;
    // A successful read of zero bytes marks the end of the file.
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        text.append(buf, n);
    CloseHandle(h);
    return text;
}

}  // namespace filestore
