// A secure login whose directory takes longer to answer than the file
// store waits for a connection that has sent nothing: the store must hear
// of the login only once the directory's handshake is done, at both secure
// levels.
#include <qvtest/dialogdriver.h>

#include <thread>

#include "launchtest.h"
#include "slowrelay.h"

namespace launchtest {
namespace {

// Twice the file store's wait for a silent connection (5 s).
constexpr DWORD kDirectoryDelayMs = 10000;

// What one login of a thread of its own came to.
struct SlowLogin {
    SlowLogin(const char* name, int secureLevel) : system(name), level(secureLevel) {}
    std::string system;
    int level;
    int ok = 0;
    bool context = false;
    std::string error;
};

class SlowDirectory : public LauncherTest {
protected:
    CSystemInfo SlowSystem(const SlowLogin& login, int relayPort) const
    {
        CSystemInfo system = System(login.system.c_str(), login.level);
        system.m_nSSLPort = relayPort;
        return system;
    }
};

// The two levels log in side by side, so that the test waits for the
// directory once; each has a system of its own, whose certificate is
// installed first (its question answered here, not in the threads).
TEST_F(SlowDirectory, ASecureLoginWaitsForTheDirectoryAtBothLevels)
{
    SlowRelay relay(LdapsPort(), kDirectoryDelayMs);
    ASSERT_GT(relay.Port(), 0) << "no loopback listener for the relay";
    const int daemon = std::atoi(Server().Setting("filestore_port").c_str());
    SlowLogin logins[] = {{"vxlaunch-slowdirectory1", 1}, {"vxlaunch-slowdirectory2", 2}};
    qvtest::DialogDriver driver;
    for (const SlowLogin& login : logins) {
        ASSERT_TRUE(qvserver_test::WriteServerMapping(Server(), login.system.c_str(), Server().LdapPort(), daemon,
                                                      "ldaps://127.0.0.1:" + std::to_string(relay.Port())));
        CServerConnection connection(SlowSystem(login, relay.Port()), CLoginData(), *m_state);
        ASSERT_TRUE(connection.Initialize()) << connection.GetErrorText();
        driver.Answer(IDYES);
        ASSERT_TRUE(connection.CheckSSLCertificate(login.system.c_str(), FALSE)) << connection.GetErrorText();
    }
    EXPECT_EQ(relay.Connections(), 0) << "the certificate's fetch went to the directory";
    const std::string password = PasswordOf("admin");
    std::vector<std::thread> threads;
    for (SlowLogin& login : logins) {
        const CSystemInfo system = SlowSystem(login, relay.Port());
        threads.emplace_back([this, system, &password, &login] {
            CServerConnection connection(system, CLoginData("7101", password.c_str(), ""), *m_state);
            if (connection.Initialize() && connection.DialUp())
                login.ok = connection.Login();
            login.error = connection.GetErrorText();
            login.context = connection.GetContextID() != nullptr;
            if (login.ok)
                connection.Logout();
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const SlowLogin& login : logins) {
        SCOPED_TRACE(login.level);
        EXPECT_TRUE(login.ok) << login.error;
        EXPECT_TRUE(login.context);
    }
    // Each login's secure connection went through the slow relay, once.
    EXPECT_EQ(relay.Connections(), 2);
    EXPECT_EQ(driver.Records().size(), 2u);
}

}  // namespace
}  // namespace launchtest
