// The application state table and its actions.
#include "statetable.h"

#include <mfc/afxwin.h>

#include <cstring>
#include <new>

#include "appstate.h"
#include "linklog.h"

namespace {

// The texts of the message boxes. The first is asked by the three actions that turn a complete
// application incomplete, the second by ExportImported; the third is shown with an OK button and
// changes nothing about the result.
const char kMakeIncomplete[] = "You are making a complete application incomplete, do you want to continue?";
const char kExportImported[] = "You are exporting an imported application, do you want to continue?";
const char kTargetLocked[] = "YOU MUST DO SAVE AS INSTEAD CUZ THE Target App IS Locked by another PC";

// Any answer but No goes on.
bool Declined(const char* lpszQuestion)
{
    // The box is modal, so the calling action waits here. The actions therefore ask before they
    // save or touch a flag, and a No leaves the application as it was.
    return AfxMessageBox(lpszQuestion, MB_YESNO | MB_ICONQUESTION) == IDNO;
}

// The code is a template parameter, so each refusal is a function of its own that fits a table
// slot without extra data. Refuse<QV_ERR_NOT_LOCKED_EXPORT>, for example, answers 10 and does not
// look at the application.
template <int N>
int Refuse(QvStateBehaviour*, QvSavableApp*)
{
    return N;
}

// The same refusal with the longer signature of slots 2 and 3, which also carry the target of a
// save as.
template <int N>
int RefuseReplace(QvStateBehaviour*, QvSavableApp*, int32_t, int32_t, const char*, int32_t, int32_t)
{
    return N;
}

// Serves a row that is incomplete already: clear is 0, and no flag of the key has to change.
int SaveIncomplete(QvStateBehaviour*, QvSavableApp* pApp)
{
    return pApp->realFileSaveIncomplete(0);
}

// Save incomplete for a complete application that is not in use. A No returns 59 before anything
// is saved.
int SaveIncompleteClearing(QvStateBehaviour*, QvSavableApp* pApp)
{
    if (Declined(kMakeIncomplete))
        return QV_ERR_DECLINED;
    int result = pApp->realFileSaveIncomplete(1);
    // The flags follow a successful save only. After a failed one the key still says what it said
    // before, and the user can try again from the same state.
    if (result == 0) {
        pApp->getStateKey()->ClearComplete();
        pApp->getStateKey()->ClearExported();
    }
    return result;
}

int SaveComplete(QvStateBehaviour*, QvSavableApp* pApp)
{
    return pApp->realFileSaveComplete(QV_SAVE_PLAIN);
}

// Turns an incomplete application into a complete one. The mode makes the save set compiledok, and
// the key takes over the flag once the save has answered 0.
int SaveCompleteCompleting(QvStateBehaviour*, QvSavableApp* pApp)
{
    int result = pApp->realFileSaveComplete(QV_SAVE_COMPLETING);
    if (result == 0)
        pApp->getStateKey()->SetComplete();
    return result;
}

// The version is not read for an existing target: its lock names the one
// it takes.
int ReplaceIncomplete(QvStateBehaviour*, QvSavableApp* pApp, int32_t customerId, int32_t applicationId,
                      const char* lpszName, int32_t volumeId, int32_t)
{
    // The zeros are, in order, newEntry, version, complete and second. complete 0 is what sets
    // this call apart from the one in ReplaceComplete.
    return pApp->copy(0, customerId, applicationId, 0, lpszName, volumeId, 0, 0);
}

// For a target that is complete but not in use: the user has to agree to its becoming incomplete,
// then the plain action does the copy.
int ReplaceIncompleteAsked(QvStateBehaviour* pTable, QvSavableApp* pApp, int32_t customerId, int32_t applicationId,
                           const char* lpszName, int32_t volumeId, int32_t passed)
{
    if (Declined(kMakeIncomplete))
        return QV_ERR_DECLINED;
    return ReplaceIncomplete(pTable, pApp, customerId, applicationId, lpszName, volumeId, passed);
}

int ReplaceComplete(QvStateBehaviour*, QvSavableApp* pApp, int32_t customerId, int32_t applicationId,
                    const char* lpszName, int32_t volumeId, int32_t)
{
    return pApp->copy(0, customerId, applicationId, 0, lpszName, volumeId, 1, 0);
}

// Refuses an incomplete save as onto a target in use and tells the two reasons apart by the
// current row. A usage of imported alone gives 67; assigned, or both imported and assigned, gives
// 68.
int ReplaceInUse(QvStateBehaviour* pTable, QvSavableApp*, int32_t, int32_t, const char*, int32_t, int32_t)
{
    const QvStateRow* row = pTable->GetCurrentRow();
    return row != nullptr && row->m_pKey->GetUsage() == QV_USAGE_IMPORTED ? QV_ERR_TARGET_IMPORTED : QV_ERR_IN_USE;
}

// Tells the user and then refuses with 20. The incomplete save as onto the same rows answers 20
// without a box.
int RefuseLocked(QvStateBehaviour*, QvSavableApp*, int32_t, int32_t, const char*, int32_t, int32_t)
{
    AfxMessageBox(kTargetLocked, MB_OK | MB_ICONEXCLAMATION);
    return QV_ERR_TARGET_LOCKED;
}

// The exported flag is set before the save, so that the save also sends the
// RLL file; a failed save puts the flag back, so that a retry does the same
// save again.
int ExportSaving(QvSavableApp* pApp, int32_t mode)
{
    // The old flag has to be read before SetExported overwrites it. An application that was
    // exported already stays so even when the save fails.
    QvAppState* key = pApp->getStateKey();
    const int32_t wasExported = key->IsExported();
    key->SetExported();
    int result = pApp->realFileSaveComplete(mode);
    if (result != 0 && !wasExported)
        key->ClearExported();
    return result;
}

// An application that is exported already gets a plain save, mode 0, because importable needs no
// new value. Otherwise ExportSaving runs with mode 2, which sets importable to 1.
int Export(QvStateBehaviour*, QvSavableApp* pApp)
{
    if (pApp->getStateKey()->IsExported())
        return pApp->realFileSaveComplete(QV_SAVE_PLAIN);
    return ExportSaving(pApp, QV_SAVE_EXPORTING);
}

// Mode 3 sets compiledok and importable in one save. ExportSaving looks after the exported flag,
// so only the complete flag is left to set here, and only after a 0.
int ExportIncomplete(QvStateBehaviour*, QvSavableApp* pApp)
{
    int result = ExportSaving(pApp, QV_SAVE_EXPORTING_COMPLETING);
    if (result == 0)
        pApp->getStateKey()->SetComplete();
    return result;
}

// Asks first, then makes a plain save. Mode 0 sets no importable flag, and the key's exported flag
// stays as it is.
int ExportImported(QvStateBehaviour*, QvSavableApp* pApp)
{
    if (Declined(kExportImported))
        return QV_ERR_DECLINED;
    return pApp->realFileSaveComplete(QV_SAVE_PLAIN);
}

// Makes the same call as SaveIncomplete. The one row that uses it is incomplete already, so there
// is nothing to ask and clear is 0.
int UndoExportIncomplete(QvStateBehaviour*, QvSavableApp* pApp)
{
    return pApp->realFileSaveIncomplete(0);
}

// Leaves the application neither exported nor complete. As that gives up the complete state, the
// user is asked first, and both flags stay when the save fails.
int UndoExportClearing(QvStateBehaviour*, QvSavableApp* pApp)
{
    if (Declined(kMakeIncomplete))
        return QV_ERR_DECLINED;
    int result = pApp->realFileSaveIncomplete(1);
    if (result == 0) {
        pApp->getStateKey()->ClearExported();
        pApp->getStateKey()->ClearComplete();
    }
    return result;
}

int UndoExportComplete(QvStateBehaviour*, QvSavableApp* pApp)
{
    QvAppState* key = pApp->getStateKey();
    // The mode depends on the key before the save: a complete application needs importable set to
    // 0, mode 4, while an incomplete one needs compiledok set to 1, mode 1. Both end up complete
    // and not exported once the save succeeds.
    int result = pApp->realFileSaveComplete(key->IsComplete() ? QV_SAVE_UNEXPORTING : QV_SAVE_COMPLETING);
    if (result == 0) {
        key->SetComplete();
        key->ClearExported();
    }
    return result;
}

// The rows in lookup order: name, complete, lock owner, usage, slots 0-6.
struct RowDef {
    // Used for the row's label. The lookup goes by the key values in the next columns, so two rows
    // may share a name.
    const char* name;
    int32_t complete, lockOwner, usage;
    QvStateAction saveIncomplete, saveComplete;
    QvReplaceAction replaceIncomplete, replaceComplete;
    QvStateAction exportApp, undoIncomplete, undoComplete;
};

// Short values for the complete column, to keep the rows below readable.
const int C = 1, I = 0;

// A state that nobody on this session holds refuses everything but a save
// as onto it.
#define QV_NOT_MINE(name, complete, owner, usage, replaceIncomplete, replaceComplete)    \
    {                                                                                    \
        name, complete, owner, usage, Refuse<QV_ERR_NOT_LOCKED_SAVE_INCOMPLETE>,         \
            Refuse<QV_ERR_NOT_LOCKED_SAVE_COMPLETE>, replaceIncomplete, replaceComplete, \
            Refuse<QV_ERR_NOT_LOCKED_EXPORT>, Refuse<QV_ERR_NOT_LOCKED_UNDO_INCOMPLETE>, \
            Refuse<QV_ERR_NOT_LOCKED_UNDO_COMPLETE>                                      \
    }

// FindRow takes the first match, so the order counts if two keys could match one state.
// "LockedByMe+Assigned" stands twice, once complete and once incomplete; they differ in the last
// slot, where the complete one may undo its export and the incomplete one gets 23. A new row also
// needs a higher ROW_COUNT.
const RowDef kRows[QvStateBehaviour::ROW_COUNT] = {
    QV_NOT_MINE("LockedByNone+Imported+Assigned", C, QV_NOT_LOCKED, QV_USAGE_BOTH, ReplaceInUse, ReplaceComplete),
    QV_NOT_MINE("LockedByNone+Assigned", C, QV_NOT_LOCKED, QV_USAGE_ASSIGNED, ReplaceInUse, ReplaceComplete),
    QV_NOT_MINE("LockedByNone+Imported", C, QV_NOT_LOCKED, QV_USAGE_IMPORTED, ReplaceInUse, ReplaceComplete),
    QV_NOT_MINE("LockedByNone+Complete+NotInUse", C, QV_NOT_LOCKED, QV_USAGE_NONE, ReplaceIncompleteAsked,
                ReplaceComplete),
    QV_NOT_MINE("LockedByNone+Incomplete", I, QV_NOT_LOCKED, QV_USAGE_NONE, ReplaceIncomplete, ReplaceComplete),
    QV_NOT_MINE("LockedByOther+Imported+Assigned", C, QV_LOCKED_BY_OTHER, QV_USAGE_BOTH,
                RefuseReplace<QV_ERR_TARGET_LOCKED>, RefuseLocked),
    QV_NOT_MINE("LockedByOther+Assigned", C, QV_LOCKED_BY_OTHER, QV_USAGE_ASSIGNED, RefuseReplace<QV_ERR_TARGET_LOCKED>,
                RefuseLocked),
    QV_NOT_MINE("LockedByOther+Imported", C, QV_LOCKED_BY_OTHER, QV_USAGE_IMPORTED, RefuseReplace<QV_ERR_TARGET_LOCKED>,
                RefuseLocked),
    QV_NOT_MINE("LockedByOther+Complete+NotInUse", C, QV_LOCKED_BY_OTHER, QV_USAGE_NONE,
                RefuseReplace<QV_ERR_TARGET_LOCKED>, RefuseLocked),
    QV_NOT_MINE("LockedByOther+Incomplete", I, QV_LOCKED_BY_OTHER, QV_USAGE_NONE, RefuseReplace<QV_ERR_TARGET_LOCKED>,
                RefuseLocked),
    {"LockedByMe+Imported+Assigned", C, QV_LOCKED_BY_ME, QV_USAGE_BOTH, Refuse<QV_ERR_IN_USE>, SaveComplete,
     RefuseReplace<QV_ERR_TARGET_MINE_INCOMPLETE>, RefuseReplace<QV_ERR_TARGET_MINE_COMPLETE>, Export,
     Refuse<QV_ERR_UNDO_INCOMPLETE_IN_USE>, Refuse<QV_ERR_UNDO_COMPLETE_IN_USE>},
    {"LockedByMe+Assigned", C, QV_LOCKED_BY_ME, QV_USAGE_ASSIGNED, Refuse<QV_ERR_IN_USE>, SaveComplete,
     RefuseReplace<QV_ERR_TARGET_MINE_INCOMPLETE>, RefuseReplace<QV_ERR_TARGET_MINE_COMPLETE>, Export,
     Refuse<QV_ERR_UNDO_INCOMPLETE_IN_USE>, UndoExportComplete},
    {"LockedByMe+Assigned", I, QV_LOCKED_BY_ME, QV_USAGE_ASSIGNED, Refuse<QV_ERR_IN_USE>, SaveComplete,
     RefuseReplace<QV_ERR_TARGET_MINE_INCOMPLETE>, RefuseReplace<QV_ERR_TARGET_MINE_COMPLETE>, Export,
     Refuse<QV_ERR_UNDO_INCOMPLETE_IN_USE>, Refuse<QV_ERR_UNDO_COMPLETE_IN_USE>},
    {"LockedByMe+Imported", C, QV_LOCKED_BY_ME, QV_USAGE_IMPORTED, Refuse<QV_ERR_IN_USE>, SaveComplete,
     RefuseReplace<QV_ERR_TARGET_MINE_INCOMPLETE>, RefuseReplace<QV_ERR_TARGET_MINE_COMPLETE>, ExportImported,
     Refuse<QV_ERR_UNDO_INCOMPLETE_IN_USE>, Refuse<QV_ERR_UNDO_COMPLETE_IN_USE>},
    {"LockedByMe+Complete+NotInUse", C, QV_LOCKED_BY_ME, QV_USAGE_NONE, SaveIncompleteClearing, SaveComplete,
     RefuseReplace<QV_ERR_TARGET_MINE_INCOMPLETE>, RefuseReplace<QV_ERR_TARGET_MINE_COMPLETE>, Export,
     UndoExportClearing, UndoExportComplete},
    {"LockedByMe+Incomplete", I, QV_LOCKED_BY_ME, QV_USAGE_NONE, SaveIncomplete, SaveCompleteCompleting,
     RefuseReplace<QV_ERR_TARGET_MINE_INCOMPLETE>, RefuseReplace<QV_ERR_TARGET_MINE_COMPLETE>, ExportIncomplete,
     UndoExportIncomplete, UndoExportComplete},
};

#undef QV_NOT_MINE

}  // namespace

