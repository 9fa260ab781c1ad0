// Window objects: typed handlers, response-table chaining, commands, enablers,
// child notifications, aliases of foreign windows and the close chain.
#include <gtest/gtest.h>

#include <owl/applicat.h>
#include <owl/window.h>

#include <string>
#include <vector>

namespace {

// Handlers append here what they were given, and tests compare the text. It is shared by the
// window classes of this file, so a test clears it before the step it checks.
std::vector<std::string> g_windowLog;

// The text is built in a fixed buffer; vsnprintf cuts a result longer than 255 characters and
// still ends it with a null. The arguments must match the format exactly, as nothing converts
// them.
std::string Fmt(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Logs every handler it gets, with its decoded arguments.
class Probe : public TWindow {
public:
    // The cast gives the null pointer a type, so that the constructor taking a parent window is
    // chosen.
    Probe() : TWindow(static_cast<TWindow*>(nullptr), "probe") { Attr.Style = WS_OVERLAPPEDWINDOW; }

    void EvLButtonDown(UINT keys, const POINT& p) { g_windowLog.push_back(Fmt("LButtonDown %u %ld %ld", keys, p.x, p.y)); }
    void EvLButtonUp(UINT keys, const POINT& p) { g_windowLog.push_back(Fmt("LButtonUp %u %ld %ld", keys, p.x, p.y)); }
    void EvLButtonDblClk(UINT keys, const POINT& p) { g_windowLog.push_back(Fmt("LButtonDblClk %u %ld %ld", keys, p.x, p.y)); }
    void EvRButtonDown(UINT keys, const POINT& p) { g_windowLog.push_back(Fmt("RButtonDown %u %ld %ld", keys, p.x, p.y)); }
    void EvRButtonDblClk(UINT keys, const POINT& p) { g_windowLog.push_back(Fmt("RButtonDblClk %u %ld %ld", keys, p.x, p.y)); }
    void EvMouseMove(UINT keys, const POINT& p) { g_windowLog.push_back(Fmt("MouseMove %u %ld %ld", keys, p.x, p.y)); }
    bool EvSetCursor(HWND h, UINT hit, UINT mouse)
    {
        // The handle is logged as 1 or 0 for "is this window", because its value differs from run
        // to run. The true returned here becomes the TRUE that the sender gets.
        g_windowLog.push_back(Fmt("SetCursor %d %u %u", h == HWindow, hit, mouse));
        return true;
    }
    void EvNCMouseMove(UINT hit, const POINT& p) { g_windowLog.push_back(Fmt("NCMouseMove %u %ld %ld", hit, p.x, p.y)); }
    void EvSize(UINT type, const SIZE& s) { g_windowLog.push_back(Fmt("Size %u %ld %ld", type, s.cx, s.cy)); }
    void EvMove(const POINT& p) { g_windowLog.push_back(Fmt("Move %ld %ld", p.x, p.y)); }
    void EvTimer(UINT id) { g_windowLog.push_back(Fmt("Timer %u", id)); }
    void EvChildActivate() { g_windowLog.push_back("ChildActivate"); }
    void EvMDIActivate(HWND act, HWND deact)
    {
        // The handles are printed as plain numbers; the test sends 3 and 4, which need not be real
        // windows as nothing here uses them.
        g_windowLog.push_back(Fmt("MDIActivate %d %d", static_cast<int>(reinterpret_cast<INT_PTR>(act)),
                            static_cast<int>(reinterpret_cast<INT_PTR>(deact))));
    }
    void EvHScroll(UINT code, UINT pos, HWND) { g_windowLog.push_back(Fmt("HScroll %u %u", code, pos)); }
    void EvVScroll(UINT code, UINT pos, HWND) { g_windowLog.push_back(Fmt("VScroll %u %u", code, pos)); }
    void EvKeyDown(UINT key, UINT repeat, UINT flags) { g_windowLog.push_back(Fmt("KeyDown %u %u %u", key, repeat, flags)); }
    void EvGetMinMaxInfo(MINMAXINFO& info)
    {
        // The reference leads to the sender's own structure, so the change is visible there after
        // SendMessage returns.
        info.ptMaxTrackSize.x = 640;
        g_windowLog.push_back("GetMinMaxInfo");
    }
    void EvMenuSelect(UINT id, UINT flags, HMENU) { g_windowLog.push_back(Fmt("MenuSelect %u %u", id, flags)); }
    void EvActivateApp(bool active, DWORD thread) { g_windowLog.push_back(Fmt("ActivateApp %d %lu", active, thread)); }
    void EvSysCommand(UINT cmd, const POINT& p) { g_windowLog.push_back(Fmt("SysCommand %u %ld %ld", cmd, p.x, p.y)); }
    LRESULT EvPrivate(WPARAM w, LPARAM l)
    {
        g_windowLog.push_back(Fmt("Private %d %d", static_cast<int>(w), static_cast<int>(l)));
        // An unusual value, so that a test can tell the handler's result from a default answer of
        // 0 or 1.
        return 11025;
    }
    void CmOpen() { g_windowLog.push_back("CmOpen"); }
    // One handler serves a whole range of ids and is told which one was chosen.
    void CmRange(UINT id) { g_windowLog.push_back(Fmt("CmRange %u", id)); }
    void CeEnabled(TCommandEnabler& ce)
    {
        // Both settings are the opposite of a fresh menu item's state, so the test can see that
        // each one reached the menu.
        ce.Enable(false);
        ce.SetCheck(1);
    }
    void BnClicked() { g_windowLog.push_back("BnClicked"); }
    void EnChange() { g_windowLog.push_back("EnChange"); }
    void AnyCode(UINT code) { g_windowLog.push_back(Fmt("AnyCode %u", code)); }
    void Paint(HDC, bool, RECT&) override { g_windowLog.push_back("Paint"); }

    DECLARE_RESPONSE_TABLE(Probe);
};

// The entries tie messages, command ids and child notifications to the handlers above; what is not
// listed goes on to TWindow's table. The range takes in both ends, 200 and 210. Child 52 gets
// every notification code in one handler, while 50 and 51 are each listed for a single code.
DEFINE_RESPONSE_TABLE1(Probe, TWindow)
    EV_WM_LBUTTONDOWN, EV_WM_LBUTTONUP, EV_WM_LBUTTONDBLCLK, EV_WM_RBUTTONDOWN, EV_WM_RBUTTONDBLCLK,
    EV_WM_MOUSEMOVE, EV_WM_SETCURSOR, EV_WM_NCMOUSEMOVE, EV_WM_SIZE, EV_WM_MOVE, EV_WM_TIMER,
    EV_WM_CHILDACTIVATE, EV_WM_MDIACTIVATE, EV_WM_HSCROLL, EV_WM_VSCROLL, EV_WM_KEYDOWN, EV_WM_GETMINMAXINFO,
    EV_WM_MENUSELECT, EV_WM_ACTIVATEAPP, EV_WM_SYSCOMMAND,
    EV_MESSAGE(1230, EvPrivate),
    EV_COMMAND(100, CmOpen),
    EV_COMMAND_RANGE(200, 210, CmRange),
    EV_COMMAND_ENABLE(300, CeEnabled),
    EV_BN_CLICKED(50, BnClicked),
    EV_EN_CHANGE(51, EnChange),
    EV_CHILD_NOTIFY_ALL_CODES(52, AnyCode),
END_RESPONSE_TABLE;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_windowLog.clear();
        ASSERT_TRUE(m_probe.Create());
        // Creating the window already runs some of the handlers, so their entries are cleared
        // before the test starts.
        g_windowLog.clear();
    }
    Probe m_probe;
};

