// Thin wrappers of the common list-view and tab controls. Their windows keep
// the controls' own procedures and are never connected to the window table.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "qvwnd.h"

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
