// The application's drawing tables and block palettes, made on first use;
// the application object and the batch build's services keep their own.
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
