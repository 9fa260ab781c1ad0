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

TEST(FindHelpIDTest, UnknownTopicsGiveTheContents)
{
    for (const char* t : {"", "select variable", "Select Variable ", "No such topic"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(FindHelpID(t), 0) << "the look-up is by exact text";
    }
    EXPECT_EQ(FindHelpID(nullptr), 0);
}

}  // namespace
