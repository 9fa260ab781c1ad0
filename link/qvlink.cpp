// The server interface: the exports of qvlink.dll.
#include "qvlink.h"

#include <qbss/qbss.h>
#include <winsock2.h>
#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "caos.h"
#include "cldap.h"
#include "exportframe.h"
#include "flowsmithapp.h"
#include "ldapreq.h"
#include "linklog.h"
#include "session.h"
#include "statetable.h"

// The list elements are records of the interface: the same offsets at both
// widths.
static_assert(offsetof(QvAppListEntry, name) == 8, "");
// The offsets also bound the text fields: the name has at most 69 - 8 = 61 bytes and the
// description at most 325 - 69 = 256, terminators included. A changed field size or packing then
// stops the build instead of shifting what callers read.
static_assert(offsetof(QvAppListEntry, description) == 69, "");
static_assert(offsetof(QvAppListEntry, lockingPc) == 325, "");
static_assert(offsetof(QvAppListEntry, lockingUser) == 356, "");
static_assert(offsetof(QvAppListEntry, lockingTime) == 396, "");
static_assert(offsetof(QvAppListEntry, volumeId) == 432, "");
static_assert(offsetof(QvAppListEntry, reserved) == 436, "");
static_assert(offsetof(QvLanguageEntry, name) == 12, "");
static_assert(offsetof(QvLanguageEntry, reserved) == 44, "");
static_assert(offsetof(QvLanguageEntry, modificationNumber) == 48, "");
static_assert(offsetof(QvResPermListEntry, name) == 4, "");
static_assert(offsetof(QvVolumeEntry, text) == 4, "");

namespace {

// Whether this library initialised COM on the session's thread, so that the
// end balances only its own initialisation.
bool g_ComInitialized = false;
// Set only when WSAStartup succeeded, so that QvTermFlowsmith calls WSACleanup just for a start
// that took place.
bool g_WinSockStarted = false;

// Characters without the terminator; the copy below passes one more.
const int kServerVersionChars = 33;

// Out pointers that are null cannot take a list.
template <class Entry>
int NoList(Entry** ppEntries, const char* lpszExport)
{
    if (ppEntries != nullptr)
        return QV_OK;
    LogMessage(LOG_ERRORS, "%s, no place for the list\n", lpszExport);
    return QV_ERR_EXCEPTION;
}

}  // namespace

// The given result does not steer the lookup, so this is meant for a call that has failed, as
// MapLimit and QvFileSave use it. The directory's last error is compared with the table in order
// and the first match wins; with no match the result comes back unchanged. Offline the directory
// object is not touched.
int MapDirectoryErrors(int result)
{
    if (g_Session.offline)
        return result;
    static const struct {
        int32_t code;
        int result;
    } kMapping[] = {
        {LDAP_ERR_DISK_FULL, QV_ERR_DISK_FULL},
        {LDAP_ERR_DATABASE_FULL, QV_ERR_DATABASE_FULL},
        {LDAP_ERR_MULTIMEDIA_FULL, QV_ERR_MULTIMEDIA_FULL},
    };
    DirectoryErrorRecord record;
    for (const auto& m : kMapping)
        if (CLDAP::GetInstance()->IsLastError(m.code, &record))
            return m.result;
    return result;
}

extern "C" {

// Brings the session up in a fixed order: server address and log settings, the log, COM, COM
// security, WinSock, and last the application's own start. The log comes early so that later
// failures can be written to it. An offline session ends after the log, with none of the libraries
// started and both flags still false, so there is nothing to balance later.
int __cdecl QvInitFlowsmith(int unused1, int customerId, int stopFlag, const char* lpszPasswordToken,
                            const char* lpszServer, int unused2, const char* lpszUserId, int logLevel,
                            int logInterval, const char* lpszContextId, const char* lpszLocationId, int sslPort,
                            int sslLevel)
{
    // Makes this library's framework state current until the function returns; without it the
    // framework would work with the state of the calling program.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        StoreServerAddress(lpszServer);
        g_Session.logLevel = logLevel;
        g_Session.logInterval = logInterval;
        if (logLevel > 0)
            OpenLog(logLevel, logInterval);
        if (g_Session.offline)
            return QV_OK;
        // A thread whose apartment is already set keeps it: the session's
        // components are in-process and work in either.
        HRESULT hr = CoInitialize(nullptr);
        // S_FALSE, given when COM is already initialised on this thread, is a success too and
        // needs its own CoUninitialize. RPC_E_CHANGED_MODE adds no reference, so the flag stays
        // false for it.
        if (SUCCEEDED(hr)) {
            g_ComInitialized = true;
        } else if (hr != RPC_E_CHANGED_MODE) {
            LogMessage(LOG_ERRORS, "QvInitFlowsmith, COM could not be initialized, hr=%x.\n",
                       static_cast<unsigned>(hr));
            return QV_ERR_EXCEPTION;
        }
        LogMessage(LOG_DETAILS, "COM libraries initialized.\n");
        // The components are in-process, so no call crosses a process: the
        // defaults stand, and no authentication is lowered.
        hr = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IDENTIFY,
                                  nullptr, EOAC_NONE, nullptr);
        // RPC_E_TOO_LATE means that security was already set for the process, by the host or by an
        // earlier call, and that setting is kept.
        if (FAILED(hr) && hr != RPC_E_TOO_LATE) {
            LogMessage(LOG_ERRORS, "QvInitFlowsmith, COM security could not be initialized, hr=%x.\n",
                       static_cast<unsigned>(hr));
            return QV_ERR_EXCEPTION;
        }
        LogMessage(LOG_DETAILS, "COM security initialized.\n");
        WSADATA wsa;
        // A failed start does not end the call; the flag just stays false.
        if (WSAStartup(MAKEWORD(1, 1), &wsa) == 0)
            g_WinSockStarted = true;
        LogMessage(LOG_DETAILS, "WinSock Initialized\n");
        LogMessage(LOG_OPERATIONS, "SSL Settings:  Port=%d, Level=%d.\n", sslPort, sslLevel);
        return QvFlowsmithApp::initFlowsmith(unused1, customerId, stopFlag, lpszServer, unused2, lpszUserId,
                                             lpszContextId, lpszLocationId, lpszPasswordToken, sslPort, sslLevel);
    } catch (...) {
        LogMessage(LOG_ERRORS, "Exception occurred @ File: %s, line %d\n", QV_EXPORT_UNIT, __LINE__);
        return QV_ERR_EXCEPTION;
    }
}

