// The block palette on real windows: a test frame with an MDI client and two
// MDI children, each holding a page editor window ("UIOBJECTCHILD") that
// records the drop messages, stands in for the designer's shell. The drag
// loops read MSG.pt, so each step sets the cursor and then posts the mouse
// message before the loop runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qvdrgwnd.h"
#include "qvflthnd.h"
#include "qvimglst.h"
#include "qvintabw.h"
#include "qvmnfrm.h"
#include "qvpalmgr.h"
#include "qvtest/frameservices.h"
#include "qvtest/dialogdriver.h"
#include "qvtest/screenshot.h"

namespace {

// One message as a window procedure saw it. The point is filled only for UM_PALETTE_DRAGOVER and
// is (0, 0) otherwise; tests read it in place of lParam, which for that message is a pointer good
// only during the call.
struct Received {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    POINT point;  // 1231's point
};
// The frame and both pages append here in order of arrival, so a test can check which window got
// what, and when. SetUp empties it last, after the messages of its own window creation.
std::vector<Received> g_received;

LRESULT CALLBACK TestFrameProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The palette's two notices to the frame are recorded and answered here; the rest gets the MDI
    // frame's default handling.
    if (msg == UM_PALETTE_TABCHANGED || msg == UM_PALETTE_DRAGBEGIN) {
        g_received.push_back({hWnd, msg, wParam, lParam, {0, 0}});
        return 0;
    }
    return ::DefFrameProcA(hWnd, ::GetWindow(hWnd, GW_CHILD), msg, wParam, lParam);
}

