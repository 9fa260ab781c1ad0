// FixedPool: blocks of one size carved from chunks of the heap, for objects
// made and freed by the thousand (list nodes, a program's blocks and goto
// lines). Under Wine a heap call costs some hundreds of instructions; taking
// a block from a chunk and giving it back costs a few. A chunk goes back to
// the heap as soon as all its blocks are free, except the last chunk with
// room, which is kept so that one object made and freed in turn does not
// make and free a chunk each time. Safe to share between threads.
#pragma once

#include <owl/defs.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>

class OWL_API FixedPool {
public:
    // Blocks of at least `size` bytes, `perChunk` to a chunk.
    explicit FixedPool(size_t size, int perChunk = 64);
    // Frees the kept chunk; every block must have been given back.
    ~FixedPool();
    FixedPool(const FixedPool&) = delete;
    FixedPool& operator=(const FixedPool&) = delete;

    // A block aligned as the heap aligns; throws std::bad_alloc without memory.
    void* Allocate();
    // Null when there is no memory.
    void* TryAllocate() noexcept;
    // Gives back a block of this pool; null does nothing.
    void Free(void* p) noexcept;

    size_t BlockSize() const { return m_size; }
    int ChunkCount() const;  // chunks held from the heap

private:
    struct Chunk;
    void* TakeFrom(Chunk* chunk) noexcept;
    void Unlink(Chunk* chunk) noexcept;
    void Link(Chunk* chunk) noexcept;

    size_t m_size;     // the payload, rounded to the heap's alignment
    size_t m_stride;   // a block's header and payload
    int m_perChunk;
    Chunk* m_avail = nullptr;  // chunks with a free block
    int m_chunks = 0;
    std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
};

// The pool of a class whose objects are made by the thousand; the class is
// final, so that every object has its size. A function static, so that it
// exists before the first object, and never destroyed, since objects of
// static lifetime may give blocks back after it would be.
#define OWL_POOLED_CLASS_NEW(Class)                                                                    \
    static FixedPool& Pool()                                                                           \
    {                                                                                                  \
        static_assert(std::is_final<Class>::value, "a pooled class is final");                         \
        static FixedPool& pool = *new FixedPool(sizeof(Class));                                        \
        return pool;                                                                                   \
    }                                                                                                  \
    static void* operator new(size_t) { return Pool().Allocate(); }                                    \
    static void* operator new(size_t, const std::nothrow_t&) noexcept { return Pool().TryAllocate(); } \
    static void operator delete(void* p) noexcept { Pool().Free(p); }                                  \
    static void operator delete(void* p, const std::nothrow_t&) noexcept { Pool().Free(p); }           \
    /* Placement still builds an object in memory the caller owns. */                                  \
    static void* operator new(size_t, void* at) noexcept { return at; }                                \
    static void operator delete(void*, void*) noexcept {}
