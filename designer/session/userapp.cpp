// The application record: its defaults, its conversions to and from the
// server's application record and the program's copy, and the queries the
// command states ask of the active page window.
#include "session/userapp.h"

#include "editor/editorshell.h"
#include "session/svrrec.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "canvas/lists.h"
#include "canvas/objchild.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "qvlocnam.h"
#include "qvvif.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"

// Holds an application's properties as the fields of one soft record and moves them between the
// server's QvAppRecord and the program's ApplicationProperties. Flags travel as the texts "Yes"
// and "No", while the eight stored password bytes stay outside the fields in m_storedPassword,
// which all four conversions share. Applied fields arrive in ApplyField, which marks the bound
// program modified, commits the record lists and gives the design file its new name. SetProgram
// must have bound a program before StoreInProgram, LoadFromProgram, IsModified or MarkModified
// run. The page window queries start from the shell and answer 0 or false without one.
const char kPasswordPlaceholder[] = "~~~~~~~~~~~~~~~~~~";
static_assert(sizeof(kPasswordPlaceholder) == 19, "the placeholder is 18 characters");

namespace {

// asctime's layout, bounded: out-of-range fields of a server's time give
// "?" in place of a name and never read outside the tables.
CString TimeText(const qvl::QvTime& t)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* day = t.tm_wday >= 0 && t.tm_wday < 7 ? kDays[t.tm_wday] : "???";
    const char* month = t.tm_mon >= 0 && t.tm_mon < 12 ? kMonths[t.tm_mon] : "???";
    char text[64];
    // Weekday 2, month 2, day 5, 09:07:03 and year 124 give "Tue Mar  5 09:07:03 2024" and a
    // newline, which stays in the text. The blank between month and day comes from the width of
    // %3d, so the format has none there.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", day, month, static_cast<int>(t.tm_mday),
                  static_cast<int>(t.tm_hour), static_cast<int>(t.tm_min), static_cast<int>(t.tm_sec),
                  1900 + static_cast<int>(t.tm_year));
    return CString(text);
}

// When localtime fails the zeroed fields are used as they are, which reads "Sun Jan  0 00:00:00
// 1900".
CString NowText()
{
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    if (std::tm* p = std::localtime(&now))
        local = *p;
    qvl::QvTime t = {local.tm_sec, local.tm_min, local.tm_hour, local.tm_mday, local.tm_mon,
                local.tm_year, local.tm_wday, local.tm_yday, local.tm_isdst};
    return TimeText(t);
}

// A text field of a server record, which need not be terminated.
template <size_t N>
CString Bounded(const char (&field)[N])
{
    // strnlen stops at the field's end, so a field filled to its last byte gives all N characters;
    // the std::string then supplies the terminator that the CString needs.
    return CString(std::string(field, strnlen(field, N)).c_str());
}

// The counterpart of Bounded: lstrcpynA writes at most N - 1 characters and a terminator, so a
// longer text is cut without notice. N comes from the array type, hence a plain pointer does not
// compile here.
template <size_t N>
void CopyTo(char (&field)[N], const CString& text)
{
    lstrcpynA(field, text, static_cast<int>(N));
}

// Whichever of the two separators stands later ends the folder part. The extension is looked for
// only after the folder is gone, so a dot in a folder name does no harm: "C:\a.b\menu.v2.ed" gives
// "menu.v2". Null gives "", and so does a name like ".ed".
CString BaseName(const char* lpszPath)
{
    const char* p = lpszPath != nullptr ? lpszPath : "";
    const char* slash = std::strrchr(p, '\\');
    const char* slash2 = std::strrchr(p, '/');
    if (slash2 != nullptr && (slash == nullptr || slash2 > slash))
        slash = slash2;
    if (slash != nullptr)
        p = slash + 1;
    std::string name(p);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return CString(name.c_str());
}

}  // namespace

// Both ends count as valid. The 0 that SetDefaults puts into "ID" fails, so a record that has no
// ID yet can be told by this test.
bool IsValidApplicationID(long nId)
{
    return nId >= 1000 && nId <= 49999;
}

// The program is still null during construction, so a field applied here marks nothing modified
// and renames no file.
QvUserApp::QvUserApp(ShellServices* pShell, const char* lpszNameOrPath) : QvSoftRecDataLink(22004), m_pShell(pShell)
{
    SetDefaults(BaseName(lpszNameOrPath));
    VerifyAndApply();
}

