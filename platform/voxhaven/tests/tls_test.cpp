// The bean's checked secure connection against a server whose certificate
// this program's registration chose (VXTEST_TLS_KIND: good, expired or
// othername; serverctl made it at start).
#include "vxtest.h"

#include "ldapclient.h"

#include <gtest/gtest.h>
#include <qvtest/childstart.h>

#include <fstream>

#ifndef VXTEST_TLS_KIND
#error "VXTEST_TLS_KIND names the kind of the server certificate"
#endif

namespace vxtest {
namespace {

const char kTlsServer[] = VXTEST_SERVER_NAME "-tls";

// The certificate the server presents, refused for its own reason once
// installed (0: accepted).
long RefusalWhenInstalled() {
    const std::string kind = VXTEST_TLS_KIND;
    return kind == "expired" ? 60812 : kind == "othername" ? 60813 : 0;
}

void WriteTlsMapping() {
    HKEY key;
    const std::string path = std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + kTlsServer;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                             &key, nullptr));
    auto set = [&](const char* name, const std::string& value) {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    };
    set("LdapUri", "ldap://127.0.0.1:" + std::to_string(Server().LdapPort()) + "/");
    set("LdapsUri", "ldaps://127.0.0.1:" + Server().Setting("ldaps_port"));
    const DWORD daemon = static_cast<DWORD>(std::atoi(Server().Setting("filestore_port").c_str()));
    RegSetValueExA(key, "DaemonPort", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&daemon), sizeof daemon);
    set("Suffix", Server().Setting("suffix"));
    set("ReaderDn", Server().Setting("reader_dn"));
    set("ReaderPasswordFile", qvserver_test::TestServer::WindowsPath(Server().Setting("reader_password_file")));
    RegCloseKey(key);
}

const char kOtherSystem[] = "SomeOtherSystem";

// A bindir with its certificate database, empty or holding the server's
// certificate under the name given.
std::string CertFolder(bool install, const char* installedAs = kTlsServer) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "vxtls-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\certdb").c_str(), nullptr);
    for (const char* name : {kTlsServer, kOtherSystem})
        DeleteFileA((folder + "\\certdb\\" + name + ".cer").c_str());
    if (install)
        CopyFileA(qvserver_test::TestServer::WindowsPath(Server().Setting("certificate")).c_str(),
                  (folder + "\\certdb\\" + installedAs + ".cer").c_str(), FALSE);
    return folder;
}

// The requests slapd has started so far, by its monitor, of every kind a
// login or a search sends. Unbinds are left out: one from a connection
// closed earlier may still come in.
long StartedRequests(qvserver_test::LdapClient& monitor) {
    const qvserver_test::SearchResult r = monitor.Search("cn=Operations,cn=Monitor", "(objectclass=*)", {"monitorOpInitiated"});
    EXPECT_EQ(r.code, static_cast<ULONG>(LDAP_SUCCESS));
    long started = 0;
    int kinds = 0;
    for (const qvserver_test::Entry& e : r.entries) {
        const std::vector<std::string> dn = qvserver_test::Values(e, "(dn)");
        const std::vector<std::string> count = qvserver_test::Values(e, "monitoropinitiated");
        if (dn.empty() || count.empty() || lstrcmpiA(dn[0].c_str(), "cn=Operations,cn=Monitor") == 0 ||
            lstrcmpiA(dn[0].c_str(), "cn=Unbind,cn=Operations,cn=Monitor") == 0)
            continue;
        started += std::atol(count[0].c_str());
        ++kinds;
    }
    EXPECT_GT(kinds, 0) << "the monitor counts no kind of request";
    return started;
}

// The secure login of the system kTlsServer, or of the one named.
HRESULT SecureLogin(IVxLDAPBean* bean, const std::string& folder, int sslPort, const char* name = kTlsServer) {
    Bstr server(kTlsServer), cert(folder), sfx(Server().Setting("suffix")), user(""), location("2"), password(""),
        certName(name);
    EXPECT_EQ(bean->SetCertificateName(certName), S_OK);
    EXPECT_EQ(bean->SetSSL(1), S_OK);
    return bean->Login(1, server, 389, sslPort, cert, sfx, user, location, password, nullptr);
}

