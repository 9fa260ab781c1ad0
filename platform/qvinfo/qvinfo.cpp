// The stored server systems: one key per system under the user's hive, the
// dial-up password kept as a DPAPI blob so that it is never on disk in clear.
#include <qvinfo/qvinfo.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "resource.h"

namespace {

// Maps each server system to a registry key of its own and back. A repository opens the common
// parent key at its first use and keeps that handle until it is destroyed; look-up, listing,
// storing and deleting all go through it. Reading fills a system field by field, with defaults for
// what is absent, and storing writes the same fields, the dial-up password passing through
// encryption on the way. Methods return 0 on failure, and those that change the store leave a
// reason in the error text. The name last found is remembered between calls, since the accept rule
// for edits depends on it.
const char kQvinfoSystemsKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith\\Systems";
// Names of the values of one system's key.
const char kQvinfoName[] = "Name";
const char kQvinfoAddress[] = "ServerAddress";
const char kQvinfoConnection[] = "ConnectionType";
const char kQvinfoContact[] = "ContactName";
const char kQvinfoLocation[] = "Location";
const char kQvinfoComments[] = "Comments";
const char kQvinfoPhonebook[] = "PhonebookEntry";
const char kQvinfoDialPassword[] = "DialupPassword";
const char kQvinfoDialUser[] = "DialupUserName";
const char kQvinfoSslLevel[] = "SSLLevel";
const char kQvinfoSslPort[] = "SSLPort";

// Finds the module by the address of this very function, so resources come from the library and
// not from the program that loaded it. The reference count stays as it was, so the handle must not
// be freed.
HMODULE QvinfoModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&QvinfoModule), &module);
    return module;
}

// An id without a string gives an empty text, as the buffer starts empty; a string over 511
// characters is cut.
CString QvinfoString(UINT id)
{
    char text[512] = "";
    LoadStringA(QvinfoModule(), id, text, sizeof text);
    return CString(text);
}

// Empty for a value that is absent, of another type or unreadable, so callers cannot tell these
// from a stored empty text.
CString QvinfoReadText(HKEY key, LPCSTR name)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return CString();
    // The registry does not promise that a stored string ends with a zero. The extra byte, already
    // zero, ends it in every case: 5 bytes without a terminator are read into 6.
    std::vector<char> text(size + 1, '\0');
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return CString();
    return CString(text.data());
}

int QvinfoReadNumber(HKEY key, LPCSTR name, int fallback)
{
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return fallback;
    return static_cast<int>(value);
}

LONG QvinfoWriteText(HKEY key, LPCSTR name, LPCSTR text)
{
    // The terminator counts in the size of a REG_SZ value, so "ann" is written as 4 bytes.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
}

