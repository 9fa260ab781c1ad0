/*
 * Layers changes to a list of records over a base without touching the base until a commit. The
 * base is either an object array or a parent layer, and a layer holds its edited copies and added
 * records in one map, with removed positions in a list beside it. Changes travel downwards: Assign
 * merges a child layer into its parent, and Commit, called on a child without changes, carries the
 * parent's changes into the array's real records. A sorted variant adds an index over the
 * positions, QvSoftRecSet makes a layer usable as a field value, and the searches at the end scan
 * a layer from its first position.
 */
#include "records/qvrecarr.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "qvcheck.h"
#include "qvx.h"
#include "reader/qvsdonew.h"
#include "records/qvfield.h"
#include "records/qvsoftrec.h"

namespace {

// Gives the key along with the record, since the key tells an edited base record from an added
// one.
QvSoftRec* PairRecord(const QvOwnedMap<QvSoftRec>& rMap, int i, WORD& rKey)
{
    rKey = static_cast<QvMapWordToOb::ImplPair*>(rMap.GetAt(i))->key;
    return rMap.ValueAt(i);
}

}  // namespace

// ---------------------------------------------------------------- QvRecArray

QvRecArray::QvRecArray(QvRecArray* pParent)
{
    m_pParent = pParent;
}

QvRecArray::QvRecArray(QvObArray* pObArray)
{
    m_pObArray = pObArray;
}

QvRecArray::~QvRecArray() = default;

QvOwnedMap<QvSoftRec>& QvRecArray::Map()
{
    // Made on first need, so a layer without edits or additions has a null map; code that reads
    // m_pMap directly must allow for that.
    if (m_pMap == nullptr)
        m_pMap = SdoMake<QvOwnedMap<QvSoftRec>>(0, __LINE__, 10);
    return *m_pMap;
}

// For a child this is the size the parent presents, changes included. It moves when the parent
// adds or removes, so code that changes the parent has to take the value beforehand.
int QvRecArray::GetBaseSize() const
{
    if (m_pParent != nullptr)
        return m_pParent->GetSize();
    return m_pObArray != nullptr ? m_pObArray->GetSize() : 0;
}

// With 5 base records, 1 added and 2 removed, the size is 4.
int QvRecArray::GetSize() const
{
    return GetBaseSize() + m_nAdded - m_nRemoved;
}

// Turns a presented index into a key by stepping over the removed positions, which must be in
// ascending order. With 1 and 3 removed, index 2 passes 1 and becomes 3, passes 3 and becomes 4;
// the records left are 0, 2, 4 and so on, so 4 is the third.
int QvRecArray::GetUnderlyingIndex(int nIndex) const
{
    QV_CHECK(nIndex>=0);
    int a = nIndex;
    for (int i = 0; m_pRemoved != nullptr && i < m_pRemoved->GetSize(); ++i) {
        if (m_pRemoved->GetAt(i) > a)
            break;
        ++a;
    }
    return a;
}

// Null means that this layer has no record of its own under the key, and the caller turns to the
// base.
QvSoftRec* QvRecArray::Lookup(int nUnderlying) const
{
    void* pFound = nullptr;
    if (m_pMap != nullptr && m_pMap->Lookup(static_cast<WORD>(nUnderlying), pFound))
        return static_cast<QvSoftRec*>(pFound);
    return nullptr;
}

// Finds the presented record without making a copy, going up through the parents as far as needed.
// GetAt uses it on the parent, so that opening a record in a child does not count as an edit in
// the parent.
QvSoftRec* QvRecArray::Present(int nIndex) const
{
    QV_CHECK(nIndex>=0&&nIndex<GetSize());
    const int a = GetUnderlyingIndex(nIndex);
    if (QvSoftRec* p = Lookup(a))
        return p;
    QV_CHECK(a<GetBaseSize());
    if (m_pParent != nullptr)
        return m_pParent->Present(a);
    QvSoftRec* p = static_cast<QvSoftRec*>(m_pObArray->GetAt(a));
    QV_CHECK(p!=nullptr);
    return p;
}

