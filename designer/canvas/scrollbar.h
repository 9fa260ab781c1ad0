// The scroll-bar pane of a program window: an OWL scroll bar that drives
// the canvas named by its layout entry.
#pragma once

#include <owl/control.h>

#include "canvas/objchild.h"

class ScrollBar : public ChildWindow {
public:
    ScrollBar(TWindow* pParent, const PaneLayout& entry, ShellServices& shell, bool horizontal);
    int GetPaneType() override;
    void Rebuild() override;

    void SetRange(int minimum, int maximum, int lineStep, int pageStep);
    TScrollBar* GetControl() const { return m_pControl; }
    bool IsHorizontal() const { return m_horizontal; }
    int GetPosition() const;

protected:
    void SetupWindow() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    TScrollBar* m_pControl = nullptr;  // a child of the pane
    ObjectChild* m_pCanvas = nullptr;
    bool m_horizontal;
};
