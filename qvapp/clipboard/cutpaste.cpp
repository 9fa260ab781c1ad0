// The model clipboard's object and its hidden program: copying symbols with
// what they use into the hidden program, and pasting them back out of it.
//
// References are counted exactly once wherever a slot is filled, in the
// hidden program and in the program pasted into: a reused symbol gains one
// count per slot that names it and nothing more, so that releasing what was
// pasted gives every count back.
#include "clipboard/cutpaste.h"

#include <windows.h>

#include <malloc.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "model/alloc.h"
#include "model/app.h"
#include "model/custom.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/sscntrl.h"
#include "model/state.h"
#include "model/vsent.h"

namespace {

// Copying and pasting are one recursion run in two directions: CopySymbol makes a symbol,
// CopyValue its value, and CopyReference follows each slot to the symbol it names. m_Items lists
// what the hidden program holds, and GetNewName derives each name in the target from it. Exits
// between blocks are only noted in m_Fixups, for FixupSymbolPointers to bind once the blocks
// exist; PasteParameters likewise works off m_Parms after a paste. CollectNameConflicts resets the
// answers that Paste reads, so it comes before them. Paste checks first, then makes its passes,
// and TakeBack undoes a failed one.
enum {
    TYPE_END_BLOCK = 181,
    TYPE_RETURN_EVENT = 247,
    TYPE_IMPORTED_APPLICATION = 409,
    END_BLOCKS_ON_VERIFY_PAGE = 3,
    MAX_CALL_SLOTS = 40,
};

// Cuts the text to size - 1 characters and ends it with a zero; a null text gives an empty one.
void CopyText(char* buffer, int size, const char* text)
{
    if (buffer != nullptr && size > 0)
        lstrcpynA(buffer, text != nullptr ? text : "", size);
}

// Names on a page are written page, '$', local name: for "Page1$Start" this gives "Start" and
// PagePart gives "Page1". A name without '$' is all local part. The result points into name and
// lives no longer than it.
const char* AfterDollar(const char* name)
{
    const char* dollar = std::strchr(name, '$');
    return dollar != nullptr ? dollar + 1 : name;
}

// An empty result means that the name has no page part, which callers take as "not on a page".
std::string PagePart(const char* name)
{
    const char* dollar = std::strchr(name, '$');
    return dollar != nullptr ? std::string(name, dollar) : std::string();
}

// Finds a symbol of any type. The guard turns the program's page check off for this lookup and
// ends with it, so a name on another page than the current one can be found too.
Symbol* FindAny(const char* name, TProgram* pProgram)
{
    TProgram::DisableSymbolPageCheck off(pProgram);
    return FindSymbolOfTypes(name, AllTypesFilter(), pProgram);
}

// Takes the page's own name, without '$'. A page is stored under one of two types, so both are
// tried, the ordinary page first.
Symbol* FindPageSymbol(const char* name, TProgram* pProgram)
{
    TProgram::DisableSymbolPageCheck off(pProgram);
    Symbol* page = FindSymbol(name, TYPE_PAGE, pProgram);
    return page != nullptr ? page : FindSymbol(name, TYPE_VERIFY_PAGE, pProgram);
}

// Scope 1 and 2 mean a page's local or parameter, except for a voice
// sentence with components, which keeps its number there.
bool HasPageScope(const Symbol* p)
{
    if (p->Type == TYPE_VOICE_SENTENCE && p->Variable != nullptr)
        return false;
    return p->Scope == 1 || p->Scope == 2;
}

// Gives the item kind for a symbol's type. CLIP_KIND_STRUCTURE does not come from here, because a
// structure definition is not a symbol; CopyStructureDefinition sets that kind itself.
int KindOfType(int type)
{
    switch (type) {
    case TYPE_FAX_DOCUMENT:
        return CLIP_KIND_FAX;
    case TYPE_POWERBLOCK:
        return CLIP_KIND_BLOCK;
    case TYPE_VOICE_SENTENCE:
        return CLIP_KIND_SENTENCE;
    case TYPE_PAGE:
    case TYPE_VERIFY_PAGE:
        return CLIP_KIND_PAGE;
    default:
        return CLIP_KIND_SYMBOL;
    }
}

// A copy of a C-heap block of this module, as long as the block is.
void* DuplicateBlock(const void* p)
{
    if (p == nullptr)
        return nullptr;
    // The heap itself is asked for the length, so p must be the start of a block of this C heap;
    // an address inside a block, or from another heap, must not be passed.
    const size_t size = _msize(const_cast<void*>(p));
    // At least one byte is asked for, so that a null result for a non-null p means only that
    // memory ran out.
    void* copy = ModelMalloc(size > 0 ? size : 1);
    if (copy != nullptr && size > 0)
        std::memcpy(copy, p, size);
    return copy;
}

// The page whose parameters a symbol of that name would join: the page of its
// prefix, else the program's current page.
Symbol* ParameterPage(const char* name, TProgram* pProgram)
{
    const std::string page = PagePart(name);
    // The current page also serves when the prefix names a page that the program does not have.
    // The result is null when there is no current page either.
    Symbol* p = page.empty() ? nullptr : FindPageSymbol(page.c_str(), pProgram);
    return p != nullptr ? p : pProgram->m_pCurrentPage;
}

// Without a page there is no limit to meet, so the answer is false.
bool PageIsFull(const char* name, TProgram* pProgram)
{
    Symbol* page = ParameterPage(name, pProgram);
    return page != nullptr && CheckRoomForParameter(page) != 0;
}

// The runs must not overlap: a slot copied as plain bytes would carry a handle of the other
// program, and a reference that nobody counted.
const LayoutRun kSuperBlockRuns[] = {
    {RUN_BYTES, 0, FIRST_LIBRARY_SLOT},
    {RUN_SLOTS, FIRST_LIBRARY_SLOT, SUPERBLOCK_FILE_SLOTS},
    {RUN_BYTES, 980, 40},
    {RUN_END, 0, 0}};
// The length of a slot run counts slots, not bytes: 25 slots from offset 24 fill the 450 bytes up
// to 474, where the last run begins, so a slot takes 18 bytes.
const LayoutRun kCustomCallRuns[] = {{RUN_BYTES, 0, 24}, {RUN_SLOTS, 24, 25}, {RUN_BYTES, 474, 12}, {RUN_END, 0, 0}};

// How a block's data area is laid out: a call of a page keeps the 40 slots
// the program file keeps.
const LayoutRun* RunsOf(int type)
{
    if (type == SUPERBLOCK_TYPE)
        return kSuperBlockRuns;
    if (type == CUSTOM_BLOCK_TYPE)
        return kCustomCallRuns;
    // A type outside the table has no runs. CopyBlockData then copies its header but nothing of
    // its data area.
    if (type < 0 || type >= BLOCK_TYPE_COUNT)
        return nullptr;
    return BlockTypeTable[type].DataLayout;
}

bool RunInside(const LayoutRun& run)
{
    if (run.Offset < 0 || run.Length < 0)
        return false;
    // A slot run is turned into bytes before its end is compared; a run that ends exactly at
    // BLOCK_DATA_SIZE still passes.
    const int bytes = run.Kind == RUN_SLOTS ? run.Length * FIELD_SLOT_SIZE : run.Length;
    return run.Offset + bytes <= BLOCK_DATA_SIZE;
}

// A block's own table of generic entries (blocks of the older types whose
// table nobody holds): copied with its own labels.
VerifyField* DuplicateOwnTable(const VerifyField* table, TProgram* pProgram)
{
    // n counts the entries before the end mark, the entry with an empty Name; n + 1 entries are
    // copied so that the mark goes along.
    int n = 0;
    while (table[n].Name[0] != '\0')
        ++n;
    VerifyField* copy = static_cast<VerifyField*>(ModelMalloc((n + 1) * sizeof(VerifyField)));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, table, (n + 1) * sizeof(VerifyField));
    for (int i = 0; i < n; ++i) {
        const char* label = table[i].GotoStrs;
        // A label may point at the Name inside its own entry. Copied as it is, it would still
        // point into the source's table, so it is turned to the copy's Name. A label held by a
        // handle gets a duplicate of its own, and any other label stays shared.
        if (label == table[i].Name) {
            copy[i].GotoStrs = copy[i].Name;
        } else if (label != nullptr && FindHandle(label) != 0) {
            QvCPtr<char> text(static_cast<char*>(DuplicateBlock(label)));
            const char* kept = text.get();
            // AdoptHandle is given the owner, so the address was noted beforehand. If that fails
            // the label becomes null and does not go on pointing at the source's text.
            copy[i].GotoStrs = text != nullptr && AdoptHandle(text, ZelHandleKind::Buffer, pProgram) != 0 ? kept : nullptr;
        }
    }
    return copy;
}

// Like the other Differs functions, gives 1 for different and 0 for equal. The types must match
// first; a missing value equals only another missing one.
int ConstantDiffers(const SymbolRef* a, const SymbolRef* b)
{
    if (a->ConstType != b->ConstType)
        return 1;
    const void* va = SlotConstant(a);
    const void* vb = SlotConstant(b);
    if (va == nullptr || vb == nullptr)
        return va == vb ? 0 : 1;
    if (a->ConstType == 0)
        return 0;
    if (a->ConstType == TYPE_STRING)
        return std::strcmp(static_cast<const char*>(va), static_cast<const char*>(vb)) != 0 ? 1 : 0;
    // Compares no more bytes than the shorter heap block holds: if the type takes 8 bytes and one
    // block has only 4, then 4 are compared.
    size_t size = static_cast<size_t>(TypeByteSize(a->ConstType));
    const size_t ha = _msize(const_cast<void*>(va)), hb = _msize(const_cast<void*>(vb));
    if (size > ha || size > hb)
        size = ha < hb ? ha : hb;
    return std::memcmp(va, vb, size) != 0 ? 1 : 0;
}

// An array index is itself a SymbolRef, held by a handle in the slot. Callers take null as "no
// index".
SymbolRef* IndexRecord(const SymbolRef* pRef)
{
    return static_cast<SymbolRef*>(ResolveHandle(pRef->ArrayIndex, ZelHandleKind::SymbolRef));
}

}  // namespace

// ---- Equality ----