LRESULT CALLBACK PageProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == UM_PALETTE_DROP || msg == UM_PALETTE_DRAGOVER) {
        POINT pt = {0, 0};
        if (msg == UM_PALETTE_DRAGOVER)
            pt = *reinterpret_cast<POINT*>(lParam);
        // The point was copied out while the sender was still waiting in its call, since the
        // record outlives the memory that lParam points to.
        g_received.push_back({hWnd, msg, wParam, lParam, pt});
        return 0;
    }
    return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK ChildProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The page always fills its MDI child. While the child is being created it has no page yet,
    // hence the null check. WM_SIZE still goes on to DefMDIChildProc, which needs it to keep the
    // MDI state right.
    if (msg == WM_SIZE) {
        HWND hPage = ::GetWindow(hWnd, GW_CHILD);
        if (hPage)
            ::MoveWindow(hPage, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return ::DefMDIChildProcA(hWnd, msg, wParam, lParam);
}

using TestServices = qvtest::ScriptedFrameServices;

class PaletteTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_services.Register();
        // The image lists are globals shared by the tests, so only the first SetUp makes them. A
        // test that replaces one must leave an equal one behind.
        if (!m_pPaletteIconIL)
            CreatePaletteImageLists();
        HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
        // Window classes last as long as the process and registering a name twice fails, so this
        // is done for the first test only. One structure serves all three classes, with just the
        // differing fields changed in between.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = TestFrameProc;
            wc.hInstance = hInstance;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1));
            wc.lpszClassName = "QvTestFrame";
            ::RegisterClassA(&wc);
            wc.lpfnWndProc = ChildProc;
            wc.lpszClassName = "QvTestChild";
            ::RegisterClassA(&wc);
            wc.lpfnWndProc = PageProc;
            wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
            wc.lpszClassName = "UIOBJECTCHILD";
            ::RegisterClassA(&wc);
            registered = true;
        }
        // Topmost: other test programs share the desktop, and the drops
        // find their page by WindowFromPoint.
        m_hFrame = ::CreateWindowExA(WS_EX_TOPMOST, "QvTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                     0, 0, 900, 700, nullptr, nullptr, hInstance, nullptr);
        ASSERT_NE(m_hFrame, nullptr);
        RECT client;
        ::GetClientRect(m_hFrame, &client);
        // ShowDocked hands this size to Relayout, and tests use it to work out how much room is
        // left for the MDI client.
        m_frameWidth = client.right;
        m_frameHeight = client.bottom;
        CLIENTCREATESTRUCT ccs = {nullptr, 100};
        m_hMDIClient = ::CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                         client.right, client.bottom, m_hFrame, nullptr, hInstance, &ccs);
        ASSERT_NE(m_hMDIClient, nullptr);
        // The second child is created last and so is the active one on top. The block drag tests
        // rely on index 1 being the top page.
        for (int i = 0; i < 2; ++i) {
            MDICREATESTRUCTA mcs = {"QvTestChild", i ? "Second" : "First", hInstance, 40 * i, 40 * i, 300, 260,
                                    WS_CLIPCHILDREN, 0};
            m_hChild[i] = reinterpret_cast<HWND>(::SendMessageA(m_hMDIClient, WM_MDICREATE, 0,
                                                                reinterpret_cast<LPARAM>(&mcs)));
            ASSERT_NE(m_hChild[i], nullptr);
            RECT rc;
            ::GetClientRect(m_hChild[i], &rc);
            m_hPage[i] = ::CreateWindowExA(0, "UIOBJECTCHILD", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.right, rc.bottom,
                                           m_hChild[i], nullptr, hInstance, nullptr);
            ASSERT_NE(m_hPage[i], nullptr);
        }
        m_frame.m_hWnd = m_hFrame;
        m_frame.SetMDIClient(m_hMDIClient);
        m_services.frame = &m_frame;
        // The manager and the frame wrapper point at each other, so both links must be made before
        // a palette is created. The frame already has its window and MDI client by then.
        m_manager.reset(new QvTabPaletteMgr(&m_frame));
        m_frame.SetPaletteManager(m_manager.get());
        g_received.clear();
    }
    void TearDown() override
    {
        // The palette's windows go while the frame window and the manager still exist; only then
        // are the manager and the frame window taken down. A test may already have destroyed the
        // palette itself.
        m_manager->DestroyPalette();
        m_manager.reset();
        ::DestroyWindow(m_hFrame);
        m_frame.m_hWnd = nullptr;
        MSG msg;
        // Mouse messages that a test posted and no loop read are removed here, so that they can't
        // reach the next test through the thread's queue.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        m_services.Unregister();
    }

    // The palette shown docked, the MDI client beside it, as the frame lays
    // them out.
    void ShowDocked()
    {
        m_manager->CreatePalette();
        m_manager->Relayout(m_frameWidth, m_frameHeight);
    }
    RECT MDIRect() const
    {
        RECT r;
        ::GetWindowRect(m_hMDIClient, &r);
        return r;
    }
    RECT PaletteRect() const
    {
        RECT r;
        ::GetWindowRect(m_manager->GetPalette()->m_hWnd, &r);
        return r;
    }
    // The MDI client's left edge in the frame's client coordinates.
    int MDIClientLeft() const
    {
        RECT r = MDIRect();
        POINT pt = {r.left, r.top};
        ::ScreenToClient(m_hFrame, &pt);
        return pt.x;
    }
    // Moves the cursor and posts the message, for the loop to read.
    void Post(HWND hWnd, UINT msg, int x, int y)
    {
        ::SetCursorPos(x, y);
        // The message carries client coordinates, while the cursor is set in screen coordinates.
        // MSG.pt is taken from the cursor at the time of posting, so the cursor must move first.
        POINT client = {x, y};
        ::ScreenToClient(hWnd, &client);
        ::PostMessageA(hWnd, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(client.x, client.y));
    }
    // The drag loop: a press at `from`, moves through `to`, release at the
    // last point.
    void Drag(POINT from, const std::vector<POINT>& to)
    {
        // The whole drag is queued before the press, because the loop runs inside the SendMessage
        // at the end and returns only once it has read the release. The cursor then goes back to
        // the start, where the press takes place. The list of points must not be empty, as its
        // last one is the release.
        HWND hPalette = m_manager->GetPalette()->m_hWnd;
        for (const POINT& p : to)
            Post(hPalette, WM_MOUSEMOVE, p.x, p.y);
        Post(hPalette, WM_LBUTTONUP, to.back().x, to.back().y);
        ::SetCursorPos(from.x, from.y);
        POINT client = from;
        ::ScreenToClient(hPalette, &client);
        ::SendMessageA(hPalette, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    }
    // This is null once the palette has been closed, so the helpers that read the tabs need a
    // palette that is shown.
    QvInTabWnd* Contents() const { return static_cast<QvInTabWnd*>(m_manager->GetInnerWnd()); }
    int TabCount() const { return static_cast<int>(::SendMessageA(Contents()->m_pTabCtrl->m_hWnd, TCM_GETITEMCOUNT, 0, 0)); }
    std::string TabText(int index) const
    {
        // The buffer holds names of up to 63 characters and the final zero, which is ample for the
        // tabs used here.
        char text[64] = "";
        TCITEMA tab = {};
        tab.mask = TCIF_TEXT;
        tab.pszText = text;
        tab.cchTextMax = sizeof text;
        ::SendMessageA(Contents()->m_pTabCtrl->m_hWnd, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&tab));
        return text;
    }

    TestServices m_services;
    QvMainFrame m_frame;
    std::unique_ptr<QvPaletteManager> m_manager;
    HWND m_hFrame = nullptr, m_hMDIClient = nullptr;
    // The two arrays go together: m_hPage[i] is the child window of m_hChild[i].
    HWND m_hChild[2] = {}, m_hPage[2] = {};
    int m_frameWidth = 0, m_frameHeight = 0;
};

