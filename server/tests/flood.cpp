/*
 * Puts load on a daemon through many client connections, reads its thread count and memory while
 * that runs, and checks with ordinary requests whether it still serves others. Two of the loads
 * run one thread per connection from constructor to destructor, sharing a stop flag and a count of
 * connections made; the third opens its connections on the caller's thread and merely holds them.
 * The ordinary requests go through one two-step helper, which turns the replies into an outcome
 * and a reason.
 */
#include "flood.h"

#include "storeclient.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

namespace qvserver_test {

namespace {

// A failed step's reason: the daemon's refusal, or no answer in time.
Outcome Failed(const char* step, const Reply& r, std::string* why) {
    *why = std::string(step) + ": " + (r.received ? r.name + " (" + std::to_string(r.code) + ")" : "no answer");
    return r.received ? Outcome::Refused : Outcome::NoAnswer;
}

// A client's two steps on a connection of its own: a request that answers
// with values values, then what then sends.
Outcome TwoSteps(int port, int timeoutMs, const filestore::Fields& first, std::size_t values, const char* second,
                 const std::function<Reply(StoreClient&)>& then, std::string* why) {
    StoreClient c(port);
    if (!c.Connected()) {
        *why = "no connection";
        // A failed connect counts as refused; NoAnswer is kept for a request that got no reply.
        return Outcome::Refused;
    }
    c.SetTimeout(timeoutMs);
    const Reply r = c.Request(first);
    // Code 0 is not enough: a reply with the wrong number of values fails the step too.
    if (r.code != 0 || r.values.size() != values)
        return Failed(first[0].c_str(), r, why);
    const Reply last = then(c);
    return last.code == 0 ? Outcome::Done : Failed(second, last, why);
}

}  // namespace

// Lays the frame cap out as four bytes, lowest first, so 0x00012345 would give 45 23 01 00. No
// body follows them. The braces build the string byte by byte, which keeps zero bytes.
std::string ReconnectingFlood::FrameHead() {
    const std::uint32_t n = filestore::kFrameCap;
    return {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff), static_cast<char>((n >> 16) & 0xff),
            static_cast<char>(n >> 24)};
}

std::string ReconnectingFlood::WholeRequest() {
    return filestore::EncodeFrame({"CONNECT", "", ""});
}

ReconnectingFlood::ReconnectingFlood(int port, int clients, const std::string& sent) {
    // The lambda copies sent, because the threads outlive the constructor's reference argument.
    for (int i = 0; i < clients; ++i)
        threads_.emplace_back([this, port, sent] { Run(port, sent); });
}

ReconnectingFlood::~ReconnectingFlood() {
    // Must come before the joins, or the Run loops would not end and join would wait forever.
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
}

// Holds one connection at a time and opens the next as soon as the daemon closes it. An empty sent
// means connect and stay silent.
void ReconnectingFlood::Run(int port, const std::string& sent) {
    while (!stop_) {
        StoreClient c(port);
        if (!c.Connected()) {
            Sleep(1);
            continue;
        }
        ++connections_;
        // A short wait between looks, so that the flood stops soon.
        c.SetTimeout(100);
        if (!sent.empty() && !c.SendRaw(sent))
            continue;
        while (!stop_ && !c.WaitForClose()) {
        }
    }
}

// One CONNECT, then the same request repeated: 3 gives four frames in a single string.
std::string NeverReadingFlood::Requests(int requests) {
    std::string bytes = filestore::EncodeFrame({"CONNECT", "", ""});
    const std::string ask = filestore::EncodeFrame({"GETSUFFIX"});
    for (int i = 0; i < requests; ++i)
        bytes += ask;
    return bytes;
}

std::string NeverReadingFlood::CertificateRequests(int requests) {
    std::string bytes = filestore::EncodeFrame({"CONNECT", "", "", "vxfilexfer", "_VXAOSFile_"});
    const std::string ask = filestore::EncodeFrame({"RECEIVE", "d:\\quorvane\\ssl\\Voxhaven.cer"});
    for (int i = 0; i < requests; ++i)
        bytes += ask;
    return bytes;
}

// Clients are set up one after another, so slow sends add up. One that can't connect is skipped,
// which may leave fewer than asked for.
NeverReadingFlood::NeverReadingFlood(int port, int clients, const std::string& bytes) {
    for (int i = 0; i < clients; ++i) {
        auto c = std::make_unique<StoreClient>(port, 4096);
        if (!c->Connected())
            continue;
        // A daemon that stops reading stops this client's sending too: it
        // gives up rather than wait.
        c->SetTimeout(2000);
        // The result is ignored on purpose: a client whose send gave up still stays connected with
        // its answers unread.
        c->SendRaw(bytes);
        clients_.push_back(std::move(c));
    }
}

