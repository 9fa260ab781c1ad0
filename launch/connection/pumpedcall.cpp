#include "connection/pumpedcall.h"

#include <objbase.h>
#include <oleauto.h>

#include <cstring>
#include <utility>

namespace conn {

// What the calling thread and the worker share; it lives as long as either
// holds it, so an abandoned worker never touches its caller.
struct PumpedCaller::Shared {
    Shared()
    {
        InitializeCriticalSection(&lock);
        posted = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
    ~Shared()
    {
        if (errorInfo)
            errorInfo->Release();
        if (posted)
            CloseHandle(posted);
        if (done)
            CloseHandle(done);
        DeleteCriticalSection(&lock);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    CRITICAL_SECTION lock;
    HANDLE posted;  // a call (or the end) is there
    HANDLE done;    // the call has run
    // Under the lock:
    std::function<HRESULT()> call;
    HRESULT result = E_FAIL;
    IErrorInfo* errorInfo = nullptr;
    bool ending = false;     // the worker ends at its next wake
    bool abandoned = false;  // nobody waits for the call that runs
};

namespace {

class Locked {
public:
    explicit Locked(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
    ~Locked() { LeaveCriticalSection(&m_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    CRITICAL_SECTION& m_lock;
};

// A dialog's keys (Esc, Tab, Enter) as its own modal loop would take them.
bool IsDialogKey(MSG& msg)
{
    if (!msg.hwnd || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST)
        return false;
    const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    char name[16] = "";
    return root && GetClassNameA(root, name, sizeof name) && std::strcmp(name, "#32770") == 0 &&
           IsDialogMessageA(root, &msg);
}

}  // namespace

DWORD WINAPI PumpedCaller::Run(void* parameter)
{
    // The worker's own hold on what it shares.
    std::unique_ptr<std::shared_ptr<Shared>> held(static_cast<std::shared_ptr<Shared>*>(parameter));
    Shared& shared = **held;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
        if (WaitForSingleObject(shared.posted, INFINITE) != WAIT_OBJECT_0)
            break;
        std::function<HRESULT()> call;
        {
            Locked lock(shared.lock);
            if (shared.ending)
                break;
            call.swap(shared.call);
        }
        HRESULT hr = E_FAIL;
        try {
            if (call)
                hr = call();
        } catch (...) {
            // The caller sees the call's own failure result; nothing leaves the thread.
        }
        IErrorInfo* info = nullptr;
        if (GetErrorInfo(0, &info) != S_OK)
            info = nullptr;
        // What the call holds goes here, before its caller goes on.
        call = nullptr;
        bool abandoned;
        {
            Locked lock(shared.lock);
            abandoned = shared.abandoned;
            if (!abandoned) {
                shared.result = hr;
                shared.errorInfo = info;
                info = nullptr;
            }
        }
        if (info)
            info->Release();
        if (abandoned)
            break;
        SetEvent(shared.done);
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}

bool PumpedCaller::Start()
{
    if (m_thread)
        return true;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    if (!shared->posted || !shared->done)
        return false;
    auto* held = new std::shared_ptr<Shared>(shared);
    m_thread = CreateThread(nullptr, 0, Run, held, 0, nullptr);
    if (!m_thread) {
        delete held;
        return false;
    }
    m_shared = shared;
    return true;
}

HRESULT PumpedCaller::operator()(std::function<HRESULT()> call)
{
    // A call made from a message the waiting call dispatched never runs
    // beside it: the worker serves one call at a time, and a component is
    // called by one thread at a time.
    if (m_calling)
        return kRefusedNested;
    if (m_abandoned)
        throw CallAbandoned();
    if (!Start())
        return call();
    {
        Locked lock(m_shared->lock);
        m_shared->call = std::move(call);
    }
    m_calling = true;
    SetEvent(m_shared->posted);
    bool quit = false;
    WPARAM quitCode = 0;
    while (!m_abandoned) {
        const DWORD woke =
            MsgWaitForMultipleObjectsEx(1, &m_shared->done, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0)
            break;
        if (woke == WAIT_FAILED) {
            WaitForSingleObject(m_shared->done, INFINITE);
            break;
        }
        MSG msg;
        while (!m_abandoned && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            if (IsDialogKey(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    m_calling = false;
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    if (m_abandoned) {
        Detach();
        throw CallAbandoned();
    }
    HRESULT hr;
    IErrorInfo* info;
    {
        Locked lock(m_shared->lock);
        hr = m_shared->result;
        info = m_shared->errorInfo;
        m_shared->errorInfo = nullptr;
    }
    SetErrorInfo(0, info);
    if (info)
        info->Release();
    return hr;
}

void PumpedCaller::Detach()
{
    if (!m_thread)
        return;
    {
        Locked lock(m_shared->lock);
        m_shared->abandoned = true;
        m_shared->ending = true;
    }
    // A worker that already finished wakes and ends; one that still runs
    // ends after its call.
    SetEvent(m_shared->posted);
    CloseHandle(m_thread);
    m_thread = nullptr;
    m_shared.reset();
}

void PumpedCaller::End()
{
    if (m_thread) {
        {
            Locked lock(m_shared->lock);
            m_shared->ending = true;
        }
        SetEvent(m_shared->posted);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    m_shared.reset();
}

}  // namespace conn
