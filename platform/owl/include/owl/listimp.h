// TIListImp<T>: an indirect list of T pointers that keeps the order in which
// they were added (Add appends, unlike List::add). Header-only: one module
// may fill a list that another module made and reads, so its layout is this
// header's and its nodes come from plain new and delete, which every module
// takes from the one shared C++ runtime.
//
// A list owns its elements unless told otherwise (OwnsElements(false)); an
// owned element is destroyed with delete, so a list that owns char texts must
// not hold arrays. Delete flags as in <owl/array.h>: 1 delete, 0 keep, -1
// (the default) delete when the list owns its elements.
#pragma once

template <class T>
class TIListIteratorImp;

template <class T>
class TIListImp {
public:
    TIListImp() = default;
    ~TIListImp() { Flush(); }
    TIListImp(const TIListImp&) = delete;
    TIListImp& operator=(const TIListImp&) = delete;

    void Add(T* item)
    {
        Node* node = new Node{item, nullptr};
        if (m_tail)
            m_tail->next = node;
        else
            m_head = node;
        m_tail = node;
        ++m_count;
    }

    // The list is empty before any element is deleted.
    void Flush(int del = -1)
    {
        Node* node = m_head;
        m_head = m_tail = nullptr;
        m_count = 0;
        bool kill = del == 1 || (del == -1 && m_owns);
        while (node) {
            Node* next = node->next;
            if (kill)
                delete node->item;
            delete node;
            node = next;
        }
    }

    int GetItemsInContainer() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    void OwnsElements(bool owns) { m_owns = owns; }
    bool OwnsElements() const { return m_owns; }

private:
    friend class TIListIteratorImp<T>;
    struct Node {
        T* item;
        Node* next;
    };

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
    bool m_owns = true;
};

// Walks a list in the order of its Adds. Changing the list invalidates its
// iterators.
template <class T>
class TIListIteratorImp {
public:
    explicit TIListIteratorImp(const TIListImp<T>& list) : m_list(&list), m_node(list.m_head) {}

    operator int() const { return m_node != nullptr; }
    T* Current() const { return m_node ? m_node->item : nullptr; }
    // Answers the current element, then moves on.
    T* operator++(int)
    {
        T* item = Current();
        if (m_node)
            m_node = m_node->next;
        return item;
    }
    // Moves on, then answers the new current element (null at the end).
    T* operator++()
    {
        if (m_node)
            m_node = m_node->next;
        return Current();
    }
    void Restart() { m_node = m_list->m_head; }

private:
    const TIListImp<T>* m_list;
    const typename TIListImp<T>::Node* m_node;
};
