// Opening an application (its lock and its design file), rebuilding it after
// a crash without the server, closing it, and taking the designer's
// properties.
#include <mfc/afxwin.h>
#include <windows.h>

#include <cstring>
#include <ctime>
#include <memory>

#include "caos.h"
#include "cldap.h"
#include "flowsmithapp.h"
#include "linklog.h"
#include "openres.h"
#include "qvlocnam.h"
#include "qvregkey.h"
#include "session.h"

namespace {

// Takes an application from the server into the designer and gives it back. Opening checks the
// open list, the local name and the directory entry, settles a lock already found there, takes the
// lock along with the design-file paths and sends the design file to the client. Recovery builds
// the same kind of object from saved records instead. An opened object belongs to the open list
// until closing has saved its changed lists and returned the lock; then it is removed and deletes
// itself.
bool AskYesNo(UINT nIDPrompt)
{
    return AfxMessageBox(nIDPrompt, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The lock found on the application's current version: go on, or the
// refusal. A lock taken over is given back first.
int TakeOverLock(int32_t customerId, int32_t applicationId, const QvAppState& state)
{
    if (state.IsLockedByOther()) {
        QvAppProfileRec newest;
        // Version -1 asks for the newest version. A missing entry also gives QV_OK but leaves the
        // user text empty, so the comparison below then refuses the open.
        int result = QvAppProfileInterface::Search(&newest, customerId, applicationId, -1);
        // Of the locks held by others, only one held by sysadmin, in any letter case, can be taken
        // over, and then only after a yes.
        if (result != QV_OK || _stricmp(newest.GetLockingUser(), "sysadmin") != 0)
            return QV_OPEN_LOCKED_BY_OTHER;
        if (!AskYesNo(IDS_OPEN_PREVIOUS_VERSION_LOCK))
            return QV_OPEN_LOCKED_BY_OTHER;
    } else if (state.IsLockedByMe()) {
        if (!AskYesNo(IDS_OPEN_OWN_LOCK))
            return QV_OPEN_OWN_LOCK;
    } else {
        return QV_OK;
    }
    // There is no object for this application yet, so the lock is returned by the IDs alone, with
    // a null profile.
    QvApplication::Close(nullptr, customerId, applicationId);
    return QV_OK;
}

// A version stored by the previous designer version names this session as
// its holder too.
void MarkPreviousVersion(const QvAppProfileRec& opened, int32_t customerId, int32_t applicationId)
{
    if (opened.GetPreviousVersion() >= kFirstCurrentVersion)
        return;
    QvAppProfileRec previous;
    // Search gives QV_OK for a missing entry too and leaves the record at its defaults, so an
    // application ID of 0 tells that nothing was found.
    if (QvAppProfileInterface::Search(&previous, customerId, applicationId, opened.GetPreviousVersion()) != QV_OK ||
        previous.GetApplicationId() == 0)
        return;
    // Update writes a whole attribute list, so the change starts from a full copy, while the
    // unchanged record names the entry. The outcome is not passed on: a failure here does not stop
    // the open.
    QvAppProfileRec changed(previous);
    changed.SetLockingPc(QV_LOCKING_PC);
    changed.SetLockingUser(g_Session.userId.c_str());
    QvAppProfileInterface::Update(&previous, &changed);
}

// The first 1012 bytes of a recovery record's application record, the rest
// of the design-file path empty.
QvAppRecord RecoveredRecord(const QvAppRecord* pRecord)
{
    QvAppRecord record;
    // Zeroing first gives the bytes past the copied part a known value and makes a null pointer
    // yield an all-zero record.
    std::memset(&record, 0, sizeof(record));
    if (pRecord != nullptr)
        std::memcpy(&record, pRecord, QV_RECOVERY_PROFILE_BYTES);
    // The index turns an offset in the record into one in the path: it is the first byte not
    // copied, at record offset 1012. Were the path to begin at offset 900, this would be index
    // 112.
    record.edFilePath[QV_RECOVERY_PROFILE_BYTES - offsetof(QvAppRecord, edFilePath)] = '\0';
    return record;
}

}  // namespace

// Tests whether a name can become a .ED path under the program folder. The path itself is dropped;
// only whether it could be built counts.
int CheckLocalName(const char* lpszOperation, const char* lpszName)
{
    char folder[MAX_PATH];
    int result = QueryProgDir(folder, QV_REGISTRY_KEY);
    if (result != QV_OK) {
        LogMessage(LOG_ERRORS, "%s, ProgDir is not named\n", lpszOperation);
        return result;
    }
    char path[MAX_PATH];
    if (!QvLocalPath(folder, lpszName, ".ED", path, sizeof(path))) {
        LogMessage(LOG_ERRORS, "%s, refused the local name %s\n", lpszOperation, lpszName);
        return QV_ERR_EXCEPTION;
    }
    return QV_OK;
}

int QvFlowsmithApp::fileOpen(int32_t customerId, int32_t applicationId, const char* lpszName, int32_t volumeId)
{
    const char* name = lpszName != nullptr ? lpszName : "";
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::fileOpen, custID=%d, appID=%d, appName=%s, VolumeID=%d.\n", customerId,
               applicationId, name, volumeId);
    // This comes before the lock is looked at: an application open here is locked by this same
    // user, and TakeOverLock could give back the lock that the open object relies on.
    if (find(customerId, applicationId) != nullptr)
        return QV_OPEN_ALREADY_OPEN;
    int result = CheckLocalName("QvFlowsmithApp::fileOpen", name);
    if (result != QV_OK)
        return result;

    int32_t version = 0;
    result = CLDAP::GetInstance()->QueryApplicationExists(customerId, applicationId, &version, name);
    // Three different answers of the directory become one result for the caller; other failures
    // below are passed on unchanged.
    if (result == QV_APP_NOT_FOUND || result == QV_APP_ID_CONFLICT || result == QV_APP_NAME_CONFLICT) {
        LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::fileOpen, the application is not on the server, rc=%d.\n", result);
        return QV_OPEN_NOT_IN_LIST;
    }
    if (result != QV_APP_FOUND)
        return result;

    // A failed read of the lock goes on: the lock itself is decided by the
    // server in one step.
    QvAppState state;
    if (QvAppProfileInterface::SearchAppProfileState(customerId, applicationId, version, &state,
                                                     g_Session.userId.c_str()) == QV_OK) {
        result = TakeOverLock(customerId, applicationId, state);
        if (result != QV_OK)
            return result;
    }

    // Until release, each early return deletes the half-opened object.
    std::unique_ptr<QvFlowsmithApp> app(new QvFlowsmithApp(customerId, applicationId, name));
    app->m_opened.SetVolumeId(volumeId);
    result = QvApplication::Open(&app->m_opened, customerId, applicationId, volumeId, &app->m_currentEdPath,
                                 &app->m_newEdPath, QV_LOCKING_PC, g_Session.userId.c_str());
    if (result != QV_OK)
        return result;
    // Both records start equal. setProperties later changes only the working one.
    app->m_working.Assign(app->m_opened);
    MarkPreviousVersion(app->m_opened, customerId, applicationId);

    result = app->postFileOpen(applicationId, name, 0);
    if (result != QV_OK) {
        // The lock was taken by Open above, so a failure after it must give the lock back or the
        // application would stay locked with nobody holding it open.
        QvApplication::Close(&app->m_opened, customerId, applicationId);
        return result;
    }
    // postFileOpen has put the object on the open list, and fileClose deletes it from now on.
    app.release();
    return QV_OK;
}

int QvFlowsmithApp::postFileOpen(int32_t applicationId, const char* lpszName, int flag)
{
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::postFileOpen, appID=%d, appName=%s, flag=%d.\n", applicationId,
               lpszName != nullptr ? lpszName : "", flag);
    m_opened.GetCompiled() ? m_state.SetComplete() : m_state.ClearComplete();
    m_opened.GetImportable() ? m_state.SetExported() : m_state.ClearExported();
    m_state.SetLockOwner(QV_LOCKED_BY_ME);
    // Only a compiled application has its system service looked up.
    if (m_state.IsComplete()) {
        int result = QvAppService::Search(g_Session.customerId, applicationId, QV_SYSTEM_SERVICE, &m_service);
        if (result != QV_OK)
            return result;
    }
    int result = CAOS::GetInstance()->SendFileToClient(QV_REGISTRY_KEY, m_name.c_str(), m_currentEdPath.c_str(), ".ED");
    if (result != QV_OK)
        return result;
    // Listing the object is the last step, so a failure above leaves no entry pointing to an
    // object that fileOpen is about to delete.
    addOpen(this);
    return QV_OK;
}

