// The exports of the block palettes and block definitions, and of the
// structured block data that the designer's property sheets edit in place.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "clipboard/cutpaste.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/dttype.h"
#include "model/guard.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/palette.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/sscntrl.h"
#include "model/state.h"
#include "zelapi.h"

namespace {

TProgram* ProgramOrCurrentOfHandle(ZelHandleType hProgram)
{
    return hProgram != 0 ? ProgramOfHandle(hProgram) : GetCurrentProgram();
}

// The block of the handle in the current program: the sheets work on the
// blocks of the program the designer edits, never on another's.
PowerBlockData* BlockOfHandle(ZelHandleType hBlock)
{
    return BlockInProgram(hBlock, GetCurrentProgram());
}

// The block of the handle when the sheet's type is the block's: another
// type's table would place fields over the values of the block's own.
PowerBlockData* BlockOfType(ZelHandleType hBlock, int type)
{
    PowerBlockData* pBlock = BlockOfHandle(hBlock);
    return pBlock != nullptr && pBlock->FuncType == type ? pBlock : nullptr;
}

// The field a sheet names, in the type's table; null when the type has no
// table or no such field.
const VerifyField* SheetField(int type, const char* name)
{
    const VerifyField* table = GetTypeVerifyTable(type);
    const int i = FindEntryIndex(table, name);
    return i >= 0 ? &table[i] : nullptr;
}

// Binds the block to its own table copy, made from the type's table (end
// entry included) when it has none; null without a table or memory.
VerifyField* OwnTable(int type, PowerBlockData* pBlock)
{
    if (pBlock->Tab == nullptr) {
        const VerifyField* table = GetTypeVerifyTable(type);
        if (table == nullptr)
            return nullptr;
        EntryControl control;
        InitEntryControl(&control, pBlock, 0, table, 0, GetCurrentProgram());
        if (!MakeOwnVerifyTable(&control))
            return nullptr;
    }
    return pBlock->Tab;
}

// The table whose exits are the block's own. A call's exits are those of
// the table that governs it (the called page's, or the one of custom
// calls), read in place: a copy of its own would no longer follow the
// page when its End blocks change.
const VerifyField* ExitsTable(int type, PowerBlockData* pBlock, TProgram* pProgram)
{
    if (type == SUPERBLOCK_TYPE || type == CUSTOM_BLOCK_TYPE)
        return GetBlockVerifyTable(type, pBlock, pProgram);
    return OwnTable(type, pBlock);
}

VerifyField* OwnExit(VerifyField* table, int n)
{
    return const_cast<VerifyField*>(GetExitField(table, n));
}

}  // namespace

