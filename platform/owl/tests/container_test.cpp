// The container library: Object's single-object forms, List's front order,
// TIListImp's insertion order across modules, Array growth and ownership,
// Btree order, look-up, balance and ownership.
#include <gtest/gtest.h>

#include <owl/array.h>
#include <owl/btree.h>
#include <owl/list.h>
#include <owl/listimp.h>
#include <owl/listseam.h>
#include <owl/object.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "counted.h"

namespace {

// A named object; equal to another of the same name. Counts its deaths.
class Thing : public Object {
public:
    // Without a counter the deaths go unrecorded. A counter that is given must outlive the object,
    // since the destructor writes to it.
    Thing(std::string name, int* deaths = nullptr) : m_name(std::move(name)), m_deaths(deaths) {}
    ~Thing() override
    {
        if (m_deaths)
            ++*m_deaths;
    }
    int isA() const override { return 1; }
    const char* nameOf() const override { return "Thing"; }
    unsigned hashValue() const override { return 0; }
    bool isEqual(const Object& test) const override
    {
        // The class id is compared first, so the cast is reached just for another Thing; an Entry
        // answers 2 and compares unequal.
        return test.isA() == isA() && static_cast<const Thing&>(test).m_name == m_name;
    }
    void printOn(std::ostream& os) const override { os << m_name; }

    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    int* m_deaths;
};

// Sorts by value; equal when the ids match. Counts the comparisons made.
class Entry : public Sortable {
public:
    Entry(int value, int id, int* deaths = nullptr) : m_value(value), m_id(id), m_deaths(deaths) {}
    ~Entry() override
    {
        if (m_deaths)
            ++*m_deaths;
    }
    int isA() const override { return 2; }
    const char* nameOf() const override { return "Entry"; }
    unsigned hashValue() const override { return 0; }
    // Casts without looking at the class id, so entries may be compared with entries alone.
    bool isEqual(const Object& test) const override { return static_cast<const Entry&>(test).m_id == m_id; }
    bool isLessThan(const Object& test) const override
    {
        ++comparisons;
        // The id takes no part in the order: entries 5/20 and 5/21 are neither less than the
        // other, yet they are not equal.
        return m_value < static_cast<const Entry&>(test).m_value;
    }
    void printOn(std::ostream& os) const override { os << m_value << '/' << m_id; }

    int value() const { return m_value; }
    int id() const { return m_id; }

