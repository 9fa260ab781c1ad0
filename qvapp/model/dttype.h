// Data type codes and structure types: what the symbol table needs of them.
// Structure types are kept per program in a list: the program's own types
// (numbered from 100, newest first), then the built-in ones.
#pragma once

#include <windows.h>

#include <cstdint>

#include "model/symbol.h"

class TProgram;

enum { STRUCT_NAME_SIZE = 30 };

#pragma pack(push, 1)

// One member of a structure type.
struct StructMember {
    char Name[STRUCT_NAME_SIZE];
    int16_t ElemNum;  // member number, unique in the structure and never reused
    int16_t Type;     // data type code; a structured code makes it a nested structure
    int16_t Size;     // byte size of a string member; 1 otherwise
    int16_t RefCnt;   // references to this member
    char* Comment;    // optional text, owned
    StructMember* Next;
};

// One structure type.
struct StructType {
    char Name[STRUCT_NAME_SIZE];
    int16_t TypeNum;             // built-in code, or 100 and up for the program's own
    int16_t CantDelete;          // 1 for the built-in structures
    int16_t MembersAreInvisible;
    int16_t NextStructMemNum;    // number of the next new member; starts at 1
    StructType* NextDef;         // next structure type of the list
    StructMember* FstMem;        // first member
    int16_t RefCnt;              // variables of this type
    int16_t PutInCurListBox;
    uint32_t Allowed1, Allowed2; // mask of the built-in types of the members
    int16_t AddStructs, StructNum, WholeArray, MinNumber, CheckDefForMem;
    Symbol* root;                // name tree of the variables of a user structure type
    int16_t FromHeader;          // 1 when made from an imported header
};

#pragma pack(pop)

#if !defined(_WIN64)
static_assert(sizeof(StructMember) == 46, "structure member is 46 bytes");
static_assert(sizeof(StructType) == 74, "structure type is 74 bytes");
#endif

// One slot of the data-type table, by code.
struct TypeChange;
struct DataTypeSlot {
    int16_t Number;
    const char* Name;         // the registered name; null for an empty slot
    int16_t Size;             // registered size; -1 for types without a fixed size
    int16_t StructFlag;       // registered structure flag
    uint32_t Spare;           // always 0
    TypeChange* Changes;      // head of the type's version change records
};

struct StructNumberIndex;

// The program's structure list.
struct StructList {
    StructType* First;
    int16_t NextStructNum;  // number of the next user structure type; starts at 100
    // While a reader works through a file's symbols and blocks: the type of
    // each number, owned; null otherwise (see IndexStructTypes).
    StructNumberIndex* pNumberIndex = nullptr;
};

// The slot of a code 0-63, or null for an empty slot (30, 31) or another code.
DataTypeSlot* GetDataTypeSlot(int code);
// The name a type is shown and typed by; "" for codes without one.
const char* GetTypeName(int code);
// The code whose type name is the name (codes 0-63 first), else the number of
// the first structure type of that name, else -1.
int FindTypeNumberByName(const char* name, TProgram* pProgram);

// The byte-size column of the data-type table; 0 above 63.
int TypeByteSize(int code);
// Sizes that members add when summed: 1, 2, 4, 8, 15 or 5 by type, else 0.
int ScalarTypeSize(int code);
// Whether a value of the type is a record of members (every user structure is).
bool IsStructuredType(int code);
// The size of a value of the type in the program: a structured type's member
// sum, else its scalar size.
int GetDataTypeSize(int code, TProgram* pProgram);
int MemberByteSize(const StructMember* pMember);
// The member sum of one structure type, nested structures one level deep.
int GetStructureSize(const StructType* pStruct, TProgram* pProgram);
// The byte offset in a value of the structure of the member named "m" or
// "m.n"; stores the member found. -1 when a name is not found.
int GetMemberOffset(const StructType* pStruct, const char* names, StructMember** ppMember,
                    TProgram* pProgram);
