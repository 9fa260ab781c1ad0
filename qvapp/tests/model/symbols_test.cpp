// The symbol table: tombstones and revival, renames, page-local visibility,
// name checks, reference counts and the trees a search looks in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/custom.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/symtree.h"
#include "modeltest.h"

namespace {

// Runs the symbol functions of a program against small tables built by each test. Symbols sit in
// one name tree per type. Add puts a node in, FindSymbol looks it up under the page rules, and
// LocateSymbolTree gives the root for checks that must see hidden or deleted nodes too. A delete
// only marks the node, so pointers and handles taken earlier keep leading to it, and many checks
// compare node addresses for that reason. Page visibility depends on the program's current page
// and its page check flag, so tests set these before a look-up. RefTo builds the slot through
// which references are counted up and down.
class SymbolTableTest : public modeltest::ProgramTest {
protected:
    // A slot referring to the symbol, optionally to a member or a member's member.
    SymbolRef RefTo(Symbol* pSymbol, int member = 0, int member2 = 0)
    {
        // The zeroed slot leaves its other fields, such as ConstType, at 0. Member numbers left at
        // 0 mean that the slot refers to the variable as a whole.
        SymbolRef ref = {};
        ref.SymbolPtr = HandleOfSymbol(pSymbol, m_pProgram);
        ref.StructMemNum = static_cast<int16_t>(member);
        ref.Struct2MemNum = static_cast<int16_t>(member2);
        return ref;
    }
};

// Adding a name whose node is deleted must bring back the same node, because handles given out
// before the delete still lead to it.
TEST_F(SymbolTableTest, DeletedNameIsRevivedInPlace)
{
    Symbol* x = Add("Counter");
    ASSERT_NE(x, nullptr);
    ZelHandleType hx = HandleOfSymbol(x, m_pProgram);
    // The symbol gets a value so that the delete has something to release. The node owns this
    // memory from here on, and the test does not free it.
    x->Variable = std::calloc(1, 4);
    EXPECT_EQ(DeleteSymbolByName("Counter", 3, m_pProgram), 0);
    EXPECT_EQ(FindSymbol("Counter", 3, m_pProgram), nullptr);
    EXPECT_EQ(x->Deleted, 1);
    EXPECT_EQ(x->Variable, nullptr);  // the value goes with the delete, the node stays
    // The handle still resolves to the deleted node, so a holder of a handle has to look at
    // Deleted as well.
    EXPECT_EQ(ResolveHandle(hx, ZelHandleKind::Symbol), x);

    Symbol* again = Add("Counter");
    EXPECT_EQ(again, x);
    EXPECT_EQ(again->Deleted, 0);
    EXPECT_EQ(FindSymbol("Counter", 3, m_pProgram), x);
    int live, dead;
    // FindSymbol would also succeed if a second live node stood beside the tombstone. Counting
    // both kinds in the tree shows that there is just one node of this name.
    CountNodes(3, "Counter", &live, &dead);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(dead, 0);
}

// A used variable stays until the field lets it go; protection is checked
// after use.
TEST_F(SymbolTableTest, DeletingASymbolInUseIsRefused)
{
    Symbol* x = Add("Amount");
    SymbolRef ref = RefTo(x);
    // The second argument is a direction and not an amount: 1 adds a reference and 0 gives one
    // back.
    ASSERT_EQ(AdjustSymbolRefCount(&ref, 1, m_pProgram), 0);
    EXPECT_EQ(DeleteSymbolByName("Amount", 3, m_pProgram), ZEL_E_IN_USE);
    EXPECT_EQ(FindSymbol("Amount", 3, m_pProgram), x);
    ASSERT_EQ(AdjustSymbolRefCount(&ref, 0, m_pProgram), 0);
    EXPECT_EQ(DeleteSymbolByName("Amount", 3, m_pProgram), 0);

    // The last argument of 0 makes this variable one that can't be deleted. While it is referenced
    // the error is the one for use, and only after the release does the protection show as the
    // reason.
    Symbol* guarded = Add("Guarded", 3, 0);
    SymbolRef gref = RefTo(guarded);
    AdjustSymbolRefCount(&gref, 1, m_pProgram);
    EXPECT_EQ(DeleteSymbolByName("Guarded", 3, m_pProgram), ZEL_E_IN_USE);
    AdjustSymbolRefCount(&gref, 0, m_pProgram);
    EXPECT_EQ(DeleteSymbolByName("Guarded", 3, m_pProgram), ZEL_E_CANT_DELETE);
    EXPECT_EQ(DeleteSymbolByName("Error", 2, m_pProgram), ZEL_E_CANT_DELETE);  // a system variable
    // A name that was not added gives a plain -1, not one of the named errors.
    EXPECT_EQ(DeleteSymbolByName("Nobody", 3, m_pProgram), -1);
}

// A rename moves the node itself to the new name and leaves a tombstone under the old one. Going
// back must take the place of the tombstone of "Alpha" and leave one for "Beta", so the tree ends
// with one live node and one dead one.
TEST_F(SymbolTableTest, RenameThereAndBackLeavesOneLiveNode)
{
    Symbol* a = Add("Alpha");
    // The handle is taken before both renames and must still give the same node after them.
    ZelHandleType ha = HandleOfSymbol(a, m_pProgram);
    ASSERT_EQ(RenameSymbol(a, "Beta", m_pProgram), 0);
    EXPECT_STREQ(a->Name, "Beta");
    EXPECT_EQ(FindSymbol("Beta", 3, m_pProgram), a);
    EXPECT_EQ(FindSymbol("Alpha", 3, m_pProgram), nullptr);
    ASSERT_EQ(RenameSymbol(a, "Alpha", m_pProgram), 0);
    EXPECT_EQ(FindSymbol("Alpha", 3, m_pProgram), a);
    EXPECT_EQ(ResolveHandle(ha, ZelHandleKind::Symbol), a);
    int live, dead;
    CountNodes(3, "Alpha", &live, &dead);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(dead, 0);
    CountNodes(3, "Beta", &live, &dead);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(dead, 1);
    // The rename keeps the tree searchable and balanced.
    std::vector<const char*> names;
    // The names are collected by walking the tree, then each is searched for by comparison. A node
    // put in the wrong place by a rename would turn up in the walk but not in the search.
    CollectSymbolNames(*LocateSymbolTree(3, m_pProgram), names);
    for (const char* name : names)
        EXPECT_NE(FindSymbolNode(*LocateSymbolTree(3, m_pProgram), name, lstrcmpA), nullptr) << name;
}

// References follow the renamed node, so the old name is not in use.
TEST_F(SymbolTableTest, RenamedSymbolTakesItsReferencesAlong)
{
    Symbol* a = Add("Old");
    SymbolRef ref = RefTo(a);
    AdjustSymbolRefCount(&ref, 1, m_pProgram);
    ASSERT_EQ(RenameSymbol(a, "New", m_pProgram), 0);
    // The count and the handle belong to the node and not to its name, so neither needs an update
    // when the name changes. The tombstone left under "Old" must not carry a copy of the count.
    EXPECT_EQ(a->RefCnt, 1);
    EXPECT_EQ(ResolveHandle(ref.SymbolPtr, ZelHandleKind::Symbol), a);
    EXPECT_FALSE(AnySymbolReferenced(*LocateSymbolTree(3, m_pProgram), "Old"));
    EXPECT_TRUE(AnySymbolReferenced(*LocateSymbolTree(3, m_pProgram), "New"));
    EXPECT_EQ(DeleteSymbolByName("New", 3, m_pProgram), ZEL_E_IN_USE);
}

// A refused rename must leave the node as it was, still found under its first name. The four names
// fail for four reasons: taken by a live symbol, starting with a digit, a reserved word, and 31
// characters where 30 are allowed.
TEST_F(SymbolTableTest, RenameRefusals)
{
    Symbol* a = Add("First");
    Add("Second");
    EXPECT_EQ(RenameSymbol(a, "Second", m_pProgram), ZEL_E_NAME_IN_USE);
    EXPECT_EQ(RenameSymbol(a, "9lives", m_pProgram), ZEL_E_INVALID_NAME);
    EXPECT_EQ(RenameSymbol(a, "string", m_pProgram), ZEL_E_RESERVED_NAME);
    EXPECT_EQ(RenameSymbol(a, std::string(31, 'n').c_str(), m_pProgram), ZEL_E_NAME_TOO_LONG);
    EXPECT_STREQ(a->Name, "First");
    EXPECT_EQ(FindSymbol("First", 3, m_pProgram), a);
}

// A block of Main is hidden from another page, so the name check passes; the
// tree still holds it, and taking its name would lose the renamed block.
TEST_F(SymbolTableTest, RenameOntoAHiddenLiveNameIsRefused)
{
    Symbol* mainBlock = AddBlockSymbol("Menu1", m_pProgram);
    // From this page "Menu1" is out of sight, which is what lets the new name get past the name
    // check.
    GoToPage("Sub1");
    Symbol* subBlock = nullptr;
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        subBlock = AddBlockSymbol("Sub1$Menu2", m_pProgram);
    }
    ASSERT_NE(subBlock, nullptr);
    EXPECT_EQ(RenameSymbol(subBlock, "Menu1", m_pProgram), ZEL_E_NAME_IN_USE);
    EXPECT_STREQ(subBlock->Name, "Sub1$Menu2");
    // The checks go to the tree root directly. FindSymbol would apply the page rule and report
    // "Menu1" as absent from Sub1 even when its node is in place.
    Symbol* root = *LocateSymbolTree(TYPE_POWERBLOCK, m_pProgram);
    EXPECT_EQ(FindSymbolNode(root, "Menu1", lstrcmpA), mainBlock);
    EXPECT_EQ(FindSymbolNode(root, "Sub1$Menu2", lstrcmpA), subBlock);
}

