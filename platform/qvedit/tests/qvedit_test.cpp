// The editor library's help contexts.
#include <gtest/gtest.h>

#include <qvedit/qvedit.h>

#include <set>

namespace {

TEST(FindHelpIDTest, KnownTopicsHaveDistinctContexts)
{
    const char* topics[] = {"Select Variable", "Name Conflicts", "Idential Item Conflict", "Libraries", "ToneParms"};
    std::set<int> seen;
    for (const char* t : topics) {
        SCOPED_TRACE(t);
        int id = FindHelpID(t);
        EXPECT_GT(id, 0);
        EXPECT_TRUE(seen.insert(id).second);
    }
}

// A block form's topic is its type's display name; a name that two types
// share has one topic, and the calls keep "SuperBlock".
TEST(FindHelpIDTest, BlockFormsHaveTheirTypesTopics)
{
    const struct {
        const char* topic;
        int context;
    } rows[] = {{"Answer Call", 2005}, {"Compare As Number", 2112}, {"Day Control", 2395}, {"Menu", 2402},
                {"SuperBlock", 1051}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.topic);
        EXPECT_EQ(FindHelpID(row.topic), row.context);
    }
}

TEST(FindHelpIDTest, UnknownTopicsGiveTheContents)
{
    for (const char* t : {"", "select variable", "Select Variable ", "No such topic"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(FindHelpID(t), 0) << "the look-up is by exact text";
    }
    EXPECT_EQ(FindHelpID(nullptr), 0);
}

}  // namespace
