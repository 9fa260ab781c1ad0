/*
 * One thread accepts clients and gives each a thread of its own, which waits out the delay,
 * connects to the target port and copies bytes until either end closes. These threads share a stop
 * event, which they test between steps, and a socket list and thread list guarded by one mutex.
 * Client and server sockets stay in the list until the destructor has joined the threads, so no
 * handle is closed while a thread still uses it.
 */
#include "slowrelay.h"

namespace launchtest {

namespace {

// How often a waiting thread looks whether the relay ends.
constexpr long kSlowRelayTickMs = 100;

bool SlowRelaySendAll(SOCKET s, const char* data, int n)
{
    // send may take fewer bytes than offered: if 10000 of 16384 go out, the next round sends the
    // other 6384.
    while (n > 0) {
        const int sent = send(s, data, n, 0);
        if (sent <= 0)
            return false;
        data += sent;
        n -= sent;
    }
    return true;
}

}  // namespace

SlowRelay::SlowRelay(int targetPort, DWORD delayMs) : m_target(targetPort), m_delayMs(delayMs)
{
    m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof addr;
    // The address's port is still zero, so bind lets the system choose a free one and getsockname
    // reads it back. On a failure m_port stays 0 and no thread starts; the destructor copes with
    // what was made until then.
    if (!m_stop || m_listener == INVALID_SOCKET || bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { Accept(); });
}

SlowRelay::~SlowRelay()
{
    if (m_stop)
        SetEvent(m_stop);
    // The acceptor goes first, since it alone adds to m_served. The list is then swapped out and
    // joined without the lock, because a serving thread may need the mutex in Track before it can
    // end.
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::vector<std::thread> served;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        served.swap(m_served);
    }
    for (std::thread& t : served)
        t.join();
    for (SOCKET s : m_sockets)
        closesocket(s);
    if (m_listener != INVALID_SOCKET)
        closesocket(m_listener);
    if (m_stop)
        CloseHandle(m_stop);
}

void SlowRelay::Drop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Shut down but not closed: the peer sees the end at once, even while Serve still waits, and
    // the handle stays valid for the destructor to close.
    for (SOCKET s : m_sockets)
        shutdown(s, SD_BOTH);
}

bool SlowRelay::Track(SOCKET s)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Listed before the stop check, so a socket refused here is still closed by the destructor.
    m_sockets.push_back(s);
    return WaitForSingleObject(m_stop, 0) != WAIT_OBJECT_0;
}

void SlowRelay::Accept()
{
    while (WaitForSingleObject(m_stop, 0) != WAIT_OBJECT_0) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_listener, &readable);
        timeval tick = {0, kSlowRelayTickMs * 1000};
        if (select(0, &readable, nullptr, nullptr, &tick) <= 0)
            continue;
        const SOCKET client = accept(m_listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            continue;
        // Counted on acceptance, so a client still held back by the delay counts too.
        ++m_accepted;
        if (!Track(client))
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_served.emplace_back([this, client] { Serve(client); });
    }
}

// The client's first bytes wait in its socket until the delay has passed
// and the real port is connected.
void SlowRelay::Serve(SOCKET client)
{
    // The delay ends early only when the relay stops. With INFINITE this wait has no other end,
    // and the target port is never used.
    if (WaitForSingleObject(m_stop, m_delayMs) == WAIT_OBJECT_0)
        return;
    const SOCKET server = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (server == INVALID_SOCKET || !Track(server))
        return;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(m_target));
    if (connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        shutdown(client, SD_BOTH);
        return;
    }
    char buffer[16384];
    while (WaitForSingleObject(m_stop, 0) != WAIT_OBJECT_0) {
        // select overwrites the set with the sockets that are ready, so it is filled anew each
        // round.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(client, &readable);
        FD_SET(server, &readable);
        timeval tick = {0, kSlowRelayTickMs * 1000};
        const int n = select(0, &readable, nullptr, nullptr, &tick);
        if (n < 0)
            break;
        if (n == 0)
            continue;
        // When both ends are readable the client is served first; the server's bytes wait for a
        // later round.
        const SOCKET from = FD_ISSET(client, &readable) ? client : server;
        const SOCKET to = from == client ? server : client;
        const int got = recv(from, buffer, sizeof buffer, 0);
        if (got <= 0 || !SlowRelaySendAll(to, buffer, got))
            break;
    }
    // Either end's close reaches the other.
    shutdown(client, SD_BOTH);
    shutdown(server, SD_BOTH);
}

}  // namespace launchtest
