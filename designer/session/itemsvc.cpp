// The session's item services on the active application: new item records
// with the lowest free ID, the name and ID checks, the server's add and
// delete, the references, the item dialogs, and the virtual values that
// record, import and clear an item's sound or document (QvItemServices,
// QvVirtualValueServices, the item references of QvBlockRecordServices,
// QvItemRecordSession).
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "editor/editorshell.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "qvflthnd.h"
#include "records/qvfield.h"
#include "session/itemrec.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"
#include "zelapi.h"

namespace {

// Routes item work to whichever application the active page window shows. Methods that need that
// application look it up on each call, through GetActiveUserApp where its absence can pass quietly
// and through ActiveAppOrTell where the user has to hear of it. Additions and deletions go through
// the application's own methods. Recordings and imports instead build an item record, call the
// server link directly and mark the application modified on success. Where a method returns a
// status, 0 means done and 1 or -1 means not done.
enum { RESULT_UNSUPPORTED_INPUT = 71 };
enum { OPTION_CONFIRM_DELETES = 0x80 };

void Tell(UINT nId)
{
    SessionMessage(nId, QV_SEV_EXCLAMATION, QV_BTN_OK);
}

// The failure of a recording or import: a space code's message or the
// operation's own.
void TellServerFailure(int nResult, UINT nOther)
{
    const UINT nSpace = SpaceMessage(nResult);
    Tell(nSpace != 0 ? nSpace : nOther);
}

// A recording or an import lives on the server alone: offline there is
// none to ask, so the user is told and nothing is done. 1 when refused.
int RefusedOffline(bool bOffline)
{
    if (!bOffline)
        return 0;
    Tell(IDS_ITEM_OFFLINE);
    return 1;
}

// The media is the caller's choice and is not read from the record, so one fax item's record can
// stand for its document or for its confirmation voice.
qvl::QvItemRecord ItemRecordOf(QvSoftRec& rRecord, int nMedia)
{
    const QvItemRecordFields f = ItemRecordFieldsOf(rRecord);
    return MakeItemRecord(f.nId, nMedia, f.name, f.description);
}

// The name and ID of a free check: the name as a new model symbol, the ID
// among the active application's items of the kind.
// The spoken name's fields of the application into the record a dialog
// edits over it, so that its OK keeps them.
void ShowSpokenName(QvUserApp& rApp, QvSoftRec* pRecord)
{
    // Nothing is copied without a dialog record, onto the application itself, or into a record
    // whose ID is not the application's.
    if (pRecord == nullptr || pRecord == &rApp || pRecord->GetID() != rApp.GetID())
        return;
    for (WORD wField : {static_cast<WORD>(UA_SPOKEN_RECORDED), static_cast<WORD>(UA_SPOKEN_NAME)})
        QvFieldValue(wField, pRecord).AssignText(rApp.GetText(wField));
}

// Both flags are set whatever the result, so a caller can tell which value clashes: a used name
// with an unused ID gives FALSE, TRUE and a return of 0. Without an application any ID counts as
// free, and a null name is checked as an empty one.
int ItemFree(QvUserApp* pApp, bool bFax, const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree)
{
    rNameFree = ZelIsNameInUse(lpszName != nullptr ? lpszName : "") == 0;
    rIdFree = pApp == nullptr || !(bFax ? pApp->IsFaxItemIdInUse(nId) : pApp->IsVoiceItemIdInUse(nId));
    return rNameFree && rIdFree ? 1 : 0;
}

}  // namespace

// The application of the frame's active page window (QvItemServices).
QvUserApp* QvWinApp::GetActiveUserApp()
{
    if (!m_pUserAppArray)
        return nullptr;
    // A host without program windows (a batch host) shows none.
    ProgramWindowServices* pWindows = m_shell.Find<ProgramWindowServices>();
    Program* pProgram = pWindows != nullptr ? pWindows->GetActiveProgram() : nullptr;
    if (pProgram == nullptr)
        return nullptr;
    // Program and application are matched by name alone: the base name of the program's file
    // against the application's UA_NAME. The first match in the array wins.
    const std::string name = BaseNameOf(pProgram->GetFileName());
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i) {
        auto* pApp = static_cast<QvUserApp*>(m_pUserAppArray->GetAt(i));
        // An application whose program is gone (its unlock was refused) is
        // no longer the one a page window shows.
        if (pApp->GetProgram() != nullptr && pApp->GetText(UA_NAME).Compare(name.c_str()) == 0)
            return pApp;
    }
    // A program with no matching application gives the same null as no active window, so callers
    // cannot tell the two apart.
    return nullptr;
}

