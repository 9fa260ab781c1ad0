// The server interface of qvlink.dll: the session, the server's lists, and
// the password form that the model library uses.
#pragma once

// The exports use the C calling convention: their plain names serve the
// export table and the import library alike in both builds.
#ifdef QVLINK_BUILD
#define QV_IMPORT
#else
#define QV_IMPORT __declspec(dllimport)
#endif

#include <stdint.h>

// Results of the server interface.
enum {
    QV_OK = 0,
    QV_ERR_NO_MEMORY = 34,        // a list could not be allocated
    QV_ERR_STOPPED = 35,          // the session start was stopped
    QV_ERR_NO_BEAN = 36,          // the directory search failed
    QV_ERR_QUERY = 38,            // the existence query failed
    QV_ERR_NO_PROG_DIR = 49,      // the program folder is not named
    QV_ERR_ENCRYPT = 58,          // the password could not be encrypted
    QV_ERR_EXCEPTION = 60,        // an exception inside the library (logged)
    QV_ERR_DISK_FULL = 62,        // the server's disk is full
    QV_ERR_DATABASE_FULL = 63,    // the server's database space is full
    QV_ERR_MULTIMEDIA_FULL = 64,  // the server's multimedia space is full
    QV_ERR_START = 73,            // the session could not be started
};

// Answers of the existence query of an application.
enum {
    QV_APP_NOT_FOUND = 100,      // neither the id nor the name exists
    QV_APP_FOUND = 101,          // id and name name the same version
    QV_APP_ID_CONFLICT = 102,    // the id exists under another name or version
    QV_APP_NAME_CONFLICT = 103,  // the name exists under another id
};

// A broken-down local time: the nine fields of the C calendar time.
typedef struct QvTime {
    int32_t tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year, tm_wday, tm_yday, tm_isdst;
} QvTime;

// The lists below are arrays with one zero element at the end, handed back
// through QvFreeAllocatedMemory. They hold no pointer, so they are the same
// at both widths.
typedef struct QvAppListEntry {
    int32_t customerId;     // 0 in the end element
    int32_t applicationId;  // 0 in the end element
    char name[61];
    char description[256];
    char lockingPc[31];
    char lockingUser[40];
    QvTime lockingTime;
    int32_t volumeId;
    int32_t reserved;
} QvAppListEntry;

typedef struct QvLanguageEntry {
    int32_t promptLanguageId;
    int32_t localLanguageId;
    int32_t customerId;  // 0 in the end element
    char name[32];       // at most 30 characters
    int32_t reserved;
    int32_t modificationNumber;
} QvLanguageEntry;

typedef struct QvResPermListEntry {
    int32_t listId;  // 0 in the end element
    char name[28];   // at most 25 characters
} QvResPermListEntry;

typedef struct QvVolumeEntry {
    int32_t volumeNumber;  // 0 in the end element
    char text[8];          // at most 4 characters
} QvVolumeEntry;

#ifdef __cplusplus
static_assert(sizeof(QvAppListEntry) == 440, "application list element");
static_assert(sizeof(QvLanguageEntry) == 52, "language element");
static_assert(sizeof(QvResPermListEntry) == 32, "restriction/permission list element");
static_assert(sizeof(QvVolumeEntry) == 12, "volume element");
#endif

extern "C" {

// Starts the session: offline when the server address is null (only the log
// is opened). 0, 35 when the stop flag is set after a complete start, 73 when
// the session could not be started, 60 on a failure of COM.
QV_IMPORT int __cdecl QvInitFlowsmith(int unused1, int customerId, int stopFlag, const char* lpszPasswordToken,
                                      const char* lpszServer, int unused2, const char* lpszUserId, int logLevel,
                                      int logInterval, const char* lpszContextId, const char* lpszLocationId,
                                      int sslPort, int sslLevel);
// Ends the session; the designer closes its applications first.
QV_IMPORT int __cdecl QvTermFlowsmith(void);

// The server's lists, allocated here and handed back to
// QvFreeAllocatedMemory. Mode 4 lists the exported applications other than
// the excluded one.
QV_IMPORT int __cdecl QvFilesToDisplay(QvAppListEntry** ppEntries, int mode, int customerId, int excludedId);
QV_IMPORT int __cdecl QvFilesToPump(QvAppListEntry** ppEntries);
QV_IMPORT int __cdecl QvFreeAllocatedMemory(void* pList);
QV_IMPORT int __cdecl QvLanguagesToDisplay(QvLanguageEntry** ppEntries);
QV_IMPORT int __cdecl QvResPermToDisplay(QvResPermListEntry** ppEntries);
QV_IMPORT int __cdecl QvVolumeToDisplay(QvVolumeEntry** ppEntries);

// The minimum length of a telset password (clamped to the int16).
QV_IMPORT int __cdecl QvGetCustProf(int unused, int16_t* pMinLength);
// The server's version text into a 34-byte buffer: at most 33 characters.
QV_IMPORT int __cdecl QvGetServerVersion(int unused1, const char* unused2, char* lpszVersion);
// A fresh application id (1000 offline, -1 when the service failed); 0.
QV_IMPORT int __cdecl QvGetUnusedID(int32_t* pId);
QV_IMPORT int __cdecl QvAttachView(void* hWnd);
QV_IMPORT int __cdecl QvDetachView(void* hWnd);
QV_IMPORT int __cdecl QvAboutDlg(void);

// Turns a password text into its 8-byte stored form through the password
// library, online and offline alike. The buffer is written only on success;
// callers clear it first and never use it after a non-zero result.
QV_IMPORT int __cdecl QvEncryptString(const char* lpszPassword, unsigned char* lpEncrypted);
}
