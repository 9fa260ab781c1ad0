// The launcher's start: one mode by the command line, then the end.
#include "program/loginapp.h"

#include "program/integrated.h"
#include "program/logindlg.h"

// m_log is declared before m_launcher, so the log is already constructed when m_launcher's
// constructor receives it.
CLoginApp::CLoginApp() : CWinApp("Flowsmith"), m_log(""), m_launcher(m_log, GetModuleHandleA(nullptr)) {}

// Both paths return FALSE, which makes MFC end the process instead of entering its message loop.
BOOL CLoginApp::InitInstance()
{
    if (!m_lpCmdLine || !*m_lpCmdLine) {
        CLoginDlg dialog(m_launcher);
        m_pMainWnd = &dialog;
        if (dialog.DoModal() == -1) {
            LogText("Flowsmith Launcher: the login dialog could not be shown.");
            MessageBoxA(nullptr, "The login dialog could not be shown.", "Error", MB_OK | MB_ICONERROR);
        }
        // The dialog is a local of this block, so the pointer is cleared before it dangles.
        m_pMainWnd = nullptr;
        return FALSE;
    }
    RunIntegrated(m_launcher, m_lpCmdLine);
    return FALSE;
}
