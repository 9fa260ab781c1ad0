// An application's way through the server end to end: opened from the
// server into a page window, edited, saved back as a new version and
// closed, with the server's refusals and a stopped directory.
#include <gtest/gtest.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/importhook.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/mdiedit.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvservice.h"
#include "records/qvfield.h"
#include "serverenv.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "sessionframe.h"

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The launch line of a designer of the fixtures, whose user id names the
// holder of the locks it takes.
std::string OpenLaunchLine(const char* user)
{
    return std::string("Flowsmith Designer :  : Srv : 0 : ") + sessionserver::kServer + " : 0 : 0 : 0 : " + user +
           " : 0 : 1 : 1 : token-secret : 2 : session-open-" + user + " : 636 : 0 : 10000001";
}

class OpenServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CleanProgramFolder();
        frame = new SessionFrame;
        ASSERT_TRUE(ShowSessionFrame(services, frame));
        session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
        session->Register();
        session->StartSession(OpenLaunchLine("7301").c_str());
        driver.OnDialog([this](HWND, const qvtest::BoxRecord& record) -> int {
            std::string text;
            for (char c : record.text)
                if (c != '\r')
                    text += c;
            boxes.push_back(text);
            if (answers.empty())
                return record.buttons.empty() ? IDOK : record.buttons.front();
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        // Windows left open close without their questions.
        for (EditMDI* pWindow : std::vector<EditMDI*>(frame->windows))
            if (::IsWindow(pWindow->GetHandle()) && pWindow->GetProgram() != nullptr)
                pWindow->GetProgram()->ClearModified();
        while (session->GetActiveUserApp() != nullptr && session->FileClose() == 0 && !frame->windows.empty()) {
            const HWND h = frame->windows.back()->GetHandle();
            ::SendMessageA(h, WM_CLOSE, 0, 0);
            if (::IsWindow(h))
                break;
        }
        EndSessionAndFrame(services, session, frame);
    }

    // A run starts without local files of an earlier one.
    static void CleanProgramFolder()
    {
        const std::string folder = sessionserver::ProgramFolder();
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((folder + "*.*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return;
        do {
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && std::strstr(fd.cFileName, ".log") == nullptr)
                DeleteFileA((folder + fd.cFileName).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    std::string Local(const char* name, const char* ext = ".ed")
    {
        return sessionserver::ProgramFolder() + name + ext;
    }
    // Closes the active page window as the user does; true when it went.
    bool CloseWindow() { return CloseActiveProgramWindow(*frame); }
    int BlockCount()
    {
        int n = 0;
        ForEachIn<PowerBlock>(frame->GetActiveProgram()->GetMainPage()->GetBlocks(), [&](PowerBlock&) { ++n; });
        return n;
    }

    void Crash();
    std::string Trace()
    {
        std::string text;
        for (const std::string& box : boxes)
            text += "box: " + box + "\n";
        for (const std::string& call : frame->pageCalls)
            text += "call: " + call + "\n";
        std::ifstream log(sessionserver::ProgramFolder() + "FlowsmithLog.txt", std::ios::binary);
        std::ostringstream lines;
        lines << log.rdbuf();
        return text + lines.str();
    }

    qvtest::ScriptedServices services;
    qvtest::DialogDriver driver;
    SessionFrame* frame = nullptr;
    std::unique_ptr<QvWinApp> session;
    std::deque<int> answers;
    std::vector<std::string> boxes;
};

TEST_F(OpenServerTest, OpenSaveCloseAndReopenGiveTheNextVersion)
{
    ASSERT_EQ(session->FileOpen("Sales|1234|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(session->GetUserAppCount(), 1);
    EXPECT_EQ(frame->windows.size(), 1u);
    EXPECT_TRUE(Exists(Local("Sales")));
    EXPECT_FALSE(pApp->IsModified()) << Trace();
    const long version = pApp->GetInt(UA_VERSION);
    EXPECT_GE(version, 50100);
    EXPECT_EQ(pApp->GetText(UA_NAME), CString("Sales"));
    // The program carries the server's record.
    EXPECT_EQ(pApp->GetProgram()->properties.appID, 1234);
    const int blocks = BlockCount();
    EXPECT_GT(blocks, 0);

    pApp->MarkModified();
    boxes.clear();
    EXPECT_EQ(session->FileSave(), 0);
    EXPECT_FALSE(pApp->IsModified());
    EXPECT_GT(pApp->GetInt(UA_VERSION), version);
    const long saved = pApp->GetInt(UA_VERSION);

    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_FALSE(Exists(Local("Sales")));

    // The lock is given back: a reopen works and shows the saved version.
    ASSERT_EQ(session->FileOpen("Sales|1234|1"), 0);
    pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(pApp->GetInt(UA_VERSION), saved);
    EXPECT_EQ(BlockCount(), blocks);
}

TEST_F(OpenServerTest, AnApplicationAlreadyOpenGives8114)
{
    ASSERT_EQ(session->FileOpen("Orders|1300|1"), 0);
    boxes.clear();
    QvUserApp second(frame, "");
    second.SetIdentity("Orders", 1300, 1);
    EXPECT_EQ(second.Open(0, *session), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The requested application is already open in the workspace.");
}

TEST_F(OpenServerTest, AFailedSaveKeepsTheWorkOnDiskAndTheProgramModified)
{
    ASSERT_EQ(session->FileOpen("Spare|1400|1"), 0);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    const long version = pApp->GetInt(UA_VERSION);
    pApp->MarkModified();
    ASSERT_TRUE(sessionserver::Control({"STOPDIR"}));
    boxes.clear();
    EXPECT_EQ(session->FileSave(), 1);
    ASSERT_TRUE(sessionserver::Control({"STARTDIR"}));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "The system could not save the application on the server.\nPlease check the connection "
                            "to the server and try again.");
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_TRUE(Exists(Local("Spare")));
    EXPECT_EQ(pApp->GetInt(UA_VERSION), version);

    // The directory is back: the same session's Save goes through.
    boxes.clear();
    EXPECT_EQ(session->FileSave(), 0) << Trace();
    for (const std::string& box : boxes)
        EXPECT_EQ(box.find("could not save"), std::string::npos) << box;
    EXPECT_FALSE(pApp->IsModified());
    EXPECT_GT(pApp->GetInt(UA_VERSION), version);
}

// The session ends without closing, as a crash would: the page window goes
// without asking the session, the application record with it.
void OpenServerTest::Crash()
{
    QvServices::Set<QvProgramWindowServices>(frame);
    while (QvUserApp* pApp = session->GetActiveUserApp()) {
        pApp->GetProgram()->ClearModified();
        ASSERT_TRUE(CloseWindow());
        session->RemoveUserApp(pApp);
    }
    // The next run is a new session of the link.
    session->EndSession();
    session->Unregister();
    session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
    session->Register();
    session->StartSession(OpenLaunchLine("7301").c_str());
}

TEST_F(OpenServerTest, ALocalCopyLeftByACrashIsRecoveredAndSavedToTheServer)
{
    ASSERT_EQ(session->FileOpen("Orders|1300|1"), 0);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    const long version = pApp->GetInt(UA_VERSION);
    pApp->MarkModified();
    ASSERT_EQ(pApp->Save(0, *session), 0);
    Crash();
    ASSERT_TRUE(Exists(Local("Orders")));

    // No keeps the file for the next start.
    boxes.clear();
    answers = {IDNO};
    session->RecoverApplications();
    EXPECT_EQ(boxes, (std::vector<std::string>{"A recovery version of the application 'Orders' was found.\nDo you "
                                               "wish to restore the application now?"}));
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_TRUE(Exists(Local("Orders")));

    boxes.clear();
    answers = {IDYES};
    session->RecoverApplications();
    EXPECT_EQ(boxes.size(), 1u) << Trace();
    pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_EQ(pApp->GetInt(UA_ID), 1300);
    boxes.clear();
    EXPECT_EQ(session->FileSave(), 0) << Trace();
    EXPECT_FALSE(pApp->IsModified());
    EXPECT_GT(pApp->GetInt(UA_VERSION), version);
    boxes.clear();
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(session->GetUserAppCount(), 0) << Trace();
    EXPECT_FALSE(Exists(Local("Orders")));
}

TEST_F(OpenServerTest, ACopyLeftByACrashIsAskedAboutBeforeAnOpenFromTheServer)
{
    struct Row {
        int answer;
        int result;
        bool modified;
    };
    for (const Row& row : {Row{IDCANCEL, -1, false}, Row{IDYES, 0, true}}) {
        ASSERT_EQ(session->FileOpen("Spare|1400|1"), 0);
        session->GetActiveUserApp()->MarkModified();
        ASSERT_EQ(session->GetActiveUserApp()->Save(0, *session), 0);
        Crash();
        boxes.clear();
        answers = {row.answer};
        EXPECT_EQ(session->FileOpen("Spare|1400|1"), row.result == -1 ? 0 : row.result) << row.answer;
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].rfind("A local copy of the application 'Spare' from an earlier session", 0), 0u);
        QvUserApp* pApp = session->GetActiveUserApp();
        if (row.result == -1) {
            EXPECT_EQ(pApp, nullptr);
            EXPECT_TRUE(Exists(Local("Spare")));
            // The lock of the crashed session is still ours: give it back.
            EXPECT_EQ(QvFileClose(1, 1400), 0);
            DeleteFileA(Local("Spare").c_str());
            continue;
        }
        ASSERT_NE(pApp, nullptr) << Trace();
        EXPECT_EQ(pApp->IsModified(), row.modified) << row.answer;
        pApp->GetProgram()->ClearModified();
        EXPECT_TRUE(CloseWindow());
        EXPECT_EQ(session->GetUserAppCount(), 0);
    }
}

TEST_F(OpenServerTest, ClosingASecondPageWindowKeepsTheApplicationOpenAndLocked)
{
    ASSERT_EQ(session->FileOpen("Second|1500|1"), 0);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr) << Trace();
    Program* pProgram = pApp->GetProgram();
    EditMDI* pSecond = frame->OpenPage(pProgram, pProgram->GetMainPage());
    ASSERT_NE(pSecond, nullptr);
    const HWND hSecond = pSecond->GetHandle();
    ::SendMessageA(hSecond, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hSecond));
    EXPECT_EQ(session->GetUserAppCount(), 1);
    EXPECT_EQ(session->GetActiveUserApp(), pApp);
    EXPECT_TRUE(Exists(Local("Second")));
    // Still ours on the server: a second open is refused as already open.
    QvUserApp other(frame, "");
    other.SetIdentity("Second", 1500, 1);
    boxes.clear();
    EXPECT_EQ(other.Open(0, *session), -1);
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_FALSE(Exists(Local("Second")));
}

TEST_F(OpenServerTest, ACloseTheServerRefusesKeepsALocalCopyForRecovery)
{
    ASSERT_EQ(session->FileOpen("Refused|1600|1"), 0);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    ASSERT_TRUE(sessionserver::Control({"STOPDIR"}));
    boxes.clear();
    const bool closed = CloseWindow();
    ASSERT_TRUE(sessionserver::Control({"STARTDIR"}));
    EXPECT_TRUE(closed);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Server could not unlock application. Local copy will be saved."}));
    EXPECT_TRUE(Exists(Local("Refused")));
    // The record stays without its program; no page window shows it.
    EXPECT_EQ(session->GetUserAppCount(), 1);
    EXPECT_EQ(session->GetActiveUserApp(), nullptr);
}

// Types a name and an ID into the New dialog as a user does and presses OK.
int TypeNew(HWND h, const char* name, const char* id)
{
    SetFocus(GetDlgItem(h, 102));
    SetWindowTextA(GetDlgItem(h, 102), name);
    SetFocus(GetDlgItem(h, 2009));
    SetWindowTextA(GetDlgItem(h, 2009), id);
    SetFocus(GetDlgItem(h, IDOK));
    return IDOK;
}

TEST_F(OpenServerTest, NewRefusesANameWithLocalFilesAndCreatesTheNextOne)
{
    // A copy kept for recovery under the name.
    {
        std::ofstream kept(Local("Kept"), std::ios::binary);
        kept << "kept";
    }
    std::vector<std::string> seen;
    int rounds = 0;
    driver.OnDialog([&](HWND h, const qvtest::BoxRecord& record) -> int {
        if (GetDlgItem(h, 2009) != nullptr) {
            if (++rounds > 5)
                return IDCANCEL;
            return rounds == 1 ? TypeNew(h, "Kept", "2001") : rounds == 2 ? TypeNew(h, "a/b", "2001")
                                                                          : TypeNew(h, "Fresh", "2001");
        }
        std::string text;
        for (char c : record.text)
            if (c != '\r')
                text += c;
        seen.push_back(text);
        return IDOK;
    });
    EXPECT_EQ(session->FileNew(), 0) << Trace();
    EXPECT_EQ(rounds, 3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind("Local files of an application named 'Kept' are in the program folder", 0), 0u) << seen[0];
    EXPECT_EQ(seen[1].rfind("A filename cannot contain any of the following characters:", 0), 0u) << seen[1];
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(pApp->GetInt(UA_ID), 2001);
    EXPECT_EQ(frame->recent, (std::vector<std::string>{"Fresh|2001|1"}));
    EXPECT_TRUE(Exists(Local("Fresh")));
    EXPECT_EQ(Read(Local("Kept")), "kept");
}

TEST_F(OpenServerTest, ABadRecentEntryNameIsRefusedBeforeAnyCall)
{
    boxes.clear();
    EXPECT_EQ(session->FileOpen("..\\x|5|1"), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The name '..\\x' cannot be used for an application.", 0), 0u) << boxes[0];
    EXPECT_EQ(session->GetUserAppCount(), 0);
}

TEST_F(OpenServerTest, AnUnknownApplicationGives8041AndLeavesNothing)
{
    boxes.clear();
    EXPECT_EQ(session->FileOpen("Nowhere|4321|1"), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The system could not load the application from the server.\nPlease check the connection to "
                        "the server and try again.");
    EXPECT_FALSE(Exists(Local("Nowhere")));
    EXPECT_TRUE(frame->windows.empty());
}

// An auto-save tick, then a crash: the next start offers the ticked state.
TEST_F(OpenServerTest, RecoveryAfterACrashOffersTheAutoSavedEdit)
{
    ASSERT_EQ(session->FileOpen("Ticked|1700|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    const int blocks = BlockCount();
    Page* pPage = frame->GetActiveProgram()->GetMainPage();
    PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(PBT_ROTARY);
    ASSERT_NE(pIcon, nullptr);
    int error = 0;
    pPage->AddPowerBlock(new PowerBlock(pPage, "Ticked", pIcon->GetInfo(), pIcon, 300, 200, &error, 0, 0, nullptr));
    ASSERT_EQ(error, 0);
    pApp->MarkModified();
    boxes.clear();
    // The frame's handler of timer 7.
    EXPECT_EQ(session->AutoSave(), 0);
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_TRUE(boxes.empty()) << Trace();
    Crash();

    boxes.clear();
    answers = {IDYES};
    session->RecoverApplications();
    EXPECT_EQ(boxes, (std::vector<std::string>{"A recovery version of the application 'Ticked' was found.\nDo you "
                                               "wish to restore the application now?"}));
    pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr) << Trace();
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_EQ(BlockCount(), blocks + 1);
    EXPECT_NE(frame->GetActiveProgram()->GetMainPage()->FindPowerBlock("Ticked"), nullptr);
    EXPECT_EQ(session->FileSave(), 0) << Trace();
    EXPECT_TRUE(CloseWindow());
    EXPECT_FALSE(Exists(Local("Ticked")));
}

// A tick on an application the server marked restored sends the emptied
// description first; when the server refuses it, the tick writes nothing
// and the message says why.
TEST_F(OpenServerTest, AnAutoSaveTickSendsARestoredDescriptionFirstAndSkipsTheSaveWhenItFails)
{
    const char restored[] = "This application is newly restored. Administrator must reopen and resave.";
    struct Row {
        const char* name;
        int answer;  // of QvFileProperties; 0: the server's own
        std::vector<std::string> boxes;
        int saves;
    };
    const Row rows[] = {
        {"sent", 0, {}, 1},
        {"refused", 60,
         {"The system could not update the application properties on the server.\nPlease check the connection to "
          "the server and try again."},
         0},
        {"disk full", 62, {"Server disk is full. Server will not perform any operation"}, 0},
    };
    ASSERT_EQ(session->FileOpen("Restored|1701|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr) << Trace();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QvFieldValue(UA_DESCRIPTION, pApp).AssignText(restored);
        pApp->VerifyAndApply();
        pApp->MarkModified();
        boxes.clear();
        frame->pageCalls.clear();
        qvtest::CountedImport<decltype(QvFileProperties)> properties("qvlink.dll", "QvFileProperties");
        if (row.answer != 0)
            properties.FailCall(1, row.answer);
        EXPECT_EQ(session->AutoSave(), 0);
        EXPECT_EQ(properties.Calls(), 1);
        EXPECT_EQ(boxes, row.boxes);
        EXPECT_EQ(frame->pageCalls.size(), static_cast<size_t>(row.saves));
        EXPECT_TRUE(pApp->IsModified());
    }
}

}  // namespace
