// MDI frame, client and children as real windows: the close chain with a
// refusing child, the active child, command routing and the children's own
// handlers.
#include <gtest/gtest.h>

#include <owl/applicat.h>
#include <owl/mdi.h>

#include <string>
#include <vector>

#include "qvtest/screenshot.h"

namespace {

// Frame, client and children write to this one log, so a test can check the order of calls across
// objects. Tests clear it just before the step they examine.
std::vector<std::string> g_log;
// Counted in the destructor, since a deleted child can no longer be asked anything.
int g_childrenDeleted = 0;

// The entries of the log that contain the word.
std::vector<std::string> Only(const char* word)
{
    std::vector<std::string> found;
    // The match is a case-sensitive substring and keeps the log's order. Only("activated")
    // therefore finds both "First deactivated" and "Second activated", but not "First
    // ChildActivate".
    for (const std::string& entry : g_log)
        if (entry.find(word) != std::string::npos)
            found.push_back(entry);
    return found;
}

class Client : public TMDIClient {
public:
    void CmCascade() { g_log.push_back("client Cascade"); }
    void CmTile() { g_log.push_back("client Tile"); }

    DECLARE_RESPONSE_TABLE(Client);
};

// These entries take the two commands before the base class can act on them, and the handlers only
// log, so no child window is rearranged when a test sends them.
DEFINE_RESPONSE_TABLE1(Client, TMDIClient)
    EV_COMMAND(CM_CASCADECHILDREN, CmCascade),
    EV_COMMAND(CM_TILECHILDREN, CmTile),
END_RESPONSE_TABLE;

class Child : public TMDIChild {
public:
    Child(TMDIClient& client, const char* title) : TMDIChild(client, title), name(title) {}
    ~Child() override { ++g_childrenDeleted; }

    bool CanClose() override
    {
        // The answer is logged as it is given, which shows how far the frame got in asking its
        // children before one refused.
        g_log.push_back(name + (refuse ? " CanClose refused" : " CanClose"));
        return !refuse;
    }
    void EvSize(UINT, const SIZE&)
    {
        g_log.push_back(name + " Size");
        // An MDI child must pass WM_SIZE on, because the system's MDI child procedure does its own
        // work on it, such as keeping track of the maximized state.
        DefaultProcessing();
    }
    void EvMove(const POINT&) { g_log.push_back(name + " Move"); }
    void EvChildActivate()
    {
        g_log.push_back(name + " ChildActivate");
        // The default processing is what makes the child the active one; without this call,
        // WM_CHILDACTIVATE would be logged and the activation would not follow.
        DefaultProcessing();
    }
    void EvMDIActivate(HWND activated, HWND deactivated)
    {
        // Both the child losing the activation and the one gaining it get this message with the
        // same two handles, so each compares them with its own window to find its part.
        if (activated == HWindow)
            g_log.push_back(name + " activated");
        if (deactivated == HWindow)
            g_log.push_back(name + " deactivated");
    }

    std::string name;
    bool refuse = false;

    DECLARE_RESPONSE_TABLE(Child);
};

DEFINE_RESPONSE_TABLE1(Child, TMDIChild)
    EV_WM_SIZE, EV_WM_MOVE, EV_WM_CHILDACTIVATE, EV_WM_MDIACTIVATE,
END_RESPONSE_TABLE;

class Frame : public TMDIFrame {
public:
    Frame(Client& client) : TMDIFrame("Flowsmith", "MDITESTMENU", client) {}
    void CmOpen() { g_log.push_back("frame Open"); }
    void CmExit() { g_log.push_back("frame Exit"); }