TEST_F(WindowTest, TypedHandlersGetDecodedArguments)
{
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
        const char* expected;
    };
    // Coordinates arrive as two 16-bit halves and must be read as signed. -5 is sent as 0xFFFB and
    // would come out as 65531 if the handler's argument were not sign-extended. Negative positions
    // do occur, for instance on a monitor left of the main one.
    const LPARAM negative = MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(-70));
    // Each case packs the parameters as the system does, and the text shows the order in which the
    // handler gets them. WM_MDIACTIVATE carries the deactivated window in wParam and the activated
    // one in lParam, but the handler takes the activated one first, so 3 and 4 are logged as "4
    // 3". WM_KEYDOWN holds the repeat count 3 in the low word and the flags 0x14, which is 20, in
    // the high word.
    const Case cases[] = {
        {WM_LBUTTONDOWN, MK_SHIFT, negative, "LButtonDown 4 -5 -70"},
        {WM_LBUTTONUP, 0, MAKELPARAM(10, 20), "LButtonUp 0 10 20"},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(32767, 1), "LButtonDblClk 1 32767 1"},
        {WM_RBUTTONDOWN, MK_CONTROL, negative, "RButtonDown 8 -5 -70"},
        {WM_RBUTTONDBLCLK, 0, MAKELPARAM(1, 2), "RButtonDblClk 0 1 2"},
        {WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-32768), 3), "MouseMove 0 -32768 3"},
        {WM_NCMOUSEMOVE, HTCAPTION, negative, "NCMouseMove 2 -5 -70"},
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), "Size 2 300 200"},
        {WM_MOVE, 0, negative, "Move -5 -70"},
        {WM_TIMER, 7, 0, "Timer 7"},
        {WM_CHILDACTIVATE, 0, 0, "ChildActivate"},
        {WM_MDIACTIVATE, 3, 4, "MDIActivate 4 3"},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 55), 0, "HScroll 4 55"},
        {WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0, "VScroll 1 0"},
        {WM_KEYDOWN, VK_F1, MAKELPARAM(3, 0x14), "KeyDown 112 3 20"},
        {WM_MENUSELECT, MAKEWPARAM(4130, MF_POPUP), 0, "MenuSelect 4130 16"},
        {WM_ACTIVATEAPP, FALSE, 77, "ActivateApp 0 77"},
        {WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(9, static_cast<WORD>(-1)), "SysCommand 61536 9 -1"},
        {1230, 5, 6, "Private 5 6"},
        {WM_COMMAND, 100, 0, "CmOpen"},
        {WM_COMMAND, 205, 0, "CmRange 205"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        g_windowLog.clear();
        // The handlers called here do not pass the message on, which is why sending SC_CLOSE
        // leaves the window open for the cases after it.
        m_probe.SendMessage(c.msg, c.w, c.l);
        // Exactly one entry shows that one handler ran, once, and makes the index 0 below valid.
        ASSERT_EQ(g_windowLog.size(), 1u);
        EXPECT_EQ(g_windowLog[0], c.expected);
    }
    EXPECT_EQ(m_probe.SendMessage(1230, 1, 2), 11025);
    EXPECT_EQ(m_probe.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_probe.GetHandle()),
                                  MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    // The structure starts as zeros, so the 640 can only come from the handler.
    MINMAXINFO info = {};
    m_probe.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxTrackSize.x, 640);
}

