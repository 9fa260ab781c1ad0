#include "qvmnfrm.h"

#include "qvappsrv.h"
#include "qvcheck.h"

#include <cstring>

QvMainFrame::QvMainFrame()
{
    std::memset(&m_wpSaved, 0, sizeof m_wpSaved);
    m_wpSaved.length = sizeof m_wpSaved;
}

void QvMainFrame::GetMDIClientRect(RECT* pRect) const
{
    ::GetWindowRect(m_hWndMDIClient, pRect);
}

void QvMainFrame::MoveMDIClient(const RECT& rect)
{
    ::MoveWindow(m_hWndMDIClient, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void QvMainFrame::ToggleFullScreen()
{
    QV_CHECK(::IsWindow(m_hWnd));
    WINDOWPLACEMENT apply;
    if (m_bFullScreen) {
        apply = m_wpSaved;
        m_bFullScreen = FALSE;
    } else {
        m_wpSaved.length = sizeof m_wpSaved;
        ::GetWindowPlacement(m_hWnd, &m_wpSaved);
        if (m_wpSaved.ptMinPosition.x == -1)
            m_wpSaved.ptMinPosition.x = 0;
        if (m_wpSaved.ptMaxPosition.x == -1)
            m_wpSaved.ptMaxPosition.x = 0;
        RECT rect;
        GetDesktopWindow()->GetWindowRect(&rect);
        ::AdjustWindowRectEx(&rect, static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)), TRUE,
                             static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)));
        rect.top += ::GetSystemMetrics(SM_CYMENU);
        m_rcFullScreen = rect;
        apply = m_wpSaved;
        apply.showCmd = SW_SHOWNORMAL;
        apply.rcNormalPosition = rect;
        m_bFullScreen = TRUE;
    }
    QvAppServices::Get().UpdateCommands();
    LockWindowUpdate();
    if (m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_SETREDRAW, FALSE, 0);
    ::SetWindowPlacement(m_hWnd, &apply);
    UnlockWindowUpdate();
    if (m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(nullptr, nullptr, TRUE);
}