    DECLARE_RESPONSE_TABLE(Frame);
};

DEFINE_RESPONSE_TABLE1(Frame, TMDIFrame)
    EV_COMMAND(4129, CmOpen),
    EV_COMMAND(CM_EXIT, CmExit),
END_RESPONSE_TABLE;

// A frame with two children constructed on its client before it is created.
class MdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_childrenDeleted = 0;
        // The order matters: the frame takes the client by reference, and the children take the
        // client as their parent. All four exist as objects before Create makes their windows. The
        // children must come from new, because closing their windows deletes them.
        client = new Client;
        frame = new Frame(*client);
        first = new Child(*client, "First");
        second = new Child(*client, "Second");
        ASSERT_TRUE(frame->Create());
        frame->Show(SW_SHOWNORMAL);
        // Creating and showing the windows logs sizes, moves and activations; they are dropped so
        // that each test starts with an empty log.
        g_log.clear();
    }
    // Only the frame is deleted here, and this also holds for tests that closed it: closing
    // destroys the window, while the frame object stays with a null handle.
    void TearDown() override { delete frame; }

    Frame* frame;
    Client* client;
    Child* first;
    Child* second;
};

TEST_F(MdiTest, SetUpCreatesTheClientTheChildrenAndTheMenu)
{
    ASSERT_NE(client->GetHandle(), nullptr);
    EXPECT_EQ(GetParent(client->GetHandle()), frame->GetHandle());
    EXPECT_EQ(frame->GetClientWindow(), client);
    for (Child* child : {first, second}) {
        ASSERT_NE(child->GetHandle(), nullptr);
        EXPECT_EQ(GetParent(child->GetHandle()), client->GetHandle());
        EXPECT_EQ(TWindow::GetWindowPtr(child->GetHandle()), child);
    }
    HMENU menu = GetMenu(frame->GetHandle());
    ASSERT_NE(menu, nullptr);
    // Position 1 is the second pop-up of the menu bar, the one where the MDI client lists its
    // children. The entries have ids from FirstChildId up, so the first child is found by that id,
    // with its number as the mnemonic.
    HMENU window = GetSubMenu(menu, 1);
    char text[64] = "";
    GetMenuStringA(window, TMDIClient::FirstChildId, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&1 First") << "the Window pop-up lists the children";
}

TEST_F(MdiTest, RefusedChildKeepsFrameAndChildrenOpen)
{
    // The handles are copied now because a successful close deletes the child objects, and reading
    // a handle through first or second would then use freed memory.
    HWND hFrame = frame->GetHandle(), hFirst = first->GetHandle(), hSecond = second->GetHandle();
    second->refuse = true;
    // Every child is asked before any window is destroyed: First agrees, Second refuses, and First
    // still stays open.
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_TRUE(IsWindow(hFirst));
    EXPECT_TRUE(IsWindow(hSecond));
    EXPECT_EQ(g_childrenDeleted, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"First CanClose", "Second CanClose refused"}));

    g_log.clear();
    second->refuse = false;
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(hFrame));
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_FALSE(IsWindow(hSecond));
    // Only the CanClose entries are compared, since the windows may log other messages while they
    // are being destroyed.
    EXPECT_EQ(Only("CanClose"), (std::vector<std::string>{"First CanClose", "Second CanClose"}));
    EXPECT_EQ(g_childrenDeleted, 2) << "children go with their windows";
    EXPECT_EQ(frame->GetHandle(), nullptr);
}

TEST_F(MdiTest, ClosingOneChildDeletesItAndActivatesTheOther)
{
    // First is made active explicitly, so that the later change to Second comes from the close and
    // not from the order of creation.
    client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first->GetHandle()));
    ASSERT_EQ(client->GetActiveMDIChild(), first);
    HWND hFirst = first->GetHandle();
    first->SendMessage(WM_CLOSE);  // the object is gone afterwards
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_EQ(g_childrenDeleted, 1);
    EXPECT_EQ(client->GetActiveMDIChild(), second);

    g_log.clear();
    second->refuse = true;
    second->SendMessage(WM_CLOSE);
    // The whole log is this one entry: a refused close causes no activation, move or size.
    EXPECT_EQ(g_log, std::vector<std::string>{"Second CanClose refused"});
    EXPECT_EQ(client->GetActiveMDIChild(), second);
}