    // Shared by all entries, so a test sets it to 0 just before the look-up it measures.
    static long comparisons;

private:
    int m_value;
    int m_id;
    int* m_deaths;
};

long Entry::comparisons = 0;

std::vector<std::string> Walk(const List& list)
{
    std::vector<std::string> names;
    for (ListIterator it(list); it; it++)
        names.push_back(static_cast<Thing&>(it.current()).name());
    return names;
}

std::vector<std::pair<int, int>> Walk(const Btree& tree)
{
    std::vector<std::pair<int, int>> entries;
    for (BtreeIterator it(tree); it;) {
        // The postfix step returns the entry it leaves, so reading and advancing are one call.
        auto& entry = static_cast<Entry&>(it++);
        entries.emplace_back(entry.value(), entry.id());
    }
    return entries;
}

std::vector<std::string> Walk(const Array& array)
{
    std::vector<std::string> names;
    // Indexes start at the array's lower bound, not at 0: with lower bound 1 and three elements
    // they run from 1 to 3.
    for (int i = array.lowerBound(); i < array.lowerBound() + array.getItemsInContainer(); ++i)
        names.push_back(static_cast<Thing&>(array[i]).name());
    return names;
}

// Whether an element is deleted by a detach or a flush.
struct DeleteCase {
    bool owns;
    // 1 deletes, 0 keeps, and -1 leaves the choice to the container's ownership.
    int del;
    bool deleted;
};

// All six pairs of ownership and flag. Ownership changes the outcome in the two rows with -1
// alone.
const DeleteCase kDeleteCases[] = {
    {true, -1, true}, {true, 0, false}, {true, 1, true}, {false, -1, false}, {false, 0, false}, {false, 1, true},
};

std::string Describe(const DeleteCase& c)
{
    return std::string("owns=") + (c.owns ? "1" : "0") + " del=" + std::to_string(c.del);
}

// --- Object -----------------------------------------------------------------

void Record(Object& object, void* args)
{
    static_cast<std::vector<Object*>*>(args)->push_back(&object);
}

int NameIs(const Object& object, void* args)
{
    // A std::string compared with a char pointer compares the characters, so the caller may pass
    // any copy of the name.
    return static_cast<const Thing&>(object).name() == static_cast<const char*>(args);
}

TEST(ObjectTest, SingleObjectFormsApplyToTheObjectItself)
{
    Thing thing("alpha");
    std::vector<Object*> seen;
    thing.forEach(Record, &seen);
    EXPECT_EQ(seen, std::vector<Object*>{&thing});

    struct Row {
        const char* name;
        bool found;
    };
    for (const Row& row : {Row{"alpha", true}, Row{"beta", false}}) {
        SCOPED_TRACE(row.name);
        Object* expected = row.found ? &thing : nullptr;
        // The cast is there because the argument travels as a void pointer; NameIs reads it
        // without writing.
        EXPECT_EQ(thing.firstThat(NameIs, const_cast<char*>(row.name)), expected);
        EXPECT_EQ(thing.lastThat(NameIs, const_cast<char*>(row.name)), expected);
    }
}

TEST(ObjectTest, OnlySortablesSayTheySort)
{
    Thing thing("alpha");
    Entry entry(1, 1);
    EXPECT_FALSE(thing.isSortable());
    EXPECT_TRUE(entry.isSortable());
    EXPECT_FALSE(thing.isAssociation());
    EXPECT_FALSE(entry.isAssociation());
}

// --- List -------------------------------------------------------------------

TEST(ListTest, WalkMeetsTheNewestElementFirst)
{
    List list;
    // The elements are locals of the test, so the list must not delete them when it is destroyed.
    list.ownsElements(false);
    Thing a("a"), b("b"), c("c");
    list.add(a);
    list.add(b);
    list.add(c);

    EXPECT_EQ(Walk(list), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(list.peekHead(), &c);
    EXPECT_EQ(list.getItemsInContainer(), 3);

    std::vector<Object*> seen;
    list.forEach(Record, &seen);
    EXPECT_EQ(seen, (std::vector<Object*>{&c, &b, &a}));
}

TEST(ListTest, FirstThatAnswersTheNewestMatch)
{
    List list;
    list.ownsElements(false);
    Thing older("x"), other("y"), newer("x");
    list.add(older);
    list.add(other);
    list.add(newer);

    // Two elements match; the walk starts at the head, where the last one added stands, so it
    // meets newer before older.
    EXPECT_EQ(list.firstThat(NameIs, const_cast<char*>("x")), &newer);
    EXPECT_EQ(list.firstThat(NameIs, const_cast<char*>("z")), nullptr);
}

TEST(ListTest, DetachTakesOutThatVeryObject)
{
    List list;
    list.ownsElements(false);
    // probe has b's name but is a different object, which separates look-up by equality from
    // removal by address.
    Thing a("a"), b("b"), c("c"), probe("b");
    list.add(a);
    list.add(b);
    list.add(c);

    EXPECT_TRUE(list.hasMember(probe));  // membership is by equality
    list.detach(probe);                  // but only the object itself is taken out
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"c", "b", "a"}));

    list.detach(b);
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"c", "a"}));
    EXPECT_FALSE(list.hasMember(probe));
    // With b gone from the middle, c is the head and a the last node, so the three detaches cover
    // a middle link, the head, and the sole remaining node.
    list.detach(c);
    EXPECT_EQ(list.peekHead(), &a);
    list.detach(a);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.peekHead(), nullptr);
}

TEST(ListTest, OwnershipAndDeleteFlagDecideDeletion)
{
    for (const DeleteCase& c : kDeleteCases) {
        SCOPED_TRACE(Describe(c));
        int deaths = 0;
        List list;
        list.ownsElements(c.owns);
        auto* kept = new Thing("kept", &deaths);
        auto* gone = new Thing("gone", &deaths);
        list.add(*kept);
        list.add(*gone);

        // The flag goes through detach here and flush below, so each row checks both: one death
        // after the first and two after the second, or none at all.
        list.detach(*gone, c.del);
        EXPECT_EQ(deaths, c.deleted ? 1 : 0);
        EXPECT_EQ(Walk(list), std::vector<std::string>{"kept"});
        list.flush(c.del);
        EXPECT_EQ(deaths, c.deleted ? 2 : 0);
        EXPECT_TRUE(list.isEmpty());
        if (!c.deleted) {
            // Objects the list did not delete are still the test's to free; in the other rows this
            // would delete them twice.
            delete kept;
            delete gone;
        }
    }
}