int __cdecl QvSetSystemName(const char* lpszSystemName)
{
    // FramedExport takes the offline body first and the online body second. The name is wanted in
    // both cases, so one lambda serves as both. Null is stored as empty text, because a
    // std::string cannot be assigned from a null pointer.
    auto store = [&] {
        g_Session.systemName = lpszSystemName ? lpszSystemName : "";
        return QV_OK;
    };
    return FramedExport(Mapping::None, __LINE__, store, store);
}

int __cdecl QvTermFlowsmith()
{
    return FramedExport(
        Mapping::None, __LINE__, [] { return QV_OK; },
        [] {
            // Objects go before the libraries: components must be released while COM is still
            // initialised, so WSACleanup and CoUninitialize come last. Clearing each flag keeps a
            // second call from uninitialising twice. The log stays open here and is closed when
            // the library is unloaded, so the last message can still be written.
            CAOS::GetInstance()->CleanUpDeleted();
            QvStateBehaviour::DestroyInstance();
            QvFlowsmithApp::termFlowsmith();
            if (g_WinSockStarted)
                WSACleanup();
            g_WinSockStarted = false;
            if (g_ComInitialized)
                CoUninitialize();
            g_ComInitialized = false;
            LogMessage(LOG_DETAILS, "COM libraries uninitialized.\n");
            return QV_OK;
        });
}

int __cdecl QvFilesToDisplay(QvAppListEntry** ppEntries, int mode, int customerId, int excludedId)
{
    return MappedExport(__LINE__, [&] {
        // The null test comes first, so a caller without a place for the list gets
        // QV_ERR_EXCEPTION and no search is made. The other list exports follow the same pattern.
        int result = NoList(ppEntries, "QvFilesToDisplay");
        return result != QV_OK ? result
                               : CLDAP::GetInstance()->RetrieveApplicationList(ppEntries, mode, customerId, excludedId);
    });
}

// No framework state, as the designer's pump calls it; the catch-all stays.
int __cdecl QvFilesToPump(QvAppListEntry** ppEntries)
{
    auto body = [&] {
        int result = NoList(ppEntries, "QvFilesToPump");
        // The pump passes no choice of its own, so mode 1, customer 1 and excluded id 0 are fixed
        // here.
        return result != QV_OK ? result : CLDAP::GetInstance()->RetrieveApplicationList(ppEntries, 1, 1, 0);
    };
    return RunExport(Mapping::DirectoryErrors, __LINE__, body, body);
}

int __cdecl QvFreeAllocatedMemory(void* pList)
{
    // The untyped pointer lets one export free lists of different entry types.
    return CLDAP::FreeList(pList);
}

int __cdecl QvLanguagesToDisplay(QvLanguageEntry** ppEntries)
{
    return MappedExport(__LINE__, [&] {
        int result = NoList(ppEntries, "QvLanguagesToDisplay");
        return result != QV_OK ? result : CLDAP::GetInstance()->RetrieveLanguageList(ppEntries);
    });
}

int __cdecl QvResPermToDisplay(QvResPermListEntry** ppEntries)
{
    return MappedExport(__LINE__, [&] {
        int result = NoList(ppEntries, "QvResPermToDisplay");
        return result != QV_OK ? result : CLDAP::GetInstance()->RetrieveResPermList(ppEntries);
    });
}

int __cdecl QvVolumeToDisplay(QvVolumeEntry** ppEntries)
{
    return MappedExport(__LINE__, [&] {
        int result = NoList(ppEntries, "QvVolumeToDisplay");
        return result != QV_OK ? result : CLDAP::GetInstance()->RetrieveVolumeList(ppEntries);
    });
}

