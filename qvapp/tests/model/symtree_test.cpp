// Name trees: order by lstrcmpA as Wine implements it, height balance under
// ordered insertion, duplicates refused, replacement in place.
#include <gtest/gtest.h>
#include <qvtest/importhook.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/symtree.h"
#include "modeltest.h"

namespace {

// Tests the tree functions directly, on small trees with no program around them. Node makes a
// named node, InsertSymbolNode links it by the given comparison, and InOrder then reads the names
// back for comparison with a list sorted by lstrcmpA. Where balance matters, CheckedTreeHeight
// goes over the tree as well. A linked node belongs to the tree and is freed with it, while one
// that was refused or replaced stays with the caller, which is why some tests delete nodes
// themselves.
Symbol* Node(const char* name)
{
    Symbol* p = NewSymbolNode();
    EXPECT_NE(p, nullptr);
    // The copy takes the size of the field, so a longer name is cut and still ends in a zero.
    lstrcpynA(p->Name, name, SYMBOL_NAME_SIZE);
    return p;
}

// Left part, node, right part: the names come out in tree order. Deleted is not looked at, so
// tombstones are listed too.
void InOrder(const Symbol* p, std::vector<std::string>& out)
{
    if (p == nullptr)
        return;
    InOrder(p->left, out);
    out.push_back(p->Name);
    InOrder(p->right, out);
}

// The list is taken by value, so the caller's order is kept. The result doesn't depend on the tree
// code and can serve as the expected order.
std::vector<std::string> SortedByLstrcmp(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpA(a.c_str(), b.c_str()) < 0; });
    return names;
}

// Frees its nodes at the end of the scope, also when an assertion leaves the test early. It must
// not be copied, as two copies would free the same nodes.
struct Tree {
    Symbol* root = nullptr;
    ~Tree() { FreeSymbolTree(&root); }
    const char* Insert(const char* name)
    {
        Symbol* p = Node(name);
        // Null means that the node was linked. Otherwise the result is the name inside the node
        // already in the tree, so it stays valid after the refused node is deleted here.
        const char* existing = InsertSymbolNode(&root, p, lstrcmpA);
        if (existing != nullptr)
            delete p;
        return existing;
    }
};

TEST(SymbolTreeTest, NewNodeIsZeroedEvenAndDeletable)
{
    Symbol* p = NewSymbolNode();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->left, nullptr);
    EXPECT_EQ(p->right, nullptr);
    EXPECT_EQ(GetSymbolPayloadSize(p), 60);
    EXPECT_EQ(GetSymbolBalance(p), BALANCE_EVEN);
    // The exception to the zeroed fields: a new node may be deleted unless someone clears this.
    EXPECT_EQ(p->CanDelete, 1);
    EXPECT_EQ(p->Name[0], '\0');
    EXPECT_EQ(p->Variable, nullptr);
    EXPECT_EQ(p->RefCnt, 0);
    delete p;
}

// "B" goes to the left of "C" and "A" to the left of "B", which leaves the root two levels deeper
// on the left. One rotation lifts "B" to the top, and all three nodes must then be marked even.
TEST(SymbolTreeTest, ThreeDescendingNamesRotateToTheMiddle)
{
    Tree t;
    for (const char* name : {"C", "B", "A"})
        EXPECT_EQ(t.Insert(name), nullptr);
    ASSERT_NE(t.root, nullptr);
    EXPECT_STREQ(t.root->Name, "B");
    ASSERT_NE(t.root->left, nullptr);
    ASSERT_NE(t.root->right, nullptr);
    EXPECT_STREQ(t.root->left->Name, "A");
    EXPECT_STREQ(t.root->right->Name, "C");
    for (const Symbol* p : {t.root, t.root->left, t.root->right})
        EXPECT_EQ(GetSymbolBalance(p), BALANCE_EVEN) << p->Name;
}

