/*
 * Exchanges frames of text fields with a daemon on this machine over one TCP connection. The
 * constructor connects; after that a request goes out through SendWhole and its answer comes back
 * through ReadFields and ReadExact, which keeps surplus bytes in m_in for the next read. Each
 * frame gets one deadline, taken when its transfer starts and checked by select before each send
 * or receive. A failed transfer or a bad frame ends in Fail, which closes the socket; the object
 * does not reconnect, so the caller needs a new DaemonLink.
 */
#include "daemon.h"

#include "frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vx {

namespace {

// The most one read takes from the connection.
constexpr size_t kLinkReadAhead = 64 * 1024;

// Waits until s can be read (or written) or the deadline passes: 1 ready, 0
// the deadline passed (WSAETIMEDOUT is then the last error), -1 failed.
int WaitUntil(SOCKET s, bool writing, DWORD deadline) {
    // The signed difference stays right when the tick count wraps: now 0xFFFFFF00 and deadline
    // 0x00000100 give 512 ms left. Comparing the two values directly would see the deadline as
    // long past.
    const LONG left = static_cast<LONG>(deadline - GetTickCount());
    if (left <= 0) {
        WSASetLastError(WSAETIMEDOUT);
        return 0;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // The remainder becomes microseconds: 2500 ms left is 2 s and 500000 us.
    timeval wait = {left / 1000, (left % 1000) * 1000};
    const int ready = writing ? select(0, nullptr, &set, nullptr, &wait) : select(0, &set, nullptr, nullptr, &wait);
    // select sets no error when its time runs out, and Broke recognises a timeout by the last
    // error.
    if (ready == 0)
        WSASetLastError(WSAETIMEDOUT);
    return ready > 0 ? 1 : ready;
}

}  // namespace

// The sum may wrap past the DWORD range; WaitUntil allows for that, so compare deadlines only
// through it.
DWORD DaemonLink::Deadline() const {
    return GetTickCount() + static_cast<DWORD>(m_waitSeconds) * 1000;
}

bool DaemonLink::SendWhole(const std::string& frame) {
    // The limit covers the whole frame, however slowly the daemon takes it.
    const DWORD deadline = Deadline();
    size_t sent = 0;
    while (sent < frame.size()) {
        int r = WaitUntil(m_socket, true, deadline);
        if (r > 0)
            r = send(m_socket, frame.data() + sent, static_cast<int>(frame.size() - sent), 0);
        else
            r = -1;
        // A failed wait and a failed send both arrive here as -1. Broke reads the last error while
        // building the text, before Fail closes the socket and may change it.
        if (r <= 0)
            return Fail(Broke(r, true, "the connection to the server's daemon broke while sending"));
        sent += static_cast<size_t>(r);
    }
    return true;
}

// Code 32, name "Denied" and text "no right" give "32#Denied: no right"; without a text the colon
// goes too, leaving "32#Denied".
std::string DaemonReply::Description() const {
    return std::to_string(code) + "#" + name + (text.empty() ? "" : ": " + text);
}

DaemonLink::DaemonLink(int port, int waitSeconds) : m_waitSeconds(waitSeconds) {
    WSADATA wsa;
    // Remembered so that the destructor calls WSACleanup only for a startup that succeeded.
    m_winsock = WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    if (!m_winsock) {
        m_error = "WinSock does not start";
        return;
    }
    m_where = "the server's daemon at 127.0.0.1:" + std::to_string(port);
    const std::string& where = m_where;
    // Checked before the cast to u_short below, which would turn 65537 into port 1.
    if (port <= 0 || port > 65535) {
        m_error = "no port for the server's daemon";
        return;
    }
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET) {
        m_error = "no socket for " + where;
        return;
    }
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(port));
    // A daemon that stops answering fails the call instead of holding it.
    const int refused = ConnectWithin(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr, m_waitSeconds);
    if (refused != 0) {
        m_timedOut = refused == WSAETIMEDOUT;
        m_error = m_timedOut ? NoAnswer(where, "the connection", m_waitSeconds)
                             : where + " does not answer (" + std::to_string(refused) + ")";
        // Closed and reset here so that Ok() answers false and the destructor does not close the
        // handle a second time.
        closesocket(m_socket);
        m_socket = INVALID_SOCKET;
        return;
    }
    // The socket is blocking again after ConnectWithin, so these limits bound a send or recv that
    // blocks although select reported it ready.
    LimitSocketWaits(m_socket, m_waitSeconds);
    // Without this, a small frame could be held back until earlier data is acknowledged.
    const BOOL noDelay = TRUE;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
}

DaemonLink::~DaemonLink() {
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket);
    if (m_winsock)
        WSACleanup();
}

