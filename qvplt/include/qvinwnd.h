// QvInnerWnd: a plain child window of the layer's own class, the client of
// the block palette's frames.
#pragma once

#include "qvwnd.h"

class QvInnerWnd : public QvWnd {
public:
    // Registers "QvInnerWnd Class" the first time.
    BOOL Create(int x, int y, int width, int height, HWND hWndParent);
    BOOL Create(const RECT& rect, HWND hWndParent);
    BOOL Destroy() override;

    static const char* GetClassName();
};
