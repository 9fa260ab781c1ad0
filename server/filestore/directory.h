// The daemon's connection to the directory, bound as the writer. It is made
// again when an operation finds it broken, so a directory that was stopped
// and started again is used again. Every operation has a limit, its wait
// for the connection included: a directory that does not answer within it
// fails the operation with kDirectoryTimeout, and the connection is made
// again at the next one.
#ifndef QV_FILESTORE_DIRECTORY_H
#define QV_FILESTORE_DIRECTORY_H

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace filestore {

using Attributes = std::map<std::string, std::vector<std::string>>;  // names in lower case
// Attribute names and the values an entry must hold.
using Equalities = std::vector<std::pair<std::string, std::string>>;

class LdapWire;

// The result code of an operation the directory did not answer within the
// limit (LDAP's own for a client's timeout).
constexpr unsigned long kDirectoryTimeout = 0x55;

struct DirEntry {
    std::string dn;
    Attributes attributes;
    // The first value, or "" when the entry lacks the attribute.
    std::string Get(const std::string& name) const;
};

struct Modification {
    enum Op { Add, Delete, Replace } op;
    std::string attribute;
    std::vector<std::string> values;  // none with Replace or Delete: the whole attribute goes
};

class Directory {
public:
    // limitMs: how long each operation may wait for the directory.
    Directory(const std::string& host, int port, const std::string& dn, const std::string& password, int limitMs);
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // The number of entries a filter finds below the base, or -1 with the LDAP
    // result code when the directory does not answer.
    int Count(const std::string& base, const std::string& filter, unsigned long* code);

    // These give the LDAP result code.
    unsigned long Search(const std::string& base, const std::string& filter, const std::vector<std::string>& attributes,
                         std::vector<DirEntry>* entries);
    // The entries below base that hold all the values given: the values
    // are never filter text, so they need no escaping.
    unsigned long FindEqual(const std::string& base, const Equalities& equal, const std::vector<std::string>& attributes,
                            std::vector<DirEntry>* entries);
    unsigned long Add(const std::string& dn, const Attributes& attributes);
    unsigned long Modify(const std::string& dn, const std::vector<Modification>& mods);
    unsigned long Delete(const std::string& dn);

    // Whether a password opens dn: a bind as it on a connection of its own,
    // which the directory checks against the entry's salted hash. The LDAP
    // result code (49 for a wrong password); an empty password is refused
    // with 49 here, since the directory would take it for an anonymous bind.
    // meanwhile, when given, runs at most once, while the directory checks
    // (on another connection: the bind's answer is read after it); it does
    // not run when the check fails before the bind was sent.
    unsigned long CheckPassword(const std::string& dn, const std::string& password,
                                const std::function<void()>& meanwhile = nullptr);

    // The name and the text of a refusal for an operation that failed with
    // rc: "DirectoryTimeout", naming the limit, when the directory did not
    // answer in time, else "DirectoryFailed" and what.
    static const char* FailureName(unsigned long rc);
    // Whether an operation that failed with rc may still be carried out:
    // the directory did not answer it (in time), so a stalled directory may
    // take it when it goes on.
    static bool Unanswered(unsigned long rc);
    std::string FailureText(unsigned long rc, const std::string& what) const;

    // Test faults: before each write (a non-zero answer replaces the write)
    // and after each write that was made.
    void SetWriteHooks(std::function<unsigned long()> before, std::function<void()> after);
    // The same hooks around a write of the store that stands for a directory
    // write (the multimedia records): the forced code, or 0 to go on.
    unsigned long BeforeStoreWrite();
    void AfterStoreWrite();

private:
    unsigned long Write(const std::function<unsigned long(void*, unsigned long long)>& op);
    std::function<unsigned long()> before_;
    std::function<void()> after_;

    template <class Op>
    unsigned long Run(Op op);
    // The tick count by which an operation that starts now must end.
    unsigned long long Deadline() const;
    // An operation on the connection that speaks LDAP itself, made again
    // once on a new connection when the old one broke.
    template <class Op>
    unsigned long RunWire(Op op);
    // A write between the test hooks.
    template <class Op>
    unsigned long Hooked(Op op);
    bool Bound(unsigned long long deadline, unsigned long* code);
    void Drop();

    std::timed_mutex mutex_;
    std::string host_;
    int port_;
    std::string dn_;
    std::string password_;
    const int limitMs_;
    void* ld_ = nullptr;
    // The writer's second connection, for the searches by value, the adds
    // and the deletes: a login's operations, which this makes in a few
    // requests to Wine's server instead of dozens.
    std::unique_ptr<LdapWire> wire_;
    std::timed_mutex checkerMutex_;
    std::unique_ptr<LdapWire> checker_;  // the password checks' connection
};

// Whether a context id can go into a filter as it is: no filter
// metacharacters, nothing unprintable.
bool PlainContextId(const std::string& id);

}  // namespace filestore

#endif
