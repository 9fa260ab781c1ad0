// The measuring programs' reference for an edit: a rebuild of the page that
// routes every line. A plain Rebuild keeps each route that still fits its
// blocks and would route nothing, so every line is marked first.
#pragma once

#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/uiobject.h"

inline void MarkEveryLineForRouting(Page& page)
{
    ForEachIn<PowerBlock>(page.GetBlocks(), [](PowerBlock& block) { block.MarkGotosForReroute(); });
}