TEST(SecureDirectory, TheCertificateIsCheckedBeforeAnyLdapByte) {
    WriteTlsMapping();
    const int sslPort = std::atoi(Server().Setting("ldaps_port").c_str());
    ASSERT_GT(sslPort, 0) << "the server runs without ldaps";
    struct Row {
        const char* what;
        bool folder, install;
        const char* installedAs;  // the system the certificate is installed for
        const char* name;         // the system that connects
        long refusal;             // 0: the login and its searches work
    } rows[] = {
        {"nothing installed", true, false, kTlsServer, kTlsServer, 60811},
        {"the server's certificate installed", true, true, kTlsServer, kTlsServer, RefusalWhenInstalled()},
        {"no certificate folder", false, true, kTlsServer, kTlsServer, 60815},
        {"installed only for another system", true, true, kOtherSystem, kTlsServer, 60811},
        {"no system named, one installed", true, true, kOtherSystem, "", 60811},
        {"no system named, its own installed", true, true, kTlsServer, "", 60811},
    };
    // The writer reads slapd's counts on a connection of its own.
    qvserver_test::LdapClient monitor("127.0.0.1", Server().LdapPort());
    ASSERT_EQ(monitor.Bind(Server().Setting("writer_dn"), Server().Secret("writer_password_file")),
              static_cast<ULONG>(LDAP_SUCCESS));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
        ASSERT_NE(bean, nullptr);
        const std::string folder = CertFolder(row.install, row.installedAs);
        const long before = StartedRequests(monitor);
        const HRESULT hr = SecureLogin(bean, row.folder ? folder : std::string(), sslPort, row.name);
        // The count's own search is the one request between the two reads
        // unless the login sent its bind.
        const long sent = StartedRequests(monitor) - before - 1;
        if (row.refusal != 0)
            EXPECT_EQ(sent, 0) << "a refused secure connection sent requests to the directory";
        else
            EXPECT_GT(sent, 0) << "the accepted connection's bind is not counted: the count shows nothing";
        if (row.refusal == 0) {
            EXPECT_EQ(hr, S_OK);
            std::vector<std::string> lines;
            Bstr base(Server().Setting("suffix")), f("(objectclass=LOCALLANGUAGE)"), a("locallangid"), o("");
            EXPECT_EQ(bean->Search(base, 2, f, a, 0, o, 0, nullptr), S_OK);
            for (;;) {
                Bstr line;
                if (FAILED(bean->GetNext(line.Out())) || line.IsNull())
                    break;
                lines.push_back(line.Text());
            }
            EXPECT_EQ(lines.size(), 3u);
        } else {
            EXPECT_LT(hr, 0);
            const std::vector<Error> errors = LastErrors(bean);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, row.refusal) << errors[0].text2;
        }
        bean->Release();
    }
}

std::vector<std::string> Lines(IVxLDAPBean* bean, const std::string& filter, const std::string& attributes,
                               const std::string& context) {
    std::vector<std::string> lines;
    Bstr base(Server().Setting("suffix")), f(filter), a(attributes), o(""), c(context);
    EXPECT_EQ(bean->Search(base, 2, f, a, 0, o, 0, context.empty() ? nullptr : (BSTR)c), S_OK);
    for (;;) {
        Bstr line;
        if (FAILED(bean->GetNext(line.Out())) || line.IsNull())
            break;
        lines.push_back(line.Text());
    }
    return lines;
}

