// Thin wrappers of the common list-view and tab controls. Their windows keep
// the controls' own procedures and are never connected to the window table.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "qvwnd.h"

// A control of another window class that keeps its own procedure refuses a
// WM_CLOSE from then on, with a beep: inside the designer's frame a close
// can only come from another program. Its children made so far do too.
void QvRefuseClose(HWND hWnd);

class QvListCtrl : public QvWnd {
public:
    BOOL Create(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                int height, HWND hWndParent, UINT id, void* param);
    HIMAGELIST SetImageList(HIMAGELIST hImageList, int which);
    // The new item's index, -1 when it could not be inserted.
    int InsertItem(int index, const char* text, int image);
};

class QvTabCtrl : public QvWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, QvWnd* pParent, UINT id);
    void AdjustRect(BOOL larger, RECT* pRect);
    int InsertItem(int index, TCITEMA* pItem);
};
