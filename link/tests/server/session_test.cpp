// The session's start and end and the exports of the server interface,
// against the stand-in server.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "caos.h"
#include "cldap.h"
#include "exportframe.h"
#include "linklog.h"
#include "linkserver.h"
#include "qvlink.h"
#include "session.h"

namespace {

// Sessions are opened through the exported start call and judged by its return code, by g_Session
// and by the text of the closed log.
class SessionTest : public ServerTest {
protected:
    void TearDown() override
    {
        // Tests change g_Session through a start or by direct assignment, so it goes back to its
        // defaults before the base fixture cleans up; otherwise an offline flag would leak into
        // the next test.
        g_Session = SessionValues();
        ServerTest::TearDown();
    }

    // Fixes customer 5, port 636 and a log interval of 0, and leaves open what the tests vary. A
    // null server gives an offline session.
    static int Start(const char* server, const char* user, const std::string& context, int level = 3,
                     int stopFlag = 0, const char* location = "2")
    {
        return QvInitFlowsmith(0, 5, stopFlag, "token-secret", server, 0, user, level, 0, context.c_str(), location,
                               636, 0);
    }
    // The log is closed before it is read, so what a session logs after this call is not in the
    // returned text.
    std::string ClosedLog()
    {
        CloseLog();
        return LogText();
    }
};

TEST_F(SessionTest, OfflineStartAtLevelsZeroAndOne)
{
    EXPECT_EQ(Start(nullptr, "7001", "ctx", 0), 0);
    EXPECT_TRUE(g_Session.offline);
    EXPECT_EQ(GetFileAttributesA(LogPath().c_str()), INVALID_FILE_ATTRIBUTES) << "level 0 makes no log";

    // Called directly because Start always passes 0 for the interval, and the log line must show
    // the 10.
    EXPECT_EQ(QvInitFlowsmith(0, 5, 0, "token-secret", nullptr, 0, "7001", 1, 10, "ctx", "2", 636, 0), 0);
    // Compared as a whole, so an offline start at level 1 may write this line and nothing more.
    EXPECT_EQ(ClosedLog(), "Start Logging -> Log Level:1 LogInterval:10\n");
    // Holds if either the bean or the context id is missing; the && keeps GetContextID from being
    // called when there is no bean.
    EXPECT_FALSE(CLDAP::GetInstance()->HasBean() && CLDAP::GetInstance()->GetContextID() != nullptr);
}

TEST_F(SessionTest, OfflineExportsAnswerWithoutTheServer)
{
    ASSERT_EQ(Start(nullptr, "7001", "ctx", 0), 0);
    // The outputs start with recognisable values: the id must change from 0 to 1000, while the 99
    // and the version text must survive calls that still return 0.
    int32_t id = 0;
    EXPECT_EQ(QvGetUnusedID(&id), 0);
    EXPECT_EQ(id, 1000);
    int16_t length = 99;
    EXPECT_EQ(QvGetCustProf(0, &length), 0);
    EXPECT_EQ(length, 99);
    char version[34] = "untouched";
    EXPECT_EQ(QvGetServerVersion(0, nullptr, version), 0);
    EXPECT_STREQ(version, "untouched");
    // The export allocates the list and the caller hands it back through QvFreeAllocatedMemory.
    QvVolumeEntry* volumes = nullptr;
    ASSERT_EQ(QvVolumeToDisplay(&volumes), 0);
    EXPECT_EQ(volumes[2].volumeNumber, 11);
    EXPECT_EQ(QvFreeAllocatedMemory(volumes), 0);
    EXPECT_EQ(QvTermFlowsmith(), 0);
}

TEST_F(SessionTest, OnlineStartTakesTheMailAddressAndNeverLogsTheSecrets)
{
    ASSERT_EQ(Start(linkserver::kServer, "7001", linkserver::ContextId()), 0);
    EXPECT_FALSE(g_Session.offline);
    EXPECT_EQ(g_Session.smtpAddress, "designer@vxtest.invalid");
    EXPECT_EQ(g_Session.customerId, 5);
    QvLanguageEntry* languages = nullptr;
    ASSERT_EQ(QvLanguagesToDisplay(&languages), 0);
    QvFreeAllocatedMemory(languages);
    // Starts negative, so a positive value afterwards proves that the export wrote it.
    int32_t id = -5;
    EXPECT_EQ(QvGetUnusedID(&id), 0);
    EXPECT_GT(id, 0);
    EXPECT_EQ(QvTermFlowsmith(), 0);
    // Read after QvTermFlowsmith, since the line about uninitializing COM is written during the
    // end of the session.
    std::string log = ClosedLog();
    // Each line is searched for on its own, so neither order nor extra lines matter. The unused id
    // line stops before its number, which varies.
    for (const char* line :
         {"Start Logging -> Log Level:3 LogInterval:0\n", "COM libraries initialized.\n", "COM security initialized.\n",
          "WinSock Initialized\n", "SSL Settings:  Port=636, Level=0.\n",
          "QvFlowsmithApp::initFlowsmith, CustID=5, ServerIP=linktest-server, UserID=7001, ContextID=(set).\n",
          "CAOS::Init Retrieved UserID: designer and SMTPAddr = designer@vxtest.invalid.\n",
          "Unused appID generates ID: ", "COM libraries uninitialized.\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(log.find(line), std::string::npos) << log;
    }
    EXPECT_EQ(log.find(linkserver::ContextId()), std::string::npos) << "the context id is never logged";
    EXPECT_EQ(log.find("token-secret"), std::string::npos) << "nor the password token";
}

TEST_F(SessionTest, WithoutAMailAddressTheUserIdStands)
{
    ASSERT_EQ(Start(linkserver::kServer, "7003", "link-session-7003"), 0);
    // With no mail address found, the user id given to the start takes its place, while the log
    // names the user as the directory knows it, nomail.
    EXPECT_EQ(g_Session.smtpAddress, "7003");
    EXPECT_NE(ClosedLog().find("CAOS::Init Retrieved UserID: nomail and SMTPAddr = 7003.\n"), std::string::npos);
}

TEST_F(SessionTest, StopFlagGives35AfterACompleteStart)
{
    // The arguments are those of a start that returns 0, apart from the stop flag, so the 35 can
    // come from nothing else.
    EXPECT_EQ(Start(linkserver::kServer, "7001", linkserver::ContextId(), 1, 1), 35);
}

TEST_F(SessionTest, FailedStartsGive73WithTheirLine)
{
    // Since every case returns 73, the log line is what tells the causes apart. Lines that end in
    // a varying code are cut off before it.
    const struct {
        const char* what;
        const char* server;
        const char* user;
        std::string context;
        bool armVersionManager;
        const char* line;
    } kCases[] = {
        {"unknown user", linkserver::kServer, "7999", "link-session-7999", false,
         "CAOS::Init - failed to GetNext UUID for User: 7999 at location: 2, hr = "},
        {"bad context", linkserver::kServer, "7001", "no-such-context", false,
         "QvFlowsmithApp::initFlowsmith, Failed init of LDAP server, hr="},
        {"another user's context", linkserver::kServer, "7001", "link-session-7999", false,
         "Module: CLDAP::Init Code: "},
        {"daemon stopped", linkserver::kNoDaemonServer, "7001", linkserver::ContextId(), false,
         "CLDAP::Init to retrieve LDAP suffix from AOS\n"},
        {"version manager failing", linkserver::kServer, "7001", linkserver::ContextId(), true,
         "QvFlowsmithApp::initFlowsmith, Failed to start Version Manager, rc=60.\n"},
        {"filter characters in the user id", linkserver::kServer, "*)(x=*", "link-session-inject", false,
         "CAOS::Init - failed to GetNext UUID for User: *)(x=* at location: 2, hr = "},
    };
    // Tracing begins before the first case, so the search filter sent for the last one can be
    // checked after the loop.
    StartTrace();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Both singletons are dropped so that no case runs on the connection or login state of the
        // one before.
        CLDAP::DestroyInstance();
        CAOS::DestroyInstance();
        if (c.armVersionManager) {
            // Armed right before the start that has to meet it; the 60 this causes appears in the
            // log, while the caller still gets 73.
            ASSERT_TRUE(linkserver::Control({"ARM", "STARTVM", "0", "drop", "0"}));
        }
        EXPECT_EQ(Start(c.server, c.user, c.context), 73);
        std::string log = ClosedLog();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(log.find(linkserver::ContextId()), std::string::npos);
    }
    // The user id *)(x=* must reach the directory as plain text: * becomes \2A, ) becomes \29 and
    // ( becomes \28, while x and = stay. Unescaped, those characters would change the structure of
    // the filter.
    EXPECT_NE(Trace().find("(usermailboxnum=\\2A\\29\\28x=\\2A)"), std::string::npos) << Trace();
}

TEST_F(SessionTest, ServerVersionIsCutTo33CharactersAndFailuresSayWhy)
{
    ASSERT_EQ(Start(linkserver::kServer, "7001", linkserver::ContextId()), 0);
    char version[40];
    // The fill leaves no terminator in the buffer, which is why the length is taken with strnlen,
    // and it shows up any byte written too far.
    std::memset(version, 'Z', sizeof(version));
    ASSERT_EQ(QvGetServerVersion(0, nullptr, version), 0);
    std::string text(version, strnlen(version, sizeof(version)));
    // Two server texts are accepted, a short one and one of forty characters cut to 33. With the
    // terminator that makes 34 bytes, the size of the buffer in the offline test.
    EXPECT_TRUE(text == "5.0" || text == std::string("Version text of exactly forty characters").substr(0, 33))
        << text;
    // Starts one past the terminator: for a text of 33 characters it checks indexes 34 to 39.
    for (size_t i = text.size() + 1; i < sizeof(version); ++i)
        EXPECT_EQ(version[i], 'Z') << "nothing written after the terminator";

    CLDAP::DestroyInstance();  // a client that has not logged in: its search fails
    EXPECT_EQ(QvGetServerVersion(0, nullptr, version), 73);
    EXPECT_NE(ClosedLog().find("Module: QvGetServerVersion Code: "), std::string::npos) << LogText();
}

TEST_F(SessionTest, CustomerProfileIsClampedToTheInt16)
{
    ASSERT_EQ(Start(linkserver::kServer, "7001", linkserver::ContextId()), 0);
    int16_t length = 0;
    ASSERT_EQ(QvGetCustProf(0, &length), 0);
    // A plain narrowing of 70000 to 16 bits would give 4464, a believable but wrong length, so the
    // value has to stop at the int16 maximum.
    EXPECT_EQ(length, 32767) << "the last line, 70000, clamped";
    EXPECT_NE(ClosedLog().find("QvGetCustProf, minpsswdlen 70000 clamped to 32767\n"), std::string::npos);
}

TEST_F(SessionTest, FilesToPumpIgnoresArgumentsAfterTheFirst)
{
    ASSERT_EQ(Start(linkserver::kServer, "7001", linkserver::ContextId()), 0);
    // The cast lets the test pass three arguments more than the export reads. Under __cdecl the
    // caller removes the arguments from the stack, so the surplus does not upset the callee.
    auto pump = reinterpret_cast<int(__cdecl*)(QvAppListEntry**, int, int, int)>(&QvFilesToPump);
    QvAppListEntry* apps = nullptr;
    ASSERT_EQ(pump(&apps, 4, 5, 3100), 0);
    ASSERT_NE(apps, nullptr);
    // 3100 was also passed as the fourth argument and is still listed, so that argument had no
    // effect.
    EXPECT_EQ(apps[0].applicationId, 3100) << "mode 1 of customer 1, nothing excluded";
    EXPECT_STREQ(apps[0].name, "Pumped");
    // An application id of 0 marks the end of the list.
    EXPECT_EQ(apps[1].applicationId, 0);
    QvFreeAllocatedMemory(apps);

    // Here the fourth argument does count: with 3001 passed, the list begins at 3002.
    QvAppListEntry* display = nullptr;
    ASSERT_EQ(QvFilesToDisplay(&display, 4, 5, 3001), 0);
    EXPECT_EQ(display[0].applicationId, 3002);
    QvFreeAllocatedMemory(display);
    EXPECT_EQ(QvFilesToDisplay(nullptr, 1, 5, 0), 60);
}

TEST_F(SessionTest, ThrowingBodyGives60WithItsLine)
{
    // The log has to be open for errors, or the line about the exception would not be written.
    OpenLog(LOG_ERRORS, 0);
    // The thrown type does not derive from std::exception, so the frame must catch more than that.
    // The 4242 passed in has to come back in the log line.
    EXPECT_EQ(FramedExport(
                  Mapping::DirectoryErrors, 4242, [] { return 0; },
                  []() -> int { throw std::string("thrown"); }),
              60);
    EXPECT_NE(ClosedLog().find("Exception occurred @ File: .\\src\\qvlink, line 4242\n"), std::string::npos);
}

TEST_F(SessionTest, MappingPrecedence)
{
    // The kept codes decide the mapped result: 60657 gives 62, 60656 gives 63 and 60658 gives 64.
    // Their rank counts, not their position: {60656, 60657} gives 62 although 60656 comes first.
    const struct {
        const char* what;
        std::vector<int> kept;
        Mapping mapping;
        bool offline;
        int body;
        int result;
    } kCases[] = {
        {"disk before database", {60656, 60657}, Mapping::DirectoryErrors, false, 36, 62},
        {"database before multimedia", {60658, 60656}, Mapping::DirectoryErrors, false, 36, 63},
        {"multimedia", {60658}, Mapping::DirectoryErrors, false, 36, 64},
        {"other codes stand", {3, 4}, Mapping::DirectoryErrors, false, 36, 36},
        {"success is never mapped", {60657}, Mapping::DirectoryErrors, false, 0, 0},
        {"unmapped export", {60657}, Mapping::None, false, 73, 73},
        {"offline action", {60657}, Mapping::DirectoryErrors, true, 36, 1000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        KeepErrors(c.kept);
        // When offline, the first callable runs in place of the body, and its 1000 comes back
        // unmapped even though 60657 was kept.
        g_Session.offline = c.offline;
        int body = c.body;
        EXPECT_EQ(FramedExport(c.mapping, __LINE__, [] { return 1000; }, [&] { return body; }), c.result);
    }
}

TEST_F(SessionTest, EveryExportResolvesByItsPlainName)
{
    HMODULE link = LoadLibraryA("qvlink.dll");
    ASSERT_NE(link, nullptr) << GetLastError();
    for (const char* name : {"QvInitFlowsmith", "QvTermFlowsmith", "QvFilesToDisplay", "QvFilesToPump",
                             "QvFreeAllocatedMemory", "QvLanguagesToDisplay", "QvResPermToDisplay",
                             "QvVolumeToDisplay", "QvGetCustProf", "QvGetServerVersion", "QvGetUnusedID",
                             "QvAttachView", "QvDetachView", "QvAboutDlg", "QvEncryptString", "QvSetSystemName"}) {
        SCOPED_TRACE(name);
        // GetProcAddress wants the exact spelling, so an export that kept a decorated name would
        // give null here.
        EXPECT_NE(GetProcAddress(link, name), nullptr);
    }
    // Gives back the reference that LoadLibraryA took.
    FreeLibrary(link);
}

}  // namespace
