// A small WLDAP32 client for the tests: what the directory bean will do,
// without its text conventions, to look at the directory as the clients will.
#ifndef QV_SERVER_LDAPCLIENT_H
#define QV_SERVER_LDAPCLIENT_H

#include <winsock2.h>  // before windows.h, for programs that use both
#include <windows.h>
#include <winldap.h>

#include <map>
#include <string>
#include <vector>

namespace qvserver_test {

// attribute (lower case) -> values; "(dn)" holds the entry's name
using Entry = std::map<std::string, std::vector<std::string>>;

// An attribute's values in an entry; none when the entry lacks it.
inline std::vector<std::string> Values(const Entry& entry, const std::string& attribute) {
    const auto it = entry.find(attribute);
    return it == entry.end() ? std::vector<std::string>() : it->second;
}

struct SearchResult {
    ULONG code = LDAP_OTHER;  // the LDAP result code
    std::vector<Entry> entries;
};

class LdapClient {
public:
    LdapClient(const std::string& host, int port);
    ~LdapClient();
    LdapClient(const LdapClient&) = delete;
    LdapClient& operator=(const LdapClient&) = delete;

    // The LDAP result code of a simple bind (an empty DN binds anonymously).
    ULONG Bind(const std::string& dn, const std::string& password);

    // A subtree search below base; sortAttribute asks for a server-side sort;
    // sizeLimit 0 means none.
    SearchResult Search(const std::string& base, const std::string& filter,
                        const std::vector<std::string>& attributes,
                        const std::string& sortAttribute = std::string(), ULONG sizeLimit = 0);

    // Replaces one attribute's values; the LDAP result code.
    ULONG Replace(const std::string& dn, const std::string& attribute, const std::string& value);
    // Replaces one attribute's values with these (none removes the attribute).
    ULONG Replace(const std::string& dn, const std::string& attribute, const std::vector<std::string>& values);
    // Adds an entry; the LDAP result code.
    ULONG Add(const std::string& dn, const Entry& attributes);

private:
    LDAP* ld_;
};

}  // namespace qvserver_test

#endif