TEST_F(WindowTest, UnhandledCommandsAndMessagesGoToTheDefault)
{
    // 211 and 199 lie just outside the range 200 to 210, one on each side, and have no entry of
    // their own.
    m_probe.SendMessage(WM_COMMAND, 211, 0);
    m_probe.SendMessage(WM_COMMAND, 199, 0);
    EXPECT_TRUE(g_windowLog.empty());
    // The default processing answers WM_GETTEXTLENGTH with the caption's length.
    EXPECT_EQ(m_probe.SendMessage(WM_GETTEXTLENGTH), 5);
}

TEST_F(WindowTest, PaintRunsBetweenBeginAndEndPaint)
{
    // Showing and updating first gets the initial paint out of the way, so that the log below
    // holds only the paint caused by Invalidate. UpdateWindow sends WM_PAINT directly, and no
    // message loop is needed.
    m_probe.Show(SW_SHOWNOACTIVATE);
    m_probe.UpdateWindow();
    g_windowLog.clear();
    m_probe.Invalidate();
    m_probe.UpdateWindow();
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"Paint"});
    RECT rc;
    // Nothing is left to repaint although Paint drew nothing: BeginPaint marks the area as valid.
    // Without that, the system would go on sending WM_PAINT.
    EXPECT_FALSE(GetUpdateRect(m_probe.GetHandle(), &rc, FALSE));
}

TEST_F(WindowTest, EnablersSetOnlyWhatTheyAnswer)
{
    HMENU menu = CreatePopupMenu();
    // The three items stand for the three cases: 300 has an enabler, while 301 and 302 have
    // neither enabler nor command. An item without an answer keeps the state it was given, enabled
    // or grayed.
    AppendMenuA(menu, MF_STRING, 300, "answered");
    AppendMenuA(menu, MF_STRING, 301, "no handler");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 302, "grayed by its owner");
    m_probe.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    // The mask picks out the two bits that the enabler sets, and both must be on.
    EXPECT_EQ(GetMenuState(menu, 300, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), UINT(MF_GRAYED | MF_CHECKED));
    EXPECT_EQ(GetMenuState(menu, 301, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), 0u);
    EXPECT_EQ(GetMenuState(menu, 302, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    DestroyMenu(menu);
}

TEST_F(WindowTest, ChildNotificationsByIdAndCode)
{
    // For a child window the menu parameter holds the control id, here 50, which the response
    // table matches against.
    HWND button = CreateWindowA("Button", "b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 40, 20,
                                m_probe.GetHandle(), reinterpret_cast<HMENU>(50), nullptr, nullptr);
    HWND edit = CreateWindowA("Edit", "", WS_CHILD | WS_VISIBLE, 0, 30, 40, 20, m_probe.GetHandle(),
                              reinterpret_cast<HMENU>(51), nullptr, nullptr);
    SetFocus(button);  // a click takes the focus, which activates the window
    g_windowLog.clear();
    SendMessageA(button, BM_CLICK, 0, 0);
    // Setting the text makes the edit control notify its parent by itself. Only the EN_CHANGE
    // entry exists for id 51, so other codes it sends leave no trace in the log.
    SetWindowTextA(edit, "typed");
    // Code 1234 belongs to no control; it shows that the entry for all codes passes on whatever
    // number arrives.
    m_probe.SendMessage(WM_COMMAND, MAKEWPARAM(52, 1234), reinterpret_cast<LPARAM>(edit));
    // A click of a button without a notification entry is its command.
    m_probe.SendMessage(WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"BnClicked", "EnChange", "AnyCode 1234", "CmOpen"}));
}

