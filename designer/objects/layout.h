// The pane layout table of the designer's MDI windows: each window kind is a
// frame entry and up to five pane entries, and each entry's rules place its
// pane or frame against the size of what holds it, so that the panes follow
// every resize.
#pragma once

#include <owl/window.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

// Layout ids of the frames.
enum : int16_t {
    LAYOUT_PALETTE_WINDOW = 256,
    LAYOUT_PAGE_WINDOW = 257,
};

// Pane ids; each also names the kind of pane made for its entry.
enum : int16_t {
    PANE_GROUP_LIST = 258,
    PANE_BLOCK_LIST = 259,
    PANE_PAGE_CANVAS = 260,
    PANE_HORZ_SCROLL = 261,
    PANE_VERT_SCROLL = 262,
    PANE_DIVIDER = 263,
};

// Flags of a pane entry.
enum : uint8_t {
    PANE_BORDER = 0x01,            // the pane's window has a border
    PANE_X_FROM_RIGHT = 0x02,      // a negative x counts from the right
    PANE_Y_FROM_BOTTOM = 0x04,     // a negative y counts from the bottom
    PANE_HEIGHT_TO_BOTTOM = 0x08,  // a height of 0 or less counts from the bottom
    PANE_WIDTH_TO_RIGHT = 0x10,    // a width of 0 or less counts from the right
    PANE_COLUMN_FLOW = 0x20,       // read by the canvas: items flow down, then across
};

// The table is read by our own code only, through these declarations; the
// 32-bit build keeps the stated sizes (a pane entry 36 bytes, a layout 194).
#pragma pack(push, 1)
struct FrameLayout {
    int16_t id;      // LAYOUT_*
    int16_t x;       // negative: from the client's right
    int16_t y;       // negative: from the client's bottom
    int16_t width;   // 0 or less: the client's width less x, plus this
    int16_t height;  // likewise with the client's height
    int16_t sixth;   // 1 for the palette window, 0 for page windows; kept as given
};

struct PaneLayout {
    int16_t id;     // PANE_*
    int16_t owner;  // a scroll bar's: the pane it scrolls; else 0
    int16_t x, y, width, height;
    uint8_t flags;  // PANE_*
    uint8_t unused1;
    // The pane's own values, the first to the sixth metric (item offset and
    // cell size of the palette lists, block drawing sizes of the canvas).
    int16_t metrics[6];
    int16_t unused2;
    const char* font;        // the named font the pane draws with, or null
    int16_t moreMetrics[2];  // the seventh and eighth metric

    // The n-th metric, counted from 1 as the panes count them.
    int Metric(int n) const { return n <= 6 ? metrics[n - 1] : moreMetrics[n - 7]; }
};

struct WindowLayout {
    FrameLayout frame;
    int16_t paneCount;
    PaneLayout panes[5];
};

struct LayoutTable {
    int16_t count;
    WindowLayout layouts[2];
};
#pragma pack(pop)

#if !defined(_WIN64)
static_assert(sizeof(PaneLayout) == 36, "a pane entry is 36 bytes");
static_assert(sizeof(WindowLayout) == 194, "a layout is 194 bytes");
static_assert(offsetof(PaneLayout, font) == 28, "the font name follows the six metrics");
#endif

// The designer's table: the palette window and the page window.
extern const LayoutTable PaneLayoutTable;

// The first pane entry with that id, layout by layout; null when none.
const PaneLayout* FindLayoutEntry(int paneId, const LayoutTable& table = PaneLayoutTable);

// The size a pane entry refers to: the parent's window size, less its frame
// when the parent is not a child window.
SIZE GetLayoutParentSize(HWND hParent);

// Position and size of a pane when it is made.
void SetChildLayoutAttr(TWindowAttr& attr, HWND hParent, const PaneLayout& entry);
// The same for a resize; the second form takes the size the entries refer to.
void GetChildLayoutRect(int& x, int& y, int& width, int& height, HWND hParent, const PaneLayout& entry);
void GetChildLayoutRect(int& x, int& y, int& width, int& height, SIZE parent, const PaneLayout& entry);

// Position and size of an MDI child frame in the MDI client's client area:
// left, top, right and bottom.
void GetChildFrameRect(RECT& frame, HWND hClient, const FrameLayout& entry);
