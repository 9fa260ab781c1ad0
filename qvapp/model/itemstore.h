// A program's stores of fixed-size items: its block images, its symbol nodes
// and its blocks' second names. A program of many blocks read, cleared and
// read again would otherwise take fresh pages from the heap each time (the
// heap gives a cleared program's memory back to the system once it has
// outgrown its first region, and a page touched for the first time costs far
// more than its reuse). So the program keeps these items in chunks of its own
// for its whole life: a cleared program hands them out again, in the order it
// first did.
#pragma once

#include <cstddef>
#include <vector>

class ItemStore {
public:
    // How the model's planned allocation failures (alloc.h) see the store.
    enum class Counting {
        PerChunk,  // each chunk is one allocation step: items come without one
        PerItem,   // each item taken is one step, as one block of the heap was
    };

    // `itemSize`: the bytes of one item, kept at `alignment` (a power of two).
    ItemStore(size_t itemSize, size_t alignment, Counting counting);
    ~ItemStore();
    ItemStore(const ItemStore&) = delete;
    ItemStore& operator=(const ItemStore&) = delete;

    // A zero-filled item; null without memory or when the planned failure
    // falls on it.
    void* Take() noexcept;
    // Gives back an item that Take handed out and that nobody uses any more.
    void Give(void* item) noexcept;
    // Frees every chunk, when no item lives.
    void Release() noexcept;
    // Whether the item lies in one of the store's chunks.
    bool Holds(const void* item) const noexcept;

    size_t ItemSize() const { return m_itemSize; }
    size_t LiveImages() const { return m_live; }
    size_t KeptBytes() const { return m_keptBytes; }

private:
    struct Chunk {
        char* base;
        size_t count;  // items it has room for
    };

    char* NewChunk(size_t bytes) noexcept;

    size_t m_itemSize;
    size_t m_stride;            // an item's room, rounded up for alignment
    Counting m_counting;
    std::vector<Chunk> m_chunks;  // in the order they were made
    std::vector<Chunk> m_byAddress;
    size_t m_chunk = 0;  // the chunk that hands out fresh items next
    size_t m_used = 0;   // items of that chunk handed out since it was started
    void* m_free = nullptr;  // items given back while others live, each naming the next
    size_t m_live = 0;
    size_t m_keptBytes = 0;
};