// Supplies the creation function behind RUNTIME_CLASS in GetInstance. Being a member, it can reach
// the private constructor.
IMPLEMENT_DYNCREATE(QvStateBehaviour, CObject)

QvStateBehaviour* QvStateBehaviour::s_pInstance = nullptr;

QvStateBehaviour* QvStateBehaviour::GetInstance()
{
    if (s_pInstance == nullptr) {
        // CreateObject answers null when the object cannot be made. That becomes an exception, so
        // callers need no null check, and s_pInstance stays null for a later try.
        s_pInstance = static_cast<QvStateBehaviour*>(RUNTIME_CLASS(QvStateBehaviour)->CreateObject());
        if (s_pInstance == nullptr)
            throw std::bad_alloc();
    }
    return s_pInstance;
}

// Pointers from GetInstance, FindRow, GetCurrentRow and GetRows are invalid afterwards. A second
// call does no harm, since deleting null does nothing.
void QvStateBehaviour::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

// The rows come with the object, so that a session started after the last
// one ended finds them again.
QvStateBehaviour::QvStateBehaviour()
{
    // Must come before BuildRows. The zeroed last row ends the lookup, and null pointers in rows
    // not yet built let FreeRows run over a half-built table.
    std::memset(m_rows, 0, sizeof(m_rows));
    try {
        BuildRows();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the rows built so
        // far have to be freed here.
        FreeRows();
        throw;
    }
}

