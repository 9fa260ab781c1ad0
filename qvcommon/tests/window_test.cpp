// The layer's own windows: connection through the window table, dispatch to
// the virtual operations, the cached DC and the paint DC, on real windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "qvlstctl.h"
#include "qvnfc.h"
#include "qvpntdc.h"
#include "qvwnd.h"

namespace {

const char kClass[] = "QvWnd Test Class";

// The flag makes later calls return at once, because registering the same class name twice in one
// process fails. It is set only after the ASSERT, so a failed registration is tried again by the
// next test.
void RegisterTestClass()
{
    static bool done = false;
    if (done)
        return;
    WNDCLASSA wc = {};
    // Windows turns a second quick press into WM_LBUTTONDBLCLK only for classes with CS_DBLCLKS.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = QvWndProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    ASSERT_NE(::RegisterClassA(&wc), 0);
    done = true;
}

// Records each operation that a message reached.
class RecordingWnd : public QvWnd {
public:
    // Destroying here, while the overrides still exist, lets messages sent during destruction
    // reach this class. In a base destructor, virtual calls would no longer arrive here. A window
    // already destroyed has left m_hWnd null and is skipped.
    ~RecordingWnd() override
    {
        if (m_hWnd)
            Destroy();
    }
    std::vector<std::string> calls;
    int lastX = 0, lastY = 0;

    // Every call overwrites both numbers, so an operation without arguments resets them to 0 and
    // no value from an earlier message can satisfy a check.
    void Note(const char* name, int x = 0, int y = 0)
    {
        calls.push_back(name);
        lastX = x;
        lastY = y;
    }
    void OnClose() override { Note("OnClose"); }
    // Returning 0 lets creation go on; an answer of -1 to WM_CREATE would make Windows destroy the
    // window.
    LRESULT OnCreate(LPCREATESTRUCTA) override
    {
        Note("OnCreate");
        return 0;
    }
    void OnLButtonDown(UINT, int x, int y) override { Note("OnLButtonDown", x, y); }
    void OnLButtonDblClk(UINT, int x, int y) override { Note("OnLButtonDblClk", x, y); }
    void OnLButtonUp(UINT, int x, int y) override { Note("OnLButtonUp", x, y); }
    void OnMouseMove(UINT, int x, int y) override { Note("OnMouseMove", x, y); }
    LRESULT OnNcHitTest(int x, int y) override
    {
        Note("OnNcHitTest", x, y);
        // A result other than 0 shows that the operation's own answer comes back through the
        // window procedure.
        return HTCLIENT;
    }
    void OnPaint() override
    {
        // The rectangle is copied out because the paint structure lives only as long as this local
        // object.
        QvPaintDC dc(this);
        paintRect = dc.GetPaintStruct().rcPaint;
        Note("OnPaint");
    }
    void OnSize(UINT, int cx, int cy) override { Note("OnSize", cx, cy); }
    void OnBeginDrag(NMLISTVIEW* p) override { Note("OnBeginDrag", p->iItem); }
    void OnTabSelChange() override { Note("OnTabSelChange"); }
    void OnPaletteAddItem(LPARAM l) override { Note("OnPaletteAddItem", static_cast<int>(l)); }
    void OnPaletteClearItems() override { Note("OnPaletteClearItems"); }
    void OnPaletteAddTab(WPARAM w, LPARAM l) override { Note("OnPaletteAddTab", static_cast<int>(w), static_cast<int>(l)); }
    void OnPaletteSelectTab(WPARAM w) override { Note("OnPaletteSelectTab", static_cast<int>(w)); }
    void OnPaletteClearAll() override { Note("OnPaletteClearAll"); }

    RECT paintRect = {0, 0, 0, 0};
};

// Gives each test a hidden parent window and the table count from before the test, so that tests
// compare against m_base instead of assuming an empty table.
class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestClass();
        m_parent = ::CreateWindowExA(0, "STATIC", "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                     ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_parent, nullptr);
        m_base = QvWndImpl::ConnectedCount();
    }
    void TearDown() override
    {
        ::DestroyWindow(m_parent);
        // A pointer still pending here would refer to an object of the finished test body, and the
        // next window created could be tied to it.
        EXPECT_EQ(QvWndImpl::m_pNextWndToConnect, nullptr);
    }
    bool CreateChild(QvWnd& w)
    {
        w.Create(0, kClass, "child", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, m_parent, nullptr, nullptr);
        return w.m_hWnd != nullptr;
    }
    bool CreatePopup(QvWnd& w)
    {
        // The sizing border matters: a window with WS_THICKFRAME gets WM_GETMINMAXINFO even before
        // WM_NCCREATE, while the plain child starts with WM_NCCREATE.
        w.Create(0, kClass, "popup", WS_POPUP | WS_THICKFRAME, 0, 0, 100, 80, m_parent, nullptr, nullptr);
        return w.m_hWnd != nullptr;
    }

