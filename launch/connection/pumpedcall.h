// A call to a server component that may wait on the network runs on a
// worker thread while the calling thread goes on dispatching its messages,
// so that the login dialog repaints, moves and answers while the server is
// waited for (each wait of the components has its limit), and its user can
// abandon the login at once.
//
// The components are registered "Both" and are made on the calling thread;
// each of them is called by one thread at a time: the worker while a call
// runs, the calling thread otherwise. A call owns what it uses (it captures
// copies, never references to the caller's stack or members), so that a call
// whose caller abandoned it finishes harmlessly on the worker, which then
// drops its result and ends.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <functional>
#include <memory>

namespace conn {

// Thrown by a call of an abandoned caller, so that the caller's sequence
// ends at once; the one who abandoned catches it.
struct CallAbandoned {};

// One worker thread, made at the first call and ended with the object, so
// that a login's calls do not each pay for a thread.
class PumpedCaller {
public:
    // The answer of a call made while another call of the same caller waits
    // (from a message the first one dispatched): refused, not run.
    static constexpr HRESULT kRefusedNested = static_cast<HRESULT>(0x800700AAL);  // ERROR_BUSY

    PumpedCaller() = default;
    ~PumpedCaller() { End(); }
    PumpedCaller(const PumpedCaller&) = delete;
    PumpedCaller& operator=(const PumpedCaller&) = delete;

    // Runs call on the worker and dispatches this thread's messages (a
    // dialog's keys as its dialog takes them) until it ends; returns its
    // result, and the COM error information it left comes back to this
    // thread. A WM_QUIT seen meanwhile is posted again afterwards. Without a
    // worker the call runs here. A call made while another waits is refused
    // with kRefusedNested. Once Abandon was called, throws CallAbandoned
    // (the call waiting then returns at once, its result discarded).
    HRESULT operator()(std::function<HRESULT()> call);
    // From the calling thread, at any time (typically from a message the
    // waiting call dispatched): the call waiting and every later one end at
    // once; the worker finishes the call it runs and drops what it returns.
    void Abandon() { m_abandoned = true; }
    bool Abandoned() const { return m_abandoned; }
    // Ends the worker (before the caller's COM ends); an abandoned worker is
    // left to end by itself.
    void End();

private:
    struct Shared;
    static DWORD WINAPI Run(void* shared);
    bool Start();
    // Hands the worker over to itself after an abandoned call.
    void Detach();

    HANDLE m_thread = nullptr;
    std::shared_ptr<Shared> m_shared;  // with the worker
    bool m_calling = false;
    bool m_abandoned = false;
};

}  // namespace conn
