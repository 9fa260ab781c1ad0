// The name index of the type trees: open addressing with linear probes, at
// most half full while it can grow.
#include "model/symindex.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const uint32_t kFirstSlots = 1024;

}  // namespace

SymbolNameIndex::~SymbolNameIndex()
{
    std::free(m_slots);
}

uint32_t SymbolNameIndex::Hash(int type, const char* name)
{
    // FNV-1a over the type and the name.
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(type);
    h *= 16777619u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != '\0'; ++p) {
        h ^= *p;
        h *= 16777619u;
    }
    return h ^ (h >> 15);
}

SymbolNameIndex::Entry* SymbolNameIndex::Slot(uint32_t hash, int type, const char* name) const
{
    if (m_slots == nullptr)
        return nullptr;
    for (uint32_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        Entry& e = m_slots[i];
        if (e.node == nullptr || (e.hash == hash && e.type == type && std::strcmp(e.node->Name, name) == 0))
            return &e;
    }
}

Symbol* SymbolNameIndex::Find(int type, const char* name) const
{
    const Entry* e = Slot(Hash(type, name), type, name);
    return e != nullptr ? e->node : nullptr;
}

bool SymbolNameIndex::Grow()
{
    return GrowHashSlots(m_slots, m_mask, kFirstSlots, [](const Entry& e) { return e.node == nullptr; });
}

void SymbolNameIndex::Note(int type, Symbol* node)
{
    const uint32_t hash = Hash(type, node->Name);
    Entry* e = Slot(hash, type, node->Name);
    if (e != nullptr && e->node != nullptr) {
        e->node = node;
        return;
    }
    // Half full it grows; where it cannot, it takes nodes up to three
    // quarters and then none.
    const uint64_t slots = m_slots != nullptr ? uint64_t{m_mask} + 1 : 0;
    if (2 * (uint64_t{m_used} + 1) > slots) {
        if (Grow())
            e = Slot(hash, type, node->Name);
        else if (4 * (uint64_t{m_used} + 1) > 3 * slots)
            return;
    }
    *e = Entry{node, hash, type};
    ++m_used;
}

void SymbolNameIndex::Forget(int type, const Symbol* node)
{
    Entry* e = Slot(Hash(type, node->Name), type, node->Name);
    if (e == nullptr || e->node != node)
        return;
    // The entries after it in its run move back where their probes would
    // find them, so that no probe stops early at the freed slot.
    uint32_t hole = static_cast<uint32_t>(e - m_slots);
    for (uint32_t i = (hole + 1) & m_mask; m_slots[i].node != nullptr; i = (i + 1) & m_mask) {
        const uint32_t home = m_slots[i].hash & m_mask;
        // The entry may move to the hole when its home is not within
        // (hole, i] going round the table.
        const bool homeAfterHole = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (homeAfterHole)
            continue;
        m_slots[hole] = m_slots[i];
        hole = i;
    }
    m_slots[hole] = Entry{};
    --m_used;
}

void SymbolNameIndex::Clear()
{
    if (m_used == 0)
        return;
    std::memset(m_slots, 0, (size_t{m_mask} + 1) * sizeof(Entry));
    m_used = 0;
}

ReadNameTable::~ReadNameTable()
{
    std::free(m_slots);
}

ReadNameTable::Key ReadNameTable::KeyOf(const char* name, size_t n)
{
    uint32_t h = HashStart();
    size_t i = 0;
    for (; i < n && name[i] != '\0'; ++i)
        h = HashStep(h, name[i]);
    return Key{name, static_cast<uint32_t>(i), HashEnd(h)};
}

ReadNameTable::Entry* ReadNameTable::Slot(const Key& key) const
{
    if (m_slots == nullptr)
        return nullptr;
    for (uint32_t i = key.hash & m_mask;; i = (i + 1) & m_mask) {
        Entry& e = m_slots[i];
        if (e.name == nullptr || (e.hash == key.hash && std::memcmp(e.name, key.name, key.length) == 0 &&
                                  e.name[key.length] == '\0'))
            return &e;
    }
}

bool ReadNameTable::Grow()
{
    return GrowHashSlots(m_slots, m_mask, m_first, [](const Entry& e) { return e.name == nullptr; });
}

ReadNameTable::Holder ReadNameTable::Find(const Key& key) const
{
    const Entry* e = Slot(key);
    return e != nullptr && e->name != nullptr ? static_cast<Holder>(e->holder) : FREE;
}

bool ReadNameTable::Add(const Key& key, Holder holder)
{
    Entry* e = Slot(key);
    if (e != nullptr && e->name != nullptr)
        return true;
    if (2 * (uint64_t{m_used} + 1) > (m_slots != nullptr ? uint64_t{m_mask} + 1 : 0)) {
        if (!Grow())
            return false;
        e = Slot(key);
    }
    *e = Entry{key.name, key.hash, holder};
    ++m_used;
    return true;
}

bool ReadNameTable::AddCopy(const char* name, size_t n, Holder holder)
{
    try {
        m_copies.emplace_back(name, strnlen(name, n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return Add(KeyOf(m_copies.back().c_str()), holder);
}

void ReadNameTable::Clear()
{
    if (m_slots != nullptr && m_used != 0)
        std::memset(m_slots, 0, (size_t{m_mask} + 1) * sizeof(Entry));
    m_used = 0;
    m_copies.clear();
}
