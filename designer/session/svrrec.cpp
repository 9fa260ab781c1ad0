// The server record: its lists are fetched once, in the constructor; the
// application list is filled on demand. The arrays are the record's own
// storage: each record in them is owned and deleted with the record.
#include "session/svrrec.h"

#include <cstring>
#include <string>

#include "qvcheck.h"
#include "qvflthnd.h"
#include "session/linkapi.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "session/sessstr.h"
#include "session/userapp.h"

namespace {

// These prompts are built in, not fetched from the server; their order here is their order in the
// prompt list.
const char* const kSystemPrompts[17] = {
    "<beep>",
    "<beep> Selection not recognized",
    "<beep> Please make another choice",
    "Please try again",
    "For help, press star",
    "For more information, press star",
    "Transferring to an attendant",
    "<beep> No operator is available",
    "Please contact your administrator",
    "<beep> That number is busy, try later",
    "<beep> Number cannot be reached",
    "<beep> Your call cannot be completed",
    "<beep> Invalid password",
    "<beep> Invalid password, try again",
    "<beep> Invalid password, transferring",
    "Maximum fax selections reached",
    "Goodbye",
};

template <size_t N>
CString EntryText(const char (&field)[N])
{
    // The length is bounded by the field's size, so a field filled to its last byte without a
    // terminator is read no further: a char[4] holding "ABCD" gives four characters. N comes from
    // the array type, so a plain pointer does not compile.
    return CString(std::string(field, strnlen(field, N)).c_str());
}

QvSoftRec* PlainRecord(WORD wDefId)
{
    // The caller owns the released record; the constructor below passes it on to one of the
    // arrays.
    return QvSoftRec::CreateRecord(wDefId, FALSE).release();
}

// The list messages are warnings with category 1024.
void ReportList(UINT nId)
{
    SessionMessage(nId, QV_SEV_EXCLAMATION, QV_BTN_OK);
}

void DeleteAll(QvObArray& rArray)
{
    for (int i = 0; i < rArray.GetSize(); ++i)
        delete rArray.GetAt(i);
    // The slots go after their records, so no dead pointer stays in the array; an empty array is
    // left alone.
    if (rArray.GetSize() > 0)
        rArray.RemoveAt(0, rArray.GetSize());
}

}  // namespace

int CommitRecordList(QvRecArray& rList)
{
    // An unchanged list returns 0 without building the layer.
    if (!rList.HasChanges())
        return 0;
    // A layer over the list takes the list's changes into its records.
    QvRecArray commit(&rList);
    return commit.Commit();
}

int SessionMessage(UINT nId, int nSeverity, int nButtons, const char* lpszInsert, const char* lpszInsert2,
                   const char* lpszInsert3)
{
    // Null inserts become empty texts, so callers may leave out those their message does not use.
    QvArgList message(nId, lpszInsert != nullptr ? lpszInsert : "", lpszInsert2 != nullptr ? lpszInsert2 : "",
                      lpszInsert3 != nullptr ? lpszInsert3 : "");
    QvFaultHandlerObj* pHandler = GetFaultHandler();
    // Without a handler nothing is shown and the answer is OK, even to an OK/Cancel question, so
    // callers go on as if the user had agreed.
    if (pHandler == nullptr)
        return QV_ANS_OK;
    return pHandler->ReportFault(nId, nSeverity, nButtons, 0, &message, nullptr, 0, __FILE__, __LINE__);
}