// Defaults go in first because a list entry carries only part of the fields. No shell is set, so
// ActiveCanvas finds nothing for such a record.
QvUserApp::QvUserApp(const QvAppListEntry& rEntry) : QvSoftRecDataLink(22004)
{
    SetDefaults("");
    SetInt(UA_CUSTOMER, rEntry.customerId);
    SetInt(UA_ID, rEntry.applicationId);
    SetText(UA_NAME, Bounded(rEntry.name), 0);
    SetText(UA_DESCRIPTION, Bounded(rEntry.description), 0);
    SetText(UA_LOCKING_PC, Bounded(rEntry.lockingPc), 0);
    SetText(UA_LOCKING_USER, Bounded(rEntry.lockingUser), 0);
    SetText(UA_LOCKING_TIME, TimeText(rEntry.lockingTime), 0);
    // The modification number arrives in the entry's member named reserved.
    SetInt(UA_MODIFICATION, rEntry.reserved);
    SetInt(UA_VOLUME, rEntry.volumeId);
    VerifyAndApply();
}

QvUserApp::~QvUserApp() = default;

void QvUserApp::SetDefaults(const char* lpszName)
{
    SetInt(UA_CUSTOMER, 1);
    SetInt(UA_ID, 0);
    SetText(UA_NAME, lpszName, 0);
    SetInt(UA_VOLUME, 1);
    // With the placeholder in the field, ToAppRecord sends the bytes of m_storedPassword, which
    // are zero until a record or a program is loaded.
    SetText(UA_PASSWORD, kPasswordPlaceholder, 0);
    SetText(UA_PASSWORD_CONFIRM, kPasswordPlaceholder, 0);
    // These flags need an explicit "No": IsYes takes every other text, the empty one included, as
    // yes.
    for (WORD id : {UA_SPOKEN_RECORDED, UA_VERF_FAX_MODIFIABLE, UA_PASSWORD_NEEDED, UA_MONITOR_THRU_DIAL,
                    UA_ENFORCE_DIAL, UA_EXPORTED, UA_COMPLETE, UA_FAX_CONFIRM_MODIFIABLE, UA_VISIBLE})
        SetYes(id, false);
}

CString QvUserApp::GetText(WORD wFieldId)
{
    return QvFieldValue(wFieldId, this).AsText();
}

long QvUserApp::GetInt(WORD wFieldId)
{
    return QvFieldValue(wFieldId, this).AsInt32();
}

// The comparison is with the exact text "No" and minds case, so "no" or an empty text counts as
// yes. SetYes writes the two spellings this relies on.
bool QvUserApp::IsYes(WORD wFieldId)
{
    return QvFieldValue(wFieldId, this).AsText().Compare("No") != 0;
}

// The length argument is not used: a text enters the field uncut and is shortened only when CopyTo
// puts it into a fixed array. Null is stored as "".
void QvUserApp::SetText(WORD wFieldId, const char* lpszText, size_t)
{
    QvFieldValue(wFieldId, this).AssignText(CString(lpszText != nullptr ? lpszText : ""));
}

void QvUserApp::SetInt(WORD wFieldId, long nValue)
{
    QvFieldValue(wFieldId, this).AssignInt32(nValue);
}

void QvUserApp::SetYes(WORD wFieldId, bool bYes)
{
    QvFieldValue(wFieldId, this).AssignText(CString(bYes ? "Yes" : "No"));
}

