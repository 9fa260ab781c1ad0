// The wizard tests' host and driver.
#include "wizardtest.h"

#include <mfc/afxwin.h>

#include <ostream>

namespace {

// The host application: message boxes are captioned with its name.
CWinApp g_wizardTestHost("Flowsmith");

// Used under HKEY_CURRENT_USER with one subkey for each entry, while the settings key below is
// used under HKEY_LOCAL_MACHINE.
const char kTestPhonebookKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Phonebook";
const char kTestSettingsKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith";

}  // namespace

namespace wizardtest {

// Lives in Box's namespace so that GoogleTest finds it and prints the text and icon of boxes that
// do not match.
std::ostream& operator<<(std::ostream& os, const Box& box) {
    return os << "{\"" << box.text << "\", icon " << box.icon << "}";
}

// Reads the string from the DLL's resources. GetModuleHandle does not load the DLL, so it must
// already be in the process. An unknown id gives an empty string.
std::string Message(UINT id) {
    char text[1024] = "";
    LoadStringA(GetModuleHandleA("qvsetup.dll"), id, text, sizeof text);
    return text;
}

Box Warning(UINT id) {
    return {Message(id), MB_ICONEXCLAMATION};
}

Box Information(UINT id) {
    return {Message(id), MB_ICONASTERISK};
}

std::string Sheet::Title() const {
    return qvtest::DialogDriver::WindowText(m_hSheet);
}

HWND Sheet::Page() const {
    return reinterpret_cast<HWND>(SendMessageA(m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Asks for the current page's window first and has the sheet turn it into an index, counted from
// 0.
int Sheet::ActiveIndex() const {
    return static_cast<int>(SendMessageA(m_hSheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(Page()), 0));
}

void Sheet::Show(int index) const {
    SendMessageA(m_hSheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The flag is set by the press itself, whether or not the pages and the callback accept. A script
// that expects OK or Finish to be refused must therefore end with its own IDCANCEL.
void Sheet::Press(int id) {
    if (id == IDOK || id == IDCANCEL || id == kFinish)
        m_bClosed = true;
    // Sent straight to the sheet, whatever the button's state, so a test that cares about the
    // state asks Usable first. SendMessage returns once the command is handled, so the next line
    // can check its effect.
    SendMessageA(m_hSheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(m_hSheet, id)));
}

// A button that the sheet does not have counts as not usable, so the same ids can be asked of the
// wizard and of the tabs.
bool Sheet::Usable(int id) const {
    HWND h = GetDlgItem(m_hSheet, id);
    return h && IsWindowVisible(h) && IsWindowEnabled(h);
}

void Sheet::Click(int id) const {
    SendMessageA(GetDlgItem(Page(), id), BM_CLICK, 0, 0);
}

bool Sheet::AwaitEnabled(int id) const {
    const DWORD start = GetTickCount();
    while (!Enabled(id)) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (GetTickCount() - start > 60000)
            return false;
        // Sleeps until a message arrives or 50 ms pass, so the control is checked again even when
        // no message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

// Replaces the field's whole text; nothing is appended to what was there.
void Sheet::Type(int id, const char* text) const {
    SetDlgItemTextA(Page(), id, text);
}

std::string Sheet::Text(int id) const {
    return qvtest::DialogDriver::WindowText(GetDlgItem(Page(), id));
}

bool Sheet::Enabled(int id) const {
    return IsWindowEnabled(GetDlgItem(Page(), id)) != FALSE;
}

bool Sheet::Checked(int id) const {
    return SendDlgItemMessageA(Page(), id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int WizardRun::Edit(CSystemInfo& system, Script script, CSystemWizard::TAcceptCallback pfnAccept, void* pUser) {
    qvtest::DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
        // Message boxes and sheets can share the class #32770, so a window is taken for a box only
        // if it has neither the child 0x3020 nor a current page.
        if (record.className == "#32770" && GetDlgItem(hDlg, 0x3020) == nullptr &&
            SendMessageA(hDlg, PSM_GETCURRENTPAGEHWND, 0, 0) == 0) {
            // The handler, when set, gets the dialogs that have no child with the id 0xFFFF; the
            // rest are recorded as boxes.
            if (onOtherDialog && GetDlgItem(hDlg, 0xFFFF) == nullptr)
                return onOtherDialog(hDlg, record);
            boxes.push_back({record.text, record.icon});
            return 0;
        }
        Sheet sheet(hDlg);
        script(sheet);
        if (!sheet.Closed()) {
            ADD_FAILURE() << "the script left the sheet open";
            // The modal Edit call below would not return while the sheet stays open.
            sheet.Press(IDCANCEL);
        }
        return -1;
    });
    CObject* object = RUNTIME_CLASS(CSystemWizard)->CreateObject();
    auto* wizard = static_cast<CSystemWizard*>(object);
    // Blocks until the sheet closes; the handler above runs during this call. The boxes are not
    // cleared first, so a second Edit on the same WizardRun adds to them.
    const int result = wizard->Edit(system, pfnAccept, pUser);
    CString path;
    // Has to be asked before the wizard is deleted, and is filled in after a cancel too.
    wizard->GetHelpPath(path);
    helpPath = static_cast<LPCSTR>(path);
    delete object;
    return result;
}

std::string UniqueName(const std::string& base) {
    return base + " " + std::to_string(GetCurrentProcessId());
}

PhonebookEntry::PhonebookEntry(const std::string& base) : m_name(UniqueName(base)) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kTestPhonebookKey) + "\\" + m_name).c_str(), 0, nullptr, 0,
                        KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        DWORD result = 0;
        RegSetValueExA(key, "DialResult", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&result), sizeof result);
        RegCloseKey(key);
    }
}

PhonebookEntry::~PhonebookEntry() {
    Remove();
}

// May be called before the destructor does so again: deleting a missing key only returns an error,
// which is ignored.
void PhonebookEntry::Remove() {
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kTestPhonebookKey) + "\\" + m_name).c_str());
}

