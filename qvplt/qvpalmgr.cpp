/*
 * Docks the block palette beside the MDI client or floats it over the main frame, and keeps the
 * client's rectangle in step. The flag m_bFloating selects the position and stored size wherever
 * the two states differ. Changing it goes through RebuildPalette, which makes a new palette
 * window, moves the contents window into it and then resizes the MDI client. QvDragWnd passes its
 * messages in here: a press runs DragLoop until the release, a double click toggles the state, and
 * a size change reaches OnPaletteSize.
 */
#include "qvpalmgr.h"

#include <cstring>

#include "qvcheck.h"
#include "qvdrgwnd.h"
#include "qvfrmsrv.h"
#include "qvintabw.h"
#include "qvinwnd.h"
#include "qvmnfrm.h"
#include "qvmodsrv.h"
#include "qvnfc.h"
#include "qvservice.h"

namespace {

// Must stay equal to the literal class name that QvDragWnd::Create passes.
const char kPaletteClass[] = "Palette Class";

// A rectangle's top-left corner in the frame's client coordinates.
POINT FrameClientTopLeft(QvMainFrame* pFrame, const RECT& screen)
{
    POINT pt = {screen.left, screen.top};
    ::ScreenToClient(pFrame->m_hWnd, &pt);
    return pt;
}

}  // namespace

QvPaletteManager::QvPaletteManager(QvMainFrame* pMainFrame) : m_pMainFrame(pMainFrame) {}

QvPaletteManager::~QvPaletteManager()
{
    delete[] m_pszClassName;
}

QvInnerWnd* QvPaletteManager::CreateInnerWnd()
{
    // The negated literal is false, so the check fails whenever a derived manager does not
    // override this.
    QV_CHECK(!"a palette manager makes its own contents window");
    return nullptr;
}

void QvPaletteManager::RegisterPaletteClass()
{
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = QvWndProc;
    wc.hInstance = QvServices::Get<QvModuleServices>().GetInstance();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_SIZEALL);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kPaletteClass;
    ATOM a = ::RegisterClassA(&wc);
    // Another manager may have registered the class in this process; finding it then counts as
    // success.
    if (!a && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
        a = static_cast<ATOM>(::GetClassInfoA(wc.hInstance, kPaletteClass, &wc));
    QV_CHECK((a != 0));
    m_pszClassName = new char[sizeof kPaletteClass];
    std::strcpy(m_pszClassName, kPaletteClass);
}

// Floating, the contents fill the client area. Docked, they leave room for the edges and the grip
// that QvDragWnd::OnPaint draws: with 2-pixel system edges and a client width of 213, left is 8
// and right is 205 less kGrip.
void QvPaletteManager::GetInnerRect(RECT* pRect) const
{
    QV_CHECK(m_pPalette != 0);
    m_pPalette->GetClientRect(pRect);
    if (m_bFloating)
        return;
    ::InflateRect(pRect, -6, -6);
    pRect->right -= QvDragWnd::kGrip;
    ::InflateRect(pRect, -::GetSystemMetrics(SM_CXEDGE), -::GetSystemMetrics(SM_CYEDGE));
}

void QvPaletteManager::CreatePalette()
{
    if (!m_pszClassName)
        RegisterPaletteClass();
    // A caller replacing a palette must clear m_pPalette first, as RebuildPalette does.
    QV_CHECK((m_pPalette == 0));
    m_pPalette = new QvDragWnd(this);
    int x, y, width, height;
    if (m_bFloating) {
        x = m_ptFloat.x;
        y = m_ptFloat.y;
        width = m_sizeFloat.cx;
        height = m_sizeFloat.cy;
    } else {
        RECT mdi;
        m_pMainFrame->GetMDIClientRect(&mdi);
        // Docked, the palette takes its top and height from the MDI client; only its width is
        // remembered.
        m_ptDocked.y = FrameClientTopLeft(m_pMainFrame, mdi).y;
        m_sizeDocked.cy = mdi.bottom - mdi.top;
        x = m_ptDocked.x;
        y = m_ptDocked.y;
        width = m_sizeDocked.cx;
        height = m_sizeDocked.cy;
    }
    m_pPalette->Create("Block palette", x, y, width, height, m_pMainFrame->m_hWnd, m_bFloating);
    QV_CHECK(::IsWindow(m_pPalette->m_hWnd));
    RECT inner;
    GetInnerRect(&inner);
    // On a rebuild the contents window survives and changes parent, so its tabs and blocks need
    // not be filled in again.
    if (m_pInnerWnd) {
        m_pInnerWnd->SetParent(m_pPalette);
        m_pInnerWnd->MoveWindow(inner, TRUE);
    } else {
        m_pInnerWnd = CreateInnerWnd();
        m_pInnerWnd->Create(inner, m_pPalette->m_hWnd);
    }
    QvServices::Get<QvFrameServices>().UpdateCommands();
}