// Overwrites the fields from the record and then applies them. The customer is set to 1 whatever
// the record holds, and a password typed but not yet sent is replaced by the placeholder.
void QvUserApp::FromAppRecord(const QvAppRecord& r)
{
    SetInt(UA_CUSTOMER, 1);
    SetInt(UA_ID, r.applicationId);
    SetInt(UA_VERSION, r.version);
    SetInt(UA_MEDIA_TYPE, r.mediaType);
    SetText(UA_DESCRIPTION, Bounded(r.description), 0);
    SetText(UA_NAME, Bounded(r.name), 0);
    // This flag, "Exported" and "Complete" are yes only for exactly 1; the other flags are yes for
    // any nonzero value. A 2 would thus read "No" here and "Yes" for the fax number's flag.
    SetYes(UA_SPOKEN_RECORDED, r.spokenNameRecorded == 1);
    SetText(UA_SPOKEN_NAME, Bounded(r.spokenName), 0);
    SetText(UA_VERF_FAX, Bounded(r.verfFaxNumber), 0);
    SetYes(UA_VERF_FAX_MODIFIABLE, r.verfFaxNumberModifiable != 0);
    SetText(UA_VERF_CONTACT, Bounded(r.verfContact), 0);
    SetYes(UA_PASSWORD_NEEDED, r.passwordNeeded != 0);
    SetText(UA_PASSWORD, kPasswordPlaceholder, 0);
    SetText(UA_PASSWORD_CONFIRM, kPasswordPlaceholder, 0);
    // The server's value stays: a save must not switch the monitoring off.
    SetYes(UA_MONITOR_THRU_DIAL, r.monitorThruDial != 0);
    SetText(UA_EXPANSION_DIGITS, Bounded(r.expansionDigits), 0);
    SetYes(UA_ENFORCE_DIAL, r.enforceDial != 0);
    SetYes(UA_EXPORTED, r.exported == 1);
    SetYes(UA_COMPLETE, r.complete == 1);
    SetYes(UA_FAX_CONFIRM_MODIFIABLE, r.faxConfirmModifiable != 0);
    SetText(UA_LOCKING_PC, Bounded(r.lockingPc), 0);
    SetText(UA_LOCKING_USER, Bounded(r.lockingUser), 0);
    // The time is this computer's clock at the moment of the call, unlike a list entry's, which
    // comes from the entry itself.
    SetText(UA_LOCKING_TIME, NowText(), 0);
    SetInt(UA_VOLUME, r.volumeId);
    SetInt(UA_PREVIOUS_VERSION, r.previousVersion);
    SetText(UA_RUN_PATH, Bounded(r.runFilePath), 0);
    SetText(UA_RLL_PATH, Bounded(r.rllFilePath), 0);
    SetText(UA_MISA_PATH, Bounded(r.misaFilePath), 0);
    SetYes(UA_VISIBLE, r.visible != 0);
    SetInt(UA_MODIFICATION, r.modificationNumber);
    SetText(UA_ED_PATH, Bounded(r.edFilePath), 0);
    // The password is kept as the server's bytes and never shown in a field, so that ToAppRecord
    // can return it unchanged when nobody types a new one.
    std::memcpy(m_storedPassword, r.password, sizeof m_storedPassword);
    VerifyAndApply();
}

// Clearing the whole record first means that a member not assigned below goes out as zero and that
// the text fields have no leftovers behind their terminators.
void QvUserApp::ToAppRecord(QvAppRecord& r)
{
    std::memset(&r, 0, sizeof r);
    r.customerId = 1;
    r.applicationId = GetInt(UA_ID);
    r.version = GetInt(UA_VERSION);
    r.mediaType = GetInt(UA_MEDIA_TYPE);
    CopyTo(r.description, GetText(UA_DESCRIPTION));
    CopyTo(r.name, GetText(UA_NAME));
    r.spokenNameRecorded = IsYes(UA_SPOKEN_RECORDED) ? 1 : 0;
    CopyTo(r.spokenName, GetText(UA_SPOKEN_NAME));
    CopyTo(r.verfFaxNumber, GetText(UA_VERF_FAX));
    r.verfFaxNumberModifiable = IsYes(UA_VERF_FAX_MODIFIABLE) ? 1 : 0;
    CopyTo(r.verfContact, GetText(UA_VERF_CONTACT));
    r.passwordNeeded = IsYes(UA_PASSWORD_NEEDED) ? 1 : 0;
    // The stored bytes go in first and are replaced only when a password is needed and the field
    // differs from the placeholder. With "1234" typed and "Yes" set, the encrypted form is sent;
    // with "No" set, the typed text is ignored. An emptied field also differs from the placeholder
    // and goes to the encryption. m_storedPassword itself does not change here; FromAppRecord
    // renews it from a server record.
    std::memcpy(r.password, m_storedPassword, sizeof r.password);
    const CString password = GetText(UA_PASSWORD);
    if (r.passwordNeeded && password.Compare(kPasswordPlaceholder) != 0) {
        unsigned char encrypted[8] = {};
        // A password the library cannot encrypt leaves the stored one.
        if (QvEncryptString(password, encrypted) == 0)
            std::memcpy(r.password, encrypted, sizeof r.password);
    }
    r.monitorThruDial = IsYes(UA_MONITOR_THRU_DIAL) ? 1 : 0;
    CopyTo(r.expansionDigits, GetText(UA_EXPANSION_DIGITS));
    r.enforceDial = IsYes(UA_ENFORCE_DIAL) ? 1 : 0;
    r.exported = IsYes(UA_EXPORTED) ? 1 : 0;
    r.complete = IsYes(UA_COMPLETE) ? 1 : 0;
    r.faxConfirmModifiable = IsYes(UA_FAX_CONFIRM_MODIFIABLE) ? 1 : 0;
    CopyTo(r.lockingPc, GetText(UA_LOCKING_PC));
    CopyTo(r.lockingUser, GetText(UA_LOCKING_USER));
    r.volumeId = GetInt(UA_VOLUME);
    r.previousVersion = GetInt(UA_PREVIOUS_VERSION);
    CopyTo(r.runFilePath, GetText(UA_RUN_PATH));
    CopyTo(r.rllFilePath, GetText(UA_RLL_PATH));
    CopyTo(r.misaFilePath, GetText(UA_MISA_PATH));
    r.visible = IsYes(UA_VISIBLE) ? 1 : 0;
    r.modificationNumber = GetInt(UA_MODIFICATION);
    CopyTo(r.edFilePath, GetText(UA_ED_PATH));
}