// Ordered input is the worst case of an unbalanced tree: every order must
// still give an AVL tree whose stored balances are true.
TEST(SymbolTreeTest, OrderedInsertsStayBalanced)
{
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "Var%04d", i);
        names.push_back(buf);
    }
    std::vector<std::string> ascending = SortedByLstrcmp(names);
    std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
    std::vector<std::string> zigzag;  // both ends towards the middle: double rotations
    // Takes one name from each end in turn: five names 0 to 4 give 0, 4, 1, 3, 2. The middle name
    // of an odd count is met by both indexes and added once. The list needs at least two names,
    // since j is unsigned.
    for (size_t i = 0, j = ascending.size() - 1; i <= j; ++i, --j) {
        zigzag.push_back(ascending[i]);
        if (i != j)
            zigzag.push_back(ascending[j]);
    }
    struct Row {
        const char* label;
        const std::vector<std::string>* order;
    } rows[] = {{"ascending", &ascending}, {"descending", &descending}, {"zigzag", &zigzag}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Tree t;
        for (const std::string& name : *row.order)
            ASSERT_EQ(t.Insert(name.c_str()), nullptr) << name;
        int height = modeltest::CheckedTreeHeight(t.root);
        // The known height limit of an AVL tree. For 1000 names it is 1.4405 * log2(1002), about
        // 14.36, so at most 14 levels; without balancing, the ascending order would give 1000.
        EXPECT_LE(height, static_cast<int>(1.4405 * std::log2(names.size() + 2)));
        std::vector<std::string> walked;
        InOrder(t.root, walked);
        EXPECT_EQ(walked, ascending);
        for (const std::string& name : names) {
            Symbol* found = FindSymbolNode(t.root, name.c_str(), lstrcmpA);
            ASSERT_NE(found, nullptr) << name;
            EXPECT_STREQ(found->Name, name.c_str());
        }
        // The names end at "Var0999", so this one sorts next to the present ones without being
        // there.
        EXPECT_EQ(FindSymbolNode(t.root, "Var1000", lstrcmpA), nullptr);
    }
}

// The order Wine's lstrcmpA gives: lower case before upper case of the same
// letter, "_" before digits, hyphens and apostrophes weigh only on ties.
TEST(SymbolTreeTest, NamesAreOrderedAsLstrcmpOrdersThem)
{
    const std::vector<std::string> expected = {"__a", "_x",  "1",   "10",   "9",    "a",  "a'",   "a-",
                                               "'a",  "-a",  "A",   "a_b",  "ab",   "ab-", "a'b", "a-b",
                                               "a--b", "aB", "Ab",  "b",    "B",    "coop", "co'op", "co-op",
                                               "x$y", "x1",  "X1",  "z",    "Z"};
    // The list itself is checked against lstrcmpA first. If this fails, the platform's order
    // differs from the table and the tree is not to blame.
    ASSERT_EQ(SortedByLstrcmp(expected), expected);
    std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    std::vector<std::string> shuffled = expected;
    // A fixed rearrangement and not a random one, so a failure can be repeated.
    std::rotate(shuffled.begin(), shuffled.begin() + 11, shuffled.end());
    std::swap(shuffled[2], shuffled[20]);
    struct Row {
        const char* label;
        const std::vector<std::string>* order;
    } rows[] = {{"given", &expected}, {"reversed", &reversed}, {"shuffled", &shuffled}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Tree t;
        for (const std::string& name : *row.order)
            ASSERT_EQ(t.Insert(name.c_str()), nullptr) << name;
        modeltest::CheckedTreeHeight(t.root);
        std::vector<std::string> walked;
        InOrder(t.root, walked);
        EXPECT_EQ(walked, expected);
        // Names that differ only in case or punctuation are different names.
        for (const std::string& name : expected) {
            Symbol* found = FindSymbolNode(t.root, name.c_str(), lstrcmpA);
            ASSERT_NE(found, nullptr) << name;
            // The stored name is compared as well, since a search that took "coop" for "co-op"
            // would still return a node.
            EXPECT_EQ(found->Name, name);
        }
    }
}

// The trees order plain names themselves; every pair of names must come out
// as lstrcmpA orders it, plain or not.
TEST(SymbolTreeTest, TheTreeOrderAgreesWithLstrcmpOnEveryPair)
{
    std::vector<std::string> names = {"a",      "A",     "\xe9t\xe9", "\xc9t\xe9", "ete",   "Ete",   "etf",
                                      "\xe0",   "\xc0",  "co-op", "coop",  "co'op", "Coop",  "o'neil",
                                      "ONeil",  "oneil", "a-b",   "ab",    "a_b",   "x$y",   "xy",
                                      "Block9", "Block10", "block10", "BLOCK10", "Page01$Block001",
                                      "Var0001", "var0001", "VAR0001", "Var001", "Var00010", "\xdf", "ss",
                                      "",       "0",     "00",    "Z9",    "z9",    "zz",    "Zz",
                                      "Page01$Block1", "Page01$block1", "Page1$Block01", "Page01_Block1",
                                      "_PR_USER", "_PR_DATABASE1", "PR_USER", "a.b", "ab.", "Var.1", "Var_1",
                                      "Var$1", "x-y$z", "Rec.Name", "Rec_Name"};
    const char alphabet[] = "aAbZ0$_.";
    // Going through a std::string leaves out the zero that ends the array. The 8 characters give 8
    // + 64 + 512 = 584 names of one to three characters besides those listed above.
    for (char c1 : std::string(alphabet)) {
        names.push_back(std::string(1, c1));
        for (char c2 : std::string(alphabet)) {
            names.push_back(std::string{c1, c2});
            for (char c3 : std::string(alphabet))
                names.push_back(std::string{c1, c2, c3});
        }
    }
    // Only the sign of a comparison has a meaning, so the two functions may return different
    // numbers for the same order.
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    int disagreements = 0;
    for (const std::string& a : names) {
        // Each pair is tried both ways round, and each name against itself, where both functions
        // must give 0.
        for (const std::string& b : names) {
            if (sign(PlainNameCompare(a.c_str(), b.c_str())) != sign(lstrcmpA(a.c_str(), b.c_str())) &&
                ++disagreements <= 10)
                ADD_FAILURE() << "\"" << a << "\" against \"" << b << "\"";
        }
    }
    EXPECT_EQ(disagreements, 0);
}