    HWND m_parent = nullptr;
    int m_base = 0;
};

// The first message after which a window is in the table.
UINT s_connectedOn = 0;
HHOOK s_hook = nullptr;
// This kind of hook runs after the window procedure has handled the message, so Lookup already
// sees a connection made during it. Once s_connectedOn is set, later messages leave it alone.
LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && !s_connectedOn && QvWndImpl::Lookup(m->hwnd))
        s_connectedOn = m->message;
    return ::CallNextHookEx(s_hook, code, wParam, lParam);
}

TEST_F(WindowTest, PopupConnectsOnMinMaxInfoAndChildOnNcCreate)
{
    // The hook covers this thread only, which is enough because the tests create their windows on
    // it.
    s_hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, AfterMessage, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(s_hook, nullptr);
    struct Case {
        bool popup;
        UINT first;
    };
    for (const Case& c : {Case{true, WM_GETMINMAXINFO}, Case{false, WM_NCCREATE}}) {
        SCOPED_TRACE(c.popup ? "popup" : "child");
        // Without this reset the popup's message would stay recorded and the child's case would
        // compare against it.
        s_connectedOn = 0;
        RecordingWnd w;
        ASSERT_TRUE(c.popup ? CreatePopup(w) : CreateChild(w));
        EXPECT_EQ(s_connectedOn, c.first);
        EXPECT_EQ(QvWndImpl::Lookup(w.m_hWnd), &w);
        ASSERT_FALSE(w.calls.empty());
        // Both windows are connected before WM_CREATE, so OnCreate reaches the object and is the
        // first operation recorded.
        EXPECT_EQ(w.calls[0], "OnCreate");
        EXPECT_TRUE(w.Destroy());
        EXPECT_EQ(w.m_hWnd, nullptr);
    }
    ::UnhookWindowsHookEx(s_hook);
    EXPECT_EQ(QvWndImpl::ConnectedCount(), m_base);
}

TEST_F(WindowTest, WindowOfAnotherProcedureLeavesNothingPending)
{
    QvWnd button;
    button.Create(0, "BUTTON", "b", WS_CHILD, 0, 0, 50, 20, m_parent, nullptr, nullptr);
    ASSERT_NE(button.m_hWnd, nullptr);
    // The BUTTON class has its own procedure, so QvWndProc never runs to take up the pending
    // object. It has to be cleared anyway, or the next window of the test class would connect to
    // the button's object.
    EXPECT_EQ(QvWndImpl::m_pNextWndToConnect, nullptr);
    EXPECT_EQ(QvWndImpl::Lookup(button.m_hWnd), nullptr);
    EXPECT_EQ(QvWndImpl::ConnectedCount(), m_base);
    RecordingWnd next;
    EXPECT_TRUE(CreateChild(next));
    // A class that does not exist: no window, nothing pending.
    QvWnd none;
    none.Create(0, "No Such Class", "", WS_CHILD, 0, 0, 1, 1, m_parent, nullptr, nullptr);
    EXPECT_EQ(none.m_hWnd, nullptr);
    EXPECT_EQ(QvWndImpl::m_pNextWndToConnect, nullptr);
    button.Destroy();
}

