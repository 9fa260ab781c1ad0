// Program folders and description files.
//
// The program-folder and export operations leave the program folder current,
// as their callers expect. The item-description operations work on full paths
// and leave the current directory alone.
#include "qvvif.h"

#include "qvhandle.h"
#include "qvlocnam.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

// A value that does not fit the buffer counts as missing.
BOOL ReadRegistryFolder(const char* lpszValue, char* lpszDir)
{
    return QvReadRegistryFolder(QV_REGISTRY_KEY, lpszValue, lpszDir, QV_PATH_SIZE) ? TRUE : FALSE;
}

// Joins pieces into a 260-character path; false when they do not fit.
bool Join(char* out, const char* a, const char* b, const char* c = "")
{
    int n = std::snprintf(out, QV_PATH_SIZE, "%s%s%s", a, b, c);
    return n >= 0 && n < QV_PATH_SIZE;
}

// The program folder, always ending with a backslash.
void ProgramFolder(char* lpszDir)
{
    if (!GetProgDir(lpszDir) || lpszDir[0] == '\0')
        std::strcpy(lpszDir, QV_DEFAULT_PROG_DIR);
    size_t len = std::strlen(lpszDir);
    if (lpszDir[len - 1] != '\\' && len + 1 < static_cast<size_t>(QV_PATH_SIZE))
        std::strcpy(lpszDir + len, "\\");
}

bool SubFolder(char* lpszDir, const char* lpszSub)
{
    char prog[QV_PATH_SIZE];
    ProgramFolder(prog);
    return Join(lpszDir, prog, lpszSub);
}

void MakeProgramFolderCurrent()
{
    char prog[QV_PATH_SIZE];
    ProgramFolder(prog);
    SetCurrentDirectoryA(prog);
}

// A name from a caller stays inside its folder and matches only itself.
bool IsPlainName(const char* lpszName)
{
    return lpszName != nullptr && lpszName[0] != '\0' && std::strpbrk(lpszName, "\\/:*?\"<>|") == nullptr;
}

bool EndsWithNoCase(const char* s, const char* suffix)
{
    size_t n = std::strlen(s), m = std::strlen(suffix);
    return n >= m && lstrcmpiA(s + n - m, suffix) == 0;
}

bool StartsWithNoCase(const char* s, const char* prefix)
{
    int m = static_cast<int>(std::strlen(prefix));
    return static_cast<int>(std::strlen(s)) >= m &&
           CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, s, m, prefix, m) == CSTR_EQUAL;
}

bool FileExists(const char* folder, const char* name, const char* ext)
{
    char file[QV_PATH_SIZE];
    if (!Join(file, name, ext))
        return false;
    QvFileSearch search;
    WIN32_FIND_DATAA fd;
    return search.Begin(folder, file, file, file, fd) && lstrcmpiA(fd.cFileName, file) == 0;
}

// The first line of a description file, at most 99 characters.
bool ReadFirstLine(const char* lpszPath, char* lpszDescription)
{
    lpszDescription[0] = '\0';
    QvFile f(std::fopen(lpszPath, "rt"));
    if (f == nullptr)
        return false;
    if (std::fgets(lpszDescription, QV_DESCRIPTION_SIZE, f.get()) == nullptr)
        lpszDescription[0] = '\0';
    lpszDescription[std::strcspn(lpszDescription, "\r\n")] = '\0';
    return true;
}

