// QvMainFrame: the layer's wrapper of the designer's OWL main frame, through
// which the palette reaches the frame: the MDI client's place and the full
// screen. The frame assigns m_hWnd in its set-up and clears it before the
// wrapper goes; the window is never connected to the table.
#pragma once

#include "qvwnd.h"

class QvPaletteManager;

class QvMainFrame : public QvWnd {
public:
    QvMainFrame();

    void SetMDIClient(HWND hWndMDIClient) { m_hWndMDIClient = hWndMDIClient; }
    void SetPaletteManager(QvPaletteManager* pManager) { m_pPaletteManager = pManager; }
    QvPaletteManager* GetPaletteManager() const { return m_pPaletteManager; }

    // The MDI client's window rectangle, in screen coordinates.
    void GetMDIClientRect(RECT* pRect) const;
    // Moves the MDI client to the rectangle (frame client coordinates).
    void MoveMDIClient(const RECT& rect);

    // Into full screen (caption and borders outside the screen, the menu bar
    // still visible) and back to the placement from before.
    void ToggleFullScreen();
    BOOL IsFullScreen() const { return m_bFullScreen; }
    // The frame's rectangle in full screen, for its WM_GETMINMAXINFO.
    const RECT& GetFullScreenRect() const { return m_rcFullScreen; }

    HWND m_hWndMDIClient = nullptr;
    QvPaletteManager* m_pPaletteManager = nullptr;

private:
    // The drag state of the palette's block drag.
    int m_nDragMode = 0;
    LPARAM m_dragItemData = 0;
    HWND m_hWndDragChild = nullptr;
    POINT m_ptLastDrag = {0, 0};

    BOOL m_bFullScreen = FALSE;
    WINDOWPLACEMENT m_wpSaved;
    RECT m_rcFullScreen = {0, 0, 0, 0};
};