// Symbols are never unlinked: deletes leave tombstones and renames put one in
// the old place, so the tree must keep its shape through all of them.
TEST_F(SymbolTableTest, TreeStaysBalancedThroughDeletesRevivalsAndRenames)
{
    // With 300 names, 100 are deleted (multiples of 3). Of the 60 numbers 1, 6, 11 and so on, 20
    // are multiples of 3 and are skipped, so 40 are renamed. Then 50 of the deleted ones
    // (multiples of 6) are revived.
    const int n = 300;
    std::vector<Symbol*> made;
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "v%03d", i);
        made.push_back(Add(name, 3));
        ASSERT_NE(made.back(), nullptr) << name;
    }
    for (int i = 0; i < n; i += 3) {
        char name[16];
        std::snprintf(name, sizeof name, "v%03d", i);
        ASSERT_EQ(DeleteSymbolByName(name, 3, m_pProgram), 0) << name;
    }
    int renamed = 0;
    for (int i = 1; i < n; i += 5) {
        if (i % 3 == 0)
            continue;  // only live symbols are renamed
        char name[16];
        std::snprintf(name, sizeof name, "w%03d", i);
        // Each rename leaves a tombstone under the old "v" name, so it adds one to the dead count
        // and nothing to the live one.
        ASSERT_EQ(RenameSymbol(made[i], name, m_pProgram), 0) << name;
        ++renamed;
    }
    int revived = 0;
    for (int i = 0; i < n; i += 6) {
        char name[16];
        std::snprintf(name, sizeof name, "v%03d", i);
        EXPECT_EQ(Add(name, 3), made[i]) << name;  // revived in place
        ++revived;
    }
    Symbol* root = *LocateSymbolTree(3, m_pProgram);
    // Called for the checks it makes on the tree; the height it returns is not needed here.
    modeltest::CheckedTreeHeight(root);
    int live = 0, dead = 0;
    // One walk over all nodes adds to one of two counters, chosen by the Deleted flag. The sums
    // must come out as 300 - 100 + 50 + 3 = 253 live and 100 - 50 + 40 = 90 dead.
    ForEachSymbolNode(root, [&](Symbol* p) { ++*(p->Deleted ? &dead : &live); });
    // The three system variables of the type are live as well.
    EXPECT_EQ(live, n - n / 3 + revived + 3);
    EXPECT_EQ(dead, n / 3 - revived + renamed);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // Multiples of 3 that are not multiples of 6 stay deleted: 3 is dead, while 6 was revived.
        bool deleted = i % 3 == 0 && i % 6 != 0;
        // The name is read from the node, so a renamed symbol is looked up under its "w" name. A
        // deleted node keeps its name, which makes the look-up that must fail possible.
        EXPECT_EQ(FindSymbol(made[i]->Name, 3, m_pProgram), deleted ? nullptr : made[i]);
    }
}

