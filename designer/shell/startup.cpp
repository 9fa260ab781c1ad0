#include "shell/startup.h"

#include <bwcc/bwcc.h>

#include <cstdio>
#include <cstring>

#include "session/sessstr.h"
#include "shell/handoff.h"
#include "shell/shellids.h"
#include "shell/splash.h"
#include "shell/uiapp.h"
#include "zelapi.h"

namespace {

// A box of the shell's own texts before any window exists.
void ShowStartBox(HINSTANCE hInstance, UINT nId)
{
    char text[256] = {};
    ::LoadStringA(hInstance, nId, text, sizeof text);
    ::MessageBoxA(nullptr, text, "Flowsmith", MB_ICONSTOP | MB_OK);
}

}  // namespace

int RunDesigner(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* lpszCmdLine)
{
    // A line longer than the launch-line buffer is refused before anything
    // starts.
    if (std::strlen(lpszCmdLine) > kMaxLaunchLine) {
        ShowStartBox(hInstance, IDS_LAUNCH_LINE_TOO_LONG);
        return 2;
    }
    // A line of switches runs the batch mode in place of the session.
    const char* p = lpszCmdLine;
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool bBatch = *p == '/';
    // The secrets come through the pipe the line names, before the session
    // is given the line; a hand-off that cannot be read is a malformed line.
    char launchLine[QV_HANDOFF_LINE_SIZE];
    std::snprintf(launchLine, sizeof launchLine, "%s", lpszCmdLine);
    if (!bBatch && !TakeLaunchHandOff(launchLine, sizeof launchLine)) {
        ShowStartBox(hInstance, IDS_BAD_LAUNCH_LINE);
        return 2;
    }
    lpszCmdLine = launchLine;
    HANDLE hEvent = ::CreateEventA(nullptr, FALSE, TRUE, "FlowsmithStartupEvent");
    if (hEvent != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ShowStartBox(hInstance, IDS_SECOND_INSTANCE);
        ::CloseHandle(hEvent);
        return 1;
    }
    SplashWindow splash;
    splash.ShowIfPresent(hInstance);
    BWCCRegister(hInstance);
    char title[80] = {};
    std::snprintf(title, sizeof title, "%s", ZelGetProductName());
    int status = 0;
    splash.SetGauge(35);
    {
        UIApp app(title, hInstance, hPrevInstance, lpszCmdLine, SW_SHOW);
        app.SetSplashGauge([&splash](int percent) { splash.SetGauge(percent); });
        SecureZeroMemory(launchLine, sizeof launchLine);
        app.SetStartupEvent(hEvent);
        app.SetBatchMode(bBatch);
        status = app.Run();
        if (app.HasBatchEnded())
            status = app.BatchExitCode();
        else if (app.IsCommandLineBuild() && app.BatchExitCode() != 0)
            status = -1;
    }
    return status;
}