void QvPaletteManager::DestroyPalette()
{
    // The contents go first, while their parent window still exists; destroying the parent would
    // destroy the child window along with it.
    if (m_pInnerWnd) {
        m_pInnerWnd->Destroy();
        delete m_pInnerWnd;
        m_pInnerWnd = nullptr;
    }
    if (m_pPalette) {
        QvDragWnd* pPalette = m_pPalette;
        // Cleared before the window goes, so that a size message arriving during destruction makes
        // OnPaletteSize return at once.
        m_pPalette = nullptr;
        pPalette->Destroy();
        delete pPalette;
    }
    QvServices::Get<QvFrameServices>().UpdateCommands();
}

void QvPaletteManager::OnFrameClose()
{
    DestroyPalette();
}

void QvPaletteManager::ToggleDock()
{
    m_bFloating = !m_bFloating;
    RebuildPalette();
}

void QvPaletteManager::RebuildPalette()
{
    // The old window is kept until CreatePalette has moved the contents into the new one;
    // destroyed earlier, it would take them with it.
    QvDragWnd* pOld = m_pPalette;
    m_pPalette = nullptr;
    CreatePalette();
    if (pOld) {
        pOld->Destroy();
        delete pOld;
    }

    RECT mdi;
    m_pMainFrame->GetMDIClientRect(&mdi);
    // Floating gives the docked width back to the MDI client, docking takes it away. With a docked
    // width of 213, a client spanning 213 to 1000 grows to 0 to 1000, and shrinks back on docking.
    const int width = mdi.right - mdi.left, height = mdi.bottom - mdi.top;
    const int top = FrameClientTopLeft(m_pMainFrame, mdi).y;
    RECT moved;
    if (m_bFloating)
        moved = {m_ptDocked.x, top, m_ptDocked.x + width + m_sizeDocked.cx, top + height};
    else
        moved = {m_sizeDocked.cx, top, width, top + height};
    m_pMainFrame->MoveMDIClient(moved);
}

void QvPaletteManager::Relayout(int frameWidth, int)
{
    if (m_bFloating || !m_pPalette)
        return;
    RECT mdi;
    m_pMainFrame->GetMDIClientRect(&mdi);
    const int top = FrameClientTopLeft(m_pMainFrame, mdi).y;
    // Stored before the move below, whose size message reaches OnPaletteSize: the sizes then match
    // and the MDI client is not moved from there as well.
    m_sizeDocked.cy = mdi.bottom - mdi.top;
    m_pPalette->InvalidateRect(TRUE);
    m_pPalette->MoveWindow(0, top, m_sizeDocked.cx, m_sizeDocked.cy);
    RECT moved = {m_sizeDocked.cx, top, frameWidth, top + m_sizeDocked.cy};
    m_pMainFrame->MoveMDIClient(moved);
    if (m_pInnerWnd) {
        RECT inner;
        GetInnerRect(&inner);
        m_pInnerWnd->MoveWindow(inner, TRUE);
    }
}

void QvPaletteManager::OnPaletteSize(int width, int height)
{
    if (!m_pPalette || !m_pPalette->m_hWnd)
        return;
    if (m_bFloating) {
        RECT rect;
        // The size passed in is the client area's, but a floating palette is created and moved by
        // its outer size, so that is what is stored.
        m_pPalette->GetWindowRect(&rect);
        m_sizeFloat = {rect.right - rect.left, rect.bottom - rect.top};
    } else {
        RECT mdi;
        m_pMainFrame->GetMDIClientRect(&mdi);
        POINT topLeft = FrameClientTopLeft(m_pMainFrame, mdi);
        RECT moved = {topLeft.x, topLeft.y, topLeft.x + mdi.right - mdi.left, topLeft.y + mdi.bottom - mdi.top};
        // Only the left edge follows the palette's width: widening it from 213 to 250 moves the
        // edge 37 pixels right and leaves the right edge in place.
        moved.left += width - m_sizeDocked.cx;
        moved.bottom += height - m_sizeDocked.cy;
        // Compared before m_sizeDocked is overwritten.
        const bool changed = width != m_sizeDocked.cx || height != m_sizeDocked.cy;
        m_sizeDocked = {width, height};
        m_pPalette->InvalidateRect(TRUE);
        if (changed)
            m_pMainFrame->MoveMDIClient(moved);
    }
    if (m_pInnerWnd && m_pInnerWnd->m_hWnd) {
        RECT inner;
        GetInnerRect(&inner);
        m_pInnerWnd->MoveWindow(inner, TRUE);
    }
}

// DrawFocusRect inverts pixels, so drawing a rectangle a second time erases it. Each pass removes
// one ring of the last outline and draws one of the new, each ring a pixel further in, which gives
// a border three pixels thick.
void QvPaletteManager::DrawOutline(const RECT& rect)
{
    RECT level = rect;
    RECT old = m_rcLast;
    for (int i = 0; i < 3; ++i) {
        if (!m_bFirstDraw)
            ::DrawFocusRect(*m_pDragDC, &old);
        ::DrawFocusRect(*m_pDragDC, &level);
        ::InflateRect(&level, -1, -1);
        ::InflateRect(&old, -1, -1);
    }
    m_bFirstDraw = FALSE;
    m_rcLast = rect;
}

