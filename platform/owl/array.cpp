// Array: Object references in a vector core; ownership decides deletion.
#include <owl/array.h>

// Presents a vector of Object pointers as an array whose indexes start at a chosen lower bound.
// The elements in use run without gaps from lowerBound() to lastElementIndex(), while upperBound()
// marks the end of the allocated room.
Array::Array(int upper, int lower, int delta) : m_items(upper, lower, delta) {}

// The vector array deletes what it owns when it is destroyed.
Array::~Array() = default;

int Array::add(Object& object)
{
    // With lower bound 1 and three elements, the last index is 3 and the new one gets 4.
    int index = lastElementIndex() + 1;
    m_items.Add(&object);
    return index;
}

Object& Array::operator[](int index) const
{
    return *m_items[index];
}

int Array::getItemsInContainer() const
{
    return m_items.GetItemsInContainer();
}

bool Array::isEmpty() const
{
    return m_items.IsEmpty();
}

int Array::lowerBound() const
{
    return m_items.LowerBound();
}

int Array::upperBound() const
{
    return m_items.LowerBound() + m_items.ArraySize() - 1;
}

int Array::arraySize() const
{
    return m_items.ArraySize();
}

void Array::detach(Object& object, int del)
{
    // Compares addresses, not values; an object that is not found is neither removed nor deleted.
    for (int i = lowerBound(); i <= lastElementIndex(); ++i) {
        if (m_items[i] == &object) {
            m_items.Detach(i, 1, del);
            return;
        }
    }
}

void Array::detach(int index, int del)
{
    OWL_CHECK(index >= lowerBound() && index <= lastElementIndex());
    m_items.Detach(index, 1, del);
}

void Array::destroy(int index)
{
    // Passes 1 to delete the object whatever the ownership setting.
    detach(index, 1);
}

void Array::flush(int del)
{
    if (!isEmpty())
        m_items.Detach(lowerBound(), getItemsInContainer(), del);
}

void Array::ownsElements(bool owns)
{
    m_items.OwnsElements(owns);
}

void Array::useRoom(void* room, int capacity)
{
    OWL_CHECK(isEmpty());
    m_items.UseRoom(room, capacity);
}

bool Array::ownsElements() const
{
    return m_items.OwnsElements();
}

int Array::lastElementIndex() const
{
    return m_items.LowerBound() + m_items.GetItemsInContainer() - 1;
}

void Array::addAt(Object& object, int index)
{
    // One past the last element is allowed and appends; anything further would leave a gap.
    OWL_CHECK(index >= lowerBound() && index <= lastElementIndex() + 1);
    m_items.AddAt(&object, index);
}
