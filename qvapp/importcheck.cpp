// Links against qvmodel's import library the way the designer does, so that
// both builds prove every export (functions and flags) can be imported by name.
// It is built, never run.
#include "zelapi.h"

int main()
{
    _appErrorExists = _clbFailure = _IgnoreVoiceSentenceError = _UnconditionalBuild = 0;
    ZelSetNotificationMessage(2025);
    IconInfoTable* groups[ZEL_PALETTE_GROUP_SLOTS];
    PowerBlockInfo info{};
    ZelGetPowerBlockList(groups, 0);
    ZelGetPowerBlockInfo(0, &info);
    ZelGetPowerBlockName(0);
    ZelGetCustomPowerBlocks(0);
    ZelGetPagePowerBlocks(0, 0);
    ZelGetRLLPagePowerBlocks(0, "");
    ZelUpdatePowerblockDefinitions("");
    ZelSDOGetSymbolOffset(0, "");
    ZelSDOGetSymbolType(0, "");
    ZelSDOGetSymbolPtr(0, "", 0, 0);
    ZelSDOAllocateMem(0, "", 0, 0);
    ZelSDOGetOutputDataName(0, 0, 0);
    ZelSDOGetOutputDataConnection(0, 0, 0);
    ZelSDOGetOutputDataRequired(0, 0, 0);
    ZelSDOSetOutputDataRequired(0, 0, 0, 0);
    ZelSDOIsOutputOptionalApplicable(0, 0, "");
    ZelSDOIsPBUnfinished(0, 0);
    ZelSDOSetIconFinished(0, 0);
    return ZelGetVersion() + ZelGetProductName()[0] + ZelGetVoiceType()[0] + ZelMaxPowerBlockType() +
           ZelCustomPowerBlockType() + ZelCloseGFaxEditor(0) + ZelIdleAction(0);
}
