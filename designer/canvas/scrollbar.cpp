// The scroll-bar pane: binds itself to its canvas at set-up and passes a
// new position on when the thumb is let go or a line or page was asked for.
#include "canvas/scrollbar.h"

#include <owl/applicat.h>

#include <new>

#include "canvas/canvstr.h"
#include "objects/objstr.h"
#include "qvlstctl.h"
#include "qvmsgbox.h"

ScrollBar::ScrollBar(TWindow* pParent, const PaneLayout& entry, ShellServices& shell, bool horizontal)
    : ChildWindow(pParent, entry, shell), m_horizontal(horizontal)
{
    m_pControl = new (std::nothrow) TScrollBar(this, 1, 0, 0, Attr.W, Attr.H, horizontal);
    if (m_pControl == nullptr)
        UIMessageBoxRes(IDS_CANVAS_NOMEM_SCROLLBAR, nullptr, MB_OK | MB_ICONEXCLAMATION);
    else
        m_pControl->Attr.Style &= ~(WS_GROUP | WS_TABSTOP);
}

int ScrollBar::GetPaneType()
{
    return PANE_HORZ_SCROLL;
}

void ScrollBar::Rebuild() {}

int ScrollBar::GetPosition() const
{
    return m_pControl != nullptr ? m_pControl->GetPosition() : 0;
}

void ScrollBar::SetupWindow()
{
    ChildWindow::SetupWindow();
    // The control is the system's: a close from outside would take it.
    if (m_pControl != nullptr)
        QvRefuseClose(m_pControl->GetHandle());
    // The canvas of the same program window that the entry names.
    if (Parent == nullptr)
        return;
    for (HWND hChild = ::GetWindow(Parent->GetHandle(), GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        auto* pPane = dynamic_cast<ObjectChild*>(TWindow::GetWindowPtr(hChild));
        if (pPane != nullptr && pPane->GetPaneType() == GetLayoutEntry().owner) {
            m_pCanvas = pPane;
            pPane->SetScrollBar(this, m_horizontal);
            break;
        }
    }
}

void ScrollBar::SetRange(int minimum, int maximum, int lineStep, int pageStep)
{
    if (m_pControl == nullptr)
        return;
    m_pControl->SetRange(minimum, maximum);
    m_pControl->LineMagnitude = lineStep;
    m_pControl->PageMagnitude = pageStep;
}

LRESULT ScrollBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        if (m_pControl != nullptr && m_pControl->GetHandle() != nullptr)
            ::SetWindowPos(m_pControl->GetHandle(), nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const LRESULT result = ChildWindow::WindowProc(msg, wParam, lParam);
        const int code = LOWORD(wParam);
        // The thumb scrolls the canvas once, when it is let go.
        if (m_pCanvas == nullptr || code == SB_THUMBTRACK || code == SB_ENDSCROLL)
            return result;
        // The keys, auto-scroll and ScrollIntoView move the view without
        // the bar: the canvas's own origin tells whether it is there already.
        const int position = GetPosition();
        const POINT origin = m_pCanvas->GetOrigin();
        if (position * m_pCanvas->GetScrollUnit(m_horizontal) != (m_horizontal ? origin.x : origin.y))
            m_pCanvas->SetScrollPosition(position, m_horizontal);
        return result;
    }
    default:
        return ChildWindow::WindowProc(msg, wParam, lParam);
    }
}
