// The designer logged in to a server of the program's own: its caption,
// and an application opened through the Open dialog, saved and closed
// through the frame's commands.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "records/qvfield.h"
#include "shellserver.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/recent.h"
#include "shell/uiframe.h"
#include "shelltest.h"

namespace {

TEST_F(ShellServer, TheCaptionNamesTheServerAndItsVersion)
{
    char caption[256] = {};
    ::GetWindowTextA(Frame().GetHandle(), caption, sizeof caption);
    EXPECT_EQ(std::string(caption).rfind("Flowsmith - Srv (Voxhaven Server Version ", 0), 0u) << caption;
    EXPECT_FALSE(Session().IsOffline());
}

TEST_F(ShellServer, OpenThroughTheDialogShowsTheWindowAtTheStoredZoom)
{
    QvUserApp* pApp = Open("Zoomed");
    ASSERT_NE(pApp, nullptr) << (boxes.empty() ? "" : boxes[0]);
    EditMDI* pWindow = Frame().GetActivePageWindow();
    ASSERT_NE(pWindow, nullptr);
    auto* pEditor = pWindow->FindPane<EditChild>();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->GetZoom(), 70);
    Command(CM_FILE_CLOSE);
    EXPECT_EQ(Session().GetUserAppCount(), 0);
}

