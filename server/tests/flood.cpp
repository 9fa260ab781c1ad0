#include "flood.h"

#include "storeclient.h"

#include <windows.h>

#include <functional>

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
        return Outcome::Refused;
    }
    c.SetTimeout(timeoutMs);
    const Reply r = c.Request(first);
    if (r.code != 0 || r.values.size() != values)
        return Failed(first[0].c_str(), r, why);
    const Reply last = then(c);
    return last.code == 0 ? Outcome::Done : Failed(second, last, why);
}

}  // namespace

std::string ReconnectingFlood::FrameHead() {
    const std::uint32_t n = filestore::kFrameCap;
    return {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff), static_cast<char>((n >> 16) & 0xff),
            static_cast<char>(n >> 24)};
}

std::string ReconnectingFlood::WholeRequest() {
    return filestore::EncodeFrame({"CONNECT", "", ""});
}

ReconnectingFlood::ReconnectingFlood(int port, int clients, const std::string& sent) {
    for (int i = 0; i < clients; ++i)
        threads_.emplace_back([this, port, sent] { Run(port, sent); });
}

ReconnectingFlood::~ReconnectingFlood() {
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
}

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

Outcome LogInAndOut(int port, const std::string& mailbox, const std::string& location, const std::string& password,
                    int timeoutMs, std::string* why) {
    return TwoSteps(port, timeoutMs, {"LOGIN", mailbox, location, password}, 1, "LOGOUT",
                    [](StoreClient& c) { return c.Request({"LOGOUT"}); }, why);
}

Outcome SaveOnce(int port, const std::string& context, const std::string& serverPath, const std::string& bytes,
                 int timeoutMs, std::string* why) {
    return TwoSteps(port, timeoutMs, {"CONNECT", context, "32", "vxfilexfer", "_VXAOSFile_"}, 0, "SEND",
                    [&](StoreClient& c) { return c.Send(serverPath, bytes); }, why);
}

}  // namespace qvserver_test
