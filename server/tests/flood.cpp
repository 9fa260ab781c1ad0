#include "flood.h"

#include "storeclient.h"

#include <windows.h>

namespace qvserver_test {

namespace {

// A failed step's reason: the daemon's refusal, or no answer in time.
Outcome Failed(const char* step, const Reply& r, std::string* why) {
    *why = std::string(step) + ": " + (r.received ? r.name + " (" + std::to_string(r.code) + ")" : "no answer");
    return r.received ? Outcome::Refused : Outcome::NoAnswer;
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
    StoreClient c(port);
    if (!c.Connected()) {
        *why = "no connection";
        return Outcome::Refused;
    }
    c.SetTimeout(timeoutMs);
    const Reply made = c.Request({"LOGIN", mailbox, location, password});
    if (made.code != 0 || made.values.size() != 1)
        return Failed("LOGIN", made, why);
    const Reply gone = c.Request({"LOGOUT"});
    return gone.code == 0 ? Outcome::Done : Failed("LOGOUT", gone, why);
}

Outcome SaveOnce(int port, const std::string& context, const std::string& serverPath, const std::string& bytes,
                 int timeoutMs, std::string* why) {
    StoreClient c(port);
    if (!c.Connected()) {
        *why = "no connection";
        return Outcome::Refused;
    }
    c.SetTimeout(timeoutMs);
    const Reply connected = c.Request({"CONNECT", context, "32", "vxfilexfer", "_VXAOSFile_"});
    if (connected.code != 0)
        return Failed("CONNECT", connected, why);
    const Reply sent = c.Send(serverPath, bytes);
    return sent.code == 0 ? Outcome::Done : Failed("SEND", sent, why);
}

}  // namespace qvserver_test
