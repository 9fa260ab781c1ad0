// Data type sizes and the program's structure types.
#include "model/dttype.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>

#include "model/app.h"
#include "model/custom.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/state.h"
#include "model/structs.h"
#include "model/symtree.h"

namespace {

// One row of the data-type table: the registered slot, then the name the
// pickers show, the byte size of a value and whether a value is a record of
// members. The structured column is the one the model consults; it differs
// from the registered flag for 21, 31 and 53.
struct TypeRow {
    int16_t code;
    const char* registeredName;  // null: an empty slot
    // Goes only into the registered slot; the size calculations read byteSize instead. The two can
    // differ: type 22 has 12 here and 0 there, type 23 has 4 and 2.
    int16_t registeredSize;
    int16_t structFlag;
    const char* typeName;
    int16_t byteSize;
    bool structured;
};

// Rows are reached as s_types[code], so a row's position must equal its code; the code column
// itself is only copied into the slot.
const TypeRow s_types[SYMBOL_TREE_COUNT] = {
    {0, "struct", 0, 1, "struct", 0, true},
    {1, "character", 1, 0, "character", 1, false},
    {2, "smallinteger", 2, 0, "smallinteger", 2, false},
    {3, "integer", 4, 0, "integer", 4, false},
    {4, "smallnumber", 4, 0, "smallnumber", 4, false},
    {5, "*NUMBER", 8, 0, "*NUMBER", 8, false},
    {6, "*STRING", 0, 0, "*STRING", 0, false},
    {7, "bDBInfo", 260, 1, "bDBInfo", 260, true},
    {8, "bMail", 164, 1, "bMail", 164, true},
    {9, "EntryKStruct", 38, 1, "EntryKParm", 38, true},
    {10, "EntrySStruct", 16, 1, "EntrySParm", 16, true},
    {11, "EntryParm", 4, 0, "EntryParm", 4, false},
    {12, "bMenuParms", 24, 1, "bMenuParms", 24, true},
    {13, "bMessageParms", 12, 1, "bMessageParms", 12, true},
    {14, "bEntryParms", 139, 1, "bEntryParms", 139, true},
    {15, "RecordParms", 36, 1, "RecordParms", 36, true},
    {16, "bMultiMailParms", 50, 1, "bMultiMailParms", 50, true},
    {17, "bProgramRecord", 408, 1, "bProgramRecord", 408, true},
    {18, "bApStats", 26, 1, "bApStats", 26, true},
    {19, "datenumber", 4, 0, "datenumber", 4, false},
    {20, "datestring", 15, 0, "datestring", 15, false},
    {21, "bResPerm", 4, 0, "bMailBox", 4, true},
    {22, "bFileHandle", 12, 1, "bFileHandle", 0, true},
    {23, "MenuKParm", 4, 0, "MenuKParm", 2, false},
    {24, "MenuSStruct", 18, 1, "MenuSParm", 18, true},
    {25, "MenuParm", 4, 0, "MenuParm", 4, false},
    {26, "FaxSessInfoParm", 41, 1, "FaxSessInfoParm", 41, true},
    {27, "SRResultParm", 228, 1, "SRResultParm", 228, true},
    {28, "HeaderStruct", 549, 1, "HeaderStruct", 549, true},
    {29, "bDistList", 36, 1, "bDistList", 36, true},
    {30, nullptr, 0, 0, "bFaxDocument", 0, false},
    {31, nullptr, 0, 0, "bOLEInfo", 0, true},
    {32, "bNameBuff", 640, 1, "bNameBuff", 640, true},
    {33, "label", -1, 0, "label", 0, false},
    {34, "PowerBlock", -1, 0, "PowerBlock", 0, false},
    {35, "VoiceSentence", -1, 0, "VoiceSentence", 0, false},
    {36, "bFileParms", 28, 1, "bFileParms", 28, true},
    {37, "bMailParms", 28, 1, "bMailParms", 28, true},
    {38, "bLogFile", -1, 1, "bLogFile", 0, true},
    {39, "PathStruct", 816, 1, "PathStruct", 816, true},
    {40, "bSQLInfo", 356, 1, "bSQLInfo", 356, true},
    {41, "SuperBlock", 6, 0, "SuperBlock", 6, false},
    {42, "PlayParms", 18, 1, "PlayParms", 18, true},
    {43, "Verification Block", 6, 0, "Verification Block", 6, false},
    {44, "bMail", 231, 1, "bMail", 231, true},
    {45, "bMailBox", 451, 1, "bMailBox", 451, true},
    {46, "VSentenceVar", 0, 1, "VSentenceVar", 0, true},
    {47, "bRecordEditParms", 146, 1, "bRecordEditParms", 146, true},
    {48, "DelayStructure", 450, 1, "DelayParms", 450, true},
    {49, "ErrDelayStruct", 426, 1, "ErrDelayParms", 426, true},
    {50, "RecordVoiceParms", 40, 1, "RecordVoiceParms", 40, true},
    {51, "bVREntryParms", 14, 1, "bVREntryParms", 14, true},
    {52, "bFaxRequest", 761, 1, "bFaxRequest", 761, true},
    {53, "Boolean", 2, 1, "boolean", 2, false},
    {54, "ToneParms", 18, 1, "ToneParms", 18, true},
    {55, "AddrParms", 1519, 1, "AddrParm", 1519, true},
    {56, "AddrFParm", 30, 1, "AddrFParm", 30, true},
    {57, "PlayKParms", 58, 1, "PlayKParm", 58, true},
    {58, "PlaySParms", 24, 1, "PlaySParm", 24, true},
    {59, "BodyStruct", 22, 1, "BodyStruct", 22, true},
    {60, "MsgStruct", 699, 1, "MsgStruct", 699, true},
    {61, "MbxStruct", 293, 1, "MbxStruct", 293, true},
    {62, "CallInfoStruct", 400, 1, "CallInfoStruct", 400, true},
    {63, "AlarmStruct", 448, 1, "AlarmStruct", 448, true},
};

// Fills a static array, so the slots outlive the call. Rows without a registered name (30 and 31)
// are skipped and leave their slot in its initial state, which keeps the array indexable by code.
DataTypeSlot* MakeSlots()
{
    static DataTypeSlot slots[SYMBOL_TREE_COUNT];
    for (int i = 0; i < SYMBOL_TREE_COUNT; ++i) {
        const TypeRow& row = s_types[i];
        if (row.registeredName != nullptr)
            slots[i] = DataTypeSlot{row.code, row.registeredName, row.registeredSize, row.structFlag, 0, nullptr};
    }
    return slots;
}

DataTypeSlot* Slots()
{
    static DataTypeSlot* s_pSlots = MakeSlots();
    return s_pSlots;
}

// A null program gives a null list and is not replaced by the current program; the look-ups that
// use this then answer as if nothing were found.
StructList* ListOf(TProgram* pProgram)
{
    return pProgram != nullptr ? pProgram->GetStructList() : nullptr;
}

// Frees the given member and every member after it, with their comments. To free a single member,
// cut its Next first, as RemoveMemberAt does.
void FreeMembers(StructMember* pMember)
{
    while (pMember != nullptr) {
        StructMember* pNext = pMember->Next;
        delete[] pMember->Comment;
        delete pMember;
        pMember = pNext;
    }
}

// Each structure is counted once per call and then looked up, so a file's
// structures that hold many members of one another cannot multiply the work;
// one that holds itself, or nests deeper than any real structure, adds
// nothing more. The total stops at the largest int.
int64_t StructBytes(const StructType* pStruct, TProgram* pProgram, int depth,
                    std::map<const StructType*, int64_t>& known)
{
    // Depths 0 to 16 are counted; a structure nested deeper adds 0, which bounds the recursion.
    if (depth > 16)
        return 0;
    const auto found = known.find(pStruct);
    if (found != known.end())
        return found->second;
    // The provisional 0 ends a cycle: a structure holding an integer and itself finds this entry
    // on the inner visit, adds 0 for it and totals 4.
    known[pStruct] = 0;  // while it is being counted
    int64_t total = 0;
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next) {
        // Only types beyond the built-in table are followed into their members. Built-in
        // structures take their fixed table size, and a number that names no type adds nothing.
        if (m->Type >= SYMBOL_TREE_COUNT) {
            const StructType* pNested = FindStructTypeById(m->Type, pProgram);
            if (pNested != nullptr)
                total += StructBytes(pNested, pProgram, depth + 1, known);
        } else {
            total += MemberByteSize(m);
        }
        // Clamping after each member keeps every stored total within int, so the next 64-bit
        // addition cannot overflow.
        total = std::min<int64_t>(total, INT_MAX);
    }
    known[pStruct] = total;
    return total;
}

}  // namespace

