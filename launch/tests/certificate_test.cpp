// The server's certificate before a secure login: first use, a No, a
// certificate present, a changed one, an unreachable server, an expired
// one, one for another name, unusable server names, a failing script and
// the retry after it, two systems of one server pinned to different
// certificates; and the secure levels' switching of SSL around the login.
#include <qvtest/dialogdriver.h>

#include "certfile/certfile.h"
#include "connection/certquestion.h"
#include "connection/comtext.h"
#include "launchtest.h"

namespace launchtest {
namespace {

// The file that the running test server serves, taken from its own settings. ServedCertificate
// overwrites it, so the tests read it afresh when they need the current contents.
std::string ServerCertificateFile()
{
    return qvserver_test::TestServer::WindowsPath(Server().Setting("certificate"));
}

std::string FixtureFile(const char* name)
{
    return qvserver_test::TestServer::WindowsPath(LAUNCHTEST_FIXTURES) + "\\" + name;
}

// A failed read is recorded without ending the test, and an empty certificate is returned; the
// comparisons that follow then fail as well.
certfile::Certificate CertificateOf(const std::string& path)
{
    certfile::Certificate cert;
    std::string why;
    EXPECT_TRUE(certfile::ReadCertificate(path, &cert, &why)) << why;
    return cert;
}

// The server serves another certificate file for a scope (the directory
// keeps presenting the one it started with).
class ServedCertificate {
public:
    // The initializer list reads the original bytes before the body overwrites the file; the other
    // way round the original would be lost.
    explicit ServedCertificate(const std::string& replacement) : m_saved(ReadFileBytes(ServerCertificateFile()))
    {
        CopyFileA(replacement.c_str(), ServerCertificateFile().c_str(), FALSE);
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // the next test finds the original certificate.
    ~ServedCertificate()
    {
        DWORD error = 0;
        certfile::WriteFileAtomically(ServerCertificateFile(), m_saved, &error);
    }

private:
    std::string m_saved;
};

// The launcher keeps two copies of a certificate, and these tests check both: the fetched one with
// its time stamp in the data folder, under the system's name, and the installed one in certdb of
// the bin folder. Login and InstallServed drive a real connection, and the log and the trace show
// which steps it took.
class Certificates : public LauncherTest {
protected:
    std::string Folder(const char* server = kServer) const { return m_data + "\\" + server; }
    std::string LocalCert(const char* server = kServer) const { return Folder(server) + "\\Voxhaven.cer"; }
    std::string LocalStamp(const char* server = kServer) const { return Folder(server) + "\\Voxhaven.ts"; }
    std::string Installed(const char* server = kServer) const { return m_bin + "\\certdb\\" + server + ".cer"; }
    // Nothing fetched or set aside is left lying beside the certificate.
    void ExpectNoFetchedFiles(const char* server = kServer) const
    {
        for (const char* suffix : {".fetched", ".previous"}) {
            EXPECT_FALSE(FileExists(LocalCert(server) + suffix)) << suffix;
            EXPECT_FALSE(FileExists(LocalStamp(server) + suffix)) << suffix;
        }
    }
    // install_cer.bat of the test's bindir replaced by one that fails.
    void BreakScript()
    {
        // Exit code 3 is what the log must report in AFailingScriptOrAMissingFolderFailsTheCheck.
        const char failing[] = "@echo off\r\nexit /b 3\r\n";
        HANDLE file =
            CreateFileA((m_bin + "\\install_cer.bat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        // The size includes the terminating zero, which must not go into the script: 23 - 1 = 22
        // bytes are written.
        WriteFile(file, failing, sizeof failing - 1, &written, nullptr);
        CloseHandle(file);
    }
    // The login's directory calls: "Login <user> ssl=<0|1>" and "SetSSL <0|1>".
    std::vector<std::string> SslCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& line : TraceLines("LDAPBean::")) {
            // The prefix with its space has 17 characters. Cutting the first 10, "LDAPBean::",
            // leaves for example "SetSSL 1".
            if (line.compare(0, 17, "LDAPBean::SetSSL ") == 0) {
                calls.push_back(line.substr(10));
            } else if (line.compare(0, 23, "LDAPBean::Login server=") == 0) {
                // Skips the 6 characters of " user=" and takes the text up to the next space, then
                // the one digit after " ssl=". A line with "user=7101 ssl=1" gives "Login 7101
                // ssl=1"; the anonymous login has no user and gives "Login  ssl=0" with two
                // spaces.
                const size_t user = line.find(" user=") + 6;
                calls.push_back("Login " + line.substr(user, line.find(' ', user) - user) +
                                " ssl=" + line.substr(line.find(" ssl=") + 5, 1));
            }
        }
        return calls;
    }
    // Installs the certificate that the server serves now.
    void InstallServed(qvtest::DialogDriver& driver)
    {
        // Uses up one question, so a test that calls this starts with one record in the driver
        // unless it clears it. A failed ASSERT here leaves only this helper, and the calling test
        // goes on.
        CServerConnection connection(System(kServer, 2), CLoginData(), *m_state);
        ASSERT_TRUE(connection.Initialize());
        driver.Answer(IDYES);
        ASSERT_TRUE(connection.CheckSSLCertificate(kServer, FALSE)) << connection.GetErrorText();
    }
    // Goes through the same steps as the login dialog, apart from encoding the password. The error
    // text is copied out because the connection is gone when the function returns.
    int Login(const CSystemInfo& system, std::string* error)
    {
        CServerConnection connection(system, CLoginData("7101", PasswordOf("admin").c_str(), ""), *m_state);
        EXPECT_TRUE(connection.Initialize());
        EXPECT_TRUE(connection.DialUp());
        const int ok = connection.Login();
        *error = connection.GetErrorText();
        return ok;
    }
};

TEST_F(Certificates, FirstUseAsksWithTheFingerprintThenInstallsAndLogsIn)
{
    qvtest::DialogDriver driver;
    driver.Answer(IDYES);
    std::string error;
    ASSERT_TRUE(Login(System(kServer, 2), &error)) << error;
    const certfile::Certificate served = CertificateOf(ServerCertificateFile());
    // Exactly one question; the size is asserted because the next line takes the first record.
    ASSERT_EQ(driver.Records().size(), 1u);
    const qvtest::BoxRecord& box = driver.Records()[0];
    EXPECT_EQ(box.caption, "Flowsmith");
    EXPECT_EQ(box.text,
              "Do you trust the certificate of server 'vxlaunch'?\n\nSHA-256: " + ShownFingerprint(served.fingerprint) +
                  "\nIssued to: CN=127.0.0.1\nValid from " + served.validFrom + " to " + served.validTo);
    EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
    // No is the default, so pressing Enter without reading does not accept a certificate.
    EXPECT_EQ(box.defaultButton, IDNO);
    // The bytes must agree in all three places: what the server serves, the copy in the data
    // folder and the installed one.
    EXPECT_EQ(CertificateOf(LocalCert()).der, served.der);
    EXPECT_TRUE(FileExists(LocalStamp()));
    EXPECT_EQ(CertificateOf(Installed()).der, served.der);
    ExpectNoFetchedFiles();
    // The order matters: the anonymous login comes first, and the certificate is fetched, accepted
    // and installed before the login that carries the user's password.
    EXPECT_TRUE(InOrder(
        LogLines(),
        {"Get LDAP suffix", "Start anonymous login.", "Checking for SSL Certificate.", "Checking for SSL certificate",
         "Certificate does not exist at " + LocalCert() + ".", "Retrieving SSL certificate.",
         "RetrieveSSLCertificate, ", "Retrieved Time Stamp File, ", "The user accepted the server's certificate.",
         "Adding server: \"vxlaunch\" to certificate dB (DB=" + m_bin + ", Cert = \"..\\data\\vxlaunch\").",
         "Creating LDAP Bean object", "Created LDAP Bean object", "Start actual login.", "Successful login for user.",
         "Retrieved context ID."}));
    ExpectNoSecrets({PasswordOf("admin")});
}

TEST_F(Certificates, AnsweredNoNothingIsInstalledAndTheLoginFails)
{
    qvtest::DialogDriver driver;
    driver.Answer(IDNO);
    std::string error;
    EXPECT_FALSE(Login(System(kServer, 2), &error));
    EXPECT_EQ(error, "The server's certificate was not accepted.");
    EXPECT_EQ(driver.Records().size(), 1u);
    EXPECT_FALSE(FileExists(LocalCert()));
    EXPECT_FALSE(FileExists(LocalStamp()));
    EXPECT_FALSE(FileExists(Installed()));
    ExpectNoFetchedFiles();
    // The anonymous login is traced with an empty user, so asking for user 7101 shows that the
    // real login was not even tried.
    EXPECT_TRUE(TraceLines("LDAPBean::Login server=vxlaunch user=7101").empty());
}

TEST_F(Certificates, SslIsOnForTheLoginOnlyAtLevelTwoAndThroughoutAtLevelOne)
{
    qvtest::DialogDriver driver;
    // Installing beforehand settles the single question, so the logins below ask nothing and the
    // count at the end is still 1.
    InstallServed(driver);
    // The anonymous login runs without SSL at all three levels. Level 1 switches SSL on and leaves
    // it on, level 2 switches it off again after the login, and level 0 does not switch it on.
    struct Row {
        int level;
        std::vector<std::string> calls;
    } rows[] = {
        {0, {"Login  ssl=0", "Login 7101 ssl=0", "SetSSL 0"}},
        {1, {"Login  ssl=0", "SetSSL 1", "Login 7101 ssl=1"}},
        {2, {"Login  ssl=0", "SetSSL 1", "Login 7101 ssl=1", "SetSSL 0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        // The trace grows across logins, so it is deleted to leave the calls of this row alone.
        DeleteFileA(TraceFile().c_str());
        std::string error;
        EXPECT_TRUE(Login(System(kServer, row.level), &error)) << error;
        EXPECT_EQ(SslCalls(), row.calls);
    }
    EXPECT_EQ(driver.Records().size(), 1u);
}

TEST_F(Certificates, APresentCertificateWithoutTheNewerCopyTestIsUsedAsItIs)
{
    qvtest::DialogDriver driver;
    InstallServed(driver);
    // Compared at the end to show that the installed copy has not been touched.
    const std::string installedBefore = ReadFileBytes(Installed());
    // The install above has written to the log and the trace; without deleting them its lines
    // would be mistaken for those of the check below.
    DeleteFileA(m_log->GetPath());
    DeleteFileA(TraceFile().c_str());
    CServerConnection connection(System(kServer, 2), CLoginData(), *m_state);
    ASSERT_TRUE(connection.Initialize());
    EXPECT_TRUE(connection.CheckSSLCertificate(kServer, FALSE));
    // The error text is set on success too, so it must not be read as a sign of failure.
    EXPECT_EQ(std::string(connection.GetErrorText()), "Certificate exists at " + LocalCert() + ".");
    EXPECT_EQ(driver.Records().size(), 1u);
    // No transfer at all: with FALSE as the second argument, a certificate that is present and
    // installed is not compared with the server's.
    EXPECT_TRUE(TraceLines("FileTransfer::").empty());
    EXPECT_FALSE(InOrder(LogLines(), {"Adding server:"}));
    EXPECT_EQ(ReadFileBytes(Installed()), installedBefore);
    // A folder that exists already is no error.
    CString folder;
    EXPECT_TRUE(connection.GenerateCertificatePath(kServer, folder));
    EXPECT_EQ(std::string(folder), Folder());
}

// A changed certificate is asked for with both fingerprints; after Yes the
// directory still presents the old one, so the next secure login is refused
// once, checks for a newer copy, asks again and goes on.
TEST_F(Certificates, AChangedCertificateIsAskedForAndARefusedLoginRetriesOnce)
{
    // Three stages build on each other: the change refused and then accepted while the server
    // serves the replacement, a refused login without SSL, and a secure login with the replacement
    // still installed although the server's own file is back.
    qvtest::DialogDriver driver;
    InstallServed(driver);
    const certfile::Certificate served = CertificateOf(ServerCertificateFile());
    const certfile::Certificate replaced = CertificateOf(FixtureFile("replaced.cer"));
    {
        // Lasts to the end of this block; after it the server's own file is back, while the
        // replacement stays installed.
        ServedCertificate swap(FixtureFile("replaced.cer"));
        CServerConnection connection(System(kServer, 2), CLoginData(), *m_state);
        ASSERT_TRUE(connection.Initialize());
        driver.Clear();
        driver.Answer(IDNO);
        // TRUE asks for the comparison with the server's copy, which finds the replacement.
        EXPECT_FALSE(connection.CheckSSLCertificate(kServer, TRUE));
        EXPECT_STREQ(connection.GetErrorText(), "The server's certificate was not accepted.");
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, "The certificate of server 'vxlaunch' has changed.\n\nInstalled SHA-256: " +
                                                ShownFingerprint(served.fingerprint) +
                                                "\nNew SHA-256: " + ShownFingerprint(replaced.fingerprint) +
                                                "\nValid from " + replaced.validFrom + " to " + replaced.validTo +
                                                "\n\nInstall the new certificate?");
        EXPECT_EQ(driver.Records()[0].defaultButton, IDNO);
        // After No, both the local and the installed copy still hold the old certificate.
        EXPECT_EQ(CertificateOf(LocalCert()).der, served.der);
        EXPECT_EQ(CertificateOf(Installed()).der, served.der);
        ExpectNoFetchedFiles();
        driver.Answer(IDYES);
        EXPECT_TRUE(connection.CheckSSLCertificate(kServer, TRUE)) << connection.GetErrorText();
        // After Yes the installed copy is the one that the directory does not present, which sets
        // up the refused login further down.
        EXPECT_EQ(CertificateOf(Installed()).der, replaced.der);
    }
    // Without SSL a refused login is not retried.
    DeleteFileA(TraceFile().c_str());
    CSystemInfo plain = System(kServer, 0);
    {
        // A wrong password makes the directory refuse the login.
        CServerConnection connection(plain, CLoginData("7101", "1", ""), *m_state);
        ASSERT_TRUE(connection.Initialize());
        ASSERT_TRUE(connection.DialUp());
        EXPECT_FALSE(connection.Login());
    }
    // One traced attempt means that there was no second try.
    EXPECT_EQ(TraceLines("LDAPBean::Login server=vxlaunch user=7101").size(), 1u);

    // The checks below count the attempts and read the order of the log, so the lines from the
    // stages above have to go.
    DeleteFileA(m_log->GetPath());
    DeleteFileA(TraceFile().c_str());
    driver.Clear();
    driver.Answer(IDYES);
    std::string error;
    EXPECT_TRUE(Login(System(kServer, 2), &error)) << error;
    // Two attempts: the one refused because of the installed replacement, and the retry after the
    // server's certificate was accepted.
    EXPECT_EQ(TraceLines("LDAPBean::Login server=vxlaunch user=7101").size(), 2u);
    EXPECT_EQ(driver.Records().size(), 1u);
    // The refusal with code 60811 comes before the comparison of the time stamps, so it is the
    // failed login that starts the search for a newer copy.
    EXPECT_TRUE(InOrder(LogLines(),
                        {"Start actual login.", "LDAP COM Error: Code: 60811", "IsNewerCertificate, bSameTimeStamp = 0",
                         "Retrieving SSL certificate.", "Adding server:", "Successful login for user."}));
    // The retry left the certificate of the server's restored file installed in place of the
    // replacement.
    EXPECT_EQ(CertificateOf(Installed()).der, served.der);
}

TEST_F(Certificates, AnUnreachableServerHasNoNewerCopy)
{
    qvtest::DialogDriver driver;
    InstallServed(driver);
    const std::string before = ReadFileBytes(LocalCert());
    // The address is the dead server's, but the name checked below is that of the system whose
    // certificate was just installed.
    CServerConnection connection(System(kDeadServer, 2), CLoginData(), *m_state);
    ASSERT_TRUE(connection.Initialize());
    // False also stands for "could not be compared", so the check that follows goes on with the
    // present certificate and does not fail the login.
    EXPECT_FALSE(connection.IsNewerCertificate(kServer));
    EXPECT_TRUE(connection.CheckSSLCertificate(kServer, TRUE));
    EXPECT_EQ(ReadFileBytes(LocalCert()), before);
    // The one record is the question of InstallServed; none was added.
    EXPECT_EQ(driver.Records().size(), 1u);
    EXPECT_TRUE(InOrder(LogLines(), {"IsNewerCertificate - file transfer client failed to connect to vxlaunch-dead",
                                     "IsNewerCertificate, the time stamps could not be compared"}));
}

TEST_F(Certificates, AnExpiredCertificateIsRefusedUnasked)
{
    // No answer is prepared, because the certificate must be turned down before a box is shown.
    qvtest::DialogDriver driver;
    ServedCertificate swap(FixtureFile("expired.cer"));
    CServerConnection connection(System(kServer, 2), CLoginData(), *m_state);
    ASSERT_TRUE(connection.Initialize());
    EXPECT_FALSE(connection.CheckSSLCertificate(kServer, FALSE));
    EXPECT_STREQ(connection.GetErrorText(),
                 "SSL connection could not be established: the server's certificate has expired or is not yet valid.");
    EXPECT_TRUE(driver.Records().empty());
    // The validity is checked before anything is kept, so neither the local nor the installed copy
    // may exist.
    EXPECT_FALSE(FileExists(LocalCert()));
    EXPECT_FALSE(FileExists(Installed()));
    ExpectNoFetchedFiles();
}

// A certificate that the secure connection would refuse by its name is
// neither offered nor installed: the login fails with the connection's
// text before any question and any secure login.
TEST_F(Certificates, ACertificateForAnotherNameIsRefusedBeforeAnyQuestion)
{
    qvtest::DialogDriver driver;
    // Yes is prepared although no question is expected: if one came, the certificate would be
    // accepted and the checks for missing files would fail.
    driver.Answer(IDYES);
    std::string error;
    EXPECT_FALSE(Login(System(kOtherNameServer, 2), &error));
    EXPECT_EQ(error, "SSL connection could not be established: the server's certificate names another server.");
    EXPECT_TRUE(driver.Records().empty());
    // The user's password has not been sent: no login for 7101 reached the directory component.
    EXPECT_TRUE(TraceLines("LDAPBean::Login server=vxlaunch-othername user=7101").empty());
    EXPECT_FALSE(FileExists(Installed(kOtherNameServer)));
    EXPECT_FALSE(FileExists(LocalCert(kOtherNameServer)));
    EXPECT_FALSE(FileExists(LocalStamp(kOtherNameServer)));
    ExpectNoFetchedFiles(kOtherNameServer);
    // The refusal comes after the fetch, since the name can only be compared once the certificate
    // is there.
    EXPECT_TRUE(InOrder(LogLines(), {"Retrieving SSL certificate.", "LDAP COM Error: Code: 60813"}));
}

TEST_F(Certificates, UnusableServerNamesAreRefusedBeforeAnyFileOperation)
{
    qvtest::DialogDriver driver;
    for (const char* name : {"..\\evil", "a&b", "dir\\name", "..", ".hidden", "trailing ", "", "50%", "x\"y", "a/b"}) {
        SCOPED_TRACE(name);
        CServerConnection connection(System(kServer, 2), CLoginData(), *m_state);
        ASSERT_TRUE(connection.Initialize());
        // The connection is for a usable system; the name under test goes directly into the check,
        // and InitSSL below must refuse it as well.
        EXPECT_FALSE(connection.CheckSSLCertificate(name, FALSE));
        EXPECT_EQ(std::string(connection.GetErrorText()),
                  std::string("The name '") + name + "' cannot be used for a certificate folder.");
        EXPECT_FALSE(connection.InitSSL(name));
    }
    // Counts what the data folder contains. The search also returns "." and "..", which the test
    // for a leading dot passes over, so 0 means that no folder was made.
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((m_data + "\\*").c_str(), &found);
    int entries = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do
            entries += found.cFileName[0] != '.';
        while (FindNextFileA(find, &found));
        FindClose(find);
    }
    EXPECT_EQ(entries, 0);
    // Where "..\evil" would lead if it were simply appended to the data folder.
    EXPECT_FALSE(FileExists(m_root + "\\evil"));
    EXPECT_TRUE(TraceLines("FileTransfer::").empty());
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(Certificates, AFailingScriptOrAMissingFolderFailsTheCheck)
{
    qvtest::DialogDriver driver;
    // With the script broken, the certificate is fetched and accepted, and only the last step, the
    // install, fails.
    BreakScript();
    driver.Answer(IDYES);
    std::string error;
    EXPECT_FALSE(Login(System(kServer, 2), &error));
    EXPECT_EQ(error, "The server's certificate could not be installed.");
    EXPECT_TRUE(InOrder(LogLines(), {"Adding server:", "install_cer.bat ended with exit code 3"}));

    // The values are removed one after the other and stay removed, so the third login runs with
    // both missing.
    DeleteDataKeyValue("bindir");
    EXPECT_FALSE(Login(System(kServer, 2), &error));
    EXPECT_EQ(error, "The certificate folder (bindir) is not set up.");
    EXPECT_TRUE(InOrder(LogLines(), {"CServerConnection::Login bindir registry entry not found!"}));
    DeleteDataKeyValue("datadir");
    EXPECT_FALSE(Login(System(kServer, 2), &error));
    // Both values are missing now, yet the failure reported is that of the data folder: its path
    // is worked out before bindir is needed.
    EXPECT_EQ(error, "SSL connection could not be established.");
    EXPECT_TRUE(InOrder(LogLines(), {"CServerConnection::GenerateCertificatePath DataDir registry entry not found!"}));
}

// A failed install leaves nothing that a later check takes for installed:
// the next login fetches the certificate again, asks again and, with the
// script working, logs in.
TEST_F(Certificates, AFailedInstallIsAskedAgainAtTheNextLoginAndThenLogsIn)
{
    qvtest::DialogDriver driver;
    // The working script is kept so that it can be put back for the third login; an empty read
    // would make that step worthless.
    const std::string script = ReadFileBytes(m_bin + "\\install_cer.bat");
    ASSERT_FALSE(script.empty());
    BreakScript();
    driver.Answer(IDYES);
    std::string error;
    EXPECT_FALSE(Login(System(kServer, 2), &error));
    EXPECT_EQ(error, "The server's certificate could not be installed.");
    // Neither the certificate nor its time stamp may stay behind. With a local copy left over, the
    // next login could take the certificate for present and skip the install.
    EXPECT_FALSE(FileExists(LocalCert()));
    EXPECT_FALSE(FileExists(LocalStamp()));
    EXPECT_FALSE(FileExists(Installed()));
    ExpectNoFetchedFiles();
    ASSERT_EQ(driver.Records().size(), 1u);

    // Still failing: asked again, and the same refusal.
    driver.Clear();
    driver.Answer(IDYES);
    EXPECT_FALSE(Login(System(kServer, 2), &error));
    EXPECT_EQ(error, "The server's certificate could not be installed.");
    // The second failure asks once more, so the answer given at the first login has not been
    // remembered.
    EXPECT_EQ(driver.Records().size(), 1u);

    DWORD writeError = 0;
    ASSERT_TRUE(certfile::WriteFileAtomically(m_bin + "\\install_cer.bat", script, &writeError));
    // The two failed logins logged an "Adding server:" line as well; deleting the log leaves the
    // lines of the successful one.
    DeleteFileA(m_log->GetPath());
    driver.Clear();
    driver.Answer(IDYES);
    EXPECT_TRUE(Login(System(kServer, 2), &error)) << error;
    ASSERT_EQ(driver.Records().size(), 1u);
    // rfind with position 0 tests whether the text starts this way. It must be the first-use
    // question and not the one about a change, because the failed installs left no certificate to
    // compare with.
    EXPECT_EQ(driver.Records()[0].text.rfind("Do you trust the certificate of server 'vxlaunch'?", 0), 0u)
        << driver.Records()[0].text;
    const certfile::Certificate served = CertificateOf(ServerCertificateFile());
    EXPECT_EQ(CertificateOf(LocalCert()).der, served.der);
    EXPECT_EQ(CertificateOf(Installed()).der, served.der);
    ExpectNoFetchedFiles();
    EXPECT_TRUE(InOrder(LogLines(), {"Certificate does not exist at " + LocalCert() + ".", "Adding server:",
                                     "Successful login for user."}));

    // A certificate whose install was undone behind the launcher's back is
    // not taken for installed either.
    DeleteFileA(Installed().c_str());
    CServerConnection connection(System(kServer, 2), CLoginData(), *m_state);
    ASSERT_TRUE(connection.Initialize());
    driver.Clear();
    driver.Answer(IDNO);
    // FALSE asks for no comparison, and the local copy is still there; the question comes all the
    // same because the copy in certdb is gone.
    EXPECT_FALSE(connection.CheckSSLCertificate(kServer, FALSE));
    EXPECT_STREQ(connection.GetErrorText(), "The server's certificate was not accepted.");
    EXPECT_TRUE(InOrder(LogLines(), {"Certificate at " + LocalCert() + " is not installed."}));
    // One record since the Clear above: the certificate was offered again, and No made the check
    // fail.
    EXPECT_EQ(driver.Records().size(), 1u);
}

// Two stored systems of one server, each with its own certificate: the one
// pinned to another certificate than the server presents is refused by the
// directory component, fetches the server's, asks whether it may replace
// its own, and logs in only after Yes.
TEST_F(Certificates, TwoSystemsOfOneServerEachKeepTheirOwnCertificate)
{
    // The certificates are kept under the system's name, not the server's address, so two systems
    // with one address have separate folders and separate entries in certdb.
    qvtest::DialogDriver driver;
    InstallServed(driver);
    const char kSecond[] = "Second system";
    CSystemInfo second = System(kServer, 2);
    second.m_strName = kSecond;
    {
        // While this lasts the server serves the replacement, so the second system accepts and
        // installs that one. The first system's installed copy must not change, which the two
        // assertions after the block check.
        ServedCertificate swap(FixtureFile("replaced.cer"));
        CServerConnection connection(second, CLoginData(), *m_state);
        ASSERT_TRUE(connection.Initialize());
        driver.Answer(IDYES);
        ASSERT_TRUE(connection.CheckSSLCertificate(kSecond, FALSE)) << connection.GetErrorText();
    }
    const certfile::Certificate served = CertificateOf(ServerCertificateFile());
    const certfile::Certificate replaced = CertificateOf(FixtureFile("replaced.cer"));
    ASSERT_EQ(CertificateOf(Installed(kSecond)).der, replaced.der);
    ASSERT_EQ(CertificateOf(Installed()).der, served.der);

    // The first system still holds the certificate that the directory presents, so its login goes
    // through without a question.
    std::string error;
    driver.Clear();
    EXPECT_TRUE(Login(System(kServer, 2), &error)) << error;
    EXPECT_TRUE(driver.Records().empty());

    driver.Answer(IDNO);
    // The second system's login is refused by the directory component, and No to the offered
    // certificate ends it without another try.
    EXPECT_FALSE(Login(second, &error));
    EXPECT_EQ(error, "The server's certificate was not accepted.");
    ASSERT_EQ(driver.Records().size(), 1u);
    // The question about a change, with the system's name in place of the server's, because this
    // system has a certificate already.
    EXPECT_EQ(driver.Records()[0].text.rfind("The certificate of server 'Second system' has changed.", 0), 0u)
        << driver.Records()[0].text;
    // After No the second system still holds the replacement, so the next login meets the same
    // refusal again.
    EXPECT_EQ(CertificateOf(Installed(kSecond)).der, replaced.der);

    DeleteFileA(m_log->GetPath());
    driver.Clear();
    driver.Answer(IDYES);
    EXPECT_TRUE(Login(second, &error)) << error;
    EXPECT_EQ(driver.Records().size(), 1u);
    // The refusal, the accepted question and the successful retry all happen within this one
    // login.
    EXPECT_TRUE(InOrder(LogLines(), {"LDAP COM Error: Code: 60811", "The user accepted the server's certificate.",
                                     "Successful login for user."}));
    // Yes has replaced the second system's own entry, which now equals the certificate that the
    // server serves.
    EXPECT_EQ(CertificateOf(Installed(kSecond)).der, served.der);
}

}  // namespace
}  // namespace launchtest
