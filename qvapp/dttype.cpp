// Data type sizes and the program's structure types.
#include "dttype.h"

#include <new>

#include "app.h"
#include "state.h"

namespace {

// Byte size of a value of each built-in type code.
const int16_t s_byteSize[SYMBOL_TREE_COUNT] = {
    0,   1,   2,   4,    4,  8,   0,   260, 164, 38,  16, 4,   24,   12, 139, 36,  50,  408, 26,  4,   15, 4,
    0,   2,   18,  4,    41, 228, 549, 36,  0,   0,   640, 0,  0,    0,  28,  28,  0,   816, 356, 6,   18, 6,
    231, 451, 0,   146,  450, 426, 40, 14, 761, 2,  18,  1519, 30, 58,  24,  22,  699, 293, 400, 448,
};

// Whether a value of each built-in type code is a record of members.
const bool s_structured[SYMBOL_TREE_COUNT] = {
    1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1,
    1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

// Every lookup here gets its list through this function. Null means there is no program to search,
// and callers must test for it.
StructList* ListOf(TProgram* pProgram)
{
    pProgram = ProgramOrCurrent(pProgram);
    return pProgram != nullptr ? pProgram->GetStructList() : nullptr;
}

// Next is read before the member is freed. The comment belongs to its member and is freed with it.
void FreeMembers(StructMember* pMember)
{
    while (pMember != nullptr) {
        StructMember* pNext = pMember->Next;
        delete[] pMember->Comment;
        delete pMember;
        pMember = pNext;
    }
}

// Structures that contain each other would recurse for ever; no real
// structure nests this deep.
void AddStructBytes(const StructType* pStruct, int* pCounter, TProgram* pProgram, int depth)
{
    // The outermost structure has depth 0, so 17 levels are counted; bytes nested deeper are left
    // out without an error.
    if (depth > 16)
        return;
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next) {
        // Codes past the built-in ones are looked up as structures, and an unknown one adds
        // nothing. Built-in records are not opened: they count with their size from the table.
        if (m->Type >= SYMBOL_TREE_COUNT) {
            const StructType* pNested = FindStructTypeById(m->Type, pProgram);
            if (pNested != nullptr)
                AddStructBytes(pNested, pCounter, pProgram, depth + 1);
        } else {
            *pCounter += MemberByteSize(m);
        }
    }
}

}  // namespace

int TypeByteSize(int code)
{
    return code >= 0 && code < SYMBOL_TREE_COUNT ? s_byteSize[code] : 0;
}

// Not interchangeable with TypeByteSize: code 35 gives 5 here but 0 in the table. A code without a
// case gives 0.
int ScalarTypeSize(int code)
{
    switch (code) {
    case 1: return 1;
    case 2:
    case 53: return 2;
    case 3:
    case 4:
    case 19:
    case 21: return 4;
    case 5: return 8;
    case 20: return 15;
    case 35: return 5;
    }
    return 0;
}

// A code in the user range counts as structured even if no such structure is defined; negative
// codes do not.
bool IsStructuredType(int code)
{
    if (code >= TYPE_FIRST_USER_STRUCT)
        return true;
    return code >= 0 && code < SYMBOL_TREE_COUNT && s_structured[code];
}

int GetDataTypeSize(int code, TProgram* pProgram)
{
    if (!IsStructuredType(code))
        return ScalarTypeSize(code);
    const StructType* pStruct = FindStructTypeById(code, pProgram);
    // A structured code without a definition in the program falls back to the built-in table.
    if (pStruct == nullptr)
        return TypeByteSize(code);
    int size = 0;
    // Adds up one level only: members of type 2 and 5 and a string of size 10 give 2 + 8 + 10 =
    // 20. A member whose code ScalarTypeSize does not list adds 0, whereas StructByteSize goes
    // down into nested structures.
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next)
        size += m->Type == TYPE_STRING ? m->Size : ScalarTypeSize(m->Type);
    return size;
}

int MemberByteSize(const StructMember* pMember)
{
    return pMember->Type == TYPE_STRING ? pMember->Size : TypeByteSize(pMember->Type);
}

// Adds to *pCounter without clearing it, so the caller sets the starting value and can total
// several structures.
void StructByteSize(const StructType* pStruct, int* pCounter, TProgram* pProgram)
{
    AddStructBytes(pStruct, pCounter, pProgram, 0);
}

// Each mask holds 32 numbers, lowest bit first: 135 is bit 3 of mask1. Numbers outside 100 to 163
// are not selected.
bool IsStructSelected(int number, const SymbolTypeFilter& filter)
{
    if (number >= 100 && number <= 131)
        return (filter.mask0 >> (number - 100)) & 1;
    if (number >= 132 && number <= 163)
        return (filter.mask1 >> (number - 132)) & 1;
    return false;
}

StructType* FindStructTypeById(int code, TProgram* pProgram)
{
    StructList* pList = ListOf(pProgram);
    if (pList == nullptr)
        return nullptr;
    for (StructType* p = pList->First; p != nullptr; p = p->NextDef) {
        if (p->TypeNum == code)
            return p;
    }
    return nullptr;
}

// The comparison is case-sensitive, and a null name finds nothing.
StructType* FindStructTypeByName(const char* name, TProgram* pProgram)
{
    StructList* pList = ListOf(pProgram);
    if (pList == nullptr || name == nullptr)
        return nullptr;
    for (StructType* p = pList->First; p != nullptr; p = p->NextDef) {
        if (lstrcmpA(p->Name, name) == 0)
            return p;
    }
    return nullptr;
}

StructType* NewStructureType(const char* name, int cantDelete, int membersInvisible, TProgram* pProgram,
                             int fromHeader)
{
    StructList* pList = ListOf(pProgram);
    if (pList == nullptr)
        return nullptr;
    StructType* p = new (std::nothrow) StructType();
    if (p == nullptr)
        return nullptr;
    lstrcpynA(p->Name, name, STRUCT_NAME_SIZE);
    // The number is taken only after the allocation has succeeded, so a failure uses none up.
    p->TypeNum = pList->NextStructNum++;
    p->CantDelete = static_cast<int16_t>(cantDelete);
    p->MembersAreInvisible = static_cast<int16_t>(membersInvisible);
    p->NextStructMemNum = 1;
    p->FromHeader = static_cast<int16_t>(fromHeader);
    // New types go to the front, so the list runs from the newest number down. FreeStructureTypes
    // depends on this order.
    p->NextDef = pList->First;
    pList->First = p;
    return p;
}

// The member is numbered but not linked; the caller has to place it with InsertMemberAt. Its
// number follows the order of creation, not its place in the list.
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

// Position 0 is the front. With two members, position 2 appends and 3 returns -1, leaving the new
// member unlinked and still the caller's to free. An empty list takes the member at whatever
// position is given.
int InsertMemberAt(int position, StructMember** ppHead, StructMember* pMember)
{
    if (*ppHead == nullptr) {
        pMember->Next = nullptr;
        *ppHead = pMember;
        return 0;
    }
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

// Searches by the member's own number, not its place. Null can mean an unknown structure as well
// as an unknown member.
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

void FreeStructureTypes(StructList* pList)
{
    // Stops at the first type below the user range. User types must therefore stand before the
    // built-in ones, which stay in the list.
    while (pList->First != nullptr && pList->First->TypeNum >= TYPE_FIRST_USER_STRUCT) {
        StructType* p = pList->First;
        // The type is unlinked before it is freed, so the list head never points to freed memory.
        pList->First = p->NextDef;
        FreeMembers(p->FstMem);
        delete p;
    }
}