// The first access to a base record copies it into this layer and counts it as edited, even if the
// caller just reads. Later calls return the same copy. Sort and the searches go through here too,
// so they copy the base records they visit.
QvSoftRec* QvRecArray::GetAt(int nIndex)
{
    QV_CHECK(nIndex>=0&&nIndex<GetSize());
    const int a = GetUnderlyingIndex(nIndex);
    if (QvSoftRec* p = Lookup(a))
        return p;
    QV_CHECK(a<GetBaseSize());
    QvSoftRec* pBase = m_pParent != nullptr ? m_pParent->Present(a) : static_cast<QvSoftRec*>(m_pObArray->GetAt(a));
    QV_CHECK(pBase!=nullptr);
    std::unique_ptr<QvSoftRec> pCopy(QvSoftRec::CreateRecord(pBase->GetID(), FALSE));
    pCopy->Assign(*pBase);
    QvSoftRec* p = Map().Adopt(static_cast<WORD>(a), std::move(pCopy));
    ++m_nEdited;
    return p;
}

int QvRecArray::Add(std::unique_ptr<QvSoftRec> pRecord)
{
    QV_CHECK(pRecord!=nullptr);
    // Added records take the keys from the base size upwards without gaps. With a base of 5, 1
    // added and 2 removed, the new key is 6 and the returned index 4, the last position of the new
    // size 5.
    const int nKey = GetBaseSize() + m_nAdded;
    // Map keys are 16 bits wide; a larger number would be cut off and meet another record's key.
    QV_CHECK(nKey<=0xFFFF);
    Map().Adopt(static_cast<WORD>(nKey), std::move(pRecord));
    ++m_nAdded;
    return nKey - m_nRemoved;
}

void QvRecArray::RemoveAt(int nIndex)
{
    QV_CHECK(nIndex>=0&&nIndex<GetSize());
    const int a = GetUnderlyingIndex(nIndex);
    if (a >= GetBaseSize()) {
        // An added record goes at once; the later ones move down one key.
        QV_CHECK(Lookup(a)!=nullptr);
        m_pMap->Detach(static_cast<WORD>(a));
        --m_nAdded;
        // Keeps the added keys free of gaps, which Add and the loops in Assign and Commit count
        // on. With a base of 5 and keys 5, 6 and 7, removing 5 turns 6 and 7 into 5 and 6.
        for (int i = 0; i < m_pMap->GetSize(); ++i) {
            auto* pPair = static_cast<QvMapWordToOb::ImplPair*>(m_pMap->GetAt(i));
            if (pPair->key > a)
                --pPair->key;
        }
        return;
    }
    if (m_pRemoved == nullptr)
        m_pRemoved = SdoMake<QvWordArray>(0, __LINE__);
    // Inserted in ascending order, as GetUnderlyingIndex stops at the first larger entry and the
    // merges walk the list backwards.
    int nAt = 0;
    while (nAt < m_pRemoved->GetSize() && m_pRemoved->GetAt(nAt) < a)
        ++nAt;
    m_pRemoved->InsertAt(nAt, static_cast<WORD>(a));
    ++m_nRemoved;
    // A removal replaces an earlier edit, so no key is both edited and removed.
    if (Lookup(a) != nullptr) {
        m_pMap->Detach(static_cast<WORD>(a));
        --m_nEdited;
    }
}