TEST(ListTest, DestroyingDeletesOnlyWhatItOwns)
{
    int deaths = 0;
    Thing borrowed("borrowed", &deaths);
    {
        List owning;
        owning.add(*new Thing("owned", &deaths));
        List borrowing;
        borrowing.ownsElements(false);
        borrowing.add(borrowed);
    }
    // Both lists are gone by now, while borrowed lives on outside their block, so the one death is
    // that of the owned element.
    EXPECT_EQ(deaths, 1);
}

// --- TIListImp --------------------------------------------------------------

TEST(TIListImpTest, IterationKeepsTheOrderOfAdding)
{
    char a[] = "a", b[] = "b", c[] = "c";
    TIListImp<char> list;
    list.OwnsElements(false);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    EXPECT_EQ(list.GetItemsInContainer(), 3);

    std::vector<char*> seen;
    TIListIteratorImp<char> it(list);
    // The postfix step returns the current item and moves on. Past the end Current gives null,
    // where ListIterator::current would stop on its check.
    while (it)
        seen.push_back(it++);
    EXPECT_EQ(seen, (std::vector<char*>{a, b, c}));
    EXPECT_EQ(it.Current(), nullptr);

    it.Restart();
    EXPECT_EQ(it.Current(), a);
    // The prefix step moves first and returns the item it arrives at, so after a it gives b, and
    // past c it gives null.
    EXPECT_EQ(++it, b);
    EXPECT_EQ(++it, c);
    EXPECT_EQ(++it, nullptr);
}

TEST(TIListImpTest, OwnershipAndDeleteFlagDecideDeletion)
{
    for (const DeleteCase& c : kDeleteCases) {
        SCOPED_TRACE(Describe(c));
        int deaths = 0;
        // Kept outside the list's block so that the items can still be reached and deleted after
        // the list is gone.
        std::vector<Counted*> items;
        {
            TIListImp<Counted> list;
            list.OwnsElements(c.owns);
            for (int i = 0; i < 3; ++i) {
                items.push_back(new Counted(&deaths));
                list.Add(items.back());
            }
            list.Flush(c.del);
            EXPECT_TRUE(list.IsEmpty());
            EXPECT_EQ(deaths, c.deleted ? 3 : 0);

            // An emptied list fills again from the start.
            Counted* again = new Counted(&deaths);
            // Items go in at the end, so this checks that Flush also resets the place where the
            // next one is put.
            list.Add(again);
            EXPECT_EQ(TIListIteratorImp<Counted>(list).Current(), again);
            // The flag 1 deletes the new item even from a list that does not own it, so no row
            // leaks it.
            list.Flush(1);
        }
        if (!c.deleted)
            for (Counted* item : items)
                delete item;
    }
}

TEST(TIListImpTest, DestroyingDeletesOnlyWhatItOwns)
{
    int deaths = 0;
    Counted borrowed(&deaths);
    {
        TIListImp<Counted> owning;
        owning.Add(new Counted(&deaths));
        TIListImp<Counted> borrowing;
        borrowing.OwnsElements(false);
        borrowing.Add(&borrowed);
    }
    EXPECT_EQ(deaths, 1);
}

