// A server that stalls: a loopback port whose connections are answered part
// of the way and then not at all, or a byte at a time, as a directory, a
// secure port or a file store may behave. Each connection is served on its
// own thread until the peer is closed.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace vxtest {

enum class Stall {
    kSilent,           // takes the connection and never answers
    kHalfBind,         // the first 7 of the 14 bytes of the bind's answer
    kTrickleBind,      // a long bind answer, one byte per interval
    kHalfSearch,       // the bind answered whole; half of a search's closing answer
    kHalfSearchOnce,   // kHalfSearch on the first connection; on later ones
                       // the bind and every search answered whole (one entry)
    kCloseAfterBind,   // the bind answered whole; the connection closed at the next request
    kHalfHandshake,    // a TLS server's first record stopped half-way
    kTrickleHandshake, // a TLS server's first record, one byte per interval
    kTrickleFrame,     // a file store's reply frame, one byte per interval
};

// A socket listening on 127.0.0.1 at a free port (*port), or
// INVALID_SOCKET (*port 0) when none can be made.
SOCKET ListenOnLoopback(int backlog, int* port);

class StallingPeer {
public:
    // A byte of a trickle goes every intervalMs.
    explicit StallingPeer(Stall how, DWORD intervalMs = 400);
    ~StallingPeer();
    StallingPeer(const StallingPeer&) = delete;
    StallingPeer& operator=(const StallingPeer&) = delete;

    // Where clients connect; 0 when no listener could be made.
    int Port() const { return m_port; }
    // How many connections it has taken.
    int Connections() const { return m_connections; }
    // Ends every connection, as a peer that gives up would.
    void Close();
    // Waits until a connection has been served up to where it stalls (for
    // a trickle: its first byte sent); false when that did not happen
    // within ms.
    bool WaitUntilStalled(DWORD ms) const { return WaitForSingleObject(m_stalled, ms) == WAIT_OBJECT_0; }

private:
    void Accept();
    void Serve(SOCKET s, int number);
    bool Track(SOCKET s);
    // Waits for the interval; false when the peer is closing.
    bool Pause(DWORD ms);

    const Stall m_how;
    const DWORD m_intervalMs;
    SOCKET m_listener = INVALID_SOCKET;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    HANDLE m_stop = nullptr;
    HANDLE m_stalled = nullptr;
    std::mutex m_mutex;
    std::vector<SOCKET> m_sockets;
    std::vector<std::thread> m_served;
    std::thread m_acceptor;
};

}  // namespace vxtest
