// The symbol table of a program: one name tree per data type and per user
// structure type, the name rules of the model (valid, reserved, page-local
// names), and the operations that find, add, rename and delete symbols.
//
// Every operation takes the program last; null means the current program.
// Deleting never unlinks a node: it leaves a tombstone, so that a symbol's
// address stays valid until the program is cleared; adding the name again
// revives the tombstone in place.
#pragma once

#include <functional>
#include <vector>

#include "model/symbol.h"

struct StructType;
class TProgram;

// Fills a fresh record: zeroed, header word set, the given fields set.
void InitSymbol(Symbol* pRecord, const char* name, int size, int type, int canDelete, int invisible, int scope,
                int arraySize, int isConst);
// IsStructType from the type: 1 for user structures, else the type's structured flag.
void SetSymbolStructFlag(Symbol* pRecord, int type);

// The root link of the tree of a type, or null when the type has no tree.
Symbol** LocateSymbolTree(int type, TProgram* pProgram);

// The node of that name in the tree, tombstones included, as FindSymbolNode
// gives it; a program's type trees answer through the program's name index.
Symbol* FindTreeNode(Symbol** ppRoot, const char* name, TProgram* pProgram);

// Whether the page check lets the current page see the symbol.
bool IsSymbolVisible(const Symbol* pSymbol, TProgram* pProgram);

// The live, visible symbol of that name and type, or null.
Symbol* FindSymbol(const char* name, int type, TProgram* pProgram);
// The first live, visible symbol of that name in the trees the filter selects.
Symbol* FindSymbolOfTypes(const char* name, const SymbolTypeFilter& filter, TProgram* pProgram);
// The first symbol in pre-order of a built-in type's tree whose Scope is the
// number, tombstones included.
Symbol* FindSymbolByNumber(int number, int type, TProgram* pProgram);

// A node for one of the program's trees, from its store (app.h): zeroed,
// payload size 60, balance even, can-delete 1; null without memory.
Symbol* NewProgramSymbolNode(TProgram* pProgram);
// Gives back a node that has left the program's trees (its handle ended).
void FreeProgramSymbolNode(Symbol* pNode, TProgram* pProgram);
// Frees every node of one of the program's trees, children before their
// parent, and empties the root; the nodes' values and handles are gone.
void FreeProgramSymbolTree(Symbol** ppRoot, TProgram* pProgram);

// Whether the symbol is used: its count says so, or, for what is no block
// or page, a block's slot or a voice sentence names it.
bool IsSymbolInUse(const Symbol* pSymbol, TProgram* pProgram);

// Puts a filled record into the tree of the type: revives a tombstone of its
// name, else inserts a new node. Null when the type has no tree (*pError -1),
// memory runs out (-102) or a live symbol already has the name (-168): such a
// symbol is never replaced.
Symbol* AddSymbolNode(const Symbol* pRecord, int type, int countUse, TProgram* pProgram,
                      int* pError);
// 0; -1 not found; -109 still referenced; -110 protected.
int DeleteSymbolByName(const char* name, int type, TProgram* pProgram);
// Renames in place (references follow); the old name is left as a tombstone.
// 0, a name error, -168 taken, -157 no tree, -102 out of memory.
int RenameSymbol(Symbol* pSymbol, const char* newName, TProgram* pProgram);
// The rename alone, for a caller that checked the name itself: 0, -168 when
// the tree holds a live symbol of the name, -102, -157.
int RenameSymbolNode(Symbol* pSymbol, const char* newName, TProgram* pProgram);

// What the name checks look up in the program's lists, answered from indexes
// a caller keeps while nothing changes those lists (a reader over a section):
// each list is then looked up, not walked, for every name checked.
class NameLookups {
public:
    virtual ~NameLookups() = default;
    // 1 a structure type / custom PowerBlock has the name, 0 none has, -1
    // the index cannot tell (the list is walked).
    virtual int StructureNamed(const char* name) const = 0;
    virtual int CustomNamed(const char* name) const = 0;
    // The user structure types whose tree holds a node of the name (live or
    // not), in the list's order; null: the index cannot tell (every user
    // structure type is searched).
    virtual const std::vector<StructType*>* StructuresHolding(const char* name) const = 0;
};