// The designer hands its list to the model, which empties and fills it with
// names that stay the model's; the designer reads it and flushes it without
// deleting them. Here owl.dll plays the model: nodes made by the test program
// are freed in owl.dll and the other way round, many times over.
TEST(TIListImpTest, ListFilledInTheDllIsReadAndFlushedHere)
{
    std::vector<std::string> storage;
    for (int i = 0; i < 300; ++i)
        storage.push_back("name" + std::to_string(i));
    // The pointers are taken after storage is complete: growth of the vector moves the strings,
    // and a short string may keep its characters inside itself.
    std::vector<char*> texts;
    for (std::string& s : storage)
        texts.push_back(&s[0]);

    TIListImp<char> list;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 7; ++i)  // left over from the caller: freed by the DLL
            list.Add(texts[(round + i) % texts.size()]);
        // Varies the length from round to round within 1 to 300: round 0 gives 1, round 1 gives
        // 38, and round 9 gives 1 + 333 % 300 = 34.
        int count = 1 + (round * 37) % static_cast<int>(texts.size());
        // The refill starts with Flush(0), which drops the seven nodes added above without
        // deleting their texts.
        OwlRefillTextList(list, texts.data(), count);

        // Asserted, so that a wrong count stops the test before the walk indexes texts by
        // position.
        ASSERT_EQ(list.GetItemsInContainer(), count);
        int i = 0;
        for (TIListIteratorImp<char> it(list); it; ++i)
            ASSERT_EQ(it++, texts[i]);
        EXPECT_EQ(i, count);
        list.Flush(0);  // the DLL's nodes are freed here; the texts stay
        EXPECT_TRUE(list.IsEmpty());
    }
    // After 50 rounds of flushing with 0 the last text is still intact, so no flush deleted it.
    EXPECT_STREQ(texts[299], "name299");
}

// --- Array ------------------------------------------------------------------

// An array that inserts, as the designer's insert array does.
class InsertingArray : public Array {
public:
    using Array::Array;
    // Gives the test a public way to addAt, and Last does the same for lastElementIndex.
    void InsertAt(Object& object, int index) { addAt(object, index); }
    int Last() const { return lastElementIndex(); }
};

TEST(ArrayTest, StartsWithItsRoomAndGrowsByItsStep)
{
    struct Row {
        int upper, lower, delta;
        int initialSize, grownSize;
    };
    // The first size is upper - lower + 1 and the grown one adds delta: for {5, 1, 2} that is 5 -
    // 1 + 1 = 5, then 7.
    const Row rows[] = {
        {50, 0, 50, 51, 101},  // bounds 0 to 50, growth 50
        {20, 0, 20, 21, 41},   // room for 21, grows by 20
        {9, 0, 10, 10, 20},    // initial size 10, growing by 10
        {5, 1, 2, 5, 7},       // indexes from 1
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.upper << "," << row.lower << "," << row.delta);
        Array array(row.upper, row.lower, row.delta);
        array.ownsElements(false);
        EXPECT_EQ(array.arraySize(), row.initialSize);
        EXPECT_EQ(array.upperBound(), row.lower + row.initialSize - 1);

        std::vector<Thing> things;
        // The array holds the addresses of these things, so the vector must not move them while it
        // fills.
        things.reserve(row.initialSize + 1);
        for (int i = 0; i <= row.initialSize; ++i)
            things.emplace_back(std::to_string(i));
        for (int i = 0; i < row.initialSize; ++i)
            EXPECT_EQ(array.add(things[i]), row.lower + i);
        EXPECT_EQ(array.arraySize(), row.initialSize);
        // The element after the last free place forces one growth; its index still follows on from
        // the one before.
        EXPECT_EQ(array.add(things[row.initialSize]), row.lower + row.initialSize);
        EXPECT_EQ(array.arraySize(), row.grownSize);
        ASSERT_EQ(array.getItemsInContainer(), row.initialSize + 1);
        for (int i = 0; i <= row.initialSize; ++i)
            EXPECT_EQ(&array[row.lower + i], &things[i]);
    }
}

TEST(ArrayTest, TakingOutClosesTheGap)
{
    Array array(5, 0, 5);
    array.ownsElements(false);
    Thing a("a"), b("b"), c("c"), d("d"), probe("c");
    for (Thing* t : {&a, &b, &c, &d})
        array.add(*t);

    array.detach(b);
    EXPECT_EQ(Walk(array), (std::vector<std::string>{"a", "c", "d"}));
    array.detach(probe);  // equal, but not held: nothing happens
    EXPECT_EQ(Walk(array), (std::vector<std::string>{"a", "c", "d"}));
    // The argument is an index here, not an object: a leaves from the front and the rest move down
    // by one.
    array.detach(0);
    EXPECT_EQ(Walk(array), (std::vector<std::string>{"c", "d"}));
    // The new element goes right behind d, which shows that the earlier removals left no holes at
    // the end.
    array.add(a);
    EXPECT_EQ(Walk(array), (std::vector<std::string>{"c", "d", "a"}));
}

