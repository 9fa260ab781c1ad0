/*
 * Implements soft records, which hold edits in a cache of virtual fields until they are applied to
 * typed storage cells. VerifyAndApply runs the definition's verification sections first, then
 * writes the modified cache entries through the virtual ApplyField and empties the cache, so later
 * reads start again from storage. ApplyField asks GetFieldData for the cell and
 * GetMemRepresentation for its type, and the two must agree. QvSoftRec itself has no storage;
 * QvSoftRecMem supplies one owned heap cell per field, made together on first use.
 */
#include "records/qvsoftrec.h"

#include <owl/diag.h>

#include <memory>
#include <new>

#include "definitions/qvsdodef.h"
#include "qvcheck.h"
#include "qvflthnd.h"
#include "qvservice.h"
#include "qvx.h"
#include "reader/qvsdoid.h"
#include "reader/qvsdonew.h"
#include "reader/qvstmt.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvrecsrv.h"

namespace {

// Soft dialogs report their users' mistakes under this cause.
const UINT kSoftDialogCause = 0x40000;
// The outputs list of block records is never written back.
const WORD kOutputsField = 28115;

// Password values never reach the trace.
bool IsPasswordField(WORD wFieldId)
{
    // DumpToTrace masks values by this list alone, so a new password field must be added here to
    // stay out of the trace.
    switch (wFieldId) {
    case 25268: case 25269:
    case 28130: case 28131: case 28133: case 28134: case 28136:
    case 28137: case 28139: case 28140: case 28142: case 28143:
        return true;
    }
    return false;
}

CString Text(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

// The arguments travel through a C variable argument list, so callers must cast a CString to const
// char*, as DumpToTrace does.
void Trace(const char* lpszFormat, ...)
{
    CString line;
    va_list args;
    va_start(args, lpszFormat);
    line.FormatV(lpszFormat, args);
    va_end(args);
    OwlTrace(OWL_DIAG_SOFT, line);
}

}  // namespace

// ------------------------------------------------------------------ QvSoftRec

QvSoftRec::QvSoftRec(WORD wDefId)
    : m_pSoftRecDef(QvSoftRecDef::GetDef(wDefId)), m_pFieldCache(SdoMake<QvOwnedMap<QvVirtualField>>(0, __LINE__, 10))
{
}

// Pending changes that VerifyAndApply has not applied are dropped here, not written.
QvSoftRec::~QvSoftRec()
{
    DiscardChanges();
}

WORD QvSoftRec::GetID() const
{
    return m_pSoftRecDef->GetResId();
}

// Does nothing because this class has no storage; EnsurePrepared reaches a subclass's version
// through the virtual call.
void QvSoftRec::PrepareField(WORD) {}

void QvSoftRec::EnsurePrepared(WORD wFieldId)
{
    PrepareField(wFieldId);
}

// The dialogs and sheets sit above the records they edit: the session
// runs them.
int QvSoftRec::EditInPropertySheet()
{
    return QvServices::Get<QvRecordServices>().EditInPropertySheet(*this);
}

int QvSoftRec::EditInDialog(WORD wDlgDefId, WORD wHelpId)
{
    return QvServices::Get<QvRecordServices>().EditInDialog(*this, wDlgDefId, wHelpId);
}

void QvSoftRec::Assign(QvSoftRec&)
{
    QV_CHECK(0);
}

// A call that ends here means that the subclass supplies no storage, yet a field was to be written
// or read in it.
void* QvSoftRec::GetFieldData(WORD)
{
    QV_CHECK(0);
    return nullptr;
}

int QvSoftRec::GetTextLimit(WORD)
{
    return 0;
}

// ApplyField asks for this on CHAR cells, so a subclass whose fields use that representation must
// override it.
int QvSoftRec::GetCharCellSize(WORD)
{
    QV_CHECK(0);
    return 0;
}

int QvSoftRec::GetFieldType(WORD wFieldId)
{
    return m_pSoftRecDef->GetFieldType(wFieldId);
}

WORD QvSoftRec::GetMemRepresentation(WORD wFieldId)
{
    QvSection* pData = m_pSoftRecDef->GetDataSection();
    QV_CHECK(pData!=nullptr);
    QvStatement* pField = pData->FindByParam(QV_LIST_BODY, 0, wFieldId, TRUE);
    const WORD wStyle = pField->GetStyle();
    // A representation named in the style wins over the field's type. The bit 0x8000 is passed on
    // but does not count as a choice by itself: style 0x8020 returns 0x8020, while 0x8000 alone
    // falls through to the type, which gives QVMEMREP_INT16 for an INT16 field.
    if (wStyle & 0x0760)
        return static_cast<WORD>(wStyle & 0x8760);
    switch (pField->GetParam(1)) {
    case QVSOFTTYPE_INT16: return QVMEMREP_INT16;
    case QVSOFTTYPE_INT32: return QVMEMREP_INT32;
    case QVSOFTTYPE_TEXT: return QVMEMREP_STRING;
    case QVSOFTTYPE_BOOL: return QVMEMREP_BOOL;
    case QVSOFTTYPE_RECORDSET: return QVMEMREP_OBARRAY;
    }
    QV_CHECK(0);
    return 0;
}

void QvSoftRec::ApplyField(WORD wFieldId)
{
    void* pCell = GetFieldData(wFieldId);
    QV_CHECK(pCell!=nullptr);
    QvFieldValue value(wFieldId, this);
    switch (GetMemRepresentation(wFieldId)) {
    case QVMEMREP_CHAR: {
        // Never beyond the cell: a longer text is cut.
        const int nSize = GetCharCellSize(wFieldId);
        // The size counts the closing NUL, so a cell of 8 keeps at most 7 characters.
        QV_CHECK(nSize>0);
        ::lstrcpynA(static_cast<char*>(pCell), value.AsText(), nSize);
        return;
    }
    case QVMEMREP_INT32: *static_cast<long*>(pCell) = value.AsInt32(); return;
    case QVMEMREP_INT16: *static_cast<short*>(pCell) = value.AsInt16(); return;
    // The cell is a long, as QvSoftRecMem::MakeCell allocates it. The comparison is exact: "No"
    // and "0" store 0, while "Yes" and also "no" store 1.
    case QVMEMREP_BOOL: {
        const CString& rText = value.AsText();
        *static_cast<long*>(pCell) = (rText.Compare("No") == 0 || rText.Compare("0") == 0) ? 0 : 1;
        return;
    }
    case QVMEMREP_STRING: *static_cast<CString*>(pCell) = value.AsText(); return;
    }
    // Record sets have no case above, so a subclass with QVMEMREP_OBARRAY fields must deal with
    // them before calling this version, as QvSoftRecMem does.
    QV_CHECK(0);
}

std::unique_ptr<QvSoftRec> QvSoftRec::CreateRecord(WORD wDefId, BOOL bDataLink)
{
    // Without a data link any definition ID gives a memory record. With one, just the four IDs
    // below are known to the session, and another ID trips the check. The session's raw pointer is
    // taken over here, and a null from it stays null.
    if (!bDataLink)
        return SdoMake<QvSoftRecMem>(0, __LINE__, wDefId);
    QvRecordServices* pApp = &QvServices::Get<QvRecordServices>();
    switch (wDefId) {
    case 22004: return std::unique_ptr<QvSoftRec>(pApp->MakeUserApp(""));
    case 22801: return std::unique_ptr<QvSoftRec>(pApp->MakeVoiceItem());
    case 22802: return std::unique_ptr<QvSoftRec>(pApp->MakeFaxItem());
    case 22807: return std::unique_ptr<QvSoftRec>(pApp->MakeResPermItem());
    }
    QV_CHECK(0);
    return nullptr;
}

// The cache owns the entry and hands out a plain pointer, which must not be used after
// DiscardChanges.
QvVirtualField* QvSoftRec::GetVirtualField(WORD wFieldId)
{
    void* pFound = nullptr;
    if (m_pFieldCache->Lookup(wFieldId, pFound))
        return static_cast<QvVirtualField*>(pFound);
    return m_pFieldCache->Adopt(wFieldId, SdoMake<QvVirtualField>(0, __LINE__, this, wFieldId));
}

void QvSoftRec::DiscardChanges()
{
    m_pFieldCache->DeleteAll();
}

// Writes one field at once, without verification, and leaves its cache entry in place.
void QvSoftRec::WriteBackField(WORD wFieldId)
{
    ApplyField(wFieldId);
}

int QvSoftRec::VerifyAndApply()
{
    // A refused record returns before anything is written, so its cache still holds the edits for
    // another try.
    if (!Verify(FALSE))
        return 0;
    int nPos = m_pFieldCache->GetStartPosition();
    while (nPos != 0) {
        WORD wFieldId = 0;
        void* pValue = nullptr;
        m_pFieldCache->GetNextAssoc(nPos, wFieldId, pValue);
        auto* pField = static_cast<QvVirtualField*>(pValue);
        // The cache also holds entries made by a mere access, which may be empty or unchanged;
        // these are not written.
        if (wFieldId != kOutputsField && pField->HasValues() && pField->IsModified())
            WriteBackField(wFieldId);
    }
    // This must wait until the loop ends: ApplyField takes the values from these entries, and nPos
    // walks the same map.
    DiscardChanges();
    return 1;
}

int QvSoftRec::Verify(BOOL bSilent)
{
    if (!m_bModified)
        return 1;
    QvSectionArray* pSections = m_pSoftRecDef->GetSections(SD_VERIFICATION);
    for (int n = 0; pSections && n < pSections->GetSize(); ++n) {
        QvSection* pSection = pSections->GetSection(n);
        // The style is read from the headers before the body is walked; if several SD_SRSTYLE
        // statements are present, the last one counts.
        WORD wStopStyle = 0;
        for (int h = 0; h < pSection->GetNbStatements(QV_LIST_HEADER); ++h) {
            QvStatement* p = pSection->GetStatement(QV_LIST_HEADER, h);
            if (p->GetType() == SD_SRSTYLE)
                wStopStyle = p->GetParam(0);
        }
        std::unique_ptr<QvStatementPos> pPos;
        // The walk passes this record as the subject of the conditions and stops at message boxes,
        // so each stop is a complaint about the values presented now.
        for (pSection->FindFirst(QV_LIST_BODY, this, pPos, TRUE); pPos != nullptr;
             pSection->FindNext(QV_LIST_BODY, this, pPos)) {
            QvStatement* pStatement = pSection->GetStatementAt(QV_LIST_BODY, *pPos);
            QV_CHECK(pStatement->GetType()==SD_MSGBOX);
            // A silent check needs no more than the first complaint and shows no box.
            if (bSilent)
                return 0;
            ShowVerifyMessage(static_cast<QvMsgBoxStatement&>(*pStatement), *pPos, *pSection);
            if (wStopStyle == SD_STOPFIRST)
                return 0;
        }
    }
    return 1;
}

CString QvSoftRec::VerifyText(QvStatement& rCond)
{
    const WORD wFieldId = rCond.GetParam(0);
    const WORD s = rCond.GetStyle();
    CString name;
    name.LoadString(wFieldId);
    CString text = Text(IDS_SDO_VALUEFOR) + "\"" + name + "\" ";
    // With 0x0200 the word "not" is left out, because bit 0x0001 then switches greater to less
    // further down. Style 0x0101 reads as should not be, equal to; style 0x0201 reads as should
    // be, less than.
    text += Text((s & 0x0001) && !(s & 0x0200) ? IDS_SDO_SHOULDNOTBE : IDS_SDO_SHOULDBE);
    const int nType = GetFieldType(wFieldId);
    if (s & 0x0300) {
        if (s & 0x0200) {
            text += Text((s & 0x0001) ? IDS_SDO_LESSTHAN : IDS_SDO_GREATERTHAN);
            if (s & 0x0100)
                text += Text(IDS_SDO_OREQUALTO);
        } else {
            text += Text(IDS_SDO_EQUALTO);
        }
        // Operands are described for text fields only.
        QV_CHECK(nType==QVSOFTTYPE_TEXT);
        // Operand 0 is a string ID either way: with 0x0400 it names another field, shown in
        // quotes, otherwise it is the text to compare with.
        if (s & 0x0400) {
            CString other;
            other.LoadString(rCond.GetOptParam(0));
            text += Text(IDS_SDO_THEVALUEFOR) + "\"" + other + "\" ";
        } else {
            text += Text(rCond.GetOptParam(0));
        }
    }
    if (s & 0x0040)
        text += Text(IDS_SDO_BLANK);
    if (s & 0x0030) {
        text += Text((s & 0x0010) ? IDS_SDO_RANGEINCLUSIVE : IDS_SDO_RANGEEXCLUSIVE);
        CString bounds;
        // Numeric bounds are the operands themselves, so 1 and 10 give " [1, 10]". For a text
        // field the operands are string IDs whose texts are loaded.
        if (nType == QVSOFTTYPE_INT16 || nType == QVSOFTTYPE_INT32) {
            bounds.Format("%u, %u", static_cast<unsigned>(rCond.GetOptParam(0)),
                          static_cast<unsigned>(rCond.GetOptParam(1)));
        } else {
            QV_CHECK(nType==QVSOFTTYPE_TEXT);
            bounds = Text(rCond.GetOptParam(0)) + ", " + Text(rCond.GetOptParam(1));
        }
        text += " [" + bounds + "]";
    }
    return text;
}

int QvSoftRec::ShowVerifyMessage(QvMsgBoxStatement& rMsgBox, QvStatementPos& rPos, QvSection& rSection)
{
    // One position leads to two statements: Verify takes the message box from it with
    // GetStatementAt, and its index finds the COND in the section's body.
    QvStatement* pCond = rSection.GetStatement(QV_LIST_BODY, rPos.GetIndex());
    QV_CHECK(pCond->GetType()==SD_COND);
    const WORD wMessage = rMsgBox.GetParam(1);
    // The box stays unshown, but Verify ignores this result, so a section with SD_STOPFIRST still
    // refuses the record.
    if (rMsgBox.HasStyle(0x0800))
        return 0;

    auto report = [](QvArgList& rMsg) {
        QvFaultHandlerObj* pHandler = GetFaultHandler();
        QV_CHECK(pHandler!=nullptr);
        return pHandler->ReportFault(kSoftDialogCause, QV_SEV_EXCLAMATION, QV_BTN_OK, QV_ANS_OK, &rMsg, nullptr, 0,
                                     __FILE__, __LINE__);
    };
    if (rMsgBox.HasStyle(0x0008)) {
        const CString text = VerifyText(*pCond);
        QvArgList msg(IDS_SDO_VERIFYTEXT, static_cast<const char*>(text));
        return report(msg);
    }
    if (rMsgBox.HasStyle(0x0400)) {
        QvArgList msg(wMessage, "", "");
        return report(msg);
    }
    // The message speaks of the field that the condition tests unless 0x0100 supplies another.
    const WORD wFieldId = rMsgBox.HasStyle(0x0100) ? rMsgBox.GetOptParamByStyle(0x0100) : pCond->GetParam(0);
    CString name;
    name.LoadString(wFieldId);
    // The low three bits choose the arguments: 1 the field's name, 2 its value, 3 both. Style
    // 0x0103 thus shows the name and value of the box's own field.
    switch (rMsgBox.GetStyle() & 0x0007) {
    case 1: {
        QvArgList msg(wMessage, static_cast<const char*>(name), "");
        return report(msg);
    }
    case 2: {
        // The text is copied because the handle is a temporary that ends with this statement,
        // while the message is given a pointer to the text.
        const CString value = QvFieldValue(wFieldId, this).AsText();
        QvArgList msg(wMessage, static_cast<const char*>(value), "");
        return report(msg);
    }
    case 3: {
        const CString value = QvFieldValue(wFieldId, this).AsText();
        QvArgList msg(wMessage, static_cast<const char*>(name), static_cast<const char*>(value));
        return report(msg);
    }
    case 0:
        QV_CHECK(0);
        return 0;
    }
    QV_CHECK(0);
    QvArgList msg(wMessage, "", "");
    return report(msg);
}

void QvSoftRec::DumpToTrace()
{
    static const char kStars[] = "*********************************************************\n";
    CString name;
    name.LoadString(GetID());
    Trace(kStars);
    Trace("SoftRec ID:   %d\n", GetID());
    Trace("   Name: '%s'\n", static_cast<const char*>(name));
    Trace(kStars);
    QvSection* pData = m_pSoftRecDef->GetDataSection();
    QV_CHECK(pData!=nullptr);
    for (int i = 0; i < pData->GetNbStatements(QV_LIST_BODY); ++i) {
        const WORD wFieldId = pData->GetStatement(QV_LIST_BODY, i)->GetParam(0);
        Trace("=========\n");
        void* pFound = nullptr;
        // Looks in the cache directly, since GetVirtualField would add an entry for every field
        // dumped.
        if (!m_pFieldCache->Lookup(wFieldId, pFound)) {
            Trace("No VirtualField for FieldID: '%d'\n", wFieldId);
            continue;
        }
        auto* pField = static_cast<QvVirtualField*>(pFound);
        CString fieldName;
        fieldName.LoadString(wFieldId);
        Trace("VirtualField's FieldID (IDF_X_X_...):   %d\n", wFieldId);
        Trace("   Field Name: '%s'\n", static_cast<const char*>(fieldName));
        Trace("   NativeType (QVSOFTTYPE):             %s\n", GetTypeName(GetFieldType(wFieldId)));
        Trace("   Mem representation (QV_FLDS_MEM...): %s\n", GetMemRepName(GetMemRepresentation(wFieldId)));
        if (!pField->HasValues()) {
            Trace("      No Value im map\n");
            continue;
        }
        Trace("       #    Type     Value (conv to text)\n");
        int nPos = pField->GetStartPosition();
        // An entry can hold several values, each with its own type, and the walk ends when the
        // position becomes 0.
        for (int n = 0; nPos != 0; ++n) {
            int nType = 0;
            QvValue* pValue = pField->GetNextValue(nPos, nType);
            CString text;
            if (nType == QVSOFTTYPE_RECORDSET) {
                text = "<<RecordSet: cannot display>>";
            } else if (IsPasswordField(wFieldId)) {
                text = "******";
            } else {
                // Converts into a separate text object made for this line of the trace.
                QvText view;
                view.AssignFrom(*pValue);
                text = view.TextRef();
            }
            Trace("      %02d  %s   \"%s\"\n", n, GetTypeName(nType), static_cast<const char*>(text));
        }
    }
}

// --------------------------------------------------------------- QvSoftRecMem

QvSoftRecMem::QvSoftRecMem(WORD wDefId) : QvSoftRec(wDefId) {}

// The explicit order is needed because members of this class are destroyed before the base
// destructor would empty the cache.
QvSoftRecMem::~QvSoftRecMem()
{
    // The cache's record-set views read the cells: they go first.
    DiscardChanges();
    m_pCells.reset();
}

void QvSoftRecMem::CellDelete::operator()(void* pCell) const
{
    switch (wMemRep) {
    case QVMEMREP_INT32:
    case QVMEMREP_BOOL: delete static_cast<long*>(pCell); return;
    case QVMEMREP_INT16: delete static_cast<short*>(pCell); return;
    case QVMEMREP_STRING: delete static_cast<CString*>(pCell); return;
    // The array owns the records of a record-set cell.
    case QVMEMREP_OBARRAY: delete static_cast<QvObArray*>(pCell); return;
    }
    QV_CHECK(0);
}

// The types allocated here must match those in CellDelete, which casts the void pointer back
// before deleting; a new representation needs a case in both.
QvSoftRecMem::Cell QvSoftRecMem::MakeCell(WORD wMemRep)
{
    const CellDelete del{wMemRep};
    switch (wMemRep) {
    case QVMEMREP_INT32:
    case QVMEMREP_BOOL: return Cell(SdoMake<long>(0, __LINE__, 0L).release(), del);
    case QVMEMREP_INT16: return Cell(SdoMake<short>(0, __LINE__, static_cast<short>(0)).release(), del);
    case QVMEMREP_STRING: return Cell(SdoMake<CString>(0, __LINE__).release(), del);
    case QVMEMREP_OBARRAY:
        // The cast to QvObArray comes before the pointer turns into void, because readers and
        // CellDelete cast it back to exactly that type.
        return Cell(static_cast<QvObArray*>(SdoMake<QvOwnedArray<QvObject>>(0, __LINE__).release()), del);
    }
    QV_CHECK(0);
    return Cell(nullptr, del);
}

// The field ID is ignored: the first call makes the cells of the whole definition, and later calls
// return at once.
void QvSoftRecMem::PrepareField(WORD)
{
    if (m_pCells != nullptr)
        return;
    QvSection* pData = GetDef()->GetDataSection();
    QV_CHECK(pData!=nullptr);
    const int nCount = pData->GetNbStatements(QV_LIST_BODY);
    try {
        std::unique_ptr<WORD[]> pIds(new WORD[nCount]);
        std::unique_ptr<WORD[]> pReps(new WORD[nCount]);
        // The last allocation of the three, so if any fails m_pCells is still null and a later
        // call starts over. The new cells are null, and unique_ptr does not run a deleter on null.
        m_pCells.reset(new Cell[nCount]);
        m_pFieldIds = std::move(pIds);
        m_pMemReps = std::move(pReps);
    } catch (const std::bad_alloc&) {
        throw QvXMem(0, __FILE__, __LINE__);
    }
    for (int i = 0; i < nCount; ++i) {
        const WORD wFieldId = pData->GetStatement(QV_LIST_BODY, i)->GetParam(0);
        const WORD wMemRep = GetMemRepresentation(wFieldId);
        Cell pCell = MakeCell(wMemRep);
        m_pFieldIds[i] = wFieldId;
        m_pMemReps[i] = wMemRep;
        m_pCells[i] = std::move(pCell);
        // Raised after the cell is stored, so the search in GetFieldData never reaches an unfilled
        // slot.
        m_nFields = i + 1;
    }
}

// The record keeps ownership of the cell, so the pointer is good until the record is destroyed.
void* QvSoftRecMem::GetFieldData(WORD wFieldId)
{
    PrepareField(wFieldId);
    for (int i = 0; i < m_nFields; ++i)
        if (m_pFieldIds[i] == wFieldId)
            return m_pCells[i].get();
    QV_CHECK(0);
    return nullptr;
}

void QvSoftRecMem::Assign(QvSoftRec& rSoftRec)
{
    // The loop follows this record's definition and uses the same field IDs on both records, hence
    // the same definition is required.
    QV_CHECK(GetID()==rSoftRec.GetID());
    QvSection* pData = GetDef()->GetDataSection();
    QV_CHECK(pData!=nullptr);
    for (int i = 0; i < pData->GetNbStatements(QV_LIST_BODY); ++i) {
        const WORD wFieldId = pData->GetStatement(QV_LIST_BODY, i)->GetParam(0);
        QvFieldValue(wFieldId, this).AssignValue(QvFieldValue(wFieldId, &rSoftRec));
    }
}

// A memory record's list is the array its view reads (its own cell, or the
// one a copy attached it to), and stays there: the session's data records
// commit list changes in their own ApplyField. A memory record asked to keep
// pending list changes would lose them, which is a programming error.
void QvSoftRecMem::ApplyField(WORD wFieldId)
{
    if (GetMemRepresentation(wFieldId) == QVMEMREP_OBARRAY) {
        // HasChanges counts removed, added and edited entries, so a single added record is enough
        // to trip this check.
        QV_CHECK(!QvFieldValue(wFieldId, this).AsRecArray().HasChanges());
        return;
    }
    QvSoftRec::ApplyField(wFieldId);
}
