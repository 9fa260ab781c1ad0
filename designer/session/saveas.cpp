// Save As: the active application copied on the server under a new name and
// ID, its local files moving with it; a refusal leaves the old identity and
// the local copy as they were.
#include <cstdio>
#include <cstring>
#include <memory>

#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "qvflthnd.h"
#include "qvlocnam.h"
#include "session/appcmds.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"

namespace {

// The message of a refused save as and its icon; 0 for 59, which is the
// user's own No to one of the link's questions.
UINT SaveAsMessage(int nResult, int& rSeverity)
{
    rSeverity = QV_SEV_STOP;
    if (UINT nSpace = SpaceMessage(nResult))
        return nSpace;
    switch (nResult) {
    case 59:
        return 0;
    case 20:
        return IDS_TARGET_LOCKED;
    case 67:
        return IDS_SAVEAS_IMPORT_ONLY;
    case 68:
        rSeverity = QV_SEV_EXCLAMATION;
        return IDS_SDN_ASSIGNED;
    case 102:
        rSeverity = QV_SEV_EXCLAMATION;
        return IDS_ID_IN_USE;
    case 103:
        rSeverity = QV_SEV_EXCLAMATION;
        return IDS_NAME_IN_USE;
    default:
        return IDS_SAVE_FAILED;
    }
}

}  // namespace

int QvUserApp::SaveAs(QvUserApp& rTarget, QvAppSession& rSession)
{
    QV_CHECK(m_pProgram != nullptr && m_pShell != nullptr);
    const bool bOffline = rSession.IsOffline();
    if (m_bLocalOnly && !bOffline)
        return PutOnServer(rTarget, rSession);
    if (!bOffline && CheckRestoredDescription() != 0)
        return 1;
    const CString oldName = GetText(UA_NAME);
    const long nOldId = GetInt(UA_ID);
    const long nOldVolume = GetInt(UA_VOLUME);
    const long nModification = GetInt(UA_MODIFICATION);
    const CString newName = rTarget.GetText(UA_NAME);
    const long nNewId = rTarget.GetInt(UA_ID);
    const long nNewVolume = rTarget.GetInt(UA_VOLUME);

    // Renaming the fields renames the program's file: the local save below
    // writes (and builds) under the new name.
    SetIdentity(newName, nNewId, nNewVolume);
    // Only what this save as wrote under the new name is deleted again: the
    // command refused a name with local files before.
    auto restore = [&] {
        DeleteLocalFiles(newName);
        SetIdentity(oldName, nOldId, nOldVolume);
        // The copy a crash would recover holds the identity the server has.
        SaveLocal(0, rSession);
        m_pProgram->SetModified();
    };
    if (!SaveLocal(1, rSession)) {
        // The writer's or the build's message was shown; nothing goes to
        // the server.
        restore();
        return 1;
    }
    const bool bComplete = IsComplete();
    NoteIfIncomplete(bComplete);
    QvAppRecord record;
    std::memset(&record, 0, sizeof record);
    const int nResult = QvFileSaveAs(1, nOldId, bComplete ? 1 : 0, 1, nNewId, newName, nNewVolume, nModification,
                                     &record);
    if (nResult != 0) {
        int nSeverity = QV_SEV_STOP;
        if (UINT nMessage = SaveAsMessage(nResult, nSeverity))
            SessionMessage(nMessage, nSeverity, QV_BTN_OK);
        restore();
        return 1;
    }
    if (!bOffline)
        FromAppRecord(record);
    if (!SaveLocal(1, rSession)) {
        // The server has the copy; the local file lags behind and the user
        // is asked again at close.
        m_pProgram->SetModified();
        return 0;
    }
    if (!bOffline)
        DeleteLocalFiles(oldName);
    m_pProgram->ClearModified();
    return 0;
}

int QvWinApp::FileSaveAs()
{
    QvUserApp* pApp = GetSavableUserApp();
    if (pApp == nullptr)
        return -1;
    for (;;) {
        std::unique_ptr<QvUserApp> pTarget(new QvUserApp(&m_shell, ""));
        if (RunApplicationDialog(14509, 11130, true, true, true, pTarget.get(), nullptr) == 0)
            return -1;
        const CString name = pTarget->GetText(UA_NAME);
        if (std::strpbrk(name, "\\/:*?\"<>|") != nullptr) {
            SessionMessage(IDS_BAD_FILE_CHARS, QV_SEV_EXCLAMATION, QV_BTN_OK);
            continue;
        }
        if (!QvIsValidLocalName(name)) {
            SessionMessage(IDS_BAD_APP_NAME, QV_SEV_EXCLAMATION, QV_BTN_OK, name);
            continue;
        }
        if (const WORD wField = pTarget->FindUnsendableText()) {
            CString fieldName;
            fieldName.LoadString(wField);
            SessionMessage(IDS_UNSENDABLE_TEXT, QV_SEV_EXCLAMATION, QV_BTN_OK, fieldName);
            continue;
        }
        if (FindUserAppById(pTarget->GetInt(UA_ID)) != nullptr || FindUserAppByName(name) != nullptr) {
            if (SessionMessage(IDS_SAVEAS_ONTO_OPEN, QV_SEV_EXCLAMATION, QV_BTN_OKCANCEL) != QV_ANS_OK)
                return -1;
            continue;
        }
        // A local copy that no open application owns may be a crashed
        // session's work: never written over.
        if (LocalFilesExist(name)) {
            SessionMessage(IDS_LOCAL_FILES_EXIST, QV_SEV_EXCLAMATION, QV_BTN_OK, name);
            continue;
        }
        AddRecentEntry(m_shell, *pTarget);
        BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
        SetWaitCursor();
        pApp->SaveAs(*pTarget, *this);
        SetArrowCursor();
        UpdateCommands();
        return 0;
    }
}
