// The rooms of the file store's connections: past the cap of connections not
// logged in whose client does not take its reply, the one stuck longest is
// asked to leave at once; one being answered never is; sessions keep theirs.
// And the log lines that connections not logged in may cost.
#include "admission.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qvserver_test {
namespace {

using filestore::Admission;
using filestore::LogBudget;

// Newcomers that count how often they were asked to leave.
struct Asked {
    std::vector<int> times;
    unsigned Arrive(Admission& a) {
        times.push_back(0);
        const std::size_t i = times.size() - 1;
        return a.Arrive([this, i] { ++times[i]; });
    }
};

TEST(AdmissionTest, PastTheCapTheNewcomerStuckLongestLeavesAtOnce) {
    Admission a(2, 3);
    Asked asked;
    const unsigned session = asked.Arrive(a);
    ASSERT_TRUE(a.LogIn(session, "s"));
    const unsigned answered = asked.Arrive(a);
    std::vector<unsigned> stuck;
    for (int i = 0; i < 5; ++i) {
        stuck.push_back(asked.Arrive(a));
        a.Stuck(stuck.back(), 100 + i);
    }
    const bool left[] = {true, true, false, false, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(left[i], a.AskedToLeave(stuck[i])) << i;
        EXPECT_EQ(left[i] ? 1 : 0, asked.times[2 + i]) << "asked once, at once: " << i;
    }
    EXPECT_FALSE(a.AskedToLeave(answered)) << "a newcomer being answered is never asked";
    EXPECT_FALSE(a.AskedToLeave(session));
    EXPECT_EQ(0, asked.times[0] + asked.times[1]);
    EXPECT_FALSE(a.LogIn(stuck[0], "s")) << "a newcomer asked to leave does not log in";
    EXPECT_TRUE(a.LogIn(answered, "s"));
    EXPECT_EQ(2, a.Sessions());
    EXPECT_EQ(5, a.Newcomers());
    for (unsigned place : stuck)
        a.Leave(place);
    EXPECT_EQ(0, a.Newcomers());
    EXPECT_FALSE(a.AskedToLeave(stuck[0])) << "a place left is forgotten";
}

// A reply taken frees its place among the stuck: newcomers whose clients
// read never make one another leave, however many they are.
TEST(AdmissionTest, NewcomersWhoseRepliesAreTakenNeverLeave) {
    Admission a(4, 2);
    Asked asked;
    for (int i = 0; i < 50; ++i) {
        const unsigned place = asked.Arrive(a);
        a.Stuck(place, i);
        a.Sent(place);
    }
    for (int times : asked.times)
        EXPECT_EQ(0, times);
    EXPECT_EQ(50, a.Newcomers());
}

TEST(AdmissionTest, ASessionPastItsRoomStaysANewcomerUntilAPlaceIsGivenUp) {
    Admission a(1, 4);
    const unsigned first = a.Arrive(nullptr), second = a.Arrive(nullptr);
    ASSERT_TRUE(a.LogIn(first, "s"));
    EXPECT_TRUE(a.LogIn(first, "s")) << "logging in again takes no second place";
    EXPECT_FALSE(a.LogIn(second, "s"));
    EXPECT_EQ(1, a.Newcomers());
    a.Leave(first);
    EXPECT_TRUE(a.LogIn(second, "s"));
    EXPECT_EQ(0, a.Newcomers());
    EXPECT_EQ(1, a.Sessions());
}

// A session is never stuck among the newcomers; once it logs out it is a
// newcomer again and can be asked to leave like any other.
TEST(AdmissionTest, ALoggedOutSessionIsANewcomerAgain) {
    Admission a(4, 1);
    Asked asked;
    const unsigned session = asked.Arrive(a);
    ASSERT_TRUE(a.LogIn(session, "s"));
    a.Stuck(session, 0);
    const unsigned other = asked.Arrive(a);
    a.Stuck(other, 1);
    EXPECT_FALSE(a.AskedToLeave(other));
    a.LogOut(session);
    EXPECT_EQ(0, a.Sessions());
    EXPECT_EQ(2, a.Newcomers());
    a.Stuck(session, 2);
    EXPECT_TRUE(a.AskedToLeave(other));
    a.Stuck(asked.Arrive(a), 3);
    EXPECT_TRUE(a.AskedToLeave(session));
    EXPECT_EQ(1, asked.times[0]);
}

// When the sessions' room is full, a session that holds fewer places takes
// one from the session that holds most: its connection idle longest, else
// the one that came last. Sessions that hold as many, or one more, keep
// theirs, and a session never takes from itself.
TEST(AdmissionTest, EachSessionHasAShareOfTheRoom) {
    Admission a(4, 4);
    Asked asked;
    std::vector<unsigned> greedy;
    for (int i = 0; i < 4; ++i) {
        greedy.push_back(asked.Arrive(a));
        ASSERT_TRUE(a.LogIn(greedy.back(), "greedy"));
        a.Working(greedy.back());
    }
    const unsigned more = asked.Arrive(a);
    EXPECT_FALSE(a.Room("greedy"));
    EXPECT_FALSE(a.LogIn(more, "greedy")) << "a session takes no place from itself";
    EXPECT_TRUE(a.Room("other"));
    a.Idle(greedy[1], 50);
    a.Idle(greedy[2], 40);
    const unsigned other = asked.Arrive(a);
    ASSERT_TRUE(a.LogIn(other, "other"));
    EXPECT_TRUE(a.AskedToLeave(greedy[2])) << "the one idle longest gives its place up";
    EXPECT_EQ(1, asked.times[2]);
    EXPECT_EQ(4, a.Sessions());
    const unsigned third = asked.Arrive(a);
    ASSERT_TRUE(a.LogIn(third, "third"));
    EXPECT_TRUE(a.AskedToLeave(greedy[1]));
    // greedy holds 2, other and third 1 each: nobody gives a place to them.
    const unsigned second = asked.Arrive(a);
    EXPECT_FALSE(a.LogIn(second, "other"));
    EXPECT_FALSE(a.LogIn(more, "greedy"));
    const unsigned fourth = asked.Arrive(a);
    ASSERT_TRUE(a.LogIn(fourth, "fourth"));
    EXPECT_TRUE(a.AskedToLeave(greedy[3])) << "with none idle, the one that came last";
    EXPECT_FALSE(a.AskedToLeave(greedy[0]));
    EXPECT_FALSE(a.LogIn(asked.Arrive(a), "fifth")) << "every session holds one";
    // A login's place is named by the session it makes.
    a.Name(fourth, "other");
    EXPECT_TRUE(a.LogIn(second, "greedy2")) << "other holds two now";
    EXPECT_TRUE(a.AskedToLeave(other) != a.AskedToLeave(fourth));
}

// A session's requests are served a few at a time: past its share one waits
// until another is answered, while other sessions are served; a waiting one
// whose place another session takes leaves at once.
TEST(AdmissionTest, ASessionsRequestsAreServedAFewAtATime) {
    Admission a(3, 4, 2);
    std::vector<unsigned> s;
    for (int i = 0; i < 3; ++i) {
        s.push_back(a.Arrive(nullptr));
        ASSERT_TRUE(a.LogIn(s.back(), i < 2 ? "busy" : "other"));
    }
    const unsigned third = a.Arrive(nullptr);
    ASSERT_FALSE(a.LogIn(third, "busy"));
    ASSERT_TRUE(a.Serve(s[0]));
    a.Served(s[0]);
    ASSERT_TRUE(a.Serve(s[0]));
    ASSERT_TRUE(a.Serve(s[1]));
    EXPECT_TRUE(a.Serve(s[2])) << "another session is served beside them";
    a.Served(s[2]);
    a.Served(s[1]);

    // A share of 1: the second waits until the first is answered.
    Admission one(4, 4, 1);
    std::vector<unsigned> p;
    for (int i = 0; i < 3; ++i) {
        p.push_back(one.Arrive(nullptr));
        ASSERT_TRUE(one.LogIn(p.back(), "busy"));
    }
    ASSERT_TRUE(one.Serve(p[0]));
    std::atomic<int> second{-1};
    std::thread waiting([&] { second = one.Serve(p[1]) ? 1 : 0; });
    // Until it waits, or is wrongly served; the limit is only against a hang.
    const ULONGLONG start = GetTickCount64();
    bool came = false;
    while (!(came = one.Waiting() > 0 || second.load() != -1) && GetTickCount64() - start < 60000)
        Sleep(1);
    EXPECT_TRUE(came) << "it was neither served nor waiting after a minute";
    EXPECT_EQ(-1, second.load()) << "it waits while the session's share is served";
    one.Served(p[0]);
    waiting.join();
    EXPECT_EQ(1, second.load());
    // One that waits and gives its place up leaves at once.
    std::atomic<int> last{-1};
    one.Idle(p[2], 1);
    std::thread leaving([&] { last = one.Serve(p[2]) ? 1 : 0; });
    const unsigned a1 = one.Arrive(nullptr), a2 = one.Arrive(nullptr);
    ASSERT_TRUE(one.LogIn(a1, "x"));
    ASSERT_TRUE(one.LogIn(a2, "y")) << "busy holds 3 of 4";
    leaving.join();
    EXPECT_EQ(0, last.load());
    EXPECT_TRUE(one.AskedToLeave(p[2]));
}

TEST(LogBudgetTest, ASecondsLinesPastTheBudgetAreLeftOutAndCountedInTheNextLine) {
    LogBudget budget(3);
    unsigned long long leftOut = 99;
    const struct {
        unsigned long long now;
        bool written;
        unsigned long long leftOut;
    } rows[] = {{5000, true, 0},  {5100, true, 0},  {5999, true, 0}, {5999, false, 0}, {5999, false, 0},
                {6000, true, 2},  {6001, true, 0},  {6002, true, 0}, {6003, false, 0}, {9000, true, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.now);
        leftOut = 99;
        EXPECT_EQ(row.written, budget.Take(row.now, &leftOut));
        if (row.written) {
            EXPECT_EQ(row.leftOut, leftOut);
        }
    }
}

}  // namespace
}  // namespace qvserver_test
