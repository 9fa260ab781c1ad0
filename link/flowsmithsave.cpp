// Saving an open application (incomplete, complete, export and undo export
// through the state table), save as with the copy onto another application,
// a new application and the delete of one.
//
// The server's current version changes only at the commit: everything sent
// or written before it goes to the working copy, and what touches the
// current version (the service entry, the hiding of a version of the
// previous designer) comes after it. So a save that fails at any step leaves
// the last good version, and the same save can simply be retried.
#include <mfc/afxwin.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "caos.h"
#include "cldap.h"
#include "flowsmithapp.h"
#include "linklog.h"
#include "mmfsfile.h"
#include "qvlocnam.h"
#include "qvregkey.h"
#include "session.h"
#include "statetable.h"

namespace {

// A failed commit is reported as 31 whatever result the commit itself gave. Save as onto an
// application open elsewhere returns 31 too, so a caller cannot tell the two apart by number; the
// log line does.
const int kCommitFailed = 31;        // the commit of the profile failed
const int kOpenElsewhere = 31;       // save as onto another open application
const int kExportIncomplete = 32;    // an incomplete application cannot be exported
const int kProfileMissing = 36;      // the profile of the version is missing
const int kNotOnServer = 16;         // delete: the application is not on the server
const int kDeleteLocked = 25;        // delete: someone holds the lock
const int kDeleteOpen = 26;          // delete: open in this session
const int kTargetImported = 67;      // save as complete onto an imported one
const int kDeleteImported = 69;      // delete: other applications import it
const int kDeleteAssigned = 70;      // delete: a service is assigned to it
// The answer of QvAppService::Search when there is no entry. The code below treats it as an
// ordinary answer, not as a failure, and uses it to choose between adding an entry and changing
// one.
const int kNoServiceEntry = 65;

// Used as a printf format in fileSaveAs, which sizes its buffer from this array and one name. It
// must keep exactly one %s.
const char kReplaceQuestion[] = "The application '%s' already exists. \nDo you wish to replace it?";

// A refusal before anything was asked of the server, with its reason.
int Refused(const char* lpszOperation, int result, const char* lpszWhy)
{
    // Refusals go to the operations log, while Failed writes to the error log. Both hand the code
    // straight back, so a caller can log and return in one statement.
    LogMessage(LOG_OPERATIONS, "%s, refused: %s, rc=%d.\n", lpszOperation, lpszWhy, result);
    return result;
}

// A step of a save that failed, with its result, so that the log says why.
int Failed(const char* lpszSaver, const char* lpszStep, int result)
{
    LogMessage(LOG_ERRORS, "%s, %s failed, rc=%d.\n", lpszSaver, lpszStep, result);
    return result;
}

// The server's own result is returned, so callers can chain sends and stop at the first one that
// is not QV_OK. The extension also goes into the log text, as in "sending the .RUN file".
int SendFile(const char* lpszSaver, const std::string& name, const char* lpszServerPath, const char* lpszExtension)
{
    int result = CAOS::GetInstance()->SendFileToServer(QV_REGISTRY_KEY, name.c_str(), lpszServerPath, lpszExtension);
    if (result != QV_OK) {
        // The fixed text and an extension such as .RUN fit easily in 64 bytes; snprintf would cut
        // a longer one short instead of writing past the end.
        char step[64];
        std::snprintf(step, sizeof(step), "sending the %s file", lpszExtension);
        return Failed(lpszSaver, step, result);
    }
    return QV_OK;
}

// A version of the previous designer below the new current one is hidden
// once the commit has made the new one current. Its own result is logged.
void HidePreviousVersion(const char* lpszSaver, int32_t customerId, int32_t applicationId, int32_t previous)
{
    // Versions from kFirstCurrentVersion upwards stay visible; the search and the update below are
    // for lower numbers.
    if (previous >= kFirstCurrentVersion)
        return;
    QvAppProfileRec stored;
    int result = QvAppProfileInterface::Search(&stored, customerId, applicationId, previous);
    // A search may answer QV_OK and still leave application id 0, which means there is no record.
    // Then nothing is updated and nothing is logged.
    if (result == QV_OK && stored.GetApplicationId() != 0) {
        // Update takes the record as read and the record as wanted, so the flag is changed on a
        // copy and stored remains the record as read.
        QvAppProfileRec hidden(stored);
        hidden.SetVisible(0);
        result = QvAppProfileInterface::Update(&stored, &hidden);
    }
    // No result goes back to the caller: the new version is already current, so an old version
    // left visible does not make the save a failure.
    if (result != QV_OK)
        LogMessage(LOG_ERRORS, "%s, hiding version %d failed, rc=%d.\n", lpszSaver, previous, result);
}

}  // namespace

