#include "connection/pumpedcall.h"

#include <objbase.h>
#include <oleauto.h>

namespace conn {

namespace {

struct PumpedJob {
    const std::function<void()>* call;
    IErrorInfo* errorInfo = nullptr;
};

DWORD WINAPI RunJob(void* parameter)
{
    PumpedJob& job = *static_cast<PumpedJob*>(parameter);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    try {
        (*job.call)();
    } catch (...) {
        // The caller sees the call's own failure result; nothing leaves the thread.
    }
    if (GetErrorInfo(0, &job.errorInfo) != S_OK)
        job.errorInfo = nullptr;
    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}

}  // namespace

void CallPumping(const std::function<void()>& call)
{
    PumpedJob job = {&call};
    HANDLE thread = CreateThread(nullptr, 0, RunJob, &job, 0, nullptr);
    if (!thread) {
        call();
        return;
    }
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &thread, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED)
            break;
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
    WaitForSingleObject(thread, INFINITE);  // the job lives on this stack
    CloseHandle(thread);
    SetErrorInfo(0, job.errorInfo);
    if (job.errorInfo)
        job.errorInfo->Release();
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
}

}  // namespace conn
