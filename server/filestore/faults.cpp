/*
 * Holds one armed fault under a mutex and lets the threads that run operations set it off. Arm
 * stores the fault; a thread names its operation with Begin, and the hooks compare that
 * thread-local name and write count with the armed values. A hook that matches puts the action
 * back to None before it acts, which is why a fault fires once. The directory's stop callback is
 * copied under the lock and called after it is released.
 */
#include "faults.h"

namespace filestore {

namespace {

// Plain data only: this runtime frees a thread's thread_local storage
// before it runs their destructors, so a std::string here corrupts the heap
// when a connection's thread ends. No armed operation has a longer name.
constexpr std::size_t kOpCap = 32;
thread_local char t_op[kOpCap] = "";
thread_local int t_writes = 0;

}  // namespace

bool Faults::Arm(const std::string& op, int write, const std::string& action, long value) {
    std::lock_guard<std::mutex> lock(mutex_);
    Action a = None;
    if (action == "code")
        a = Code;
    else if (action == "stopdir")
        a = StopDirectory;
    else if (action == "drop")
        a = Drop;
    else if (action == "hold")
        a = Hold;
    if (a == None || op.empty() || op.size() >= kOpCap)
        return false;
    action_ = a;
    op_ = op;
    write_ = write;
    value_ = value;
    release_ = false;
    operations_ = 0;
    return true;
}

void Faults::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A hold not yet reached stays armed, but release_ then lets it pass without waiting.
    if (action_ != Hold)
        action_ = None;
    release_ = true;
    released_.notify_all();
}

void Faults::Begin(const std::string& op) {
    // A name too long to keep matches nothing.
    const std::size_t n = op.size() < kOpCap ? op.size() : 0;
    op.copy(t_op, n);
    t_op[n] = '\0';
    t_writes = 0;
}

// The caller holds mutex_. An armed write of 0 matches whichever write comes next.
bool Faults::Matches(int write) {
    return action_ != None && op_ == t_op && (write_ == 0 || write_ == write);
}

unsigned long Faults::BeforeWrite() {
    std::unique_lock<std::mutex> lock(mutex_);
    // t_writes counts finished writes, so the third write arrives here with 2 and is matched as 3.
    if (!Matches(t_writes + 1))
        return 0;
    if (action_ == Code) {
        action_ = None;
        return static_cast<unsigned long>(value_);
    }
    if (action_ == Hold) {
        action_ = None;
        // Runs with mutex_ held, so the callback must not call Arm or Release itself; the wait
        // below gives the mutex up.
        if (held)
            held(t_op, t_writes + 1);
        released_.wait(lock, [this] { return release_; });
    }
    return 0;
}

void Faults::AfterWrite() {
    std::function<void()> stop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++t_writes;
        if (Matches(t_writes) && action_ == StopDirectory) {
            action_ = None;
            stop = stopDirectory;
        }
    }
    if (stop)
        stop();
}

long Faults::DropAfter() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (action_ != Drop || op_ != t_op)
        return -1;
    // Armed with 2, the first operation makes the count 1 and goes on; the second drops.
    if (write_ != 0 && ++operations_ != write_)
        return -1;
    action_ = None;
    return value_;
}

void Faults::Transferred() {
    std::function<void()> stop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (action_ != StopDirectory || op_ != t_op)
            return;
        if (write_ != 0 && ++operations_ != write_)
            return;
        action_ = None;
        stop = stopDirectory;
    }
    if (stop)
        stop();
}

}  // namespace filestore
