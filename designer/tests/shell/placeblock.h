// A block made on a page as a drop makes it and shown in the page's
// windows, for the shell's tests.
#pragma once

#include <gtest/gtest.h>

#include "canvas/updcodes.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"

// The palette's type, or the icon given; null, with a failure, when the
// palette has no such type.
inline PowerBlock* PlaceBlock(ShellRun& run, Page* pPage, int type, const char* name, long x, long y,
                              PowerBlockIcon* pIcon = nullptr)
{
    if (pIcon == nullptr)
        pIcon = run.app->GetBlockPalette().FindPowerBlockIcon(type);
    EXPECT_NE(pIcon, nullptr) << type;
    if (pIcon == nullptr || run.Frame() == nullptr)
        return nullptr;
    pPage->getProgram()->Activate();
    pPage->Activate();
    int error = 0;
    auto* pBlock = new PowerBlock(pPage, name, pIcon->GetInfo(), pIcon, x, y, &error, 0, 0, nullptr);
    EXPECT_NE(pBlock->GetHandle(), 0u) << name;
    pPage->AddPowerBlock(pBlock);
    run.Frame()->BroadcastUpdate(pBlock, UPDATE_ADD, 0);
    return pBlock;
}
