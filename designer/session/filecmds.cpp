// The file commands that open, save and close applications, and the
// recovery of local design files at the start.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "objects/program.h"
#include "objects/uishell.h"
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

int QvWinApp::FileSave()
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr) {
        SessionMessage(IDS_SELECT_TO_SAVE, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return -1;
    }
    if (pApp->IsExported() && !pApp->IsComplete()) {
        SessionMessage(IDS_EXPORTED_INCOMPLETE, QV_SEV_QUESTION, QV_BTN_OK);
        return -1;
    }
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    SetWaitCursor();
    const int nResult = pApp->Save(1, *this);
    SetArrowCursor();
    UpdateCommands();
    return nResult;
}

int QvWinApp::FileClose()
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr)
        return -1;
    // A SuperBlock's page window closes alone; the application goes with
    // its program's last window.
    if (pApp->GetProgram()->openWindows > 1)
        return 0;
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
        return 1;
    }
    RemoveUserApp(pApp);
    StopAutoSaveTimer();
    UpdateCommands();
    return 0;
}

void QvWinApp::RecoverApplications()
{
    if (m_bOffline)
        return;
    std::vector<std::string> names;
    char path[MAX_PATH] = {};
    QvFileSearch search;
    for (BOOL bFound = FindFirstProgramFile(search, path); bFound; bFound = FindNextProgramFile(search, path))
        names.push_back(BaseNameOf(path));
    for (const std::string& name : names) {
        if (SessionMessage(IDS_RECOVERY_FOUND, QV_SEV_QUESTION, QV_BTN_YESNO, name.c_str()) != QV_ANS_YES)
            continue;
        auto* pApp = new QvUserApp(&m_shell, "");
        pApp->SetIdentity(name.c_str(), 0, 1);
        OpenAndKeep(pApp, 2);
    }
    // Nothing offered, nothing changed: the states stand as the start left
    // them.
    if (!names.empty())
        UpdateCommands();
}