// Names of accented letters above 127 are ordered by the ranks of their
// letters, as lstrcmpA orders them, without a call of lstrcmpA: a name left
// to lstrcmpA costs a read a call at every step down its tree.
TEST(SymbolTreeTest, NamesAbove127AreOrderedByRanksWithoutTheComparison)
{
    // Octal escapes, which end after three digits (a letter may follow).
    const std::vector<std::string> names = {
        "\351t\351", "\311t\351", "ete",   "Ete",      "\350te",      "caf\351",    "Caf\311",       "cafe",
        "\374ber",   "\334ber",   "uber",  "na\357ve", "naive",       "gar\347on",  "garcon",        "\340",
        "\300",      "a",         "\340b", "nandu",    "\361and\372", "Var00001ex", "Var00001\351x", "Var00002\351x"};
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    PlainNameCompare("a", "b");  // the ranks are worked out once, with lstrcmpA
    // Results are stored during the counted part and checked after it. Checking at once would call
    // lstrcmpA itself and spoil the count.
    std::vector<int> ranked;
    {
        qvtest::CountedImport<decltype(lstrcmpA)> compares("kernel32.dll", "lstrcmpA");
        for (const std::string& a : names) {
            for (const std::string& b : names)
                ranked.push_back(sign(PlainNameCompare(a.c_str(), b.c_str())));
        }
        EXPECT_EQ(compares.Calls(), 0) << "names above 127 were left to lstrcmpA";
    }
    // Runs through the names in the same nested order as above, so k picks the stored result of
    // the same pair.
    size_t k = 0;
    for (const std::string& a : names) {
        for (const std::string& b : names)
            EXPECT_EQ(ranked[k++], sign(lstrcmpA(a.c_str(), b.c_str()))) << "\"" << a << "\" against \"" << b << "\"";
    }
}

TEST(SymbolTreeTest, DuplicateNameLeavesTreeAndNodeUntouched)
{
    Tree t;
    for (const char* name : {"m", "f", "t", "a", "h"})
        t.Insert(name);
    std::vector<std::string> before;
    InOrder(t.root, before);
    Symbol* present = FindSymbolNode(t.root, "f", lstrcmpA);
    // The header holds the balance, so comparing it whole shows whether the walk to the duplicate
    // changed the balance of this node.
    uint16_t headerBefore = present->Header;
    Symbol* dup = Node("f");
    // Used only for its address. Links that are not null and a balance that is not even would show
    // an insert that resets the new node before it finds the duplicate.
    Symbol sentinel;
    dup->left = &sentinel;
    dup->right = &sentinel;
    SetSymbolBalance(dup, BALANCE_LEFT_HIGH);
    uint16_t dupHeader = dup->Header;
    // Compares addresses and not text: the result must be the name in the node of the tree, not
    // the one in the refused node.
    EXPECT_EQ(InsertSymbolNode(&t.root, dup, lstrcmpA), present->Name);
    EXPECT_EQ(dup->left, &sentinel);
    EXPECT_EQ(dup->right, &sentinel);
    EXPECT_EQ(dup->Header, dupHeader);
    EXPECT_EQ(present->Header, headerBefore);
    std::vector<std::string> after;
    InOrder(t.root, after);
    EXPECT_EQ(after, before);
    delete dup;
}

