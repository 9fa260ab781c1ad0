// OBJECT_BLOCK: a chain of large locked blocks from which the router carves
// its short-lived records by bumping a pointer; records are never freed
// singly, the whole chain is emptied by Reset.
#pragma once

#include <windows.h>

#include <cstddef>

#pragma pack(push, 1)
class OBJECT_BLOCK {
public:
    // The data area of a block.
    static constexpr UINT kCapacity = 0x7FFF;
    // What each record costs besides its bytes: its size and a marker.
    static constexpr UINT kRecordHeader = 8;
    // The largest record an empty block holds is one byte less than this.
    static constexpr UINT kLargestRecord = kCapacity - kRecordHeader;

    // One block of movable global memory, header and data area, whatever the
    // size asked; null (after telling the user) when there is no memory.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    OBJECT_BLOCK();
    ~OBJECT_BLOCK();
    OBJECT_BLOCK(const OBJECT_BLOCK&) = delete;
    OBJECT_BLOCK& operator=(const OBJECT_BLOCK&) = delete;

    // Called on the first block. Null when the record can never fit a block
    // (kLargestRecord or more) or no further block can be had.
    void* Allocate(UINT size);
    // Space comes back only with Reset.
    void Free(void* record);
    // Deletes every overflow block and empties this one.
    void Reset();

    OBJECT_BLOCK* GetNext() const { return m_next; }
    UINT GetUsed() const { return m_used; }
    // The first byte of the data area.
    BYTE* GetData() { return reinterpret_cast<BYTE*>(this + 1); }

private:
    bool Extend();

    OBJECT_BLOCK* m_last;  // kept up to date in the first block
    OBJECT_BLOCK* m_next;  // the overflow block
    UINT m_used;           // data bytes in use
    UINT m_capacity;
};
#pragma pack(pop)

#if !defined(_WIN64)
static_assert(sizeof(OBJECT_BLOCK) == 16, "block header is four 32-bit values");
#endif