void QvRecArray::Assign(QvRecArray& rOther)
{
    if (rOther.m_pParent == this) {
        // The child's keys below its base size are this layer's indices.
        const int nBase = rOther.GetBaseSize();
        // Edits go first, while the child's keys still match this layer's indices. Additions then
        // go to the end and shift nothing, and removals come last.
        for (int i = 0; rOther.m_pMap != nullptr && i < rOther.m_pMap->GetSize(); ++i) {
            WORD wKey = 0;
            QvSoftRec* pCopy = PairRecord(*rOther.m_pMap, i, wKey);
            if (wKey < nBase)
                GetAt(wKey)->Assign(*pCopy);
        }
        for (int k = nBase; k < nBase + rOther.m_nAdded; ++k) {
            QvSoftRec* pAdded = rOther.Lookup(k);
            QV_CHECK(pAdded!=nullptr);
            std::unique_ptr<QvSoftRec> pNew(QvSoftRec::CreateRecord(pAdded->GetID(), FALSE));
            pNew->Assign(*pAdded);
            Add(std::move(pNew));
        }
        // Highest first, so that a removal does not move the positions still to come.
        for (int i = rOther.m_nRemoved - 1; i >= 0; --i)
            RemoveAt(rOther.m_pRemoved->GetAt(i));
        return;
    }
    // Without the parent link, nothing is merged: two layers without changes may share an array,
    // or an unbound layer takes over the other's array.
    QV_CHECK(!HasChanges()&&!rOther.HasChanges());
    if (m_pObArray == rOther.m_pObArray)
        return;
    QV_CHECK(m_pObArray==nullptr&&m_pParent==nullptr);
    m_pObArray = rOther.m_pObArray;
}

int QvRecArray::Commit()
{
    // Assign on the parent must have run already and this child's own changes be gone. The parent
    // has to lie directly on the object array, since that is where the real records are.
    QV_CHECK(m_pParent!=nullptr&&!HasChanges());
    QvRecArray& rParent = *m_pParent;
    QV_CHECK(rParent.m_pObArray!=nullptr&&rParent.m_pParent==nullptr);
    QvObArray& rArray = *rParent.m_pObArray;
    // Taken first, because successful additions make the array, and with it the parent's base
    // size, grow.
    const int nBase = rParent.GetBaseSize();
    int nFailed = 0;

    for (int i = 0; rParent.m_pMap != nullptr && i < rParent.m_pMap->GetSize(); ++i) {
        WORD wKey = 0;
        QvSoftRec* pCopy = PairRecord(*rParent.m_pMap, i, wKey);
        // Added records share the map and have their own loop below.
        if (wKey >= nBase)
            continue;
        auto* pReal = static_cast<QvSoftRec*>(rArray.GetAt(wKey));
        pReal->Assign(*pCopy);
        if (pReal->VerifyAndApply() != 1) {
            // The real record stays as it was stored.
            pReal->DiscardChanges();
            ++nFailed;
        }
    }
    for (int k = nBase; k < nBase + rParent.m_nAdded; ++k) {
        QvSoftRec* pAdded = rParent.Lookup(k);
        QV_CHECK(pAdded!=nullptr);
        std::unique_ptr<QvSoftRec> pReal(QvSoftRec::CreateRecord(pAdded->GetID(), TRUE));
        auto* pLinked = dynamic_cast<QvSoftRecDataLink*>(pReal.get());
        if (pLinked == nullptr) {
            ++nFailed;
            continue;
        }
        pLinked->Assign(*pAdded);
        if (pLinked->CommitAdd() == 1) {
            // The array holds the record before the unique_ptr lets go of it. A record whose
            // CommitAdd fails is destroyed at the end of the pass.
            rArray.Add(pLinked);
            pReal.release();
            continue;
        }
        ++nFailed;
    }
    // Going downwards keeps the remaining positions valid: with 1 and 3 removed, taking 1 first
    // would move the old 3 to 2. The records just added lie above these positions.
    for (int i = rParent.m_nRemoved - 1; i >= 0; --i) {
        const int k = rParent.m_pRemoved->GetAt(i);
        auto* pLinked = dynamic_cast<QvSoftRecDataLink*>(static_cast<QvSoftRec*>(rArray.GetAt(k)));
        QV_CHECK(pLinked!=nullptr);
        if (pLinked->CommitRemove() == 1) {
            rArray.RemoveAt(k);
            // Taking the pointer out of the array does not free the record, so it is deleted here,
            // and only after CommitRemove succeeded.
            delete pLinked;
        } else {
            ++nFailed;
        }
    }
    return nFailed;
}

