// The Connection page: the local network or a dial-up networking entry,
// with the dial-up user name and password.
#include <qvtoolkit/qvtoolkit.h>

#include <cstdlib>

#include "wizardsheet.h"

// Both radio buttons share one handler, which learns from the data exchange which of them is
// chosen.
BEGIN_MESSAGE_MAP(CPage1, CPropertyPage)
ON_BN_CLICKED(IDC_LAN, OnConnection)
ON_BN_CLICKED(IDC_DIALUP, OnConnection)
ON_CBN_SELCHANGE(IDC_ENTRIES, OnEntryChange)
ON_BN_CLICKED(IDC_NEW_ENTRY, OnNewEntry)
ON_BN_CLICKED(IDC_ENTRY_PROPERTIES, OnEntryProperties)
ON_COMMAND(ID_HELP, OnHelp)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPage1::CPage1() : CPropertyPage(IDD_PAGE1), m_nConnection(0) {}

// Connection type 1 becomes radio index 0, the local network; every other value becomes index 1,
// dial-up. Only members are set here, and the controls receive them in the first exchange of
// OnInitDialog.
void CPage1::Load(const CSystemInfo& system) {
    m_nConnection = system.m_nConnectionType == 1 ? 0 : 1;
    m_strEntry = system.m_strPhonebookEntry;
    m_strUser = system.m_strDialupUserName;
    m_strPassword = system.m_strDialupPassword;
}

// Runs in both directions: UpdateData(FALSE) writes the members to the controls, UpdateData(TRUE)
// reads them back. Each length check must directly follow the exchange of its own field, because
// MFC puts the focus on the last control exchanged when a check fails. A user name of 21
// characters makes UpdateData(TRUE) return FALSE.
void CPage1::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_LAN, m_nConnection);
    DDX_Control(pDX, IDC_ENTRIES, m_cbEntries);
    DDX_CBString(pDX, IDC_ENTRIES, m_strEntry);
    DDX_Text(pDX, IDC_DIALUP_USER, m_strUser);
    DDV_MaxChars(pDX, m_strUser, 20);
    DDX_Text(pDX, IDC_DIALUP_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, 20);
}

// The page is not shown before it starts: the controls are set once, after
// the list is filled, as "&Properties..." depends on the list's text.
BOOL CPage1::OnInitDialog() {
    // The base class makes the first exchange, which attaches m_cbEntries to its control; filling
    // the list before that would have no window to work on.
    CPropertyPage::OnInitDialog();
    FillEntryList();
    UpdateControls();
    return TRUE;
}

// The controls already hold the page's values: the page itself writes them
// when it starts and whenever it changes them, and reads them when it is
// left, so an activation has nothing to write.
BOOL CPage1::OnSetActive() {
    Activated(*this, PSWIZB_NEXT);
    return TRUE;
}

void CPage1::UpdateControls() {
    const BOOL bDialup = IsDialup();
    CString entry;
    // The text comes from the control rather than m_strEntry, which is not refreshed when the
    // selection changes.
    m_cbEntries.GetWindowText(entry);
    ::EnableWindow(m_cbEntries.m_hWnd, bDialup);
    ::EnableWindow(GetDlgItemHwnd(IDC_NEW_ENTRY), bDialup);
    ::EnableWindow(GetDlgItemHwnd(IDC_DIALUP_USER), bDialup);
    ::EnableWindow(GetDlgItemHwnd(IDC_DIALUP_PASSWORD), bDialup);
    ::EnableWindow(GetDlgItemHwnd(IDC_ENTRY_PROPERTIES), bDialup && !entry.IsEmpty());
}

