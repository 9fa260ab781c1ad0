// Conditions against a record, and the cursor walk over the statements that
// apply to it. The record answers a condition itself (QvCondSubject): the
// records sit above the reader.
#include <memory>

#include "qvcheck.h"
#include "reader/qvsdonew.h"
#include "reader/qvstmt.h"

// ----------------------------------------------------------- QvStatementPos

QvStatementPos::QvStatementPos() = default;

// The owned nested position is of a class derived from this one, so it can be deleted only where
// that class is complete.
QvStatementPos::~QvStatementPos() = default;

// The position owns what it is given; a nested position held before is deleted.
void QvStatementPos::SetCondStatementPos(std::unique_ptr<QvCondStatementPos> pNested)
{
    m_pNested = std::move(pNested);
}

// Leaves null behind, so the position counts as one on a plain statement until a new nested one is
// set.
std::unique_ptr<QvCondStatementPos> QvStatementPos::DetachCondStatementPos()
{
    return std::move(m_pNested);
}

// ------------------------------------------------------------ the cursor walk

QvStatementPos* QvMultiLineStatement::FindFirst(int nListType, QvCondSubject* pRecord,
                                                std::unique_ptr<QvStatementPos>& rpPos, BOOL bCreate)
{
    const int nCount = GetNbStatements(nListType);
    // A COND whose branch offers nothing for the record is passed over, so the index found belongs
    // to a plain statement or to a COND with a nested position.
    for (int i = 0; i < nCount; ++i) {
        QvStatement* p = GetStatement(nListType, i);
        std::unique_ptr<QvCondStatementPos> pNested;
        if (p->GetType() == SD_COND) {
            pNested = static_cast<QvCondStatement*>(p)->FindFirstInBranch(nListType, pRecord);
            if (pNested == nullptr)
                continue;
        }
        if (bCreate) {
            // Creating demands an empty pointer, filling an existing object; a mix-up of the two
            // would replace a caller's position or its class.
            QV_CHECK(rpPos==nullptr);
            rpPos = SdoMake<QvStatementPos>(0, __LINE__);
        }
        QV_CHECK(rpPos!=nullptr);
        rpPos->SetIndex(i);
        rpPos->SetCondStatementPos(std::move(pNested));
        return rpPos.get();
    }
    // Also deletes a position the caller supplied, so callers can test either the result or the
    // pointer.
    rpPos.reset();
    return nullptr;
}

QvStatementPos* QvMultiLineStatement::FindNext(int nListType, QvCondSubject* pRecord, std::unique_ptr<QvStatementPos>& rpPos)
{
    QV_CHECK(rpPos!=nullptr);
    const int nCount = GetNbStatements(nListType);
    int i = rpPos->GetIndex();
    QV_CHECK(i<nCount);
    // The inner walk comes first: with two statements in the branch, this level's index stays the
    // same for both.
    if (rpPos->GetCondStatementPos() != nullptr) {
        QvStatement* p = GetStatement(nListType, i);
        QV_CHECK(p->GetType()==SD_COND);
        std::unique_ptr<QvCondStatementPos> pNested = rpPos->DetachCondStatementPos();
        static_cast<QvCondStatement*>(p)->FindNextInBranch(nListType, pRecord, pNested);
        if (pNested != nullptr) {
            rpPos->SetCondStatementPos(std::move(pNested));
            return rpPos.get();
        }
    }
    // Leaving a COND at index 1 goes on at 2; a later COND is entered only if its branch has
    // something to give.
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
    // The index finds the statement of this level; a nested position means that it is a COND and
    // the search goes on in its branch.
    QvStatement* p = GetStatement(nListType, rPos.GetIndex());
    if (rPos.GetCondStatementPos() == nullptr)
        return p;
    QV_CHECK(p->GetType()==SD_COND);
    return static_cast<QvCondStatement*>(p)->GetStatementInBranch(nListType, *rPos.GetCondStatementPos());
}

// ------------------------------------------------------------------- COND

std::unique_ptr<QvCondStatementPos> QvCondStatement::FindFirstInBranch(int nListType, QvCondSubject* pRecord)
{
    // Evaluated on entry only; the result is stored as the branch, and the later steps look the
    // section up by it.
    const int nResult = Evaluate(pRecord);
    QvSection* pHolder = FindBranch(nResult);
    if (pHolder == nullptr)
        return nullptr;
    // The object must be a QvCondStatementPos from the start, as FindFirst merely fills it through
    // the base pointer and the cast below restores its type.
    std::unique_ptr<QvStatementPos> pPos = SdoMake<QvCondStatementPos>(0, __LINE__);
    if (pHolder->FindFirst(nListType, pRecord, pPos, FALSE) == nullptr)
        return nullptr;
    std::unique_ptr<QvCondStatementPos> pCondPos(static_cast<QvCondStatementPos*>(pPos.release()));
    pCondPos->SetBranch(nResult);
    return pCondPos;
}

QvCondStatementPos* QvCondStatement::FindNextInBranch(int nListType, QvCondSubject* pRecord,
                                                      std::unique_ptr<QvCondStatementPos>& rpPos)
{
    QV_CHECK(rpPos!=nullptr);
    QvSection* pHolder = FindBranch(rpPos->GetBranch());
    QV_CHECK(pHolder!=nullptr);
    // Ownership moves to a base pointer for FindNext and back again; a used-up branch returns as
    // null in rpPos.
    std::unique_ptr<QvStatementPos> pPos(rpPos.release());
    pHolder->FindNext(nListType, pRecord, pPos);
    rpPos.reset(static_cast<QvCondStatementPos*>(pPos.release()));
    return rpPos.get();
}

QvStatement* QvCondStatement::GetStatementInBranch(int nListType, const QvCondStatementPos& rPos) const
{
    QvSection* pHolder = FindBranch(rPos.GetBranch());
    QV_CHECK(pHolder!=nullptr);
    return pHolder->GetStatementAt(nListType, rPos);
}

int QvCondStatement::Evaluate(QvCondSubject* pRecord)
{
    QV_CHECK(pRecord!=nullptr);
    // The answer serves as a branch number: one for which FindBranch has no section makes the
    // whole COND be skipped.
    return pRecord->Evaluate(*this);
}