// Windows destroyed through Destroy or from outside leave the table, so
// that creating and destroying never needs more pairs than live windows.
TEST_F(WindowTest, CreateDestroyRoundsHoldOnlyLiveWindows)
{
    int most = 0;
    for (int round = 0; round < 50; ++round) {
        RecordingWnd a, b, c;
        ASSERT_TRUE(CreateChild(a));
        ASSERT_TRUE(CreatePopup(b));
        ASSERT_TRUE(CreateChild(c));
        most = std::max(most, QvWndImpl::ConnectedCount() - m_base);
        // The handle is copied first because the object's m_hWnd is null after the destruction,
        // and the lookup below still needs the old value.
        HWND outside = b.m_hWnd;
        ::DestroyWindow(outside);
        EXPECT_EQ(b.m_hWnd, nullptr);
        EXPECT_EQ(QvWndImpl::Lookup(outside), nullptr);
        a.Destroy();
        // Odd rounds destroy the window directly and even rounds through the object; both must
        // clear m_hWnd and free the pair.
        if (round % 2)
            ::DestroyWindow(c.m_hWnd);
        else
            c.Destroy();
        EXPECT_EQ(c.m_hWnd, nullptr);
        ASSERT_EQ(QvWndImpl::ConnectedCount(), m_base);
    }
    // The rounds create 150 windows in all, but the peak stays at the three alive together: a, b
    // and c.
    EXPECT_EQ(most, 3);
}

// With every pair in use the next window is refused cleanly; once one goes,
// creating works again.
TEST_F(WindowTest, EleventhWindowIsRefusedAndALaterOneConnects)
{
    std::vector<RecordingWnd*> live;
    // Filling up to the table's size, not by a fixed number of windows, also works when some pairs
    // were in use before the test.
    while (QvWndImpl::ConnectedCount() < QvWndImpl::kTableSize) {
        live.push_back(new RecordingWnd);
        ASSERT_TRUE(CreateChild(*live.back()));
    }
    // The two kinds fail at different points: a child's first message, WM_NCCREATE, can refuse the
    // window by its result, but a popup's first, WM_GETMINMAXINFO, cannot.
    for (bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup" : "child");
        RecordingWnd refused;
        EXPECT_FALSE(popup ? CreatePopup(refused) : CreateChild(refused));
        EXPECT_EQ(refused.m_hWnd, nullptr);
        EXPECT_TRUE(refused.calls.empty());
        EXPECT_EQ(QvWndImpl::m_pNextWndToConnect, nullptr);
        EXPECT_EQ(QvWndImpl::ConnectedCount(), QvWndImpl::kTableSize);
    }
    // This frees exactly one pair. The object stays in the list with a null handle, so the delete
    // below does not destroy its window again.
    live.back()->Destroy();
    RecordingWnd later;
    EXPECT_TRUE(CreatePopup(later));
    EXPECT_EQ(QvWndImpl::Lookup(later.m_hWnd), &later);
    later.Destroy();
    for (RecordingWnd* w : live)
        delete w;
    EXPECT_EQ(QvWndImpl::ConnectedCount(), m_base);
}

// A handle of a destroyed window never leads to its old object: the pair
// went with the window, and the handle's next window gets its own.
TEST_F(WindowTest, HandleOfADestroyedWindowMapsOnlyToItsNewObject)
{
    std::vector<HWND> gone;
    // Windows may hand out a handle value again, so many rounds give an old handle the chance to
    // return for a new object.
    for (int i = 0; i < 200; ++i) {
        RecordingWnd w;
        ASSERT_TRUE(CreateChild(w));
        EXPECT_EQ(QvWndImpl::Lookup(w.m_hWnd), &w);
        ::SendMessageA(w.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(i, 1));
        // The position carries the round number: in round 7 this round's object must have received
        // x = 7.
        ASSERT_EQ(w.lastX, i);
        gone.push_back(w.m_hWnd);
        w.Destroy();
        EXPECT_EQ(QvWndImpl::Lookup(gone.back()), nullptr);
    }
}

