// The page grid's cells and queries, with displays of fixed rectangles and
// layers and no canvas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/dispobj.h"
#include "canvas/lists.h"
#include "canvas/objgrid.h"

namespace {

// A display with a name, a layer and a rectangle.
class NamedDisplay : public DisplayObject {
public:
    // The base gets null for its first two arguments, since the queries tested here need no more
    // than the rectangle and the layer.
    NamedDisplay(const char* name, int layer, RECT rect)
        : DisplayObject(nullptr, nullptr, rect), m_name(name), m_layer(layer)
    {
    }
    // Decides the display's place: cells keep their displays in rising layer order, and the
    // collection returns them in that order.
    int layer() const override { return m_layer; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    int m_layer;
};

// The cast holds because the displays these tests put into a grid are all NamedDisplay. Null
// becomes "-", so a miss can stand in a table or a list of names.
std::string NameOf(const DisplayObject* pDisplay)
{
    return pDisplay != nullptr ? static_cast<const NamedDisplay*>(pDisplay)->Name() : "-";
}

// Every answer of a query until its end.
template <class Query>
std::vector<std::string> Drain(Query query)
{
    // The query keeps no place itself, the grid does. The loop relies on the grid answering null
    // at the end of a pass, and that null is left out of the names.
    std::vector<std::string> names;
    while (DisplayObject* pDisplay = query())
        names.push_back(NameOf(pDisplay));
    return names;
}

class GridTest : public ::testing::Test {
protected:
    // The grid is handed a reference, so the display must stay where it is. The vector holds
    // pointers, and its growth does not move the displays themselves.
    NamedDisplay& Make(const char* name, int layer, RECT rect, bool add = true)
    {
        displays.push_back(std::make_unique<NamedDisplay>(name, layer, rect));
        if (add)
            grid.Add(*displays.back());
        return *displays.back();
    }
    std::vector<std::string> Next(RECT rect)
    {
        // The same rectangle goes into each call of one drain, which is how the grid knows that
        // the scan continues.
        return Drain([&] { return grid.NextInRect(rect); });
    }
    std::vector<std::string> Collect(RECT rect)
    {
        return Drain([&] { return grid.CollectInRect(rect); });
    }

