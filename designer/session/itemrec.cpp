// The voice and fax item records bound to their symbols: the symbol's name,
// ID and segment comments shown and written back, the symbol and the server's
// item made by a new record's commit and deleted by a removal.
#include "session/itemrec.h"

#include <cstring>
#include <string>

#include "qvcheck.h"
#include "qvflthnd.h"
#include "records/qvfield.h"
#include "session/sessstr.h"
#include "session/svrrec.h"

const QvItemFields kVoiceItemFields = {22801,     VI_NAME,      VI_ID,         VI_DESCRIPTION,
                                       0,         VI_IN_USE,    VI_CONNECTED,  VI_PASTE_MODE,
                                       IDS_ITEM_VOICE_ADD_FAILED, IDS_ITEM_VOICE_DELETE_FAILED};
const QvItemFields kFaxItemFields = {22802,     FI_NAME,      FI_ID,        FI_DESCRIPTION,
                                     FI_CONFIRM_DESCRIPTION, FI_IN_USE, FI_CONNECTED, FI_PASTE_MODE,
                                     IDS_ITEM_FAX_ADD_FAILED, IDS_ITEM_FAX_DELETE_FAILED};

namespace {

// A server failure of an item commit: a warning with an OK button.
void ReportCommit(UINT nId)
{
    SessionMessage(nId, QV_SEV_EXCLAMATION, QV_BTN_OK);
}

CString SegmentComment(ZelHandleType hSymbol, int nIndex)
{
    ZelVoiceSegmentInfo info{};
    if (ZelGetVoiceSegment(hSymbol, nIndex, &info) != 0 || info.Comment == nullptr)
        return CString("");
    return CString(info.Comment);
}

const char* TextOrNull(const CString& text)
{
    return text.IsEmpty() ? nullptr : static_cast<const char*>(text);
}

}  // namespace

QvItemRecordFields ItemRecordFieldsOf(QvSoftRec& rRecord)
{
    const QvItemFields& f = rRecord.GetID() == kFaxItemFields.wDefId ? kFaxItemFields : kVoiceItemFields;
    QvItemRecordFields out;
    out.nId = QvFieldValue(f.wId, &rRecord).AsInt16();
    out.name = QvFieldValue(f.wName, &rRecord).AsText();
    out.description = QvFieldValue(f.wDescription, &rRecord).AsText();
    return out;
}

QvServerItem::QvServerItem(const QvItemFields& fields, QvItemRecordSession& rSession, ZelHandleType hSymbol)
    : QvSoftRecDataLink(fields.wDefId), m_fields(fields), m_session(rSession)
{
    QvFieldValue(m_fields.wName, this).AssignText(CString(hSymbol != 0 ? ZelGetSymbolName(hSymbol) : ""));
    long nId = 0;
    if (hSymbol != 0) {
        ZelSymbolState state{};
        if (ZelGetSymbolState(hSymbol, &state) == 0)
            nId = static_cast<unsigned short>(state.Number);
    }
    QvFieldValue(m_fields.wId, this).AssignInt32(nId);
    QvFieldValue(m_fields.wDescription, this).AssignText(hSymbol != 0 ? SegmentComment(hSymbol, 0) : CString(""));
    if (IsFax()) {
        // A fax item has its confirmation segment; an older one may lack it.
        if (hSymbol != 0 && ZelGetVoiceSegmentCount(hSymbol) < 2)
            ZelAddVoiceSegment(hSymbol, 0, ITEM_MEDIA_FAX, nullptr);
        QvFieldValue(m_fields.wConfirm, this)
            .AssignText(hSymbol != 0 ? SegmentComment(hSymbol, 1) : CString(""));
    }
    QvFieldValue(m_fields.wInUse, this).AssignText("No");
    QvFieldValue(m_fields.wConnected, this).AssignText("No");
    QvFieldValue(m_fields.wPasteMode, this).AssignText("No");
    StoreUnchecked();
    m_hItemSym = hSymbol;
}

