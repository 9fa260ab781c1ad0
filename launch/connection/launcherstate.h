// What the launcher's operations share for the life of the process: its log,
// the module that holds its strings, and the password text that becomes the
// encoded password of the launch line. The program makes one and passes it.
#pragma once

#include <qvtoolkit/qvtoolkit.h>

class CLauncherState {
public:
    CLauncherState(CLog& log, HINSTANCE hResources) : m_log(log), m_hResources(hResources) {}
    CLauncherState(const CLauncherState&) = delete;
    CLauncherState& operator=(const CLauncherState&) = delete;

    // Appends one entry to the launcher's log. Nothing secret is ever passed.
    void LogText(LPCSTR lpszText) { m_log << CLogEntry(lpszText); }
    // A string of the launcher's table; empty when it cannot be loaded.
    CString GetString(UINT id) const;
    HINSTANCE Resources() const { return m_hResources; }

    // The typed password, replaced in place by its encoded form.
    CString m_strPassword;

private:
    CLog& m_log;
    HINSTANCE m_hResources;
};
