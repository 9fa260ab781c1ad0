/*
 * Reads and assigns record fields through a cache that can hold one value in several types at
 * once. A handle finds its entry through the record, and the entry keeps a map from type to view.
 * A read looks for the wanted type, then converts the oldest view, and goes to the storage cell
 * only when the entry is empty. An assignment marks entry and record modified and writes to each
 * view present, so that later conversions start from the new value. Nothing here writes back to
 * the storage cell.
 */
#include "records/qvfield.h"

#include <memory>

#include "qvcheck.h"
#include "reader/qvsdonew.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "values/qvtimeval.h"

// ------------------------------------------------------------ value makers

std::unique_ptr<QvValue> QvMakeEmptyValue(int nType)
{
    switch (nType) {
    case QVSOFTTYPE_INT16: return SdoMake<QvInt16>(0, __LINE__);
    case QVSOFTTYPE_INT32: return SdoMake<QvInt32>(0, __LINE__);
    case QVSOFTTYPE_TEXT: return SdoMake<QvText>(0, __LINE__);
    case QVSOFTTYPE_BOOL: return SdoMake<QvBool>(0, __LINE__);
    case QVSOFTTYPE_MONTHANDDAY: return SdoMake<QvMonthAndDay>(0, __LINE__);
    case QVSOFTTYPE_TIME: return SdoMake<QvTime>(0, __LINE__);
    case QVSOFTTYPE_RECORDSET: return SdoMake<QvSoftRecSet>(0, __LINE__);
    }
    QV_CHECK(0);
    return nullptr;
}

std::unique_ptr<QvValue> QvMakeValueFromStorage(QvSoftRec* pRecord, WORD wFieldId, int nType)
{
    // The requested type and the cell's representation are separate things: a flag may sit in a
    // 16-bit cell. The view therefore gets the representation along with the cell.
    const WORD wMemRep = pRecord->GetMemRepresentation(wFieldId);
    void* pCell = pRecord->GetFieldData(wFieldId);
    QV_CHECK(pCell!=nullptr);
    switch (nType) {
    case QVSOFTTYPE_INT16: return SdoMake<QvInt16>(0, __LINE__, pCell, wMemRep);
    case QVSOFTTYPE_INT32: return SdoMake<QvInt32>(0, __LINE__, pCell, wMemRep);
    case QVSOFTTYPE_TEXT: return SdoMake<QvText>(0, __LINE__, pCell, wMemRep);
    case QVSOFTTYPE_BOOL: return SdoMake<QvBool>(0, __LINE__, pCell, wMemRep);
    case QVSOFTTYPE_RECORDSET: return SdoMake<QvSoftRecSet>(0, __LINE__, pCell, wMemRep);
    case QVSOFTTYPE_MONTHANDDAY:
    case QVSOFTTYPE_TIME: {
        // Stored as text only: the value is read from the cell's text.
        QvText text(pCell, wMemRep);
        std::unique_ptr<QvValue> p = QvMakeEmptyValue(nType);
        p->AssignFrom(text);
        return p;
    }
    }
    QV_CHECK(0);
    return nullptr;
}

// ---------------------------------------------------------- QvVirtualField

QvVirtualField::QvVirtualField(QvSoftRec* pRecord, WORD wFieldId)
    : m_wFieldId(wFieldId), m_pSoftRec(pRecord), m_pValueMap(SdoMake<QvOwnedMap<QvValue>>(0, __LINE__, 10))
{
}

QvVirtualField::~QvVirtualField() = default;

void QvVirtualField::SetModified()
{
    m_bModified = TRUE;
    m_pSoftRec->SetModified();
}

QvValue* QvVirtualField::GetNextValue(int& rPosition, int& rType) const
{
    WORD wKey = 0;
    void* pValue = nullptr;
    m_pValueMap->GetNextAssoc(rPosition, wKey, pValue);
    // The map's key is the view's type, which tells the caller what the returned value really is.
    // The map keeps ownership.
    rType = wKey;
    return static_cast<QvValue*>(pValue);
}

// The oldest view, which is the source of conversions, or null for an empty entry. Callers use the
// null to decide whether storage must be read.
QvValue* QvVirtualField::FirstValue() const
{
    if (m_pValueMap->IsEmpty())
        return nullptr;
    return m_pValueMap->ValueAt(0);
}

// Hands the view to the map and returns a plain pointer to it. The key must be the type the view
// was made as, because the getters cast by it.
QvValue* QvVirtualField::Store(int nType, std::unique_ptr<QvValue> pValue)
{
    return m_pValueMap->Adopt(static_cast<WORD>(nType), std::move(pValue));
}

bool QvVirtualField::IsFlagInInt16Cell() const
{
    return m_pSoftRec->GetFieldType(m_wFieldId) == QVSOFTTYPE_BOOL &&
           m_pSoftRec->GetMemRepresentation(m_wFieldId) == QVMEMREP_INT16;
}

