/*
 * Answers for services that are not available: most calls show a box naming the service and return
 * a failing value, which is -1, null or FALSE. A few calls do real work, namely the two editors,
 * which are forwarded, and the attached view, which is remembered. The clipboard and offline
 * queries give fixed answers without a box. Register puts one object behind six service interfaces
 * and Unregister clears them, so the object must live from one call to the other.
 */
#include "unbuilt/qvunbuilt.h"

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
    // Being a message box, this holds the caller until it is answered, so a service called in a
    // loop shows one box per call.
    UIMessageBoxRes(idText, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return -1;
}

// Shared by the four checks for a free name or id. Both flags come back FALSE, so the name and the
// id count as taken, and the -1 of NotAvailable is dropped in favour of 0.
int NoItemCheck(BOOL& rNameFree, BOOL& rIdFree)
{
    NotAvailable(IDS_SDO_NA_ITEMCHECK);
    rNameFree = FALSE;
    rIdFree = FALSE;
    return 0;
}

}  // namespace

// Null clears the entries, which is how Unregister works. An interface missing from this list is
// neither set nor cleared, so a new one has to be added here.
void QvUnbuiltServices::SetAll(QvUnbuiltServices* pServices)
{
    QvServices::SetAll<QvVirtualValueServices, QvRecordServices, QvDialogServices, QvListServices, QvItemServices,
                       QvBlockRecordServices>(pServices);
}

void QvUnbuiltServices::Register() { SetAll(this); }
// Clears all six entries without checking that they still point to this object.
void QvUnbuiltServices::Unregister() { SetAll(nullptr); }

// The record is left untouched in this whole group; the -1 is the only result.
int QvUnbuiltServices::RecordVoiceItem(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_RECORDVOICE); }
int QvUnbuiltServices::ImportVoiceItem(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_IMPORTVOICE); }
int QvUnbuiltServices::ImportFaxItem(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_IMPORTFAX); }
int QvUnbuiltServices::RecordFaxConfirmationVoice(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_RECORDCONFIRM); }
int QvUnbuiltServices::ImportFaxConfirmationVoice(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_IMPORTCONFIRM); }
int QvUnbuiltServices::RecordSpokenName(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_RECORDSPOKEN); }
int QvUnbuiltServices::ImportSpokenName(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_IMPORTSPOKEN); }
int QvUnbuiltServices::DeleteFaxConfirmationVoice(QvSoftRec*) { return NotAvailable(IDS_SDO_NA_DELETECONFIRM); }

// Answered without a box, as is the password length, where 0 sets no minimum.
bool QvUnbuiltServices::IsOffline() { return true; }
int QvUnbuiltServices::GetMinPasswordLength() { return 0; }

// The makers of data links show their box and return null, so a caller has to test the pointer
// before using it.
QvSoftRecDataLink* QvUnbuiltServices::MakeUserApp(const char*)
{
    NotAvailable(IDS_SDO_NA_APPRECORD);
    return nullptr;
}
QvSoftRecDataLink* QvUnbuiltServices::MakeVoiceItem()
{
    NotAvailable(IDS_SDO_NA_VOICERECORD);
    return nullptr;
}
QvSoftRecDataLink* QvUnbuiltServices::MakeFaxItem()
{
    NotAvailable(IDS_SDO_NA_FAXRECORD);
    return nullptr;
}
QvSoftRecDataLink* QvUnbuiltServices::MakeResPermItem()
{
    NotAvailable(IDS_SDO_NA_LISTRECORD);
    return nullptr;
}
// The editors need no session: this call and the next go straight to the dialog code and return
// its result.
int QvUnbuiltServices::EditInDialog(QvSoftRec& rRecord, WORD wDlgDefId, WORD wHelpId)
{
    return QvEditInDialog(rRecord, wDlgDefId, wHelpId);
}
int QvUnbuiltServices::EditInPropertySheet(QvSoftRec& rRecord) { return QvEditInPropertySheet(rRecord); }

void QvUnbuiltServices::ShowHelp(WORD) { NotAvailable(IDS_SDO_NA_HELP); }

// Holds one window at a time. With A attached, attaching B first detaches A; attaching null leaves
// no view.
void QvUnbuiltServices::AttachView(HWND hWnd)
{
    if (m_hAttachedView != nullptr)
        DetachView(m_hAttachedView);
    m_hAttachedView = hWnd;
}

// Empties the single slot whichever window is passed.
void QvUnbuiltServices::DetachView(HWND) { m_hAttachedView = nullptr; }

bool QvUnbuiltServices::HasAttachedView() { return m_hAttachedView != nullptr; }

// The value is not written to, so after FALSE the caller must not expect a list in it.
BOOL QvUnbuiltServices::GetListData(WORD, QvFieldValue&)
{
    NotAvailable(IDS_SDO_NA_LISTS);
    return FALSE;
}

