// The records of a program's symbol table: the symbol node of the name trees,
// the reference slot that block fields and variable references use, and the
// filter that selects the trees a name search looks in.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "zelapi.h"

// Length of a symbol name field, terminator included: names of 31 characters
// and less fit, longer ones never match.
enum { SYMBOL_NAME_SIZE = 32 };

// The payload size kept in every node's header word.
enum { SYMBOL_PAYLOAD_SIZE = 60 };

// Balance states in the top two bits of the header word.
enum { BALANCE_LEFT_HIGH = 0, BALANCE_EVEN = 1, BALANCE_RIGHT_HIGH = 2 };

// Data type codes that the model knows by number.
enum {
    TYPE_CHARACTER = 1,
    TYPE_SMALLINTEGER = 2,
    TYPE_INTEGER = 3,
    TYPE_SMALLNUMBER = 4,
    TYPE_NUMBER = 5,
    TYPE_STRING = 6,
    TYPE_DB_INFO = 7,
    TYPE_DATENUMBER = 19,
    TYPE_DATESTRING = 20,
    TYPE_RES_PERM_LIST = 21,  // restriction/permission lists: a 4-byte id
    TYPE_FAX_DOCUMENT = 30,
    TYPE_NAME_BUFF = 32,
    TYPE_POWERBLOCK = 34,
    TYPE_VOICE_SENTENCE = 35,
    TYPE_PAGE = 41,
    TYPE_VERIFY_PAGE = 43,
    TYPE_VSENTENCE_VAR = 46,
    TYPE_FAX_REQUEST = 52,
    TYPE_BOOLEAN = 53,
    TYPE_ADDR_PARMS = 55,
    TYPE_ADDR_FPARM = 56,
    TYPE_CALL_INFO = 62,
    TYPE_LIBRARY = 65,
    TYPE_HEADER = 66,
    TYPE_FIRST_USER_STRUCT = 100,
    SYMBOL_TREE_COUNT = 64,  // one tree per built-in type code 0..63
};

#pragma pack(push, 1)

// One node of a name tree. The node header (links and the header word) comes
// first; the payload from Name to the end is what a revival or a rename copies.
struct Symbol {
    Symbol* left;     // subtree of smaller names
    Symbol* right;    // subtree of greater names
    uint16_t Header;  // low 14 bits: payload size (60); top 2 bits: balance
    char Name[SYMBOL_NAME_SIZE];  // page-local names are "Page$Name"
    int16_t Size;          // byte size of a string variable; 1 for others
    int16_t Type;          // data type code
    int16_t IsStructType;  // 1 when the type is a structure type
    int16_t Invisible;     // 1 hides the symbol from lists and palettes
    int16_t CanDelete;     // 0 protects it from deletion by name
    int16_t RefCnt;        // references from block fields, sentences, documents; never below 0
    int32_t NotInCode;     // non-zero: the run-time system declares it; the source leaves it out
    int16_t Deleted;       // 1 marks a tombstone
    void* Variable;        // the value or definition record, owned; null when none
    int16_t Scope;         // 1 page-local, 2 page parameter, 3 global; a sentence's number
    int16_t ArraySize;     // number of elements
    int16_t IsConst;       // 1 for a named constant
};

// A reference to a variable, a member, an array element or a constant. Its
// pointer fields are handles of this module (0 is none) so that the 18 bytes
// hold in every build.
struct SymbolRef {
    ZelHandleType SymbolPtr;  // the symbol referred to
    int16_t StructMemNum;     // member number, 0 for none
    ZelHandleType ConstPtr;   // constant value buffer, or unresolved reference text
    int16_t ConstType;        // data type of the constant; 0 for text or nothing
    ZelHandleType ArrayIndex; // the index's own SymbolRef
    int16_t Struct2MemNum;    // member number within the member, 0 for none
};

#pragma pack(pop)

static_assert(sizeof(SymbolRef) == 18, "a reference slot is 18 bytes");
static_assert(offsetof(SymbolRef, ConstPtr) == 6, "constant handle at bytes 6..9 of the slot");
static_assert(offsetof(Symbol, Name) == 2 * sizeof(void*) + 2, "the payload follows the node header");
#if defined(_WIN64)
static_assert(sizeof(Symbol) == 82, "symbol node with 64-bit links and value pointer");
#else
static_assert(sizeof(Symbol) == 70, "symbol node is 70 bytes");
static_assert(sizeof(Symbol) - offsetof(Symbol, Name) == SYMBOL_PAYLOAD_SIZE, "symbol payload is 60 bytes");
#endif

// Selects the trees that FindSymbolOfTypes searches.
struct SymbolTypeFilter {
    uint32_t mask0;  // bit t: built-in type t (0-31); in mode 2 also user structure 100+t
    uint32_t mask1;  // bit t: built-in type 32+t; in mode 2 also user structure 132+t
    int16_t mode;    // -1 every user structure; 1 one; 2 chosen by masks or byte size; else none
    int16_t value;   // the structure id (mode 1) or the byte size (mode 2)
};

// The filter that searches every tree but the library and header trees.
inline SymbolTypeFilter AllTypesFilter()
{
    return SymbolTypeFilter{0xFFFFFFFFu, 0xFFFFFFFFu, -1, 0};
}

inline int GetSymbolBalance(const Symbol* p) { return p->Header >> 14; }
inline void SetSymbolBalance(Symbol* p, int balance)
{
    p->Header = static_cast<uint16_t>((p->Header & 0x3FFF) | (balance << 14));
}
inline int GetSymbolPayloadSize(const Symbol* p) { return p->Header & 0x3FFF; }