// A name with a page part is seen only from that page. A plain variable is seen from the sub pages
// too, but a plain block only from Main or with no page set. Sub1 and Sub12 are both there because
// one name begins with the other, so the whole part before "$" has to match.
TEST_F(SymbolTableTest, PageLocalVisibility)
{
    {
        // The check is off while names of several pages are added from one place, and it comes
        // back on at the end of the block, before the look-ups.
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Add("Sub1$x");
        Add("Sub12$x");
        Add("Sub2$x");
        Add("plain");
        AddBlockSymbol("MainBlock", m_pProgram);
        AddBlockSymbol("Sub1$Block", m_pProgram);
    }
    struct Row {
        const char* page;  // null: no current page
        const char* name;
        int type;
        bool visible;
    } rows[] = {
        {"Sub1", "Sub1$x", 3, true},         {"Sub1", "Sub12$x", 3, false},
        {"Sub1", "Sub2$x", 3, false},        {"Sub1", "plain", 3, true},
        {"Sub1", "MainBlock", 34, false},    {"Sub1", "Sub1$Block", 34, true},
        {"Sub12", "Sub12$x", 3, true},       {"Sub12", "Sub1$x", 3, false},
        {"Main", "Sub1$x", 3, false},        {"Main", "plain", 3, true},
        {"Main", "MainBlock", 34, true},     {"Main", "Sub1$Block", 34, false},
        {nullptr, "MainBlock", 34, true},    {nullptr, "Sub1$x", 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.page ? row.page : "(none)") << " sees " << row.name);
        if (row.page != nullptr) {
            GoToPage(row.page);
        } else {
            // There is no page name to go to in this case, so the state is set by hand. The page
            // and the flag for being on Main are separate fields, and both have to be set.
            m_pProgram->SetCurrentPage(nullptr);
            m_pProgram->m_bOnMain = 1;
        }
        EXPECT_EQ(FindSymbol(row.name, row.type, m_pProgram) != nullptr, row.visible);
        // The guard is made after the first look-up, which must run with the check on. The same
        // look-up without the check has to find the symbol, so a false in the table comes from
        // visibility and not from a name that is missing.
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        EXPECT_NE(FindSymbol(row.name, row.type, m_pProgram), nullptr);
    }
}