BOOL CPage1::FillEntryList() {
    m_cbEntries.ResetContent();
    CRAS ras;
    if (!ras.Initialize()) {
        // On the local network a machine without working RAS is no error, so the list just stays
        // empty; the message is for users who chose dial-up.
        if (!IsDialup())
            return TRUE;
        AfxMessageBox(ras.GetLatestErrorText(), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    void* buffer = nullptr;
    DWORD size = 0, count = 0;
    if (!ras.EnumEntries(&buffer, &size, &count)) {
        AfxMessageBox(ras.GetLatestErrorText(), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    const BYTE* records = static_cast<const BYTE*>(buffer);
    // Stops at the first record that would not fit whole in the returned size. If records took 100
    // bytes, a size of 250 with a count of 3 would add two names, as the third would end at 300.
    for (DWORD i = 0; i < count && (i + 1) * kRasEntryRecordSize <= size; ++i)
        m_cbEntries.AddString(reinterpret_cast<const char*>(records + i * kRasEntryRecordSize + kRasEntryNameOffset));
    if (m_cbEntries.GetCount() > 0)
        m_cbEntries.SetCurSel(0);
    // The buffer from EnumEntries is this function's to free, after the last name has been read
    // from it.
    std::free(buffer);
    if (!m_strEntry.IsEmpty()) {
        // The stored entry wins over the first one selected above. If it is no longer in the
        // phonebook, the search gives -1 and the first entry stays selected.
        const int found = m_cbEntries.FindStringExact(-1, m_strEntry);
        if (found >= 0)
            m_cbEntries.SetCurSel(found);
    }
    return TRUE;
}

void CPage1::OnConnection() {
    // This has to come before UpdateControls, which asks IsDialup(). The radio buttons are
    // exchanged first, so the new choice is taken even if a later length check fails.
    UpdateData(TRUE);
    UpdateControls();
}

void CPage1::OnEntryChange() {
    UpdateControls();
}

void CPage1::OnNewEntry() {
    CRAS ras;
    if (!ras.Initialize()) {
        AfxMessageBox(ras.GetLatestErrorText(), MB_OK | MB_ICONERROR);
        return;
    }
    if (!ras.CreatePhonebookEntry(GetSheet()->m_hWnd)) {
        AfxMessageBox(ras.GetLatestErrorText(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    UpdateData(FALSE);
    // The phonebook may have changed in the dialog, so the list is read again. That can also
    // change the selected text, so UpdateControls comes last.
    FillEntryList();
    UpdateControls();
}

void CPage1::OnEntryProperties() {
    CString entry;
    // Read from the control, since picking another entry does not update m_strEntry and the wrong
    // entry could be opened.
    GetDlgItemText(IDC_ENTRIES, entry);
    if (entry.IsEmpty()) {
        AfxMessageBox(IDS_BAD_ENTRY, MB_OK | MB_ICONINFORMATION);
        GotoDlgCtrl(GetDlgItemHwnd(IDC_ENTRIES));
        return;
    }
    CRAS ras;
    if (!ras.Initialize()) {
        AfxMessageBox(ras.GetLatestErrorText(), MB_OK | MB_ICONERROR);
        return;
    }
    if (!ras.EditPhonebookEntry(GetSheet()->m_hWnd, entry)) {
        AfxMessageBox(ras.GetLatestErrorText(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    UpdateData(FALSE);
    FillEntryList();
    UpdateControls();
}

// Shows its own message for each refusal, so callers need only stop. The local network needs
// nothing beyond the exchange, and RAS is not touched for it.
BOOL CPage1::Validate() {
    if (!UpdateData(TRUE))
        return FALSE;
    if (!IsDialup())
        return TRUE;
    if (m_strEntry.IsEmpty()) {
        AfxMessageBox(IDS_BAD_ENTRY, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    CRAS ras;
    if (!ras.Initialize()) {
        AfxMessageBox(ras.GetLatestErrorText(), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // No properties are wanted, hence the null; the call serves to find out whether RAS can look
    // up the named entry.
    if (!ras.GetEntryProperties(m_strEntry, nullptr)) {
        AfxMessageBox(ras.GetLatestErrorText(), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    return TRUE;
}

int CPage1::Save(CSystemInfo& system) {
    // A page that was never opened has nothing to save: it reports success and leaves the system's
    // values as they were.
    if (!m_bActivated)
        return 1;
    if (!Validate())
        return 0;
    // The reverse of Load: dial-up is stored as 2, the local network as 1. Nothing is written
    // before validation passes, so a refusal leaves this page's fields in the system unchanged.
    system.m_nConnectionType = IsDialup() ? 2 : 1;
    system.m_strPhonebookEntry = m_strEntry;
    system.m_strDialupUserName = m_strUser;
    system.m_strDialupPassword = m_strPassword;
    return 1;
}

LRESULT CPage1::OnWizardNext() {
    // Returning -1 keeps the wizard on this page.
    if (m_bActivated && !Validate())
        return -1;
    return CPropertyPage::OnWizardNext();
}

void CPage1::OnHelp() {
    ShowHelp(IDH_PAGE1);
}

void CPage1::OnPaint() {
    PaintPicture(*this, IDC_PICTURE_1);
}