int MemberDiffers(const StructMember* a, const StructMember* b)
{
    return std::strcmp(a->Name, b->Name) != 0 || a->Type != b->Type || a->Size != b->Size ? 1 : 0;
}

// Members are compared in order, so the same members in another order count as different. Two null
// definitions are equal. compareNames is false where the caller has matched the names already or
// where the copy may have another name.
int StructDefDiffers(const StructType* a, const StructType* b, bool compareNames)
{
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : 1;
    if (compareNames && std::strcmp(a->Name, b->Name) != 0)
        return 1;
    const StructMember* ma = a->FstMem;
    const StructMember* mb = b->FstMem;
    for (; ma != nullptr && mb != nullptr; ma = ma->Next, mb = mb->Next) {
        if (MemberDiffers(ma, mb))
            return 1;
    }
    // The loop stops at the end of the shorter list; a member left over in either one means that
    // the lengths differ.
    return ma != nullptr || mb != nullptr ? 1 : 0;
}

// Each slot is read with its own program, since type numbers and handles belong to it. Slots that
// name symbols are equal when the symbols, the index and the member numbers are; if neither names
// one, the constants decide.
int SymbolRefDiffers(const SymbolRef* a, TProgram* pa, const SymbolRef* b, TProgram* pb)
{
    const Symbol* sa = SlotSymbol(a);
    const Symbol* sb = SlotSymbol(b);
    if (sa != nullptr || sb != nullptr) {
        if (sa == nullptr || sb == nullptr || SymbolDiffers(sa, pa, sb, pb, true))
            return 1;
        const SymbolRef* ia = IndexRecord(a);
        const SymbolRef* ib = IndexRecord(b);
        // An index on one side only is a difference. With two, the function calls itself, because
        // an index may name a variable with an index of its own.
        if ((ia == nullptr) != (ib == nullptr) || (ia != nullptr && SymbolRefDiffers(ia, pa, ib, pb)))
            return 1;
        if (a->StructMemNum != b->StructMemNum)
            return 1;
        // The second member number counts only where a first one is set.
        return a->StructMemNum > 0 && a->Struct2MemNum != b->Struct2MemNum ? 1 : 0;
    }
    return ConstantDiffers(a, b);
}

namespace {

// The flag tells which part of the value is in use: non-zero for the reference, zero for the
// number. The flags must agree before either part is read.
int NumberOrRefDiffers(int16_t varA, const VoiceNumberOrRef& a, TProgram* pa, int16_t varB, const VoiceNumberOrRef& b,
                       TProgram* pb)
{
    if (varA != varB)
        return 1;
    return varA ? SymbolRefDiffers(&a.Ref, pa, &b.Ref, pb) : (a.Number != b.Number ? 1 : 0);
}

int TextOrRefDiffers(int16_t varA, const VoiceTextOrRef& a, TProgram* pa, int16_t varB, const VoiceTextOrRef& b,
                     TProgram* pb)
{
    if (varA != varB)
        return 1;
    if (varA)
        return SymbolRefDiffers(&a.Ref, pa, &b.Ref, pb);
    // Bounded by the field's size, so a text that fills the field without a terminator can be
    // compared too.
    return std::strncmp(a.Text, b.Text, VOICE_TEXT_SIZE) != 0 ? 1 : 0;
}

}  // namespace

// Walks both sentences in step, component by component and item by item. Component comments and
// media numbers are not looked at, so two sentences that differ only there count as equal.
int SentenceDiffers(const Symbol* a, TProgram* pa, const Symbol* b, TProgram* pb)
{
    const VoiceComponent* ca = FirstVoiceComponent(a);
    const VoiceComponent* cb = FirstVoiceComponent(b);
    for (; ca != nullptr && cb != nullptr; ca = NextVoiceComponent(ca), cb = NextVoiceComponent(cb)) {
        if (ca->Type != cb->Type || TextOrRefDiffers(ca->PathVar, ca->Path, pa, cb->PathVar, cb->Path, pb))
            return 1;
        const VoiceItem* ia = FirstVoiceItem(ca);
        const VoiceItem* ib = FirstVoiceItem(cb);
        for (; ia != nullptr && ib != nullptr; ia = NextVoiceItem(ia), ib = NextVoiceItem(ib)) {
            if (TextOrRefDiffers(ia->ItemVar, ia->Item, pa, ib->ItemVar, ib->Item, pb) ||
                NumberOrRefDiffers(ia->OffVar, ia->Off, pa, ib->OffVar, ib->Off, pb) ||
                NumberOrRefDiffers(ia->LenVar, ia->Len, pa, ib->LenVar, ib->Len, pb))
                return 1;
        }
        // An item left over on one side means that the components have different numbers of items.
        if (ia != nullptr || ib != nullptr)
            return 1;
    }
    return ca != nullptr || cb != nullptr ? 1 : 0;
}

// The name, flags, type and array size are compared first and the value last. Of two values, some
// types compare only a name or nothing at all, so 0 does not mean that the contents are the same
// byte for byte.
int SymbolDiffers(const Symbol* a, TProgram* pa, const Symbol* b, TProgram* pb, bool compareNames)
{
    if (compareNames && std::strcmp(a->Name, b->Name) != 0)
        return 1;
    if (a->Invisible && b->Invisible)
        return 0;
    if (a->Size != b->Size)
        return 1;
    if (a->Type >= TYPE_FIRST_USER_STRUCT || b->Type >= TYPE_FIRST_USER_STRUCT) {
        // Structure numbers are handed out by each program, so a number alone says nothing: both
        // must be structures, and their definitions are compared, without their names.
        if (a->Type < TYPE_FIRST_USER_STRUCT || b->Type < TYPE_FIRST_USER_STRUCT)
            return 1;
        if (StructDefDiffers(FindStructTypeById(a->Type, pa), FindStructTypeById(b->Type, pb), false))
            return 1;
    } else if (a->Type != b->Type) {
        return 1;
    }
    if (a->Invisible != b->Invisible || a->CanDelete != b->CanDelete || a->NotInCode != b->NotInCode ||
        a->Deleted != b->Deleted)
        return 1;
    // An array size of 0 and one of 1 both stand for a single value here and count as equal; 1
    // against 2 is a difference.
    if (a->ArraySize != b->ArraySize && !(a->ArraySize <= 1 && b->ArraySize <= 1 && a->ArraySize >= 0 &&
                                          b->ArraySize >= 0))
        return 1;
    if (a->Variable == nullptr || b->Variable == nullptr)
        return a->Variable == b->Variable ? 0 : 1;
    switch (a->Type) {
    case 0:
    case 30:
    case 31:
    case 38:
    case 40:
    case 46:
    case 54:
        // For these types the checks above decide alone; the values are not looked at.
        return 0;
    case 33:
    case TYPE_POWERBLOCK:
        // Only the name at the start of the value is compared. Two blocks of the same name count
        // as equal even when their fields differ.
        return std::strncmp(static_cast<const char*>(a->Variable), static_cast<const char*>(b->Variable),
                       BLOCK_NAME_SIZE) != 0
                   ? 1
                   : 0;
    case TYPE_VOICE_SENTENCE:
        return SentenceDiffers(a, pa, b, pb);
    case TYPE_PAGE:
    case TYPE_VERIFY_PAGE:
        // The names decide here even when compareNames is false, so a page under another name
        // counts as different.
        return std::strcmp(a->Name, b->Name) != 0 ? 1 : 0;
    default:
        break;
    }
    // From 64 up, user structures included, the values are not compared: an equal definition and
    // equal flags are enough.
    if (a->Type >= 64)
        return 0;
    // A negative size becomes 0, and comparing no bytes gives equal. The size is then cut to the
    // shorter of the two heap blocks.
    size_t size = static_cast<size_t>(GetSymbolValueSize(a, pa) > 0 ? GetSymbolValueSize(a, pa) : 0);
    const size_t ha = _msize(a->Variable), hb = _msize(b->Variable);
    if (size > ha || size > hb)
        size = ha < hb ? ha : hb;
    return std::memcmp(a->Variable, b->Variable, size) != 0 ? 1 : 0;
}

// ---- Structure definitions ----

StructType* DuplicateStructureType(StructType* pDefinition, const char* name, TProgram* pDest, TProgram* pSource)
{
    // Members of the program's own structure types name them by number,
    // which differs between programs: each is found (or made) by its name.
    std::vector<int16_t> types;
    // The member types are settled before the new definition is made, so a missing inner
    // definition fails while there is no half-made outer one. Within one program, or without a
    // source, the numbers stay as they are.
    for (const StructMember* m = pDefinition->FstMem; m != nullptr; m = m->Next) {
        int16_t type = m->Type;
        if (type >= TYPE_FIRST_USER_STRUCT && pSource != nullptr && pSource != pDest) {
            StructType* pInner = FindStructTypeById(type, pSource);
            if (pInner == nullptr)
                return nullptr;
            StructType* pThere = FindStructTypeByName(pInner->Name, pDest);
            // The inner definition is made under its own name by the same function, so structures
            // nested several levels deep come over from the inside out.
            if (pThere == nullptr)
                pThere = DuplicateStructureType(pInner, pInner->Name, pDest, pSource);
            if (pThere == nullptr)
                return nullptr;
            type = pThere->TypeNum;
        }
        types.push_back(type);
    }
    StructType* pNew = NewStructureType(name, pDefinition->CantDelete, pDefinition->MembersAreInvisible, pDest,
                                        pDefinition->FromHeader);
    if (pNew == nullptr)
        return nullptr;
    // No variable uses the new definition yet; AddSymbolNode counts each one as it is added.
    pNew->RefCnt = 0;
    pNew->PutInCurListBox = pDefinition->PutInCurListBox;
    pNew->Allowed1 = pDefinition->Allowed1;
    pNew->Allowed2 = pDefinition->Allowed2;
    pNew->AddStructs = pDefinition->AddStructs;
    pNew->StructNum = pDefinition->StructNum;
    pNew->WholeArray = pDefinition->WholeArray;
    pNew->MinNumber = pDefinition->MinNumber;
    pNew->CheckDefForMem = pDefinition->CheckDefForMem;
    pNew->FromHeader = pDefinition->FromHeader;
    int position = 0;
    for (const StructMember* m = pDefinition->FstMem; m != nullptr; m = m->Next, ++position) {
        // types was filled in the order of the member list, so position picks the type that
        // belongs to this member.
        StructMember* pMember = NewStructMember(m->Name, types[position], m->Size, pNew);
        if (pMember == nullptr) {
            // A definition with only some of its members would be taken for the real one by name,
            // so it is removed again.
            DeleteStructureType(pNew->Name, pDest);
            return nullptr;
        }
        pMember->ElemNum = m->ElemNum;
        InsertMemberAt(position, &pNew->FstMem, pMember);
    }
    // Set after the members, so the source's counter stands whatever making them did to it.
    pNew->NextStructMemNum = pDefinition->NextStructMemNum;
    return pNew;
}