// The open shows the application unmodified, and the frame's caption names
// its maximized page window from the start: a new design and the sample,
// whose lines are laid out, voice items listed and lists' uses sent.
TEST_F(ShellServer, AnOpenedApplicationIsUnmodifiedAndNamedInTheCaption)
{
    for (const char* name : {"Zoomed", "Sample"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        QvUserApp* pApp = Open(name);
        ASSERT_NE(pApp, nullptr) << (boxes.empty() ? "" : boxes[0]);
        run->Pump();
        EXPECT_FALSE(pApp->IsModified());
        char caption[512] = {};
        ::GetWindowTextA(Frame().GetHandle(), caption, sizeof caption);
        const std::string text = caption;
        const std::string shown = std::string(" - [") + name + "]";
        EXPECT_TRUE(text.size() > shown.size() && text.compare(text.size() - shown.size(), shown.size(), shown) == 0)
            << text;
        // Nothing to save: the close asks nothing.
        Command(CM_FILE_CLOSE);
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        EXPECT_EQ(Session().GetUserAppCount(), 0);
    }
}

TEST_F(ShellServer, AZoomStepIsKeptWithTheApplication)
{
    QvUserApp* pApp = Open("Zoomed");
    ASSERT_NE(pApp, nullptr) << (boxes.empty() ? "" : boxes[0]);
    Command(CM_ZOOM_NORMAL);
    Command(CM_ZOOM_OUT);
    EXPECT_EQ(pApp->GetZoomLevel(), 89);
    Command(CM_FILE_CLOSE);
}

// "Zoomed" is stored at 70, a zoom step: the first step from it is the next
// step, as from any other page at that zoom.
TEST_F(ShellServer, AfterOpenAtTheStoredZoomTheZoomCommandsKeepToTheSteps)
{
    const struct {
        UINT command;
        std::vector<int> zooms;  // after each use
    } rows[] = {
        {CM_ZOOM_IN, {79, 89, 100}},
        {CM_ZOOM_OUT, {62, 55, 49}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        ASSERT_NE(Open("Zoomed"), nullptr) << (boxes.empty() ? "" : boxes[0]);
        EditMDI* pWindow = Frame().GetActivePageWindow();
        ASSERT_NE(pWindow, nullptr);
        auto* pEditor = pWindow->FindPane<EditChild>();
        ASSERT_NE(pEditor, nullptr);
        ASSERT_EQ(pEditor->GetZoom(), 70);
        std::vector<int> zooms;
        for (size_t i = 0; i < row.zooms.size(); ++i) {
            Command(row.command);
            zooms.push_back(pEditor->GetZoom());
        }
        EXPECT_EQ(zooms, row.zooms);
        Command(CM_FILE_CLOSE);
        ASSERT_EQ(Session().GetUserAppCount(), 0);
    }
}

TEST_F(ShellServer, TheOnlineDocumentationIsOnTheSessionsServer)
{
    HttpRecorderScope recorder;
    const std::string log = TempPath("qvserver_docs.log");
    ::DeleteFileA(log.c_str());
    ::SetEnvironmentVariableA("QV_START_LOG", log.c_str());
    Command(CM_ONLINE_DOCS);
    EXPECT_EQ(StartedWith(log), "\"http://" + std::string(sessionserver::kServer) + "/vxmgr/vxaa/en-us/default.asp\"");
    ::SetEnvironmentVariableA("QV_START_LOG", nullptr);
    ::DeleteFileA(log.c_str());
}

TEST_F(ShellServer, SaveMakesANewVersionAndCloseGivesTheLockBack)
{
    QvUserApp* pApp = Open("Saved");
    ASSERT_NE(pApp, nullptr);
    const long version = pApp->GetInt(UA_VERSION);
    pApp->MarkModified();
    Command(CM_FILE_SAVE);
    EXPECT_GT(pApp->GetInt(UA_VERSION), version);
    EXPECT_FALSE(pApp->IsModified());
    Command(CM_FILE_CLOSE);
    EXPECT_EQ(Session().GetUserAppCount(), 0);
    EXPECT_EQ(Frame().GetPageWindows().size(), 0u);
    // Unlocked: the application opens again without a word.
    boxes.clear();
    ASSERT_NE(Open("Saved"), nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    Command(CM_FILE_CLOSE);
}

// Exit answered No discards the changes as File > Close with No does: the
// application is asked about once, whatever number of page windows show it,
// its local files go and its lock is given back, so the next start offers
// nothing for recovery and the application opens without a word.
TEST_F(ShellServer, AnExitAnsweredNoClosesEachApplicationAndLeavesNothingToRecover)
{
    for (const int windows : {1, 2}) {
        SCOPED_TRACE(windows);
        QvUserApp* pApp = Open("Saved");
        ASSERT_NE(pApp, nullptr) << (boxes.empty() ? "" : boxes[0]);
        // A local copy written, then more edits.
        ASSERT_EQ(pApp->Save(0, Session()), 0);
        pApp->MarkModified();
        std::vector<std::string> questions;
        driver.OnDialog([&](HWND h, const qvtest::BoxRecord& record) -> int {
            if (record.caption == "Add New SuperBlock") {
                ::SetWindowTextA(::GetDlgItem(h, 100), "Sub");
                return IDOK;
            }
            questions.push_back(record.text);
            return IDNO;
        });
        if (windows == 2)
            Command(CM_NEW_SUPERBLOCK_PAGE);
        ASSERT_EQ(Frame().GetPageWindows().size(), static_cast<size_t>(windows));
        const std::string folder = sessionserver::ProgramFolder();
        ASSERT_NE(::GetFileAttributesA((folder + "Saved.ed").c_str()), INVALID_FILE_ATTRIBUTES);
        run->Exit();
        EXPECT_EQ(questions, std::vector<std::string>{"Save changes to Saved?"});
        for (const char* ext : {".ed", ".BAK", ".run", ".new"})
            EXPECT_EQ(::GetFileAttributesA((folder + "Saved" + ext).c_str()), INVALID_FILE_ATTRIBUTES) << ext;

        run.reset();
        AnswerBoxesWith(IDNO);
        run = std::make_unique<ShellRun>(LaunchLine().c_str());
        boxes.clear();
        Session().RecoverApplications();
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        ASSERT_NE(Open("Saved"), nullptr);
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        Command(CM_FILE_CLOSE);
    }
}

TEST_F(ShellServer, AReadOnlyLocalFileIsNotSavedToTheServer)
{
    QvUserApp* pApp = Open("Locked");
    ASSERT_NE(pApp, nullptr);
    const long version = pApp->GetInt(UA_VERSION);
    const std::string local = sessionserver::ProgramFolder() + "Locked.ed";
    ASSERT_TRUE(::SetFileAttributesA(local.c_str(), FILE_ATTRIBUTE_READONLY));
    pApp->MarkModified();
    boxes.clear();
    Command(CM_FILE_SAVE);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "Program is set to read only cannot save over.");
    EXPECT_EQ(pApp->GetInt(UA_VERSION), version);
    EXPECT_TRUE(pApp->IsModified());
    // Writable again: the close's question saves it.
    ::SetFileAttributesA(local.c_str(), FILE_ATTRIBUTE_NORMAL);
    Command(CM_FILE_CLOSE);
    EXPECT_EQ(Session().GetUserAppCount(), 0);
}

// The File menu's past programs, as the user reads them.
std::vector<std::string> RecentItems(UIMDIFrame& frame)
{
    std::vector<std::string> items;
    HMENU hMenu = RecentFileMenu(frame.GetHandle(), frame.GetClientWindow()->GetHandle());
    for (int n = 1; n <= RecentList::kSlots; ++n) {
        char text[128] = {};
        if (::GetMenuStringA(hMenu, RecentList::kCommandBase + n, text, sizeof text, MF_BYCOMMAND) > 0)
            items.push_back(text);
    }
    return items;
}

std::string CaptionOf(HWND hWindow)
{
    char caption[256] = {};
    ::GetWindowTextA(hWindow, caption, sizeof caption);
    return caption;
}

// A past program whose local copy's question is cancelled opened nothing:
// its entry stays where it was, and the window shown keeps its zoom.
TEST_F(ShellServer, ACancelledPastProgramStaysWhereItWasInTheList)
{
    ASSERT_NE(Open("Saved"), nullptr);
    Command(CM_FILE_CLOSE);
    QvUserApp* pApp = Open("Zoomed");
    ASSERT_NE(pApp, nullptr);
    ASSERT_EQ(RecentItems(Frame()), (std::vector<std::string>{"&1 Zoomed", "&2 Saved"}));
    EditChild* pEditor = Frame().GetActivePageWindow()->FindPane<EditChild>();
    ASSERT_NE(pEditor, nullptr);
    pEditor->SetZoom(100, 1);
    // A copy of "Saved" no open application owns.
    {
        FILE* f = std::fopen((sessionserver::ProgramFolder() + "Saved.ed").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("kept", f);
        std::fclose(f);
    }
    std::vector<std::string> asked;
    driver.OnDialog([&](HWND, const qvtest::BoxRecord& record) -> int {
        asked.push_back(record.text);
        return IDCANCEL;
    });
    Command(RecentList::kCommandBase + 2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("A local copy of the application 'Saved' from an earlier session", 0), 0u) << asked[0];
    EXPECT_EQ(Session().GetUserAppCount(), 1);
    EXPECT_EQ(RecentItems(Frame()), (std::vector<std::string>{"&1 Zoomed", "&2 Saved"}));
    EXPECT_EQ(pEditor->GetZoom(), 100);
    Command(CM_FILE_CLOSE);
    ::DeleteFileA((sessionserver::ProgramFolder() + "Saved.ed").c_str());
}

// File > Open of several stops at the first that does not open: one
// already open (8114) leaves the ones after it unopened.
TEST_F(ShellServer, OpenOfSeveralStopsAtOneAlreadyOpen)
{
    ASSERT_NE(Open("Saved"), nullptr);
    boxes.clear();
    Open("\"Saved\" \"Locked\"");
    EXPECT_EQ(boxes, (std::vector<std::string>{"The requested application is already open in the workspace."}));
    EXPECT_EQ(Session().GetUserAppCount(), 1);
    EXPECT_EQ(RecentItems(Frame()), (std::vector<std::string>{"&1 Saved"}));
    Command(CM_FILE_CLOSE);
}

// A close takes the closed application's name off the frame, whichever way
// the user closes it: File > Close, the page window's close box (its system
// command) or a close sent to the window itself, each through the frame's
// message pump, with the window as opened (maximized) or maximized again.
TEST_F(ShellServer, TheCaptionAfterCloseNamesNoApplication)
{
    enum Way { kFileClose, kCloseBox, kWindowClose };
    const struct {
        const char* name;
        Way way;
        bool maximizedAgain;
    } kRows[] = {{"File > Close", kFileClose, false},
                 {"File > Close, maximized", kFileClose, true},
                 {"close box", kCloseBox, false},
                 {"WM_CLOSE, maximized", kWindowClose, true}};
    const std::string before = CaptionOf(Frame().GetHandle());
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(Open("Saved"), nullptr);
        EditMDI* pWindow = Frame().GetActivePageWindow();
        ASSERT_NE(pWindow, nullptr);
        const HWND hWindow = pWindow->GetHandle();
        if (row.maximizedAgain) {
            ::SendMessageA(Frame().GetClientWindow()->GetHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hWindow),
                           0);
            run->Pump();
        }
        ASSERT_NE(CaptionOf(Frame().GetHandle()).find("[Saved]"), std::string::npos);
        switch (row.way) {
        case kFileClose:
            Command(CM_FILE_CLOSE);
            break;
        case kCloseBox:
            ::PostMessageA(hWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
            run->Pump();
            break;
        case kWindowClose:
            ::PostMessageA(hWindow, WM_CLOSE, 0, 0);
            run->Pump();
            break;
        }
        EXPECT_FALSE(::IsWindow(hWindow));
        EXPECT_EQ(Session().GetUserAppCount(), 0);
        EXPECT_EQ(CaptionOf(Frame().GetHandle()), before);
    }
    // The window left maximized is the one the caption names.
    ASSERT_NE(Open("Saved"), nullptr);
    ASSERT_NE(Open("Zoomed"), nullptr);
    ASSERT_EQ(CaptionOf(Frame().GetHandle()), before + " - [Zoomed]");
    ::PostMessageA(Frame().GetActivePageWindow()->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    run->Pump();
    EXPECT_EQ(Session().GetUserAppCount(), 1);
    EXPECT_EQ(CaptionOf(Frame().GetHandle()), before + " - [Saved]");
    Command(CM_FILE_CLOSE);
    EXPECT_EQ(CaptionOf(Frame().GetHandle()), before);
}

TEST_F(ShellServer, ScreenshotOfTheLoggedInFrame)
{
    ASSERT_NE(Open("Zoomed"), nullptr);
    run->Pump();
    qvtest::SaveScreenshot("shell_frame_online", Frame().GetHandle());
    Command(CM_FILE_CLOSE);
}

}  // namespace
