// Conditions against a record: the record's answer to a COND statement, which
// the cursor walk of the reader asks for.
#include "qvcheck.h"
#include "qvservice.h"
#include "reader/qvstmt.h"
#include "records/qvfield.h"
#include "records/qvrecsrv.h"
#include "records/qvsoftrec.h"

namespace {

// Style bits of a condition, as Evaluate tests them. The tests form a chain: EQ or GT comes before
// the ranges, the ranges before the reserved bit, and that before BLANK, so a style with bits from
// two groups is judged by the earlier group. NOT, BYFIELD and PWDLEN choose no test of their own.
enum : WORD {
    kNot = 0x0001,
    kRangeIn = 0x0010,
    kRangeEx = 0x0020,
    kBlank = 0x0040,
    kReserved = 0x0080,
    kEq = 0x0100,
    kGt = 0x0200,
    kByField = 0x0400,
    kPwdLen = 0x0800
};

CString StringText(WORD wId)
{
    CString s;
    s.LoadString(wId);
    return s;
}

}  // namespace

// The condition against the values the record presents now.
int QvSoftRec::Evaluate(QvCondStatement& rCond)
{
    QvSoftRec* pRecord = this;
    const WORD wStyle = rCond.GetStyle();
    // Parameter 0 names the field being tested. The optional parameters, numbered from 0 on their
    // own, hold the operands: one for EQ and GT, two for a range.
    QvFieldValue value(rCond.GetParam(0), pRecord);
    const int nType = pRecord->GetFieldType(rCond.GetParam(0));
    const bool bByField = rCond.HasStyle(kByField) != 0;
    const bool bPwdLen = rCond.HasStyle(kPwdLen) != 0;

    // Stays 0 when the service is not found or is offline. The PWDLEN tests below take 0 as no
    // limit and hold for a text of whatever length.
    int nMinLength = 0;
    if (bPwdLen) {
        QvRecordServices* pApp = QvServices::Find<QvRecordServices>();
        if (pApp != nullptr && !pApp->IsOffline())
            nMinLength = pApp->GetMinPasswordLength();
    }
    // Operands by the field's type: INT16 signed, INT32 and BOOL widened
    // unsigned, TEXT the string with that id; with BYFIELD the named field.
    auto operand16 = [&](int i) -> short {
        // The same parameter differs by type: 0xFFFF is -1 here but 65535 in operand32.
        return bByField ? QvFieldValue(rCond.GetOptParam(i), pRecord).AsInt16() : static_cast<short>(rCond.GetOptParam(i));
    };
    auto operand32 = [&](int i) -> long {
        return bByField ? QvFieldValue(rCond.GetOptParam(i), pRecord).AsInt32() : static_cast<long>(rCond.GetOptParam(i));
    };
    auto operandText = [&](int i) -> CString {
        return bByField ? QvFieldValue(rCond.GetOptParam(i), pRecord).AsText() : StringText(rCond.GetOptParam(i));
    };

    bool c = false;
    if (rCond.HasStyle(kEq) || rCond.HasStyle(kGt)) {
        if (rCond.HasStyle(kEq)) {
            switch (nType) {
            case QVSOFTTYPE_INT16: c = value.AsInt16() == operand16(0); break;
            case QVSOFTTYPE_INT32:
            case QVSOFTTYPE_BOOL: c = value.AsInt32() == operand32(0); break;
            case QVSOFTTYPE_TEXT:
                if (bPwdLen)
                    c = nMinLength == 0 || value.AsText().GetLength() == nMinLength;
                else
                    c = ::lstrcmpA(value.AsText(), operandText(0)) == 0;
                break;
            default: QV_CHECK(0);
            }
        }
        // GT is tried only when EQ did not hold, so both bits together mean "at least": against
        // the operand 5, a value of 5 passes above and a value of 7 passes here. With NOT added,
        // the pair means "less than".
        if (!c && rCond.HasStyle(kGt)) {
            switch (nType) {
            case QVSOFTTYPE_INT16: c = value.AsInt16() > operand16(0); break;
            case QVSOFTTYPE_INT32: c = value.AsInt32() > operand32(0); break;
            case QVSOFTTYPE_TEXT:
                if (bPwdLen)
                    c = nMinLength == 0 || nMinLength < value.AsText().GetLength();
                else
                    c = ::lstrcmpA(value.AsText(), operandText(0)) > 0;
                break;
            default: QV_CHECK(0);
            }
        }
    } else if (rCond.HasStyle(kRangeIn) || rCond.HasStyle(kRangeEx)) {
        const bool bInclusive = rCond.HasStyle(kRangeIn) != 0;
        switch (nType) {
        case QVSOFTTYPE_INT16: {
            const short lo = operand16(0), hi = operand16(1), v = value.AsInt16();
            // Equal or reversed bounds fail the check. With 5 and 10, a value of 5 passes for
            // RANGEIN and not for RANGEEX alone.
            QV_CHECK(lo<hi);
            c = (lo < v && v < hi) || (bInclusive && (v == lo || v == hi));
            break;
        }
        case QVSOFTTYPE_INT32: {
            const long lo = operand32(0), hi = operand32(1), v = value.AsInt32();
            QV_CHECK(lo<hi);
            c = (lo < v && v < hi) || (bInclusive && (v == lo || v == hi));
            break;
        }
        case QVSOFTTYPE_TEXT: {
            const CString lo = operandText(0), hi = operandText(1);
            const CString& v = value.AsText();
            QV_CHECK(::lstrcmpA(lo,hi)<0);
            const int nLo = ::lstrcmpA(lo, v), nHi = ::lstrcmpA(v, hi);
            c = (nLo < 0 && nHi < 0) || (bInclusive && (nLo == 0 || nHi == 0));
            break;
        }
        default: QV_CHECK(0);
        }
    } else if (rCond.HasStyle(kReserved)) {
        QV_CHECK(0);
    } else if (rCond.HasStyle(kBlank)) {
        // An empty text returns from here, past the NOT at the end, so the style word is compared
        // whole: 0x8040 gives 1, while 0x8041, the same with NOT, gives 0. A text that is not
        // empty leaves c false, which NOT then turns into 1.
        if (value.AsText().IsEmpty())
            return wStyle == 0x8040 ? 1 : 0;
        c = false;
    } else {
        QV_CHECK(0);
    }
    return (rCond.HasStyle(kNot) ? !c : c) ? 1 : 0;
}