TEST_F(PaletteTest, DockedPaletteSitsBesideTheMDIClient)
{
    ShowDocked();
    QvDragWnd* pPalette = m_manager->GetPalette();
    ASSERT_NE(pPalette, nullptr);
    EXPECT_EQ(::GetParent(pPalette->m_hWnd), m_hFrame);
    EXPECT_TRUE(::GetWindowLongA(pPalette->m_hWnd, GWL_STYLE) & WS_CHILD);
    RECT palette = PaletteRect(), mdi = MDIRect();
    // The docked palette is 213 wide and as high as the frame's client area. The MDI client starts
    // at its right edge and gets the rest of the width.
    EXPECT_EQ(palette.right - palette.left, 213);
    EXPECT_EQ(palette.bottom - palette.top, m_frameHeight);
    EXPECT_EQ(mdi.left, palette.right);
    EXPECT_EQ(mdi.right - mdi.left, m_frameWidth - 213);
    char name[32] = "";
    ::GetClassNameA(pPalette->m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, "Palette Class");
    ASSERT_NE(Contents(), nullptr);
    EXPECT_EQ(::GetParent(Contents()->m_hWnd), pPalette->m_hWnd);
    EXPECT_GT(m_services.updates, 0);
}

// Where the outline's left edge ends against the MDI client's: more than a
// third of the palette's width to the left docks, else it floats.
TEST_F(PaletteTest, DragLoopDocksOnlyPastAThirdOfTheWidth)
{
    struct Case {
        int leftOfMDI;
        bool floats;
    };
    // A third of 213 is 71. At 72 the outline is more than a third to the left and docks; at 71 it
    // is exactly a third, which is not enough, and it floats.
    const Case cases[] = {{72, false}, {71, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftOfMDI);
        ShowDocked();
        RECT r0 = PaletteRect(), mdi = MDIRect();
        POINT from = {r0.left + 100, r0.top + 50};
        // The palette is gripped 100 pixels from its left edge, so adding 100 to the wanted edge
        // gives the mouse position. For 72, the outline ends at mdi.left - 72.
        POINT to = {mdi.left - c.leftOfMDI + 100, r0.top + 60};
        Drag(from, {from, to});
        EXPECT_EQ(m_manager->IsFloating(), c.floats);
        const RECT& outline = m_manager->GetLastOutline();
        EXPECT_EQ(outline.left, mdi.left - c.leftOfMDI);
        // The outline already has the size of the state it would land in: 526 wide when floating,
        // 213 when docked.
        EXPECT_EQ(outline.right - outline.left, c.floats ? 526 : 213);
        if (c.floats) {
            RECT palette = PaletteRect();
            EXPECT_EQ(palette.left, outline.left);
            EXPECT_EQ(palette.top, outline.top);
            EXPECT_EQ(palette.right - palette.left, 526);
            // Once the palette floats, the MDI client takes the whole width of the frame again.
            EXPECT_EQ(MDIClientLeft(), 0);
        } else {
            // A docking drop ignores where the outline was, and the palette goes back to its
            // docked place.
            RECT now = PaletteRect();
            EXPECT_EQ(now.left, r0.left);
            EXPECT_EQ(now.top, r0.top);
        }
        // Whether the palette floats is remembered by the manager even without a window. A case
        // that ended floating is therefore toggled back, or the next one would not start docked;
        // the second call then clears away the window again.
        m_manager->DestroyPalette();
        if (c.floats)
            m_manager->ToggleDock();
        m_manager->DestroyPalette();
    }
}

// Grabbed low down and pulled out: the smaller floating outline stays under
// the mouse.
TEST_F(PaletteTest, GrabbedLowTheFloatingOutlineComesUpToTheMouse)
{
    ShowDocked();
    RECT r0 = PaletteRect();
    // The grip is 500 pixels down, so the docked palette must be higher than that for the press to
    // hit it at all.
    ASSERT_GT(r0.bottom - r0.top, 520);
    POINT from = {r0.left + 100, r0.top + 500};
    POINT to = {from.x + 400, from.y + 10};
    Drag(from, {from, to});
    const RECT& outline = m_manager->GetLastOutline();
    EXPECT_EQ(outline.right - outline.left, 526);
    EXPECT_EQ(outline.bottom - outline.top, 244);
    // The floating outline is 244 high, so a grip 500 pixels down would leave it far above the
    // mouse. It is moved to put the mouse at its middle, 244 / 2 = 122. The grip of 100 across
    // still lies within the 526 of the width and is kept.
    EXPECT_EQ(outline.top, to.y - 122);
    EXPECT_EQ(outline.left, to.x - 100);
    EXPECT_TRUE(m_manager->IsFloating());
}

