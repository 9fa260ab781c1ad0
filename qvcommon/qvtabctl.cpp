/*
 * Wraps the tab window of the common controls. Create loads the control classes, makes the window
 * under its parent and keeps the handle, and the other methods pass their arguments to that window
 * as messages, so Create has to succeed first.
 */
#include "qvlstctl.h"

#include "qvcheck.h"

BOOL QvTabCtrl::Create(DWORD style, const RECT& rect, QvWnd* pParent, UINT id)
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&init);
    QV_CHECK(pParent != 0 && ::IsWindow(pParent->m_hWnd));
    m_hWnd = ::CreateWindowExA(0, WC_TABCONTROLA, "Tab Ctrl", style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, pParent->m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), QvWndImpl::m_hInstance, nullptr);
    return m_hWnd != nullptr;
}

// Changes pRect in place: TRUE turns a display area into the window rectangle around it, FALSE
// does the reverse.
void QvTabCtrl::AdjustRect(BOOL larger, RECT* pRect)
{
    SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(pRect));
}

int QvTabCtrl::InsertItem(int index, TCITEMA* pItem)
{
    return static_cast<int>(SendMessage(TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(pItem)));
}
