// Height-balanced name trees: find, insert with rotations, replace in place.
#include "model/symtree.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

// The order of lstrcmpA for names of ASCII letters, digits, "$", "_" and
// ".", worked out once from lstrcmpA itself: each such character gets the
// rank of its one-character text among the others (a letter's two cases one
// rank). Two such names are then ordered by their ranks, a name before its
// longer ones, and among names equal but for case by the first difference,
// small letter first. Before it is used the order is checked against
// lstrcmpA on every name of one and two of those characters in a row; where
// the locale orders otherwise (a letter pair sorted as one, a sign it
// passes over) every name is left to lstrcmpA.
struct NameOrder {
    uint8_t rank[256];  // 0: a character left to lstrcmpA
    bool usable;
};

bool IsSmallLetter(char c) { return c >= 'a' && c <= 'z'; }

int RankedCompare(const NameOrder& order, const char* a, const char* b)
{
    int byCase = 0;
    size_t i = 0;
    for (; a[i] != '\0' && b[i] != '\0'; ++i) {
        const uint8_t ra = order.rank[static_cast<unsigned char>(a[i])];
        const uint8_t rb = order.rank[static_cast<unsigned char>(b[i])];
        if (ra != rb)
            return ra < rb ? -1 : 1;
        // The same rank and another character: the other case of the letter.
        if (byCase == 0 && a[i] != b[i])
            byCase = IsSmallLetter(a[i]) ? -1 : 1;
    }
    if (a[i] != '\0')
        return 1;
    if (b[i] != '\0')
        return -1;
    return byCase;
}

NameOrder MakeNameOrder()
{
    NameOrder order = {};
    char ranked[40];
    int count = 0;
    for (const char c : {'$', '_', '.'})
        ranked[count++] = c;
    for (char c = '0'; c <= '9'; ++c)
        ranked[count++] = c;
    for (char c = 'a'; c <= 'z'; ++c)
        ranked[count++] = c;
    const auto one = [](char c, char* text) {
        text[0] = c;
        text[1] = '\0';
        return text;
    };
    // Ranked by lstrcmpA, by insertion: a few dozen characters.
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0; --j) {
            char x[2], y[2];
            if (lstrcmpA(one(ranked[j - 1], x), one(ranked[j], y)) <= 0)
                break;
            std::swap(ranked[j - 1], ranked[j]);
        }
    }
    for (int i = 0; i < count; ++i) {
        char x[2], y[2];
        // A character lstrcmpA passes over, or two it takes as one.
        if (lstrcmpA(one(ranked[i], x), "") <= 0 || (i > 0 && lstrcmpA(one(ranked[i - 1], y), x) >= 0))
            return order;
        order.rank[static_cast<unsigned char>(ranked[i])] = static_cast<uint8_t>(i + 1);
        if (IsSmallLetter(ranked[i]))
            order.rank[static_cast<unsigned char>(ranked[i] - 'a' + 'A')] = static_cast<uint8_t>(i + 1);
    }
    // Every text of one and two characters, in the ranked order: each must
    // come before the next by lstrcmpA too.
    char chars[72];
    int n = 0;
    for (int c = 1; c < 256; ++c) {
        if (order.rank[c] != 0)
            chars[n++] = static_cast<char>(c);
    }
    static char texts[72 * 72 + 72][3];
    static uint16_t sorted[72 * 72 + 72];
    int total = 0;
    for (int i = 0; i < n; ++i) {
        texts[total][0] = chars[i];
        texts[total][1] = '\0';
        ++total;
        for (int j = 0; j < n; ++j) {
            texts[total][0] = chars[i];
            texts[total][1] = chars[j];
            texts[total][2] = '\0';
            ++total;
        }
    }
    for (int i = 0; i < total; ++i)
        sorted[i] = static_cast<uint16_t>(i);
    std::sort(sorted, sorted + total,
              [&](uint16_t x, uint16_t y) { return RankedCompare(order, texts[x], texts[y]) < 0; });
    for (int i = 1; i < total; ++i) {
        if (lstrcmpA(texts[sorted[i - 1]], texts[sorted[i]]) >= 0)
            return order;
    }
    order.usable = true;
    return order;
}

const NameOrder& TheNameOrder()
{
    static const NameOrder s_order = MakeNameOrder();
    return s_order;
}

bool IsRanked(const NameOrder& order, const char* name)
{
    for (; *name != '\0'; ++name) {
        if (order.rank[static_cast<unsigned char>(*name)] == 0)
            return false;
    }
    return true;
}

