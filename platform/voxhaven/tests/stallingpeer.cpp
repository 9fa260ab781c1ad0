#include "stallingpeer.h"

#include <string>

namespace vxtest {

namespace {

// Reads exactly n bytes; false when the connection ends.
bool ReadExact(SOCKET s, unsigned char* to, size_t n) {
    while (n > 0) {
        const int r = recv(s, reinterpret_cast<char*>(to), static_cast<int>(n), 0);
        if (r <= 0)
            return false;
        to += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// Reads one BER element (an LDAP message); *id is its message id.
bool ReadLdapMessage(SOCKET s, std::string* body, long* id) {
    unsigned char head[2];
    if (!ReadExact(s, head, 2) || head[0] != 0x30)
        return false;
    size_t length = head[1];
    if (length & 0x80) {
        unsigned char bytes[4];
        const size_t count = length & 0x7f;
        if (count == 0 || count > 4 || !ReadExact(s, bytes, count))
            return false;
        length = 0;
        for (size_t i = 0; i < count; ++i)
            length = (length << 8) | bytes[i];
    }
    if (length > 65536)
        return false;
    body->assign(length, '\0');
    if (length && !ReadExact(s, reinterpret_cast<unsigned char*>(&(*body)[0]), length))
        return false;
    // INTEGER message id first.
    if (body->size() < 3 || static_cast<unsigned char>((*body)[0]) != 0x02)
        return false;
    const size_t idLength = static_cast<unsigned char>((*body)[1]);
    if (idLength == 0 || idLength > 4 || body->size() < 2 + idLength)
        return false;
    *id = 0;
    for (size_t i = 0; i < idLength; ++i)
        *id = (*id << 8) | static_cast<unsigned char>((*body)[2 + i]);
    return true;
}

std::string Tlv(unsigned char tag, const std::string& value) {
    std::string out(1, static_cast<char>(tag));
    if (value.size() < 0x80) {
        out += static_cast<char>(value.size());
    } else {
        out += static_cast<char>(0x82);
        out += static_cast<char>((value.size() >> 8) & 0xff);
        out += static_cast<char>(value.size() & 0xff);
    }
    return out + value;
}

std::string MessageId(long id) {
    std::string bytes;
    do {
        bytes.insert(bytes.begin(), static_cast<char>(id & 0xff));
        id >>= 8;
    } while (id > 0);
    if (static_cast<unsigned char>(bytes[0]) & 0x80)
        bytes.insert(bytes.begin(), '\0');
    return Tlv(0x02, bytes);
}

// An answer of the kind given (0x61 a bind's, 0x65 a search's closing one):
// success, no texts.
std::string Answer(unsigned char kind, long id) {
    return Tlv(0x30, MessageId(id) + Tlv(kind, std::string("\x0a\x01\x00\x04\x00\x04\x00", 7)));
}

std::string BindAnswer(long id) {
    return Answer(0x61, id);
}

std::string SearchEntry(long id) {
    return Tlv(0x30, MessageId(id) + Tlv(0x64, Tlv(0x04, "cn=stalled,o=nowhere") + Tlv(0x30, "")));
}

bool SendAll(SOCKET s, const std::string& bytes) {
    return send(s, bytes.data(), static_cast<int>(bytes.size()), 0) == static_cast<int>(bytes.size());
}

}  // namespace

SOCKET ListenOnLoopback(int backlog, int* port) {
    *port = 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof addr;
    if (s == INVALID_SOCKET)
        return INVALID_SOCKET;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, backlog) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    *port = ntohs(addr.sin_port);
    return s;
}

StallingPeer::StallingPeer(Stall how, DWORD intervalMs) : m_how(how), m_intervalMs(intervalMs) {
    m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_stalled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_listener = ListenOnLoopback(8, &m_port);
    if (m_listener == INVALID_SOCKET)
        return;
    m_acceptor = std::thread([this] { Accept(); });
}

StallingPeer::~StallingPeer() {
    Close();
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread& t : m_served)
        if (t.joinable())
            t.join();
    if (m_stop)
        CloseHandle(m_stop);
    if (m_stalled)
        CloseHandle(m_stalled);
}

void StallingPeer::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stop)
        SetEvent(m_stop);
    if (m_listener != INVALID_SOCKET)
        closesocket(m_listener);
    m_listener = INVALID_SOCKET;
    for (SOCKET s : m_sockets) {
        shutdown(s, SD_BOTH);
        closesocket(s);
    }
    m_sockets.clear();
}

