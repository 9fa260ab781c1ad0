// Who the file store serves at once. Connections that have logged in
// (sessions) have a room of their own, so that connections that never log in
// cannot keep a logged-in user out: every client is on loopback, so no cap
// per address would tell them apart. A connection that has not logged in
// (a newcomer) holds a thread only while a whole request of its own is
// answered; between requests it waits in the lobby without one (main.cpp).
// A newcomer whose client does not take its reply holds its thread until the
// reply's limit; past the cap of such newcomers the one that has been stuck
// longest leaves at once. A real client takes its replies, so no number of
// clients that never read can push it out: its thread is never stuck.
// Each session has a share of the sessions' room: when the room is full, a
// connection of a session that holds fewer places takes one from the
// session that holds most, so no one session's connections, however many
// and whatever they do, keep another session or a login out. A session's
// connections are served a few requests at a time, so that one that asks
// without end on many connections takes no more of the daemon than that.
#ifndef QV_FILESTORE_ADMISSION_H
#define QV_FILESTORE_ADMISSION_H

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace filestore {

class Admission {
public:
    // Room for sessions, at least 1; how many newcomers with a thread may be
    // stuck on a reply at once, at least 1; how many requests of one session
    // are served at once, at least 1.
    Admission(int sessions, int stuckCap, int servedPerSession = 4);
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;

    // A newcomer with a request to answer: its place, named by what it
    // returns. ask is called (under the admission's lock, so it only signals)
    // when the place is taken from it to make room.
    unsigned Arrive(std::function<void()> ask);
    // The newcomer's client has not taken its reply since the tick count
    // now; Sent once it has.
    void Stuck(unsigned place, unsigned long long now);
    void Sent(unsigned place);
    // Whether the place was taken from its newcomer; its connection then ends.
    bool AskedToLeave(unsigned place) const;
    // The newcomer logs in to session (a name of the session, the same for
    // all its connections): its place moves to the sessions' room. When the
    // room is full, the session that holds most places gives one up if it
    // holds more than one more than session does: its connection idle
    // longest, else the one that came last, is asked to leave. False,
    // leaving the newcomer one, when no session gives a place up or the
    // newcomer was asked to leave.
    bool LogIn(unsigned place, const std::string& session);
    // Whether a newcomer of session would find a place now: a look before
    // work that a refusal would waste.
    bool Room(const std::string& session) const;
    // A session's place gets its session's name once it is known (a login
    // makes its session only after it has taken its place).
    void Name(unsigned place, const std::string& session);
    // A session waits for its next request since the tick count now, or is
    // being served again.
    void Idle(unsigned place, unsigned long long now);
    void Working(unsigned place);
    // A session's connection waits until its session has fewer requests
    // served than its share, and is served: false, at once, when it was
    // asked to leave meanwhile. Served when its request is answered (also
    // when it leaves).
    bool Serve(unsigned place);
    void Served(unsigned place);
    // A session ends but its connection stays: it is a newcomer again,
    // answering its request.
    void LogOut(unsigned place);
    // The connection ends or leaves its thread, whatever its place.
    void Leave(unsigned place);

    int Sessions() const;
    // Newcomers that hold a thread, stuck or not.
    int Newcomers() const;
    // Connections that wait in Serve for their session's share.
    int Waiting() const;

private:
    struct SessionPlace {
        std::string session;
        bool idle = false;
        unsigned long long idleSince = 0;
    };
    void ServedLocked(unsigned place);
    // The place a newcomer of session would take from the session that holds
    // most, or 0 when none gives one up.
    unsigned Greediest(const std::string& session) const;

    const int sessionRoom_;
    const int stuckCap_;
    const int servedPerSession_;
    mutable std::mutex mutex_;
    std::condition_variable servedChanged_;
    std::map<unsigned, std::string> served_;  // places being served, and their sessions
    unsigned next_ = 1;
    std::map<unsigned, std::function<void()>> asks_;  // every place's, until it leaves
    std::set<unsigned> newcomers_;
    std::map<unsigned, unsigned long long> stuck_;  // newcomers whose reply waits, since when
    std::map<unsigned, SessionPlace> sessions_;
    std::set<unsigned> asked_;  // asked to leave, until they have
    int waiting_ = 0;           // in Serve, for their session's share
};

// How many log lines a kind of client may cost per second: connections that
// have not logged in, however many and however greedy, write at most rate
// lines a second, and what was left out is counted in the next line.
class LogBudget {
public:
    explicit LogBudget(int perSecond) : perSecond_(perSecond < 1 ? 1 : perSecond) {}
    // Whether a line may be written at the tick count now (milliseconds);
    // when it may, *leftOut is how many lines were left out before it (and
    // is counted afresh).
    bool Take(unsigned long long now, unsigned long long* leftOut);

private:
    const int perSecond_;
    std::mutex mutex_;
    unsigned long long second_ = 0;
    int used_ = 0;
    unsigned long long leftOut_ = 0;
};

}  // namespace filestore

#endif