int QvFlowsmithApp::fileOpenOnRecovery(int32_t customerId, int32_t applicationId, const char* lpszName,
                                       const QvAppRecord* pOpened, const QvAppRecord* pWorking,
                                       const QvImportEntry* pSavedImports, const QvImportEntry* pWorkingImports,
                                       const QvResPermEntry* /*pSavedPermissions*/,
                                       const QvResPermEntry* /*pWorkingPermissions*/)
{
    std::unique_ptr<QvFlowsmithApp> app(new QvFlowsmithApp(customerId, applicationId, lpszName));
    const QvAppRecord opened = RecoveredRecord(pOpened);
    const QvAppRecord working = RecoveredRecord(pWorking);
    app->m_opened.CopyFromExport(&opened);
    app->m_working.CopyFromExport(&working);
    app->setImportLists(pSavedImports, pWorkingImports);
    app->m_currentEdPath.clear();
    app->m_newEdPath = opened.edFilePath;
    // The service is derived from the recovered profile here, where postFileOpen searches for it.
    if (app->m_opened.GetCompiled())
        app->m_service.SetFromProfile(app->m_opened);
    QvFlowsmithApp* open = app.release();
    addOpen(open);
    open->m_state.SetLockOwner(QV_LOCKED_BY_ME);
    open->m_opened.GetCompiled() ? open->m_state.SetComplete() : open->m_state.ClearComplete();
    open->m_opened.GetImportable() ? open->m_state.SetExported() : open->m_state.ClearExported();
    return QV_OK;
}

