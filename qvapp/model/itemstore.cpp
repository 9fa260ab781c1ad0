// The program's stores of fixed-size items.
#include "model/itemstore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/alloc.h"

namespace {

// The first chunk suits a small program (and the clipboard's); each next one
// doubles, up to chunks of a few hundred kilobytes for block images.
const size_t kFirstChunkItems = 8;
const size_t kLargestChunkItems = 512;

}  // namespace

ItemStore::ItemStore(size_t itemSize, size_t alignment, Counting counting)
    : m_itemSize(itemSize), m_stride((itemSize + alignment - 1) / alignment * alignment), m_counting(counting)
{
}

ItemStore::~ItemStore()
{
    for (const Chunk& chunk : m_chunks)
        std::free(chunk.base);
}

void ItemStore::Release() noexcept
{
    if (m_live != 0)
        return;
    for (const Chunk& chunk : m_chunks)
        std::free(chunk.base);
    std::vector<Chunk>().swap(m_chunks);
    std::vector<Chunk>().swap(m_byAddress);
    m_chunk = 0;
    m_used = 0;
    m_free = nullptr;
    m_keptBytes = 0;
}

char* ItemStore::NewChunk(size_t bytes) noexcept
{
    // Counted per item, the chunk is the store's own memory: a failure
    // planned for a test falls on an item, where the heap block was.
    return static_cast<char*>(m_counting == Counting::PerChunk ? ModelMalloc(bytes) : std::malloc(bytes));
}

void* ItemStore::Take() noexcept
{
    if (m_counting == Counting::PerItem && !CountModelAllocation())
        return nullptr;
    void* item = nullptr;
    if (m_free != nullptr) {
        item = m_free;
        std::memcpy(&m_free, item, sizeof m_free);
    } else {
        while (m_chunk < m_chunks.size() && m_used == m_chunks[m_chunk].count) {
            ++m_chunk;
            m_used = 0;
        }
        if (m_chunk == m_chunks.size()) {
            const size_t count =
                m_chunks.empty() ? kFirstChunkItems : std::min(m_chunks.back().count * 2, kLargestChunkItems);
            try {
                m_chunks.reserve(m_chunks.size() + 1);
                m_byAddress.reserve(m_chunks.size() + 1);
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            char* base = NewChunk(count * m_stride);
            if (base == nullptr)
                return nullptr;
            const Chunk chunk{base, count};
            m_chunks.push_back(chunk);
            m_byAddress.insert(std::upper_bound(m_byAddress.begin(), m_byAddress.end(), chunk,
                                                [](const Chunk& a, const Chunk& b) { return a.base < b.base; }),
                               chunk);
            m_keptBytes += count * m_stride;
            m_used = 0;
        }
        item = m_chunks[m_chunk].base + m_used * m_stride;
        ++m_used;
    }
    std::memset(item, 0, m_stride);
    ++m_live;
    return item;
}

void ItemStore::Give(void* item) noexcept
{
    if (item == nullptr)
        return;
    --m_live;
    if (m_live == 0) {
        // Nothing lives: the next items come from the start again, in
        // address order, whatever order these were given back in.
        m_free = nullptr;
        m_chunk = 0;
        m_used = 0;
        return;
    }
    std::memcpy(item, &m_free, sizeof m_free);
    m_free = item;
}

bool ItemStore::Holds(const void* item) const noexcept
{
    const char* p = static_cast<const char*>(item);
    auto after = std::upper_bound(m_byAddress.begin(), m_byAddress.end(), p,
                                  [](const char* q, const Chunk& c) { return q < c.base; });
    if (after == m_byAddress.begin())
        return false;
    const Chunk& chunk = *(after - 1);
    const size_t offset = static_cast<size_t>(p - chunk.base);
    return offset < chunk.count * m_stride && offset % m_stride == 0;
}
