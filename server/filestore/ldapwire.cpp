/*
 * Builds LDAP requests as nested BER elements, sends them over one socket and parses the answers.
 * Requests go through Send, which connects and binds on demand; the answer is then read by
 * ReadResult or, for a search, message by message up to the closing one. Received bytes wait in
 * in_, from which TakeMessage cuts whole messages. One request is outstanding at a time, and an
 * answer with another id closes the connection. SetDeadline limits the waits in Ready, and late_
 * makes Down report a timeout instead of a lost connection.
 */
#include "ldapwire.h"

#include <ws2tcpip.h>

#include <cctype>

namespace filestore {

namespace {

// Operations' tags (RFC 4511).
constexpr unsigned char kBindRequest = 0x60;
constexpr unsigned char kBindResponse = 0x61;
constexpr unsigned char kSearchRequest = 0x63;
constexpr unsigned char kSearchEntry = 0x64;
constexpr unsigned char kSearchDone = 0x65;
constexpr unsigned char kSearchReference = 0x73;
constexpr unsigned char kAddRequest = 0x68;
constexpr unsigned char kAddResponse = 0x69;
constexpr unsigned char kDelRequest = 0x4a;
constexpr unsigned char kDelResponse = 0x6b;
constexpr unsigned char kSequence = 0x30;
constexpr unsigned char kSet = 0x31;
constexpr unsigned char kOctets = 0x04;
constexpr unsigned char kInteger = 0x02;
constexpr unsigned char kEnumerated = 0x0a;
constexpr unsigned char kAnd = 0xa0;
constexpr unsigned char kEqualityMatch = 0xa3;
constexpr unsigned char kSimpleAuth = 0x80;
// A message larger than this is taken for garbage.
constexpr std::size_t kMessageCap = 64u * 1024 * 1024;
constexpr std::size_t kReadChunk = 64 * 1024;

// Encodes tag, length and content. A length below 128 takes one byte; a longer one takes a byte
// with the high bit set and the count of length bytes, then those bytes, highest first. 300 bytes
// of content get the length 82 01 2C.
std::string Tlv(unsigned char tag, const std::string& content) {
    std::string out(1, static_cast<char>(tag));
    std::size_t n = content.size();
    if (n < 0x80) {
        out += static_cast<char>(n);
    } else {
        std::string bytes;
        for (; n; n >>= 8)
            bytes.insert(bytes.begin(), static_cast<char>(n & 0xff));
        out += static_cast<char>(0x80 | bytes.size());
        out += bytes;
    }
    return out + content;
}

// A non-negative number as BER's shortest two's complement.
std::string Number(unsigned char tag, unsigned long v) {
    std::string bytes;
    // The body runs once even for 0, because a BER integer needs at least one content byte.
    do {
        bytes.insert(bytes.begin(), static_cast<char>(v & 0xff));
        v >>= 8;
    } while (v);
    // A set top bit would make the number negative: 128 is therefore sent as 00 80, while 127
    // stays 7F.
    if (static_cast<unsigned char>(bytes[0]) & 0x80)
        bytes.insert(bytes.begin(), '\0');
    return Tlv(tag, bytes);
}

std::string Octets(const std::string& s) {
    return Tlv(kOctets, s);
}

// One element at *at, within end: its tag and where its content lies.
bool Element(const std::string& s, std::size_t* at, std::size_t end, unsigned char* tag, std::size_t* start,
             std::size_t* length) {
    // end is where the enclosing element stops, so a child cannot reach past its parent. *at moves
    // only on success.
    if (*at + 2 > end)
        return false;
    *tag = static_cast<unsigned char>(s[*at]);
    std::size_t i = *at + 1;
    const unsigned char first = static_cast<unsigned char>(s[i++]);
    std::size_t n = first;
    if (first & 0x80) {
        const std::size_t bytes = first & 0x7f;
        // A count of 0 is BER's indefinite form, which LDAP does not allow; more than four length
        // bytes would not fit a 32-bit size_t.
        if (bytes == 0 || bytes > 4 || i + bytes > end)
            return false;
        n = 0;
        for (std::size_t k = 0; k < bytes; ++k)
            n = (n << 8) | static_cast<unsigned char>(s[i++]);
    }
    if (n > end - i)
        return false;
    *start = i;
    *length = n;
    *at = i + n;
    return true;
}

// On a wrong tag *at has already moved past the element, so a caller must give up on false and not
// try another tag from there.
bool Expect(const std::string& s, std::size_t* at, std::size_t end, unsigned char want, std::size_t* start,
            std::size_t* length) {
    unsigned char tag;
    return Element(s, at, end, &tag, start, length) && tag == want;
}

// Four bytes are the most that an unsigned long holds on Windows. The value is read as unsigned.
bool NumberAt(const std::string& s, std::size_t start, std::size_t length, unsigned long* v) {
    if (length == 0 || length > 4)
        return false;
    *v = 0;
    for (std::size_t k = 0; k < length; ++k)
        *v = (*v << 8) | static_cast<unsigned char>(s[start + k]);
    return true;
}

// LDAP attribute names ignore case; ParseEntry stores them in lower case so that a lookup does not
// depend on the server's spelling.
std::string LowerName(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string AttributeList(const std::string& name, const std::vector<std::string>& values) {
    std::string set;
    for (const std::string& v : values)
        set += Octets(v);
    return Tlv(kSequence, Octets(name) + Tlv(kSet, set));
}

}  // namespace

LdapWire::LdapWire(const std::string& host, int port, const std::string& bindDn, const std::string& password)
    : host_(host), port_(port), bindDn_(bindDn), password_(password) {
    // Winsock counts startups per process, so each object pairs its own WSAStartup with the
    // WSACleanup in the destructor.
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
}

LdapWire::~LdapWire() {
    // The socket must be closed while Winsock is still up.
    Close();
    WSACleanup();
}

void LdapWire::SetDeadline(unsigned long long deadline) {
    deadline_ = deadline;
    // Cleared here, or an earlier timeout would make a later plain connection failure look like
    // another timeout.
    late_ = false;
}

bool LdapWire::Ready(bool write) {
    // Without a deadline there is no wait here: the blocking send or recv that follows does the
    // waiting.
    if (deadline_ == 0)
        return true;
    const unsigned long long now = GetTickCount64();
    if (now < deadline_) {
        const unsigned long long left = deadline_ - now;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s_, &set);
        timeval wait;
        wait.tv_sec = static_cast<long>(left / 1000);
        // With 2500 ms left the wait is 2 s and 500000 microseconds. A select that returns 0 used
        // it all up and falls through to late_.
        wait.tv_usec = static_cast<long>((left % 1000) * 1000);
        const int r = select(0, write ? nullptr : &set, write ? &set : nullptr, nullptr, &wait);
        if (r != 0)
            return true;  // ready, or failed: the call itself says which
    }
    late_ = true;
    return false;
}

unsigned long LdapWire::Down() {
    // Close leaves late_ alone, so the reason is still known afterwards.
    Close();
    return late_ ? kDirectoryTimeout : kWireDown;
}

void LdapWire::Close() {
    if (s_ != INVALID_SOCKET)
        closesocket(s_);
    s_ = INVALID_SOCKET;
    // Bytes left from the old stream would otherwise be parsed as the start of the next
    // connection's first answer.
    in_.clear();
}

bool LdapWire::Connected() {
    if (s_ != INVALID_SOCKET)
        return true;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found) != 0 || !found)
        return false;
    s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const bool connected =
        s_ != INVALID_SOCKET && connect(s_, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0;
    freeaddrinfo(found);
    if (!connected) {
        Close();
        return false;
    }
    // Each request is one small send that its answer waits for.
    const BOOL noDelay = TRUE;
    setsockopt(s_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    // The socket is open but anonymous at this point. An empty name leaves it so.
    if (bindDn_.empty())
        return true;
    int id = 0;
    const std::string request = Number(kInteger, 3) + Octets(bindDn_) + Tlv(kSimpleAuth, password_);
    // Send calls Connected again, which returns at once because s_ is already set. On failure the
    // socket is closed, or the next call would take the unbound connection for a ready one.
    if (Send(kBindRequest, request, &id) != 0 || ReadResult(id, kBindResponse) != 0) {
        Close();
        return false;
    }
    return true;
}

unsigned long LdapWire::Send(unsigned char tag, const std::string& content, int* id) {
    if (!Connected())
        return late_ ? kDirectoryTimeout : kWireDown;
    *id = nextId_;
    // Wraps to 1 and skips 0, the id LDAP keeps for the server's unsolicited notices.
    nextId_ = nextId_ == 0x7fffffff ? 1 : nextId_ + 1;
    const std::string message = Tlv(kSequence, Number(kInteger, static_cast<unsigned long>(*id)) + Tlv(tag, content));
    std::size_t sent = 0;
    // send may accept part of the message, so the rest is offered again, with a new check of the
    // deadline before each try.
    while (sent < message.size()) {
        if (!Ready(true))
            return Down();
        const int r = send(s_, message.data() + sent, static_cast<int>(message.size() - sent), 0);
        if (r <= 0)
            return Down();
        sent += static_cast<std::size_t>(r);
    }
    return 0;
}

int LdapWire::TakeMessage(std::string* in, int* id, unsigned char* tag, std::string* content) {
    // Until a message is complete and parsed, nothing is erased from in; after a 0 the caller
    // appends more bytes and calls again.
    if (in->size() < 2)
        return 0;
    if (static_cast<unsigned char>((*in)[0]) != kSequence)
        return -1;
    // The header alone says how long the message is.
    const unsigned char first = static_cast<unsigned char>((*in)[1]);
    std::size_t header = 2, length = first;
    if (first & 0x80) {
        const std::size_t bytes = first & 0x7f;
        if (bytes == 0 || bytes > 4)
            return -1;
        if (in->size() < 2 + bytes)
            return 0;
        length = 0;
        for (std::size_t k = 0; k < bytes; ++k)
            length = (length << 8) | static_cast<unsigned char>((*in)[2 + k]);
        header += bytes;
    }
    // Checked before waiting for the content, since a garbage length of up to 4 GB would otherwise
    // keep Read collecting bytes.
    if (length > kMessageCap)
        return -1;
    if (in->size() < header + length)
        return 0;
    const std::size_t end = header + length;
    std::size_t at = header, start = 0, n = 0;
    unsigned long number = 0;
    if (!Expect(*in, &at, end, kInteger, &start, &n) || !NumberAt(*in, start, n, &number))
        return -1;
    // Whatever follows the operation inside the message, such as controls, is not read; it goes
    // with the erase below.
    if (!Element(*in, &at, end, tag, &start, &n))
        return -1;
    *id = static_cast<int>(number);
    content->assign(*in, start, n);
    in->erase(0, end);
    return 1;
}

bool LdapWire::Read(int* id, unsigned char* tag, std::string* content) {
    for (;;) {
        // The buffer is tried before the socket, because one recv can bring several search
        // entries. Waiting first could block on data that is already here.
        const int got = TakeMessage(&in_, id, tag, content);
        if (got > 0)
            return true;
        if (got < 0)
            return false;
        if (!Ready(false))
            return false;
        char chunk[kReadChunk];
        const int r = recv(s_, chunk, sizeof chunk, 0);
        if (r <= 0)
            return false;
        in_.append(chunk, static_cast<std::size_t>(r));
    }
}

unsigned long LdapWire::ReadResult(int id, unsigned char want) {
    int got = 0;
    unsigned char tag = 0;
    std::string content;
    // An answer to another request cannot come (one is asked at a time); a
    // notice of disconnection (id 0) or anything unreadable ends the
    // connection.
    if (!Read(&got, &tag, &content) || got != id || tag != want)
        return Down();
    return ResultCode(content);
}

// Reads just the leading code; the matched name and the text that follow it in the answer are
// ignored.
unsigned long LdapWire::ResultCode(const std::string& content) {
    std::size_t at = 0, start = 0, n = 0;
    unsigned long code = 0;
    if (!Expect(content, &at, content.size(), kEnumerated, &start, &n) || !NumberAt(content, start, n, &code)) {
        Close();
        return kWireDown;
    }
    return code;
}

// From here on the connection acts as dn, not as bindDn_, until it is closed and Connected makes a
// new one.
unsigned long LdapWire::Bind(const std::string& dn, const std::string& password) {
    int id = 0;
    const unsigned long sent = SendBind(dn, password, &id);
    return sent != 0 ? sent : Result(id);
}

// The leading 3 is the LDAP version. The caller must fetch the answer with Result before sending
// another request, or the next read meets an answer it does not expect and drops the connection.
unsigned long LdapWire::SendBind(const std::string& dn, const std::string& password, int* id) {
    return Send(kBindRequest, Number(kInteger, 3) + Octets(dn) + Tlv(kSimpleAuth, password), id);
}

unsigned long LdapWire::Result(int id) {
    // The answer can come only on the connection that carried the request, so there is no
    // reconnecting here.
    if (s_ == INVALID_SOCKET)
        return kWireDown;
    return ReadResult(id, kBindResponse);
}

bool LdapWire::ParseEntry(const std::string& content, DirEntry* entry) {
    std::size_t at = 0, start = 0, n = 0;
    const std::size_t end = content.size();
    if (!Expect(content, &at, end, kOctets, &start, &n))
        return false;
    entry->dn.assign(content, start, n);
    std::size_t listStart = 0, listLength = 0;
    if (!Expect(content, &at, end, kSequence, &listStart, &listLength))
        return false;
    // Expect moves the loop variable past each item, and the bound is the end of the enclosing
    // list. An item that overruns it makes the whole entry unreadable.
    for (std::size_t a = listStart; a < listStart + listLength;) {
        std::size_t itemStart = 0, itemLength = 0;
        if (!Expect(content, &a, listStart + listLength, kSequence, &itemStart, &itemLength))
            return false;
        std::size_t i = itemStart;
        const std::size_t itemEnd = itemStart + itemLength;
        std::size_t setStart = 0, setLength = 0;
        if (!Expect(content, &i, itemEnd, kOctets, &start, &n))
            return false;
        // An attribute that appears twice gathers its values in one list; one with an empty set
        // still gets a key.
        std::vector<std::string>& values = entry->attributes[LowerName(content.substr(start, n))];
        if (!Expect(content, &i, itemEnd, kSet, &setStart, &setLength))
            return false;
        for (std::size_t v = setStart; v < setStart + setLength;) {
            if (!Expect(content, &v, setStart + setLength, kOctets, &start, &n))
                return false;
            values.push_back(content.substr(start, n));
        }
    }
    return true;
}

unsigned long LdapWire::Search(const std::string& base, const Equalities& equal,
                               const std::vector<std::string>& attributes, std::vector<DirEntry>* entries) {
    entries->clear();
    std::string filter;
    for (const auto& e : equal)
        filter += Tlv(kEqualityMatch, Octets(e.first) + Octets(e.second));
    std::string names;
    for (const std::string& a : attributes)
        names += Octets(a);
    // The whole subtree, aliases never followed, no limits of its own.
    const std::string request = Octets(base) + Number(kEnumerated, 2) + Number(kEnumerated, 0) +
                                Number(kInteger, 0) + Number(kInteger, 0) + Tlv(0x01, std::string(1, '\0')) +
                                Tlv(kAnd, filter) + Tlv(kSequence, names);
    int id = 0;
    const unsigned long sent = Send(kSearchRequest, request, &id);
    if (sent != 0)
        return sent;
    // Entries come one per message until the done message, whose code is the result. References
    // are skipped. When the connection fails part-way, entries already read stay in the vector, so
    // the caller must look at the code first.
    for (;;) {
        int got = 0;
        unsigned char tag = 0;
        std::string content;
        if (!Read(&got, &tag, &content) || got != id)
            return Down();
        if (tag == kSearchEntry) {
            DirEntry entry;
            if (!ParseEntry(content, &entry)) {
                Close();
                return kWireDown;
            }
            entries->push_back(entry);
        } else if (tag == kSearchDone) {
            return ResultCode(content);
        } else if (tag != kSearchReference) {
            Close();
            return kWireDown;
        }
    }
}

unsigned long LdapWire::Add(const std::string& dn, const Attributes& attributes) {
    std::string list;
    for (const auto& a : attributes)
        list += AttributeList(a.first, a.second);
    int id = 0;
    const unsigned long sent = Send(kAddRequest, Octets(dn) + Tlv(kSequence, list), &id);
    return sent != 0 ? sent : ReadResult(id, kAddResponse);
}

unsigned long LdapWire::Delete(const std::string& dn) {
    int id = 0;
    // A delete request has a primitive tag whose content is the name itself, so dn goes in without
    // an octet string around it.
    const unsigned long sent = Send(kDelRequest, dn, &id);
    return sent != 0 ? sent : ReadResult(id, kDelResponse);
}

}  // namespace filestore
