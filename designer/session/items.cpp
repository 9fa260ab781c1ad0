// An application's voice and fax items: the lists built from the program's
// item symbols, the free IDs, the references, and the server's item calls
// with the local save that follows each change.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvcheck.h"
#include "qvflthnd.h"
#include "records/qvfield.h"
#include "session/itemrec.h"
#include "session/linkapi.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"
#include "zelapi.h"

// Fills the server's form of an item for QvManipulateItem. The ID and media type are narrowed to
// 16 bits, a null name or description becomes an empty string, and lstrcpynA cuts a longer text to
// fit while still ending it with a null.
qvl::QvItemRecord MakeItemRecord(int nId, int nMedia, const char* lpszName, const char* lpszDescription)
{
    qvl::QvItemRecord record;
    // Zeroed first so that the bytes behind a short name or description hold no leftover stack
    // data.
    std::memset(&record, 0, sizeof record);
    record.itemId = static_cast<int16_t>(nId);
    record.mediaType = static_cast<int16_t>(nMedia);
    // The server keeps 30 and 100 characters; the model keeps the whole text.
    lstrcpynA(record.name, lpszName != nullptr ? lpszName : "", sizeof record.name);
    lstrcpynA(record.description, lpszDescription != nullptr ? lpszDescription : "", sizeof record.description);
    return record;
}

// The call names the base class, so an override of GetFieldData in this class is bypassed. The
// result is the application's own array, not a copy: what a caller adds stays in the record.
QvObArray& QvUserApp::ItemList(bool bFax)
{
    auto* pList = static_cast<QvObArray*>(QvSoftRecDataLink::GetFieldData(bFax ? UA_FAX_ITEMS : UA_VOICE_ITEMS));
    QV_CHECK(pList!=nullptr);
    return *pList;
}

// Voice and fax items share symbol type 35, so each call walks all those symbols and keeps the
// ones whose first segment has the media asked for. The old records go first, so a repeated call
// doesn't list items twice; a pointer got earlier from FindItem must not be used afterwards.
void QvUserApp::BuildItemList(int nKind, QvItemRecordSession& rSession)
{
    QV_CHECK(nKind==ITEM_MEDIA_VOICE||nKind==ITEM_MEDIA_FAX);
    const bool bFax = nKind == ITEM_MEDIA_FAX;
    QvObArray& rList = ItemList(bFax);
    DeleteRecords(rList);
    const int nItems = ZelGetTreeSize(35);
    // One element more than needed keeps the buffer non-empty when the program has no such
    // symbols; a negative size counts as 0.
    std::vector<ZelHandleType> symbols(static_cast<size_t>(nItems > 0 ? nItems : 0) + 1);
    const int nFetched = ZelGetATypeOfSymbols(symbols.data(), 35, nItems);
    QV_CHECK(nFetched==nItems);
    for (int i = 0; i < nFetched; ++i) {
        const ZelHandleType hSymbol = symbols[static_cast<size_t>(i)];
        ZelSymbolState state{};
        ZelVoiceSegmentInfo first{};
        // A sentence without segments is no item: it is left out, and the
        // items after it are still listed.
        if (ZelGetSymbolState(hSymbol, &state) != 0 || state.NotInCode != 0 ||
            ZelGetVoiceSegment(hSymbol, 0, &first) != 0 || first.Media != nKind)
            continue;
        // Building the fax list can change the program: the record's constructor adds a
        // confirmation segment to a symbol that has fewer than two.
        if (bFax)
            rList.Add(new QvFaxItem(rSession, hSymbol));
        else
            rList.Add(new QvVoiceItem(rSession, hSymbol));
    }
}

// Finds an ID from 1 up that no listed item has; an empty list gives 1.
int QvUserApp::GetFreeItemId(bool bFax)
{
    QvObArray& rList = ItemList(bFax);
    std::vector<int> ids;
    for (int i = 0; i < rList.GetSize(); ++i)
        ids.push_back(static_cast<QvServerItem*>(rList.GetAt(i))->GetItemId());
    std::sort(ids.begin(), ids.end());
    // In sorted order, position i should hold ID i + 1, and a larger value there reveals a gap.
    // IDs 1, 2, 4 give 3, as 3 < 4 at i = 2; 1, 2, 3 have no gap and give 4. Duplicates can hide a
    // gap, yet the answer is still unused: 1, 1, 3 gives 4.
    for (size_t i = 0; i < ids.size(); ++i)
        if (static_cast<int>(i) + 1 < ids[i])
            return static_cast<int>(i) + 1;
    return static_cast<int>(ids.size()) + 1;
}

