// Conditions against a record, and the cursor walk over the statements that
// apply to it. The record answers a condition itself (QvCondSubject): the
// records sit above the reader.
#include <memory>

#include "qvcheck.h"
#include "reader/qvsdonew.h"
#include "reader/qvstmt.h"

// ----------------------------------------------------------- QvStatementPos

QvStatementPos::~QvStatementPos()
{
    delete m_pNested;
}

void QvStatementPos::SetCondStatementPos(QvCondStatementPos* pNested)
{
    if (m_pNested != pNested)
        delete m_pNested;
    m_pNested = pNested;
}

QvCondStatementPos* QvStatementPos::DetachCondStatementPos()
{
    QvCondStatementPos* p = m_pNested;
    m_pNested = nullptr;
    return p;
}

// ------------------------------------------------------------ the cursor walk

QvStatementPos* QvMultiLineStatement::FindFirst(int nListType, QvCondSubject* pRecord, QvStatementPos*& rpPos,
                                                BOOL bCreate)
{
    const int nCount = GetNbStatements(nListType);
    for (int i = 0; i < nCount; ++i) {
        QvStatement* p = GetStatement(nListType, i);
        std::unique_ptr<QvCondStatementPos> pNested;
        if (p->GetType() == SD_COND) {
            pNested.reset(static_cast<QvCondStatement*>(p)->FindFirstInBranch(nListType, pRecord));
            if (pNested == nullptr)
                continue;
        }
        if (bCreate) {
            QV_CHECK(rpPos==nullptr);
            rpPos = SdoNew<QvStatementPos>(0, __LINE__);
        }
        QV_CHECK(rpPos!=nullptr);
        rpPos->SetIndex(i);
        rpPos->SetCondStatementPos(pNested.release());
        return rpPos;
    }
    delete rpPos;
    rpPos = nullptr;
    return nullptr;
}

QvStatementPos* QvMultiLineStatement::FindNext(int nListType, QvCondSubject* pRecord, QvStatementPos*& rpPos)
{
    QV_CHECK(rpPos!=nullptr);
    const int nCount = GetNbStatements(nListType);
    int i = rpPos->GetIndex();
    QV_CHECK(i<nCount);
    if (rpPos->GetCondStatementPos() != nullptr) {
        QvStatement* p = GetStatement(nListType, i);
        QV_CHECK(p->GetType()==SD_COND);
        QvCondStatementPos* pNested = rpPos->DetachCondStatementPos();
        static_cast<QvCondStatement*>(p)->FindNextInBranch(nListType, pRecord, pNested);
        if (pNested != nullptr) {
            rpPos->SetCondStatementPos(pNested);
            return rpPos;
        }
    }
    for (++i; i < nCount; ++i) {
        rpPos->SetIndex(i);
        QvStatement* p = GetStatement(nListType, i);
        if (p->GetType() != SD_COND) {
            QV_CHECK(rpPos->GetCondStatementPos()==nullptr);
            return rpPos;
        }
        QvCondStatementPos* pNested = static_cast<QvCondStatement*>(p)->FindFirstInBranch(nListType, pRecord);
        if (pNested != nullptr) {
            rpPos->SetCondStatementPos(pNested);
            return rpPos;
        }
    }
    delete rpPos;
    rpPos = nullptr;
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

QvCondStatementPos* QvCondStatement::FindFirstInBranch(int nListType, QvCondSubject* pRecord)
{
    const int nResult = Evaluate(pRecord);
    QvSection* pHolder = FindBranch(nResult);
    if (pHolder == nullptr)
        return nullptr;
    QvStatementPos* pPos = SdoNew<QvCondStatementPos>(0, __LINE__);
    if (pHolder->FindFirst(nListType, pRecord, pPos, FALSE) == nullptr)
        return nullptr;
    auto* pCondPos = static_cast<QvCondStatementPos*>(pPos);
    pCondPos->SetBranch(nResult);
    return pCondPos;
}

QvCondStatementPos* QvCondStatement::FindNextInBranch(int nListType, QvCondSubject* pRecord, QvCondStatementPos*& rpPos)
{
    QV_CHECK(rpPos!=nullptr);
    QvSection* pHolder = FindBranch(rpPos->GetBranch());
    QV_CHECK(pHolder!=nullptr);
    QvStatementPos* pPos = rpPos;
    pHolder->FindNext(nListType, pRecord, pPos);
    rpPos = static_cast<QvCondStatementPos*>(pPos);
    return rpPos;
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
    return pRecord->Evaluate(*this);
}
