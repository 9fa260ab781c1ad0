// The rooms of the file store's connections: newcomers past their room take
// the oldest one's place; sessions keep theirs.
#include "admission.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvserver_test {
namespace {

using filestore::Admission;

TEST(AdmissionTest, NewcomersPastTheirRoomAskTheOldestToLeaveAndSessionsKeepTheirs) {
    Admission a(2, 3);
    const unsigned session = a.Arrive();
    ASSERT_TRUE(a.LogIn(session));
    std::vector<unsigned> idle;
    for (int i = 0; i < 5; ++i)
        idle.push_back(a.Arrive());
    // The two oldest made room for the two newest.
    const bool asked[] = {true, true, false, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(asked[i], a.AskedToLeave(idle[i])) << i;
    EXPECT_FALSE(a.AskedToLeave(session));
    EXPECT_EQ(3, a.Newcomers());
    EXPECT_EQ(1, a.Sessions());
    EXPECT_FALSE(a.LogIn(idle[0])) << "a newcomer asked to leave does not log in";
    for (unsigned place : idle)
        a.Leave(place);
    EXPECT_EQ(0, a.Newcomers());
    EXPECT_FALSE(a.AskedToLeave(idle[0])) << "a place left is forgotten";
}

TEST(AdmissionTest, ASessionPastItsRoomStaysANewcomerUntilAPlaceIsGivenUp) {
    Admission a(1, 4);
    const unsigned first = a.Arrive(), second = a.Arrive();
    ASSERT_TRUE(a.LogIn(first));
    EXPECT_TRUE(a.LogIn(first)) << "logging in again takes no second place";
    EXPECT_FALSE(a.LogIn(second));
    EXPECT_EQ(1, a.Newcomers());
    a.Leave(first);
    EXPECT_TRUE(a.LogIn(second));
    EXPECT_EQ(0, a.Newcomers());
    EXPECT_EQ(1, a.Sessions());
}

// A session that logs out is a newcomer again, and the newest: it leaves
// only after the newcomers that came before its logout.
TEST(AdmissionTest, ALoggedOutSessionIsTheNewestNewcomer) {
    Admission a(4, 2);
    const unsigned session = a.Arrive();
    ASSERT_TRUE(a.LogIn(session));
    const unsigned older = a.Arrive();
    const unsigned again = a.LogOut(session);
    EXPECT_EQ(0, a.Sessions());
    EXPECT_EQ(2, a.Newcomers());
    EXPECT_FALSE(a.AskedToLeave(again));
    a.Arrive();
    EXPECT_TRUE(a.AskedToLeave(older));
    EXPECT_FALSE(a.AskedToLeave(again));
    EXPECT_EQ(again, a.LogOut(again)) << "a newcomer has no session to end";
}

}  // namespace
}  // namespace qvserver_test