// ---- The clipboard ----

TZelClipboard::TZelClipboard(TModule* pModule, TWindow* pWindow)
    : m_Filter(AllTypesFilter()), m_pClipProgram(nullptr), m_nSourceSerial(0), m_nClipType(CLIP_EMPTY), m_szPageName()
{
    // The hidden program holds only what is copied into it: no system variables.
    m_pClipProgram = new (std::nothrow) TProgram(pWindow, nullptr, pModule, false);
    // When memory runs out the pointer stays null and the constructor still returns; IsValid is
    // what tells the caller. Empty sets the same two fields again after clearing.
    if (m_pClipProgram != nullptr) {
        m_pClipProgram->m_bPageCheck = 0;
        m_pClipProgram->m_bOnMain = 1;
    }
}

TZelClipboard::~TZelClipboard()
{
    // The program's own destructor frees what it holds.
    m_Items.Flush(1);
    // Flush(1) deletes the elements together with the list entries. Flush(0), as in
    // FixupSymbolPointers, only unlinks them.
    m_Fixups.Flush(1);
    m_Pages.Flush(1);
    m_Parms.Flush(1);
    delete m_pClipProgram;
}

bool TZelClipboard::IsValid() const { return m_pClipProgram != nullptr && m_pClipProgram->IsValid(); }

// Clears the contents but keeps the hidden program object, so g_Model.pClipProgram, which points
// at it, stays valid.
int TZelClipboard::Empty()
{
    if (m_pClipProgram != nullptr) {
        // Comes before the three releases below, because it works on the symbols and blocks whose
        // memory they give back.
        ClearProgram(m_pClipProgram);
        // The hidden program lives as long as the library: an emptied
        // clipboard keeps no memory of the blocks it held.
        m_pClipProgram->m_BlockImages.Release();
        m_pClipProgram->m_SymbolNodes.Release();
        m_pClipProgram->m_SecondNames.Release();
        m_pClipProgram->m_bPageCheck = 0;
        m_pClipProgram->m_bOnMain = 1;
    }
    m_Items.Flush(1);
    m_Fixups.Flush(1);
    m_Pages.Flush(1);
    m_Parms.Flush(1);
    m_nClipType = CLIP_EMPTY;
    m_szPageName[0] = '\0';
    m_szFailedItem[0] = '\0';
    return 0;
}

// Runs over the list twice: first for an item of the name without a media number, then for any
// item of the name. Names must match exactly, case included; null means that the clipboard has no
// such item.
TClipInfo* TZelClipboard::FindItem(const char* name) const
{
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        TClipInfo* p = i.Current();
        // A probe carries only a name: an item of a sentence with media
        // would also need its number, which no probe has.
        if (std::strcmp(p->Name, name) == 0 && p->SentenceMedia <= 0)
            return p;
    }
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        if (std::strcmp(i.Current()->Name, name) == 0)
            return i.Current();
    }
    return nullptr;
}

// Looks by the name the page had when it was copied. NewName is no key: GetNewName and
// ApplyPageRename change it.
TPageInfo* TZelClipboard::FindPage(const char* oldName) const
{
    for (TIListIteratorImp<TPageInfo> i(m_Pages); i; ++i) {
        if (std::strcmp(i.Current()->OldName, oldName) == 0)
            return i.Current();
    }
    return nullptr;
}

// Adds one item and looks for no duplicate. Its callers see to that: CopySymbolChecked returns
// early for a name taken already, and CopyStructureDefinition asks FindItem first. Fields not set
// here start at zero, so the item has no new name and is not excluded from a paste.
int TZelClipboard::AddItem(const char* name, int kind, int dependent)
{
    TClipInfo* p = new TClipInfo{};
    CopyText(p->Name, sizeof p->Name, name);
    p->Kind = static_cast<int16_t>(kind);
    // Only when a page was copied do names with a '$' stay tied to that page. With other contents
    // the item is free to land on the page that is open in the target.
    p->PageLocal = m_nClipType == CLIP_PAGE && std::strchr(name, '$') != nullptr ? 1 : 0;
    p->Dependent = static_cast<int16_t>(dependent);
    p->SentenceNumber = -1;
    p->Reserved1 = -1;
    p->SentenceMedia = -1;
    p->FromOtherPage = kind == CLIP_KIND_BLOCK && !dependent && m_bFromOtherPage ? 1 : 0;
    Symbol* pSentence = nullptr;
    {
        TProgram::DisableSymbolPageCheck off(m_pClipProgram);
        pSentence = FindSymbol(name, TYPE_VOICE_SENTENCE, m_pClipProgram);
    }
    if (pSentence != nullptr) {
        // A sentence keeps its number in Scope. Its media number comes from its first component,
        // which does not exist yet while CopySymbolChecked is still making the sentence; that
        // function fills it in afterwards.
        p->SentenceNumber = pSentence->Scope;
        if (const VoiceComponent* c = FirstVoiceComponent(pSentence))
            p->SentenceMedia = c->Media;
    }
    m_Items.Add(p);
    return 0;
}

// Only takes a note; PasteParameters puts the exit or parameter into its page's table later. Paste
// empties the list as it starts, so notes made while copying into the clipboard do not reach a
// target page.
int TZelClipboard::AddParmInfo(const char* name, int type, int size)
{
    TParmInfo* p = new TParmInfo{};
    CopyText(p->Name, sizeof p->Name, name);
    p->Type = type;
    p->Size = size;
    m_Parms.Add(p);
    return 0;
}

int TZelClipboard::AddPageToCopy(const char* name)
{
    // A page is noted once: a second call for the same name, like a null name, returns 0 and
    // changes nothing.
    if (name == nullptr || FindPage(name) != nullptr)
        return 0;
    TPageInfo* p = new TPageInfo{};
    CopyText(p->OldName, sizeof p->OldName, name);
    CopyText(p->NewName, sizeof p->NewName, name);
    m_Pages.Add(p);
    return 0;
}

// Returns 1 so that a pass can stop with "return Fail(name)". The name stays readable until the
// next Paste or Empty.
int TZelClipboard::Fail(const char* name)
{
    CopyText(m_szFailedItem, sizeof m_szFailedItem, name);
    return 1;
}

// Works out the name that a symbol of the source gets in pProgram. The page part and the local
// part are changed separately and joined at the end. Into the clipboard only the prefix may go;
// out of it, the item's new name, its page and the page open in the target decide. A name without
// an item comes back unchanged. The result is the item, or null.
TClipInfo* TZelClipboard::GetNewName(const char* name, char* out, int size, TProgram* pProgram)
{
    std::string prefix = PagePart(name);
    std::string local = AfterDollar(name);
    const bool intoClip = pProgram == m_pClipProgram;
    // Blocks copied without their page are kept under the local name alone: "Page1$Start" is
    // "Start" in the hidden program.
    if (intoClip && m_nClipType == CLIP_POWERBLOCKS)
        prefix.clear();
    TClipInfo* pItem = FindItem(name);
    if (!intoClip && pItem != nullptr && pProgram != nullptr) {
        const std::string currentPage = pProgram->m_pszCurrentPage != nullptr ? pProgram->m_pszCurrentPage : "";
        TPageInfo* pPage = prefix.empty() ? nullptr : FindPage(prefix.c_str());
        if (pPage != nullptr && pItem->PageLocal) {
            if (pItem->NewName[0] != '\0')
                local = AfterDollar(pItem->NewName);
            char pageName[CLIP_NAME_SIZE];
            // The page may have been renamed as well, so its name goes through this function too;
            // it has no '$', so the recursion ends there. If "Page1" is to become "Page2",
            // "Page1$Start" becomes "Page2$Start". The page's entry is updated on the way.
            GetNewName(prefix.c_str(), pageName, sizeof pageName, pProgram);
            CopyText(pPage->NewName, sizeof pPage->NewName, pageName);
            prefix = pageName;
        } else {
            if (pItem->NewName[0] != '\0')
                local = AfterDollar(pItem->NewName);
            // A block pasted while a page is open lands on that page, unless a whole page is being
            // pasted.
            if (!pProgram->m_bOnMain && !pProgram->m_nPastePageMode && pItem->Kind == CLIP_KIND_BLOCK)
                prefix = currentPage;
        }
        // A local or parameter that came without its page follows the target: on the main page it
        // loses the prefix, elsewhere it takes the current page's name.
        if (!pItem->PageLocal) {
            Symbol* pClip = FindAny(name, m_pClipProgram);
            if (pClip != nullptr && HasPageScope(pClip))
                prefix = pProgram->m_bOnMain ? std::string() : currentPage;
        }
    }
    // The joined name can be longer than a symbol's name may be; PlaceRefusal and
    // CopySymbolChecked test the length.
    const std::string result = prefix.empty() ? local : prefix + "$" + local;
    CopyText(out, size, result.c_str());
    return pItem;
}

int TZelClipboard::IsPageSelected(const char* name) const
{
    // Takes the name of a page or of something on it: "Page1" and "Page1$Start" both ask about
    // "Page1". A page that has no item counts as selected.
    const std::string page = std::strchr(name, '$') != nullptr ? PagePart(name) : std::string(name);
    TClipInfo* p = FindItem(page.c_str());
    // A page the target has is used as it is: nothing is pasted onto it.
    return p != nullptr && (p->DontCopy || (p->Kind == CLIP_KIND_PAGE && p->UseExisting)) ? 0 : 1;
}

// ---- Copying ----

int TZelClipboard::CopySymbol(Symbol* pSymbol, const char* name, TProgram* pSource, TProgram* pDest, int dependent)
{
    // The lenient form: on a page with no room left a parameter becomes a local, where the strict
    // form fails.
    return CopySymbolChecked(pSymbol, name, pSource, pDest, dependent, false);
}