void QvUnbuiltServices::RefreshListData(WORD) { NotAvailable(IDS_SDO_NA_REFRESHLIST); }
void QvUnbuiltServices::PumpListData(WORD, void*) { NotAvailable(IDS_SDO_NA_PUMPLIST); }

// Null here means that there is no active application, and the two record makers below fail in the
// same way.
QvSoftRec* QvUnbuiltServices::GetActiveUserApp()
{
    NotAvailable(IDS_SDO_NA_ACTIVEAPP);
    return nullptr;
}
QvSoftRec* QvUnbuiltServices::CreateVoiceItemRecord()
{
    NotAvailable(IDS_SDO_NA_NEWVOICE);
    return nullptr;
}
QvSoftRec* QvUnbuiltServices::CreateFaxItemRecord()
{
    NotAvailable(IDS_SDO_NA_NEWFAX);
    return nullptr;
}

// The name and id are not looked at; the answer is the same for every item.
int QvUnbuiltServices::IsVoiceItemFree(const char*, int, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}
int QvUnbuiltServices::IsVoiceItemRecordFree(QvSoftRec*, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}
int QvUnbuiltServices::IsFaxItemFree(const char*, int, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}
int QvUnbuiltServices::IsFaxItemRecordFree(QvSoftRec*, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}

int QvUnbuiltServices::CopyVoiceItem(QvSoftRec*, BOOL, BOOL) { return NotAvailable(IDS_SDO_NA_COPYVOICE); }
int QvUnbuiltServices::CopyFaxItem(QvSoftRec*, BOOL, BOOL) { return NotAvailable(IDS_SDO_NA_COPYFAX); }
int QvUnbuiltServices::PasteVoiceItems(QvConflictResolver*) { return NotAvailable(IDS_SDO_NA_PASTEVOICE); }
int QvUnbuiltServices::PasteFaxItems(QvConflictResolver*) { return NotAvailable(IDS_SDO_NA_PASTEFAX); }
// The three clipboards report themselves empty without a box, so asking about them does not
// interrupt the user, while the copy and paste calls above do show one.
bool QvUnbuiltServices::IsBlockClipEmpty() { return true; }
bool QvUnbuiltServices::IsVoiceClipEmpty() { return true; }
bool QvUnbuiltServices::IsFaxClipEmpty() { return true; }
bool QvUnbuiltServices::IsClipFromActiveApp() { return false; }

QvConflictResolver* QvUnbuiltServices::MakeConflictResolver()
{
    NotAvailable(IDS_SDO_NA_RESOLVER);
    return nullptr;
}

// Adding and releasing share one text for each kind of item, and no count is kept, so the calls
// need not be paired.
void QvUnbuiltServices::AddVoiceItemRef(int) { NotAvailable(IDS_SDO_NA_VOICEREFS); }
void QvUnbuiltServices::ReleaseVoiceItemRef(int) { NotAvailable(IDS_SDO_NA_VOICEREFS); }
void QvUnbuiltServices::AddFaxItemRef(int) { NotAvailable(IDS_SDO_NA_FAXREFS); }
void QvUnbuiltServices::ReleaseFaxItemRef(int) { NotAvailable(IDS_SDO_NA_FAXREFS); }
void QvUnbuiltServices::AddResPermList(long) { NotAvailable(IDS_SDO_NA_USEDLISTS); }
void QvUnbuiltServices::RemoveResPermList(long) { NotAvailable(IDS_SDO_NA_USEDLISTS); }
void QvUnbuiltServices::UpdateResPermUsed() { NotAvailable(IDS_SDO_NA_SENDLISTS); }
int QvUnbuiltServices::CopyVoiceItemById(int, int, int) { return NotAvailable(IDS_SDO_NA_COPYVOICE); }
int QvUnbuiltServices::CopyFaxItemById(int, int, int) { return NotAvailable(IDS_SDO_NA_COPYFAX); }
int QvUnbuiltServices::CopyResPermListById(long, int) { return NotAvailable(IDS_SDO_NA_COPYLIST); }

// The server record and both searches below show the same text, as all of them depend on the
// server's lists.
QvSoftRec* QvUnbuiltServices::GetServerRec(int)
{
    NotAvailable(IDS_SDO_NA_SERVERLISTS);
    return nullptr;
}
// Silent because GetServerRec gave out null and there is nothing to release; a box here would be a
// second one for the same request.
void QvUnbuiltServices::ReleaseServerRec() {}
// The -1 of NotAvailable also reads as an index that was not found.
int QvUnbuiltServices::FindResPermList(long) { return NotAvailable(IDS_SDO_NA_SERVERLISTS); }
int QvUnbuiltServices::FindLanguage(long) { return NotAvailable(IDS_SDO_NA_SERVERLISTS); }
void QvUnbuiltServices::VerifyLanguageBlocks() { NotAvailable(IDS_SDO_NA_LANGUAGEBLOCKS); }
