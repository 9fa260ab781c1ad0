// The launch line's fields, and what the session start hands the server
// link for them: QvInitFlowsmith and QvGetServerVersion are answered through
// the test program's import table, so the real link is not started.
#include <gtest/gtest.h>
#include <qvtest/importhook.h>
#include <qvtest/sessionservices.h>

#include <cstring>
#include <string>
#include <vector>

#include "session/linkapi.h"
#include "session/launch.h"
#include "session/qvwinapp.h"

namespace {

// Checks how a launch line is split into fields and what a session start then passes to the link.
// The parser tests call ParseLaunchLine directly. The SessionStart tests redirect four link
// imports to recording functions, start a QvWinApp with a line, and compare the recorded arguments
// and call order with what the session reports. The recording functions get no context argument,
// so they reach the running test's Recorded through g_recorded, which must be set before the
// session makes its first link call.
const char kOnlineLine[] =
    "Flowsmith Designer : Location A : Server One : 0 : 127.0.0.1 : 0 : 0 : 0 : 7001 : 0 : 1 : 1 : TOKEN : 2 : "
    "CTX-123 : 636 : 0 : 10000001";

// Counted from 0, field 1 is the system, 2 the server, 4 the address, 8 the user, 10 the customer,
// 12 to 14 the token, location and context, 15 the port and 16 the level. A field is taken when a
// separator follows it, so "Flowsmith : Sys : Srv" gives the system but leaves the server empty. A
// number ends at its first non-digit: "+12abc" gives 12, and "z" gives 0.
TEST(LaunchLine, FieldsAsTable)
{
    struct Row {
        const char* name;
        const char* line;
        bool ok;
        bool offline;
        const char* system;
        const char* server;
        const char* address;
        const char* user;
        int customer;
        const char* token;
        const char* location;
        const char* context;
        int port;
        int level;
    } rows[] = {
        {"online", kOnlineLine, true, false, "Location A", "Server One", "127.0.0.1", "7001", 1, "TOKEN", "2",
         "CTX-123", 636, 0},
        {"three fields", "Flowsmith : Sys : Srv", true, false, "Sys", "", "", "", 0, "", "", "", 0, 0},
        {"empty", "", true, true, "", "", "", "", 0, "", "", "", 0, 0},
        {"blanks around", "   A : B : C : 0 : addr : 0 : 0 : 0 : u : 0 : 7 : 1 : t : l : c : 99 : 2 : 5   ", true,
         false, "B", "C", "addr", "u", 7, "t", "l", "c", 99, 2},
        {"signed and junk numbers", "A : B : C : 0 : D : -3 : x : 0 : u : 0 : +12abc : 1 : t : l : c :  44  : z : 9",
         true, false, "B", "C", "D", "u", 12, "t", "l", "c", 44, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QvLaunchLine line;
        ASSERT_EQ(ParseLaunchLine(row.line, line), row.ok);
        // An empty line parses successfully and means offline; three fields are already enough for
        // online.
        EXPECT_EQ(line.bOffline, row.offline);
        EXPECT_STREQ(line.szSystemName, row.system);
        EXPECT_STREQ(line.szServerText, row.server);
        EXPECT_STREQ(line.szServerAddress, row.address);
        EXPECT_STREQ(line.szUserId, row.user);
        EXPECT_EQ(line.nCustomer, row.customer);
        EXPECT_STREQ(line.szPasswordToken, row.token);
        EXPECT_STREQ(line.szLocationId, row.location);
        EXPECT_STREQ(line.szContextId, row.context);
        EXPECT_EQ(line.nSslPort, row.port);
        EXPECT_EQ(line.nSslLevel, row.level);
        // The last field is never followed by a separator: it reads as 0.
        EXPECT_EQ(line.nClosingMarker, 0);
    }
}

// The field limit is inclusive: exactly QV_LAUNCH_FIELD_MAX characters are kept whole, and one
// more fails the parse instead of being cut.
TEST(LaunchLine, OverLongFieldOrLineIsRefused)
{
    QvLaunchLine line;
    const std::string longField(QV_LAUNCH_FIELD_MAX + 1, 'x');
    EXPECT_FALSE(ParseLaunchLine(("A : " + longField + " : C").c_str(), line));
    const std::string justFits(QV_LAUNCH_FIELD_MAX, 'x');
    // The field stands in the middle because a last field reads as empty, which would leave
    // nothing to compare.
    EXPECT_TRUE(ParseLaunchLine(("A : " + justFits + " : C").c_str(), line));
    EXPECT_STREQ(line.szSystemName, justFits.c_str());
    const std::string longLine(QV_LAUNCH_LINE_MAX + 1, 'y');
    EXPECT_FALSE(ParseLaunchLine(longLine.c_str(), line));
}

// What the start handed the link, and what the link answers.
struct Recorded {
    std::vector<std::string> init;  // the arguments as texts, "(null)" for a null pointer
    int initAnswer = 0;
    int versionCalls = 0;
    // With 0, RecordVersion writes the version text; any other value is returned with the caller's
    // buffer untouched.
    int versionAnswer = 0;
    const char* version = "5.0";
    int termCalls = 0;
    std::vector<std::string> calls;  // "name" and "init", in order
};
Recorded* g_recorded = nullptr;

std::string Arg(const char* p)
{
    return p != nullptr ? std::string(p) : std::string("(null)");
}

// The fixture's reinterpret_cast hides a mismatch from the compiler, so the calling convention and
// the order and types of the parameters must be kept equal to those of QvInitFlowsmith by hand.
int __cdecl RecordInit(int unused1, int customerId, int stopFlag, const char* token, const char* server, int unused2,
                       const char* user, int logLevel, int logInterval, const char* context, const char* location,
                       int port, int level)
{
    g_recorded->init = {std::to_string(unused1), std::to_string(customerId), std::to_string(stopFlag), Arg(token),
                        Arg(server), std::to_string(unused2), Arg(user), std::to_string(logLevel),
                        std::to_string(logInterval), Arg(context), Arg(location), std::to_string(port),
                        std::to_string(level)};
    g_recorded->calls.push_back("init");
    return g_recorded->initAnswer;
}

int __cdecl RecordSystemName(const char* name)
{
    g_recorded->calls.push_back("name " + Arg(name));
    return 0;
}

int __cdecl RecordVersion(int, const char*, char* lpszVersion)
{
    ++g_recorded->versionCalls;
    if (g_recorded->versionAnswer == 0)
        std::strcpy(lpszVersion, g_recorded->version);
    return g_recorded->versionAnswer;
}

int __cdecl RecordTerm()
{
    ++g_recorded->termCalls;
    return 0;
}

class SessionStart : public ::testing::Test {
protected:
    // The redirects are members, so they are in place before SetUp and go after TearDown. The
    // tests' sessions are locals, destroyed before TearDown clears the pointer.
    void SetUp() override { g_recorded = &recorded; }
    void TearDown() override { g_recorded = nullptr; }

    Recorded recorded;
    qvtest::ImportRedirect init{"qvlink.dll", "QvInitFlowsmith", reinterpret_cast<void*>(&RecordInit)};
    qvtest::ImportRedirect version{"qvlink.dll", "QvGetServerVersion", reinterpret_cast<void*>(&RecordVersion)};
    qvtest::ImportRedirect term{"qvlink.dll", "QvTermFlowsmith", reinterpret_cast<void*>(&RecordTerm)};
    qvtest::ImportRedirect name{"qvlink.dll", "QvSetSystemName", reinterpret_cast<void*>(&RecordSystemName)};
    qvtest::RecordingSessionServices shell;
};

TEST_F(SessionStart, OnlineLineReachesTheLinkAndNamesTheVersion)
{
    // The log settings come from the services, not from the launch line, so they are set before
    // the start; they arrive as the eighth and ninth arguments.
    shell.logLevel = 2;
    shell.logInterval = 5;
    QvWinApp session(GetModuleHandleA(nullptr), shell);
    session.StartSession(kOnlineLine);
    const std::vector<std::string> expected = {"0", "1", "0", "TOKEN", "127.0.0.1", "0", "7001",
                                               "2", "5", "CTX-123", "2", "636", "0"};
    EXPECT_EQ(recorded.init, expected);
    // The system's name, which picks the certificate of its secure
    // connections, comes before the session's start.
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"name Server One", "init"}));
    EXPECT_EQ(recorded.versionCalls, 1);
    EXPECT_FALSE(session.IsOffline());
    EXPECT_STREQ(session.GetServerText(), "Server One (Voxhaven Server Version 5.0)");
    EXPECT_STREQ(session.GetServerVersionText(), "5.0");
    EXPECT_STREQ(session.GetSystemName(), "Location A");
    EXPECT_EQ(session.EndSession(), 0);
    EXPECT_EQ(recorded.termCalls, 1);
}