QvServerItem::~QvServerItem()
{
    DiscardChanges();
}

void QvServerItem::StoreUnchecked()
{
    for (WORD wField : {m_fields.wName, m_fields.wId, m_fields.wDescription, m_fields.wConfirm, m_fields.wInUse,
                        m_fields.wConnected, m_fields.wPasteMode})
        if (wField != 0)
            QvSoftRecMem::ApplyField(wField);
    DiscardChanges();
}

bool QvServerItem::IsYesField(WORD wFieldId)
{
    return QvFieldValue(wFieldId, this).AsText().Compare("Yes") == 0;
}

int QvServerItem::SymbolRefCount() const
{
    ZelSymbolState state{};
    if (m_hItemSym == 0 || ZelGetSymbolState(m_hItemSym, &state) != 0)
        return 0;
    return state.RefCnt;
}

int QvServerItem::GetItemId()
{
    return QvFieldValue(m_fields.wId, this).AsInt16();
}

CString QvServerItem::GetItemName()
{
    return QvFieldValue(m_fields.wName, this).AsText();
}

CString QvServerItem::GetItemDescription()
{
    return QvFieldValue(m_fields.wDescription, this).AsText();
}

void QvServerItem::PrepareField(WORD wFieldId)
{
    QvSoftRecMem::PrepareField(wFieldId);
    if (wFieldId == m_fields.wInUse && m_hItemSym != 0)
        m_bInUse = SymbolRefCount() > 0 ? 1 : 0;
}

void* QvServerItem::GetFieldData(WORD wFieldId)
{
    void* pCell = QvSoftRecMem::GetFieldData(wFieldId);
    // "In use" shows the symbol's count as it is now.
    if (wFieldId == m_fields.wInUse && m_hItemSym != 0 && pCell != nullptr) {
        PrepareField(wFieldId);
        *static_cast<long*>(pCell) = m_bInUse;
    }
    return pCell;
}

void QvServerItem::ApplyField(WORD wFieldId)
{
    QV_CHECK(wFieldId==m_fields.wName||wFieldId==m_fields.wId||wFieldId==m_fields.wDescription||
             (wFieldId==m_fields.wConfirm&&wFieldId!=0)||wFieldId==m_fields.wInUse||
             wFieldId==m_fields.wConnected||wFieldId==m_fields.wPasteMode);
    QvSoftRecMem::ApplyField(wFieldId);
    if (m_hItemSym == 0)
        return;
    if (wFieldId == m_fields.wName) {
        auto* pCell = static_cast<CString*>(QvSoftRecMem::GetFieldData(wFieldId));
        const CString oldName(ZelGetSymbolName(m_hItemSym));
        if (pCell->Compare(oldName) == 0)
            return;
        char name[32] = {};
        lstrcpynA(name, *pCell, sizeof name);
        if (ZelRenameVoiceFaxItem(m_hItemSym, name) != 0) {
            // The model refused and said why: the record keeps the symbol's
            // name, so the two never differ.
            *pCell = oldName;
            return;
        }
        if (ZelHandleType hRenamed = ZelFindSymbol(name))
            m_hItemSym = hRenamed;
    } else if (wFieldId == m_fields.wId) {
        ZelSetSymbolNumber(m_hItemSym, *static_cast<short*>(QvSoftRecMem::GetFieldData(wFieldId)));
    } else if (wFieldId == m_fields.wDescription || wFieldId == m_fields.wConfirm) {
        const int nSegment = wFieldId == m_fields.wDescription ? 0 : 1;
        QV_CHECK(nSegment<ZelGetVoiceSegmentCount(m_hItemSym));
        ZelSetVoiceSegmentComment(m_hItemSym, nSegment,
                                  TextOrNull(*static_cast<CString*>(QvSoftRecMem::GetFieldData(wFieldId))));
    }
}