TEST(ArrayTest, SubclassInsertsAndGrowsByTheStep)
{
    InsertingArray array(2, 0, 2);
    array.ownsElements(false);
    Thing a("a"), b("b"), c("c"), d("d"), e("e");
    EXPECT_EQ(array.Last(), -1);
    // The three insertions give c, then a c, then a b c, which fills the room for three without
    // growing.
    array.InsertAt(c, 0);
    array.InsertAt(a, 0);
    array.InsertAt(b, 1);
    EXPECT_EQ(array.arraySize(), 3);
    array.InsertAt(e, 3);  // one past the last: appends, growing the full array
    // Index 3 is now held by e, so d goes in there and e moves up to 4.
    array.InsertAt(d, 3);
    EXPECT_EQ(Walk(array), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(array.arraySize(), 5);
    EXPECT_EQ(array.Last(), 4);
}

TEST(ArrayTest, OwnershipAndDeleteFlagDecideDeletion)
{
    for (const DeleteCase& c : kDeleteCases) {
        SCOPED_TRACE(Describe(c));
        int deaths = 0;
        std::vector<Thing*> things;
        // Bounds 0 to 3 give room for four, so the four elements added below fit without growth.
        Array array(3, 0, 1);
        array.ownsElements(c.owns);
        for (const char* name : {"a", "b", "c", "d"}) {
            things.push_back(new Thing(name, &deaths));
            array.add(*things.back());
        }

        array.detach(*things[1], c.del);
        EXPECT_EQ(deaths, c.deleted ? 1 : 0);
        // Takes out a by index, after b went by address, so both forms of detach are checked
        // against the flag; c and d are left for flush.
        array.detach(0, c.del);
        EXPECT_EQ(deaths, c.deleted ? 2 : 0);
        EXPECT_EQ(Walk(array), (std::vector<std::string>{"c", "d"}));
        array.flush(c.del);
        EXPECT_EQ(deaths, c.deleted ? 4 : 0);
        EXPECT_TRUE(array.isEmpty());
        if (!c.deleted)
            for (Thing* t : things)
                delete t;
    }
}

TEST(ArrayTest, DestroyDeletesWhateverTheOwnership)
{
    int deaths = 0;
    Array array(3, 0, 1);
    array.ownsElements(false);
    array.add(*new Thing("a", &deaths));
    array.add(*new Thing("b", &deaths));
    array.destroy(0);
    EXPECT_EQ(deaths, 1);
    // The first call closed the gap, so b stands at index 0 by now and the same index deletes it.
    array.destroy(0);
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(array.isEmpty());
}

TEST(ArrayTest, DestroyingAnOwningArrayDeletesItsElements)
{
    int deaths = 0;
    Thing borrowed("borrowed", &deaths);
    {
        Array owning(1, 0, 1);
        owning.add(*new Thing("a", &deaths));
        owning.add(*new Thing("b", &deaths));
        Array borrowing(1, 0, 1);
        borrowing.ownsElements(false);
        borrowing.add(borrowed);
    }
    // The owning array's two elements died with it. borrowed is still alive at this point, so a
    // third death would mean that the other array deleted it.
    EXPECT_EQ(deaths, 2);
}

// An array in its owner's room keeps its pointers there, without touching
// the memory around it, until it outgrows it; then they move to the heap
// and the room is left alone. Giving up the room leaves an empty array that
// grows by its step again.
TEST(ArrayTest, KeepsItsPointersInTheOwnersRoomUntilItOutgrowsIt)
{
    struct Row {
        int room;  // capacity supplied
        int added;
        bool inRoom;  // the pointers still in the room at the end
    };
    // The room is unused, partly used, exactly full, outgrown by one, and, for room 1 with 7
    // elements, outgrown more than once with a step of 2.
    const Row rows[] = {{3, 0, true}, {3, 2, true}, {3, 3, true}, {3, 4, false}, {1, 7, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.room << " room, " << row.added << " added");
        const uintptr_t kGuard = 0x5A5A5A5A;
        // One guard word stands on each side of the room, so a write just before or just after it
        // shows up in the checks below.
        std::vector<uintptr_t> memory(static_cast<size_t>(row.room) + 2, kGuard);
        ASSERT_EQ(Array::roomSize(row.room), sizeof(uintptr_t) * static_cast<size_t>(row.room));
        // Upper bound -1 with lower bound 0 gives -1 - 0 + 1 = 0 places, so the array has no
        // storage of its own when it is given the room.
        Array array(-1, 0, 2);
        array.ownsElements(false);
        EXPECT_EQ(array.arraySize(), 0);
        array.useRoom(&memory[1], row.room);
        EXPECT_EQ(array.arraySize(), row.room);

        std::vector<Thing> things;
        // Reserved for the full number, because the array keeps pointers to these things while
        // more are added.
        things.reserve(static_cast<size_t>(row.added));
        for (int i = 0; i < row.added; ++i) {
            things.emplace_back(std::to_string(i));
            EXPECT_EQ(array.add(things.back()), i);
        }
        ASSERT_EQ(array.getItemsInContainer(), row.added);
        for (int i = 0; i < row.added; ++i)
            EXPECT_EQ(&array[i], &things[static_cast<size_t>(i)]);
        if (row.added > 0) {
            // Another pointer written into the room shows whether the array reads it.
            Thing other("other");
            const uintptr_t kept = memory[1];
            // Overwrites the room's first slot behind the array's back. If the pointers have moved
            // to the heap, element 0 is still things[0]; the slot is put back before the array
            // goes on.
            memory[1] = reinterpret_cast<uintptr_t>(&other);
            EXPECT_EQ(&array[0] == &other, row.inRoom);
            memory[1] = kept;
        }
        EXPECT_EQ(memory.front(), kGuard);
        EXPECT_EQ(memory.back(), kGuard);

        const std::vector<uintptr_t> before = memory;
        array.flush();
        // The array must be empty when its room changes, so the flush comes first; the death test
        // below shows the check that stops it otherwise.
        array.useRoom(nullptr, 0);
        EXPECT_EQ(array.arraySize(), 0);
        if (!row.inRoom) {
            EXPECT_EQ(memory, before) << "outgrown: the room is no longer written";
        }
        Thing extra("extra");
        array.add(extra);
        // From no places at all, one add grows the array by its step of 2.
        EXPECT_EQ(array.arraySize(), 2);
        EXPECT_EQ(&array[0], &extra);
        EXPECT_EQ(memory.back(), kGuard);
    }
}

TEST(ArrayDeathTest, IndexOutsideTheElementsStops)
{
    Array array(3, 0, 1);
    array.ownsElements(false);
    Thing a("a");
    array.add(a);
    // There is room for four but just one element, so index 1 lies within the capacity and is
    // still refused. Each text is matched against the message of the failed check.
    EXPECT_DEATH(array.detach(1), "index <= lastElementIndex");
    EXPECT_DEATH(array[1], "i < m_count");
    EXPECT_DEATH(array.useRoom(nullptr, 0), "isEmpty");
}

// --- Btree ------------------------------------------------------------------

// A fixed pseudo-random sequence, the same on every run.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : m_state(seed) {}
    int Next(int bound)
    {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on each
        // platform.
        m_state = m_state * 1664525u + 1013904223u;
        // The low 8 bits are dropped because they repeat after short periods in a generator of
        // this kind. The result lies from 0 to bound - 1, so bound must be greater than 0.
        return static_cast<int>((m_state >> 8) % static_cast<uint32_t>(bound));
    }

private:
    uint32_t m_state;
};