TEST_F(PaletteTest, FloatingDropMovesDockedDropStays)
{
    ShowDocked();
    m_manager->ToggleDock();
    ASSERT_TRUE(m_manager->IsFloating());
    RECT r0 = PaletteRect();
    // A palette that was never dragged floats at (300, 300).
    EXPECT_EQ(r0.left, 300);
    EXPECT_EQ(r0.top, 300);
    POINT from = {r0.left + 50, r0.top + 10};
    POINT to = {from.x + 60, from.y + 30};
    Drag(from, {from, to});
    RECT moved = PaletteRect();
    // A floating palette moves by as much as the mouse did: 300 + 60 = 360 and 300 + 30 = 330. The
    // new place is also kept as the floating position.
    EXPECT_EQ(moved.left, 360);
    EXPECT_EQ(moved.top, 330);
    EXPECT_EQ(m_manager->GetFloatingPos().x, 360);
    EXPECT_TRUE(m_manager->IsFloating());

    m_manager->ToggleDock();
    RECT docked = PaletteRect();
    POINT dockFrom = {docked.left + 50, docked.top + 50};
    // With the grip 50 from the left edge, the outline ends 250 to the left of the MDI client,
    // well past the 71 needed to dock.
    POINT dockTo = {MDIRect().left - 200, docked.top + 90};
    Drag(dockFrom, {dockFrom, dockTo});
    EXPECT_FALSE(m_manager->IsFloating());
    RECT after = PaletteRect();
    EXPECT_TRUE(::EqualRect(&after, &docked));
}

