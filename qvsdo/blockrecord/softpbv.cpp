/*
 * Reads and writes the fields of a block's property sheet in the model's own memory, keeps the
 * session's item and list references in step with them, and judges whether the block is finished.
 * Preparation comes first: one pass over the definition's model-bound fields records their names,
 * offsets and types, and later reads and writes build on these tables. GetFieldData is the way out
 * of the block and ApplyField the way in; the field id decides between a model cell, the block's
 * notes and the list of exits. The reference, copy and renumber methods walk two id lists gathered
 * during preparation. References are released while the old values still stand and added again
 * once the new ones are in place.
 */
#include "blockrecord/qvsoftpbv.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "blockrecord/qvpbvsrv.h"
#include "definitions/qvsdodef.h"
#include "qvcheck.h"
#include "qvservice.h"
#include "qvx.h"
#include "reader/qvsdonew.h"
#include "reader/qvstmt.h"
#include "records/qvfield.h"
#include "values/qvvalue.h"

namespace {

const WORD kOutputsField = 28115;
const WORD kNotesField = 28116;
const WORD kOutputRowDef = 23024;
const WORD kRowName = 28111;
const WORD kRowConnection = 28112;
const WORD kRowVisible = 28114;
const WORD kThruDialDef = 23003;
const WORD kLanguageSelectDef = 23005;
const WORD kThruDialList = 28026;
const WORD kSystemLanguage = 28121;
// Cells of this type are read and written as int16_t, those of the next as int32_t; a text field
// over either is converted in GetFieldData and ApplyField.
const BYTE kSmallIntegerType = 2;
const BYTE kIntegerType = 3;
// The model's type of a member decides which id list its field joins: this one the item list, the
// next the restriction/permission list.
const BYTE kVoiceSentenceType = 35;
const BYTE kResPermListType = 21;
// A field with this style carries, as its optional parameter, the string id of its member name in
// the block's data.
const WORD kModelBound = 0x0010;
// The server record the block records look lists up in.
const int kServerRecFilter = 0;

QvBlockRecordServices& App()
{
    return QvServices::Get<QvBlockRecordServices>();
}

// The elements are value-initialised, so the tables start out zeroed or with their member
// defaults. A failed allocation leaves as QvXMem with the caller's line, which is why nLine is
// passed in.
template <class T>
std::unique_ptr<T[]> NewArray(int nCount, int nLine)
{
    try {
        return std::unique_ptr<T[]>(new T[nCount]());
    } catch (const std::bad_alloc&) {
        throw QvXMem(0, __FILE__, nLine);
    }
}

// rCount never passes MAX_LIST_IDS, the size the constructor gives both lists, so the arrays
// cannot be overrun.
void AddId(WORD* pList, int& rCount, WORD wId)
{
    // A list keeps its first ids.
    if (rCount < QvSoftRecPBV::MAX_LIST_IDS)
        pList[rCount++] = wId;
}

}  // namespace

// Both id lists get their full fixed size here, so that preparation can fill them without
// allocating. The block object is only borrowed and must outlive the record's use of it.
QvSoftRecPBV::QvSoftRecPBV(WORD wDefId, QvDesignerBlock* pBlock, ZelHandleType hBlock, int nBlockType)
    : QvSoftRec(wDefId), m_pBlock(pBlock), m_hBlock(hBlock), m_nBlockType(nBlockType),
      m_pVoiceFaxSoftID(NewArray<WORD>(MAX_LIST_IDS, __LINE__)),
      m_pResPermSoftID(NewArray<WORD>(MAX_LIST_IDS, __LINE__))
{
}

QvSoftRecPBV::~QvSoftRecPBV() = default;

// Searches only the first m_nOffsets entries, so it finds nothing before preparation and never
// looks at the spare entry at the end. The entry stays writable from a const method because
// NumberCellType stores its answer in it.
QvSoftRecPBV::BoundField* QvSoftRecPBV::FindBound(WORD wFieldId) const
{
    for (int i = 0; i < m_nOffsets; ++i)
        if (m_pBound[i].wFieldId == wFieldId)
            return &m_pBound[i];
    return nullptr;
}

