// A directory that is slow to answer: a loopback relay that holds each
// connection for a while before it connects it to the real port, then
// passes the bytes both ways unchanged (a TLS connection stays end to end).
// With the delay INFINITE it is a silent peer: it takes each connection and
// never answers.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace launchtest {

class SlowRelay {
public:
    SlowRelay(int targetPort, DWORD delayMs);
    ~SlowRelay();
    SlowRelay(const SlowRelay&) = delete;
    SlowRelay& operator=(const SlowRelay&) = delete;

    // Where clients connect; 0 when no listener could be made.
    int Port() const { return m_port; }
    // The connections taken so far.
    int Connections() const { return m_accepted; }
    // Closes every connection taken so far, as a peer that gives up would.
    void Drop();

private:
    void Accept();
    void Serve(SOCKET client);
    // Keeps s to be closed at the end; false when the relay is ending.
    bool Track(SOCKET s);

    const int m_target;
    const DWORD m_delayMs;
    SOCKET m_listener = INVALID_SOCKET;
    int m_port = 0;
    HANDLE m_stop = nullptr;  // set when the relay ends: every wait returns
    std::atomic<int> m_accepted{0};
    std::mutex m_mutex;
    std::vector<SOCKET> m_sockets;
    std::vector<std::thread> m_served;
    std::thread m_acceptor;
};

}  // namespace launchtest
