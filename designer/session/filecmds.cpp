// The file commands that open, save and close applications, and the
// recovery of local design files at the start.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/editorshell.h"
#include "file/designfile.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvhandle.h"
#include "qvlocnam.h"
#include "qvvif.h"
#include "session/appcmds.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/sessionshell.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"

namespace {

bool LocalDesignFileExists(const char* lpszName)
{
    char dir[MAX_PATH] = {};
    char path[MAX_PATH] = {};
    if (!GetProgDir(dir) || !QvLocalPath(dir, lpszName, ".ed", path, sizeof path))
        return false;
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool LocalFilesExist(const char* lpszName)
{
    return ApplicationFilesExist(lpszName) != FALSE;
}

void AddRecentEntry(ShellServices& rShell, QvUserApp& rApp)
{
    char entry[128];
    std::snprintf(entry, sizeof entry, "%s|%ld|%ld", static_cast<const char*>(rApp.GetText(UA_NAME)),
                  rApp.GetInt(UA_ID), rApp.GetInt(UA_VOLUME));
    rShell.Get<FrameFileServices>().AddToRecentList(entry);
}

int QvWinApp::FileNew()
{
    for (;;) {
        std::unique_ptr<QvUserApp> pApp(new QvUserApp(&m_shell, ""));
        if (RunApplicationDialog(14511, 11112, true, true, true, pApp.get(), nullptr) == 0)
            return -1;
        const CString name = pApp->GetText(UA_NAME);
        if (std::strpbrk(name, "\\/:*?\"<>|") != nullptr) {
            SessionMessage(IDS_BAD_FILE_CHARS, QV_SEV_EXCLAMATION, QV_BTN_OK);
            continue;
        }
        if (!QvIsValidLocalName(name)) {
            SessionMessage(IDS_BAD_APP_NAME, QV_SEV_EXCLAMATION, QV_BTN_OK, name);
            continue;
        }
        // A local copy kept for recovery is never replaced by a new one.
        if (LocalFilesExist(name)) {
            SessionMessage(IDS_LOCAL_FILES_EXIST, QV_SEV_EXCLAMATION, QV_BTN_OK, name);
            continue;
        }
        BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
        SetWaitCursor();
        const int nResult = pApp->Open(1, *this);
        SetArrowCursor();
        if (nResult != 0) {
            UpdateCommands();
            return 1;
        }
        AddRecentEntry(m_shell, *pApp);
        AddUserApp(pApp.release());
        UpdateCommands();
        return 0;
    }
}

int QvWinApp::RetryRefusedUnlock(const char* lpszName, long nId)
{
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i) {
        auto* pOld = static_cast<QvUserApp*>(m_pUserAppArray->GetAt(i));
        if (pOld->GetProgram() != nullptr)
            continue;
        if (pOld->GetInt(UA_ID) != nId && pOld->GetText(UA_NAME).Compare(lpszName) != 0)
            continue;
        if (QvFileClose(1, pOld->GetInt(UA_ID)) != 0) {
            SessionMessage(IDS_UNLOCK_REFUSED, QV_SEV_EXCLAMATION, QV_BTN_OK);
            return 1;
        }
        RemoveUserApp(pOld);
        return 0;
    }
    return 0;
}

int QvWinApp::OpenAndKeep(QvUserApp* pApp, int nMode, bool* pCancelled)
{
    if (pCancelled != nullptr)
        *pCancelled = false;
    std::unique_ptr<QvUserApp> owner(pApp);
    const CString name = pApp->GetText(UA_NAME);
    if (!QvIsValidLocalName(name)) {
        SessionMessage(IDS_BAD_APP_NAME, QV_SEV_EXCLAMATION, QV_BTN_OK, name);
        return 1;
    }
    // The open, its questions and its server calls run to their end
    // without an auto-save tick.
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    if (!m_bOffline && RetryRefusedUnlock(name, pApp->GetInt(UA_ID)) != 0)
        return 1;
    // The link's receive replaces the local file: a copy that no open
    // application owns may be the only one of a crashed session's work.
    if (nMode == 0 && !m_bOffline && FindUserAppByName(name) == nullptr && LocalDesignFileExists(name)) {
        const int nAnswer = SessionMessage(IDS_LOCAL_COPY_FOUND, QV_SEV_QUESTION, QV_BTN_YESNOCANCEL, name);
        if (nAnswer == QV_ANS_YES)
            nMode = 2;
        else if (nAnswer != QV_ANS_NO) {
            if (pCancelled != nullptr)
                *pCancelled = true;
            return -1;
        }
    }
    SetWaitCursor();
    const int nResult = pApp->Open(nMode, *this);
    SetArrowCursor();
    if (nResult == 0)
        AddUserApp(owner.release());
    UpdateCommands();
    return nResult;
}

int QvWinApp::FileOpen(const char* lpszEntry)
{
    if (lpszEntry != nullptr) {
        // "name|id|volume": ID 1 and volume 0 when missing.
        std::string text(lpszEntry);
        std::string parts[3];
        int n = 0;
        for (char c : text) {
            if (c == '|' && n < 2)
                ++n;
            else
                parts[n] += c;
        }
        const long nId = n >= 1 ? std::strtol(parts[1].c_str(), nullptr, 10) : 1;
        const long nVolume = n >= 2 ? std::strtol(parts[2].c_str(), nullptr, 10) : 0;
        auto* pApp = new QvUserApp(&m_shell, "");
        pApp->SetIdentity(parts[0].c_str(), nId, nVolume);
        bool bCancelled = false;
        const int nResult = OpenAndKeep(pApp, 0, &bCancelled);
        // Already open, the entry counts as opened; a Cancel opened
        // nothing, and the entry stays where it was.
        if (bCancelled)
            return -1;
        return nResult == 1 ? 1 : 0;
    }
    std::unique_ptr<QvServerRec> pChosen(new QvServerRec(-1));
    if (RunApplicationDialog(14512, 11120, false, false, true, nullptr, pChosen.get()) == 0)
        return -1;
    QvObArray& rApps = pChosen->Array(SR_APPLICATIONS);
    for (int i = 0; i < rApps.GetSize(); ++i) {
        auto* pChoice = static_cast<QvUserApp*>(rApps.GetAt(i));
        const CString name = pChoice->GetText(UA_NAME);
        const long nId = pChoice->GetInt(UA_ID);
        const long nVolume = pChoice->GetInt(UA_VOLUME);
        auto* pApp = new QvUserApp(&m_shell, "");
        pApp->SetIdentity(name, nId, nVolume);
        // Anything but opened (a failure, already open, or the local
        // copy's question cancelled) stops the rest: the ones before stay
        // open.
        if (OpenAndKeep(pApp, 0) != 0)
            return 1;
        AddRecentEntry(m_shell, *static_cast<QvUserApp*>(m_pUserAppArray->GetAt(m_pUserAppArray->GetSize() - 1)));
    }
    return 0;
}

QvUserApp* QvWinApp::GetSavableUserApp()
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr) {
        SessionMessage(IDS_SELECT_TO_SAVE, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return nullptr;
    }
    // A statement with one OK button: no question to answer.
    if (pApp->IsExported() && !pApp->IsComplete()) {
        SessionMessage(IDS_EXPORTED_INCOMPLETE, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return nullptr;
    }
    return pApp;
}

bool QvWinApp::FileSave()
{
    QvUserApp* pApp = GetSavableUserApp();
    if (pApp == nullptr)
        return false;
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    SetWaitCursor();
    const bool bSaved = pApp->Save(1, *this) == 0;
    SetArrowCursor();
    UpdateCommands();
    return bSaved;
}

bool QvWinApp::IsOnlyCopy()
{
    QvUserApp* pApp = GetActiveUserApp();
    return pApp != nullptr && pApp->IsLocalOnly();
}

FileCloseResult QvWinApp::FileClose()
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr)
        return FileCloseResult::NoneActive;
    // A SuperBlock's page window closes alone; the application goes with
    // its program's last window. An Exit destroys no window before each has
    // answered: the application goes with the first one asked.
    if (pApp->GetProgram()->openWindows > 1 && !m_shell.Get<ProgramWindowServices>().IsClosingAll())
        return FileCloseResult::Closed;
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    SetWaitCursor();
    const int nResult = pApp->Close(*this);
    SetArrowCursor();
    if (nResult != 0) {
        SessionMessage(IDS_UNLOCK_REFUSED, QV_SEV_EXCLAMATION, QV_BTN_OK);
        pApp->SaveLocal(0, *this);
        // The page window deletes the program; the record stays for the
        // next open to retry the unlock.
        pApp->SetProgram(nullptr);
        StopAutoSaveTimer();
        UpdateCommands();
        return FileCloseResult::Kept;
    }
    if (m_shell.Get<ProgramWindowServices>().ClosesWindowsLater()) {
        for (int i = 0; i < m_pUserAppArray->GetSize(); ++i)
            if (m_pUserAppArray->GetAt(i) == pApp) {
                m_pUserAppArray->RemoveAt(i);
                m_closedApps.emplace_back(pApp);
                break;
            }
    } else {
        RemoveUserApp(pApp);
    }
    StopAutoSaveTimer();
    UpdateCommands();
    return FileCloseResult::Closed;
}

