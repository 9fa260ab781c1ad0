// Server paths: the backslash paths the directory hands out, relative to the
// store root ("\apps\c1\a12\v50101\app.ed").
#ifndef QV_FILESTORE_SERVERPATH_H
#define QV_FILESTORE_SERVERPATH_H

#include <string>

namespace filestore {

enum class PathError {
    None,
    Empty,
    NotBelowStore,  // does not start with one backslash
    Unc,            // starts with two backslashes
    Colon,          // a drive letter or a stream name
    DotPart,        // "." or ".."
    EmptyPart,      // a trailing backslash
    DeviceName,     // CON, NUL, COM1 ... with or without an extension
    BadCharacter,   // control characters, / < > " | ? *, a part ending in a dot or blank
    TooLong,        // over kMaxServerPath characters
    TemporaryName,  // a name the daemon gives a file while it is written
};

// The longest server path: it must fit the narrowest field that holds one.
constexpr std::size_t kMaxServerPath = 100;

const char* PathErrorName(PathError e);

// Whether a file name is one the daemon writes a file under until it is
// whole ("app.ed.part", "app.ed.part12"): such a file is never served, and
// none outlives a start of the daemon.
bool IsTemporaryName(const std::string& name);

// Collapses doubled backslashes, checks the path and gives the Windows path
// below root (root without a trailing backslash).
PathError MapServerPath(const std::string& root, const std::string& serverPath, std::string* local);

// Whose files a server path names. "\apps\c<C>\a<A>\v<V>..." and
// "\mmfs\c<C>\a<A>\v<V>..." (in any letter case, as the store's folders are
// found) belong to application A of customer C; any other path in those two
// folders is Malformed, and a path elsewhere is Other. parts gives how many
// parts the path has ("\mmfs\c1\a2\v3" has four).
enum class PathOwner { Other, Application, Malformed };
PathOwner OwnerOfPath(const std::string& serverPath, int* customer, int* application, std::size_t* parts);

}  // namespace filestore

#endif
