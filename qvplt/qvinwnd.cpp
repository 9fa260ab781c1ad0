/*
 * Makes the child window that holds the palette's contents. The first Create registers the window
 * class and stores its name, which later calls reuse, and Destroy clears the handle so that the
 * object can be told apart from one with a live window.
 */
#include "qvinwnd.h"

#include "qvcheck.h"

#include <cstring>

namespace {
// Empty until the class is registered.
char s_className[32] = "";
}

const char* QvInnerWnd::GetClassName()
{
    return s_className;
}

BOOL QvInnerWnd::Create(int x, int y, int width, int height, HWND hWndParent)
{
    if (!s_className[0]) {
        WNDCLASSA wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = QvWndProc;
        // The class is registered for the parent window's module, so the parent must already
        // exist.
        wc.hInstance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(hWndParent, GWLP_HINSTANCE));
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
        wc.lpszClassName = "QvInnerWnd Class";
        ATOM atom = ::RegisterClassA(&wc);
        QV_CHECK(atom != 0);
        // Filled in only after registration, because a non-empty name is what makes later calls
        // skip it.
        std::strcpy(s_className, "QvInnerWnd Class");
    }
    return QvWnd::Create(0, s_className, "InnerWnd", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x,
                         y, width, height, hWndParent, nullptr, nullptr);
}

BOOL QvInnerWnd::Create(const RECT& rect, HWND hWndParent)
{
    return Create(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, hWndParent);
}

BOOL QvInnerWnd::Destroy()
{
    BOOL result = QvWnd::Destroy();
    m_hWnd = nullptr;
    return result;
}
