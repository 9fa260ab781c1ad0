// The program's store of block images.
#include "model/blockstore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/alloc.h"

namespace {

// The first chunk suits a small program (and the clipboard's); each next one
// doubles, up to chunks of a few hundred kilobytes.
const size_t kFirstChunkImages = 8;
const size_t kLargestChunkImages = 512;
const size_t kAlignment = 16;

}  // namespace

// The stride is the image size rounded up to a multiple of 16, so that each image in a chunk
// starts as aligned as the chunk itself: 100 bytes become (100 + 15) / 16 * 16 = 112.
BlockImageStore::BlockImageStore(size_t imageSize)
    : m_stride((imageSize + kAlignment - 1) / kAlignment * kAlignment)
{
}

BlockImageStore::~BlockImageStore()
{
    for (const Chunk& chunk : m_chunks)
        std::free(chunk.base);
}

void BlockImageStore::Release() noexcept
{
    // A live image points into a chunk, so one of them is enough to keep all the chunks.
    if (m_live != 0)
        return;
    for (const Chunk& chunk : m_chunks)
        std::free(chunk.base);
    // Swapping with an empty vector gives up its capacity too, which clear() would keep.
    std::vector<Chunk>().swap(m_chunks);
    std::vector<Chunk>().swap(m_byAddress);
    m_chunk = 0;
    m_used = 0;
    m_free = nullptr;
    m_keptBytes = 0;
}

void* BlockImageStore::Take() noexcept
{
    void* image = nullptr;
    // A returned image goes out first, the latest one given back before the others; its first
    // bytes hold the link to the next.
    if (m_free != nullptr) {
        image = m_free;
        std::memcpy(&m_free, image, sizeof m_free);
    } else {
        // After Give has gone back to the start, the chunks already made are filled again before a
        // new one is asked for.
        while (m_chunk < m_chunks.size() && m_used == m_chunks[m_chunk].count) {
            ++m_chunk;
            m_used = 0;
        }
        if (m_chunk == m_chunks.size()) {
            // Chunk sizes run 8, 16, 32 and so on up to 512 images.
            const size_t count =
                m_chunks.empty() ? kFirstChunkImages : std::min(m_chunks.back().count * 2, kLargestChunkImages);
            try {
                // Both lists get their room before the chunk is allocated: the insertions below
                // then cannot throw, which would leak the chunk and end the program in a noexcept
                // function.
                m_chunks.reserve(m_chunks.size() + 1);
                m_byAddress.reserve(m_chunks.size() + 1);
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            char* base = static_cast<char*>(ModelMalloc(count * m_stride));
            if (base == nullptr)
                return nullptr;
            const Chunk chunk{base, count};
            m_chunks.push_back(chunk);
            // Kept sorted by address for the binary search in Holds.
            m_byAddress.insert(std::upper_bound(m_byAddress.begin(), m_byAddress.end(), chunk,
                                                [](const Chunk& a, const Chunk& b) { return a.base < b.base; }),
                               chunk);
            m_keptBytes += count * m_stride;
            m_used = 0;
        }
        image = m_chunks[m_chunk].base + m_used * m_stride;
        ++m_used;
    }
    // Also wipes the link and the old contents of a reused image.
    std::memset(image, 0, m_stride);
    ++m_live;
    return image;
}

void BlockImageStore::Give(void* image) noexcept
{
    if (image == nullptr)
        return;
    --m_live;
    if (m_live == 0) {
        // Nothing lives: the next images come from the start again, in
        // address order, whatever order these were given back in.
        m_free = nullptr;
        // The chunks stay allocated, and m_keptBytes with them; only Release and the destructor
        // free them.
        m_chunk = 0;
        m_used = 0;
        return;
    }
    std::memcpy(image, &m_free, sizeof m_free);
    m_free = image;
}

bool BlockImageStore::Holds(const void* image) const noexcept
{
    const char* p = static_cast<const char*>(image);
    // Finds the first chunk that starts beyond the address; only the one before it can contain the
    // image.
    auto after = std::upper_bound(m_byAddress.begin(), m_byAddress.end(), p,
                                  [](const char* q, const Chunk& c) { return q < c.base; });
    if (after == m_byAddress.begin())
        return false;
    const Chunk& chunk = *(after - 1);
    const size_t offset = static_cast<size_t>(p - chunk.base);
    // The address must also be the start of an image: with a stride of 112, offset 224 passes and
    // 230 does not. An image already given back still counts as held.
    return offset < chunk.count * m_stride && offset % m_stride == 0;
}