// A double click floats a docked palette at its last floating position and
// docks a floating one; the contents window moves across.
TEST_F(PaletteTest, DoubleClickTogglesToTheLastFloatingPosition)
{
    ShowDocked();
    // The pointer is compared after the toggle to show that the same contents object is given a
    // new parent, not built anew.
    QvInTabWnd* pContents = Contents();
    ::SendMessageA(m_manager->GetPalette()->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    ASSERT_TRUE(m_manager->IsFloating());
    RECT floating = PaletteRect();
    EXPECT_EQ(floating.left, 300);
    EXPECT_EQ(floating.top, 300);
    EXPECT_EQ(::GetParent(Contents()->m_hWnd), m_manager->GetPalette()->m_hWnd);
    EXPECT_EQ(Contents(), pContents);
    EXPECT_EQ(MDIClientLeft(), 0);
    ::SendMessageA(m_manager->GetPalette()->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(m_manager->IsFloating());
    EXPECT_EQ(MDIRect().left, PaletteRect().right);
    ::SendMessageA(m_manager->GetPalette()->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    // The third double click floats it again, at the same place as the first, so docking in
    // between did not lose the position.
    floating = PaletteRect();
    EXPECT_EQ(floating.left, 300);
    EXPECT_EQ(floating.top, 300);
}

TEST_F(PaletteTest, WideningTheDockedPaletteNarrowsTheMDIClient)
{
    ShowDocked();
    RECT mdi = MDIRect(), palette = PaletteRect();
    POINT topLeft = {palette.left, palette.top};
    ::ScreenToClient(m_hFrame, &topLeft);
    // MoveWindow on a child window takes the parent's client coordinates, so the screen position
    // is converted first. Only the width changes, from 213 to 233.
    m_manager->GetPalette()->MoveWindow(topLeft.x, topLeft.y, 233, palette.bottom - palette.top, TRUE);
    RECT after = MDIRect();
    // The MDI client gives up the 20 pixels on its left side, and its right edge stays where it
    // was. The manager also remembers the new docked width.
    EXPECT_EQ(after.left, mdi.left + 20);
    EXPECT_EQ(after.right, mdi.right);
    EXPECT_EQ(m_manager->GetDockedSize().cx, 233);
}

TEST_F(PaletteTest, QuitDuringTheDragLoopEndsItAndStaysQueued)
{
    ShowDocked();
    RECT r0 = PaletteRect();
    ::PostQuitMessage(7);
    // WM_QUIT is already pending when the press starts the loop, and no release is ever posted.
    // Only the quit can end the loop, so if it were ignored this call would not return.
    POINT client = {20, 20};
    ::SendMessageA(m_manager->GetPalette()->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    // The loop must let go of the mouse on this way out too.
    EXPECT_NE(::GetCapture(), m_manager->GetPalette()->m_hWnd);
    MSG msg;
    // The loop reads the quit to notice it, so it has to be posted again for the program's main
    // loop. The exit code 7 must survive in wParam.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    RECT after = PaletteRect();
    EXPECT_TRUE(::EqualRect(&after, &r0));
}

// Closed with its system menu, the palette leaves no windows and comes back
// in the same state.
TEST_F(PaletteTest, ClosedBySystemMenuComesBackTheSame)
{
    ShowDocked();
    m_manager->ToggleDock();
    // The handles are saved because the window objects can no longer be asked after the close.
    HWND hPalette = m_manager->GetPalette()->m_hWnd;
    HWND hContents = Contents()->m_hWnd;
    ::SendMessageA(hPalette, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(m_manager->GetPalette(), nullptr);
    EXPECT_EQ(m_manager->GetInnerWnd(), nullptr);
    EXPECT_FALSE(::IsWindow(hPalette));
    EXPECT_FALSE(::IsWindow(hContents));
    EXPECT_EQ(::FindWindowA("Palette Class", nullptr), nullptr);
    // The floating state belongs to the manager, not to the window, so the palette made next
    // floats at the same position and width.
    EXPECT_TRUE(m_manager->IsFloating());
    m_manager->CreatePalette();
    RECT again = PaletteRect();
    EXPECT_EQ(again.left, 300);
    EXPECT_EQ(again.top, 300);
    EXPECT_EQ(again.right - again.left, 526);
}

TEST_F(PaletteTest, TabsReplaceThePlaceholderAndReportSelection)
{
    ShowDocked();
    HWND hContents = m_frame.GetPaletteWnd()->m_hWnd;
    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(TabText(0), "Loading...");
    EXPECT_TRUE(Contents()->IsPlaceholderShown());
    ::SendMessageA(hContents, UM_PALETTE_ADDTAB, reinterpret_cast<WPARAM>("Voice"), 11);
    EXPECT_EQ(TabCount(), 1);
    // The first real tab takes the place of the placeholder, so the count stays at 1; only the
    // second tab raises it.
    EXPECT_EQ(TabText(0), "Voice");
    ::SendMessageA(hContents, UM_PALETTE_ADDTAB, reinterpret_cast<WPARAM>("Fax"), 22);
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(TabText(1), "Fax");
    ::SendMessageA(hContents, UM_PALETTE_SELECTTAB, 1, 0);
    EXPECT_EQ(Contents()->GetCurTab(), 1);
    // A selection made by message is not reported to the frame. Only the tab control's own
    // TCN_SELCHANGE is, which the test sends by hand below.
    EXPECT_TRUE(g_received.empty());
    NMHDR hdr = {Contents()->m_pTabCtrl->m_hWnd, QvInTabWnd::kTabId, static_cast<UINT>(TCN_SELCHANGE)};
    ::SendMessageA(hContents, WM_NOTIFY, QvInTabWnd::kTabId, reinterpret_cast<LPARAM>(&hdr));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, static_cast<UINT>(UM_PALETTE_TABCHANGED));
    // The report carries the value given when the tab was added, here 22 for "Fax", and not its
    // index.
    EXPECT_EQ(g_received[0].lParam, 22);

    // The name, image index and value of an item turn up in the list view as text, iImage and
    // lParam, checked below on the second item.
    QvPalettePBItem first("Menu", 13, 101), second("End", 5, 102);
    ::SendMessageA(hContents, UM_PALETTE_ADDITEM, 0, reinterpret_cast<LPARAM>(&first));
    ::SendMessageA(hContents, UM_PALETTE_ADDITEM, 0, reinterpret_cast<LPARAM>(&second));
    HWND hList = Contents()->m_pListCtrl->m_hWnd;
    EXPECT_EQ(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0), 2);
    LVITEMA item = {};
    char text[32] = "";
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = 1;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "End");
    EXPECT_EQ(item.iImage, 5);
    EXPECT_EQ(item.lParam, 102);
    ::SendMessageA(hContents, UM_PALETTE_CLEARITEMS, 0, 0);
    EXPECT_EQ(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0), 0);
    // Clearing the items leaves the tabs alone; UM_PALETTE_CLEARALL below removes both and does
    // not bring the placeholder back.
    EXPECT_EQ(TabCount(), 2);
    ::SendMessageA(hContents, UM_PALETTE_ADDITEM, 0, reinterpret_cast<LPARAM>(&first));
    ::SendMessageA(hContents, UM_PALETTE_CLEARALL, 0, 0);
    EXPECT_EQ(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(TabCount(), 0);
    // The item still belongs to the caller: its name is whole after the list that showed it was
    // emptied.
    EXPECT_EQ(first.GetNameLength(), 4);
}

// Fills the palette with one tab and two icons, starts a drag of the first
// icon as the list view would report it, and answers the list's position.
class BlockDragTest : public PaletteTest {
protected:
    void Fill()
    {
        ShowDocked();
        HWND hContents = m_frame.GetPaletteWnd()->m_hWnd;
        ::SendMessageA(hContents, UM_PALETTE_ADDTAB, reinterpret_cast<WPARAM>("Voice"), 1);
        // The items are gone when Fill returns, yet a later drop must still carry 0x1234, so the
        // palette has to keep the values itself.
        QvPalettePBItem first("Menu", 13, 0x1234), second("End", 5, 0x5678);
        ::SendMessageA(hContents, UM_PALETTE_ADDITEM, 0, reinterpret_cast<LPARAM>(&first));
        ::SendMessageA(hContents, UM_PALETTE_ADDITEM, 0, reinterpret_cast<LPARAM>(&second));
        // The two pages side by side, the second (on top) to the right.
        ::MoveWindow(m_hChild[1], 320, 0, 300, 260, TRUE);
        // Adding tabs and moving the child are not part of what the tests count.
        g_received.clear();
    }
    // The receiver can be chosen because the notification normally goes to the tab control, the
    // list's parent, while most tests send it straight to the contents window.
    void BeginDrag(HWND hTo)
    {
        HWND hList = Contents()->m_pListCtrl->m_hWnd;
        POINT pos = {0, 0};
        ::SendMessageA(hList, LVM_GETITEMPOSITION, 0, reinterpret_cast<LPARAM>(&pos));
        NMLISTVIEW nm = {};
        nm.hdr.hwndFrom = hList;
        nm.hdr.idFrom = QvInTabWnd::kListId;
        nm.hdr.code = static_cast<UINT>(LVN_BEGINDRAG);
        nm.iItem = 0;
        // The drag starts 12 across and 8 down from the first item's position, so the mouse is not
        // on the icon's corner.
        nm.ptAction = {pos.x + 12, pos.y + 8};
        ::SendMessageA(hTo, WM_NOTIFY, QvInTabWnd::kListId, reinterpret_cast<LPARAM>(&nm));
    }
    // A point of a page in the contents window's client coordinates.
    LPARAM OverPage(int page, int dx = 0) const
    {
        RECT r;
        ::GetWindowRect(m_hPage[page], &r);
        // The contents window has the mouse captured during a drag, so its messages use its own
        // client coordinates even over a page. The middle of the page is converted to match, and
        // dx shifts it sideways.
        POINT pt = {(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
        ::ScreenToClient(Contents()->m_hWnd, &pt);
        return MAKELPARAM(pt.x, pt.y);
    }
    std::vector<Received> Of(UINT message) const
    {
        std::vector<Received> out;
        for (const Received& r : g_received)
            if (r.message == message)
                out.push_back(r);
        return out;
    }
};

// The list view reports the drag to its parent, the tab control, which the
// contents window hears through.
TEST_F(BlockDragTest, DropOnTheTopPageSendsOneDropAtTheIconsLastCorner)
{
    Fill();
    BeginDrag(Contents()->m_pTabCtrl->m_hWnd);
    ASSERT_TRUE(Contents()->IsDragging());
    // Starting a drag tells the frame and nobody else; the pages hear of it only when the mouse is
    // over them.
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].hWnd, m_hFrame);
    EXPECT_EQ(g_received[0].message, static_cast<UINT>(UM_PALETTE_DRAGBEGIN));
    EXPECT_EQ(::GetCapture(), Contents()->m_hWnd);
    HWND hContents = Contents()->m_hWnd;
    ::SendMessageA(hContents, WM_MOUSEMOVE, MK_LBUTTON, OverPage(1, -20));
    ::SendMessageA(hContents, WM_MOUSEMOVE, MK_LBUTTON, OverPage(1));
    ::SendMessageA(hContents, WM_LBUTTONUP, 0, OverPage(1));
    std::vector<Received> over = Of(UM_PALETTE_DRAGOVER), drops = Of(UM_PALETTE_DROP);
    // Each of the two moves gives one drag-over message, and the release gives only the drop. The
    // first move was 20 pixels to the left of the second, and so the corners differ by 20.
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[1].point.x - over[0].point.x, 20);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].hWnd, m_hPage[1]);
    EXPECT_EQ(drops[0].wParam, 0x1234u);
    // Drag-over points are in the page's client coordinates, but a drop holds screen coordinates,
    // so the last corner is converted before comparing.
    POINT corner = over[1].point;
    ::ClientToScreen(m_hPage[1], &corner);
    // The coordinates are packed as 16-bit words; the cast to short brings back negative values.
    EXPECT_EQ(static_cast<short>(LOWORD(drops[0].lParam)), corner.x);
    EXPECT_EQ(static_cast<short>(HIWORD(drops[0].lParam)), corner.y);
    EXPECT_EQ(m_frame.GetLastDragPoint().x, corner.x);
    EXPECT_FALSE(Contents()->IsDragging());
    EXPECT_NE(::GetCapture(), hContents);
    // The image list's drag state is shared by the whole process, so one left open would disturb
    // the next drag.
    EXPECT_EQ(::ImageList_GetDragImage(nullptr, nullptr), nullptr);
}

