// Height-balanced name trees: find, insert with rotations, replace in place.
#include "symtree.h"

#include <new>

namespace {

bool IsPlainName(const char* name)
{
    for (; *name != '\0'; ++name) {
        const char c = *name;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A tree step compares with lstrcmpA through here: most names are plain ones,
// which are ordered without a call into the locale tables.
int CompareNames(SymbolNameCompare compare, const char* a, const char* b)
{
    return compare == lstrcmpA ? PlainNameCompare(a, b) : compare(a, b);
}

struct Insertion {
    Symbol* node;
    SymbolNameCompare compare;
    const char* existing;  // name of the equal node met, if any
};

// The left subtree of *link grew past the right one by two: rotate right.
void RebalanceLeft(Symbol** link)
{
    Symbol* p = *link;
    Symbol* l = p->left;
    if (GetSymbolBalance(l) == BALANCE_LEFT_HIGH) {
        p->left = l->right;
        l->right = p;
        SetSymbolBalance(p, BALANCE_EVEN);
        SetSymbolBalance(l, BALANCE_EVEN);
        *link = l;
        return;
    }
    Symbol* r = l->right;
    int rb = GetSymbolBalance(r);
    l->right = r->left;
    p->left = r->right;
    r->left = l;
    r->right = p;
    SetSymbolBalance(p, rb == BALANCE_LEFT_HIGH ? BALANCE_RIGHT_HIGH : BALANCE_EVEN);
    SetSymbolBalance(l, rb == BALANCE_RIGHT_HIGH ? BALANCE_LEFT_HIGH : BALANCE_EVEN);
    SetSymbolBalance(r, BALANCE_EVEN);
    *link = r;
}

// The mirror image of RebalanceLeft.
void RebalanceRight(Symbol** link)
{
    Symbol* p = *link;
    Symbol* rc = p->right;
    if (GetSymbolBalance(rc) == BALANCE_RIGHT_HIGH) {
        p->right = rc->left;
        rc->left = p;
        SetSymbolBalance(p, BALANCE_EVEN);
        SetSymbolBalance(rc, BALANCE_EVEN);
        *link = rc;
        return;
    }
    Symbol* r = rc->left;
    int rb = GetSymbolBalance(r);
    rc->left = r->right;
    p->right = r->left;
    r->right = rc;
    r->left = p;
    SetSymbolBalance(p, rb == BALANCE_RIGHT_HIGH ? BALANCE_LEFT_HIGH : BALANCE_EVEN);
    SetSymbolBalance(rc, rb == BALANCE_LEFT_HIGH ? BALANCE_RIGHT_HIGH : BALANCE_EVEN);
    SetSymbolBalance(r, BALANCE_EVEN);
    *link = r;
}

// Inserts below *link; true when the subtree grew in height.
bool InsertBelow(Symbol** link, Insertion& ins)
{
    Symbol* p = *link;
    if (p == nullptr) {
        ins.node->left = nullptr;
        ins.node->right = nullptr;
        SetSymbolBalance(ins.node, BALANCE_EVEN);
        *link = ins.node;
        return true;
    }
    int c = CompareNames(ins.compare, p->Name, ins.node->Name);
    if (c == 0) {
        ins.existing = p->Name;
        return false;
    }
    if (c > 0) {
        if (!InsertBelow(&p->left, ins))
            return false;
        switch (GetSymbolBalance(p)) {
        case BALANCE_RIGHT_HIGH:
            SetSymbolBalance(p, BALANCE_EVEN);
            return false;
        case BALANCE_EVEN:
            SetSymbolBalance(p, BALANCE_LEFT_HIGH);
            return true;
        default:
            RebalanceLeft(link);
            return false;
        }
    }
    if (!InsertBelow(&p->right, ins))
        return false;
    switch (GetSymbolBalance(p)) {
    case BALANCE_LEFT_HIGH:
        SetSymbolBalance(p, BALANCE_EVEN);
        return false;
    case BALANCE_EVEN:
        SetSymbolBalance(p, BALANCE_RIGHT_HIGH);
        return true;
    default:
        RebalanceRight(link);
        return false;
    }
}

}  // namespace

Symbol* NewSymbolNode()
{
    Symbol* p = new (std::nothrow) Symbol();
    if (p == nullptr)
        return nullptr;
    p->Header = SYMBOL_PAYLOAD_SIZE;
    SetSymbolBalance(p, BALANCE_EVEN);
    p->CanDelete = 1;
    return p;
}

int PlainNameCompare(const char* a, const char* b)
{
    if (!IsPlainName(a) || !IsPlainName(b))
        return lstrcmpA(a, b);
    // Letters by the alphabet whatever their case, digits before letters, a
    // name before its longer ones; among names equal but for case the first
    // difference decides, small letter first.
    int byCase = 0;
    size_t i = 0;
    for (; a[i] != '\0' && b[i] != '\0'; ++i) {
        const char fa = Folded(a[i]);
        const char fb = Folded(b[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        if (byCase == 0 && a[i] != b[i])
            byCase = a[i] >= 'a' ? -1 : 1;
    }
    if (a[i] != '\0')
        return 1;
    if (b[i] != '\0')
        return -1;
    return byCase;
}

Symbol* FindSymbolNode(Symbol* root, const char* name, SymbolNameCompare compare)
{
    Symbol* p = root;
    while (p != nullptr) {
        int c = CompareNames(compare, p->Name, name);
        if (c == 0)
            return p;
        p = c < 0 ? p->right : p->left;
    }
    return nullptr;
}

const char* InsertSymbolNode(Symbol** root, Symbol* node, SymbolNameCompare compare)
{
    Insertion ins{node, compare, nullptr};
    InsertBelow(root, ins);
    return ins.existing;
}

int ReplaceSymbolNode(Symbol** root, Symbol* newNode, const Symbol* oldNode, SymbolNameCompare compare)
{
    Symbol** link = root;
    while (*link != nullptr) {
        Symbol* p = *link;
        int c = CompareNames(compare, p->Name, oldNode->Name);
        if (c == 0) {
            newNode->left = p->left;
            newNode->right = p->right;
            newNode->Header = p->Header;
            *link = newNode;
            return 0;
        }
        link = c < 0 ? &p->right : &p->left;
    }
    return -1;
}

void FreeSymbolTree(Symbol** root)
{
    Symbol* p = *root;
    if (p == nullptr)
        return;
    FreeSymbolTree(&p->left);
    FreeSymbolTree(&p->right);
    delete p;
    *root = nullptr;
}
