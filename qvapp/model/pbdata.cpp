// Block instances: their second name, their slots, and their release.
#include "model/pbdata.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "model/alloc.h"
#include "model/app.h"
#include "model/custom.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/sscntrl.h"
#include "model/state.h"

char* GetBlockComment(const PowerBlockData* pBlock)
{
    return static_cast<char*>(ResolveHandle(pBlock->Comment, ZelHandleKind::Buffer));
}

bool SetBlockComment(PowerBlockData* pBlock, const char* text, size_t size, TProgram* pProgram)
{
    const size_t length = std::strlen(text);
    if (size < length + 1)
        size = length + 1;
    // The usual buffer comes from the program's store; a longer one, which
    // only a caller asks for, from the heap.
    ItemStore& store = pProgram->m_SecondNames;
    QvCPtr<char> heap;
    char* buffer = nullptr;
    if (size <= store.ItemSize()) {
        buffer = static_cast<char*>(store.Take());
    } else {
        heap.reset(static_cast<char*>(ModelCalloc(size, 1)));
        buffer = heap.get();
    }
    if (buffer == nullptr)
        return false;
    std::memcpy(buffer, text, length);
    const ZelHandleType handle = MakeHandle(buffer, ZelHandleKind::Buffer, pProgram);
    if (handle == 0) {
        if (heap == nullptr)
            store.Give(buffer);
        return false;
    }
    heap.release();
    FreeBlockComment(pBlock, pProgram);
    pBlock->Comment = handle;
    return true;
}

void FreeBlockComment(PowerBlockData* pBlock, TProgram* pProgram)
{
    if (char* comment = GetBlockComment(pBlock)) {
        ReleaseHandle(comment);
        if (pProgram->m_SecondNames.Holds(comment))
            pProgram->m_SecondNames.Give(comment);
        else
            std::free(comment);
    }
    pBlock->Comment = 0;
}

SymbolRef* SlotAt(PowerBlockData* pBlock, int offset)
{
    if (offset < 0 || offset + static_cast<int>(sizeof(SymbolRef)) > BLOCK_DATA_SIZE)
        return nullptr;
    return reinterpret_cast<SymbolRef*>(pBlock->Data + offset);
}

int16_t* FieldWord(PowerBlockData* pBlock, const VerifyField& field)
{
    if (field.FieldOffset < 0 || field.FieldOffset + 2 > BLOCK_DATA_SIZE)
        return nullptr;
    return reinterpret_cast<int16_t*>(pBlock->Data + field.FieldOffset);
}

PowerBlockData* BlockInProgram(uint32_t hBlock, TProgram* pProgram)
{
    auto* pBlock = static_cast<PowerBlockData*>(ResolveHandle(hBlock, ZelHandleKind::BlockData));
    if (pBlock == nullptr || pProgram == nullptr)
        return nullptr;
    TProgram::DisableSymbolPageCheck off(pProgram);
    Symbol* pSymbol = FindSymbol(pBlock->Name, TYPE_POWERBLOCK, pProgram);
    return pSymbol != nullptr && pSymbol->Variable == pBlock ? pBlock : nullptr;
}

Symbol* SlotSymbol(const SymbolRef* pSlot)
{
    return static_cast<Symbol*>(ResolveHandle(pSlot->SymbolPtr, ZelHandleKind::Symbol));
}

void* SlotConstant(const SymbolRef* pSlot)
{
    return ResolveHandle(pSlot->ConstPtr, ZelHandleKind::Buffer);
}

const char* SlotKeptText(const SymbolRef* pSlot)
{
    if (pSlot->SymbolPtr != 0 || pSlot->ConstType != 0)
        return nullptr;
    return static_cast<const char*>(SlotConstant(pSlot));
}

bool SetSlotConstant(SymbolRef* pSlot, QvCPtr<void> buffer, int constType, TProgram* pProgram)
{
    ZelHandleType handle = AdoptHandle(buffer, ZelHandleKind::Buffer, pProgram);
    if (handle == 0)
        return false;
    pSlot->ConstPtr = handle;
    pSlot->ConstType = static_cast<int16_t>(constType);
    return true;
}

bool KeepSlotText(SymbolRef* pSlot, const char* text, TProgram* pProgram)
{
    const size_t length = std::strlen(text);
    QvCPtr<void> copy(ModelMalloc(length + 1));
    if (copy == nullptr)
        return false;
    std::memcpy(copy.get(), text, length + 1);
    return SetSlotConstant(pSlot, std::move(copy), 0, pProgram);
}

