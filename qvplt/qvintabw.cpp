#include "qvintabw.h"

#include "qvcheck.h"
#include "qvfrmsrv.h"
#include "qvimglst.h"
#include "qvlstctl.h"
#include "qvmnfrm.h"
#include "qvservice.h"

int QvPalettePBItem::GetNameLength() const
{
    const char* m_pchData = m_name;
    QV_CHECK((m_pchData != 0));
    return m_name.GetLength();
}

QvInTabWnd::~QvInTabWnd()
{
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

namespace {

HWND MainFrameWindow()
{
    QvMainFrame* pFrame = QvServices::Get<QvFrameServices>().GetMainFrame();
    QV_CHECK(pFrame != 0);
    return pFrame->m_hWnd;
}

}  // namespace

LRESULT QvInTabWnd::OnCreate(LPCREATESTRUCTA)
{
    RECT r;
    GetClientRect(&r);
    ::InflateRect(&r, -2, -2);
    m_pTabCtrl = new QvTabCtrl;
    m_pTabCtrl->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r, this, kTabId);
    QV_CHECK(::IsWindow(m_pTabCtrl->m_hWnd));
    m_hFont = ::CreateFontA(-8, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    m_pTabCtrl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);

    TCITEMA tab = {};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<char*>("Loading...");
    m_pTabCtrl->InsertItem(0, &tab);
    m_bPlaceholder = TRUE;

    RECT list = {0, 0, r.right - r.left, r.bottom - r.top};
    m_pTabCtrl->AdjustRect(FALSE, &list);
    list.left -= 1;
    list.top += 1;
    m_pListCtrl = new QvListCtrl;
    m_pListCtrl->Create(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "ListView",
                        WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_AUTOARRANGE,
                        list.left, list.top, list.right - list.left, list.bottom - list.top, m_pTabCtrl->m_hWnd,
                        kListId, nullptr);
    QV_CHECK(::IsWindow(m_pListCtrl->m_hWnd));
    QV_CHECK((m_pResizedIconIL != 0));
    m_pListCtrl->SetImageList(m_pResizedIconIL->m_hImageList, LVSIL_NORMAL);
    // The controls keep their own procedures: a close from outside would
    // take the palette's contents away.
    QvRefuseClose(m_pTabCtrl->m_hWnd);
    return 0;
}