// The guard puts back the value it found and does not simply set 1. Functions that use a guard of
// their own can therefore be called while a caller holds one.
TEST_F(SymbolTableTest, PageCheckGuardRestoresWhatItFound)
{
    EXPECT_EQ(m_pProgram->m_bPageCheck, 1);
    {
        TProgram::DisableSymbolPageCheck outer(m_pProgram);
        EXPECT_EQ(m_pProgram->m_bPageCheck, 0);
        {
            TProgram::DisableSymbolPageCheck inner(m_pProgram);
            EXPECT_EQ(m_pProgram->m_bPageCheck, 0);
        }
        // The inner guard must not switch the check back on inside the outer one.
        EXPECT_EQ(m_pProgram->m_bPageCheck, 0);
    }
    EXPECT_EQ(m_pProgram->m_bPageCheck, 1);
}

// The two checks share the rules for form, length, reserved words, structure names and custom
// block names. They differ only where a symbol of the name is there already: CheckSymbolName
// accepts it, and CheckNewSymbolName gives -168, as for "Error" and "Sub1$Taken".
TEST_F(SymbolTableTest, NameChecks)
{
    // The structure, the custom block name and the page-local symbol are set up first, since the
    // rows for "Rec", "Custom1" and "Sub1$Taken" depend on them.
    StructType* s = NewStructureType("Rec", 0, 0, m_pProgram, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Custom1", m_pProgram, nullptr), 0);
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Add("Sub1$Taken");
    }
    struct Row {
        const char* page;
        std::string name;
        // In the rows, -103 stands for a malformed name, -148 for one that is too long, -149 for a
        // reserved word, -167 for the name of a structure and -171 for a custom block name.
        int checked;  // CheckSymbolName
        int fresh;    // CheckNewSymbolName
    } rows[] = {
        {"Main", "", -103, -103},
        {"Main", "_", -103, -103},
        {"Main", "1abc", -103, -103},
        {"Main", "a-b", -103, -103},
        {"Main", "a'b", -103, -103},
        {"Main", "a b", -103, -103},
        {"Main", "caf\xe9", -103, -103},
        {"Main", "_ok", 0, 0},
        {"Main", "x_1", 0, 0},
        {"Main", "__x", -149, -149},
        {"Main", "string", -149, -149},
        {"Main", "String", 0, 0},
        {"Main", "while", -149, -149},
        {"Main", std::string(30, 'a'), 0, 0},
        {"Main", std::string(31, 'a'), -148, -148},
        {"Main", "Rec", -167, -167},
        {"Main", "Custom1", -171, -171},
        {"Main", "Error", 0, -168},
        {"Main", "HUNGUP", 0, 0},
        {"Main", "Sub1$x", -103, -103},
        {"Sub1", "Sub1$x", 0, 0},
        {"Sub1", "Sub1$Taken", 0, -168},
        {"Sub1", "Sub12$x", -103, -103},
        {"Sub1", "Sub1$", -103, -103},
        {"Sub1", "Sub1$x$y", -103, -103},
        {"Sub1", "Sub1$string", -149, -149},
        {"Sub1", "Sub1$" + std::string(26, 'a'), 0, 0},
        // The part after "$" is within its limit, the whole name is not.
        {"Sub1", "Sub1$" + std::string(27, 'a'), -148, -148},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.page << ": \"" << row.name << "\"");
        // The page has to be set before the checks: "Sub1$x" is a valid name on Sub1 and a
        // malformed one on Main.
        GoToPage(row.page);
        // The limit of 30 holds for the part after "$", and the whole name may have 31 characters.
        // "Sub1$" with 26 letters makes 31 and passes; with 27 it makes 32 and fails, although 27
        // alone is below 30.
        EXPECT_EQ(CheckSymbolName(row.name.c_str(), 30, '_', m_pProgram, nullptr), row.checked);
        EXPECT_EQ(CheckNewSymbolName(row.name.c_str(), 30, '_', m_pProgram, nullptr), row.fresh);
    }
}

