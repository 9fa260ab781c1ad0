/*
 * Converts field values between native types and reads them out of storage cells. A constructor
 * chooses how to read by the cell's layout code; AssignFrom chooses by the source's GetType() and
 * then asks only for what that type provides. Text is the common form: numbers, yes/no, dates and
 * times all turn into it, and dates and times are read from nothing else. Each class accepts its
 * own set of layouts and source types, and the rest ends in QV_CHECK(0). Cells are only read here,
 * never written.
 */
#include "values/qvvalue.h"

#include <climits>

#include "qvcheck.h"
#include "values/qvchars.h"

namespace {

// A number typed longer than the field holds keeps its sign and ends at the
// nearest bound, never wrapping.
short Clamp16(long n)
{
    // 70000 ends as 32767 and -70000 as -32768.
    if (n < SHRT_MIN)
        return SHRT_MIN;
    if (n > SHRT_MAX)
        return SHRT_MAX;
    return static_cast<short>(n);
}

// Keeps the low 16 bits and reads them as signed: 70000 gives 4464 and 40000 gives -25536.
short Low16(long n)
{
    return static_cast<short>(static_cast<WORD>(static_cast<unsigned long>(n) & 0xFFFF));
}

CString Decimal(long n)
{
    CString s;
    s.Format("%ld", n);
    return s;
}

// QvBool compares with the exact word "No", so other words here would break the way back from
// text.
CString YesNo(long n)
{
    return CString(n != 0 ? "Yes" : "No");
}

// These four take the cell's type on the caller's word: the layout code passed along must match
// what pCell points to.
long& CellInt32(void* pCell) { return *static_cast<long*>(pCell); }
short& CellInt16(void* pCell) { return *static_cast<short*>(pCell); }
const char* CellChars(void* pCell) { return static_cast<const char*>(pCell); }
CString& CellString(void* pCell) { return *static_cast<CString*>(pCell); }

// Leading digits of a time or date text, as short; the index moves past them.
bool ReadDigits(const char* p, int& rIndex, short& rValue)
{
    int nStart = rIndex;
    while (IsValueDigit(p[rIndex]))
        ++rIndex;
    // Without a digit rValue is left alone, so callers can set a "missing" mark beforehand.
    if (rIndex == nStart)
        return false;
    rValue = static_cast<short>(QvReadDecimal(CString(p + nStart, rIndex - nStart)));
    return true;
}

}  // namespace

// Takes spaces, one sign and digits, and stops at the first other character: "-12x" gives -12, and
// a text without digits gives 0. lpsz must not be null.
long QvReadDecimal(const char* lpsz)
{
    const char* p = lpsz;
    while (IsValueSpace(*p))
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    long long n = 0;
    // The negative side reaches one further, to 2147483648. LONG_MIN is widened before it is
    // negated, because the result does not fit a 32-bit long.
    const long long nLimit = bNegative ? -static_cast<long long>(LONG_MIN) : LONG_MAX;
    for (; IsValueDigit(*p); ++p) {
        n = n * 10 + (*p - '0');
        // Cutting back at each digit keeps n far from the 64-bit limit however long the text is:
        // 99999999999 ends as 2147483647.
        if (n > nLimit)
            n = nLimit;
    }
    return static_cast<long>(bNegative ? -n : n);
}

// ----------------------------------------------------------------- QvValue

int QvValue::QueryFlag()
{
    // The base versions stand for what a type cannot do: a derived class overrides what it
    // supports, and any other call fails the check. Look at GetType() before asking for a
    // reference.
    QV_CHECK(0);
    return 0;
}

// QvBool and QvInt32 both answer this one, which is why the AssignFrom switches can often treat
// BOOL and INT32 alike.
long& QvValue::Int32Ref()
{
    QV_CHECK(0);
}

short& QvValue::Int16Ref()
{
    QV_CHECK(0);
}

CString& QvValue::TextRef()
{
    QV_CHECK(0);
}

QvRecArray& QvValue::RecArrayRef()
{
    QV_CHECK(0);
}

void* QvValue::TimeRef()
{
    QV_CHECK(0);
    return nullptr;
}

void* QvValue::MonthAndDayRef()
{
    QV_CHECK(0);
    return nullptr;
}

void* QvValue::RecSetRef()
{
    QV_CHECK(0);
    return nullptr;
}

// The source is not const because the reference getters it is read through are not.
QvValue& QvValue::AssignFrom(QvValue&)
{
    QV_CHECK(0);
    return *this;
}

QvValue& QvValue::AssignInt32(const long&)
{
    QV_CHECK(0);
    return *this;
}

QvValue& QvValue::AssignInt16(const short&)
{
    QV_CHECK(0);
    return *this;
}