// Hands out a pointer into this object. The key can be changed through it, and it is valid only
// while the object lives.
QvAppState* QvFlowsmithApp::getStateKey()
{
    return &m_state;
}

// Writes the saved lists back under the opened version, each one only if it has changed, and then
// resets the working list to match. The permission list is tried even when the import list could
// not be written, and its result is the one returned.
int QvFlowsmithApp::revertChangedLists()
{
    if (importListChanged()) {
        // The working list is reset only after this write succeeds, so after a failed write it
        // still holds the edits.
        int result = QvAppImpInterface::Update(m_customerId, m_applicationId, m_opened.GetVersion(), m_savedImports);
        if (result != QV_OK)
            LogMessage(LOG_ERRORS, "QvFlowsmithApp, writing the saved import list back failed, rc=%d.\n", result);
        else
            copyImportList(ListCopy::SavedToWorking);
    }
    if (resPermListChanged()) {
        int result = QvAppRPLInterface::Update(m_customerId, m_applicationId, m_opened.GetVersion(), m_savedResPerms);
        if (result != QV_OK) {
            LogMessage(LOG_ERRORS, "QvFlowsmithApp, writing the saved permission list back failed, rc=%d.\n",
                       result);
            return result;
        }
        copyResPermList(ListCopy::SavedToWorking);
    }
    return QV_OK;
}

// Common way out for a save that fails up to and including the commit, when the last good version
// is still current. If writing the lists back fails as well, that result replaces the save's own;
// otherwise a failed commit comes out as 31.
int QvFlowsmithApp::saveFailed(const char* lpszSaver, int result)
{
    LogMessage(LOG_OPERATIONS, "%s, the save failed, rc=%d; the application stays locked and open.\n", lpszSaver,
               result);
    int reverted = revertChangedLists();
    return reverted != QV_OK ? reverted : result;
}

// Makes the committed version the base for the next save. Working and opened profile become equal
// here, so the next Compare finds only what is edited from now on.
void QvFlowsmithApp::adoptCommitted(const QvAppProfileRec& committed, const std::string& currentEdPath,
                                    const std::string& newEdPath)
{
    m_working = committed;
    m_opened = committed;
    m_currentEdPath = currentEdPath;
    m_newEdPath = newEdPath;
    // From here on revertChangedLists would return to these lists; the ones from before the save
    // are gone from this object.
    copyImportList(ListCopy::WorkingToSaved);
    copyResPermList(ListCopy::WorkingToSaved);
    // The lists are written last, when the profile, the paths and the saved lists of the object
    // already describe the committed version.
    writeImportList();
    writeResPermList();
}

// The last part of both savers. The files must have been sent and the profile written before this
// call, because the commit makes that working copy current. The record in before is the working
// profile from the start of the save.
int QvFlowsmithApp::commitSave(const char* lpszSaver, const QvAppProfileRec& before)
{
    // Read before the commit because adoptCommitted overwrites m_opened, and with it the number of
    // the version that HidePreviousVersion needs.
    const int32_t previous = m_opened.GetPreviousVersion();
    // The commit gets copies of the profile and of both paths, so a failed commit cannot leave the
    // members half changed.
    QvAppProfileRec committed(m_working);
    std::string currentPath = m_currentEdPath, newPath = m_newEdPath;
    int result = QvApplication::Commit(&committed, m_customerId, m_applicationId, &currentPath, &newPath,
                                       QV_LOCKING_PC, g_Session.userId.c_str());
    if (result != QV_OK) {
        // Takes back the flags the saver set, such as visible and compiled, so that a retry starts
        // from the same working profile.
        m_working = before;
        return saveFailed(lpszSaver, Failed(lpszSaver, "the commit", kCommitFailed));
    }

    // The new version is current: the rest follows it.
    adoptCommitted(committed, currentPath, newPath);
    HidePreviousVersion(lpszSaver, m_customerId, m_applicationId, previous);
    return QV_OK;
}

// ---------------------------------------------------------------------------
// The entries of a save: the state table decides.

int QvFlowsmithApp::fileSaveIncomplete()
{
    // The state is read before the table is asked, and a failure there ends the save with that
    // result before a saver is chosen.
    int result = getState();
    return result != QV_OK ? result : QvStateBehaviour::GetInstance()->SaveIncomplete(this);
}

