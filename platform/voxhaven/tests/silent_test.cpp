// Peers that take the connection and never answer: a listener that accepts
// nothing stands for the directory or the daemon of a server whose mapping
// shortens its limits to 1 s. Each call ends within its limit and says which
// server did not answer in how long.
#include "vxtest.h"

#include <gtest/gtest.h>

#include <thread>

namespace vxtest {
namespace {

const char kSilentDirectory[] = "vxtest-silentdirectory";
const char kSilentDaemon[] = "vxtest-silentdaemon";
constexpr DWORD kLimitSeconds = 1;
// What a call may take besides its limit, on a loaded machine.
constexpr DWORD kSlackMs = 8000;
// A call still waiting then would wait for good: the peer gives up.
constexpr DWORD kGiveUpMs = 30000;

// A loopback port whose connections the system completes and nobody reads.
class SilentPeer {
public:
    SilentPeer() {
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int len = sizeof addr;
        if (m_socket != INVALID_SOCKET && bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(m_socket, 8) == 0 && getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
    }
    ~SilentPeer() { Close(); }
    // Resets the connections it holds, as a peer that gives up would.
    void Close() {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    int Port() const { return m_port; }

private:
    SOCKET m_socket = INVALID_SOCKET;
    int m_port = 0;
};

bool ShortenWaits(const char* server) {
    HKEY key;
    const std::string path = std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + server;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    const DWORD seconds = kLimitSeconds;
    bool ok = true;
    for (const char* name : {"DirectoryWait", "DaemonWait"})
        ok = ok && RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seconds),
                                  sizeof seconds) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

class SilentPeers : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        ASSERT_GT(m_peer.Port(), 0) << "no loopback listener";
        const int daemon = std::atoi(Server().Setting("filestore_port").c_str());
        ASSERT_TRUE(qvserver_test::WriteServerMapping(Server(), kSilentDirectory, m_peer.Port(), daemon));
        ASSERT_TRUE(qvserver_test::WriteServerMapping(Server(), kSilentDaemon, Server().LdapPort(), m_peer.Port()));
        ASSERT_TRUE(ShortenWaits(kSilentDirectory));
        ASSERT_TRUE(ShortenWaits(kSilentDaemon));
    }
    void TearDown() override { WSACleanup(); }

    SilentPeer m_peer;
};

TEST_F(SilentPeers, ADirectoryThatNeverAnswersTheBindFailsTheLoginWithinItsLimit) {
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    Bstr server(kSilentDirectory), empty(""), sfx(Server().Setting("suffix")), two("2");
    HANDLE ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    bool gaveUp = false;
    std::thread watchdog([&] {
        if (WaitForSingleObject(ended, kGiveUpMs) == WAIT_TIMEOUT) {
            gaveUp = true;
            m_peer.Close();
        }
    });
    const DWORD start = GetTickCount();
    // The anonymous login: the reader's bind is all it waits for.
    EXPECT_LT(bean->Login(1, server, 389, 636, empty, sfx, empty, two, empty, empty), 0);
    const DWORD took = GetTickCount() - start;
    SetEvent(ended);
    watchdog.join();
    CloseHandle(ended);
    EXPECT_FALSE(gaveUp) << "the login waited for the silent directory until it gave up";
    EXPECT_LT(took, kLimitSeconds * 1000 + kSlackMs);
    const std::vector<Error> errors = LastErrors(bean);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 85);
    EXPECT_EQ(errors[0].text1, "Timeout");
    EXPECT_EQ(errors[0].text2, "the directory at 127.0.0.1:" + std::to_string(m_peer.Port()) +
                                   " did not answer the reader's bind within 1 s");
    bean->Release();
}

TEST_F(SilentPeers, ADaemonThatNeverAnswersFailsTheCallWithinItsLimit) {
    IVxConfigWizard* wizard = Create<IVxConfigWizard>(VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard);
    ASSERT_NE(wizard, nullptr);
    Bstr empty(""), code("32"), server(kSilentDaemon);
    const DWORD start = GetTickCount();
    EXPECT_LT(wizard->Connect(empty, code, server), 0);
    EXPECT_LT(GetTickCount() - start, kLimitSeconds * 1000 + kSlackMs);
    EXPECT_EQ(ComErrorText(), "85#Timeout: the server's daemon at 127.0.0.1:" + std::to_string(m_peer.Port()) +
                                  " did not answer within 1 s");
    wizard->Release();
}

}  // namespace
}  // namespace vxtest
