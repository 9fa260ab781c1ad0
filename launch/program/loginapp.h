// The launcher's application object: integrated mode when another tool
// passes a command line, the login dialog otherwise. It never runs a message
// loop of its own.
#pragma once

#include <mfc/afxwin.h>
#include <qvtoolkit/qvtoolkit.h>

#include "connection/launcherstate.h"

class CLoginApp : public CWinApp {
public:
    CLoginApp();

    BOOL InitInstance() override;

    // Appends the text to the launcher's log.
    void LogText(LPCSTR lpszText) { m_launcher.LogText(lpszText); }

private:
    CLog m_log;  // "qvlaunch.log" in the user's temp folder
    CLauncherState m_launcher;
};