LONG QvinfoWriteNumber(HKEY key, LPCSTR name, int number)
{
    const DWORD value = static_cast<DWORD>(number);
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The dial-up password as a DPAPI blob of the current user.
bool QvinfoProtectText(LPCSTR text, std::vector<BYTE>* blob)
{
    // Only the characters are protected, without the terminator, so the reading side must build
    // its string from the length. The cast drops const because DATA_BLOB has no const form; the
    // input is only read.
    DATA_BLOB in = {static_cast<DWORD>(std::strlen(text)), reinterpret_cast<BYTE*>(const_cast<char*>(text))};
    DATA_BLOB out = {0, nullptr};
    // With the UI forbidden the call fails instead of showing a prompt.
    if (!CryptProtectData(&in, L"Flowsmith dial-up password", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out))
        return false;
    blob->assign(out.pbData, out.pbData + out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    // The system allocated this buffer with LocalAlloc, so it is released here once the bytes are
    // in the caller's vector.
    LocalFree(out.pbData);
    return true;
}

// The counterpart of QvinfoProtectText. A blob that cannot be decrypted, such as one made under
// another user's account, reads as an empty password and does not stop the rest of the system from
// being read.
CString QvinfoUnprotectText(HKEY key, LPCSTR name)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY || size == 0)
        return CString();
    std::vector<BYTE> blob(size);
    if (RegQueryValueExA(key, name, nullptr, nullptr, blob.data(), &size) != ERROR_SUCCESS)
        return CString();
    DATA_BLOB in = {size, blob.data()};
    DATA_BLOB out = {0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();
    std::string text(reinterpret_cast<const char*>(out.pbData), out.cbData);
    // The clear text is wiped from each buffer used on the way, before it is freed or goes out of
    // scope; SecureZeroMemory is used because a plain memset there could be optimised away. The
    // returned string still holds the password in clear.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    CString result(text.c_str());
    SecureZeroMemory(&text[0], text.size());
    return result;
}

// Fills every field, so nothing of an earlier system remains in the object passed in. The
// fallbacks for the numbers are the ones the constructor sets, so a missing value reads as in a
// new system.
void QvinfoReadSystem(HKEY key, LPCSTR keyName, CSystemInfo* s)
{
    s->m_strName = QvinfoReadText(key, kQvinfoName);
    // The Name value holds the spelling last stored, which can differ in case from the key's. The
    // key's name stands in when the value is missing or empty.
    if (s->m_strName.IsEmpty())
        s->m_strName = keyName;
    s->m_strServerAddress = QvinfoReadText(key, kQvinfoAddress);
    s->m_nConnectionType = QvinfoReadNumber(key, kQvinfoConnection, 1);
    s->m_strContactName = QvinfoReadText(key, kQvinfoContact);
    s->m_strLocation = QvinfoReadText(key, kQvinfoLocation);
    s->m_strComments = QvinfoReadText(key, kQvinfoComments);
    s->m_strPhonebookEntry = QvinfoReadText(key, kQvinfoPhonebook);
    s->m_strDialupPassword = QvinfoUnprotectText(key, kQvinfoDialPassword);
    s->m_strDialupUserName = QvinfoReadText(key, kQvinfoDialUser);
    // A level outside the three (a hand-edited store) is read as the
    // nearest of them, as the wizard and the login know only these.
    const int level = QvinfoReadNumber(key, kQvinfoSslLevel, 2);
    // The number was already cast to int, so 0xffffffff arrives as -1 and becomes 0, while 7
    // becomes 2.
    s->m_nSSLLevel = level < 0 ? 0 : level > 2 ? 2 : level;
    s->m_nSSLPort = QvinfoReadNumber(key, kQvinfoSslPort, 636);
}

// A name that can be a key of its own: not empty, no backslash.
bool QvinfoUsableName(LPCSTR name)
{
    // A backslash would be taken as a path to a deeper key, and an empty name would open the
    // Systems key itself. 255 characters is the registry's limit for a key name.
    return name[0] != '\0' && std::strchr(name, '\\') == nullptr && std::strlen(name) < 256;
}

}  // namespace

CSystemInfo::CSystemInfo() : m_nConnectionType(1), m_nSSLLevel(2), m_nSSLPort(636) {}

CSystemInfo::CSystemInfo(const CSystemInfo& other)
{
    *this = other;
}

CSystemInfo::~CSystemInfo() = default;

// Copies field by field, and the copy constructor relies on it. A new field has to be added here,
// in operator!=, in QvinfoReadSystem and in Set, or it is lost on the way.
CSystemInfo& CSystemInfo::operator=(const CSystemInfo& other)
{
    m_strName = other.m_strName;
    m_strServerAddress = other.m_strServerAddress;
    m_nConnectionType = other.m_nConnectionType;
    m_strContactName = other.m_strContactName;
    m_strLocation = other.m_strLocation;
    m_strComments = other.m_strComments;
    m_strPhonebookEntry = other.m_strPhonebookEntry;
    m_strDialupPassword = other.m_strDialupPassword;
    m_strDialupUserName = other.m_strDialupUserName;
    m_nSSLLevel = other.m_nSSLLevel;
    m_nSSLPort = other.m_nSSLPort;
    return *this;
}

// Texts are compared with case, unlike names in the store: "Main" and "main" differ here but share
// one key there.
int CSystemInfo::operator!=(const CSystemInfo& o) const
{
    return !(m_strName == o.m_strName && m_strServerAddress == o.m_strServerAddress &&
             m_nConnectionType == o.m_nConnectionType && m_strContactName == o.m_strContactName &&
             m_strLocation == o.m_strLocation && m_strComments == o.m_strComments &&
             m_strPhonebookEntry == o.m_strPhonebookEntry && m_strDialupPassword == o.m_strDialupPassword &&
             m_strDialupUserName == o.m_strDialupUserName && m_nSSLLevel == o.m_nSSLLevel &&
             m_nSSLPort == o.m_nSSLPort);
}

int CSystemInfo::IsEmpty() const
{
    return m_strName.IsEmpty() && m_strServerAddress.IsEmpty();
}

CLoginData::CLoginData() = default;

