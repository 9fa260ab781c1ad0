// The certificate service before a login, and the time stamps of a server
// file: one line "<last write, UTC seconds> <size> <SHA-256 in hex>", so
// that a replaced file shows even when its date is old.
#ifndef QV_FILESTORE_STAMP_H
#define QV_FILESTORE_STAMP_H

#include <string>

namespace filestore {

// Whether a server path names the server's certificate (any case), the one
// file served before a login.
bool IsCertificatePath(const std::string& serverPath);
// The stamp line of a file opened for reading (its handle, which stays
// open); false when it cannot be read.
bool FileStamp(void* file, std::string* line);

}  // namespace filestore

#endif
