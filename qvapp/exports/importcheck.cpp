// Links against qvmodel's import library the way the designer does, so that
// both builds prove every export (functions and flags) can be imported by name.
// It is built, never run.
#include "zelapi.h"

// Names the model library's exported functions and flags, so that an export with a missing name or
// a changed signature stops the link. The arguments are mostly zeros, empty strings and null
// pointers, chosen only so that the calls compile. Some of the results are added up into the
// return value, characters of the returned texts included. No program or model is set up first, so
// the calls show how each export is declared and not an order in which to use them.
int main()
{
    // Flags are imported as data and not as functions, so each one has to be touched by name as
    // well.
    _appErrorExists = _clbFailure = _IgnoreVoiceSentenceError = _UnconditionalBuild = 0;
    ZelSetNotificationMessage(2025);
    ZelActivateProgram(ZelGetActiveProgram());
    ZelCheckProgramInvariants(nullptr, 0);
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
    ZelSDOGetSymbolSize(0, "");
    ZelSDOGetOutputDataName(0, 0, 0);
    ZelSDOGetOutputDataConnection(0, 0, 0);
    ZelSDOGetOutputDataRequired(0, 0, 0);
    ZelSDOSetOutputDataRequired(0, 0, 0, 0);
    ZelSDOIsOutputOptionalApplicable(0, 0, "");
    ZelSDOIsPBUnfinished(0, 0);
    ZelSDOSetIconFinished(0, 0);
    // A typed variable picks the handle form where a call also exists in a form that takes a name.
    // A literal 0 could stand for a null name as well, and then one of the two forms would go
    // unproved.
    ZelHandleType hVar = 0;
    ZelVoiceSegmentInfo segment{};
    ZelSelectVariable(nullptr, -1, -1, -1, nullptr);
    ZelDefineVariableCommand();
    ZelAddVariable("", 0, 0, 0, 0, 0);
    ZelDeleteVariable(hVar, 0);
    ZelDeleteVariable("", 0);
    ZelReferenceVariable(hVar, 0);
    ZelReferenceVariable("", 0);
    ZelGetVariableInfo(hVar);
    ZelGetVariableInfo("", 0);
    ZelSetupVariable("", "");
    ZelAddSymbol(hVar, "", 0, 0, 0, 0, 0, nullptr);
    ZelDeleteSymbol("", 0);
    ZelFindSymbol("");
    ZelIsNameInUse("");
    ZelIsNameUsed("", 0);
    ZelGetSymbolName(0);
    ZelGetATypeOfSymbols(&hVar, 0, 1);
    ZelGetTreeSize(0);
    ZelResPermInfo list{};
    ZelGetResPermSymbol(0, &list);
    ZelSetResPermSymbol(0, &list);
    ZelRenameVoiceFaxItem(0, "");
    ZelIsTextInVSentence(0, "");
    ZelPickVoiceSentence(nullptr, "");
    ZelDefineVoiceSentenceCommand();
    ZelToggleBackTypes();
    ZelAddVoiceSegment(0, 0, 0, "");
    ZelSetVoiceSegmentComment(0, 0, "");
    ZelGetVoiceSegmentCount(0);
    ZelGetVoiceSegment(0, 0, &segment);
    ZelSymbolState state{};
    ZelGetSymbolState(0, &state);
    ZelSetSymbolNumber(0, 0);
    ZelSetSymbolRefCount(0, 0);
    return ZelGetVersion() + ZelGetProductName()[0] + ZelGetVoiceType()[0] + ZelMaxPowerBlockType() +
           ZelCustomPowerBlockType() + ZelCloseGFaxEditor(0) + ZelIdleAction(0);
}