int TypeByteSize(int code)
{
    return code >= 0 && code < SYMBOL_TREE_COUNT ? s_types[code].byteSize : 0;
}

// Not interchangeable with TypeByteSize: a type without a case here gives 0, and a voice sentence
// counts 5. Strings have no case, so callers must take a string's length from the member's Size
// before asking.
int ScalarTypeSize(int code)
{
    switch (code) {
    case TYPE_CHARACTER: return 1;
    case TYPE_SMALLINTEGER:
    case TYPE_BOOLEAN: return 2;
    case TYPE_INTEGER:
    case TYPE_SMALLNUMBER:
    case TYPE_DATENUMBER:
    case TYPE_RES_PERM_LIST: return 4;
    case TYPE_NUMBER: return 8;
    case TYPE_DATESTRING: return 15;
    case TYPE_VOICE_SENTENCE: return 5;
    }
    return 0;
}

// Any code from TYPE_FIRST_USER_STRUCT upwards counts as structured without a check that the type
// exists, so callers must still handle a null from FindStructTypeById. Codes between the table's
// end and that first number are not structured.
bool IsStructuredType(int code)
{
    if (code >= TYPE_FIRST_USER_STRUCT)
        return true;
    return code >= 0 && code < SYMBOL_TREE_COUNT && s_types[code].structured;
}

