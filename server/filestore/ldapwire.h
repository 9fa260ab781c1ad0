// A directory connection that speaks LDAP itself (BER over one blocking
// socket), for the operations a login makes many times: a bind, a search
// for entries with given values, an add and a delete. Under Wine the system's
// LDAP client makes dozens of requests to Wine's server for each operation
// (its locks are kernel objects there), which a loaded machine makes
// milliseconds each; this makes a send and a read or two.
#ifndef QV_FILESTORE_LDAPWIRE_H
#define QV_FILESTORE_LDAPWIRE_H

#include "directory.h"

#include <winsock2.h>

#include <string>
#include <utility>
#include <vector>

namespace filestore {

// What LdapWire gives when the connection fails or the server's answer
// cannot be read: the connection is then closed, and made again at the next
// call.
constexpr unsigned long kWireDown = 0x51;

class LdapWire {
public:
    // bindDn empty: the connection stays anonymous until Bind.
    LdapWire(const std::string& host, int port, const std::string& bindDn, const std::string& password);
    ~LdapWire();
    LdapWire(const LdapWire&) = delete;
    LdapWire& operator=(const LdapWire&) = delete;

    // Each gives the LDAP result code.
    unsigned long Bind(const std::string& dn, const std::string& password);
    // The bind's request alone; Result reads its answer.
    unsigned long SendBind(const std::string& dn, const std::string& password, int* id);
    unsigned long Result(int id);
    // The entries below base whose attributes hold all the values given
    // (an AND of equality matches: the values are never filter text).
    unsigned long Search(const std::string& base, const Equalities& equal, const std::vector<std::string>& attributes,
                         std::vector<DirEntry>* entries);
    unsigned long Add(const std::string& dn, const Attributes& attributes);
    unsigned long Delete(const std::string& dn);
    // Closes the connection; the next call makes a new one.
    void Close();
    // The tick count by which the next calls must have their answers (0:
    // no limit). A call that waits past it closes the connection and gives
    // kDirectoryTimeout.
    void SetDeadline(unsigned long long deadline);

    // Exposed for the tests: one message of a stream, whole or not yet.
    // Gives 1 with the message's id, its operation's tag and content taken
    // from the front of in, 0 when more bytes are needed, -1 when the bytes
    // are not an LDAP message.
    static int TakeMessage(std::string* in, int* id, unsigned char* tag, std::string* content);
    // The entry of a search's answer: false when it cannot be read.
    static bool ParseEntry(const std::string& content, DirEntry* entry);

private:
    bool Connected();
    // Waits until the socket can be written (or read), within the deadline;
    // false, noting that the deadline passed, when it cannot.
    bool Ready(bool write);
    // Closes the connection: kDirectoryTimeout when the deadline passed,
    // else kWireDown.
    unsigned long Down();
    unsigned long Send(unsigned char tag, const std::string& content, int* id);
    // Reads the next message; false when the connection failed.
    bool Read(int* id, unsigned char* tag, std::string* content);
    unsigned long ReadResult(int id, unsigned char tag);
    // The result code that opens an answer's content (kWireDown, the
    // connection closed, when there is none).
    unsigned long ResultCode(const std::string& content);

    std::string host_;
    int port_;
    std::string bindDn_;
    std::string password_;
    SOCKET s_ = INVALID_SOCKET;
    int nextId_ = 1;
    std::string in_;
    unsigned long long deadline_ = 0;
    bool late_ = false;  // the deadline passed
};

}  // namespace filestore

#endif
