/*
 * Carries out directory operations over three connections and turns each outcome into an LDAP
 * result code. Search and Modify go through Run on the winldap handle ld_, while FindEqual, Add
 * and Delete go through RunWire on wire_; both take mutex_, so one such operation runs at a time.
 * CheckPassword has checker_ and a mutex of its own, so it can run beside them. Run and RunWire
 * try an operation a second time when its connection broke, and writes pass through Hooked first,
 * outside the lock.
 */
#include "directory.h"

#include "ldapwire.h"

#include <windows.h>
#include <winldap.h>
// After winldap.h, which declares the types it uses.
#include <winber.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace filestore {

namespace {

// A connection that broke is made again once; one that timed out is made
// again by the next operation, since the limit of this one has passed.
bool Broken(ULONG rc) {
    return rc == LDAP_SERVER_DOWN || rc == LDAP_UNAVAILABLE || rc == LDAP_CONNECT_ERROR;
}

// Waits until the tick count reaches deadline for the whole answer to
// request id; gives its result code, and the answer in *res (to be freed)
// when one came. An answer that does not come in time is abandoned.
ULONG AwaitAnswer(LDAP* ld, ULONG id, unsigned long long deadline, LDAPMessage** res) {
    *res = nullptr;
    const unsigned long long now = GetTickCount64();
    // Without the comparison, a deadline already past would wrap to a huge unsigned wait. With
    // nothing left the wait is zero, and ldap_result only looks for an answer that is already
    // there.
    const unsigned long long left = deadline > now ? deadline - now : 0;
    l_timeval wait;
    // The rest is split into whole seconds and microseconds: 2500 ms becomes 2 s and 500000 us.
    wait.tv_sec = static_cast<LONG>(left / 1000);
    wait.tv_usec = static_cast<LONG>((left % 1000) * 1000);
    const ULONG type = ldap_result(ld, id, LDAP_MSG_ALL, &wait, res);
    if (type == 0) {
        if (*res)
            ldap_msgfree(*res);
        *res = nullptr;
        ldap_abandon(ld, id);
        return kDirectoryTimeout;
    }
    // No answer can be read: the connection is gone, and is made again.
    if (type == static_cast<ULONG>(-1) || !*res)
        return LDAP_SERVER_DOWN;
    // The last argument 0 leaves the answer allocated, since the caller still reads it and frees
    // it.
    return ldap_result2error(ld, *res, 0);
}

// The cast to unsigned char matters: tolower is undefined for the negative values that a plain
// char may hold.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Value arrays that outlive the call that passes them.
struct Values {
    explicit Values(const std::vector<std::string>& v) {
        for (const std::string& s : v)
            ptrs.push_back(const_cast<PCHAR>(s.c_str()));
        ptrs.push_back(nullptr);
    }
    std::vector<PCHAR> ptrs;
};

}  // namespace

// No winldap handle is opened here: ld_ stays null until the first operation that needs it calls
// Bound. A limit of zero or less becomes 1 ms.
Directory::Directory(const std::string& host, int port, const std::string& dn, const std::string& password,
                     int limitMs)
    : host_(host),
      port_(port),
      dn_(dn),
      password_(password),
      limitMs_(limitMs > 0 ? limitMs : 1),
      wire_(new LdapWire(host, port, dn, password)),
      checker_(new LdapWire(host, port, std::string(), std::string())) {}

Directory::~Directory() {
    Drop();
}

// Unbinding closes the connection and frees the handle, so ld_ must become null: that makes a
// second call harmless and tells Bound to connect again. Apart from the destructor, callers hold
// mutex_.
void Directory::Drop() {
    if (ld_)
        ldap_unbind(static_cast<LDAP*>(ld_));
    ld_ = nullptr;
}

unsigned long long Directory::Deadline() const {
    return GetTickCount64() + static_cast<unsigned long long>(limitMs_);
}

// A lost connection counts like a timeout, because the request may have arrived before the
// connection went and only its answer be missing.
bool Directory::Unanswered(unsigned long rc) {
    return rc == kDirectoryTimeout || rc == kWireDown || Broken(rc);
}

