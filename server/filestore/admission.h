// Who the file store serves at once. Connections that have logged in
// (sessions) and connections that have not yet (newcomers) each have room of
// their own, so that connections that never log in cannot keep a logged-in
// user out: every client is on loopback, so no cap per address would tell
// them apart. A newcomer gets a thread only with a whole request to handle,
// and is never asked to leave while it handles one; past the newcomers' room,
// the newcomer that has waited longest for its next request leaves, once it
// has waited the grace. A real client asks at once, so no number of clients
// that connect and wait can push it out: they can only make it wait.
#ifndef QV_FILESTORE_ADMISSION_H
#define QV_FILESTORE_ADMISSION_H

#include <map>
#include <mutex>
#include <set>

namespace filestore {

class Admission {
public:
    // Room for sessions and for newcomers, each at least 1; how long a
    // newcomer may wait for a request before it can be asked to leave; how
    // many newcomers may wait at once, past which the one waiting longest
    // leaves whatever its wait (each holds a thread).
    Admission(int sessions, int newcomers, unsigned long long graceMs, int cap);
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;

    // A new connection with a request to handle: its place among the
    // newcomers, named by what it returns.
    unsigned Arrive();
    // The newcomer waits for its next request from the tick count now; it
    // handles it once Handle says so.
    void Wait(unsigned place, unsigned long long now);
    void Handle(unsigned place);
    // Whether the place was taken from its newcomer to make room, as at the
    // tick count now; its connection then ends.
    bool AskedToLeave(unsigned place, unsigned long long now);
    // The newcomer logs in: its place moves to the sessions' room. False,
    // leaving it a newcomer, when that room is full or it was asked to leave.
    bool LogIn(unsigned place);
    // A session ends but its connection stays: it is a newcomer again,
    // handling its request.
    void LogOut(unsigned place);
    // The connection ends, whatever its place.
    void Leave(unsigned place);

    int Sessions() const;
    int Newcomers() const;

private:
    // While the room is overfull, the newcomer waiting longest past the
    // grace leaves; past the cap, the one waiting longest. Under mutex_.
    void MakeRoom(unsigned long long now);

    const int sessionRoom_;
    const int newcomerRoom_;
    const unsigned long long graceMs_;
    const int cap_;
    mutable std::mutex mutex_;
    unsigned next_ = 1;
    std::set<unsigned> handling_;  // newcomers with a request in hand
    std::map<unsigned, unsigned long long> waiting_;  // newcomers and since when they wait
    std::set<unsigned> sessions_;
    std::set<unsigned> asked_;  // asked to leave, until they have
};

}  // namespace filestore

#endif
