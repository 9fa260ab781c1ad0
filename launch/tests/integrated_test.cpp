// Integrated mode: qvlaunch.exe run as a child process with the nine values
// of another tool, its log read afterwards and the designer's start seen
// through the recorder.
#include <regex>

#include "programtest.h"

namespace launchtest {
namespace {

const char kToken[] = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
const char kContext[] = "00112233445566778899aabbccddeeff";

// The nine values with the level and port given.
std::string Line(const std::string& port, const std::string& level, const std::string& context = kContext)
{
    // Order matters: the user ID 7101 comes first and the level last, so a line cut short loses
    // the level. Port and level are texts so that a row can pass something like 6x6.
    return std::string("7101 1 ") + kServer + " " + kServer + " " + context + " 2 " + kToken + " " + port + " " + level;
}

// One command line with what it must lead to. The log entries are beginnings of lines, looked for
// in this order with other lines allowed between them.
struct IntegratedRow {
    const char* what;
    std::string arguments;
    bool started;
    std::vector<std::string> log;
};

class Integrated : public ProgramTest {};

TEST_F(Integrated, EveryLineWithItsLogAndStart)
{
    const std::string port = std::to_string(LdapsPort());
    // Eight tokens end at the port, so the ninth value, the level, is the one reported missing;
    // blanks alone count as no values and fail at the first.
    const IntegratedRow rows[] = {
        {"eight tokens",
         "7101 1 vxlaunch vxlaunch ctx 2 token 636",
         false,
         {"Starting Flowsmith in integrated mode...", "SSL level not specified in command line!"}},
        {"blanks only",
         "   ",
         false,
         {"Starting Flowsmith in integrated mode...", "User ID not specified in command line!"}},
        {"a level that is no number", Line(port, "x1"), false, {"SSL level is not a number in command line!"}},
        {"a level out of range", Line(port, "3"), false, {"SSL level is not a number in command line!"}},
        {"a port that is no number", Line("6x6", "0"), false, {"SSL port is not a number in command line!"}},
        {"a context id the hand-off cannot carry",
         Line(port, "0", "ctx/1"),
         false,
         {"Flowsmith Launcher: value 14 cannot be handed to the designer."}},
        {"level 0", Line(port, "0"), true, {"Starting Flowsmith in integrated mode..."}},
    };
    for (const IntegratedRow& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one fixture, so log, record and event are put back for each. A record
        // left by a started row would otherwise fail the FileExists check of a later row that must
        // not start anything.
        DeleteFileA(ProgramLogPath().c_str());
        DeleteFileA(m_record.c_str());
        ResetEvent(m_done);
        std::vector<ChildBox> boxes;
        EXPECT_EQ(RunLauncher(row.arguments, &boxes), 0);
        // The message is built only when the check fails, so front() is never called on an empty
        // vector.
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        const std::vector<std::string> log = ProgramLogLines();
        EXPECT_TRUE(InOrder(log, row.log));
        // Level 0 makes no connection.
        EXPECT_FALSE(InOrder(log, {"Creating LDAP Bean object"}));
        if (!row.started) {
            EXPECT_FALSE(FileExists(m_record));
            continue;
        }
        ASSERT_TRUE(WaitForDesigner());
        auto record = Record();
        // The first value is empty; values 12 and 14 name the hand-off.
        EXPECT_TRUE(std::regex_match(record["line"],
                                     std::regex("Flowsmith :  : vxlaunch : 0 : vxlaunch : 0 : 0 : 0 : 7101 : 0 : 1 : 1 "
                                                ": @[0-9]+ : 2 : @ : " +
                                                port + " : 0 : 10000001")))
            << record["line"];
        EXPECT_EQ(record["handoff"], "read");
        // The line above shows only @ marks for these two, so their full values are compared as
        // the recorder got them through the hand-off.
        EXPECT_EQ(record["token"], kToken);
        EXPECT_EQ(record["context"], kContext);
        EXPECT_EQ(record["location"], "2");
        // Token and context must not reach either file. The loop never deletes the trace, so what
        // earlier rows wrote to it is searched as well.
        for (const std::string& text : {ReadFileBytes(ProgramLogPath()), ReadFileBytes(TraceFile())}) {
            EXPECT_EQ(text.find(kToken), std::string::npos);
            EXPECT_EQ(text.find(kContext), std::string::npos);
        }
    }
}

TEST_F(Integrated, SecureLevelsCheckTheCertificateWithoutALogin)
{
    const std::string port = std::to_string(LdapsPort());
    for (const char* level : {"1", "2"}) {
        SCOPED_TRACE(level);
        DeleteFileA(ProgramLogPath().c_str());
        DeleteFileA(m_record.c_str());
        // A first use each time: nothing in the server's folder, nothing
        // installed.
        DeleteFileA((m_data + "\\" + kServer + "\\Voxhaven.cer").c_str());
        // Level 1 ends with Voxhaven.cer in place, as checked below; without these deletions level
        // 2 would not begin as a first use.
        DeleteFileA((m_bin + "\\certdb\\" + kServer + ".cer").c_str());
        ResetEvent(m_done);
        std::vector<ChildBox> boxes;
        EXPECT_EQ(RunLauncher(Line(port, level), &boxes), 0);
        // The certificate is fetched and, on its first use, confirmed.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Flowsmith");
        // rfind from position 0 can match only at the start, so a result of 0 means the text
        // begins with the question.
        EXPECT_EQ(boxes[0].text.rfind("Do you trust the certificate of server 'vxlaunch'?", 0), 0u) << boxes[0].text;
        const std::vector<std::string> log = ProgramLogLines();
        EXPECT_TRUE(InOrder(log, {"Starting Flowsmith in integrated mode...", "Creating LDAP Bean object",
                                  "Checking for SSL certificate", "SSL certificate exists and is installed."}));
        EXPECT_FALSE(InOrder(log, {"Start actual login."}));
        EXPECT_TRUE(FileExists(m_data + "\\" + kServer + "\\Voxhaven.cer"));
        ASSERT_TRUE(WaitForDesigner());
        auto record = Record();
        EXPECT_NE(record["line"].find(" : " + port + " : " + level + " : 10000001"), std::string::npos)
            << record["line"];
        EXPECT_EQ(record["token"], kToken);
    }
}

TEST_F(Integrated, NothingStartsWithoutTheDesignerOrItsFolder)
{
    const std::string port = std::to_string(LdapsPort());
    // Registry value names ignore case, so the value goes whether it was written as bindir or
    // BinDir.
    DeleteDataKeyValue("BinDir");
    std::vector<ChildBox> boxes;
    EXPECT_EQ(RunLauncher(Line(port, "0"), &boxes), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(InOrder(ProgramLogLines(), {"Flowsmith Launcher: BinDir registry entry not found!"}));

    DeleteFileA(ProgramLogPath().c_str());
    // m_data exists but holds no qvdesk.exe, so the start fails with error 2, file not found; a
    // missing folder would give 3, path not found.
    SetDataKey("BinDir", m_data);
    EXPECT_EQ(RunLauncher(Line(port, "0"), &boxes), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(
        InOrder(ProgramLogLines(), {"Flowsmith Launcher: could not start " + m_data + "\\qvdesk.exe, error 2."}));
    EXPECT_FALSE(FileExists(m_record));
    SetDataKey("BinDir", m_bin);
}

}  // namespace
}  // namespace launchtest