const char* Directory::FailureName(unsigned long rc) {
    return rc == kDirectoryTimeout ? "DirectoryTimeout" : "DirectoryFailed";
}

std::string Directory::FailureText(unsigned long rc, const std::string& what) const {
    if (rc != kDirectoryTimeout)
        return what;
    // Rounded up to whole seconds, so 1500 ms reads as 2 s and a limit under a second as 1 s, not
    // 0 s.
    return what + ": the directory did not answer within " + std::to_string((limitMs_ + 999) / 1000) + " s";
}

// Makes sure ld_ is connected and bound, and does nothing when it already is. The caller holds
// mutex_. ld_ is set only after the bind succeeded, so a non-null ld_ means a handle that has been
// bound; on failure the new handle is released and *code tells why.
bool Directory::Bound(unsigned long long deadline, unsigned long* code) {
    if (ld_)
        return true;
    LDAP* ld = ldap_initA(const_cast<PCHAR>(host_.c_str()), static_cast<ULONG>(port_));
    if (!ld) {
        *code = LDAP_SERVER_DOWN;
        return false;
    }
    ULONG version = LDAP_VERSION3;
    // Has to come before the bind, since winldap otherwise speaks version 2.
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    const ULONG id = ldap_simple_bindA(ld, const_cast<PCHAR>(dn_.c_str()), const_cast<PCHAR>(password_.c_str()));
    ULONG rc = LDAP_SERVER_DOWN;
    // An id of -1 means that the bind was not sent, so there is no answer to wait for and rc stays
    // LDAP_SERVER_DOWN.
    if (id != static_cast<ULONG>(-1)) {
        LDAPMessage* res = nullptr;
        rc = AwaitAnswer(ld, id, deadline, &res);
        if (res)
            ldap_msgfree(res);
    }
    if (rc != LDAP_SUCCESS) {
        ldap_unbind(ld);
        *code = rc;
        return false;
    }
    ld_ = ld;
    return true;
}

// The checks share one connection that does nothing but bind: each bind
// replaces the last one's identity, and a new connection per check cost more
// than the check. The bind is sent, and its answer read once meanwhile has
// run.
unsigned long Directory::CheckPassword(const std::string& dn, const std::string& password,
                                       const std::function<void()>& meanwhile) {
    if (password.empty())
        return LDAP_INVALID_CREDENTIALS;
    // Held until the return, while meanwhile runs as well. So meanwhile may use the other
    // operations, which lock mutex_, but must not call CheckPassword on the same object: a thread
    // may not lock a timed_mutex it already owns.
    std::unique_lock<std::timed_mutex> lock(checkerMutex_, std::chrono::milliseconds(limitMs_));
    if (!lock.owns_lock())
        return kDirectoryTimeout;
    bool ran = false;
    unsigned long rc = LDAP_SERVER_DOWN;
    // A connection that broke (the directory was stopped and started
    // again) has closed itself: the second attempt makes a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int id = 0;
        checker_->SetDeadline(Deadline());
        rc = checker_->SendBind(dn, password, &id);
        if (rc == 0) {
            // ran outlives the attempt: if the connection breaks after meanwhile has run, the
            // second attempt sends the bind again without running it twice.
            if (meanwhile && !ran) {
                ran = true;
                meanwhile();
            }
            // The answer has its own limit from here: meanwhile had its own.
            checker_->SetDeadline(Deadline());
            rc = checker_->Result(id);
        }
        if (!Broken(rc))
            return rc;
        checker_->Close();
    }
    return rc;
}

// The name is compared as it stands, and Search stores names in lower case, so ask for them in
// lower case.
std::string DirEntry::Get(const std::string& name) const {
    const auto it = attributes.find(name);
    return it == attributes.end() || it->second.empty() ? std::string() : it->second[0];
}


