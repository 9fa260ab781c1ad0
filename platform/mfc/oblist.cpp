// The object list. Its nodes are taken and freed here; the objects are the
// caller's and are never deleted.
#include <mfc/afx.h>

// Keeps object pointers in a doubly linked list whose head, tail and count change together. A
// POSITION is a node's address, so it survives changes to other nodes but dies with its own.
// RemoveHead and RemoveTail both unlink through RemoveAt.
struct CObList::CNode {
    CNode* pNext;
    CNode* pPrev;
    CObject* data;
};

IMPLEMENT_DYNAMIC(CObList, CObject)


CObList::CObList() : m_pNodeHead(nullptr), m_pNodeTail(nullptr), m_nCount(0) {}

CObList::~CObList() {
    RemoveAll();
}

// The list must not be empty, as the head is read unchecked.
CObject*& CObList::GetHead() {
    return m_pNodeHead->data;
}

CObject*& CObList::GetTail() {
    return m_pNodeTail->data;
}

CObject* CObList::RemoveHead() {
    // Read first, because RemoveAt frees the node.
    CObject* data = m_pNodeHead->data;
    RemoveAt(reinterpret_cast<POSITION>(m_pNodeHead));
    return data;
}

CObject* CObList::RemoveTail() {
    CObject* data = m_pNodeTail->data;
    RemoveAt(reinterpret_cast<POSITION>(m_pNodeTail));
    return data;
}

POSITION CObList::AddHead(CObject* newElement) {
    // Allocated before any link changes, so a throwing new leaves the list intact.
    CNode* node = new CNode{m_pNodeHead, nullptr, newElement};
    if (m_pNodeHead)
        m_pNodeHead->pPrev = node;
    else
        m_pNodeTail = node;
    m_pNodeHead = node;
    ++m_nCount;
    return reinterpret_cast<POSITION>(node);
}

POSITION CObList::AddTail(CObject* newElement) {
    CNode* node = new CNode{nullptr, m_pNodeTail, newElement};
    if (m_pNodeTail)
        m_pNodeTail->pNext = node;
    else
        m_pNodeHead = node;
    m_pNodeTail = node;
    ++m_nCount;
    return reinterpret_cast<POSITION>(node);
}

void CObList::RemoveAll() {
    for (CNode* n = m_pNodeHead; n;) {
        // Saved before the delete makes n unreadable.
        CNode* next = n->pNext;
        delete n;
        n = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
}

POSITION CObList::GetHeadPosition() const {
    return reinterpret_cast<POSITION>(m_pNodeHead);
}

POSITION CObList::GetTailPosition() const {
    return reinterpret_cast<POSITION>(m_pNodeTail);
}

// Moves rPosition on before returning, to null after the tail, so a caller that kept the old
// position may remove that node and continue.
CObject*& CObList::GetNext(POSITION& rPosition) {
    CNode* node = reinterpret_cast<CNode*>(rPosition);
    rPosition = reinterpret_cast<POSITION>(node->pNext);
    return node->data;
}

CObject*& CObList::GetPrev(POSITION& rPosition) {
    CNode* node = reinterpret_cast<CNode*>(rPosition);
    rPosition = reinterpret_cast<POSITION>(node->pPrev);
    return node->data;
}

CObject*& CObList::GetAt(POSITION position) {
    return reinterpret_cast<CNode*>(position)->data;
}

void CObList::SetAt(POSITION pos, CObject* newElement) {
    reinterpret_cast<CNode*>(pos)->data = newElement;
}

void CObList::RemoveAt(POSITION position) {
    CNode* node = reinterpret_cast<CNode*>(position);
    // No predecessor means the node is the head. Removing the only node sets head and tail to
    // null.
    if (node->pPrev)
        node->pPrev->pNext = node->pNext;
    else
        m_pNodeHead = node->pNext;
    if (node->pNext)
        node->pNext->pPrev = node->pPrev;
    else
        m_pNodeTail = node->pPrev;
    delete node;
    --m_nCount;
}

// Compares addresses, not contents, starting after startAfter. In A, B, A, searching for A gives
// the first node; passing that back gives the third.
POSITION CObList::Find(CObject* searchValue, POSITION startAfter) const {
    CNode* node = startAfter ? reinterpret_cast<CNode*>(startAfter)->pNext : m_pNodeHead;
    for (; node; node = node->pNext)
        if (node->data == searchValue)
            return reinterpret_cast<POSITION>(node);
    return nullptr;
}
