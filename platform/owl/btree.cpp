// Btree: a B-tree in which the order is the most children of a node. Nodes
// know their parent, so a walk in order needs no stack.
#include <owl/btree.h>

#include <memory>
#include <vector>

struct Btree::Node {
    Node(int order, bool leaf) : keys(new Sortable*[order]), kids(leaf ? nullptr : new Node*[order + 1]) {}
    bool leaf() const { return kids == nullptr; }

    Node* parent = nullptr;
    int count = 0;  // elements in use; kids in use is one more
    // Room for one element more than a node keeps, and one child more: a node
    // overflows by one before it is split.
    std::unique_ptr<Sortable*[]> keys;
    std::unique_ptr<Node*[]> kids;
};

Btree::Btree(int order) : m_root(nullptr), m_order(order), m_count(0), m_owns(true)
{
    OWL_CHECK(order >= 3);
}

Btree::~Btree()
{
    flush();
}

Btree::Place Btree::first(Node* root)
{
    if (root == nullptr)
        return {nullptr, 0};
    Node* node = root;
    while (!node->leaf())
        node = node->kids[0];
    return {node, 0};
}

// Moves to the next element in order; the node becomes null past the last.
void Btree::step(Place& place)
{
    Node* node = place.node;
    if (!node->leaf()) {
        node = node->kids[place.index + 1];
        while (!node->leaf())
            node = node->kids[0];
        place = {node, 0};
        return;
    }
    if (++place.index < node->count)
        return;
    while (node->parent) {
        int c = childIndex(node->parent, node);
        node = node->parent;
        if (c < node->count) {
            place = {node, c};
            return;
        }
    }
    place = {nullptr, 0};
}

int Btree::childIndex(const Node* parent, const Node* child)
{
    int c = 0;
    while (parent->kids[c] != child)
        ++c;
    return c;
}

// The first element, in order, that is not less than the key.
Btree::Place Btree::lowerBound(const Sortable& key) const
{
    Place found{nullptr, 0};
    for (Node* node = m_root; node;) {
        int i = 0;
        while (i < node->count && node->keys[i]->isLessThan(key))
            ++i;
        if (i < node->count)
            found = {node, i};
        node = node->leaf() ? nullptr : node->kids[i];
    }
    return found;
}

void Btree::add(Sortable& object)
{
    if (m_root == nullptr)
        m_root = new Node(m_order, true);

    // Down to the leaf, after every element that the new one is not less than.
    Node* node = m_root;
    int index;
    for (;;) {
        index = 0;
        while (index < node->count && !object.isLessThan(*node->keys[index]))
            ++index;
        if (node->leaf())
            break;
        node = node->kids[index];
    }

    // Every full node from the leaf up splits; a full root also needs a new
    // root above it. The nodes are made first, so that lack of memory leaves
    // the tree as it was.
    int splits = 0;
    Node* up = node;
    while (up && up->count == m_order - 1) {
        ++splits;
        up = up->parent;
    }
    std::vector<std::unique_ptr<Node>> spare;
    for (int i = 0; i < splits; ++i)
        spare.emplace_back(new Node(m_order, i == 0));
    if (splits > 0 && up == nullptr)
        spare.emplace_back(new Node(m_order, false));

    insertAt(node, index, &object, nullptr);
    ++m_count;

    size_t next = 0;
    while (node->count == m_order) {
        int mid = m_order / 2;
        Node* right = spare[next++].release();
        right->parent = node->parent;
        right->count = node->count - mid - 1;
        for (int i = 0; i < right->count; ++i)
            right->keys[i] = node->keys[mid + 1 + i];
        if (!node->leaf()) {
            for (int i = 0; i <= right->count; ++i) {
                right->kids[i] = node->kids[mid + 1 + i];
                right->kids[i]->parent = right;
            }
        }
        Sortable* middle = node->keys[mid];
        node->count = mid;

        Node* parent = node->parent;
        if (parent == nullptr) {
            parent = spare[next++].release();
            parent->kids[0] = node;
            node->parent = parent;
            right->parent = parent;
            m_root = parent;
        }
        insertAt(parent, childIndex(parent, node), middle, right);
        node = parent;
    }
}

// Puts the object at index in the node and, in an inner node, the subtree of
// the elements after it just right of it.
void Btree::insertAt(Node* node, int index, Sortable* object, Node* right)
{
    for (int i = node->count; i > index; --i)
        node->keys[i] = node->keys[i - 1];
    node->keys[index] = object;
    if (!node->leaf()) {
        for (int i = node->count + 1; i > index + 1; --i)
            node->kids[i] = node->kids[i - 1];
        node->kids[index + 1] = right;
        right->parent = node;
    }
    ++node->count;
}

void Btree::detach(Sortable& object, int del)
{
    for (Place place = lowerBound(object); place.node && !object.isLessThan(*place.node->keys[place.index]);
         step(place)) {
        if (place.node->keys[place.index] == &object) {
            removeAt(place);
            if (del == 1 || (del == -1 && m_owns))
                delete &object;
            return;
        }
    }
}

// An element of an inner node is replaced by its predecessor, which always
// sits in a leaf; then the leaf gives up one element.
void Btree::removeAt(Place place)
{
    Node* node = place.node;
    int index = place.index;
    if (!node->leaf()) {
        Node* leaf = node->kids[index];
        while (!leaf->leaf())
            leaf = leaf->kids[leaf->count];
        node->keys[index] = leaf->keys[leaf->count - 1];
        node = leaf;
        index = leaf->count - 1;
    }
    for (int i = index; i + 1 < node->count; ++i)
        node->keys[i] = node->keys[i + 1];
    --node->count;
    --m_count;
    rebalance(node);
}

