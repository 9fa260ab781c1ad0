// An application's way through the server: open, new and recover, the local
// design file loaded and saved, the save with its build, and the close.
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editorshell.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "qvflthnd.h"
#include "qvlocnam.h"
#include "qvvif.h"
#include "session/appcmds.h"
#include "session/sessionshell.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"
#include "zelapi.h"

namespace {

// The server's mark of an application restored from a backup.
const char kRestoredDescription[] = "This application is newly restored. Administrator must reopen and resave.";

UINT OpenMessage(int nMode, int nResult)
{
    if (UINT nSpace = SpaceMessage(nResult))
        return nSpace;
    switch (nResult) {
    case 27:
        return IDS_BEING_UPDATED;
    case 28:
        return nMode == 1 ? IDS_NAME_ID_IN_USE : IDS_ALREADY_OPEN;
    case 72:
        return IDS_APP_LIMIT;
    case 101:
        return nMode == 1 ? IDS_NAME_ID_IN_USE : IDS_LOAD_FAILED;
    case 102:
        return IDS_ID_IN_USE;
    case 103:
        return IDS_NAME_IN_USE;
    default:
        return IDS_LOAD_FAILED;
    }
}

// The path with its extension replaced.
std::string WithExtension(const char* lpszPath, const char* lpszExt)
{
    std::string path(lpszPath);
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("\\/");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path + lpszExt;
}

}  // namespace

UINT SpaceMessage(int nResult)
{
    switch (nResult) {
    case 62:
        return IDS_SERVER_DISK_FULL;
    case 63:
        return IDS_DATABASE_FULL;
    case 64:
        return IDS_MISA_FULL;
    default:
        return 0;
    }
}

void QvUserApp::SetIdentity(const char* lpszName, long nId, long nVolume)
{
    SetText(UA_NAME, lpszName != nullptr ? lpszName : "", 0);
    SetInt(UA_ID, nId);
    SetInt(UA_VOLUME, nVolume);
    VerifyAndApply();
}

void QvUserApp::FillRequest(QvAppRequest& rRequest)
{
    std::memset(&rRequest, 0, sizeof rRequest);
    rRequest.customerId = 1;
    rRequest.applicationId = GetInt(UA_ID);
    lstrcpynA(rRequest.name, GetText(UA_NAME), sizeof rRequest.name);
    rRequest.volumeId = GetInt(UA_VOLUME);
}

void QvUserApp::DeleteLocalFiles(const char* lpszName)
{
    const CString name = (lpszName != nullptr && *lpszName) ? CString(lpszName) : GetText(UA_NAME);
    DeleteApplicationFiles(name);
}

bool QvUserApp::LoadLocal()
{
    char path[MAX_PATH] = {};
    GetLocalPath(path, sizeof path);
    if (path[0] == '\0' || m_pShell == nullptr)
        return false;
    return m_pShell->Get<FrameFileServices>().OpenProgramFile(path);
}