void QvWinApp::ReleaseClosedApplications()
{
    m_closedApps.clear();
}

namespace {

// The application a recovery copy's record names: its ID, and the server's
// name and volume of that ID when the server has it.
struct RecoveredCopy {
    std::string file;  // the copy's base name
    long nId = 0;
    long nVolume = 1;
    std::string serverName;  // empty: the server has no such application
    std::string lockedBy;    // the user of another session holding its lock
};

// The record's ID of the design file; false when it cannot be read (the
// reader has said why).
bool ReadRecordId(ShellServices& rShell, const char* lpszPath, long& rId)
{
    std::unique_ptr<Program> pProgram(LoadProgramFile(rShell, lpszPath, nullptr));
    if (pProgram == nullptr)
        return false;
    rId = pProgram->properties.appID;
    return true;
}

}  // namespace

void QvWinApp::RecoverApplications()
{
    if (m_bOffline)
        return;
    std::vector<RecoveredCopy> copies;
    char path[MAX_PATH] = {};
    QvFileSearch search;
    for (BOOL bFound = FindFirstProgramFile(search, path); bFound; bFound = FindNextProgramFile(search, path)) {
        RecoveredCopy copy;
        copy.file = BaseNameOf(path);
        copies.push_back(copy);
    }
    if (copies.empty())
        return;
    // A copy is the application its record's ID names, whatever its file
    // is called: the server's list says which that is, and whether it still
    // exists.
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    SetWaitCursor();
    std::vector<RecoveredCopy> readable;
    for (RecoveredCopy& copy : copies) {
        char dir[MAX_PATH] = {};
        char local[MAX_PATH] = {};
        if (GetProgDir(dir) && QvLocalPath(dir, copy.file.c_str(), ".ed", local, sizeof local) &&
            ReadRecordId(m_shell, local, copy.nId))
            readable.push_back(copy);
    }
    ReleaseServerRec();
    QvServerRec* pServer = GetServerRec(-1);
    pServer->FillApplicationsFrom(0);
    const bool bListed = pServer->HasApplications();
    if (bListed) {
        QvObArray& rApps = pServer->Array(SR_APPLICATIONS);
        for (RecoveredCopy& copy : readable)
            for (int i = 0; i < rApps.GetSize(); ++i) {
                auto* pApp = static_cast<QvUserApp*>(rApps.GetAt(i));
                if (copy.nId != 0 && pApp->GetInt(UA_ID) == copy.nId) {
                    copy.serverName = static_cast<const char*>(pApp->GetText(UA_NAME));
                    copy.nVolume = pApp->GetInt(UA_VOLUME);
                    // A lock of our own user is a crashed session's, which
                    // the recovery takes over.
                    const CString holder = pApp->GetText(UA_LOCKING_USER);
                    if (!holder.IsEmpty() && holder.Compare(m_szUserId) != 0)
                        copy.lockedBy = static_cast<const char*>(holder);
                    break;
                }
            }
    }
    ReleaseServerRec();
    SetArrowCursor();
    // Without the server's list (its message was shown) no copy can be told
    // apart: each stays for the next start.
    if (!bListed)
        readable.clear();
    for (const RecoveredCopy& copy : readable)
        RecoverCopy(copy.file.c_str(), copy.nId, copy.serverName.c_str(), copy.nVolume, copy.lockedBy.c_str());
    UpdateCommands();
}

