// Figures of the launcher's connection: the whole login sequence through
// CServerConnection at SSL levels 0 and 2 (the certificate installed)
// beside the same component calls made bare, and ForEach over 500 stored
// systems beside bare registry reads of the same values, in one run.
// Goals: the connection within 1.2 times its bare calls; ForEach within 2
// times the bare reads. Runs against the server CTest starts for it, only
// when QV_BENCH=1 (QV_BENCH=1 ctest -R launch_connection_bench -V).
#include <windows.h>
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "connection/comtext.h"
#include "connection/serverconnection.h"
#include "testserver.h"

namespace {

// Each measurement pairs a bare path with the library's path and prints the ratio of their times.
// Main first writes the registry settings, folders and certificate copies that the logins rely on,
// then times logins at both SSL levels, then stores a batch of systems and times reading them
// back. The goals are printed but not enforced: the exit code reflects failed calls and mismatched
// counts, not slow ones. The server name doubles as registry key, folder name and the address of
// the system under test, so these have to stay in step.
const char kBenchServer[] = "vxlaunchbench";
const char kDataKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith";
const char kSystemsKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith\\Systems";
constexpr int kLogins = 30;
constexpr int kSystems = 500;
constexpr int kForEachRounds = 10;

// Returns seconds, as ticks over ticks per second: 25000000 ticks at 10000000 a second give 2.5.
// Just differences between two calls are meaningful.
double Now()
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

void SetText(HKEY key, const char* name, const std::string& v)
{
    // A REG_SZ size counts the terminating null, so a value of four characters is stored as 5
    // bytes.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), static_cast<DWORD>(v.size() + 1));
}

void Prepare(const qvserver_test::TestServer& s, const std::string& root)
{
    HKEY key;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                    (std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + kBenchServer).c_str(), 0,
                    nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    const DWORD daemon = static_cast<DWORD>(std::atoi(s.Setting("filestore_port").c_str()));
    SetText(key, "LdapUri", "ldap://127.0.0.1:" + std::to_string(s.LdapPort()));
    SetText(key, "LdapsUri", "ldaps://127.0.0.1:" + s.Setting("ldaps_port"));
    RegSetValueExA(key, "DaemonPort", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&daemon), sizeof daemon);
    SetText(key, "Suffix", s.Setting("suffix"));
    SetText(key, "ReaderDn", s.Setting("reader_dn"));
    SetText(key, "ReaderPasswordFile", qvserver_test::TestServer::WindowsPath(s.Setting("reader_password_file")));
    RegCloseKey(key);
    // The installed layout with the server's certificate in place.
    for (const char* folder : {"", "\\bin", "\\bin\\certdb", "\\data", "\\data\\vxlaunchbench"})
        CreateDirectoryA((root + folder).c_str(), nullptr);
    const std::string cert = qvserver_test::TestServer::WindowsPath(s.Setting("certificate"));
    CopyFileA(cert.c_str(), (root + "\\data\\vxlaunchbench\\Voxhaven.cer").c_str(), FALSE);
    CopyFileA(cert.c_str(), (root + "\\bin\\certdb\\vxlaunchbench.cer").c_str(), FALSE);
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDataKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    SetText(key, "datadir", root + "\\data\\");
    SetText(key, "bindir", root + "\\bin");
    RegCloseKey(key);
}

// The IID must belong to I, since the pointer passes through void* and the cast checks nothing.
// Callers test the result for null and release it themselves.
template <class I>
I* BenchCreate(const char* progId, const IID& iid)
{
    void* p = nullptr;
    bool found = false;
    conn::CreateComponent(progId, iid, &p, &found);
    return static_cast<I*>(p);
}

