// The main frame's wrapper on a real frame window with a menu and an MDI
// client.
#include <gtest/gtest.h>
#include <qvtest/frameservices.h>

#include <cstring>

#include "qvmnfrm.h"

namespace {

// A window procedure has no object of its own, so it reaches the wrapper under test through this
// pointer. SetUp sets it before the window is created, and TearDown clears it after the window is
// destroyed.
QvMainFrame* s_frame = nullptr;

// As the designer's frame does: in full screen the frame may grow beyond the
// screen.
LRESULT CALLBACK FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = ::DefWindowProcA(hWnd, message, wParam, lParam);
    // Windows holds a window's size to the maximum track size, by default about that of the
    // screen. The full screen rectangle is larger by the borders and caption, so without this
    // raise it would be cut down. The default handling runs first, so nothing overwrites these
    // values.
    if (message == WM_GETMINMAXINFO && s_frame && s_frame->IsFullScreen()) {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const RECT& r = s_frame->GetFullScreenRect();
        info->ptMaxTrackSize.x = r.right - r.left;
        info->ptMaxTrackSize.y = r.bottom - r.top;
    }
    return result;
}

// The session's services as the tests script them.
using ScriptedServices = qvtest::ScriptedFrameServices;

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_services.Register();
        s_frame = &m_frame;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "QvTest Frame";
        ::RegisterClassA(&wc);
        m_menu = ::CreateMenu();
        ::AppendMenuA(m_menu, MF_STRING, 100, "&File");
        m_hWnd = ::CreateWindowExA(0, "QvTest Frame", "Flowsmith", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 500,
                                   360, nullptr, m_menu, ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
        CLIENTCREATESTRUCT ccs = {nullptr, 1000};
        m_hClient = ::CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200,
                                      100, m_hWnd, nullptr, ::GetModuleHandleA(nullptr), &ccs);
        ASSERT_NE(m_hClient, nullptr);
        // The wrapper takes over windows that the test made itself, and needs both handles before
        // a test calls it.
        m_frame.m_hWnd = m_hWnd;
        m_frame.SetMDIClient(m_hClient);
    }
    void TearDown() override
    {
        // The wrapper gives up its handle before the window goes. The menu and the MDI client are
        // destroyed along with the frame window.
        m_frame.m_hWnd = nullptr;
        ::DestroyWindow(m_hWnd);
        m_services.Unregister();
        s_frame = nullptr;
    }

    ScriptedServices m_services;
    HMENU m_menu = nullptr;
    HWND m_hWnd = nullptr;
    HWND m_hClient = nullptr;
    QvMainFrame m_frame;
};

TEST_F(MainFrameTest, FullScreenTwiceRestoresThePlacementExactly)
{
    for (bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximized" : "normal");
        ::ShowWindow(m_hWnd, maximized ? SW_MAXIMIZE : SW_SHOWNORMAL);
        WINDOWPLACEMENT before = {};
        before.length = sizeof before;
        ASSERT_TRUE(::GetWindowPlacement(m_hWnd, &before));
        // The count is compared as a difference, since the second round starts with the updates of
        // the first.
        const int updates = m_services.updates;

        m_frame.ToggleFullScreen();
        EXPECT_TRUE(m_frame.IsFullScreen());
        RECT expected;
        ::GetWindowRect(::GetDesktopWindow(), &expected);
        ::AdjustWindowRectEx(&expected, static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)), TRUE, 0);
        // AdjustWindowRectEx grows the desktop by borders, caption and one menu line. Adding the
        // menu height takes that line back: with the desktop's top at 0, the caption ends above
        // the screen and the menu bar starts at 0.
        expected.top += ::GetSystemMetrics(SM_CYMENU);
        EXPECT_TRUE(::EqualRect(&m_frame.GetFullScreenRect(), &expected));
        WINDOWPLACEMENT full = {};
        full.length = sizeof full;
        ASSERT_TRUE(::GetWindowPlacement(m_hWnd, &full));
        // Full screen is a normal window with a larger rectangle, even when the frame was
        // maximized before.
        EXPECT_EQ(full.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
        EXPECT_TRUE(::EqualRect(&full.rcNormalPosition, &expected));

        m_frame.ToggleFullScreen();
        EXPECT_FALSE(m_frame.IsFullScreen());
        WINDOWPLACEMENT after = {};
        after.length = sizeof after;
        ASSERT_TRUE(::GetWindowPlacement(m_hWnd, &after));
        EXPECT_EQ(after.showCmd, before.showCmd);
        EXPECT_EQ(after.flags, before.flags);
        EXPECT_TRUE(::EqualRect(&after.rcNormalPosition, &before.rcNormalPosition));
        EXPECT_EQ(after.ptMaxPosition.x, before.ptMaxPosition.x);
        EXPECT_EQ(after.ptMaxPosition.y, before.ptMaxPosition.y);
        EXPECT_EQ(after.ptMinPosition.x, before.ptMinPosition.x);
        EXPECT_EQ(after.ptMinPosition.y, before.ptMinPosition.y);
        // Each toggle updates the frame once, so going in and out makes two.
        EXPECT_EQ(m_services.updates, updates + 2);
        // The MDI client draws again.
        EXPECT_TRUE(::IsWindowVisible(m_hClient));
    }
}

TEST_F(MainFrameTest, MDIClientMovesToTheRectangle)
{
    // The rectangle is in the frame's client coordinates but is read back in screen coordinates,
    // hence the conversion below. Its size is 210 - 10 = 200 by 170 - 20 = 150.
    m_frame.MoveMDIClient(RECT{10, 20, 210, 170});
    RECT r;
    m_frame.GetMDIClientRect(&r);
    POINT topLeft = {10, 20};
    ::ClientToScreen(m_hWnd, &topLeft);
    EXPECT_EQ(r.left, topLeft.x);
    EXPECT_EQ(r.top, topLeft.y);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 150);
}

}  // namespace