int GetDataTypeSize(int code, TProgram* pProgram)
{
    if (!IsStructuredType(code))
        return ScalarTypeSize(code);
    const StructType* pStruct = FindStructTypeById(code, pProgram);
    // A structured type missing from the program's list falls back to the table size, which is 0
    // for a user number because it lies outside the table.
    if (pStruct == nullptr)
        return TypeByteSize(code);
    int size = 0;
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next)
        size += m->Type == TYPE_STRING ? m->Size : ScalarTypeSize(m->Type);
    return size;
}

// A string's length belongs to the member, not to its type. A user structure's number gives 0
// here, which is why StructBytes handles those members itself.
int MemberByteSize(const StructMember* pMember)
{
    return pMember->Type == TYPE_STRING ? pMember->Size : TypeByteSize(pMember->Type);
}

// Adds to *pCounter instead of setting it, so the caller must initialise it, as
// SelectStructsBySize does with 0. The sum stops at INT_MAX. The table of known sizes lives for
// this one call, so later changes to a structure are picked up.
void StructByteSize(const StructType* pStruct, int* pCounter, TProgram* pProgram)
{
    std::map<const StructType*, int64_t> known;
    *pCounter = static_cast<int>(std::min<int64_t>(*pCounter + StructBytes(pStruct, pProgram, 0, known), INT_MAX));
}

// Numbers 100 to 131 are bits 0 to 31 of mask0, and 132 to 163 are bits 0 to 31 of mask1; 135 is
// bit 3 of mask1. A type numbered 164 or higher has no bit and is never selected.
bool IsStructSelected(int number, const SymbolTypeFilter& filter)
{
    if (number >= 100 && number <= 131)
        return (filter.mask0 >> (number - 100)) & 1;
    if (number >= 132 && number <= 163)
        return (filter.mask1 >> (number - 132)) & 1;
    return false;
}

// Borrows pointers to the list's types and is not updated in place. Whatever adds, removes or
// renumbers a type must drop it, or look-ups return stale answers.
struct StructNumberIndex {
    std::unordered_map<int, StructType*> byNumber;  // the first of the list with each number
};

namespace {

void DropIndex(StructList* pList)
{
    delete pList->pNumberIndex;
    pList->pNumberIndex = nullptr;
}

}  // namespace

// Rebuilds the index from the list as it stands now. Creating or deleting a type drops it again,
// so a caller that wants fast look-ups afterwards must call this once more.
void IndexStructTypes(TProgram* pProgram)
{
    StructList* pList = ListOf(pProgram);
    if (pList == nullptr)
        return;
    DropIndex(pList);
    try {
        // Until release() the unique_ptr owns the index, so running out of memory midway frees the
        // partial map and leaves pNumberIndex null.
        std::unique_ptr<StructNumberIndex> index(new StructNumberIndex);
        // insert keeps an existing entry, so if two types share a number the first in the list
        // wins, just as it does in the plain walk.
        for (StructType* p = pList->First; p != nullptr; p = p->NextDef)
            index->byNumber.insert({p->TypeNum, p});
        pList->pNumberIndex = index.release();
    } catch (const std::bad_alloc&) {
        // Without the index every look-up walks the list.
    }
}

