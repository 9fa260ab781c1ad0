// qvdesk.exe's host of the batch mode: the hidden frame, the status dialog
// over it, and load jobs in the frame's page windows.
#include <cstdio>

#include "objects/icons.h"
#include "objects/program.h"
#include "shell/batch.h"
#include "shell/batchstatus.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "zelapi.h"

namespace {

INT_PTR CALLBACK StatusDialogProc(HWND, UINT nMessage, WPARAM, LPARAM)
{
    // FALSE leaves other messages to the dialog manager's defaults; no button or close request is
    // handled here, so the dialog stays until Destroy.
    return nMessage == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

bool BatchStatusDialog::Create(HINSTANCE hInstance, HWND hOwner)
{
    // A second call keeps the dialog that is already up. A failed creation leaves the handle null,
    // and Show then returns at once, so the batch runs on without a status.
    if (m_hDialog == nullptr)
        m_hDialog = ::CreateDialogA(hInstance, "IDD_CLB_STATUS", hOwner, StatusDialogProc);
    return m_hDialog != nullptr;
}

void BatchStatusDialog::Show(const char* lpszLine)
{
    if (m_hDialog == nullptr)
        return;
    char text[700];
    // A line too long for the buffer is cut at 699 characters and still terminated.
    std::snprintf(text, sizeof text, "Now processing:\n\n%s", lpszLine);
    ::SetDlgItemTextA(m_hDialog, 1, text);
    std::snprintf(text, sizeof text, "Command Line Build - %s", lpszLine);
    ::SetWindowTextA(m_hDialog, text);
    // Drawn between jobs, which hold the thread.
    ::UpdateWindow(m_hDialog);
    MSG msg;
    // Takes what is queued for every window of this thread, not just the dialog, since no other
    // message loop runs while the driver works through its list.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void BatchStatusDialog::Destroy()
{
    if (m_hDialog != nullptr)
        ::DestroyWindow(m_hDialog);
    // Null again, so a later Create makes a new dialog and a second Destroy does nothing.
    m_hDialog = nullptr;
}

namespace {

class DeskBatchHost : public BatchHost {
public:
    DeskBatchHost(UIApp& app, bool& rCommandLineBuild) : m_app(app), m_rCommandLineBuild(rCommandLineBuild) {}

    ShellServices& Services() override { return m_app.Services(); }
    void SetCommandLineBuild() override { m_rCommandLineBuild = true; }
    // The frame is shown by the start once the batch hands over.
    void ShowMainWindow(bool) override {}
    void BeginStatus() override { m_status.Create(m_app.GetHandle(), m_app.GetFrameWindow()); }
    void ShowStatus(const char* lpszLine) override { m_status.Show(lpszLine); }
    void EndStatus() override { m_status.Destroy(); }
    bool OpenLoadedProgram(Program* pProgram) override
    {
        UIMDIFrame* pFrame = m_app.GetMDIFrame();
        return pFrame != nullptr && pFrame->OpenPageWindow(pProgram, pProgram->GetMainPage()) != nullptr;
    }

private:
    UIApp& m_app;
    // Refers to the application's own flag, which outlives this host and is read by BatchExitCode.
    bool& m_rCommandLineBuild;
    BatchStatusDialog m_status;
};

}  // namespace

int UIApp::RunCommandLine(const char* lpszLine)
{
    DeskBatchHost host(*this, m_bCommandLineBuild);
    BatchDriver driver(host);
    const int result = driver.RunCommandLine(lpszLine);
    // The driver ends with this call, so its flag is carried over; it is only ever raised here.
    if (driver.IsBuildError())
        m_bBatchError = true;
    return result;
}

int UIApp::BatchExitCode() const
{
    // The model's error flag counts only when builds were asked for: a load that logged no failure
    // gives 0 even with _appErrorExists set.
    const bool bFailed = m_bBatchError || (m_bCommandLineBuild && _appErrorExists != 0);
    return bFailed ? -1 : 0;
}