CSystemInfo StoredSystem() {
    CSystemInfo system;
    system.m_strName = UniqueName("Stored").c_str();
    system.m_strServerAddress = "127.0.0.1";
    system.m_nConnectionType = 1;
    system.m_strContactName = "Ada Contact";
    system.m_strLocation = "Main office";
    system.m_strComments = "First line\r\nSecond line";
    system.m_strPhonebookEntry = "Office line";
    system.m_strDialupPassword = "dial-secret";
    system.m_strDialupUserName = "dialer";
    // Level 1 and port 1636 differ from a new system's 2 and 636, so a fall back to the starting
    // values would be noticed.
    system.m_nSSLLevel = 1;
    system.m_nSSLPort = 1636;
    return system;
}

HelpDirSetting::HelpDirSetting() : m_bHad(false) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kTestSettingsKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char value[MAX_PATH] = "";
        // One byte less than the buffer: registry strings need not end in a null, and the zeroed
        // last byte then ends the text.
        DWORD size = sizeof value - 1, type = 0;
        if (RegQueryValueExA(key, "HelpDir", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            m_bHad = true;
            m_previous = value;
        }
        RegCloseKey(key);
    }
}

HelpDirSetting::~HelpDirSetting() {
    // A value that was missing, or was not a REG_SZ string, is not remembered, and the setting is
    // then removed.
    Set(m_bHad ? m_previous.c_str() : nullptr);
}

void HelpDirSetting::Set(const char* value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTestSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The size includes the terminating null, as REG_SZ data requires.
    if (value)
        RegSetValueExA(key, "HelpDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(strlen(value) + 1));
    else
        RegDeleteValueA(key, "HelpDir");
    RegCloseKey(key);
}

}  // namespace wizardtest
