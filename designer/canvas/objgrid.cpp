// The page grid's cells, kept in a balanced tree ordered by row, then
// column, and its queries over points and rectangles.
#include "canvas/objgrid.h"

#include "canvas/dispobj.h"
#include "canvas/lists.h"
#include "canvas/objchild.h"

namespace {

// Answers which displays lie at a point or in a rectangle without walking all of a canvas's
// layers. Add enters a display in each cell its rectangle touches, creating cells as needed, and
// the queries look only at cells near the point or rectangle. Displays belong to the canvas, while
// the tree owns its cells. NextInRect and CollectInRect each keep their place between calls, so a
// caller repeats the call with the same rectangle until it gets null.
bool SameGridRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// ---- GridCell ----

int GridCell::isA() const
{
    return 0;
}

const char* GridCell::nameOf() const
{
    return "ZELOBJECT";
}

unsigned GridCell::hashValue() const
{
    return 0;
}

bool GridCell::isEqual(const Object& test) const
{
    const auto& other = static_cast<const GridCell&>(test);
    return m_column == other.m_column && m_row == other.m_row;
}

// Agrees with isEqual, as the tree needs: two cells are equal exactly when neither is less. Row 1,
// column 9 comes before row 2, column 0.
bool GridCell::isLessThan(const Object& test) const
{
    const auto& other = static_cast<const GridCell&>(test);
    return m_row < other.m_row || (m_row == other.m_row && m_column < other.m_column);
}

void GridCell::printOn(std::ostream&) const {}

// ---- GridElement ----

GridElement::GridElement(long column, long row) : GridCell(column, row)
{
    // One display can sit in several cells, so no cell may delete it.
    m_displays.ownsElements(false);
}

// Searches from the end and stops behind the last display of the same or a lower layer, so equal
// layers keep their order of insertion. With layers 0, 2, 2, 5, a new 2 gets index 3.
int LayerInsertIndex(const InsertArray& displays, int layer)
{
    int index = displays.Count();
    while (index > 0 && static_cast<DisplayObject&>(displays[index - 1]).layer() > layer)
        --index;
    return index;
}

void GridElement::Insert(DisplayObject& display)
{
    m_displays.InsertAt(display, LayerInsertIndex(m_displays, display.layer()));
}

// ---- ObjectGrid ----

ObjectGrid::ObjectGrid(ObjectChild* pOwner, int cellWidth, int cellHeight)
    : Btree(3), m_cellWidth(cellWidth), m_cellHeight(cellHeight), m_pOwner(pOwner)
{
    ownsElements(true);
    m_collected.ownsElements(false);
}

ObjectGrid::~ObjectGrid()
{
    Empty();
}

void ObjectGrid::Empty()
{
    // A scan left open must not walk the freed cells; the collected
    // displays are the canvas's, which empties the grid first.
    m_scan = ScanState{};
    m_collect = CollectState{};
    m_collected.flush(0);
    // The cache points into the tree, so it is cleared before the flush deletes the cells.
    m_cache.fill(nullptr);
    flush(1);
}

GridElement* ObjectGrid::FindCell(long column, long row) const
{
    // Tries one cache slot first. The column and row are checked because a slot may hold another
    // cell. Only found cells are cached, so a cell added later is not hidden by a remembered miss.
    GridElement*& slot = m_cache[CacheSlot(column, row)];
    if (slot != nullptr && slot->GetColumn() == column && slot->GetRow() == row)
        return slot;
    auto* pCell = static_cast<GridElement*>(findMember(GridCell(column, row)));
    if (pCell != nullptr)
        slot = pCell;
    return pCell;
}

// Both edges count. With cells of 240 by 120, a rectangle from (200, 100) to (500, 130) covers
// columns 0 to 2 and rows 0 to 1, six cells.
void ObjectGrid::Add(DisplayObject& display)
{
    const RECT& r = display.GetRect();
    for (long column = r.left / m_cellWidth; column <= r.right / m_cellWidth; ++column) {
        for (long row = r.top / m_cellHeight; row <= r.bottom / m_cellHeight; ++row) {
            GridElement* pCell = FindCell(column, row);
            if (pCell == nullptr) {
                pCell = new (std::nothrow) GridElement(column, row);
                if (pCell == nullptr)
                    return;
                add(*pCell);
            }
            pCell->Insert(display);
        }
    }
}

// Finds the cells from the display's present rectangle, so it must run before that rectangle
// changes. Emptied cells stay in the tree, which keeps cached pointers valid.
void ObjectGrid::Remove(DisplayObject& display)
{
    const RECT& r = display.GetRect();
    for (long column = r.left / m_cellWidth; column <= r.right / m_cellWidth; ++column)
        for (long row = r.top / m_cellHeight; row <= r.bottom / m_cellHeight; ++row)
            if (GridElement* pCell = FindCell(column, row))
                pCell->GetDisplays().detach(display, 0);
}

void ObjectGrid::Rebuild()
{
    if (m_pOwner != nullptr)
        Rebuild(m_pOwner->GetLayers());
    else
        Empty();
}

void ObjectGrid::Rebuild(const DisplayList& layers)
{
    Empty();
    for (int layer = 0; layer < layers.GetCount(); ++layer) {
        const InsertArray& displays = layers.Layer(layer);
        for (int i = 0; i < displays.Count(); ++i)
            Add(static_cast<DisplayObject&>(displays[i]));
    }
}

// Goes backwards, so the highest layer wins and, within a layer, the display inserted last.
DisplayObject* ObjectGrid::HitTest(int x, int y) const
{
    GridElement* pCell = FindCell(x / m_cellWidth, y / m_cellHeight);
    if (pCell == nullptr)
        return nullptr;
    InsertArray& displays = pCell->GetDisplays();
    for (int i = displays.Count() - 1; i >= 0; --i) {
        auto& display = static_cast<DisplayObject&>(displays[i]);
        if (display.hitTest(x, y))
            return &display;
    }
    return nullptr;
}

// A display that spans several cells is returned once for each of them that the scan visits. A
// different rectangle starts a new scan.
DisplayObject* ObjectGrid::NextInRect(const RECT& rect)
{
    ScanState& s = m_scan;
    if (!s.active || !SameGridRect(rect, s.rect)) {
        s.active = true;
        s.rect = rect;
        s.column = rect.left / m_cellWidth;
        s.firstRow = s.row = rect.top / m_cellHeight;
        s.lastColumn = rect.right / m_cellWidth;
        s.lastRow = rect.bottom / m_cellHeight;
        s.cell = nullptr;
        s.index = 0;
    }
    for (;;) {
        if (s.cell != nullptr) {
            InsertArray& displays = s.cell->GetDisplays();
            while (s.index < displays.Count()) {
                // The index moves on before the test, so the next call resumes behind the display
                // returned.
                auto& display = static_cast<DisplayObject&>(displays[s.index++]);
                if (display.intersects(rect))
                    return &display;
            }
            s.cell = nullptr;
            ++s.row;
        }
        // Column by column, and in each column row by row.
        while (s.cell == nullptr && s.column <= s.lastColumn) {
            if (s.row > s.lastRow) {
                ++s.column;
                s.row = s.firstRow;
                continue;
            }
            // The row stays on a found cell and advances only once its displays are used up.
            s.cell = FindCell(s.column, s.row);
            if (s.cell != nullptr)
                s.index = 0;
            else
                ++s.row;
        }
        if (s.cell == nullptr) {
            s.active = false;
            s.rect = {0, 0, 0, 0};
            return nullptr;
        }
    }
}

// The first call gathers every match once, ordered by layer from lowest to highest, and later
// calls hand them out. Grid changes made meanwhile do not alter the gathered list.
DisplayObject* ObjectGrid::CollectInRect(const RECT& rect)
{
    CollectState& s = m_collect;
    if (!s.active || !SameGridRect(rect, s.rect)) {
        s.active = true;
        s.rect = rect;
        s.index = 0;
        InsertArray& result = m_collected;
        result.flush(0);
        for (long column = rect.left / m_cellWidth; column <= rect.right / m_cellWidth; ++column) {
            for (long row = rect.top / m_cellHeight; row <= rect.bottom / m_cellHeight; ++row) {
                GridElement* pCell = FindCell(column, row);
                if (pCell == nullptr)
                    continue;
                InsertArray& displays = pCell->GetDisplays();
                for (int i = 0; i < displays.Count(); ++i) {
                    auto& display = static_cast<DisplayObject&>(displays[i]);
                    if (!display.intersects(rect))
                        continue;
                    // A display is met again only in a neighbouring cell.
                    const int layer = display.layer();
                    bool present = false;
                    for (int j = result.Count() - 1; j >= 0 && !present; --j)
                        present = &result[j] == &display;
                    if (!present)
                        result.InsertAt(display, LayerInsertIndex(result, layer));
                }
            }
        }
    }
    if (s.index < m_collected.Count())
        return &static_cast<DisplayObject&>(m_collected[s.index++]);
    // Closing the run makes the next call gather afresh, even for the same rectangle.
    s.active = false;
    s.rect = {0, 0, 0, 0};
    return nullptr;
}

long ObjectGrid::CountCells(const RECT& rect) const
{
    return (rect.right / m_cellWidth - rect.left / m_cellWidth) * (rect.bottom / m_cellHeight - rect.top / m_cellHeight);
}