NeverReadingFlood::~NeverReadingFlood() = default;

GreedySession::GreedySession(int port, const std::string& context, int connections, bool pipelining,
                             const std::string& stamped) {
    for (int i = 0; i < connections; ++i)
        threads_.emplace_back([this, port, context, pipelining, stamped] { Run(port, context, pipelining, stamped); });
}

GreedySession::~GreedySession() {
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
}

// With pipelining, sends batches of STAMP without reading a reply; otherwise sends CONNECT alone
// and waits to be closed.
void GreedySession::Run(int port, const std::string& context, bool pipelining, const std::string& stamped) {
    const std::string connect = filestore::EncodeFrame({"CONNECT", context, "32", "vxfilexfer", "_VXAOSFile_"});
    // Built once and reused: 20 frames with a 20 ms pause make at most about 1000 requests a
    // second per connection.
    std::string stamps;
    for (int i = 0; i < 20; ++i)
        stamps += filestore::EncodeFrame({"STAMP", stamped});
    while (!stop_) {
        {
            // The inner block destroys this client before the pause below, so it isn't kept
            // through the wait.
            StoreClient c(port, 4096);
            if (!c.Connected()) {
                Sleep(10);
                continue;
            }
            ++connections_;
            // A daemon that no longer reads makes a send give up soon.
            c.SetTimeout(500);
            bool held = c.SendRaw(connect);
            while (held && !stop_) {
                if (pipelining) {
                    held = c.SendRaw(stamps);
                    Sleep(20);
                } else {
                    held = !c.WaitForClose();
                }
            }
        }
        // One second in ten slices, so that the destructor waits for about 100 ms of it at most.
        for (int i = 0; i < 10 && !stop_; ++i)
            Sleep(100);
    }
}

DaemonFigures::DaemonFigures(const std::string& serverDir) {
    // Arguments in cmdline end with a zero byte, so the zeros around the pair force whole matches:
    // "srv" doesn't match "srv2". The first zero is built apart because a literal starting with
    // one would convert to an empty string.
    const std::string wanted = std::string(1, '\0') + "--dir" + '\0' + serverDir + '\0';
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA("Z:\\proc\\*", &d);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = d.cFileName;
        // Only all-digit names under /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in("Z:\\proc\\" + name + "\\cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (line.find("filestore") != std::string::npos && line.find(wanted) != std::string::npos) {
            status_ = "Z:\\proc\\" + name + "\\status";
            break;
        }
    } while (FindNextFileA(h, &d));
    FindClose(h);
}

// Reopens the file on each call, so the figure is current. The colon in the key stops a longer
// field name from matching; "Threads:\t12" gives 12. Returns 0 if the file or field is missing, so
// 0 means unknown.
long DaemonFigures::Field(const char* name) const {
    std::ifstream in(status_);
    std::string line;
    const std::string key = std::string(name) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::atol(line.c_str() + key.size());
    return 0;
}

int DaemonFigures::Threads() const {
    return static_cast<int>(Field("Threads"));
}

long DaemonFigures::ResidentKiB() const {
    // The line ends in "kB", where atol stops; /proc counts these in units of 1024 bytes.
    return Field("VmRSS");
}

Outcome LogInAndOut(int port, const std::string& mailbox, const std::string& location, const std::string& password,
                    int timeoutMs, std::string* why) {
    // LOGIN must answer with exactly one value before LOGOUT is sent.
    return TwoSteps(port, timeoutMs, {"LOGIN", mailbox, location, password}, 1, "LOGOUT",
                    [](StoreClient& c) { return c.Request({"LOGOUT"}); }, why);
}

Outcome SaveOnce(int port, const std::string& context, const std::string& serverPath, const std::string& bytes,
                 int timeoutMs, std::string* why) {
    // CONNECT must answer with no values. The lambda can capture by reference because TwoSteps
    // calls it before returning.
    return TwoSteps(port, timeoutMs, {"CONNECT", context, "32", "vxfilexfer", "_VXAOSFile_"}, 0, "SEND",
                    [&](StoreClient& c) { return c.Send(serverPath, bytes); }, why);
}

}  // namespace qvserver_test
