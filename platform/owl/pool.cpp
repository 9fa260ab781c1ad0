// FixedPool: fixed-size blocks in chunks of the heap.
#include <owl/pool.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Every block is preceded by its chunk's address, in a header as wide as
// the heap's alignment, so that the payload keeps that alignment.
constexpr size_t kAlign = alignof(std::max_align_t);

size_t RoundUp(size_t n)
{
    return (n + kAlign - 1) & ~(kAlign - 1);
}

constexpr size_t kHeader = (sizeof(void*) + kAlign - 1) & ~(kAlign - 1);

// A spin lock of one atomic exchange: the pool's work under it is a few
// instructions, and a system lock's calls would cost more than the work.
class Locked {
public:
    explicit Locked(std::atomic_flag& lock) : m_lock(lock)
    {
        while (m_lock.test_and_set(std::memory_order_acquire))
            ::SwitchToThread();
    }
    ~Locked() { m_lock.clear(std::memory_order_release); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    std::atomic_flag& m_lock;
};

}  // namespace

// A chunk's blocks follow its header; those never handed out lie from
// `fresh` on, those given back are chained through their payloads.
struct FixedPool::Chunk {
    Chunk* prev;  // in the pool's chain of chunks with a free block
    Chunk* next;
    void* freed;
    int used;
    int fresh;
    bool linked;
};

FixedPool::FixedPool(size_t size, int perChunk)
    : m_size(RoundUp(size > 0 ? size : 1)), m_stride(kHeader + m_size), m_perChunk(perChunk > 0 ? perChunk : 1)
{
}

FixedPool::~FixedPool()
{
    while (m_avail != nullptr) {
        Chunk* chunk = m_avail;
        Unlink(chunk);
        std::free(chunk);
    }
}

void FixedPool::Unlink(Chunk* chunk) noexcept
{
    if (chunk->prev != nullptr)
        chunk->prev->next = chunk->next;
    else
        m_avail = chunk->next;
    if (chunk->next != nullptr)
        chunk->next->prev = chunk->prev;
    chunk->linked = false;
}

void FixedPool::Link(Chunk* chunk) noexcept
{
    chunk->prev = nullptr;
    chunk->next = m_avail;
    if (m_avail != nullptr)
        m_avail->prev = chunk;
    m_avail = chunk;
    chunk->linked = true;
}

void* FixedPool::TakeFrom(Chunk* chunk) noexcept
{
    unsigned char* block;
    if (chunk->freed != nullptr) {
        block = static_cast<unsigned char*>(chunk->freed) - kHeader;
        chunk->freed = *static_cast<void**>(chunk->freed);
    } else {
        block = reinterpret_cast<unsigned char*>(chunk) + RoundUp(sizeof(Chunk)) +
                m_stride * static_cast<size_t>(chunk->fresh++);
        *reinterpret_cast<Chunk**>(block) = chunk;
    }
    if (++chunk->used == m_perChunk)
        Unlink(chunk);
    return block + kHeader;
}

void* FixedPool::TryAllocate() noexcept
{
    Locked lock(m_lock);
    if (m_avail == nullptr) {
        auto* chunk = static_cast<Chunk*>(std::malloc(RoundUp(sizeof(Chunk)) + m_stride * m_perChunk));
        if (chunk == nullptr)
            return nullptr;
        *chunk = Chunk{nullptr, nullptr, nullptr, 0, 0, false};
        Link(chunk);
        ++m_chunks;
    }
    return TakeFrom(m_avail);
}

void* FixedPool::Allocate()
{
    void* p = TryAllocate();
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void FixedPool::Free(void* p) noexcept
{
    if (p == nullptr)
        return;
    Locked lock(m_lock);
    Chunk* chunk = *reinterpret_cast<Chunk**>(static_cast<unsigned char*>(p) - kHeader);
    *static_cast<void**>(p) = chunk->freed;
    chunk->freed = p;
    if (!chunk->linked)
        Link(chunk);
    if (--chunk->used == 0 && (chunk->prev != nullptr || chunk->next != nullptr)) {
        Unlink(chunk);
        std::free(chunk);
        --m_chunks;
    }
}

int FixedPool::ChunkCount() const
{
    return m_chunks;
}
