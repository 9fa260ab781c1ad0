// A PowerBlock placed on a page: the block instance that its symbol (type 34)
// owns, with the header the program file stores, the data area in which each
// field of its table keeps its value, and its own table copy when one field's
// descriptor was changed for this block alone.
#pragma once

#include <functional>
#include <set>

#include <qvedit/verifyfield.h>

#include <cstddef>
#include <cstdint>

#include "model/pbdef.h"
#include "model/symbol.h"
#include "qvhandle.h"

class TProgram;

enum {
    BLOCK_NAME_SIZE = 32,
    BLOCK_HEADER_SIZE = 134,
    BLOCK_COMMENT_SIZE = 87,   // buffer of a second name: at most 86 characters
    SUPERBLOCK_SLOT_COUNT = 50,  // room of a SuperBlock call; the file keeps 40
    SUPERBLOCK_FILE_SLOTS = 40,
    LIST_VALUE_SIZE = 48,      // a list field's text buffer
    FIRST_LIBRARY_SLOT = 80,   // slot offset of entry 0 in the library layouts and of a page's table
    FIRST_CUSTOM_CALL_SLOT = 24,  // the slots of a custom PowerBlock call
    CUSTOM_CALL_SLOT_COUNT = 25,
};

#pragma pack(push, 1)
struct PowerBlockData {
    char Name[BLOCK_NAME_SIZE];  // as its symbol has it ("Page$Block" off Main)
    int16_t FuncType;            // 0-415, CUSTOM_BLOCK_TYPE or SUPERBLOCK_TYPE
    int16_t Page;
    int16_t X;
    int16_t Y;
    int16_t Finished;       // the designer's icon-finished state
    int16_t Selected;
    int16_t JustGotosLeft;  // 1: every required entry holds a value
    int16_t Res3;
    ZelHandleType Comment;  // the second name (a buffer of its program), 0 for none
    uint32_t Next;          // never followed; always 0
    int16_t SelectedGoto;
    int16_t NumGotos;
    uint16_t LineMask;      // bit n: exit n
    uint8_t Reserved[72];
    uint8_t Data[BLOCK_DATA_SIZE];
    VerifyField* Tab;       // the block's own table copy (C heap), or null
};
#pragma pack(pop)

static_assert(offsetof(PowerBlockData, Comment) == 48, "second name after the eight header words");
static_assert(offsetof(PowerBlockData, LineMask) == 60, "exit mask");
static_assert(offsetof(PowerBlockData, Data) == BLOCK_HEADER_SIZE, "the data area follows the 134-byte header");
static_assert(sizeof(PowerBlockData) == BLOCK_HEADER_SIZE + BLOCK_DATA_SIZE + sizeof(void*), "block instance");

// The block instance of a block symbol, or null.
inline PowerBlockData* BlockOfSymbol(const Symbol* pSymbol)
{
    return pSymbol != nullptr && pSymbol->Type == TYPE_POWERBLOCK ? static_cast<PowerBlockData*>(pSymbol->Variable)
                                                                   : nullptr;
}

// The block of the handle when it stands in the program, as its block
// symbol's block; null for a block of another program, a freed block or no
// block. Handles are the module's, so each export that changes a block
// checks that the block is one of the program it addresses.
PowerBlockData* BlockInProgram(uint32_t hBlock, TProgram* pProgram);

// ---- Second name ----

// The block's second name, or null when it has none.
char* GetBlockComment(const PowerBlockData* pBlock);
// Gives the block a buffer of `size` bytes (at least the text's length + 1)
// holding the text, replacing one it had. False without memory. The buffer
// is the program's: of its store of second names (app.h) up to
// BLOCK_COMMENT_SIZE bytes, of the C heap beyond.
bool SetBlockComment(PowerBlockData* pBlock, const char* text, size_t size, TProgram* pProgram);
// Frees the block's second name, which is the program's.
void FreeBlockComment(PowerBlockData* pBlock, TProgram* pProgram);

// ---- Slots ----