TEST_F(WindowTest, MessagesReachTheirOperationsWithSignedPositions)
{
    RecordingWnd w;
    ASSERT_TRUE(CreateChild(w));
    // Creation has already recorded operations such as OnCreate, which would spoil the count of
    // one call per message.
    w.calls.clear();
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* call;
        int x, y;
        LRESULT result;
    };
    NMHDR tab = {w.m_hWnd, 1, static_cast<UINT>(TCN_SELCHANGE)};
    // NMLISTVIEW starts with an NMHDR, so one WM_NOTIFY parameter can point to either structure,
    // and the code in the header tells which it is.
    NMLISTVIEW drag = {};
    drag.hdr.code = static_cast<UINT>(LVN_BEGINDRAG);
    drag.iItem = 4;
    // Mouse positions are signed 16-bit halves: -5 is packed as 65531 and must come out as -5.
    // Sizes are unsigned: a width of 40000 read as signed would become -25536.
    const Case cases[] = {
        {WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7), "OnMouseMove", -5, -7, 0},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-1, 3), "OnLButtonDown", -1, 3, 0},
        {WM_LBUTTONUP, 0, MAKELPARAM(6, -32768), "OnLButtonUp", 6, -32768, 0},
        {WM_LBUTTONDBLCLK, 0, MAKELPARAM(32767, -2), "OnLButtonDblClk", 32767, -2, 0},
        {WM_NCHITTEST, 0, MAKELPARAM(-20, -30), "OnNcHitTest", -20, -30, HTCLIENT},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(40000, 20), "OnSize", 40000, 20, 0},
        {WM_CLOSE, 0, 0, "OnClose", 0, 0, 0},
        {WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&tab), "OnTabSelChange", 0, 0, 0},
        {WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&drag), "OnBeginDrag", 4, 0, 0},
        {QVWM_PALETTE_ADDITEM, 0, 77, "OnPaletteAddItem", 77, 0, 0},
        {QVWM_PALETTE_CLEARITEMS, 0, 0, "OnPaletteClearItems", 0, 0, 0},
        {QVWM_PALETTE_ADDTAB, 3, 9, "OnPaletteAddTab", 3, 9, 0},
        {QVWM_PALETTE_SELECTTAB, 2, 0, "OnPaletteSelectTab", 2, 0, 0},
        {QVWM_PALETTE_CLEARALL, 0, 0, "OnPaletteClearAll", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        w.calls.clear();
        EXPECT_EQ(::SendMessageA(w.m_hWnd, c.message, c.wParam, c.lParam), c.result);
        ASSERT_EQ(w.calls.size(), 1u);
        EXPECT_EQ(w.calls[0], c.call);
        EXPECT_EQ(w.lastX, c.x);
        EXPECT_EQ(w.lastY, c.y);
    }
    // Messages without an operation, and 1229, go to the default procedure.
    w.calls.clear();
    ::SendMessageA(w.m_hWnd, 1229, 0, 0);
    // A notification code with no operation of its own must not be taken for a tab change or a
    // drag.
    NMHDR other = {w.m_hWnd, 1, static_cast<UINT>(NM_CLICK)};
    ::SendMessageA(w.m_hWnd, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&other));
    EXPECT_TRUE(w.calls.empty());
}

// An exception thrown by an operation stops at the window procedure.
TEST_F(WindowTest, ExceptionOfAnOperationStaysInsideTheWindowProcedure)
{
    class ThrowingWnd : public RecordingWnd {
    public:
        // Thrown from inside a SendMessage call; an exception must not unwind through the system's
        // own frames between the sender and the procedure.
        void OnMouseMove(UINT, int, int) override { throw std::runtime_error("drag failed"); }
    };
    ThrowingWnd w;
    ASSERT_TRUE(CreateChild(w));
    EXPECT_EQ(::SendMessageA(w.m_hWnd, WM_MOUSEMOVE, 0, 0), 0);
    // The object must still be connected after the exception: the next message arrives with its
    // position (2, 3).
    EXPECT_EQ(::SendMessageA(w.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 3)), 0);
    EXPECT_EQ(w.lastX, 2);
}

TEST_F(WindowTest, GetDCGivesOneCachedObjectUntilReleased)
{
    RecordingWnd w;
    ASSERT_TRUE(CreateChild(w));
    QvDC* first = w.GetDC();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(w.GetDC(), first);
    // While a DC is held, asking with other flags still returns the held object; the new flags do
    // not replace it.
    EXPECT_EQ(w.GetDCEx(DCX_CACHE), first);
    HDC hDC = first->m_hDC;
    EXPECT_EQ(::GetObjectType(hDC), static_cast<DWORD>(OBJ_DC));
    // One release ends the hold although the DC was asked for three times, so requests are not
    // counted.
    EXPECT_EQ(w.ReleaseDC(first), 1);
    // Only after the release can different flags lead to a newly obtained DC. Its address is not
    // compared with the first.
    QvDC* second = w.GetDCEx(DCX_CACHE | DCX_CLIPSIBLINGS);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(::GetObjectType(second->m_hDC), static_cast<DWORD>(OBJ_DC));
    EXPECT_EQ(w.ReleaseDC(second), 1);
    // A DC still held when the window goes is given back with it.
    w.GetDC();
    w.Destroy();
}