QvStateBehaviour::~QvStateBehaviour()
{
    FreeRows();
}

// Turns the constant definitions into rows that own their key and name. It fills 16 of the 17
// rows; the last keeps its null key as the end mark.
void QvStateBehaviour::BuildRows()
{
    for (int i = 0; i < ROW_COUNT; ++i) {
        const RowDef& def = kRows[i];
        QvStateRow& row = m_rows[i];
        // The key goes into the row before the name is allocated. If that allocation throws,
        // FreeRows still finds the key. The second argument is 0 for each row, as RowDef has no
        // column for it.
        row.m_pKey = new QvAppState(def.complete, 0, def.lockOwner, def.usage);
        // One more byte for the terminator: "LockedByNone+Assigned" has 21 characters and takes 22
        // bytes.
        row.m_pszName = new char[std::strlen(def.name) + 1];
        std::strcpy(row.m_pszName, def.name);
        row.m_pfnSaveIncomplete = def.saveIncomplete;
        row.m_pfnSaveComplete = def.saveComplete;
        row.m_pfnReplaceIncomplete = def.replaceIncomplete;
        row.m_pfnReplaceComplete = def.replaceComplete;
        row.m_pfnExport = def.exportApp;
        row.m_pfnUndoExportIncomplete = def.undoIncomplete;
        row.m_pfnUndoExportComplete = def.undoComplete;
    }
}

