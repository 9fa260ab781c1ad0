// Conditions against a record, and the cursor walk over the statements that
// apply to it.
#include <memory>

#include "definitions/qvsoftobj.h"
#include "qvcheck.h"
#include "qvfield.h"
#include "qvrecsrv.h"
#include "qvservice.h"
#include "qvsoftrec.h"
#include "reader/qvsdonew.h"
#include "reader/qvstmt.h"

namespace {

// Style bits of a condition. Evaluate looks at kEq and kGt first, then the ranges, then kReserved,
// then kBlank; a later kind is ignored when an earlier one is set. kNot, kByField and kPwdLen
// modify the test and are no test by themselves.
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

// ----------------------------------------------------------- QvStatementPos

QvStatementPos::QvStatementPos() = default;

// QvCondStatementPos derives from this class and so is complete only after it; deleting the owned
// nested position needs the full type.
QvStatementPos::~QvStatementPos() = default;

// Takes ownership and deletes a nested position held before; null marks the position of a plain
// statement.
void QvStatementPos::SetCondStatementPos(std::unique_ptr<QvCondStatementPos> pNested)
{
    m_pNested = std::move(pNested);
}

std::unique_ptr<QvCondStatementPos> QvStatementPos::DetachCondStatementPos()
{
    return std::move(m_pNested);
}

// ------------------------------------------------------------ the cursor walk

QvStatementPos* QvMultiLineStatement::FindFirst(int nListType, QvSoftRec* pRecord,
                                                std::unique_ptr<QvStatementPos>& rpPos, BOOL bCreate)
{
    // A plain statement always applies; a COND applies only when its chosen branch holds a
    // statement that does. A COND without one is skipped, so a position on a COND always carries a
    // nested position.
    const int nCount = GetNbStatements(nListType);
    for (int i = 0; i < nCount; ++i) {
        QvStatement* p = GetStatement(nListType, i);
        std::unique_ptr<QvCondStatementPos> pNested;
        if (p->GetType() == SD_COND) {
            pNested = static_cast<QvCondStatement*>(p)->FindFirstInBranch(nListType, pRecord);
            if (pNested == nullptr)
                continue;
        }
        if (bCreate) {
            // With bCreate the caller passes an empty pointer and receives a new position; without
            // it the caller supplies the object, as FindFirstInBranch does to have its own class
            // filled.
            QV_CHECK(rpPos==nullptr);
            rpPos = SdoMake<QvStatementPos>(0, __LINE__);
        }
        QV_CHECK(rpPos!=nullptr);
        rpPos->SetIndex(i);
        rpPos->SetCondStatementPos(std::move(pNested));
        return rpPos.get();
    }
    // Nothing applies: a supplied position is deleted as well, so a null result and a null rpPos
    // go together.
    rpPos.reset();
    return nullptr;
}

QvStatementPos* QvMultiLineStatement::FindNext(int nListType, QvSoftRec* pRecord, std::unique_ptr<QvStatementPos>& rpPos)
{
    QV_CHECK(rpPos!=nullptr);
    const int nCount = GetNbStatements(nListType);
    int i = rpPos->GetIndex();
    QV_CHECK(i<nCount);
    // On a COND the walk first goes on inside the branch, and moves on at this level when the
    // branch is used up.
    if (rpPos->GetCondStatementPos() != nullptr) {
        QvStatement* p = GetStatement(nListType, i);
        QV_CHECK(p->GetType()==SD_COND);
        // Detached because FindNextInBranch takes the pointer over and empties it at the branch's
        // end. The position then holds nothing nested, as the check on a plain statement below
        // demands.
        std::unique_ptr<QvCondStatementPos> pNested = rpPos->DetachCondStatementPos();
        static_cast<QvCondStatement*>(p)->FindNextInBranch(nListType, pRecord, pNested);
        if (pNested != nullptr) {
            rpPos->SetCondStatementPos(std::move(pNested));
            return rpPos.get();
        }
    }
    // With the statements A, COND, B and a branch of X, Y, the walk gives A, X, Y, B, while the
    // index at this level goes 0, 1, 1, 2.
    for (++i; i < nCount; ++i) {
        rpPos->SetIndex(i);
        QvStatement* p = GetStatement(nListType, i);
        if (p->GetType() != SD_COND) {
            QV_CHECK(rpPos->GetCondStatementPos()==nullptr);
            return rpPos.get();
        }
        std::unique_ptr<QvCondStatementPos> pNested = static_cast<QvCondStatement*>(p)->FindFirstInBranch(nListType, pRecord);
        if (pNested != nullptr) {
            rpPos->SetCondStatementPos(std::move(pNested));
            return rpPos.get();
        }
    }
    rpPos.reset();
    return nullptr;
}

QvStatement* QvMultiLineStatement::GetStatementAt(int nListType, const QvStatementPos& rPos) const
{
    QvStatement* p = GetStatement(nListType, rPos.GetIndex());
    if (rPos.GetCondStatementPos() == nullptr)
        return p;
    QV_CHECK(p->GetType()==SD_COND);
    return static_cast<QvCondStatement*>(p)->GetStatementInBranch(nListType, *rPos.GetCondStatementPos());
}

// ------------------------------------------------------------------- COND

std::unique_ptr<QvCondStatementPos> QvCondStatement::FindFirstInBranch(int nListType, QvSoftRec* pRecord)
{
    // The condition is evaluated once, on entering the COND; its result, 0 or 1, names the branch
    // and is kept in the position.
    const int nResult = Evaluate(pRecord);
    QvSection* pHolder = FindBranch(nResult);
    if (pHolder == nullptr)
        return nullptr;
    // Made as the derived class but held by a base pointer, the type FindFirst fills. With bCreate
    // FALSE that object stays, which the cast below depends on.
    std::unique_ptr<QvStatementPos> pPos = SdoMake<QvCondStatementPos>(0, __LINE__);
    if (pHolder->FindFirst(nListType, pRecord, pPos, FALSE) == nullptr)
        return nullptr;
    std::unique_ptr<QvCondStatementPos> pCondPos(static_cast<QvCondStatementPos*>(pPos.release()));
    pCondPos->SetBranch(nResult);
    return pCondPos;
}

QvCondStatementPos* QvCondStatement::FindNextInBranch(int nListType, QvSoftRec* pRecord,
                                                      std::unique_ptr<QvCondStatementPos>& rpPos)
{
    QV_CHECK(rpPos!=nullptr);
    // The branch kept in the position is used without evaluating again, so a record changed during
    // the walk does not switch it to the other branch.
    QvSection* pHolder = FindBranch(rpPos->GetBranch());
    QV_CHECK(pHolder!=nullptr);
    // FindNext needs a base pointer by reference, so ownership goes over to one and back. At the
    // end of the branch FindNext has emptied it and rpPos becomes null.
    std::unique_ptr<QvStatementPos> pPos(rpPos.release());
    pHolder->FindNext(nListType, pRecord, pPos);
    rpPos.reset(static_cast<QvCondStatementPos*>(pPos.release()));
    return rpPos.get();
}

QvStatement* QvCondStatement::GetStatementInBranch(int nListType, const QvCondStatementPos& rPos) const
{
    QvSection* pHolder = FindBranch(rPos.GetBranch());
    QV_CHECK(pHolder!=nullptr);
    // The branch position has its own index and may nest another, so conditions within conditions
    // resolve by recursion.
    return pHolder->GetStatementAt(nListType, rPos);
}

int QvCondStatement::Evaluate(QvSoftRec* pRecord)
{
    QV_CHECK(pRecord!=nullptr);
    const WORD wStyle = GetStyle();
    QvFieldValue value(GetParam(0), pRecord);
    const int nType = pRecord->GetFieldType(GetParam(0));
    const bool bByField = HasStyle(kByField) != 0;
    const bool bPwdLen = HasStyle(kPwdLen) != 0;

    // 0 means there is no minimum to compare with, as without a session or offline; the length
    // tests below then count as met.
    int nMinLength = 0;
    if (bPwdLen) {
        QvRecordServices* pApp = QvServices::Find<QvRecordServices>();
        if (pApp != nullptr && !pApp->IsOffline())
            nMinLength = pApp->GetMinPasswordLength();
    }
    // Operands by the field's type: INT16 signed, INT32 and BOOL widened
    // unsigned, TEXT the string with that id; with BYFIELD the named field.
    auto operand16 = [&](int i) -> short {
        // A literal operand of 0xFFFF is -1 here, but 65535 in operand32.
        return bByField ? QvFieldValue(GetOptParam(i), pRecord).AsInt16() : static_cast<short>(GetOptParam(i));
    };
    auto operand32 = [&](int i) -> long {
        return bByField ? QvFieldValue(GetOptParam(i), pRecord).AsInt32() : static_cast<long>(GetOptParam(i));
    };
    auto operandText = [&](int i) -> CString {
        return bByField ? QvFieldValue(GetOptParam(i), pRecord).AsText() : StringText(GetOptParam(i));
    };

    bool c = false;
    // kEq and kGt together mean greater or equal, and kNot turns that into less than. Style 0x0301
    // with operand 5 and value 3: not equal, not greater, c is false, the result 1.
    if (HasStyle(kEq) || HasStyle(kGt)) {
        if (HasStyle(kEq)) {
            switch (nType) {
            case QVSOFTTYPE_INT16: c = value.AsInt16() == operand16(0); break;
            case QVSOFTTYPE_INT32:
            case QVSOFTTYPE_BOOL: c = value.AsInt32() == operand32(0); break;
            case QVSOFTTYPE_TEXT:
                // kPwdLen compares the text's length and loads no operand. With a minimum of 6, a
                // length of 6 is equal and 7 is greater.
                if (bPwdLen)
                    c = nMinLength == 0 || value.AsText().GetLength() == nMinLength;
                else
                    c = ::lstrcmpA(value.AsText(), operandText(0)) == 0;
                break;
            default: QV_CHECK(0);
            }
        }
        // Reached only when equality has not already decided. BOOL has no order and therefore no
        // case here.
        if (!c && HasStyle(kGt)) {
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
    } else if (HasStyle(kRangeIn) || HasStyle(kRangeEx)) {
        const bool bInclusive = HasStyle(kRangeIn) != 0;
        switch (nType) {
        case QVSOFTTYPE_INT16: {
            const short lo = operand16(0), hi = operand16(1), v = value.AsInt16();
            // The bounds must differ and rise, also when they come from fields. For 1 to 9 a value
            // of 9 passes with kRangeIn and fails with kRangeEx.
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
            // lstrcmpA compares by the user's locale, not by byte values, so the order of texts
            // can differ between systems.
            const int nLo = ::lstrcmpA(lo, v), nHi = ::lstrcmpA(v, hi);
            c = (nLo < 0 && nHi < 0) || (bInclusive && (nLo == 0 || nHi == 0));
            break;
        }
        default: QV_CHECK(0);
        }
    } else if (HasStyle(kReserved)) {
        QV_CHECK(0);
    } else if (HasStyle(kBlank)) {
        // A blank text is answered before kNot is applied: the whole word must be 0x8040 to give
        // 1, and 0x8041 gives 0. A filled text goes on with c false, giving 0 for 0x8040 and 1 for
        // 0x8041.
        if (value.AsText().IsEmpty())
            return wStyle == 0x8040 ? 1 : 0;
        c = false;
    } else {
        QV_CHECK(0);
    }
    return (HasStyle(kNot) ? !c : c) ? 1 : 0;
}