void DropStructTypeIndex(TProgram* pProgram)
{
    if (StructList* pList = ListOf(pProgram))
        DropIndex(pList);
}

StructType* FindStructTypeById(int code, TProgram* pProgram)
{
    StructList* pList = ListOf(pProgram);
    if (pList == nullptr)
        return nullptr;
    // When an index exists its answer is final: a number missing from it gives null without a walk
    // of the list.
    if (pList->pNumberIndex != nullptr) {
        const auto found = pList->pNumberIndex->byNumber.find(code);
        return found != pList->pNumberIndex->byNumber.end() ? found->second : nullptr;
    }
    for (StructType* p = pList->First; p != nullptr; p = p->NextDef) {
        if (p->TypeNum == code)
            return p;
    }
    return nullptr;
}

StructType* FindStructTypeByName(const char* name, TProgram* pProgram)
{
    StructList* pList = ListOf(pProgram);
    if (pList == nullptr || name == nullptr)
        return nullptr;
    for (StructType* p = pList->First; p != nullptr; p = p->NextDef) {
        if (PlainNameCompare(p->Name, name) == 0)
            return p;
    }
    return nullptr;
}

// Does not check the name, which callers must do first, and cuts it to 29 characters. Returns null
// without a list, when the numbers are used up, or without memory; in each case the list is
// unchanged.
StructType* NewStructureType(const char* name, int cantDelete, int membersInvisible, TProgram* pProgram,
                             int fromHeader)
{
    StructList* pList = ListOf(pProgram);
    // The last 16-bit number is never given: the count would wrap after it.
    if (pList == nullptr || pList->NextStructNum < TYPE_FIRST_USER_STRUCT || pList->NextStructNum == INT16_MAX)
        return nullptr;
    StructType* p = new (std::nothrow) StructType();
    if (p == nullptr)
        return nullptr;
    // The index does not know the new type and would answer null for its number, so it goes before
    // the type is linked.
    DropIndex(pList);
    lstrcpynA(p->Name, name, STRUCT_NAME_SIZE);
    p->TypeNum = pList->NextStructNum++;
    p->CantDelete = static_cast<int16_t>(cantDelete);
    p->MembersAreInvisible = static_cast<int16_t>(membersInvisible);
    p->NextStructMemNum = 1;
    p->FromHeader = static_cast<int16_t>(fromHeader);
    // New types go to the front, so user types stay ahead of the built-in ones; FreeStructureTypes
    // relies on that order.
    p->NextDef = pList->First;
    pList->First = p;
    return p;
}

// The member is not linked yet: the caller owns it until an insert succeeds. Its number is used up
// either way, and since removing a member does not lower the counter, a number is not handed out
// twice within a structure.
StructMember* NewStructMember(const char* name, int type, int size, StructType* pStruct)
{
    StructMember* p = new (std::nothrow) StructMember();
    if (p == nullptr)
        return nullptr;
    lstrcpynA(p->Name, name, STRUCT_NAME_SIZE);
    p->ElemNum = pStruct->NextStructMemNum++;
    p->Type = static_cast<int16_t>(type);
    p->Size = static_cast<int16_t>(size);
    return p;
}

// Position counts from 0 and names the place the member will take. With members A and B, 1 gives
// A, X, B and 2 appends, while 3 returns -1 and leaves the member with the caller. An empty list
// accepts any position.
int InsertMemberAt(int position, StructMember** ppHead, StructMember* pMember)
{
    if (*ppHead == nullptr) {
        pMember->Next = nullptr;
        *ppHead = pMember;
        return 0;
    }
    // Walking the links rather than the members lets the head be replaced by the same two
    // assignments as any later place.
    StructMember** link = ppHead;
    for (int i = 0; i < position; ++i) {
        if (*link == nullptr)
            return -1;
        link = &(*link)->Next;
    }
    pMember->Next = *link;
    *link = pMember;
    return 0;
}

// Searches by the member's permanent ElemNum, not by its place in the list; GetMemberAt is the one
// that takes a position.
StructMember* FindMemberByNumber(int code, int number, TProgram* pProgram)
{
    const StructType* pStruct = FindStructTypeById(code, pProgram);
    if (pStruct == nullptr)
        return nullptr;
    for (StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next) {
        if (m->ElemNum == number)
            return m;
    }
    return nullptr;
}

