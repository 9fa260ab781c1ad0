// The palette's inner window: registered once, connected while it lives.
#include <gtest/gtest.h>

#include "qvinwnd.h"

namespace {

TEST(InnerWndTest, RegistersItsClassOnceAndConnects)
{
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    // Holds only while nothing earlier in the process has created an inner window.
    EXPECT_STREQ(QvInnerWnd::GetClassName(), "");
    // Round 0 registers the class, and the later ones must manage with it already there. Round 1
    // takes the RECT overload: 5 to 105 and 6 to 56 give the same 100 by 50, so one set of
    // expectations serves both.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QvInnerWnd inner;
        if (i % 2)
            inner.Create(RECT{5, 6, 105, 56}, parent);
        else
            inner.Create(5, 6, 100, 50, parent);
        ASSERT_NE(inner.m_hWnd, nullptr);
        EXPECT_STREQ(QvInnerWnd::GetClassName(), "QvInnerWnd Class");
        EXPECT_EQ(QvWndImpl::Lookup(inner.m_hWnd), &inner);
        char text[32];
        ::GetWindowTextA(inner.m_hWnd, text, sizeof text);
        EXPECT_STREQ(text, "InnerWnd");
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrA(inner.m_hWnd, GWL_STYLE)) &
                      (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
                  static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
        WNDCLASSA wc;
        // Found under the test's own module because the parent was created with that instance.
        ASSERT_TRUE(::GetClassInfoA(::GetModuleHandleA(nullptr), "QvInnerWnd Class", &wc));
        EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
        EXPECT_EQ(wc.hbrBackground, ::GetStockObject(LTGRAY_BRUSH));
        RECT r;
        inner.GetClientRect(&r);
        // The style has no border, so the client area equals the size asked for.
        EXPECT_EQ(r.right, 100);
        EXPECT_EQ(r.bottom, 50);
        // Kept because Destroy clears the member, and the lookup afterwards needs the old handle.
        HWND hWnd = inner.m_hWnd;
        EXPECT_TRUE(inner.Destroy());
        EXPECT_EQ(inner.m_hWnd, nullptr);
        EXPECT_EQ(QvWndImpl::Lookup(hWnd), nullptr);
    }
    EXPECT_EQ(QvWndImpl::ConnectedCount(), 0);
    ::DestroyWindow(parent);
}

}  // namespace