QvServerRec::QvServerRec(int nFilter) : QvSoftRecDataLink(22803), m_nFilter(nFilter)
{
    // The prompts need no server call, so they are there even when all the fetches below fail.
    for (const char* lpszPrompt : kSystemPrompts) {
        QvSoftRec* pPrompt = PlainRecord(22804);
        QvFieldValue(25370, pPrompt).AssignText(lpszPrompt);
        pPrompt->VerifyAndApply();
        m_prompts.Add(pPrompt);
    }

    QvResPermListEntry* pLists = nullptr;
    // The flag tells a failed fetch from an empty list: success with a null pointer leaves the
    // list empty but the flag true.
    m_bResPermLists = QvResPermToDisplay(&pLists) == 0;
    if (m_bResPermLists && pLists != nullptr) {
        // The fetched array has no count; an entry with list id 0 ends it and is not stored.
        for (const QvResPermListEntry* p = pLists; p->listId != 0; ++p) {
            QvSoftRec* pList = PlainRecord(22805);
            QvFieldValue(25371, pList).AssignInt32(p->listId);
            QvFieldValue(25372, pList).AssignText(EntryText(p->name));
            pList->VerifyAndApply();
            m_lists.Add(pList);
        }
    }
    // The buffer is freed whenever one was handed out, also after a failed call.
    if (pLists != nullptr)
        QvFreeAllocatedMemory(pLists);
    // Reported only for filter -1, which the prompt, list, language and volume sources pass; a
    // record made for an application list stays silent about this failure.
    if (!m_bResPermLists && nFilter == -1)
        ReportList(IDS_NO_RESPERM_LIST);

    QvLanguageEntry* pLanguages = nullptr;
    m_bLanguages = QvLanguagesToDisplay(&pLanguages) == 0;
    if (m_bLanguages && pLanguages != nullptr) {
        // The customer id marks the end here, not one of the language ids.
        for (const QvLanguageEntry* p = pLanguages; p->customerId != 0; ++p) {
            QvSoftRec* pLanguage = PlainRecord(22806);
            QvFieldValue(25373, pLanguage).AssignInt32(p->promptLanguageId);
            QvFieldValue(25374, pLanguage).AssignInt32(p->localLanguageId);
            QvFieldValue(25375, pLanguage).AssignInt32(p->customerId);
            QvFieldValue(25376, pLanguage).AssignText(EntryText(p->name));
            QvFieldValue(25377, pLanguage).AssignInt32(p->modificationNumber);
            pLanguage->VerifyAndApply();
            m_languages.Add(pLanguage);
        }
    }
    if (pLanguages != nullptr)
        QvFreeAllocatedMemory(pLanguages);
    if (!m_bLanguages && nFilter == -1)
        ReportList(IDS_NO_LANGUAGE_LIST);

    QvVolumeEntry* pVolumes = nullptr;
    m_bVolumes = QvVolumeToDisplay(&pVolumes) == 0;
    if (m_bVolumes && pVolumes != nullptr) {
        for (const QvVolumeEntry* p = pVolumes; p->volumeNumber != 0; ++p) {
            QvSoftRec* pVolume = PlainRecord(22808);
            QvFieldValue(25400, pVolume).AssignInt32(p->volumeNumber);
            QvFieldValue(25401, pVolume).AssignText(EntryText(p->text));
            pVolume->VerifyAndApply();
            m_volumes.Add(pVolume);
        }
    }
    if (pVolumes != nullptr)
        QvFreeAllocatedMemory(pVolumes);
    // The reverse of the two reports above: the filters 1 to 6 from FilterOf report a missing
    // volume list, while -1 does not.
    if (!m_bVolumes && nFilter != -1 && nFilter < 2300)
        ReportList(IDS_NO_VOLUME_LIST);

    // Applied once the four fetched or built-in arrays are complete; the application list is still
    // empty.
    VerifyAndApply();
}

QvServerRec::~QvServerRec()
{
    // Pending changes are dropped while the records they may refer to still exist; the arrays are
    // emptied after that.
    DiscardChanges();
    DeleteAll(m_applications);
    DeleteAll(m_prompts);
    DeleteAll(m_lists);
    DeleteAll(m_languages);
    DeleteAll(m_volumes);
}