int QvFlowsmithApp::fileSaveComplete()
{
    int result = getState();
    return result != QV_OK ? result : QvStateBehaviour::GetInstance()->SaveComplete(this);
}

int QvFlowsmithApp::fileExport()
{
    int result = getState();
    return result != QV_OK ? result : QvStateBehaviour::GetInstance()->Export(this);
}

int QvFlowsmithApp::fileExportIncomplete()
{
    // Refused with 32 at once: neither the state nor the server is asked.
    return kExportIncomplete;
}

int QvFlowsmithApp::fileUndoExportIncomplete()
{
    // The exported mark is dropped before the state is read and the table is asked for its row.
    m_state.ClearExported();
    int result = getState();
    return result != QV_OK ? result : QvStateBehaviour::GetInstance()->UndoExportIncomplete(this);
}

int QvFlowsmithApp::fileUndoExportComplete()
{
    // While this mark is off, realFileSaveComplete does not send the .RLL file.
    m_state.ClearExported();
    int result = getState();
    return result != QV_OK ? result : QvStateBehaviour::GetInstance()->UndoExportComplete(this);
}

// ---------------------------------------------------------------------------
// The savers.

int QvFlowsmithApp::realFileSaveIncomplete(int32_t clear)
{
    const char* saver = "QvFlowsmithApp::realFileSaveIncomplete";
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::realFileSaveIncomplete.\n");
    // Taken before the flags are touched. A failed profile write or commit puts this record back
    // into m_working.
    const QvAppProfileRec before(m_working);

    QvAppProfileRec current;
    // The opened version must still have its profile before any file is sent. An answer of QV_OK
    // with application id 0 counts as missing and is returned as 36.
    int result = QvAppProfileInterface::Search(&current, m_customerId, m_applicationId, m_opened.GetVersion());
    if (result != QV_OK || current.GetApplicationId() == 0) {
        LogMessage(LOG_OPERATIONS,
                   "QvFlowsmithApp::realFileSaveIncomplete - Cannot save; cannot find current version %i or previous "
                   "version %i in AppProfile.\n",
                   m_opened.GetVersion(), m_opened.GetPreviousVersion());
        return saveFailed(saver, result != QV_OK ? result : kProfileMissing);
    }
    // Only the .ED file is sent here; the .RUN and .RLL files belong to the complete save.
    result = SendFile(saver, m_name, m_newEdPath.c_str(), ".ED");
    if (result != QV_OK)
        return saveFailed(saver, result);

    m_working.SetVisible(1);
    if (clear) {
        m_working.SetCompiled(0);
        m_working.SetImportable(0);
    }
    // Compare is true for equal profiles, so an unchanged one is not written. Update gets m_opened
    // as the old record and m_working as the new one.
    if (!m_working.Compare(m_opened)) {
        result = QvAppProfileInterface::Update(&m_opened, &m_working);
        if (result != QV_OK) {
            m_working = before;
            return saveFailed(saver, Failed(saver, "writing the profile", result));
        }
    }
    result = commitSave(saver, before);
    if (result != QV_OK)
        return result;
    if (clear) {
        // An incomplete application has no service entry; it is removed
        // only now, so that a failed save leaves the complete version with
        // its entry.
        QvAppService entry;
        // The other fields come from m_service. The two ids are set explicitly, so the delete
        // names this application's entry under QV_SYSTEM_SERVICE whatever m_service held.
        entry.Assign(m_service);
        entry.m_applicationId = m_applicationId;
        entry.m_serviceId = QV_SYSTEM_SERVICE;
        result = QvAppService::Delete(entry);
        // The entry in memory is emptied whether or not the delete worked. A failed delete is
        // returned, but the saved version is current by then, so nothing is reverted.
        QvAppService empty;
        m_service.Assign(empty);
        if (result != QV_OK)
            return Failed(saver, "deleting the service entry of the saved version", result);
    }
    return QV_OK;
}

