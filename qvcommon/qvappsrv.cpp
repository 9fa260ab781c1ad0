/*
 * Gives the default answers of the application services. An operation that cannot be done names
 * itself in a message box through NotAvailable and then returns a failure value that fits its
 * result type, such as -1, null or FALSE. A few queries and the attached view's handle are
 * answered quietly instead. The static Set, Get and IsSet keep the one current services object,
 * and Set has to run before the first Get.
 */
#include "qvappsrv.h"

#include "qvcheck.h"
#include "qvmsgbox.h"

namespace {
// Not owned: nothing here deletes the object, so it must outlive its registration. Null until the
// first Set, and again after a Set with null.
QvAppServices* s_services = nullptr;

// The phrase becomes the subject of the sentence, so it has to be able to begin one: "The help"
// gives "The help is not available in this version." The -1 lets an operation with an int result
// report and fail in one return statement; the others ignore it.
int NotAvailable(const char* what)
{
    UIMessageBox("%s is not available in this version.", nullptr, MB_OK | MB_ICONEXCLAMATION, what);
    return -1;
}
}  // namespace

// Answered without a box, as are the clip queries further down.
bool QvAppServices::IsOffline() { return true; }
int QvAppServices::GetMinPasswordLength() { return 0; }
int QvAppServices::RecordVoiceItem(QvSoftRec*) { return NotAvailable("Recording a voice item"); }
int QvAppServices::ImportVoiceItem(QvSoftRec*) { return NotAvailable("Importing a voice item"); }
int QvAppServices::ImportFaxItem(QvSoftRec*) { return NotAvailable("Importing a fax item"); }
int QvAppServices::RecordFaxConfirmationVoice(QvSoftRec*) { return NotAvailable("Recording a confirmation voice"); }
int QvAppServices::ImportFaxConfirmationVoice(QvSoftRec*) { return NotAvailable("Importing a confirmation voice"); }
int QvAppServices::RecordSpokenName(QvSoftRec*) { return NotAvailable("Recording the spoken name"); }
int QvAppServices::ImportSpokenName(QvSoftRec*) { return NotAvailable("Importing the spoken name"); }
int QvAppServices::DeleteFaxConfirmationVoice(QvSoftRec*) { return NotAvailable("Deleting a confirmation voice"); }
// The record makers return null after the box, so a caller has to test the pointer before using
// it.
QvSoftRecDataLink* QvAppServices::MakeUserApp(const char*)
{
    NotAvailable("An application record");
    return nullptr;
}
QvSoftRecDataLink* QvAppServices::MakeVoiceItem()
{
    NotAvailable("A voice item record");
    return nullptr;
}
QvSoftRecDataLink* QvAppServices::MakeFaxItem()
{
    NotAvailable("A fax item record");
    return nullptr;
}
QvSoftRecDataLink* QvAppServices::MakeResPermItem()
{
    NotAvailable("A restriction/permission list record");
    return nullptr;
}

void QvAppServices::ShowHelp(WORD) { NotAvailable("The help"); }

void QvAppServices::AttachView(HWND hWnd)
{
    // One view at a time: the attached one goes through DetachView before its handle is replaced,
    // even when the same handle is attached again.
    if (m_hAttachedView != nullptr)
        DetachView(m_hAttachedView);
    m_hAttachedView = hWnd;
}

// The handle passed in is not compared: whichever view is attached is forgotten.
void QvAppServices::DetachView(HWND) { m_hAttachedView = nullptr; }

bool QvAppServices::HasAttachedView() { return m_hAttachedView != nullptr; }

// The field value stays as the caller passed it; only the FALSE tells that nothing was read.
BOOL QvAppServices::GetListData(WORD, QvFieldValue&)
{
    NotAvailable("Reading the session's lists");
    return FALSE;
}

void QvAppServices::RefreshListData(WORD) { NotAvailable("Refreshing the server's application list"); }

void QvAppServices::PumpListData(WORD, void*) { NotAvailable("Fetching more of the server's application list"); }

QvSoftRec* QvAppServices::GetActiveUserApp()
{
    NotAvailable("The active application");
    return nullptr;
}

QvSoftRec* QvAppServices::CreateVoiceItemRecord()
{
    NotAvailable("A new voice item");
    return nullptr;
}

