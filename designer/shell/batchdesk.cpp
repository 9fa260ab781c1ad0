// qvdesk.exe's host of the batch mode: the hidden frame, the status dialog
// over it, and load jobs in the frame's page windows.
#include <cstdio>

#include "objects/icons.h"
#include "objects/program.h"
#include "shell/batch.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "zelapi.h"

namespace {

INT_PTR CALLBACK StatusDialogProc(HWND, UINT nMessage, WPARAM, LPARAM)
{
    return nMessage == WM_INITDIALOG ? TRUE : FALSE;
}

class DeskBatchHost : public BatchHost {
public:
    DeskBatchHost(UIApp& app, bool& rCommandLineBuild) : m_app(app), m_rCommandLineBuild(rCommandLineBuild) {}
    ~DeskBatchHost() { EndStatus(); }

    UIShellServices& Services() override { return m_app; }
    void SetCommandLineBuild() override { m_rCommandLineBuild = true; }
    // The frame is shown by the start once the batch hands over.
    void ShowMainWindow(bool) override {}
    void BeginStatus() override
    {
        if (m_hStatus == nullptr)
            m_hStatus = ::CreateDialogA(m_app.GetHandle(), "IDD_CLB_STATUS", m_app.GetFrameWindow(),
                                        StatusDialogProc);
    }
    void ShowStatus(const char* lpszLine) override
    {
        if (m_hStatus == nullptr)
            return;
        char text[700];
        std::snprintf(text, sizeof text, "Now processing:\n\n%s", lpszLine);
        ::SetDlgItemTextA(m_hStatus, 1, text);
        std::snprintf(text, sizeof text, "Command Line Build - %s", lpszLine);
        ::SetWindowTextA(m_hStatus, text);
        // The dialog is drawn between jobs.
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    void EndStatus() override
    {
        if (m_hStatus != nullptr)
            ::DestroyWindow(m_hStatus);
        m_hStatus = nullptr;
    }
    bool OpenLoadedProgram(Program* pProgram) override
    {
        UIMDIFrame* pFrame = m_app.GetMDIFrame();
        return pFrame != nullptr && pFrame->OpenPageWindow(pProgram, pProgram->GetMainPage()) != nullptr;
    }

private:
    UIApp& m_app;
    bool& m_rCommandLineBuild;
    HWND m_hStatus = nullptr;
};

}  // namespace

int UIApp::RunCommandLine(const char* lpszLine)
{
    DeskBatchHost host(*this, m_bCommandLineBuild);
    BatchDriver driver(host);
    const int result = driver.RunCommandLine(lpszLine);
    if (driver.IsBuildError())
        m_bBatchError = true;
    return result;
}

int UIApp::BatchExitCode() const
{
    const bool bFailed = m_bBatchError || (m_bCommandLineBuild && _appErrorExists != 0);
    return bFailed ? -1 : 0;
}