// One walk finds a node of the name, tombstones too, without making one, or
// inserts the node made in its order; a node not made changes nothing.
TEST(SymbolTreeTest, FindOrInsertMakesANodeOnlyForANewName)
{
    Tree t;
    for (const char* name : {"m", "f", "t", "a", "h"})
        t.Insert(name);
    FindSymbolNode(t.root, "h", lstrcmpA)->Deleted = 1;
    // What the callback works with. It counts its calls and can be told to fail, as when no node
    // can be made.
    struct Maker {
        const char* name;
        int calls;
        bool fails;
    };
    // The lambda captures nothing and gets its data through the context pointer, so it can be
    // passed as a plain function.
    const auto make = [](void* context) -> Symbol* {
        Maker* m = static_cast<Maker*>(context);
        ++m->calls;
        return m->fails ? nullptr : Node(m->name);
    };
    // A live name, a tombstone, a new name that falls inside the order and a new name that goes at
    // its end.
    for (const char* name : {"f", "h", "Q", "z"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> before;
        InOrder(t.root, before);
        const bool present = std::find(before.begin(), before.end(), name) != before.end();
        Maker failing{name, 0, true};
        // Starts as true, so a call that forgets to set it would be noticed.
        bool inserted = true;
        Symbol* none = FindOrInsertSymbolNode(&t.root, name, lstrcmpA, make, &failing, &inserted);
        EXPECT_EQ(failing.calls, present ? 0 : 1);
        EXPECT_FALSE(inserted);
        // Covers both cases: a present name gives its node without a call of the maker, and a new
        // name gives null and is still absent.
        EXPECT_EQ(none, FindSymbolNode(t.root, name, lstrcmpA));
        Maker maker{name, 0, false};
        // The same name is tried again with a maker that works, which also shows that the failed
        // attempt left a tree that can take the node.
        Symbol* p = FindOrInsertSymbolNode(&t.root, name, lstrcmpA, make, &maker, &inserted);
        EXPECT_EQ(maker.calls, present ? 0 : 1);
        EXPECT_EQ(inserted, !present);
        EXPECT_EQ(p, FindSymbolNode(t.root, name, lstrcmpA));
        std::vector<std::string> after;
        InOrder(t.root, after);
        if (!present)
            before.push_back(name);
        EXPECT_EQ(after, SortedByLstrcmp(before));
    }
}

// A rename puts a tombstone copy in the node's place: shape, balance and
// order must not change, wherever the node sits.
TEST(SymbolTreeTest, ReplaceKeepsShapeAndBalance)
{
    Tree t;
    for (const char* name : {"d", "b", "f", "a", "c", "e", "g", "h"})
        t.Insert(name);
    // The root, a leaf on the left, an inner node with two children and the lowest leaf on the
    // right. Each has a different link that must be turned to the copy.
    for (const char* name : {"d", "a", "f", "h"}) {
        SCOPED_TRACE(name);
        Symbol* old = FindSymbolNode(t.root, name, lstrcmpA);
        ASSERT_NE(old, nullptr);
        Symbol* oldLeft = old->left;
        Symbol* oldRight = old->right;
        // Links and header are saved before the replacement. "d" and "f" are deeper on the right
        // because of "h", while a new node is marked even, so the copy has to take over the header
        // too.
        uint16_t oldHeader = old->Header;
        Symbol* copy = Node(name);
        copy->Deleted = 1;
        ASSERT_EQ(ReplaceSymbolNode(&t.root, copy, old, lstrcmpA), 0);
        EXPECT_EQ(FindSymbolNode(t.root, name, lstrcmpA), copy);
        EXPECT_EQ(copy->left, oldLeft);
        EXPECT_EQ(copy->right, oldRight);
        EXPECT_EQ(copy->Header, oldHeader);
        modeltest::CheckedTreeHeight(t.root);
        // The replaced node is no longer in the tree, so the test has to free it.
        delete old;
    }
    std::vector<std::string> walked;
    InOrder(t.root, walked);
    EXPECT_EQ(walked, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));

    Symbol* stranger = Node("x");
    Symbol* probe = Node("x");
    Symbol* rootBefore = t.root;
    // The node to be replaced is not in the tree. The call must fail with -1 and leave both the
    // tree and the new node alone, so both nodes are deleted below.
    EXPECT_EQ(ReplaceSymbolNode(&t.root, stranger, probe, lstrcmpA), -1);
    EXPECT_EQ(t.root, rootBefore);
    EXPECT_EQ(stranger->left, nullptr);
    EXPECT_EQ(FindSymbolNode(t.root, "x", lstrcmpA), nullptr);
    delete stranger;
    delete probe;
}

// The search by node doesn't look at Deleted, and adding relies on that to revive a name. Callers
// that want live symbols only have to test the flag.
TEST(SymbolTreeTest, FindReturnsTombstonesToo)
{
    Tree t;
    t.Insert("gone");
    FindSymbolNode(t.root, "gone", lstrcmpA)->Deleted = 1;
    Symbol* found = FindSymbolNode(t.root, "gone", lstrcmpA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Deleted, 1);
}

TEST(SymbolTreeTest, FreeEmptiesTheRoot)
{
    Symbol* root = nullptr;
    // An empty tree may be freed, and the root is set to null after freeing, so a second call does
    // no harm.
    FreeSymbolTree(&root);
    EXPECT_EQ(root, nullptr);
    // The nodes pass to the tree at once. The result can be ignored because the four names differ
    // and none is refused.
    for (const char* name : {"x", "y", "z", "w"})
        InsertSymbolNode(&root, Node(name), lstrcmpA);
    FreeSymbolTree(&root);
    EXPECT_EQ(root, nullptr);
}

}  // namespace