TEST(BtreeTest, WalksInAscendingOrderWhateverTheOrderOfAdding)
{
    const int n = 200;
    std::vector<int> ascending(n), descending(n), shuffled(n);
    for (int i = 0; i < n; ++i) {
        ascending[i] = i;
        descending[i] = n - 1 - i;
        shuffled[i] = i;
    }
    Sequence seq(7);
    // A Fisher-Yates shuffle: position i swaps with one from 0 to i, so the values stay a
    // permutation of 0 to n - 1.
    for (int i = n - 1; i > 0; --i)
        std::swap(shuffled[i], shuffled[seq.Next(i + 1)]);

    const std::pair<const char*, const std::vector<int>*> rows[] = {
        {"ascending", &ascending}, {"descending", &descending}, {"shuffled", &shuffled}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        Btree tree;
        for (int value : *row.second)
            tree.add(*new Entry(value, value));
        EXPECT_EQ(tree.getItemsInContainer(), n);

        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < n; ++i)
            expected.emplace_back(i, i);
        EXPECT_EQ(Walk(tree), expected);

        std::vector<Object*> seen;
        tree.forEach(Record, &seen);
        // Asserted, since front and back below need a non-empty vector.
        ASSERT_EQ(seen.size(), static_cast<size_t>(n));
        EXPECT_EQ(static_cast<Entry*>(seen.front())->value(), 0);
        EXPECT_EQ(static_cast<Entry*>(seen.back())->value(), n - 1);
    }
}