TEST_F(WindowTest, PaintDCValidatesTheRegion)
{
    RecordingWnd w;
    ASSERT_TRUE(CreateChild(w));
    ::ShowWindow(m_parent, SW_SHOWNA);
    ::UpdateWindow(w.m_hWnd);
    // The rectangle lies inside the 100 by 80 child. The first UpdateWindow has already used up
    // the painting due from showing, so only this part is pending.
    RECT part = {10, 20, 30, 40};
    ::InvalidateRect(w.m_hWnd, &part, FALSE);
    RECT update;
    EXPECT_TRUE(::GetUpdateRect(w.m_hWnd, &update, FALSE));
    w.calls.clear();
    ::UpdateWindow(w.m_hWnd);
    ASSERT_EQ(w.calls.size(), 1u);
    EXPECT_EQ(w.calls[0], "OnPaint");
    EXPECT_TRUE(::EqualRect(&w.paintRect, &part));
    // Painting must leave no update region behind, or Windows would keep sending WM_PAINT.
    EXPECT_FALSE(::GetUpdateRect(w.m_hWnd, &update, FALSE));
}

TEST_F(WindowTest, WrapperCallsActOnTheWindow)
{
    RecordingWnd w;
    ASSERT_TRUE(CreateChild(w));
    // The rectangle holds edges, not a size: 65 - 5 gives the width 60 and 46 - 6 the height 40.
    // The child has no border, so its client area is just as large.
    EXPECT_TRUE(w.MoveWindow(RECT{5, 6, 65, 46}));
    RECT r;
    w.GetClientRect(&r);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, 40);
    // SWP_NOMOVE makes the zero position ignored, so only the size changes to 70 by 50.
    EXPECT_TRUE(w.SetWindowPos(nullptr, 0, 0, 70, 50, SWP_NOZORDER | SWP_NOMOVE));
    w.GetWindowRect(&r);
    // Both corners are converted from screen to client coordinates; without a border the left edge
    // becomes 0 and the right edge 70.
    w.ScreenToClient(&r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 70);
    POINT p = {1, 2};
    w.ClientToScreen(&p);
    w.ScreenToClient(&p);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(w.SendMessage(WM_NCHITTEST, 0, 0), HTCLIENT);

    QvWnd* desktop = QvWnd::GetDesktopWindow();
    EXPECT_EQ(desktop->m_hWnd, ::GetDesktopWindow());
    EXPECT_EQ(QvWnd::GetDesktopWindow(), desktop);
}

TEST_F(WindowTest, ListAndTabControlsAreNeverConnected)
{
    RecordingWnd owner;
    ASSERT_TRUE(CreateChild(owner));
    QvTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 90, 60}, &owner, 7));
    // The control keeps the procedure of its system class, so its messages do not pass through the
    // layer's table and it uses up no pair.
    EXPECT_EQ(QvWndImpl::Lookup(tabs.m_hWnd), nullptr);
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    // The structure's text field is not const because it also serves for reading items; an
    // insertion only reads the text.
    item.pszText = const_cast<char*>("Flow");
    EXPECT_EQ(tabs.InsertItem(0, &item), 0);
    EXPECT_EQ(tabs.InsertItem(1, &item), 1);
    RECT r = {0, 0, 90, 60};
    tabs.AdjustRect(FALSE, &r);
    // With FALSE the window rectangle is turned into the display area below the tabs, so its top
    // moves down from 0.
    EXPECT_GT(r.top, 0);

    QvListCtrl list;
    list.Create(0, WC_LISTVIEWA, "", WS_CHILD | LVS_ICON, 0, 0, 80, 60, owner.m_hWnd, 8, nullptr);
    ASSERT_NE(list.m_hWnd, nullptr);
    EXPECT_EQ(QvWndImpl::Lookup(list.m_hWnd), nullptr);
    EXPECT_EQ(list.InsertItem(0, "Play", 0), 0);
    // Inserting at 0 again puts "Record" first and moves "Play" to index 1; the result is the new
    // item's index, not the count.
    EXPECT_EQ(list.InsertItem(0, "Record", 1), 0);
    EXPECT_EQ(list.SendMessage(LVM_GETITEMCOUNT), 2);
    list.Destroy();
    tabs.Destroy();
}

}  // namespace
