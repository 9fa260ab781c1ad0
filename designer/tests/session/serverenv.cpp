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

void WriteMapping(const char* server, int ldapPort, int daemonPort)
{
    ASSERT_TRUE(qvserver_test::WriteServerMapping(*g_server, server, ldapPort, daemonPort));
}


class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qvserver_test::StartDesktopQuietly();
        // A screenshot run takes whichever display prefix is free, so it
        // registers the server's components there itself.
        if (std::getenv("QV_SCREENSHOT_DIR") != nullptr) {
            HMODULE components = LoadLibraryA("voxhaven.dll");
            ASSERT_NE(components, nullptr);
            auto registerServer = reinterpret_cast<HRESULT(WINAPI*)()>(
                reinterpret_cast<void*>(GetProcAddress(components, "DllRegisterServer")));
            ASSERT_NE(registerServer, nullptr);
            ASSERT_TRUE(SUCCEEDED(registerServer()));
        }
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

std::string StorePath()
{
    return qvserver_test::TestServer::WindowsPath(g_server->Setting("store"));
}

}  // namespace sessionserver
