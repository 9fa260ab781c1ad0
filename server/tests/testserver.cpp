/*
 * Finds the server a test program was given, reads its settings, and prepares this machine for
 * tests against it. The TestServer constructor turns server.conf into a map that the other members
 * query, and keeps a problem as error text, so callers check Ok() before relying on a setting.
 * RestartDaemon runs the control script and then replaces the whole object with a freshly read
 * one. WriteServerMapping copies settings into the registry. Separately, a listener registered
 * during static initialisation prints the server's output after the first failed test.
 */
#include "testserver.h"

#include <winsock2.h>

#include "serverctl.h"

#include <gtest/gtest.h>
#include <qvtest/childstart.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>

namespace qvserver_test {

namespace {

// A test that fails because its server went away says nothing of why in
// CTest's output: the first failure of a program shows the daemon's own
// output (where a crash is reported) and the end of its log.
class ServerStateOnFailure : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override {
        // One dump per program is enough: shown_ is set before the environment is checked, so
        // later failures print nothing even when the folder was unset.
        if (shown_ || !info.result()->Failed())
            return;
        shown_ = true;
        const char* dir = std::getenv("QV_SERVER_DIR");
        if (!dir || !*dir)
            return;
        Show(std::string(dir) + "/filestore.out", 40);
        Show(std::string(dir) + "/filestore.log", 40);
    }

private:
    static void Show(const std::string& unixPath, std::size_t lines) {
        std::ifstream in(TestServer::WindowsPath(unixPath));
        std::deque<std::string> last;
        std::string line;
        while (std::getline(in, line)) {
            last.push_back(line);
            if (last.size() > lines)
                last.pop_front();
        }
        std::cout << "--- the last " << last.size() << " lines of " << unixPath << (in.bad() ? " (unreadable)" : "")
                  << "\n";
        for (const std::string& l : last)
            std::cout << l << "\n";
        std::cout << "---" << std::endl;
    }

    bool shown_ = false;
};

// The initialiser runs before main, so a test program needs no registration call of its own.
// GoogleTest's listener list takes ownership of the object, which is why nothing here deletes it.
[[maybe_unused]] const bool g_listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ServerStateOnFailure);
    return true;
}();

}  // namespace

TestServer::TestServer() {
    const char* dir = std::getenv("QV_SERVER_DIR");
    if (!dir || !*dir) {
        error_ = "QV_SERVER_DIR is not set: run this program through ctest, which starts its server";
        return;
    }
    const std::string conf = WindowsPath(std::string(dir) + "/server.conf");
    std::ifstream in(conf);
    if (!in) {
        error_ = "cannot read " + conf;
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Only the first '=' splits the line, so a value may contain more of them:
        // "suffix=dc=a,dc=b" gives key "suffix" and value "dc=a,dc=b". Lines without '=' are
        // skipped, and a repeated key keeps its last value.
        const std::string::size_type eq = line.find('=');
        if (eq != std::string::npos)
            settings_[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // LdapPort() gives 0 for a missing or non-numeric port, so this one test covers both cases.
    if (Setting("suffix").empty() || LdapPort() <= 0)
        error_ = conf + " names no directory";
}

std::string TestServer::Setting(const std::string& key) const {
    const auto it = settings_.find(key);
    return it == settings_.end() ? std::string() : it->second;
}

std::string TestServer::WindowsPath(const std::string& unixPath) {
    // For example, "/tmp/qv/server.conf" becomes "Z:\tmp\qv\server.conf"; the path must be
    // absolute for the result to be so.
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string TestServer::Secret(const std::string& key) const {
    // The setting holds the file's Unix path, not the secret itself. A file that cannot be opened
    // leaves the result empty.
    std::ifstream in(WindowsPath(Setting(key)));
    std::string line;
    std::getline(in, line);
    return line;
}

int TestServer::LdapPort() const {
    return std::atoi(Setting("ldap_port").c_str());
}

bool RunServerctl(const std::string& serverctl, const std::string& dir, const std::string& command, std::string* why) {
    return filestore::RunServerctl(serverctl, dir, command, why,
                                   [](LPSTR line, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info) {
                                       return qvtest::StartProcess("serverctl", nullptr, line, nullptr, nullptr, FALSE,
                                                                   0, nullptr, nullptr, startup, info);
                                   });
}

bool TestServer::RestartDaemon(std::string* why) {
    if (!RunServerctl(Setting("serverctl"), Setting("dir"), "restart-daemon", why))
        return false;
    // Read into a second object first, so that a failed reading leaves this one with its earlier
    // settings. `why` must not be null, as the failure text is written through it.
    const TestServer again;
    if (!again.Ok()) {
        *why = again.Error();
        return false;
    }
    *this = again;
    return true;
}

// Winsock must already be started by the caller. Each call binds another socket and keeps it, so
// two calls give two different ports.
int DeadLoopbackPort()
{
    // A port bound for the rest of the process and never listened on: a
    // connection to it is refused, and no other program (another test's
    // slapd, say) can be handed it meanwhile, as it could one taken back.
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof addr;
    // The port in addr is still 0, which asks the system to pick a free one; getsockname then
    // tells which it chose.
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

namespace {

void SetText(HKEY key, const char* name, const std::string& value)
{
    // The size of a REG_SZ value includes the terminating null, hence the 1 added: "abc" is stored
    // as 4 bytes.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

void SetNumber(HKEY key, const char* name, DWORD value)
{
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

}  // namespace

bool WriteServerMapping(const TestServer& server, const char* name, int ldapPort, int daemonPort,
                        const std::string& ldapsUri, int pageSize)
{
    HKEY key;
    const std::string path = std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + name;
    // An existing key is opened with its old values still in it, so an unwanted LdapsUri has to be
    // deleted below rather than just not written.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    SetText(key, "LdapUri", "ldap://127.0.0.1:" + std::to_string(ldapPort) + "/");
    if (ldapsUri.empty())
        RegDeleteValueA(key, "LdapsUri");
    else
        SetText(key, "LdapsUri", ldapsUri);
    SetNumber(key, "DaemonPort", static_cast<DWORD>(daemonPort));
    SetText(key, "Suffix", server.Setting("suffix"));
    SetText(key, "ReaderDn", server.Setting("reader_dn"));
    // The registry gets the password file's path in Windows form, not the password.
    SetText(key, "ReaderPasswordFile", TestServer::WindowsPath(server.Setting("reader_password_file")));
    if (pageSize)
        SetNumber(key, "PageSize", static_cast<DWORD>(pageSize));
    RegCloseKey(key);
    return true;
}

void StartDesktopQuietly()
{
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE),
                 err = GetStdHandle(STD_ERROR_HANDLE);
    // A process started by the window creation below receives whatever the standard handles name
    // at that moment, so they must be swapped before it.
    SetStdHandle(STD_INPUT_HANDLE, nul);
    SetStdHandle(STD_OUTPUT_HANDLE, nul);
    SetStdHandle(STD_ERROR_HANDLE, nul);
    // The window lacks WS_VISIBLE and is destroyed at once; creating it is all that is needed.
    // Call this function before the program makes its first window, or the desktop is already
    // running with the real output.
    HWND w = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (w)
        DestroyWindow(w);
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
    // Closed only after the old handles are back, so the standard handles never name a closed one.
    CloseHandle(nul);
}

}  // namespace qvserver_test