// AssignInt32(1) on a flag in a 16-bit cell thus starts with a BOOL view, and a later GetText
// converts from the flag. Starting with INT32 would make that text from a plain number.
int QvVirtualField::StartType(int nAssignType) const
{
    return IsFlagInInt16Cell() ? QVSOFTTYPE_BOOL : nAssignType;
}

// Finds or makes the view of one type. A view made here by conversion goes in after the first, so
// the source for later conversions stays the same.
QvValue* QvVirtualField::GetView(int nType)
{
    void* pFound = nullptr;
    if (m_pValueMap->Lookup(static_cast<WORD>(nType), pFound))
        return static_cast<QvValue*>(pFound);
    QvValue* pFirst = FirstValue();
    if (pFirst == nullptr) {
        if (nType == QVSOFTTYPE_BOOL || !IsFlagInInt16Cell())
            return Store(nType, QvMakeValueFromStorage(m_pSoftRec, m_wFieldId, nType));
        // A flag in a 16-bit cell asked for as another type gets its BOOL view first. The
        // recursion ends after one step, since a request for BOOL takes the storage branch above.
        pFirst = GetView(QVSOFTTYPE_BOOL);
    }
    std::unique_ptr<QvValue> p = QvMakeEmptyValue(nType);
    p->AssignFrom(*pFirst);
    return Store(nType, std::move(p));
}

// The static casts in these getters hold because each view is stored under the type it was made
// for. Writing through a returned reference does not call SetModified or update the other views;
// the Assign methods do both.
QvInt16& QvVirtualField::GetInt16() { return static_cast<QvInt16&>(*GetView(QVSOFTTYPE_INT16)); }
QvInt32& QvVirtualField::GetInt32() { return static_cast<QvInt32&>(*GetView(QVSOFTTYPE_INT32)); }
QvText& QvVirtualField::GetText() { return static_cast<QvText&>(*GetView(QVSOFTTYPE_TEXT)); }
QvBool& QvVirtualField::GetBool() { return static_cast<QvBool&>(*GetView(QVSOFTTYPE_BOOL)); }
QvSoftRecSet& QvVirtualField::GetRecSet() { return static_cast<QvSoftRecSet&>(*GetView(QVSOFTTYPE_RECORDSET)); }

QvTime& QvVirtualField::GetTime()
{
    // A time converts only from text: make sure the first view is one.
    if (!HasValues())
        GetText();
    // With an empty entry the text view is now the first one and the time the second, so a type
    // asked for later also converts from the text.
    return static_cast<QvTime&>(*GetView(QVSOFTTYPE_TIME));
}

QvMonthAndDay& QvVirtualField::GetMonthAndDay()
{
    if (!HasValues())
        GetText();
    return static_cast<QvMonthAndDay&>(*GetView(QVSOFTTYPE_MONTHANDDAY));
}

// A plain assignment overwrites every view, so an empty entry starts with an
// empty view of the assignment's type (a flag's own for a number given to a
// flag): the storage need not be read.
void QvVirtualField::AssignInt32(long nValue)
{
    SetModified();
    if (!HasValues()) {
        const int nType = StartType(QVSOFTTYPE_INT32);
        Store(nType, QvMakeEmptyValue(nType));
    }
    // Only views that exist are written. After GetText and then AssignInt32(7), the entry still
    // holds just the text view; a later GetInt32 converts from that text.
    for (int i = 0; i < m_pValueMap->GetSize(); ++i)
        m_pValueMap->ValueAt(i)->AssignInt32(nValue);
}

void QvVirtualField::AssignInt16(short nValue)
{
    SetModified();
    if (!HasValues()) {
        const int nType = StartType(QVSOFTTYPE_INT16);
        Store(nType, QvMakeEmptyValue(nType));
    }
    for (int i = 0; i < m_pValueMap->GetSize(); ++i)
        m_pValueMap->ValueAt(i)->AssignInt16(nValue);
}

void QvVirtualField::AssignText(const CString& rText)
{
    // Text begins with a text view even for a flag in a 16-bit cell; StartType is applied to
    // numbers only.
    SetModified();
    if (!HasValues())
        Store(QVSOFTTYPE_TEXT, QvMakeEmptyValue(QVSOFTTYPE_TEXT));
    for (int i = 0; i < m_pValueMap->GetSize(); ++i)
        m_pValueMap->ValueAt(i)->AssignText(rText);
}

// A record set is merged into the layer over the field's own array, so that
// view is made from storage first.
void QvVirtualField::AssignRecArray(QvRecArray& rArray)
{
    SetModified();
    if (!HasValues())
        Store(QVSOFTTYPE_RECORDSET, QvMakeValueFromStorage(m_pSoftRec, m_wFieldId, QVSOFTTYPE_RECORDSET));
    for (int i = 0; i < m_pValueMap->GetSize(); ++i)
        m_pValueMap->ValueAt(i)->AssignRecArray(rArray);
}

