// List: a singly linked list of Object references. add puts the element at
// the front, so a walk from the head meets the newest element first. A list
// owns its elements unless told otherwise (ownsElements(false)); an owning
// list deletes them when it is destroyed. Delete flags as in <owl/array.h>:
// 1 delete, 0 keep, -1 (the default) delete when the list owns its elements.
#pragma once

#include <owl/defs.h>
#include <owl/object.h>

class OWL_API List {
public:
    List();
    // Inline, since most lists are empty when they go (an object's display
    // list), and the call into the library cost more than the test.
    virtual ~List()
    {
        if (m_head != nullptr)
            List::flush();
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    // Virtual because a list that shows its contents (a canvas's selection)
    // redraws what it adds and takes out.
    virtual void add(Object& object);
    // Takes out that very object (not one merely equal to it); nothing
    // happens when the list does not hold it.
    virtual void detach(Object& object, int del = -1);
    virtual void flush(int del = -1);

    bool hasMember(const Object& object) const;  // by isEqual
    Object* peekHead() const;                    // the newest element, or null
    int getItemsInContainer() const;
    bool isEmpty() const;
    void ownsElements(bool owns);
    bool ownsElements() const;

    // From the head: newest first.
    void forEach(IterFuncType func, void* args);
    Object* firstThat(CondFuncType cond, void* args) const;

private:
    friend class ListIterator;
    struct Node;

    Node* m_head;
    int m_count;
    bool m_owns;
};

// Walks a list from its head. Changing the list invalidates its iterators.
class OWL_API ListIterator {
public:
    explicit ListIterator(const List& list);

    operator int() const;  // nonzero while there is a current element
    Object& current() const;
    Object& operator++(int);  // answers the current element, then moves on
    void restart();

private:
    const List* m_list;
    const List::Node* m_node;
};