// Needs a bound program. It writes the properties only and does not mark the program modified,
// which is left to the caller. The locking time is not among the values stored.
void QvUserApp::StoreInProgram()
{
    QV_CHECK(m_pProgram!=nullptr);
    ApplicationProperties& p = m_pProgram->properties;
    p.custID = GetInt(UA_CUSTOMER);
    p.appID = GetInt(UA_ID);
    p.VersionNum = GetInt(UA_VERSION);
    p.mediaType = GetInt(UA_MEDIA_TYPE);
    CopyTo(p.description, GetText(UA_DESCRIPTION));
    CopyTo(p.name, GetText(UA_NAME));
    p.spokenAppNameRecorded = IsYes(UA_SPOKEN_RECORDED);
    CopyTo(p.spokenAppName, GetText(UA_SPOKEN_NAME));
    CopyTo(p.verfFaxNumber, GetText(UA_VERF_FAX));
    p.verificationFaxNumModifiable = IsYes(UA_VERF_FAX_MODIFIABLE);
    CopyTo(p.verificationContactID, GetText(UA_VERF_CONTACT));
    p.telsetMaintPsswdNeeded = IsYes(UA_PASSWORD_NEEDED);
    // The program keeps the password in eight separate members, so a table of their addresses lets
    // one loop fill them in order. The bytes come from m_storedPassword; a text typed into the
    // password field does not reach the program here.
    char* password[] = {&p.telsetMaintPsswd1, &p.telsetMaintPsswd2, &p.telsetMaintPsswd3, &p.telsetMaintPsswd4,
                        &p.telsetMaintPsswd5, &p.telsetMaintPsswd6, &p.telsetMaintPsswd7, &p.telsetMaintPsswd8};
    for (int i = 0; i < 8; ++i)
        *password[i] = static_cast<char>(m_storedPassword[i]);
    p.monitorThruDial = IsYes(UA_MONITOR_THRU_DIAL);
    CopyTo(p.expansionDigits, GetText(UA_EXPANSION_DIGITS));
    p.enforceDial = IsYes(UA_ENFORCE_DIAL);
    p.importable = IsYes(UA_EXPORTED);
    p.compiledOK = IsYes(UA_COMPLETE);
    p.confirmationPromptModifiableByTelset = IsYes(UA_FAX_CONFIRM_MODIFIABLE);
    CopyTo(p.lockingPC, GetText(UA_LOCKING_PC));
    CopyTo(p.lockingUserID, GetText(UA_LOCKING_USER));
    p.modificationNum = GetInt(UA_MODIFICATION);
    p.Visible = IsYes(UA_VISIBLE);
    p.VolumeID = GetInt(UA_VOLUME);
    p.PreviousVersionNum = GetInt(UA_PREVIOUS_VERSION);
    CopyTo(p.RUNFilePath, GetText(UA_RUN_PATH));
    CopyTo(p.RLLFilePath, GetText(UA_RLL_PATH));
    CopyTo(p.MISAFilePath, GetText(UA_MISA_PATH));
    CopyTo(p.EDFilePath, GetText(UA_ED_PATH));
}