// Only the page of the MDI child that was on top when the drag began takes
// the drop.
TEST_F(BlockDragTest, OtherChildsPageGetsNoDrop)
{
    Fill();
    BeginDrag(Contents()->m_hWnd);
    HWND hContents = Contents()->m_hWnd;
    ::SendMessageA(hContents, WM_MOUSEMOVE, MK_LBUTTON, OverPage(0));
    ::SendMessageA(hContents, WM_LBUTTONUP, 0, OverPage(0));
    // The first page is visible and right under the mouse, but it belongs to the child that was
    // not on top, so it hears neither the moves nor the release.
    EXPECT_TRUE(Of(UM_PALETTE_DROP).empty());
    EXPECT_TRUE(Of(UM_PALETTE_DRAGOVER).empty());
    EXPECT_EQ(::ImageList_GetDragImage(nullptr, nullptr), nullptr);
}

TEST_F(BlockDragTest, SecondBeginWhileDraggingIsAProgramError)
{
    Fill();
    BeginDrag(Contents()->m_hWnd);
    // The second start is run in a child process, which is expected to stop on the failed check
    // with this text. Here the first drag is still going, so it is ended below with a release over
    // the page that takes no drop.
    EXPECT_DEATH(BeginDrag(Contents()->m_hWnd), "m_bDragging == 0");
    ::SendMessageA(Contents()->m_hWnd, WM_LBUTTONUP, 0, OverPage(0));
}