class Base : public TWindow {
public:
    Base() : TWindow(static_cast<TWindow*>(nullptr), "base") {}
    void CmA() { g_windowLog.push_back("Base::CmA"); }
    // Base's table names this method for command 2. A call through a member pointer is still
    // virtual, so a Derived object runs Derived::CmB without listing the command again.
    virtual void CmB() { g_windowLog.push_back("Base::CmB"); }
    DECLARE_RESPONSE_TABLE(Base);
};
DEFINE_RESPONSE_TABLE1(Base, TWindow)
    EV_COMMAND(1, CmA),
    EV_COMMAND(2, CmB),
END_RESPONSE_TABLE;

class Derived : public Base {
public:
    void CmB() override { g_windowLog.push_back("Derived::CmB"); }
    void CmC() { g_windowLog.push_back("Derived::CmC"); }
    // This handler is not in Derived's own table. It becomes reachable through Overrider's entry
    // for command 1, which is found before Base's entry for the same id.
    void OwnA() { g_windowLog.push_back("Derived::OwnA"); }
    DECLARE_RESPONSE_TABLE(Derived);
};
DEFINE_RESPONSE_TABLE1(Derived, Base)
    EV_COMMAND(3, CmC),
END_RESPONSE_TABLE;

// This class adds only a table, which makes the search three tables deep before it reaches
// TWindow's.
class Overrider : public Derived {
public:
    DECLARE_RESPONSE_TABLE(Overrider);
};
DEFINE_RESPONSE_TABLE1(Overrider, Derived)
    EV_COMMAND(1, OwnA),
END_RESPONSE_TABLE;

TEST(ResponseTableTest, FindChainsToTheBaseTables)
{
    g_windowLog.clear();
    Overrider w;
    ASSERT_TRUE(w.Create());
    // Four commands are sent and three entries are expected: id 4 is in none of the tables and
    // falls to the default processing.
    for (int id = 1; id <= 4; ++id)
        w.SendMessage(WM_COMMAND, id, 0);
    // Own table first (1), then the bases' (2 virtual, 3), and paint from TWindow's own table.
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"Derived::OwnA", "Derived::CmB", "Derived::CmC"}));
    TEventInfo paint(TEventInfo::Message, WM_PAINT);
    EXPECT_TRUE(w.Find(paint));
    // Find only searches and does not call the handler, so it can be asked about command 4
    // directly; it returns false once the chain of tables is used up.
    TEventInfo none(TEventInfo::Command, 0, 4);
    EXPECT_FALSE(w.Find(none));
}

// Refuses to close while told to.
class Stubborn : public TWindow {
public:
    Stubborn(TWindow* parent) : TWindow(parent) {}
    bool CanClose() override { return !refuse; }
    // Refusal is the starting state, so the first close in the test fails without further set-up.
    bool refuse = true;
};

