// The administration-service client against the stand-in server: the
// suffix, ids, files both ways, and what it refuses.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "caos.h"
#include "cldap.h"
#include "linkbstr.h"
#include "linklog.h"
#include "linkserver.h"
#include "qvregkey.h"
#include "session.h"

namespace {

// Every test starts with a trace and a detailed log already open. The helpers put local files
// under m_dir, and Connect points the one shared CAOS instance at a server, so a test can switch
// servers halfway by calling it again. ClosedLog ends logging, so it belongs after the last call
// whose lines a test wants to see.
class AdministrationClientTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        StartTrace();
        OpenLog(LOG_DETAILS, 0);
    }

    // Init is expected to give 0 even for the server without a daemon; there the failure shows up
    // only in the calls that follow. A failed ASSERT leaves just this helper, not the test that
    // called it.
    static void Connect(const wchar_t* server = linkserver::kServerW)
    {
        std::wstring context = linkserver::Wide(linkserver::ContextId());
        ASSERT_EQ(CAOS::GetInstance()->Init(server, context.c_str(), L"designer"), 0);
    }

    // Binary mode stops Windows from turning line feeds into CR LF, so the bytes on disk are
    // exactly those passed in.
    void WriteLocal(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(m_dir + name, std::ios::binary);
        out << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a match with non-empty text also
    // proves that the file exists.
    std::string ReadLocal(const std::string& name) const
    {
        std::ifstream in(m_dir + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // FindFirstFileA already delivers the first match, so the loop counts before it asks for the
    // next one. No match gives an invalid handle and the count 0, and that handle must not reach
    // FindClose.
    int CountLocal(const std::string& pattern) const
    {
        int count = 0;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((m_dir + pattern).c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do
                ++count;
            while (FindNextFileA(h, &found));
            FindClose(h);
        }
        return count;
    }
    std::string ClosedLog()
    {
        CloseLog();
        return LogText();
    }
};

TEST_F(AdministrationClientTest, SuffixBeforeInitTakesTheDirectoryClientsServerAndNoContext)
{
    // Connect is not called here, so the administration client has no server or context id from
    // Init; the trace must show the login's server and "(none)".
    ASSERT_EQ(LogIn(), S_OK);
    EXPECT_EQ(CLinkBstr::ToAnsi(CLDAP::GetInstance()->GetSuffix()), "o=vxtest");
    EXPECT_NE(Trace().find("ConfigWizard::Connect server=linktest-server context=(none)\n"), std::string::npos)
        << Trace();
}

TEST_F(AdministrationClientTest, UnusedIdsAndTheirRefusals)
{
    Connect();
    // 77 is a marker that differs from both a real answer and the -1 of a failed connection, so an
    // untouched id can be told from a written one.
    int32_t id = 77;
    EXPECT_EQ(CAOS::GetInstance()->GetUnusedAppID(-1, &id), 60);
    EXPECT_EQ(id, 77) << "a negative flag leaves the id alone";
    EXPECT_EQ(CAOS::GetInstance()->GetUnusedAppID(1, nullptr), 60);
    ASSERT_EQ(CAOS::GetInstance()->GetUnusedAppID(1, &id), 0);
    EXPECT_GT(id, 0);

    // id still holds the positive number from the call above, so the -1 below shows that a failed
    // connection overwrites it, unlike a refused flag.
    Connect(linkserver::kNoDaemonServerW);
    EXPECT_EQ(CAOS::GetInstance()->GetUnusedAppID(1, &id), 60);
    EXPECT_EQ(id, -1);
    std::string log = ClosedLog();
    EXPECT_NE(log.find("CAOS::GetUnusedAppID - config wiz client failed to connect to linktest-nodaemon, hr="),
              std::string::npos)
        << log;
    // Even at the detailed level the context id must stay out of the log.
    EXPECT_EQ(log.find(linkserver::ContextId()), std::string::npos);
}

TEST_F(AdministrationClientTest, VersionManagerAndCleanUp)
{
    Connect();
    EXPECT_EQ(CAOS::GetInstance()->StartVersionManager(), 0);
    EXPECT_EQ(CAOS::GetInstance()->CleanUpDeleted(), 0);
    Connect(linkserver::kNoDaemonServerW);
    EXPECT_EQ(CAOS::GetInstance()->StartVersionManager(), 60);
    EXPECT_EQ(CAOS::GetInstance()->CleanUpDeleted(), 60);
}

TEST_F(AdministrationClientTest, FilesGoBothWaysAndDoubledBackslashesBecomeSingle)
{
    Connect();
    WriteLocal("Round.ed", "design bytes");
    // In memory this path has two backslashes at each separator. The trace must show the server
    // path with one, while the log keeps the doubled form.
    ASSERT_EQ(CAOS::GetInstance()->SendFileToServer(QV_REGISTRY_KEY, "Round", "\\\\tests\\\\link\\\\round.ed", ".ed"),
              0);
    EXPECT_NE(Trace().find("server=\\tests\\link\\round.ed "), std::string::npos) << Trace();
    // The local copy is changed after the upload, so "design bytes" can come back only from the
    // server.
    WriteLocal("Round.ed", "old");
    ASSERT_EQ(CAOS::GetInstance()->SendFileToClient(QV_REGISTRY_KEY, "Round", "\\tests\\link\\round.ed", ".ed"), 0);
    EXPECT_EQ(ReadLocal("Round.ed"), "design bytes");
    EXPECT_EQ(CountLocal("qvr*.tmp"), 0);
    std::string log = ClosedLog();
    EXPECT_NE(log.find(">> To: \\\\tests\\\\link\\\\round.ed\n"), std::string::npos) << "the path before cleaning";
}

TEST_F(AdministrationClientTest, WithoutProgDirNothingIsDeletedAndNoComponentMade)
{
    Connect();
    WriteLocal("Kept.ed", "kept");
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir");
    EXPECT_EQ(CAOS::GetInstance()->SendFileToClient(QV_REGISTRY_KEY, "Kept", "\\tests\\link\\none.ed", ".ed"), 49);
    EXPECT_EQ(CAOS::GetInstance()->SendFileToServer(QV_REGISTRY_KEY, "Kept", "\\tests\\link\\none.ed", ".ed"), 49);
    EXPECT_EQ(ReadLocal("Kept.ed"), "kept");
    EXPECT_EQ(Trace().find("FileTransfer"), std::string::npos);
    // The buffer starts non-empty to show that a failed query clears it and does not leave old
    // text for the caller to use as a folder.
    char folder[260] = "x";
    EXPECT_EQ(QueryProgDir(folder, QV_REGISTRY_KEY), 49);
    EXPECT_STREQ(folder, "");
    EXPECT_EQ(QueryProgDir(folder, "SOFTWARE\\Quorvane\\NoSuchKey"), 49);
}

TEST_F(AdministrationClientTest, AReceiveDroppedPartWayKeepsTheOldFileAndNoTemporaryOne)
{
    Connect();
    // 300 * 1024 is 307,200 bytes, more than the 100000 given with the drop below.
    WriteLocal("Big.ed", std::string(300 * 1024, 'b'));
    ASSERT_EQ(CAOS::GetInstance()->SendFileToServer(QV_REGISTRY_KEY, "Big", "\\tests\\link\\big.ed", ".ed"), 0);
    WriteLocal("Big.ed", "the old design");
    // The drop is armed after the upload, which has to succeed, and just before the receive it is
    // meant for.
    ASSERT_TRUE(linkserver::Control({"ARM", "RECEIVE", "0", "drop", "100000"}));
    EXPECT_EQ(CAOS::GetInstance()->SendFileToClient(QV_REGISTRY_KEY, "Big", "\\tests\\link\\big.ed", ".ed"), 60);
    EXPECT_EQ(ReadLocal("Big.ed"), "the old design");
    EXPECT_EQ(CountLocal("qvr*.tmp"), 0);
    EXPECT_EQ(CountLocal("vxr*.tmp"), 0);
    std::string log = ClosedLog();
    EXPECT_NE(log.find("Module: CAOS::SendFileToClient Code: "), std::string::npos) << log;
}

TEST_F(AdministrationClientTest, ComErrorsWithAndWithoutACode)
{
    Connect();
    WriteLocal("Esc.ed", "x");
    EXPECT_EQ(CAOS::GetInstance()->SendFileToClient(QV_REGISTRY_KEY, "Esc", "\\..\\server.conf", ".ed"), 60);
    Connect(linkserver::kNoDaemonServerW);
    EXPECT_EQ(CAOS::GetInstance()->CleanUpDeleted(), 60);
    std::string log = ClosedLog();
    EXPECT_NE(log.find("Module: CAOS::SendFileToClient Code: 1, Text:PathDotPart: "), std::string::npos) << log;
    size_t at = log.find("Module: CAOS::CleanUpDeleted Code: ");
    ASSERT_NE(at, std::string::npos) << log;
    // "Code: " has 6 characters and ", Text:" has 7, hence the offsets. A line ending in "Code:
    // abc, Text:abc" yields "abc" for both parts.
    std::string line = log.substr(at, log.find('\n', at) - at);
    std::string code = line.substr(line.find("Code: ") + 6, line.find(", Text:") - line.find("Code: ") - 6);
    std::string text = line.substr(line.find(", Text:") + 7);
    EXPECT_EQ(code, text) << "without \"#\" the whole description is both";
    EXPECT_EQ(ReadLocal("Esc.ed"), "x");
}

TEST_F(AdministrationClientTest, RefusedLocalNamesTouchNoFileAndMakeNoComponent)
{
    Connect();
    WriteLocal("Safe.ed", "safe");
    // The names cover a parent folder, device names in either case, a slash, a drive prefix and a
    // wildcard; both directions must refuse each one.
    const char* kNames[] = {"..\\Safe", "nul", "a/b", "c:Safe", "..", "CON", "x*"};
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CAOS::GetInstance()->SendFileToClient(QV_REGISTRY_KEY, name, "\\tests\\link\\round.ed", ".ed"), 60);
        EXPECT_EQ(CAOS::GetInstance()->SendFileToServer(QV_REGISTRY_KEY, name, "\\tests\\link\\round.ed", ".ed"), 60);
    }
    std::string longName(61, 'n');
    EXPECT_EQ(CAOS::GetInstance()->SendFileToClient(QV_REGISTRY_KEY, longName.c_str(), "\\x.ed", ".ed"), 60);
    EXPECT_EQ(ReadLocal("Safe.ed"), "safe");
    EXPECT_EQ(Trace().find("FileTransfer"), std::string::npos) << Trace();
    std::string log = ClosedLog();
    EXPECT_NE(log.find("CAOS::SendFileToClient, refused the local name ..\\Safe\n"), std::string::npos) << log;
    EXPECT_NE(log.find("CAOS::SendFileToServer, refused the local name nul\n"), std::string::npos) << log;
}

