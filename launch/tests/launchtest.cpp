/*
 * Sets up a test server, registry values and folders for the launcher's tests, and reads back what
 * the launcher and its components wrote. Once per run, Environment starts the server and maps five
 * server names to live or dead ports; the helper functions then take ports and passwords from that
 * shared server. Around each test, LauncherTest builds a new folder tree with its own bin and
 * data, points the registry at it and creates the log and state, then takes them down again. Tests
 * compare the log and trace lines with InOrder, which accepts extra lines but no change of order.
 */
#include "launchtest.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace launchtest {

const char kServer[] = "vxlaunch";
const char kDeadServer[] = "vxlaunch-dead";
const char kNoDaemonServer[] = "vxlaunch-nodaemon";
const char kNoDirectoryServer[] = "vxlaunch-nodirectory";
const char kOtherNameServer[] = "vxlaunch-othername";

namespace {

const char kDataKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith";

// Null until Environment::SetUp has run. Server, LdapsPort and PasswordOf dereference it, so they
// must not be called from static initialisers.
qvserver_test::TestServer* g_server = nullptr;
std::string g_trace;

void SetText(HKEY key, const char* name, const std::string& value)
{
    // The size of a REG_SZ value includes the closing null: "abc" is written as 4 bytes.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}


void WriteMapping(const char* server, int ldapPort, int ldapsPort, int daemonPort, const char* ldapsHost = "127.0.0.1")
{
    // A failed ASSERT_TRUE returns from this function only, which therefore has to be void; the
    // caller goes on to its next mapping.
    ASSERT_TRUE(qvserver_test::WriteServerMapping(*g_server, server, ldapPort, daemonPort,
                                                  std::string("ldaps://") + ldapsHost + ":" + std::to_string(ldapsPort)));
}


class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qvserver_test::StartDesktopQuietly();
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps the traces of parallel runs apart, for example
        // vxlaunch-trace-4711.txt.
        g_trace = std::string(temp) + "vxlaunch-trace-" + std::to_string(GetCurrentProcessId()) + ".txt";
        DeleteFileA(g_trace.c_str());
        // Child processes started later inherit the variable, so their components get the same
        // trace path.
        SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", g_trace.c_str());
        g_server = new qvserver_test::TestServer;
        // The mappings below need the server's ports, so a server that did not start ends the
        // setup here.
        ASSERT_TRUE(g_server->Ok()) << g_server->Error();
        const int daemon = std::atoi(g_server->Setting("filestore_port").c_str());
        // The first mapping has every port live. The others differ from it in one respect each,
        // except the dead server, whose three ports are all dead; the last keeps the live ports
        // but names the host localhost.
        WriteMapping(kServer, g_server->LdapPort(), LdapsPort(), daemon);
        WriteMapping(kDeadServer, qvserver_test::DeadLoopbackPort(), qvserver_test::DeadLoopbackPort(), qvserver_test::DeadLoopbackPort());
        WriteMapping(kNoDaemonServer, g_server->LdapPort(), LdapsPort(), qvserver_test::DeadLoopbackPort());
        WriteMapping(kNoDirectoryServer, qvserver_test::DeadLoopbackPort(), qvserver_test::DeadLoopbackPort(), daemon);
        WriteMapping(kOtherNameServer, g_server->LdapPort(), LdapsPort(), daemon, "localhost");
    }
    void TearDown() override
    {
        // A failed run keeps its trace (its last test's; each failed test
        // printed its own) for whoever looks into it.
        if (!::testing::UnitTest::GetInstance()->Failed())
            DeleteFileA(g_trace.c_str());
        else
            std::cout << "The components' trace of the last test: " << g_trace << "\n";
        WSACleanup();
    }
};

// Registers the environment during static initialisation, before the tests are run. GoogleTest
// takes ownership of the object, so nothing here may delete it.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

std::string ExeFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.rfind('\\'));
}

// Empties the folder depth first, because RemoveDirectoryA removes only empty folders. A folder
// that does not exist is passed over quietly.
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // Following ".." would climb to the parent and delete its contents too.
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &found));
        // The search handle must be closed before the folder is removed, as it keeps the folder in
        // use.
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

