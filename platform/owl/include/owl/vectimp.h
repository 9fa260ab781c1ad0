// Vector-backed arrays of the container library. The element storage is one
// untyped core exported by the DLL; the typed faces are thin templates over it.
#pragma once

#include <owl/defs.h>

// A growable run of fixed-size elements. Indexes start at the lower bound; a
// full vector grows in steps of `delta` and never shrinks.
class OWL_API TVectorCore {
public:
    TVectorCore(int elemSize, int upper, int lower, int delta);
    ~TVectorCore();
    TVectorCore(const TVectorCore&) = delete;
    TVectorCore& operator=(const TVectorCore&) = delete;

    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    int Lower() const { return m_lower; }
    void* At(int index) const;
    // Inserts n copies of elem before index; an index beyond the end first
    // extends the vector with zeroed elements so that the first copy lands there.
    void Insert(int index, const void* elem, int n);
    void Remove(int index, int n);
    // An empty vector keeps its elements in room its owner supplies, for
    // capacity elements, until it needs more (the elements then move to the
    // heap); null gives up any storage. The owner keeps the room while the
    // vector uses it.
    void UseRoom(void* room, int capacity);

private:
    void Reserve(int needed);

    unsigned char* m_data;
    bool m_ownerRoom = false;
    int m_elemSize;
    int m_count;
    int m_capacity;
    int m_lower;
    int m_delta;
};

// Direct array of values (the elements are copied in).
template <class T>
class TVectorArray {
public:
    TVectorArray(int upper, int lower = 0, int delta = 0) : m_core(sizeof(T), upper, lower, delta) {}

    int GetItemsInContainer() const { return m_core.Count(); }
    int ArraySize() const { return m_core.Capacity(); }
    int LowerBound() const { return m_core.Lower(); }
    bool IsEmpty() const { return m_core.Count() == 0; }
    T& operator[](int index) { return *static_cast<T*>(m_core.At(index)); }
    const T& operator[](int index) const { return *static_cast<const T*>(m_core.At(index)); }
    void Add(const T& value) { m_core.Insert(m_core.Lower() + m_core.Count(), &value, 1); }
    void AddAt(const T& value, int index, int n = 1) { m_core.Insert(index, &value, n); }
    void Detach(int index, int n = 1) { m_core.Remove(index, n); }
    void UseRoom(void* room, int capacity) { m_core.UseRoom(room, capacity); }

private:
    TVectorCore m_core;
};

// Indirect array of object pointers. It deletes what it holds only while it
// is told that it owns its elements (OwnsElements).
template <class T>
class TIVectorArray {
public:
    TIVectorArray(int upper, int lower = 0, int delta = 0) : m_core(sizeof(T*), upper, lower, delta) {}
    ~TIVectorArray() { Flush(); }
    TIVectorArray(const TIVectorArray&) = delete;
    TIVectorArray& operator=(const TIVectorArray&) = delete;

    void OwnsElements(bool owns) { m_owns = owns; }
    bool OwnsElements() const { return m_owns; }
    int GetItemsInContainer() const { return m_core.Count(); }
    int ArraySize() const { return m_core.Capacity(); }
    int LowerBound() const { return m_core.Lower(); }
    bool IsEmpty() const { return m_core.Count() == 0; }
    T*& operator[](int index) { return *static_cast<T**>(m_core.At(index)); }
    T* operator[](int index) const { return *static_cast<T* const*>(m_core.At(index)); }
    void Add(T* p) { m_core.Insert(m_core.Lower() + m_core.Count(), &p, 1); }
    void AddAt(T* p, int index, int n = 1) { m_core.Insert(index, &p, n); }
    // Takes n elements out; they are deleted when del is set or, by default,
    // when the array owns its elements.
    void Detach(int index, int n = 1, int del = -1)
    {
        if (del == 1 || (del == -1 && m_owns))
            for (int i = 0; i < n; ++i)
                delete (*this)[index + i];
        m_core.Remove(index, n);
    }
    void Flush() { if (m_core.Count() > 0) Detach(m_core.Lower(), m_core.Count()); }
    void UseRoom(void* room, int capacity) { m_core.UseRoom(room, capacity); }

private:
    TVectorCore m_core;
    bool m_owns = true;
};