int QvUserApp::Open(int nMode, QvAppSession& rSession)
{
    const bool bOffline = rSession.IsOffline();
    // A name becomes a local path: it must be a local name first.
    const CString name = GetText(UA_NAME);
    if (!QvIsValidLocalName(name)) {
        SessionMessage(IDS_BAD_APP_NAME, QV_SEV_EXCLAMATION, QV_BTN_OK, name);
        return 1;
    }
    if (nMode == 0 || nMode == 1) {
        QvAppRequest request;
        FillRequest(request);
        QvAppRecord record;
        std::memset(&record, 0, sizeof record);
        const int nResult = nMode == 1 ? QvFileNew(&request, &record) : QvFileOpen(&request, &record);
        if (nResult == 29)
            return 1;
        if (nResult != 0) {
            const UINT nMessage = OpenMessage(nMode, nResult);
            SessionMessage(nMessage, QV_SEV_EXCLAMATION, QV_BTN_OK);
            return nMode == 0 && nResult == 28 ? -1 : 1;
        }
        if (!bOffline)
            FromAppRecord(record);
    }
    if (!LoadLocal()) {
        // The server holds the application open for us: give it back, or
        // it stays locked with nothing here to close it.
        if (!bOffline && nMode != 2)
            QvFileClose(1, GetInt(UA_ID));
        return 1;
    }
    rSession.StartAutoSaveTimer();
    m_pProgram = m_pShell->Get<ProgramWindowServices>().GetActiveProgram();
    QV_CHECK(m_pProgram != nullptr);
    // A file the designer would write otherwise (a model-only one) stays
    // modified after the open.
    const bool bLoadedModified = m_pProgram->IsModified();
    // The lists the program holds: items, imports, used lists.
    BuildItemList(ITEM_MEDIA_VOICE, rSession);
    BuildItemList(ITEM_MEDIA_FAX, rSession);
    LoadImports(rSession);
    LoadResPermUses();
    // A local save that failed leaves the server's record off the disk; the
    // program is then kept modified.
    bool bOnDisk = true;
    if (nMode == 0 || nMode == 1) {
        bOnDisk = SaveLocal(0, rSession);
    } else {
        LoadFromProgram();
        // The caller's name stands: the server's name of the record's
        // application, or a local program's file name.
        SetText(UA_NAME, name, 0);
        if (!bOffline && !m_bLocalOnly) {
            QvAppRecord record;
            std::memset(&record, 0, sizeof record);
            ToAppRecord(record);
            QvRecoveryRecord recovery;
            std::memset(&recovery, 0, sizeof recovery);
            std::memcpy(recovery.openedProfile, &record, sizeof recovery.openedProfile);
            std::memcpy(recovery.workingProfile, &record, sizeof recovery.workingProfile);
            if (BuildImportArray() != nullptr)
                recovery.savedImports = QvRegisterArray(m_pAppArray);
            recovery.workingImports = recovery.savedImports;
            const int nResult = QvFileOpenOnRecovery(&recovery);
            QvReleaseArray(recovery.savedImports);
            FreeImportArray();
            if (nResult != 0)
                SessionMessage(IDS_LOAD_FAILED, QV_SEV_EXCLAMATION, QV_BTN_OK);
        }
    }
    // The server takes the lists as the application's saved state; it has
    // no state of a local program.
    if (!m_bLocalOnly) {
        SendImports(1);
        SendResPermUses(1, rSession);
    }
    VerifyLanguageBlocks(rSession);
    VerifyAndApply();
    if (nMode == 2 || !bOnDisk || bLoadedModified)
        m_pProgram->SetModified();
    else
        m_pProgram->ClearModified();
    return 0;
}

int QvUserApp::PutOnServer(QvUserApp& rTarget, QvAppSession& rSession)
{
    QV_CHECK(m_pProgram != nullptr && m_bLocalOnly);
    const CString oldName = GetText(UA_NAME);
    const CString newName = rTarget.GetText(UA_NAME);
    // The server has nothing of this program to copy: the target is made
    // new there, and this program is then saved to it.
    QvAppRequest request;
    rTarget.FillRequest(request);
    QvAppRecord record;
    std::memset(&record, 0, sizeof record);
    const int nResult = QvFileNew(&request, &record);
    if (nResult != 0) {
        if (nResult != 29)
            SessionMessage(OpenMessage(1, nResult), QV_SEV_EXCLAMATION, QV_BTN_OK);
        // Only what the link received under the new name: the command
        // refused a name with local files before.
        DeleteLocalFiles(newName);
        return 1;
    }
    // The new application's record (its name moves the program's file),
    // and the lists as its saved state, as an open gives them.
    FromAppRecord(record);
    m_bLocalOnly = false;
    SendImports(1);
    SendResPermUses(1, rSession);
    const int nSaved = Save(1, rSession);
    // Once the server has the work, the local program's copy is no longer
    // the only one.
    if (nSaved == 0)
        DeleteLocalFiles(oldName);
    return nSaved;
}

bool QvUserApp::SaveLocal(int nBuild, QvAppSession& rSession)
{
    QV_CHECK(m_pProgram != nullptr && m_pShell != nullptr);
    StoreInProgram();
    if (!m_pShell->Get<FrameFileServices>().SaveActiveProgram())
        return false;
    if (nBuild == 0 || !IsComplete())
        return true;
    char path[MAX_PATH] = {};
    GetLocalPath(path, sizeof path);
    if (path[0] == '\0')
        return false;
    // The diagnostics only report; the build's failure is the model's
    // message, and nothing then goes to the server.
    rSession.RunDiagnostics(*this);
    if (ZelBuildProgram(path, 1, GetInt(UA_ID), 0, nullptr, 0, 0, 0) != 0)
        return false;
    if (IsExported()) {
        const std::string run = WithExtension(path, ".run");
        const std::string rll = WithExtension(path, ".rll");
        if (!CopyFileA(run.c_str(), rll.c_str(), FALSE))
            return false;
    }
    return true;
}