TEST(WindowCloseTest, ChildrenAreCreatedWithTheParentAndCanRefuseTheClose)
{
    // Parent and child both come from new, because deleting the parent deletes the child; a child
    // on the stack would be destroyed twice.
    TWindow* parent = new TWindow(static_cast<TWindow*>(nullptr), "parent");
    Stubborn* child = new Stubborn(parent);
    ASSERT_TRUE(parent->Create());
    // The child has had no Create call of its own: its window was made together with the parent's.
    ASSERT_NE(child->GetHandle(), nullptr);
    EXPECT_TRUE(IsChild(parent->GetHandle(), child->GetHandle()));
    EXPECT_EQ(TWindow::GetWindowPtr(child->GetHandle()), child);
    parent->SendMessage(WM_CLOSE);
    // The parent itself has no objection; the child's answer alone stops the close.
    EXPECT_TRUE(IsWindow(parent->GetHandle()));
    child->refuse = false;
    // The handle is saved because the object's own handle is null once the window is gone.
    HWND hParent = parent->GetHandle();
    parent->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(hParent));
    EXPECT_EQ(parent->GetHandle(), nullptr);
    // The old handle no longer leads to an object, although the object itself still exists. Unlike
    // the children of an MDI client, this window's object outlives its window and is deleted by
    // hand below.
    EXPECT_EQ(TWindow::GetWindowPtr(hParent), nullptr);
    delete parent;  // deletes the child too
}

// A window class of its own name and style, as the designer's panes make.
class Pane : public TWindow {
public:
    Pane() : TWindow(static_cast<TWindow*>(nullptr), "pane") {}
    const char* GetClassName() override { return "UIOBJECTCHILD"; }
    void GetWindowClass(WNDCLASSA& wc) override
    {
        // The base fills in the record first, and the style is then added to it. Assigning instead
        // of or-ing would lose CS_DBLCLKS, which the test checks.
        TWindow::GetWindowClass(wc);
        wc.style |= CS_OWNDC;
    }
};

TEST(WindowClassTest, RegisteredOnceFromTheObjectsClassRecord)
{
    Pane a, b;
    ASSERT_TRUE(a.Create());
    // The second window has to use the class that the first one registered, since registering the
    // same name again in one module fails.
    ASSERT_TRUE(b.Create());
    char name[32];
    GetClassNameA(b.GetHandle(), name, sizeof name);
    EXPECT_STREQ(name, "UIOBJECTCHILD");
    EXPECT_TRUE(GetClassLongPtrA(a.GetHandle(), GCL_STYLE) & CS_OWNDC);
    EXPECT_TRUE(GetClassLongPtrA(a.GetHandle(), GCL_STYLE) & CS_DBLCLKS);
    EXPECT_NE(a.GetHandle(), b.GetHandle());
}

int g_foreignMessages = 0;
LRESULT CALLBACK ForeignProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    // The answer is the running count, so the result alone tells how many of these messages have
    // reached this procedure.
    if (msg == WM_USER + 5)
        return ++g_foreignMessages;
    return DefWindowProcA(h, msg, w, l);
}

TEST(AliasTest, AnAliasKeepsTheForeignProcedureAndWindow)
{
    // The class and the window are made with plain system calls, so the framework knows nothing
    // about this window beforehand.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ForeignProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ForeignTestWindow";
    RegisterClassA(&wc);
    HWND foreign = CreateWindowA("ForeignTestWindow", "foreign", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    ASSERT_NE(foreign, nullptr);
    // The procedure is remembered to show that making an alias does not replace it, as subclassing
    // would.
    LONG_PTR proc = GetWindowLongPtrA(foreign, GWLP_WNDPROC);

    TModule module("test", GetModuleHandleA(nullptr));
    TWindow* alias = module.GetParentObject(foreign);
    ASSERT_NE(alias, nullptr);
    EXPECT_TRUE(alias->IsAlias());
    EXPECT_EQ(alias->GetHandle(), foreign);
    EXPECT_EQ(GetWindowLongPtrA(foreign, GWLP_WNDPROC), proc);
    EXPECT_EQ(TWindow::GetWindowPtr(foreign), nullptr) << "an alias is not one of our windows";
    // The result 1 comes from ForeignProc itself, so a message sent through the alias ends up in
    // the foreign procedure.
    EXPECT_EQ(alias->SendMessage(WM_USER + 5), 1);
    // An alias does not own its window: after the delete the window is still there and answers
    // with 2. The test, which created it, destroys it.
    delete alias;
    EXPECT_TRUE(IsWindow(foreign));
    EXPECT_EQ(SendMessageA(foreign, WM_USER + 5, 0, 0), 2);
    DestroyWindow(foreign);

    // An own window maps to its object, not to a new alias.
    TWindow own(static_cast<TWindow*>(nullptr), "own");
    ASSERT_TRUE(own.Create());
    // The same pointer comes back, so the result must not be deleted without checking IsAlias
    // first. A null handle gives a null pointer.
    EXPECT_EQ(module.GetParentObject(own.GetHandle()), &own);
    EXPECT_EQ(module.GetParentObject(nullptr), nullptr);
}

}  // namespace
