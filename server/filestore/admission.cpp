#include "admission.h"

#include <algorithm>

namespace filestore {

Admission::Admission(int sessions, int newcomers)
    : sessionRoom_(std::max(sessions, 1)), newcomerRoom_(std::max(newcomers, 1)) {}

unsigned Admission::Arrive() {
    std::lock_guard<std::mutex> lock(mutex_);
    const unsigned place = next_++;
    newcomers_.insert(place);
    MakeRoom();
    return place;
}

bool Admission::AskedToLeave(unsigned place) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return asked_.count(place) != 0;
}

bool Admission::LogIn(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.count(place))
        return true;
    if (!newcomers_.count(place) || static_cast<int>(sessions_.size()) >= sessionRoom_)
        return false;
    newcomers_.erase(place);
    sessions_.insert(place);
    return true;
}

unsigned Admission::LogOut(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!sessions_.erase(place))
        return place;
    // Its first place among the newcomers is long gone: it comes last.
    const unsigned again = next_++;
    newcomers_.insert(again);
    MakeRoom();
    return again;
}

void Admission::Leave(unsigned place) {
    std::lock_guard<std::mutex> lock(mutex_);
    newcomers_.erase(place);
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

void Admission::MakeRoom() {
    while (static_cast<int>(newcomers_.size()) > newcomerRoom_) {
        const unsigned oldest = *newcomers_.begin();
        newcomers_.erase(newcomers_.begin());
        asked_.insert(oldest);
    }
}

}  // namespace filestore