// The same name changes from allowed to reserved once a block called "HUNGUP" exists, so a result
// from before the block was added can't be kept.
TEST_F(SymbolTableTest, EventNameIsReservedOnlyBesideABlockOfThatName)
{
    EXPECT_EQ(CheckNewSymbolName("HUNGUP", 30, '_', m_pProgram, nullptr), 0);
    ASSERT_NE(AddBlockSymbol("HUNGUP", m_pProgram), nullptr);
    EXPECT_EQ(CheckSymbolName("HUNGUP", 30, '_', m_pProgram, nullptr), ZEL_E_RESERVED_NAME);
    // A page part is dropped before the comparison. After that the whole name must match, case
    // included, so "continue" and "HUNGUPX" are ordinary names.
    EXPECT_TRUE(IsReservedEventName("Sub1$Continue"));
    EXPECT_TRUE(IsReservedEventName("SILENCE"));
    EXPECT_FALSE(IsReservedEventName("continue"));
    EXPECT_FALSE(IsReservedEventName("Sub1$HUNGUPX"));
}

// Only a tombstone may give way to a new symbol. With a live one the add must fail and leave the
// value of the present node in place.
TEST_F(SymbolTableTest, LiveDuplicateIsNeverReplaced)
{
    Symbol* first = Add("Dup");
    first->Variable = std::calloc(1, 4);
    // The address is kept so that the check can tell the first value from a new one.
    void* value = first->Variable;
    Symbol record;
    InitSymbol(&record, "Dup", 1, 3, 1, 0, 3, 0, 0);
    int err = 0;
    EXPECT_EQ(AddSymbolNode(&record, 3, 1, m_pProgram, &err), nullptr);
    EXPECT_EQ(err, ZEL_E_NAME_IN_USE);
    EXPECT_EQ(first->Variable, value);
    EXPECT_EQ(FindSymbol("Dup", 3, m_pProgram), first);
}

// For a type number without a tree, LocateSymbolTree returns null, so its result can be
// dereferenced only for types known to have one. Adding reports -1 and not a named error.
TEST_F(SymbolTableTest, TypesWithoutATreeFindAndAddNothing)
{
    for (int type : {-1, 64, 67, 70, 99, 250}) {
        SCOPED_TRACE(type);
        Symbol record;
        InitSymbol(&record, "Orphan", 1, type, 1, 0, 3, 0, 0);
        int err = 0;
        EXPECT_EQ(AddSymbolNode(&record, type, 1, m_pProgram, &err), nullptr);
        EXPECT_EQ(err, -1);
        EXPECT_EQ(FindSymbol("Orphan", type, m_pProgram), nullptr);
        EXPECT_EQ(LocateSymbolTree(type, m_pProgram), nullptr);
    }
}

// Mode 2 with bit 5 looks at user structure 105 first and then, with the
// built-in types, at the *NUMBER variables (type 5).
TEST_F(SymbolTableTest, FilterModeTwoSearchesStructuresThenBuiltInTypes)
{
    std::vector<StructType*> made;
    // Six structures are made so that the last gets the type number 105, the one that bit 5 stands
    // for in mode 2. The assert below stops the test if the numbering starts elsewhere.
    for (int i = 0; i < 6; ++i) {
        char name[8] = "S0";
        name[1] = static_cast<char>('0' + i);
        made.push_back(NewStructureType(name, 0, 0, m_pProgram, 0));
    }
    ASSERT_EQ(made[5]->TypeNum, 105);
    Symbol* inStruct = Add("Shared", 105);
    ASSERT_NE(inStruct, nullptr);
    // A variable of a structure type counts as a use of that structure. Deleting the variable must
    // give the use back, which is checked further down.
    EXPECT_EQ(made[5]->RefCnt, 1);
    Symbol* number = Add("Shared", 5);
    // The third field is the mode. The same bit is used with mode 0 below, where it reaches only
    // the built-in type 5, while mode 1 takes the one structure named in the last field.
    SymbolTypeFilter filter = {1u << 5, 0, 2, -1};
    EXPECT_EQ(FindSymbolOfTypes("Shared", filter, m_pProgram), inStruct);
    SymbolTypeFilter builtInOnly = {1u << 5, 0, 0, 0};
    EXPECT_EQ(FindSymbolOfTypes("Shared", builtInOnly, m_pProgram), number);
    SymbolTypeFilter oneStruct = {0, 0, 1, 105};
    EXPECT_EQ(FindSymbolOfTypes("Shared", oneStruct, m_pProgram), inStruct);
    EXPECT_EQ(FindSymbolOfTypes("Shared", AllTypesFilter(), m_pProgram), inStruct);
    EXPECT_EQ(DeleteSymbolByName("Shared", 105, m_pProgram), 0);
    EXPECT_EQ(made[5]->RefCnt, 0);
    // The node of type 105 is a tombstone now, so the search has to pass over it and go on to the
    // built-in types.
    EXPECT_EQ(FindSymbolOfTypes("Shared", AllTypesFilter(), m_pProgram), number);
}

