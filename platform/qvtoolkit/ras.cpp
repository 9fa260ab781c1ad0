// The dial-up stand-in: a phonebook in the user's registry whose entries say
// how a dial through them ends, and a small dialog of ours to make and edit
// an entry. Nothing here calls the system's dial-up networking, which is
// only stubbed where this runs.
#include <qvtoolkit/qvtoolkit.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resource.h"

namespace {

// Keeps a phonebook under HKEY_CURRENT_USER, one subkey per entry, and lets callers list, create,
// edit and dial those entries. A CRAS object has to pass Initialize first; until then the other
// calls fail with kRasCannotInitialize. Failures go through Fail, which stores a code and a text
// in the object and yields 0. Editing and dialling both look the entry up through
// GetEntryProperties before they go on. Creating and editing share EntryDialog, which hands a
// state struct to the dialog procedure and writes the answer to the registry.
const char kRasPhonebookKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Phonebook";
const char kRasDialResult[] = "DialResult";
const char kRasPhoneNumber[] = "PhoneNumber";
const DWORD kRasCannotFindEntry = 623;   // the phonebook entry does not exist
const DWORD kRasCannotInitialize = 711;  // dial-up networking could not start
const DWORD kRasNameLimit = 256;

// Finds the module by the address of this very function, so the dialog and strings load from
// wherever this code is linked. The reference count is left alone, so the handle must not be
// freed.
HMODULE RasModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&RasModule), &module);
    return module;
}

CString RasString(UINT id)
{
    char text[512] = "";
    LoadStringA(RasModule(), id, text, sizeof text);
    return CString(text);
}

// A name becomes one registry key, so a backslash is refused: "Office\Home" would address a key
// Home below Office. Null and empty names are refused too.
bool RasUsableName(LPCSTR name)
{
    const size_t n = name ? std::strlen(name) : 0;
    return n > 0 && n <= kRasNameLimit && !std::strchr(name, '\\');
}

// The entry's key, or null.
HKEY RasOpenEntry(LPCSTR entry, REGSAM access)
{
    if (!RasUsableName(entry))
        return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kRasPhonebookKey) + "\\" + entry).c_str(), 0, access, &key) !=
        ERROR_SUCCESS)
        return nullptr;
    return key;
}

