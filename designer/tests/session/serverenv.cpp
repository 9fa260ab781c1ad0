// The server of the session's server tests, and the settings that lead the
// link to it.
#include "serverenv.h"

#include <gtest/gtest.h>
#include <qvtest/moduleservices.h>
#include <winsock2.h>
#include <windows.h>

#include <cstdlib>

#include "qvvif.h"
#include "storeclient.h"
#include "testserver.h"
#include "unbuilt/qvunbuilt.h"

namespace sessionserver {

const char kServer[] = "sessiontest-server";
const char kDeadServer[] = "sessiontest-dead";

namespace {

qvserver_test::TestServer* g_server = nullptr;
std::string g_progDir;

void SetText(HKEY key, const char* name, const std::string& value)
{
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

void WriteMapping(const char* server, int ldapPort, int daemonPort)
{
    HKEY key;
    const std::string path = std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + server;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    SetText(key, "LdapUri", "ldap://127.0.0.1:" + std::to_string(ldapPort) + "/");
    RegDeleteValueA(key, "LdapsUri");
    const DWORD daemon = static_cast<DWORD>(daemonPort);
    RegSetValueExA(key, "DaemonPort", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&daemon), sizeof daemon);
    SetText(key, "Suffix", g_server->Setting("suffix"));
    SetText(key, "ReaderDn", g_server->Setting("reader_dn"));
    SetText(key, "ReaderPasswordFile",
            qvserver_test::TestServer::WindowsPath(g_server->Setting("reader_password_file")));
    RegCloseKey(key);
}

// Wine starts its desktop process with the first window, handing it this
// program's error output; the server's daemon keeps that process alive, so
// CTest would wait for the output until the server stops. The desktop is
// started here with no output of ours.
void StartDesktopQuietly()
{
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE),
                 err = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, nul);
    SetStdHandle(STD_OUTPUT_HANDLE, nul);
    SetStdHandle(STD_ERROR_HANDLE, nul);
    HWND w = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (w)
        DestroyWindow(w);
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
    CloseHandle(nul);
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        StartDesktopQuietly();
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        module.Register();
        unbuilt.Register();
        g_server = new qvserver_test::TestServer;
        ASSERT_TRUE(g_server->Ok()) << g_server->Error();
        WriteMapping(kServer, g_server->LdapPort(), std::atoi(g_server->Setting("filestore_port").c_str()));
        WriteMapping(kDeadServer, qvserver_test::DeadLoopbackPort(), qvserver_test::DeadLoopbackPort());
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        g_progDir = std::string(temp) + "qvsession" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(g_progDir.c_str(), nullptr);
        ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", REG_SZ, g_progDir.c_str(),
                                  static_cast<DWORD>(g_progDir.size() + 1)),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        unbuilt.Unregister();
        module.Unregister();
        WSACleanup();
    }

    qvtest::ScriptedModuleServices module;
    QvUnbuiltServices unbuilt;
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

std::string ContextId()
{
    return g_server->Secret("context_id_file");
}

std::string LaunchLine(const char* server)
{
    return std::string("Flowsmith Designer :  : Srv : 0 : ") + server + " : 0 : 0 : 0 : 7001 : 0 : 1 : 1 : token-secret : 2 : " +
           ContextId() + " : 636 : 0 : 10000001";
}

bool Control(const std::vector<std::string>& fields)
{
    qvserver_test::StoreClient client(std::atoi(g_server->Setting("filestore_port").c_str()));
    return client.Connected() && client.Request(fields).code == 0;
}

std::string ProgramFolder()
{
    return g_progDir;
}

}  // namespace sessionserver
