// How a session is found: by the SHA-256 of its context id. The directory
// keeps only this hash, so no read of it yields an id that opens a session;
// the daemon and the directory bean look a session up by equality on it.
#ifndef QV_FILESTORE_SESSIONHASH_H
#define QV_FILESTORE_SESSIONHASH_H

#include <string>

namespace filestore {

// 64 lower-case hex digits, or "" when the system cannot hash.
std::string ContextIdHash(const std::string& contextId);
// Whether a text has the form of such a hash.
bool IsContextIdHash(const std::string& text);

}  // namespace filestore

#endif
