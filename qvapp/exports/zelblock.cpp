// The block exports: blocks, their fields and gotos, and the designer's
// questions about them.
#include <windows.h>

#include <cstring>
#include <vector>

#include "clipboard/cutpaste.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/guard.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/sscntrl.h"
#include "model/state.h"
#include "model/vsent.h"
#include "exports/exporttarget.h"
#include "zelapi.h"

namespace {

// The block of the handle in the current program, the program every block
// export without a clipboard flag addresses.
PowerBlockData* CurrentBlock(ZelHandleType hBlock)
{
    return BlockInProgram(hBlock, GetCurrentProgram());
}

// For the questions the designer also asks of the copies it keeps of the
// clipboard's blocks (their finished flag, their table, where their exits
// lead): the block in the current program or in the clipboard's hidden
// program, with the program it stands in.
PowerBlockData* BlockToRead(ZelHandleType hBlock, TProgram** ppProgram)
{
    TProgram* pClip = g_Model.pClipboard != nullptr ? g_Model.pClipboard->GetClipProgram() : nullptr;
    // The current program is asked first, so the clipboard's program is searched only for a handle
    // that finds nothing there. Either entry may be null and is passed on as it is.
    for (TProgram* pProgram : {GetCurrentProgram(), pClip}) {
        if (PowerBlockData* pBlock = BlockInProgram(hBlock, pProgram)) {
            // Written only when a block is found, so a caller has to test the block before it
            // relies on the program.
            if (ppProgram != nullptr)
                *ppProgram = pProgram;
            return pBlock;
        }
    }
    return nullptr;
}

// Turns a missing block into handle 0, so that the result of a lookup can be returned without a
// test of its own. The program goes into the handle with the block: pass the one the block stands
// in, which isn't the current one for a clipboard block.
ZelHandleType HandleOf(PowerBlockData* pBlock, TProgram* pProgram)
{
    return pBlock != nullptr ? MakeHandle(pBlock, ZelHandleKind::BlockData, pProgram) : 0;
}

// Gives null both for a handle that doesn't resolve to a symbol and for a symbol of another type.
// The exports that take symbol handles pass the result straight on to BlockOfSymbol or
// AnyEntryText.
Symbol* BlockSymbolOf(ZelHandleType hSymbol)
{
    Symbol* p = static_cast<Symbol*>(ResolveHandle(hSymbol, ZelHandleKind::Symbol));
    return p != nullptr && p->Type == TYPE_POWERBLOCK ? p : nullptr;
}

// Every entry field's text from the first on, while the fields are entries;
// the texts name the current program's symbols, so only its blocks are read.
template <typename F>
bool AnyEntryText(Symbol* pSymbol, F&& test)
{
    TProgram* pProgram = GetCurrentProgram();
    PowerBlockData* pBlock = BlockOfSymbol(pSymbol);
    if (pBlock == nullptr || pProgram == nullptr)
        return false;
    {
        // The page check is off for this lookup alone, so that a block on another page is found by
        // its full name; the inner scope ends the exemption before any text is read. Comparing
        // pointers, not just names, turns away a symbol of the same name from another program,
        // such as the clipboard's copy.
        TProgram::DisableSymbolPageCheck off(pProgram);
        if (FindSymbol(pSymbol->Name, TYPE_POWERBLOCK, pProgram) != pSymbol)
            return false;
    }
    EntryControl control;
    InitEntryControl(&control, pBlock, 0, nullptr, 0, pProgram);
    // An empty name ends the table, and a null table leaves nothing to test. With the fields
    // entry, entry, other, entry only the first two reach the test: the break ends the scan and
    // doesn't skip just one row.
    for (int i = 0; control.table != nullptr && control.table[i].Name[0] != '\0'; ++i) {
        if (control.table[i].UIElement != UI_ENTRY_FIELD)
            break;
        char text[REF_TEXT_LIMIT + 1];
        GetEntryText(&control, i, text, sizeof text);
        if (test(control.table[i], text))
            return true;
    }
    return false;
}

// Compares whole names, case included; a slot without a symbol matches nothing.
bool RefNames(const SymbolRef& ref, const char* name)
{
    Symbol* p = SlotSymbol(&ref);
    return p != nullptr && std::strcmp(p->Name, name) == 0;
}

// Whether a component of the sentence of that name uses the variable: as its
// path, an item, or an item's offset or length.
bool SentenceUsesVariable(const char* sentence, const char* name)
{
    Symbol* pSentence = FindSymbol(sentence, TYPE_VOICE_SENTENCE, GetCurrentProgram());
    for (VoiceComponent* c = FirstVoiceComponent(pSentence); c != nullptr; c = NextVoiceComponent(c)) {
        // The flag is tested before the reference is read, and ItemVar, OffVar and LenVar guard
        // theirs in the same way. Without its flag a value isn't taken for a variable.
        if (c->PathVar && RefNames(c->Path.Ref, name))
            return true;
        for (VoiceItem* i = FirstVoiceItem(c); i != nullptr; i = NextVoiceItem(i)) {
            if ((i->ItemVar && RefNames(i->Item.Ref, name)) || (i->OffVar && RefNames(i->Off.Ref, name)) ||
                (i->LenVar && RefNames(i->Len.Ref, name)))
                return true;
        }
    }
    return false;
}

// Where the walk through a program's block symbols stands between two calls. The walk goes on with
// next, or with the last entry of pending when next is null. Both hold plain pointers into the
// symbol tree and own nothing, so they are good only as long as its nodes exist.
struct BlockWalk {
    TProgram* program = nullptr;
    std::vector<Symbol*> pending;  // right subtrees still to visit
    Symbol* next = nullptr;
    ZelBlockIterRecord record{};
};

// The designer's one walk: the record is the library's, overwritten by each
// call, and a call for another program starts a new walk.
BlockWalk s_walk;

// Forgets the walk if it stands in the given program; a walk through another program goes on. The
// kept pointers would dangle once the program's symbols are freed. With the program set to null,
// the next call for a program starts again at the root.
void EndBlockWalk(TProgram* pProgram)
{
    if (s_walk.program != pProgram)
        return;
    s_walk.program = nullptr;
    s_walk.pending.clear();
    s_walk.next = nullptr;
}

// The comma expression stores the hook while the statics are initialised; the bool only gives that
// assignment a place at namespace scope. Code elsewhere can then end a walk through the pointer,
// although EndBlockWalk has no name outside this unit.
const bool s_walkEndInstalled = (g_Model.pfnEndBlockWalk = &EndBlockWalk, true);

}  // namespace