// For a field that is not model-bound the text lives in m_OtherMember: the next call for such a
// field overwrites it, so the pointer must not be kept.
const char* QvSoftRecPBV::MemberName(WORD wFieldId) const
{
    if (const BoundField* pBound = FindBound(wFieldId))
        return pBound->member;
    QvStatement* pField = GetDef()->GetDataSection()->FindByParam(QV_LIST_BODY, 0, wFieldId, TRUE);
    QV_CHECK(pField->GetType()==SD_FIELD);
    m_OtherMember.LoadString(pField->GetOptParamByStyle(kModelBound));
    return m_OtherMember;
}

int QvSoftRecPBV::GetSymbolOffset(const char* lpszName)
{
    return ZelSDOGetSymbolOffset(m_nBlockType, lpszName);
}

// Ignores the field id and prepares the whole record on the first call; m_pOffsets being set marks
// it as prepared, which makes the many repeated calls cheap.
void QvSoftRecPBV::PrepareField(WORD)
{
    if (m_pOffsets != nullptr)
        return;
    QvSection* pData = GetDef()->GetDataSection();
    QV_CHECK(pData!=nullptr);
    // The member names come from the definition, which loads them once.
    const std::vector<QvSoftRecDef::StyledField>& bound = GetDef()->GetStyledFields(kModelBound);
    const int nBound = static_cast<int>(bound.size());
    // One entry more, so that a record without model fields has a table too.
    std::unique_ptr<DWORD[]> pOffsets = NewArray<DWORD>(nBound + 1, __LINE__);
    // Both tables are allocated before the loop adds any id to the lists, so a failed allocation
    // leaves the record unprepared and its lists untouched.
    std::unique_ptr<BoundField[]> pFields = NewArray<BoundField>(nBound + 1, __LINE__);
    int nOffsets = 0;
    for (const QvSoftRecDef::StyledField& field : bound) {
        const char* pszName = field.text;
        const int nOffset = GetSymbolOffset(pszName);
        const BYTE bType = ZelSDOGetSymbolType(m_nBlockType, pszName);
        pFields[nOffsets].wFieldId = field.wFieldId;
        pFields[nOffsets].member = pszName;
        pFields[nOffsets].bSymbolType = bType;
        // The id goes into the low word and the offset into the high word: field 28026 (0x6D7A) at
        // offset 4 becomes 0x00046D7A. FieldOffset reads the high word back as a signed short, so
        // -1 survives as 0xFFFF, and an offset has to fit 16 signed bits.
        pOffsets[nOffsets++] = MAKELONG(field.wFieldId, static_cast<WORD>(nOffset));
        if (bType == kVoiceSentenceType)
            AddId(m_pVoiceFaxSoftID.get(), m_nVoiceFax, field.wFieldId);
        else if (bType == kResPermListType)
            AddId(m_pResPermSoftID.get(), m_nResPerm, field.wFieldId);
    }
    m_pOffsets = std::move(pOffsets);
    m_pBound = std::move(pFields);
    m_nOffsets = nOffsets;
    // The record already counts as prepared here. A definition without the outputs list gets
    // neither outputs nor a notes pointer.
    if (pData->FindByParam(QV_LIST_BODY, 0, kOutputsField, FALSE) == nullptr)
        return;
    m_bHasOutputs = TRUE;
    m_pNotes = m_pBlock->GetNotes();
}

// Saves the model queries when many blocks of one kind are handled in turn. The other record is
// prepared first if it was not yet, so it may be changed by this call.
void QvSoftRecPBV::PrepareLike(QvSoftRecPBV& other)
{
    if (m_pOffsets != nullptr)
        return;
    // Names come from the definition, offsets and types from the block type, so both must match
    // before a table can be shared. A record given itself takes the ordinary way.
    if (&other == this || other.GetID() != GetID() || other.m_nBlockType != m_nBlockType) {
        PrepareField(0xFFFF);
        return;
    }
    other.PrepareField(0xFFFF);
    std::unique_ptr<DWORD[]> pOffsets = NewArray<DWORD>(other.m_nOffsets + 1, __LINE__);
    std::unique_ptr<BoundField[]> pFields = NewArray<BoundField>(other.m_nOffsets + 1, __LINE__);
    for (int i = 0; i < other.m_nOffsets; ++i) {
        pOffsets[i] = other.m_pOffsets[i];
        // Copies the member pointer, whose text the definition keeps, and a number type already
        // found, so that is not worked out again either.
        pFields[i] = other.m_pBound[i];
    }
    std::copy_n(other.m_pVoiceFaxSoftID.get(), other.m_nVoiceFax, m_pVoiceFaxSoftID.get());
    m_nVoiceFax = other.m_nVoiceFax;
    std::copy_n(other.m_pResPermSoftID.get(), other.m_nResPerm, m_pResPermSoftID.get());
    m_nResPerm = other.m_nResPerm;
    m_pOffsets = std::move(pOffsets);
    m_pBound = std::move(pFields);
    m_nOffsets = other.m_nOffsets;
    if (!other.m_bHasOutputs)
        return;
    m_bHasOutputs = TRUE;
    // The notes belong to the block and not to its type, so they come from this record's own
    // block.
    m_pNotes = m_pBlock->GetNotes();
}