// Reads back what StoreInProgram wrote, the customer number included. Unlike FromAppRecord it does
// not call VerifyAndApply, and it leaves the two password fields and the locking time as they
// were.
void QvUserApp::LoadFromProgram()
{
    QV_CHECK(m_pProgram!=nullptr);
    const ApplicationProperties& p = m_pProgram->properties;
    SetInt(UA_CUSTOMER, p.custID);
    SetInt(UA_ID, p.appID);
    SetInt(UA_VERSION, p.VersionNum);
    SetInt(UA_MEDIA_TYPE, p.mediaType);
    SetText(UA_DESCRIPTION, Bounded(p.description), 0);
    SetText(UA_NAME, Bounded(p.name), 0);
    SetYes(UA_SPOKEN_RECORDED, p.spokenAppNameRecorded != 0);
    SetText(UA_SPOKEN_NAME, Bounded(p.spokenAppName), 0);
    SetText(UA_VERF_FAX, Bounded(p.verfFaxNumber), 0);
    SetYes(UA_VERF_FAX_MODIFIABLE, p.verificationFaxNumModifiable != 0);
    SetText(UA_VERF_CONTACT, Bounded(p.verificationContactID), 0);
    SetYes(UA_PASSWORD_NEEDED, p.telsetMaintPsswdNeeded != 0);
    // The order of the members must match the table in StoreInProgram, or the password would come
    // back with its bytes exchanged.
    const char password[] = {p.telsetMaintPsswd1, p.telsetMaintPsswd2, p.telsetMaintPsswd3, p.telsetMaintPsswd4,
                             p.telsetMaintPsswd5, p.telsetMaintPsswd6, p.telsetMaintPsswd7, p.telsetMaintPsswd8};
    for (int i = 0; i < 8; ++i)
        m_storedPassword[i] = static_cast<unsigned char>(password[i]);
    // The program's value stays, as a server record's does.
    SetYes(UA_MONITOR_THRU_DIAL, p.monitorThruDial != 0);
    SetText(UA_EXPANSION_DIGITS, Bounded(p.expansionDigits), 0);
    SetYes(UA_ENFORCE_DIAL, p.enforceDial != 0);
    SetYes(UA_EXPORTED, p.importable != 0);
    SetYes(UA_COMPLETE, p.compiledOK != 0);
    SetYes(UA_FAX_CONFIRM_MODIFIABLE, p.confirmationPromptModifiableByTelset != 0);
    SetText(UA_LOCKING_PC, Bounded(p.lockingPC), 0);
    SetText(UA_LOCKING_USER, Bounded(p.lockingUserID), 0);
    SetInt(UA_MODIFICATION, p.modificationNum);
    SetYes(UA_VISIBLE, p.Visible != 0);
    SetInt(UA_VOLUME, p.VolumeID);
    SetInt(UA_PREVIOUS_VERSION, p.PreviousVersionNum);
    SetText(UA_RUN_PATH, Bounded(p.RUNFilePath), 0);
    SetText(UA_RLL_PATH, Bounded(p.RLLFilePath), 0);
    SetText(UA_MISA_PATH, Bounded(p.MISAFilePath), 0);
    SetText(UA_ED_PATH, Bounded(p.EDFilePath), 0);
}

void QvUserApp::GetLocalPath(char* lpszPath, size_t size)
{
    QV_CHECK(size>0);
    // Emptied before the folder is asked for, so that the early return leaves "" and not whatever
    // the caller's buffer held.
    lpszPath[0] = '\0';
    char dir[MAX_PATH] = {};
    if (!GetProgDir(dir))
        return;
    // Only a local name inside the program folder becomes a path.
    QvLocalPath(dir, GetText(UA_NAME), ".ed", lpszPath, size);
}

void QvUserApp::ApplyField(WORD wFieldId)
{
    // These two lists are committed before the program is marked, since the mark depends on the
    // outcome: one refusal among three changes returns 1 and sets no mark. The fields below are
    // marked first and then applied.
    if (wFieldId == UA_VOICE_ITEMS || wFieldId == UA_FAX_ITEMS) {
        // An item the server refused leaves the program as it was.
        if (CommitRecordList(QvFieldValue(wFieldId, this).AsRecArray()) == 0 && m_pProgram != nullptr)
            m_pProgram->SetModified();
        return;
    }
    // The exception holds only for the restriction/permission lists while uses are being counted;
    // another field applied in that time still marks the program.
    if (m_pProgram != nullptr && !(m_bCountingUses && wFieldId == UA_RESPERM_LISTS))
        m_pProgram->SetModified();
    switch (wFieldId) {
    case UA_FUNCTIONS:
        return;
    // The count of refused records is dropped here, as the program has already been marked above.
    case UA_IMPORTS:
    case UA_RESPERM_LISTS:
        CommitRecordList(QvFieldValue(wFieldId, this).AsRecArray());
        return;
    case UA_NAME:
        // The name has to be applied before GetLocalPath, which builds the new file name from that
        // field. If no path can be made, the program receives an empty file name.
        QvSoftRecDataLink::ApplyField(wFieldId);
        if (m_pProgram != nullptr) {
            char path[MAX_PATH];
            GetLocalPath(path, sizeof path);
            m_pProgram->SetFileName(path);
            // Records made from a list entry have no shell, and a shell may lack the update
            // service; in both cases the titles are left alone.
            if (UpdateServices* pUpdates = m_pShell != nullptr ? m_pShell->Find<UpdateServices>() : nullptr)
                pUpdates->UpdateWindowTitles();
        }
        return;
    default:
        QvSoftRecDataLink::ApplyField(wFieldId);
    }
}

