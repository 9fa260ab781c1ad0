// The root class and the containers of object pointers, 16-bit values and
// key/pointer pairs.
#include "qvobject.h"

#include "qvcheck.h"

// Room for 11, lower bound 0, growth step 2, owning nothing.
QvObArray::QvObArray() : m_pArray(new TIVectorArray<QvObject>(10, 0, 2)) { m_pArray->OwnsElements(false); }

QvObArray::~QvObArray()
{
    QV_CHECK(m_pArray);
    delete m_pArray;
}

int QvObArray::GetSize() const
{
    QV_CHECK(m_pArray->GetItemsInContainer()>=0);
    return m_pArray->GetItemsInContainer();
}

// The pointer returned still belongs to whoever made the object, since the array owns nothing.
QvObject* QvObArray::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSize())
        QV_CHECK(0);
    return (*m_pArray)[nIndex];
}

void QvObArray::SetAt(int nIndex, QvObject* pOb)
{
    QV_CHECK(nIndex<GetSize());
    (*m_pArray)[nIndex] = pOb;
}

void QvObArray::Add(QvObject* pOb) { m_pArray->Add(pOb); }

void QvObArray::InsertAt(int nIndex, QvObject* pOb) { m_pArray->AddAt(pOb, nIndex); }

void QvObArray::InsertAt(int nIndex, QvObject* pOb, int nCount)
{
    QV_CHECK(nIndex >= 0);
    QV_CHECK(nCount > 0);
    m_pArray->AddAt(pOb, nIndex, nCount);
}

// Takes entries out without deleting the objects; QvObQueue::Get and the map go on using them
// afterwards. With 5 entries, nIndex 3 and nCount 2 pass the check (3+2-1 = 4), while nCount 3
// does not.
void QvObArray::RemoveAt(int nIndex, int nCount)
{
    QV_CHECK(nIndex<GetSize());
    QV_CHECK(nIndex+nCount-1<GetSize());
    m_pArray->Detach(nIndex, nCount, 0);
}

// m_nTail has to stay the index of the last entry, so a queue should change only through Put and
// Get, not through the inherited array calls.
void QvObQueue::Put(QvObject* pOb)
{
    InsertAt(m_nTail + 1, pOb);
    ++m_nTail;
}

QvObject* QvObQueue::Get()
{
    QV_CHECK(!IsEmpty());
    QvObject* pOb = GetAt(0);
    RemoveAt(0, 1);
    --m_nTail;
    return pOb;
}

QvWordArray::QvWordArray() : m_pArray(new TVectorArray<WORD>(10, 0, 2)) {}

QvWordArray::~QvWordArray()
{
    QV_CHECK(m_pArray);
    delete m_pArray;
}

int QvWordArray::GetSize() const
{
    QV_CHECK(m_pArray->GetItemsInContainer()>=0);
    return m_pArray->GetItemsInContainer();
}

WORD QvWordArray::GetAt(int nIndex) const
{
    QV_CHECK(nIndex >= 0);
    QV_CHECK(nIndex<GetSize());
    return (*m_pArray)[nIndex];
}

void QvWordArray::SetAt(int nIndex, WORD w)
{
    QV_CHECK(nIndex<GetSize());
    (*m_pArray)[nIndex] = w;
}

void QvWordArray::Add(WORD w) { m_pArray->Add(w); }

void QvWordArray::InsertAt(int nIndex, WORD w) { m_pArray->AddAt(w, nIndex); }

void QvWordArray::InsertAt(int nIndex, WORD w, int nCount)
{
    QV_CHECK(nIndex >= 0);
    QV_CHECK(nCount > 0);
    m_pArray->AddAt(w, nIndex, nCount);
}

void QvWordArray::RemoveAt(int nIndex, int nCount)
{
    QV_CHECK(nIndex<GetSize());
    QV_CHECK(nIndex+nCount-1<GetSize());
    m_pArray->Detach(nIndex, nCount);
}

QvMapWordToOb::QvMapWordToOb(int /*nBlockSize*/) {}

QvMapWordToOb::~QvMapWordToOb() { RemoveAll(); }

// The map keeps its pairs as plain object pointers in the array, and the cast back is unchecked,
// so nothing but an ImplPair may be added to a map.
QvMapWordToOb::ImplPair* QvMapWordToOb::PairAt(int nIndex) const
{
    auto* pIP = static_cast<ImplPair*>(GetAt(nIndex));
    QV_CHECK(pIP!=0);
    return pIP;
}

// A linear search, so lookups, insertions and removals by key cost time in proportion to the
// number of pairs.
int QvMapWordToOb::IndexOf(WORD key) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (PairAt(i)->key == key)
            return i;
    return -1;
}

// On a miss rValue keeps whatever the caller had in it.
BOOL QvMapWordToOb::Lookup(WORD key, void*& rValue) const
{
    int i = IndexOf(key);
    if (i < 0)
        return FALSE;
    rValue = PairAt(i)->value;
    return TRUE;
}

// Reusing the pair of a known key keeps keys unique, which lets IndexOf stop at its first hit.
void QvMapWordToOb::SetAt(WORD key, void* newValue)
{
    int i = IndexOf(key);
    if (i >= 0)
        PairAt(i)->value = newValue;
    else
        Add(new ImplPair(key, newValue));
}

void QvMapWordToOb::RemoveKey(WORD key)
{
    int i = IndexOf(key);
    if (i < 0)
        return;
    // The pointer is fetched before the removal, because afterwards index i no longer refers to
    // this pair.
    ImplPair* pIP = PairAt(i);
    RemoveAt(i, 1);
    delete pIP;
}

void QvMapWordToOb::RemoveAll()
{
    // The array does not own its elements, so each pair is deleted by hand. Going from the end
    // leaves the indices still to be visited unchanged.
    for (int i = GetSize() - 1; i >= 0; --i) {
        ImplPair* pIP = PairAt(i);
        RemoveAt(i, 1);
        delete pIP;
    }
}

// Positions count from 1, and 0 means the end. With 3 pairs a walk passes through 1, 2 and 3, and
// the last call sets the position to 0. Adding or removing pairs during a walk shifts what a
// position refers to.
void QvMapWordToOb::GetNextAssoc(int& rNextPosition, WORD& rKey, void*& rValue) const
{
    QV_CHECK(rNextPosition!=0);
    ImplPair* pIP = PairAt(rNextPosition - 1);
    rKey = pIP->key;
    rValue = pIP->value;
    rNextPosition = rNextPosition < GetSize() ? rNextPosition + 1 : 0;
}
