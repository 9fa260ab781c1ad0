// Data type codes and structure types: what the symbol table needs of them.
// Structure types are kept per program in a list: the program's own types
// (numbered from 100, newest first), then the built-in ones.
#pragma once

#include <cstdint>

#include "symbol.h"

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

// The program's structure list.
struct StructList {
    StructType* First;
    int16_t NextStructNum;  // number of the next user structure type; starts at 100
};

// The byte-size column of the data-type table; 0 above 63.
int TypeByteSize(int code);
// Sizes that members add when summed: 1, 2, 4, 8, 15 or 5 by type, else 0.
int ScalarTypeSize(int code);
// Whether a value of the type is a record of members (every user structure is).
bool IsStructuredType(int code);
// The size of a value of the type in the program: a structured type's member
// sum, else its scalar size.
int GetDataTypeSize(int code, TProgram* pProgram = nullptr);
int MemberByteSize(const StructMember* pMember);
// Adds the structure's byte size to the counter, nested structures expanded.
void StructByteSize(const StructType* pStruct, int* pCounter, TProgram* pProgram = nullptr);
// Whether a user structure number is selected by the masks of a filter.
bool IsStructSelected(int number, const SymbolTypeFilter& filter);

StructType* FindStructTypeById(int code, TProgram* pProgram = nullptr);
StructType* FindStructTypeByName(const char* name, TProgram* pProgram = nullptr);
// A new user structure type at the head of the list; null when out of memory.
// The caller has checked the name.
StructType* NewStructureType(const char* name, int cantDelete, int membersInvisible, TProgram* pProgram = nullptr,
                             int fromHeader = 0);
// A new, unlinked member with the structure's next member number.
StructMember* NewStructMember(const char* name, int type, int size, StructType* pStruct);
// Links the member in at a 0-based position (count appends); -1 past the end.
int InsertMemberAt(int position, StructMember** ppHead, StructMember* pMember);
StructMember* FindMemberByNumber(int code, int number, TProgram* pProgram = nullptr);
// Frees the program's own structure types at the head of the list.
void FreeStructureTypes(StructList* pList);