// The message names the action that was refused, so each caller passes its own. When null comes
// back the user has already been told, and the caller just returns.
QvUserApp* QvWinApp::ActiveAppOrTell(UINT nMessageId)
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr)
        SessionMessage(nMessageId, QV_SEV_EXCLAMATION, QV_BTN_OK);
    return pApp;
}

// Needs no active application, unlike CreateVoiceItemRecord: the new object is given the session
// only, and no pointer to it is kept here.
QvSoftRecDataLink* QvWinApp::MakeVoiceItem()
{
    return new QvVoiceItem(*this);
}

QvSoftRecDataLink* QvWinApp::MakeFaxItem()
{
    return new QvFaxItem(*this);
}

// Null after the message when no application is active, so callers must check the result.
QvSoftRec* QvWinApp::CreateVoiceItemRecord()
{
    QvUserApp* pApp = ActiveAppOrTell(IDS_ITEM_NO_APP_ADD_VOICE);
    return pApp != nullptr ? pApp->CreateVoiceItemRecord(*this) : nullptr;
}

QvSoftRec* QvWinApp::CreateFaxItemRecord()
{
    QvUserApp* pApp = ActiveAppOrTell(IDS_ITEM_NO_APP_ADD_FAX);
    return pApp != nullptr ? pApp->CreateFaxItemRecord(*this) : nullptr;
}

int QvWinApp::GetFreeVoiceItemId()
{
    QvUserApp* pApp = GetActiveUserApp();
    // Without an application there are no items to clash with, so 1 is the answer.
    // IsVoiceItemIdInUse agrees, as it then reports every ID as unused.
    return pApp != nullptr ? pApp->GetFreeVoiceItemId() : 1;
}

int QvWinApp::GetFreeFaxItemId()
{
    QvUserApp* pApp = GetActiveUserApp();
    return pApp != nullptr ? pApp->GetFreeFaxItemId() : 1;
}

bool QvWinApp::IsVoiceItemIdInUse(int nId)
{
    QvUserApp* pApp = GetActiveUserApp();
    return pApp != nullptr && pApp->IsVoiceItemIdInUse(nId);
}

bool QvWinApp::IsFaxItemIdInUse(int nId)
{
    QvUserApp* pApp = GetActiveUserApp();
    return pApp != nullptr && pApp->IsFaxItemIdInUse(nId);
}

int QvWinApp::IsVoiceItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree)
{
    // A null application may be passed on here: ItemFree then checks the name only.
    return ItemFree(GetActiveUserApp(), false, lpszName, nId, rNameFree, rIdFree);
}

int QvWinApp::IsFaxItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree)
{
    return ItemFree(GetActiveUserApp(), true, lpszName, nId, rNameFree, rIdFree);
}

int QvWinApp::IsVoiceItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree)
{
    QV_CHECK(pItem!=nullptr);
    const QvItemRecordFields f = ItemRecordFieldsOf(*pItem);
    // Only the name and ID go on to the check, so it cannot tell this record from a stored item
    // that has the same values.
    return IsVoiceItemFree(f.name, f.nId, rNameFree, rIdFree);
}

int QvWinApp::IsFaxItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree)
{
    QV_CHECK(pItem!=nullptr);
    const QvItemRecordFields f = ItemRecordFieldsOf(*pItem);
    return IsFaxItemFree(f.name, f.nId, rNameFree, rIdFree);
}