// A tree step compares with lstrcmpA through here: most names are plain ones,
// which are ordered without a call into the locale tables.
int CompareNames(SymbolNameCompare compare, const char* a, const char* b)
{
    return compare == lstrcmpA ? PlainNameCompare(a, b) : compare(a, b);
}

struct Insertion {
    Symbol* node;  // null: made by `make` once the place is found
    const char* name;
    SymbolNameCompare compare;
    Symbol* existing;  // the equal node met, if any
    Symbol* (*make)(void* context);
    void* context;
    bool afterAll;  // the name follows every name of the tree: each step goes right
};

// Whether the name follows the greatest name of the tree. A file gives each
// tree's names in their order, so that most insertions of a read go to the
// end of the tree: the walk down its right edge then compares no name.
bool FollowsEveryName(const Symbol* root, const char* name, SymbolNameCompare compare)
{
    if (root == nullptr)
        return false;
    while (root->right != nullptr)
        root = root->right;
    return CompareNames(compare, root->Name, name) < 0;
}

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
        if (ins.node == nullptr)
            ins.node = ins.make(ins.context);
        if (ins.node == nullptr)
            return false;
        ins.node->left = nullptr;
        ins.node->right = nullptr;
        SetSymbolBalance(ins.node, BALANCE_EVEN);
        *link = ins.node;
        return true;
    }
    const int c = ins.afterAll ? -1 : CompareNames(ins.compare, p->Name, ins.name);
    if (c == 0) {
        ins.existing = p;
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
    return p != nullptr ? InitSymbolNode(p) : nullptr;
}

Symbol* InitSymbolNode(void* memory)
{
    Symbol* p = static_cast<Symbol*>(memory);
    p->Header = SYMBOL_PAYLOAD_SIZE;
    SetSymbolBalance(p, BALANCE_EVEN);
    p->CanDelete = 1;
    return p;
}

int PlainNameCompare(const char* a, const char* b)
{
    const NameOrder& order = TheNameOrder();
    if (!order.usable)
        return lstrcmpA(a, b);
    // The common start first: the same characters have the same rank, and
    // each needs only to be one that has a rank. Two equal names are equal
    // to lstrcmpA whatever they hold.
    size_t i = 0;
    for (; a[i] == b[i]; ++i) {
        if (a[i] == '\0')
            return 0;
        if (order.rank[static_cast<unsigned char>(a[i])] == 0)
            return lstrcmpA(a, b);
    }
    // Then one pass: the first difference of ranks is kept while both names
    // are read to their ends, since a character left to lstrcmpA anywhere in
    // either name leaves the whole comparison to it.
    int byRank = 0;
    int byCase = 0;
    for (; a[i] != '\0' && b[i] != '\0'; ++i) {
        const uint8_t ra = order.rank[static_cast<unsigned char>(a[i])];
        const uint8_t rb = order.rank[static_cast<unsigned char>(b[i])];
        if (ra == 0 || rb == 0)
            return lstrcmpA(a, b);
        if (byRank == 0) {
            if (ra != rb)
                byRank = ra < rb ? -1 : 1;
            else if (byCase == 0 && a[i] != b[i])
                byCase = IsSmallLetter(a[i]) ? -1 : 1;
        }
    }
    if (!IsRanked(order, a + i) || !IsRanked(order, b + i))
        return lstrcmpA(a, b);
    if (byRank != 0)
        return byRank;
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
    Insertion ins{node, node->Name, compare, nullptr, nullptr, nullptr, false};
    ins.afterAll = FollowsEveryName(*root, node->Name, compare);
    InsertBelow(root, ins);
    return ins.existing != nullptr ? ins.existing->Name : nullptr;
}

Symbol* FindOrInsertSymbolNode(Symbol** root, const char* name, SymbolNameCompare compare,
                               Symbol* (*make)(void* context), void* context, bool* pInserted)
{
    Insertion ins{nullptr, name, compare, nullptr, make, context, FollowsEveryName(*root, name, compare)};
    InsertBelow(root, ins);
    *pInserted = ins.existing == nullptr && ins.node != nullptr;
    return ins.existing != nullptr ? ins.existing : ins.node;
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
    FreeSymbolTree(
        root, [](Symbol* node, void*) { delete node; }, nullptr);
}

void FreeSymbolTree(Symbol** root, void (*free)(Symbol* node, void* context), void* context)
{
    Symbol* p = *root;
    if (p == nullptr)
        return;
    FreeSymbolTree(&p->left, free, context);
    FreeSymbolTree(&p->right, free, context);
    *root = nullptr;
    free(p, context);
}