// Makes the symbol first and its value after it. A value that leads back to its own symbol then
// finds the name taken and stops, so circular references end. The result is 0 for success, which
// includes a name that was there already, and 1 for failure.
int TZelClipboard::CopySymbolChecked(Symbol* pSymbol, const char* name, TProgram* pSource, TProgram* pDest,
                                     int dependent, bool strictParameters)
{
    if (pDest == nullptr)
        pDest = m_pClipProgram;
    if (pSymbol == nullptr || name == nullptr || pSource == nullptr || pDest == nullptr || pSource == pDest)
        return 1;
    const bool intoClip = pDest == m_pClipProgram;
    TProgram::DisableSymbolPageCheck offSource(pSource);
    TProgram::DisableSymbolPageCheck offDest(pDest);

    char newName[CLIP_NAME_SIZE];
    // Only a block on its way into the clipboard has its name worked out here; otherwise the name
    // given is used as it is.
    if (intoClip && pSymbol->Type == TYPE_POWERBLOCK)
        GetNewName(name, newName, sizeof newName, pDest);
    else
        CopyText(newName, sizeof newName, name);
    if (std::strlen(newName) >= SYMBOL_NAME_SIZE)
        return 1;
    // A name taken already is never overwritten: the symbol there serves,
    // and each slot that names it counts its own reference.
    if (FindAny(newName, pDest) != nullptr)
        return 0;

    int type = pSymbol->Type;
    // Structure numbers differ between programs, so the definition is found by name in the target,
    // or made there, and the copy gets the number it has there.
    if (type >= TYPE_FIRST_USER_STRUCT) {
        StructType* pFrom = FindStructTypeById(type, pSource);
        if (pFrom == nullptr)
            return 1;
        char defName[CLIP_NAME_SIZE];
        GetNewName(pFrom->Name, defName, sizeof defName, pDest);
        StructType* pThere = FindStructTypeByName(defName, pDest);
        if (pThere == nullptr) {
            if (intoClip) {
                // Copying into the clipboard goes through CopyStructureDefinition because it also
                // adds the items for the definition and its inner ones; a paste needs no items.
                if (CopyStructureDefinition(pFrom, pSource, pDest, 1) != 0)
                    return 1;
            } else if (DuplicateStructureType(pFrom, defName, pDest, pSource) == nullptr) {
                return 1;
            }
            pThere = FindStructTypeByName(defName, pDest);
            if (pThere == nullptr)
                return 1;
        }
        type = pThere->TypeNum;
    }

    // Starts from all fields of the source's node and then drops what belongs to the source: the
    // tree links, the value and the reference count.
    Symbol record = *pSymbol;
    record.left = record.right = nullptr;
    lstrcpynA(record.Name, newName, SYMBOL_NAME_SIZE);
    record.Type = static_cast<int16_t>(type);
    record.Variable = nullptr;
    record.RefCnt = 0;
    record.Deleted = 0;
    // The main page has no locals or parameters, so one that came without its page gets scope 0
    // there.
    if (!intoClip && pDest->m_bOnMain && HasPageScope(pSymbol)) {
        TClipInfo* pItem = FindItem(pSymbol->Name);
        if (pItem == nullptr || !pItem->PageLocal)
            record.Scope = 0;
    }
    // AddSymbolNode counts the variable on its structure type.
    Symbol* pNew = AddSymbolNode(&record, type, 1, pDest, nullptr);
    if (pNew == nullptr)
        return 1;
    // Noted before the value is copied, so TakeBack also reaches a symbol whose value failed
    // halfway.
    if (!intoClip && m_pMade != nullptr)
        m_pMade->push_back(pNew);

    if (intoClip) {
        AddItem(newName, KindOfType(pSymbol->Type), dependent);
    } else if (HasPageScope(pNew) && pNew->Scope == 2 && pNew->Type != TYPE_POWERBLOCK) {
        // A parameter needs room in its page's table. Pass 3 of a paste is strict and fails when
        // there is none; a symbol that came along as a dependency becomes a local and the paste
        // goes on.
        if (PageIsFull(newName, pDest)) {
            if (strictParameters) {
                DeleteSymbolByName(newName, type, pDest);
                return 1;
            }
            pNew->Scope = 1;
        } else {
            AddParmInfo(newName, type, pNew->Size);
        }
    }

    if (CopyValue(pNew, pSymbol, pSource, pDest, dependent) != 0) {
        // A block without its data is no block: it goes again.
        if (pNew->Type == TYPE_POWERBLOCK && pNew->Variable == nullptr)
            pNew->Deleted = 1;
        return 1;
    }
    if (intoClip && pSymbol->Type == TYPE_VOICE_SENTENCE) {
        // The item was made before the value: it takes the number and media now.
        for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
            TClipInfo* p = i.Current();
            if (std::strcmp(p->Name, newName) == 0 && p->Kind == CLIP_KIND_SENTENCE) {
                p->SentenceNumber = pNew->Scope;
                const VoiceComponent* c = FirstVoiceComponent(pNew);
                p->SentenceMedia = c != nullptr ? c->Media : -1;
            }
        }
    }
    // The slot that led to this copy is not counted here: CopyReference counts it once this
    // function has returned.
    pNew->RefCnt = 0;
    return 0;
}

// Picks the way of copying by the source's type. A source without a value gives a copy without
// one, which counts as success.
int TZelClipboard::CopyValue(Symbol* pNew, Symbol* pSource, TProgram* pFrom, TProgram* pTo, int dependent)
{
    if (pSource->Variable == nullptr)
        return 0;
    switch (pSource->Type) {
    case TYPE_POWERBLOCK:
        return CopyBlockData(pNew, static_cast<PowerBlockData*>(pSource->Variable), pFrom, pTo, dependent);
    case TYPE_VOICE_SENTENCE:
        return CopySentence(pNew, pSource, pFrom, pTo, dependent);
    case TYPE_PAGE:
    case TYPE_VERIFY_PAGE: {
        // The table is the page's own: the copy starts with none, and the
        // parameters recorded in the copy make it again.
        const PageRecord* pRecord = static_cast<const PageRecord*>(pSource->Variable);
        return CreatePageRecord(pNew, pRecord->PageType, pTo) ? 0 : 1;
    }
    case TYPE_FAX_DOCUMENT: {
        FaxDocument* pDocument = static_cast<FaxDocument*>(ModelCalloc(1, sizeof(FaxDocument)));
        if (pDocument == nullptr)
            return 1;
        // Copies no more than the source's heap block holds; the rest stays zero from ModelCalloc.
        // Owner must then name the target, since the copied handle is that of the source's
        // program.
        const size_t held = _msize(pSource->Variable);
        std::memcpy(pDocument, pSource->Variable, held < sizeof(FaxDocument) ? held : sizeof(FaxDocument));
        pDocument->Owner = pTo->GetHandle();
        pNew->Variable = pDocument;
        return 0;
    }
    default:
        break;
    }
    // For these two types the symbol alone goes over, without a value.
    if (pSource->Type == TYPE_LIBRARY || pSource->Type == TYPE_HEADER)
        return 0;
    int size = GetSymbolValueSize(pSource, pFrom);
    if (pSource->Type >= TYPE_FIRST_USER_STRUCT) {
        // The number is one of the source's program, so the definition is looked up there and not
        // in the target.
        StructType* pStruct = FindStructTypeById(pSource->Type, pFrom);
        size = pStruct != nullptr ? GetStructureSize(pStruct, pFrom) : 0;
    }
    // An array size of 0 means a single value, so it must not multiply the size down to nothing.
    if (pSource->ArraySize != 0)
        size *= pSource->ArraySize;
    if (size <= 0)
        return 0;
    void* pValue = ModelCalloc(static_cast<size_t>(size), 1);
    if (pValue == nullptr)
        return 1;
    const size_t held = _msize(pSource->Variable);
    // The source's block may be shorter than the size worked out; what is missing stays zero.
    std::memcpy(pValue, pSource->Variable, held < static_cast<size_t>(size) ? held : static_cast<size_t>(size));
    pNew->Variable = pValue;
    return 0;
}

