/*
 * Ties window handles to QvWnd objects and turns window messages into handler calls. Create leaves
 * its object in m_pNextWndToConnect and calls CreateWindowExA; the new window's first message
 * reaches QvWndProc, which enters the pair in a fixed table and clears the pointer. Later messages
 * find the object there and go through Dispatch to a handler, whose version here falls back on
 * DefWindowProcA. WM_NCDESTROY ends the pairing, so an object must outlive its window. The table,
 * the pending pointer and the refusal flag are shared without a lock, so the code counts on one
 * thread.
 */
#include "qvwnd.h"

#include "qvcheck.h"
#include "qvnfc.h"
#include "qvpntdc.h"

// Holds the object whose window is being made, from Create until that window's first message. It
// must be null at other times, as Create checks before using it.
QvWnd* QvWndImpl::m_pNextWndToConnect = nullptr;
QvWnd* QvWndImpl::m_pDesktopWindow = nullptr;
HINSTANCE QvWndImpl::m_hInstance = nullptr;

namespace {

// The window table: handles and their objects, allocated with the program.
HWND s_handles[QvWndImpl::kTableSize];
// Runs parallel to s_handles: the object at an index belongs to the handle at the same index, and
// indexes 0 to s_count - 1 are in use.
QvWnd* s_windows[QvWndImpl::kTableSize];
int s_count = 0;
// Set while a creation whose connection was refused winds down: the
// messages of its window go to the default procedure.
bool s_refusing = false;

// Appends without looking for an earlier entry of the handle, so Lookup must have found none.
// False means the table is full and nothing was stored.
bool Connect(HWND hWnd, QvWnd* pWnd)
{
    if (s_count == QvWndImpl::kTableSize)
        return false;
    s_handles[s_count] = hWnd;
    s_windows[s_count] = pWnd;
    ++s_count;
    return true;
}

// Moves the later pairs down one place so that the used part has no holes: taking out index 1 of 4
// moves 2 and 3 to 1 and 2. A handle that is not in the table changes nothing.
void Disconnect(HWND hWnd)
{
    for (int i = 0; i < s_count; ++i)
        if (s_handles[i] == hWnd) {
            for (int j = i + 1; j < s_count; ++j) {
                s_handles[j - 1] = s_handles[j];
                s_windows[j - 1] = s_windows[j];
            }
            --s_count;
            return;
        }
}

}  // namespace

// Null is an ordinary answer: QvWndProc takes it as the sign of a window not yet connected.
QvWnd* QvWndImpl::Lookup(HWND hWnd)
{
    for (int i = 0; i < s_count; ++i)
        if (s_handles[i] == hWnd)
            return s_windows[i];
    return nullptr;
}

int QvWndImpl::ConnectedCount()
{
    return s_count;
}

// Windows calls this, and a C++ exception must not pass through its frames, so whatever a handler
// throws ends here and the message is answered with 0. For WM_NCCREATE that answer stops the
// creation.
LRESULT CALLBACK QvWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        QvWnd* pWnd = QvWndImpl::Lookup(hWnd);
        if (!pWnd) {
            const bool connecting = message == WM_NCCREATE || message == WM_GETMINMAXINFO;
            if (s_refusing) {
                // The refused window is taken down again without its object.
                if (message == WM_NCCREATE)
                    return FALSE;
                return ::DefWindowProcA(hWnd, message, wParam, lParam);
            }
            // A top-level window hears WM_GETMINMAXINFO first, a child
            // WM_NCCREATE.
            QV_CHECK(connecting);
            QV_CHECK(QvWndImpl::m_pNextWndToConnect != 0);
            if (!Connect(hWnd, QvWndImpl::m_pNextWndToConnect)) {
                // Every pair is in use: the creation fails.
                ::OutputDebugStringA("QvWndProc: window table full, creation refused\n");
                // No answer to WM_GETMINMAXINFO can stop a creation, so the flag carries the
                // refusal on to the WM_NCCREATE that follows, where FALSE does.
                s_refusing = true;
                QvWndImpl::m_pNextWndToConnect = nullptr;
                if (message == WM_NCCREATE)
                    return FALSE;
                return ::DefWindowProcA(hWnd, message, wParam, lParam);
            }
            pWnd = QvWndImpl::m_pNextWndToConnect;
            pWnd->m_hWnd = hWnd;
            // Cleared before the message is dispatched, because a handler such as OnCreate may
            // make child windows and Create insists on a null pointer.
            QvWndImpl::m_pNextWndToConnect = nullptr;
        }
        QV_CHECK(pWnd != 0);
        QV_CHECK(::IsWindow(pWnd->m_hWnd));
        return pWnd->m_pImpl->Dispatch(message, wParam, lParam);
    } catch (...) {
        ::OutputDebugStringA("QvWndProc: an exception stopped the handling of a window message\n");
        return 0;
    }
}

