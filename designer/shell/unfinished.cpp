#include "shell/unfinished.h"

#include <cstring>

#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"

std::string UnfinishedBlocksText(const Program& rProgram, int nScope, size_t nRoom)
{
    std::string shown = "Incomplete blocks: ";
    std::string entry;
    int nLeft = 0;
    bool bFirst = true;
    for (ListIterator pages(rProgram.GetPages()); pages;) {
        const Page& page = static_cast<const Page&>(pages++);
        if (nScope == 1 && std::strcmp(page.GetName(), "Main") == 0)
            continue;
        for (ListIterator blocks(page.GetBlocks()); blocks;) {
            const PowerBlock& block = static_cast<const PowerBlock&>(blocks++);
            if (block.IsFinished())
                continue;
            entry = std::string(bFirst ? "" : ", ") + page.GetName() + ": " + block.GetName();
            // Room is kept for the count of those left out.
            if (nLeft == 0 && shown.size() + entry.size() + 16 <= nRoom) {
                shown += entry;
                bFirst = false;
            } else {
                ++nLeft;
            }
        }
    }
    if (nLeft > 0)
        shown += (bFirst ? "" : ", ") + std::to_string(nLeft) + " more";
    return shown;
}
