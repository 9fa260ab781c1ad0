// Allocation inside the soft framework: a failure raises QvXMem with the id
// of the thing being made, and what is made has an owner from the start.
#pragma once

#include <memory>
#include <new>
#include <utility>

#include "qvobject.h"
#include "qvx.h"

template <class T, class... A>
std::unique_ptr<T> SdoMake(UINT nDescr, int nLine, A&&... args)
{
    try {
        return std::unique_ptr<T>(new T(std::forward<A>(args)...));
    } catch (const std::bad_alloc&) {
        throw QvXMem(nDescr, __FILE__, nLine);
    }
}

// An object array that owns what it holds: Adopt takes an object over once
// it is in the array, and the objects go with the array, last first.
template <class T>
class QvOwnedArray : public QvObArray {
public:
    QvOwnedArray() = default;
    ~QvOwnedArray() override
    {
        for (int i = GetSize() - 1; i >= 0; --i)
            delete Item(i);
    }

    T* Item(int i) const { return static_cast<T*>(GetAt(i)); }
    // A growth that fails deletes the object with the exception.
    T* Adopt(std::unique_ptr<T> pOb)
    {
        Add(pOb.get());
        return pOb.release();
    }
};

// A map from a 16-bit key to objects it owns.
template <class T>
class QvOwnedMap : public QvMapWordToOb {
public:
    explicit QvOwnedMap(int nBlockSize = 10) : QvMapWordToOb(nBlockSize) {}
    ~QvOwnedMap() override { DeleteAll(); }

    T* ValueAt(int i) const { return static_cast<T*>(static_cast<ImplPair*>(GetAt(i))->value); }
    // A growth that fails deletes the object with the exception.
    T* Adopt(WORD key, std::unique_ptr<T> pOb)
    {
        SetAt(key, pOb.get());
        return pOb.release();
    }
    // Takes the object of a key out of the map; null when there is none.
    std::unique_ptr<T> Detach(WORD key)
    {
        void* p = nullptr;
        if (!Lookup(key, p))
            return nullptr;
        RemoveKey(key);
        return std::unique_ptr<T>(static_cast<T*>(p));
    }
    void DeleteAll()
    {
        for (int i = 0; i < GetSize(); ++i)
            delete ValueAt(i);
        RemoveAll();
    }
};

// Holds one reference of a shared definition (AddRef and Release): the last
// holder deletes it.
struct QvDefRelease {
    template <class T>
    void operator()(T* pDef) const
    {
        if (pDef->Release() == 0)
            delete pDef;
    }
};
template <class T>
using QvDefRef = std::unique_ptr<T, QvDefRelease>;
