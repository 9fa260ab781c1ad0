// The block palette's frame window ("Palette Class"): a child strip when
// docked, a tool window when floating. A press anywhere in it, caption
// included, starts the manager's drag loop; its right edge is a grip.
#pragma once

#include "qvwnd.h"

class QvPaletteManager;

class QvDragWnd : public QvWnd {
public:
    // The grip's width at the right edge.
    static constexpr int kGrip = 5;

    explicit QvDragWnd(QvPaletteManager* pManager) : m_pManager(pManager) {}

    BOOL Create(const char* caption, int x, int y, int width, int height, HWND hWndParent, BOOL floating);

    void OnClose() override;
    void OnReserved(int) override {}
    void OnLButtonDown(UINT keys, int x, int y) override;
    void OnLButtonDblClk(UINT keys, int x, int y) override;
    LRESULT OnNcHitTest(int x, int y) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

    QvPaletteManager* m_pManager;
};