LRESULT QvWndImpl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    QvWnd* w = m_pWnd;
    // Mouse positions left of or above the window are negative.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_CREATE: {
        LRESULT lR = w->OnCreate(reinterpret_cast<LPCREATESTRUCTA>(lParam));
        QV_CHECK(lR == 0);
        return lR;
    }
    case WM_SIZE:
        // Width and height are unsigned words; the signed x and y would turn a width of 40000 into
        // -25536.
        w->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        w->OnPaint();
        return 0;
    case WM_CLOSE:
        w->OnClose();
        return 0;
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == static_cast<UINT>(TCN_SELCHANGE)) {
            w->OnTabSelChange();
            return 0;
        }
        if (hdr->code == static_cast<UINT>(LVN_BEGINDRAG)) {
            w->OnBeginDrag(reinterpret_cast<NMLISTVIEW*>(lParam));
            return 0;
        }
        return ::DefWindowProcA(w->m_hWnd, message, wParam, lParam);
    }
    case WM_NCDESTROY: {
        // Kept in a local because m_hWnd is cleared before Disconnect needs the handle.
        HWND hWnd = w->m_hWnd;
        // This is the last message a window gets, so a DC still held from GetDC is given back
        // while the handle is valid. Deleting the wrapper would not release it.
        if (m_pDC) {
            ::ReleaseDC(hWnd, m_pDC->m_hDC);
            delete m_pDC;
            m_pDC = nullptr;
        }
        LRESULT lR = ::DefWindowProcA(hWnd, message, wParam, lParam);
        w->m_hWnd = nullptr;
        Disconnect(hWnd);
        QV_CHECK(lR == 0);
        return lR;
    }
    case WM_NCHITTEST:
        // This position is in screen coordinates, while the mouse messages below carry client
        // coordinates.
        return w->OnNcHitTest(x, y);
    case WM_MOUSEMOVE:
        w->OnMouseMove(static_cast<UINT>(wParam), x, y);
        return 0;
    case WM_LBUTTONDOWN:
        w->OnLButtonDown(static_cast<UINT>(wParam), x, y);
        return 0;
    case WM_LBUTTONUP:
        w->OnLButtonUp(static_cast<UINT>(wParam), x, y);
        return 0;
    case WM_LBUTTONDBLCLK:
        w->OnLButtonDblClk(static_cast<UINT>(wParam), x, y);
        return 0;
    case QVWM_PALETTE_ADDITEM:
        w->OnPaletteAddItem(lParam);
        return 0;
    case QVWM_PALETTE_CLEARITEMS:
        w->OnPaletteClearItems();
        return 0;
    case QVWM_PALETTE_ADDTAB:
        w->OnPaletteAddTab(wParam, lParam);
        return 0;
    case QVWM_PALETTE_SELECTTAB:
        w->OnPaletteSelectTab(wParam);
        return 0;
    case QVWM_PALETTE_CLEARALL:
        w->OnPaletteClearAll();
        return 0;
    default:
        return ::DefWindowProcA(w->m_hWnd, message, wParam, lParam);
    }
}

QvWnd::QvWnd() : m_pImpl(new QvWndImpl(this)) {}

// The window must be gone first: WM_NCDESTROY or Destroy has set the handle to null.
QvWnd::~QvWnd()
{
    QV_CHECK(m_hWnd == 0);
    delete m_pImpl->m_pDC;
    delete m_pImpl;
}

