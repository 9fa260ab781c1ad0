// The daemon's connection to the directory, bound as the writer. It is made
// again when an operation finds it broken, so a directory that was stopped
// and started again is used again.
#ifndef QV_FILESTORE_DIRECTORY_H
#define QV_FILESTORE_DIRECTORY_H

#include <mutex>
#include <string>

namespace filestore {

class Directory {
public:
    Directory(const std::string& host, int port, const std::string& dn, const std::string& password);
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // The number of entries a filter finds below the base, or -1 with the LDAP
    // result code when the directory does not answer.
    int Count(const std::string& base, const std::string& filter, unsigned long* code);

private:
    bool Bound(unsigned long* code);
    void Drop();

    std::mutex mutex_;
    std::string host_;
    int port_;
    std::string dn_;
    std::string password_;
    void* ld_ = nullptr;
};

// Whether a context id can go into a filter as it is: no filter
// metacharacters, nothing unprintable.
bool PlainContextId(const std::string& id);

}  // namespace filestore

#endif
