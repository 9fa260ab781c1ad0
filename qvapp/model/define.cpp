// The symbol table: trees by type, page-local visibility, name checks, and
// adding, finding, renaming and deleting symbols.
#include "model/define.h"

#include <cstdint>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "model/app.h"
#include "model/custom.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/sscntrl.h"
#include "model/state.h"
#include "model/symtree.h"
#include "model/sysvar.h"
#include "model/vsent.h"

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the part of the name before its first "$" is the page's name.
bool HasPagePrefix(const char* name, const char* dollar, const char* pageName)
{
    if (pageName == nullptr)
        return false;
    size_t len = static_cast<size_t>(dollar - name);
    return std::strlen(pageName) == len && std::strncmp(name, pageName, len) == 0;
}

bool StartsWith(const char* name, const char* prefix)
{
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Children first, then the node: a callback may change the node's payload.
void WalkPostOrder(Symbol* p, const std::function<void(Symbol*)>& callback)
{
    if (p == nullptr)
        return;
    // The nodes lie apart in memory: the right subtree's root is fetched
    // while the left one is walked.
    __builtin_prefetch(p->right);
    WalkPostOrder(p->left, callback);
    WalkPostOrder(p->right, callback);
    callback(p);
}

Symbol* FirstByNumber(Symbol* p, int number)
{
    if (p == nullptr)
        return nullptr;
    if (p->Scope == number)
        return p;
    if (Symbol* hit = FirstByNumber(p->left, number))
        return hit;
    return FirstByNumber(p->right, number);
}

void CopyPayload(Symbol* pTo, const Symbol* pFrom)
{
    std::memcpy(pTo->Name, pFrom->Name, sizeof(Symbol) - offsetof(Symbol, Name));
}

// The built-in type whose tree the root link is, or -1 for any other tree.
int IndexedType(Symbol* const* ppRoot, TProgram* pProgram)
{
    if (pProgram == nullptr || ppRoot == nullptr)
        return -1;
    const uintptr_t at = reinterpret_cast<uintptr_t>(ppRoot);
    const uintptr_t first = reinterpret_cast<uintptr_t>(pProgram->GetTypeRoot(0));
    if (at < first || (at - first) % sizeof(Symbol*) != 0 || (at - first) / sizeof(Symbol*) >= SYMBOL_TREE_COUNT)
        return -1;
    return static_cast<int>((at - first) / sizeof(Symbol*));
}

// Releases every registration of a tree's nodes and frees them.
void FreeTree(Symbol** ppRoot, TProgram* pProgram)
{
    WalkPostOrder(*ppRoot, [](Symbol* p) { ReleaseHandle(p); });
    FreeProgramSymbolTree(ppRoot, pProgram);
}

// The trees other than the 64 type trees: the variables of each user
// structure type, then the library and header trees.
template <class F>
void ForEachOtherTree(TProgram* pProgram, F f)
{
    for (StructType* s = pProgram->m_pStructs->First; s != nullptr; s = s->NextDef)
        f(&s->root);
    f(&pProgram->m_pLibraryRoot);
    f(&pProgram->m_pHeaderRoot);
}

int AdjustCount(int16_t* pCount, int add)
{
    if (add)
        ++*pCount;
    else if (*pCount > 0)
        --*pCount;
    return 0;
}

}  // namespace

void InitSymbol(Symbol* pRecord, const char* name, int size, int type, int canDelete, int invisible, int scope,
                int arraySize, int isConst)
{
    std::memset(pRecord, 0, sizeof *pRecord);
    pRecord->Header = SYMBOL_PAYLOAD_SIZE;
    SetSymbolBalance(pRecord, BALANCE_EVEN);
    lstrcpynA(pRecord->Name, name, SYMBOL_NAME_SIZE);
    pRecord->Size = static_cast<int16_t>(size);
    pRecord->Type = static_cast<int16_t>(type);
    pRecord->CanDelete = static_cast<int16_t>(canDelete);
    pRecord->Invisible = static_cast<int16_t>(invisible);
    pRecord->Scope = static_cast<int16_t>(scope);
    pRecord->ArraySize = static_cast<int16_t>(arraySize);
    pRecord->IsConst = static_cast<int16_t>(isConst);
}

