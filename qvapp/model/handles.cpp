// The handle table.
#include "handles.h"

#include <cstdint>
#include <new>
#include <vector>

namespace {

struct Entry {
    void* object;       // null once released
    const void* owner;  // whose clearing makes a released entry reusable
    ZelHandleKind kind;
    bool waiting;  // released, not yet reusable
};

std::vector<Entry> s_entries;
std::vector<uint32_t> s_free;  // reusable indexes
size_t s_live = 0;

// The index of each registered object, by its address: open addressing over
// a power-of-two table of index + 1 (0 empty, GONE a removed one), so that a
// look-up costs no division and a registration no allocation of its own.
class ObjectIndex {
public:
    static const uint32_t GONE = 0xFFFFFFFFu;

    // The index registered for the object, or -1.
    long long Find(const void* object) const
    {
        if (m_slots.empty())
            return -1;
        for (size_t at = Start(object);; at = (at + 1) & Mask()) {
            const uint32_t slot = m_slots[at];
            if (slot == 0)
                return -1;
            if (slot != GONE && s_entries[slot - 1].object == object)
                return slot - 1;
        }
    }
    // Room for one more registration; throws std::bad_alloc, with nothing
    // changed, when there is none.
    void Reserve()
    {
        if ((m_used + 1) * 4 <= m_slots.size() * 3)
            return;
        std::vector<uint32_t> old;
        const size_t size = m_slots.empty() ? 1024 : (m_live + 1) * 4 > m_slots.size() ? m_slots.size() * 2
                                                                                        : m_slots.size();
        std::vector<uint32_t> fresh(size, 0);
        old.swap(m_slots);
        m_slots.swap(fresh);
        m_used = 0;
        for (const uint32_t slot : old) {
            if (slot != 0 && slot != GONE)
                Place(slot);
        }
    }
    // After Reserve: the index of an object not registered.
    void Insert(uint32_t index)
    {
        Place(index + 1);
        ++m_live;
    }
    void Erase(const void* object)
    {
        if (m_slots.empty())
            return;
        for (size_t at = Start(object);; at = (at + 1) & Mask()) {
            const uint32_t slot = m_slots[at];
            if (slot == 0)
                return;
            if (slot != GONE && s_entries[slot - 1].object == object) {
                m_slots[at] = GONE;
                --m_live;
                return;
            }
        }
    }

private:
    size_t Mask() const { return m_slots.size() - 1; }
    size_t Start(const void* object) const
    {
        const unsigned long long key = reinterpret_cast<uintptr_t>(object);
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & Mask();
    }
    void Place(uint32_t slot)
    {
        size_t at = Start(s_entries[slot - 1].object);
        while (m_slots[at] != 0)
            at = (at + 1) & Mask();
        m_slots[at] = slot;
        ++m_used;
    }

    std::vector<uint32_t> m_slots;
    size_t m_used = 0;  // slots not empty, removed ones included
    size_t m_live = 0;
};

ObjectIndex s_byObject;

void ReleaseIndex(uint32_t index)
{
    Entry& e = s_entries[index];
    s_byObject.Erase(e.object);
    e.object = nullptr;
    --s_live;
    if (e.owner != nullptr) {
        e.waiting = true;
    }
}

}  // namespace

ZelHandleType MakeHandle(const void* object, ZelHandleKind kind, const void* owner)
{
    if (object == nullptr)
        return 0;
    try {
        const long long found = s_byObject.Find(object);
        if (found >= 0) {
            // One handle per object for its whole life: a freed object gives
            // its handle back when it goes, so a registered address is a live
            // object, and asking for it as another kind gets no second handle.
            return s_entries[found].kind == kind ? static_cast<ZelHandleType>(found + 1) : 0;
        }
        // Room first, so that nothing below can fail half-way.
        if (s_entries.size() == s_entries.capacity())
            s_entries.reserve(s_entries.capacity() * 2 + 64);
        s_byObject.Reserve();
        uint32_t index;
        if (!s_free.empty()) {
            index = s_free.back();
        } else {
            index = static_cast<uint32_t>(s_entries.size());
            if (index == 0xFFFFFFFFu)
                return 0;
        }
        if (index == s_entries.size())
            s_entries.push_back(Entry{});
        else
            s_free.pop_back();
        s_entries[index] = Entry{const_cast<void*>(object), owner, kind, false};
        s_byObject.Insert(index);
        ++s_live;
        return index + 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

ZelHandleType FindHandle(const void* object)
{
    const long long found = s_byObject.Find(object);
    return found < 0 ? 0 : static_cast<ZelHandleType>(found + 1);
}

void* ResolveHandle(ZelHandleType handle, ZelHandleKind kind)
{
    if (handle == 0 || handle > s_entries.size())
        return nullptr;
    const Entry& e = s_entries[handle - 1];
    return e.kind == kind ? e.object : nullptr;
}

void ReleaseHandle(const void* object)
{
    const long long found = s_byObject.Find(object);
    if (found >= 0)
        ReleaseIndex(static_cast<uint32_t>(found));
}

void RecycleReleasedHandles(const void* owner)
{
    if (owner == nullptr)
        return;
    for (size_t i = 0; i < s_entries.size(); ++i) {
        Entry& e = s_entries[i];
        if (e.waiting && e.owner == owner) {
            try {
                s_free.push_back(static_cast<uint32_t>(i));
            } catch (const std::bad_alloc&) {
                return;  // stays waiting; the table only grows instead
            }
            e.waiting = false;
            e.owner = nullptr;
        }
    }
}

size_t LiveHandleCount() { return s_live; }