QvSoftRec* QvAppServices::CreateFaxItemRecord()
{
    NotAvailable("A new fax item");
    return nullptr;
}

namespace {
// Shared by the four item checks below. Both flags are set to FALSE whatever they held before, so
// a caller reading them takes neither the name nor the ID as free. The result is 0, not the -1 of
// NotAvailable: the refusal shows in the flags.
int NoItemCheck(BOOL& rNameFree, BOOL& rIdFree)
{
    NotAvailable("Checking an item's name and ID");
    rNameFree = FALSE;
    rIdFree = FALSE;
    return 0;
}
}  // namespace

int QvAppServices::IsVoiceItemFree(const char*, int, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}
int QvAppServices::IsVoiceItemRecordFree(QvSoftRec*, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}
int QvAppServices::IsFaxItemFree(const char*, int, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}
int QvAppServices::IsFaxItemRecordFree(QvSoftRec*, BOOL& rNameFree, BOOL& rIdFree)
{
    return NoItemCheck(rNameFree, rIdFree);
}
int QvAppServices::CopyVoiceItem(QvSoftRec*, BOOL, BOOL) { return NotAvailable("Copying a voice item"); }
int QvAppServices::CopyFaxItem(QvSoftRec*, BOOL, BOOL) { return NotAvailable("Copying a fax item"); }
int QvAppServices::PasteVoiceItems(TConflictResolveObj*) { return NotAvailable("Pasting voice items"); }
int QvAppServices::PasteFaxItems(TConflictResolveObj*) { return NotAvailable("Pasting fax items"); }
// Empty clips agree with the paste operations above, which refuse: a caller that asks first finds
// nothing to paste, and no box appears.
bool QvAppServices::IsBlockClipEmpty() { return true; }
bool QvAppServices::IsVoiceClipEmpty() { return true; }
bool QvAppServices::IsFaxClipEmpty() { return true; }
bool QvAppServices::IsClipFromActiveApp() { return false; }

TConflictResolveObj* QvAppServices::MakeConflictResolver()
{
    NotAvailable("Resolving the paste's name conflicts");
    return nullptr;
}

void QvAppServices::Set(QvAppServices* services)
{
    s_services = services;
}

QvAppServices& QvAppServices::Get()
{
    // A call before Set is a programming error; IsSet is the way to ask without this check.
    QV_CHECK(s_services != nullptr);
    return *s_services;
}

bool QvAppServices::IsSet()
{
    return s_services != nullptr;
}

// ---- Block records' references, clip copies and server lists

void QvAppServices::AddVoiceItemRef(int) { NotAvailable("Counting voice item references"); }
void QvAppServices::ReleaseVoiceItemRef(int) { NotAvailable("Counting voice item references"); }
void QvAppServices::AddFaxItemRef(int) { NotAvailable("Counting fax item references"); }
void QvAppServices::ReleaseFaxItemRef(int) { NotAvailable("Counting fax item references"); }
void QvAppServices::AddResPermList(long) { NotAvailable("Keeping the used restriction/permission lists"); }
void QvAppServices::RemoveResPermList(long) { NotAvailable("Keeping the used restriction/permission lists"); }
void QvAppServices::UpdateResPermUsed() { NotAvailable("Sending the used restriction/permission lists"); }
int QvAppServices::CopyVoiceItemById(int, int, int) { return NotAvailable("Copying a voice item"); }
int QvAppServices::CopyFaxItemById(int, int, int) { return NotAvailable("Copying a fax item"); }
int QvAppServices::CopyResPermListById(long, int) { return NotAvailable("Copying a restriction/permission list"); }
QvSoftRec* QvAppServices::GetServerRec(int)
{
    NotAvailable("The server's lists");
    return nullptr;
}
// Silent, because GetServerRec handed out null and there is nothing to give back: a get and its
// release show one box, not two.
void QvAppServices::ReleaseServerRec() {}
int QvAppServices::FindResPermList(long) { return NotAvailable("The server's lists"); }
int QvAppServices::FindLanguage(long) { return NotAvailable("The server's lists"); }
void QvAppServices::VerifyLanguageBlocks() { NotAvailable("Checking the Language Select blocks"); }