TEST_F(SessionStart, EmptyLineStartsOfflineWithoutVersionQuery)
{
    QvWinApp session(GetModuleHandleA(nullptr), shell);
    session.StartSession("");
    // For an empty line the parser gives an empty location and context and port 0, so the "2", "2"
    // and "636" here are supplied by the start itself.
    const std::vector<std::string> expected = {"0", "0", "0", "", "(null)", "0", "", "3", "0", "2", "2", "636", "0"};
    EXPECT_EQ(recorded.init, expected);
    EXPECT_EQ(recorded.versionCalls, 0);
    EXPECT_TRUE(session.IsOffline());
    EXPECT_STREQ(session.GetServerText(), "");
    EXPECT_STREQ(session.GetServerVersionText(), "");
}

TEST_F(SessionStart, FailedVersionQueryKeepsThePlainName)
{
    // Any nonzero answer would do: the query is made once, and its failure leaves the server text
    // without a version suffix.
    recorded.versionAnswer = 73;
    QvWinApp session(GetModuleHandleA(nullptr), shell);
    session.StartSession(kOnlineLine);
    EXPECT_EQ(recorded.versionCalls, 1);
    EXPECT_STREQ(session.GetServerText(), "Server One");
    EXPECT_STREQ(session.GetServerVersionText(), "");
}

TEST_F(SessionStart, LongVersionIsCutToTheBuffer)
{
    const std::string longVersion(200, '9');
    // Recorded keeps the bare pointer, so longVersion has to live until StartSession has made the
    // query.
    recorded.version = longVersion.c_str();
    QvWinApp session(GetModuleHandleA(nullptr), shell);
    session.StartSession(kOnlineLine);
    // The 200 digits are cut to 33 characters; the server text, which adds the name and the
    // suffix, has its own limit of 254.
    EXPECT_EQ(std::strlen(session.GetServerVersionText()), 33u);
    EXPECT_LE(std::strlen(session.GetServerText()), 254u);
}

}  // namespace
