// Storage core of the vector-backed arrays.
#include <owl/vectimp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

[[noreturn]] void OwlCheckFailed(const char* expr, const char* file, int line)
{
    // base moves past each separator of either kind, so it ends at the last path component:
    // "src/owl\a.cpp" prints as "a.cpp", and a path without separators prints whole.
    const char* base = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expr, base, line);
    std::fflush(stderr);
    std::abort();
}

TVectorCore::TVectorCore(int elemSize, int upper, int lower, int delta)
    : m_data(nullptr), m_elemSize(elemSize), m_count(0), m_capacity(0), m_lower(lower), m_delta(delta)
{
    // upper may be lower - 1, which gives an empty array with no storage. Bounds 1 to 10 reserve
    // room for 10 elements, but m_count stays 0 because this sets capacity, not contents.
    OWL_CHECK(elemSize > 0 && upper >= lower - 1 && delta >= 0);
    int room = upper - lower + 1;
    if (room > 0) {
        m_data = static_cast<unsigned char*>(std::calloc(room, elemSize));
        if (!m_data)
            throw std::bad_alloc();
        m_capacity = room;
    }
}

TVectorCore::~TVectorCore()
{
    // While m_ownerRoom is set the block belongs to whoever passed it to UseRoom, so it must not
    // be freed here.
    if (!m_ownerRoom)
        std::free(m_data);
}

void TVectorCore::UseRoom(void* room, int capacity)
{
    // Elements are not carried over, so the array must be empty when its storage is switched. A
    // null room with capacity 0 returns it to the unallocated heap state.
    OWL_CHECK(m_count == 0 && capacity >= 0 && (room != nullptr || capacity == 0));
    if (!m_ownerRoom)
        std::free(m_data);
    m_data = static_cast<unsigned char*>(room);
    m_capacity = capacity;
    m_ownerRoom = room != nullptr;
    // A gap left by an insertion past the end reads as zeroed elements.
    if (room != nullptr)
        std::memset(room, 0, static_cast<size_t>(capacity) * m_elemSize);
}

void* TVectorCore::At(int index) const
{
    int i = index - m_lower;
    // The limit is m_count, not m_capacity: reserved but unfilled slots cannot be reached.
    OWL_CHECK(i >= 0 && i < m_count);
    return m_data + static_cast<size_t>(i) * m_elemSize;
}

// Grows to `needed` rounded up to the next step above the old capacity.
void TVectorCore::Reserve(int needed)
{
    if (needed <= m_capacity)
        return;
    // A delta of 0 makes the capacity fixed, and needing more then aborts.
    OWL_CHECK(m_delta > 0);
    // With capacity 10 and delta 5, needing 12 gives 6 / 5 = 1 step and capacity 15; needing 16
    // gives 10 / 5 = 2 steps and 20.
    int steps = (needed - m_capacity + m_delta - 1) / m_delta;
    int capacity = m_capacity + steps * m_delta;
    unsigned char* data;
    // A borrowed block cannot go to realloc, so its contents move to a heap block and the array
    // owns its storage from then on.
    if (m_ownerRoom) {
        data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity) * m_elemSize));
        if (!data)
            throw std::bad_alloc();
        std::memcpy(data, m_data, static_cast<size_t>(m_capacity) * m_elemSize);
        m_ownerRoom = false;
    } else {
        data = static_cast<unsigned char*>(std::realloc(m_data, static_cast<size_t>(capacity) * m_elemSize));
        if (!data)
            throw std::bad_alloc();
    }
    std::memset(data + static_cast<size_t>(m_capacity) * m_elemSize, 0,
                static_cast<size_t>(capacity - m_capacity) * m_elemSize);
    m_data = data;
    m_capacity = capacity;
}

void TVectorCore::Insert(int index, const void* elem, int n)
{
    // Inserting at offset 5 with 2 elements present first raises m_count to 5, leaving offsets 2
    // to 4 zeroed, then adds the new ones. The n new slots all receive a copy of the same elem,
    // which is read after the storage may have moved and so must point outside this array.
    int i = index - m_lower;
    OWL_CHECK(i >= 0 && n > 0);
    if (i > m_count) {
        Reserve(i);
        // The gap was zeroed when it was reserved or when it was last removed.
        m_count = i;
    }
    Reserve(m_count + n);
    unsigned char* at = m_data + static_cast<size_t>(i) * m_elemSize;
    std::memmove(at + static_cast<size_t>(n) * m_elemSize, at, static_cast<size_t>(m_count - i) * m_elemSize);
    for (int k = 0; k < n; ++k)
        std::memcpy(at + static_cast<size_t>(k) * m_elemSize, elem, m_elemSize);
    m_count += n;
}

void TVectorCore::Remove(int index, int n)
{
    int i = index - m_lower;
    OWL_CHECK(i >= 0 && n >= 0 && i + n <= m_count);
    unsigned char* at = m_data + static_cast<size_t>(i) * m_elemSize;
    std::memmove(at, at + static_cast<size_t>(n) * m_elemSize, static_cast<size_t>(m_count - i - n) * m_elemSize);
    m_count -= n;
    // Clearing the vacated tail keeps all spare capacity zeroed, which Insert relies on for gaps.
    std::memset(m_data + static_cast<size_t>(m_count) * m_elemSize, 0, static_cast<size_t>(n) * m_elemSize);
}