void QvStateBehaviour::FreeRows()
{
    for (QvStateRow& row : m_rows) {
        delete row.m_pKey;
        delete[] row.m_pszName;
        // With the pointers back at null a second run frees nothing twice, and a lookup would stop
        // at the first row.
        row.m_pKey = nullptr;
        row.m_pszName = nullptr;
    }
    // The current row points into m_rows, whose keys are gone now.
    m_pCurrentRow = nullptr;
}

// Selects the row that the seven operations below act on, so it has to run before them. The
// selection stays until the next call: an action that sets or clears flags of the application's
// key does not move to another row by itself.
const QvStateRow* QvStateBehaviour::FindRow(const QvAppState& key)
{
    // Reset first, so that after a failed lookup the operations answer 30 instead of running the
    // actions of the previous state.
    m_pCurrentRow = nullptr;
    for (const QvStateRow* row = m_rows; row->m_pKey != nullptr; ++row) {
        if (row->m_pKey->Matches(key)) {
            m_pCurrentRow = row;
            break;
        }
    }
    if (m_pCurrentRow == nullptr)
        LogMessage(LOG_OPERATIONS, "QvStateBehaviour::FindRow, no row for Complete=%d, LockOwner=%d, Usage=%d.\n",
                   key.IsComplete(), key.GetLockOwner(), key.GetUsage());
    return m_pCurrentRow;
}

