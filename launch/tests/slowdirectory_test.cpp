// A secure login whose directory takes longer to answer than the file
// store waits for a connection that has sent nothing: the store must hear
// of the login only once the directory's handshake is done, at both secure
// levels.
#include <qvtest/dialogdriver.h>

#include "launchtest.h"
#include "slowrelay.h"

namespace launchtest {
namespace {

const char kSlowServer[] = "vxlaunch-slowdirectory";

// Twice the file store's wait for a silent connection (5 s).
constexpr DWORD kDirectoryDelayMs = 10000;

class SlowDirectory : public LauncherTest {};

TEST_F(SlowDirectory, ASecureLoginWaitsForTheDirectoryAtBothLevels)
{
    SlowRelay relay(LdapsPort(), kDirectoryDelayMs);
    ASSERT_GT(relay.Port(), 0) << "no loopback listener for the relay";
    const int daemon = std::atoi(Server().Setting("filestore_port").c_str());
    ASSERT_TRUE(qvserver_test::WriteServerMapping(Server(), kSlowServer, Server().LdapPort(), daemon,
                                                  "ldaps://127.0.0.1:" + std::to_string(relay.Port())));
    qvtest::DialogDriver driver;
    driver.Answer(IDYES);  // the certificate's first use
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        const int before = relay.Connections();
        CSystemInfo system = System(kSlowServer, level);
        system.m_nSSLPort = relay.Port();
        CServerConnection connection(system, CLoginData("7101", PasswordOf("admin").c_str(), ""), *m_state);
        ASSERT_TRUE(connection.Initialize()) << connection.GetErrorText();
        ASSERT_TRUE(connection.DialUp()) << connection.GetErrorText();
        EXPECT_TRUE(connection.Login()) << connection.GetErrorText();
        EXPECT_NE(connection.GetContextID(), nullptr);
        // The login's secure connection went through the slow relay.
        EXPECT_EQ(relay.Connections(), before + 1);
        EXPECT_TRUE(connection.Logout());
    }
    EXPECT_EQ(driver.Records().size(), 1u);
}

}  // namespace
}  // namespace launchtest