// ------------------------------------------------------------ QvSortRecArray

QvSortRecArray::~QvSortRecArray() = default;

QvSoftRec* QvSortRecArray::GetAt(int nIndex)
{
    if (m_pSortIndex == nullptr)
        return QvRecArray::GetAt(nIndex);
    // The bound is the size at the last Sort, so a record added since then is out of reach here
    // until the list is sorted again.
    QV_CHECK(nIndex>=0&&nIndex<m_pSortIndex->GetSize());
    return QvRecArray::GetAt(m_pSortIndex->GetAt(nIndex));
}

// A selection sort, as the lists have always been ordered: ascending keeps
// the first of equal minima, descending takes the last of equal maxima. Each
// record's key is made once; a text's key is its sort key, which orders as
// lstrcmpA does.
void QvSortRecArray::Sort(WORD wFieldId, BOOL bAscending)
{
    const int n = GetSize();
    QV_CHECK(n<=0xFFFF);
    if (m_pSortIndex != nullptr && m_pSortIndex->GetSize() != n) {
        // The list changed since the last sort: that order no longer applies.
        m_pSortIndex.reset();
    }
    // A first sort starts from the natural order, a later one from the order already there. Equal
    // records can still change places: ascending, 2a 2b 1 becomes 1 2b 2a, because the swap sends
    // 2a to the end.
    if (m_pSortIndex == nullptr) {
        m_pSortIndex = SdoMake<QvWordArray>(0, __LINE__);
        for (int i = 0; i < n; ++i)
            m_pSortIndex->Add(static_cast<WORD>(i));
    }
    // The index exists by now, even for an empty list; the type lookup below needs a record at 0.
    if (n < 2)
        return;

    const int nType = QvRecArray::GetAt(0)->GetFieldType(wFieldId);
    QV_CHECK(nType==QVSOFTTYPE_INT16||nType==QVSOFTTYPE_INT32||nType==QVSOFTTYPE_TEXT);
    std::vector<long> numbers;
    std::vector<std::string> keys;
    try {
        if (nType == QVSOFTTYPE_TEXT)
            keys.resize(static_cast<size_t>(n));
        else
            numbers.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        throw QvXMem(0, __FILE__, __LINE__);
    }
    const LCID lcid = ::GetThreadLocale();
    // Keys are numbered by unsorted position, hence the base class GetAt, which ignores the sort
    // index. The index stores the same numbers.
    for (int i = 0; i < n; ++i) {
        QvFieldValue value(wFieldId, QvRecArray::GetAt(i));
        if (nType == QVSOFTTYPE_INT16) {
            numbers[static_cast<size_t>(i)] = value.AsInt16();
        } else if (nType == QVSOFTTYPE_INT32) {
            numbers[static_cast<size_t>(i)] = value.AsInt32();
        } else {
            const char* lpsz = value.AsText();
            // The first call returns the size needed and the second fills the buffer. Length -1
            // takes the text up to its terminating zero.
            const int nSize = ::LCMapStringA(lcid, LCMAP_SORTKEY, lpsz, -1, nullptr, 0);
            QV_CHECK(nSize>0);
            std::string& rKey = keys[static_cast<size_t>(i)];
            rKey.resize(static_cast<size_t>(nSize));
            ::LCMapStringA(lcid, LCMAP_SORTKEY, lpsz, -1, &rKey[0], nSize);
        }
    }
    auto less = [&](int a, int b) {
        if (nType == QVSOFTTYPE_TEXT)
            return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
        return numbers[static_cast<size_t>(a)] < numbers[static_cast<size_t>(b)];
    };
    std::vector<WORD> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = m_pSortIndex->GetAt(i);
    for (int i = 0; i < n - 1; ++i) {
        int nBest = i;
        for (int j = i + 1; j < n; ++j) {
            const bool bLess = less(order[static_cast<size_t>(j)], order[static_cast<size_t>(nBest)]);
            // In a descending sort an equal record replaces the current best, so 3a 3b becomes 3b
            // 3a, and sorting again turns them back.
            if (bAscending ? bLess : !bLess)
                nBest = j;
        }
        if (nBest != i)
            std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(nBest)]);
    }
    for (int i = 0; i < n; ++i)
        m_pSortIndex->SetAt(i, order[static_cast<size_t>(i)]);
}