std::string RasEntryPhone(LPCSTR entry)
{
    HKEY key = RasOpenEntry(entry, KEY_READ);
    if (!key)
        return std::string();
    char phone[256] = "";
    // One byte of the zeroed buffer is held back, so a value stored without its terminator still
    // ends in a zero.
    DWORD size = sizeof phone - 1, type = 0;
    if (RegQueryValueExA(key, kRasPhoneNumber, nullptr, &type, reinterpret_cast<BYTE*>(phone), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        phone[0] = '\0';
    RegCloseKey(key);
    return phone;
}

void RasFillRecord(BYTE* record, LPCSTR name)
{
    // Zeroing first also ends the name: strncpy adds no terminator to a name of the full 256
    // characters, but a 264-byte record with the name at offset 4 has 260 bytes for it.
    std::memset(record, 0, kRasEntryRecordSize);
    const DWORD size = kRasEntryRecordSize;
    std::memcpy(record, &size, sizeof size);
    std::strncpy(reinterpret_cast<char*>(record + kRasEntryNameOffset), name, kRasNameLimit);
}

// What the entry dialog edits: the entry's name (fixed when editing) and its
// phone number.
struct RasEntryDialogState {
    std::string name, phone;
    bool fixedName;
};

INT_PTR CALLBACK RasEntryDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
        case WM_INITDIALOG: {
            auto* state = reinterpret_cast<RasEntryDialogState*>(lParam);
            // The pointer is kept with the window because WM_COMMAND does not carry it. It refers
            // to EntryDialog's local state, which outlives the modal dialog.
            SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
            SetDlgItemTextA(hDlg, IDC_QVTOOLKIT_ENTRY_NAME, state->name.c_str());
            SetDlgItemTextA(hDlg, IDC_QVTOOLKIT_ENTRY_PHONE, state->phone.c_str());
            SendDlgItemMessageA(hDlg, IDC_QVTOOLKIT_ENTRY_NAME, EM_LIMITTEXT, kRasNameLimit, 0);
            SendDlgItemMessageA(hDlg, IDC_QVTOOLKIT_ENTRY_NAME, EM_SETREADONLY, state->fixedName, 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                auto* state = reinterpret_cast<RasEntryDialogState*>(GetWindowLongPtrA(hDlg, DWLP_USER));
                char text[kRasNameLimit + 1] = "";
                GetDlgItemTextA(hDlg, IDC_QVTOOLKIT_ENTRY_NAME, text, sizeof text);
                // Returning without EndDialog keeps the box open for another try, with the state
                // still untouched.
                if (!RasUsableName(text)) {
                    MessageBoxA(hDlg, RasString(IDS_QVTOOLKIT_BAD_NAME), "Dial-Up Networking", MB_OK | MB_ICONWARNING);
                    SetFocus(GetDlgItem(hDlg, IDC_QVTOOLKIT_ENTRY_NAME));
                    return TRUE;
                }
                state->name = text;
                GetDlgItemTextA(hDlg, IDC_QVTOOLKIT_ENTRY_PHONE, text, sizeof text);
                state->phone = text;
                EndDialog(hDlg, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(hDlg, IDCANCEL);
                return TRUE;
            }
            break;
    }
    return FALSE;
}

}  // namespace

CRAS::CRAS() : m_bInitialized(false), m_dwRetCode(0) {}

CRAS::~CRAS() = default;

// Gives 0, the failure result of the public calls, so a caller can record the error and return in
// one statement.
int CRAS::Fail(DWORD code, LPCSTR text)
{
    m_dwRetCode = code;
    m_strError = text;
    return 0;
}

int CRAS::Initialize()
{
    char absent[8] = "";
    // Only the exact text "1" counts as absent; an unset variable or "0" lets initialization
    // succeed.
    if (GetEnvironmentVariableA("QV_RAS_ABSENT", absent, sizeof absent) && std::strcmp(absent, "1") == 0) {
        m_bInitialized = false;
        return Fail(kRasCannotInitialize, RasString(IDS_QVTOOLKIT_ABSENT));
    }
    m_bInitialized = true;
    m_dwRetCode = 0;
    m_strError.Empty();
    return 1;
}

// Gathers the names first, then lays them out as records in one block that the caller releases
// with std::free. Three entries of 264 bytes give a size of 792. A missing phonebook key gives
// success with a count of 0.
int CRAS::EnumEntries(void** ppBuffer, DWORD* pcbSize, DWORD* pcEntries)
{
    if (!ppBuffer || !pcbSize || !pcEntries)
        return 0;
    *ppBuffer = nullptr;
    *pcbSize = 0;
    *pcEntries = 0;
    if (!m_bInitialized)
        return Fail(kRasCannotInitialize, RasString(IDS_QVTOOLKIT_NOT_INITIALIZED));
    std::vector<std::string> names;
    HKEY book;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRasPhonebookKey, 0, KEY_READ, &book) == ERROR_SUCCESS) {
        char name[kRasNameLimit + 1];
        for (DWORD i = 0;; ++i) {
            // RegEnumKeyExA replaces size with the length of the name it found, so it has to be
            // reset to the full buffer for each key.
            DWORD size = sizeof name;
            if (RegEnumKeyExA(book, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.push_back(name);
        }
        RegCloseKey(book);
    }
    // malloc(0) may return null, which would look like a lack of memory; one byte keeps an empty
    // phonebook a success.
    BYTE* buffer = static_cast<BYTE*>(std::malloc(names.empty() ? 1 : names.size() * kRasEntryRecordSize));
    if (!buffer)
        return Fail(ERROR_NOT_ENOUGH_MEMORY, "Out of memory.");
    for (size_t i = 0; i < names.size(); ++i)
        RasFillRecord(buffer + i * kRasEntryRecordSize, names[i].c_str());
    *ppBuffer = buffer;
    *pcbSize = static_cast<DWORD>(names.size() * kRasEntryRecordSize);
    *pcEntries = static_cast<DWORD>(names.size());
    m_dwRetCode = 0;
    return 1;
}

// A null entry means a new one with an editable name; otherwise the name is fixed. Nothing is
// written to the registry unless the dialog ends with OK.
int CRAS::EntryDialog(HWND hOwner, LPCSTR lpszEntry)
{
    RasEntryDialogState state;
    state.fixedName = lpszEntry != nullptr;
    if (lpszEntry) {
        state.name = lpszEntry;
        state.phone = RasEntryPhone(lpszEntry);
    }
    const INT_PTR answer = DialogBoxParamA(RasModule(), MAKEINTRESOURCEA(IDD_QVTOOLKIT_ENTRY), hOwner,
                                           RasEntryDialogProc, reinterpret_cast<LPARAM>(&state));
    if (answer != IDOK)
        return Fail(ERROR_CANCELLED, RasString(IDS_QVTOOLKIT_CANCELLED));
    HKEY key;
    const LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kRasPhonebookKey) + "\\" + state.name).c_str(), 0,
                                    nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) {
        CString text;
        text.Format(RasString(IDS_QVTOOLKIT_NO_STORE), static_cast<long>(rc));
        return Fail(static_cast<DWORD>(rc), text);
    }
    RegSetValueExA(key, kRasPhoneNumber, 0, REG_SZ, reinterpret_cast<const BYTE*>(state.phone.c_str()),
                   static_cast<DWORD>(state.phone.size() + 1));
    // DialResult is written only when the entry has none: a new entry gets 0, which Dial takes as
    // a connection, while editing an entry set to 676 keeps its 676.
    DWORD type = 0, result = 0, size = sizeof result;
    if (RegQueryValueExA(key, kRasDialResult, nullptr, &type, reinterpret_cast<BYTE*>(&result), &size) != ERROR_SUCCESS)
        RegSetValueExA(key, kRasDialResult, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&result), sizeof result);
    RegCloseKey(key);
    m_dwRetCode = 0;
    return 1;
}

