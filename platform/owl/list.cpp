// List: front insertion over singly linked nodes.
#include <owl/list.h>
#include <owl/pool.h>

// Nodes come from a pool: a program's lists hold thousands of them, made
// and freed together.
struct List::Node final {
    Object* object;
    Node* next;
    OWL_POOLED_CLASS_NEW(Node)
};

List::List() : m_head(nullptr), m_count(0), m_owns(true) {}

void List::add(Object& object)
{
    m_head = new Node{&object, m_head};
    ++m_count;
}

void List::detach(Object& object, int del)
{
    for (Node** link = &m_head; *link; link = &(*link)->next) {
        Node* node = *link;
        if (node->object == &object) {
            *link = node->next;
            --m_count;
            delete node;
            if (del == 1 || (del == -1 && m_owns))
                delete &object;
            return;
        }
    }
}

// The list is empty before any element is deleted, so a destructor that looks
// at the list finds it in a sound state.
void List::flush(int del)
{
    Node* node = m_head;
    m_head = nullptr;
    m_count = 0;
    bool kill = del == 1 || (del == -1 && m_owns);
    while (node) {
        Node* next = node->next;
        if (kill)
            delete node->object;
        delete node;
        node = next;
    }
}

bool List::hasMember(const Object& object) const
{
    for (const Node* node = m_head; node; node = node->next)
        if (node->object->isEqual(object))
            return true;
    return false;
}

Object* List::peekHead() const
{
    return m_head ? m_head->object : nullptr;
}

int List::getItemsInContainer() const
{
    return m_count;
}

bool List::isEmpty() const
{
    return m_count == 0;
}

void List::ownsElements(bool owns)
{
    m_owns = owns;
}

bool List::ownsElements() const
{
    return m_owns;
}

// The next node is read first, so the function may detach the element it gets.
void List::forEach(IterFuncType func, void* args)
{
    for (Node* node = m_head; node;) {
        Node* next = node->next;
        func(*node->object, args);
        node = next;
    }
}

Object* List::firstThat(CondFuncType cond, void* args) const
{
    for (const Node* node = m_head; node; node = node->next)
        if (cond(*node->object, args))
            return node->object;
    return nullptr;
}

ListIterator::ListIterator(const List& list) : m_list(&list), m_node(list.m_head) {}

ListIterator::operator int() const
{
    return m_node != nullptr;
}

Object& ListIterator::current() const
{
    OWL_CHECK(m_node != nullptr);
    return *m_node->object;
}

Object& ListIterator::operator++(int)
{
    Object& object = current();
    m_node = m_node->next;
    return object;
}

void ListIterator::restart()
{
    m_node = m_list->m_head;
}