// Sends the files, sets the flags for the mode, writes the profile, commits, and then brings the
// service entry into line. Failures up to the commit go through saveFailed and put the lists back.
// A later failure is just returned, because the new version is already current.
int QvFlowsmithApp::realFileSaveComplete(int32_t mode)
{
    const char* saver = "QvFlowsmithApp::realFileSaveComplete";
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::realFileSaveComplete.\n");
    const QvAppProfileRec before(m_working);

    QvAppProfileRec current, previousProfile;
    int result = QvAppProfileInterface::Search(&current, m_customerId, m_applicationId, m_opened.GetVersion());
    // The complete save needs the profile of the previous version as well, where the incomplete
    // save checks only the opened one.
    int previousResult = QvAppProfileInterface::Search(&previousProfile, m_customerId, m_applicationId,
                                                       m_opened.GetPreviousVersion());
    if (result != QV_OK || previousResult != QV_OK || current.GetApplicationId() == 0 ||
        previousProfile.GetApplicationId() == 0) {
        LogMessage(LOG_OPERATIONS,
                   "QvFlowsmithApp::realFileSaveComplete - Cannot save; cannot find current version %i or previous "
                   "version %i in AppProfile.\n",
                   m_opened.GetVersion(), m_opened.GetPreviousVersion());
        // The result for the current version comes first, then the one for the previous version.
        // If both searches answer QV_OK and one record has id 0, the result is 36.
        return saveFailed(saver, result != QV_OK           ? result
                                 : previousResult != QV_OK ? previousResult
                                                           : kProfileMissing);
    }
    // Each later send depends on the one before, so result holds the first failure. The .ED file
    // goes to m_newEdPath, the others to paths taken from the opened profile.
    result = SendFile(saver, m_name, m_newEdPath.c_str(), ".ED");
    if (result == QV_OK)
        result = SendFile(saver, m_name, m_opened.GetRunFilePath(), ".RUN");
    // The key decides about the .RLL file, not the mode, so the exported mark must be right before
    // this saver is called.
    if (result == QV_OK && m_state.IsExported())
        result = SendFile(saver, m_name, m_opened.GetRllFilePath(), ".RLL");
    if (result != QV_OK)
        return saveFailed(saver, result);

    m_working.SetVisible(1);
    m_working.SetCompiled(1);
    // Compiled is already 1 for all modes, so the mode really decides importable. The two
    // exporting modes set it to 1, unexporting sets it to 0, and other modes keep it: an
    // application with importable 1 saved as QV_SAVE_COMPLETING stays importable.
    switch (mode) {
    case QV_SAVE_COMPLETING:
        m_working.SetCompiled(1);
        break;
    case QV_SAVE_EXPORTING:
        m_working.SetImportable(1);
        break;
    case QV_SAVE_EXPORTING_COMPLETING:
        m_working.SetCompiled(1);
        m_working.SetImportable(1);
        break;
    case QV_SAVE_UNEXPORTING:
        m_working.SetImportable(0);
        break;
    default:
        break;
    }
    // Kept for the service entry below. After the commit m_working and m_opened are equal, and
    // comparing them then would find no change.
    const bool changed = !m_working.Compare(m_opened);
    if (changed) {
        result = QvAppProfileInterface::Update(&m_opened, &m_working);
        if (result != QV_OK) {
            m_working = before;
            return saveFailed(saver, Failed(saver, "writing the profile", result));
        }
    }
    // The service entry is read before the commit, so that a server that
    // cannot answer for it fails the save before anything is current.
    QvAppService entry;
    const int found = QvAppService::Search(g_Session.customerId, m_applicationId, QV_SYSTEM_SERVICE, &entry);
    // A missing entry is accepted, since an incomplete application that is now being completed has
    // none.
    if (found != QV_OK && found != kNoServiceEntry) {
        m_working = before;
        return saveFailed(saver, Failed(saver, "reading the service entry", found));
    }

    // The commit replaces m_working with the committed profile, so the profile as sent is copied
    // here for the service entry.
    const QvAppProfileRec saved(m_working);
    result = commitSave(saver, before);
    if (result != QV_OK)
        return result;

    // The service entry names the version now current, by the profile as
    // saved.
    if (found == kNoServiceEntry) {
        entry.SetFromProfile(saved);
        result = QvAppService::Add(entry);
        if (result != QV_OK)
            return Failed(saver, "adding the service entry", result);
    } else if (changed) {
        // An existing entry is rewritten only when the profile changed. Otherwise it stays as it
        // is on the server and is taken into m_service as read.
        result = QvAppService::Update(&entry, saved);
        if (result != QV_OK)
            return Failed(saver, "updating the service entry", result);
    }
    m_service.Assign(entry);
    return QV_OK;
}

// ---------------------------------------------------------------------------
// Save as.

int QvFlowsmithApp::fileSaveAsIncomplete(int32_t customerId, int32_t applicationId, const char* lpszName,
                                         int32_t volumeId, int32_t passed)
{
    LogMessage(LOG_OPERATIONS,
               "QvFlowsmithApp::fileSaveAsIncomplete, NewCustID=%d, NewAppID=%d, NewAppName=%s, NewVolumeID=%d.\n",
               customerId, applicationId, lpszName != nullptr ? lpszName : "", volumeId);
    // Both entries share fileSaveAs. The last argument decides later about the run file, the flags
    // and the service entry.
    return fileSaveAs(customerId, applicationId, lpszName, volumeId, passed, false);
}

