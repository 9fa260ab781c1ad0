// Faults a test arms through the daemon's control operations (a start
// option): one at a time, each fired once, at a named point: the n-th
// directory write of the next operation of a kind ("LOCK", "WRITE" ...).
#ifndef QV_FILESTORE_FAULTS_H
#define QV_FILESTORE_FAULTS_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace filestore {

class Faults {
public:
    enum Action { None, Code, StopDirectory, Drop, Hold };

    // False when the action is unknown.
    bool Arm(const std::string& op, int write, const std::string& action, long value);
    // Lets a held operation go on, and disarms a fault that has not fired.
    void Release();

    // The operation the calling thread now runs; its writes count from 1.
    static void Begin(const std::string& op);

    // Hooks of the directory's writes.
    unsigned long BeforeWrite();
    void AfterWrite();
    // Bytes of the reply to send before the connection drops, or -1. For a
    // drop the number counts the operations of the kind: the n-th drops (0
    // the next).
    long DropAfter();
    // A transfer of the calling thread's operation put its file in place: a
    // stop of the directory armed for the n-th such transfer (0 the next)
    // fires, so that a test can stop it between two sends.
    void Transferred();

    std::function<void()> stopDirectory;
    // Told the operation and write number when a hold begins, so that a
    // test knows the operation is waiting there.
    std::function<void(const std::string&, int)> held;

private:
    bool Matches(int write);

    std::mutex mutex_;
    std::condition_variable released_;
    Action action_ = None;
    std::string op_;
    int write_ = 0;
    long value_ = 0;
    bool release_ = false;
    int operations_ = 0;  // operations of the armed kind seen since arming
};

}  // namespace filestore

#endif