void SetSymbolStructFlag(Symbol* pRecord, int type)
{
    pRecord->IsStructType = IsStructuredType(type) ? 1 : 0;
}

Symbol** LocateSymbolTree(int type, TProgram* pProgram)
{
    if (pProgram == nullptr || type < 0)
        return nullptr;
    if (type < SYMBOL_TREE_COUNT)
        return pProgram->GetTypeRoot(type);
    if (type == TYPE_LIBRARY)
        return &pProgram->m_pLibraryRoot;
    if (type == TYPE_HEADER)
        return &pProgram->m_pHeaderRoot;
    if (type >= TYPE_FIRST_USER_STRUCT) {
        StructType* pStruct = FindStructTypeById(type, pProgram);
        return pStruct != nullptr ? &pStruct->root : nullptr;
    }
    return nullptr;
}

bool IsSymbolVisible(const Symbol* pSymbol, TProgram* pProgram)
{
    if (pProgram == nullptr || !pProgram->m_bPageCheck)
        return true;
    const char* dollar = std::strchr(pSymbol->Name, '$');
    if (dollar == nullptr)
        return pSymbol->Type != TYPE_POWERBLOCK || pProgram->m_bOnMain;
    if (pProgram->m_bOnMain)
        return false;
    return HasPagePrefix(pSymbol->Name, dollar, pProgram->m_pszCurrentPage);
}

namespace {

Symbol* FindSymbolInTree(Symbol** ppRoot, const char* name, TProgram* pProgram)
{
    if (ppRoot == nullptr || name == nullptr || std::strlen(name) >= SYMBOL_NAME_SIZE)
        return nullptr;
    Symbol* p = FindTreeNode(ppRoot, name, pProgram);
    if (p == nullptr || p->Deleted || !IsSymbolVisible(p, pProgram))
        return nullptr;
    return p;
}

}  // namespace

Symbol* FindTreeNode(Symbol** ppRoot, const char* name, TProgram* pProgram)
{
    // An empty tree, as most are to a search through every type, costs
    // nothing to ask.
    const int type = *ppRoot != nullptr ? IndexedType(ppRoot, pProgram) : -1;
    if (type < 0)
        return FindSymbolNode(*ppRoot, name, lstrcmpA);
    if (Symbol* p = pProgram->m_names.Find(type, name))
        return p;
    // A node found under another spelling that lstrcmpA takes as the same
    // stays out: the index answers only the names its nodes hold.
    Symbol* p = FindSymbolNode(*ppRoot, name, lstrcmpA);
    if (p != nullptr && std::strcmp(p->Name, name) == 0)
        pProgram->m_names.Note(type, p);
    return p;
}

Symbol* FindSymbol(const char* name, int type, TProgram* pProgram)
{
    return FindSymbolInTree(LocateSymbolTree(type, pProgram), name, pProgram);
}

namespace {

// FindSymbolOfTypes, searching in mode -1 the structure types given (all
// whose tree holds the name, in the list's order) or, without them, every one.
Symbol* FindSymbolOfTypesAmong(const char* name, const SymbolTypeFilter& filter, TProgram* pProgram,
                               const std::vector<StructType*>* pWithSymbols)
{
    if (pProgram == nullptr || pProgram->m_pStructs == nullptr)
        return nullptr;
    Symbol* hit = nullptr;
    if (filter.mode == -1) {
        // The symbol of the lowest type number that has one, as a search
        // number by number finds it, in one pass over the types: the type of
        // a number is the first of the list with it.
        const StructType* pBest = nullptr;
        auto consider = [&](StructType* s) {
            if (s->TypeNum < TYPE_FIRST_USER_STRUCT || s->TypeNum >= pProgram->m_pStructs->NextStructNum ||
                (pBest != nullptr && s->TypeNum >= pBest->TypeNum))
                return;
            Symbol* p = FindSymbolInTree(&s->root, name, pProgram);
            if (p != nullptr && FindStructTypeById(s->TypeNum, pProgram) == s) {
                pBest = s;
                hit = p;
            }
        };
        if (pWithSymbols != nullptr) {
            for (StructType* s : *pWithSymbols)
                consider(s);
        } else {
            for (StructType* s = pProgram->m_pStructs->First; s != nullptr; s = s->NextDef)
                consider(s);
        }
    } else if (filter.mode == 1) {
        hit = FindSymbol(name, filter.value, pProgram);
    } else if (filter.mode == 2) {
        for (StructType* s = pProgram->m_pStructs->First; hit == nullptr && s != nullptr; s = s->NextDef) {
            int size = 0;
            StructByteSize(s, &size, pProgram);
            if (IsStructSelected(s->TypeNum, filter) || size == filter.value)
                hit = FindSymbol(name, s->TypeNum, pProgram);
        }
    }
    for (int t = 0; hit == nullptr && t < SYMBOL_TREE_COUNT; ++t) {
        uint32_t mask = t < 32 ? filter.mask0 : filter.mask1;
        if ((mask >> (t % 32)) & 1)
            hit = FindSymbol(name, t, pProgram);
    }
    return hit;
}

}  // namespace