// Copies the header as bytes and rebuilds what refers to the source's program: the second name,
// the block's own table and each slot. Any of these left as copied would be shared by two
// programs.
int TZelClipboard::CopyBlockData(Symbol* pNew, PowerBlockData* pSource, TProgram* pFrom, TProgram* pTo, int dependent)
{
    const bool intoClip = pTo == m_pClipProgram;
    PowerBlockData* pBlock = NewBlockImage(pTo);
    if (pBlock == nullptr)
        return 1;
    std::memcpy(pBlock, pSource, BLOCK_HEADER_SIZE);
    pBlock->Comment = 0;
    pBlock->Next = 0;
    pBlock->Tab = nullptr;
    lstrcpynA(pBlock->Name, pNew->Name, sizeof pBlock->Name);
    // From here on the block belongs to the symbol, so after a failure further down it is given
    // back by way of the symbol.
    pNew->Variable = pBlock;
    ++pTo->m_nBlockCount;

    // The second name: an End Block's is its exit (its own name), a call of
    // a page names the page under the name the page is pasted as.
    const char* second = GetBlockComment(pSource);
    std::string comment = second != nullptr ? second : "";
    if (!intoClip && second != nullptr) {
        // An End Block pasted as "Page2$Done" gets the second name "Done". Into the clipboard the
        // second name goes unchanged.
        if (pSource->FuncType == TYPE_END_BLOCK) {
            comment = AfterDollar(pNew->Name);
        } else if (pSource->FuncType == SUPERBLOCK_TYPE) {
            char page[CLIP_NAME_SIZE];
            GetNewName(second, page, sizeof page, pTo);
            comment = page;
        }
    }
    if (second != nullptr && !SetBlockComment(pBlock, comment.c_str(), BLOCK_COMMENT_SIZE, pTo))
        return 1;
    // The older types' own generic table goes with them: nobody else holds it.
    if (pSource->Tab != nullptr && GetTypeVerifyTable(pSource->FuncType) == nullptr &&
        pSource->FuncType != SUPERBLOCK_TYPE && pSource->FuncType != CUSTOM_BLOCK_TYPE) {
        pBlock->Tab = DuplicateOwnTable(pSource->Tab, pTo);
        if (pBlock->Tab == nullptr)
            return 1;
    }

    for (const LayoutRun* run = RunsOf(pSource->FuncType); run != nullptr && run->Kind != RUN_END; ++run) {
        // A run that does not fit the data area is left out, and its part of the new block stays
        // as NewBlockImage gave it.
        if (!RunInside(*run))
            continue;
        if (run->Kind == RUN_BYTES) {
            std::memcpy(pBlock->Data + run->Offset, pSource->Data + run->Offset, static_cast<size_t>(run->Length));
            continue;
        }
        for (int k = 0; k < run->Length; ++k) {
            const int offset = run->Offset + FIELD_SLOT_SIZE * k;
            SymbolRef* pTo1 = SlotAt(pBlock, offset);
            const SymbolRef* pFrom1 = SlotAt(pSource, offset);
            // Slots are not copied as bytes, because the handles and member numbers in them belong
            // to one program. pBlock goes along so that an exit can be noted for later, and in the
            // clipboard whatever a block names counts as a dependency.
            if (CopyReference(pTo1, pFrom1, pFrom, pTo, intoClip ? 1 : dependent, true, pBlock) != 0)
                return 1;
        }
    }

    // An End Block is an exit of its page, and the page's table has to learn of it.
    // TYPE_POWERBLOCK is the mark by which PasteParameters tells an exit from a parameter.
    if (pSource->FuncType == TYPE_END_BLOCK && (intoClip || second != nullptr))
        AddParmInfo(pNew->Name, TYPE_POWERBLOCK, 0);
    if (pSource->FuncType == CUSTOM_BLOCK_TYPE && second != nullptr) {
        // Each program counts the uses of its custom block names. An entry that exists gains one
        // use; a new one starts at 1 and gets its own copy of the source's text, so that neither
        // program frees the other's.
        CustomBlockName* pEntry = FindCustomBlockName(pTo->m_pCustomNames, second);
        if (pEntry != nullptr) {
            UseCustomBlockName(pTo->m_pCustomNames, second);
        } else if (AddCustomBlockName(&pTo->m_pCustomNames, second, pTo, nullptr) == 0) {
            pEntry = FindCustomBlockName(pTo->m_pCustomNames, second);
            const CustomBlockName* pFromEntry = FindCustomBlockName(pFrom->m_pCustomNames, second);
            if (pEntry != nullptr) {
                pEntry->UseCount = 1;
                if (pFromEntry != nullptr && pFromEntry->Text != nullptr) {
                    pEntry->Text = static_cast<char*>(DuplicateBlock(pFromEntry->Text));
                    if (pEntry->Text == nullptr)
                        return 1;
                }
            }
        } else {
            return 1;
        }
    } else if (pSource->FuncType == TYPE_IMPORTED_APPLICATION && second != nullptr) {
        // A block of an imported application keeps its page in use.
        if (Symbol* pPage = FindPageSymbol(second, pTo))
            ++pPage->RefCnt;
    }
    if (!intoClip)
        NoteWaitingGotos(pBlock, pTo);
    return 0;
}

int TZelClipboard::CopySentence(Symbol* pNew, Symbol* pSource, TProgram* pFrom, TProgram* pTo, int dependent)
{
    // In the clipboard whatever a sentence names is a dependency, whether the sentence itself is
    // one or not.
    const int slotDependent = pTo == m_pClipProgram ? 1 : dependent;
    for (const VoiceComponent* c = FirstVoiceComponent(pSource); c != nullptr; c = NextVoiceComponent(c)) {
        // Every field is carried, the media number too.
        VoiceComponent* pCopy = NewVoiceComponent(c->Type, c->Media, pTo);
        if (pCopy == nullptr)
            return 1;
        // Appended before it is filled, so after a failure the unfinished component still hangs on
        // the sentence and goes with it. The items below are treated the same way.
        AppendVoiceComponent(pNew, pCopy);
        pCopy->PathVar = c->PathVar;
        if (c->PathVar) {
            // A sentence is no block and has no exits to wait for, so no block is passed; the
            // reference is counted all the same.
            if (CopyReference(&pCopy->Path.Ref, &c->Path.Ref, pFrom, pTo, slotDependent, true, nullptr) != 0)
                return 1;
        } else {
            std::memcpy(pCopy->Path.Text, c->Path.Text, VOICE_TEXT_SIZE);
        }
        if (const char* comment = VoiceComponentComment(c)) {
            if (!SetVoiceComponentComment(pCopy, comment, pTo))
                return 1;
        }
        for (const VoiceItem* i = FirstVoiceItem(c); i != nullptr; i = NextVoiceItem(i)) {
            VoiceItem* pItem = NewVoiceItem(pTo);
            if (pItem == nullptr)
                return 1;
            AppendVoiceItem(pCopy, pItem);
            pItem->ItemVar = i->ItemVar;
            pItem->OffVar = i->OffVar;
            pItem->LenVar = i->LenVar;
            if (i->ItemVar) {
                if (CopyReference(&pItem->Item.Ref, &i->Item.Ref, pFrom, pTo, slotDependent, true, nullptr) != 0)
                    return 1;
            } else {
                std::memcpy(pItem->Item.Text, i->Item.Text, VOICE_TEXT_SIZE);
            }
            if (i->OffVar) {
                if (CopyReference(&pItem->Off.Ref, &i->Off.Ref, pFrom, pTo, slotDependent, true, nullptr) != 0)
                    return 1;
            } else {
                pItem->Off.Number = i->Off.Number;
            }
            if (i->LenVar) {
                if (CopyReference(&pItem->Len.Ref, &i->Len.Ref, pFrom, pTo, slotDependent, true, nullptr) != 0)
                    return 1;
            } else {
                pItem->Len.Number = i->Len.Number;
            }
        }
    }
    return 0;
}

// Brings a definition and the structures inside it into pDest, by default the hidden program,
// where each also becomes an item. A definition already there by name is left as it is and counts
// as success.
int TZelClipboard::CopyStructureDefinition(StructType* pDefinition, TProgram* pSource, TProgram* pDest, int dependent)
{
    if (pDest == nullptr)
        pDest = m_pClipProgram;
    if (pDefinition == nullptr || pDest == nullptr)
        return 1;
    // The program's own structures that members are of come first, each
    // an item of its own.
    for (const StructMember* m = pDefinition->FstMem; m != nullptr && pSource != nullptr && pSource != pDest;
         m = m->Next) {
        // Numbers below this mean the same type in each program, so there is nothing to copy for
        // them.
        if (m->Type < TYPE_FIRST_USER_STRUCT)
            continue;
        StructType* pInner = FindStructTypeById(m->Type, pSource);
        // Inner structures enter as dependencies whatever the outer one is. A structure that is a
        // member of itself fails here, where the recursion would otherwise not end.
        if (pInner == nullptr || pInner == pDefinition || CopyStructureDefinition(pInner, pSource, pDest, 1) != 0)
            return 1;
    }
    if (FindStructTypeByName(pDefinition->Name, pDest) == nullptr &&
        DuplicateStructureType(pDefinition, pDefinition->Name, pDest, pSource) == nullptr)
        return 1;
    // Asked by name, so a definition that several variables use is listed once.
    if (pDest == m_pClipProgram && FindItem(pDefinition->Name) == nullptr)
        AddItem(pDefinition->Name, CLIP_KIND_STRUCTURE, dependent);
    return 0;
}

// Notes an exit by handles and an offset, not by addresses, so a block freed before the exit is
// bound is noticed when its handle no longer resolves.
bool TZelClipboard::AddFixup(TProgram* pProgram, PowerBlockData* pBlock, SymbolRef* pSlot, const char* name)
{
    // A slot outside a block, such as an array index or one in a sentence, cannot be bound later:
    // nothing is noted, and that is no failure.
    if (pBlock == nullptr)
        return true;
    TSymbolPFixup* p = new TSymbolPFixup{};
    p->Program = pProgram->GetHandle();
    p->Block = MakeHandle(pBlock, ZelHandleKind::BlockData, pProgram);
    // Measured from the start of the data area, as SlotAt expects when FixupSymbolPointers turns
    // it back into a slot.
    p->Offset = static_cast<int16_t>(reinterpret_cast<uint8_t*>(pSlot) - pBlock->Data);
    CopyText(p->Name, sizeof p->Name, name);
    if (p->Block == 0) {
        delete p;
        return false;
    }
    m_Fixups.Add(p);
    return true;
}