// A block dragged within a page and let go outside its page editor cannot
// move to another page: the user is told.
TEST_F(BlockDragTest, PageDragDroppedOutsideReportsIt)
{
    Fill();
    // The session's error channel.
    QvFaultHandlerObj session;
    session.SetParent(m_hFrame);
    // The old handler is put back at the end, since the new one is a local that goes away with
    // this test.
    QvFaultHandlerObj* pOld = GetFaultHandler();
    SetFaultHandler(&session);
    qvtest::DialogDriver driver;
    RECT r;
    ::GetWindowRect(m_hPage[1], &r);
    // With the hot spot at (0, 0), the icon's corner is the mouse position itself, and the drop
    // below can be compared with the release point directly.
    POINT hot = {0, 0};
    m_frame.BeginDrag(m_pResizedIconIL->m_hImageList, r.left + 20, r.top + 20, 0, &hot, 1);
    m_frame.DragMove(0, r.left + 30, r.top + 30, nullptr);
    RECT palette = PaletteRect();
    // The release is over the palette, outside the page editor: one message box and no drop.
    m_frame.EndDrag(palette.left + 50, palette.top + 50, FALSE);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Can not move PowerBlocks between pages.");
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_TRUE(Of(UM_PALETTE_DROP).empty());

    m_frame.BeginDrag(m_pResizedIconIL->m_hImageList, r.left + 20, r.top + 20, 0, &hot, 1);
    m_frame.DragMove(0, r.left + 30, r.top + 30, nullptr);
    m_frame.EndDrag(r.left + 30, r.top + 30, FALSE);
    // The same drag let go inside the page adds no second message box and gives an ordinary drop.
    EXPECT_EQ(driver.Records().size(), 1u);
    std::vector<Received> drops = Of(UM_PALETTE_DROP);
    ASSERT_EQ(drops.size(), 1u);
    // A block dragged from a page drops with 0 here, where one from the palette carries its own
    // value, such as 0x1234.
    EXPECT_EQ(drops[0].wParam, 0u);
    EXPECT_EQ(static_cast<short>(LOWORD(drops[0].lParam)), r.left + 30);
    SetFaultHandler(pOld);
}

// Stands in for a page's canvas: it notes each request to scroll and scrolls nothing.
class RecordingCanvas : public QvAutoScrollCanvas {
public:
    void AutoScroll(int x, int y) override { points.push_back({x, y}); }
    std::vector<POINT> points;
};