std::vector<std::string> FileLines(const std::string& path)
{
    // Binary mode leaves line ends alone, so the \r of each \r\n is taken off below. A missing
    // file gives no lines.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

const qvserver_test::TestServer& Server()
{
    return *g_server;
}

bool ShortenWait(const char* server, const char* which, DWORD seconds)
{
    HKEY key;
    const std::string path = std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + server;
    // Opening does not create the key, so a server name without one gives false.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExA(key, which, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seconds),
                                   sizeof seconds) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

std::string TraceFile()
{
    return g_trace;
}

int LdapsPort()
{
    return std::atoi(g_server->Setting("ldaps_port").c_str());
}

std::string PasswordOf(const char* user)
{
    return g_server->Secret(std::string("password_") + user + "_file");
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void LauncherTest::SetUp()
{
    // Static, so the tests of one run get folders numbered 1, 2, 3 after the process id.
    static int count = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    m_root = std::string(temp) + "vxlaunch-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    RemoveTree(m_root);
    m_bin = m_root + "\\bin";
    m_data = m_root + "\\data";
    CreateDirectoryA(m_root.c_str(), nullptr);
    CreateDirectoryA(m_bin.c_str(), nullptr);
    CreateDirectoryA(m_data.c_str(), nullptr);
    for (const char* file : {"install_cer.bat", "qvinstallcer.exe"})
        ASSERT_TRUE(CopyFileA((ExeFolder() + "\\" + file).c_str(), (m_bin + "\\" + file).c_str(), FALSE)) << file;
    SetDataKey("datadir", m_data + "\\");
    SetDataKey("bindir", m_bin);
    SetDataKey("BinDir", m_bin);
    // The name is the same for all tests of a run, so the file is deleted below to let each test
    // begin with an empty log.
    const std::string logName = "vxlaunch-" + std::to_string(GetCurrentProcessId()) + ".log";
    m_log = new CLog(logName.c_str());
    DeleteFileA(m_log->GetPath());
    DeleteFileA(g_trace.c_str());
    m_state = new CLauncherState(*m_log, GetModuleHandleA(nullptr));
}

void LauncherTest::TearDown()
{
    // A failure says why: the launcher's log and the components' trace of
    // the failed test go to its output before the next test starts afresh.
    if (HasFailure()) {
        std::cout << "---- the launcher's log of " << ::testing::UnitTest::GetInstance()->current_test_info()->name()
                  << "\n"
                  << ReadFileBytes(m_log->GetPath()) << "---- the components' trace\n"
                  << ReadFileBytes(g_trace) << "----\n";
    }
    // The state was built on *m_log and goes before it; the log file is deleted in between because
    // its path comes from m_log.
    delete m_state;
    DeleteFileA(m_log->GetPath());
    delete m_log;
    RemoveTree(m_root);
}

void LauncherTest::SetDataKey(const char* name, const std::string& value)
{
    HKEY key;
    // Writing under HKEY_LOCAL_MACHINE normally needs administrator rights; without them the test
    // fails here.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDataKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetText(key, name, value);
    RegCloseKey(key);
}

void LauncherTest::DeleteDataKeyValue(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDataKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

CSystemInfo LauncherTest::System(const char* address, int sslLevel) const
{
    CSystemInfo s;
    s.m_strName = address;
    s.m_strServerAddress = address;
    s.m_nConnectionType = 1;
    s.m_nSSLLevel = sslLevel;
    s.m_nSSLPort = LdapsPort();
    return s;
}

std::vector<std::string> LauncherTest::LogLines() const
{
    std::vector<std::string> lines;
    // Cuts the first 24 characters, so expected texts are compared from the 25th on. Shorter lines
    // become empty but keep their place.
    for (const std::string& line : FileLines(m_log->GetPath()))
        lines.push_back(line.size() > 24 ? line.substr(24) : std::string());
    return lines;
}

std::vector<std::string> LauncherTest::TraceLines(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : FileLines(g_trace)) {
        // The prefix may stand anywhere in the line; what comes before it is dropped.
        const size_t at = line.find(prefix);
        if (at != std::string::npos)
            lines.push_back(line.substr(at));
    }
    return lines;
}

::testing::AssertionResult LauncherTest::InOrder(const std::vector<std::string>& lines,
                                                 const std::vector<std::string>& expected)
{
    // Never moves back: with lines A, B, C, expecting A, C succeeds and C, A fails. A matched line
    // is used up, so a text expected twice needs two lines.
    size_t at = 0;
    for (const std::string& want : expected) {
        while (at < lines.size() && lines[at].compare(0, want.size(), want) != 0)
            ++at;
        if (at == lines.size()) {
            std::string all;
            for (const std::string& l : lines)
                all += "\n  " + l;
            return ::testing::AssertionFailure() << "missing, or out of order: \"" << want << "\" in:" << all;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

void LauncherTest::ExpectNoSecrets(const std::vector<std::string>& secrets) const
{
    const std::string log = ReadFileBytes(m_log->GetPath()), trace = ReadFileBytes(g_trace);
    // A search through an empty log would find no secret and prove nothing.
    EXPECT_FALSE(log.empty());
    for (const std::string& secret : secrets) {
        // An empty text is found at position 0 of any string and would fail the check.
        if (secret.empty())
            continue;
        EXPECT_EQ(log.find(secret), std::string::npos) << "a secret in the launcher's log";
        EXPECT_EQ(trace.find(secret), std::string::npos) << "a secret in the components' trace";
    }
}

}  // namespace launchtest