int QvFlowsmithApp::fileSaveAsComplete(int32_t customerId, int32_t applicationId, const char* lpszName,
                                       int32_t volumeId, int32_t passed)
{
    LogMessage(LOG_OPERATIONS,
               "QvFlowsmithApp::fileSaveAsComplete, NewCustID=%d, NewAppID=%d, appName=%s, VolumeID=%d.\n",
               customerId, applicationId, lpszName != nullptr ? lpszName : "", volumeId);
    return fileSaveAs(customerId, applicationId, lpszName, volumeId, passed, true);
}

// Sorts the target into cases. This application itself gets an ordinary save, and one open in
// another object is refused. One that is not on the server is added by copy, and an existing one
// is replaced through the state table once the user agrees.
int QvFlowsmithApp::fileSaveAs(int32_t customerId, int32_t applicationId, const char* lpszName, int32_t volumeId,
                               int32_t passed, bool complete)
{
    const char* name = lpszName != nullptr ? lpszName : "";
    QvFlowsmithApp* open = find(customerId, applicationId);
    // The name and the volume passed in are not used on this path.
    if (open == this)
        return complete ? fileSaveComplete() : fileSaveIncomplete();
    if (open != nullptr)
        return Refused("QvFlowsmithApp::fileSaveAs", kOpenElsewhere, "the target is open in this session");
    // The files go to the server under the new name.
    int result = CheckLocalName("QvFlowsmithApp::fileSaveAs", name);
    if (result != QV_OK)
        return result;

    int32_t version = 0;
    // Ids and name are checked together. An answer other than found or not found becomes the code
    // of the refusal.
    result = CLDAP::GetInstance()->QueryApplicationExists(customerId, applicationId, &version, name);
    // With nothing to replace, neither the question nor the state table is needed. The leading 1
    // makes copy add the target instead of opening it.
    if (result == QV_APP_NOT_FOUND)
        return copy(1, customerId, applicationId, complete ? version : 0, name, volumeId, complete ? 1 : 0, 1);
    if (result != QV_APP_FOUND)
        return Refused("QvFlowsmithApp::fileSaveAs", result, "the server's answer to the target's ids and name");

    // The size of the format counts its %s and its final null, so the buffer has room to spare.
    // For a four-letter name it has 65 + 4 = 69 bytes, while the text needs 66 and a null.
    std::string question(sizeof(kReplaceQuestion) + std::strlen(name), '\0');
    std::snprintf(&question[0], question.size(), kReplaceQuestion, name);
    // Cuts off the unused bytes behind the null, so that the length of the string is that of the
    // text.
    question.resize(std::strlen(question.c_str()));
    if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDNO)
        return Refused("QvFlowsmithApp::fileSaveAs", QV_ERR_DECLINED, "the user keeps the existing application");
    QvAppState target;
    // The target's key goes into a local record, so m_state keeps describing this application
    // until a copy has moved the object onto the target.
    result = getTargetState(customerId, applicationId, version, &target);
    if (result != QV_OK)
        return result;
    // A complete copy gives the target this application's importable flag. Without the export, the
    // applications that import the target would be left with one that is not importable.
    if (complete && target.IsImported() && !m_state.IsExported())
        return Refused("QvFlowsmithApp::fileSaveAs", kTargetImported,
                       "the target is imported and this application is not exported");
    QvStateBehaviour* table = QvStateBehaviour::GetInstance();
    return complete ? table->ReplaceComplete(this, customerId, applicationId, name, volumeId, passed)
                    : table->ReplaceIncomplete(this, customerId, applicationId, name, volumeId, passed);
}

