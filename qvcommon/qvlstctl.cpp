/*
 * Wraps a list view, which it creates and fills through window messages, and can make a window and
 * everything inside it refuse to close. For the refusal QvRefuseClose puts RefusingProc in front
 * of each window's own procedure. The old procedure is kept in a window property, which also marks
 * the window as done.
 */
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
    // Inserting only reads the text, so casting away const changes nothing.
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

namespace {

const char kRefusingProp[] = "QvCloseRefusedProc";

LRESULT CALLBACK RefusingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read before anything else, because the branch for WM_NCDESTROY removes the property and the
    // call at the end still needs it.
    auto oldProc = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kRefusingProp));
    if (message == WM_CLOSE) {
        ::MessageBeep(MB_OK);
        return 0;
    }
    // The last message a window gets, so the property and the procedure are undone here.
    if (message == WM_NCDESTROY) {
        ::RemovePropA(hWnd, kRefusingProp);
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
    }
    return ::CallWindowProcA(oldProc, hWnd, message, wParam, lParam);
}

BOOL CALLBACK RefuseCloseOfChild(HWND hWnd, LPARAM)
{
    QvRefuseClose(hWnd);
    return TRUE;
}

}  // namespace

void QvRefuseClose(HWND hWnd)
{
    if (hWnd == nullptr || !::IsWindow(hWnd))
        return;
    // A second pass would store RefusingProc as its own old procedure, and it would call itself
    // without end. Nested windows are met more than once, so this does happen. The property is set
    // before the procedure is changed because RefusingProc needs it from its first message.
    if (::GetPropA(hWnd, kRefusingProp) == nullptr) {
        const LONG_PTR oldProc = ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
        if (oldProc != 0 && ::SetPropA(hWnd, kRefusingProp, reinterpret_cast<HANDLE>(oldProc)))
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RefusingProc));
    }
    // EnumChildWindows reaches the children's children too.
    ::EnumChildWindows(hWnd, RefuseCloseOfChild, 0);
}