// The value goes into an int16: a larger one is clamped, and the last line
// wins, as the designer reads one profile.
int __cdecl QvGetCustProf(int /*unused*/, int16_t* pMinLength)
{
    return FramedExport(
        Mapping::None, __LINE__, [] { return QV_OK; },
        [&] {
            CLDAP* ldap = CLDAP::GetInstance();
            CLdapFilter filter("SECURITYPROF");
            if (FAILED(ldap->Search(filter.GetText(), "minpsswdlen"))) {
                ldap->LogLastError("QvGetCustProf");
                return QV_ERR_EXCEPTION;
            }
            // Reads result lines until GetNext succeeds without a line. A line that does not parse
            // as a number is skipped, so when none parses the caller's value stays as it was
            // although the result is QV_OK; preset it before the call.
            for (;;) {
                std::string line;
                bool got = false;
                if (FAILED(ldap->GetNext(&line, &got))) {
                    LogMessage(LOG_ERRORS, "QvGetCustProf, could not read a result line\n");
                    return QV_ERR_EXCEPTION;
                }
                if (!got)
                    return QV_OK;
                int32_t value = 0;
                if (!CLDAP::ParseInt(line, &value))
                    continue;
                // 40000 becomes 32767 and -40000 becomes -32768. Without the clamp, the cast would
                // turn 40000 into -25536, a negative minimum length.
                int32_t clamped = value > 32767 ? 32767 : value < -32768 ? -32768 : value;
                if (clamped != value)
                    LogMessage(LOG_ERRORS, "QvGetCustProf, minpsswdlen %d clamped to %d\n", value, clamped);
                if (pMinLength != nullptr)
                    *pMinLength = static_cast<int16_t>(clamped);
            }
        });
}

// The designer's buffer holds 34 bytes, a size the interface does not pass:
// at most 33 characters and a terminator are written.
int __cdecl QvGetServerVersion(int /*unused1*/, const char* /*unused2*/, char* lpszVersion)
{
    return FramedExport(
        Mapping::None, __LINE__, [] { return QV_OK; },
        [&] {
            CLDAP* ldap = CLDAP::GetInstance();
            CLdapFilter filter("SYSTEMSERVICEPROF");
            filter.AddCondition("sysserviceid", 3, LDAP_OP_EQUAL);
            if (FAILED(ldap->Search(filter.GetText(), "vernum"))) {
                ldap->LogLastError("QvGetServerVersion");
                // Both failures in this export give QV_ERR_START, not the QV_ERR_EXCEPTION of
                // QvGetCustProf.
                return QV_ERR_START;
            }
            for (;;) {
                std::string line;
                bool got = false;
                if (FAILED(ldap->GetNext(&line, &got))) {
                    ldap->LogLastError("QvGetServerVersion (2)");
                    return QV_ERR_START;
                }
                if (!got)
                    return QV_OK;
                std::string value;
                // The count given to lstrcpynA includes the terminator: 34 lets 33 characters
                // through, so a version of 40 characters is cut to its first 33. Later lines
                // overwrite earlier ones, and with no line the buffer is left untouched.
                if (CLDAP::ParseString(line, &value) && lpszVersion != nullptr)
                    lstrcpynA(lpszVersion, value.c_str(), kServerVersionChars + 1);
            }
        });
}

int __cdecl QvGetUnusedID(int32_t* pId)
{
    return FramedExport(
        Mapping::None, __LINE__,
        [&] {
            // Offline there is no server to ask, so each call gives the same 1000; the id is not
            // reserved.
            if (pId != nullptr)
                *pId = 1000;
            return QV_OK;
        },
        [&] {
            // The -1 is what the caller sees if getUnusedID sets nothing. The result is QV_OK even
            // then, so the id itself has to be looked at.
            int32_t id = -1;
            QvFlowsmithApp::getUnusedID(&id);
            if (pId != nullptr)
                *pId = id;
            LogMessage(LOG_DETAILS, "Unused appID generates ID: %d.\n", id);
            return QV_OK;
        });
}

// Keeps nothing of the window, and neither do QvDetachView's two lines; both answer without
// touching the session.
int __cdecl QvAttachView(void* /*hWnd*/)
{
    return QV_OK;
}

int __cdecl QvDetachView(void* /*hWnd*/)
{
    return QV_OK;
}

int __cdecl QvAboutDlg()
{
    return FramedExport(Mapping::None, __LINE__, [] { return QV_OK; }, [] { return QV_OK; });
}

// Offline too: the password library is local, and callers store or print the
// buffer, so "success" with nothing written would hand them garbage.
int __cdecl QvEncryptString(const char* lpszPassword, unsigned char* lpEncrypted)
{
    return MappedExport(__LINE__, [&] {
        // Each library result other than QBSS_OK becomes QV_ERR_ENCRYPT; the library's own code is
        // not passed on.
        return QBss_PwdEncrypt(lpszPassword, lpEncrypted) == QBSS_OK ? QV_OK : QV_ERR_ENCRYPT;
    });
}
}