// What the launcher does, over ldaps with the certificate made at the
// server's start: the anonymous login and its searches, the password
// login, the special user's search in its session, an expired password,
// the logout.
TEST(SecureDirectory, TheLaunchersLoginRunsOverLdaps) {
    if (RefusalWhenInstalled() != 0)
        GTEST_SKIP() << "the server's certificate is refused; the table above shows how";
    WriteTlsMapping();
    const std::string folder = CertFolder(true);
    const int sslPort = std::atoi(Server().Setting("ldaps_port").c_str());
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    ASSERT_EQ(SecureLogin(bean, folder, sslPort), S_OK);
    EXPECT_EQ(Lines(bean, "(&(locationname=Headquarters)(objectclass=NETWLOCATION))", "locationid", ""),
              std::vector<std::string>{"2"});
    EXPECT_EQ(Lines(bean, "(&(usermailboxnum=7102)(locationid=2)(objectclass=VOXHAVENUSER))",
                    "isadministrator,mailboxid", ""),
              std::vector<std::string>{"0~{value}~7102"});

    Bstr server(kTlsServer), cert(folder), sfx(Server().Setting("suffix")), user("7102"), location("2"),
        password(Server().Secret("password_special12_file"));
    ASSERT_EQ(bean->Login(1, server, 389, sslPort, cert, sfx, user, location, password, nullptr), S_OK);
    Bstr context;
    ASSERT_EQ(bean->GetContextID(context.Out()), S_OK);
    EXPECT_EQ(Lines(bean, "(&(objectclass=VXMSPECIALUSER)(specialuserid=7102))", "vxmappid", context.Text()),
              std::vector<std::string>{"12~{mv}~32"});
    EXPECT_EQ(CallSlot(bean, 14, (BSTR)context), S_OK);

    Bstr expired("7105"), expiredPassword(Server().Secret("password_expired_file"));
    EXPECT_LT(bean->Login(1, server, 389, sslPort, cert, sfx, expired, location, expiredPassword, nullptr), 0);
    EXPECT_EQ(LastErrors(bean)[0].code, 54734);
    ASSERT_EQ(bean->GetContextID(context.Out()), S_OK);
    EXPECT_EQ(CallSlot(bean, 14, (BSTR)context), S_OK);
    bean->Release();
}

// Before a certificate is installed: what the secure connection would say
// of its dates and its name, for the host the server's connection reaches.
TEST(SecureDirectory, ACertificateIsCheckedForItsNameAndDatesBeforeItIsInstalled) {
    WriteTlsMapping();
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    const std::string certificate = qvserver_test::TestServer::WindowsPath(Server().Setting("certificate"));
    const std::string notACertificate = CertFolder(false) + "\\not-a-certificate.cer";
    std::ofstream(notACertificate) << "no certificate";
    struct Row {
        const char* what;
        const char* server;
        std::string file;
        long refusal;  // 0: taken; -1: refused with another code
    } rows[] = {
        {"the server's own", kTlsServer, certificate, RefusalWhenInstalled()},
        {"no certificate in the file", kTlsServer, notACertificate, 60814},
        {"an unknown server", "vxtest-tls-unknown.invalid", certificate, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Bstr server(row.server), file(row.file);
        const HRESULT hr = bean->CheckServerCertificate(server, file);
        if (row.refusal == 0) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(LastErrors(bean).empty());
            continue;
        }
        EXPECT_LT(hr, 0);
        const std::vector<Error> errors = LastErrors(bean);
        ASSERT_EQ(errors.size(), 1u);
        if (row.refusal > 0) {
            EXPECT_EQ(errors[0].code, row.refusal) << errors[0].text2;
        }
    }
    DeleteFileA(notACertificate.c_str());
    bean->Release();
}

TEST(SecureDirectory, AWrongSslPortIsUnreachable) {
    WriteTlsMapping();
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    // The plain port is no secure one: the handshake fails; and where
    // nothing listens, the server is down.
    EXPECT_LT(SecureLogin(bean, CertFolder(true), Server().LdapPort()), 0);
    EXPECT_EQ(LastErrors(bean)[0].code, 60814);
    EXPECT_LT(SecureLogin(bean, CertFolder(true), 1), 0);
    EXPECT_EQ(LastErrors(bean)[0].code, 81);
    bean->Release();
}

