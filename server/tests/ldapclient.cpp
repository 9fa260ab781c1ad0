/*
 * Wraps one WLDAP32 session handle and runs each directory operation synchronously on it, handing
 * back the LDAP result code. The constructor makes the handle, the methods share it and the
 * destructor releases it; without a handle the operations answer LDAP_SERVER_DOWN. Callers bind
 * first when they need an identity, then search or write. Arguments go out as pointers into the
 * callers' strings, in null-terminated arrays that live until the call returns, and Search copies
 * what it finds before it frees the answer.
 */
#include "ldapclient.h"

#include <algorithm>
#include <cctype>

#include <winber.h>

namespace qvserver_test {

LdapClient::LdapClient(const std::string& host, int port)
    : ld_(ldap_initA(const_cast<PCHAR>(host.c_str()), static_cast<ULONG>(port))) {
    // ldap_initA does not connect yet; the first operation does. The version is set before that,
    // since WLDAP32 starts at version 2, which has no controls for the sort in Search.
    if (ld_) {
        ULONG version = LDAP_VERSION3;
        ldap_set_option(ld_, LDAP_OPT_PROTOCOL_VERSION, &version);
    }
}

LdapClient::~LdapClient() {
    if (ld_)
        ldap_unbind(ld_);
}

ULONG LdapClient::Bind(const std::string& dn, const std::string& password) {
    if (!ld_)
        return LDAP_SERVER_DOWN;
    return ldap_simple_bind_sA(ld_, const_cast<PCHAR>(dn.c_str()), const_cast<PCHAR>(password.c_str()));
}

SearchResult LdapClient::Search(const std::string& base, const std::string& filter,
                                const std::vector<std::string>& attributes,
                                const std::string& sortAttribute, ULONG sizeLimit) {
    SearchResult result;
    if (!ld_) {
        result.code = LDAP_SERVER_DOWN;
        return result;
    }
    std::vector<PCHAR> attrs;
    for (const std::string& a : attributes)
        attrs.push_back(const_cast<PCHAR>(a.c_str()));
    attrs.push_back(nullptr);

    PLDAPControlA sortControl = nullptr;
    if (!sortAttribute.empty()) {
        LDAPSortKeyA key = {const_cast<PCHAR>(sortAttribute.c_str()), nullptr, FALSE};
        PLDAPSortKeyA keys[] = {&key, nullptr};
        // TRUE makes the sort critical: a server that cannot sort has to refuse the search instead
        // of answering unsorted.
        const ULONG rc = ldap_create_sort_controlA(ld_, keys, TRUE, &sortControl);
        if (rc != LDAP_SUCCESS) {
            result.code = rc;
            return result;
        }
    }
    PLDAPControlA serverControls[] = {sortControl, nullptr};
    LDAPMessage* res = nullptr;
    result.code = ldap_search_ext_sA(ld_, const_cast<PCHAR>(base.c_str()), LDAP_SCOPE_SUBTREE,
                                     const_cast<PCHAR>(filter.c_str()), attrs.data(), 0,
                                     sortControl ? serverControls : nullptr, nullptr, nullptr, sizeLimit, &res);
    if (sortControl)
        ldap_control_freeA(sortControl);
    // Entries can come with a failure code too: past the size limit those found so far are still
    // read, and the code stays LDAP_SIZELIMIT_EXCEEDED.
    if (!res)
        return result;
    for (LDAPMessage* e = ldap_first_entry(ld_, res); e; e = ldap_next_entry(ld_, e)) {
        // Keyed by the names the directory gives, which for an alias (userid)
        // is the attribute's first name (uid).
        Entry entry;
        if (PCHAR dn = ldap_get_dnA(ld_, e)) {
            entry["(dn)"].push_back(dn);
            ldap_memfreeA(dn);
        }
        BerElement* ber = nullptr;
        for (PCHAR a = ldap_first_attributeA(ld_, e, &ber); a; a = ldap_next_attributeA(ld_, e, ber)) {
            std::string key = a;
            // Lower case lets Values find an attribute however the server spells it.
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (PCHAR* values = ldap_get_valuesA(ld_, e, a)) {
                for (PCHAR* v = values; *v; ++v)
                    entry[key].push_back(*v);
                ldap_value_freeA(values);
            }
            ldap_memfreeA(a);
        }
        // The 0 frees the cursor alone; its buffer belongs to the message, which ldap_msgfree
        // releases.
        if (ber)
            ber_free(ber, 0);
        result.entries.push_back(entry);
    }
    ldap_msgfree(res);
    return result;
}

// Each key goes out as an attribute type, so an entry taken from Search has to lose its "(dn)"
// before it is added.
ULONG LdapClient::Add(const std::string& dn, const Entry& attributes) {
    if (!ld_)
        return LDAP_SERVER_DOWN;
    std::vector<std::vector<PCHAR>> values;
    // Sized once and never grown, because list keeps pointers to its elements.
    std::vector<LDAPModA> mods(attributes.size());
    std::vector<LDAPModA*> list;
    values.reserve(attributes.size());
    std::size_t i = 0;
    for (const auto& a : attributes) {
        values.emplace_back();
        for (const std::string& v : a.second)
            values.back().push_back(const_cast<PCHAR>(v.c_str()));
        values.back().push_back(nullptr);
        mods[i].mod_op = LDAP_MOD_ADD;
        mods[i].mod_type = const_cast<PCHAR>(a.first.c_str());
        mods[i].mod_vals.modv_strvals = values.back().data();
        list.push_back(&mods[i++]);
    }
    list.push_back(nullptr);
    return ldap_add_ext_sA(ld_, const_cast<PCHAR>(dn.c_str()), list.data(), nullptr, nullptr);
}

// An empty string is still sent as one value; only an empty list removes the attribute.
ULONG LdapClient::Replace(const std::string& dn, const std::string& attribute, const std::string& value) {
    return Replace(dn, attribute, std::vector<std::string>{value});
}

ULONG LdapClient::Replace(const std::string& dn, const std::string& attribute, const std::vector<std::string>& values) {
    if (!ld_)
        return LDAP_SERVER_DOWN;
    std::vector<PCHAR> texts;
    for (const std::string& v : values)
        texts.push_back(const_cast<PCHAR>(v.c_str()));
    texts.push_back(nullptr);
    LDAPModA mod = {};
    mod.mod_op = LDAP_MOD_REPLACE;
    mod.mod_type = const_cast<PCHAR>(attribute.c_str());
    mod.mod_vals.modv_strvals = texts.data();
    LDAPModA* mods[] = {&mod, nullptr};
    return ldap_modify_ext_sA(ld_, const_cast<PCHAR>(dn.c_str()), mods, nullptr, nullptr);
}

}  // namespace qvserver_test