// Writes this application onto the target and then turns this object into the target. Up to the
// commit the work is done on local records, and the members change only after it, so after a
// failure the object still stands for its own application. A newEntry of 0 opens an existing
// target, otherwise one is added.
int QvFlowsmithApp::copy(int32_t newEntry, int32_t customerId, int32_t applicationId, int32_t version,
                         const char* lpszName, int32_t volumeId, int32_t complete, int32_t second)
{
    const char* saver = "QvFlowsmithApp::copy";
    const char* name = lpszName != nullptr ? lpszName : "";
    LogMessage(LOG_OPERATIONS,
               "QvFlowsmithApp::copy, newCustID=%d, newAppID=%d, newVersion=%d, newAppName=%s, NewVolumeID=%d, "
               "flag=%d, newFlag=%d.\n",
               customerId, applicationId, version, name, volumeId, complete, second);

    // The target's own profile, paths and service entry live in this scope
    // until the copy has succeeded.
    QvAppProfileRec target(m_working);
    target.SetCustomerId(customerId);
    target.SetApplicationId(applicationId);
    target.SetName(name);
    target.SetVolumeId(volumeId);
    target.SetLockingPc(QV_LOCKING_PC);
    target.SetLockingUser(g_Session.userId.c_str());
    target.SetLockingTimeNow();
    std::string targetCurrent, targetNew;
    // Either call takes the target's lock for this PC and user and fills both paths. The new path
    // is where the .ED file goes.
    int result = newEntry ? QvApplication::New(&target, customerId, applicationId, name, volumeId, &targetCurrent,
                                               &targetNew, QV_LOCKING_PC, g_Session.userId.c_str())
                          : QvApplication::Open(&target, customerId, applicationId, volumeId, &targetCurrent,
                                                &targetNew, QV_LOCKING_PC, g_Session.userId.c_str());
    if (result != QV_OK) {
        Failed(saver, newEntry ? "adding the target" : "locking the target", result);
        // A new entry that was added but could not be read is given back,
        // which removes it.
        if (newEntry && !targetNew.empty())
            QvApplication::Close(nullptr, customerId, applicationId);
        // Without the target's lock there is nothing to unlock through its record, but this
        // application's changed lists are still put back.
        revertChangedLists();
        return result;
    }

    // From here on a failure gives the target's lock back.
    auto fail = [&](const char* lpszStep, int code) {
        // The code passed in is returned even if the unlock or the reverting of the lists fails,
        // so the caller sees the first error. In saveFailed, a failed revert wins instead.
        Failed(saver, lpszStep, code);
        if (QvApplication::Close(&target, customerId, applicationId) != QV_OK)
            LogMessage(LOG_ERRORS, "QvFlowsmithApp::copy, the target could not be unlocked.\n");
        revertChangedLists();
        return code;
    };

    // The target as it was read, before any flag changes. The profile update further down needs it
    // as the old record.
    const QvAppProfileRec asRead(target);
    if (complete) {
        // Set before the files are sent, because the target's importable flag decides below
        // whether the .RLL file goes with them.
        target.SetImportable(m_working.GetImportable());
        target.SetCompiled(1);
    } else {
        target.SetImportable(0);
        target.SetCompiled(0);
    }
    result = SendFile(saver, name, targetNew.c_str(), ".ED");
    if (result == QV_OK && complete) {
        result = SendFile(saver, name, target.GetRunFilePath(), ".RUN");
        if (result == QV_OK && target.GetImportable())
            result = SendFile(saver, name, target.GetRllFilePath(), ".RLL");
    }
    if (result != QV_OK)
        return fail("sending the files", result);

    // In the directory this application's own lists go back to their saved
    // state; its working lists become the target's.
    if (importListChanged())
        result = QvAppImpInterface::Update(m_customerId, m_applicationId, m_opened.GetVersion(), m_savedImports);
    // Unlike revertChangedLists, these writes leave the working lists alone, as they are about to
    // be written for the target.
    if (result == QV_OK && resPermListChanged())
        result = QvAppRPLInterface::Update(m_customerId, m_applicationId, m_opened.GetVersion(), m_savedResPerms);
    if (result != QV_OK)
        return fail("writing the saved lists back", result);
    // The lists are stored under the version that New or Open put into the target record, not
    // under the version of this application.
    result = QvAppImpInterface::Update(customerId, applicationId, target.GetVersion(), m_workingImports);
    if (result == QV_OK)
        result = QvAppRPLInterface::Update(customerId, applicationId, target.GetVersion(), m_workingResPerms);
    if (result != QV_OK)
        return fail("writing the target's lists", result);

    QvAppService entry;
    bool entryDeleted = false;
    const int found = QvAppService::Search(g_Session.customerId, applicationId, QV_SYSTEM_SERVICE, &entry);
    if (found == kNoServiceEntry) {
        // For an incomplete copy there is nothing to add. The result stays QV_OK, and m_service
        // later receives the entry that was not found.
        if (complete) {
            entry.SetFromProfile(target);
            result = QvAppService::Add(entry);
        }
    } else if (found == QV_OK) {
        // The target's new version has a run file of its own, which its
        // entry must name whether or not this application's profile changed.
        if (complete) {
            result = QvAppService::Update(&entry, target);
        } else {
            result = QvAppService::Delete(entry);
            // Remembered so that m_service ends up empty instead of holding the entry that was
            // just deleted.
            entryDeleted = true;
        }
    } else {
        result = found;
    }
    if (result != QV_OK)
        return fail("writing the target's service entry", result);

    // The source is the file of the version as opened. Both ids and versions are passed along with
    // the paths, for the old and the new application.
    result = QvAppMMFSFile::Modify(m_opened.GetMisaFilePath(), target.GetMisaFilePath(), m_applicationId,
                                   m_opened.GetVersion(), applicationId, target.GetVersion());
    if (result != QV_OK)
        return fail("copying the multimedia file", result);

    // The record holds what was read for the target, so this application's settings are carried
    // over field by field. The ids, the name and the version remain the target's.
    target.SetVisible(1);
    target.SetMediaType(m_working.GetMediaType());
    target.SetSpokenNameRecorded(m_working.GetSpokenNameRecorded());
    target.SetSpokenNamePath();
    target.SetDescription(m_working.GetDescription());
    target.SetVerfFaxNumber(m_working.GetVerfFaxNumber());
    target.SetVerfFaxNumberModifiable(m_working.GetVerfFaxNumberModifiable());
    target.SetVerfContact(m_working.GetVerfContact());
    target.SetPassword(m_working.GetPassword());
    target.SetPasswordNeeded(m_working.GetPasswordNeeded());
    target.SetMonitorThruDial(m_working.GetMonitorThruDial());
    target.SetExpansionDigits(m_working.GetExpansionDigits());
    target.SetEnforceDial(m_working.GetEnforceDial());
    target.SetImportable(m_working.GetImportable());
    target.SetFaxConfirmModifiable(m_working.GetFaxConfirmModifiable());
    result = QvAppProfileInterface::Update(&asRead, &target);
    if (result != QV_OK)
        return fail("writing the target's profile", result);

    // The commit gets a copy, so that after a failure the target is unlocked with the record as it
    // was written.
    QvAppProfileRec committed(target);
    result = QvApplication::Commit(&committed, customerId, applicationId, &targetCurrent, &targetNew, QV_LOCKING_PC,
                                   g_Session.userId.c_str());
    if (result != QV_OK)
        return fail("the commit", kCommitFailed);

    // This object moves onto the target.
    if (QvApplication::Close(&m_opened, m_customerId, m_applicationId) != QV_OK)
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::copy, unlocking custID=%d, appID=%d failed.\n", m_customerId,
                   m_applicationId);
    // The unlock needed the old ids, so they are replaced only after it. A failed unlock is logged
    // and does not stop the move, because the target is already committed.
    m_customerId = customerId;
    m_applicationId = applicationId;
    m_name = name;
    adoptCommitted(committed, targetCurrent, targetNew);
    if (entryDeleted) {
        QvAppService empty;
        m_service.Assign(empty);
    } else {
        m_service.Assign(entry);
    }
    // The key follows the application it now names.
    m_opened.GetCompiled() ? m_state.SetComplete() : m_state.ClearComplete();
    m_opened.GetImportable() ? m_state.SetExported() : m_state.ClearExported();
    // New or Open took the target's lock for this user, and the key has to say so.
    m_state.SetLockOwner(QV_LOCKED_BY_ME);
    return QV_OK;
}