// -------------------------------------------------------------- QvSoftRecSet

QvSoftRecSet::QvSoftRecSet() : m_pRecordArray(SdoMake<QvRecArray>(0, __LINE__)) {}

// The cell itself is the object array: the layer is laid over it and no records are copied.
QvSoftRecSet::QvSoftRecSet(void* pCell, WORD wMemRep)
{
    QV_CHECK(wMemRep==0x8800);
    m_pRecordArray = SdoMake<QvRecArray>(0, __LINE__, static_cast<QvObArray*>(pCell));
}

QvSoftRecSet::~QvSoftRecSet() = default;

QvRecArray& QvSoftRecSet::RecArrayRef()
{
    QV_CHECK(m_pRecordArray!=0);
    return *m_pRecordArray;
}

QvValue& QvSoftRecSet::AssignFrom(QvValue& rOther)
{
    // No other type converts to a record set. The array then goes through QvRecArray::Assign,
    // whose conditions on the two layers apply.
    QV_CHECK(rOther.GetType()==QVSOFTTYPE_RECORDSET);
    return AssignRecArray(rOther.RecArrayRef());
}

QvValue& QvSoftRecSet::AssignRecArray(QvRecArray& rArray)
{
    RecArrayRef().Assign(rArray);
    return *this;
}

// ----------------------------------------------------------------- searches

int FindRecordByValue(WORD wFieldId, const QvFieldValue& rValue, QvRecArray& rArray)
{
    // Returns the first match, or -1. IsEqual compares INT16 and INT32 fields only, so the field
    // searched must be one of these.
    for (int i = 0; i < rArray.GetSize(); ++i)
        if (QvFieldValue(wFieldId, rArray.GetAt(i)).IsEqual(rValue))
            return i;
    return -1;
}

int FindSortedRecordByValue(WORD wFieldId, const QvFieldValue& rValue, QvSortRecArray& rArray)
{
    // A plain scan that does not rely on the order, so the list may be sorted by another field.
    // The result is a position in sorted order if there is an index.
    for (int i = 0; i < rArray.GetSize(); ++i)
        if (QvFieldValue(wFieldId, rArray.GetAt(i)).IsEqual(rValue))
            return i;
    return -1;
}

int FindRecordByInt32(WORD wFieldId, long nValue, QvRecArray& rArray)
{
    for (int i = 0; i < rArray.GetSize(); ++i)
        if (QvFieldValue(wFieldId, rArray.GetAt(i)).AsInt32() == nValue)
            return i;
    return -1;
}

int FindRecordByText(WORD wFieldId, const char* lpszText, QvRecArray& rArray)
{
    // A null text is searched for as an empty one.
    for (int i = 0; i < rArray.GetSize(); ++i)
        if (::lstrcmpA(QvFieldValue(wFieldId, rArray.GetAt(i)).AsText(), lpszText ? lpszText : "") == 0)
            return i;
    return -1;
}

int FindRecordByKey(WORD wFieldId, UINT nStringId, QvRecArray& rArray)
{
    // The field's type is read from the first record, so an empty list has to leave before that.
    if (rArray.GetSize() == 0)
        return -1;
    if (rArray.GetAt(0)->GetFieldType(wFieldId) != QVSOFTTYPE_TEXT) {
        QV_CHECK(0);
        return -1;
    }
    CString key;
    key.LoadString(nStringId);
    return FindRecordByText(wFieldId, key, rArray);
}
