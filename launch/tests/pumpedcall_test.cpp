// The pumped caller: a call made from a message that the waiting call
// dispatched is refused (never lost, and the first call still returns), and
// a call given up by its caller returns at once while its worker finishes
// alone. Each scenario runs on a thread of its own, so that a caller that
// never returned fails the test instead of holding it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "connection/pumpedcall.h"

namespace launchtest {
namespace {

// A generous bound for what happens at once; only a hang reaches it.
constexpr DWORD kHangMs = 60000;
constexpr UINT kPoke = WM_APP + 7;

// A window of the calling thread whose handler of kPoke runs a function,
// as a dialog's handler would while the call waits.
class PokeWindow {
public:
    explicit PokeWindow(std::function<void()> onPoke) : m_onPoke(std::move(onPoke))
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "qvPumpedCallTestPoke";
        RegisterClassA(&wc);
        m_hwnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~PokeWindow() { DestroyWindow(m_hwnd); }
    PokeWindow(const PokeWindow&) = delete;
    PokeWindow& operator=(const PokeWindow&) = delete;
    HWND Handle() const { return m_hwnd; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kPoke) {
            if (auto* self = reinterpret_cast<PokeWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)))
                self->m_onPoke();
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    std::function<void()> m_onPoke;
    HWND m_hwnd = nullptr;
};

// Runs the scenario on a thread of its own: false when it did not end.
bool RunsToItsEnd(const std::function<void()>& scenario)
{
    auto ended = std::make_shared<HANDLE>(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::thread runner([scenario, ended] {
        scenario();
        SetEvent(*ended);
    });
    if (WaitForSingleObject(*ended, kHangMs) != WAIT_OBJECT_0) {
        runner.detach();  // it hangs for good: the fault the test names
        return false;
    }
    runner.join();
    CloseHandle(*ended);
    return true;
}

TEST(PumpedCaller, ACallMadeWhileAnotherWaitsIsRefusedAndTheFirstReturnsItsResult)
{
    HRESULT first = E_FAIL, nested = S_OK;
    bool nestedRan = false, nestedAnswered = false;
    const bool ended = RunsToItsEnd([&] {
        conn::PumpedCaller caller;
        HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        // The first call waits until its nested call has been answered.
        PokeWindow window([&] {
            nested = caller([&nestedRan] {
                nestedRan = true;
                return S_OK;
            });
            nestedAnswered = true;
            SetEvent(release);
        });
        PostMessageA(window.Handle(), kPoke, 0, 0);
        first = caller([release] { return WaitForSingleObject(release, kHangMs) == WAIT_OBJECT_0 ? S_FALSE : E_FAIL; });
        CloseHandle(release);
    });
    ASSERT_TRUE(ended) << "a nested call was lost: the first call never returned";
    EXPECT_TRUE(nestedAnswered);
    EXPECT_EQ(nested, conn::PumpedCaller::kRefusedNested);
    EXPECT_FALSE(nestedRan);
    EXPECT_EQ(first, S_FALSE);
}

TEST(PumpedCaller, AnAbandonedCallReturnsAtOnceAndItsWorkerFinishesAlone)
{
    auto release = std::make_shared<HANDLE>(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    auto finished = std::make_shared<std::atomic<bool>>(false);
    bool threw = false, laterThrew = false, laterRan = false;
    const bool ended = RunsToItsEnd([&] {
        conn::PumpedCaller caller;
        PokeWindow window([&caller] { caller.Abandon(); });
        PostMessageA(window.Handle(), kPoke, 0, 0);
        try {
            // The call owns what it uses: it outlives its caller.
            caller([release, finished] {
                WaitForSingleObject(*release, kHangMs);
                *finished = true;
                return S_OK;
            });
        } catch (const conn::CallAbandoned&) {
            threw = true;
        }
        try {
            caller([&laterRan] {
                laterRan = true;
                return S_OK;
            });
        } catch (const conn::CallAbandoned&) {
            laterThrew = true;
        }
        // The caller ends without waiting for its worker.
    });
    const bool finishedEarly = *finished;
    SetEvent(*release);
    ASSERT_TRUE(ended) << "the abandoned call waited for its worker";
    EXPECT_TRUE(threw);
    EXPECT_FALSE(finishedEarly) << "the call returned only once its worker had finished";
    EXPECT_TRUE(laterThrew);
    EXPECT_FALSE(laterRan);
}

}  // namespace
}  // namespace launchtest