BOOL QvWnd::Create(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                   int width, int height, HWND hWndParent, HMENU hMenuOrId, void* param)
{
    QV_CHECK(QvWndImpl::m_pNextWndToConnect == 0);
    QvWndImpl::m_pNextWndToConnect = this;
    QV_CHECK(::IsWindow(hWndParent));
    // Window classes are looked up by module, so the parent's instance is used to find className.
    // This is why a valid parent is required.
    QvWndImpl::m_hInstance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(hWndParent, GWLP_HINSTANCE));
    HWND hWnd = ::CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, hWndParent,
                                  hMenuOrId, QvWndImpl::m_hInstance, param);
    // CreateWindowExA sends the messages of a refused window before it returns, so the refusal
    // ends here and the next creation starts afresh.
    s_refusing = false;
    // Either the creation failed or the class has a window procedure of its own, such as a system
    // control. In the second case no message came through QvWndProc, so the handle is stored here
    // and the window stays out of the table.
    if (!hWnd || reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) != QvWndProc) {
        m_hWnd = hWnd;
        QvWndImpl::m_pNextWndToConnect = nullptr;
    } else {
        QV_CHECK(hWnd == m_hWnd);
    }
    return TRUE;
}

LRESULT QvWnd::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL QvWnd::Destroy()
{
    QV_CHECK(::IsWindow(m_hWnd));
    BOOL result = ::DestroyWindow(m_hWnd);
    // Needed for windows outside the table, whose WM_NCDESTROY does not reach Dispatch.
    m_hWnd = nullptr;
    return result;
}

void QvWnd::OnClose()
{
    // The default answer to WM_CLOSE destroys the window, which leads on to WM_NCDESTROY and the
    // end of the pairing.
    Default(WM_CLOSE, 0, 0);
}

LRESULT QvWnd::OnCreate(LPCREATESTRUCTA pCreate)
{
    return Default(WM_CREATE, 0, reinterpret_cast<LPARAM>(pCreate));
}

void QvWnd::OnReserved(int) {}

void QvWnd::OnLButtonDown(UINT keys, int x, int y)
{
    // MAKELPARAM keeps the low 16 bits of each value, so a negative position survives the round
    // trip: -5 becomes 0xFFFB and is read back as -5.
    Default(WM_LBUTTONDOWN, keys, MAKELPARAM(x, y));
}

void QvWnd::OnLButtonDblClk(UINT keys, int x, int y)
{
    Default(WM_LBUTTONDBLCLK, keys, MAKELPARAM(x, y));
}

void QvWnd::OnLButtonUp(UINT keys, int x, int y)
{
    Default(WM_LBUTTONUP, keys, MAKELPARAM(x, y));
}

void QvWnd::OnMouseMove(UINT keys, int x, int y)
{
    Default(WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
}

LRESULT QvWnd::OnNcHitTest(int x, int y)
{
    return Default(WM_NCHITTEST, 0, MAKELPARAM(x, y));
}

void QvWnd::OnPaint()
{
    // The default handling validates the update region. An override has to do so too, for instance
    // through QvPaintDC, or Windows keeps sending WM_PAINT.
    Default(WM_PAINT, 0, 0);
}

void QvWnd::OnSize(UINT type, int cx, int cy)
{
    Default(WM_SIZE, type, MAKELPARAM(cx, cy));
}

void QvWnd::OnBeginDrag(NMLISTVIEW*)
{
    // A negated string literal is false, so the check fails whenever this version is reached; a
    // window with a list has to override it.
    QV_CHECK(!"OnBeginDrag of a window without a list");
    Default(WM_NOTIFY, 0, 0);
}

void QvWnd::OnTabSelChange()
{
    QV_CHECK(!"OnTabSelChange of a window without tabs");
    Default(WM_NOTIFY, 0, 0);
}

void QvWnd::OnPaletteAddItem(LPARAM lParam)
{
    QV_CHECK(!"palette message to a window that is not the palette's");
    Default(QVWM_PALETTE_ADDITEM, 0, lParam);
}

void QvWnd::OnPaletteClearItems()
{
    QV_CHECK(!"palette message to a window that is not the palette's");
    Default(QVWM_PALETTE_CLEARITEMS, 0, 0);
}

void QvWnd::OnPaletteAddTab(WPARAM, LPARAM)
{
    QV_CHECK(!"palette message to a window that is not the palette's");
    Default(QVWM_PALETTE_ADDTAB, 0, 0);
}

void QvWnd::OnPaletteSelectTab(WPARAM)
{
    QV_CHECK(!"palette message to a window that is not the palette's");
    Default(QVWM_PALETTE_SELECTTAB, 0, 0);
}

void QvWnd::OnPaletteClearAll()
{
    QV_CHECK(!"palette message to a window that is not the palette's");
    Default(QVWM_PALETTE_CLEARALL, 0, 0);
}

void QvWnd::GetWindowRect(RECT* pRect) const
{
    QV_CHECK(::IsWindow(m_hWnd));
    ::GetWindowRect(m_hWnd, pRect);
}

void QvWnd::GetClientRect(RECT* pRect) const
{
    QV_CHECK(::IsWindow(m_hWnd));
    ::GetClientRect(m_hWnd, pRect);
}

BOOL QvWnd::LockWindowUpdate()
{
    QV_CHECK(::IsWindow(m_hWnd));
    return ::LockWindowUpdate(m_hWnd);
}

BOOL QvWnd::UnlockWindowUpdate()
{
    // Windows keeps a single update lock for the whole desktop, so no handle of this window is
    // needed to lift it.
    return ::LockWindowUpdate(nullptr);
}

BOOL QvWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

BOOL QvWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    // The right and bottom edges lie outside the rectangle: 10, 20, 110, 70 gives a size of 100 x
    // 50.
    return ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL QvWnd::SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // With SWP_NOZORDER Windows ignores hWndInsertAfter, so this call cannot change the stacking
    // order.
    QV_CHECK(flags & SWP_NOZORDER);
    return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, flags);
}

