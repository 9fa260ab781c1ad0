// The login dialog. Each task makes its own repository of the stored
// systems; a failed login shows its reason and leaves the dialog open for
// another try.
#include "program/logindlg.h"

#include <qvsetup/systemwizard.h>
#include <qvtoolkit/qvtoolkit.h>

#include "connection/comtext.h"
#include "connection/resource.h"
#include "connection/serverconnection.h"
#include "program/launchline.h"
#include "program/resource.h"

namespace {

// The list entry that stands for no stored system. SelectedSystem tells it from the stored ones by
// this exact text.
const char kNewSystem[] = "<new system>";
const char kBuildVersion[] = "09.01.00.01";
const char kHelpFile[] = "qvdesk.hlp";
const char kHelpWindow[] = ">proc4";
const DWORD kHelpContext = 20000;

// ForEach's callback: adds the system's name to the list.
void AddSystemName(void* context, CSystemInfo* system, void*)
{
    // The context is the combo box that FillSystemList hands to ForEach.
    static_cast<CComboBox*>(context)->AddString(system->m_strName);
}

}  // namespace

// The buttons have ids of their own, so Enter and Esc do not arrive here: MFC sends them as IDOK
// and IDCANCEL to OnOK and OnCancel. Help can be reached by the button and by the ID_HELP command.
BEGIN_MESSAGE_MAP(CLoginDlg, CDialog)
ON_BN_CLICKED(IDC_LOGIN_OK, OnLogin)
ON_BN_CLICKED(IDC_LOGIN_CANCEL, OnLoginCancel)
ON_BN_CLICKED(IDC_LOGIN_HELP, OnHelp)
ON_COMMAND(ID_HELP, OnHelp)
ON_BN_CLICKED(IDC_ADD_SYSTEM, OnAddEditSystem)
ON_BN_CLICKED(IDC_DELETE_SYSTEM, OnDeleteSystem)
ON_CBN_SELCHANGE(IDC_SYSTEM, OnSelChangeSystem)
ON_EN_CHANGE(IDC_USER_ID, OnFieldChange)
ON_EN_CHANGE(IDC_PASSWORD, OnFieldChange)
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(CLauncherState& launcher, CWnd* pParent) : CDialog(IDD_LOGIN, pParent), m_launcher(launcher) {}

// Runs in both directions: UpdateData(TRUE) reads the controls and returns FALSE when a text is
// over its limit, such as a user id of 21 characters; UpdateData(FALSE) overwrites the controls
// with the members. Text typed since the last read is lost in a write.
void CLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SYSTEM, m_cbSystem);
    DDX_Text(pDX, IDC_USER_ID, m_strUserId);
    DDV_MaxChars(pDX, m_strUserId, 20);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, 20);
    DDX_CBString(pDX, IDC_SYSTEM, m_strSystem);
    DDX_Text(pDX, IDC_LOCATION, m_strLocation);
    DDV_MaxChars(pDX, m_strLocation, 30);
}

