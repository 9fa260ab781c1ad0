// The local-name check shared by the server link and the designer.
#include "qvlocnam.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The part before the first dot, cut of its trailing blanks, is compared without regard to case,
// so "NUL.ed" and "nul .ed" both count as "nul". QvIsValidLocalName calls this last, with a name
// that is not null.
bool IsDeviceName(const char* lpszName)
{
    // The device names hold whatever follows a dot, so "nul.ed" is "nul".
    std::string base(lpszName, std::strcspn(lpszName, "."));
    while (!base.empty() && (base.back() == ' '))
        base.pop_back();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* device : kDevices)
        if (lstrcmpiA(base.c_str(), device) == 0)
            return true;
    // A port name is a three-letter stem and one digit: "Com1" and "LPT9.txt" match, while "COM"
    // (3 characters) and "COM10" (5) fail the length test and stay usable.
    if (base.size() == 4 && base[3] >= '0' && base[3] <= '9') {
        std::string stem = base.substr(0, 3);
        if (lstrcmpiA(stem.c_str(), "COM") == 0 || lstrcmpiA(stem.c_str(), "LPT") == 0)
            return true;
    }
    return false;
}

// The canonical form of a path, without a trailing backslash; empty when it
// cannot be made.
std::string Canonical(const std::string& path)
{
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    // On success the result leaves out the terminator; when the buffer is too small it is the size
    // needed, so a value of sizeof(full) or more means nothing usable was written.
    if (length == 0 || length >= sizeof(full))
        return std::string();
    std::string result(full, length);
    // A drive root such as "C:\" is 3 characters long and keeps its backslash; without it "C:"
    // would mean the current folder of that drive.
    while (result.size() > 3 && result.back() == '\\')
        result.pop_back();
    return result;
}

}  // namespace

int QvIsValidLocalName(const char* lpszName)
{
    if (lpszName == nullptr)
        return 0;
    size_t length = std::strlen(lpszName);
    if (length == 0 || length > static_cast<size_t>(QV_LOCAL_NAME_MAX))
        return 0;
    for (size_t i = 0; i < length; ++i) {
        // Taken as unsigned, since a plain char above 127 may be negative and would then fall
        // under the control characters.
        unsigned char c = static_cast<unsigned char>(lpszName[i]);
        if (c < 32 || std::strchr("\\/:*?\"<>|", c) != nullptr)
            return 0;
    }
    if (std::strstr(lpszName, "..") != nullptr)
        return 0;
    if (lpszName[length - 1] == '.' || lpszName[length - 1] == ' ')
        return 0;
    return IsDeviceName(lpszName) ? 0 : 1;
}

// Empties the result first, so that each later refusal leaves an empty string, and writes it after
// the last check has passed.
int QvLocalPath(const char* lpszFolder, const char* lpszName, const char* lpszSuffix, char* lpszPath, size_t nSize)
{
    if (lpszPath == nullptr || nSize == 0)
        return 0;
    lpszPath[0] = '\0';
    if (lpszFolder == nullptr || lpszFolder[0] == '\0' || !QvIsValidLocalName(lpszName))
        return 0;
    std::string folder = lpszFolder;
    if (folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    std::string path = folder + lpszName + (lpszSuffix ? lpszSuffix : "");
    // The suffix is the caller's, yet it is checked like the name.
    if (lpszSuffix != nullptr && std::strpbrk(lpszSuffix, "\\/:") != nullptr)
        return 0;
    std::string canonicalFolder = Canonical(folder);
    std::string canonicalPath = Canonical(path);
    if (canonicalFolder.empty() || canonicalPath.empty())
        return 0;
    // The backslash ends the folder's own name: without it "C:\prog" would also be a prefix of
    // "C:\program\x".
    if (canonicalFolder.back() != '\\')
        canonicalFolder += '\\';
    // The path must be longer than the folder, which also keeps the prefix comparison inside the
    // path's text. For "C:\prog\" and "C:\prog\Sales.ed" that is 16 against 8, and the first 8
    // characters are compared.
    if (canonicalPath.size() <= canonicalFolder.size() ||
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, canonicalPath.c_str(),
                       static_cast<int>(canonicalFolder.size()), canonicalFolder.c_str(),
                       static_cast<int>(canonicalFolder.size())) != CSTR_EQUAL)
        return 0;
    if (path.size() + 1 > nSize)
        return 0;
    // The path goes out as joined, not in its canonical form; the size check above ensures that
    // nothing is cut here.
    lstrcpynA(lpszPath, path.c_str(), static_cast<int>(nSize));
    return 1;
}

int QvSplitLibraryName(const char* lpszLibrary, char* lpszName, size_t nSize, long* pId)
{
    if (pId != nullptr)
        *pId = 0;
    if (lpszName == nullptr || nSize == 0)
        return 0;
    lpszName[0] = '\0';
    if (lpszLibrary == nullptr)
        return 0;
    const char* dot = std::strrchr(lpszLibrary, '.');
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - lpszLibrary) : std::strlen(lpszLibrary);
    // The part before the dot needs room for its terminator: "SALES.EU" takes 9 bytes.
    if (length + 1 > nSize)
        return 0;
    std::memcpy(lpszName, lpszLibrary, length);
    lpszName[length] = '\0';
    // This must come before the conversion: for "SALES." strtol would read nothing and stop at the
    // terminator, which looks like a complete number.
    if (dot == nullptr || dot[1] == '\0')
        return 0;
    char* end = nullptr;
    const long nId = std::strtol(dot + 1, &end, 10);
    // Any character left over refuses the ID, so "12x" stops at the "x" and *pId stays 0.
    if (end == nullptr || *end != '\0')
        return 0;
    if (pId != nullptr)
        *pId = nId;
    return 1;
}
