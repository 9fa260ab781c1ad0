/*
 * Turns the gaps in a program into one line of text, walking its pages and each page's blocks in
 * list order. One function asks each block whether it is finished and can cut its list to a given
 * room; the other asks the model about each labelled exit and lists every hit. Both pass over the
 * page "Main" when the scope is exactly 1.
 */
#include "shell/unfinished.h"

#include <cstring>

#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "zelapi.h"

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
            // The separator belongs to the entry, so it counts against the room. With nRoom 50,
            // the 19-character heading, "Main: Start" (11) and the reserve of 16 make 46, which
            // fits.
            entry = std::string(bFirst ? "" : ", ") + page.GetName() + ": " + block.GetName();
            // Room is kept for the count of those left out.
            if (nLeft == 0 && shown.size() + entry.size() + 16 <= nRoom) {
                shown += entry;
                bFirst = false;
            } else {
                // Once one name is left out, later ones are only counted, even if shorter, so the
                // names shown stay an unbroken run from the start.
                ++nLeft;
            }
        }
    }
    if (nLeft > 0)
        shown += (bFirst ? "" : ", ") + std::to_string(nLeft) + " more";
    return shown;
}

std::string OutputsWithoutTargetText(const Program& rProgram, int nScope)
{
    // Lives until the return, so it spans every model query below.
    ModelProgramScope asked(&rProgram);
    std::string shown;
    for (ListIterator pages(rProgram.GetPages()); pages;) {
        const Page& page = static_cast<const Page&>(pages++);
        if (nScope == 1 && std::strcmp(page.GetName(), "Main") == 0)
            continue;
        for (ListIterator blocks(page.GetBlocks()); blocks;) {
            const PowerBlock& block = static_cast<const PowerBlock&>(blocks++);
            const PowerBlockInfo* pInfo = block.GetInfo();
            if (pInfo == nullptr || block.GetHandle() == 0)
                continue;
            for (int i = 0; i < pInfo->ExitCount && i < ZEL_MAX_EXITS; ++i) {
                const char* pLabel = pInfo->Exits[i].Label;
                if (pLabel == nullptr || pLabel[0] == '\0')
                    continue;
                // The model's own reading of the exit, as the block's
                // connector shows it: an exit that applies, may not stay
                // blank and leads nowhere.
                const int state = ZelSDOIsOutputOptionalApplicable(block.GetType(), block.GetHandle(), pLabel);
                if (state == 0xffff || (state & ZEL_SDO_EXIT_APPLIES) == 0 ||
                    (state & (ZEL_SDO_EXIT_CONNECTED | ZEL_SDO_EXIT_MAY_BE_BLANK)) != 0)
                    continue;
                // The heading comes with the first hit, so no hits give an empty string.
                shown += std::string(shown.empty() ? "Outputs without a target: " : ", ") + page.GetName() + ": " +
                         block.GetName() + " \"" + pLabel + "\"";
            }
        }
    }
    return shown;
}