// Several symbols may hold the same number in Scope, and the first one met in the walk is the
// answer. Put into an empty tree in this order, the names stand as "m" over "f" and "t", with "a"
// and "h" under "f". A walk that takes a node before its children meets "f" before "h".
TEST_F(SymbolTableTest, FindByNumberWalksPreOrderWithTombstones)
{
    for (const char* name : {"m", "f", "t", "a", "h"})
        Add(name, 35, 1, 0);
    FindSymbolNode(*LocateSymbolTree(35, m_pProgram), "f", lstrcmpA)->Scope = 7;
    FindSymbolNode(*LocateSymbolTree(35, m_pProgram), "h", lstrcmpA)->Scope = 7;
    EXPECT_STREQ(FindSymbolByNumber(7, 35, m_pProgram)->Name, "f");
    DeleteSymbolByName("f", 35, m_pProgram);
    // Deleting "f" does not pass the number on to "h": the search by number doesn't look at
    // Deleted, unlike FindSymbol.
    EXPECT_STREQ(FindSymbolByNumber(7, 35, m_pProgram)->Name, "f");
    EXPECT_EQ(FindSymbolByNumber(8, 35, m_pProgram), nullptr);
    EXPECT_EQ(FindSymbolByNumber(7, -1, m_pProgram), nullptr);
}

// A reference to a variable counts on the variable, and one to a member counts on that member as
// well. Counts must not drop below zero however often a reference is given back.
TEST_F(SymbolTableTest, ReferenceCountsAreExact)
{
    StructType* inner = NewStructureType("Inner", 0, 0, m_pProgram, 0);
    StructMember* deep = NewStructMember("Deep", 3, 1, inner);
    // The members must be in their structures before the slots are made, since a slot names a
    // member by number and the count function has to find it in the list.
    ASSERT_EQ(InsertMemberAt(0, &inner->FstMem, deep), 0);
    StructType* outer = NewStructureType("Outer", 0, 0, m_pProgram, 0);
    StructMember* flat = NewStructMember("Flat", 2, 1, outer);
    StructMember* nested = NewStructMember("Nested", inner->TypeNum, 1, outer);
    InsertMemberAt(0, &outer->FstMem, flat);
    InsertMemberAt(1, &outer->FstMem, nested);
    Symbol* v = Add("Var", outer->TypeNum);
    ASSERT_NE(v, nullptr);

    SymbolRef whole = RefTo(v);
    SymbolRef member = RefTo(v, flat->ElemNum);
    SymbolRef member2 = RefTo(v, nested->ElemNum, deep->ElemNum);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AdjustSymbolRefCount(&whole, 1, m_pProgram), 0);
    EXPECT_EQ(AdjustSymbolRefCount(&member, 1, m_pProgram), 0);
    EXPECT_EQ(AdjustSymbolRefCount(&member2, 1, m_pProgram), 0);
    // Three references to the whole, one to a member and one to a member's member: all five count
    // on the variable.
    EXPECT_EQ(v->RefCnt, 5);
    EXPECT_EQ(flat->RefCnt, 1);
    EXPECT_EQ(nested->RefCnt, 0);  // the member of a member takes the count
    EXPECT_EQ(deep->RefCnt, 1);

    // Seven releases meet a count of five. The last two, and the member releases after them, must
    // leave the variable at 0 and not below it.
    for (int i = 0; i < 7; ++i)
        AdjustSymbolRefCount(&whole, 0, m_pProgram);
    AdjustSymbolRefCount(&member, 0, m_pProgram);
    AdjustSymbolRefCount(&member, 0, m_pProgram);
    EXPECT_EQ(v->RefCnt, 0);
    EXPECT_EQ(flat->RefCnt, 0);

    // No member has the number 99, so there is nothing to count on.
    SymbolRef missing = RefTo(v, 99);
    EXPECT_EQ(AdjustSymbolRefCount(&missing, 1, m_pProgram), -1);
    // "Flat" is not of a structure type, so a second member number below it leads nowhere.
    SymbolRef notStructured = RefTo(v, flat->ElemNum, 1);
    EXPECT_EQ(AdjustSymbolRefCount(&notStructured, 1, m_pProgram), -1);
    // A slot that holds a constant refers to no symbol. This counts as success, so callers need
    // not sort out constants first.
    SymbolRef constant = {};
    constant.ConstType = 3;
    EXPECT_EQ(AdjustSymbolRefCount(&constant, 1, m_pProgram), 0);
}

