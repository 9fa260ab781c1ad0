// The model clipboard: independent of the Windows clipboard, it keeps what is
// copied in a hidden program of its own, and pastes it into a program under
// the names the user agreed to.
#pragma once

#include <owl/listimp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/symbol.h"
#include "zelapi.h"

class TModule;
class TProgram;
class TWindow;
struct PowerBlockData;
struct StructType;
struct StructMember;

// Kind of the last copy.
enum { CLIP_EMPTY = 0, CLIP_POWERBLOCKS = 1, CLIP_PAGE = 2, CLIP_SENTENCE = 3, CLIP_VARIABLE = 4, CLIP_STRUCTURE = 5 };

// Kind of an item.
enum {
    CLIP_KIND_BLOCK = 1,
    CLIP_KIND_PAGE = 2,
    CLIP_KIND_SENTENCE = 3,
    CLIP_KIND_SYMBOL = 4,
    CLIP_KIND_STRUCTURE = 5,
    CLIP_KIND_FAX = 6,
};

enum { CLIP_NAME_SIZE = 128 };

#pragma pack(push, 1)
// A block's exit waiting for the block of a name. The slot is named by its
// block's handle and its offset, so that a fix-up whose block has gone since
// resolves to nothing instead of to freed memory.
struct TSymbolPFixup {
    ZelHandleType Program;  // the program whose block waits
    ZelHandleType Block;
    int16_t Offset;         // of the slot in the block's data area
    char Name[CLIP_NAME_SIZE];
};

// A page being copied or pasted, with the name it takes.
struct TPageInfo {
    char OldName[CLIP_NAME_SIZE];
    char NewName[CLIP_NAME_SIZE];
    int32_t Flag;
};

// A page parameter (or, type 34, an End Block's exit) to re-create after a paste.
struct TParmInfo {
    char Name[CLIP_NAME_SIZE];  // page-qualified
    int32_t Type;
    int32_t Size;
};
#pragma pack(pop)

class TZelClipboard {
public:
    // Creates the hidden program with the window and module; its page check
    // stays off and it counts as being on its Main page.
    TZelClipboard(TModule* pModule, TWindow* pWindow);
    // Empties the clipboard and deletes the hidden program.
    ~TZelClipboard();
    TZelClipboard(const TZelClipboard&) = delete;
    TZelClipboard& operator=(const TZelClipboard&) = delete;

    TProgram* GetClipProgram() const { return m_pClipProgram; }
    bool IsValid() const;

    // Empties the hidden program and every list; the clip type becomes 0. 0.
    int Empty();
    int GetItemCount() const { return m_Items.GetItemsInContainer(); }
    const TIListImp<TClipInfo>& Items() const { return m_Items; }
    const TIListImp<TPageInfo>& Pages() const { return m_Pages; }
    // The item of that name (a sentence item also by number), or null.
    TClipInfo* FindItem(const char* name) const;
    TPageInfo* FindPage(const char* oldName) const;

    int AddItem(const char* name, int kind, int dependent);
    int AddParmInfo(const char* name, int type, int size);
    // A page being copied, unless it is listed already.
    int AddPageToCopy(const char* name);

    // Copies one symbol with its value (and what the value uses) into the
    // destination, the hidden program when it is null. 0 done, 1 failed.
    int CopySymbol(Symbol* pSymbol, const char* name, TProgram* pSource, TProgram* pDest, int dependent);
    // Copies a structure definition under its name; into the hidden program
    // it becomes an item. 0 or 1.
    int CopyStructureDefinition(StructType* pDefinition, TProgram* pSource, TProgram* pDest, int dependent);
    // The copied structure definitions not marked "Don't Copy" whose names
    // are free in the program; 0, or 1 at the first failure.
    int PasteStructureDefinitions(TProgram* pProgram);
    // Pastes everything into the program in three passes: definitions,
    // what the copies depend on, then what the user copied. A block of an
    // imported application is never pasted into that application. 0 done;
    // 1 refused (said) or failed: the program is left as it was, and
    // FailedItem names the item that failed.
    int Paste(TProgram* pProgram, long applicationId);
    const char* FailedItem() const { return m_szFailedItem; }
    // Re-creates the recorded page parameters and exits in the program (the
    // one pasted into, or the hidden program). 0.
    int PasteParameters(TProgram* pProgram, int mode);
    // Binds the waiting exits of the program's blocks to the blocks of their
    // names; each bound exit counts one reference, as any connection does. 0.
    int FixupSymbolPointers(TProgram* pProgram);

    // The name an item takes in the program (size bytes of buffer); the item
    // of that name, or null.
    TClipInfo* GetNewName(const char* name, char* out, int size, TProgram* pProgram);
    // 0 when the page of the name (the part before "$", or the name) is an
    // item marked "Don't Copy", or a page the target's own page of its name
    // stands for ("Use Existing Symbol"), else 1.
    int IsPageSelected(const char* name) const;
    // Whether the paste's passes place the item: a dependent one unless its
    // page is left out, another unless it or its page is.
    bool IsPlaced(const TClipInfo* p) const;