Symbol* FindSymbolOfTypes(const char* name, const SymbolTypeFilter& filter, TProgram* pProgram)
{
    return FindSymbolOfTypesAmong(name, filter, pProgram, nullptr);
}

Symbol* FindSymbolByNumber(int number, int type, TProgram* pProgram)
{
    if (pProgram == nullptr || type < 0 || type >= SYMBOL_TREE_COUNT)
        return nullptr;
    return FirstByNumber(*pProgram->GetTypeRoot(type), number);
}

Symbol* NewProgramSymbolNode(TProgram* pProgram)
{
    void* memory = pProgram->m_SymbolNodes.Take();
    return memory != nullptr ? InitSymbolNode(memory) : nullptr;
}

void FreeProgramSymbolNode(Symbol* pNode, TProgram* pProgram)
{
    if (pProgram->m_SymbolNodes.Holds(pNode))
        pProgram->m_SymbolNodes.Give(pNode);
    else
        delete pNode;
}

void FreeProgramSymbolTree(Symbol** ppRoot, TProgram* pProgram)
{
    FreeSymbolTree(
        ppRoot, [](Symbol* p, void* program) { FreeProgramSymbolNode(p, static_cast<TProgram*>(program)); },
        pProgram);
}

Symbol* AddSymbolNode(const Symbol* pRecord, int type, int countUse, TProgram* pProgram, int* pError)
{
    int dummy;
    int& err = pError != nullptr ? *pError : dummy;
    err = 0;
    Symbol** ppRoot = LocateSymbolTree(type, pProgram);
    if (ppRoot == nullptr) {
        err = -1;
        return nullptr;
    }
    StructType* pStruct = nullptr;
    if (type >= TYPE_FIRST_USER_STRUCT || pRecord->IsStructType)
        pStruct = FindStructTypeById(type, pProgram);
    // The node is made only where the walk finds no node of the name.
    struct Making {
        const Symbol* record;
        TProgram* program;
    } making{pRecord, pProgram};
    const auto make = [](void* context) -> Symbol* {
        const Making* m = static_cast<const Making*>(context);
        Symbol* p = NewProgramSymbolNode(m->program);
        if (p != nullptr)
            CopyPayload(p, m->record);
        return p;
    };
    bool inserted = false;
    Symbol* pNode = FindOrInsertSymbolNode(ppRoot, pRecord->Name, lstrcmpA, make, &making, &inserted);
    if (pNode == nullptr) {
        err = ZEL_E_NO_MEMORY;
        return nullptr;
    }
    const int indexed = IndexedType(ppRoot, pProgram);
    if (!inserted) {
        // A live symbol of the name keeps its node and value: taking it over
        // would orphan its value and every reference to it.
        if (!pNode->Deleted) {
            err = ZEL_E_NAME_IN_USE;
            return nullptr;
        }
        // The revived node takes the record's spelling of the name; a value
        // its deleted symbol still held goes first, or it would stay
        // allocated and registered with nothing to free it.
        if (indexed >= 0)
            pProgram->m_names.Forget(indexed, pNode);
        FreeSymbolValue(pNode, pProgram);
        CopyPayload(pNode, pRecord);
        pNode->Deleted = 0;
    }
    if (indexed >= 0)
        pProgram->m_names.Note(indexed, pNode);
    if (pStruct != nullptr && countUse && (pRecord->IsStructType || type >= TYPE_FIRST_USER_STRUCT))
        ++pStruct->RefCnt;
    return pNode;
}

