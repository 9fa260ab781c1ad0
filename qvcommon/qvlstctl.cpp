#include "qvlstctl.h"

#include "qvcheck.h"

BOOL QvListCtrl::Create(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                        int width, int height, HWND hWndParent, UINT id, void* param)
{
    m_hWnd = ::CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, hWndParent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), QvWndImpl::m_hInstance, param);
    return TRUE;
}

HIMAGELIST QvListCtrl::SetImageList(HIMAGELIST hImageList, int which)
{
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, which, reinterpret_cast<LPARAM>(hImageList)));
}

int QvListCtrl::InsertItem(int index, const char* text, int image)
{
    QV_CHECK(::IsWindow(m_hWnd));
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}