// The rows are made when the list is first read: most records (the finished
// state after each change of a flow) never read it.
QvObArray* QvSoftRecPBV::Outputs()
{
    if (!m_bHasOutputs || m_pOutputs != nullptr)
        return m_pOutputs.get();
    // Built in a local first: if a row throws, m_pOutputs stays null and the next read starts
    // over. Once made, the rows are kept for the record's life and do not follow later changes of
    // the block.
    std::unique_ptr<QvOwnedArray<QvSoftRecMem>> pOutputs = SdoMake<QvOwnedArray<QvSoftRecMem>>(0, __LINE__);
    QvOutputDataStruct row;
    for (int nExit = 0; GetOutputData(nExit, row); ++nExit) {
        std::unique_ptr<QvSoftRecMem> pRow = SdoMake<QvSoftRecMem>(0, __LINE__, kOutputRowDef);
        QvFieldValue(kRowName, pRow.get()).AssignText(row.name);
        QvFieldValue(kRowConnection, pRow.get()).AssignText(row.connection);
        QvFieldValue(kRowVisible, pRow.get()).AssignInt16(row.visible);
        pRow->VerifyAndApply();
        pOutputs->Adopt(std::move(pRow));
    }
    m_pOutputs = std::move(pOutputs);
    return m_pOutputs.get();
}

int QvSoftRecPBV::GetOutputData(int nExit, QvOutputDataStruct& rRow)
{
    // A null name means the block type has no such exit; callers count up from 0 and stop there.
    const char* pszName = ZelSDOGetOutputDataName(m_nBlockType, nExit, m_hBlock);
    if (pszName == nullptr)
        return 0;
    const char* pszConnection = ZelSDOGetOutputDataConnection(m_nBlockType, nExit, m_hBlock);
    QV_CHECK(pszConnection!=nullptr);
    rRow.name = pszName;
    rRow.connection = pszConnection;
    const int nBits = ZelSDOIsOutputOptionalApplicable(m_nBlockType, m_hBlock, m_pBlock->GetExitLabel(nExit));
    // Both must agree: an exit the model says does not apply gets 0 without the block being asked.
    rRow.visible = static_cast<short>((nBits & ZEL_SDO_EXIT_APPLIES) && m_pBlock->IsOutputShown(nExit) ? 1 : 0);
    return 1;
}

// Expects a model-bound field of a prepared record; any other id trips the check.
int QvSoftRecPBV::FieldOffset(WORD wFieldId) const
{
    for (int i = 0; i < m_nOffsets; ++i) {
        if (LOWORD(m_pOffsets[i]) == wFieldId)
            return static_cast<short>(HIWORD(m_pOffsets[i]));
    }
    QV_CHECK(0);
    return -1;
}

// Asked of the model on each call, since ZelSDOAllocateMem may replace the buffer; a pointer from
// before such a call must not be used after it.
void* QvSoftRecPBV::SymbolPtr(WORD wFieldId)
{
    return ZelSDOGetSymbolPtr(m_nBlockType, MemberName(wFieldId), m_hBlock, FieldOffset(wFieldId));
}

void* QvSoftRecPBV::GetFieldData(WORD wFieldId)
{
    EnsurePrepared(wFieldId);
    // The exits and the notes have no model cell to look up, so they are answered before
    // SymbolPtr.
    if (wFieldId == kOutputsField)
        return Outputs();
    if (wFieldId == kNotesField)
        return m_pNotes;
    void* pCell = SymbolPtr(wFieldId);
    // An entry field without a value buffer reads as empty.
    if (pCell == nullptr)
        return m_EmptyCell;
    const BYTE bType = NumberCellType(wFieldId);
    if (bType == 0)
        return pCell;
    // A text field over a number the model keeps: its text, made afresh.
    char* pText = m_NumberText[wFieldId].text;
    // The cell is read at its own width, so a two-byte number does not pick up its neighbour's
    // bytes. The longest text, -2147483648, takes 12 bytes with its NUL and fits the 16 of
    // NumberText.
    const long nValue = bType == kIntegerType ? static_cast<long>(*static_cast<int32_t*>(pCell))
                                              : static_cast<long>(*static_cast<int16_t*>(pCell));
    ::wsprintfA(pText, "%ld", nValue);
    // Map entries do not move when others are added, so the text returned for one field outlasts
    // reads of other fields; reading the same field again rewrites it in place.
    return pText;
}

