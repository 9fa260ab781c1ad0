// The block palette's manager: shows the palette docked along the left edge
// of the main frame beside the MDI client or floating above the frame, moves
// it between the two with a modal drag loop, and lays out the MDI client
// beside a docked palette.
#pragma once

#include <windows.h>

class QvDC;
class QvDragWnd;
class QvInnerWnd;
class QvMainFrame;

class QvPaletteManager {
public:
    explicit QvPaletteManager(QvMainFrame* pMainFrame);
    // Windows are not destroyed here.
    virtual ~QvPaletteManager();
    QvPaletteManager(const QvPaletteManager&) = delete;
    QvPaletteManager& operator=(const QvPaletteManager&) = delete;

    // The contents window; every manager makes its own kind.
    virtual QvInnerWnd* CreateInnerWnd();

    void CreatePalette();
    void DestroyPalette();
    void OnFrameClose();
    void ToggleDock();
    void RebuildPalette();
    void Relayout(int frameWidth, int frameHeight);
    void OnPaletteSize(int width, int height);
    void DragLoop();

    QvDragWnd* GetPalette() const { return m_pPalette; }
    QvInnerWnd* GetInnerWnd() const { return m_pInnerWnd; }
    BOOL IsFloating() const { return m_bFloating; }
    POINT GetFloatingPos() const { return m_ptFloat; }
    SIZE GetDockedSize() const { return m_sizeDocked; }
    // The outline the drag loop drew last (screen coordinates).
    const RECT& GetLastOutline() const { return m_rcLast; }
    // Where the contents window goes in the palette frame.
    void GetInnerRect(RECT* pRect) const;

    QvMainFrame* m_pMainFrame;
    QvDragWnd* m_pPalette = nullptr;

private:
    void RegisterPaletteClass();
    void DrawOutline(const RECT& rect);

    QvInnerWnd* m_pInnerWnd = nullptr;
    char* m_pszClassName = nullptr;
    BOOL m_bDragging = FALSE;
    QvDC* m_pDragDC = nullptr;
    RECT m_rcLast = {0, 0, 0, 0};
    BOOL m_bFirstDraw = TRUE;
    int m_dx = 0, m_dy = 0;
    BOOL m_bFloating = FALSE;
    BOOL m_bWouldFloat = FALSE;
    POINT m_ptFloat = {300, 300};
    POINT m_ptDocked = {0, 0};
    SIZE m_sizeFloat = {526, 244};
    SIZE m_sizeDocked = {213, 200};
};

// The designer's manager: its contents are the tabbed block list.
class QvTabPaletteMgr : public QvPaletteManager {
public:
    explicit QvTabPaletteMgr(QvMainFrame* pMainFrame) : QvPaletteManager(pMainFrame) {}
    QvInnerWnd* CreateInnerWnd() override;
};