// Frees types from the front and stops at the first built-in one, which stays in the list. The
// symbol trees under the types are not freed here, so they must be emptied beforehand: their roots
// go with the types.
void FreeStructureTypes(StructList* pList)
{
    DropIndex(pList);
    while (pList->First != nullptr && pList->First->TypeNum >= TYPE_FIRST_USER_STRUCT) {
        StructType* p = pList->First;
        pList->First = p->NextDef;
        FreeMembers(p->FstMem);
        delete p;
    }
}

// Null for a code outside the table and for the rows with no registered name. The slot returned is
// shared by all callers and not a copy.
DataTypeSlot* GetDataTypeSlot(int code)
{
    if (code < 0 || code >= SYMBOL_TREE_COUNT || s_types[code].registeredName == nullptr)
        return nullptr;
    return &Slots()[code];
}

// Never null: a code outside the table, including a user structure's, gives an empty string. A
// user type's name has to be read from its StructType.
const char* GetTypeName(int code)
{
    return code >= 0 && code < SYMBOL_TREE_COUNT ? s_types[code].typeName : "";
}

int FindTypeNumberByName(const char* name, TProgram* pProgram)
{
    if (name == nullptr)
        return -1;
    // Built-in names are tried before the program's structures, and the lowest code wins when two
    // rows share a name: "bMail" gives 8, not 44. Code 0 is a valid result, so test for -1.
    for (int code = 0; code < SYMBOL_TREE_COUNT; ++code) {
        if (lstrcmpA(s_types[code].typeName, name) == 0)
            return code;
    }
    const StructType* pStruct = FindStructTypeByName(name, pProgram);
    return pStruct != nullptr ? pStruct->TypeNum : -1;
}

// Differs from GetDataTypeSize in that a member which is itself a structure is sized from its own
// members. StructByteSize is the one that follows user structures through further levels.
int GetStructureSize(const StructType* pStruct, TProgram* pProgram)
{
    int size = 0;
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next)
        size += m->Type == TYPE_STRING ? m->Size : GetDataTypeSize(m->Type, pProgram);
    return size;
}

namespace {

// What a member adds to the offsets of the members after it.
int OffsetStep(const StructMember* m, TProgram* pProgram)
{
    switch (m->Type) {
    case TYPE_CHARACTER: return 1;
    case TYPE_SMALLINTEGER: return 2;
    case TYPE_NUMBER: return 8;
    case TYPE_STRING: return m->Size;
    }
    return GetDataTypeSize(m->Type, pProgram);
}

// Offset of the named member in the structure, or -1.
int OffsetOfMember(const StructType* pStruct, const char* name, StructMember** ppMember, TProgram* pProgram)
{
    // Offsets are packed without alignment padding: a character, an integer and a number in that
    // order lie at 0, 1 and 5.
    int offset = 0;
    for (StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next) {
        if (lstrcmpA(m->Name, name) == 0) {
            *ppMember = m;
            return offset;
        }
        offset += OffsetStep(m, pProgram);
    }
    return -1;
}

}  // namespace

// Takes "member" or "outer.inner". Only the first dot splits the text, so a deeper path is
// compared as one inner name and is not found. *ppMember is cleared at the start and set only on
// success, to the inner member when there is one.
int GetMemberOffset(const StructType* pStruct, const char* names, StructMember** ppMember, TProgram* pProgram)
{
    StructMember* pFound = nullptr;
    if (ppMember != nullptr)
        *ppMember = nullptr;
    if (pStruct == nullptr || names == nullptr)
        return -1;
    // Room for two names of 29 characters and the dot; longer text is cut before it is searched.
    char first[STRUCT_NAME_SIZE * 4];
    lstrcpynA(first, names, sizeof first);
    char* second = std::strchr(first, '.');
    if (second != nullptr)
        *second++ = '\0';
    int offset = OffsetOfMember(pStruct, first, &pFound, pProgram);
    if (offset < 0)
        return -1;
    // The part after the dot is looked up only when the outer member is a structure.
    if (second != nullptr && IsStructuredType(pFound->Type)) {
        const StructType* pInner = FindStructTypeById(pFound->Type, pProgram);
        int inner = pInner != nullptr ? OffsetOfMember(pInner, second, &pFound, pProgram) : -1;
        if (inner < 0)
            return -1;
        // The inner offset counts from the start of the outer member: an outer member at 10
        // holding the wanted one at 4 gives 14.
        offset += inner;
    }
    if (ppMember != nullptr)
        *ppMember = pFound;
    return offset;
}