// Creates the file (never over an existing one) with the text and one NUL.
bool WriteDescription(const char* lpszPath, const char* lpszText)
{
    int fd = _open(lpszPath, _O_CREAT | _O_EXCL | _O_WRONLY | _O_TEXT, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return false;
    FILE* f = _fdopen(fd, "wt");
    if (f == nullptr) {
        _close(fd);
        return false;
    }
    bool ok = std::fputs(lpszText ? lpszText : "", f) >= 0 && std::fputc('\0', f) != EOF;
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

// Voice items are named with a lower-case 'v'; every other item is a fax item.
bool ItemFolder(const char* lpszItem, char* lpszFolder)
{
    return IsPlainName(lpszItem) && SubFolder(lpszFolder, lpszItem[0] == 'v' ? "Voice\\" : "Fax\\");
}

bool ItemDescriptionPath(const char* lpszItem, char* lpszPath)
{
    char folder[QV_PATH_SIZE];
    return ItemFolder(lpszItem, folder) && Join(lpszPath, folder, lpszItem, ".dsc");
}

// Library name (the file's name up to its last dot: a dot before it is the
// application name's own) and description of a found export file.
BOOL ExportMatch(bool found, const WIN32_FIND_DATAA& fd, char* lpszName, char* lpszDescription)
{
    MakeProgramFolderCurrent();
    lpszName[0] = '\0';
    lpszDescription[0] = '\0';
    if (!found)
        return FALSE;
    QvSplitLibraryName(fd.cFileName, lpszName, QV_PATH_SIZE, nullptr);
    char prog[QV_PATH_SIZE], dsc[QV_PATH_SIZE];
    ProgramFolder(prog);
    if (Join(dsc, prog, lpszName, ".dsc"))
        ReadFirstLine(dsc, lpszDescription);
    return TRUE;
}

// The extensions of the files the session keeps for an application: the
// design file, the writer's new file, copy and backup, the build's source
// and outputs, and the description.
const char* const kApplicationExtensions[] = {".ed", ".new", ".nbk", ".BAK", ".tsl", ".run", ".rll", ".dsc"};

// The exact path of one of the application's files; false for a name that
// is no local name.
bool ApplicationFilePath(const char* lpszName, const char* lpszExt, char* lpszPath)
{
    char prog[QV_PATH_SIZE];
    ProgramFolder(prog);
    return QvLocalPath(prog, lpszName, lpszExt, lpszPath, QV_PATH_SIZE) != 0;
}

bool IsOrdinaryFile(const char* lpszPath)
{
    const DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    const DWORD attributes = GetFileAttributesA(lpszPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotOrdinary) == 0;
}

}  // namespace

BOOL GetProgDir(char* lpszDir) { return ReadRegistryFolder("ProgDir", lpszDir); }

BOOL GetIncludeDir(char* lpszDir) { return ReadRegistryFolder("IncludeDir", lpszDir); }

BOOL GetHelpDir(char* lpszDir) { return ReadRegistryFolder("HelpDir", lpszDir); }

void GetProgramFolder(char* lpszDir) { ProgramFolder(lpszDir); }

bool QvFileSearch::IsMatch(const WIN32_FIND_DATAA& fd) const
{
    const DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (fd.dwFileAttributes & kNotOrdinary) == 0 && EndsWithNoCase(fd.cFileName, m_suffix) &&
           StartsWithNoCase(fd.cFileName, m_prefix);
}

bool QvFileSearch::Begin(const char* folder, const char* pattern, const char* suffix, const char* prefix,
                         WIN32_FIND_DATAA& fd)
{
    End();
    std::snprintf(m_suffix, sizeof m_suffix, "%s", suffix);
    std::snprintf(m_prefix, sizeof m_prefix, "%s", prefix);
    char path[QV_PATH_SIZE];
    if (!Join(path, folder, pattern))
        return false;
    m_find.reset(FindFirstFileA(path, &fd));
    if (!m_find)
        return false;
    return IsMatch(fd) || Continue(fd);
}

bool QvFileSearch::Continue(WIN32_FIND_DATAA& fd)
{
    while (m_find) {
        if (!FindNextFileA(m_find.get(), &fd)) {
            End();
            return false;
        }
        if (IsMatch(fd))
            return true;
    }
    return false;
}

BOOL FindFirstProgramFile(QvFileSearch& search, char* lpszPath)
{
    lpszPath[0] = '\0';
    char prog[QV_PATH_SIZE];
    ProgramFolder(prog);
    SetCurrentDirectoryA(prog);
    WIN32_FIND_DATAA fd;
    return search.Begin(prog, "*.ed", ".ed", "", fd) && Join(lpszPath, prog, fd.cFileName);
}

BOOL FindNextProgramFile(QvFileSearch& search, char* lpszPath)
{
    lpszPath[0] = '\0';
    char prog[QV_PATH_SIZE];
    ProgramFolder(prog);
    SetCurrentDirectoryA(prog);
    WIN32_FIND_DATAA fd;
    return search.Continue(fd) && Join(lpszPath, prog, fd.cFileName);
}

BOOL IsApplicationFile(const char* lpszName, const char* lpszFile)
{
    char owner[QV_PATH_SIZE];
    return lpszName != nullptr && ApplicationOfFile(lpszFile, owner) && lstrcmpiA(owner, lpszName) == 0;
}

BOOL ApplicationOfFile(const char* lpszFile, char* lpszName)
{
    lpszName[0] = '\0';
    if (!IsPlainName(lpszFile))
        return FALSE;
    for (const char* ext : kApplicationExtensions) {
        if (!EndsWithNoCase(lpszFile, ext))
            continue;
        const size_t length = std::strlen(lpszFile) - std::strlen(ext);
        if (length == 0 || length >= static_cast<size_t>(QV_PATH_SIZE))
            return FALSE;
        std::memcpy(lpszName, lpszFile, length);
        lpszName[length] = '\0';
        if (QvIsValidLocalName(lpszName))
            return TRUE;
        lpszName[0] = '\0';
        return FALSE;
    }
    return FALSE;
}

BOOL ApplicationFilesExist(const char* lpszName)
{
    char path[QV_PATH_SIZE];
    for (const char* ext : kApplicationExtensions)
        if (ApplicationFilePath(lpszName, ext, path) && IsOrdinaryFile(path))
            return TRUE;
    return FALSE;
}

void DeleteApplicationFiles(const char* lpszName)
{
    char path[QV_PATH_SIZE];
    for (const char* ext : kApplicationExtensions)
        if (ApplicationFilePath(lpszName, ext, path) && IsOrdinaryFile(path))
            DeleteFileA(path);
}

BOOL RenameApplicationFiles(const char* lpszFrom, const char* lpszTo)
{
    char from[QV_PATH_SIZE], to[QV_PATH_SIZE];
    // The design file first: without it nothing else is moved.
    for (const char* ext : kApplicationExtensions) {
        if (!ApplicationFilePath(lpszFrom, ext, from) || !ApplicationFilePath(lpszTo, ext, to))
            return FALSE;
        if (!IsOrdinaryFile(from))
            continue;
        if (!MoveFileA(from, to))
            return FALSE;
    }
    return TRUE;
}

BOOL CreateProgramDescription(const char* lpszName, const char* lpszText)
{
    char prog[QV_PATH_SIZE], path[QV_PATH_SIZE];
    ProgramFolder(prog);
    SetCurrentDirectoryA(prog);
    return IsPlainName(lpszName) && Join(path, prog, lpszName, ".dsc") && WriteDescription(path, lpszText);
}

BOOL ProgramDescriptionExists(const char* lpszName)
{
    char prog[QV_PATH_SIZE];
    ProgramFolder(prog);
    SetCurrentDirectoryA(prog);
    return IsPlainName(lpszName) && FileExists(prog, lpszName, ".dsc");
}

BOOL ReadProgramDescription(const char* lpszName, char* lpszDescription)
{
    lpszDescription[0] = '\0';
    char prog[QV_PATH_SIZE], path[QV_PATH_SIZE];
    ProgramFolder(prog);
    return IsPlainName(lpszName) && Join(path, prog, lpszName, ".dsc") && ReadFirstLine(path, lpszDescription);
}

BOOL CreateExportFile(const char* lpszName)
{
    char exp[QV_PATH_SIZE], name[QV_PATH_SIZE], tpl[QV_PATH_SIZE], rll[QV_PATH_SIZE];
    BOOL made = FALSE;
    if (SubFolder(exp, "Export\\") && IsPlainName(lpszName)) {
        SetCurrentDirectoryA(exp);
        // A library name ("<application>.<ID>") or a file name: what follows
        // the last dot goes, the application name's own dots stay.
        QvSplitLibraryName(lpszName, name, sizeof name, nullptr);
        if (name[0] != '\0' && Join(tpl, exp, "rll.tpl") && Join(rll, exp, name, ".rll"))
            made = CopyFileA(tpl, rll, TRUE);
    }
    MakeProgramFolderCurrent();
    return made;
}

BOOL FindFirstExportFile(QvFileSearch& search, char* lpszName, char* lpszDescription)
{
    char exp[QV_PATH_SIZE];
    WIN32_FIND_DATAA fd;
    bool found = false;
    if (SubFolder(exp, "Export\\")) {
        SetCurrentDirectoryA(exp);
        found = search.Begin(exp, "*.rll", ".rll", "", fd);
    } else {
        search.End();
    }
    return ExportMatch(found, fd, lpszName, lpszDescription);
}

BOOL FindNextExportFile(QvFileSearch& search, char* lpszName, char* lpszDescription)
{
    char exp[QV_PATH_SIZE];
    if (SubFolder(exp, "Export\\"))
        SetCurrentDirectoryA(exp);
    WIN32_FIND_DATAA fd;
    bool found = search.Continue(fd);
    return ExportMatch(found, fd, lpszName, lpszDescription);
}

BOOL ReadItemDescription(const char* lpszItem, char* lpszDescription)
{
    lpszDescription[0] = '\0';
    char folder[QV_PATH_SIZE], path[QV_PATH_SIZE];
    if (!ItemFolder(lpszItem, folder) || !FileExists(folder, lpszItem, ".dsc") || !Join(path, folder, lpszItem, ".dsc"))
        return FALSE;
    return ReadFirstLine(path, lpszDescription);
}

BOOL WriteItemDescription(const char* lpszItem, const char* lpszText)
{
    char path[QV_PATH_SIZE];
    if (!ItemDescriptionPath(lpszItem, path))
        return FALSE;
    DeleteFileA(path);
    return WriteDescription(path, lpszText);
}

BOOL ReplaceItemDescription(const char* lpszItem, const char* lpszText)
{
    char path[QV_PATH_SIZE];
    if (!ItemDescriptionPath(lpszItem, path) || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    return WriteItemDescription(lpszItem, lpszText);
}

void DeleteItemDescription(const char* lpszItem)
{
    char path[QV_PATH_SIZE];
    if (ItemDescriptionPath(lpszItem, path))
        DeleteFileA(path);
}
