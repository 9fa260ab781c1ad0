// Btree: a balanced tree of Sortables, walked in ascending order. The order
// is the most children a node may have (3: every node holds one or two
// elements). Elements that are neither less than the other keep the order in
// which they were added. A tree owns its elements unless told otherwise
// (ownsElements(false)); an owning tree deletes them when it is destroyed.
// Delete flags as in <owl/array.h>: 1 delete, 0 keep, -1 (the default)
// delete when the tree owns its elements.
#pragma once

#include <owl/defs.h>
#include <owl/object.h>

class OWL_API Btree {
public:
    explicit Btree(int order = 3);
    virtual ~Btree();
    Btree(const Btree&) = delete;
    Btree& operator=(const Btree&) = delete;

    void add(Sortable& object);
    // Takes out that very object (not one merely equal to it); nothing
    // happens when the tree does not hold it.
    void detach(Sortable& object, int del = -1);
    void flush(int del = -1);

    // The first element, in order, that isEqual to the key: the search runs
    // through the elements that sort together with the key.
    Sortable* findMember(const Sortable& key) const;
    bool hasMember(const Sortable& key) const;
    int getItemsInContainer() const;
    bool isEmpty() const;
    void ownsElements(bool owns);
    bool ownsElements() const;

    // In ascending order.
    void forEach(IterFuncType func, void* args);
    Sortable* firstThat(CondFuncType cond, void* args) const;

private:
    friend class BtreeIterator;
    struct Node;
    struct Place {
        Node* node;
        int index;
    };

    static Place first(Node* root);
    static void step(Place& place);
    static int childIndex(const Node* parent, const Node* child);
    Place lowerBound(const Sortable& key) const;
    void insertAt(Node* node, int index, Sortable* object, Node* right);
    void removeAt(Place place);
    void rebalance(Node* node);
    void merge(Node* parent, int index);
    static void freeNodes(Node* node, bool deleteObjects);

    Node* m_root;
    int m_order;
    int m_count;
    bool m_owns;
};

// Walks a tree in ascending order. Changing the tree invalidates its iterators.
class OWL_API BtreeIterator {
public:
    explicit BtreeIterator(const Btree& tree);

    operator int() const;  // nonzero while there is a current element
    Sortable& current() const;
    Sortable& operator++(int);  // answers the current element, then moves on
    void restart();

private:
    const Btree* m_tree;
    Btree::Place m_place;
};