// Fills one slot of pTo from a slot of pFrom. A slot that names a block is left empty and noted;
// one that names another symbol gets that symbol copied first and then its handle; a constant is
// duplicated. count is false only for an array index.
int TZelClipboard::CopyReference(SymbolRef* pDest, const SymbolRef* pSource, TProgram* pFrom, TProgram* pTo,
                                 int dependent, bool count, PowerBlockData* pBlock)
{
    // The slot is cleared without releasing anything, so pDest must hold no reference or constant
    // yet.
    std::memset(pDest, 0, sizeof *pDest);
    const bool intoClip = pTo == m_pClipProgram;
    Symbol* pTarget = SlotSymbol(pSource);
    if (pTarget != nullptr && pTarget->Type == TYPE_POWERBLOCK) {
        // An exit waits for its block, which may be copied after it.
        char name[CLIP_NAME_SIZE];
        GetNewName(pTarget->Name, name, sizeof name, pTo);
        return AddFixup(pTo, pBlock, pDest, name) ? 0 : 1;
    }
    if (pTarget != nullptr) {
        char name[CLIP_NAME_SIZE];
        GetNewName(pTarget->Name, name, sizeof name, pTo);
        if (CopySymbol(pTarget, name, pFrom, pTo, intoClip ? dependent : 0) != 0)
            return 1;
        // CopySymbol gives 0 both for a new copy and for a name that was there already, so the
        // symbol to refer to is looked up by name in either case.
        Symbol* pThere = FindAny(name, pTo);
        if (pThere == nullptr)
            return 1;
        pDest->SymbolPtr = HandleOfSymbol(pThere, pTo);
        if (pDest->SymbolPtr == 0)
            return 1;
        pDest->Struct2MemNum = pSource->Struct2MemNum;
        if (pSource->StructMemNum != 0) {
            // Member numbers are a program's own: the member goes by name,
            // kept in the slot's constant while in the clipboard.
            const char* memberName = nullptr;
            if (intoClip) {
                const StructMember* m = FindMemberByNumber(pTarget->Type, pSource->StructMemNum, pFrom);
                memberName = m != nullptr ? m->Name : nullptr;
                // In the clipboard the slot keeps the source's number next to the member's name;
                // SymbolRefDiffers compares that number.
                pDest->StructMemNum = pSource->StructMemNum;
                if (memberName != nullptr && !KeepSlotText(pDest, memberName, pTo))
                    return 1;
            } else {
                memberName = SlotKeptText(pSource) != nullptr ? SlotKeptText(pSource)
                                                              : static_cast<const char*>(SlotConstant(pSource));
                // The name is looked up in the type of the symbol found in the target, so a
                // structure there with its members numbered differently still gets the right one.
                // A name it does not have gives 0, no member.
                const int number = memberName != nullptr ? FindMemberNumber(pThere->Type, memberName, pTo) : 0;
                pDest->StructMemNum = static_cast<int16_t>(number > 0 ? number : 0);
            }
        }
        if (const SymbolRef* pIndex = IndexRecord(pSource)) {
            // The index is built apart and handed to the slot only when complete. Until it has a
            // handle nobody else owns it, so each failure below has to release its parts and
            // delete it here.
            SymbolRef* pCopy = new (std::nothrow) SymbolRef{};
            if (pCopy == nullptr)
                return 1;
            // The model counts no reference for what an index names.
            if (CopyReference(pCopy, pIndex, pFrom, pTo, dependent, false, nullptr) != 0) {
                ReleaseSymbolRefParts(pCopy);
                delete pCopy;
                return 1;
            }
            pDest->ArrayIndex = MakeHandle(pCopy, ZelHandleKind::SymbolRef, pTo);
            if (pDest->ArrayIndex == 0) {
                ReleaseSymbolRefParts(pCopy);
                delete pCopy;
                return 1;
            }
        }
    } else if (pSource->ConstPtr != 0) {
        // The target gets its own duplicate, so each program frees its constant by itself.
        QvCPtr<void> value(DuplicateBlock(SlotConstant(pSource)));
        if (value == nullptr || !SetSlotConstant(pDest, std::move(value), pSource->ConstType, pTo))
            return 1;
    } else {
        // An empty slot still keeps the type of constant it is meant for.
        pDest->ConstType = pSource->ConstType;
    }
    // Comes last, when the slot is complete. A slot that waits for a block has left the function
    // above and is counted when FixupSymbolPointers binds it.
    if (count && pDest->SymbolPtr != 0)
        AdjustSymbolRefCount(pDest, 1, pTo);
    return 0;
}

int TZelClipboard::CopyVariableReference(SymbolRef* pDest, const SymbolRef* pSource, TProgram* pSourceProgram,
                                         int dependent)
{
    // Without a block, a slot that names a block comes out empty and no exit is noted for it.
    return CopyReference(pDest, pSource, pSourceProgram, m_pClipProgram, dependent, true, nullptr);
}

int TZelClipboard::CopyVariableReferenceFromClip(SymbolRef* pDest, const SymbolRef* pClip, TProgram* pProgram)
{
    return CopyReference(pDest, pClip, m_pClipProgram, pProgram, 0, true, nullptr);
}

// Binds the noted exits of pProgram whose blocks are there by now, so it belongs after the copying
// or pasting. Each note is either done with and deleted, or put back to wait. The result is 0 in
// each case.
int TZelClipboard::FixupSymbolPointers(TProgram* pProgram)
{
    if (pProgram == nullptr)
        return 0;
    TProgram::DisableSymbolPageCheck off(pProgram);
    std::vector<TSymbolPFixup*> waiting;
    // The notes are taken out first, because some go back into the same list, which must not grow
    // while it is being walked.
    for (TIListIteratorImp<TSymbolPFixup> i(m_Fixups); i; ++i)
        waiting.push_back(i.Current());
    m_Fixups.Flush(0);
    bool unbound = false;
    for (TSymbolPFixup* p : waiting) {
        // Notes of another program go back untouched; they wait for a call with that program.
        if (p->Program != pProgram->GetHandle()) {
            m_Fixups.Add(p);
            continue;
        }
        PowerBlockData* pBlock = static_cast<PowerBlockData*>(ResolveHandle(p->Block, ZelHandleKind::BlockData));
        SymbolRef* pSlot = pBlock != nullptr ? SlotAt(pBlock, p->Offset) : nullptr;
        // The block has gone since the exit was noted, so there is nothing left to bind.
        if (pSlot == nullptr) {
            delete p;
            continue;
        }
        Symbol* pTarget = FindSymbolOfTypes(p->Name, m_Filter, pProgram);
        // The target may still come with a later copy, so the note waits on.
        if (pTarget == nullptr || pTarget->Type != TYPE_POWERBLOCK) {
            m_Fixups.Add(p);
            continue;
        }
        // A slot that has been filled in the meantime keeps what it holds; only its note goes.
        if (pSlot->SymbolPtr == 0 && pSlot->ConstPtr == 0) {
            pSlot->SymbolPtr = HandleOfSymbol(pTarget, pProgram);
            if (pSlot->SymbolPtr == 0) {
                // The exit stays open, and waits for the next try.
                m_Fixups.Add(p);
                unbound = true;
                continue;
            }
            // This is the one place where an exit gains its count; CopyReference left it out.
            AdjustSymbolRefCount(pSlot, 1, pProgram);
        }
        delete p;
    }
    // One message serves for all exits that could not be bound; the loop went on past each of
    // them.
    if (unbound)
        ShowModelMessage(ZEL_E_NO_MEMORY);
    return 0;
}

// ---- Pasting ----

int TZelClipboard::PasteStructureDefinitions(TProgram* pProgram)
{
    // For pasting definitions on their own: both those the user copied and those that came along
    // are taken, unless they are marked DontCopy. A name used in the target by a symbol or a
    // structure is passed over, so nothing there is replaced.
    if (pProgram == nullptr || pProgram == m_pClipProgram)
        return 1;
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        TClipInfo* p = i.Current();
        if (p->Kind != CLIP_KIND_STRUCTURE || p->DontCopy)
            continue;
        char name[CLIP_NAME_SIZE];
        GetNewName(p->Name, name, sizeof name, pProgram);
        if (FindAny(name, pProgram) != nullptr || FindStructTypeByName(name, pProgram) != nullptr)
            continue;
        StructType* pDefinition = FindStructTypeByName(p->Name, m_pClipProgram);
        if (pDefinition == nullptr)
            continue;
        if (DuplicateStructureType(pDefinition, name, pProgram, m_pClipProgram) == nullptr)
            return Fail(p->Name);
    }
    return 0;
}

// Tells whether a paste would make the item. It has to follow the conditions in PastePasses, or
// PlaceRefusal would check names that are not pasted, or miss some that are. A dependency goes
// along even when marked DontCopy, unless its page is not selected.
bool TZelClipboard::IsPlaced(const TClipInfo* p) const
{
    if (p->PageLocal && !IsPageSelected(p->Name))
        return false;
    return p->Dependent || !p->DontCopy;
}

// Gives the reason why nothing can be pasted, or an empty text. The first round checks each new
// name for its length and its page, the second checks where the blocks would land. No symbol is
// made here, so Paste has nothing to undo after a refusal.
std::string TZelClipboard::PlaceRefusal(TProgram* pProgram)
{
    // Counts, page by page, the exits that this paste would add, because the page's own table does
    // not show them yet.
    std::map<const Symbol*, int> newExits;
    char name[CLIP_NAME_SIZE];
    // A name that would not fit its symbol could not be pasted: the paste
    // would stop there, a page left without the rest of its blocks.
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        TClipInfo* p = i.Current();
        if (p->Kind == CLIP_KIND_PAGE || p->Kind == CLIP_KIND_STRUCTURE)
            continue;
        if (!IsPlaced(p))
            continue;
        GetNewName(p->Name, name, sizeof name, pProgram);
        // A name the target has already is not made again, so its length and its page do not
        // matter.
        if (FindAny(name, pProgram) != nullptr)
            continue;
        // A page's own name lands on that page: without it, the next read
        // would leave the symbol out, a block with its fields and gotos.
        const std::string page = PagePart(name);
        // PastePasses passes over the items that are pages, so a page must exist in the target
        // before Paste is called.
        if (!page.empty() && std::strlen(name) < SYMBOL_NAME_SIZE && FindPageSymbol(page.c_str(), pProgram) == nullptr)
            return "Nothing was pasted: the application has no page " + page + " for " + name + ".";
        if (std::strlen(name) < SYMBOL_NAME_SIZE)
            continue;
        if (p->PageLocal)
            return PageLocalNameTooLongText(PagePart(name).c_str(), name);
        return GetModelMessage(ZEL_E_NAME_TOO_LONG);
    }
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        TClipInfo* p = i.Current();
        if (p->Kind == CLIP_KIND_PAGE || p->Kind == CLIP_KIND_STRUCTURE)
            continue;
        Symbol* pClip = IsPlaced(p) ? FindAny(p->Name, m_pClipProgram) : nullptr;
        const PowerBlockData* pBlock = pClip != nullptr ? BlockOfSymbol(pClip) : nullptr;
        if (pBlock == nullptr)
            continue;
        GetNewName(p->Name, name, sizeof name, pProgram);
        if (FindAny(name, pProgram) != nullptr)
            continue;  // the block there serves
        // A name without a '$' means the main page, which takes neither End Blocks nor blocks of
        // TYPE_RETURN_EVENT; a new block there must also pass the check of its name. Blocks on a
        // page go on to the count of exits.
        if (std::strchr(name, '$') == nullptr) {
            if (pBlock->FuncType == TYPE_END_BLOCK)
                return GetModelMessage(ZEL_E_EXIT_ON_MAIN);
            if (pBlock->FuncType == TYPE_RETURN_EVENT)
                return NOT_ON_MAIN_TEXT;
            if (const int code = CheckSystemVariableName(name, TYPE_POWERBLOCK, pProgram))
                return GetModelMessage(code);
            continue;
        }
        // Only an End Block takes up room in its page's table, so only for one is the page looked
        // up.
        Symbol* pPage = pBlock->FuncType == TYPE_END_BLOCK ? FindPageSymbol(PagePart(name).c_str(), pProgram) : nullptr;
        PageParmEdit edit{};
        InitPageParmEdit(&edit, pPage);
        if (edit.table == nullptr)
            continue;
        // An exit the page has already is the one the block stands for.
        const std::string exit = AfterDollar(name);
        bool known = false;
        // The fields of the page's table that have a GotoStrs are its exits; a block named like
        // one of them takes no new place.
        for (const VerifyField* f = edit.table; f->Name[0] != '\0'; ++f)
            known = known || (f->GotoStrs != nullptr && exit == f->Name);
        if (known)
            continue;
        int& added = newExits[pPage];
        const int exits = CountPageExits(&edit) + added;
        // A verify page takes three exits. With two in its table the first new one passes and
        // raises added to 1; the next then counts 3 and is refused.
        if (pPage->Type == TYPE_VERIFY_PAGE && exits >= END_BLOCKS_ON_VERIFY_PAGE)
            return GetModelMessage(ZEL_E_VERIFY_EXITS);
        // Exits and parameters share the 40 slots of a call: 30 parameters and 9 exits leave room
        // for one more, while 10 exits do not.
        if (exits + CountPageParameters(&edit) >= MAX_CALL_SLOTS)
            return GetModelMessage(ZEL_E_TOO_MANY_EXITS);
        ++added;
    }
    return "";
}

