// The application state key: its defaults, flags and matching.
#include "appstate.h"

#include <gtest/gtest.h>

namespace {

TEST(AppStateTest, DefaultIsIncompleteUnlockedAndUnused)
{
    QvAppState key;
    EXPECT_EQ(key.IsComplete(), 0);
    EXPECT_EQ(key.IsExported(), 0);
    EXPECT_EQ(key.GetLockOwner(), QV_NOT_LOCKED);
    EXPECT_TRUE(key.IsNotLocked());
    EXPECT_EQ(key.GetUsage(), QV_USAGE_NONE);
    // The two keys differ only in the second argument, the export flag, and the default key
    // matches both. The 2 has to equal the default lock owner, since a different third argument
    // prevents a match.
    EXPECT_EQ(key.Matches(QvAppState(0, 1, 2, 0)), 1);
    EXPECT_EQ(key.Matches(QvAppState(0, 0, 2, 0)), 1);
}

TEST(AppStateTest, MatchingLeavesOutTheExportFlag)
{
    QvAppState key(1, 1, 0, 3);
    // Each row changes one argument of key (1, 1, 0, 3). Only the changed export flag still gives
    // 1.
    const struct {
        QvAppState row;
        int matches;
    } kRows[] = {
        {QvAppState(1, 0, 0, 3), 1},
        {QvAppState(0, 1, 0, 3), 0},
        {QvAppState(1, 1, 1, 3), 0},
        {QvAppState(1, 1, 0, 2), 0},
    };
    for (const auto& r : kRows)
        EXPECT_EQ(key.Matches(r.row), r.matches);
}

TEST(AppStateTest, FlagsAndUsage)
{
    QvAppState key;
    key.SetComplete();
    key.SetExported();
    EXPECT_EQ(key.IsComplete(), 1);
    EXPECT_EQ(key.IsExported(), 1);
    key.ClearComplete();
    key.ClearExported();
    EXPECT_EQ(key.IsComplete() + key.IsExported(), 0);
    key.SetLockOwner(QV_LOCKED_BY_ME);
    EXPECT_TRUE(key.IsLockedByMe());
    key.SetLockOwner(QV_LOCKED_BY_OTHER);
    EXPECT_TRUE(key.IsLockedByOther());
    // The usage value is read as two bits: 1 is assigned, 2 is imported, so 3 answers yes to both
    // and 0 to neither.
    const struct {
        int32_t usage;
        int assigned, imported;
    } kUsages[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}};
    for (const auto& u : kUsages) {
        SCOPED_TRACE(u.usage);
        key.SetUsage(u.usage);
        EXPECT_EQ(key.IsAssigned(), u.assigned);
        EXPECT_EQ(key.IsImported(), u.imported);
    }
}

}  // namespace
