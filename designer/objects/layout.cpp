// The pane layout table and the placement of panes and frames by its rules.
#include "objects/layout.h"

// Metrics of the palette lists: item offset, cell size; of the canvas: block
// drawing sizes (their meanings belong to the panes that read them).
// One entry a row.
// clang-format off
const LayoutTable PaneLayoutTable = {
    2,
    {
        {
            {LAYOUT_PALETTE_WINDOW, 0, 0, 200, 0, 1},
            4,
            {
                {PANE_GROUP_LIST, 0, 0, 0, 0, 150, PANE_WIDTH_TO_RIGHT, 0, {-16, 4, 96, 38, 38, 20}, 0, "icon_label",
                 {0, 0}},
                {PANE_BLOCK_LIST, 0, 0, 151, -12, 0, PANE_HEIGHT_TO_BOTTOM | PANE_WIDTH_TO_RIGHT, 0,
                 {-16, 6, 96, 38, 38, 20}, 0, "icon_label", {0, 0}},
                {PANE_VERT_SCROLL, PANE_BLOCK_LIST, -12, 150, 12, 0, PANE_X_FROM_RIGHT | PANE_HEIGHT_TO_BOTTOM, 0,
                 {0, 0, 0, 0, 0, 0}, 0, nullptr, {0, 0}},
                {PANE_DIVIDER, 0, 0, 150, -12, 1, PANE_WIDTH_TO_RIGHT, 0, {0, 0, 0, 0, 0, 0}, 0, nullptr, {0, 0}},
                {},
            },
        },
        {
            {LAYOUT_PAGE_WINDOW, 200, 0, 0, 0, 0},
            3,
            {
                {PANE_PAGE_CANVAS, 0, 0, 0, -14, -14, PANE_HEIGHT_TO_BOTTOM | PANE_WIDTH_TO_RIGHT, 0,
                 {4, 2, 53, 29, 256, 10}, 0, "powerblock_label", {24, 4}},
                {PANE_VERT_SCROLL, PANE_PAGE_CANVAS, -14, 0, 14, -14, PANE_X_FROM_RIGHT | PANE_HEIGHT_TO_BOTTOM, 0,
                 {0, 0, 0, 0, 0, 0}, 0, nullptr, {0, 0}},
                {PANE_HORZ_SCROLL, PANE_PAGE_CANVAS, 0, -14, -14, 14, PANE_Y_FROM_BOTTOM | PANE_WIDTH_TO_RIGHT, 0,
                 {0, 0, 0, 0, 0, 0}, 0, nullptr, {0, 0}},
                {},
                {},
            },
        },
    },
};
// clang-format on

const PaneLayout* FindLayoutEntry(int paneId, const LayoutTable& table)
{
    // Ids need not be unique across layouts: PANE_VERT_SCROLL stands in both, and asking for it
    // gives the palette window's entry. The bound is paneCount, so the empty entries that fill up
    // a layout are not looked at.
    for (int i = 0; i < table.count; ++i) {
        const WindowLayout& layout = table.layouts[i];
        for (int k = 0; k < layout.paneCount; ++k)
            if (layout.panes[k].id == paneId)
                return &layout.panes[k];
    }
    return nullptr;
}

SIZE GetLayoutParentSize(HWND hParent)
{
    // Zeroed first, so that a failed call leaves an empty rectangle and not stray values.
    RECT r = {};
    ::GetWindowRect(hParent, &r);
    SIZE size = {r.right - r.left, r.bottom - r.top};
    // The outer rectangle includes frame and caption, which a top-level parent's panes cannot use.
    // A child parent, such as an MDI child window, is taken at its full size.
    if (!(::GetWindowLongA(hParent, GWL_STYLE) & WS_CHILD)) {
        size.cx -= 2 * ::GetSystemMetrics(SM_CXSIZEFRAME);
        size.cy -=
            ::GetSystemMetrics(SM_CYSIZEFRAME) + ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYBORDER);
    }
    return size;
}

// Position is resolved before size, because a size counted from the far edge subtracts the final x
// or y. In a 400 by 300 parent the page canvas (width -14) becomes 400 - 14 - 0 = 386 wide, and
// its vertical scroll bar (x -14, width 14) starts at 386, exactly where the canvas ends.
void GetChildLayoutRect(int& x, int& y, int& width, int& height, SIZE parent, const PaneLayout& entry)
{
    x = entry.x;
    // Both conditions are needed: without the flag a negative x stays a real offset to the left of
    // the parent.
    if (x < 0 && (entry.flags & PANE_X_FROM_RIGHT))
        x += parent.cx;
    y = entry.y;
    if (y < 0 && (entry.flags & PANE_Y_FROM_BOTTOM))
        y += parent.cy;
    width = entry.width;
    if (width <= 0 && (entry.flags & PANE_WIDTH_TO_RIGHT))
        width += parent.cx - x;
    height = entry.height;
    // The block list, at y 151 with height 0, gets 300 - 151 = 149 in a parent 300 high and so
    // reaches the bottom.
    if (height <= 0 && (entry.flags & PANE_HEIGHT_TO_BOTTOM))
        height += parent.cy - y;
}

void GetChildLayoutRect(int& x, int& y, int& width, int& height, HWND hParent, const PaneLayout& entry)
{
    GetChildLayoutRect(x, y, width, height, GetLayoutParentSize(hParent), entry);
}

void SetChildLayoutAttr(TWindowAttr& attr, HWND hParent, const PaneLayout& entry)
{
    // The four fields are passed by reference and written in place; the rest of attr is untouched.
    // They count only if set before the window is created.
    GetChildLayoutRect(attr.X, attr.Y, attr.W, attr.H, hParent, entry);
}

void GetChildFrameRect(RECT& frame, HWND hClient, const FrameLayout& entry)
{
    RECT client = {};
    ::GetClientRect(hClient, &client);
    const int cx = client.right - client.left;
    const int cy = client.bottom - client.top;
    // Frames carry no flags, so the sign alone decides: a negative position counts from the far
    // edge, while 0 means the near one.
    const int x = entry.x < 0 ? cx + entry.x : entry.x;
    const int y = entry.y < 0 ? cy + entry.y : entry.y;
    // In a client 800 wide the palette frame takes its fixed 200, and the page frame, at x 200
    // with width 0, gets 800 + 0 - 200 = 600, filling the rest.
    const int width = entry.width > 0 ? entry.width : cx + entry.width - x;
    const int height = entry.height > 0 ? entry.height : cy + entry.height - y;
    frame = {x, y, x + width, y + height};
}