// One operation, made again once on a new connection when the old one broke
// (the directory was stopped and started again).
template <class Op>
unsigned long Directory::Run(Op op) {
    // Taken before the lock, so the wait for other operations uses up the same limit, and a second
    // attempt gets only what is left. With a limit of 5000 ms, 1000 spent on the lock and 1000 on
    // an attempt that broke, 3000 remain.
    const unsigned long long deadline = Deadline();
    std::unique_lock<std::timed_mutex> lock(mutex_, std::chrono::milliseconds(limitMs_));
    if (!lock.owns_lock())
        return kDirectoryTimeout;
    unsigned long rc = LDAP_SERVER_DOWN;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A failed bind ends the operation at once, whatever its code. The second attempt is for
        // an operation that broke on a connection already bound, such as one that went stale since
        // its last use.
        if (!Bound(deadline, &rc)) {
            if (rc == kDirectoryTimeout)
                Drop();
            return rc;
        }
        rc = op(static_cast<LDAP*>(ld_), deadline);
        if (rc == kDirectoryTimeout)
            Drop();
        if (!Broken(rc))
            return rc;
        Drop();
    }
    return rc;
}

unsigned long Directory::Search(const std::string& base, const std::string& filter,
                                const std::vector<std::string>& attributes, std::vector<DirEntry>* entries) {
    return Run([&](LDAP* ld, unsigned long long deadline) -> ULONG {
        // Cleared inside the operation because Run may call it twice, and entries from a first
        // attempt must not stay in the result.
        entries->clear();
        Values names(attributes);
        LDAPMessage* res = nullptr;
        ULONG id = 0;
        // The zeros ask for values as well as names and set no time or size limit in the request;
        // the time is limited by AwaitAnswer.
        ULONG rc = ldap_search_extA(ld, const_cast<PCHAR>(base.c_str()), LDAP_SCOPE_SUBTREE,
                                    const_cast<PCHAR>(filter.c_str()), names.ptrs.data(), 0, nullptr, nullptr, 0, 0,
                                    &id);
        if (rc == LDAP_SUCCESS)
            rc = AwaitAnswer(ld, id, deadline, &res);
        if (rc == LDAP_SUCCESS) {
            for (LDAPMessage* e = ldap_first_entry(ld, res); e; e = ldap_next_entry(ld, e)) {
                DirEntry entry;
                if (PCHAR dn = ldap_get_dnA(ld, e)) {
                    entry.dn = dn;
                    ldap_memfreeA(dn);
                }
                BerElement* ber = nullptr;
                for (PCHAR a = ldap_first_attributeA(ld, e, &ber); a; a = ldap_next_attributeA(ld, e, ber)) {
                    if (PCHAR* v = ldap_get_valuesA(ld, e, a)) {
                        // An attribute without values gets no key at all, so Get gives the same
                        // result for it as for one the entry lacks.
                        for (PCHAR* p = v; *p; ++p)
                            entry.attributes[Lower(a)].push_back(*p);
                        ldap_value_freeA(v);
                    }
                    ldap_memfreeA(a);
                }
                // The 0 frees only the cursor over the attributes; the buffer it walks belongs to
                // res, which is freed below.
                if (ber)
                    ber_free(ber, 0);
                entries->push_back(entry);
            }
        }
        if (res)
            ldap_msgfree(res);
        return rc;
    });
}

// The counterpart of Run for wire_: the deadline is again taken before the lock and set once for
// both attempts. op may be called twice, so it must be able to start afresh.
template <class Op>
unsigned long Directory::RunWire(Op op) {
    const unsigned long long deadline = Deadline();
    std::unique_lock<std::timed_mutex> lock(mutex_, std::chrono::milliseconds(limitMs_));
    if (!lock.owns_lock())
        return kDirectoryTimeout;
    unsigned long rc = LDAP_SERVER_DOWN;
    wire_->SetDeadline(deadline);
    for (int attempt = 0; attempt < 2; ++attempt) {
        rc = op(*wire_);
        if (!Broken(rc))
            return rc;
        wire_->Close();
    }
    return rc;
}

unsigned long Directory::FindEqual(const std::string& base, const Equalities& equal,
                                   const std::vector<std::string>& attributes, std::vector<DirEntry>* entries) {
    return RunWire([&](LdapWire& wire) { return wire.Search(base, equal, attributes, entries); });
}

