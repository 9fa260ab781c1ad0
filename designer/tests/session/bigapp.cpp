#include "bigapp.h"

#include <string>
#include <vector>

#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"

int AddBenchBlocks(Program& rProgram, UIShellServices& rShell, int nBlocks, int nPerPage)
{
    PowerBlockIcon* pIcon = rShell.GetBlockPalette().FindPowerBlockIcon(PBT_ROTARY);
    if (pIcon == nullptr)
        return 0;
    int added = 0;
    for (int p = 0; added < nBlocks; ++p) {
        Page* pPage = rProgram.GetMainPage();
        if (p > 0) {
            const std::string name = "P" + std::to_string(p);
            pPage = new Page(&rProgram, name.c_str(), 1, 0);
            rProgram.AddPage(pPage);
        }
        std::vector<PowerBlock*> ring;
        for (int i = 0; i < nPerPage && added < nBlocks; ++i, ++added) {
            int error = 0;
            const std::string name = "B" + std::to_string(p) + "_" + std::to_string(i);
            auto* pBlock = new PowerBlock(pPage, name.c_str(), pIcon->GetInfo(), pIcon, 600 + 136 * (i % 10),
                                          68 * (i / 10), &error, 0, 0, nullptr);
            pPage->AddPowerBlock(pBlock);
            ring.push_back(pBlock);
        }
        for (size_t i = 0; i < ring.size(); ++i)
            ring[i]->Connect(ring[(i + 1) % ring.size()], "Done", false);
    }
    rProgram.SetModified();
    return added;
}
