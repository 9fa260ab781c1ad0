// The rooms of the file store's connections: past their room, newcomers
// that have waited longest for a request leave once they have had the
// grace; a newcomer with a request in hand never does; sessions keep theirs.
#include "admission.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvserver_test {
namespace {

using filestore::Admission;

constexpr unsigned long long kGrace = 1000;

TEST(AdmissionTest, PastTheRoomTheNewcomersWaitingLongestLeaveOnlyAfterTheGrace) {
    Admission a(2, 3, kGrace, 100);
    const unsigned session = a.Arrive();
    ASSERT_TRUE(a.LogIn(session));
    std::vector<unsigned> idle;
    for (int i = 0; i < 5; ++i) {
        idle.push_back(a.Arrive());
        a.Wait(idle.back(), 100 * i);
    }
    // Within the grace nobody leaves, however full the room.
    for (unsigned place : idle)
        EXPECT_FALSE(a.AskedToLeave(place, kGrace - 1));
    EXPECT_EQ(5, a.Newcomers());
    // Then the two that have waited longest make room.
    const bool asked[] = {true, true, false, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(asked[i], a.AskedToLeave(idle[i], 10 * kGrace)) << i;
    EXPECT_FALSE(a.AskedToLeave(session, 10 * kGrace));
    EXPECT_EQ(3, a.Newcomers());
    EXPECT_EQ(1, a.Sessions());
    EXPECT_FALSE(a.LogIn(idle[0])) << "a newcomer asked to leave does not log in";
    for (unsigned place : idle)
        a.Leave(place);
    EXPECT_EQ(0, a.Newcomers());
    EXPECT_FALSE(a.AskedToLeave(idle[0], 10 * kGrace)) << "a place left is forgotten";
}

// However many newcomers wait, one that handles its request keeps its place
// and logs in; the one that has waited longest for its next request leaves.
TEST(AdmissionTest, ANewcomerWithARequestInHandNeverLeavesAndLogsIn) {
    Admission a(4, 2, kGrace, 100);
    const unsigned asking = a.Arrive();
    const unsigned waitedLong = a.Arrive();
    a.Wait(waitedLong, 0);
    std::vector<unsigned> idle;
    for (int i = 0; i < 30; ++i) {
        idle.push_back(a.Arrive());
        a.Wait(idle.back(), 500);
    }
    EXPECT_FALSE(a.AskedToLeave(asking, 100 * kGrace));
    EXPECT_TRUE(a.AskedToLeave(waitedLong, 100 * kGrace));
    EXPECT_EQ(2, a.Newcomers()) << "the room is kept once the grace has passed";
    EXPECT_TRUE(a.LogIn(asking));
    // A request that came is in hand until it is answered.
    const unsigned again = a.Arrive();
    a.Wait(again, 100 * kGrace);
    a.Handle(again);
    for (int i = 0; i < 5; ++i)
        a.Wait(a.Arrive(), 100 * kGrace);
    EXPECT_FALSE(a.AskedToLeave(again, 1000 * kGrace));
    EXPECT_TRUE(a.LogIn(again));
}

// Each waiting newcomer holds a thread: past the cap, the one waiting
// longest leaves within its grace; one with a request in hand still stays.
TEST(AdmissionTest, PastTheCapTheNewcomerWaitingLongestLeavesWithinItsGrace) {
    Admission a(4, 2, kGrace, 3);
    const unsigned asking = a.Arrive();
    std::vector<unsigned> idle;
    for (int i = 0; i < 5; ++i) {
        idle.push_back(a.Arrive());
        a.Wait(idle.back(), i);
    }
    const bool asked[] = {true, true, false, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(asked[i], a.AskedToLeave(idle[i], 10)) << i;
    EXPECT_FALSE(a.AskedToLeave(asking, 10));
    EXPECT_EQ(4, a.Newcomers()) << "past the room, within the grace, only the cap is kept";
}

TEST(AdmissionTest, ASessionPastItsRoomStaysANewcomerUntilAPlaceIsGivenUp) {
    Admission a(1, 4, kGrace, 100);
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

// A session that logs out is a newcomer again, with its logout in hand; it
// waits for its next request like any other.
TEST(AdmissionTest, ALoggedOutSessionIsANewcomerAgain) {
    Admission a(4, 1, kGrace, 100);
    const unsigned session = a.Arrive();
    ASSERT_TRUE(a.LogIn(session));
    const unsigned other = a.Arrive();
    a.Wait(other, 0);
    a.LogOut(session);
    EXPECT_EQ(0, a.Sessions());
    EXPECT_EQ(2, a.Newcomers());
    EXPECT_TRUE(a.AskedToLeave(other, kGrace));
    a.Wait(session, kGrace);
    a.Wait(a.Arrive(), 2 * kGrace);
    EXPECT_TRUE(a.AskedToLeave(session, 3 * kGrace));
}

}  // namespace
}  // namespace qvserver_test