// The record has no symbol yet and isn't put in the list here. Its ID is a proposal, not a
// reservation: a second record made before this one is listed gets the same ID, which is why
// CommitAdd asks the session again.
QvSoftRec* QvUserApp::CreateVoiceItemRecord(QvItemRecordSession& rSession)
{
    auto* pItem = new QvVoiceItem(rSession);
    QvFieldValue(VI_ID, pItem).AssignInt32(GetFreeVoiceItemId());
    return pItem;
}

// With no symbol bound, the constructor adds no confirmation segment; CommitAdd creates both
// segments together with the symbol.
QvSoftRec* QvUserApp::CreateFaxItemRecord(QvItemRecordSession& rSession)
{
    auto* pItem = new QvFaxItem(rSession);
    QvFieldValue(FI_ID, pItem).AssignInt32(GetFreeFaxItemId());
    return pItem;
}

QvServerItem* QvUserApp::FindItem(bool bFax, int nId)
{
    QvObArray& rList = ItemList(bFax);
    for (int i = 0; i < rList.GetSize(); ++i) {
        auto* pItem = static_cast<QvServerItem*>(rList.GetAt(i));
        if (pItem->GetItemId() == nId)
            return pItem;
    }
    return nullptr;
}

// An ID without a listed item is ignored. Such a reference isn't lost, as CommitAdd starts a new
// symbol's count from the blocks that already name its ID.
void QvUserApp::AdjustItemRef(bool bFax, int nId, BOOL bMore)
{
    if (QvServerItem* pItem = FindItem(bFax, nId))
        pItem->AdjustRefCount(bMore);
}

// Counts from the blocks' fields, not from the symbols' stored reference counts, so it also works
// for an ID that has no symbol yet.
int QvUserApp::CountItemUses(bool bFax, int nId) const
{
    if (m_pProgram == nullptr)
        return 0;
    ModelProgramScope asked(m_pProgram);
    // The first block of each type finds the fields; the others of the
    // type take its table.
    std::map<int, std::unique_ptr<QvSoftRecPBV>> first;
    int nUses = 0;
    for (ListIterator pages(m_pProgram->GetPages()); pages;) {
        Page& page = static_cast<Page&>(pages++);
        for (ListIterator blocks(page.GetBlocks()); blocks;) {
            PowerBlock& block = static_cast<PowerBlock&>(blocks++);
            if (block.GetHandle() == 0)
                continue;
            auto record = std::make_unique<QvSoftRecPBV>(block.RecordID(), &block, block.GetHandle(), block.GetType());
            auto found = first.find(block.GetType());
            if (found != first.end())
                record->PrepareLike(*found->second);
            nUses += record->CountItemUses(bFax ? TRUE : FALSE, nId);
            // Moved into the map only after counting, because the move leaves record empty. Three
            // blocks of one type leave one entry; the other two records are freed at the end of
            // their turn.
            if (found == first.end())
                first.emplace(block.GetType(), std::move(record));
        }
    }
    return nUses;
}

// The order matters: server first, then the model, then the local file. A server failure returns
// its code before the symbol or the file is touched, and the item record's commit relies on that:
// CommitAdd removes its new symbol on a nonzero result, and CommitRemove keeps its binding.
int QvUserApp::ItemOnServer(int nOperation, int nMedia, const char* lpszName, int nId, const char* lpszDescription,
                            UINT nFailed, QvAppSession& rSession)
{
    // Offline the program is the application: nothing is asked of a server.
    if (!rSession.IsOffline()) {
        const qvl::QvItemRecord record = MakeItemRecord(nId, nMedia, lpszName, lpszDescription);
        const int nResult = qvl::QvManipulateItem(1, GetInt(UA_ID), nOperation, &record);
        if (nResult != 0) {
            // A message from SpaceMessage takes precedence over the operation's general failure
            // text.
            const UINT nSpace = SpaceMessage(nResult);
            SessionMessage(nSpace != 0 ? nSpace : nFailed, QV_SEV_EXCLAMATION, QV_BTN_OK);
            return nResult;
        }
    }
    // A deleted item leaves the model before the local copy is written, or
    // a recovery would bring back what the server no longer has.
    if (nOperation == ITEM_DELETE)
        ZelDeleteSymbol(lpszName, 35);
    // The local design file follows at once, online and offline; the
    // server's copy follows with the next save.
    if (m_pProgram != nullptr) {
        SaveLocal(0, rSession);
        m_pProgram->SetModified();
    }
    return 0;
}

