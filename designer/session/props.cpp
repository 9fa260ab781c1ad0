// Properties: the application's record edited in its property sheet and sent
// to the server.
#include <cstring>

#include "objects/uishell.h"
#include "qvflthnd.h"
#include "session/appcmds.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"

namespace {

// The texts that go to the server as typed.
const WORD kSentTexts[] = {UA_NAME, UA_DESCRIPTION, UA_VERF_FAX, UA_VERF_CONTACT, UA_EXPANSION_DIGITS};

}  // namespace

WORD QvUserApp::FindUnsendableText()
{
    for (WORD wField : kSentTexts)
        if (std::strstr(GetText(wField), "~{") != nullptr)
            return wField;
    return 0;
}

int QvUserApp::EditProperties(int nInteractive)
{
    SetYes(UA_COMPLETE, m_pProgram != nullptr && IsComplete());
    VerifyAndApply();
    if (nInteractive != 0) {
        // The sheet applies what it shows on OK: a text refused below is
        // shown again for the user to mend, and the texts as they were come
        // back when the sheet is then cancelled.
        CString before[sizeof kSentTexts / sizeof kSentTexts[0]];
        for (size_t i = 0; i < sizeof kSentTexts / sizeof kSentTexts[0]; ++i)
            before[i] = GetText(kSentTexts[i]);
        for (;;) {
            if (EditInPropertySheet() != IDOK) {
                for (size_t i = 0; i < sizeof kSentTexts / sizeof kSentTexts[0]; ++i)
                    if (GetText(kSentTexts[i]).Compare(before[i]) != 0)
                        SetText(kSentTexts[i], before[i], 0);
                VerifyAndApply();
                return -1;
            }
            const WORD wField = FindUnsendableText();
            if (wField == 0)
                break;
            CString fieldName;
            fieldName.LoadString(wField);
            SessionMessage(IDS_UNSENDABLE_TEXT, QV_SEV_EXCLAMATION, QV_BTN_OK, fieldName);
        }
    } else if (const WORD wField = FindUnsendableText()) {
        CString fieldName;
        fieldName.LoadString(wField);
        SessionMessage(IDS_UNSENDABLE_TEXT, QV_SEV_EXCLAMATION, QV_BTN_OK, fieldName);
        return 1;
    }
    QvAppRecord record;
    std::memset(&record, 0, sizeof record);
    ToAppRecord(record);
    // A local program has no entry on the server to update: its properties
    // stay with the program, whose local file and a Save As carry them.
    const int nResult = m_bLocalOnly ? 0 : QvFileProperties(&record);
    if (nResult != 0) {
        const UINT nSpace = SpaceMessage(nResult);
        SessionMessage(nSpace != 0 ? nSpace : IDS_PROPERTIES_FAILED, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return 1;
    }
    // The server holds the password now: keep its encrypted form only, and
    // the edits show the placeholder again.
    std::memcpy(m_storedPassword, record.password, sizeof m_storedPassword);
    SetText(UA_PASSWORD, kPasswordPlaceholder, 0);
    SetText(UA_PASSWORD_CONFIRM, kPasswordPlaceholder, 0);
    VerifyAndApply();
    if (m_bLocalOnly && m_pProgram != nullptr)
        MarkModified();
    return 0;
}

int QvWinApp::FileProperties()
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr) {
        SessionMessage(IDS_SELECT_TO_EDIT_PROPERTIES, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return -1;
    }
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    SetWaitCursor();
    pApp->EditProperties(1);
    SetArrowCursor();
    UpdateCommands();
    return 0;
}
