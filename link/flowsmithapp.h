// The session operations of the server link and the library's object for
// each application the designer has open. The session's start and end, the
// open list, the lists and the state lookups are in flowsmithapp.cpp; the
// open, recovery, close and properties in appopen.cpp. Further operations on
// an open application go into units of their own beside these.
#pragma once

#include <mfc/afx.h>

#include <cstdint>
#include <string>

#include "application.h"
#include "appprofile.h"
#include "appservice.h"
#include "appstate.h"
#include "qvlink.h"
#include "statetable.h"

// The fixed locking-PC text of every lock and new application.
#define QV_LOCKING_PC "127.0.0.1"

// Results of the session operations beyond those of qvlink.h.
enum {
    QV_OPEN_LOCKED_BY_OTHER = 27,  // open refused: another user holds the lock
    QV_OPEN_ALREADY_OPEN = 28,     // the application is open in this session already
    QV_OPEN_OWN_LOCK = 29,         // open: the user declined to take over their own lock
    QV_STATE_NO_ROW = 30,          // no state-table row for the application's state
    QV_OPEN_NOT_IN_LIST = 33,      // open: the application is not in the open list afterwards
    QV_OPEN_NO_SERVICE = 65,       // open: a complete application has no service entry
};

// The system service whose entry an application has.
const int32_t QV_SYSTEM_SERVICE = 3;

// The versions before this one were stored by the previous designer
// version; the designer hides them itself.
const int32_t kFirstCurrentVersion = 50100;

// Results of an item's import or recording beyond qvlink.h's. A conversion's
// refusals say what was wrong with the caller's file.
const int kNoMediaType = 30;
const int kBadFile = 57;
const int kUnsupportedFile = 71;

// The state table's lookup: true when a row matches the key (it becomes the
// table's current row). The table's own lookup unless a test stands in.
using QvStateRowFinder = bool (*)(const QvAppState& key);

class QvFlowsmithApp : public CObject, public QvSavableApp {
public:
    ~QvFlowsmithApp() override;

    // Stores the session values, logs in, finds the user in the directory
    // and starts the server's version manager: 0, 35 after a complete start
    // with the stop flag, or 73 with a line saying why.
    static int initFlowsmith(int32_t unused1, int32_t customerId, int32_t stopFlag, const char* lpszServer,
                             int32_t unused2, const char* lpszUserId, const char* lpszContextId,
                             const char* lpszLocationId, const char* lpszPasswordToken, int32_t sslPort,
                             int32_t sslLevel);
    // Deletes the directory and administration clients; 0.
    static int termFlowsmith();
    // A fresh id, or -1 when the service failed; the result is that of the
    // administration client.
    static int getUnusedID(int32_t* pId);

    // Takes the application's lock, asking before it takes over a lock of
    // this user's or of the previous designer version, and fetches its
    // design file into the program folder. 0 with the object in the open
    // list; 27, 28, 29, 33, 65 or the code of the failing step, with the
    // lock given back.
    static int fileOpen(int32_t customerId, int32_t applicationId, const char* lpszName, int32_t volumeId);
    // Rebuilds an application that the designer still had open, from its
    // own records and without the server. The records are application
    // records of which only the first 1012 bytes are read; the permission
    // arrays are not read. Always 0.
    static int fileOpenOnRecovery(int32_t customerId, int32_t applicationId, const char* lpszName,
                                  const QvAppRecord* pOpened, const QvAppRecord* pWorking,
                                  const QvImportEntry* pSavedImports, const QvImportEntry* pWorkingImports,
                                  const QvResPermEntry* pSavedPermissions, const QvResPermEntry* pWorkingPermissions);

    // The open list, keyed by the pair of ids. It never deletes an object.
    static QvFlowsmithApp* find(int32_t customerId, int32_t applicationId);
    static void addOpen(QvFlowsmithApp* pApp);
    static void removeOpen(QvFlowsmithApp* pApp);
    static size_t openCount();

    // Writes the saved lists back where they changed, then unlocks. On 0
    // the object is out of the open list and deleted; otherwise it stays
    // open, so that a later close can succeed.
    int fileClose();
    // The common end of an open: state key, service entry of a complete
    // application, the design file, the open list.
    int postFileOpen(int32_t applicationId, const char* lpszName, int flag);

    // A non-null saved array replaces the saved list (it ends at an element
    // with customer id, application id or version 0); a non-null working
    // array the working list (ended by customer or application id 0).
    void setImportLists(const QvImportEntry* pSaved, const QvImportEntry* pWorking);
    void setResPermLists(const QvResPermEntry* pSaved, const QvResPermEntry* pWorking);
    // The working lists to the directory, under the opened version.
    int writeImportList();
    int writeResPermList();
    enum class ListCopy { WorkingToSaved, SavedToWorking };
    void copyImportList(ListCopy direction);
    void copyResPermList(ListCopy direction);
    // The counts differ, or a saved item has no equal in the working list.
    bool importListChanged() const;
    bool resPermListChanged() const;

    // Stamps the record's locking time with now and takes it as the working
    // profile; nothing goes to the server. 0.
    int setProperties(QvAppRecord* pRecord);
    // Refreshes the key's usage from the directory and finds its row in the
    // state table: 0, 30 without a row, or the directory's code.
    int getState();
    int getTargetState(int32_t customerId, int32_t applicationId, int32_t version, QvAppState* pKey);
    static void SetStateRowFinder(QvStateRowFinder finder);