bool StallingPeer::Track(SOCKET s) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0)
        return false;
    m_sockets.push_back(s);
    return true;
}

bool StallingPeer::Pause(DWORD ms) {
    return WaitForSingleObject(m_stop, ms) == WAIT_TIMEOUT;
}

void StallingPeer::Accept() {
    for (;;) {
        SOCKET listener;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            listener = m_listener;
        }
        if (listener == INVALID_SOCKET)
            return;
        const SOCKET s = accept(listener, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        if (!Track(s)) {
            closesocket(s);
            return;
        }
        const int number = ++m_connections;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_served.emplace_back([this, s, number] { Serve(s, number); });
    }
}

// Serves until the peer closes; the socket is closed by Close.
void StallingPeer::Serve(SOCKET s, int number) {
    const BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    std::string body;
    long id = 0;
    std::string trickle;  // what goes a byte at a time
    switch (m_how) {
    case Stall::kSilent:
        break;
    case Stall::kHalfBind:
        if (ReadLdapMessage(s, &body, &id))
            SendAll(s, BindAnswer(id).substr(0, 7));
        break;
    case Stall::kTrickleBind:
        // A bind answer that says it is 64 KiB long.
        if (ReadLdapMessage(s, &body, &id))
            trickle = std::string("\x30\x83\x01\x00\x00", 5) + MessageId(id) + std::string(64, 'x');
        break;
    case Stall::kHalfSearchOnce:
        if (number > 1) {
            // A directory that answers: the bind, then every search with one
            // entry, until the client goes.
            bool answering = ReadLdapMessage(s, &body, &id) && SendAll(s, BindAnswer(id));
            while (answering && ReadLdapMessage(s, &body, &id))
                answering = SendAll(s, SearchEntry(id) + Answer(0x65, id));
            break;
        }
        // fall through
    case Stall::kHalfSearch:
        // The LDAP client's own limit ends a wait for an answer none of
        // whose bytes came, but not one that stops after its first bytes.
        if (ReadLdapMessage(s, &body, &id) && SendAll(s, BindAnswer(id)) && ReadLdapMessage(s, &body, &id))
            SendAll(s, Answer(0x65, id).substr(0, 7));
        break;
    case Stall::kCloseAfterBind:
        if (ReadLdapMessage(s, &body, &id) && SendAll(s, BindAnswer(id)))
            ReadLdapMessage(s, &body, &id);
        shutdown(s, SD_BOTH);
        break;
    case Stall::kHalfHandshake:
    case Stall::kTrickleHandshake: {
        // The client's hello, then the head of a 16 KiB handshake record
        // with the start of a server hello.
        unsigned char hello[5];
        if (!ReadExact(s, hello, 5))
            break;
        std::string rest(static_cast<size_t>((hello[3] << 8) | hello[4]), '\0');
        if (!rest.empty() && !ReadExact(s, reinterpret_cast<unsigned char*>(&rest[0]), rest.size()))
            break;
        const std::string record = std::string("\x16\x03\x03\x40\x00\x02\x00\x3f\xfc\x03\x03", 11);
        if (m_how == Stall::kHalfHandshake)
            SendAll(s, record);
        else
            trickle = record + std::string(64, '\x01');
        break;
    }
    case Stall::kTrickleFrame: {
        // A request frame (a 4-byte little-endian length and its body), then a
        // reply frame that says it is 64 KiB long.
        unsigned char head[4];
        if (!ReadExact(s, head, 4))
            break;
        const size_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<size_t>(head[3]) << 24);
        std::string request(n, '\0');
        if (n > 65536 || (n && !ReadExact(s, reinterpret_cast<unsigned char*>(&request[0]), n)))
            break;
        trickle = std::string("\x00\x00\x01\x00", 4) + std::string(64, '\x01');
        break;
    }
    }
    for (size_t i = 0; i < trickle.size() && Pause(i == 0 ? 0 : m_intervalMs); ++i) {
        if (send(s, &trickle[i], 1, 0) != 1)
            return;
        SetEvent(m_stalled);
    }
    SetEvent(m_stalled);
    // Then nothing, until the peer closes.
    WaitForSingleObject(m_stop, INFINITE);
}

}  // namespace vxtest