TEST_F(AdministrationClientTest, MultimediaRecordKindByMediaType)
{
    Connect();
    WriteLocal("voice.blk", "voice");
    EXPECT_EQ(CAOS::GetInstance()->SendMMFSRecord("", "\\mmfs\\c5\\a1\\v1", 14, 3), 60);
    EXPECT_EQ(CAOS::GetInstance()->SendMMFSRecord((m_dir + "voice.blk").c_str(), nullptr, 14, 3), 60);
    // This check has to come before the valid calls below, which write their own lines to the
    // trace.
    EXPECT_EQ(Trace().find("FileTransfer"), std::string::npos);
    // The results are not checked here, only the traced kind: media type 14 gives kind 1 and 15
    // gives kind 2, while the last argument appears as the record number.
    CAOS::GetInstance()->SendMMFSRecord((m_dir + "voice.blk").c_str(), "\\mmfs\\c5\\a1\\v1", 14, 3);
    CAOS::GetInstance()->SendMMFSRecord((m_dir + "voice.blk").c_str(), "\\mmfs\\c5\\a1\\v1", 15, 4);
    std::string trace = Trace();
    EXPECT_NE(trace.find("record=3 kind=1 "), std::string::npos) << trace;
    EXPECT_NE(trace.find("record=4 kind=2 "), std::string::npos) << trace;
    EXPECT_NE(ClosedLog().find("CAOS::SendMMFSRecord, invalid source or destination path"), std::string::npos);
}

}  // namespace