StructType* FindStructTypeByFilter(const SymbolTypeFilter& filter, TProgram* pProgram)
{
    StructList* pList = ListOf(pProgram);
    if (pList == nullptr)
        return nullptr;
    for (StructType* p = pList->First; p != nullptr; p = p->NextDef) {
        if (IsStructSelected(p->TypeNum, filter))
            return p;
    }
    return nullptr;
}

// Only sets bits, so what the caller already selected stays. A matching type numbered above 163 is
// passed over because the masks have no bit for it.
void SelectStructsBySize(uint32_t* pMask0, uint32_t* pMask1, int size, TProgram* pProgram)
{
    StructList* pList = ListOf(pProgram);
    if (pList == nullptr)
        return;
    for (const StructType* p = pList->First; p != nullptr; p = p->NextDef) {
        // Built-in numbers are skipped because subtracting 100 from them would give a negative
        // shift.
        if (p->TypeNum < TYPE_FIRST_USER_STRUCT)
            continue;
        int bytes = 0;
        StructByteSize(p, &bytes, pProgram);
        if (bytes != size)
            continue;
        if (p->TypeNum <= 131)
            *pMask0 |= 1u << (p->TypeNum - 100);
        else if (p->TypeNum <= 163)
            *pMask1 |= 1u << (p->TypeNum - 132);
    }
}

// Every entry is examined, and built-in types are refused: they are shared by
// every program and stay for the life of the module.
int DeleteStructureType(const char* name, TProgram* pProgram)
{
    StructList* pList = ListOf(pProgram);
    if (pList == nullptr || name == nullptr)
        return -1;
    for (StructType** link = &pList->First; *link != nullptr; link = &(*link)->NextDef) {
        StructType* p = *link;
        if (lstrcmpA(p->Name, name) != 0)
            continue;
        // Protection is tested before use, so a protected type that also has variables reports
        // ZEL_E_CANT_DELETE.
        if (p->CantDelete)
            return ZEL_E_CANT_DELETE;
        if (p->RefCnt != 0)
            return ZEL_E_STRUCT_HAS_VARIABLES;
        *link = p->NextDef;
        // The index still points to the type about to be freed, so it must go before the delete
        // below.
        DropIndex(pList);
        // Only tombstones are left in its tree; their handles end with them.
        ForEachSymbolNode(p->root, [pProgram](Symbol* s) {
            // Values and handles are released while the nodes still exist, because freeing the
            // tree does not do it. The tree and the members go next and the type last, since it
            // holds the pointers to both.
            FreeSymbolValue(s, pProgram);
            ReleaseHandle(s);
        });
        FreeProgramSymbolTree(&p->root, pProgram);
        FreeMembers(p->FstMem);
        delete p;
        return 0;
    }
    return -1;
}

// Failure is 1 here, not -1. The new name is not checked but only cut to 29 characters, so run
// CheckStructureName first. The index can stay, as it is keyed by number.
int RenameStructureType(const char* oldName, const char* newName, TProgram* pProgram)
{
    StructType* p = FindStructTypeByName(oldName, pProgram);
    if (p == nullptr || newName == nullptr)
        return 1;
    lstrcpynA(p->Name, newName, STRUCT_NAME_SIZE);
    return 0;
}

void ListStructTypes(const StructType* pFirst, HWND hList)
{
    for (const StructType* p = pFirst; p != nullptr; p = p->NextDef) {
        // Protected types are left out, so a row of the list box does not correspond to a position
        // in the type list.
        if (!p->CantDelete)
            SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p->Name));
    }
}

namespace {

// Letters, digits and "_" of the run-time language's identifiers, starting
// with a letter or "_", and not a lone "_".
bool IsIdentifier(const char* name)
{
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, "_") == 0)
        return false;
    if (!IsAsciiLetter(name[0]) && name[0] != '_')
        return false;
    for (const char* p = name; *p != '\0'; ++p) {
        // The ranges are plain ASCII, so accented letters and other bytes above 127 are refused
        // whatever the code page.
        if (!IsAsciiLetter(*p) && !(*p >= '0' && *p <= '9') && *p != '_')
            return false;
    }
    return true;
}

// The name fields hold 29 characters and the terminator.
const size_t MAX_STRUCT_NAME = STRUCT_NAME_SIZE - 1;

}  // namespace

