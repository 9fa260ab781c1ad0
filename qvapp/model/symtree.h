// Height-balanced name trees of symbol nodes. Nodes are never unlinked one by
// one: a deleted symbol stays in its tree as a tombstone (see define.h).
#pragma once

#include "model/symbol.h"

// Orders names: negative, zero or positive. Every caller passes lstrcmpA, so
// two names are the same name exactly when lstrcmpA says so.
typedef int(WINAPI* SymbolNameCompare)(LPCSTR, LPCSTR);

// The order of lstrcmpA (negative, zero or positive), worked out directly for
// names of ASCII letters, digits, "$", "_" and "." (once checked against
// lstrcmpA in the locale it uses) and left to lstrcmpA for any other. The
// trees use it wherever they are given lstrcmpA.
int PlainNameCompare(const char* a, const char* b);

// A zeroed node: payload size 60, balance even, can-delete 1; null when
// memory is exhausted.
Symbol* NewSymbolNode();
// Makes zeroed memory of a node's size such a node.
Symbol* InitSymbolNode(void* memory);

// The node of that name, tombstones included; null when there is none.
Symbol* FindSymbolNode(Symbol* root, const char* name, SymbolNameCompare compare);

// Inserts the node and rebalances. Null when it was inserted; the name of the
// node already present when the tree holds an equal name (nothing changes).
const char* InsertSymbolNode(Symbol** root, Symbol* node, SymbolNameCompare compare);

// One walk for both: the node of that name, tombstones included, when there
// is one; else the node that make(context) gives (its name already set),
// inserted. Null, with nothing changed, when make gives none. *pInserted is
// true when the node returned was inserted.
Symbol* FindOrInsertSymbolNode(Symbol** root, const char* name, SymbolNameCompare compare,
                               Symbol* (*make)(void* context), void* context, bool* pInserted);

// Puts newNode in the place of the tree node named like oldNode: it takes
// over that node's links and header word. 0, or -1 when no such node exists.
int ReplaceSymbolNode(Symbol** root, Symbol* newNode, const Symbol* oldNode, SymbolNameCompare compare);

// Frees every node, children before their parent, and empties the root. The
// nodes' values are the caller's to release first.
void FreeSymbolTree(Symbol** root);
// The same with nodes that did not come from NewSymbolNode: each is handed
// to `free` once its subtrees are gone, and may be overwritten there.
void FreeSymbolTree(Symbol** root, void (*free)(Symbol* node, void* context), void* context);
