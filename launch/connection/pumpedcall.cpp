#include "connection/pumpedcall.h"

#include <objbase.h>
#include <oleauto.h>

namespace conn {

DWORD WINAPI PumpedCaller::Run(void* parameter)
{
    PumpedCaller& self = *static_cast<PumpedCaller*>(parameter);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    while (WaitForSingleObject(self.m_posted, INFINITE) == WAIT_OBJECT_0 && !self.m_ending) {
        try {
            (*self.m_job)();
        } catch (...) {
            // The caller sees the call's own failure result; nothing leaves the thread.
        }
        if (GetErrorInfo(0, &self.m_errorInfo) != S_OK)
            self.m_errorInfo = nullptr;
        SetEvent(self.m_done);
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}

bool PumpedCaller::Start()
{
    if (m_thread)
        return true;
    m_posted = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (m_posted && m_done)
        m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    if (!m_thread) {
        End();
        return false;
    }
    return true;
}

void PumpedCaller::Call(const std::function<void()>& call)
{
    if (!Start()) {
        call();
        return;
    }
    m_job = &call;
    SetEvent(m_posted);
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &m_done, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0)
            break;
        if (woke == WAIT_FAILED) {
            WaitForSingleObject(m_done, INFINITE);  // the job lives on the caller's stack
            break;
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    m_job = nullptr;
    SetErrorInfo(0, m_errorInfo);
    if (m_errorInfo)
        m_errorInfo->Release();
    m_errorInfo = nullptr;
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
}

void PumpedCaller::End()
{
    if (m_thread) {
        m_ending = true;
        SetEvent(m_posted);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    if (m_posted)
        CloseHandle(m_posted);
    if (m_done)
        CloseHandle(m_done);
    m_posted = m_done = nullptr;
    m_ending = false;
}

}  // namespace conn