void QvVirtualField::AssignValue(QvVirtualField& rSource)
{
    SetModified();
    // A cached view is preferred to storage because it carries changes not yet applied. If the
    // source has none, a temporary is read and the source's cache stays empty; it must live until
    // the copying below is done.
    QvValue* pSource = rSource.FirstValue();
    std::unique_ptr<QvValue> pTemporary;
    if (pSource == nullptr) {
        const int nType = rSource.m_pSoftRec->GetFieldType(rSource.m_wFieldId);
        pTemporary = QvMakeValueFromStorage(rSource.m_pSoftRec, rSource.m_wFieldId, nType);
        pSource = pTemporary.get();
    }
    if (!HasValues()) {
        const int nType = m_pSoftRec->GetFieldType(m_wFieldId);
        // Unlike the plain assignments, an empty target starts with its own field type, and the
        // source is converted to that.
        Store(nType, QvMakeEmptyValue(nType))->AssignFrom(*pSource);
    } else {
        for (int i = 0; i < m_pValueMap->GetSize(); ++i)
            m_pValueMap->ValueAt(i)
                ->AssignFrom(*pSource);
    }
}

// ------------------------------------------------------------ QvFieldValue

QvVirtualField& QvFieldValue::Entry() const
{
    // A default-constructed handle has no record, so SetSoftRec must come before its first use.
    // Handles with the same record and field reach the same entry.
    QV_CHECK(m_pSoftRec!=nullptr);
    return *m_pSoftRec->GetVirtualField(m_wFieldId);
}

long& QvFieldValue::AsInt32()
{
    // A flag's number is taken from its BOOL view, so reading it this way adds no INT32 view.
    if (m_pSoftRec->GetFieldType(m_wFieldId) == QVSOFTTYPE_BOOL)
        return Entry().GetBool().Int32Ref();
    return Entry().GetInt32().Int32Ref();
}

CString& QvFieldValue::AsText() { return Entry().GetText().TextRef(); }
short& QvFieldValue::AsInt16() { return Entry().GetInt16().Int16Ref(); }
QvRecArray& QvFieldValue::AsRecArray() { return Entry().GetRecSet().RecArrayRef(); }

QvFieldValue QvFieldValue::AssignText(const CString& rText)
{
    Entry().AssignText(rText);
    // The result is a copy of the handle, not of the value, so a chained call works on the same
    // cache entry.
    return *this;
}

QvFieldValue QvFieldValue::AssignInt32(long nValue)
{
    Entry().AssignInt32(nValue);
    return *this;
}

QvFieldValue QvFieldValue::AssignInt16(short nValue)
{
    Entry().AssignInt16(nValue);
    return *this;
}

QvFieldValue QvFieldValue::AssignRecArray(QvRecArray& rArray)
{
    Entry().AssignRecArray(rArray);
    return *this;
}

QvFieldValue QvFieldValue::AssignValue(const QvFieldValue& rOther)
{
    Entry().AssignValue(rOther.Entry());
    return *this;
}

BOOL QvFieldValue::IsEqual(const QvFieldValue& rOther)
{
    // The accessors may add views and are not const, hence the copy of the handle. The type of the
    // left field decides: if it is INT16, an INT32 on the right is read as INT16 as well.
    QvFieldValue other(rOther);
    switch (m_pSoftRec->GetFieldType(m_wFieldId)) {
    case QVSOFTTYPE_INT16: return AsInt16() == other.AsInt16();
    case QVSOFTTYPE_INT32: return AsInt32() == other.AsInt32();
    }
    QV_CHECK(0);
    return FALSE;
}

BOOL QvFieldValue::IsLess(const QvFieldValue& rOther)
{
    QvFieldValue other(rOther);
    switch (m_pSoftRec->GetFieldType(m_wFieldId)) {
    case QVSOFTTYPE_INT16: return AsInt16() < other.AsInt16();
    case QVSOFTTYPE_INT32: return AsInt32() < other.AsInt32();
    case QVSOFTTYPE_TEXT: return ::lstrcmpA(AsText(), other.AsText()) < 0;
    }
    QV_CHECK(0);
    return FALSE;
}

BOOL QvFieldValue::ValidateText(CString& rText, BOOL bSilent)
{
    switch (m_pSoftRec->GetFieldType(m_wFieldId)) {
    case QVSOFTTYPE_MONTHANDDAY:
        if (!ValidateDate(rText, bSilent))
            return FALSE;
        // The caller's text is rewritten only after it has passed the check.
        NormaliseDate(rText);
        return TRUE;
    case QVSOFTTYPE_TIME:
        if (!ValidateTime(rText, bSilent))
            return FALSE;
        NormaliseTime(rText);
        return TRUE;
    }
    return TRUE;
}