// The first rule broken decides the code. IsIdentifier must come first because it refuses null,
// which strlen below could not take.
int CheckStructureName(const char* name, TProgram* pProgram)
{
    if (!IsIdentifier(name))
        return ZEL_E_STRUCT_NAME_INVALID;
    // 29 characters pass and 30 are refused, so an accepted name is never cut when it is copied
    // into the field.
    if (std::strlen(name) > MAX_STRUCT_NAME)
        return ZEL_E_STRUCT_NAME_TOO_LONG;
    if (IsReservedName(name) || IsReservedEventName(name))
        return ZEL_E_RESERVED_NAME;
    if (pProgram != nullptr && FindCustomBlockName(pProgram->m_pCustomNames, name) != nullptr)
        return ZEL_E_CUSTOM_EXISTS;
    if (FindStructTypeByName(name, pProgram) != nullptr)
        return ZEL_E_STRUCT_EXISTS;
    // This search covers live, visible symbols only, so a tombstone of the same name does not
    // block the new type.
    if (FindSymbolOfTypes(name, AllTypesFilter(), pProgram) != nullptr)
        return ZEL_E_NAME_IN_USE;
    return 0;
}

int CheckStructureNameAgainst(const char* name, int (*taken)(const char* name, void* context), void* context,
                              TProgram* pProgram)
{
    if (!IsIdentifier(name))
        return ZEL_E_STRUCT_NAME_INVALID;
    if (std::strlen(name) > MAX_STRUCT_NAME)
        return ZEL_E_STRUCT_NAME_TOO_LONG;
    if (IsReservedName(name) || IsReservedEventName(name))
        return ZEL_E_RESERVED_NAME;
    // The callback stands in for the custom block and structure type look-ups of
    // CheckStructureName, and any code other than 0 is returned unchanged.
    const int code = taken(name, context);
    if (code != 0)
        return code;
    // Only the built-in type trees are searched, so the callback must also answer for variables of
    // user structure types.
    const SymbolTypeFilter builtIn{0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0};
    if (FindSymbolOfTypes(name, builtIn, pProgram) != nullptr)
        return ZEL_E_NAME_IN_USE;
    return 0;
}

// Position names the member to insert behind, so nothing can be placed before the first one;
// InsertMemberAt does that. With A and B, 0 gives A, X, B, 1 appends and 2 returns -1. An empty
// list takes the member at any position.
int InsertMemberAfter(int position, StructMember** ppHead, StructMember* pMember)
{
    if (*ppHead == nullptr) {
        pMember->Next = nullptr;
        *ppHead = pMember;
        return 0;
    }
    StructMember* pAt = *ppHead;
    for (int i = 0; i < position && pAt != nullptr; ++i)
        pAt = pAt->Next;
    if (position < 0 || pAt == nullptr)
        return -1;
    pMember->Next = pAt->Next;
    pAt->Next = pMember;
    return 0;
}

int RemoveMemberAt(int position, StructMember** ppHead)
{
    if (position < 0)
        return -1;
    StructMember** link = ppHead;
    for (int i = 0; i < position && *link != nullptr; ++i)
        link = &(*link)->Next;
    StructMember* p = *link;
    if (p == nullptr)
        return -1;
    *link = p->Next;
    // Cuts the member off from the rest, since FreeMembers would otherwise free every member that
    // followed it.
    p->Next = nullptr;
    FreeMembers(p);
    return 0;
}

// Counts from 0 in list order, so inserting or removing a member shifts the positions after it,
// while ElemNum stays the same.
StructMember* GetMemberAt(int position, const StructType* pStruct)
{
    if (pStruct == nullptr || position < 0)
        return nullptr;
    StructMember* p = pStruct->FstMem;
    for (int i = 0; i < position && p != nullptr; ++i)
        p = p->Next;
    return p;
}

// Two kinds of failure: -1 when the type does not exist, 0 when it has no such member. 0 is free
// for this because member numbers start at 1.
int FindMemberNumber(int code, const char* name, TProgram* pProgram)
{
    const StructType* pStruct = FindStructTypeById(code, pProgram);
    if (pStruct == nullptr)
        return -1;
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next) {
        if (lstrcmpA(m->Name, name) == 0)
            return m->ElemNum;
    }
    return 0;
}