// 0 or -103, -148, -149, -167, -171.
int CheckSymbolName(const char* name, int maxLength, char extra, TProgram* pProgram,
                    const NameLookups* pLookups);
// As CheckSymbolName, then -168 when any symbol already has the name,
// whatever page is current.
int CheckNewSymbolName(const char* name, int maxLength, char extra, TProgram* pProgram,
                       const NameLookups* pLookups);
// Whether a new page may take the name, which is otherwise taken as given:
// 0, or -167 for a structure's name, -171 for a custom PowerBlock's, -168
// when any symbol has it.
int CheckPageNameFree(const char* name, TProgram* pProgram);
// The rules a new or renamed page's name keeps whatever page is current,
// those of a global name (no "$"; its length is the page's own rule,
// PageNameFits), with `extra` allowed besides: 0 or the name check's code;
// with `free`, then CheckPageNameFree's.
int CheckNewPageName(const char* name, char extra, bool free, TProgram* pProgram);
// ZEL_E_RESERVED_NAME when a new global name (without "$", of any type but
// a library's or a header's) is that of a system variable a forced delete
// took: the next read would make the variable again beside it, or leave a
// page or a block of Main of its name out. 0 while a symbol holds the name
// (the name check then says it is in use), and for every other name.
int CheckSystemVariableName(const char* name, int type, TProgram* pProgram);

// A new PowerBlock symbol (type 34, size 1, undeletable by name), or null.
Symbol* AddBlockSymbol(const char* name, TProgram* pProgram);
// Size for a string, else the size of a value of the type.
int GetSymbolValueSize(const Symbol* pSymbol, TProgram* pProgram);
// Copies the part of the name before "$" into the buffer (32 bytes) and
// returns it; an empty buffer and null when the name has no "$".
char* PagePartOfName(const char* name, char* buffer);

// Every symbol, tombstones included, whose name starts with the prefix: the
// 64 type trees in type order, then the structure-variable trees in list
// order; children before their node.
void CollectSymbolsWithPrefix(std::vector<Symbol*>& list, const char* prefix, TProgram* pProgram);
// Calls the callback for every node of the tree, children first.
void ForEachSymbolNode(Symbol* root, const std::function<void(Symbol*)>& callback);
// Every node of the tree in the order of its names, tombstones included:
// an order fixed by the names alone, whatever shape insertions and
// deletions gave the tree, for what a save writes.
void ForEachSymbolInNameOrder(Symbol* root, const std::function<void(Symbol*)>& callback);
// Tombstones every symbol whose name starts with the prefix and frees its
// value; no reference or protection check.
void DeleteSymbolsWithPrefix(Symbol* root, const char* prefix, TProgram* pProgram);
// Whether a symbol of that name (case aside, tombstones included) is referenced.
bool AnySymbolReferenced(Symbol* root, const char* name);
// The names of the live symbols of the tree.
void CollectSymbolNames(Symbol* root, std::vector<const char*>& list);

// A letter of the names of the run-time language: ASCII only, whatever the
// code page.
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Adds (add set) or removes one reference on what the slot names; 0, or -1
// when a member is missing. Never takes a count below 0.
int AdjustSymbolRefCount(const SymbolRef* pRef, int add, TProgram* pProgram);

// The symbol's handle, registering the node for its program.
ZelHandleType HandleOfSymbol(Symbol* pSymbol, TProgram* pProgram);

// Frees a symbol's value and clears the pointer; a fax document's editors of
// the current program are closed first.
void FreeSymbolValue(Symbol* pSymbol, TProgram* pProgram);
// Frees every value and then every node of every tree of the program.
void FreeAllSymbolData(TProgram* pProgram);
void DeleteAllSymbolTrees(TProgram* pProgram);

// The reserved words: the run-time language's words and two per block type.
bool IsReservedName(const char* name);
// "HUNGUP", "ERROR", "TONE", "STOPPED", "SILENCE", "Continue", compared on the
// part after the first "$".
bool IsReservedEventName(const char* name);
// Adds a block type's code name and its upper-case copy; false when the table
// would reach its capacity of 2048.
bool AddReservedBlockName(const char* codeName);
// Appends two words the caller keeps alive; false when the table would reach
// its capacity.
bool AddReservedWordPair(const char* word, const char* upper);
// Sorts the table for the binary search; once, after every block type is registered.
void SortReservedWords();
int ReservedWordCount();
