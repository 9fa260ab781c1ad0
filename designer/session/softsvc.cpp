// The session's answers to the soft framework: the cached server record
// and the list sources 2301-2316 over it (QvListServices and the server
// record of QvBlockRecordServices), the records it makes and edits
// (QvRecordServices), and help and the attached view (QvDialogServices).
#include <cstdint>
#include <string>

#include "dialogs/qvsoftdlg.h"
#include "dialogs/qvsoftpsh.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "qvvif.h"
#include "records/qvfield.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/sessionshell.h"
#include "session/svrrec.h"
#include "session/userapp.h"

// ---- server record and lists ----

QvServerRec* QvWinApp::GetServerRec(int nFilter)
{
    // The filter counts only when the record is made; later calls get the cached record whatever
    // filter they pass. A caller that needs another filter must release the record first, as
    // RefreshListData does.
    if (m_pServerRec == nullptr)
        m_pServerRec = new QvServerRec(nFilter);
    return m_pServerRec;
}

void QvWinApp::ReleaseServerRec()
{
    // The record deletes its arrays' records too, so pointers taken from GetServerRec or its lists
    // are dead after this. The null makes the next GetServerRec fetch anew.
    delete m_pServerRec;
    m_pServerRec = nullptr;
}

namespace {

int FilterOf(WORD wListCode)
{
    switch (wListCode) {
    case LS_APPS_NEW: return 2;
    case LS_APPS_OPEN: return 1;
    case LS_APPS_SAVEAS: return 6;
    case LS_APPS_DELETE: return 3;
    case LS_APPS_IMPORT: return 4;
    case LS_APPS_LOCKS: return 5;
    // The same -1 is passed by callers that need no application list.
    default: return -1;
    }
}

}  // namespace

BOOL QvWinApp::GetListData(WORD wListCode, QvFieldValue& rValue)
{
    switch (wListCode) {
    case LS_FUNCTIONS:
    case LS_VOICE_ITEMS:
    case LS_FAX_ITEMS:
    case LS_IMPORTS:
    case LS_USED_RESPERM: {
        static const struct {
            WORD code, field;
        } kAppFields[] = {{LS_FUNCTIONS, UA_FUNCTIONS}, {LS_VOICE_ITEMS, UA_VOICE_ITEMS},
                          {LS_FAX_ITEMS, UA_FAX_ITEMS}, {LS_IMPORTS, UA_IMPORTS},
                          {LS_USED_RESPERM, UA_RESPERM_LISTS}};
        WORD wField = 0;
        // The case labels above and the table hold the same five codes, so a field is found here;
        // a new label needs its table row, or the field id stays 0.
        for (const auto& entry : kAppFields)
            if (entry.code == wListCode)
                wField = entry.field;
        rValue.SetFieldID(wField);
        rValue.SetSoftRec(GetActiveUserApp());
        // These lists belong to the active application, so without one there is no source and the
        // answer is false.
        return rValue.GetSoftRec() != nullptr;
    }
    case LS_APPS_NEW:
    case LS_APPS_OPEN:
    case LS_APPS_SAVEAS:
    case LS_APPS_DELETE:
    case LS_APPS_IMPORT:
    case LS_APPS_LOCKS:
        // This hands out the record as it is cached; the application list stays empty until
        // RefreshListData or PumpListData fills it.
        rValue.SetSoftRec(GetServerRec(FilterOf(wListCode)));
        rValue.SetFieldID(SR_APPLICATIONS);
        return TRUE;
    case LS_PROMPTS:
    case LS_RESPERM_LISTS:
    case LS_LANGUAGES:
    case LS_VOLUMES: {
        const WORD wField = wListCode == LS_PROMPTS         ? SR_PROMPTS
                            : wListCode == LS_RESPERM_LISTS ? SR_RESPERM_LISTS
                            : wListCode == LS_LANGUAGES     ? SR_LANGUAGES
                                                            : SR_VOLUMES;
        rValue.SetSoftRec(GetServerRec(-1));
        rValue.SetFieldID(wField);
        return TRUE;
    }
    }
    QV_CHECK(!"a list source code");
    return FALSE;
}