// ---------------------------------------------------------------------------
// New and delete.

int QvFlowsmithApp::fileNew(int32_t customerId, int32_t applicationId, const char* lpszName, int32_t volumeId)
{
    const char* name = lpszName != nullptr ? lpszName : "";
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::fileNew, custID=%d, appID=%d, appName=%s, VolumeID=%d.\n",
               customerId, applicationId, name, volumeId);
    if (find(customerId, applicationId) != nullptr)
        return Refused("QvFlowsmithApp::fileNew", QV_OPEN_ALREADY_OPEN, "the application is open in this session");
    int result = CheckLocalName("QvFlowsmithApp::fileNew", name);
    if (result != QV_OK)
        return result;
    int32_t version = 0;
    result = CLDAP::GetInstance()->QueryApplicationExists(customerId, applicationId, &version, name);
    // Only "not found" goes on. For an application that already exists, the code returned is
    // QV_APP_FOUND itself.
    if (result != QV_APP_NOT_FOUND)
        return Refused("QvFlowsmithApp::fileNew", result, "the server's answer to the ids and name");

    // The pointer owns the object until the end, so the early returns below delete it.
    std::unique_ptr<QvFlowsmithApp> app(new QvFlowsmithApp(customerId, applicationId, name));
    app->m_opened.SetCustomerId(customerId);
    app->m_opened.SetApplicationId(applicationId);
    app->m_opened.SetName(name);
    app->m_opened.SetLockingPc(QV_LOCKING_PC);
    app->m_opened.SetLockingTimeNow();
    app->m_opened.SetLockingUser(g_Session.userId.c_str());
    app->m_opened.SetVolumeId(volumeId);
    result = QvApplication::New(&app->m_opened, customerId, applicationId, name, volumeId, &app->m_currentEdPath,
                                &app->m_newEdPath, QV_LOCKING_PC, g_Session.userId.c_str());
    if (result != QV_OK) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::fileNew, adding the application failed, rc=%d.\n", result);
        // Added but not read: giving the lock back removes it again.
        if (!app->m_newEdPath.empty())
            QvApplication::Close(nullptr, customerId, applicationId);
        return result;
    }
    // Must follow New, which fills the opened profile; the working profile then starts out equal
    // to it.
    app->m_working.Assign(app->m_opened);
    result = app->postFileOpen(applicationId, name, 1);
    if (result != QV_OK) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::fileNew, the new application could not be opened, rc=%d.\n", result);
        // The profile has been read here, so the lock is given back with it and not with a null
        // pointer as above.
        QvApplication::Close(&app->m_opened, customerId, applicationId);
        return result;
    }
    // On success the object has to outlive this call, so the pointer gives it up without deleting
    // it.
    app.release();
    return QV_OK;
}

