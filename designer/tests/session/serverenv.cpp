// The server of the session's server tests, and the settings that lead the
// link to it.
#include "serverenv.h"

#include <gtest/gtest.h>
#include <qvtest/moduleservices.h>
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ldapclient.h"

#include "qvvif.h"
#include "storeclient.h"
#include "testserver.h"
#include "sessionless/qvsessionless.h"

namespace sessionserver {

// LaunchLine takes either name. SetUp maps this one to the running server's ports and kDeadServer
// to ports from DeadLoopbackPort.
const char kServer[] = "sessiontest-server";
const char kDeadServer[] = "sessiontest-dead";

namespace {

// Set in SetUp and dereferenced unchecked by the accessors below, so none of them may run before
// the environment is up, for instance from a static initializer.
qvserver_test::TestServer* g_server = nullptr;
std::string g_progDir;

// A failed ASSERT returns from this helper only and SetUp carries on, but the recorded fatal
// failure still keeps googletest from running the tests.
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
        // Winsock must be started before the first socket call in the process; the WSACleanup in
        // TearDown is its counterpart.
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        module.Register();
        sessionless.Register();
        g_server = new qvserver_test::TestServer;
        ASSERT_TRUE(g_server->Ok()) << g_server->Error();
        WriteMapping(kServer, g_server->LdapPort(), std::atoi(g_server->Setting("filestore_port").c_str()));
        WriteMapping(kDeadServer, qvserver_test::DeadLoopbackPort(), qvserver_test::DeadLoopbackPort());
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        g_progDir = std::string(temp) + "qvsession" + std::to_string(GetCurrentProcessId()) + "\\";
        // CreateDirectoryA makes one level at a time, so this has to come before the default
        // folder inside it.
        CreateDirectoryA(g_progDir.c_str(), nullptr);
        // Every program folder holds the default design file the link's
        // offline New copies.
        CreateDirectoryA((g_progDir + "default").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(QV_SAMPLES_DIR "\\default.ed", (g_progDir + "default\\default.ed").c_str(), FALSE));
        // A complete application's save builds it with the build tree's
        // include files; the slot's value comes back at the end, since
        // later programs of the slot read it.
        DWORD size = sizeof savedIncludes;
        hadIncludes = RegGetValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir", RRF_RT_REG_SZ, nullptr,
                                   savedIncludes, &size) == ERROR_SUCCESS;
        char module[MAX_PATH];
        GetModuleFileNameA(nullptr, module, MAX_PATH);
        std::string includes(module);
        // Keeps everything up to and including the last backslash: C:\b\t.exe becomes
        // C:\b\include\.
        includes = includes.substr(0, includes.find_last_of('\\') + 1) + "include\\";
        // The size passed for a REG_SZ value counts the terminating null, hence the + 1 here and
        // in the calls below.
        ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir", REG_SZ, includes.c_str(),
                                  static_cast<DWORD>(includes.size() + 1)),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", REG_SZ, g_progDir.c_str(),
                                  static_cast<DWORD>(g_progDir.size() + 1)),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // Without a value read in SetUp there is nothing to put back, so the one SetUp wrote is
        // deleted instead.
        if (hadIncludes)
            RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir", REG_SZ, savedIncludes,
                            static_cast<DWORD>(std::strlen(savedIncludes) + 1));
        else
            RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir");
        sessionless.Unregister();
        module.Unregister();
        WSACleanup();
    }

    qvtest::ScriptedModuleServices module;
    QvSessionlessServices sessionless;
    char savedIncludes[MAX_PATH] = {};
    bool hadIncludes = false;
};

// Runs during static initialization, before the tests start. Googletest owns the object from here
// on, so it must not be deleted.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

std::string ContextId()
{
    return g_server->Secret("context_id_file");
}

// Fields are separated by " : ", and position matters: the server name is the fifth and the
// context id the fifteenth. The second is left empty but keeps its place.
std::string LaunchLine(const char* server)
{
    return std::string("Flowsmith Designer :  : Srv : 0 : ") + server + " : 0 : 0 : 0 : 7001 : 0 : 1 : 1 : token-secret : 2 : " +
           ContextId() + " : 636 : 0 : 10000001";
}

// Opens a new connection for each call. False means either no connection or a nonzero reply code.
bool Control(const std::vector<std::string>& fields)
{
    qvserver_test::StoreClient client(std::atoi(g_server->Setting("filestore_port").c_str()));
    return client.Connected() && client.Request(fields).code == 0;
}

std::string ProgramFolder()
{
    return g_progDir;
}

// Returns one row per entry, with columns in the order of attributes. Uses EXPECT because ASSERT
// needs a void function, so a failed bind is recorded and the search is still tried.
std::vector<std::vector<std::string>> Stored(const std::string& filter, const std::vector<std::string>& attributes)
{
    qvserver_test::LdapClient reader(g_server->Setting("ldap_host"), g_server->LdapPort());
    EXPECT_EQ(reader.Bind(g_server->Setting("reader_dn"), g_server->Secret("reader_password_file")),
              static_cast<ULONG>(LDAP_SUCCESS));
    const qvserver_test::SearchResult found = reader.Search(g_server->Setting("suffix"), filter, attributes);
    EXPECT_EQ(found.code, static_cast<ULONG>(LDAP_SUCCESS)) << filter;
    std::vector<std::vector<std::string>> rows;
    for (const qvserver_test::Entry& entry : found.entries) {
        std::vector<std::string> row;
        for (const std::string& attribute : attributes) {
            const std::vector<std::string> values = qvserver_test::Values(entry, attribute);
            // Only the first value is kept, and a missing attribute becomes an empty string, so
            // every row has the same number of columns.
            row.push_back(values.empty() ? std::string() : values.front());
        }
        rows.push_back(row);
    }
    // LDAP promises no order of entries; sorting lets tests compare against a fixed list, which
    // must itself be sorted.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Keeps all rows that share the highest appvernum and drops that column: for rows {3, a}, {4, b},
// {4, c} the result is {b}, {c}. No match gives an empty list.
std::vector<std::vector<std::string>> Newest(const std::string& filter, const std::vector<std::string>& attributes)
{
    std::vector<std::string> withVersion(attributes);
    // Placed first so that front() below is the version, whatever the caller asked for.
    withVersion.insert(withVersion.begin(), "appvernum");
    std::vector<std::vector<std::string>> rows = Stored(filter, withVersion);
    std::string newest;
    for (const auto& row : rows)
        newest = std::max(newest, row.front());
    std::vector<std::vector<std::string>> found;
    for (const auto& row : rows)
        if (row.front() == newest)
            found.emplace_back(row.begin() + 1, row.end());
    return found;
}

// entry is relative to the suffix: cn=a under o=x is written as cn=a,o=x. Binds as the writer, not
// the reader Stored uses, and a failed bind skips the write.
bool Replace(const std::string& entry, const std::string& attribute, const std::string& value)
{
    qvserver_test::LdapClient writer(g_server->Setting("ldap_host"), g_server->LdapPort());
    return writer.Bind(g_server->Setting("writer_dn"), g_server->Secret("writer_password_file")) == LDAP_SUCCESS &&
           writer.Replace(entry + "," + g_server->Setting("suffix"), attribute, value) == LDAP_SUCCESS;
}

std::string StorePath()
{
    return qvserver_test::TestServer::WindowsPath(g_server->Setting("store"));
}

}  // namespace sessionserver
