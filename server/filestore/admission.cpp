#include "admission.h"

#include <algorithm>

namespace filestore {

Admission::Admission(int sessions, int stuckCap) : sessionRoom_(std::max(sessions, 1)), stuckCap_(std::max(stuckCap, 1)) {}

unsigned Admission::Arrive(std::function<void()> ask) {
    std::lock_guard<std::mutex> lock(mutex_);
    const unsigned place = next_++;
    newcomers_.insert(place);
    asks_[place] = std::move(ask);
    return place;
}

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

bool Admission::LogIn(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.count(place))
        return true;
    if (!newcomers_.count(place) || asked_.count(place) || static_cast<int>(sessions_.size()) >= sessionRoom_)
        return false;
    newcomers_.erase(place);
    stuck_.erase(place);
    sessions_.insert(place);
    return true;
}

void Admission::LogOut(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.erase(place))
        newcomers_.insert(place);
}

void Admission::Leave(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    newcomers_.erase(place);
    asks_.erase(place);
    stuck_.erase(place);
    sessions_.erase(place);
    asked_.erase(place);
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