QvValue& QvValue::AssignText(const CString&)
{
    QV_CHECK(0);
    return *this;
}

QvValue& QvValue::AssignRecArray(QvRecArray&)
{
    QV_CHECK(0);
    return *this;
}

// ------------------------------------------------------------------ QvBool

QvBool::QvBool(void* pCell, WORD wMemRep)
{
    switch (wMemRep) {
    case QVMEMREP_INT16: m_nValue = CellInt16(pCell); return;
    // The number is kept as it is, so true may be any non-zero value: compare with 0, not with 1.
    case QVMEMREP_BOOL: m_nValue = CellInt32(pCell); return;
    case QVMEMREP_STRING: m_nValue = CellString(pCell).IsEmpty() ? 0 : 1; return;
    }
    QV_CHECK(0);
}

QvValue& QvBool::AssignFrom(QvValue& rOther)
{
    switch (rOther.GetType()) {
    case QVSOFTTYPE_INT16: m_nValue = rOther.Int16Ref(); return *this;
    case QVSOFTTYPE_INT32:
    case QVSOFTTYPE_BOOL: m_nValue = rOther.Int32Ref(); return *this;
    // The comparison is case-sensitive and knows only "No", the word YesNo writes; any other text,
    // even an empty one, gives 1.
    case QVSOFTTYPE_TEXT: m_nValue = rOther.TextRef().Compare("No") == 0 ? 0 : 1; return *this;
    }
    QV_CHECK(0);
    return *this;
}

QvValue& QvBool::AssignInt32(const long& rValue)
{
    m_nValue = rValue;
    return *this;
}

QvValue& QvBool::AssignInt16(const short& rValue)
{
    m_nValue = rValue;
    return *this;
}

QvValue& QvBool::AssignText(const CString& rText)
{
    // Unlike AssignFrom, this takes "0" as false too.
    m_nValue = (rText.Compare("No") == 0 || rText.Compare("0") == 0) ? 0 : 1;
    return *this;
}

// ----------------------------------------------------------------- QvInt16

QvInt16::QvInt16(void* pCell, WORD wMemRep)
{
    switch (wMemRep) {
    case QVMEMREP_CHAR: m_nValue = Clamp16(QvReadDecimal(CellChars(pCell))); return;
    case QVMEMREP_INT16: m_nValue = CellInt16(pCell); return;
    case QVMEMREP_BOOL: m_nValue = Low16(CellInt32(pCell)); return;
    case QVMEMREP_STRING: m_nValue = Clamp16(QvReadDecimal(CellString(pCell))); return;
    }
    QV_CHECK(0);
}

QvValue& QvInt16::AssignFrom(QvValue& rOther)
{
    switch (rOther.GetType()) {
    case QVSOFTTYPE_INT16: m_nValue = rOther.Int16Ref(); return *this;
    case QVSOFTTYPE_INT32:
    // A long out of range ends at the nearest bound: 70000 becomes 32767.
    case QVSOFTTYPE_BOOL: m_nValue = Clamp16(rOther.Int32Ref()); return *this;
    case QVSOFTTYPE_TEXT: m_nValue = Low16(QvReadDecimal(rOther.TextRef())); return *this;
    }
    QV_CHECK(0);
    return *this;
}

QvValue& QvInt16::AssignInt32(const long& rValue)
{
    m_nValue = Clamp16(rValue);
    return *this;
}

QvValue& QvInt16::AssignInt16(const short& rValue)
{
    m_nValue = rValue;
    return *this;
}

QvValue& QvInt16::AssignText(const CString& rText)
{
    m_nValue = Low16(QvReadDecimal(rText));
    return *this;
}

// ----------------------------------------------------------------- QvInt32

QvInt32::QvInt32(void* pCell, WORD wMemRep)
{
    switch (wMemRep) {
    case QVMEMREP_CHAR: m_nValue = QvReadDecimal(CellChars(pCell)); return;
    case QVMEMREP_INT32:
    case QVMEMREP_BOOL: m_nValue = CellInt32(pCell); return;
    case QVMEMREP_INT16: m_nValue = CellInt16(pCell); return;
    }
    QV_CHECK(0);
}

QvValue& QvInt32::AssignFrom(QvValue& rOther)
{
    switch (rOther.GetType()) {
    case QVSOFTTYPE_INT16: m_nValue = rOther.Int16Ref(); return *this;
    case QVSOFTTYPE_INT32:
    case QVSOFTTYPE_BOOL: m_nValue = rOther.Int32Ref(); return *this;
    // QvReadDecimal already saturates at 32 bits, so no clamp is needed.
    case QVSOFTTYPE_TEXT: m_nValue = QvReadDecimal(rOther.TextRef()); return *this;
    }
    QV_CHECK(0);
    return *this;
}

