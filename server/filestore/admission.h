// Who the file store serves at once. Connections that have logged in
// (sessions) and connections that have not yet (newcomers) each have room of
// their own, so that connections that never log in cannot keep a logged-in
// user out: every client is on loopback, so no cap per address would tell
// them apart. A newcomer that finds the newcomers' room full takes the place
// of the oldest newcomer, which is asked to leave; a real client logs in at
// once, so the oldest is the one that idles.
#ifndef QV_FILESTORE_ADMISSION_H
#define QV_FILESTORE_ADMISSION_H

#include <mutex>
#include <set>

namespace filestore {

class Admission {
public:
    // Room for sessions and for newcomers; each at least 1.
    Admission(int sessions, int newcomers);
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;

    // A new connection's place among the newcomers, named by what it returns;
    // when the room is full, the oldest newcomer is asked to leave.
    unsigned Arrive();
    // Whether the place was taken from its newcomer to make room; its
    // connection then ends.
    bool AskedToLeave(unsigned place) const;
    // The newcomer logs in: its place moves to the sessions' room. False,
    // leaving it a newcomer, when that room is full or it was asked to leave.
    bool LogIn(unsigned place);
    // A session ends but its connection stays: it is a newcomer again, the
    // newest, under the place this returns, and may be asked to leave.
    unsigned LogOut(unsigned place);
    // The connection ends, whatever its place.
    void Leave(unsigned place);

    int Sessions() const;
    int Newcomers() const;

private:
    // The oldest newcomers leave until the room holds the newcomers. Under mutex_.
    void MakeRoom();

    const int sessionRoom_;
    const int newcomerRoom_;
    mutable std::mutex mutex_;
    unsigned next_ = 1;
    std::set<unsigned> newcomers_;  // in the order they came
    std::set<unsigned> sessions_;
    std::set<unsigned> asked_;  // asked to leave, until they have
};

}  // namespace filestore

#endif