// CommitAdd has already made the symbol and set its count, so the local save done here includes
// the new item.
int QvUserApp::AddVoiceItemOnServer(const char* lpszName, int nId, const char* lpszDescription,
                                    QvAppSession& rSession)
{
    return ItemOnServer(ITEM_ADD, MEDIA_VOICE_RECORD, lpszName, nId, lpszDescription, IDS_ITEM_VOICE_ADD_FAILED,
                        rSession);
}

// The name must be the symbol's full name: it also selects the symbol to delete, and only the copy
// in the server's record is cut.
int QvUserApp::DeleteVoiceItemOnServer(const char* lpszName, int nId, const char* lpszDescription,
                                       QvAppSession& rSession)
{
    return ItemOnServer(ITEM_DELETE, MEDIA_VOICE_RECORD, lpszName, nId, lpszDescription,
                        IDS_ITEM_VOICE_DELETE_FAILED, rSession);
}

// The server's record type for fax is 15, while the symbols' media code is 3; the two must not be
// interchanged.
int QvUserApp::AddFaxItemOnServer(const char* lpszName, int nId, const char* lpszDescription,
                                  QvAppSession& rSession)
{
    return ItemOnServer(ITEM_ADD, MEDIA_FAX_RECORD, lpszName, nId, lpszDescription, IDS_ITEM_FAX_ADD_FAILED,
                        rSession);
}

int QvUserApp::DeleteFaxItemOnServer(const char* lpszName, int nId, const char* lpszDescription,
                                     QvAppSession& rSession)
{
    return ItemOnServer(ITEM_DELETE, MEDIA_FAX_RECORD, lpszName, nId, lpszDescription, IDS_ITEM_FAX_DELETE_FAILED,
                        rSession);
}

// Since the operation isn't ITEM_DELETE, the item's symbol stays in the model, but the local save
// still follows.
int QvUserApp::ClearFaxConfirmationVoice(QvSoftRec& rFaxItem, QvAppSession& rSession)
{
    const QvItemRecordFields f = ItemRecordFieldsOf(rFaxItem);
    return ItemOnServer(ITEM_CLEAR_CONFIRMATION, MEDIA_FAX_RECORD, f.name, f.nId, f.description,
                        IDS_ITEM_FAX_DELETE_FAILED, rSession);
}

bool QvUserApp::IsSpokenNameRecorded()
{
    return IsYes(UA_SPOKEN_RECORDED);
}

// Makes no symbol, so the item doesn't appear in the lists. The fields are set only after the
// server accepts, and applied before SaveLocal.
int QvUserApp::CreateSpokenNameItem(QvAppSession& rSession)
{
    const qvl::QvItemRecord record = MakeItemRecord(ITEM_SPOKEN_NAME_ID, MEDIA_VOICE_RECORD, "Spoken name", "Spoken name");
    const int nResult = qvl::QvManipulateItem(1, GetInt(UA_ID), ITEM_ADD, &record);
    if (nResult != 0) {
        const UINT nSpace = SpaceMessage(nResult);
        SessionMessage(nSpace != 0 ? nSpace : IDS_ITEM_VOICE_ADD_FAILED, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return nResult;
    }
    char text[160];
    // A path of C:\app gives C:\app\_R9999. The cast is needed because snprintf takes untyped
    // arguments; a result over 159 characters is cut.
    std::snprintf(text, sizeof text, "%s\\_R%d", static_cast<const char*>(GetText(UA_MISA_PATH)), ITEM_SPOKEN_NAME_ID);
    SetYes(UA_SPOKEN_RECORDED, true);
    SetText(UA_SPOKEN_NAME, text, 0);
    VerifyAndApply();
    if (m_pProgram != nullptr) {
        SaveLocal(0, rSession);
        m_pProgram->SetModified();
    }
    return 0;
}