// Names longer than the 32-byte field are cut on the way in and never match.
TEST_F(SymbolTableTest, OverlongNamesNeverPassTheField)
{
    std::string longName(40, 'q');
    Symbol record;
    // The record is filled with a nonzero byte so that a missing terminator or a write past the
    // name would show.
    std::memset(&record, 0x55, sizeof record);
    InitSymbol(&record, longName.c_str(), 1, 3, 1, 0, 3, 0, 0);
    EXPECT_EQ(std::strlen(record.Name), 31u);
    EXPECT_EQ(record.Size, 1);  // the field after the name is intact
    ASSERT_NE(AddSymbolNode(&record, 3, 1, m_pProgram, nullptr), nullptr);
    // The node holds the first 31 characters, and a search with all 40 must not be cut to fit it.
    // Only the shortened name finds the node.
    EXPECT_EQ(FindSymbol(longName.c_str(), 3, m_pProgram), nullptr);
    EXPECT_NE(FindSymbol(longName.substr(0, 31).c_str(), 3, m_pProgram), nullptr);
    char page[SYMBOL_NAME_SIZE];
    std::string longPage = std::string(40, 'P') + "$x";
    // The page part is cut to the same 31 characters, so a buffer of SYMBOL_NAME_SIZE is enough
    // for a page name of 40.
    ASSERT_NE(PagePartOfName(longPage.c_str(), page), nullptr);
    EXPECT_EQ(std::strlen(page), 31u);
}

// The result is the caller's buffer, or null when the name has no "$". In that case the buffer is
// emptied, so no page name from an earlier call is left in it.
TEST_F(SymbolTableTest, PagePartOfName)
{
    char buffer[SYMBOL_NAME_SIZE] = "junk";
    EXPECT_EQ(PagePartOfName("Sub1$x", buffer), buffer);
    EXPECT_STREQ(buffer, "Sub1");
    EXPECT_EQ(PagePartOfName("plain", buffer), nullptr);
    EXPECT_STREQ(buffer, "");
}

TEST_F(SymbolTableTest, PrefixOperations)
{
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Add("Lib.a", 3);
        Add("Lib.b", 2);
        Add("Other", 3);
        AddBlockSymbol("Lib.Block", m_pProgram);
    }
    std::vector<Symbol*> found;
    CollectSymbolsWithPrefix(found, "Lib.", m_pProgram);
    std::vector<std::string> names;
    for (Symbol* p : found)
        names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Lib.b", "Lib.a", "Lib.Block"}));  // in type order

    Symbol* a = FindSymbol("Lib.a", 3, m_pProgram);
    // The count is set directly, without a slot, to make the symbol look used.
    a->RefCnt = 1;
    // This search ignores case, so "LIB.A" matches "Lib.a". FindSymbolNode with lstrcmpA would
    // treat them as two names.
    EXPECT_TRUE(AnySymbolReferenced(*LocateSymbolTree(3, m_pProgram), "LIB.A"));
    EXPECT_FALSE(AnySymbolReferenced(*LocateSymbolTree(3, m_pProgram), "Other"));
    // Deleting by prefix goes through although "Lib.a" has a reference; DeleteSymbolByName would
    // refuse it as in use.
    DeleteSymbolsWithPrefix(*LocateSymbolTree(3, m_pProgram), "Lib.", m_pProgram);
    EXPECT_EQ(FindSymbol("Lib.a", 3, m_pProgram), nullptr);
    EXPECT_NE(FindSymbol("Other", 3, m_pProgram), nullptr);
    // Tombstones still count as referenced for this test.
    EXPECT_TRUE(AnySymbolReferenced(*LocateSymbolTree(3, m_pProgram), "lib.a"));
    std::vector<const char*> live;
    // The collected names leave out tombstones, so the deleted name must be missing although its
    // node is still in the tree.
    CollectSymbolNames(*LocateSymbolTree(3, m_pProgram), live);
    for (const char* name : live)
        EXPECT_STRNE(name, "Lib.a");
}

