// The canvas's own layout of an item list (the palettes'), its extent, and
// bringing a block into view.
#include <climits>
#include <memory>

#include "canvasfixture.h"
#include "objects/icons.h"

namespace {

// A list pane of palette icons laid out by the canvas itself; the item at
// failAt gets no display.
class ItemPane : public TestPane {
public:
    ItemPane(TWindow* pParent, ShellServices& shell, const PaneLayout& entry)
        : TestPane(pParent, shell, entry)
    {
    }
    // The layout takes its items from here; null means there is nothing to lay out.
    List* GetItems() override { return items; }
    DisplayObject* CreateItemDisplay(UIObject* pItem, const RECT& rect) override
    {
        // Counted before the comparison, so the first display is number 1 and the default failAt
        // of 0 fails none.
        if (++made == failAt)
            return nullptr;
        return new IconObject(this, static_cast<Icon*>(pItem), rect, 32, 16);
    }
    // Reads the rectangles back from layer 1, where the icons land, in the order the layer holds
    // them. The tests compare them by position.
    std::vector<RECT> Rects()
    {
        std::vector<RECT> rects;
        InsertArray& icons = GetLayers().Layer(1);
        for (int i = 0; i < icons.Count(); ++i)
            rects.push_back(static_cast<DisplayObject&>(icons[i]).GetRect());
        return rects;
    }
    List* items = nullptr;
    int made = 0;
    int failAt = 0;
};

// Supplies ten alike palette items and a fresh pane for each call of MakePane. The items differ
// only in their place in the list, so the tests check rectangles and not names.
class ItemLayoutTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        for (int i = 0; i < 10; ++i) {
            infos[i].Name = "Item";
            infos[i].Label = "Item";
            infos[i].Bitmap = "";
            icons.push_back(std::make_unique<PowerBlockIcon>(&infos[i]));
        }
        // The list walks newest first: add the last item first.
        list.ownsElements(false);
        for (int i = 9; i >= 0; --i)
            list.add(*icons[i]);
    }
    ItemPane* MakePane(uint8_t flags)
    {
        // Starts from zeroes, so the flags and metrics of an earlier pane do not carry over. The
        // entry is a member and still exists after this method returns.
        entry = PaneLayout{};
        entry.id = PANE_BLOCK_LIST;
        entry.width = 200;
        entry.height = 100;
        entry.flags = flags;
        entry.metrics[0] = 4;   // spacing x
        entry.metrics[1] = 2;   // spacing y
        entry.metrics[2] = 53;  // item width
        entry.metrics[3] = 29;  // item height
        auto* pane = new ItemPane(window, *frame, entry);
        // An ASSERT cannot be used in a function that returns a value, so a failed Create is only
        // recorded here.
        EXPECT_TRUE(pane->Create());
        pane->UseCharCell(8, 8);  // model units are canvas units
        // The pane shows nothing yet: the test calls Rebuild when it wants the items laid out.
        pane->items = &list;
        return pane;
    }

    // Declared before the icons made from it, so it is destroyed after them.
    PowerBlockInfo infos[10] = {};
    // Owns the icons. The list below only refers to them, which is why SetUp tells it not to own
    // its elements.
    std::vector<std::unique_ptr<PowerBlockIcon>> icons;
    List list;
    PaneLayout entry = {};
};

