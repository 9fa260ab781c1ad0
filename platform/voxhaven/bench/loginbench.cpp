// Figures of the launcher's logins and of the secure directory connection:
// a password login with its logout beside an anonymous bind, and 1,000
// searches over the checked TLS relay beside the same over plain LDAP, in
// one run. Goals: the login within 3 times the bind; the relayed searches
// within 1.5 times the plain ones. Runs against the server CTest starts for
// it, only when QV_BENCH=1 (QV_BENCH=1 ctest -R voxhaven_login_bench -V).
// The two sides of each pair take turns, so that a load that changes during
// the run weighs on both; the medians are shown beside the means, since a
// loaded machine's stalls make a few rounds many times the others.
#include <winsock2.h>
#include <windows.h>

#include <voxhaven/vxcom.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "testserver.h"

namespace {

const char kServer[] = "vxloginbench";
constexpr int kLogins = 50;
constexpr int kSearches = 1000;
constexpr int kSearchRound = 50;  // searches of one side before the other's turn

double Now() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// A BSTR for the scope of one call.
class B {
public:
    explicit B(const std::string& s) {
        const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
        m_b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
        MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), m_b, n);
    }
    ~B() { SysFreeString(m_b); }
    B(const B&) = delete;
    B& operator=(const B&) = delete;
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

void Mapping(const qvserver_test::TestServer& s) {
    HKEY key;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + kServer).c_str(),
                    0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    auto str = [&](const char* name, const std::string& v) {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), static_cast<DWORD>(v.size() + 1));
    };
    const DWORD daemon = static_cast<DWORD>(std::atoi(s.Setting("filestore_port").c_str()));
    str("LdapUri", "ldap://127.0.0.1:" + std::to_string(s.LdapPort()));
    str("LdapsUri", "ldaps://127.0.0.1:" + s.Setting("ldaps_port"));
    RegSetValueExA(key, "DaemonPort", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&daemon), sizeof daemon);
    str("Suffix", s.Setting("suffix"));
    str("ReaderDn", s.Setting("reader_dn"));
    str("ReaderPasswordFile", qvserver_test::TestServer::WindowsPath(s.Setting("reader_password_file")));
    RegCloseKey(key);
}

IVxLDAPBean* NewBean() {
    CLSID clsid;
    IVxLDAPBean* p = nullptr;
    if (SUCCEEDED(CLSIDFromProgID(L"Voxhaven.LDAPBean", &clsid)))
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVxLDAPBean, reinterpret_cast<void**>(&p));
    return p;
}

bool Login(IVxLDAPBean* bean, const qvserver_test::TestServer& s, bool ssl, const std::string& certFolder,
           const std::string& user, const std::string& password) {
    bean->SetSSL(ssl ? 1 : 0);
    B name(ssl ? kServer : "");
    bean->SetCertificateName(name);
    B srv(kServer), cert(certFolder), sfx(s.Setting("suffix")), u(user), loc("2"), pwd(password);
    return SUCCEEDED(bean->Login(1, srv, 389, std::atoi(s.Setting("ldaps_port").c_str()), cert, sfx, u, loc, pwd,
                                 nullptr));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Sum(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return sum;
}

// Seconds for n searches of the launcher's user look-up, each read whole.
double Searches(IVxLDAPBean* bean, const qvserver_test::TestServer& s, int n) {
    B base(s.Setting("suffix")), filter("(&(usermailboxnum=7101)(locationid=2)(objectclass=VOXHAVENUSER))"),
        attrs("isadministrator,mailboxid"), order("");
    const double t0 = Now();
    for (int i = 0; i < n; ++i) {
        if (FAILED(bean->Search(base, 2, filter, attrs, 0, order, 0, nullptr)))
            return -1;
        BSTR line = nullptr;
        while (SUCCEEDED(bean->GetNext(&line)) && line)
            SysFreeString(line);
    }
    return Now() - t0;
}

}  // namespace

int main() {
    const char* bench = std::getenv("QV_BENCH");
    if (!bench || std::string(bench) != "1") {
        std::printf("loginbench: set QV_BENCH=1 to measure\n");
        return 0;
    }
    qvserver_test::TestServer server;
    if (!server.Ok()) {
        std::fprintf(stderr, "loginbench: %s\n", server.Error().c_str());
        return 1;
    }
    Mapping(server);
    // The bindir of the secure connection, with the server's certificate.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "vxloginbench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\certdb").c_str(), nullptr);
    const std::string installed = folder + "\\certdb\\" + kServer + ".cer";
    CopyFileA(qvserver_test::TestServer::WindowsPath(server.Setting("certificate")).c_str(), installed.c_str(), FALSE);

    // A multithreaded apartment has no window (see vxbench). WinSock is
    // started as the bean's callers start it.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    const std::string password = server.Secret("password_admin_file");
    std::vector<double> bind, login;
    for (int i = 0; i < kLogins; ++i) {
        IVxLDAPBean* bean = NewBean();
        if (!bean)
            return 1;
        double t0 = Now();
        if (!Login(bean, server, false, "", "", "")) {
            std::fprintf(stderr, "loginbench: no anonymous login\n");
            return 1;
        }
        bind.push_back(Now() - t0);
        bean->Release();
        bean = NewBean();
        t0 = Now();
        BSTR context = nullptr;
        if (!Login(bean, server, false, "", "7101", password) || FAILED(bean->GetContextID(&context)) ||
            FAILED(bean->Logout(context))) {
            std::fprintf(stderr, "loginbench: no password login and logout\n");
            return 1;
        }
        login.push_back(Now() - t0);
        SysFreeString(context);
        bean->Release();
    }
    std::printf("loginbench: anonymous bind %.2f ms, password login with logout %.2f ms: %.2f times (goal 3); "
                "medians %.2f and %.2f ms: %.2f times\n",
                1000 * Sum(bind) / kLogins, 1000 * Sum(login) / kLogins, Sum(login) / Sum(bind), 1000 * Median(bind),
                1000 * Median(login), Median(login) / Median(bind));

    IVxLDAPBean* plain = NewBean();
    IVxLDAPBean* secure = NewBean();
    if (!plain || !secure || !Login(plain, server, false, "", "", "") || !Login(secure, server, true, folder, "", "")) {
        std::fprintf(stderr, "loginbench: no plain or secure login\n");
        return 1;
    }
    std::vector<double> plainRounds, secureRounds;
    for (int done = 0; done < kSearches; done += kSearchRound) {
        const double p = Searches(plain, server, kSearchRound), q = Searches(secure, server, kSearchRound);
        if (p < 0 || q < 0) {
            std::fprintf(stderr, "loginbench: a search failed\n");
            return 1;
        }
        plainRounds.push_back(p);
        secureRounds.push_back(q);
    }
    const double plainSeconds = Sum(plainRounds), secureSeconds = Sum(secureRounds);
    std::printf("loginbench: %d searches plain %.3f s, over the TLS relay %.3f s: %.2f times (goal 1.5); "
                "median rounds of %d: %.2f times\n",
                kSearches, plainSeconds, secureSeconds, secureSeconds / plainSeconds, kSearchRound,
                Median(secureRounds) / Median(plainRounds));
    plain->Release();
    secure->Release();
    DeleteFileA(installed.c_str());
    RemoveDirectoryA((folder + "\\certdb").c_str());
    RemoveDirectoryA(folder.c_str());
    WSACleanup();
    CoUninitialize();
    return 0;
}
