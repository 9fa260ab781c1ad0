// A secure login whose directory takes longer to answer than the file
// store waits for a connection that has sent nothing: the store must hear
// of the login only once the directory's handshake is done, at both secure
// levels.
#include <qvtest/dialogdriver.h>

#include "launchtest.h"
#include "slowrelay.h"

namespace launchtest {
namespace {

// Longer than the file store's wait for a silent connection (5 s), and well
// within the directory's limits (30 s).
constexpr DWORD kDirectoryDelayMs = 7000;

class SlowDirectory : public LauncherTest {};

// One login after the other, as a user makes them, each level with a system
// of its own whose certificate is installed first (its question answered
// here). A retry of the login goes through the relay again: what counts is
// that each login went through it and ended logged in.
TEST_F(SlowDirectory, ASecureLoginWaitsForTheDirectoryAtBothLevels)
{
    SlowRelay relay(LdapsPort(), kDirectoryDelayMs);
    ASSERT_GT(relay.Port(), 0) << "no loopback listener for the relay";
    const int daemon = std::atoi(Server().Setting("filestore_port").c_str());
    const std::string password = PasswordOf("admin");
    for (const int level : {1, 2}) {
        SCOPED_TRACE(level);
        const std::string name = "vxlaunch-slowdirectory" + std::to_string(level);
        ASSERT_TRUE(qvserver_test::WriteServerMapping(Server(), name.c_str(), Server().LdapPort(), daemon,
                                                      "ldaps://127.0.0.1:" + std::to_string(relay.Port())));
        CSystemInfo system = System(name.c_str(), level);
        system.m_nSSLPort = relay.Port();
        const int beforeCertificate = relay.Connections();
        {
            CServerConnection connection(system, CLoginData(), *m_state);
            ASSERT_TRUE(connection.Initialize()) << connection.GetErrorText();
            qvtest::DialogDriver driver;
            driver.Answer(IDYES);
            ASSERT_TRUE(connection.CheckSSLCertificate(name.c_str(), FALSE)) << connection.GetErrorText();
            EXPECT_EQ(driver.Records().size(), 1u);
        }
        EXPECT_EQ(relay.Connections(), beforeCertificate) << "the certificate's fetch went to the directory";
        const int before = relay.Connections();
        CServerConnection connection(system, CLoginData("7101", password.c_str(), ""), *m_state);
        ASSERT_TRUE(connection.Initialize() && connection.DialUp()) << connection.GetErrorText();
        EXPECT_TRUE(connection.Login()) << connection.GetErrorText();
        EXPECT_NE(connection.GetContextID(), nullptr);
        EXPECT_GT(relay.Connections(), before) << "the secure connection did not go through the slow relay";
        connection.EndSession();
    }
}

}  // namespace
}  // namespace launchtest
