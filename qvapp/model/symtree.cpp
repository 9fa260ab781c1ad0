// Height-balanced name trees: find, insert with rotations, replace in place.
#include "model/symtree.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// The order of lstrcmpA for names of ASCII letters, digits, "$", "_" and
// ".", worked out once from lstrcmpA itself: each such character gets the
// rank of its one-character text among the others (a letter's two cases one
// rank). An accented letter above 127 takes its letter's rank and an accent
// of its own, as the platform's sort key weighs it (a letter without an
// accent has the least). Two such names are then ordered by their ranks, a
// name before its longer ones, among names of the same ranks by the first
// difference of accents, and then of case, small letter first. Before it
// is used the order is checked against lstrcmpA on every name of one and
// two of those characters in a row; where the locale orders otherwise (a
// letter pair sorted as one, a sign it passes over) every name is left to
// lstrcmpA.
struct NameOrder {
    uint8_t rank[256];    // 0: a character left to lstrcmpA
    uint8_t accent[256];  // the diacritic weight, among characters of one rank
    bool capital[256];
    bool usable;
};

bool IsSmallLetter(char c) { return c >= 'a' && c <= 'z'; }

int RankedCompare(const NameOrder& order, const char* a, const char* b)
{
    int byAccent = 0;
    int byCase = 0;
    size_t i = 0;
    for (; a[i] != '\0' && b[i] != '\0'; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        const uint8_t ra = order.rank[ca];
        const uint8_t rb = order.rank[cb];
        if (ra != rb)
            return ra < rb ? -1 : 1;
        // The same rank and another character: another accent or case.
        if (byAccent == 0 && order.accent[ca] != order.accent[cb])
            byAccent = order.accent[ca] < order.accent[cb] ? -1 : 1;
        if (byCase == 0 && order.capital[ca] != order.capital[cb])
            byCase = order.capital[ca] ? 1 : -1;
    }
    if (a[i] != '\0')
        return 1;
    if (b[i] != '\0')
        return -1;
    return byAccent != 0 ? byAccent : byCase;
}

// The weights of a one-character text by the platform's sort key: one
// primary weight (two bytes), its diacritic and case weight (2 where the key
// leaves them out), nothing of the last levels. False for any other key.
bool OneWeight(char c, uint8_t primary[2], uint8_t* pDiacritic, uint8_t* pCase)
{
    const char text[2] = {c, '\0'};
    unsigned char key[64];
    const int n = LCMapStringA(GetThreadLocale(), LCMAP_SORTKEY, text, -1, reinterpret_cast<char*>(key), sizeof key);
    int ends[4] = {};
    int found = 0;
    for (int i = 0; i < n && found < 4; ++i) {
        if (key[i] == 1)
            ends[found++] = i;
    }
    if (found < 4 || ends[0] != 2 || ends[1] - ends[0] > 2 || ends[2] - ends[1] > 2 || ends[3] != ends[2] + 1 ||
        ends[3] + 2 != n)
        return false;
    primary[0] = key[0];
    primary[1] = key[1];
    *pDiacritic = ends[1] - ends[0] == 2 ? key[ends[0] + 1] : 2;
    *pCase = ends[2] - ends[1] == 2 ? key[ends[1] + 1] : 2;
    return true;
}

// Accented letters above 127 take the rank of the letter of their primary
// weight; one whose weights another character has already is left out.
void RankAccentedLetters(NameOrder& order)
{
    const uint8_t SMALL = 2, CAPITAL = 0x12;
    uint8_t primary[2], diacritic = 0, caseWeight = 0;
    struct Letter {
        uint8_t primary[2];
        uint8_t rank;
    } letters[26];
    for (int i = 0; i < 26; ++i) {
        letters[i].rank = 0;
        if (OneWeight(static_cast<char>('a' + i), primary, &diacritic, &caseWeight) && diacritic == 2 &&
            caseWeight == SMALL) {
            std::copy(primary, primary + 2, letters[i].primary);
            letters[i].rank = order.rank['a' + i];
        }
    }
    for (int c = 0x80; c < 0x100; ++c) {
        if (!OneWeight(static_cast<char>(c), primary, &diacritic, &caseWeight) || diacritic == 2 ||
            (caseWeight != SMALL && caseWeight != CAPITAL))
            continue;
        uint8_t rank = 0;
        for (const Letter& l : letters) {
            if (l.rank != 0 && l.primary[0] == primary[0] && l.primary[1] == primary[1])
                rank = l.rank;
        }
        bool taken = rank == 0;
        for (int d = 0x80; !taken && d < c; ++d)
            taken = order.rank[d] == rank && order.accent[d] == diacritic && order.capital[d] == (caseWeight == CAPITAL);
        if (taken)
            continue;
        order.rank[c] = rank;
        order.accent[c] = diacritic;
        order.capital[c] = caseWeight == CAPITAL;
    }
}

// Every text of one and two of the ranked characters, in the ranked order:
// each must come before the next by lstrcmpA too.
bool OrdersAsTheLocaleDoes(const NameOrder& order)
{
    enum { MOST = 160 };
    char chars[MOST];
    int n = 0;
    for (int c = 1; c < 256; ++c) {
        if (order.rank[c] == 0)
            continue;
        if (n == MOST)
            return false;
        chars[n++] = static_cast<char>(c);
    }
    std::vector<std::array<char, 3>> texts;
    std::vector<uint16_t> sorted;
    try {
        texts.resize(static_cast<size_t>(n) * n + n);
        sorted.resize(texts.size());
    } catch (const std::bad_alloc&) {
        return false;  // every name is left to lstrcmpA
    }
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
    std::sort(sorted.begin(), sorted.begin() + total, [&](uint16_t x, uint16_t y) {
        return RankedCompare(order, texts[x].data(), texts[y].data()) < 0;
    });
    for (int i = 1; i < total; ++i) {
        if (lstrcmpA(texts[sorted[i - 1]].data(), texts[sorted[i]].data()) >= 0)
            return false;
    }
    return true;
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
        order.accent[static_cast<unsigned char>(ranked[i])] = 2;
        if (IsSmallLetter(ranked[i])) {
            const unsigned char capital = static_cast<unsigned char>(ranked[i] - 'a' + 'A');
            order.rank[capital] = static_cast<uint8_t>(i + 1);
            order.accent[capital] = 2;
            order.capital[capital] = true;
        }
    }
    // The accented letters only where the order holds with them too.
    const NameOrder letters = order;
    RankAccentedLetters(order);
    if (OrdersAsTheLocaleDoes(order)) {
        order.usable = true;
        return order;
    }
    order = letters;
    order.usable = OrdersAsTheLocaleDoes(order);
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
    int byAccent = 0;
    int byCase = 0;
    for (; a[i] != '\0' && b[i] != '\0'; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        const uint8_t ra = order.rank[ca];
        const uint8_t rb = order.rank[cb];
        if (ra == 0 || rb == 0)
            return lstrcmpA(a, b);
        if (byRank == 0) {
            if (ra != rb) {
                byRank = ra < rb ? -1 : 1;
            } else {
                if (byAccent == 0 && order.accent[ca] != order.accent[cb])
                    byAccent = order.accent[ca] < order.accent[cb] ? -1 : 1;
                if (byCase == 0 && order.capital[ca] != order.capital[cb])
                    byCase = order.capital[ca] ? 1 : -1;
            }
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
    return byAccent != 0 ? byAccent : byCase;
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
