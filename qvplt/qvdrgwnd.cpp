#include "qvdrgwnd.h"

#include "qvpalmgr.h"
#include "qvpntdc.h"

BOOL QvDragWnd::Create(const char* caption, int x, int y, int width, int height, HWND hWndParent, BOOL floating)
{
    DWORD exStyle = 0;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (floating) {
        exStyle = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW;
        style = WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE | WS_CLIPSIBLINGS |
                WS_CLIPCHILDREN;
    }
    return QvWnd::Create(exStyle, "Palette Class", caption, style, x, y, width, height, hWndParent, nullptr,
                         nullptr);
}

void QvDragWnd::OnClose()
{
    // Docked, the palette is part of the frame: the palette command takes
    // it away, no close from outside. Floating, its close box closes it,
    // but not under a modal window of the designer, its owner disabled.
    const HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!m_pManager->IsFloating() || (hOwner != nullptr && !::IsWindowEnabled(hOwner))) {
        ::MessageBeep(MB_OK);
        return;
    }
    // Deletes this object; nothing may touch it afterwards.
    m_pManager->DestroyPalette();
}

void QvDragWnd::OnLButtonDown(UINT, int, int)
{
    m_pManager->DragLoop();
}

void QvDragWnd::OnLButtonDblClk(UINT, int, int)
{
    m_pManager->ToggleDock();
}

LRESULT QvDragWnd::OnNcHitTest(int x, int y)
{
    LRESULT hit = Default(WM_NCHITTEST, 0, MAKELPARAM(x, y));
    if (hit == HTCAPTION)
        return HTCLIENT;
    if (hit == HTCLIENT) {
        RECT rect;
        GetWindowRect(&rect);
        if (x >= rect.right - kGrip)
            return HTRIGHT;
    }
    return hit;
}

void QvDragWnd::OnPaint()
{
    QvPaintDC dc(this);
    RECT rect;
    GetClientRect(&rect);
    rect.right += 2;
    ::DrawEdge(dc, &rect, EDGE_RAISED, BF_RIGHT);
    rect.right -= kGrip;
    ::DrawEdge(dc, &rect, EDGE_SUNKEN, BF_TOP | BF_RIGHT | BF_BOTTOM);
}

void QvDragWnd::OnSize(UINT, int cx, int cy)
{
    m_pManager->OnPaletteSize(cx, cy);
}
