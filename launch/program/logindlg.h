// The login dialog, the launcher's main window in interactive mode: the
// stored systems with their wizard, the login's fields, the login itself
// and the start of the designer on the new session.
#pragma once

#include <mfc/afxres.h>
#include <mfc/afxwin.h>
#include <qvinfo/qvinfo.h>

#include "connection/launcherstate.h"

class CServerConnection;

class CLoginDlg : public CDialog {
public:
    explicit CLoginDlg(CLauncherState& launcher, CWnd* pParent = nullptr);

    // Empties the password alone and writes the values to the controls.
    void ClearPassword();
    // Copies the bitmap, mapped to the system's button colours, into the
    // rectangle of the control at its top left corner.
    void DrawBitmap(HDC hDC, UINT nIDBitmap, int nIDControl);

    CString m_strUserId;
    CString m_strPassword;
    CString m_strSystem;
    CString m_strLocation;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnLogin();
    void OnLoginCancel();
    void OnHelp();
    void OnAddEditSystem();
    void OnDeleteSystem();
    void OnSelChangeSystem();
    void OnFieldChange();
    INT_PTR HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    class Busy;
    void FillSystemList();
    void UpdateOkButton();
    void ClearFields();
    void ShowError(LPCSTR lpszText);
    // The selected entry's text, empty when none; true for a stored system.
    bool SelectedSystem(CString* name) const;
    // The stored system of that name, as read when it was selected.
    bool SelectedInfo(const CString& name, CSystemInfo* system);

    CLauncherState& m_launcher;
    CComboBox m_cbSystem;
    // The selected system as its selection read it from the store, so that
    // the login does not read the store again; every change of the store
    // made here selects again.
    bool m_bSelectedRead = false;
    CString m_strSelectedName;
    CSystemInfo m_selected;
    bool m_bLoggingIn = false;  // the login waits on the server: no command but Cancel is taken
    CServerConnection* m_pLogin = nullptr;  // the login in progress, which Cancel abandons
};