// Adds the structure's byte size to the counter, nested structures expanded.
void StructByteSize(const StructType* pStruct, int* pCounter, TProgram* pProgram);
// Whether a user structure number is selected by the masks of a filter.
bool IsStructSelected(int number, const SymbolTypeFilter& filter);

// The first user structure type whose number the filter's masks select.
StructType* FindStructTypeByFilter(const SymbolTypeFilter& filter, TProgram* pProgram);
// Sets the mask bit of every user structure type (100-163) of that byte size.
void SelectStructsBySize(uint32_t* pMask0, uint32_t* pMask1, int size, TProgram* pProgram);

StructType* FindStructTypeById(int code, TProgram* pProgram);
StructType* FindStructTypeByName(const char* name, TProgram* pProgram);
// A new user structure type at the head of the list; null when out of memory.
// The caller has checked the name.
StructType* NewStructureType(const char* name, int cantDelete, int membersInvisible, TProgram* pProgram,
                             int fromHeader);
// Unlinks and frees the structure type of that name with its members. 0; -1
// not found; -110 a built-in type; -112 while variables use it.
int DeleteStructureType(const char* name, TProgram* pProgram);
// 0 after renaming the first structure type of the old name; 1 when none.
int RenameStructureType(const char* oldName, const char* newName, TProgram* pProgram);
// Adds the name of every deletable structure type from the first on to a list box.
void ListStructTypes(const StructType* pFirst, HWND hList);
// 0, or -117, -154, -149, -171, -167, -168.
int CheckStructureName(const char* name, TProgram* pProgram);
// FindStructTypeById looks the number up instead of walking the list, for a
// reader that finds the types of many symbols while the list stays as it is;
// a type made or removed drops the index, as DropStructTypeIndex does. Without
// memory for it the list is walked as before.
void IndexStructTypes(TProgram* pProgram);
void DropStructTypeIndex(TProgram* pProgram);
// The same checks for a reader that keeps the names of the structure types
// and custom PowerBlocks in a look-up of its own: taken gives -167 or -171
// for a name it holds, else 0. Only while no structure type of the program
// has variables: the symbols are looked for in the built-in types' trees.
int CheckStructureNameAgainst(const char* name, int (*taken)(const char* name, void* context), void* context,
                              TProgram* pProgram);

// A new, unlinked member with the structure's next member number.
StructMember* NewStructMember(const char* name, int type, int size, StructType* pStruct);
// Links the member in at a 0-based position (count appends); -1 past the end.
int InsertMemberAt(int position, StructMember** ppHead, StructMember* pMember);
// Links the member in after the one at a 0-based position; -1 when none is there.
int InsertMemberAfter(int position, StructMember** ppHead, StructMember* pMember);
// Unlinks and frees the member at a 0-based position; -1 when none is there.
int RemoveMemberAt(int position, StructMember** ppHead);
StructMember* GetMemberAt(int position, const StructType* pStruct);
StructMember* FindMemberByNumber(int code, int number, TProgram* pProgram);
// The number of the member of that name; 0 none; -1 the structure type is unknown.
int FindMemberNumber(int code, const char* name, TProgram* pProgram);
// 0, or -114, -152, -153, -149.
int CheckMemberName(const char* name, const StructType* pStruct);
// One line per member: "%03d: %s %s %d" (number, name, type name, Size).
void ListStructMembers(const StructType* pStruct, HWND hList, TProgram* pProgram);
// The members whose types the mask selects; a nested structure that holds
// such members is listed as "@name" and then as its name.
void ListMembersOfTypes(const StructType* pStruct, HWND hList, uint64_t mask, TProgram* pProgram);
// Sets the bits of the code and, for a structure, of its members' codes; -1
// for a negative code.
int AddTypeToMask(uint64_t* pMask, int code, TProgram* pProgram);
// Clears the code's bit unless a member of the list still has that code; -1
// for a negative code.
int RemoveTypeFromMask(uint64_t* pMask, int code, const StructMember* pMembers);
// Frees the program's own structure types at the head of the list.
void FreeStructureTypes(StructList* pList);