void* QvUserApp::GetFieldData(WORD wFieldId)
{
    // The list fields are prepared before their data is handed out, so a reader such as
    // GetImportCount goes through PrepareField each time. The plain fields need no such step.
    switch (wFieldId) {
    case UA_FUNCTIONS:
    case UA_VOICE_ITEMS:
    case UA_FAX_ITEMS:
    case UA_IMPORTS:
    case UA_RESPERM_LISTS:
        PrepareField(wFieldId);
        break;
    default:
        break;
    }
    return QvSoftRecDataLink::GetFieldData(wFieldId);
}

// Asks the program itself and not the "Complete" field, so the two can differ until the field is
// refreshed. Without a program the answer is false.
bool QvUserApp::IsComplete() const
{
    return m_pProgram != nullptr && m_pProgram->IsComplete(0);
}

bool QvUserApp::IsExported()
{
    return IsYes(UA_EXPORTED);
}

void QvUserApp::SetExported(bool bExported)
{
    SetYes(UA_EXPORTED, bExported);
    VerifyAndApply();
}

int QvUserApp::GetImportCount()
{
    auto* pImports = static_cast<QvObArray*>(GetFieldData(UA_IMPORTS));
    return pImports != nullptr ? pImports->GetSize() : 0;
}

bool QvUserApp::IsModified() const
{
    QV_CHECK(m_pProgram!=nullptr);
    return m_pProgram->IsModified();
}

void QvUserApp::MarkModified()
{
    QV_CHECK(m_pProgram!=nullptr);
    m_pProgram->SetModified();
}

// Walks from the shell to the active page window and on to its edit pane; callers must expect null
// from each stage.
ObjectChild* QvUserApp::ActiveCanvas() const
{
    if (m_pShell == nullptr)
        return nullptr;
    // dynamic_cast gives null for a null pointer too, so the one test below covers both no active
    // window and a window of another class.
    auto* pWindow = dynamic_cast<EditMDI*>(m_pShell->Get<ProgramWindowServices>().GetActivePageWindow());
    if (pWindow == nullptr)
        return nullptr;
    return pWindow->FindPane<EditChild>();
}

// Only the head of the selection decides: with three objects selected and a text note at the head,
// the result is 2 while GetSelectionCount returns 3. An object of another class also gives 0, so 0
// does not prove that nothing is selected.
int QvUserApp::GetSelectionKind() const
{
    ObjectChild* pCanvas = ActiveCanvas();
    if (pCanvas == nullptr)
        return 0;
    UIObject* pHead = pCanvas->GetSelection().Head();
    if (pHead == nullptr)
        return 0;
    switch (pHead->isA()) {
    case ID_POWERBLOCK: return 1;
    case ID_TEXTNOTE: return 2;
    case ID_GOTO: return 3;
    default: return 0;
    }
}

int QvUserApp::GetSelectionCount() const
{
    ObjectChild* pCanvas = ActiveCanvas();
    return pCanvas != nullptr ? pCanvas->GetSelection().getItemsInContainer() : 0;
}

bool QvUserApp::IsEditingTextNote() const
{
    ObjectChild* pCanvas = ActiveCanvas();
    return pCanvas != nullptr && pCanvas->GetMode() == MODE_NOTE_EDIT;
}

// Without a program the value is dropped, and GetZoomLevel goes on answering 100. No range is
// checked and the program is not marked modified here.
void QvUserApp::SetZoomLevel(int nPercent)
{
    if (m_pProgram != nullptr)
        m_pProgram->zoom = nPercent;
}

int QvUserApp::GetZoomLevel() const
{
    return m_pProgram != nullptr ? static_cast<int>(m_pProgram->zoom) : 100;
}