int QvFlowsmithApp::fileDelete(int32_t customerId, int32_t applicationId, const char* lpszName, int32_t /*passed*/)
{
    const char* name = lpszName != nullptr ? lpszName : "";
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::fileDelete, custID=%d, appID=%d, appName=%s.\n", customerId,
               applicationId, name);
    if (find(customerId, applicationId) != nullptr)
        return Refused("QvFlowsmithApp::fileDelete", kDeleteOpen, "the application is open in this session");
    int32_t version = 0;
    int result = CLDAP::GetInstance()->QueryApplicationExists(customerId, applicationId, &version, name);
    if (result == QV_APP_NOT_FOUND)
        return Refused("QvFlowsmithApp::fileDelete", kNotOnServer, "the application is not on the server");
    // An id under another name, or a name under another id, is not the
    // application the user named.
    if (result != QV_APP_FOUND)
        return result;
    // The refusals follow from the key alone: a state without a row of the
    // state table (an incomplete application in use) is refused for its use
    // too, not as a state without a row.
    QvAppState key;
    // This object exists only to call getTargetState on and goes away when the function returns.
    QvFlowsmithApp probe(customerId, applicationId, name);
    result = probe.getTargetState(customerId, applicationId, version, &key);
    if (result != QV_OK && result != QV_STATE_NO_ROW)
        return result;
    // The first match names the reason: an application that is both assigned and locked gives 70,
    // not 25.
    if (key.IsAssigned())
        return Refused("QvFlowsmithApp::fileDelete", kDeleteAssigned, "a service is assigned to the application");
    if (key.IsImported())
        return Refused("QvFlowsmithApp::fileDelete", kDeleteImported, "other applications import it");
    // A lock held under this user's own name is refused as well.
    if (key.IsLockedByOther() || key.IsLockedByMe())
        return Refused("QvFlowsmithApp::fileDelete", kDeleteLocked, "the application is locked");
    return realFileDelete(customerId, applicationId, name);
}

// Deletes the application first and its service entry second. Once the first step has succeeded, a
// result other than QV_OK concerns only the entry; the application itself is already gone.
int QvFlowsmithApp::realFileDelete(int32_t customerId, int32_t applicationId, const char* lpszName)
{
    const char* name = lpszName != nullptr ? lpszName : "";
    int result = QvApplication::Delete(customerId, applicationId);
    if (result != QV_OK) {
        LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::realFileDelete, Error deleting: custID=%d, appID=%d, appName=%s.\n",
                   customerId, applicationId, name);
        return result;
    }
    QvAppService entry;
    result = QvAppService::Search(g_Session.customerId, applicationId, QV_SYSTEM_SERVICE, &entry);
    // An answer of 65 means there is nothing left to delete, so it is turned into QV_OK.
    if (result == kNoServiceEntry) {
        LogMessage(LOG_DETAILS,
                   "QvFlowsmithApp::realFileDelete, the incomplete application has no service entry, custID=%d, "
                   "appID=%d.\n",
                   customerId, applicationId);
        return QV_OK;
    }
    if (result != QV_OK)
        return result;
    return QvAppService::Delete(entry);
}
