// The name index beside a program's 64 type trees: a node found by its name
// without a walk of the tree. It is a cache: what it gives is exactly what
// the walk would give, and whatever it lacks the walk finds.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "model/symbol.h"

// Doubles an open-addressed table with linear probes (to `first` slots when
// it has none) and moves its entries, each to the first free slot from its
// hash on; `isFree` tells a free entry, all zero bytes. False, with the
// table as it was, when memory runs out. Its memory is the C heap's.
template <class Entry, class IsFree>
bool GrowHashSlots(Entry*& slots, uint32_t& mask, uint32_t first, IsFree isFree)
{
    const uint32_t count = slots == nullptr ? first : (mask + 1) * 2;
    if (count == 0)
        return false;
    Entry* grown = static_cast<Entry*>(std::calloc(count, sizeof(Entry)));
    if (grown == nullptr)
        return false;
    Entry* old = slots;
    const uint32_t oldCount = old != nullptr ? mask + 1 : 0;
    slots = grown;
    mask = count - 1;
    for (uint32_t i = 0; i < oldCount; ++i) {
        if (isFree(old[i]))
            continue;
        uint32_t k = old[i].hash & mask;
        while (!isFree(slots[k]))
            k = (k + 1) & mask;
        slots[k] = old[i];
    }
    std::free(old);
    return true;
}

class SymbolNameIndex {
public:
    SymbolNameIndex() = default;
    ~SymbolNameIndex();
    SymbolNameIndex(const SymbolNameIndex&) = delete;
    SymbolNameIndex& operator=(const SymbolNameIndex&) = delete;

    // The node of the type's tree named exactly so (byte for byte), when it
    // was noted; null otherwise.
    Symbol* Find(int type, const char* name) const;
    // Notes the node, which stands in the type's tree under its name, in
    // place of the node noted under that name. Nothing is noted once the
    // table is full and cannot grow: the walk still finds every node.
    void Note(int type, Symbol* node);
    // Forgets the node, noted under its present name, before it leaves its
    // tree or its name changes.
    void Forget(int type, const Symbol* node);
    // Forgets every node; the table keeps its memory for the next ones.
    void Clear();

private:
    struct Entry {
        Symbol* node;   // null: a free slot
        uint32_t hash;  // of the type and the node's name
        int32_t type;
    };

    static uint32_t Hash(int type, const char* name);
    // The slot of the type's node of that name, or the free slot where the
    // probe ends (null for a table without slots).
    Entry* Slot(uint32_t hash, int type, const char* name) const;
    bool Grow();

    // Its own memory, outside the model's counted allocations: a failure
    // here changes no result, so the allocation failures the model plans
    // for tests stay where its objects are made.
    Entry* m_slots = nullptr;
    uint32_t m_mask = 0;  // slots - 1; the count of slots is a power of two
    uint32_t m_used = 0;
};

// Names by their bytes, for the checks of a read: one probe a name, and
// nothing allocated for a name added, whose text stays where it is (a
// symbol's node) or is kept by the table. Open addressing with linear
// probes, at most half full.
class ReadNameTable {
public:
    // What holds a name.
    enum Holder : uint8_t { FREE, SYMBOL, STRUCTURE, CUSTOM_BLOCK, SYSTEM_VARIABLE };
    // A name's bytes (not necessarily ended there) and their hash.
    struct Key {
        const char* name;
        uint32_t length;
        uint32_t hash;
    };

    // FNV-1a, a byte at a time, for a caller that reads the name anyway.
    static uint32_t HashStart() { return 2166136261u; }
    static uint32_t HashStep(uint32_t h, char c) { return (h ^ static_cast<unsigned char>(c)) * 16777619u; }
    static uint32_t HashEnd(uint32_t h) { return h ^ (h >> 15); }
    // The key of the name's first n bytes (at most; up to its end).
    static Key KeyOf(const char* name, size_t n = SIZE_MAX);

    // A table that starts with `first` slots (a power of two).
    explicit ReadNameTable(uint32_t first = 256) : m_first(first) {}
    ~ReadNameTable();
    ReadNameTable(const ReadNameTable&) = delete;
    ReadNameTable& operator=(const ReadNameTable&) = delete;

    // What holds the name, or FREE.
    Holder Find(const Key& key) const;
    // The name, whose text must stay as it is while the table lives, held
    // as given; a name held already keeps its holder. False when memory
    // runs out.
    bool Add(const Key& key, Holder holder);
    // A copy of the first n bytes of the name (at most), kept by the table.
    bool AddCopy(const char* name, size_t n, Holder holder);
    bool Empty() const { return m_used == 0; }
    // Forgets every name; the slots keep their memory for the next ones.
    void Clear();

private:
    struct Entry {
        const char* name;  // null: a free slot
        uint32_t hash;
        uint32_t holder;
    };
    Entry* Slot(const Key& key) const;
    bool Grow();

    uint32_t m_first;
    Entry* m_slots = nullptr;
    uint32_t m_mask = 0;
    uint32_t m_used = 0;
    // A deque: its strings, and their texts, stay where they are as it grows.
    std::deque<std::string> m_copies;
};