QvObArray& QvServerRec::Array(WORD wFieldId)
{
    switch (wFieldId) {
    case SR_APPLICATIONS: return m_applications;
    case SR_PROMPTS: return m_prompts;
    case SR_RESPERM_LISTS: return m_lists;
    case SR_LANGUAGES: return m_languages;
    case SR_VOLUMES: return m_volumes;
    }
    QV_CHECK(!"a field of the server record");
    // A reference has to be returned even for an unknown field, so the application list stands in
    // after the check.
    return m_applications;
}

void* QvServerRec::GetFieldData(WORD wFieldId)
{
    // This is the live array, not a copy. It leaves as void* made from a QvObArray*, so a reader
    // must cast it back to exactly that type.
    return &Array(wFieldId);
}

void QvServerRec::ApplyField(WORD wFieldId)
{
    // Changes are committed for the application list alone; for the other fields the call below
    // just checks that the field id is known.
    if (wFieldId == SR_APPLICATIONS) {
        CommitRecordList(QvFieldValue(wFieldId, this).AsRecArray());
        return;
    }
    Array(wFieldId);
}

void QvServerRec::FillApplications(long nExcludedId)
{
    // Fill inserts without clearing, so a second call on the same record would put its entries
    // before the first ones. RefreshListData avoids this by starting from a new record.
    Fill(0, false, nExcludedId);
}

void QvServerRec::FillApplicationsFrom(int nPosition)
{
    // The 0 is a filler: pumping passes neither an excluded ID nor the filter to the link.
    Fill(nPosition, true, 0);
}

void QvServerRec::Fill(int nPosition, bool bPump, long nExcludedId)
{
    QvAppListEntry* pEntries = nullptr;
    const int nResult = bPump ? QvFilesToPump(&pEntries) : QvFilesToDisplay(&pEntries, m_nFilter, 1, nExcludedId);
    m_bApplications = nResult == 0;
    if (!m_bApplications) {
        // A failed call may still have handed out a buffer. The entries already in the list stay
        // as they were.
        if (pEntries != nullptr)
            QvFreeAllocatedMemory(pEntries);
        ReportList(IDS_NO_APP_LIST);
        return;
    }
    // A position outside the list means its end: with 10 entries, -1 and 12 both become 10, while
    // 10 itself is valid as it stands.
    if (nPosition < 0 || nPosition > m_applications.GetSize())
        nPosition = m_applications.GetSize();
    if (pEntries != nullptr) {
        // A zero in either id ends the array. The position moves on with each insert, which keeps
        // the server's order: two entries put at 3 land at 3 and 4, and the old entry 3 moves to
        // 5.
        for (const QvAppListEntry* p = pEntries; p->customerId != 0 && p->applicationId != 0; ++p)
            m_applications.InsertAt(nPosition++, new QvUserApp(*p));
        QvFreeAllocatedMemory(pEntries);
    }
    VerifyAndApply();
}

int QvServerRec::FindResPermList(long nListId)
{
    // Gives the first match's index. Id 0 is not found, as it ends the fetched array, and after a
    // failed fetch the empty list gives -1.
    for (int i = 0; i < m_lists.GetSize(); ++i)
        if (QvFieldValue(25371, static_cast<QvSoftRec*>(m_lists.GetAt(i))).AsInt32() == nListId)
            return i;
    return -1;
}

int QvServerRec::FindLanguage(long nLocalLanguageId)
{
    // The match is on the local language id in field 25374, not on the prompt language id in
    // 25373.
    for (int i = 0; i < m_languages.GetSize(); ++i)
        if (QvFieldValue(25374, static_cast<QvSoftRec*>(m_languages.GetAt(i))).AsInt32() == nLocalLanguageId)
            return i;
    return -1;
}

void DeleteRecords(QvObArray& rArray)
{
    // For arrays that own their records: pointers to them held elsewhere are dead afterwards, and
    // the array can be filled again.
    for (int i = 0; i < rArray.GetSize(); ++i)
        delete rArray.GetAt(i);
    if (rArray.GetSize() > 0)
        rArray.RemoveAt(0, rArray.GetSize());
}