void EmptySlot(SymbolRef* pSlot, bool releaseReference, TProgram* pProgram)
{
    if (releaseReference && pSlot->SymbolPtr != 0)
        AdjustSymbolRefCount(pSlot, 0, pProgram);
    ReleaseSymbolRefParts(pSlot);
    std::memset(pSlot, 0, sizeof *pSlot);
}

PowerBlockData* NewBlockImage(TProgram* pProgram)
{
    return static_cast<PowerBlockData*>(pProgram->m_BlockImages.Take());
}

void FreeBlockImage(PowerBlockData* pBlock, TProgram* pProgram)
{
    if (pBlock == nullptr)
        return;
    ReleaseHandle(pBlock);
    // A value that a file or a caller put on a block symbol came from the C
    // heap, as every block image once did, and goes back there.
    if (pProgram->m_BlockImages.Holds(pBlock))
        pProgram->m_BlockImages.Give(pBlock);
    else
        std::free(pBlock);
}

PowerBlockData* AttachBlockData(Symbol* pSymbol, int type, TProgram* pProgram)
{
    PowerBlockData* pBlock = NewBlockImage(pProgram);
    if (pBlock == nullptr)
        return nullptr;
    lstrcpynA(pBlock->Name, pSymbol->Name, sizeof pBlock->Name);
    pBlock->FuncType = static_cast<int16_t>(type);
    pSymbol->Variable = pBlock;
    return pBlock;
}

int ReleasePowerBlockFields(PowerBlockData* pBlock, const VerifyField* pTable, TProgram* pProgram, bool unlinkGotos)
{
    if (pProgram == nullptr || pBlock == nullptr)
        return 0;
    TProgram::DisableSymbolPageCheck noPageCheck(pProgram);
    Symbol* pSymbol = FindSymbol(pBlock->Name, TYPE_POWERBLOCK, pProgram);
    if (pSymbol != nullptr && pSymbol->Variable != pBlock)
        pSymbol = nullptr;
    if (unlinkGotos && !pProgram->m_bTearDown)
        UnlinkGotosTo(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), pBlock, pProgram);

    // Every slot the table names gives back what it holds; constants, kept
    // texts, list texts and index records alike, so that nothing is lost.
    for (int i = 0; pTable != nullptr && pTable[i].Name[0] != '\0'; ++i) {
        if (!IsSlotField(pTable[i]))
            continue;
        if (SymbolRef* pSlot = FieldSlot(pBlock, pTable[i]))
            EmptySlot(pSlot, true, pProgram);
    }
    // A call keeps its values in a fixed run of slots, which a file carries
    // whole: slots its table does not name (or all of them, for a call of a
    // page that is gone) still hold what they were given. Any other block
    // without a table has none filled; either way its second name and the
    // block itself are freed below.
    if (pBlock->FuncType == SUPERBLOCK_TYPE) {
        for (int k = 0; k < SUPERBLOCK_SLOT_COUNT; ++k)
            EmptySlot(SlotAt(pBlock, FIRST_LIBRARY_SLOT + FIELD_SLOT_SIZE * k), true, pProgram);
    }
    if (pBlock->FuncType == CUSTOM_BLOCK_TYPE) {
        for (int k = 0; k < CUSTOM_CALL_SLOT_COUNT; ++k)
            EmptySlot(SlotAt(pBlock, FIRST_CUSTOM_CALL_SLOT + FIELD_SLOT_SIZE * k), true, pProgram);
    }
    if (pBlock->FuncType == CUSTOM_BLOCK_TYPE) {
        if (const char* name = GetBlockComment(pBlock))
            ReleaseCustomBlockName(pProgram->m_pCustomNames, name);
    }
    FreeBlockComment(pBlock, pProgram);
    FreeOwnVerifyTable(pBlock);
    if (pSymbol != nullptr) {
        pSymbol->Deleted = 1;
        FreeBlockImage(pBlock, pProgram);
        pSymbol->Variable = nullptr;
    }
    if (pProgram->m_nBlockCount > 0)
        --pProgram->m_nBlockCount;
    return 0;
}

int ReleasePowerBlock(PowerBlockData* pBlock, TProgram* pProgram)
{
    if (pBlock == nullptr)
        return 0;
    return ReleasePowerBlockFields(pBlock, GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram), pProgram, true);
}