void QvInTabWnd::OnSize(UINT, int cx, int cy)
{
    if (!m_pTabCtrl || !m_pListCtrl)
        return;
    m_pTabCtrl->SetWindowPos(nullptr, 0, 0, cx - 4, cy - 4, SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    m_pTabCtrl->GetWindowRect(&r);
    ::OffsetRect(&r, -r.left, -r.top);
    m_pTabCtrl->AdjustRect(FALSE, &r);
    r.left -= 1;
    r.top += 1;
    m_pListCtrl->SetWindowPos(nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
}

BOOL QvInTabWnd::Destroy()
{
    if (m_pListCtrl) {
        if (::IsWindow(m_pListCtrl->m_hWnd))
            m_pListCtrl->QvWnd::Destroy();
        m_pListCtrl->m_hWnd = nullptr;
        delete m_pListCtrl;
        m_pListCtrl = nullptr;
    }
    if (m_pTabCtrl) {
        if (::IsWindow(m_pTabCtrl->m_hWnd))
            m_pTabCtrl->QvWnd::Destroy();
        m_pTabCtrl->m_hWnd = nullptr;
        delete m_pTabCtrl;
        m_pTabCtrl = nullptr;
    }
    return QvInnerWnd::Destroy();
}

void QvInTabWnd::OnClose()
{
    // The palette's contents go with the palette, never alone.
    ::MessageBeep(MB_OK);
}

void QvInTabWnd::OnTabSelChange()
{
    int index = static_cast<int>(m_pTabCtrl->SendMessage(TCM_GETCURSEL));
    TCITEMA tab = {};
    tab.mask = TCIF_PARAM;
    m_pTabCtrl->SendMessage(TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&tab));
    ::SendMessageA(MainFrameWindow(), UM_PALETTE_TABCHANGED, 0, tab.lParam);
}

void QvInTabWnd::OnPaletteAddItem(LPARAM lParam)
{
    const QvPalettePBItem* pItem = reinterpret_cast<const QvPalettePBItem*>(lParam);
    QV_CHECK(pItem != 0);
    CString name = pItem->GetName();
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = static_cast<int>(m_pListCtrl->SendMessage(LVM_GETITEMCOUNT));
    item.pszText = const_cast<char*>(static_cast<const char*>(name));
    item.iImage = pItem->GetImage();
    item.lParam = pItem->GetData();
    m_pListCtrl->SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    ++m_nItems;
}

void QvInTabWnd::OnPaletteClearItems()
{
    m_pListCtrl->SendMessage(LVM_DELETEALLITEMS);
}

void QvInTabWnd::OnPaletteAddTab(WPARAM wParam, LPARAM lParam)
{
    if (m_bPlaceholder) {
        m_pTabCtrl->SendMessage(TCM_DELETEALLITEMS);
        m_bPlaceholder = FALSE;
    }
    TCITEMA tab = {};
    tab.mask = TCIF_TEXT | TCIF_PARAM;
    tab.pszText = reinterpret_cast<char*>(wParam);
    tab.lParam = lParam;
    m_pTabCtrl->InsertItem(static_cast<int>(m_pTabCtrl->SendMessage(TCM_GETITEMCOUNT)), &tab);
    ++m_nTabs;
    // The tab control makes its arrows once the tabs no longer fit.
    QvRefuseClose(m_pTabCtrl->m_hWnd);
}

void QvInTabWnd::OnPaletteSelectTab(WPARAM wParam)
{
    m_pTabCtrl->SendMessage(TCM_SETCURSEL, wParam);
}

void QvInTabWnd::OnPaletteClearAll()
{
    m_pListCtrl->SendMessage(LVM_DELETEALLITEMS);
    m_pTabCtrl->SendMessage(TCM_DELETEALLITEMS);
}

void QvInTabWnd::DetachIconList()
{
    // What the palette has still to paint is painted first: turning the
    // drawing off drops it, and the tabs, which do not change with the
    // icons, are not drawn again after.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    SendMessage(WM_SETREDRAW, FALSE);
    QV_CHECK(m_pPaletteIconIL != 0);
    m_pListCtrl->SetImageList(m_pPaletteIconIL->m_hImageList, LVSIL_NORMAL);
}

void QvInTabWnd::UseResizedIcons()
{
    QV_CHECK((m_pResizedIconIL != 0));
    m_pListCtrl->SetImageList(m_pResizedIconIL->m_hImageList, LVSIL_NORMAL);
}

void QvInTabWnd::AttachIconList()
{
    UseResizedIcons();
    SendMessage(WM_SETREDRAW, TRUE);
    // The list alone, with its frame: its scroll bar may have been sized
    // since.
    ::RedrawWindow(m_pListCtrl->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void QvInTabWnd::FitCellsToLabels(int textWidth)
{
    const HWND hList = m_pListCtrl->m_hWnd;
    // The list sizes its scroll bar when its items or its size change, or
    // when its drawing comes back on, never on an arrange: cells of a new
    // width fall into other rows, so they are laid out with the drawing off
    // and the drawing turned on after, or the bar stays as the old cells
    // wanted it (none, with the last blocks out of reach).
    ::SendMessageA(hList, WM_SETREDRAW, FALSE, 0);
    // Back to the spacing the list takes for the current icons first: a
    // zoom changes their size.
    ::SendMessageA(hList, LVM_SETICONSPACING, 0, static_cast<LPARAM>(-1));
    const DWORD spacing = static_cast<DWORD>(::SendMessageA(hList, LVM_GETITEMSPACING, FALSE, 0));
    const int width = LOWORD(spacing);
    const int wanted = textWidth + kLabelPadding;
    if (wanted > width)
        ::SendMessageA(hList, LVM_SETICONSPACING, 0, MAKELPARAM(wanted, HIWORD(spacing)));
    ::SendMessageA(hList, LVM_ARRANGE, LVA_DEFAULT, 0);
    ::SendMessageA(hList, WM_SETREDRAW, TRUE, 0);
}

int QvInTabWnd::GetCurTab() const
{
    return static_cast<int>(::SendMessageA(m_pTabCtrl->m_hWnd, TCM_GETCURSEL, 0, 0));
}

void QvInTabWnd::OnBeginDrag(NMLISTVIEW* pNotify)
{
    QV_CHECK((m_bDragging == 0));
    ::SendMessageA(MainFrameWindow(), UM_PALETTE_DRAGBEGIN, 0, 0);
    QvEndImageDrag();
    m_bDragging = TRUE;
    POINT corner = {0, 0};
    m_hDragImage = reinterpret_cast<HIMAGELIST>(
        m_pListCtrl->SendMessage(LVM_CREATEDRAGIMAGE, pNotify->iItem, reinterpret_cast<LPARAM>(&corner)));
    ::SetCapture(m_hWnd);
    POINT hotSpot = {pNotify->ptAction.x - corner.x, pNotify->ptAction.y - corner.y};
    POINT start = pNotify->ptAction;
    ::ClientToScreen(m_pListCtrl->m_hWnd, &start);
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = pNotify->iItem;
    m_pListCtrl->SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    QvServices::Get<QvFrameServices>().GetMainFrame()->BeginDrag(m_hDragImage, start.x, start.y, item.lParam, &hotSpot, 1);
}

void QvInTabWnd::OnMouseMove(UINT keys, int x, int y)
{
    if (m_bDragging) {
        POINT pt = {x, y};
        ClientToScreen(&pt);
        QvServices::Get<QvFrameServices>().GetMainFrame()->DragMove(keys, pt.x, pt.y, nullptr);
        return;
    }
    QvEndImageDrag();
    Default(WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
}

void QvInTabWnd::OnLButtonUp(UINT keys, int x, int y)
{
    if (!m_bDragging) {
        Default(WM_LBUTTONUP, keys, MAKELPARAM(x, y));
        return;
    }
    ::ReleaseCapture();
    POINT pt = {x, y};
    ClientToScreen(&pt);
    QvServices::Get<QvFrameServices>().GetMainFrame()->EndDrag(pt.x, pt.y, TRUE);
    EndOwnDrag();
}

void QvInTabWnd::CancelDrag()
{
    if (!m_bDragging)
        return;
    // The release that follows is an ordinary one: nothing is dropped.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    QvServices::Get<QvFrameServices>().GetMainFrame()->CancelDrag();
    EndOwnDrag();
}

void QvInTabWnd::EndOwnDrag()
{
    m_bDragging = FALSE;
    if (m_hDragImage) {
        ::ImageList_Destroy(m_hDragImage);
        m_hDragImage = nullptr;
    }
}
