// A call to a server component that may wait on the network runs on a
// thread of its own while the calling thread goes on dispatching its
// messages, so that the login dialog repaints, moves and answers while the
// server is waited for (each wait of the components has its limit). The
// components are free-threaded ("Both"): a call may come from any thread,
// one at a time.
#pragma once

#include <windows.h>

#include <functional>

namespace conn {

// Runs call on a worker thread and dispatches this thread's messages until
// it ends; the COM error information the call left comes back to this
// thread. A WM_QUIT seen meanwhile is posted again afterwards. Without a
// worker thread the call runs here.
void CallPumping(const std::function<void()>& call);

// A component's method called so; E_FAIL when it could not be called.
template <class Call>
HRESULT Pumped(Call call)
{
    HRESULT hr = E_FAIL;
    CallPumping([&] { hr = call(); });
    return hr;
}

}  // namespace conn