extern "C" {

// ---- Block palette and block definitions ----

int __cdecl ZelGetPowerBlockList(IconInfoTable** pTable, int bOldTypes)
try {
    if (pTable == nullptr)
        return RESULT_OPERATION_FAILED;
    return FillPowerBlockList(pTable, bOldTypes);
} catch (...) {
    return ExportFailed(RESULT_OPERATION_FAILED);
}

const char* __cdecl ZelGetPowerBlockName(int nType)
try {
    return nType >= 0 && nType < BLOCK_TYPE_COUNT ? BlockTypeTable[nType].DisplayName : nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}

IconInfoTable* __cdecl ZelGetCustomPowerBlocks(ZelHandleType hProgram)
try {
    TProgram* pProgram = ProgramOrCurrentOfHandle(hProgram);
    return pProgram != nullptr ? GetCustomBlockGroup(pProgram) : nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}

IconInfoTable* __cdecl ZelGetPagePowerBlocks(ZelHandleType hProgram, int nKind)
try {
    TProgram* pProgram = ProgramOrCurrentOfHandle(hProgram);
    return pProgram != nullptr ? GetPageBlockGroup(pProgram, nKind) : nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}

IconInfoTable* __cdecl ZelGetRLLPagePowerBlocks(ZelHandleType hProgram, const char* pszLibrary)
try {
    TProgram* pProgram = ProgramOrCurrentOfHandle(hProgram);
    return pProgram != nullptr ? GetRLLPageGroup(pProgram, pszLibrary) : nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}

void __cdecl ZelUpdatePowerblockDefinitions(const char* pszServerVersion)
try {
    UpdateBlockDefinitions(pszServerVersion);
} catch (...) {
    ExportFailed();
}

// ---- Structured block data for property sheets ----

int __cdecl ZelSDOGetSymbolOffset(int nType, const char* pszField)
try {
    if (GetCurrentProgram() == nullptr)
        return 0;
    const VerifyField* f = SheetField(nType, pszField);
    return f != nullptr ? f->FieldOffset : -1;
} catch (...) {
    return ExportFailed(RESULT_FAILED);
}

BYTE __cdecl ZelSDOGetSymbolType(int nType, const char* pszField)
try {
    if (GetCurrentProgram() == nullptr)
        return 255;
    const VerifyField* f = SheetField(nType, pszField);
    return f != nullptr ? static_cast<BYTE>(f->ScalarType) : 255;
} catch (...) {
    return ExportFailed<BYTE>(255);
}

void* __cdecl ZelSDOGetSymbolPtr(int nType, const char* pszField, ZelHandleType hBlock, int nOffset)
try {
    if (GetCurrentProgram() == nullptr)
        return nullptr;
    const VerifyField* f = SheetField(nType, pszField);
    PowerBlockData* pBlock = BlockOfType(hBlock, nType);
    // Only the field's own place: any other offset lies over another value.
    if (f == nullptr || pBlock == nullptr || nOffset != f->FieldOffset)
        return nullptr;
    if (!IsSlotField(*f)) {
        if (nOffset < 0 || nOffset + 2 > BLOCK_DATA_SIZE)
            return nullptr;
        return pBlock->Data + nOffset;
    }
    SymbolRef* pSlot = SlotAt(pBlock, nOffset);
    return pSlot != nullptr ? SlotConstant(pSlot) : nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}

void* __cdecl ZelSDOAllocateMem(int nType, const char* pszField, ZelHandleType hBlock, int nOffset)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return nullptr;
    const VerifyField* f = SheetField(nType, pszField);
    PowerBlockData* pBlock = BlockOfType(hBlock, nType);
    SymbolRef* pSlot = pBlock != nullptr ? SlotAt(pBlock, nOffset) : nullptr;
    if (f == nullptr || pSlot == nullptr || !IsSlotField(*f) || nOffset != f->FieldOffset)
        return nullptr;
    const int size = f->ScalarType == TYPE_STRING ? f->StrSize : GetDataTypeSize(f->ScalarType, pProgram);
    if (size <= 0)
        return nullptr;
    QvCPtr<void> buffer(ModelCalloc(1, static_cast<size_t>(size)));
    void* pBuffer = buffer.get();
    if (pBuffer == nullptr)
        return nullptr;
    // The block owns its buffers: the one it had goes here, once the new
    // one is in place, and the designer never frees one.
    void* pOld = SlotConstant(pSlot);
    if (!SetSlotConstant(pSlot, std::move(buffer), f->ScalarType, pProgram))
        return nullptr;
    if (pOld != nullptr) {
        ReleaseHandle(pOld);
        std::free(pOld);
    }
    return pBuffer;
} catch (...) {
    return ExportFailed(nullptr);
}

int __cdecl ZelSDOGetSymbolSize(int nType, const char* pszField)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return 0;
    const VerifyField* f = SheetField(nType, pszField);
    if (f == nullptr || !IsSlotField(*f))
        return 0;
    const int size = f->ScalarType == TYPE_STRING ? f->StrSize : GetDataTypeSize(f->ScalarType, pProgram);
    return size > 0 ? size : 0;
} catch (...) {
    return ExportFailed(0);
}

const char* __cdecl ZelSDOGetOutputDataName(int nType, int nExit, ZelHandleType)
try {
    if (GetCurrentProgram() == nullptr)
        return nullptr;
    const VerifyField* exit = GetExitField(GetTypeVerifyTable(nType), nExit);
    return exit != nullptr ? exit->GotoStrs : nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}

const char* __cdecl ZelSDOGetOutputDataConnection(int nType, int nExit, ZelHandleType hBlock)
try {
    if (GetCurrentProgram() == nullptr)
        return nullptr;
    const VerifyField* exit = GetExitField(GetTypeVerifyTable(nType), nExit);
    PowerBlockData* pBlock = BlockOfType(hBlock, nType);
    if (exit == nullptr || pBlock == nullptr)
        return nullptr;
    const SymbolRef* pSlot = FieldSlot(pBlock, *exit);
    const Symbol* pTarget = pSlot != nullptr ? SlotSymbol(pSlot) : nullptr;
    return pTarget != nullptr ? pTarget->Name : "<not connected>";
} catch (...) {
    return ExportFailed(nullptr);
}