// A look-up in a balanced tree compares a few times per level; a tree that
// degenerated into a chain after ordered adds would compare thousands of times.
TEST(BtreeTest, StaysBalancedAfterManyOrderedAddsAndDetaches)
{
    const int n = 4096;
    // 4096 is 2 to the 12th, so a balanced tree has at most about 12 levels: 4 * 12 + 8 = 56
    // comparisons allowed.
    const long bound = 4 * 12 + 8;  // 4 per level of a tree of 4096
    Btree tree;
    std::vector<Entry*> entries;
    for (int i = 0; i < n; ++i) {
        entries.push_back(new Entry(i, i));
        tree.add(*entries.back());
    }
    for (int probeValue : {0, n / 2, n - 1}) {
        SCOPED_TRACE(probeValue);
        Entry probe(probeValue, probeValue);
        // Reset after the adds, which compare as well, so that the count covers the look-up alone.
        Entry::comparisons = 0;
        EXPECT_EQ(tree.findMember(probe), entries[probeValue]);
        EXPECT_LE(Entry::comparisons, bound);
    }

    // Taking out every element below the last eighth, in order, rebalances.
    for (int i = 0; i < n - n / 8; ++i)
        tree.detach(*entries[i]);
    // 4096 - 512 = 3584 elements are gone and 512 remain, the smallest being 3584. The bound for
    // the full tree must still hold for this smaller one.
    EXPECT_EQ(tree.getItemsInContainer(), n / 8);
    Entry probe(n - 1, n - 1);
    Entry::comparisons = 0;
    EXPECT_EQ(tree.findMember(probe), entries[n - 1]);
    EXPECT_LE(Entry::comparisons, bound);
    EXPECT_EQ(Walk(tree).front().first, n - n / 8);
}

TEST(BtreeTest, FindMemberUsesEqualityAmongElementsThatSortTogether)
{
    Btree tree;
    tree.ownsElements(false);
    // a, b and c share the value 5 and differ in id, so the order alone cannot tell them apart.
    Entry low(1, 10), a(5, 20), b(5, 21), c(5, 22), high(9, 30);
    for (Entry* e : {&high, &a, &low, &b, &c})
        tree.add(*e);

    // Elements that sort together keep the order in which they were added.
    EXPECT_EQ(Walk(tree), (std::vector<std::pair<int, int>>{{1, 10}, {5, 20}, {5, 21}, {5, 22}, {9, 30}}));

    struct Row {
        int value, id;
        Entry* found;
    };
    // {5, 30}: an id held by an element that sorts elsewhere; {7, 21}: a value no element has.
    const Row rows[] = {
        {5, 21, &b}, {5, 22, &c}, {5, 20, &a}, {1, 10, &low}, {9, 30, &high}, {5, 30, nullptr}, {7, 21, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << "/" << row.id);
        Entry probe(row.value, row.id);
        // The value leads to the elements that sort with the probe, and the id then picks one
        // among them. The result is the held entry itself, not the probe.
        EXPECT_EQ(tree.findMember(probe), row.found);
        EXPECT_EQ(tree.hasMember(probe), row.found != nullptr);
    }
}

TEST(BtreeTest, DetachTakesOutThatVeryObject)
{
    Btree tree;
    tree.ownsElements(false);
    Entry a(5, 1), b(5, 2), c(5, 3), probe(5, 2);
    for (Entry* e : {&a, &b, &c})
        tree.add(*e);

    // Removal goes by address, as in List, even though the probe would be found by hasMember.
    tree.detach(probe);  // equal to b, but not held: nothing happens
    EXPECT_EQ(tree.getItemsInContainer(), 3);
    tree.detach(b);
    EXPECT_EQ(Walk(tree), (std::vector<std::pair<int, int>>{{5, 1}, {5, 3}}));
    EXPECT_FALSE(tree.hasMember(probe));
    tree.detach(a);
    tree.detach(c);
    EXPECT_TRUE(tree.isEmpty());
    // An iterator over an empty tree is at its end from the start.
    EXPECT_FALSE(BtreeIterator(tree));
}

