// The pane layout table: its entries, and panes and frames placed by their
// rules against real windows.
#include "objects/layout.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

namespace {

// Origin and size in pixels, unlike the RECT of the frame test, which holds edges. A size may be
// negative, since the layout rules do not clamp it.
struct Placed {
    int x, y, width, height;
};

// A parent window of the given window size: a child of a top-level window,
// or the top-level window itself.
class ParentWindow {
public:
    // With child set, the measured window is a borderless WS_CHILD of exactly the given size, so
    // its client area equals that size. Without it, the given size is that of the whole top-level
    // window, caption and frame included.
    ParentWindow(int width, int height, bool child)
    {
        m_hTop = ::CreateWindowA("STATIC", "layout", WS_OVERLAPPEDWINDOW, 0, 0, child ? 900 : width,
                                 child ? 700 : height, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        m_hWnd = child ? ::CreateWindowA("STATIC", "", WS_CHILD, 0, 0, width, height, m_hTop, nullptr,
                                         ::GetModuleHandleA(nullptr), nullptr)
                       : m_hTop;
    }
    // Destroying the top-level window takes its child with it, so one call serves both cases and
    // m_hWnd needs no call of its own.
    ~ParentWindow() { ::DestroyWindow(m_hTop); }
    HWND Handle() const { return m_hWnd; }

private:
    HWND m_hTop;
    HWND m_hWnd;
};

Placed Place(HWND hParent, const PaneLayout& entry)
{
    Placed p{};
    GetChildLayoutRect(p.x, p.y, p.width, p.height, hParent, entry);
    return p;
}

void ExpectPlaced(const Placed& p, const Placed& expected)
{
    EXPECT_EQ(p.x, expected.x);
    EXPECT_EQ(p.y, expected.y);
    EXPECT_EQ(p.width, expected.width);
    EXPECT_EQ(p.height, expected.height);
}

const WindowLayout& Palette()
{
    return PaneLayoutTable.layouts[0];
}
const WindowLayout& PageWindow()
{
    return PaneLayoutTable.layouts[1];
}

TEST(LayoutTest, PanesOfAPageWindowOfSixHundredByFourHundred)
{
    ParentWindow parent(600, 400, true);
    ASSERT_EQ(PageWindow().paneCount, 3);
    // The bars are 14 thick: the canvas gets 600 - 14 = 586 by 400 - 14 = 386, the vertical bar
    // starts at x 586 and the horizontal one at y 386. Neither bar covers the 14 by 14 corner at
    // the bottom right.
    const Placed expected[] = {{0, 0, 586, 386}, {586, 0, 14, 386}, {0, 386, 586, 14}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(PageWindow().panes[k].id);
        ExpectPlaced(Place(parent.Handle(), PageWindow().panes[k]), expected[k]);
    }
    // A pane being made gets the same place.
    TWindowAttr attr = {};
    SetChildLayoutAttr(attr, parent.Handle(), PageWindow().panes[0]);
    ExpectPlaced({attr.X, attr.Y, attr.W, attr.H}, expected[0]);
}

TEST(LayoutTest, PanesFollowTheirRulesAtEverySize)
{
    // The array has room for the palette window's four panes. A page window row fills three, and
    // the loop stops at paneCount, so the zeroed fourth is not compared.
    struct Case {
        const char* name;
        const WindowLayout& layout;
        SIZE parent;
        Placed panes[4];
    };
    // Palette at 600 by 400: the top list is 150 high, the divider takes the row at y 150, and the
    // block list starts at 151 with 400 - 151 = 249 left. The scroll bar is 12 wide, starts beside
    // the divider at 150 and so gets 250. At a height of 100 the same sums give -51 and -50, and
    // these come back unclamped.
    const Case cases[] = {
        {"palette window",
         Palette(),
         {600, 400},
         {{0, 0, 600, 150}, {0, 151, 588, 249}, {588, 150, 12, 250}, {0, 150, 588, 1}}},
        {"palette window, short",
         Palette(),
         {120, 100},
         {{0, 0, 120, 150}, {0, 151, 108, -51}, {108, 150, 12, -50}, {0, 150, 108, 1}}},
        // Narrower than the scroll bar: the canvas gets no width; the rest
        // still follows its rules.
        {"page window narrower than a scroll bar",
         PageWindow(),
         {10, 10},
         {{0, 0, -4, -4}, {-4, 0, 14, -4}, {0, -4, -4, 14}}},
        {"page window", PageWindow(), {1000, 700}, {{0, 0, 986, 686}, {986, 0, 14, 686}, {0, 686, 986, 14}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < c.layout.paneCount; ++k) {
            SCOPED_TRACE(c.layout.panes[k].id);
            Placed p{};
            // This overload takes the parent's size directly, so sizes can be tried without making
            // a window for each.
            GetChildLayoutRect(p.x, p.y, p.width, p.height, c.parent, c.layout.panes[k]);
            ExpectPlaced(p, c.panes[k]);
        }
    }
}

TEST(LayoutTest, ATopLevelParentIsMeasuredWithoutItsFrame)
{
    ParentWindow parent(600, 400, false);
    // Frame and caption sizes depend on the system's settings, so the expected size is computed
    // from the metrics and not written as numbers.
    const int width = 600 - 2 * ::GetSystemMetrics(SM_CXSIZEFRAME);
    const int height = 400 - ::GetSystemMetrics(SM_CYSIZEFRAME) - ::GetSystemMetrics(SM_CYCAPTION) -
                       2 * ::GetSystemMetrics(SM_CYBORDER);
    const SIZE size = GetLayoutParentSize(parent.Handle());
    EXPECT_EQ(size.cx, width);
    EXPECT_EQ(size.cy, height);
    // The vertical bar is a good probe: its x comes from the measured width and its height from
    // the measured height, so an error in either shows.
    ExpectPlaced(Place(parent.Handle(), PageWindow().panes[1]), {width - 14, 0, 14, height - 14});
}

// Results are compared by address, so an equal entry elsewhere in the table would not pass. The id
// of a window, zero and an unused number give null.
TEST(LayoutTest, FindLayoutEntryTakesTheFirstEntryOfAnId)
{
    struct Case {
        int id;
        const PaneLayout* expected;
    };
    const Case cases[] = {
        {PANE_GROUP_LIST, &Palette().panes[0]},
        {PANE_BLOCK_LIST, &Palette().panes[1]},
        {PANE_VERT_SCROLL, &Palette().panes[2]},
        {PANE_DIVIDER, &Palette().panes[3]},
        {PANE_PAGE_CANVAS, &PageWindow().panes[0]},
        {PANE_HORZ_SCROLL, &PageWindow().panes[2]},
        {LAYOUT_PAGE_WINDOW, nullptr},
        {0, nullptr},
        {264, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FindLayoutEntry(c.id), c.expected);
    }
    // The empty fifth entry of the palette window is not an entry.
    EXPECT_EQ(Palette().paneCount, 4);
}

TEST(LayoutTest, PanesCarryTheirMetricsAndFonts)
{
    const PaneLayout* canvas = FindLayoutEntry(PANE_PAGE_CANVAS);
    ASSERT_NE(canvas, nullptr);
    // Metric counts from 1, so Metric(1) is the first number here and Metric(8) the last.
    const int metrics[] = {4, 2, 53, 29, 256, 10, 24, 4};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(canvas->Metric(n), metrics[n - 1]);
    }
    EXPECT_STREQ(canvas->font, "powerblock_label");
    EXPECT_EQ(canvas->flags & PANE_COLUMN_FLOW, 0);
    EXPECT_EQ(Palette().panes[1].Metric(2), 6);
    EXPECT_STREQ(Palette().panes[0].font, "icon_label");
    EXPECT_EQ(Palette().panes[2].owner, PANE_BLOCK_LIST);
    EXPECT_EQ(PageWindow().panes[1].owner, PANE_PAGE_CANVAS);
    // A pane without a font has a null pointer, not an empty text, so a reader of the field must
    // check it first.
    EXPECT_EQ(Palette().panes[2].font, nullptr);
    EXPECT_EQ(Palette().frame.sixth, 1);
    EXPECT_EQ(PageWindow().frame.sixth, 0);
}

TEST(LayoutTest, FramesTakeTheirShareOfTheClient)
{
    ParentWindow client(800, 600, true);
    struct Case {
        const char* name;
        FrameLayout entry;
        RECT expected;
    };
    // Negative positions count from the far edges: 800 - 100 = 700 and 600 - 50 = 550. A size of
    // zero reaches to the client's edge, a positive one adds to the origin (10 + 30 = 40), and a
    // negative one sets the far edge back from the client's, whatever the origin: 800 - 10 = 790
    // and 600 - 20 = 580.
    const Case cases[] = {
        {"palette window", Palette().frame, {0, 0, 200, 600}},
        {"page window", PageWindow().frame, {200, 0, 800, 600}},
        {"from the right and bottom", {1, -100, -50, 0, 0, 0}, {700, 550, 800, 600}},
        {"sized", {1, 10, 20, 30, 40, 0}, {10, 20, 40, 60}},
        {"less than the client", {1, 10, 20, -10, -20, 0}, {10, 20, 790, 580}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT r = {};
        GetChildFrameRect(r, client.Handle(), c.entry);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

}  // namespace