// The calls that a level's login makes, without the connection around them.
bool BareLogin(const qvserver_test::TestServer& s, int level, const std::string& bin, const std::string& password)
{
    CoInitialize(nullptr);
    WSADATA wsa;
    WSAStartup(MAKEWORD(1, 1), &wsa);
    bool ok = false;
    IVxConfigWizard* config = BenchCreate<IVxConfigWizard>(VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard);
    IVxLDAPBean* bean = BenchCreate<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    conn::Bstr empty(""), code("32"), server(kBenchServer), two("2"), user("7101"), pwd(password.c_str()),
        certs(level ? bin.c_str() : ""), filter("(&(usermailboxnum=7101)(locationid=2)(objectclass=VOXHAVENUSER))"),
        attrs("isadministrator,mailboxid");
    BSTR suffix = nullptr, line = nullptr, context = nullptr;
    const long sslPort = std::atol(s.Setting("ldaps_port").c_str());
    // The chain stops at the first failing call, leaving the later BSTRs null; SysFreeString
    // accepts null, so the cleanup below serves success and failure alike.
    if (config && bean && SUCCEEDED(config->Connect(empty, code, server)) &&
        SUCCEEDED(config->GetLdapSuffix(&suffix)) &&
        SUCCEEDED(bean->Login(1, server, 389, 636, empty, suffix, empty, two, empty, nullptr)) &&
        SUCCEEDED(bean->Search(suffix, 2, filter, attrs, 0, nullptr, 0, nullptr)) && SUCCEEDED(bean->GetNext(&line)) &&
        line) {
        if (level) {
            // The SSL login runs on a fresh bean, with certificate name and SSL flag set before
            // Login; level 0 logs in again on the bean that did the search.
            bean->Release();
            bean = BenchCreate<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
            bean->SetCertificateName(server);
            bean->SetSSL(1);
        }
        // The server's own ldaps port replaces the 636 of the first login, and the certificate
        // folder is empty at level 0.
        ok = bean && SUCCEEDED(bean->Login(1, server, 389, sslPort, certs, suffix, user, two, pwd, nullptr));
        if (ok) {
            bean->SetSSL(0);
            ok = SUCCEEDED(bean->GetContextID(&context)) && context;
        }
    }
    SysFreeString(suffix);
    SysFreeString(line);
    SysFreeString(context);
    // The interfaces are released before CoUninitialize, which may unload the components behind
    // them.
    if (bean)
        bean->Release();
    if (config)
        config->Release();
    WSACleanup();
    CoUninitialize();
    return ok;
}

// The context is the address of the caller's int, raised by one per system visited.
void ForEachCount(void* context, CSystemInfo*, void*)
{
    ++*static_cast<int*>(context);
}

