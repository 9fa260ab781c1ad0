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

#include <stddef.h>
#include <stdint.h>

// Results of the server interface.
enum {
    QV_OK = 0,
    QV_ERR_NO_MEMORY = 34,        // a list could not be allocated
    QV_ERR_STOPPED = 35,          // the session start was stopped
    QV_ERR_NO_BEAN = 36,          // the directory search failed
    QV_ERR_QUERY = 38,            // the existence query failed
    QV_ERR_NOT_OPEN = 48,         // the application is not open in this session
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

// The application record: the profile of an application as the designer
// sees it. Array slots of the records below are 32-bit handles of qvlink's
// array registry (0 is none), so every record has the same layout at both
// widths.
typedef struct QvAppRecord {
    int32_t customerId;
    int32_t applicationId;
    int32_t version;
    int32_t mediaType;
    char description[256];
    char name[61];
    int32_t spokenNameRecorded;  // 0 or 1
    char spokenName[31];
    char verfFaxNumber[21];
    int32_t verfFaxNumberModifiable;
    char verfContact[31];
    int32_t passwordNeeded;
    unsigned char password[8];  // the form of QvEncryptString
    int32_t monitorThruDial;
    char expansionDigits[17];  // the record's own; not in the directory
    int32_t enforceDial;       // the record's own; not in the directory
    int32_t exported;          // 0 or 1
    int32_t complete;          // 0 or 1
    int32_t faxConfirmModifiable;
    char lockingPc[31];
    char lockingUser[40];
    QvTime lockingTime;
    int32_t volumeId;
    int32_t previousVersion;
    char runFilePath[101];
    char rllFilePath[101];
    char misaFilePath[101];
    int32_t visible;
    int32_t modificationNumber;
    char edFilePath[108];  // where the next save sends the design file
} QvAppRecord;

// What QvFileOpen and QvFileNew are asked for.
typedef struct QvAppRequest {
    int32_t customerId;
    int32_t applicationId;
    char name[424];
    int32_t volumeId;
} QvAppRequest;

// The size of an application record that a recovery record holds: every
// field and the first 104 bytes of the design-file path.
#define QV_RECOVERY_PROFILE_BYTES 1012

// Handles of qvlink's array registry; 0 is no array.
typedef uint32_t QvArrayHandle;

typedef struct QvRecoveryRecord {
    unsigned char openedProfile[QV_RECOVERY_PROFILE_BYTES];   // a QvAppRecord's first bytes
    unsigned char workingProfile[QV_RECOVERY_PROFILE_BYTES];  // likewise
    int32_t reserved;
    QvArrayHandle savedImports;       // QvImportEntry array
    QvArrayHandle workingImports;     // QvImportEntry array
    QvArrayHandle savedPermissions;   // QvResPermEntry array; not read
    QvArrayHandle workingPermissions; // QvResPermEntry array; not read
} QvRecoveryRecord;

typedef struct QvAppListRecord {
    int32_t customerId;
    int32_t applicationId;
    QvArrayHandle imports;      // QvImportEntry array
    QvArrayHandle permissions;  // QvResPermEntry array
} QvAppListRecord;

// The arrays end at the first element whose customer or application id is 0.
typedef struct QvImportEntry {
    int32_t customerId;
    int32_t applicationId;
    int32_t version;
} QvImportEntry;

typedef struct QvResPermEntry {
    int32_t customerId;
    int32_t applicationId;
    int32_t version;
    int32_t listId;
    int32_t count;
} QvResPermEntry;

// A voice or fax item as the designer names it. The library reads only the
// id and the media type.
typedef struct QvItemRecord {
    int16_t itemId;         // 9999 is the spoken name
    int16_t mediaType;      // 14 voice item, 15 fax item
    char name[31];          // at most 30 characters
    char description[101];  // at most 100 characters
} QvItemRecord;

#ifdef __cplusplus
static_assert(sizeof(QvItemRecord) == 136, "item record");
static_assert(offsetof(QvItemRecord, mediaType) == 2 && offsetof(QvItemRecord, name) == 4 &&
                  offsetof(QvItemRecord, description) == 35,
              "item record fields");
static_assert(sizeof(QvAppRecord) == 1016, "application record");
static_assert(sizeof(QvAppRequest) == 436, "application request");
static_assert(sizeof(QvRecoveryRecord) == 2044, "recovery record");
static_assert(sizeof(QvAppListRecord) == 16, "list record");
static_assert(sizeof(QvImportEntry) == 12, "imported-application element");
static_assert(sizeof(QvResPermEntry) == 20, "permission element");
#endif

extern "C" {

// Starts the session: offline when the server address is null (only the log
// is opened). 0, 35 when the stop flag is set after a complete start, 73 when
// the session could not be started, 60 on a failure of COM.
QV_IMPORT int __cdecl QvInitFlowsmith(int unused1, int customerId, int stopFlag, const char* lpszPasswordToken,
                                      const char* lpszServer, int unused2, const char* lpszUserId, int logLevel,
                                      int logInterval, const char* lpszContextId, const char* lpszLocationId,
                                      int sslPort, int sslLevel);
// The stored system the session belongs to (the launch line's system
// name), called before QvInitFlowsmith: its secure connections take only the
// certificate installed under this name, and without one they are refused.
// Not part of the server interface proper; 0.
QV_IMPORT int __cdecl QvSetSystemName(const char* lpszSystemName);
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

// Applications on the server. Not open means the pair of ids is not in the
// open list: 48, or 0 with nothing written for the two "from FS" calls.
QV_IMPORT int __cdecl QvFileOpen(const QvAppRequest* pRequest, QvAppRecord* pRecord);
QV_IMPORT int __cdecl QvFileOpenOnRecovery(const QvRecoveryRecord* pRecovery);
QV_IMPORT int __cdecl QvFileClose(int customerId, int applicationId);
QV_IMPORT int __cdecl QvFileImport(const QvAppListRecord* pList);
QV_IMPORT int __cdecl QvGetDataFromFS(const QvAppListRecord* pList);
QV_IMPORT int __cdecl QvResPermUsed(int customerId, int applicationId, const QvAppListRecord* pList);
QV_IMPORT int __cdecl QvGetResPermDataFromFS(int customerId, int applicationId, const QvResPermEntry* pEntries);
QV_IMPORT int __cdecl QvFileProperties(QvAppRecord* pRecord);

// Voice and fax items of an open application: a voice item is record N
// (type 14) of the application's multimedia file, a fax item records N+10000
// (type 15, the pages) and N+20000 (type 14, the confirmation voice). Not
// open gives 48; a media type other than 14 and 15 gives 30.
// Operation 21 adds, 23 deletes, 25 replaces a fax item's confirmation.
QV_IMPORT int __cdecl QvManipulateItem(int customerId, int applicationId, int operation, const QvItemRecord* pItem);
// Records the item through the voice player, for the session's user.
QV_IMPORT int __cdecl QvRecordVoiceItem(int customerId, int applicationId, const QvItemRecord* pItem);
// Convert a WAV recording (a fax item's confirmation for media 15) or a fax
// TIFF and send it as the item's record: 71 for a format that is not taken,
// 57 for a file that cannot be converted.
QV_IMPORT int __cdecl QvImportVoiceItem(int customerId, int applicationId, const QvItemRecord* pItem,
                                        const char* lpszWavPath);
QV_IMPORT int __cdecl QvImportFaxItem(int customerId, int applicationId, const QvItemRecord* pItem,
                                      const char* lpszTiffPath);
// Copies the source item's records into the target application under the
// target item's id. The source need not be open (its current version is
// read); the target must be. The designer passes operation 0.
QV_IMPORT int __cdecl QvCutCopyPasteItem(int operation, int sourceCustomerId, int sourceApplicationId,
                                         const QvItemRecord* pSourceItem, int targetCustomerId,
                                         int targetApplicationId, const QvItemRecord* pTargetItem);
// Creating, saving and deleting applications. QvFileNew and QvFileSaveAs
// fill the record from the application's profile as the server holds it;
// QvFileSave does so after a successful save. QvFileSave's operation is 11
// save, 12 export or 13 undo export. Offline QvFileNew copies the program
// folder's default design file to the new name, never over an existing file
// (33).
QV_IMPORT int __cdecl QvFileNew(const QvAppRequest* pRequest, QvAppRecord* pRecord);
QV_IMPORT int __cdecl QvFileSave(int customerId, int applicationId, int complete, int operation, QvAppRecord* pRecord);
QV_IMPORT int __cdecl QvFileSaveAs(int customerId, int applicationId, int complete, int newCustomerId,
                                   int newApplicationId, const char* lpszNewName, int newVolumeId, int passed,
                                   QvAppRecord* pRecord);
QV_IMPORT int __cdecl QvFileDelete(int customerId, int applicationId, const char* lpszName, int passed);

// The designer's arrays for the records above: registered just before the
// call, released right after it. Registering gives 0 for a null array or
// when the registry is out of room; releasing 0 or an unknown handle does
// nothing. Not part of the server interface proper.
QV_IMPORT QvArrayHandle __cdecl QvRegisterArray(const void* pArray);
QV_IMPORT void __cdecl QvReleaseArray(QvArrayHandle handle);
}