int CRAS::CreatePhonebookEntry(HWND hOwner)
{
    if (!m_bInitialized)
        return Fail(kRasCannotInitialize, RasString(IDS_QVTOOLKIT_NOT_INITIALIZED));
    return EntryDialog(hOwner, nullptr);
}

int CRAS::EditPhonebookEntry(HWND hOwner, LPCSTR lpszEntry)
{
    // Covers both the initialization check and the entry's existence, and has already recorded the
    // error when it fails.
    if (!GetEntryProperties(lpszEntry, nullptr))
        return 0;
    return EntryDialog(hOwner, lpszEntry);
}

// With a null ppProperties this is a plain existence test, as Dial and EditPhonebookEntry use it.
// Otherwise the caller receives one record to release with std::free, or null on failure.
int CRAS::GetEntryProperties(LPCSTR lpszEntry, void** ppProperties)
{
    if (ppProperties)
        *ppProperties = nullptr;
    if (!m_bInitialized)
        return Fail(kRasCannotInitialize, RasString(IDS_QVTOOLKIT_NOT_INITIALIZED));
    HKEY key = RasOpenEntry(lpszEntry, KEY_READ);
    if (!key) {
        CString text;
        text.Format(RasString(IDS_QVTOOLKIT_NO_ENTRY), lpszEntry ? lpszEntry : "");
        return Fail(kRasCannotFindEntry, text);
    }
    RegCloseKey(key);
    if (ppProperties) {
        BYTE* record = static_cast<BYTE*>(std::malloc(kRasEntryRecordSize));
        if (!record)
            return Fail(ERROR_NOT_ENOUGH_MEMORY, "Out of memory.");
        RasFillRecord(record, lpszEntry);
        *ppProperties = record;
    }
    m_dwRetCode = 0;
    return 1;
}

// Nothing is dialled: the entry's DialResult decides the outcome, and the second and third
// arguments are ignored. A stored 676 gives 0 with return code 676; a stored 0 gives 1 and clears
// the error text.
int CRAS::Dial(LPCSTR lpszEntry, LPCSTR, LPCSTR)
{
    if (!GetEntryProperties(lpszEntry, nullptr))
        return 0;
    HKEY key = RasOpenEntry(lpszEntry, KEY_READ);
    DWORD type = 0, result = 0, size = sizeof result;
    // A missing value, or one that is not a REG_DWORD, counts as 0, so such an entry connects.
    if (!key ||
        RegQueryValueExA(key, kRasDialResult, nullptr, &type, reinterpret_cast<BYTE*>(&result), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        result = 0;
    if (key)
        RegCloseKey(key);
    if (result != 0) {
        CString text;
        text.Format(RasString(IDS_QVTOOLKIT_DIAL_FAILED), lpszEntry, static_cast<unsigned long>(result));
        return Fail(result, text);
    }
    m_dwRetCode = 0;
    m_strError.Empty();
    return 1;
}