// The hooks are not guarded by mutex_, so set them before other threads use this object.
void Directory::SetWriteHooks(std::function<unsigned long()> before, std::function<void()> after) {
    before_ = before;
    after_ = after;
}

unsigned long Directory::BeforeStoreWrite() {
    return before_ ? before_() : 0;
}

void Directory::AfterStoreWrite() {
    if (after_)
        after_();
}

// A non-zero code from before_ becomes the result, and neither op nor after_ runs: a forced
// kDirectoryTimeout looks to the caller like a real one, yet nothing was sent. Both hooks run
// without mutex_, which op takes for itself.
template <class Op>
unsigned long Directory::Hooked(Op op) {
    if (before_) {
        const unsigned long forced = before_();
        if (forced != 0)
            return forced;
    }
    const unsigned long rc = op();
    if (after_ && rc == LDAP_SUCCESS)
        after_();
    return rc;
}

unsigned long Directory::Write(const std::function<unsigned long(void*, unsigned long long)>& op) {
    return Hooked([&] { return Run([&](LDAP* ld, unsigned long long deadline) -> ULONG { return op(ld, deadline); }); });
}

unsigned long Directory::Add(const std::string& dn, const Attributes& attributes) {
    return Hooked([&] { return RunWire([&](LdapWire& wire) { return wire.Add(dn, attributes); }); });
}

unsigned long Directory::Modify(const std::string& dn, const std::vector<Modification>& changes) {
    return Write([&](void* handle, unsigned long long deadline) -> unsigned long {
        LDAP* ld = static_cast<LDAP*>(handle);
        std::vector<Values> values;
        values.reserve(changes.size());
        // Sized once and not grown, because list keeps the addresses of its elements. All these
        // arrays point into changes and last until the answer is in, as Run returns only then.
        std::vector<LDAPModA> mods(changes.size());
        std::vector<LDAPModA*> list;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            values.emplace_back(changes[i].values);
            mods[i].mod_op = changes[i].op == Modification::Add      ? LDAP_MOD_ADD
                             : changes[i].op == Modification::Delete ? LDAP_MOD_DELETE
                                                                     : LDAP_MOD_REPLACE;
            mods[i].mod_type = const_cast<PCHAR>(changes[i].attribute.c_str());
            // With no values the pointer itself is null, which makes a Replace or Delete remove
            // the whole attribute, rather than pointing to an array that holds only the closing
            // null.
            mods[i].mod_vals.modv_strvals = changes[i].values.empty() ? nullptr : values.back().ptrs.data();
            list.push_back(&mods[i]);
        }
        list.push_back(nullptr);
        ULONG id = 0;
        ULONG rc = ldap_modify_extA(ld, const_cast<PCHAR>(dn.c_str()), list.data(), nullptr, nullptr, &id);
        LDAPMessage* res = nullptr;
        if (rc == LDAP_SUCCESS)
            rc = AwaitAnswer(ld, id, deadline, &res);
        if (res)
            ldap_msgfree(res);
        return rc;
    });
}

unsigned long Directory::Delete(const std::string& dn) {
    return Hooked([&] { return RunWire([&](LdapWire& wire) { return wire.Delete(dn); }); });
}

int Directory::Count(const std::string& base, const std::string& filter, unsigned long* code) {
    // In LDAP the name 1.1 asks for no attributes, so only the names of the entries travel. A
    // result of 0 means that the search worked and found nothing, unlike -1.
    std::vector<DirEntry> entries;
    *code = Search(base, filter, {"1.1"}, &entries);
    return *code == LDAP_SUCCESS ? static_cast<int>(entries.size()) : -1;
}

// Accepts 1 to 64 characters, each an ASCII letter, a digit, '-', '_' or '.'. So "a.b-1" passes,
// while "ab*" does not, since the star would act as a wildcard in a filter. The ranges are spelled
// out, so the locale cannot widen them.
bool PlainContextId(const std::string& id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace filestore
