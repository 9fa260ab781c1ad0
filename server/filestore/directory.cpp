#include "directory.h"

#include <windows.h>
#include <winldap.h>

namespace filestore {

Directory::Directory(const std::string& host, int port, const std::string& dn, const std::string& password)
    : host_(host), port_(port), dn_(dn), password_(password) {}

Directory::~Directory() {
    Drop();
}

void Directory::Drop() {
    if (ld_)
        ldap_unbind(static_cast<LDAP*>(ld_));
    ld_ = nullptr;
}

bool Directory::Bound(unsigned long* code) {
    if (ld_)
        return true;
    LDAP* ld = ldap_initA(const_cast<PCHAR>(host_.c_str()), static_cast<ULONG>(port_));
    if (!ld) {
        *code = LDAP_SERVER_DOWN;
        return false;
    }
    ULONG version = LDAP_VERSION3;
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    const ULONG rc = ldap_simple_bind_sA(ld, const_cast<PCHAR>(dn_.c_str()), const_cast<PCHAR>(password_.c_str()));
    if (rc != LDAP_SUCCESS) {
        ldap_unbind(ld);
        *code = rc;
        return false;
    }
    ld_ = ld;
    return true;
}

int Directory::Count(const std::string& base, const std::string& filter, unsigned long* code) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Bound(code))
            return -1;
        LDAP* ld = static_cast<LDAP*>(ld_);
        PCHAR attrs[] = {const_cast<PCHAR>("1.1"), nullptr};
        LDAPMessage* res = nullptr;
        const ULONG rc = ldap_search_ext_sA(ld, const_cast<PCHAR>(base.c_str()), LDAP_SCOPE_SUBTREE,
                                            const_cast<PCHAR>(filter.c_str()), attrs, 0, nullptr, nullptr,
                                            nullptr, 0, &res);
        if (rc == LDAP_SUCCESS) {
            const int n = static_cast<int>(ldap_count_entries(ld, res));
            ldap_msgfree(res);
            *code = rc;
            return n;
        }
        if (res)
            ldap_msgfree(res);
        *code = rc;
        // A connection broken by a directory restart is made again once.
        if (rc != LDAP_SERVER_DOWN && rc != LDAP_UNAVAILABLE && rc != LDAP_CONNECT_ERROR)
            return -1;
        Drop();
    }
    return -1;
}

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
