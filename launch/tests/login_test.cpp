// The login sequence against the program's own server: one table of
// systems and users, each row with its result, its error text and the log
// lines it leaves, in order; then the secure levels and the retry.
#include <qvtest/dialogdriver.h>

#include "connection/comtext.h"
#include "launchtest.h"

namespace launchtest {
namespace {

// The opening log lines shared by the rows that reach the anonymous lookup. The rows refused
// earlier (a malformed user id, no mapping, a stopped daemon) list their own lines instead.
const std::vector<std::string> kUntilUserCheck = {"CServerConnection::Login", "Get LDAP suffix",
                                                  "Start anonymous login."};

// Takes first by value, so the shared prefix is copied and stays unchanged for the next row. Calls
// nest: the known location row joins 3 prefix lines, 2 lookup lines and the 3 of loggedIn into 8
// expected lines.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// One login attempt and what it must leave behind. The error text is compared exactly, double
// blanks included, while log needs its lines in this order and tolerates others between them.
struct LoginRow {
    const char* what;
    const char* address;
    std::string user, location, password;
    bool ok;
    std::string error;
    std::vector<std::string> log;
    bool loggedOut;  // a session was made and ended again
};

class LoginTable : public LauncherTest {};

TEST_F(LoginTable, EveryOutcomeWithItsTextAndLog)
{
    // These lines are expected for the refused special users 7103 and 7104 too: their check
    // follows a login that already made a session, which is why those rows also set loggedOut.
    const std::vector<std::string> loggedIn = {"Start actual login.", "Successful login for user.",
                                               "Retrieved context ID."};
    // Built inside the test because the passwords belong to the run and come from PasswordOf. The
    // location "a*)(x=" must be searched as plain text: it finds no id and ends in the same error
    // as any unknown location.
    const LoginRow rows[] = {
        {"the administrator without a location", kServer, "7101", "", PasswordOf("admin"), true, "",
         Then(kUntilUserCheck, loggedIn), false},
        {"the administrator at a known location", kServer, "7101", "Headquarters", PasswordOf("admin"), true, "",
         Then(kUntilUserCheck, Then({"Retrieve location ID.", "CServerConnection::QueryLocationID"}, loggedIn)), false},
        {"a special user with 12 and 32", kServer, "7102", "", PasswordOf("special12"), true, "",
         Then(kUntilUserCheck, Then(loggedIn, {"CServerConnection::IsSpecialAdminstrator"})), false},
        {"a special user with 320", kServer, "7103", "", PasswordOf("special320"), false,
         "Access Denied for User: 7103",
         Then(kUntilUserCheck,
              Then(loggedIn, {"CServerConnection::IsSpecialAdminstrator", "Access Denied for User: 7103"})),
         true},
        {"a special user with 132 and 5", kServer, "7104", "Branch", PasswordOf("special132"), false,
         "Access Denied for User: 7104",
         Then(kUntilUserCheck,
              Then(loggedIn, {"CServerConnection::IsSpecialAdminstrator", "Access Denied for User: 7104"})),
         true},
        {"an unknown location", kServer, "7101", "Nowhere", PasswordOf("admin"), false,
         "Could not determine a location ID from Location: Nowhere.",
         Then(kUntilUserCheck, {"Retrieve location ID.", "No location ID returned from LDAP search",
                                "Could not determine a location ID from Location: Nowhere."}),
         false},
        {"a location holding filter characters", kServer, "7101", "a*)(x=", PasswordOf("admin"), false,
         "Could not determine a location ID from Location: a*)(x=.",
         Then(kUntilUserCheck, {"Retrieve location ID.", "No location ID returned from LDAP search"}), false},
        {"a location whose id is over 31 characters", kServer, "7101", "Far Away", PasswordOf("admin"), false,
         "Could not determine a location ID from Location: Far Away.",
         Then(kUntilUserCheck,
              {"Retrieve location ID.", "The location ID returned from LDAP search is empty or too long",
               "Could not determine a location ID from Location: Far Away."}),
         false},
        {"an unknown user", kServer, "7999", "", PasswordOf("admin"), false, "Access Denied for User: 7999",
         Then(kUntilUserCheck, {"Access Denied for User: 7999"}), false},
        {"a user id that is no mailbox number",
         kServer,
         "7101*",
         "",
         PasswordOf("admin"),
         false,
         "The user ID must be a mailbox number.",
         {"CServerConnection::Login", "The user ID must be a mailbox number."},
         false},
        {"a disabled account", kServer, "7106", "", PasswordOf("disabled"), false,
         "Login Failed.  Please contact your administrator.",
         Then(kUntilUserCheck, {"Start actual login.", "LDAP COM Error: Code: 54732",
                                "Login Failed.  Please contact your administrator."}),
         false},
        {"a wrong password", kServer, "7101", "", PasswordOf("admin") + "9", false,
         "Login Failed.  The user ID, password or location is not correct.",
         Then(kUntilUserCheck, {"Start actual login.", "LDAP COM Error: Code: 49",
                                "Login Failed.  The user ID, password or location is not correct."}),
         false},
        {"an expired password, its change cancelled", kServer, "7105", "", PasswordOf("expired"), false,
         "The password was not changed.",
         Then(kUntilUserCheck, {"Start actual login.", "LDAP COM Error: Code: 54734",
                                "The password was not changed."}),
         true},
        {"a server without a mapping",
         "unmapped.invalid",
         "7101",
         "",
         PasswordOf("admin"),
         false,
         "Could not connect to AOS server.",
         {"Get LDAP suffix", "CAOS::GetLdapSuffix - config wiz client failed to connect to server"},
         false},
        {"a server whose daemon is stopped",
         kNoDaemonServer,
         "7101",
         "",
         PasswordOf("admin"),
         false,
         "Could not connect to AOS server.",
         {"Get LDAP suffix", "CAOS::GetLdapSuffix - config wiz client failed to connect to server"},
         false},
        {"a server whose directory is stopped", kNoDirectoryServer, "7101", "", PasswordOf("admin"), false,
         "Could not connect to  LDAP server vxlaunch-nodirectory at vxlaunch-nodirectory",
         Then(kUntilUserCheck, {"Could not connect to  LDAP server vxlaunch-nodirectory at vxlaunch-nodirectory"}),
         false},
    };
    // Grows over the rows and is never cleared, so a row's log and trace are also searched for the
    // passwords and context ids of the rows before it.
    std::vector<std::string> secrets;
    qvtest::DialogDriver driver;
    for (const LoginRow& row : rows) {
        SCOPED_TRACE(row.what);
        // The cancel has to be planned before Login, which shows the password change dialog and
        // waits for its answer.
        if (row.user == "7105")
            driver.Answer(IDCANCEL);
        // Log and trace start empty for each row, before its connection exists. Otherwise the
        // logout line of 7103 would still be there for 7104, and the count at the end would be 2
        // instead of 1.
        DeleteFileA(m_log->GetPath());
        DeleteFileA(TraceFile().c_str());
        secrets.push_back(row.password);
        CServerConnection connection(
            System(row.address, 0), CLoginData(row.user.c_str(), row.password.c_str(), row.location.c_str()), *m_state);
        // Initialize and DialUp must succeed even for the unreachable servers, whose failure is
        // expected from Login. A failed ASSERT leaves the whole test, so the remaining rows would
        // not run.
        ASSERT_TRUE(connection.Initialize()) << connection.GetErrorText();
        ASSERT_TRUE(connection.DialUp()) << connection.GetErrorText();
        // Login's result is reduced to a bool before the comparison, so that any nonzero value
        // counts as success.
        EXPECT_EQ(connection.Login() != 0, row.ok);
        EXPECT_EQ(connection.GetErrorText(), row.error);
        EXPECT_TRUE(InOrder(LogLines(), row.log));
        if (row.ok) {
            ASSERT_NE(connection.GetContextID(), nullptr);
            // The context id is treated as a secret like the password, and is added before
            // ExpectNoSecrets searches this row's files.
            secrets.push_back(static_cast<LPCSTR>(conn::Narrow(connection.GetContextID())));
            EXPECT_EQ(SysStringLen(connection.GetContextID()), 32u);
            // A second Login on a logged-in connection succeeds at once.
            EXPECT_TRUE(connection.Login());
            EXPECT_TRUE(connection.Logout());
        } else {
            // A failed login must expose no context id, including in the rows where a session was
            // made and then ended.
            EXPECT_EQ(connection.GetContextID(), nullptr);
        }
        // This count is read after the Logout above, yet a successful row expects 0: that call
        // must leave no such trace line. The 1 belongs to sessions that a failing Login ended
        // itself.
        EXPECT_EQ(TraceLines("LDAPBean::Logout context").size(), row.loggedOut ? 1u : 0u);
        ExpectNoSecrets(secrets);
    }
}

// Encoding needs Initialize but neither DialUp nor Login, so this test makes no session.
TEST_F(LoginTable, TheEncodedPasswordReplacesTheTypedOneAndStaysOutOfTheLog)
{
    CServerConnection connection(System(kServer, 0), CLoginData("7101", PasswordOf("admin").c_str(), ""), *m_state);
    ASSERT_TRUE(connection.Initialize());
    m_state->m_strPassword = PasswordOf("admin").c_str();
    // EncodePassword works in place: the typed text in m_strPassword is overwritten by its encoded
    // form, which is then read back from the same member.
    ASSERT_TRUE(connection.EncodePassword(m_state->m_strPassword)) << connection.GetErrorText();
    const std::string encoded = static_cast<LPCSTR>(m_state->m_strPassword);
    EXPECT_EQ(encoded.size(), 64u);
    // Finding no other character means upper-case hexadecimal throughout; lower-case digits would
    // fail here.
    EXPECT_EQ(encoded.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_TRUE(InOrder(LogLines(), {"Password successfully encoded!"}));
    // Both forms are searched for, since the encoded password must stay out of the files as much
    // as the typed one.
    ExpectNoSecrets({PasswordOf("admin"), encoded});
}

// Login requires Initialize and then DialUp, and each missing step has its own error text. The
// second half makes DialUp itself fail in two ways on one connection.
TEST_F(LoginTable, StepsOutOfOrderAndDialUpFailures)
{
    {
        // The password "1" need not be right, because Login is refused before any password could
        // matter.
        CServerConnection connection(System(kServer, 0), CLoginData("7101", "1", ""), *m_state);
        EXPECT_FALSE(connection.Login());
        EXPECT_STREQ(connection.GetErrorText(), "Initialization is incomplete.");
        ASSERT_TRUE(connection.Initialize());
        EXPECT_FALSE(connection.Login());
        EXPECT_STREQ(connection.GetErrorText(), "Not Connected");
        EXPECT_EQ(connection.GetErrorCode(), E_FAIL);
        EXPECT_TRUE(connection.Logout());  // not logged in: nothing to do
    }
    // The process id keeps runs side by side under one user from sharing, or deleting, each
    // other's phonebook entry.
    const std::string entry = "vxlaunch-busy-" + std::to_string(GetCurrentProcessId());
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Phonebook\\" + entry).c_str(),
                              0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD busy = 676;
    // The result has to be stored before DialUp, which is expected to report this number as the
    // outcome of dialling the entry.
    RegSetValueExA(key, "DialResult", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&busy), sizeof busy);
    RegCloseKey(key);
    CSystemInfo dialled = System(kServer, 0);
    // Type 2 together with the entry's name sends DialUp through the phonebook.
    dialled.m_nConnectionType = 2;
    dialled.m_strPhonebookEntry = entry.c_str();
    // A distinctive text, so that finding it in the log or trace can only mean that the dial-up
    // password was written there.
    dialled.m_strDialupPassword = "dial-secret-5521";
    CServerConnection connection(dialled, CLoginData("7101", "1", ""), *m_state);
    ASSERT_TRUE(connection.Initialize());
    EXPECT_FALSE(connection.DialUp());
    EXPECT_EQ(std::string(connection.GetErrorText()),
              "Error: The connection through '" + entry + "' failed with error 676.");
    // The dialling error wrapped as a Win32 HRESULT: 676 is 0x2A4, and 0x80070000 with 0x2A4 gives
    // 0x800702A4. The cast keeps the comparison unsigned.
    EXPECT_EQ(static_cast<unsigned long>(connection.GetErrorCode()), 0x800702A4ul);
    EXPECT_TRUE(InOrder(LogLines(), {"Starting PPP connection..."}));
    // The registry outlives the process, so the entry is removed here by hand.
    RegDeleteKeyA(HKEY_CURRENT_USER, ("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Phonebook\\" + entry).c_str());
    // With this variable set, the same connection must report dial-up networking as not installed,
    // although its phonebook entry is gone by now as well.
    SetEnvironmentVariableA("QV_RAS_ABSENT", "1");
    EXPECT_FALSE(connection.DialUp());
    EXPECT_STREQ(connection.GetErrorText(), "Error: Dial-up networking is not installed on this computer.");
    // The variable belongs to the whole process and would otherwise reach the tests that run after
    // this one.
    SetEnvironmentVariableA("QV_RAS_ABSENT", nullptr);
    // Checked last, so that it covers both failed attempts.
    ExpectNoSecrets({"dial-secret-5521"});
}

}  // namespace
}  // namespace launchtest