// Pastes the hidden program's contents, all of them or none, and returns 0 or 1. Exits and
// parameters are only noted here, so FixupSymbolPointers and PasteParameters have to follow for
// the target.
int TZelClipboard::Paste(TProgram* pProgram, long applicationId)
{
    // Notes left from before are dropped, those of the hidden program too, so its own exits must
    // have been bound by now.
    m_Fixups.Flush(1);
    m_Parms.Flush(1);
    m_szFailedItem[0] = '\0';
    if (pProgram == nullptr || pProgram == m_pClipProgram)
        return 1;
    TProgram::DisableSymbolPageCheck off(pProgram);
    const std::string refusal = PlaceRefusal(pProgram);
    if (!refusal.empty()) {
        ShowModelText(refusal.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    // Whole or nothing: what a pass made before a failure goes again.
    std::vector<Symbol*> made;
    std::vector<StructType*> before;
    // The definitions present and the next free structure number are noted before the passes;
    // whatever is not in this list afterwards came from the paste.
    const int nextStructNum = pProgram->m_pStructs != nullptr ? pProgram->m_pStructs->NextStructNum : 0;
    for (StructType* s = pProgram->m_pStructs != nullptr ? pProgram->m_pStructs->First : nullptr; s != nullptr;
         s = s->NextDef)
        before.push_back(s);
    // Points at a local vector, so it is set back to null on each way out. While it is set,
    // CopySymbolChecked records each symbol it makes in a program being pasted into.
    m_pMade = &made;
    int result = 1;
    try {
        result = PastePasses(pProgram, applicationId);
    } catch (...) {
        m_pMade = nullptr;
        // An exception from a container or from new leaves the target half changed as well, so the
        // same undo runs before it is passed on.
        TakeBack(pProgram, made, before, nextStructNum);
        throw;
    }
    m_pMade = nullptr;
    if (result != 0)
        TakeBack(pProgram, made, before, nextStructNum);
    return result;
}

// Goes through the symbols in reverse, so the last one made goes first. They are not taken out of
// the tree but marked Deleted with a count of 0. The added definitions follow only after the
// symbols that use them.
void TZelClipboard::TakeBack(TProgram* pProgram, const std::vector<Symbol*>& made,
                             const std::vector<StructType*>& before, int nextStructNum)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        Symbol* p = *it;
        if (p->Deleted)
            continue;
        // CopyBlockData raised the count of the page that such a block names; that is given back
        // here, while the block's second name can still be read.
        if (PowerBlockData* pBlock = p->Type == TYPE_POWERBLOCK ? BlockOfSymbol(p) : nullptr) {
            if (pBlock->FuncType == TYPE_IMPORTED_APPLICATION) {
                const char* second = GetBlockComment(pBlock);
                Symbol* pPage = second != nullptr ? FindPageSymbol(second, pProgram) : nullptr;
                if (pPage != nullptr && pPage->RefCnt > 0)
                    --pPage->RefCnt;
            }
            // As a deleted block goes: what its fields name is given back.
            ReleasePowerBlock(pBlock, pProgram);
        }
        FreeSymbolValue(p, pProgram);
        p->Deleted = 1;
        p->RefCnt = 0;
        if (p->Type >= TYPE_FIRST_USER_STRUCT) {
            // Gives back the count that AddSymbolNode added for a variable of a structure type.
            StructType* pStruct = FindStructTypeById(p->Type, pProgram);
            if (pStruct != nullptr && pStruct->RefCnt > 0)
                --pStruct->RefCnt;
        }
    }
    if (pProgram->m_pStructs != nullptr) {
        // The names are collected first, since deleting a definition changes the list being
        // walked.
        std::vector<std::string> added;
        for (StructType* s = pProgram->m_pStructs->First; s != nullptr; s = s->NextDef) {
            if (std::find(before.begin(), before.end(), s) == before.end())
                added.push_back(s->Name);
        }
        for (const std::string& name : added)
            DeleteStructureType(name.c_str(), pProgram);
        // The numbers given to the removed definitions become free again, as if the paste had not
        // been tried.
        pProgram->m_pStructs->NextStructNum = static_cast<decltype(pProgram->m_pStructs->NextStructNum)>(nextStructNum);
    }
    // The exits and parameters waiting for this paste wait for nothing now.
    std::vector<TSymbolPFixup*> kept;
    for (TIListIteratorImp<TSymbolPFixup> i(m_Fixups); i; ++i)
        kept.push_back(i.Current());
    // The list is emptied without deleting; then this program's notes are deleted and the others
    // put back.
    m_Fixups.Flush(0);
    for (TSymbolPFixup* p : kept) {
        if (p->Program == pProgram->GetHandle())
            delete p;
        else
            m_Fixups.Add(p);
    }
    m_Parms.Flush(1);
}

// Three passes over the items: definitions, what the copies depend on, and what the user copied.
// Something needed earlier than its turn is made by CopyReference on the way, and the pass that
// reaches it later finds its name taken. The first failure ends it with 1 and leaves the item's
// name in m_szFailedItem; undoing is up to Paste.
int TZelClipboard::PastePasses(TProgram* pProgram, long applicationId)
{
    char name[CLIP_NAME_SIZE];

    // Pass 1: the structure definitions that the copies use.
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        TClipInfo* p = i.Current();
        if (!p->Dependent || p->Kind != CLIP_KIND_STRUCTURE)
            continue;
        StructType* pDefinition = FindStructTypeByName(p->Name, m_pClipProgram);
        // An item without its definition in the hidden program means the two have come apart,
        // which ends the paste.
        if (pDefinition == nullptr)
            return Fail(p->Name);
        GetNewName(p->Name, name, sizeof name, pProgram);
        // A definition of the name that differs stays as it is: the
        // conflict resolution is there to have given the copy another name.
        if (FindStructTypeByName(name, pProgram) == nullptr && FindAny(name, pProgram) == nullptr &&
            DuplicateStructureType(pDefinition, name, pProgram, m_pClipProgram) == nullptr)
            return Fail(p->Name);
    }

    // Pass 2: what the copies depend on.
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        TClipInfo* p = i.Current();
        if (!p->Dependent || p->Kind == CLIP_KIND_PAGE || p->Kind == CLIP_KIND_STRUCTURE)
            continue;
        Symbol* pClip = FindAny(p->Name, m_pClipProgram);
        if (pClip == nullptr)
            return Fail(p->Name);
        GetNewName(p->Name, name, sizeof name, pProgram);
        if (p->PageLocal) {
            // What belongs to a page comes only when that page is selected. A name already there
            // needs no test, because CopySymbol returns 0 for it.
            if (IsPageSelected(p->Name) && CopySymbol(pClip, name, m_pClipProgram, pProgram, 0) != 0)
                return Fail(p->Name);
        } else if (FindAny(name, pProgram) == nullptr) {
            if (CopySymbol(pClip, name, m_pClipProgram, pProgram, 0) != 0)
                return Fail(p->Name);
        }
    }

    // Pass 3: what the user copied.
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        TClipInfo* p = i.Current();
        // Here DontCopy counts, where pass 2 ignores it: leaving out what the user picked is
        // allowed, but not what other copies depend on.
        if (p->DontCopy || p->Kind == CLIP_KIND_PAGE || p->Dependent || (p->PageLocal && !IsPageSelected(p->Name)))
            continue;
        if (p->Kind == CLIP_KIND_STRUCTURE)
            continue;
        Symbol* pClip = FindAny(p->Name, m_pClipProgram);
        if (pClip == nullptr)
            return Fail(p->Name);
        GetNewName(p->Name, name, sizeof name, pProgram);
        if (FindAny(name, pProgram) != nullptr)
            continue;
        if (PowerBlockData* pBlock = BlockOfSymbol(pClip)) {
            if (pBlock->FuncType == TYPE_IMPORTED_APPLICATION) {
                const char* comment = GetBlockComment(pBlock);
                // The number after the last dot of the second name is compared with applicationId:
                // with "Menu.12" and 12 the block is left out. A second name without a dot counts
                // as 0.
                const char* dot = comment != nullptr ? std::strrchr(comment, '.') : nullptr;
                const long id = dot != nullptr ? std::atol(dot + 1) : 0;
                if (id == applicationId)
                    continue;
            }
        }
        // Strict, so a parameter that the user copied does not quietly turn into a local on a full
        // page; the paste fails instead.
        if (CopySymbolChecked(pClip, name, m_pClipProgram, pProgram, 0, true) != 0)
            return Fail(p->Name);
    }
    return 0;
}

