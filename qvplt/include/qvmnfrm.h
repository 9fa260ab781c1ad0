// QvMainFrame: the layer's wrapper of the designer's OWL main frame, through
// which the palette reaches the frame: the MDI client's place and the full
// screen. The frame assigns m_hWnd in its set-up and clears it before the
// wrapper goes; the window is never connected to the table.
#pragma once

#include "qvwnd.h"

class QvPaletteManager;
class QvInnerWnd;

// What the main frame's drag service asks of a page canvas while a block
// dragged from that page is outside it: scroll one line towards the point
// (in the MDI child's client coordinates) when it lies outside the pane.
class QvAutoScrollCanvas {
public:
    virtual ~QvAutoScrollCanvas() = default;
    virtual void AutoScroll(int x, int y) = 0;
};

// The drag's cursors: the arrow over a page that takes the drop, "no"
// elsewhere.
void SetArrowCursor();
void SetNoCursor();

// Ends the image-list drag in progress and takes its image off the screen
// (nothing when none is in progress).
void QvEndImageDrag();

class QvMainFrame : public QvWnd {
public:
    QvMainFrame();

    void SetMDIClient(HWND hWndMDIClient) { m_hWndMDIClient = hWndMDIClient; }
    void SetPaletteManager(QvPaletteManager* pManager) { m_pPaletteManager = pManager; }
    QvPaletteManager* GetPaletteManager() const { return m_pPaletteManager; }
    // The palette's contents window, null while the palette is not shown.
    QvInnerWnd* GetPaletteWnd() const;

    // The drag of a block image, from the palette or within a page: the
    // drop goes to the page editor ("UIOBJECTCHILD") under the pointer, of
    // the MDI child that was on top when the drag began; the point it is
    // given is the top-left corner of the image's icon (screen). Only mode 1
    // (an image list) exists.
    void BeginDrag(HIMAGELIST hImageList, int x, int y, LPARAM itemData, const POINT* pHotSpot, int mode);
    void DragMove(UINT keys, int x, int y, QvAutoScrollCanvas* pCanvas);
    // The image leaves the screen first. quiet (a palette entry): a drop
    // outside a page editor says on the status line that nothing was added.
    // Otherwise (a block of a page) a drop on another pane of the page
    // window says so likewise, and one outside the window is reported in a
    // box: a block cannot leave its page. The drag's item and page are
    // forgotten; without a drag begun nothing is dropped (a beep).
    void EndDrag(int x, int y, BOOL quiet);
    // Esc: the drag ends without a drop and its image leaves the screen.
    void CancelDrag();
    BOOL IsDragging() const { return m_nDragMode != 0; }
    // The icon's corner at the last move or drop (screen).
    POINT GetLastDragPoint() const { return m_ptLastDrag; }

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
    // The top-left corner of the dragged image's icon with the pointer at
    // (x, y), and the page window's pane under the pointer (null outside the
    // drag's MDI child), both in screen coordinates.
    POINT IconCornerAt(int x, int y) const;
    HWND DropPaneAt(int x, int y, HWND hDragChild) const;

    // The drag state of the palette's block drag.
    int m_nDragMode = 0;
    LPARAM m_dragItemData = 0;
    HWND m_hWndDragChild = nullptr;
    POINT m_ptLastDrag = {0, 0};

    BOOL m_bFullScreen = FALSE;
    WINDOWPLACEMENT m_wpSaved;
    RECT m_rcFullScreen = {0, 0, 0, 0};
};
