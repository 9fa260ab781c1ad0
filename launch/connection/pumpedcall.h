// A call to a server component that may wait on the network runs on a
// worker thread while the calling thread goes on dispatching its messages,
// so that the login dialog repaints, moves and answers while the server is
// waited for (each wait of the components has its limit). The components
// are free-threaded ("Both"): a call may come from any thread, one at a
// time.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <functional>

namespace conn {

// One worker thread, made at the first call and ended with the object, so
// that a login's calls do not each pay for a thread.
class PumpedCaller {
public:
    PumpedCaller() = default;
    ~PumpedCaller() { End(); }
    PumpedCaller(const PumpedCaller&) = delete;
    PumpedCaller& operator=(const PumpedCaller&) = delete;

    // Runs call on the worker and dispatches this thread's messages until
    // it ends; the COM error information the call left comes back to this
    // thread. A WM_QUIT seen meanwhile is posted again afterwards. Without
    // a worker the call runs here.
    void Call(const std::function<void()>& call);
    // A component's method called so; E_FAIL when it could not be called.
    template <class Method>
    HRESULT operator()(Method method)
    {
        HRESULT hr = E_FAIL;
        Call([&] { hr = method(); });
        return hr;
    }
    // Ends the worker (before the caller's COM ends).
    void End();

private:
    static DWORD WINAPI Run(void* self);
    bool Start();

    HANDLE m_thread = nullptr;
    HANDLE m_posted = nullptr;  // a job (or the end) is there
    HANDLE m_done = nullptr;    // the job has run
    const std::function<void()>* m_job = nullptr;
    bool m_ending = false;
    IErrorInfo* m_errorInfo = nullptr;
};

}  // namespace conn
