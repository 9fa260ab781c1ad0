// The designer logged in to a server of the program's own: its caption,
// and an application opened through the Open dialog, saved and closed
// through the frame's commands.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "records/qvfield.h"
#include "shellserver.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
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
// its maximized page window from the start.
TEST_F(ShellServer, AnOpenedApplicationIsUnmodifiedAndNamedInTheCaption)
{
    QvUserApp* pApp = Open("Zoomed");
    ASSERT_NE(pApp, nullptr) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_FALSE(pApp->IsModified());
    char caption[512] = {};
    ::GetWindowTextA(Frame().GetHandle(), caption, sizeof caption);
    const std::string text = caption;
    const std::string shown = " - [Zoomed]";
    EXPECT_TRUE(text.size() > shown.size() && text.compare(text.size() - shown.size(), shown.size(), shown) == 0)
        << text;
    Command(CM_FILE_CLOSE);
    EXPECT_EQ(Session().GetUserAppCount(), 0);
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

TEST_F(ShellServer, ScreenshotOfTheLoggedInFrame)
{
    ASSERT_NE(Open("Zoomed"), nullptr);
    run->Pump();
    qvtest::SaveScreenshot("shell_frame_online", Frame().GetHandle());
    Command(CM_FILE_CLOSE);
}

}  // namespace
