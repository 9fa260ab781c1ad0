/*
 * Builds a program of a requested size by chaining blocks page after page. AddBenchBlocks strips
 * the main page down to its Begin and End, then fills it and as many further pages as needed. On
 * each page pFrom and pOutput carry the open end of the chain: every new block is connected to it
 * and then becomes it. NewBlock looks up the palette icon and places the block, while FirstOutput
 * names the exit the chain starts from.
 */
#include "bigapp.h"

#include <string>
#include <vector>

#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"

namespace {

// "Custom Commands": one exit, and finished once the exit leads on.
constexpr int kChainType = 415;
constexpr int kContinueType = 401;
const char kExit[] = "Done";

// Returns null, with nothing added to the page, when the palette has no icon for nType.
PowerBlock* NewBlock(Page& rPage, ShellServices& rShell, int nType, const std::string& name, int x, int y)
{
    PowerBlockIcon* pIcon = rShell.Get<BlockPaletteServices>().GetBlockPalette().FindPowerBlockIcon(nType);
    if (pIcon == nullptr)
        return nullptr;
    int error = 0;
    auto* pBlock = new PowerBlock(&rPage, name.c_str(), pIcon->GetInfo(), pIcon, x, y, &error, 0, 0, nullptr);
    rPage.AddPowerBlock(pBlock);
    return pBlock;
}

const char* FirstOutput(PowerBlock& rBlock)
{
    Array& outputs = rBlock.GetGotoBlocks();
    return outputs.getItemsInContainer() > 0 ? static_cast<GotoBlock&>(outputs[0]).GetOutputName() : nullptr;
}

}  // namespace

int AddBenchBlocks(Program& rProgram, ShellServices& rShell, int nBlocks, int nPerPage)
{
    Page* pMain = rProgram.GetMainPage();
    // Collected first, so that no block is deleted from the list while it is being walked.
    std::vector<PowerBlock*> others;
    ForEachIn<PowerBlock>(pMain->GetBlocks(), [&](PowerBlock& block) {
        if (block.GetType() != PBT_BEGIN && block.GetType() != PBT_END)
            others.push_back(&block);
    });
    for (PowerBlock* pBlock : others)
        pMain->DeletePowerBlock(pBlock);
    int added = 0;
    // With nBlocks 25 and nPerPage 10, the pages get 10, 10 and 5 blocks. nPerPage must be at
    // least 1, as only the inner loop raises added.
    for (int p = 0; added < nBlocks; ++p) {
        Page* pPage = pMain;
        if (p > 0) {
            const std::string name = "P" + std::to_string(p);
            pPage = new Page(&rProgram, name.c_str(), 1, 0);
            rProgram.AddPage(pPage);
            if (pPage->AddBeginBlocks(1) == 0)
                return added;
        }
        PowerBlock* pFrom = pPage->FindPowerBlock("Begin");
        // Without a Begin block pOutput is null as well, which ends the loop below before pFrom is
        // used.
        const char* pOutput = pFrom != nullptr ? FirstOutput(*pFrom) : nullptr;
        for (int i = 0; i < nPerPage && added < nBlocks; ++i, ++added) {
            const std::string name = "B" + std::to_string(p) + "_" + std::to_string(i);
            // Ten blocks to a row: i = 23 lands at x 1008, y 136.
            PowerBlock* pBlock = NewBlock(*pPage, rShell, kChainType, name, 600 + 136 * (i % 10), 68 * (i / 10));
            if (pBlock == nullptr || pOutput == nullptr)
                return added;
            pFrom->Connect(pBlock, pOutput, false);
            // The model checks a block again only when its record asks.
            pFrom->UpdateFinished();
            pFrom = pBlock;
            pOutput = kExit;
        }
        // The closing block is not counted in added.
        PowerBlock* pLast = p == 0 ? pMain->FindPowerBlock("End") : NewBlock(*pPage, rShell, kContinueType, "Continue", 50, 700);
        if (pLast != nullptr && pOutput != nullptr) {
            pFrom->Connect(pLast, pOutput, false);
            pFrom->UpdateFinished();
        }
    }
    rProgram.SetModified();
    return added;
}
