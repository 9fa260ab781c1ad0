// qvlink.dll loaded as the designer loads it, for the server tests that
// drive its exports: the library's session start and end with the opening,
// closing and list exports they all use (each test's own Link resolves the
// others it uses on top), the file helpers they share,
// and the fixture that starts the library's session for user "7101" while
// the test's own client reads the directory as the designer.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "application.h"
#include "appprofile.h"
#include "cldap.h"
#include "linkserver.h"
#include "qvlink.h"
#include "testserver.h"

namespace linkserver {

struct LoadedLink {
    HMODULE module = nullptr;
    decltype(QvInitFlowsmith)* init = nullptr;
    decltype(QvTermFlowsmith)* term = nullptr;
    // Open and close, which every test uses, and the import list with the
    // array registry, by which the open and save tests hand lists over.
    decltype(QvFileOpen)* open = nullptr;
    decltype(QvFileClose)* close = nullptr;
    decltype(QvFileImport)* import = nullptr;
    decltype(QvRegisterArray)* registerArray = nullptr;
    decltype(QvReleaseArray)* releaseArray = nullptr;

    template <class F>
    void Resolve(F** pf, const char* name)
    {
        *pf = reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    // Loads the library and resolves the session's start and end and the
    // exports above.
    bool LoadModule()
    {
        module = LoadLibraryA("qvlink.dll");
        if (module == nullptr)
            return false;
        Resolve(&init, "QvInitFlowsmith");
        Resolve(&term, "QvTermFlowsmith");
        Resolve(&open, "QvFileOpen");
        Resolve(&close, "QvFileClose");
        Resolve(&import, "QvFileImport");
        Resolve(&registerArray, "QvRegisterArray");
        Resolve(&releaseArray, "QvReleaseArray");
        return init && term && open && close && import && registerArray && releaseArray;
    }
    // The session of a user whose directory id is the mailbox number.
    int Start(const char* user, const char* server = kServer, int logLevel = 3)
    {
        const std::string context = std::string("link-open-") + user;
        return init(0, 1, 0, "token", server, 0, user, logLevel, 0, context.c_str(), "2", 636, 0);
    }
    void Unload()
    {
        if (module != nullptr) {
            term();
            FreeLibrary(module);
        }
        module = nullptr;
    }
};

inline QvAppRequest Request(int32_t applicationId, const char* name)
{
    QvAppRequest request;
    std::memset(&request, 0, sizeof(request));
    request.customerId = 1;
    request.applicationId = applicationId;
    std::strncpy(request.name, name, sizeof(request.name) - 1);
    request.volumeId = 1;
    return request;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace linkserver

// The library loaded and its session started for "7101"; the test's own
// client reads as the designer. L is the test's Link.
template <class L>
class LoadedLinkTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_TRUE(m_server.Ok()) << m_server.Error();
        ASSERT_TRUE(m_link.Load()) << GetLastError();
        ASSERT_EQ(m_link.Start("7101"), QV_OK);
        ActAs("designer");
    }
    void TearDown() override
    {
        m_link.Unload();
        if (HasFailure())
            printf("LOG[%s]\n", LogText().c_str());
        ServerTest::TearDown();
    }

    // Fixture changes of an application, made as the designer under a lock
    // of its own that is given back after: the server takes changes of an
    // application only from its lock holder.
    template <class Change>
    void AsHolder(int32_t applicationId, Change change)
    {
        QvAppProfileRec profile;
        std::string current, next;
        ASSERT_EQ(QvApplication::Open(&profile, 1, applicationId, 1, &current, &next, "127.0.0.1", "designer"),
                  QV_OK);
        change();
        EXPECT_EQ(QvApplication::Close(&profile, 1, applicationId), QV_OK);
    }

    // The test's own client speaks for another session: "designer" (the
    // fixtures' reader), "sysadmin" or a user by mailbox number.
    void ActAs(const std::string& who)
    {
        CLDAP::DestroyInstance();
        std::string context = who == "designer" ? linkserver::ContextId() : "link-open-" + who;
        std::string mailbox = who == "designer" ? "7001" : who == "sysadmin" ? "7100" : who;
        ASSERT_EQ(CLDAP::GetInstance()->Init(linkserver::kServerW, linkserver::Wide(mailbox).c_str(), L"token", L"2",
                                             linkserver::Wide(context).c_str()),
                  S_OK);
    }
    std::string DaemonLog() const
    {
        return linkserver::ReadFile(qvserver_test::TestServer::WindowsPath(m_server.Setting("dir")) +
                                    "\\filestore.log");
    }
    std::string Store() const { return qvserver_test::TestServer::WindowsPath(m_server.Setting("store")); }
    // The link's log so far, read after its session ended; the session then
    // starts again.
    std::string DllLog()
    {
        m_link.Unload();
        std::string log = LogText();
        EXPECT_TRUE(m_link.Load());
        EXPECT_EQ(m_link.Start("7101"), QV_OK);
        return log;
    }

    qvserver_test::TestServer m_server;
    L m_link;
};