// Enters the exits and parameters noted by the last paste into the tables of their pages. It comes
// after Paste, which fills the list. Entries for a page that is not selected, or that is not found
// or has no value, are passed over.
int TZelClipboard::PasteParameters(TProgram* pProgram, int mode)
{
    if (pProgram == nullptr)
        return 0;
    TProgram::DisableSymbolPageCheck off(pProgram);
    for (TIListIteratorImp<TParmInfo> i(m_Parms); i; ++i) {
        TParmInfo* p = i.Current();
        if (!IsPageSelected(p->Name))
            continue;
        char name[CLIP_NAME_SIZE];
        GetNewName(p->Name, name, sizeof name, pProgram);
        const bool qualified = std::strchr(name, '$') != nullptr;
        // A name without a page goes to the current page under the name it was noted with.
        const std::string local = qualified ? AfterDollar(name) : std::string(p->Name);
        Symbol* pPage = qualified ? FindPageSymbol(PagePart(name).c_str(), pProgram) : nullptr;
        if (pPage == nullptr)
            pPage = pProgram->m_pCurrentPage;
        if (pPage == nullptr || pPage->Variable == nullptr)
            continue;
        PageParmEdit edit{};
        InitPageParmEdit(&edit, pPage);
        if (edit.table == nullptr)
            continue;
        const bool exit = p->Type == TYPE_POWERBLOCK;
        // An exit or parameter the page has already stays as it is.
        const int code = AddPageParameter(&edit, local.c_str(), exit ? -1 : p->Type, exit ? 0 : p->Size,
                                          mode != 0 ? 2 : 0, pProgram);
        // Only a lack of memory is shown; other codes pass in silence, and the loop goes on to the
        // next entry.
        if (code == ZEL_E_NO_MEMORY)
            ShowModelMessage(code);
    }
    return 0;
}

// Visits each live block below root. It belongs after the exits are bound and the parameters
// entered, because completeness is judged by what the fields hold at that moment.
void RecheckBlocksAfterPaste(Symbol* root, TProgram* pProgram)
{
    ForEachSymbolNode(root, [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock == nullptr)
            return;
        // Pages are left out of the change tables and are only checked for completeness. For other
        // blocks the tables run first, since they may alter the fields that are then checked.
        if (pBlock->FuncType != TYPE_PAGE && pBlock->FuncType != TYPE_VERIFY_PAGE) {
            EntryControl control;
            InitEntryControl(&control, pBlock, 0, nullptr, 0, pProgram);
            ExecuteChangeTables(&control);
        }
        CheckBlockComplete(pBlock, pProgram);
    });
}

// Gives the name of the first verify page that a field of the block names. Ordinary pages do not
// count. With none, the buffer is empty and the result false.
bool TZelClipboard::GetCalledPageName(PowerBlockData* pBlock, char* buffer, int size, TProgram* pProgram)
{
    if (size > 0)
        buffer[0] = '\0';
    const VerifyField* table = GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
    for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i) {
        if (!IsSlotField(table[i]))
            continue;
        SymbolRef* pSlot = FieldSlot(pBlock, table[i]);
        Symbol* pTarget = pSlot != nullptr ? SlotSymbol(pSlot) : nullptr;
        if (pTarget != nullptr && pTarget->Type == TYPE_VERIFY_PAGE) {
            lstrcpynA(buffer, pTarget->Name, size);
            return true;
        }
    }
    return false;
}

// ---- Name conflicts ----

int TZelClipboard::CollectNameConflicts(TIListImp<TClipInfo>* pList, TProgram* pProgram)
{
    if (pProgram == nullptr)
        return 0;
    // The list gets the clipboard's own items, not copies, so it must not delete them when it
    // goes.
    if (pList != nullptr)
        pList->OwnsElements(false);
    TProgram::DisableSymbolPageCheck off(pProgram);
    int count = 0;
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        TClipInfo* p = i.Current();
        // The answers of an earlier paste are forgotten here. A call between the user's answers
        // and Paste would therefore lose them.
        p->NewName[0] = '\0';
        p->DontCopy = 0;
        p->UseExisting = 0;
        // What belongs to a page causes no conflict of its own: the answer for its page covers it.
        if (p->PageLocal)
            continue;
        char name[CLIP_NAME_SIZE];
        GetNewName(p->Name, name, sizeof name, pProgram);
        Symbol* pThere = FindAny(name, pProgram);
        StructType* pDefinition = FindStructTypeByName(name, pProgram);
        bool conflict = false;
        if (pThere != nullptr || pDefinition != nullptr) {
            // For a page that came along only because something calls it; the page the user copied
            // is a conflict whenever its name is taken.
            if (p->Dependent && p->Kind == CLIP_KIND_PAGE && std::strcmp(p->Name, m_szPageName) != 0) {
                // The target's page serves as it is only when the paste
                // would add nothing to it: a page is never changed without
                // the user's answer.
                Symbol* pClip = FindAny(p->Name, m_pClipProgram);
                if (pClip != nullptr && pThere != nullptr &&
                    !SymbolDiffers(pClip, m_pClipProgram, pThere, pProgram, true) && HasAllOwnNames(p->Name, pProgram))
                    p->UseExisting = 1;
                else
                    conflict = true;
            } else if (p->Dependent && p->Kind == CLIP_KIND_STRUCTURE) {
                StructType* pClip = FindStructTypeByName(p->Name, m_pClipProgram);
                // The same definition under the same name is no conflict, as the target's own will
                // serve. A symbol that uses the name is one.
                conflict = pClip == nullptr || pDefinition == nullptr || StructDefDiffers(pClip, pDefinition, false);
            } else {
                conflict = true;
            }
        } else if (p->Kind == CLIP_KIND_SENTENCE && p->SentenceNumber >= 0) {
            // The name is free, but a sentence is also known by its number and media. A live one
            // in the target with the same pair is a conflict.
            ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_VOICE_SENTENCE), [&](Symbol* s) {
                const VoiceComponent* c = FirstVoiceComponent(s);
                if (!s->Deleted && s->Scope == p->SentenceNumber && c != nullptr && c->Media == p->SentenceMedia)
                    conflict = true;
            });
        }
        if (conflict) {
            if (pList != nullptr)
                pList->Add(p);
            // Counted even without a list, so a caller can ask only whether there are conflicts.
            ++count;
        }
    }
    return count;
}

bool TZelClipboard::HasAllOwnNames(const char* page, TProgram* pProgram) const
{
    // A page with no items of its own passes. The names are tried under the page's old name, which
    // fits the use here: the target's page is kept as it is, without a rename.
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        const TClipInfo* p = i.Current();
        if (p->PageLocal && PagePart(p->Name) == page && FindAny(p->Name, pProgram) == nullptr)
            return false;
    }
    return true;
}

int TZelClipboard::AddConflictIfExists(TIListImp<TClipInfo>* pList, TProgram* pProgram, const char* name)
{
    if (pProgram == nullptr || name == nullptr)
        return 0;
    Symbol* pThere = FindAny(name, pProgram);
    if (pThere == nullptr && FindStructTypeByName(name, pProgram) == nullptr)
        return 0;
    // The item added is a new one that is not in m_Items, so, unlike the entries from
    // CollectNameConflicts, it has to be deleted with the list.
    if (pList != nullptr) {
        TClipInfo* p = new TClipInfo{};
        CopyText(p->Name, sizeof p->Name, name);
        // When the target has both a symbol and a structure of the name, the symbol gives the
        // kind.
        p->Kind = static_cast<int16_t>(pThere != nullptr ? KindOfType(pThere->Type) : CLIP_KIND_STRUCTURE);
        p->SentenceNumber = -1;
        p->Reserved1 = -1;
        p->SentenceMedia = -1;
        pList->Add(p);
    }
    return 1;
}

// New names given to items count as used too, so two items cannot be given the same one.
int TZelClipboard::NameUsedInClipboard(const char* name) const
{
    if (FindAny(name, m_pClipProgram) != nullptr)
        return 1;
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        if (std::strcmp(i.Current()->Name, name) == 0 || std::strcmp(i.Current()->NewName, name) == 0)
            return 1;
    }
    return 0;
}

// Tells how long names get when the page is renamed: "Page1$Start" under "Menu" becomes
// "Menu$Start". If the longest one fits a symbol's name, the others do too. Empty when nothing
// belongs to the page.
std::string TZelClipboard::LongestOwnNameUnder(const char* page, const char* newPage) const
{
    std::string longest;
    const auto consider = [&](const char* name) {
        if (PagePart(name) != page)
            return;
        const std::string renamed = std::string(newPage) + "$" + AfterDollar(name);
        if (renamed.size() > longest.size())
            longest = renamed;
    };
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        if (i.Current()->PageLocal)
            consider(i.Current()->Name);
    }
    std::vector<Symbol*> own;
    // The hidden program is searched as well as the items, so a live symbol on the page that has
    // no item is still measured.
    CollectSymbolsWithPrefix(own, (std::string(page) + "$").c_str(), m_pClipProgram);
    for (const Symbol* p : own) {
        if (!p->Deleted)
            consider(p->Name);
    }
    return longest;
}

// Carries the answer given for a page over to what belongs to it. With a new name its symbols are
// pasted under that page; without one they are marked DontCopy, and the page's old name is put
// back.
void TZelClipboard::ApplyPageRename(TClipInfo* pItem)
{
    TPageInfo* pPage = pItem != nullptr ? FindPage(pItem->Name) : nullptr;
    if (pPage == nullptr)
        return;
    const bool renamed = pItem->NewName[0] != '\0';
    CopyText(pPage->NewName, sizeof pPage->NewName, renamed ? pItem->NewName : pPage->OldName);
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        TClipInfo* p = i.Current();
        if (p->PageLocal && PagePart(p->Name) == pPage->OldName)
            p->DontCopy = renamed ? 0 : 1;
    }
}

namespace {

// The library's start makes the one model clipboard through this.
bool StartModelClipboard(TModule* pModule)
{
    g_Model.pClipboard = new (std::nothrow) TZelClipboard(pModule, nullptr);
    // An object whose hidden program could not be made counts as a failed start too.
    if (g_Model.pClipboard == nullptr || !g_Model.pClipboard->IsValid())
        return false;
    g_Model.pClipProgram = g_Model.pClipboard->GetClipProgram();
    return true;
}

// Sets the start function while static objects are initialised; the comma operator makes the
// result true, and the constant serves only to have the assignment run.
const bool s_installed = (g_Model.pfnStartClipboard = &StartModelClipboard, true);

}  // namespace