void QvServerItem::AdjustRefCount(BOOL bMore)
{
    QV_CHECK(m_hItemSym!=0);
    const int nCount = SymbolRefCount();
    // A release at 0 (a block whose file named an item it never took) keeps
    // the count at 0.
    ZelSetSymbolRefCount(m_hItemSym, bMore ? nCount + 1 : (nCount > 0 ? nCount - 1 : 0));
    PrepareField(m_fields.wInUse);
    // What the field shows, read before, follows.
    QvFieldValue(m_fields.wInUse, this).AssignText(m_bInUse ? "Yes" : "No");
    QvSoftRecMem::ApplyField(m_fields.wInUse);
}

int QvServerItem::CommitAdd()
{
    if (m_hItemSym != 0) {
        ReportCommit(m_fields.nAddFailed);
        return 0;
    }
    if (IsYesField(m_fields.wConnected))
        return 1;
    BOOL bNameFree = FALSE, bIdFree = FALSE;
    if (IsFax())
        m_session.IsFaxItemRecordFree(this, bNameFree, bIdFree);
    else
        m_session.IsVoiceItemRecordFree(this, bNameFree, bIdFree);
    if (!bNameFree || !bIdFree) {
        // A fax item answers without a message, as the editor told already.
        if (!IsFax())
            ReportCommit(m_fields.nAddFailed);
        return 0;
    }
    const CString name = GetItemName();
    const int nId = GetItemId();
    const CString description = GetItemDescription();
    const CString confirm = IsFax() ? QvFieldValue(m_fields.wConfirm, this).AsText() : CString("");

    // The segments are ours: the model copies them and we free them on
    // every path.
    ZelVoiceSegmentRecord segments[2] = {};
    segments[0].Comment = TextOrNull(description);
    if (IsFax()) {
        segments[0].Media = ITEM_MEDIA_FAX;
        segments[0].Next = &segments[1];
        segments[1].Comment = TextOrNull(confirm);
        segments[1].Media = ITEM_MEDIA_FAX;
    }
    ZelHandleType hSymbol = 0;
    if (!ZelAddSymbol(hSymbol, name, 35, 1, nId, 1, 0, segments)) {
        ReportCommit(m_fields.nAddFailed);
        return 0;
    }
    // The model counts its new symbol as used once; what counts is the
    // blocks whose fields already name the ID (a new block's default).
    ZelSetSymbolRefCount(hSymbol, m_session.CountItemUses(IsFax() ? TRUE : FALSE, nId));
    if (!IsYesField(m_fields.wPasteMode)) {
        const int nResult = IsFax() ? m_session.AddFaxItem(name, nId, description)
                                    : m_session.AddVoiceItem(name, nId, description);
        if (nResult != 0) {
            // The server has no item: neither has the program.
            ZelDeleteSymbol(name, 35);
            return 0;
        }
    }
    m_hItemSym = hSymbol;
    // The values as they stand are the symbol's; a later change is applied.
    StoreUnchecked();
    return 1;
}

int QvServerItem::CommitRemove()
{
    if (m_hItemSym == 0) {
        ReportCommit(m_fields.nDeleteFailed);
        return 0;
    }
    if (IsYesField(m_fields.wConnected))
        return 1;
    const CString name(ZelGetSymbolName(m_hItemSym));
    const int nId = GetItemId();
    const CString description = GetItemDescription();
    // The session deletes the symbol with the item, before its local save.
    const int nResult = IsFax() ? m_session.DeleteFaxItem(name, nId, description)
                                : m_session.DeleteVoiceItem(name, nId, description);
    if (nResult != 0)
        return 0;
    m_hItemSym = 0;
    return 1;
}

QvVoiceItem::QvVoiceItem(QvItemRecordSession& rSession, ZelHandleType hSymbol)
    : QvServerItem(kVoiceItemFields, rSession, hSymbol)
{
}

QvFaxItem::QvFaxItem(QvItemRecordSession& rSession, ZelHandleType hSymbol)
    : QvServerItem(kFaxItemFields, rSession, hSymbol)
{
}
