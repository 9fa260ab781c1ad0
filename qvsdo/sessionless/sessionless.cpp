/*
 * Stands in for the services that normally come from a session, so that code using records and
 * dialogs can run without one. Registering the object hands the same pointer to six service
 * interfaces, and unregistering passes nullptr for those six. Most operations show a box naming
 * the missing service and then answer with a failure value: -1, FALSE or nullptr. Plain state
 * queries answer quietly with fixed values, while editing a record is forwarded to the real dialog
 * functions. The only state used here is the handle of the attached view.
 */
#include "sessionless/qvsessionless.h"

#include "dialogs/qvsoftdlg.h"
#include "dialogs/qvsoftpsh.h"
#include "qvmsgbox.h"
#include "qvservice.h"
#include "reader/qvsdoid.h"

namespace {

// The box that says which service is missing; -1 as the answer of those that
// give a number.
int NotAvailable(UINT idText)
{
    // The result of the box is dropped, since OK is its only button. The constant -1 lets a
    // one-line method show the box and fail in a single return statement.
    UIMessageBoxRes(idText, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return -1;
}

// Drops the -1 of NotAvailable and returns 0 instead, so callers must look at the flags. Both are
// always written: a caller that enters with TRUE and TRUE leaves with FALSE and FALSE, meaning
// neither name nor ID is reported as free.
int NoItemCheck(BOOL& rNameFree, BOOL& rIdFree)
{
    NotAvailable(IDS_SDO_NA_ITEMCHECK);
    rNameFree = FALSE;
    rIdFree = FALSE;
    return 0;
}

}  // namespace

// Register and Unregister share this one list of interfaces, so an interface added here is both
// set and cleared. One left out would not be reached by either call.
void QvSessionlessServices::SetAll(QvSessionlessServices* pServices)
{
    QvServices::SetAll<QvVirtualValueServices, QvRecordServices, QvDialogServices, QvListServices, QvItemServices,
                       QvBlockRecordServices>(pServices);
}

// Passes on the bare pointer to this object, which therefore has to stay alive until Unregister.
void QvSessionlessServices::Register() { SetAll(this); }
void QvSessionlessServices::Unregister() { SetAll(nullptr); }

int QvSessionlessServices::RecordVoiceItem(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_RECORDVOICE); }
int QvSessionlessServices::ImportVoiceItem(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_IMPORTVOICE); }
int QvSessionlessServices::ImportFaxItem(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_IMPORTFAX); }
int QvSessionlessServices::RecordFaxConfirmationVoice(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_RECORDCONFIRM); }
int QvSessionlessServices::ImportFaxConfirmationVoice(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_IMPORTCONFIRM); }
int QvSessionlessServices::RecordSpokenName(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_RECORDSPOKEN); }
int QvSessionlessServices::ImportSpokenName(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_IMPORTSPOKEN); }
int QvSessionlessServices::DeleteFaxConfirmationVoice(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_DELETECONFIRM); }

// Answered without a box, as is the password length below.
bool QvSessionlessServices::IsOffline() { return true; }
int QvSessionlessServices::GetMinPasswordLength() { return 0; }

// The argument is ignored and the answer is nullptr whatever it holds, so callers must test the
// result before using it. The other Make methods fail the same way.
QvSoftRecDataLink* QvSessionlessServices::MakeUserApp(const char*)
{
    NotAvailable(IDS_SDO_NA_APPRECORD);
    return nullptr;
}
QvSoftRecDataLink* QvSessionlessServices::MakeVoiceItem()
{
    NotAvailable(IDS_SDO_NA_VOICERECORD);
    return nullptr;
}
QvSoftRecDataLink* QvSessionlessServices::MakeFaxItem()
{
    NotAvailable(IDS_SDO_NA_FAXRECORD);
    return nullptr;
}
QvSoftRecDataLink* QvSessionlessServices::MakeResPermItem()
{
    NotAvailable(IDS_SDO_NA_LISTRECORD);
    return nullptr;
}
// Editing needs no session: the call goes straight to the dialog function and its result comes
// back unchanged.
int QvSessionlessServices::EditInDialog(QvSoftRec& rRecord, WORD wDlgDefId, WORD wHelpId)
{
    return QvEditInDialog(rRecord, wDlgDefId, wHelpId);
}
int QvSessionlessServices::EditInPropertySheet(QvSoftRec& rRecord) { return QvEditInPropertySheet(rRecord); }

void QvSessionlessServices::ShowHelp(WORD) { NotAvailable(IDS_SDO_NA_HELP); }

// Holds one view at a time. With view A attached, attaching B first detaches A and then stores B.
void QvSessionlessServices::AttachView(HWND hWnd)
{
    if (m_hAttachedView != nullptr)
        DetachView(m_hAttachedView);
    m_hAttachedView = hWnd;
}

// The handle passed in is not compared with the stored one, so a call with any handle leaves no
// view attached.
void QvSessionlessServices::DetachView(HWND) { m_hAttachedView = nullptr; }