bool IsSymbolInUse(const Symbol* pSymbol, TProgram* pProgram)
{
    if (pSymbol->RefCnt > 0)
        return true;
    // A block or a page is named beyond the slots (second names, the
    // designer's pages): its own removal lets go of what names it. A
    // library or a header goes with its count, as its removal asks.
    if (pProgram == nullptr || pSymbol->Type == TYPE_POWERBLOCK || pSymbol->Type == TYPE_PAGE ||
        pSymbol->Type == TYPE_VERIFY_PAGE || pSymbol->Type == TYPE_LIBRARY || pSymbol->Type == TYPE_HEADER)
        return false;
    // The count a file gave may be below the uses: they are looked for
    // themselves, so that none is left naming a deleted symbol.
    if (AnyBlockSlotNames(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), pSymbol, pProgram))
        return true;
    bool named = false;
    WalkPostOrder(*pProgram->GetTypeRoot(TYPE_VOICE_SENTENCE), [&](Symbol* p) {
        named = named || (!p->Deleted && VoiceSentenceNames(p, pSymbol));
    });
    return named;
}

int DeleteSymbolByName(const char* name, int type, TProgram* pProgram)
{
    Symbol* p = FindSymbol(name, type, pProgram);
    if (p == nullptr)
        return -1;
    if (IsSymbolInUse(p, pProgram))
        return ZEL_E_IN_USE;
    if (p->CanDelete == 0)
        return ZEL_E_CANT_DELETE;
    p->Deleted = 1;
    FreeSymbolValue(p, pProgram);
    if (type >= TYPE_FIRST_USER_STRUCT) {
        StructType* pStruct = FindStructTypeById(type, pProgram);
        if (pStruct != nullptr && pStruct->RefCnt > 0)
            --pStruct->RefCnt;
    }
    return 0;
}

int RenameSymbol(Symbol* pSymbol, const char* newName, TProgram* pProgram)
{
    int err = CheckNewSymbolName(newName, 30, '_', pProgram, nullptr);
    if (err != 0)
        return err;
    return RenameSymbolNode(pSymbol, newName, pProgram);
}

int RenameSymbolNode(Symbol* pSymbol, const char* newName, TProgram* pProgram)
{
    Symbol** ppRoot = LocateSymbolTree(pSymbol->Type, pProgram);
    if (ppRoot == nullptr)
        return ZEL_E_INTERNAL1;
    // The visibility rules can hide a live symbol of the new name from the
    // check above (a block of Main seen from another page); the tree cannot
    // hold two.
    Symbol* pTaken = FindSymbolNode(*ppRoot, newName, lstrcmpA);
    if (pTaken != nullptr && !pTaken->Deleted)
        return ZEL_E_NAME_IN_USE;
    Symbol* pTombstone = NewProgramSymbolNode(pProgram);
    if (pTombstone == nullptr)
        return ZEL_E_NO_MEMORY;
    CopyPayload(pTombstone, pSymbol);
    pTombstone->Deleted = 1;
    pTombstone->Variable = nullptr;
    // The references follow the renamed node; the old name keeps none of them.
    pTombstone->RefCnt = 0;
    if (ReplaceSymbolNode(ppRoot, pTombstone, pSymbol, lstrcmpA) != 0) {
        FreeProgramSymbolNode(pTombstone, pProgram);
        return ZEL_E_INTERNAL1;
    }
    // The old name is the tombstone's now, the new one the node's.
    const int indexed = IndexedType(ppRoot, pProgram);
    if (indexed >= 0) {
        pProgram->m_names.Forget(indexed, pSymbol);
        pProgram->m_names.Note(indexed, pTombstone);
        if (pTaken != nullptr)
            pProgram->m_names.Forget(indexed, pTaken);
    }
    lstrcpynA(pSymbol->Name, newName, SYMBOL_NAME_SIZE);
    if (indexed >= 0)
        pProgram->m_names.Note(indexed, pSymbol);
    if (pTaken != nullptr) {
        ReplaceSymbolNode(ppRoot, pSymbol, pTaken, lstrcmpA);
        FreeSymbolValue(pTaken, pProgram);
        ReleaseHandle(pTaken);
        FreeProgramSymbolNode(pTaken, pProgram);
    } else {
        InsertSymbolNode(ppRoot, pSymbol, lstrcmpA);
    }
    return 0;
}