// The one path behind the four add and delete methods, which differ only in the message and in the
// member function passed as change. Any failure code is folded into -1, so a caller learns that
// the change failed but not why.
int QvWinApp::ChangeItemOnServer(UINT nNoAppMessage, ItemChange change, const char* lpszName, int nId,
                                 const char* lpszDescription)
{
    QvUserApp* pApp = ActiveAppOrTell(nNoAppMessage);
    if (pApp == nullptr)
        return -1;
    // Set only after the application is found, so the early return above has no cursor to restore.
    SetWaitCursor();
    const int nResult = (pApp->*change)(lpszName, nId, lpszDescription, *this);
    SetArrowCursor();
    // Runs after a failure too, since the commands are refreshed whatever the server answered.
    UpdateCommands();
    return nResult == 0 ? 0 : -1;
}

int QvWinApp::AddVoiceItem(const char* lpszName, int nId, const char* lpszDescription)
{
    return ChangeItemOnServer(IDS_ITEM_NO_APP_ADD_VOICE, &QvUserApp::AddVoiceItemOnServer, lpszName, nId, lpszDescription);
}

int QvWinApp::DeleteVoiceItem(const char* lpszName, int nId, const char* lpszDescription)
{
    return ChangeItemOnServer(IDS_ITEM_NO_APP_DELETE_VOICE, &QvUserApp::DeleteVoiceItemOnServer, lpszName, nId, lpszDescription);
}

int QvWinApp::AddFaxItem(const char* lpszName, int nId, const char* lpszDescription)
{
    return ChangeItemOnServer(IDS_ITEM_NO_APP_ADD_FAX, &QvUserApp::AddFaxItemOnServer, lpszName, nId, lpszDescription);
}

int QvWinApp::DeleteFaxItem(const char* lpszName, int nId, const char* lpszDescription)
{
    return ChangeItemOnServer(IDS_ITEM_NO_APP_DELETE_FAX, &QvUserApp::DeleteFaxItemOnServer, lpszName, nId, lpszDescription);
}

// Without an active application the call does nothing and says nothing. The reference goes to the
// application active at this moment, so a matching release has to come while the same one is
// active.
void QvWinApp::AddVoiceItemRef(int nId)
{
    if (QvUserApp* pApp = GetActiveUserApp())
        pApp->AddVoiceItemRef(nId);
}

void QvWinApp::ReleaseVoiceItemRef(int nId)
{
    if (QvUserApp* pApp = GetActiveUserApp())
        pApp->ReleaseVoiceItemRef(nId);
}

// No application counts as no uses. The BOOL is compared with FALSE so that any nonzero value
// selects the fax items.
int QvWinApp::CountItemUses(BOOL bFax, int nId)
{
    QvUserApp* pApp = GetActiveUserApp();
    return pApp != nullptr ? pApp->CountItemUses(bFax != FALSE, nId) : 0;
}

void QvWinApp::AddFaxItemRef(int nId)
{
    if (QvUserApp* pApp = GetActiveUserApp())
        pApp->AddFaxItemRef(nId);
}

void QvWinApp::ReleaseFaxItemRef(int nId)
{
    if (QvUserApp* pApp = GetActiveUserApp())
        pApp->ReleaseFaxItemRef(nId);
}

int QvWinApp::DefineVoiceItems()
{
    QvUserApp* pApp = ActiveAppOrTell(IDS_ITEM_NO_APP_DEFINE_VOICE);
    if (pApp == nullptr)
        return -1;
    // The dialog's own result is not looked at: 0 from this method means that the dialog was run,
    // not that the user pressed OK.
    pApp->EditInDialog(14501, 11030);
    UpdateCommands();
    return 0;
}

int QvWinApp::DefineFaxItems()
{
    QvUserApp* pApp = ActiveAppOrTell(IDS_ITEM_NO_APP_DEFINE_FAX);
    if (pApp == nullptr)
        return -1;
    pApp->EditInDialog(14505, 11040);
    UpdateCommands();
    return 0;
}

// ---- the virtual values ----

