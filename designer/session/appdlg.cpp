// The application dialogs of the file commands: a soft dialog over a fresh
// server record, whose chooser leaves the user's choice in the record's
// application list; the choice is resolved against the server's full list
// and checked before it is handed on.
#include "session/qvwinapp.h"

#include <string>

#include "qvcheck.h"
#include "session/linkapi.h"
#include "records/qvfield.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"

namespace {

// Removes spaces at both ends, but not tabs. For two spaces, "ab" and one space, first is 2 and
// the last character is at 3, so 2 characters are kept. Text of spaces only gives an empty string.
std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The caller takes over the new record and has to delete it or hand it on.
QvUserApp* NewChoice(const char* lpszName, long nId, long nVolume)
{
    auto* pApp = new QvUserApp(nullptr, "");
    QvFieldValue(UA_NAME, pApp).AssignText(lpszName);
    QvFieldValue(UA_ID, pApp).AssignInt32(nId);
    QvFieldValue(UA_VOLUME, pApp).AssignInt32(nVolume);
    pApp->VerifyAndApply();
    return pApp;
}

}  // namespace

// Every quote ends a run, and runs that are blank after trimming are dropped. So "Alpha" "Beta"
// gives two records, the space between them none, and text without quotes is one single name. Null
// counts as empty text. The records carry a name only; RunApplicationDialog fills in id and
// volume.
void QvWinApp::ParseApplicationNames(const char* lpszText, QvObArray& rInto)
{
    std::string run;
    auto endRun = [&] {
        const std::string name = TrimBlanks(run);
        if (!name.empty()) {
            auto* pApp = new QvUserApp(nullptr, "");
            QvFieldValue(UA_NAME, pApp).AssignText(name.c_str());
            pApp->VerifyAndApply();
            rInto.Add(pApp);
        }
        run.clear();
    };
    for (const char* p = lpszText != nullptr ? lpszText : ""; *p != '\0'; ++p) {
        if (*p == '"')
            endRun();
        else
            run += *p;
    }
    // The last run has no quote after it when the text is unquoted, so it is closed here.
    endRun();
}