// Without a structure only the form of the name and the reserved words are checked. Reserved event
// names are allowed here, unlike for a structure's own name.
int CheckMemberName(const char* name, const StructType* pStruct)
{
    if (!IsIdentifier(name))
        return ZEL_E_MEMBER_NAME_INVALID;
    if (std::strlen(name) > MAX_STRUCT_NAME)
        return ZEL_E_MEMBER_NAME_TOO_LONG;
    for (const StructMember* m = pStruct != nullptr ? pStruct->FstMem : nullptr; m != nullptr; m = m->Next) {
        if (lstrcmpA(m->Name, name) == 0)
            return ZEL_E_MEMBER_NAME_IN_USE;
    }
    if (IsReservedName(name))
        return ZEL_E_RESERVED_NAME;
    return 0;
}

void ListStructMembers(const StructType* pStruct, HWND hList, TProgram* pProgram)
{
    // The number shown is the place in the list from 1, not ElemNum; the two part ways once a
    // member is removed or inserted in the middle.
    int number = 1;
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next, ++number) {
        // A member of a program's own structure type is shown with that type's name.
        const char* typeName = GetTypeName(m->Type);
        if (m->Type >= TYPE_FIRST_USER_STRUCT) {
            const StructType* pType = FindStructTypeById(m->Type, pProgram);
            typeName = pType != nullptr ? pType->Name : "";
        }
        char line[128];
        // Gives, for example, "001: total integer 4" for a first member of type 3 with Size 4. A
        // text too long for the buffer is cut and still terminated.
        std::snprintf(line, sizeof line, "%03d: %s %s %d", number, m->Name, typeName, m->Size);
        SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
}

namespace {

// The range test also keeps the shift below 64. User structure numbers have no bit, so they are
// never in a mask.
bool MaskHas(uint64_t mask, int code)
{
    return code >= 0 && code < SYMBOL_TREE_COUNT && ((mask >> code) & 1);
}

}  // namespace

// A plain member is listed when its type is in the mask. A structure member is also listed when
// one of its direct members has a type in the mask, and then gets a second entry starting with
// "@".
void ListMembersOfTypes(const StructType* pStruct, HWND hList, uint64_t mask, TProgram* pProgram)
{
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next) {
        if (IsStructuredType(m->Type)) {
            const StructType* pInner = FindStructTypeById(m->Type, pProgram);
            if (pInner == nullptr) {
                // With the type unknown its members cannot be tested, so the name is listed
                // whatever the mask says.
                SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m->Name));
                continue;
            }
            bool holds = false;
            for (const StructMember* n = pInner->FstMem; n != nullptr && !holds; n = n->Next)
                holds = MaskHas(mask, n->Type);
            if (holds) {
                // One byte longer than a name field, so that "@" and a full name of 29 characters
                // both fit.
                char opener[STRUCT_NAME_SIZE + 1] = "@";
                lstrcpynA(opener + 1, m->Name, STRUCT_NAME_SIZE);
                SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(opener));
                SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m->Name));
                continue;
            }
        }
        if (MaskHas(mask, m->Type))
            SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m->Name));
    }
}

// Marks the type itself and, for a structure, the types of its direct members. A user structure
// has no bit of its own: one holding types 3 and 6 sets just those bits, 0x48.
int AddTypeToMask(uint64_t* pMask, int code, TProgram* pProgram)
{
    if (code < 0)
        return -1;
    if (IsStructuredType(code)) {
        const StructType* pStruct = FindStructTypeById(code, pProgram);
        for (const StructMember* m = pStruct != nullptr ? pStruct->FstMem : nullptr; m != nullptr; m = m->Next) {
            if (m->Type >= 0 && m->Type < SYMBOL_TREE_COUNT)
                *pMask |= uint64_t(1) << m->Type;
        }
    }
    if (code < SYMBOL_TREE_COUNT)
        *pMask |= uint64_t(1) << code;
    return 0;
}

// Pass the members that remain: if one of them still has the type, the bit stays. The removed
// member must therefore be out of the list before this call. Returns 0 whether or not the bit was
// cleared.
int RemoveTypeFromMask(uint64_t* pMask, int code, const StructMember* pMembers)
{
    if (code < 0)
        return -1;
    for (const StructMember* m = pMembers; m != nullptr; m = m->Next) {
        if (m->Type == code)
            return 0;
    }
    if (code < SYMBOL_TREE_COUNT)
        *pMask &= ~(uint64_t(1) << code);
    return 0;
}