int QvWinApp::FindResPermList(long lListId)
{
    // The answer is an index into the server record's list, or -1. The first call may make the
    // record and so fetch its lists.
    return GetServerRec(-1)->FindResPermList(lListId);
}

int QvWinApp::FindLanguage(long lLanguageId)
{
    return GetServerRec(-1)->FindLanguage(lLanguageId);
}

void QvWinApp::RefreshListData(WORD wListCode)
{
    // The imports come from the active application's own field, so there is nothing to fetch from
    // the server.
    if (wListCode == LS_IMPORTS)
        return;
    QV_CHECK(wListCode>=LS_APPS_NEW && wListCode<=LS_APPS_LOCKS);
    // Released first so that the new filter takes effect: a record made with 1 for opening would
    // otherwise also serve deleting, which needs 3. It also empties the application list, which
    // Fill does not do.
    ReleaseServerRec();
    QvUserApp* pActive = GetActiveUserApp();
    // The active application's ID is passed as the one to exclude, or 0 when none is active.
    GetServerRec(FilterOf(wListCode))->FillApplications(pActive != nullptr ? pActive->GetInt(UA_ID) : 0);
}

void QvWinApp::PumpListData(WORD wListCode, void* pPayload)
{
    if (wListCode == LS_IMPORTS)
        return;
    QV_CHECK(wListCode>=LS_APPS_NEW && wListCode<=LS_APPS_LOCKS);
    // The notification's payload carries the insertion position.
    const int nPosition = static_cast<int>(reinterpret_cast<INT_PTR>(pPayload));
    // Pumped entries join the record that is already cached; its filter is not used for them.
    GetServerRec(-1)->FillApplicationsFrom(nPosition);
}

// ---- records, help and view ----

int QvWinApp::GetMinPasswordLength()
{
    // Offline the server is not asked, and 0 sets no minimum; a failed query gives the same
    // answer.
    if (m_bOffline)
        return 0;
    int16_t nLength = 0;
    return QvGetCustProf(0, &nLength) == 0 ? nLength : 0;
}

QvSoftRecDataLink* QvWinApp::MakeUserApp(const char* lpszName)
{
    // No pointer to the new record is kept here.
    return new QvUserApp(&m_shell, lpszName);
}

int QvWinApp::EditInDialog(QvSoftRec& rRecord, WORD wDlgDefId, WORD wHelpId)
{
    return QvEditInDialog(rRecord, wDlgDefId, wHelpId);
}

int QvWinApp::EditInPropertySheet(QvSoftRec& rRecord) { return QvEditInPropertySheet(rRecord); }

void QvWinApp::ShowHelp(WORD wHelpId)
{
    char dir[MAX_PATH] = {};
    if (!GetHelpDir(dir))
        dir[0] = '\0';
    // The directory is joined as it stands, so it must end in its own separator; when empty,
    // WinHelp gets the bare file name. The part after ">" names the help window to use.
    const std::string path = std::string(dir) + "qvdesk.hlp>proc4";
    HWND hOwner = m_shell.Get<HelperShellServices>().GetFrameWindow();
    // Help id 0 stands for no topic and opens the contents.
    if (wHelpId == 0)
        WinHelpA(hOwner, path.c_str(), HELP_CONTENTS, 0);
    else
        WinHelpA(hOwner, path.c_str(), HELP_CONTEXT, wHelpId);
}

void QvWinApp::AttachView(HWND hWnd)
{
    if (m_hAttachedView != nullptr)
        DetachView(m_hAttachedView);
    // DetachView clears the handle only when the detach succeeds; clearing it here forgets the old
    // window in either case before the new one is attached.
    m_hAttachedView = nullptr;
    QvAttachView(hWnd);
    m_hAttachedView = hWnd;
}

void QvWinApp::DetachView(HWND hWnd)
{
    if (QvDetachView(hWnd) == 0)
        m_hAttachedView = nullptr;
}