int CheckSymbolName(const char* name, int maxLength, char extra, TProgram* pProgram, const NameLookups* pLookups)
{
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, "_") == 0)
        return ZEL_E_INVALID_NAME;
    if (!IsAsciiLetter(name[0]) && name[0] != '_')
        return ZEL_E_INVALID_NAME;
    bool onMain = pProgram == nullptr || pProgram->m_bOnMain;
    const char* dollar = nullptr;
    for (const char* p = name + 1; *p != '\0'; ++p) {
        char c = *p;
        if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_')
            continue;
        if (c == '$' && dollar == nullptr && !onMain) {
            if (!HasPagePrefix(name, p, pProgram->m_pszCurrentPage))
                return ZEL_E_INVALID_NAME;
            dollar = p;
            continue;
        }
        if (c == extra && c != '\0')
            continue;
        return ZEL_E_INVALID_NAME;
    }
    const char* part = dollar != nullptr && pProgram->m_bPageCheck ? dollar + 1 : name;
    if (*part == '\0')
        return ZEL_E_INVALID_NAME;
    if (static_cast<int>(std::strlen(part)) > maxLength)
        return ZEL_E_NAME_TOO_LONG;
    // A page-local name is stored whole: cut to the field it would change
    // page or meet another name.
    if (dollar != nullptr && std::strlen(name) >= SYMBOL_NAME_SIZE)
        return ZEL_E_NAME_TOO_LONG;
    if (IsReservedName(part))
        return ZEL_E_RESERVED_NAME;
    if (IsReservedEventName(name) && FindSymbol(name, TYPE_POWERBLOCK, pProgram) != nullptr)
        return ZEL_E_RESERVED_NAME;
    if (pProgram == nullptr)
        return 0;
    const int structure = pLookups != nullptr ? pLookups->StructureNamed(part) : -1;
    if (structure == 1 || (structure < 0 && FindStructTypeByName(part, pProgram) != nullptr))
        return ZEL_E_STRUCT_EXISTS;
    const int custom = pLookups != nullptr ? pLookups->CustomNamed(part) : -1;
    if (custom == 1 || (custom < 0 && FindCustomBlockName(pProgram->m_pCustomNames, part) != nullptr))
        return ZEL_E_CUSTOM_EXISTS;
    return 0;
}

int CheckNewSymbolName(const char* name, int maxLength, char extra, TProgram* pProgram, const NameLookups* pLookups)
{
    int err = CheckSymbolName(name, maxLength, extra, pProgram, pLookups);
    if (err != 0)
        return err;
    if (pProgram == nullptr)
        return 0;
    // A name is taken whatever page is current: a block of Main, seen from
    // no other page, still holds its name there, and a page-local name is
    // given whole.
    TProgram::DisableSymbolPageCheck unchecked(pProgram);
    const std::vector<StructType*>* pWithSymbols = pLookups != nullptr ? pLookups->StructuresHolding(name) : nullptr;
    if (FindSymbolOfTypesAmong(name, AllTypesFilter(), pProgram, pWithSymbols) != nullptr)
        return ZEL_E_NAME_IN_USE;
    return 0;
}

int CheckPageNameFree(const char* name, TProgram* pProgram)
{
    if (pProgram == nullptr || name == nullptr)
        return 0;
    if (FindStructTypeByName(name, pProgram) != nullptr)
        return ZEL_E_STRUCT_EXISTS;
    if (FindCustomBlockName(pProgram->m_pCustomNames, name) != nullptr)
        return ZEL_E_CUSTOM_EXISTS;
    TProgram::DisableSymbolPageCheck unchecked(pProgram);
    if (FindSymbolOfTypes(name, AllTypesFilter(), pProgram) != nullptr)
        return ZEL_E_NAME_IN_USE;
    return 0;
}

