// The handle table.
#include "model/handles.h"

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

// The index of each registered object, by its address: linear probing over a
// power-of-two table that holds a tag of each object's address beside its
// index, so that a probe reaches into the entries only when the tags agree.
// The tag's low bits are the slot the object starts from, so that a removal
// can move the slots after it back into the hole without reaching into the
// entries: the table never holds removed slots, stays at most half full and
// is rebuilt only when it grows. A look-up costs no division and a
// registration no allocation of its own.
class ObjectIndex {
public:
    static const uint32_t EMPTY = 0;

    // The index registered for the object, or -1.
    long long Find(const void* object) const
    {
        if (m_slots.empty())
            return -1;
        const uint32_t tag = Tag(object);
        for (size_t at = tag & Mask();; at = (at + 1) & Mask()) {
            const Slot& slot = m_slots[at];
            if (slot.index == EMPTY)
                return -1;
            if (slot.tag == tag && s_entries[slot.index - 1].object == object)
                return slot.index - 1;
        }
    }
    // Room for one more registration; throws std::bad_alloc, with nothing
    // changed, when there is none.
    void Reserve()
    {
        if ((m_live + 1) * 2 <= m_slots.size())
            return;
        std::vector<Slot> fresh(m_slots.empty() ? 1024 : m_slots.size() * 2, Slot{0, EMPTY});
        fresh.swap(m_slots);
        for (const Slot& slot : fresh) {
            if (slot.index != EMPTY)
                Place(slot);
        }
    }
    // After Reserve: the index of an object not registered.
    void Insert(const void* object, uint32_t index)
    {
        Place(Slot{Tag(object), index + 1});
        ++m_live;
    }
    void Erase(const void* object)
    {
        if (m_slots.empty())
            return;
        const uint32_t tag = Tag(object);
        for (size_t at = tag & Mask();; at = (at + 1) & Mask()) {
            const Slot& slot = m_slots[at];
            if (slot.index == EMPTY)
                return;
            if (slot.tag == tag && s_entries[slot.index - 1].object == object) {
                CloseHole(at);
                --m_live;
                return;
            }
        }
    }

private:
    struct Slot {
        uint32_t tag;    // Tag of the object's address; its low bits are its starting slot
        uint32_t index;  // the entry's index + 1; EMPTY
    };

    // The page of the address scattered over the table, the place within
    // the page kept: the objects of one page (the items of a program's
    // stores, made and looked up in their order) lie side by side in the
    // table, a cache line holding several of them, while the pages spread
    // as any hash would. Objects 16 bytes apart, as the heap gives them,
    // still have tags of their own.
    static uint32_t Tag(const void* object)
    {
        const unsigned long long address = reinterpret_cast<uintptr_t>(object);
        const uint32_t page = static_cast<uint32_t>(((address >> 12) * 0x9E3779B97F4A7C15ull) >> 32);
        return (page << 8) | static_cast<uint32_t>((address & 0xFFF) >> 4);
    }
    size_t Mask() const { return m_slots.size() - 1; }
    void Place(const Slot& slot)
    {
        size_t at = slot.tag & Mask();
        while (m_slots[at].index != EMPTY)
            at = (at + 1) & Mask();
        m_slots[at] = slot;
    }
    // Empties the slot at `hole`: each later slot of the run whose starting
    // slot does not lie after the hole moves into it, so that every probe
    // still reaches its object before an empty slot.
    void CloseHole(size_t hole)
    {
        for (size_t at = (hole + 1) & Mask(); m_slots[at].index != EMPTY; at = (at + 1) & Mask()) {
            const size_t start = m_slots[at].tag & Mask();
            if (((at - start) & Mask()) >= ((at - hole) & Mask())) {
                m_slots[hole] = m_slots[at];
                hole = at;
            }
        }
        m_slots[hole] = Slot{0, EMPTY};
    }

    std::vector<Slot> m_slots;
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
        s_byObject.Insert(object, index);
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

size_t ReleaseHandlesOf(const void* owner)
{
    if (owner == nullptr)
        return 0;
    size_t released = 0;
    for (size_t i = 0; i < s_entries.size(); ++i) {
        if (s_entries[i].object != nullptr && s_entries[i].owner == owner) {
            ReleaseIndex(static_cast<uint32_t>(i));
            ++released;
        }
    }
    return released;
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