bool QvSessionlessServices::HasAttachedView() { return m_hAttachedView != nullptr; }

// The value is left untouched, so FALSE is the caller's only sign that it holds no list data.
BOOL QvSessionlessServices::GetListData(WORD, QvFieldValue&)
{
    NotAvailable(IDS_SDO_NA_LISTS);
    return FALSE;
}

void QvSessionlessServices::RefreshListData(WORD) { NotAvailable(IDS_SDO_NA_REFRESHLIST); }
void QvSessionlessServices::PumpListData(WORD, void*) { NotAvailable(IDS_SDO_NA_PUMPLIST); }

QvSoftRec* QvSessionlessServices::GetActiveUserApp()
{
    NotAvailable(IDS_SDO_NA_ACTIVEAPP);
    return nullptr;
}
QvSoftRec* QvSessionlessServices::CreateVoiceItemRecord()
{
    NotAvailable(IDS_SDO_NA_NEWVOICE);
    return nullptr;
}
QvSoftRec* QvSessionlessServices::CreateFaxItemRecord()
{
    NotAvailable(IDS_SDO_NA_NEWFAX);
    return nullptr;
}

// The four checks ignore the item they are asked about and share one answer through NoItemCheck.
int QvSessionlessServices::IsVoiceItemFree(const char*, int, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}
int QvSessionlessServices::IsVoiceItemRecordFree(QvSoftRec*, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}
int QvSessionlessServices::IsFaxItemFree(const char*, int, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}
int QvSessionlessServices::IsFaxItemRecordFree(QvSoftRec*, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}

int QvSessionlessServices::CopyVoiceItem(QvSoftRec*, BOOL, BOOL) { return NotAvailable(IDS_SDO_NA_COPYVOICE); }
int QvSessionlessServices::CopyFaxItem(QvSoftRec*, BOOL, BOOL) { return NotAvailable(IDS_SDO_NA_COPYFAX); }
int QvSessionlessServices::PasteVoiceItems(QvConflictResolver*) { return NotAvailable(IDS_SDO_NA_PASTEVOICE); }
int QvSessionlessServices::PasteFaxItems(QvConflictResolver*) { return NotAvailable(IDS_SDO_NA_PASTEFAX); }
// This count and the clipboard queries below give fixed answers without a box, so they can be
// asked repeatedly without interrupting the user.
int QvSessionlessServices::CountItemUses(BOOL, int) { return 0; }
bool QvSessionlessServices::IsBlockClipEmpty() { return true; }
bool QvSessionlessServices::IsVoiceClipEmpty() { return true; }
bool QvSessionlessServices::IsFaxClipEmpty() { return true; }
bool QvSessionlessServices::IsClipFromActiveApp() { return false; }

QvConflictResolver* QvSessionlessServices::MakeConflictResolver()
{
    NotAvailable(IDS_SDO_NA_RESOLVER);
    return nullptr;
}

// Adding and releasing use the same text, so a matched pair of calls shows the same box twice.
void QvSessionlessServices::AddVoiceItemRef(int) { NotAvailable(IDS_SDO_NA_VOICEREFS); }
void QvSessionlessServices::ReleaseVoiceItemRef(int) { NotAvailable(IDS_SDO_NA_VOICEREFS); }
void QvSessionlessServices::AddFaxItemRef(int) { NotAvailable(IDS_SDO_NA_FAXREFS); }
void QvSessionlessServices::ReleaseFaxItemRef(int) { NotAvailable(IDS_SDO_NA_FAXREFS); }
void QvSessionlessServices::AddResPermList(long) { NotAvailable(IDS_SDO_NA_USEDLISTS); }
void QvSessionlessServices::RemoveResPermList(long) { NotAvailable(IDS_SDO_NA_USEDLISTS); }
void QvSessionlessServices::UpdateResPermUsed() { NotAvailable(IDS_SDO_NA_SENDLISTS); }
int QvSessionlessServices::CopyVoiceItemById(int, int, int) { return NotAvailable(IDS_SDO_NA_COPYVOICE); }
int QvSessionlessServices::CopyFaxItemById(int, int, int) { return NotAvailable(IDS_SDO_NA_COPYFAX); }
int QvSessionlessServices::CopyResPermListById(long, int) { return NotAvailable(IDS_SDO_NA_COPYLIST); }

QvSoftRec* QvSessionlessServices::GetServerRec(int)
{
    NotAvailable(IDS_SDO_NA_SERVERLISTS);
    return nullptr;
}
// Empty because GetServerRec only gives out nullptr. A get and release pair thus shows one box,
// not two.
void QvSessionlessServices::ReleaseServerRec() {}
int QvSessionlessServices::FindResPermList(long) { return NotAvailable(IDS_SDO_NA_SERVERLISTS); }
int QvSessionlessServices::FindLanguage(long) { return NotAvailable(IDS_SDO_NA_SERVERLISTS); }
void QvSessionlessServices::VerifyLanguageBlocks() { NotAvailable(IDS_SDO_NA_LANGUAGEBLOCKS); }