void QvPaletteManager::DragLoop()
{
    QV_CHECK(m_pPalette != 0);
    m_bDragging = TRUE;
    RECT r0;
    m_pPalette->GetWindowRect(&r0);
    HWND hPalette = m_pPalette->m_hWnd;
    ::SetCapture(hPalette);
    QvWnd* pDesktop = QvWnd::GetDesktopWindow();
    BOOL locked = pDesktop->LockWindowUpdate();
    // While the desktop is locked, only a DC obtained with DCX_LOCKWINDOWUPDATE can draw. The lock
    // fails if another window holds it, and then neither the flag nor the unlock applies.
    m_pDragDC = pDesktop->GetDCEx(DCX_WINDOW | DCX_CACHE | (locked ? DCX_LOCKWINDOWUPDATE : 0));
    QV_CHECK((m_pDragDC != 0));
    m_bFirstDraw = TRUE;
    bool moved = false;
    m_bWouldFloat = m_bFloating;

    // Ends the loop: the outline goes, the mouse and the desktop are free.
    auto finish = [&]() {
        // Drawing the last outline again erases it, which has to happen before the DC is released.
        if (!m_bFirstDraw) {
            RECT old = m_rcLast;
            for (int i = 0; i < 3; ++i) {
                ::DrawFocusRect(*m_pDragDC, &old);
                ::InflateRect(&old, -1, -1);
            }
        }
        m_bDragging = FALSE;
        ::ReleaseCapture();
        if (locked)
            QvWnd::UnlockWindowUpdate();
        pDesktop->ReleaseDC(m_pDragDC);
        m_pDragDC = nullptr;
    };

    while (m_bDragging) {
        MSG msg;
        BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        // A quit message is posted again for the outer message loop; an error, -1, only ends the
        // drag. The palette stays where it was in both cases.
        if (got == 0 || got == -1) {
            // The application still ends.
            if (got == 0)
                ::PostQuitMessage(static_cast<int>(msg.wParam));
            finish();
            return;
        }
        const POINT p = msg.pt;
        if (msg.message == WM_MOUSEMOVE) {
            if (!moved) {
                // Offset from the pointer to the palette's corner, normally zero or negative,
                // fixed at the first move.
                m_dx = r0.left - p.x;
                m_dy = r0.top - p.y;
                moved = true;
            }
            RECT mdi;
            m_pMainFrame->GetMDIClientRect(&mdi);
            int width, height;
            // Docks while the left third of the starting width lies wholly left of the MDI client.
            // A docked palette 213 wide with the client at screen x 313 has a third of 71, so it
            // floats once its left edge reaches 242.
            if (p.x + m_dx + ::MulDiv(r0.right - r0.left, 1, 3) < mdi.left) {
                width = m_sizeDocked.cx;
                height = mdi.bottom - mdi.top;
                m_bWouldFloat = FALSE;
            } else {
                width = m_sizeFloat.cx;
                height = m_sizeFloat.cy;
                m_bWouldFloat = TRUE;
                // A grab point outside the floating size is brought back to its middle, or the
                // outline would not be under the pointer. Grabbed 300 pixels down a tall docked
                // palette, with a floating height of 244, m_dy goes from -300 to -122.
                if (-m_dx > m_sizeFloat.cx)
                    m_dx = -(m_sizeFloat.cx / 2);
                if (-m_dy > m_sizeFloat.cy)
                    m_dy = -(m_sizeFloat.cy / 2);
            }
            RECT outline = {p.x + m_dx, p.y + m_dy, p.x + m_dx + width, p.y + m_dy + height};
            if (m_bFirstDraw || !::EqualRect(&outline, &m_rcLast))
                DrawOutline(outline);
        } else if (msg.message == WM_LBUTTONUP) {
            const bool drawn = !m_bFirstDraw;
            finish();
            // A release without a move leaves the palette as it was.
            if (!moved || !drawn)
                return;
            const POINT n = {p.x + m_dx, p.y + m_dy};
            // Docked and floating windows differ in style and parentage, so a change of state
            // needs a rebuild; a palette that stays floating is just moved, and one that stays
            // docked is left alone.
            if (m_bWouldFloat != m_bFloating) {
                m_bFloating = m_bWouldFloat;
                if (m_bFloating)
                    m_ptFloat = n;
                RebuildPalette();
            } else if (m_bFloating) {
                m_ptFloat = n;
                m_pPalette->MoveWindow(n.x, n.y, m_sizeFloat.cx, m_sizeFloat.cy, TRUE);
            }
            return;
        } else {
            ::DispatchMessageA(&msg);
        }
    }
}

QvInnerWnd* QvTabPaletteMgr::CreateInnerWnd()
{
    // CreatePalette asks for this only when it has no contents window; DestroyPalette deletes it.
    return new QvInTabWnd;
}
