// A directory that takes the connection and never answers, in front of its
// plain port or its secure port: each login ends within the directory's
// limit (set short for these servers), says which server did not answer in
// how long, and the calling thread (the login dialog's) goes on dispatching
// its messages meanwhile.
#include <qvtest/dialogdriver.h>

#include <thread>

#include "launchtest.h"
#include "slowrelay.h"

namespace launchtest {
namespace {

const char kSilentServer[] = "vxlaunch-silent";              // both ports silent
const char kSilentSecureServer[] = "vxlaunch-silentsecure";  // the secure port silent
constexpr DWORD kLimitSeconds = 2;
// What a login may take besides the limit it waits out, on a loaded machine.
constexpr DWORD kSlackMs = 8000;
// A login still waiting then would wait for good: the relay gives up.
constexpr DWORD kGiveUpMs = 30000;
constexpr UINT kTickMs = 50;

int g_ticks = 0;

void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
}

// Logs in with a silent peer in the way: the login fails within the limit
// with the error text expected, while this thread dispatches its messages.
// A login still waiting after kGiveUpMs would wait for good: the relay then
// gives up.
void ExpectEndsWithinTheLimit(CServerConnection& connection, SlowRelay& silent, const std::string& error)
{
    ASSERT_TRUE(connection.Initialize() && connection.DialUp()) << connection.GetErrorText();
    HANDLE loginEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    bool gaveUp = false;
    std::thread watchdog([&] {
        if (WaitForSingleObject(loginEnded, kGiveUpMs) == WAIT_TIMEOUT) {
            gaveUp = true;
            silent.Drop();
        }
    });
    g_ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, CountTick);
    const DWORD start = GetTickCount();
    const int ok = connection.Login();
    const DWORD took = GetTickCount() - start;
    KillTimer(nullptr, timer);
    SetEvent(loginEnded);
    watchdog.join();
    CloseHandle(loginEnded);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(gaveUp) << "the login waited for the silent peer until it gave up";
    EXPECT_LT(took, kLimitSeconds * 1000 + kSlackMs);
    EXPECT_EQ(connection.GetErrorText(), error);
    // The thread that waits for the login dispatches its messages (a timer
    // of 50 ms ticks about 40 times in 2 s).
    EXPECT_GE(g_ticks, 5) << "the calling thread's messages waited for the login";
}

struct SilentRow {
    const char* what;
    const char* server;
    int level;
    std::string error;  // the login's error text
};

class SilentServer : public LauncherTest {};

TEST_F(SilentServer, EachLoginEndsWithinTheLimitAndSaysWhoDidNotAnswer)
{
    SlowRelay silent(0, INFINITE);
    ASSERT_GT(silent.Port(), 0) << "no loopback listener for the relay";
    const int daemon = std::atoi(Server().Setting("filestore_port").c_str());
    const std::string silentLdaps = "ldaps://127.0.0.1:" + std::to_string(silent.Port());
    ASSERT_TRUE(qvserver_test::WriteServerMapping(Server(), kSilentServer, silent.Port(), daemon, silentLdaps));
    ASSERT_TRUE(
        qvserver_test::WriteServerMapping(Server(), kSilentSecureServer, Server().LdapPort(), daemon, silentLdaps));
    ASSERT_TRUE(ShortenWait(kSilentServer, "DirectoryWait", kLimitSeconds));
    ASSERT_TRUE(ShortenWait(kSilentSecureServer, "DirectoryWait", kLimitSeconds));
    {
        // The secure port's certificate comes from the file store, which answers.
        CServerConnection connection(System(kSilentSecureServer, 1), CLoginData(), *m_state);
        ASSERT_TRUE(connection.Initialize()) << connection.GetErrorText();
        qvtest::DialogDriver driver;
        driver.Answer(IDYES);
        ASSERT_TRUE(connection.CheckSSLCertificate(kSilentSecureServer, FALSE)) << connection.GetErrorText();
    }
    const std::string port = std::to_string(silent.Port());
    const std::string noBind = std::string("Could not connect to  LDAP server ") + kSilentServer + " at " +
                               kSilentServer + ": the directory at 127.0.0.1:" + port +
                               " did not answer the reader's bind within 2 s.";
    const std::string noHandshake = "SSL connection could not be established: the server's secure port 127.0.0.1:" +
                                    port + " did not answer the handshake within 2 s.";
    const SilentRow rows[] = {
        {"level 0, the plain port silent", kSilentServer, 0, noBind},
        {"level 1, the plain port silent", kSilentServer, 1, noBind},
        {"level 2, the plain port silent", kSilentServer, 2, noBind},
        {"level 1, the secure port silent", kSilentSecureServer, 1, noHandshake},
        {"level 2, the secure port silent", kSilentSecureServer, 2, noHandshake},
    };
    const std::string password = PasswordOf("admin");
    for (const SilentRow& row : rows) {
        SCOPED_TRACE(row.what);
        // The system's own port leads to the secure port.
        CSystemInfo system = System(row.server, row.level);
        system.m_nSSLPort = silent.Port();
        CServerConnection connection(system, CLoginData("7101", password.c_str(), ""), *m_state);
        ExpectEndsWithinTheLimit(connection, silent, row.error);
        EXPECT_EQ(connection.GetContextID(), nullptr);
    }
}

// A file store that takes the connection and never answers: the login ends
// at its first request (the directory's suffix) within the store's limit.
TEST_F(SilentServer, ASilentFileStoreEndsTheLoginWithinItsLimit)
{
    const char server[] = "vxlaunch-silentstore";
    SlowRelay silent(0, INFINITE);
    ASSERT_GT(silent.Port(), 0) << "no loopback listener for the relay";
    ASSERT_TRUE(qvserver_test::WriteServerMapping(Server(), server, Server().LdapPort(), silent.Port()));
    ASSERT_TRUE(ShortenWait(server, "DaemonWait", kLimitSeconds));
    CServerConnection connection(System(server, 0), CLoginData("7101", PasswordOf("admin").c_str(), ""), *m_state);
    ExpectEndsWithinTheLimit(connection, silent,
                             "Could not connect to AOS server: the server's daemon at 127.0.0.1:" +
                                 std::to_string(silent.Port()) + " did not answer within 2 s.");
}

}  // namespace
}  // namespace launchtest