    // A reference into the hidden program, and out of it into the program.
    // The destination slot counts one reference on what it names. 0 or 1.
    int CopyVariableReference(SymbolRef* pDest, const SymbolRef* pSource, TProgram* pSourceProgram, int dependent);
    int CopyVariableReferenceFromClip(SymbolRef* pDest, const SymbolRef* pClip, TProgram* pProgram);

    // The name of the Verification Block page one of the block's slots
    // refers to; false when none does.
    bool GetCalledPageName(PowerBlockData* pBlock, char* buffer, int size, TProgram* pProgram);

    // ---- Name conflicts ----

    // Clears every item's choice and appends each conflicting item to the
    // list (which is told not to own them); their number.
    int CollectNameConflicts(TIListImp<TClipInfo>* pList, TProgram* pProgram);
    // 1 and a new item for the name (the list owns it) when the program has
    // a symbol or a structure definition of that name, else 0.
    int AddConflictIfExists(TIListImp<TClipInfo>* pList, TProgram* pProgram, const char* name);
    int NameUsedInClipboard(const char* name) const;
    // Whether the program has every one of the page's own names the
    // clipboard holds: a paste would add nothing to its page of that name.
    bool HasAllOwnNames(const char* page, TProgram* pProgram) const;
    // Carries a choice made on a page item to its page entry and its
    // page-local items.
    void ApplyPageRename(TClipInfo* pItem);
    // The longest of the page's own names (its page-local items and the
    // clipboard program's symbols of its prefix) as they read under the new
    // page name; "" when the page has none.
    std::string LongestOwnNameUnder(const char* page, const char* newPage) const;

    SymbolTypeFilter m_Filter;  // every type: the filter of every look-up by name
    TProgram* m_pClipProgram;   // the hidden program, owned
    uint32_t m_nSourceSerial;   // serial of the program blocks were last copied from
    int16_t m_nClipType;        // CLIP_*
    char m_szPageName[CLIP_NAME_SIZE];  // the page being copied
    bool m_bFromOtherPage = false;      // the block being copied lies on another page

private:
    int CopyReference(SymbolRef* pDest, const SymbolRef* pSource, TProgram* pFrom, TProgram* pTo, int dependent,
                      bool count, PowerBlockData* pBlock);
    int CopyValue(Symbol* pNew, Symbol* pSource, TProgram* pFrom, TProgram* pTo, int dependent);
    int CopyBlockData(Symbol* pNew, PowerBlockData* pSource, TProgram* pFrom, TProgram* pTo, int dependent);
    int CopySentence(Symbol* pNew, Symbol* pSource, TProgram* pFrom, TProgram* pTo, int dependent);
    int CopySymbolChecked(Symbol* pSymbol, const char* name, TProgram* pSource, TProgram* pDest, int dependent,
                          bool strictParameters);
    // False when the slot could not be named (no handle for its block).
    bool AddFixup(TProgram* pProgram, PowerBlockData* pBlock, SymbolRef* pSlot, const char* name);
    int Fail(const char* name);
    // What the create of a block refuses where a block would land, the
    // paste refuses before it pastes anything: the refusal's text, or "".
    std::string PlaceRefusal(TProgram* pProgram);
    int PastePasses(TProgram* pProgram, long applicationId);
    // Takes back what a failed paste made in the program: the symbols in
    // the list (their blocks released as deleting them does), the structure
    // types not in the other, and the exits and parameters waiting for it.
    void TakeBack(TProgram* pProgram, const std::vector<Symbol*>& made, const std::vector<StructType*>& before,
                  int nextStructNum);

    TIListImp<TClipInfo> m_Items;        // one per copied symbol or definition, in copy order
    TIListImp<TSymbolPFixup> m_Fixups;   // exits waiting for a block
    TIListImp<TPageInfo> m_Pages;        // pages copied or pasted, with their new names
    TIListImp<TParmInfo> m_Parms;        // page parameters to re-create
    char m_szFailedItem[CLIP_NAME_SIZE] = "";
    std::vector<Symbol*>* m_pMade = nullptr;  // during a paste: the symbols it made, in order
};

// Runs each live block's change tables and its completeness check, children
// first.
void RecheckBlocksAfterPaste(Symbol* root, TProgram* pProgram);

// A copy of the structure type under the name as the destination's next
// type; null without memory. Nested user structures of the members are
// copied first (by name) when the destination has none of that name.
StructType* DuplicateStructureType(StructType* pDefinition, const char* name, TProgram* pDest,
                                   TProgram* pSource);

// Equality tests: 0 equal, 1 different.
int SymbolDiffers(const Symbol* a, TProgram* pa, const Symbol* b, TProgram* pb, bool compareNames);
int StructDefDiffers(const StructType* a, const StructType* b, bool compareNames);
int MemberDiffers(const StructMember* a, const StructMember* b);
int SentenceDiffers(const Symbol* a, TProgram* pa, const Symbol* b, TProgram* pb);
int SymbolRefDiffers(const SymbolRef* a, TProgram* pa, const SymbolRef* b, TProgram* pb);