// Reads every system's values straight from the registry.
int BareReads()
{
    HKEY systems;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSystemsKey, 0, KEY_READ, &systems) != ERROR_SUCCESS)
        return 0;
    int count = 0;
    char name[256];
    for (DWORD i = 0;; ++i) {
        // RegEnumKeyEx overwrites the size with the length of the name found, so it is reset to
        // the full buffer for each subkey.
        DWORD size = sizeof name;
        // Running out of subkeys ends the loop here, as does any other error.
        if (RegEnumKeyExA(systems, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY key;
        if (RegOpenKeyExA(systems, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        for (const char* value : {"Name", "ServerAddress", "ConnectionType", "ContactName", "Location", "Comments",
                                  "PhonebookEntry", "DialupPassword", "DialupUserName", "SSLLevel", "SSLPort"}) {
            BYTE data[512];
            // The size is both input and output, so it starts afresh for each value.
            DWORD dataSize = sizeof data, type = 0;
            RegQueryValueExA(key, value, nullptr, &type, data, &dataSize);
        }
        RegCloseKey(key);
        ++count;
    }
    RegCloseKey(systems);
    return count;
}

}  // namespace

int main()
{
    const char* bench = std::getenv("QV_BENCH");
    // Without the variable the program exits with 0, so an ordinary test run passes without
    // measuring.
    if (!bench || std::string(bench) != "1") {
        std::printf("connectionbench: set QV_BENCH=1 to measure\n");
        return 0;
    }
    qvserver_test::TestServer server;
    if (!server.Ok()) {
        std::fprintf(stderr, "connectionbench: %s\n", server.Error().c_str());
        return 1;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps this folder, the log and the stored system names apart from those of
    // another run.
    const std::string root = std::string(temp) + "vxlaunchbench-" + std::to_string(GetCurrentProcessId());
    Prepare(server, root);
    const std::string password = server.Secret("password_admin_file");
    CLog log(("vxlaunchbench-" + std::to_string(GetCurrentProcessId()) + ".log").c_str());
    CLauncherState state(log, GetModuleHandleA(nullptr));

    // The system's SSL port is the server's ldaps port.
    const int sslPort = std::atoi(server.Setting("ldaps_port").c_str());
    int failures = 0;
    for (int level : {0, 2}) {
        double bare = 0, through = 0;
        // The two paths alternate within each pass, so a drift in machine load falls on both sums
        // rather than on one.
        for (int i = 0; i < kLogins; ++i) {
            double t0 = Now();
            if (!BareLogin(server, level, root + "\\bin", password))
                ++failures;
            bare += Now() - t0;
            // Constructed before the clock restarts, so its cost is left out of the measured time.
            CSystemInfo system;
            t0 = Now();
            {
                system.m_strName = kBenchServer;
                system.m_strServerAddress = kBenchServer;
                system.m_nSSLLevel = level;
                system.m_nSSLPort = sslPort;
                CServerConnection connection(system, CLoginData("7101", password.c_str(), ""), state);
                // The three steps run in this order and stop at the first that fails; the time of
                // a failed login still enters the average.
                if (!connection.Initialize() || !connection.DialUp() || !connection.Login()) {
                    std::fprintf(stderr, "connectionbench: %s\n", connection.GetErrorText());
                    ++failures;
                }
            }
            through += Now() - t0;
        }
        // Sums are in seconds over 30 logins: 1.5 bare and 1.65 through the connection print as
        // 50.00 ms, 55.00 ms and 1.10 times.
        std::printf(
            "connectionbench: SSL level %d: bare calls %.2f ms, CServerConnection %.2f ms: %.2f times "
            "(goal 1.2)\n",
            level, 1000 * bare / kLogins, 1000 * through / kLogins, through / bare);
    }

    {
        CSystemsRepository repo(CSystemInfo::appLauncher);
        for (int i = 0; i < kSystems; ++i) {
            CSystemInfo s;
            s.m_strName = ("bench-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(i)).c_str();
            s.m_strServerAddress = "vx.example.invalid";
            s.m_strLocation = "Headquarters";
            s.m_strComments = "a system of the benchmark";
            if (!repo.Set(s))
                ++failures;
        }
        repo.Write();
    }
    double bare = 0, through = 0;
    int bareCount = 0, count = 0;
    for (int round = 0; round < kForEachRounds; ++round) {
        double t0 = Now();
        bareCount = BareReads();
        bare += Now() - t0;
        t0 = Now();
        count = 0;
        // A new repository is built each round inside the timed span, so its construction is part
        // of the figure.
        CSystemsRepository repo(CSystemInfo::appLauncher);
        repo.ForEach(&count, ForEachCount, nullptr);
        through += Now() - t0;
    }
    // Both ways must see the same number of systems in the last round. Systems already stored for
    // this user may raise it above 500, so 503 and 503 pass, while 499 and 499 fail.
    if (count != bareCount || count < kSystems)
        ++failures;
    std::printf("connectionbench: %d systems: bare reads %.2f ms, ForEach %.2f ms: %.2f times (goal 2)\n", count,
                1000 * bare / kForEachRounds, 1000 * through / kForEachRounds, through / bare);
    {
        CSystemsRepository repo(CSystemInfo::appLauncher);
        // The names are rebuilt from the same process id and index as when stored, so systems that
        // were there before are not named.
        for (int i = 0; i < kSystems; ++i)
            repo.DeleteByName(("bench-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(i)).c_str());
    }
    DeleteFileA(log.GetPath());
    if (failures)
        std::fprintf(stderr, "connectionbench: %d failures\n", failures);
    return failures ? 1 : 0;
}
