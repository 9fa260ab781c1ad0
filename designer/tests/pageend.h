// The End block of a SuperBlock or Verification Block page, as the tests
// place it: no palette group holds its type, so it takes a definition of
// its own. The model may refuse it: the caller checks its handle.
#pragma once

#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "zelapi.h"

inline PowerBlock* AddPageEndBlock(Program& owner, Page* pPage, const char* name, int x, int y)
{
    owner.Activate();
    pPage->Activate();
    auto* pInfo = new PowerBlockInfo();
    pInfo->Name = ZelGetPowerBlockName(PBT_VERIFY_END);
    pInfo->Label = pInfo->Name;
    pInfo->BlockType = PBT_VERIFY_END;
    pInfo->Bitmap = OwnDefinitionBitmap(PBT_VERIFY_END);
    int error = 0;
    auto* pBlock = new PowerBlock(pPage, name, pInfo, nullptr, x, y, &error, 0, 0, nullptr);
    pBlock->SetFlags(pBlock->GetFlags() | PBF_PRIVATE_INFO);
    pBlock->RefreshInfo(true);
    pBlock->BuildGotoBlocks();
    pPage->AddPowerBlock(pBlock);
    return pBlock;
}