    // Cells are 240 wide and 120 high. The coordinates in the tests are chosen around the
    // multiples of these.
    ObjectGrid grid{nullptr, 240, 120};
    std::vector<std::unique_ptr<NamedDisplay>> displays;
};

using Names = std::vector<std::string>;

TEST_F(GridTest, ADisplayOverTwoCellsIsMetTwiceByTheScanAndOnceByTheCollection)
{
    // From 200 to 300 the block crosses x 240, so columns 0 and 1 both hold it. The rectangle
    // below covers exactly those two cells: the scan meets the block in each, while the collection
    // drops the repeat.
    Make("block", 1, {200, 10, 300, 60});
    const RECT both = {0, 0, 479, 119};
    EXPECT_EQ(Next(both), (Names{"block", "block"}));
    EXPECT_EQ(Collect(both), (Names{"block"}));
    // Both queries start again after their end.
    EXPECT_EQ(Next(both), (Names{"block", "block"}));
    EXPECT_EQ(Collect(both), (Names{"block"}));
}

TEST_F(GridTest, TheCollectionReturnsLayersInOrderWhateverTheCells)
{
    // The connector sits in the first cell scanned, the note in the last.
    Make("connector", 5, {10, 10, 20, 20});
    // Reaches from column 0 into column 1 and has no height, yet must be returned, and only once.
    // The displays are added from the highest layer down, so the expected order cannot come from
    // the order of adding.
    Make("segment", 4, {10, 30, 400, 30});
    Make("label", 3, {250, 130, 300, 140});
    Make("block", 1, {260, 10, 300, 60});
    Make("note", 0, {300, 200, 400, 230});
    EXPECT_EQ(Collect({0, 0, 479, 239}), (Names{"note", "block", "label", "segment", "connector"}));
}

TEST_F(GridTest, PointsAreLookedUpInTheirCell)
{
    // "left" ends at 239 and stays in column 0, "edge" reaches 240 and is held by columns 0 and 1,
    // "right" starts at 241 in column 1. At x 239 two displays of one layer overlap, and the one
    // added later is found.
    Make("left", 1, {100, 10, 239, 50});
    Make("edge", 1, {200, 10, 240, 50});
    Make("right", 1, {241, 10, 300, 50});
    // Columns follow a division that rounds towards zero: -239 / 240 and -1 / 240 both give 0.
    Make("negative", 1, {-239, 60, -1, 100});
    struct Row {
        const char* name;
        int x, y;
        const char* expected;
    } rows[] = {
        {"x 240 is the right cell's, which holds what reaches it", 240, 20, "edge"},
        {"x 239 in the left cell finds the newest display there", 239, 20, "edge"},
        {"x 241 right of the boundary", 241, 20, "right"},
        {"-239 shares column 0", -239, 80, "negative"},
        {"-1 shares column 0", -1, 80, "negative"},
        {"nothing there", 0, 80, "-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NameOf(grid.HitTest(row.x, row.y)), row.expected);
    }
    // The display at negative x lives in column 0 with those from 0 to 239.
    EXPECT_NE(grid.FindCell(0, 0), nullptr);
    // Although a display lies wholly at negative x, no cell of column -1 was made for it.
    EXPECT_EQ(grid.FindCell(-1, 0), nullptr);
}

TEST_F(GridTest, TheHighestLayerAndTheNewestDisplayAreHitFirst)
{
    // All five share one rectangle, so layer and age alone decide. The segment is added last but
    // lies on layer 4, below the two connectors on 5.
    Make("note", 0, {0, 0, 100, 100});
    Make("block", 1, {0, 0, 100, 100});
    Make("old connector", 5, {0, 0, 100, 100});
    Make("new connector", 5, {0, 0, 100, 100});
    Make("segment", 4, {0, 0, 100, 100});
    EXPECT_EQ(NameOf(grid.HitTest(50, 50)), "new connector");
    // The cell's array shows the reason for the hit: layers rise, and within a layer the newer
    // display stands behind the older. The display that was hit is the last entry.
    const InsertArray& cell = grid.FindCell(0, 0)->GetDisplays();
    Names order;
    for (int i = 0; i < cell.Count(); ++i)
        order.push_back(NameOf(&static_cast<DisplayObject&>(cell[i])));
    EXPECT_EQ(order, (Names{"note", "block", "segment", "old connector", "new connector"}));
}

TEST_F(GridTest, ANewRectangleAbandonsTheScanInProgress)
{
    // "a" falls in column 0, row 0, "b" in column 1, row 0, and "c" in column 0, row 2, since 300
    // / 120 is 2. The scan goes down a whole column before the next, so a full pass gives a, c, b.
    Make("a", 1, {10, 10, 20, 20});
    Make("b", 1, {300, 10, 320, 20});
    Make("c", 1, {10, 300, 20, 320});
    const RECT all = {0, 0, 479, 359};
    // One call only, which leaves this scan standing after "a".
    EXPECT_EQ(NameOf(grid.NextInRect(all)), "a");
    // Another rectangle starts a scan of its own.
    EXPECT_EQ(Next({0, 240, 100, 359}), (Names{"c"}));
    // The first rectangle again starts from its beginning.
    EXPECT_EQ(Next(all), (Names{"a", "c", "b"}));
}

// A canvas that scans its grid while another canvas's scan is half done
// (a paint inside a drag over two page windows) leaves the other's place.
TEST_F(GridTest, TwoGridsScannedInTurnKeepTheirOwnPlace)
{
    Make("a", 1, {10, 10, 20, 20});
    Make("b", 1, {300, 10, 320, 20});
    Make("c", 1, {10, 300, 20, 320});
    // A second grid of the same cell size, asked with an equal rectangle below. A place remembered
    // outside the grid object would be mixed up between the two.
    ObjectGrid other{nullptr, 240, 120};
    NamedDisplay x("x", 1, {10, 10, 20, 20});
    NamedDisplay y("y", 2, {300, 300, 320, 320});
    other.Add(x);
    other.Add(y);
    const RECT all = {0, 0, 479, 359};
    for (const bool collect : {false, true}) {
        SCOPED_TRACE(collect ? "collection" : "scan");
        auto next = [&](ObjectGrid& g) { return NameOf(collect ? g.CollectInRect(all) : g.NextInRect(all)); };
        Names mine, theirs;
        // Four turns take the first grid through its three displays and its end. The other grid
        // has two displays, so its third answer is the end and its fourth starts a new pass with
        // "x".
        for (int i = 0; i < 4; ++i) {
            mine.push_back(next(grid));
            theirs.push_back(next(other));
        }
        // The three displays share layer 1, so the collection gives them in the order of the scan.
        EXPECT_EQ(mine, (Names{"a", "c", "b", "-"}));
        EXPECT_EQ(theirs, (Names{"x", "y", "-", "x"}));
        // The other grid ends the pass it started again.
        EXPECT_EQ(next(other), "y");
        EXPECT_EQ(next(other), "-");
    }
}

TEST_F(GridTest, AnEmptiedCellStaysAndHitsNothing)
{
    NamedDisplay& only = Make("only", 1, {10, 10, 50, 50});
    ASSERT_EQ(NameOf(grid.HitTest(20, 20)), "only");
    // Counted before the removal: the cell must still be there afterwards, and each query has to
    // pass over it empty.
    const int cells = grid.getItemsInContainer();
    grid.Remove(only);
    EXPECT_EQ(grid.getItemsInContainer(), cells);
    EXPECT_EQ(grid.HitTest(20, 20), nullptr);
    EXPECT_EQ(Next({0, 0, 100, 100}), Names{});
    EXPECT_EQ(Collect({0, 0, 100, 100}), Names{});
}

TEST_F(GridTest, RebuildKeepsOnlyCellsThatDisplaysTouch)
{
    DisplayList layers(DISPLAY_LAYERS);
    // The note touches only cell 0,0. The block from 500,300 to 540,340 touches only column 2, row
    // 2. That makes the two cells expected after the rebuild.
    auto* pNote = new NamedDisplay("note", 0, {10, 10, 50, 50});
    auto* pBlock = new NamedDisplay("block", 1, {500, 300, 540, 340});
    layers.Layer(0).add(*pNote);
    layers.Layer(1).add(*pBlock);
    // Stands in the grid but not in the layers, so the rebuild must drop it together with its cell
    // in column 4, row 8.
    Make("gone", 1, {1000, 1000, 1010, 1010});
    grid.Rebuild(layers);
    EXPECT_EQ(grid.getItemsInContainer(), 2);
    EXPECT_EQ(NameOf(grid.HitTest(20, 20)), "note");
    EXPECT_EQ(NameOf(grid.HitTest(520, 320)), "block");
    EXPECT_EQ(grid.HitTest(1005, 1005), nullptr);
    // The grid belongs to the fixture and outlives the local layer list, so it lets go of the
    // displays while the list still exists.
    grid.Empty();
}

TEST_F(GridTest, CountCellsMultipliesTheSpans)
{
    // Each side is divided by the cell size and rounded down before multiplying: 720 by 240 gives
    // 3 * 2 = 6. A side shorter than one cell counts as 0 and makes the whole product 0, even for
    // a width of 960.
    struct Row {
        RECT rect;
        long expected;
    } rows[] = {
        {{0, 0, 239, 119}, 0},
        {{0, 0, 480, 240}, 4},
        {{0, 0, 720, 240}, 6},
        {{0, 0, 960, 119}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(grid.CountCells(row.rect), row.expected);
    }
}

}  // namespace