// A block dragged from a page and held outside every page editor asks its
// canvas to scroll, with the icon's corner in the MDI child's coordinates;
// over the top page the page hears the drag instead.
TEST_F(BlockDragTest, PageDragOutsideThePageScrollsItsCanvas)
{
    Fill();
    RECT page;
    ::GetWindowRect(m_hPage[1], &page);
    RecordingCanvas canvas;
    POINT hot = {0, 0};
    m_frame.BeginDrag(m_pResizedIconIL->m_hImageList, page.left + 20, page.top + 20, 0, &hot, 1);
    RECT palette = PaletteRect();
    m_frame.DragMove(0, palette.left + 40, palette.top + 60, &canvas);
    // This move is over the top page, so the page is told and the canvas is not. The drag is then
    // ended on the image list alone, which keeps a drop or a message box out of the test.
    m_frame.DragMove(0, page.left + 40, page.top + 60, &canvas);
    ::ImageList_EndDrag();
    ASSERT_EQ(canvas.points.size(), 1u);
    // The palette lies to the left of the child, so the expected x is negative. The canvas must
    // get it as it is, without limiting it to the window.
    POINT expected = {palette.left + 40, palette.top + 60};
    ::ScreenToClient(m_hChild[1], &expected);
    EXPECT_EQ(canvas.points[0].x, expected.x);
    EXPECT_EQ(canvas.points[0].y, expected.y);
    EXPECT_EQ(Of(UM_PALETTE_DRAGOVER).size(), 1u);
}

// Around a zoom change the list shows the loaded icons, then the new resized
// list; the items keep their images.
TEST_F(BlockDragTest, ZoomChangeSwapsTheIconList)
{
    Fill();
    HWND hList = Contents()->m_pListCtrl->m_hWnd;
    // The list view is asked afresh at each call, so the checks see what it really uses at that
    // moment.
    auto shown = [&]() { return reinterpret_cast<HIMAGELIST>(::SendMessageA(hList, LVM_GETIMAGELIST, LVSIL_NORMAL, 0)); };
    EXPECT_EQ(shown(), m_pResizedIconIL->m_hImageList);
    // The list must be off the resized icons before they are deleted, or it would be left drawing
    // from a list that no longer exists. It shows the loaded icons until the new list is attached.
    Contents()->DetachIconList();
    EXPECT_EQ(shown(), m_pPaletteIconIL->m_hImageList);
    QvImageListEx* pOld = m_pResizedIconIL;
    m_pResizedIconIL = CreateResizedIconList(50);
    delete pOld;
    Contents()->AttachIconList();
    EXPECT_EQ(shown(), m_pResizedIconIL->m_hImageList);
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(shown(), &cx, &cy);
    // At a zoom of 50 the icons are 20 pixels wide. The swap touches only the images, so both
    // items are still there.
    EXPECT_EQ(cx, 20);
    EXPECT_EQ(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0), 2);
    // Back to the size the other tests expect.
    Contents()->DetachIconList();
    // The resized list is a global that SetUp does not build again, so a list left at 50 would
    // carry over into later tests.
    pOld = m_pResizedIconIL;
    m_pResizedIconIL = CreateResizedIconList(100);
    delete pOld;
    Contents()->AttachIconList();
}

// The palette with two tabs and a few icons, docked in the frame and then
// floating above it.
TEST_F(PaletteTest, DockedAndFloatingScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    ShowDocked();
    HWND hContents = m_frame.GetPaletteWnd()->m_hWnd;
    ::SendMessageA(hContents, UM_PALETTE_ADDTAB, reinterpret_cast<WPARAM>("Voice"), 1);
    ::SendMessageA(hContents, UM_PALETTE_ADDTAB, reinterpret_cast<WPARAM>("Fax"), 2);
    const char* names[] = {"Announcement", "Menu", "End", "Time Control", "Fax Send", "Custom"};
    // Each image index belongs to the name at the same place above; both arrays must keep as many
    // entries as the loop counts.
    const int images[] = {0, 13, 5, 21, 10, 23};
    for (int i = 0; i < 6; ++i) {
        // The values run from 1 to 6. The item lives for one round only, which is enough because
        // SendMessage returns after the palette has handled it.
        QvPalettePBItem item(names[i], images[i], i + 1);
        ::SendMessageA(hContents, UM_PALETTE_ADDITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    ::RedrawWindow(m_hFrame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // No message loop runs here, so the redraw above paints everything at once; otherwise the
    // picture could show windows not yet drawn.
    EXPECT_FALSE(qvtest::SaveScreenshot("palette_docked", m_hFrame).empty());
    m_manager->ToggleDock();
    ::RedrawWindow(m_hFrame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The handle is fetched after the toggle, so that it is the floating palette's. That is no
    // child of the frame, so it needs a redraw of its own, with RDW_FRAME for its caption and
    // borders.
    HWND hPalette = m_manager->GetPalette()->m_hWnd;
    ::RedrawWindow(hPalette, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_FALSE(qvtest::SaveScreenshot("palette_floating", hPalette).empty());
}

}  // namespace