int QvWinApp::RecordItem(QvUserApp& rApp, const qvl::QvItemRecord& rItem, bool bEveryFailureIsRecord)
{
    const int nResult = qvl::QvRecordVoiceItem(1, rApp.GetInt(UA_ID), &rItem);
    SetArrowCursor();
    if (nResult != 0) {
        if (bEveryFailureIsRecord)
            Tell(IDS_ITEM_RECORD_FAILED);
        else
            TellServerFailure(nResult, IDS_ITEM_RECORD_FAILED);
        return 1;
    }
    // Reached on success only, so a failed recording leaves the application's modified state as it
    // was.
    rApp.MarkModified();
    UpdateCommands();
    return 0;
}

int QvWinApp::RecordVoiceItem(QvSoftRec* pRecord)
{
    QvUserApp* pApp = ActiveAppOrTell(IDS_ITEM_NO_APP_RECORD);
    // A missing application has been reported by now, while a null record returns the same -1
    // without a message.
    if (pApp == nullptr || pRecord == nullptr)
        return -1;
    if (RefusedOffline(m_bOffline))
        return 1;
    SetWaitCursor();
    return RecordItem(*pApp, ItemRecordOf(*pRecord, MEDIA_VOICE_RECORD), false);
}

int QvWinApp::RecordFaxConfirmationVoice(QvSoftRec* pRecord)
{
    QvUserApp* pApp = ActiveAppOrTell(IDS_ITEM_NO_APP_RECORD);
    if (pApp == nullptr || pRecord == nullptr)
        return -1;
    if (RefusedOffline(m_bOffline))
        return 1;
    SetWaitCursor();
    // The fax media with the fax item's own ID ties the voice to that document, although what is
    // recorded is sound.
    return RecordItem(*pApp, ItemRecordOf(*pRecord, MEDIA_FAX_RECORD), true);
}

int QvWinApp::RecordSpokenName(QvSoftRec* pRecord)
{
    QvUserApp* pApp = ActiveAppOrTell(IDS_ITEM_NO_APP_RECORD);
    if (pApp == nullptr)
        return -1;
    // Has to come before the item is created below, or an offline user would get a spoken name
    // item with no recording to go with it.
    if (RefusedOffline(m_bOffline))
        return 1;
    SetWaitCursor();
    // The recording goes on when the item cannot be made: its own message
    // has told why.
    if (!pApp->IsSpokenNameRecorded() && pApp->CreateSpokenNameItem(*this) == 0)
        ShowSpokenName(*pApp, pRecord);
    // The item is identified by its fixed ID with no name or description; nothing in pRecord is
    // used to build it, which is why a null pRecord is accepted above.
    return RecordItem(*pApp, MakeItemRecord(ITEM_SPOKEN_NAME_ID, MEDIA_VOICE_RECORD, "", ""), true);
}

// A non-null pSpokenNameRecord marks the import as one of the spoken name, whose item may have to
// be created first. Returns -1 when no file was chosen and 1 when the import was refused or
// failed.
int QvWinApp::ImportItem(QvUserApp& rApp, qvl::QvItemRecord& rItem, bool bFax, QvSoftRec* pSpokenNameRecord)
{
    if (RefusedOffline(m_bOffline))
        return 1;
    // The dialog reads this buffer as the initial file name, so it must start out empty.
    char path[260] = {};
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    // The filter list must end in two null characters: the literal writes one and the compiler
    // adds the other.
    ofn.lpstrFilter = bFax ? "TIF File (*.TIF)\0*.tif\0" : "WAV File (*.WAV)\0*.wav\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrDefExt = bFax ? "TIF" : "WAV";
    ofn.lpstrTitle = bFax ? "Import fax item" : "Import voice item";
    // OFN_NOCHANGEDIR keeps browsing from changing the process's current directory.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&ofn))
        return -1;
    SetWaitCursor();
    // Done only once a file is chosen, so cancelling the dialog creates no item. The import goes
    // on even if the creation fails.
    if (pSpokenNameRecord != nullptr && !rApp.IsSpokenNameRecorded() && rApp.CreateSpokenNameItem(*this) == 0)
        ShowSpokenName(rApp, pSpokenNameRecord);
    const int nResult = bFax ? qvl::QvImportFaxItem(1, rApp.GetInt(UA_ID), &rItem, path)
                             : qvl::QvImportVoiceItem(1, rApp.GetInt(UA_ID), &rItem, path);
    SetArrowCursor();
    if (nResult != 0) {
        // An unsupported file gets a message for its format; other codes go through the space
        // check first.
        if (nResult == RESULT_UNSUPPORTED_INPUT)
            Tell(bFax ? IDS_ITEM_TIFF_UNSUPPORTED : IDS_ITEM_WAV_UNSUPPORTED);
        else
            TellServerFailure(nResult, bFax ? IDS_ITEM_IMPORT_FAX_FAILED : IDS_ITEM_IMPORT_VOICE_FAILED);
        return 1;
    }
    rApp.MarkModified();
    UpdateCommands();
    return 0;
}