TEST_F(MdiTest, ActiveChildFollowsActivation)
{
    client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first->GetHandle()));
    EXPECT_EQ(client->GetActiveMDIChild(), first);
    g_log.clear();
    client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(second->GetHandle()));
    EXPECT_EQ(client->GetActiveMDIChild(), second);
    // The child that loses the activation is told before the one that gains it.
    EXPECT_EQ(Only("activated"), (std::vector<std::string>{"First deactivated", "Second activated"}));

    // With two children, the one after Second is First again, so the step wraps around.
    client->SendMessage(WM_MDINEXT, reinterpret_cast<WPARAM>(second->GetHandle()));
    EXPECT_EQ(client->GetActiveMDIChild(), first);
}

TEST_F(MdiTest, ChildHandlersSeeSizeMoveAndActivation)
{
    client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(second->GetHandle()));
    g_log.clear();
    // Position and size both change, so both messages are sent, the move first. SWP_NOACTIVATE and
    // SWP_NOZORDER keep activation entries out of the log, which is compared as a whole.
    SetWindowPos(first->GetHandle(), nullptr, 10, 20, 200, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(g_log, (std::vector<std::string>{"First Move", "First Size"}));
    g_log.clear();
    first->SendMessage(WM_CHILDACTIVATE);
    EXPECT_EQ(client->GetActiveMDIChild(), first) << "the default processing activates";
    // front() on an empty vector is undefined, so the test has to stop here if nothing was logged.
    // Activation entries may follow the first one.
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.front(), "First ChildActivate");
}

TEST_F(MdiTest, CommandsGoToTheFrameThenTheClient)
{
    struct Case {
        UINT id;
        const char* expected;
    };
    // The first two ids are in the frame's own table. The last two are not, and reach the client's
    // table although they are sent to the frame.
    const Case cases[] = {
        {4129, "frame Open"},
        {CM_EXIT, "frame Exit"},
        {CM_CASCADECHILDREN, "client Cascade"},
        {CM_TILECHILDREN, "client Tile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        g_log.clear();
        // With a zero high word and no control handle, WM_COMMAND looks like a menu choice.
        frame->SendMessage(WM_COMMAND, c.id);
        EXPECT_EQ(g_log, std::vector<std::string>{c.expected});
    }
    EXPECT_TRUE(IsWindow(frame->GetHandle())) << "Exit has no default handling";
    // The Window pop-up's child entries keep working through DefFrameProc.
    frame->SendMessage(WM_COMMAND, TMDIClient::FirstChildId + 1);
    EXPECT_EQ(client->GetActiveMDIChild(), second);
}

TEST_F(MdiTest, LoopLetsTheFrameTranslateMdiKeys)
{
    TApplication app("mdi");
    client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first->GetHandle()));
    // A key message does not say whether Ctrl is down; that is read from the thread's keyboard
    // state. The high bit, 0x80, marks a key as held, so Ctrl is set there before the F6 message
    // is processed.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    // Ctrl+F6 at the active child: the frame, an ancestor, moves to the next child.
    MSG msg = {first->GetHandle(), WM_KEYDOWN, VK_F6, 1, 0, {0, 0}};
    // The message goes straight to the application's pre-dispatch step. A true result means it was
    // used up there and needs no dispatch.
    bool handled = app.ProcessAppMsg(msg);
    // Ctrl is released before the checks, so that later tests in this process do not see it held.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(handled);
    EXPECT_EQ(client->GetActiveMDIChild(), second);
}

TEST_F(MdiTest, MenuItemsStayEnabled)
{
    HMENU file = GetSubMenu(GetMenu(frame->GetHandle()), 0);
    // This is the message a menu sends just before it opens, and the point at which the framework
    // updates the items' state.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_EQ(GetMenuState(file, 4129, MF_BYCOMMAND) & MF_GRAYED, 0u) << "a handled command";
    EXPECT_EQ(GetMenuState(file, CM_EXIT, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(MdiTest, FrameWithTwoChildrenScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    frame->MoveWindow(40, 40, 640, 440, true);
    client->SendMessage(WM_MDICASCADE);
    frame->UpdateWindow();
    MSG msg;
    // Messages still waiting, paints among them, are handled first so that the picture shows
    // finished windows.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_FALSE(qvtest::SaveScreenshot("owl_mdi_frame", frame->GetHandle()).empty());
}

}  // namespace
