#include "qvmnfrm.h"

#include "qvcheck.h"
#include "qvflthnd.h"
#include "qvfrmsrv.h"
#include "qvimglst.h"
#include "qvpalmgr.h"
#include "qvservice.h"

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
    QvServices::Get<QvFrameServices>().UpdateCommands();
    LockWindowUpdate();
    if (m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_SETREDRAW, FALSE, 0);
    ::SetWindowPlacement(m_hWnd, &apply);
    UnlockWindowUpdate();
    if (m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(nullptr, nullptr, TRUE);
}

// The system's cursors are shared and live as long as the process: each is
// loaded once, not at every move of a drag (a load looks it up again).
void SetArrowCursor()
{
    static const HCURSOR kArrowCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    ::SetCursor(kArrowCursor);
}

void SetNoCursor()
{
    static const HCURSOR kNoCursor = ::LoadCursorA(nullptr, IDC_NO);
    ::SetCursor(kNoCursor);
}

QvInnerWnd* QvMainFrame::GetPaletteWnd() const
{
    return m_pPaletteManager ? m_pPaletteManager->GetInnerWnd() : nullptr;
}

namespace {

const char kPageEditorClass[] = "UIOBJECTCHILD";
const char kDropOffPageText[] = "The block was let go outside the page: nothing was added or moved.";

bool IsPageEditor(HWND hWnd)
{
    char name[20] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    return lstrcmpA(name, kPageEditorClass) == 0;
}

}  // namespace

void QvMainFrame::BeginDrag(HIMAGELIST hImageList, int x, int y, LPARAM itemData, const POINT* pHotSpot, int mode)
{
    QV_CHECK(mode == 1);
    m_nDragMode = mode;
    m_dragItemData = itemData;
    m_ptLastDrag = {x, y};
    m_hWndDragChild = ::GetWindow(m_hWndMDIClient, GW_CHILD);
    ::ImageList_BeginDrag(hImageList, 0, pHotSpot ? pHotSpot->x : 0, pHotSpot ? pHotSpot->y : 0);
    ::ImageList_DragEnter(GetDesktopWindow()->m_hWnd, x, y);
}

void QvEndImageDrag()
{
    // The image is painted over the screen: it goes before the drag ends,
    // or it stays there until something paints over it.
    ::ImageList_DragLeave(::GetDesktopWindow());
    ::ImageList_EndDrag();
}

POINT QvMainFrame::IconCornerAt(int x, int y) const
{
    // The image is drawn with its hot spot at the pointer; a palette entry's
    // image is its label's width, with the icon centred in it.
    POINT hot = {0, 0};
    int c = 0;
    if (HIMAGELIST hDrag = ::ImageList_GetDragImage(nullptr, &hot)) {
        int dragWidth = 0, dragHeight = 0;
        ::ImageList_GetIconSize(hDrag, &dragWidth, &dragHeight);
        int iconWidth = 0;
        if (m_pResizedIconIL) {
            IMAGEINFO info{};
            if (m_pResizedIconIL->GetImageInfo(0, &info))
                iconWidth = info.rcImage.right - info.rcImage.left;
        }
        c = dragWidth / 2 - iconWidth / 2;
    }
    return {x - hot.x + c, y - hot.y};
}

HWND QvMainFrame::DropPaneAt(int x, int y, HWND hDragChild) const
{
    // The pointer picks the page, wherever the image reaches.
    const POINT pointer = {x, y};
    HWND hTarget = ::WindowFromPoint(pointer);
    return hTarget != nullptr && hDragChild != nullptr && ::GetParent(hTarget) == hDragChild ? hTarget : nullptr;
}

void QvMainFrame::DragMove(UINT, int x, int y, QvAutoScrollCanvas* pCanvas)
{
    const POINT q = IconCornerAt(x, y);
    HWND hTarget = DropPaneAt(x, y, m_hWndDragChild);
    if (hTarget != nullptr && IsPageEditor(hTarget)) {
        SetArrowCursor();
        POINT client = q;
        ::ScreenToClient(hTarget, &client);
        ::SendMessageA(hTarget, 1231, 0, reinterpret_cast<LPARAM>(&client));
    } else if (pCanvas) {
        POINT client = {x, y};
        ::ScreenToClient(m_hWndDragChild, &client);
        pCanvas->AutoScroll(client.x, client.y);
    } else {
        SetNoCursor();
    }
    m_ptLastDrag = q;
    ::ImageList_DragMove(x, y);
}

void QvMainFrame::EndDrag(int x, int y, BOOL quiet)
{
    const POINT at = IconCornerAt(x, y);
    QvEndImageDrag();
    // The drag's item and page belong to this drag alone: a later end
    // without a begin must not drop them again.
    const int mode = m_nDragMode;
    const LPARAM itemData = m_dragItemData;
    const HWND hDragChild = m_hWndDragChild;
    m_nDragMode = 0;
    m_dragItemData = 0;
    m_hWndDragChild = nullptr;
    if (mode == 0) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    m_ptLastDrag = at;
    // Without an MDI child there is no page to drop on.
    HWND hTarget = DropPaneAt(x, y, hDragChild);
    if (hTarget != nullptr && IsPageEditor(hTarget)) {
        ::SendMessageA(hTarget, 1230, static_cast<WPARAM>(itemData), MAKELPARAM(at.x, at.y));
    } else if (quiet || hTarget != nullptr) {
        QvServices::Get<QvFrameServices>().ShowDropRefusal(kDropOffPageText);
    } else {
        QvArgList message(52);
        QV_CHECK(GetFaultHandler() != 0);
        GetFaultHandler()->ReportFault(0x20000, QV_SEV_EXCLAMATION, QV_BTN_OK, QV_ANS_OK, &message, nullptr, 0,
                                       __FILE__, __LINE__);
    }
}

void QvMainFrame::CancelDrag()
{
    QvEndImageDrag();
    m_nDragMode = 0;
    m_dragItemData = 0;
    m_hWndDragChild = nullptr;
}