int QvWinApp::ImportRecordItem(QvSoftRec* pRecord, UINT nNoAppMessage, int nMedia, bool bFax)
{
    QvUserApp* pApp = ActiveAppOrTell(nNoAppMessage);
    if (pApp == nullptr || pRecord == nullptr)
        return -1;
    qvl::QvItemRecord item = ItemRecordOf(*pRecord, nMedia);
    // The null says that this is no spoken name, so ImportItem creates no item for it.
    return ImportItem(*pApp, item, bFax, nullptr);
}

int QvWinApp::ImportVoiceItem(QvSoftRec* pRecord)
{
    return ImportRecordItem(pRecord, IDS_ITEM_NO_APP_IMPORT_VOICE, MEDIA_VOICE_RECORD, false);
}

int QvWinApp::ImportFaxItem(QvSoftRec* pRecord)
{
    return ImportRecordItem(pRecord, IDS_ITEM_NO_APP_IMPORT_FAX, MEDIA_FAX_RECORD, true);
}

// The confirmation voice is a WAV stored with the fax document's media.
int QvWinApp::ImportFaxConfirmationVoice(QvSoftRec* pRecord)
{
    // The media and bFax are independent: false here offers WAV files and calls QvImportVoiceItem,
    // while the item keeps the fax media.
    return ImportRecordItem(pRecord, IDS_ITEM_NO_APP_IMPORT_VOICE, MEDIA_FAX_RECORD, false);
}

int QvWinApp::ImportSpokenName(QvSoftRec* pRecord)
{
    QvUserApp* pApp = ActiveAppOrTell(IDS_ITEM_NO_APP_IMPORT_VOICE);
    if (pApp == nullptr)
        return -1;
    qvl::QvItemRecord item = MakeItemRecord(ITEM_SPOKEN_NAME_ID, MEDIA_VOICE_RECORD, "", "");
    // The application stands in for a missing record because ImportItem creates the item only for
    // a non-null pointer. ShowSpokenName then skips it, as there is no separate dialog record to
    // fill.
    return ImportItem(*pApp, item, false, pRecord != nullptr ? pRecord : pApp);
}

// Returns 1 when the user declines, and -1 when there is no application or record or when the
// clearing fails.
int QvWinApp::DeleteFaxConfirmationVoice(QvSoftRec* pRecord)
{
    QvUserApp* pApp = ActiveAppOrTell(IDS_ITEM_NO_APP_DELETE_FAX);
    if (pApp == nullptr || pRecord == nullptr)
        return -1;
    if (m_shell.Get<OptionServices>().IsOptionSet(OPTION_CONFIRM_DELETES)) {
        // No is the default: the voice leaves the server at once.
        QvArgList question(IDS_ITEM_CONFIRM_DELETE, "");
        // Any answer but Yes keeps the voice. The question comes before the wait cursor is set.
        if (ReportFault(IDS_ITEM_CONFIRM_DELETE, QV_SEV_QUESTION, QV_BTN_YESNO, QV_ANS_NO, &question, nullptr, 0,
                        __FILE__, __LINE__) != QV_ANS_YES)
            return 1;
    }
    SetWaitCursor();
    const int nResult = pApp->ClearFaxConfirmationVoice(*pRecord, *this);
    SetArrowCursor();
    UpdateCommands();
    return nResult == 0 ? 0 : -1;
}
