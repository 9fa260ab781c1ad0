// The block palette's contents: a tab per block group and, on it, a list of
// large icons, one per block of the selected group. The flow-chart editor
// fills it with the palette messages; dragging an icon out goes through the
// main frame's drag service to the page editor under the mouse.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "qvafx.h"
#include "qvinwnd.h"
#include "qvlstctl.h"
#include "qvnfc.h"

// The palette's private messages, all sent; pointers live for the call.
enum : UINT {
    // palette code -> contents: lParam QvPalettePBItem*
    UM_PALETTE_ADDITEM = QVWM_PALETTE_ADDITEM,
    UM_PALETTE_CLEARITEMS = QVWM_PALETTE_CLEARITEMS,
    // wParam the tab's text, lParam its data
    UM_PALETTE_ADDTAB = QVWM_PALETTE_ADDTAB,
    // wParam the tab's index; no selection-change report follows
    UM_PALETTE_SELECTTAB = QVWM_PALETTE_SELECTTAB,
    // main frame -> page editor: wParam item data (0 for a block from a
    // page), lParam the icon's top-left in screen coordinates
    UM_PALETTE_DROP = 1230,
    // main frame -> page editor: lParam POINT* in its client coordinates
    UM_PALETTE_DRAGOVER = 1231,
    // contents -> main frame: lParam the selected tab's data
    UM_PALETTE_TABCHANGED = 1232,
    UM_PALETTE_CLEARALL = QVWM_PALETTE_CLEARALL,
    // contents -> main frame: a drag begins
    UM_PALETTE_DRAGBEGIN = 1234,
};

// One palette entry.
class QvPalettePBItem {
public:
    QvPalettePBItem(const char* name, int image, LPARAM data) : m_name(name), m_nImage(image), m_data(data) {}
    virtual ~QvPalettePBItem() = default;

    int GetNameLength() const;
    CString GetName() const { return m_name; }
    int GetImage() const { return m_nImage; }
    LPARAM GetData() const { return m_data; }

private:
    CString m_name;
    int m_nImage;
    LPARAM m_data;
};

class QvInTabWnd : public QvInnerWnd, public QvGDIRez {
public:
    static constexpr UINT kTabId = 999;
    static constexpr UINT kListId = 997;

    QvInTabWnd() = default;
    ~QvInTabWnd() override;

    BOOL Destroy() override;
    void OnClose() override;
    LRESULT OnCreate(LPCREATESTRUCTA pCreate) override;
    void OnLButtonUp(UINT keys, int x, int y) override;
    void OnMouseMove(UINT keys, int x, int y) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnBeginDrag(NMLISTVIEW* pNotify) override;
    void OnTabSelChange() override;
    void OnPaletteAddItem(LPARAM lParam) override;
    void OnPaletteClearItems() override;
    void OnPaletteAddTab(WPARAM wParam, LPARAM lParam) override;
    void OnPaletteSelectTab(WPARAM wParam) override;
    void OnPaletteClearAll() override;

    // Around a zoom change: the list shows the loaded icons while the frame
    // replaces the resized list, then the new one. Nothing of the palette is
    // drawn from the detach to the attach, and only the list is drawn again
    // (the tabs do not change); UseResizedIcons gives the list the new icons
    // in between, so that its cells can be fitted to them before it is
    // drawn.
    void DetachIconList();
    void UseResizedIcons();
    void AttachIconList();
    int GetCurTab() const;
    // The cells as wide as a label line of textWidth pixels needs in the
    // list's font, never narrower than the list's own spacing for the
    // icons shown, so that no label is cut short; the list's scroll bar
    // follows the cells' new rows, and the list is drawn again.
    void FitCellsToLabels(int textWidth);
    // What the list keeps of a cell's width beside its label's text.
    static constexpr int kLabelPadding = 12;
    void SetDragging(BOOL dragging) { m_bDragging = dragging; }
    // Esc during a drag of a palette entry: the drag ends, its image leaves
    // the screen and the release drops nothing.
    void CancelDrag();
    BOOL IsDragging() const { return m_bDragging; }
    BOOL IsPlaceholderShown() const { return m_bPlaceholder; }

    QvTabCtrl* m_pTabCtrl = nullptr;
    QvListCtrl* m_pListCtrl = nullptr;
    BOOL m_bDragging = FALSE;
    int m_nItems = 0;
    int m_nTabs = 0;
    BOOL m_bPlaceholder = FALSE;

private:
    void EndOwnDrag();

    HFONT m_hFont = nullptr;
    HIMAGELIST m_hDragImage = nullptr;
};