int QvUserApp::CheckRestoredDescription()
{
    if (GetText(UA_DESCRIPTION).Compare(kRestoredDescription) != 0)
        return 0;
    SetText(UA_DESCRIPTION, "", 0);
    VerifyAndApply();
    QvAppRecord record;
    std::memset(&record, 0, sizeof record);
    ToAppRecord(record);
    const int nResult = QvFileProperties(&record);
    if (nResult == 0)
        return 0;
    const UINT nSpace = SpaceMessage(nResult);
    SessionMessage(nSpace != 0 ? nSpace : IDS_PROPERTIES_FAILED, QV_SEV_EXCLAMATION, QV_BTN_OK);
    return 1;
}

void QvUserApp::NoteIfIncomplete(bool bComplete)
{
    if (m_pShell->Get<SessionOptionServices>().GetDiagLevel() == 1 || bComplete)
        return;
    QvArgList text(IDS_INCOMPLETE_NOTE);
    QvArgList caption(IDS_INCOMPLETE_NOTE_CAPTION);
    MessageBoxA(m_pShell->Get<HelperShellServices>().GetFrameWindow(), text.GetText(), caption.GetText(),
                MB_OK | MB_ICONINFORMATION);
}

int QvUserApp::Save(int nToServer, QvAppSession& rSession)
{
    const bool bOffline = rSession.IsOffline();
    QV_CHECK(m_pProgram != nullptr);
    if (!bOffline && !m_bLocalOnly && CheckRestoredDescription() != 0)
        return 1;
    if (!SaveLocal(m_bLocalOnly ? 0 : nToServer, rSession)) {
        m_pProgram->SetModified();
        return 1;
    }
    if (nToServer == 0)
        return 0;
    if (m_bLocalOnly) {
        SessionMessage(IDS_SAVED_LOCALLY_ONLY, QV_SEV_EXCLAMATION, QV_BTN_OK, GetText(UA_NAME));
        m_pProgram->ClearModified();
        return 0;
    }
    const bool bComplete = IsComplete();
    NoteIfIncomplete(bComplete);
    QvAppRecord record;
    std::memset(&record, 0, sizeof record);
    const int nResult = QvFileSave(1, GetInt(UA_ID), bComplete ? 1 : 0, 11, &record);
    if (nResult != 0) {
        m_pProgram->SetModified();
        if (nResult != 59) {
            UINT nMessage = SpaceMessage(nResult);
            int nSeverity = QV_SEV_STOP;
            // A lock that another user holds refuses the save whatever the
            // step it stopped at; the connection is not at fault.
            const std::string holder = nMessage == 0 && nResult != 68 ? rSession.OtherLockHolder(GetInt(UA_ID)) : "";
            if (!holder.empty()) {
                SessionMessage(IDS_SAVE_LOCKED_BY_OTHER, nSeverity, QV_BTN_OK, GetText(UA_NAME), holder.c_str());
                return 1;
            }
            if (nResult == 68) {
                nMessage = IDS_SDN_ASSIGNED;
                nSeverity = QV_SEV_EXCLAMATION;
            } else if (nMessage == 0) {
                nMessage = IDS_SAVE_FAILED;
            }
            SessionMessage(nMessage, nSeverity, QV_BTN_OK);
        }
        return 1;
    }
    TakeAnsweredRecord(record, rSession);
    return 0;
}

void QvUserApp::TakeAnsweredRecord(const QvAppRecord& rRecord, QvAppSession& rSession)
{
    if (!rSession.IsOffline()) {
        FromAppRecord(rRecord);
        if (!SaveLocal(0, rSession)) {
            // The server has the version; the local copy lags behind and
            // the user is asked again at close.
            m_pProgram->SetModified();
            return;
        }
    }
    m_pProgram->ClearModified();
}

int QvUserApp::Close(QvAppSession& rSession)
{
    // A local program's file is the only copy of its work: kept unless its
    // changes were declined at a question that said so.
    if (m_bLocalOnly) {
        if (m_pProgram != nullptr && m_pProgram->IsModified())
            DeleteLocalFiles();
        return 0;
    }
    if (!rSession.IsOffline())
        DeleteLocalFiles();
    return QvFileClose(1, GetInt(UA_ID)) != 0 ? 1 : 0;
}