CLoginData::CLoginData(LPCSTR lpszUserId, LPCSTR lpszPassword, LPCSTR lpszLocation)
    : m_strUserId(lpszUserId), m_strPassword(lpszPassword), m_strLocation(lpszLocation)
{
}

CLoginData::CLoginData(const CLoginData& other) = default;

CLoginData& CLoginData::operator=(const CLoginData& other)
{
    m_strUserId = other.m_strUserId;
    m_strPassword = other.m_strPassword;
    m_strLocation = other.m_strLocation;
    return *this;
}

CLoginData::~CLoginData() = default;

// Touches no registry; Open does that when a method first needs the key.
CSystemsRepository::CSystemsRepository(CSystemInfo::TApps apps) : m_apps(apps), m_hKey(nullptr) {}

CSystemsRepository::~CSystemsRepository()
{
    if (m_hKey)
        RegCloseKey(m_hKey);
}

// Called first by each method that needs the key. A success is kept for the life of the object,
// while a failure is tried again at the next call. The key is created when absent, so even a
// look-up for a new user succeeds in opening an empty store.
bool CSystemsRepository::Open()
{
    if (m_hKey)
        return true;
    if (m_apps != CSystemInfo::appLauncher) {
        m_strLastError = QvinfoString(IDS_QVINFO_NO_APPS);
        return false;
    }
    const LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, kQvinfoSystemsKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                    &m_hKey, nullptr);
    if (rc != ERROR_SUCCESS) {
        // Null marks the key as not open, both for the next Open and for the destructor.
        m_hKey = nullptr;
        Fail(QvinfoString(IDS_QVINFO_NO_STORE), rc);
        return false;
    }
    return true;
}

void CSystemsRepository::Fail(LPCSTR text, LONG rc)
{
    // The system's error number follows the text in brackets, so a denied access ends in "(5)".
    m_strLastError.Format("%s (%ld)", text, static_cast<long>(rc));
}