BYTE* __cdecl ZelSDOGetOutputDataRequired(int nType, int nExit, ZelHandleType hBlock)
try {
    if (GetCurrentProgram() == nullptr)
        return nullptr;
    PowerBlockData* pBlock = BlockOfType(hBlock, nType);
    if (pBlock == nullptr || GetExitField(GetTypeVerifyTable(nType), nExit) == nullptr)
        return nullptr;
    VerifyField* exit = OwnExit(OwnTable(nType, pBlock), nExit);
    return exit != nullptr ? &exit->CanFieldBeBlank : nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}

void __cdecl ZelSDOSetOutputDataRequired(int nType, int nExit, ZelHandleType hBlock, BYTE value)
try {
    (void)nType;
    if (GetCurrentProgram() == nullptr)
        return;
    PowerBlockData* pBlock = BlockOfHandle(hBlock);
    VerifyField* exit = pBlock != nullptr ? OwnExit(pBlock->Tab, nExit) : nullptr;
    if (exit != nullptr)
        exit->CanFieldBeBlank = value;
} catch (...) {
    ExportFailed();
}

int __cdecl ZelSDOIsOutputOptionalApplicable(int nType, ZelHandleType hBlock, const char* pszLabel)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return 0xffff;
    PowerBlockData* pBlock = BlockOfType(hBlock, nType);
    const VerifyField* table = pBlock != nullptr ? ExitsTable(nType, pBlock, pProgram) : nullptr;
    if (table == nullptr || pszLabel == nullptr)
        return 0;
    for (int i = 0; table[i].Name[0] != '\0'; ++i) {
        const VerifyField& f = table[i];
        if (f.GotoStrs == nullptr || lstrcmpA(f.GotoStrs, pszLabel) != 0)
            continue;
        int bits = ZEL_SDO_EXIT_APPLIES;
        const SymbolRef* pSlot = FieldSlot(pBlock, f);
        if (pSlot != nullptr && pSlot->SymbolPtr != 0)
            bits |= ZEL_SDO_EXIT_CONNECTED;
        if (f.CanFieldBeBlank)
            bits |= ZEL_SDO_EXIT_MAY_BE_BLANK;
        const VerifyField& next = table[i + 1];
        if (f.ControlPtr != 0 && next.Name[0] != '\0' && next.UIElement == UI_CHECK_BOX) {
            const int16_t* word = FieldWord(pBlock, next);
            if (word != nullptr && *word == 0)
                bits &= ~ZEL_SDO_EXIT_APPLIES;
        }
        return bits;
    }
    return 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelSDOIsPBUnfinished(ZelHandleType hBlock, int value)
try {
    if (GetCurrentProgram() == nullptr)
        return RESULT_NO_PROGRAM;
    PowerBlockData* pBlock = BlockOfHandle(hBlock);
    if (pBlock == nullptr)
        return RESULT_NOT_FOUND;
    pBlock->JustGotosLeft = static_cast<int16_t>(value);
    return CheckBlockComplete(pBlock, GetCurrentProgram());
} catch (...) {
    return ExportFailed(RESULT_NOT_FOUND);
}

void __cdecl ZelSDOSetIconFinished(ZelHandleType hBlock, int value)
try {
    if (GetCurrentProgram() == nullptr)
        return;
    if (PowerBlockData* pBlock = BlockOfHandle(hBlock))
        pBlock->Finished = static_cast<int16_t>(value);
} catch (...) {
    ExportFailed();
}

}  // extern "C"

PowerBlockInfo* __cdecl ZelGetPowerBlockInfo(ZelHandleType hBlock, PowerBlockInfo* pInfo)
try {
    // The designer refreshes the definitions of its copies of the
    // clipboard's blocks too: a block of the clipboard's hidden program is
    // read there.
    TProgram* pProgram = GetCurrentProgram();
    PowerBlockData* pBlock = BlockInProgram(hBlock, pProgram);
    if (pBlock == nullptr && g_Model.pClipboard != nullptr) {
        pProgram = g_Model.pClipboard->GetClipProgram();
        pBlock = BlockInProgram(hBlock, pProgram);
    }
    if (pBlock == nullptr || pInfo == nullptr)
        return nullptr;
    BuildPowerBlockInfo(pInfo, pBlock->FuncType, pBlock, pProgram);
    return pInfo;
} catch (...) {
    return ExportFailed(nullptr);
}