int QvWinApp::CheckApplicationChoice(QvSoftRec& rRecord, bool bCheckId, bool bCheckName)
{
    // The id is read before the record is changed, because the tests below still need to see the
    // -1 that the next step replaces by 0.
    const long nId = QvFieldValue(UA_ID, &rRecord).AsInt32();
    const CString name = QvFieldValue(UA_NAME, &rRecord).AsText();
    if (nId == -1) {
        QvFieldValue(UA_ID, &rRecord).AssignInt32(0);
        rRecord.VerifyAndApply();
    }
    if (bCheckId && !IsValidApplicationID(nId)) {
        SessionMessage(IDS_BAD_APP_ID, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return 0;
    }
    // An id of -1 with a name means that the name was looked up and not found; without a name
    // there was nothing to look up. Each case has its own message.
    if (bCheckName && (nId == -1 || name.IsEmpty())) {
        if (name.IsEmpty())
            SessionMessage(IDS_NO_APP_NAME, QV_SEV_EXCLAMATION, QV_BTN_OK);
        else
            SessionMessage(IDS_APP_NOT_FOUND, QV_SEV_EXCLAMATION, QV_BTN_OK, name);
        return 0;
    }
    return 1;
}

int QvWinApp::RunApplicationDialog(WORD wDlgDefId, WORD wHelpId, bool bProposeId, bool bCheckId, bool bCheckName,
                                   QvUserApp* pSingle, QvServerRec* pList)
{
    // Each pass opens the dialog once on a new record, so nothing of a refused choice carries
    // over. The loop ends with 0 on answer 2 and with 1 on an accepted choice; everything else
    // opens the dialog again.
    for (;;) {
        std::unique_ptr<QvServerRec> pDialogRec(new QvServerRec(-1));
        if (bProposeId) {
            int32_t nUnused = -1;
            SetWaitCursor();
            const int nResult = QvGetUnusedID(&nUnused);
            SetArrowCursor();
            // A failed query, or the service's -1, proposes nothing.
            if (nResult == 0 && nUnused != -1) {
                QvObArray& rApps = pDialogRec->Array(SR_APPLICATIONS);
                QV_CHECK(rApps.GetSize()==0);
                rApps.Add(NewChoice("", nUnused, 1));
                pDialogRec->VerifyAndApply();
            }
        }
        const int nAnswer = pDialogRec->EditInDialog(wDlgDefId, wHelpId);
        if (nAnswer == 2)
            return 0;
        if (nAnswer != 1)
            continue;
        // Without checks the answer alone counts: the choice is not read, and pSingle and pList
        // stay as they were.
        if (!bCheckId && !bCheckName) {
            SetArrowCursor();
            return 1;
        }
        QvObArray& rDialogApps = pDialogRec->Array(SR_APPLICATIONS);
        if (rDialogApps.GetSize() == 0)
            continue;
        // The chooser may have made the choice as a plain record.
        auto* pChoice = static_cast<QvSoftRec*>(rDialogApps.GetAt(0));
        const CString choiceName = QvFieldValue(UA_NAME, pChoice).AsText();
        const long nChoiceId = QvFieldValue(UA_ID, pChoice).AsInt32();
        const long nChoiceVolume = QvFieldValue(UA_VOLUME, pChoice).AsInt32();

        QvObArray chosen;
        // An id of -1 means the choice is known by name only, and its text may hold several quoted
        // names. Each is looked up in the server's full list to get its id and volume.
        if (nChoiceId == -1) {
            ReleaseServerRec();
            QvServerRec* pFull = GetServerRec(-1);
            pFull->FillApplicationsFrom(0);
            QvObArray& rFull = pFull->Array(SR_APPLICATIONS);
            ParseApplicationNames(choiceName, chosen);
            for (int i = 0; i < chosen.GetSize(); ++i) {
                auto* pApp = static_cast<QvUserApp*>(chosen.GetAt(i));
                const CString name = pApp->GetText(UA_NAME);
                // A name that is not found keeps these values, and CheckApplicationChoice then
                // refuses it if names are to be checked.
                long nId = -1, nVolume = -1;
                for (int j = 0; j < rFull.GetSize(); ++j) {
                    auto* pServerApp = static_cast<QvSoftRec*>(rFull.GetAt(j));
                    // Upper and lower case count as equal, and the first match in the server's
                    // order wins.
                    if (lstrcmpiA(QvFieldValue(UA_NAME, pServerApp).AsText(), name) == 0) {
                        nId = QvFieldValue(UA_ID, pServerApp).AsInt32();
                        nVolume = QvFieldValue(UA_VOLUME, pServerApp).AsInt32();
                        break;
                    }
                }
                QvFieldValue(UA_ID, pApp).AssignInt32(nId);
                QvFieldValue(UA_VOLUME, pApp).AssignInt32(nVolume);
                pApp->VerifyAndApply();
            }
        } else {
            // The choice is copied into a new record, since the dialog's own record goes away at
            // the end of this pass.
            chosen.Add(NewChoice(choiceName, nChoiceId, nChoiceVolume));
        }
        if (chosen.GetSize() == 0)
            continue;

        bool bPassed = true;
        // With pSingle given, only the first name counts and pList is not used. The caller's
        // record is written after the check has passed, so a refused choice leaves it unchanged.
        if (pSingle != nullptr) {
            auto* pFirst = static_cast<QvUserApp*>(chosen.GetAt(0));
            bPassed = CheckApplicationChoice(*pFirst, bCheckId, bCheckName) == 1;
            if (bPassed) {
                QvFieldValue(UA_ID, pSingle).AssignInt32(pFirst->GetInt(UA_ID));
                QvFieldValue(UA_NAME, pSingle).AssignText(pFirst->GetText(UA_NAME));
                QvFieldValue(UA_VOLUME, pSingle).AssignInt32(pFirst->GetInt(UA_VOLUME));
                pSingle->VerifyAndApply();
            }
        } else {
            // The loop stops at the first application refused, so the user gets one message, and
            // pList receives either all of the choices or none.
            for (int i = 0; i < chosen.GetSize() && bPassed; ++i)
                bPassed = CheckApplicationChoice(*static_cast<QvSoftRec*>(chosen.GetAt(i)), bCheckId, bCheckName) == 1;
            if (bPassed && pList != nullptr) {
                QvObArray& rResult = pList->Array(SR_APPLICATIONS);
                QV_CHECK(rResult.GetSize()==0);
                for (int i = 0; i < chosen.GetSize(); ++i)
                    rResult.Add(chosen.GetAt(i));
                // The records now belong to pList's array. Taking them out of chosen keeps
                // DeleteRecords below from destroying them.
                chosen.RemoveAt(0, chosen.GetSize());
            }
        }
        // What is still in chosen belongs to this pass: the copies behind pSingle, a refused
        // choice, or a checked one that no caller asked to receive.
        DeleteRecords(chosen);
        if (bPassed) {
            SetArrowCursor();
            return 1;
        }
    }
}
