// The handle table.
#include "handles.h"

#include <new>
#include <unordered_map>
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
std::unordered_map<const void*, uint32_t> s_byObject;
size_t s_live = 0;

void ReleaseIndex(uint32_t index)
{
    Entry& e = s_entries[index];
    s_byObject.erase(e.object);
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
        auto it = s_byObject.find(object);
        if (it != s_byObject.end()) {
            // One handle per object for its whole life: a freed object gives
            // its handle back when it goes, so a registered address is a live
            // object, and asking for it as another kind gets no second handle.
            return s_entries[it->second].kind == kind ? it->second + 1 : 0;
        }
        // Room first, so that nothing below can fail half-way.
        if (s_entries.size() == s_entries.capacity())
            s_entries.reserve(s_entries.capacity() * 2 + 64);
        uint32_t index;
        if (!s_free.empty()) {
            index = s_free.back();
        } else {
            index = static_cast<uint32_t>(s_entries.size());
            if (index == 0xFFFFFFFFu)
                return 0;
        }
        s_byObject.emplace(object, index);
        if (index == s_entries.size())
            s_entries.push_back(Entry{});
        else
            s_free.pop_back();
        s_entries[index] = Entry{const_cast<void*>(object), owner, kind, false};
        ++s_live;
        return index + 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

ZelHandleType FindHandle(const void* object)
{
    auto it = s_byObject.find(object);
    return it == s_byObject.end() ? 0 : it->second + 1;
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
    auto it = s_byObject.find(object);
    if (it != s_byObject.end())
        ReleaseIndex(it->second);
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
