/*
 * Starts one test server for the whole program and gives the tests their helpers and fixtures
 * around it. The global environment creates the server before the first test and maps two names to
 * it, both with the same directory port but the second with a dead daemon port. The helpers read
 * that server's settings and secrets, so they work only once that set-up has run. The fixtures
 * reset process-wide clients, session fields and environment variables around each test; the
 * logged fixture adds a login and an open log.
 */
#include "linkserver.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "caos.h"
#include "cldap.h"
#include "linklog.h"
#include "session.h"
#include "storeclient.h"
#include "testserver.h"

namespace linkserver {

const char kServer[] = "linktest-server";
const char kNoDaemonServer[] = "linktest-nodaemon";
const wchar_t kServerW[] = L"linktest-server";
const wchar_t kNoDaemonServerW[] = L"linktest-nodaemon";

namespace {

// Null until the environment's SetUp has run, so a helper that reads it must not be called from a
// static initialiser.
qvserver_test::TestServer* g_server = nullptr;

void WriteMapping(const char* server, int ldapPort, int daemonPort)
{
    // A fatal assertion leaves only this function: the failure is recorded, but SetUp goes on with
    // its next line.
    ASSERT_TRUE(qvserver_test::WriteServerMapping(*g_server, server, ldapPort, daemonPort, std::string(), 2));
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        // A multithreaded apartment has no window: a window would start Wine's
        // desktop process, which the server's daemon keeps open, so CTest
        // would wait for this program until the server stops.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        g_server = new qvserver_test::TestServer;
        ASSERT_TRUE(g_server->Ok()) << g_server->Error();
        WriteMapping(kServer, g_server->LdapPort(), std::atoi(g_server->Setting("filestore_port").c_str()));
        WriteMapping(kNoDaemonServer, g_server->LdapPort(), qvserver_test::DeadLoopbackPort());
    }
    void TearDown() override
    {
        CLDAP::DestroyInstance();
        CAOS::DestroyInstance();
        CoUninitialize();
    }
};

// The initialiser registers the environment before main runs. Googletest then owns the object, so
// it must not be deleted here.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

std::string ContextId()
{
    return g_server->Secret("context_id_file");
}

std::wstring Wide(const std::string& text)
{
    // One wide unit per byte is room enough; the resize then cuts the text to the converted
    // length. Empty or failing input converts 0 units and gives an empty string.
    std::wstring wide(text.size(), L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                static_cast<int>(wide.size()));
    wide.resize(static_cast<size_t>(n > 0 ? n : 0));
    return wide;
}

std::string StorePath()
{
    return qvserver_test::TestServer::WindowsPath(g_server->Setting("store"));
}

bool Control(const std::vector<std::string>& fields)
{
    qvserver_test::StoreClient client(std::atoi(g_server->Setting("filestore_port").c_str()));
    return client.Connected() && client.Request(fields).code == 0;
}

std::string StoreFolder()
{
    return qvserver_test::TestServer::WindowsPath(g_server->Setting("store"));
}

std::vector<std::pair<int32_t, int32_t>> StoredPairs(const std::string& filter, const char* attributes)
{
    std::vector<std::pair<int32_t, int32_t>> found;
    CLDAP* ldap = CLDAP::GetInstance();
    EXPECT_EQ(ldap->Search(filter, attributes), S_OK);
    for (;;) {
        std::string line;
        // Reset in each round, so a GetNext that fails without setting it ends the loop.
        bool got = false;
        EXPECT_EQ(ldap->GetNext(&line, &got), S_OK);
        if (!got)
            break;
        int32_t first = 0, second = 0;
        // ParseInt takes its number off the front of the line, so the second call reads the second
        // attribute.
        CLDAP::ParseInt(line, &first);
        CLDAP::ParseInt(line, &second);
        found.emplace_back(first, second);
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace linkserver

void ServerTest::SetUp()
{
    LogFolderTest::SetUp();
    CAOS::DestroyInstance();
    StoreServerAddress(linkserver::kServer);
    g_Session.sslLevel = 0;
    g_Session.sslPort = 636;
}

void ServerTest::TearDown()
{
    // A null value removes the variable. These are process-wide and would otherwise act on the
    // next test too.
    SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", nullptr);
    SetEnvironmentVariableA("QV_VOXHAVEN_FAIL_CREATE", nullptr);
    SetEnvironmentVariableA("QV_VOXHAVEN_REPEAT_PAGE", nullptr);
    CLDAP::DestroyInstance();
    CAOS::DestroyInstance();
    g_Session.sslLevel = 0;
    g_Session.systemName.clear();
    if (!m_trace.empty())
        DeleteFileA(m_trace.c_str());
    LogFolderTest::TearDown();
}

long ServerTest::LogIn(const wchar_t* server)
{
    std::wstring context = linkserver::Wide(linkserver::ContextId());
    return CLDAP::GetInstance()->Init(server, L"7001", L"token", L"2", context.c_str());
}

void ServerTest::StartTrace()
{
    m_trace = m_dir + "bean.trace";
    SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", m_trace.c_str());
}

std::string ServerTest::Trace() const
{
    // A trace file that does not exist reads as an empty string, which the tests take as "nothing
    // was sent".
    std::ifstream in(m_trace);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void LoggedServerTest::SetUp()
{
    ServerTest::SetUp();
    ASSERT_EQ(LogIn(), S_OK);
    OpenLog(LOG_DETAILS, 0);
}

void LoggedServerTest::TearDown()
{
    CloseLog();
    if (HasFailure())
        printf("LOG[%s]\n", LogText().c_str());
    ServerTest::TearDown();
}
