// The name index of the type trees: against a plain map through growth,
// forgetting and noting again, and against the tree walk through the
// operations that change a program's trees.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/app.h"
#include "model/define.h"
#include "model/symindex.h"
#include "model/symtree.h"
#include "modeltest.h"

namespace {

// Thousands of nodes of a few types, some names in two types; every third
// forgotten, then every sixth noted again: each name of each type is found
// exactly when the map holds it, through the table's growth and the moves
// that forgetting makes within a run of slots.
TEST(SymbolNameIndexTest, AgreesWithAMapThroughGrowthAndForgetting)
{
    const int n = 6000;
    std::vector<Symbol> nodes(n);
    std::map<std::pair<int, std::string>, Symbol*> expected;
    SymbolNameIndex index;
    auto type = [](int i) { return i % 3 == 0 ? 3 : i % 3 == 1 ? 6 : 34; };
    for (int i = 0; i < n; ++i) {
        // Names repeat across types: the type is part of the key.
        std::snprintf(nodes[i].Name, SYMBOL_NAME_SIZE, "Page%03d$Block%03d", i / 300, (i / 3) % 100);
        index.Note(type(i), &nodes[i]);
        expected[{type(i), nodes[i].Name}] = &nodes[i];
    }
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        for (int i = 0; i < n; ++i) {
            for (int t : {3, 6, 34, 35}) {
                const auto it = expected.find({t, nodes[i].Name});
                ASSERT_EQ(index.Find(t, nodes[i].Name), it == expected.end() ? nullptr : it->second)
                    << t << " " << nodes[i].Name;
            }
        }
        EXPECT_EQ(index.Find(3, "Nothing"), nullptr);
    };
    check("noted");
    for (int i = 0; i < n; i += 3) {
        index.Forget(type(i), &nodes[i]);
        expected.erase({type(i), nodes[i].Name});
    }
    check("every third forgotten");
    for (int i = 0; i < n; i += 6) {
        index.Note(type(i), &nodes[i]);
        expected[{type(i), nodes[i].Name}] = &nodes[i];
    }
    check("every sixth noted again");
    // Forgetting a node that another node's entry stands for changes nothing.
    Symbol stranger = nodes[1];
    index.Forget(type(1), &stranger);
    check("a stranger forgotten");
    index.Clear();
    expected.clear();
    check("cleared");
}

class SymbolNameIndexProgramTest : public modeltest::ProgramTest {
protected:
    // Every name asked for in the tree of the type gives what the walk gives.
    void ExpectIndexAgrees(int type, const std::vector<std::string>& names)
    {
        Symbol** root = LocateSymbolTree(type, m_pProgram);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            EXPECT_EQ(FindTreeNode(root, name.c_str(), m_pProgram), FindSymbolNode(*root, name.c_str(), lstrcmpA));
        }
    }
};

// Adds, deletes, revivals, renames (to a free name and onto a tombstone's)
// and a clear of the program, each followed by look-ups of every name
// involved: the index gives the walk's node, the tombstones included.
TEST_F(SymbolNameIndexProgramTest, LookUpsFollowEveryChangeOfTheTrees)
{
    const std::vector<std::string> names = {"Alpha", "Beta", "Gamma", "Delta", "Omega", "Psi", "Gone"};
    std::vector<Symbol*> made;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
        made.push_back(Add(name, 3));
        ASSERT_NE(made.back(), nullptr) << name;
    }
    ExpectIndexAgrees(3, names);
    ASSERT_EQ(DeleteSymbolByName("Beta", 3, m_pProgram), 0);
    ExpectIndexAgrees(3, names);
    ASSERT_EQ(RenameSymbol(made[0], "Omega", m_pProgram), 0);
    ExpectIndexAgrees(3, names);
    EXPECT_EQ(FindSymbol("Omega", 3, m_pProgram), made[0]);
    EXPECT_EQ(FindSymbol("Alpha", 3, m_pProgram), nullptr) << "the old name is a tombstone's";
    // Onto the tombstone that the delete left: the tombstone goes.
    ASSERT_EQ(RenameSymbol(made[2], "Beta", m_pProgram), 0);
    ExpectIndexAgrees(3, names);
    EXPECT_EQ(FindSymbol("Beta", 3, m_pProgram), made[2]);
    // Back onto its first name, which a tombstone holds now.
    ASSERT_EQ(RenameSymbol(made[0], "Alpha", m_pProgram), 0);
    ExpectIndexAgrees(3, names);
    EXPECT_EQ(FindSymbol("Alpha", 3, m_pProgram), made[0]);
    ASSERT_EQ(DeleteSymbolByName("Delta", 3, m_pProgram), 0);
    EXPECT_EQ(Add("Delta", 3), made[3]) << "revived in place";
    ExpectIndexAgrees(3, names);
    // The same names in another tree are other nodes.
    Symbol* text = Add("Alpha", 6);
    ASSERT_NE(text, nullptr);
    ExpectIndexAgrees(6, names);
    EXPECT_EQ(FindSymbol("Alpha", 6, m_pProgram), text);
    EXPECT_EQ(FindSymbol("Alpha", 3, m_pProgram), made[0]);
    ClearProgram(m_pProgram);
    ExpectIndexAgrees(3, names);
    ExpectIndexAgrees(6, names);
    EXPECT_EQ(FindSymbol("Alpha", 3, m_pProgram), nullptr);
    Symbol* again = Add("Alpha", 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FindSymbol("Alpha", 3, m_pProgram), again);
    ExpectIndexAgrees(3, names);
}

}  // namespace