// RECT has no comparison of its own.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_F(ItemLayoutTest, ItemsFlowInRowsOrInColumns)
{
    // The step from item to item is 53 + 4 = 57 across and 29 + 2 = 31 down, starting at 4,2. In
    // rows, a fourth item would end at 228, past the width of 200, so it wraps to y 33. In
    // columns, a fourth would end at 124, past the height of 100, so it goes to x 61.
    struct Row {
        const char* name;
        uint8_t flags;
        std::vector<RECT> first;  // the first four rectangles
        int count;
    } rows[] = {
        {"rows", 0, {{4, 2, 57, 31}, {61, 2, 114, 31}, {118, 2, 171, 31}, {4, 33, 57, 62}}, 10},
        {"columns", PANE_COLUMN_FLOW, {{4, 2, 57, 31}, {4, 33, 57, 62}, {4, 64, 57, 93}, {61, 2, 114, 31}}, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ItemPane* pane = MakePane(row.flags);
        pane->Rebuild();
        const std::vector<RECT> rects = pane->Rects();
        // All ten items get a display, including those whose rectangles end outside the pane. The
        // check also guards the indexing below.
        ASSERT_EQ(static_cast<int>(rects.size()), row.count);
        for (size_t i = 0; i < row.first.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(Same(rects[i], row.first[i]))
                << rects[i].left << "," << rects[i].top << "," << rects[i].right << "," << rects[i].bottom;
        }
        // The scroll unit is the step of the layout, 31 down and 57 across, whichever way the
        // items flow.
        EXPECT_EQ(pane->GetScrollUnit(false), 31);
        EXPECT_EQ(pane->GetScrollUnit(true), 57);
    }
}

TEST_F(ItemLayoutTest, ADisplayThatCannotBeMadeStopsTheLayoutWithMessage49)
{
    ItemPane* pane = MakePane(0);
    // Only the fifth display fails. A layout that carried on would reach nine, so the four found
    // below show that it stopped.
    pane->failAt = 5;
    pane->Rebuild();
    EXPECT_EQ(pane->Rects().size(), 4u);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Out of memory:  unable to create display object.");
    // Without items the pane is only emptied.
    pane->items = nullptr;
    pane->Rebuild();
    EXPECT_TRUE(pane->Rects().empty());
}

TEST_F(CanvasTest, TheExtentIsTheUnionOfAllDisplays)
{
    // Nothing is displayed yet, so the union still has its starting values. They are inside out,
    // which lets the first display replace every side.
    const RECT empty = pane->GetExtent();
    EXPECT_EQ(empty.left, INT_MAX);
    EXPECT_EQ(empty.right, INT_MIN + 1);
    PowerBlock* block = AddBlock(393, "Far");
    pane->ShowBlock(block, RECT{1000, 700, 1100, 764});
    // A line that starts at negative x and lies above the block, so that left and top must come
    // from it while right and bottom come from the block.
    pane->Add(new LineSegmentObject(pane, nullptr, RECT{-20, 30, 40, 34}, nullptr, true));
    const RECT extent = pane->GetExtent();
    EXPECT_EQ(extent.left, -20);
    EXPECT_EQ(extent.top, 30);
    EXPECT_EQ(extent.bottom, 764);
    // Only a lower bound, but one the line cannot meet, since it ends at 40.
    EXPECT_GT(extent.right, 1040);
}

TEST_F(CanvasTest, ScrollIntoViewCentresAHiddenBlockAndSelectsIt)
{
    PowerBlock* nearBlock = AddBlock(393, "Near");
    PowerBlock* farBlock = AddBlock(393, "Far");
    pane->ShowBlock(nearBlock, RECT{100, 100, 200, 164});
    PowerBlockObject* display = pane->ShowBlock(farBlock, RECT{2000, 1500, 2100, 1564});
    pane->ScrollIntoView(nearBlock, true);
    EXPECT_EQ(pane->GetOrigin().x, 0) << "a visible block is only selected";
    EXPECT_EQ(Selected(), std::vector<std::string>{"Near"});
    pane->ScrollIntoView(farBlock, true);
    RECT client;
    ::GetClientRect(pane->GetHandle(), &client);
    // The expected origin is worked out from the display's own rectangle. In a client area 400
    // wide, a display 100 wide at x 2000 would need an origin of 2000 - (400 - 100) / 2 = 1850.
    const RECT& r = display->GetRect();
    EXPECT_EQ(pane->GetOrigin().x, r.left - (client.right - (r.right - r.left)) / 2);
    EXPECT_EQ(pane->GetOrigin().y, r.top - (client.bottom - (r.bottom - r.top)) / 2);
    EXPECT_EQ(Selected(), std::vector<std::string>{"Far"});
    // What has no block display here is left alone.
    pane->ScrollIntoView(page, true);
    EXPECT_EQ(Selected(), std::vector<std::string>{"Far"});
}