int QvSoftRecPBV::GetTextLimit(WORD wFieldId)
{
    EnsurePrepared(wFieldId);
    if (wFieldId == kOutputsField || wFieldId == kNotesField || GetMemRepresentation(wFieldId) != QVMEMREP_CHAR ||
        NumberCellType(wFieldId) != 0)
        return 0;
    const int nSize = GetCharCellSize(wFieldId);
    // A cell of 21 bytes gives a limit of 20; a size of 1 or less gives 0, the same answer as for
    // fields that are not plain text.
    return nSize > 1 ? nSize - 1 : 0;
}

BYTE QvSoftRecPBV::NumberCellType(WORD wFieldId)
{
    // The answer depends on the definition and the block type only: a
    // model-bound field keeps it.
    BoundField* pBound = FindBound(wFieldId);
    // -1 means not asked yet; 0 is a valid stored answer, so the test is for >= 0.
    if (pBound != nullptr && pBound->nNumberType >= 0)
        return static_cast<BYTE>(pBound->nNumberType);
    BYTE bNumber = 0;
    if (GetMemRepresentation(wFieldId) == QVMEMREP_CHAR) {
        const BYTE bType =
            pBound != nullptr ? pBound->bSymbolType : ZelSDOGetSymbolType(m_nBlockType, MemberName(wFieldId));
        // Only a field the record holds as text gets this far, so a number field over a number
        // cell yields 0 and is handled as it is.
        bNumber = bType == kIntegerType || bType == kSmallIntegerType ? bType : 0;
    }
    if (pBound != nullptr)
        pBound->nNumberType = bNumber;
    return bNumber;
}

int QvSoftRecPBV::GetCharCellSize(WORD wFieldId)
{
    return ZelSDOGetSymbolSize(m_nBlockType, MemberName(wFieldId));
}

void QvSoftRecPBV::ApplyField(WORD wFieldId)
{
    EnsurePrepared(wFieldId);
    if (wFieldId == kNotesField) {
        m_pBlock->SetDescription(QvFieldValue(wFieldId, this).AsText());
        // SetDescription replaces the notes, so the pointer is fetched again instead of keeping
        // the one to the former text.
        m_pNotes = m_pBlock->GetNotes();
        return;
    }
    // The list of exits is the model's: it is never written back.
    QV_CHECK(wFieldId!=kOutputsField);
    const BOOL bNoBuffer = SymbolPtr(wFieldId) == nullptr;
    // An entry without a value reads as empty: an empty text leaves it so,
    // and the block's data stays as it was.
    if (bNoBuffer && GetMemRepresentation(wFieldId) == QVMEMREP_CHAR && QvFieldValue(wFieldId, this).AsText().IsEmpty())
        return;
    // Written as characters, "123" would put the bytes 31 32 33 00 into a four-byte cell, which
    // the model would read as 3355185.
    if (const BYTE bType = NumberCellType(wFieldId)) {
        // The model keeps a number here: the text is written as one, never
        // as characters over its bytes.
        void* pCell = bNoBuffer ? ZelSDOAllocateMem(m_nBlockType, MemberName(wFieldId), m_hBlock, FieldOffset(wFieldId))
                                : SymbolPtr(wFieldId);
        if (pCell == nullptr)
            return;
        const long nValue = QvFieldValue(wFieldId, this).AsInt32();
        // The width follows the model's type: four bytes written to a two-byte cell would run into
        // the member after it.
        if (bType == kIntegerType)
            *static_cast<int32_t*>(pCell) = static_cast<int32_t>(nValue);
        else
            *static_cast<int16_t*>(pCell) = static_cast<int16_t>(nValue);
        return;
    }
    // A text gets a new buffer on each apply, even when it has one; other values reuse theirs and
    // allocate only when there is none.
    if (bNoBuffer || GetMemRepresentation(wFieldId) == QVMEMREP_CHAR) {
        // The model frees the buffer it replaces; without a new one the old
        // value stays.
        if (ZelSDOAllocateMem(m_nBlockType, MemberName(wFieldId), m_hBlock, FieldOffset(wFieldId)) == nullptr)
            return;
    }
    QvSoftRec::ApplyField(wFieldId);
}

