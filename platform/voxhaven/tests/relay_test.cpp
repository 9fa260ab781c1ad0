// The relay itself, beside a directory that floods it and a client that
// never reads: the relay's end does not wait on the client.
#include "stallingpeer.h"
#include "tlsrelay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace vxtest {
namespace {

// A directory that sends without end to the one connection it takes; it
// says when what it sends has stopped moving: every buffer on the way is
// full.
class FloodingDirectory {
public:
    FloodingDirectory() {
        m_stalled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_listener = ListenOnLoopback(1, &m_port);
        if (m_listener == INVALID_SOCKET)
            return;
        m_thread = std::thread([this] { Flood(); });
    }
    ~FloodingDirectory() {
        m_stop = true;
        if (m_listener != INVALID_SOCKET)
            closesocket(m_listener);
        if (m_thread.joinable())
            m_thread.join();
        CloseHandle(m_stalled);
    }
    FloodingDirectory(const FloodingDirectory&) = delete;
    FloodingDirectory& operator=(const FloodingDirectory&) = delete;

    int Port() const { return m_port; }
    bool WaitUntilStalled(DWORD ms) const { return WaitForSingleObject(m_stalled, ms) == WAIT_OBJECT_0; }

private:
    void Flood() {
        const SOCKET s = accept(m_listener, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        const std::string chunk(65536, 'x');
        while (!m_stop) {
            if (send(s, chunk.data(), static_cast<int>(chunk.size()), 0) > 0)
                continue;
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(s, &writable);
            timeval wait = {0, 500 * 1000};
            if (select(0, nullptr, &writable, nullptr, &wait) == 0)
                SetEvent(m_stalled);
        }
        closesocket(s);
    }

    SOCKET m_listener = INVALID_SOCKET;
    int m_port = 0;
    HANDLE m_stalled = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(Relay, ItsEndDoesNotWaitOnAClientThatDoesNotRead) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    FloodingDirectory directory;
    ASSERT_GT(directory.Port(), 0) << "no loopback listener";
    std::unique_ptr<vx::TlsRelay> relay(new vx::TlsRelay);
    long code = 0;
    std::string why;
    ASSERT_TRUE(relay->OpenPlain("127.0.0.1", directory.Port(), 5, &code, &why)) << why;
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(relay->LocalPort()));
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_TRUE(relay->Admit(client));
    ASSERT_TRUE(directory.WaitUntilStalled(30000)) << "the flood never filled the way to the client";
    // The relay now waits to send to the client, which never reads.
    HANDLE ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread end([&] {
        relay.reset();
        SetEvent(ended);
    });
    const bool endedAlone = WaitForSingleObject(ended, 10000) == WAIT_OBJECT_0;
    // A relay still waiting on the client would wait for good: the client goes.
    closesocket(client);
    end.join();
    CloseHandle(ended);
    EXPECT_TRUE(endedAlone) << "the relay's end waited on a client that does not read";
    WSACleanup();
}

}  // namespace
}  // namespace vxtest