extern "C" {

ZelHandleType __cdecl ZelCreatePowerBlock(int type, const char* name, int* pError, const char* secondName)
try {
    // Cleared before anything can fail, so a return for want of a program leaves it at 0 and only
    // CreatePowerBlock can set it. The caller may pass null.
    if (pError != nullptr)
        *pError = 0;
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return 0;
    PowerBlockData* pBlock = pProgram->CreatePowerBlock(type, name, pError, secondName);
    const ZelHandleType hBlock = HandleOf(pBlock, pProgram);
    // A block the caller cannot name would stand in the program unseen.
    if (pBlock != nullptr && hBlock == 0) {
        pProgram->DeletePowerBlock(pBlock);
        ShowModelMessage(ZEL_E_NO_MEMORY);
    }
    return hBlock;
} catch (...) {
    return ExportFailed(0);
}

// Code 0 becomes RESULT_OK, lack of memory RESULT_NO_MEMORY, and any other code RESULT_FAILED with
// *pError set to 1. That 1 tells a refused name from a handle that finds no block, which also
// returns RESULT_FAILED but leaves *pError at 0.
int __cdecl ZelRenamePowerBlock(ZelHandleType hBlock, const char* newName, int* pError)
try {
    if (pError != nullptr)
        *pError = 0;
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    PowerBlockData* pBlock = CurrentBlock(hBlock);
    if (pBlock == nullptr)
        return RESULT_FAILED;
    const int code = pProgram->RenamePowerBlock(pBlock, newName);
    if (code == 0)
        return RESULT_OK;
    if (code == ZEL_E_NO_MEMORY)
        return RESULT_NO_MEMORY;
    if (pError != nullptr)
        *pError = 1;
    return RESULT_FAILED;
} catch (...) {
    return ExportCodeFailed(RESULT_NO_MEMORY, RESULT_FAILED);
}

// The flag picks the program and the handle is looked up in that one only, so a handle of the
// other program deletes nothing and gives 0. RESULT_NOT_FOUND doesn't stand for a missing block
// here: it is what a nonzero code from DeletePowerBlock turns into.
int __cdecl ZelDeletePowerBlock(ZelHandleType hBlock, int clipboard)
try {
    TProgram* pProgram = ExportTarget(clipboard);
    PowerBlockData* pBlock = BlockInProgram(hBlock, pProgram);
    if (pProgram == nullptr || pBlock == nullptr)
        return 0;
    // The block is gone either way; a part that failed was shown.
    return pProgram->DeletePowerBlock(pBlock) == 0 ? RESULT_OK : RESULT_NOT_FOUND;
} catch (...) {
    return ExportCodeFailed(RESULT_NO_MEMORY, RESULT_NOT_FOUND);
}

ZelHandleType __cdecl ZelFindPowerBlock(const char* name, int allPages, int clipboard)
try {
    TProgram* pProgram = ExportTarget(clipboard);
    if (pProgram == nullptr || name == nullptr)
        return 0;
    // A clipboard search takes in all pages whatever allPages says. The handle is made for the
    // program that was searched.
    return HandleOf(pProgram->FindPowerBlock(name, allPages != 0 || clipboard != 0), pProgram);
} catch (...) {
    return ExportFailed(0);
}

void __cdecl ZelModifyPowerBlock(ZelHandleType hBlock)
try {
    TProgram* pProgram = GetCurrentProgram();
    PowerBlockData* pBlock = CurrentBlock(hBlock);
    if (pProgram != nullptr && pBlock != nullptr)
        pProgram->ModifyPowerBlock(pBlock);
} catch (...) {
    ExportFailed();
}

int __cdecl ZelIsPowerBlockFinished(ZelHandleType hBlock)
try {
    PowerBlockData* pBlock = BlockToRead(hBlock, nullptr);
    // This is the stored flag, not a new check, so it is as fresh as the last update of the block.
    // A handle that finds no block reads as unfinished.
    return pBlock != nullptr ? pBlock->Finished : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelSetPowerBlockEntry(ZelHandleType hBlock, const char* fieldName, const char* value)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    PowerBlockData* pBlock = CurrentBlock(hBlock);
    if (pBlock == nullptr)
        return RESULT_OPERATION_FAILED;
    EntryControl control;
    InitEntryControl(&control, pBlock, 1, nullptr, 1, pProgram);
    const int i = FindEntryIndex(&control, fieldName);
    // Checked before anything is set, so that a refused value leaves the
    // field as it was and the user learns why.
    int code = EntryTextRefusal(&control, i, value);
    // SetEntryText tells only success from failure, so a failure after a passed check is reported
    // as lack of memory. Both kinds of refusal then share the one message below.
    if (code == 0 && !SetEntryText(&control, i, value))
        code = ZEL_E_NO_MEMORY;
    if (code != 0) {
        ShowEntryRefusal(ModelMessageOwner(), code, fieldName, value);
        return RESULT_OPERATION_FAILED;
    }
    return RESULT_OK;
} catch (...) {
    return ExportFailed(RESULT_OPERATION_FAILED);
}

// Returns the place of the field's value and, if a buffer is given, its text too. The buffer is
// emptied before the handle is judged, so after a null result it holds an empty string and not old
// text. A null buffer or a size of 0 asks for the place alone.
void* __cdecl ZelGetPowerBlockEntry(ZelHandleType hBlock, const char* fieldName, char* buffer, int size)
try {
    TProgram* pProgram = GetCurrentProgram();
    PowerBlockData* pBlock = CurrentBlock(hBlock);
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    if (pProgram == nullptr || pBlock == nullptr)
        return nullptr;
    EntryControl control;
    InitEntryControl(&control, pBlock, 1, nullptr, 1, pProgram);
    const int i = FindEntryIndex(&control, fieldName);
    void* place = GetEntryValue(&control, i, nullptr);
    if (place != nullptr && buffer != nullptr && size > 0)
        GetEntryText(&control, i, buffer, size);
    return place;
} catch (...) {
    return ExportFailed(nullptr);
}

int __cdecl ZelVerifyPowerBlockEntry(ZelHandleType hBlock, const char* fieldName, const char* text, HWND hWindow)
try {
    TProgram* pProgram = GetCurrentProgram();
    PowerBlockData* pBlock = CurrentBlock(hBlock);
    if (pProgram == nullptr || pBlock == nullptr)
        return 0;
    EntryControl control;
    InitEntryControl(&control, pBlock, 1, nullptr, 1, pProgram);
    return VerifyEntryByName(&control, fieldName, text, hWindow);
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelExecutePowerBlockChangeTables(ZelHandleType hBlock)
try {
    TProgram* pProgram = GetCurrentProgram();
    PowerBlockData* pBlock = CurrentBlock(hBlock);
    if (pProgram == nullptr || pBlock == nullptr)
        return 0;
    EntryControl control;
    InitEntryControl(&control, pBlock, 0, nullptr, 1, pProgram);
    // Tables that ran without changing anything give 0, the same as a run that failed.
    return ExecuteChangeTables(&control) && control.changed ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

void __cdecl ZelVerifyPBEntries(ZelHandleType hBlock)
try {
    TProgram* pProgram = GetCurrentProgram();
    PowerBlockData* pBlock = CurrentBlock(hBlock);
    if (pProgram == nullptr || pBlock == nullptr || !pBlock->Finished)
        return;
    // The block's own table wins over the table of its type. The one chosen is also handed to
    // InitEntryControl, so that an index in the loop below means the same row in the table and in
    // the control.
    const VerifyField* table = pBlock->Tab != nullptr ? pBlock->Tab : GetTypeVerifyTable(pBlock->FuncType);
    if (table == nullptr)
        return;
    TProgram::DisableSymbolPageCheck off(pProgram);
    EntryControl control;
    InitEntryControl(&control, pBlock, 0, table, 0, pProgram);
    // The present text of each field is put through the check under the field's own name, with no
    // window given. The first text that is refused ends the loop, and the fields after it aren't
    // checked.
    for (int i = 0; table[i].Name[0] != '\0'; ++i) {
        char text[REF_TEXT_LIMIT + 1];
        GetEntryText(&control, i, text, sizeof text);
        if (!VerifyEntryByName(&control, table[i].Name, text, nullptr))
            break;
    }
} catch (...) {
    ExportFailed();
}

int __cdecl ZelUpdatePBInfo(ZelHandleType hBlock)
try {
    PowerBlockData* pBlock = CurrentBlock(hBlock);
    if (pBlock != nullptr) {
        // The field states are brought up to date before completeness is checked, so the check
        // doesn't run on a block with old states. The 0 returned is the same whether or not a
        // block was found.
        UpdateBlockFieldStates(pBlock);
        CheckBlockComplete(pBlock, GetCurrentProgram());
    }
    return 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelUsesDefaultPowerBlockInfo(ZelHandleType hBlock)
try {
    PowerBlockData* pBlock = BlockToRead(hBlock, nullptr);
    // Default means that the block has no table of its own, the case in which ZelVerifyPBEntries
    // takes the table of its type. An unknown handle gives 0, like a block with its own table.
    return pBlock != nullptr && pBlock->Tab == nullptr ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

// Both kept for the designer, which still calls them; nothing to do.
void __cdecl ZelSetSQLPBFinished(ZelHandleType, int) {}
void __cdecl ZelTurnObsoletePBPink(ZelHandleType) {}

int __cdecl ZelCreateGoto(ZelHandleType hBlock, const char* targetName, int exitIndex)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    // A block of another program would be linked across programs. No
    // target is no connection: the exit keeps where it leads.
    PowerBlockData* pBlock = CurrentBlock(hBlock);
    if (pBlock == nullptr || targetName == nullptr)
        return RESULT_OPERATION_FAILED;
    // Holds the page check off until the function returns, so that a target on another page can be
    // found by its full name.
    TProgram::DisableSymbolPageCheck off(pProgram);
    return pProgram->CreateGoto(pBlock, targetName, exitIndex) == 0 ? RESULT_OK : RESULT_OPERATION_FAILED;
} catch (...) {
    return ExportFailed(RESULT_OPERATION_FAILED);
}

void __cdecl ZelDeleteGoto(ZelHandleType hBlock, const char* label)
try {
    TProgram* pProgram = GetCurrentProgram();
    PowerBlockData* pBlock = CurrentBlock(hBlock);
    if (pProgram == nullptr || pBlock == nullptr)
        return;
    TProgram::DisableSymbolPageCheck off(pProgram);
    pProgram->DeleteGoto(pBlock, label);
} catch (...) {
    ExportFailed();
}

// Follows one exit in steps: the table row of the exit, the slot in the block which that row
// describes, the symbol in the slot, and that symbol's block. A step that finds nothing gives 0,
// so an unconnected exit, an unknown index and an unknown handle look alike. The result is a
// handle in the program where the block was found, which may be the clipboard's.
ZelHandleType __cdecl ZelGetGotoConnection(ZelHandleType hBlock, int exitIndex)
try {
    TProgram* pProgram = nullptr;
    PowerBlockData* pBlock = BlockToRead(hBlock, &pProgram);
    if (pBlock == nullptr)
        return 0;
    const VerifyField* exit = GetExitField(GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram), exitIndex);
    SymbolRef* pSlot = exit != nullptr ? FieldSlot(pBlock, *exit) : nullptr;
    Symbol* pTarget = pSlot != nullptr ? SlotSymbol(pSlot) : nullptr;
    return HandleOf(BlockOfSymbol(pTarget), pProgram);
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelGetNumPBs(void)
try {
    TProgram* pProgram = GetCurrentProgram();
    return pProgram != nullptr ? pProgram->m_nBlockCount : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelGetAllPBSymbols(ZelHandleType* pSymbols, int capacity)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr || pSymbols == nullptr)
        return 0;
    int n = 0;
    ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* p) {
        // Symbols marked deleted can still be in the tree and are passed over, as are those
        // without a block. A full array doesn't stop the walk but nothing more is stored: with a
        // capacity of 2 and three blocks the result is 2, so a result equal to the capacity may be
        // incomplete.
        if (n < capacity && !p->Deleted && p->Variable != nullptr)
            pSymbols[n++] = HandleOfSymbol(p, pProgram);
    });
    return n;
} catch (...) {
    return ExportFailed(0);
}

// Takes a symbol handle, as ZelGetAllPBSymbols stores them, and not the block handle that
// ZelCreatePowerBlock returns. 0 is also the answer when the handle leads to no block.
int __cdecl ZelGetPBType(ZelHandleType hSymbol)
try {
    PowerBlockData* pBlock = BlockOfSymbol(BlockSymbolOf(hSymbol));
    return pBlock != nullptr ? pBlock->FuncType : 0;
} catch (...) {
    return ExportFailed(0);
}

// Reads the same flag as ZelIsPowerBlockFinished, reached through a symbol handle.
int __cdecl ZelIsPBComplete(ZelHandleType hSymbol)
try {
    PowerBlockData* pBlock = BlockOfSymbol(BlockSymbolOf(hSymbol));
    return pBlock != nullptr ? pBlock->Finished : 0;
} catch (...) {
    return ExportFailed(0);
}

const char* __cdecl ZelGetSBName(ZelHandleType hSymbol)
try {
    PowerBlockData* pBlock = BlockOfSymbol(BlockSymbolOf(hSymbol));
    // A superblock's name is kept as its comment; a block of another type gives null.
    return pBlock != nullptr && pBlock->FuncType == SUPERBLOCK_TYPE ? GetBlockComment(pBlock) : nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}

int __cdecl ZelIsPBInPage(ZelHandleType hSymbol, const char* pageName)
try {
    Symbol* pSymbol = BlockSymbolOf(hSymbol);
    if (pSymbol == nullptr)
        return 0;
    // A name on a page is the page, a '$' and the block's own name. A null page asks for the
    // blocks on no page, whose names have no '$'.
    if (pageName == nullptr)
        return std::strchr(pSymbol->Name, '$') == nullptr ? 1 : 0;
    const size_t n = std::strlen(pageName);
    // The '$' has to follow the prefix directly. For page Menu the block Menu2$Start agrees in the
    // first 4 characters, but Name[4] is '2', so it isn't on the page. Name[n] is read only after
    // n characters have matched, so it lies within the name or on its end.
    return std::strncmp(pSymbol->Name, pageName, n) == 0 && pSymbol->Name[n] == '$' ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelIsPBUseVariable(ZelHandleType hSymbol, const char* name)
try {
    if (name == nullptr || name[0] == '\0')
        return 0;
    const size_t n = std::strlen(name);
    return AnyEntryText(BlockSymbolOf(hSymbol), [&](const VerifyField& field, const char* text) {
        // A sentence field counts if a component of its sentence uses the variable. If none does,
        // the field's own text still goes through the tests below.
        if (field.ScalarType == TYPE_VOICE_SENTENCE && SentenceUsesVariable(text, name))
            return true;
        if (std::strcmp(text, name) == 0)
            return true;
        // Catches a member or an element of the variable. For the name Rec the texts Rec.Id and
        // Rec[2] match, but Record doesn't, because text[3] is 'o'.
        if (std::strncmp(text, name, n) == 0 && (text[n] == '.' || text[n] == '['))
            return true;
        // After a question mark the name may stand anywhere in the rest of the text, so that part
        // is searched and not compared from its start.
        const char* question = std::strchr(text, '?');
        return question != nullptr && std::strstr(question + 1, name) != nullptr;
    }) ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelIsPBUseVSentence(ZelHandleType hSymbol, const char* name)
try {
    if (name == nullptr)
        return 0;
    return AnyEntryText(BlockSymbolOf(hSymbol), [&](const VerifyField& field, const char* text) {
        return field.ScalarType == TYPE_VOICE_SENTENCE && std::strcmp(text, name) == 0;
    }) ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelItsAReservedPB(const char* name)
try {
    // Yes is -1 here and not the 1 of the other questions, so a caller has to test for nonzero.
    return name != nullptr && IsReservedEventName(name) ? -1 : 0;
} catch (...) {
    return ExportFailed(0);
}

}  // extern "C"

// Hands out the program's blocks one per call, then null, which also ends the walk so that the
// next call starts over. Take a root A with left child B and right child C. The first call returns
// A, keeps C in pending and sets next to B; the second returns B; the third finds next null and
// takes C from pending; the fourth returns null.
const ZelBlockIterRecord* __cdecl ZelGetPowerBlockInfo(ZelHandleType hProgram)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    BlockWalk& w = s_walk;
    if (pProgram != w.program) {
        w.program = pProgram;
        w.pending.clear();
        w.next = pProgram != nullptr ? *pProgram->GetTypeRoot(TYPE_POWERBLOCK) : nullptr;
    }
    // Pre-order: the node, its left subtree, then the right subtrees kept.
    Symbol* p = w.next;
    // A null next means that the left branch is used up. The entry pushed last is the nearest
    // right subtree, so taking it from the back keeps the order.
    if (p == nullptr && !w.pending.empty()) {
        p = w.pending.back();
        w.pending.pop_back();
    }
    while (p != nullptr) {
        if (p->right != nullptr)
            w.pending.push_back(p->right);
        // Both children are noted before the node is judged. The walk has then already moved on
        // when this call returns the node, and the children of a node that is passed over are
        // still visited.
        w.next = p->left;
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock != nullptr) {
            w.record.Block = HandleOf(pBlock, pProgram);
            w.record.NameBlock = w.record.Block;
            w.record.FuncType = pBlock->FuncType;
            w.record.Comment = GetBlockComment(pBlock);
            w.record.X = pBlock->X;
            w.record.Y = pBlock->Y;
            return &w.record;
        }
        // Blocks deleted since are passed over.
        p = w.next;
        if (p == nullptr && !w.pending.empty()) {
            p = w.pending.back();
            w.pending.pop_back();
        }
    }
    EndBlockWalk(pProgram);
    return nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}
