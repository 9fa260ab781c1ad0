/*
 * Judges server paths as text alone, without looking at the disk. MapServerPath turns a path into
 * a Windows path below the root and stops at the first rule it breaks, and PathErrorName gives
 * that refusal a name. OwnerOfPath splits the path by itself, more loosely, so it needs no earlier
 * mapping, and its answer does not mean that MapServerPath would accept the path. The functions
 * share no state.
 */
#include "serverpath.h"

#include <cctype>
#include <vector>

namespace filestore {

const char* PathErrorName(PathError e) {
    switch (e) {
    case PathError::None: return "None";
    case PathError::Empty: return "PathEmpty";
    case PathError::NotBelowStore: return "PathNotBelowStore";
    case PathError::Unc: return "PathUnc";
    case PathError::Colon: return "PathColon";
    case PathError::DotPart: return "PathDotPart";
    case PathError::EmptyPart: return "PathEmptyPart";
    case PathError::DeviceName: return "PathDeviceName";
    case PathError::BadCharacter: return "PathBadCharacter";
    case PathError::TooLong: return "PathTooLong";
    case PathError::TemporaryName: return "PathTemporaryName";
    }
    return "PathRefused";
}

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool IsDeviceName(const std::string& part) {
    // Windows opens the device whatever extension follows the name.
    std::string stem = Upper(part.substr(0, part.find('.')));
    // Blanks before the extension go too: "nul .txt" gives the stem "NUL ", then "NUL".
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* n : kNames)
        if (stem == n)
            return true;
    // "com1.log" is caught by its stem COM1, while "COM10" has five characters and passes.
    if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
        stem[3] >= '0' && stem[3] <= '9')
        return true;
    return false;
}

}  // namespace

bool IsTemporaryName(const std::string& name) {
    // Names are found without regard to case.
    const std::string upper = Upper(name);
    // The last ".PART" counts, and only digits or nothing may follow it: "app.ed.part12" matches,
    // "a.part1.txt" and "a.party" do not.
    const std::size_t at = upper.rfind(".PART");
    if (at == std::string::npos)
        return false;
    for (std::size_t i = at + 5; i < upper.size(); ++i)
        if (upper[i] < '0' || upper[i] > '9')
            return false;
    return true;
}

PathError MapServerPath(const std::string& root, const std::string& serverPath, std::string* local) {
    // Cleared first, so that a refusal leaves no path behind.
    local->clear();
    if (serverPath.empty())
        return PathError::Empty;
    // Must come before the collapsing below, which would turn a leading double backslash into a
    // single one and let the path pass as one of the store.
    if (serverPath.compare(0, 2, "\\\\") == 0)
        return PathError::Unc;
    std::string path;
    for (char c : serverPath)
        if (!(c == '\\' && !path.empty() && path.back() == '\\'))
            path.push_back(c);
    // The length is taken after collapsing, so doubled backslashes count once.
    if (path.size() > kMaxServerPath)
        return PathError::TooLong;
    if (path.find(':') != std::string::npos)
        return PathError::Colon;
    if (path[0] != '\\')
        return PathError::NotBelowStore;

    std::vector<std::string> parts;
    std::string part;
    // The index runs one past the end to close the last part. "\apps\" therefore yields "apps" and
    // an empty part, and "\" alone one empty part.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(path[i]);
        }
    }
    for (const std::string& p : parts) {
        // This comes first because the back() below needs a character; the dot parts come before
        // the trailing dot check, so that ".." is reported as DotPart.
        if (p.empty())
            return PathError::EmptyPart;
        if (p == "." || p == "..")
            return PathError::DotPart;
        for (char c : p) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f || c == '/' || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' ||
                c == '*')
                return PathError::BadCharacter;
        }
        // Windows drops a trailing dot or blank, which would name another file.
        if (p.back() == '.' || p.back() == ' ')
            return PathError::BadCharacter;
        if (IsDeviceName(p))
            return PathError::DeviceName;
        if (IsTemporaryName(p))
            return PathError::TemporaryName;
    }
    *local = root;
    for (const std::string& p : parts)
        *local += "\\" + p;
    return PathError::None;
}

namespace {

// A number as the store names its folders: decimal, no leading zero.
bool FolderNumber(const std::string& part, char letter, int* n) {
    // At most nine digits follow the letter, so the largest number, 999999999, fits an int. "c0"
    // and "c10" pass, "c01" does not. The letter is given in lower case.
    if (part.size() < 2 || part.size() > 10 || std::tolower(static_cast<unsigned char>(part[0])) != letter ||
        (part[1] == '0' && part.size() > 2))
        return false;
    *n = 0;
    for (std::size_t i = 1; i < part.size(); ++i) {
        if (part[i] < '0' || part[i] > '9')
            return false;
        *n = *n * 10 + (part[i] - '0');
    }
    return true;
}

}  // namespace

// Empty parts are dropped and both slashes separate, so "/MMFS//c1/a2/v3" has the same four parts
// as "\mmfs\c1\a2\v3". The count is set for every answer; customer and application hold only for
// Application, since a Malformed path may have set them before it failed.
PathOwner OwnerOfPath(const std::string& serverPath, int* customer, int* application, std::size_t* count) {
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= serverPath.size(); ++i) {
        if (i == serverPath.size() || serverPath[i] == '\\' || serverPath[i] == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(serverPath[i]))));
        }
    }
    *count = parts.size();
    if (parts.empty() || (parts[0] != "apps" && parts[0] != "mmfs"))
        return PathOwner::Other;
    int version = 0;
    // The version folder must be well formed, but its number is not handed back, and parts after
    // it are not examined.
    if (parts.size() < 4 || !FolderNumber(parts[1], 'c', customer) || !FolderNumber(parts[2], 'a', application) ||
        !FolderNumber(parts[3], 'v', &version))
        return PathOwner::Malformed;
    return PathOwner::Application;
}

}  // namespace filestore
