/*
 * Tracks each connection by a place number through sets and maps that one mutex guards, and
 * decides which place must go when room runs out. A place enters as a newcomer in Arrive, moves to
 * the sessions in LogIn and back in LogOut, and is forgotten in Leave. Taking a place away only
 * marks it in asked_ and calls its ask, so the connection that held it must still call Leave.
 * Serve waits on servedChanged_, and the methods that free a share or take a place away wake it.
 */
#include "admission.h"

#include <algorithm>

namespace filestore {

Admission::Admission(int sessions, int stuckCap, int servedPerSession)
    : sessionRoom_(std::max(sessions, 1)),
      stuckCap_(std::max(stuckCap, 1)),
      servedPerSession_(std::max(servedPerSession, 1)) {}

unsigned Admission::Arrive(std::function<void()> ask) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Places start at 1, which leaves 0 free for Greediest to say that no place is given up.
    const unsigned place = next_++;
    newcomers_.insert(place);
    asks_[place] = std::move(ask);
    return place;
}

// A further call for the same place restarts its time. The place just reported counts towards the
// cap too: with a cap of 2 and places stuck since 100, 200 and 50, the one since 50 goes, even if
// it is the caller's.
void Admission::Stuck(unsigned place, unsigned long long now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!newcomers_.count(place) || asked_.count(place))
        return;
    stuck_[place] = now;
    while (static_cast<int>(stuck_.size()) > stuckCap_) {
        auto longest = stuck_.begin();
        for (auto it = stuck_.begin(); it != stuck_.end(); ++it)
            if (it->second < longest->second)
                longest = it;
        // The place stays in newcomers_ until Leave; its mark in asked_ keeps a later Stuck or
        // LogIn from taking it up again.
        asked_.insert(longest->first);
        const auto ask = asks_.find(longest->first);
        if (ask != asks_.end() && ask->second)
            ask->second();
        stuck_.erase(longest);
    }
}

void Admission::Sent(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    stuck_.erase(place);
}

bool Admission::AskedToLeave(unsigned place) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return asked_.count(place) != 0;
}

// The caller holds mutex_. When two sessions hold equally many places, the one whose name sorts
// first gives one up.
unsigned Admission::Greediest(const std::string& session) const {
    std::map<std::string, int> held;
    for (const auto& p : sessions_)
        ++held[p.second.session];
    const auto own = held.find(session);
    const int mine = own == held.end() ? 0 : own->second;
    std::string most;
    int mostHeld = 0;
    for (const auto& h : held)
        if (h.first != session && h.second > mostHeld) {
            most = h.first;
            mostHeld = h.second;
        }
    // A lead of one is not enough, since the move would only turn it round: 2 places against 1
    // gives nothing up, while 3 against 1 does and ends as 2 each.
    if (mostHeld <= mine + 1)
        return 0;
    unsigned idlest = 0, last = 0;
    unsigned long long since = 0;
    for (const auto& p : sessions_) {
        if (p.second.session != most)
            continue;
        last = p.first;  // places are numbered as they come
        if (p.second.idle && (idlest == 0 || p.second.idleSince < since)) {
            idlest = p.first;
            since = p.second.idleSince;
        }
    }
    return idlest != 0 ? idlest : last;
}

bool Admission::LogIn(unsigned place, const std::string& session) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A place that is already a session keeps the name it has; only Name changes it.
    if (sessions_.count(place))
        return true;
    if (!newcomers_.count(place) || asked_.count(place))
        return false;
    if (static_cast<int>(sessions_.size()) >= sessionRoom_) {
        const unsigned given = Greediest(session);
        if (given == 0)
            return false;
        sessions_.erase(given);
        asked_.insert(given);
        const auto ask = asks_.find(given);
        if (ask != asks_.end() && ask->second)
            ask->second();
        // The connection that lost its place may be waiting in Serve; it has to wake to see its
        // mark in asked_ and return false.
        servedChanged_.notify_all();
    }
    newcomers_.erase(place);
    stuck_.erase(place);
    sessions_[place].session = session;
    return true;
}

// The lock is released on return, so the answer may be out of date by the time of LogIn, which
// decides again for itself.
bool Admission::Room(const std::string& session) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(sessions_.size()) < sessionRoom_ || Greediest(session) != 0;
}

void Admission::Name(unsigned place, const std::string& session) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = sessions_.find(place);
    if (it != sessions_.end())
        it->second.session = session;
}

void Admission::Idle(unsigned place, unsigned long long now) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = sessions_.find(place);
    if (it != sessions_.end()) {
        it->second.idle = true;
        it->second.idleSince = now;
    }
}

// idleSince keeps its old value, which does no harm because Greediest reads it only while idle is
// set.
void Admission::Working(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = sessions_.find(place);
    if (it != sessions_.end())
        it->second.idle = false;
}

void Admission::LogOut(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A place that LogIn gave to another is no longer in sessions_, so it does not become a
    // newcomer again here.
    if (sessions_.erase(place))
        newcomers_.insert(place);
}

bool Admission::Serve(unsigned place) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Looked up afresh after each wake: the wait releases the lock, and the place may have
        // been taken away or renamed meanwhile.
        const auto it = sessions_.find(place);
        if (asked_.count(place) || it == sessions_.end())
            return false;
        int serving = 0;
        for (const auto& s : served_)
            serving += s.second == it->second.session;
        if (serving < servedPerSession_) {
            served_[place] = it->second.session;
            return true;
        }
        ++waiting_;
        servedChanged_.wait(lock);
        --waiting_;
    }
}

// The caller holds mutex_. All waiters are woken because they may belong to different sessions,
// and a single wake could reach one whose share is still full.
void Admission::ServedLocked(unsigned place) {
    if (served_.erase(place))
        servedChanged_.notify_all();
}

void Admission::Served(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    ServedLocked(place);
}

void Admission::Leave(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    ServedLocked(place);
    newcomers_.erase(place);
    asks_.erase(place);
    stuck_.erase(place);
    sessions_.erase(place);
    asked_.erase(place);
}

int Admission::Waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

int Admission::Sessions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(sessions_.size());
}

int Admission::Newcomers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(newcomers_.size());
}

bool LogBudget::Take(unsigned long long now, unsigned long long* leftOut) {
    std::lock_guard<std::mutex> lock(mutex_);
    const unsigned long long second = now / 1000;
    if (second != second_) {
        second_ = second;
        used_ = 0;
    }
    // With 2 lines a second, calls at 5100 and 5200 pass and those at 5300 and 5400 are refused;
    // the call at 6000 starts a new second and passes with *leftOut at 2. A refused call leaves
    // *leftOut untouched.
    if (used_ >= perSecond_) {
        ++leftOut_;
        return false;
    }
    ++used_;
    *leftOut = leftOut_;
    leftOut_ = 0;
    return true;
}

}  // namespace filestore
