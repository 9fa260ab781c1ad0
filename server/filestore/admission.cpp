#include "admission.h"

#include <algorithm>

namespace filestore {

Admission::Admission(int sessions, int newcomers, unsigned long long graceMs, int cap)
    : sessionRoom_(std::max(sessions, 1)),
      newcomerRoom_(std::max(newcomers, 1)),
      graceMs_(graceMs),
      cap_(std::max(cap, newcomerRoom_)) {}

unsigned Admission::Arrive() {
    std::lock_guard<std::mutex> lock(mutex_);
    const unsigned place = next_++;
    handling_.insert(place);
    return place;
}

void Admission::Wait(unsigned place, unsigned long long now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handling_.erase(place))
        waiting_[place] = now;
}

void Admission::Handle(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_.erase(place))
        handling_.insert(place);
}

bool Admission::AskedToLeave(unsigned place, unsigned long long now) {
    std::lock_guard<std::mutex> lock(mutex_);
    MakeRoom(now);
    return asked_.count(place) != 0;
}

bool Admission::LogIn(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.count(place))
        return true;
    const bool newcomer = handling_.count(place) || waiting_.count(place);
    if (!newcomer || static_cast<int>(sessions_.size()) >= sessionRoom_)
        return false;
    handling_.erase(place);
    waiting_.erase(place);
    sessions_.insert(place);
    return true;
}

void Admission::LogOut(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.erase(place))
        handling_.insert(place);
}

void Admission::Leave(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    handling_.erase(place);
    waiting_.erase(place);
    sessions_.erase(place);
    asked_.erase(place);
}

int Admission::Sessions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(sessions_.size());
}

int Admission::Newcomers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(handling_.size() + waiting_.size());
}

void Admission::MakeRoom(unsigned long long now) {
    while (static_cast<int>(handling_.size() + waiting_.size()) > newcomerRoom_) {
        auto longest = waiting_.end();
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
            if (longest == waiting_.end() || it->second < longest->second)
                longest = it;
        if (longest == waiting_.end())
            return;
        if (now < longest->second + graceMs_ && static_cast<int>(waiting_.size()) <= cap_)
            return;
        asked_.insert(longest->first);
        waiting_.erase(longest);
    }
}

}  // namespace filestore