// A node below the minimum borrows from a sibling that can spare an element,
// or else merges with a sibling, which may leave the parent short in turn.
void Btree::rebalance(Node* node)
{
    const int minimum = (m_order + 1) / 2 - 1;
    while (node != m_root && node->count < minimum) {
        Node* parent = node->parent;
        int c = childIndex(parent, node);
        Node* left = c > 0 ? parent->kids[c - 1] : nullptr;
        Node* right = c < parent->count ? parent->kids[c + 1] : nullptr;
        if (left && left->count > minimum) {
            for (int i = node->count; i > 0; --i)
                node->keys[i] = node->keys[i - 1];
            node->keys[0] = parent->keys[c - 1];
            parent->keys[c - 1] = left->keys[left->count - 1];
            if (!node->leaf()) {
                for (int i = node->count + 1; i > 0; --i)
                    node->kids[i] = node->kids[i - 1];
                node->kids[0] = left->kids[left->count];
                node->kids[0]->parent = node;
            }
            --left->count;
            ++node->count;
            return;
        }
        if (right && right->count > minimum) {
            node->keys[node->count] = parent->keys[c];
            parent->keys[c] = right->keys[0];
            for (int i = 0; i + 1 < right->count; ++i)
                right->keys[i] = right->keys[i + 1];
            if (!node->leaf()) {
                node->kids[node->count + 1] = right->kids[0];
                node->kids[node->count + 1]->parent = node;
                for (int i = 0; i < right->count; ++i)
                    right->kids[i] = right->kids[i + 1];
            }
            --right->count;
            ++node->count;
            return;
        }
        merge(parent, left ? c - 1 : c);
        node = parent;
    }
    if (m_root->count == 0) {
        Node* old = m_root;
        m_root = old->leaf() ? nullptr : old->kids[0];
        if (m_root)
            m_root->parent = nullptr;
        delete old;
    }
}

// Joins the children at index and index + 1 with the parent's element
// between them; the right child is freed.
void Btree::merge(Node* parent, int index)
{
    Node* left = parent->kids[index];
    Node* right = parent->kids[index + 1];
    left->keys[left->count] = parent->keys[index];
    for (int i = 0; i < right->count; ++i)
        left->keys[left->count + 1 + i] = right->keys[i];
    if (!left->leaf()) {
        for (int i = 0; i <= right->count; ++i) {
            left->kids[left->count + 1 + i] = right->kids[i];
            left->kids[left->count + 1 + i]->parent = left;
        }
    }
    left->count += 1 + right->count;
    for (int i = index; i + 1 < parent->count; ++i)
        parent->keys[i] = parent->keys[i + 1];
    for (int i = index + 1; i < parent->count; ++i)
        parent->kids[i] = parent->kids[i + 1];
    --parent->count;
    delete right;
}

// The tree is empty before any element is deleted, so a destructor that
// looks at the tree finds it in a sound state.
void Btree::flush(int del)
{
    Node* root = m_root;
    m_root = nullptr;
    m_count = 0;
    freeNodes(root, del == 1 || (del == -1 && m_owns));
}

void Btree::freeNodes(Node* node, bool deleteObjects)
{
    if (node == nullptr)
        return;
    if (!node->leaf())
        for (int i = 0; i <= node->count; ++i)
            freeNodes(node->kids[i], deleteObjects);
    if (deleteObjects)
        for (int i = 0; i < node->count; ++i)
            delete node->keys[i];
    delete node;
}

Sortable* Btree::findMember(const Sortable& key) const
{
    for (Place place = lowerBound(key); place.node && !key.isLessThan(*place.node->keys[place.index]); step(place)) {
        Sortable* object = place.node->keys[place.index];
        if (object->isEqual(key))
            return object;
    }
    return nullptr;
}

bool Btree::hasMember(const Sortable& key) const
{
    return findMember(key) != nullptr;
}

int Btree::getItemsInContainer() const
{
    return m_count;
}

bool Btree::isEmpty() const
{
    return m_count == 0;
}

void Btree::ownsElements(bool owns)
{
    m_owns = owns;
}

bool Btree::ownsElements() const
{
    return m_owns;
}

void Btree::forEach(IterFuncType func, void* args)
{
    for (Place place = first(m_root); place.node; step(place))
        func(*place.node->keys[place.index], args);
}

Sortable* Btree::firstThat(CondFuncType cond, void* args) const
{
    for (Place place = first(m_root); place.node; step(place))
        if (cond(*place.node->keys[place.index], args))
            return place.node->keys[place.index];
    return nullptr;
}

BtreeIterator::BtreeIterator(const Btree& tree) : m_tree(&tree), m_place(Btree::first(tree.m_root)) {}

BtreeIterator::operator int() const
{
    return m_place.node != nullptr;
}

Sortable& BtreeIterator::current() const
{
    OWL_CHECK(m_place.node != nullptr);
    return *m_place.node->keys[m_place.index];
}

Sortable& BtreeIterator::operator++(int)
{
    Sortable& object = current();
    Btree::step(m_place);
    return object;
}

void BtreeIterator::restart()
{
    m_place = Btree::first(m_tree->m_root);
}