// The 18-byte slot at a field's offset; null when the offset does not leave a
// whole slot inside the data area.
SymbolRef* SlotAt(PowerBlockData* pBlock, int offset);
inline SymbolRef* FieldSlot(PowerBlockData* pBlock, const VerifyField& field)
{
    return SlotAt(pBlock, field.FieldOffset);
}
// The 16-bit word of a check box or radio group; null when outside the area.
int16_t* FieldWord(PowerBlockData* pBlock, const VerifyField& field);

// Whether a field keeps its value in a slot (entry and list fields).
inline bool IsSlotField(const VerifyField& field)
{
    return field.UIElement != UI_CHECK_BOX && field.UIElement != UI_RADIO_GROUP;
}

// What a slot refers to, its constant buffer (or kept text), and its index.
Symbol* SlotSymbol(const SymbolRef* pSlot);
void* SlotConstant(const SymbolRef* pSlot);
// The text a slot keeps for a name that named nothing yet, or null.
const char* SlotKeptText(const SymbolRef* pSlot);

// Puts a new C-heap buffer into the slot's constant (the slot takes it).
// False when no handle can be made (the buffer is then freed).
bool SetSlotConstant(SymbolRef* pSlot, QvCPtr<void> buffer, int constType, TProgram* pProgram);
// Keeps a copy of the text as the slot's unresolved name; false without memory.
bool KeepSlotText(SymbolRef* pSlot, const char* text, TProgram* pProgram);

// Empties the slot: the reference it holds is released first when asked, then
// its constant or text and its index record are freed.
void EmptySlot(SymbolRef* pSlot, bool releaseReference, TProgram* pProgram);

// ---- Life ----

// A zero-filled block image from the program's store (blockstore.h); null
// without memory. Every image goes back to the program it came from.
PowerBlockData* NewBlockImage(TProgram* pProgram);
// Ends the image's handle, if it has one, and gives the image back to the
// program's store (a block symbol's value that is no image of the store goes
// back to the C heap). The caller has freed what its slots held.
void FreeBlockImage(PowerBlockData* pBlock, TProgram* pProgram);

// Gives the block symbol a new zero-filled instance named after it and of the
// type; the symbol owns it. Null without memory.
PowerBlockData* AttachBlockData(Symbol* pSymbol, int type, TProgram* pProgram);

// Releases a block with the table that governs it: unless the program is torn
// down (or the caller is clearing the whole program) the exits of other
// blocks that lead to it are cleared; every slot of the table is emptied
// (references released, buffers freed); a custom call's use of its custom
// PowerBlock ends; the second name and the own table are freed; the block's
// symbol is marked deleted and loses its data; the program's block count
// falls by one. 0.
int ReleasePowerBlockFields(PowerBlockData* pBlock, const VerifyField* pTable, TProgram* pProgram,
                            bool unlinkGotos);
int ReleasePowerBlock(PowerBlockData* pBlock, TProgram* pProgram);

// Clears every exit of every live block of the tree that leads to the block,
// releasing the reference it held.
void UnlinkGotosTo(Symbol* root, const PowerBlockData* pTarget, TProgram* pProgram);
// The same for every block of a set at once (the blocks of a page that goes):
// one walk of the tree.
void UnlinkGotosToAny(Symbol* root, const std::set<const PowerBlockData*>& targets, TProgram* pProgram);
// Clears every field of every live block of the tree that names the symbol
// (a page that goes), releasing the reference it held.
void UnlinkReferencesTo(Symbol* root, const Symbol* pTarget, TProgram* pProgram);
// Whether a slot of a live block of the tree names the symbol.
bool AnyBlockSlotNames(Symbol* root, const Symbol* pTarget, TProgram* pProgram);
// Each slot of the block that may name a symbol (its table's and a call's
// whole run), once.
void ForEachDistinctSlot(PowerBlockData* pBlock, TProgram* pProgram, const std::function<void(SymbolRef*)>& visit);
// Releases the fields of every live block of the tree (children first).
void FreeBlockValues(Symbol* root, TProgram* pProgram);