QvValue& QvInt32::AssignInt32(const long& rValue)
{
    m_nValue = rValue;
    return *this;
}

QvValue& QvInt32::AssignInt16(const short& rValue)
{
    m_nValue = rValue;
    return *this;
}

QvValue& QvInt32::AssignText(const CString& rText)
{
    m_nValue = QvReadDecimal(rText);
    return *this;
}

// ------------------------------------------------------------------ QvText

QvText::QvText(void* pCell, WORD wMemRep)
{
    switch (wMemRep) {
    case QVMEMREP_CHAR: m_Text = CellChars(pCell); return;
    // The cell holds a string id, not characters; the text comes from the string resources.
    case QVMEMREP_MEMSTRINGTABLEID: m_Text.LoadString(static_cast<UINT>(CellInt32(pCell))); return;
    case QVMEMREP_INT32: m_Text = Decimal(CellInt32(pCell)); return;
    case QVMEMREP_INT16: m_Text = Decimal(CellInt16(pCell)); return;
    case QVMEMREP_BOOL: m_Text = YesNo(CellInt32(pCell)); return;
    case QVMEMREP_STRING: m_Text = CellString(pCell); return;
    }
    QV_CHECK(0);
}

QvValue& QvText::AssignFrom(QvValue& rOther)
{
    switch (rOther.GetType()) {
    case QVSOFTTYPE_INT16: m_Text = Decimal(rOther.Int16Ref()); return *this;
    case QVSOFTTYPE_INT32: m_Text = Decimal(rOther.Int32Ref()); return *this;
    case QVSOFTTYPE_TEXT: m_Text = rOther.TextRef(); return *this;
    // Kept apart from INT32, although both hold a long, so that it shows as a word and not as a
    // number.
    case QVSOFTTYPE_BOOL: m_Text = YesNo(rOther.Int32Ref()); return *this;
    case QVSOFTTYPE_MONTHANDDAY: {
        // GetType() vouches for the cast. The getters are used because QvMonthAndDay does not
        // override MonthAndDayRef, so that call would fail the check. No date comes out as 0/0 and
        // reads back as the same.
        auto& d = static_cast<QvMonthAndDay&>(rOther);
        m_Text.Format("%d/%d", d.GetMonth(), d.GetDay());
        return *this;
    }
    case QVSOFTTYPE_TIME: {
        auto& t = static_cast<QvTime&>(rOther);
        m_Text.Format("%d:%d", t.GetHour(), t.GetMinute());
        return *this;
    }
    }
    QV_CHECK(0);
    return *this;
}

QvValue& QvText::AssignInt32(const long& rValue)
{
    m_Text = Decimal(rValue);
    return *this;
}

QvValue& QvText::AssignInt16(const short& rValue)
{
    m_Text = Decimal(rValue);
    return *this;
}

QvValue& QvText::AssignText(const CString& rText)
{
    m_Text = rText;
    return *this;
}

// ------------------------------------------------------- QvTime, QvMonthAndDay

QvValue& QvTime::AssignFrom(QvValue& rOther)
{
    // Expects hour, one separator, minute, as NormaliseTime writes them, and checks no ranges:
    // 1230 without a separator would become hour 1230 and minute 60.
    QV_CHECK(rOther.GetType()==QVSOFTTYPE_TEXT);
    const char* p = rOther.TextRef();
    int i = 0;
    while (IsValueSpace(p[i]))
        ++i;
    // Set first, so that an object used again does not keep its old time. Zero cannot mark a
    // missing part, since 0:00 is midnight. A text without digits leaves 25:60.
    m_nHour = 25;
    m_nMinute = 60;
    if (!ReadDigits(p, i, m_nHour))
        return *this;
    // Steps over one separator, whatever it is, but not over the NUL; otherwise ReadDigits would
    // read past the end of the text.
    if (p[i] != '\0')
        ++i;
    if (!ReadDigits(p, i, m_nMinute))
        m_nMinute = 60;
    return *this;
}

QvValue& QvMonthAndDay::AssignFrom(QvValue& rOther)
{
    // Works like QvTime::AssignFrom: 12/25 gives month 12 and day 25, and 3 alone gives month 3
    // and day 0.
    QV_CHECK(rOther.GetType()==QVSOFTTYPE_TEXT);
    const char* p = rOther.TextRef();
    int i = 0;
    while (IsValueSpace(p[i]))
        ++i;
    // No month or day is numbered 0, so 0 can mark a missing part here.
    m_nMonth = 0;
    m_nDay = 0;
    if (!ReadDigits(p, i, m_nMonth))
        return *this;
    if (p[i] != '\0')
        ++i;
    if (!ReadDigits(p, i, m_nDay))
        m_nDay = 0;
    return *this;
}