int CheckNewPageName(const char* name, char extra, bool free, TProgram* pProgram)
{
    if (name == nullptr || std::strchr(name, '$') != nullptr)
        return ZEL_E_INVALID_NAME;
    // The length is left to the page's own rule and its own message.
    if (const int code = CheckSymbolName(name, INT_MAX, extra, pProgram, nullptr))
        return code;
    return free ? CheckPageNameFree(name, pProgram) : 0;
}

int CheckSystemVariableName(const char* name, int type, TProgram* pProgram)
{
    if (name == nullptr || std::strchr(name, '$') != nullptr || type == TYPE_LIBRARY || type == TYPE_HEADER ||
        SystemVariableType(name) < 0)
        return 0;
    // While a symbol holds the name, the name is in use and the ordinary
    // check says so; only the name a forced delete freed is refused here.
    if (pProgram != nullptr) {
        TProgram::DisableSymbolPageCheck off(pProgram);
        if (FindSymbolOfTypes(name, AllTypesFilter(), pProgram) != nullptr)
            return 0;
    }
    return ZEL_E_RESERVED_NAME;
}

Symbol* AddBlockSymbol(const char* name, TProgram* pProgram)
{
    Symbol record;
    InitSymbol(&record, name, 1, TYPE_POWERBLOCK, 0, 0, 0, 0, 0);
    return AddSymbolNode(&record, TYPE_POWERBLOCK, 0, pProgram, nullptr);
}

int GetSymbolValueSize(const Symbol* pSymbol, TProgram* pProgram)
{
    if (pSymbol->Type == TYPE_STRING)
        return pSymbol->Size;
    return GetDataTypeSize(pSymbol->Type, pProgram);
}

char* PagePartOfName(const char* name, char* buffer)
{
    buffer[0] = '\0';
    const char* dollar = std::strchr(name, '$');
    if (dollar == nullptr)
        return nullptr;
    size_t len = static_cast<size_t>(dollar - name);
    if (len >= SYMBOL_NAME_SIZE)
        len = SYMBOL_NAME_SIZE - 1;
    std::memcpy(buffer, name, len);
    buffer[len] = '\0';
    return buffer;
}

void CollectSymbolsWithPrefix(std::vector<Symbol*>& list, const char* prefix, TProgram* pProgram)
{
    if (pProgram == nullptr || pProgram->m_pStructs == nullptr)
        return;
    auto collect = [&](Symbol* p) {
        if (StartsWith(p->Name, prefix))
            list.push_back(p);
    };
    for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
        WalkPostOrder(*pProgram->GetTypeRoot(t), collect);
    for (StructType* s = pProgram->m_pStructs->First; s != nullptr; s = s->NextDef)
        WalkPostOrder(s->root, collect);
}

void ForEachSymbolNode(Symbol* root, const std::function<void(Symbol*)>& callback)
{
    WalkPostOrder(root, callback);
}

void ForEachSymbolInNameOrder(Symbol* root, const std::function<void(Symbol*)>& callback)
{
    // Iterative: a tree read from a file is as deep as its balance allows,
    // but the walk needs no recursion for it.
    std::vector<Symbol*> pending;
    for (Symbol* p = root; p != nullptr || !pending.empty();) {
        if (p != nullptr) {
            pending.push_back(p);
            p = p->left;
            continue;
        }
        p = pending.back();
        pending.pop_back();
        callback(p);
        p = p->right;
    }
}

void DeleteSymbolsWithPrefix(Symbol* root, const char* prefix, TProgram* pProgram)
{
    WalkPostOrder(root, [prefix, pProgram](Symbol* p) {
        if (StartsWith(p->Name, prefix)) {
            p->Deleted = 1;
            FreeSymbolValue(p, pProgram);
        }
    });
}

bool AnySymbolReferenced(Symbol* root, const char* name)
{
    bool found = false;
    WalkPostOrder(root, [&](Symbol* p) {
        if (p->RefCnt > 0 && lstrcmpiA(p->Name, name) == 0)
            found = true;
    });
    return found;
}

void CollectSymbolNames(Symbol* root, std::vector<const char*>& list)
{
    WalkPostOrder(root, [&](Symbol* p) {
        if (!p->Deleted)
            list.push_back(p->Name);
    });
}