int QvSoftRecPBV::EditInPropertySheet()
{
    PrepareField(0xFFFF);
    if (GetID() == kThruDialDef)
        App().ReleaseServerRec();
    // Released by the old values and added again below by the new ones. If a field goes from item
    // 5 to item 8, 5 loses a reference and 8 gains one; if it stays 5, the count ends where it
    // began.
    ReleaseItemRefs();
    ReleasePermissionRefs();
    int nResult = 0;
    try {
        nResult = QvSoftRec::EditInPropertySheet();
    } catch (...) {
        // The references were already given up, so they are taken again before the exception goes
        // on; otherwise the items would count as unused while the block still names them.
        AddItemRefs();
        AddPermissionRefs();
        throw;
    }
    AddItemRefs();
    AddPermissionRefs();
    if (GetID() == kLanguageSelectDef)
        App().VerifyLanguageBlocks();
    return nResult;
}

void QvSoftRecPBV::ReleaseItemRefs()
{
    PrepareField(0xFFFF);
    for (int i = 0; i < m_nVoiceFax; ++i) {
        const short nId = QvFieldValue(m_pVoiceFaxSoftID[i], this).AsInt16();
        // Values outside 1..3000, such as 0 or -2, name no item. AddItemRefs applies the same
        // range, and the two must stay alike or the counts drift.
        if (nId < 1 || nId > 3000)
            continue;
        if (IsFaxSelect())
            App().ReleaseFaxItemRef(nId);
        else
            App().ReleaseVoiceItemRef(nId);
    }
}

// Counterpart of ReleaseItemRefs: an item named by two fields gets two references, as it loses two
// there.
void QvSoftRecPBV::AddItemRefs()
{
    PrepareField(0xFFFF);
    for (int i = 0; i < m_nVoiceFax; ++i) {
        const short nId = QvFieldValue(m_pVoiceFaxSoftID[i], this).AsInt16();
        if (nId < 1 || nId > 3000)
            continue;
        if (IsFaxSelect())
            App().AddFaxItemRef(nId);
        else
            App().AddVoiceItemRef(nId);
    }
}

int QvSoftRecPBV::CountItemUses(BOOL bFax, int nId)
{
    // Fax and voice items share one id list and number range, so a question about the other kind
    // is answered 0 before any ids are compared. Both sides are reduced to true or false because a
    // BOOL may hold any non-zero value.
    if ((IsFaxSelect() != FALSE) != (bFax != FALSE))
        return 0;
    PrepareField(0xFFFF);
    int nUses = 0;
    for (int i = 0; i < m_nVoiceFax; ++i)
        if (QvFieldValue(m_pVoiceFaxSoftID[i], this).AsInt16() == nId)
            ++nUses;
    return nUses;
}

void QvSoftRecPBV::CopyItemsToClip()
{
    PrepareField(0xFFFF);
    // Goes field by field without looking for repeats: an item named in two fields is passed on
    // twice.
    for (int i = 0; i < m_nVoiceFax; ++i) {
        const short nId = QvFieldValue(m_pVoiceFaxSoftID[i], this).AsInt16();
        if (nId < 1 || nId > 3000)
            continue;
        if (IsFaxSelect())
            App().CopyFaxItemById(nId, 0, 0);
        else
            App().CopyVoiceItemById(nId, 0, 0);
    }
}

// No list (0) and a list the server no longer offers (-2) are no lists: they
// are never counted as used, nor sent to the server as used.
void QvSoftRecPBV::ReleasePermissionRefs()
{
    PrepareField(0xFFFF);
    for (int i = 0; i < m_nResPerm; ++i) {
        const long nId = QvFieldValue(m_pResPermSoftID[i], this).AsInt32();
        // Only the session's count changes here; the server hears of it through the
        // UpdateResPermUsed call in AddPermissionRefs.
        if (nId > 0)
            App().RemoveResPermList(nId);
    }
}