std::string QvWinApp::OtherLockHolder(long nId)
{
    // The server's list as it is now: a lock taken since the open shows.
    std::string holder;
    QvAppListEntry* pEntries = nullptr;
    if (!m_bOffline && QvFilesToPump(&pEntries) == 0 && pEntries != nullptr)
        for (const QvAppListEntry* p = pEntries; p->customerId != 0 && p->applicationId != 0; ++p)
            if (p->applicationId == nId) {
                const std::string user(p->lockingUser, strnlen(p->lockingUser, sizeof p->lockingUser));
                if (!user.empty() && user != m_szUserId)
                    holder = user;
                break;
            }
    if (pEntries != nullptr)
        QvFreeAllocatedMemory(pEntries);
    return holder;
}

void QvWinApp::RecoverCopy(const char* lpszFile, long nId, const char* lpszServerName, long nVolume,
                           const char* lpszLockedBy)
{
    const std::string fileName = std::string(lpszFile) + ".ed";
    if (*lpszServerName == '\0') {
        char id[16];
        std::snprintf(id, sizeof id, "%ld", nId);
        if (SessionMessage(IDS_RECOVERY_NOT_ON_SERVER, QV_SEV_QUESTION, QV_BTN_YESNO, fileName.c_str(), id) !=
            QV_ANS_YES)
            return;
        auto* pApp = new QvUserApp(&m_shell, "");
        pApp->SetIdentity(lpszFile, nId, nVolume);
        pApp->SetLocalOnly(true);
        OpenAndKeep(pApp, 2);
        return;
    }
    const bool bSameName = lstrcmpiA(lpszFile, lpszServerName) == 0;
    // Nothing is renamed before the user has agreed, knowing of the lock.
    int nAnswer = QV_ANS_NO;
    if (lpszLockedBy != nullptr && *lpszLockedBy != '\0')
        nAnswer = SessionMessage(IDS_RECOVERY_FOUND_LOCKED, QV_SEV_QUESTION, QV_BTN_YESNO, fileName.c_str(),
                                 lpszServerName, lpszLockedBy);
    else if (bSameName)
        nAnswer = SessionMessage(IDS_RECOVERY_FOUND, QV_SEV_QUESTION, QV_BTN_YESNO, lpszServerName);
    else
        nAnswer = SessionMessage(IDS_RECOVERY_FOUND_AS, QV_SEV_QUESTION, QV_BTN_YESNO, fileName.c_str(),
                                 lpszServerName);
    if (nAnswer != QV_ANS_YES)
        return;
    // The copy takes the application's own name, so that it is saved to it
    // and its close removes it; the application's own files are never
    // written over.
    if (std::strcmp(lpszFile, lpszServerName) != 0) {
        std::string reason;
        if (!bSameName && (FindUserAppById(nId) != nullptr || LocalFilesExist(lpszServerName))) {
            CString text;
            text.LoadString(IDS_OWN_FILES_PRESENT);
            reason = static_cast<const char*>(text);
        } else if (!RenameApplicationFiles(lpszFile, lpszServerName)) {
            reason = QvLastErrorText();
        }
        if (!reason.empty()) {
            SessionMessage(IDS_RECOVERY_NOT_TAKEN, QV_SEV_EXCLAMATION, QV_BTN_OK, fileName.c_str(), lpszServerName,
                           reason.c_str());
            return;
        }
    }
    auto* pApp = new QvUserApp(&m_shell, "");
    pApp->SetIdentity(lpszServerName, nId, nVolume);
    OpenAndKeep(pApp, 2);
}