TEST(BtreeTest, OwnershipAndDeleteFlagDecideDeletion)
{
    for (const DeleteCase& c : kDeleteCases) {
        SCOPED_TRACE(Describe(c));
        int deaths = 0;
        std::vector<Entry*> entries;
        {
            Btree tree;
            tree.ownsElements(c.owns);
            for (int i = 0; i < 20; ++i) {
                entries.push_back(new Entry(i, i, &deaths));
                tree.add(*entries.back());
            }
            tree.detach(*entries[7], c.del);
            EXPECT_EQ(deaths, c.deleted ? 1 : 0);
            tree.flush(c.del);
            // One death from the detach and 19 from the flush make 20.
            EXPECT_EQ(deaths, c.deleted ? 20 : 0);
            EXPECT_TRUE(tree.isEmpty());

            // An emptied tree fills again.
            Entry kept(3, 3);
            tree.add(kept);
            EXPECT_EQ(tree.findMember(kept), &kept);
            // kept is a local that dies before the tree does, so it must be taken out without
            // deletion here; an owning tree would otherwise delete it in its destructor.
            tree.flush(0);
        }
        // Checked again after the tree is gone: its destructor had nothing left to delete.
        EXPECT_EQ(deaths, c.deleted ? 20 : 0);
        if (!c.deleted)
            for (Entry* e : entries)
                delete e;
    }
}

TEST(BtreeTest, DestroyingDeletesOnlyWhatItOwns)
{
    int deaths = 0;
    Entry borrowed(1, 1, &deaths);
    {
        Btree owning;
        owning.add(*new Entry(1, 1, &deaths));
        owning.add(*new Entry(2, 2, &deaths));
        Btree borrowing;
        borrowing.ownsElements(false);
        borrowing.add(borrowed);
    }
    EXPECT_EQ(deaths, 2);
}

// Random adds and detaches against a sorted model, for several orders: the
// walk must match the model after every step.
TEST(BtreeTest, MixedAddsAndDetachesKeepTheOrder)
{
    for (int order : {3, 4, 5}) {
        SCOPED_TRACE(order);
        Btree tree(order);
        tree.ownsElements(false);
        // Owns the entries for the whole run, detached ones included, so the bare pointers in the
        // tree and the model stay valid.
        std::vector<std::unique_ptr<Entry>> pool;
        std::vector<Entry*> model;  // sorted by value, then by time of adding
        // Seeded with the order, so each order gets its own sequence and a failing step can be
        // reproduced.
        Sequence seq(static_cast<uint32_t>(order));
        for (int step = 0; step < 3000; ++step) {
            // Adds come up three times in five, so the tree grows by about one element in five
            // steps while still shrinking often. An empty model forces an add.
            if (model.empty() || seq.Next(5) < 3) {
                // Just 60 values for thousands of steps, so many entries sort together; the step
                // number keeps the ids distinct.
                pool.emplace_back(new Entry(seq.Next(60), step));
                Entry* e = pool.back().get();
                tree.add(*e);
                // upper_bound places the new entry after those of equal value, as the tree does: a
                // 5 added to 3 5 5 7 goes in at index 3, before the 7.
                auto at = std::upper_bound(model.begin(), model.end(), e,
                                           [](const Entry* x, const Entry* y) { return x->value() < y->value(); });
                model.insert(at, e);
            } else {
                auto at = model.begin() + seq.Next(static_cast<int>(model.size()));
                // The tree is told first, while the iterator is still valid; the erase below ends
                // its use.
                tree.detach(**at);
                model.erase(at);
            }
            // A full walk is costly, so the two are compared at each hundredth step and at each of
            // the last 99, from 2901 to 2999.
            if (step % 100 == 0 || step > 2900) {
                std::vector<std::pair<int, int>> expected;
                for (Entry* e : model)
                    expected.emplace_back(e->value(), e->id());
                ASSERT_EQ(Walk(tree), expected) << "step " << step;
            }
        }
        EXPECT_EQ(tree.getItemsInContainer(), static_cast<int>(model.size()));
    }
}

}  // namespace