void QvSoftRecPBV::AddPermissionRefs()
{
    PrepareField(0xFFFF);
    for (int i = 0; i < m_nResPerm; ++i) {
        const long nId = QvFieldValue(m_pResPermSoftID[i], this).AsInt32();
        if (nId > 0)
            App().AddResPermList(nId);
    }
    // Sent once after the loop, and also when nothing was added, so that lists released just
    // before reach the server too.
    App().UpdateResPermUsed();
}

void QvSoftRecPBV::CopyPermissionsToClip()
{
    PrepareField(0xFFFF);
    for (int i = 0; i < m_nResPerm; ++i) {
        const long nId = QvFieldValue(m_pResPermSoftID[i], this).AsInt32();
        if (nId > 0)
            App().CopyResPermListById(nId, 0);
    }
}

void QvSoftRecPBV::ReplaceItemID(short nOld, short nNew)
{
    PrepareField(0xFFFF);
    // Only the renumbered fields are written, without the record's
    // conditions: a block that does not verify yet would otherwise keep the
    // old number, naming another item or none.
    for (int i = 0; i < m_nVoiceFax; ++i) {
        // Each field is compared on its own: fields holding 7, 9 and 7 become 12, 9 and 12 when 7
        // is renumbered to 12.
        QvFieldValue value(m_pVoiceFaxSoftID[i], this);
        if (value.AsInt16() != nOld)
            continue;
        value.AssignInt16(nNew);
        ApplyField(m_pVoiceFaxSoftID[i]);
    }
    DiscardChanges();
}

void QvSoftRecPBV::ReplaceVoiceItemID(short nOld, short nNew)
{
    // A fax item may have the same number as a voice item, so a voice renumbering must leave a Fax
    // Select block alone; ReplaceFaxItemID is the mirror case.
    if (!IsFaxSelect())
        ReplaceItemID(nOld, nNew);
}

void QvSoftRecPBV::ReplaceFaxItemID(short nOld, short nNew)
{
    if (IsFaxSelect())
        ReplaceItemID(nOld, nNew);
}

// More than a query: it may write -2 into the block, and it passes the result to the model. The
// steps run in order, because the marks must be in place before the conditions are checked.
int QvSoftRecPBV::UpdateFinished()
{
    PrepareField(0xFFFF);
    // A list or language the server no longer offers is marked -2, which
    // leaves the block unfinished until one is chosen again.
    if (GetID() == kThruDialDef && App().GetServerRec(kServerRecFilter) != nullptr) {
        QvFieldValue list(kThruDialList, this);
        // 0 means no list was chosen and is not looked up. An id such as 41 that the server record
        // does not hold becomes -2; without a server record nothing can be judged and the id
        // stays.
        if (list.AsInt32() != 0 && App().FindResPermList(list.AsInt32()) < 0) {
            list.AssignInt32(-2);
            ApplyField(kThruDialList);
        }
    }
    if (GetID() == kLanguageSelectDef && App().GetServerRec(kServerRecFilter) != nullptr) {
        QvFieldValue language(kSystemLanguage, this);
        // Here -1 is the value left alone, where the list field above uses 0; 0 is looked up like
        // any other language.
        if (language.AsInt16() != -1 && App().FindLanguage(language.AsInt16()) < 0) {
            language.AssignInt16(-2);
            ApplyField(kSystemLanguage);
        }
    }
    int nFinished = 1;
    // The conditions are walked whether or not anything changed, and no
    // message is shown.
    SetModified();
    if (!Verify(TRUE))
        nFinished = 0;
    // Only whether each exit applies and is connected counts here: the
    // exit's row of the outputs list is not made.
    for (int nExit = 0; nFinished && ZelSDOGetOutputDataName(m_nBlockType, nExit, m_hBlock) != nullptr; ++nExit) {
        const int nBits = ZelSDOIsOutputOptionalApplicable(m_nBlockType, m_hBlock, m_pBlock->GetExitLabel(nExit));
        // An exit holds the block back only if it applies, may not be blank and is not connected.
        // With the applies bit alone the block is unfinished; with the connected bit added, or
        // without the applies bit, the exit passes.
        if (!(nBits & ZEL_SDO_EXIT_MAY_BE_BLANK) && (nBits & ZEL_SDO_EXIT_APPLIES) && !(nBits & ZEL_SDO_EXIT_CONNECTED))
            nFinished = 0;
    }
    ZelSDOSetIconFinished(m_hBlock, nFinished);
    return nFinished;
}