// Returns false in every case, so that a caller can report and leave in one statement. Bytes still
// in m_in are not served afterwards, because ReadFields checks the socket first.
bool DaemonLink::Fail(const std::string& why) {
    m_error = why;
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    return false;
}

std::string DaemonLink::Broke(int r, bool sending, const std::string& broken) {
    // A receive of 0 means that the peer closed the connection. It sets no error, so the last
    // error may be an old one and must not be consulted.
    if (r >= 0 || WSAGetLastError() != WSAETIMEDOUT)
        return broken;
    m_timedOut = true;
    if (sending)
        return m_where + " took nothing sent to it within " + std::to_string(m_waitSeconds) + " s";
    return NoAnswer(m_where, "", m_waitSeconds);
}

// Each chunk travels as its own frame with one field and has its own deadline, so the limit does
// not cover the data as a whole. Two and a half chunks make three frames; empty data sends none
// and succeeds.
bool DaemonLink::SendData(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size(); at += filestore::kChunk) {
        if (!SendWhole(filestore::EncodeFrame({bytes.substr(at, filestore::kChunk)})))
            return false;
    }
    return true;
}

// What has come is taken whole, so that a reply's head and body are one
// read, not two. Nothing is read after the deadline.
bool DaemonLink::ReadExact(char* buffer, size_t n, DWORD deadline) {
    size_t got = 0;
    while (got < n) {
        if (m_inAt < m_in.size()) {
            const size_t take = std::min(n - got, m_in.size() - m_inAt);
            memcpy(buffer + got, m_in.data() + m_inAt, take);
            m_inAt += take;
            got += take;
            continue;
        }
        // Reached only when all of m_in has been consumed, so overwriting it loses nothing. If 4
        // bytes are wanted and 60 arrive, the next pass copies 4 and leaves 56 for the body.
        m_in.resize(kLinkReadAhead);
        m_inAt = 0;
        int r = WaitUntil(m_socket, false, deadline);
        if (r > 0)
            r = recv(m_socket, &m_in[0], static_cast<int>(m_in.size()), 0);
        else
            r = -1;
        m_lastRecv = r;
        // Cut to what really came; on a failure it becomes empty, so the zero filling is never
        // taken for received data.
        m_in.resize(r > 0 ? static_cast<size_t>(r) : 0);
        if (r <= 0)
            return false;
    }
    return true;
}

bool DaemonLink::ReadFields(std::vector<std::string>* fields) {
    if (m_socket == INVALID_SOCKET)
        return false;
    // The limit covers the whole frame, however its bytes arrive.
    const DWORD deadline = Deadline();
    unsigned char head[4];
    if (!ReadExact(reinterpret_cast<char*>(head), 4, deadline))
        return Fail(Broke(m_lastRecv, false, "the server's daemon ended the connection"));
    // The length is little-endian: bytes 2C 01 00 00 mean 44 + 256 = 300. The top byte is cast
    // first because shifting a value of 128 or more by 24 bits would not fit an int.
    const uint32_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
    // Checked before the body is allocated, so a wrong length cannot claim up to 4 GB.
    if (n > filestore::kFrameCap)
        return Fail("the server's daemon sent a frame over the size cap");
    std::string body(n, '\0');
    if (n && !ReadExact(&body[0], n, deadline))
        return Fail(Broke(m_lastRecv, false, "the server's daemon ended the connection part-way"));
    std::string why;
    if (!filestore::DecodeFields(body, fields, &why))
        return Fail("the server's daemon sent a bad frame: " + why);
    return true;
}

// True means only that a reply came; whether the daemon accepted the request is in reply->code.
// Replies are matched to requests by order alone, so each Send needs its own ReadReply before the
// next reply can be understood.
bool DaemonLink::Request(const std::vector<std::string>& fields, DaemonReply* reply) {
    return Send(fields) && ReadReply(reply);
}

bool DaemonLink::Send(const std::vector<std::string>& fields) {
    if (m_socket == INVALID_SOCKET)
        return false;
    return SendWhole(filestore::EncodeFrame(fields));
}

bool DaemonLink::ReadReply(DaemonReply* reply) {
    std::vector<std::string> f;
    if (!ReadFields(&f))
        return false;
    // The three leading fields must be there, even if empty; a reply of five fields leaves two in
    // values. A shorter one closes the connection and leaves *reply untouched.
    if (f.size() < 3)
        return Fail("the server's daemon sent a reply without a code");
    reply->code = std::atoi(f[0].c_str());
    reply->name = f[1];
    reply->text = f[2];
    reply->values.assign(f.begin() + 3, f.end());
    return true;
}

bool DaemonLink::Connect(const std::string& context, const std::string& code, DaemonReply* reply) {
    return Request({"CONNECT", context, code}, reply);
}

}  // namespace vx