int AdjustSymbolRefCount(const SymbolRef* pRef, int add, TProgram* pProgram)
{
    if (pRef->SymbolPtr == 0)
        return 0;
    Symbol* pSymbol = static_cast<Symbol*>(ResolveHandle(pRef->SymbolPtr, ZelHandleKind::Symbol));
    if (pSymbol == nullptr)
        return 0;
    AdjustCount(&pSymbol->RefCnt, add);
    if (pRef->StructMemNum == 0)
        return 0;
    StructMember* pMember = FindMemberByNumber(pSymbol->Type, pRef->StructMemNum, pProgram);
    if (pMember == nullptr)
        return -1;
    if (pRef->Struct2MemNum == 0)
        return AdjustCount(&pMember->RefCnt, add);
    if (!IsStructuredType(pMember->Type))
        return -1;
    StructMember* pInner = FindMemberByNumber(pMember->Type, pRef->Struct2MemNum, pProgram);
    if (pInner == nullptr)
        return -1;
    return AdjustCount(&pInner->RefCnt, add);
}

ZelHandleType HandleOfSymbol(Symbol* pSymbol, TProgram* pProgram)
{
    return MakeHandle(pSymbol, ZelHandleKind::Symbol, pProgram);
}

// A value is one block of the C heap; parts that a value owns besides are
// released by its owner's routines before this.
void FreeSymbolValue(Symbol* pSymbol, TProgram* pProgram)
{
    if (pSymbol->Variable == nullptr)
        return;
    if (pSymbol->Type == TYPE_PAGE || pSymbol->Type == TYPE_VERIFY_PAGE) {
        FreePageRecord(pSymbol);
        return;
    }
    if (pSymbol->Type == TYPE_VOICE_SENTENCE) {
        FreeVoiceSentenceData(pSymbol, pProgram);
        return;
    }
    if (pSymbol->Type == TYPE_FAX_DOCUMENT) {
        // The editors closed are those of the document's own program.
        if (pProgram != nullptr)
            pProgram->CloseFaxEditors();
        ForgetFaxEditors(static_cast<FaxDocument*>(pSymbol->Variable));
    }
    if (pSymbol->Type == TYPE_POWERBLOCK) {
        // With the parts of its own that are registered.
        PowerBlockData* pBlock = static_cast<PowerBlockData*>(pSymbol->Variable);
        FreeBlockComment(pBlock, pProgram);
        FreeOwnVerifyTable(pBlock);
        FreeBlockImage(pBlock, pProgram);
        pSymbol->Variable = nullptr;
        return;
    }
    ReleaseHandle(pSymbol->Variable);
    std::free(pSymbol->Variable);
    pSymbol->Variable = nullptr;
}

void FreeAllSymbolData(TProgram* pProgram)
{
    auto freeValue = [pProgram](Symbol* p) {
        if (p->Type == TYPE_PAGE || p->Type == TYPE_VERIFY_PAGE) {
            FreePageRecord(p);
        } else if (p->Type == TYPE_VOICE_SENTENCE) {
            FreeVoiceSentenceData(p, pProgram);
        } else if (p->Type == TYPE_POWERBLOCK) {
            FreeSymbolValue(p, pProgram);
        } else if (p->Variable != nullptr) {
            if (p->Type == TYPE_FAX_DOCUMENT)
                ForgetFaxEditors(static_cast<FaxDocument*>(p->Variable));
            ReleaseHandle(p->Variable);
            std::free(p->Variable);
            p->Variable = nullptr;
        }
    };
    for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
        WalkPostOrder(*pProgram->GetTypeRoot(t), freeValue);
    ForEachOtherTree(pProgram, [&](Symbol** ppRoot) { WalkPostOrder(*ppRoot, freeValue); });
}

void DeleteAllSymbolTrees(TProgram* pProgram)
{
    pProgram->m_names.Clear();
    for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
        FreeTree(pProgram->GetTypeRoot(t), pProgram);
    ForEachOtherTree(pProgram, [pProgram](Symbol** ppRoot) { FreeTree(ppRoot, pProgram); });
}