BOOL CLoginDlg::OnInitDialog()
{
    // The base class makes the first data exchange, which attaches m_cbSystem; the list cannot be
    // used before this call.
    CDialog::OnInitDialog();
    EnableToolTips(TRUE);
    if (HICON icon = LoadIconA(m_launcher.Resources(), MAKEINTRESOURCEA(IDI_LAUNCHER))) {
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    CString version;
    version.Format("Build Version: %s", kBuildVersion);
    SetDlgItemText(IDC_BUILD_VERSION, version);
    // No entry has been selected yet, so OK ends up disabled here; OnSelChangeSystem decides again
    // below.
    UpdateOkButton();
    FillSystemList();
    // Added after FillSystemList, which empties the list first.
    m_cbSystem.AddString(kNewSystem);
    m_cbSystem.SetCurSel(0);
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand to set the buttons, the
    // security line and the cached system.
    OnSelChangeSystem();
    return TRUE;
}

// Rebuilds the list from the stored systems alone. Callers must add kNewSystem and choose the
// selection afterwards, since ResetContent drops both.
void CLoginDlg::FillSystemList()
{
    m_cbSystem.ResetContent();
    CSystemsRepository repository(CSystemInfo::appLauncher);
    repository.ForEach(&m_cbSystem, &AddSystemName, nullptr);
    UpdateData(FALSE);
}

// False covers two cases that the name tells apart: empty when nothing is selected, kNewSystem's
// text when that entry is.
bool CLoginDlg::SelectedSystem(CString* name) const
{
    const int selected = m_cbSystem.GetCurSel();
    name->Empty();
    if (selected < 0)
        return false;
    m_cbSystem.GetLBText(selected, *name);
    return !(*name == kNewSystem);
}

bool CLoginDlg::SelectedInfo(const CString& name, CSystemInfo* system)
{
    // The copy counts only for exactly the name it was read under; any other name goes to the
    // store.
    if (m_bSelectedRead && lstrcmpA(m_strSelectedName, name) == 0) {
        *system = m_selected;
        return true;
    }
    CSystemsRepository repository(CSystemInfo::appLauncher);
    return repository.GetByName(name, *system) != 0;
}

// Reads the controls and not the members, so that it can run at each keystroke without a data
// exchange and its message boxes about long texts.
void CLoginDlg::UpdateOkButton()
{
    CString user, password, system;
    GetDlgItemText(IDC_USER_ID, user);
    GetDlgItemText(IDC_PASSWORD, password);
    const bool stored = SelectedSystem(&system);
    ::EnableWindow(GetDlgItemHwnd(IDC_LOGIN_OK), stored && !user.IsEmpty() && !password.IsEmpty());
}

void CLoginDlg::OnFieldChange()
{
    UpdateOkButton();
}

void CLoginDlg::OnSelChangeSystem()
{
    CString name;
    const bool stored = SelectedSystem(&name);
    SetDlgItemText(IDC_ADD_SYSTEM, m_launcher.GetString(stored ? IDS_EDIT_SYSTEM : IDS_ADD_SYSTEM));
    ::EnableWindow(GetDlgItemHwnd(IDC_DELETE_SYSTEM), stored);
    UpdateOkButton();
    // Cleared before the early returns below, so that neither the new-system entry nor a failed
    // read leaves the previous system's data in use.
    m_bSelectedRead = false;
    if (!stored) {
        SetDlgItemText(IDC_SECURITY, "");
        return;
    }
    CSystemsRepository repository(CSystemInfo::appLauncher);
    // The read fills the cache in place. If it fails, m_bSelectedRead is still false and
    // SelectedInfo ignores what m_selected holds.
    CSystemInfo& system = m_selected;
    if (!repository.GetByName(name, system))
        return;
    m_strSelectedName = name;
    m_bSelectedRead = true;
    LPCSTR status = "";
    // The levels are not in order of strength: 1 covers more than 2. Another value shows an empty
    // line.
    switch (system.m_nSSLLevel) {
        case 0:
            status = "Security: SSL disabled";
            break;
        case 2:
            status = "Security: SSL enabled for login and password change only.";
            break;
        case 1:
            status = "Security: SSL enabled for all operations.";
            break;
        default:
            break;
    }
    SetDlgItemText(IDC_SECURITY, status);
}

void CLoginDlg::OnAddEditSystem()
{
    if (!UpdateData(TRUE))
        return;
    // Kept as the fallback selection for when the edited name cannot be found in the rebuilt list.
    const int selected = m_cbSystem.GetCurSel();
    if (selected < 0)
        return;
    CString name;
    const bool stored = SelectedSystem(&name);
    CSystemsRepository repository(CSystemInfo::appLauncher);
    CSystemWizard wizard;
    // The state before the edit is needed afterwards to see whether the system was renamed.
    CSystemInfo system, before;
    if (stored) {
        m_launcher.LogText("Modifying system");
        if (!repository.GetByName(name, system))
            return;
        before = system;
    } else {
        m_launcher.LogText("Adding system");
    }
    // The wizard gets IsNotExist together with this repository as a callback for checking names.
    // When it returns false, nothing has been stored and the list stays as it was.
    if (!wizard.Edit(system, &CSystemsRepository::IsNotExist, &repository))
        return;
    // The new entry is set before the old name is deleted, so a failure here leaves the old entry
    // in place. Renaming "Office" to "Branch" then deletes "Office"; renaming it to "office"
    // deletes nothing, because lstrcmpiA returns 0.
    if (!repository.Set(system)) {
        m_launcher.LogText(repository.GetLastErrorText());
        ShowError(repository.GetLastErrorText());
        return;
    }
    // Names are stored without case: a new spelling of the same name
    // replaced the entry and must not delete it.
    if (!stored)
        m_cbSystem.AddString(system.m_strName);
    else if ((before != system) && lstrcmpiA(before.m_strName, system.m_strName) != 0)
        repository.DeleteByName(before.m_strName);
    // A failure is shown but does not return: the list is still rebuilt, through FillSystemList's
    // own repository.
    if (!repository.Write())
        ShowError(repository.GetLastErrorText());
    FillSystemList();
    // The list finds names without case; the entry must match exactly.
    int found = m_cbSystem.FindStringExact(-1, system.m_strName);
    if (found >= 0) {
        CString text;
        m_cbSystem.GetLBText(found, text);
        if (lstrcmpA(text, system.m_strName) != 0)
            found = -1;
    }
    m_cbSystem.SetCurSel(found >= 0 ? found : selected);
    m_cbSystem.AddString(kNewSystem);
    UpdateOkButton();
    // Reads the system again even if its name is unchanged, because the edit may have changed its
    // address, port or SSL level in the store.
    OnSelChangeSystem();
}

void CLoginDlg::OnDeleteSystem()
{
    if (!UpdateData(TRUE))
        return;
    CString name;
    if (!SelectedSystem(&name))
        return;
    m_launcher.LogText("Deleting system");
    CString question;
    question.Format(m_launcher.GetString(IDS_CONFIRM_DELETE), static_cast<LPCSTR>(name));
    if (MessageBox(question, "Confirm System Delete", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    CSystemsRepository repository(CSystemInfo::appLauncher);
    // The list entry is removed only after the repository has let go of the system, so a refusal
    // leaves both as they were.
    if (!repository.DeleteByName(name))
        return;
    repository.Write();
    m_cbSystem.DeleteString(static_cast<UINT>(m_cbSystem.GetCurSel()));
    UpdateData(FALSE);
    // Deleting the selected entry leaves the combo box without a selection, so the new-system
    // entry is looked up and selected.
    const int entry = m_cbSystem.FindStringExact(-1, kNewSystem);
    if (entry >= 0)
        m_cbSystem.SetCurSel(entry);
    else
        m_cbSystem.AddString(kNewSystem);
    UpdateOkButton();
    OnSelChangeSystem();
}

// With the user id and the password empty, the closing UpdateOkButton disables OK until both are
// typed again.
void CLoginDlg::ClearFields()
{
    m_strUserId.Empty();
    m_strPassword.Empty();
    m_strLocation.Empty();
    UpdateData(FALSE);
    UpdateOkButton();
}

void CLoginDlg::ClearPassword()
{
    // The exchange below writes all fields, so the other controls go back to their members' values
    // too.
    m_strPassword.Empty();
    UpdateData(FALSE);
}

void CLoginDlg::ShowError(LPCSTR lpszText)
{
    MessageBox(lpszText, "Error", MB_OK | MB_ICONERROR);
}

void CLoginDlg::OnOK()
{
    // Enter reaches here while the OK button is disabled: nothing to do.
    if (::IsWindowEnabled(GetDlgItemHwnd(IDC_LOGIN_OK)))
        OnLogin();
}

void CLoginDlg::OnLoginCancel()
{
    // The button has its own id, so it is passed on to the handler that Esc reaches by IDCANCEL.
    OnCancel();
}

INT_PTR CLoginDlg::HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While the login waits on the server the dialog repaints and moves, and
    // starts nothing; Cancel, Esc, Alt+F4 and the close box give the login
    // up at once, which ends the dialog.
    if (m_bLoggingIn && (message == WM_CLOSE || (message == WM_COMMAND && (LOWORD(wParam) == IDCANCEL ||
                                                                            LOWORD(wParam) == IDC_LOGIN_CANCEL)))) {
        // The pointer is null for a moment at either end of the wait, because Busy sets the flag
        // before OnLogin sets the pointer and clears it after. The message is swallowed in either
        // case; the dialog ends when OnLogin catches CallAbandoned.
        if (m_pLogin)
            m_pLogin->Abandon();
        return TRUE;
    }
    // Must follow the test for Cancel, which is a WM_COMMAND as well. It also swallows the edit
    // controls' EN_CHANGE, so typing during the wait cannot make OnFieldChange enable OK again.
    if (m_bLoggingIn && message == WM_COMMAND)
        return TRUE;
    if (m_bLoggingIn && message == WM_SETCURSOR) {
        // A dialog procedure hands over a message's result through DWLP_MSGRESULT. TRUE for
        // WM_SETCURSOR stops further processing, which would put the arrow back.
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    return CDialog::HandleDialogMessage(message, wParam, lParam);
}

// The login's part that waits on the server: the controls that start
// something are disabled meanwhile and come back as they were; Cancel
// stays, to give the login up.
class CLoginDlg::Busy {
public:
    explicit Busy(CLoginDlg& dialog) : m_dialog(dialog)
    {
        for (size_t i = 0; i < kControls; ++i) {
            const HWND control = m_dialog.GetDlgItemHwnd(kIds[i]);
            // The state is noted before the control is disabled; a control that does not exist
            // counts as disabled.
            m_enabled[i] = control && ::IsWindowEnabled(control);
            if (control)
                ::EnableWindow(control, FALSE);
        }
        m_dialog.m_bLoggingIn = true;
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    }
    // Being a destructor, it ends the wait on whichever path the block is left. The buttons return
    // to their noted state and are not worked out anew.
    ~Busy()
    {
        m_dialog.m_bLoggingIn = false;
        for (size_t i = 0; i < kControls; ++i)
            if (const HWND control = m_dialog.GetDlgItemHwnd(kIds[i]))
                ::EnableWindow(control, m_enabled[i]);
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    // Must match the number of ids below, as it also sizes m_enabled and bounds both loops.
    static constexpr size_t kControls = 4;
    static constexpr int kIds[kControls] = {IDC_LOGIN_OK, IDC_SYSTEM, IDC_ADD_SYSTEM, IDC_DELETE_SYSTEM};
    CLoginDlg& m_dialog;
    bool m_enabled[kControls] = {};
};

// Runs Initialize, EncodePassword, DialUp and Login in this order, each only after the one before
// succeeded, then hands the session to the designer. A failed step returns and leaves the dialog
// open; giving up or getting past the login closes it.
void CLoginDlg::OnLogin()
{
    CString name;
    if (!SelectedSystem(&name))
        return;
    CSystemInfo system;
    if (!SelectedInfo(name, &system))
        return;
    if (!UpdateData(TRUE))
        return;
    bool abandoned = false;
    {
        // The connection belongs to this inner block, so it is destroyed before EndDialog is
        // called below.
        CServerConnection connection(system, CLoginData(m_strUserId, m_strPassword, m_strLocation), m_launcher);
        // Which step failed; its text is shown once the wait is over.
        enum { kNone, kInitialize, kEncode, kDialUp, kLogin } failed = kNone;
        {
            // Ends before a failure is handled: its destructor enables OK again, and would undo
            // ClearFields' disabling if it ran later.
            Busy busy(*this);
            m_pLogin = &connection;
            try {
                if (!connection.Initialize()) {
                    failed = kInitialize;
                } else {
                    // Encoding works in place on the launcher's copy, while m_strPassword keeps
                    // the typed text until the login has succeeded.
                    m_launcher.m_strPassword = m_strPassword;
                    if (!connection.EncodePassword(m_launcher.m_strPassword)) {
                        // A failed encoding may leave the plain text in the copy.
                        m_launcher.m_strPassword.Empty();
                        failed = kEncode;
                    } else if (!connection.DialUp()) {
                        failed = kDialUp;
                    } else if (!connection.Login()) {
                        failed = kLogin;
                    }
                }
            } catch (const conn::CallAbandoned&) {
                // Given up by the user: what the server answers later is
                // nobody's, and nothing is started.
                abandoned = true;
                m_launcher.m_strPassword.Empty();
            }
            // Cleared while the connection still exists, so that no later message can reach a
            // destroyed object through it.
            m_pLogin = nullptr;
        }
        if (!abandoned) {
            if (failed != kNone) {
                // After a failed Initialize or DialUp the fields are emptied before the box
                // appears, after a failed Login once it is closed. After a failed encoding they
                // keep their contents.
                if (failed == kInitialize || failed == kDialUp)
                    ClearFields();
                ShowError(connection.GetErrorText());
                if (failed == kLogin)
                    ClearFields();
                return;
            }
            const CString contextId = conn::Narrow(connection.GetContextID());
            const CString locationId = connection.GetLocationID();
            // The typed password is of no further use; the encoded one goes to
            // the designer through the hand-off. The designer starts before the
            // dialog is hidden and the connection's components are unloaded,
            // neither of which it waits for (the session outlives both).
            m_strPassword.Empty();
            // A session no designer takes must not stay open on the server.
            if (!LaunchDesigner(m_launcher, true, system.m_strLocation, system.m_strName, system.m_strServerAddress,
                                m_strUserId, "1", contextId, locationId, m_launcher.m_strPassword,
                                system.m_nSSLLevel, system.m_nSSLPort))
                connection.EndSession();
        }
    }
    // IDOK is also the result when the designer did not start; the session has been ended by then.
    EndDialog(abandoned ? IDCANCEL : IDOK);
}

void CLoginDlg::OnHelp()
{
    CString folder;
    // Without a key name the folder stays empty and WinHelp gets the bare file name; with one, a
    // missing HelpDir value stops here.
    const CString key = m_launcher.GetString(IDS_DATA_KEY);
    if (!key.IsEmpty()) {
        CRegistryKey registry(HKEY_LOCAL_MACHINE, key, KEY_READ);
        if (!registry.getStringValue("HelpDir", folder)) {
            m_launcher.LogText("Flowsmith Launcher: HelpDir registry entry not found!");
            MessageBox("Help is not available: the help folder is not set up.", "Error", MB_OK | MB_ICONERROR);
            return;
        }
    }
    CString path;
    // No separator is added, so HelpDir must end with a backslash: "C:\Help\" gives
    // "C:\Help\qvdesk.hlp>proc4". WinHelp takes the part after ">" as the window's name.
    path.Format("%s%s%s", static_cast<LPCSTR>(folder), kHelpFile, kHelpWindow);
    WinHelpA(nullptr, path, HELP_CONTEXT, kHelpContext);
}

void CLoginDlg::DrawBitmap(HDC hDC, UINT nIDBitmap, int nIDControl)
{
    HBITMAP bitmap = CreateMappedBitmap(m_launcher.Resources(), static_cast<INT_PTR>(nIDBitmap), 0, nullptr, 0);
    if (!bitmap)
        return;
    // The control's rectangle comes in screen coordinates and must be in client coordinates for
    // BitBlt. It also sets the size copied, so a larger bitmap is cut off.
    RECT rect;
    ::GetWindowRect(GetDlgItemHwnd(nIDControl), &rect);
    ScreenToClient(&rect);
    HDC memory = CreateCompatibleDC(hDC);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(hDC, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}