    // Voice and fax items, as records of the opened version's multimedia
    // file (flowsmithitems.cpp). A voice item N is record N; a fax item N
    // records N+10000 (its pages) and N+20000 (its confirmation voice).
    // 21 adds the voice item's record, 23 deletes it; other operations 60.
    int manipulateVoiceItem(int32_t operation, int32_t itemId);
    // 25 replaces the confirmation voice alone; other operations apply to
    // the pages' record and, when that succeeded, to the confirmation's.
    int manipulateFaxItem(int32_t operation, int32_t itemId);
    // Through the voice player, with the session's token; a fax item
    // records its confirmation. The player's result, or 60 when it threw.
    int recordVoice(int32_t itemId, int32_t mediaType);
    // Operation 22 converts a WAV file (a fax item's confirmation for media
    // 15), 24 a fax TIFF, into a temporary block file that is sent as the
    // record and removed on every path: the send's result, 71 for a format
    // not taken, 57 for a file that cannot be converted.
    int importItem(int32_t operation, int32_t itemId, int32_t mediaType, const char* lpszFileToImport);
    // Copies the source item's records from this application's multimedia
    // file into the target's, under the target item's id: 48 when the
    // target is not open, 0 for a media type without records.
    int cutCopyPasteItem(int32_t operation, int32_t targetCustomerId, int32_t targetApplicationId,
                         const QvItemRecord* pSourceItem, const QvItemRecord* pTargetItem);
    // For an application that is not open: its current version's profile
    // into the opened profile. 0, or 48 when there is none or it cannot be
    // read.
    int readCurrentProfile();

    QvAppProfileRec* getOpenedProfile() { return &m_opened; }
    QvAppProfileRec* getWorkingProfile() { return &m_working; }
    // The record the designer gets: the opened profile and the path of the
    // next design file.
    void FillRecord(QvAppRecord* pRecord) const;

    int32_t GetCustomerId() const { return m_customerId; }
    int32_t GetApplicationId() const { return m_applicationId; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetCurrentEdPath() const { return m_currentEdPath; }
    const std::string& GetNewEdPath() const { return m_newEdPath; }
    const QvAppState& GetStateKey() const { return m_state; }
    const QvAppService& GetService() const { return m_service; }
    const QvImportedAppList& GetSavedImports() const { return m_savedImports; }
    const QvImportedAppList& GetWorkingImports() const { return m_workingImports; }
    const QvAppRPLList& GetSavedResPerms() const { return m_savedResPerms; }
    const QvAppRPLList& GetWorkingResPerms() const { return m_workingResPerms; }

    // Saving, save as, new and delete (flowsmithsave.cpp). A failed save
    // leaves the server's current version as it was and the application
    // locked and open with its lists restored, so that it can be retried.
    static int fileNew(int32_t customerId, int32_t applicationId, const char* lpszName, int32_t volumeId);
    static int fileDelete(int32_t customerId, int32_t applicationId, const char* lpszName, int32_t passed);
    static int realFileDelete(int32_t customerId, int32_t applicationId, const char* lpszName);
    // Ask the state table for this application's row and run its action.
    int fileSaveIncomplete();
    int fileSaveComplete();
    int fileExport();
    int fileExportIncomplete();
    int fileUndoExportIncomplete();
    int fileUndoExportComplete();
    int fileSaveAsIncomplete(int32_t customerId, int32_t applicationId, const char* lpszName, int32_t volumeId,
                             int32_t passed);
    int fileSaveAsComplete(int32_t customerId, int32_t applicationId, const char* lpszName, int32_t volumeId,
                           int32_t passed);
    QvAppState* getStateKey() override;
    int realFileSaveIncomplete(int32_t clear) override;
    int realFileSaveComplete(int32_t mode) override;
    // Makes the target a copy of this application and moves this object onto
    // it; a failure unlocks the target and keeps this one as it was.
    int copy(int32_t newEntry, int32_t customerId, int32_t applicationId, int32_t version, const char* lpszName,
             int32_t volumeId, int32_t complete, int32_t second) override;
    // The savers' common steps: a failure's clean-up, and the directory's
    // lists put back to the saved ones where they changed.
    int fileSaveAs(int32_t customerId, int32_t applicationId, const char* lpszName, int32_t volumeId, int32_t passed,
                   bool complete);
    int saveFailed(const char* lpszSaver, int result);
    int revertChangedLists();
    // This object takes the committed version as its current one, with the
    // lists as they are now saved.
    void adoptCommitted(const QvAppProfileRec& committed, const std::string& currentEdPath,
                        const std::string& newEdPath);
    // Commits the working profile as the new current version and hides the
    // previous one; a refused commit puts the working profile back to
    // before and fails the save.
    int commitSave(const char* lpszSaver, const QvAppProfileRec& before);

    QvFlowsmithApp(int32_t customerId, int32_t applicationId, const char* lpszName);
    QvFlowsmithApp(const QvFlowsmithApp&) = delete;
    QvFlowsmithApp& operator=(const QvFlowsmithApp&) = delete;

protected:
    int32_t m_customerId;
    int32_t m_applicationId;
    std::string m_name;
    QvAppRPLList m_savedResPerms;
    QvAppRPLList m_workingResPerms;
    QvImportedAppList m_savedImports;
    QvImportedAppList m_workingImports;
    std::string m_currentEdPath;
    std::string m_newEdPath;
    QvAppProfileRec m_opened;
    QvAppProfileRec m_working;
    QvAppState m_state;
    QvAppService m_service;
};

// 0 when the name is a name of the program folder's design files; else logs
// for the operation why not and gives its code. Checked before anything is
// asked of the server, so that no answer of it can lead a file elsewhere.
int CheckLocalName(const char* lpszOperation, const char* lpszName);