// Like the other six operations, hands over to the current row's slot and returns its result
// unchanged. The table itself goes along because some actions, such as ReplaceInUse, read the
// current row from it.
int QvStateBehaviour::SaveIncomplete(QvSavableApp* pApp)
{
    return m_pCurrentRow != nullptr ? m_pCurrentRow->m_pfnSaveIncomplete(this, pApp) : QV_ERR_NO_STATE_ROW;
}

int QvStateBehaviour::SaveComplete(QvSavableApp* pApp)
{
    return m_pCurrentRow != nullptr ? m_pCurrentRow->m_pfnSaveComplete(this, pApp) : QV_ERR_NO_STATE_ROW;
}

// For a save as, the current row has to be the state of the target, while pApp is the application
// being saved: the refusals in slots 2 and 3 speak about the target.
int QvStateBehaviour::ReplaceIncomplete(QvSavableApp* pApp, int32_t customerId, int32_t applicationId,
                                        const char* lpszName, int32_t volumeId, int32_t passed)
{
    return m_pCurrentRow != nullptr ? m_pCurrentRow->m_pfnReplaceIncomplete(this, pApp, customerId, applicationId,
                                                                            lpszName, volumeId, passed)
                                    : QV_ERR_NO_STATE_ROW;
}

int QvStateBehaviour::ReplaceComplete(QvSavableApp* pApp, int32_t customerId, int32_t applicationId,
                                      const char* lpszName, int32_t volumeId, int32_t passed)
{
    return m_pCurrentRow != nullptr
               ? m_pCurrentRow->m_pfnReplaceComplete(this, pApp, customerId, applicationId, lpszName, volumeId, passed)
               : QV_ERR_NO_STATE_ROW;
}

int QvStateBehaviour::Export(QvSavableApp* pApp)
{
    return m_pCurrentRow != nullptr ? m_pCurrentRow->m_pfnExport(this, pApp) : QV_ERR_NO_STATE_ROW;
}

int QvStateBehaviour::UndoExportIncomplete(QvSavableApp* pApp)
{
    return m_pCurrentRow != nullptr ? m_pCurrentRow->m_pfnUndoExportIncomplete(this, pApp) : QV_ERR_NO_STATE_ROW;
}

int QvStateBehaviour::UndoExportComplete(QvSavableApp* pApp)
{
    return m_pCurrentRow != nullptr ? m_pCurrentRow->m_pfnUndoExportComplete(this, pApp) : QV_ERR_NO_STATE_ROW;
}