TEST_F(SymbolTableTest, BlockSymbolsAndValueSizes)
{
    Symbol* b = AddBlockSymbol("Menu1", m_pProgram);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Type, TYPE_POWERBLOCK);
    EXPECT_EQ(b->Size, 1);
    // A block symbol is protected from deletion by name, and adding the same block again gives
    // null and not the node that is there.
    EXPECT_EQ(b->CanDelete, 0);
    EXPECT_EQ(AddBlockSymbol("Menu1", m_pProgram), nullptr);

    // The test adds neither this variable nor "Time" below: both are there in a new program.
    Symbol* text = FindSymbol("VRDigString", 6, m_pProgram);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(GetSymbolValueSize(text, m_pProgram), 64);
    Symbol* when = FindSymbol("Time", 19, m_pProgram);
    EXPECT_EQ(GetSymbolValueSize(when, m_pProgram), 4);
    StructType* s = NewStructureType("Sized", 0, 0, m_pProgram, 0);
    InsertMemberAt(0, &s->FstMem, NewStructMember("a", 3, 1, s));
    InsertMemberAt(1, &s->FstMem, NewStructMember("b", 6, 10, s));
    InsertMemberAt(2, &s->FstMem, NewStructMember("c", 2, 1, s));
    // The members go in before the variable is made, because the size of its value follows from
    // the member list of its type.
    Symbol* v = Add("SizedVar", s->TypeNum);
    EXPECT_EQ(GetSymbolValueSize(v, m_pProgram), 16);
}

TEST_F(SymbolTableTest, CustomPowerBlockNames)
{
    // The functions that add and remove take the address of the list head, since either may have
    // to change it. Those that only look a name up or count its uses take the head itself.
    CustomBlockName** list = &m_pProgram->m_pCustomNames;
    EXPECT_EQ(AddCustomBlockName(list, "Billing", m_pProgram, nullptr), 0);
    EXPECT_EQ(AddCustomBlockName(list, "Billing", m_pProgram, nullptr), ZEL_E_CUSTOM_EXISTS);
    EXPECT_EQ(AddCustomBlockName(list, std::string(16, 'c').c_str(), m_pProgram, nullptr), ZEL_E_NAME_TOO_LONG);
    EXPECT_EQ(AddCustomBlockName(list, std::string(15, 'c').c_str(), m_pProgram, nullptr), 0);
    EXPECT_EQ(AddCustomBlockName(list, "Error", m_pProgram, nullptr), ZEL_E_NAME_IN_USE);
    EXPECT_EQ(AddCustomBlockName(list, "bad-name", m_pProgram, nullptr), ZEL_E_INVALID_NAME);
    EXPECT_EQ(FindCustomBlockName(*list, "billing"), nullptr);
    // In use whether it stands first in the list or further on.
    for (const char* name : {"Billing", "ccccccccccccccc"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(UseCustomBlockName(*list, name), 0);
        EXPECT_EQ(RemoveCustomBlockName(list, name), ZEL_E_CUSTOM_IN_USE);
        ASSERT_EQ(ReleaseCustomBlockName(*list, name), 0);
        // The second release has no use to give back and still returns 0; the count must stay at
        // 0.
        ASSERT_EQ(ReleaseCustomBlockName(*list, name), 0);
        EXPECT_EQ(FindCustomBlockName(*list, name)->UseCount, 0);
        EXPECT_EQ(RemoveCustomBlockName(list, name), 0);
        EXPECT_EQ(RemoveCustomBlockName(list, name), -1);
    }
    EXPECT_EQ(UseCustomBlockName(*list, "Gone"), -1);
    // With both accepted names removed the list is empty, which also shows that the refused names
    // left no entry behind.
    EXPECT_EQ(*list, nullptr);
}

// Words match with their case: "CHAIN" is reserved and "Chain" is not, and "NumToString" is
// reserved in both of its spellings here. Two leading underscores reserve a name whatever follows,
// while one does not.
TEST(ReservedWordTest, TableAndSearch)
{
    EXPECT_GE(ReservedWordCount(), 210);
    for (const char* word : {"ApStats", "CHAIN", "string", "struct", "while", "ZELPage", "lVTonePlay", "D_TONE",
                             "NUMTOSTRING", "NumToString", "__anything", "__"}) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(IsReservedName(word));
    }
    for (const char* word : {"apstats", "Chain", "Strings", "_x", "WHILE", "x"}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(IsReservedName(word));
    }
}

TEST(ReservedWordTest, BlockTypesAddTheirCodeNameTwice)
{
    // The table belongs to no program and may already hold added names, so the count is compared
    // with the one read here and not with a fixed number.
    int before = ReservedWordCount();
    ASSERT_TRUE(AddReservedBlockName("QvTestBlockCode"));
    EXPECT_EQ(ReservedWordCount(), before + 2);
    // The words are sorted after the last one is added and before the look-ups. The name is found
    // as given and in capitals, the two entries that were counted, but not in small letters.
    SortReservedWords();
    EXPECT_TRUE(IsReservedName("QvTestBlockCode"));
    EXPECT_TRUE(IsReservedName("QVTESTBLOCKCODE"));
    EXPECT_FALSE(IsReservedName("qvtestblockcode"));
}

}  // namespace