void QvWnd::ScreenToClient(POINT* pPoint) const
{
    ::ScreenToClient(m_hWnd, pPoint);
}

void QvWnd::ClientToScreen(POINT* pPoint) const
{
    ::ClientToScreen(m_hWnd, pPoint);
}

// Treats the rectangle as two corner points, which works because left and top, and right and
// bottom, lie next to each other as in a POINT.
void QvWnd::ScreenToClient(RECT* pRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&pRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&pRect->right));
}

void QvWnd::SetParent(QvWnd* pNewParent)
{
    QV_CHECK(pNewParent != 0 && ::IsWindow(pNewParent->m_hWnd));
    ::SetParent(m_hWnd, pNewParent->m_hWnd);
}

void QvWnd::InvalidateRect(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

// One DC is kept per object and handed out again until it is released. Calls are not counted, so a
// single ReleaseDC ends it for every holder.
QvDC* QvWnd::GetDC()
{
    if (!m_pImpl->m_pDC)
        m_pImpl->m_pDC = new QvDC(::GetDC(m_hWnd));
    return m_pImpl->m_pDC;
}

QvDC* QvWnd::GetDCEx(DWORD flags)
{
    // Shares the cache with GetDC, so the flags count just when no DC is held yet.
    if (!m_pImpl->m_pDC)
        m_pImpl->m_pDC = new QvDC(::GetDCEx(m_hWnd, nullptr, flags));
    return m_pImpl->m_pDC;
}

int QvWnd::ReleaseDC(QvDC* pDC)
{
    QV_CHECK(pDC != 0);
    int result = ::ReleaseDC(m_hWnd, pDC->m_hDC);
    // The cached wrapper is deleted here and the caller's pointer is dead afterwards. Another
    // wrapper remains the caller's to delete.
    if (pDC == m_pImpl->m_pDC) {
        delete m_pImpl->m_pDC;
        m_pImpl->m_pDC = nullptr;
    }
    return result;
}

LRESULT QvWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    QV_CHECK(::IsWindow(m_hWnd));
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

// Made at the first call and kept. The handle is set directly, without Connect, so messages of the
// desktop window do not come to this object.
QvWnd* QvWnd::GetDesktopWindow()
{
    if (!QvWndImpl::m_pDesktopWindow) {
        QvWndImpl::m_pDesktopWindow = new QvWnd;
        QvWndImpl::m_pDesktopWindow->m_hWnd = ::GetDesktopWindow();
    }
    QV_CHECK(::IsWindow(QvWndImpl::m_pDesktopWindow->m_hWnd));
    return QvWndImpl::m_pDesktopWindow;
}

// QvPaintDC

QvPaintDC::QvPaintDC(QvWnd* pWnd) : m_pWnd(pWnd)
{
    QV_CHECK(pWnd != 0 && ::IsWindow(pWnd->m_hWnd));
    m_hDC = ::BeginPaint(pWnd->m_hWnd, &m_ps);
}

// EndPaint needs the same window and the same m_ps that BeginPaint filled, so the window must
// outlive this object.
QvPaintDC::~QvPaintDC()
{
    ::EndPaint(m_pWnd->m_hWnd, &m_ps);
}