// Where this test program lies, with its trailing backslash.
std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// Another local program (voxhaven_portracer) follows the bean's trace for
// each relay's port, connects there first and asks for the root entry,
// then listens on the port itself, beside plain and secure logins: it never
// gets an answer of the directory's nor a byte of a bind, and every login
// and its search succeed. Each bean lives until the racer has tried its
// port, however slowly it follows.
TEST(RelayPort, AnotherLocalProgramGetsNeitherTheDirectoryNorTheBind) {
    if (RefusalWhenInstalled() != 0)
        GTEST_SKIP() << "the server's certificate is refused; the secure logins need one that is taken";
    WriteTlsMapping();
    const std::string folder = CertFolder(true);
    const int sslPort = std::atoi(Server().Setting("ldaps_port").c_str());
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string stem = "vxracer-" + std::to_string(GetCurrentProcessId());
    const std::string trace = std::string(temp) + stem + ".trace", result = std::string(temp) + stem + ".result";
    DeleteFileA(trace.c_str());
    DeleteFileA(result.c_str());
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (stem + "-ready").c_str());
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, (stem + "-stop").c_str());
    HANDLE tried = CreateSemaphoreA(nullptr, 0, 100000, (stem + "-tried").c_str());
    ASSERT_TRUE(ready && stop && tried);
    std::string command = "\"" + ProgramFolder() + "voxhaven_portracer.exe\" \"" + trace + "\" " + stem + " \"" +
                          result + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION racer = {};
    ASSERT_TRUE(qvtest::StartProcess("the port racer", nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                     nullptr, &startup, &racer));
    const HANDLE started[] = {ready, racer.hProcess};
    ASSERT_EQ(WaitForMultipleObjects(2, started, FALSE, 60000), WAIT_OBJECT_0) << "the racer did not start";
    SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", trace.c_str());
    constexpr int kLogins = 8;
    for (int i = 0; i < 2 * kLogins; ++i) {
        const bool secure = i % 2 == 1;
        SCOPED_TRACE(std::string(secure ? "secure" : "plain") + " login " + std::to_string(i / 2 + 1));
        IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
        ASSERT_NE(bean, nullptr);
        Bstr server(kTlsServer), empty(""), sfx(Server().Setting("suffix")), location("2");
        const HRESULT login = secure ? SecureLogin(bean, folder, sslPort)
                                     : bean->Login(1, server, 389, sslPort, empty, sfx, empty, location, empty, nullptr);
        EXPECT_EQ(login, S_OK) << (LastErrors(bean).empty() ? std::string() : LastErrors(bean)[0].text2);
        if (SUCCEEDED(login)) {
            EXPECT_EQ(Lines(bean, "(&(locationname=Headquarters)(objectclass=NETWLOCATION))", "locationid", ""),
                      std::vector<std::string>{"2"});
        }
        const HANDLE triedOrEnded[] = {tried, racer.hProcess};
        EXPECT_EQ(WaitForMultipleObjects(2, triedOrEnded, FALSE, 60000), WAIT_OBJECT_0)
            << "the racer did not try the relay's port";
        bean->Release();
    }
    SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", nullptr);
    SetEvent(stop);
    EXPECT_EQ(WaitForSingleObject(racer.hProcess, 60000), WAIT_OBJECT_0) << "the racer did not end";
    CloseHandle(racer.hProcess);
    CloseHandle(racer.hThread);
    CloseHandle(ready);
    CloseHandle(stop);
    CloseHandle(tried);
    int ports = -1, connected = -1, answered = -1, taken = -1, received = -1;
    std::ifstream(result) >> ports >> connected >> answered >> taken >> received;
    DeleteFileA(trace.c_str());
    DeleteFileA(result.c_str());
    EXPECT_EQ(ports, 2 * kLogins) << "the racer did not see every relay's port";
    EXPECT_EQ(connected, ports) << "a relay's port took no connection while its bean lived";
    EXPECT_EQ(answered, 0) << "the racer got answers of the directory through a relay";
    EXPECT_EQ(received, 0) << "a bean's LDAP client connected to the racer's listener and sent it its bind";
    std::printf("the racer saw %d relay ports, connected to %d, listened on %d of them afterwards\n", ports,
                connected, taken);
}

}  // namespace
}  // namespace vxtest