int QvFlowsmithApp::fileClose()
{
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::fileClose, custID=%d, appID=%d.\n", m_customerId, m_applicationId);
    // Changed lists are written while the lock is still held. A failure returns with the object
    // still open and locked, so the close can be tried again.
    if (importListChanged()) {
        int result = QvAppImpInterface::Update(m_customerId, m_applicationId, m_opened.GetVersion(), m_savedImports);
        if (result != QV_OK)
            return result;
    }
    copyImportList(ListCopy::SavedToWorking);
    if (resPermListChanged()) {
        int result = QvAppRPLInterface::Update(m_customerId, m_applicationId, m_opened.GetVersion(), m_savedResPerms);
        if (result != QV_OK)
            return result;
    }
    copyResPermList(ListCopy::SavedToWorking);
    // The object leaves the open list only when the server gave the lock
    // back, so that the application is not forgotten while still locked.
    int result = QvApplication::Close(&m_opened, m_customerId, m_applicationId);
    if (result != QV_OK)
        return result;
    // The list entry goes before the object does. After QV_OK the caller must not use its pointer
    // again, and the object must have come from new, as both ways of opening ensure.
    removeOpen(this);
    delete this;
    return QV_OK;
}

int QvFlowsmithApp::setProperties(QvAppRecord* pRecord)
{
    if (pRecord == nullptr)
        return QV_ERR_EXCEPTION;
    QvAppProfileRec now;
    now.SetLockingTimeNow();
    // The time is written into the caller's record as well, before the working profile takes its
    // copy.
    pRecord->lockingTime = now.GetLockingTime();
    m_working.CopyFromExport(pRecord);
    return QV_OK;
}