namespace {

// Every slot of the block that may name a symbol: those its table names,
// and a call's whole run of them, also past its table (a file gives every
// slot of it).
template <typename Visit>
void ForEachNamingSlot(PowerBlockData* pBlock, TProgram* pProgram, Visit&& visit)
{
    const VerifyField* table = GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
    for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i) {
        if (IsSlotField(table[i]))
            visit(FieldSlot(pBlock, table[i]));
    }
    if (pBlock->FuncType == SUPERBLOCK_TYPE) {
        for (int k = 0; k < SUPERBLOCK_SLOT_COUNT; ++k)
            visit(SlotAt(pBlock, FIRST_LIBRARY_SLOT + FIELD_SLOT_SIZE * k));
    } else if (pBlock->FuncType == CUSTOM_BLOCK_TYPE) {
        for (int k = 0; k < CUSTOM_CALL_SLOT_COUNT; ++k)
            visit(SlotAt(pBlock, FIRST_CUSTOM_CALL_SLOT + FIELD_SLOT_SIZE * k));
    }
}

template <typename Gone>
void UnlinkGotosWhere(Symbol* root, Gone&& gone, TProgram* pProgram)
{
    // A slot names a block by its symbol alone, whatever constant type or
    // text it carries besides.
    bool emptied = false;
    auto unlink = [&](SymbolRef* pSlot) {
        if (pSlot == nullptr)
            return;
        Symbol* pTo = SlotSymbol(pSlot);
        if (pTo != nullptr && gone(pTo)) {
            EmptySlot(pSlot, true, pProgram);
            emptied = true;
        }
    };
    ForEachSymbolNode(root, [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock == nullptr)
            return;
        emptied = false;
        // None may go on naming a block that is gone.
        ForEachNamingSlot(pBlock, pProgram, unlink);
        // An entry that lost its value leaves the block's entries incomplete,
        // as the next read of a save would find them.
        if (emptied)
            CheckBlockComplete(pBlock, pProgram);
    });
}

// The block a symbol stands for, or null for a symbol of another type.
const PowerBlockData* BlockNamedBy(const Symbol* p)
{
    return p->Type == TYPE_POWERBLOCK ? static_cast<const PowerBlockData*>(p->Variable) : nullptr;
}

}  // namespace

void UnlinkGotosTo(Symbol* root, const PowerBlockData* pTarget, TProgram* pProgram)
{
    UnlinkGotosWhere(root, [pTarget](const Symbol* p) { return BlockNamedBy(p) == pTarget; }, pProgram);
}

void UnlinkGotosToAny(Symbol* root, const std::set<const PowerBlockData*>& targets, TProgram* pProgram)
{
    if (!targets.empty())
        UnlinkGotosWhere(root, [&targets](const Symbol* p) { return targets.count(BlockNamedBy(p)) != 0; }, pProgram);
}

void UnlinkReferencesTo(Symbol* root, const Symbol* pTarget, TProgram* pProgram)
{
    UnlinkGotosWhere(root, [pTarget](const Symbol* p) { return p == pTarget; }, pProgram);
}

bool AnyBlockSlotNames(Symbol* root, const Symbol* pTarget, TProgram* pProgram)
{
    bool named = false;
    ForEachSymbolNode(root, [&](Symbol* p) {
        PowerBlockData* pBlock = named || p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock != nullptr)
            ForEachNamingSlot(pBlock, pProgram, [&](const SymbolRef* pSlot) {
                named = named || (pSlot != nullptr && SlotSymbol(pSlot) == pTarget);
            });
    });
    return named;
}

void ForEachDistinctSlot(PowerBlockData* pBlock, TProgram* pProgram, const std::function<void(SymbolRef*)>& visit)
{
    // A call's table and its run may give the same slot twice.
    std::set<SymbolRef*> seen;
    ForEachNamingSlot(pBlock, pProgram, [&](SymbolRef* pSlot) {
        if (pSlot != nullptr && seen.insert(pSlot).second)
            visit(pSlot);
    });
}

void FreeBlockValues(Symbol* root, TProgram* pProgram)
{
    ForEachSymbolNode(root, [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock != nullptr) {
            // The whole program goes: no exit needs unlinking, and the
            // references are released before any node is freed.
            ReleasePowerBlockFields(pBlock, GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram), pProgram,
                                    false);
        }
    });
}