void CSystemsRepository::ForEach(void* context, TForEachCallback callback, void* user)
{
    if (!Open() || !callback)
        return;
    // The names are collected before any callback runs. Enumeration goes by index, and a callback
    // that stores or deletes a system would shift the indexes and make it skip or repeat keys.
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        // The call overwrites the size with the length of the name found, so it is set to the full
        // buffer again for each key.
        DWORD size = sizeof name;
        if (RegEnumKeyExA(m_hKey, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    // The registry promises no order for subkeys, so the names are sorted here, without case as
    // the keys are compared.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    for (const std::string& keyName : names) {
        HKEY key;
        // A key removed since the names were collected, perhaps by an earlier callback, is passed
        // over.
        if (RegOpenKeyExA(m_hKey, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        CSystemInfo system;
        QvinfoReadSystem(key, keyName.c_str(), &system);
        RegCloseKey(key);
        // The system lives only for this call; a callback that needs it longer has to copy it.
        callback(context, &system, user);
    }
}

// Without case, as registry keys are. When it returns 0, the caller's system and the remembered
// name are unchanged.
int CSystemsRepository::GetByName(LPCSTR lpszName, CSystemInfo& system)
{
    if (!lpszName || !QvinfoUsableName(lpszName) || !Open())
        return 0;
    HKEY key;
    if (RegOpenKeyExA(m_hKey, lpszName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    QvinfoReadSystem(key, lpszName, &system);
    RegCloseKey(key);
    // Remembered in its stored spelling, as the system now being edited; IsNotExist lets this name
    // pass.
    m_strLastFound = system.m_strName;
    return 1;
}

int CSystemsRepository::Set(const CSystemInfo& s)
{
    if (!Open())
        return 0;
    if (!QvinfoUsableName(s.m_strName)) {
        // The resource text is itself the format and takes the name. The cast matters because
        // Format has variable arguments and needs a plain pointer there.
        m_strLastError.Format(QvinfoString(IDS_QVINFO_BAD_NAME), static_cast<LPCSTR>(s.m_strName));
        return 0;
    }
    std::vector<BYTE> blob;
    // Protected before the key is created, so a failure here leaves the store untouched.
    if (!s.m_strDialupPassword.IsEmpty() && !QvinfoProtectText(s.m_strDialupPassword, &blob)) {
        Fail(QvinfoString(IDS_QVINFO_NO_PROTECT), static_cast<LONG>(GetLastError()));
        return 0;
    }
    HKEY key;
    // Opens the key when the name is already stored in any case, which is how an entry is replaced
    // instead of doubled.
    LONG rc = RegCreateKeyExA(m_hKey, s.m_strName, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) {
        Fail(QvinfoString(IDS_QVINFO_NO_WRITE), rc);
        return 0;
    }
    const struct {
        LPCSTR name;
        LPCSTR value;
    } texts[] = {{kQvinfoName, s.m_strName},
                 {kQvinfoAddress, s.m_strServerAddress},
                 {kQvinfoContact, s.m_strContactName},
                 {kQvinfoLocation, s.m_strLocation},
                 {kQvinfoComments, s.m_strComments},
                 {kQvinfoPhonebook, s.m_strPhonebookEntry},
                 {kQvinfoDialUser, s.m_strDialupUserName}};
    // The first failure sticks in rc and the later writes are skipped, so the error reported is
    // the one that came first.
    for (const auto& t : texts)
        if (rc == ERROR_SUCCESS)
            rc = QvinfoWriteText(key, t.name, t.value);
    if (rc == ERROR_SUCCESS)
        rc = QvinfoWriteNumber(key, kQvinfoConnection, s.m_nConnectionType);
    if (rc == ERROR_SUCCESS)
        rc = QvinfoWriteNumber(key, kQvinfoSslLevel, s.m_nSSLLevel);
    if (rc == ERROR_SUCCESS)
        rc = QvinfoWriteNumber(key, kQvinfoSslPort, s.m_nSSLPort);
    if (rc == ERROR_SUCCESS) {
        // An empty blob means an empty password. The old value has to be deleted then, or the
        // previous password would come back at the next read; that there was none to delete is no
        // failure.
        if (blob.empty()) {
            const LONG del = RegDeleteValueA(key, kQvinfoDialPassword);
            if (del != ERROR_FILE_NOT_FOUND)
                rc = del;
        } else {
            rc = RegSetValueExA(key, kQvinfoDialPassword, 0, REG_BINARY, blob.data(), static_cast<DWORD>(blob.size()));
        }
    }
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) {
        Fail(QvinfoString(IDS_QVINFO_NO_WRITE), rc);
        return 0;
    }
    return 1;
}

LPCSTR CSystemsRepository::GetLastErrorText() const
{
    return m_strLastError;
}

int CSystemsRepository::DeleteByName(LPCSTR lpszName)
{
    if (!lpszName || !QvinfoUsableName(lpszName) || !Open())
        return 0;
    // A name that is not stored is a failure too, with its reason in the error text.
    const LONG rc = RegDeleteKeyA(m_hKey, lpszName);
    if (rc != ERROR_SUCCESS) {
        Fail(QvinfoString(IDS_QVINFO_NO_DELETE), rc);
        return 0;
    }
    return 1;
}

int CSystemsRepository::Write()
{
    if (!Open())
        return 0;
    // Stored values are visible to other readers before this; flushing makes the registry write
    // them to disk now instead of at a time of its own.
    const LONG rc = RegFlushKey(m_hKey);
    if (rc != ERROR_SUCCESS) {
        Fail(QvinfoString(IDS_QVINFO_NO_WRITE), rc);
        return 0;
    }
    return 1;
}

int CSystemsRepository::IsNotExist(void* repository, CSystemInfo* system)
{
    CSystemsRepository* self = static_cast<CSystemsRepository*>(repository);
    if (!self || !system)
        return 0;
    // An edit that keeps its name, or changes only its case, passes without a look-up, which would
    // find the edited system itself and refuse it.
    if (!self->m_strLastFound.IsEmpty() && lstrcmpiA(self->m_strLastFound, system->m_strName) == 0)
        return 1;
    CSystemInfo stored;
    // GetByName replaces the remembered name when it finds one. Without restoring it, typing
    // another system's name once would be refused, yet pass at the second try as the name last
    // found.
    const CString lastFound = self->m_strLastFound;
    const int exists = self->GetByName(system->m_strName, stored);
    self->m_strLastFound = lastFound;  // a look-up of ours is no edit
    if (!exists)
        return 1;
    CString text;
    text.Format(QvinfoString(IDS_QVINFO_EXISTS), static_cast<LPCSTR>(system->m_strName));
    // The active window owns the box, so that the wizard cannot be used until it is answered.
    MessageBoxA(GetActiveWindow(), text, QvinfoString(IDS_QVINFO_CAPTION), MB_OK | MB_ICONWARNING);
    return 0;
}
