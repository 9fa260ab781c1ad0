// The page grid: a spatial index of a canvas's displays in fixed cells, so
// that hit tests, small repaints and the router's obstacle searches look
// only at the displays near a point or a rectangle. It refers to the
// displays; the canvas owns them.
#pragma once

#include <windows.h>

#include <owl/btree.h>

#include <array>

#include "objects/goto.h"

class DisplayList;
class DisplayObject;
class ObjectChild;

// A cell's place, ordered row by row; the key of a look-up.
class GridCell : public Sortable {
public:
    GridCell(long column, long row) : m_column(column), m_row(row) {}
    int isA() const override;
    const char* nameOf() const override;
    unsigned hashValue() const override;
    bool isEqual(const Object& test) const override;
    bool isLessThan(const Object& test) const override;
    void printOn(std::ostream& os) const override;

    long GetColumn() const { return m_column; }
    long GetRow() const { return m_row; }

private:
    long m_column;
    long m_row;
};

// One cell: the displays that touch it, in ascending layer order, each
// layer in the order its displays were added.
class GridElement : public GridCell {
public:
    GridElement(long column, long row);
    InsertArray& GetDisplays() { return m_displays; }
    void Insert(DisplayObject& display);

private:
    InsertArray m_displays{9, 0, 10};  // not owning
};

class ObjectGrid : public Btree {
public:
    ObjectGrid(ObjectChild* pOwner, int cellWidth, int cellHeight);
    ~ObjectGrid() override;

    void Add(DisplayObject& display);
    void Remove(DisplayObject& display);
    // Empties the grid and adds the owner's displays, layer 0 to 5.
    void Rebuild();
    void Rebuild(const DisplayList& layers);
    // Deletes every cell, never a display.
    void Empty();
    // The topmost display under the point, or null.
    DisplayObject* HitTest(int x, int y) const;
    // The next display that meets the rectangle, once per cell it touches;
    // null at the end. Each grid keeps one scan; another rectangle starts
    // it again.
    DisplayObject* NextInRect(const RECT& rect);
    // The next display that meets the rectangle, each once, in ascending
    // layer order; null at the end. Each grid keeps one such collection.
    DisplayObject* CollectInRect(const RECT& rect);
    long CountCells(const RECT& rect) const;

    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    ObjectChild* GetOwner() const { return m_pOwner; }
    GridElement* FindCell(long column, long row) const;

private:
    // The cells found last, by a hash of their place: a hit test on a
    // large page then costs what it costs on a small one. Cells leave the
    // tree only when it is emptied, which empties this too.
    static constexpr size_t kCellCache = 256;
    static size_t CacheSlot(long column, long row)
    {
        return (static_cast<unsigned long>(column) * 31u + static_cast<unsigned long>(row) * 17u) % kCellCache;
    }

    // Where the resumable scan stands between calls.
    struct ScanState {
        bool active = false;
        RECT rect = {0, 0, 0, 0};
        long column = 0;
        long row = 0;
        long firstRow = 0;
        long lastColumn = 0;
        long lastRow = 0;
        GridElement* cell = nullptr;
        int index = 0;
    };
    // The collection's displays and how many of them were handed out.
    struct CollectState {
        bool active = false;
        RECT rect = {0, 0, 0, 0};
        int index = 0;
    };

    int m_cellWidth;
    int m_cellHeight;
    ObjectChild* m_pOwner;  // not owned
    mutable std::array<GridElement*, kCellCache> m_cache{};
    ScanState m_scan;
    CollectState m_collect;
    InsertArray m_collected{49, 0, 50};  // not owning
};

// Where a display of the layer goes in an array kept in layer order: after
// the last display whose layer is not greater.
int LayerInsertIndex(const InsertArray& displays, int layer);
