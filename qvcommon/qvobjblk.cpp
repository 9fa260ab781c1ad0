/*
 * Hands out records by advancing a fill mark through a chain of fixed-size blocks of global
 * memory. The first block stands for the whole chain: its m_last names the block being filled, and
 * Extend appends another when that one has no room. Records are not given back singly; Reset or
 * deletion of the first block ends them all together.
 */
#include "qvobjblk.h"

#include "qvmsgbox.h"
#include "qvtrace.h"

#include <cstring>

// The requested size is ignored, because each allocation covers the object plus kCapacity bytes
// for records. Since the operator is noexcept, a null return makes the new expression yield null
// without running the constructor, and Extend relies on that.
void* OBJECT_BLOCK::operator new(size_t /*size*/) noexcept
{
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(OBJECT_BLOCK) + kCapacity);
    void* block = hMem ? ::GlobalLock(hMem) : nullptr;
    if (!block) {
        if (hMem)
            ::GlobalFree(hMem);
        UIMessageBox("Error allocating memory.", "Error!", MB_ICONWARNING);
        return nullptr;
    }
    return block;
}

void OBJECT_BLOCK::operator delete(void* block) noexcept
{
    if (!block)
        return;
    HGLOBAL hMem = ::GlobalHandle(block);
    ::GlobalUnlock(hMem);
    ::GlobalFree(hMem);
}

OBJECT_BLOCK::OBJECT_BLOCK() : m_last(this), m_next(nullptr), m_used(0), m_capacity(kCapacity) {}

OBJECT_BLOCK::~OBJECT_BLOCK()
{
    delete m_next;
}

bool OBJECT_BLOCK::Extend()
{
    DebugTrace("Entering extend object block\n");
    OBJECT_BLOCK* block = new OBJECT_BLOCK;
    if (!block)
        return false;
    m_last->m_next = block;
    DebugTrace("Allocated overflow block.\n");
    m_last = block;
    return true;
}

void* OBJECT_BLOCK::Allocate(UINT size)
{
    // Even an empty block could not hold it: refuse before the chain grows.
    if (size >= kLargestRecord)
        return nullptr;
    OBJECT_BLOCK* last = m_last;
    // The comparison keeps the unsigned subtraction from wrapping when less than a header's room
    // is left.
    UINT free = last->m_used + kRecordHeader < last->m_capacity
                    ? last->m_capacity - last->m_used - kRecordHeader
                    : 0;
    // A record must be smaller than the free space.
    if (size >= free) {
        if (!Extend())
            return nullptr;
        last = m_last;
    }
    BYTE* at = last->GetData() + last->m_used;
    const UINT marker = 1;
    std::memcpy(at, &size, sizeof size);
    std::memcpy(at + 4, &marker, sizeof marker);
    last->m_used += size + kRecordHeader;
    return at + kRecordHeader;
}

void OBJECT_BLOCK::Free(void* /*record*/) {}

void OBJECT_BLOCK::Reset()
{
    delete m_next;
    m_next = nullptr;
    m_last = this;
    m_used = 0;
}
