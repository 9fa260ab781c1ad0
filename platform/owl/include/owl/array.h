// Array: a growable array of Object references over the vector core. It is
// dense: elements sit at lowerBound() .. lastElementIndex(), and taking one
// out closes the gap. An array owns its elements unless told otherwise
// (ownsElements(false)); an owning array deletes them when it is destroyed.
//
// Delete flags (del) throughout the container library: 1 delete, 0 keep,
// -1 (the default) delete when the container owns its elements.
#pragma once

#include <owl/defs.h>
#include <owl/object.h>
#include <owl/vectimp.h>

#include <cstddef>

class OWL_API Array {
public:
    // Room for upper - lower + 1 elements, indexed from lower. A full array
    // grows by delta; with delta 0 adding to a full array is a contract failure.
    Array(int upper, int lower = 0, int delta = 0);
    virtual ~Array();
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    // Appends and answers the index the object now has.
    int add(Object& object);
    Object& operator[](int index) const;
    int getItemsInContainer() const;
    bool isEmpty() const;
    int lowerBound() const;
    int upperBound() const;  // last index there is room for without growing
    int arraySize() const;

    // Takes out that very object (not one merely equal to it); nothing
    // happens when the array does not hold it.
    void detach(Object& object, int del = -1);
    void detach(int index, int del = -1);
    void destroy(int index);  // takes out and deletes, whatever the ownership
    void flush(int del = -1);

    void ownsElements(bool owns);
    bool ownsElements() const;

    // An empty array keeps its element pointers in room its owner supplies
    // (roomSize(capacity) bytes), so that an object and its array can share
    // one heap block; past capacity the pointers move to the heap. Null
    // gives up the array's storage. The owner keeps the room while the array
    // uses it.
    void useRoom(void* room, int capacity);
    static size_t roomSize(int capacity) { return sizeof(Object*) * static_cast<size_t>(capacity); }

protected:
    // For a subclass that inserts: the index of the last element (one below
    // lowerBound() when empty), and insertion before index (up to one past
    // the last element), moving the later elements up and growing by delta.
    int lastElementIndex() const;
    void addAt(Object& object, int index);

private:
    TIVectorArray<Object> m_items;
};
