// The application's drawing tables and block palettes, made on first use;
// the application object and the batch build's services keep a set each.
#pragma once

#include <memory>

#include "objects/icons.h"
#include "uirsrc.h"
#include "zelapi.h"

// The table of the list, made once.
template <class Table, class Entry>
Table& LazyTable(std::unique_ptr<Table>& pTable, const Entry* pList)
{
    if (!pTable)
        pTable = std::make_unique<Table>(pList);
    return *pTable;
}

// The block palette (nOld 0, with the program's groups) or the palette of
// old block types (1), filled from the model's catalogue once.
inline Icons& LazyPalette(std::unique_ptr<Icons>& pPalette, IconInfoTable** pTable, int nOld)
{
    if (!pPalette) {
        ZelGetPowerBlockList(pTable, nOld);
        pPalette = std::make_unique<Icons>(pTable);
        if (nOld == 0)
            pPalette->AddProgramGroups();
    }
    return *pPalette;
}

// One shell's set of them. The application ends them in an order of its own
// (the block palette and fonts before the session, the old palette last).
class ShellTables {
public:
    Fonts& GetFonts() { return LazyTable(m_pFonts, StaticFontList); }
    Brushes& GetBrushes() { return LazyTable(m_pBrushes, StaticBrushList); }
    Pens& GetPens() { return LazyTable(m_pPens, StaticPenList); }
    Bitmaps& GetBitmaps()
    {
        if (!m_pBitmaps)
            m_pBitmaps = std::make_unique<Bitmaps>();
        return *m_pBitmaps;
    }
    Icons& GetBlockPalette() { return LazyPalette(m_pBlockPalette, m_blockTable, 0); }
    Icons& GetOldBlockPalette() { return LazyPalette(m_pOldPalette, m_oldTable, 1); }
    void EndFonts() { m_pFonts.reset(); }
    void EndBlockPalette() { m_pBlockPalette.reset(); }
    void EndOldBlockPalette() { m_pOldPalette.reset(); }

private:
    std::unique_ptr<Fonts> m_pFonts;
    std::unique_ptr<Brushes> m_pBrushes;
    std::unique_ptr<Pens> m_pPens;
    std::unique_ptr<Bitmaps> m_pBitmaps;
    IconInfoTable* m_blockTable[ZEL_PALETTE_GROUP_SLOTS] = {};
    IconInfoTable* m_oldTable[ZEL_PALETTE_GROUP_SLOTS] = {};
    std::unique_ptr<Icons> m_pBlockPalette;
    std::unique_ptr<Icons> m_pOldPalette;
};
