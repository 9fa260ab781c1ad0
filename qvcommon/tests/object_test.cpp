// The containers of object pointers, 16-bit values and key/pointer pairs.
#include <gtest/gtest.h>

#include "qvobject.h"

namespace {

// Counts its own destruction, so tests see that containers never delete it.
struct Probe : QvObject {
    // The counter must outlive the probe, so the tests declare deaths before the probes that point
    // to it.
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    ~Probe() override { ++*m_deaths; }
    int* m_deaths;
};

// Shows the capacity of the vector under the array.
struct ObArray : QvObArray {
    // Counts all slots, used or not, while GetSize() counts only the elements.
    int Capacity() const { return m_pArray->ArraySize(); }
};

struct WordArray : QvWordArray {
    int Capacity() const { return m_pArray->ArraySize(); }
};

TEST(QvObArrayTest, GrowsFromElevenInStepsOfTwo)
{
    ObArray a;
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.Capacity(), 11);
    int deaths = 0;
    Probe p(&deaths);
    // Eleven elements fill the first capacity; the twelfth makes it grow by two to 13.
    for (int i = 0; i < 12; ++i)
        a.Add(&p);
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_EQ(a.Capacity(), 13);
    a.InsertAt(30, &p);  // far beyond the end: grows in one step to cover it
    EXPECT_EQ(a.GetSize(), 31);
    EXPECT_EQ(a.Capacity(), 31);
}

TEST(QvObArrayTest, InsertBeyondTheEndFillsWithNull)
{
    QvObArray a;
    int deaths = 0;
    Probe p(&deaths);
    // Inserting at 5 into an empty array gives size 6, with slots 0 to 4 set to null.
    a.InsertAt(5, &p);
    ASSERT_EQ(a.GetSize(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.GetAt(i), nullptr);
    EXPECT_EQ(a.GetAt(5), &p);
    // Three copies go in front, so the nulls move to 3 to 7 and the earlier element to 8.
    a.InsertAt(0, &p, 3);
    EXPECT_EQ(a.GetSize(), 9);
    EXPECT_EQ(a.GetAt(2), &p);
    EXPECT_EQ(a.GetAt(3), nullptr);
}

TEST(QvObArrayTest, RemoveAndDestroyNeverDeleteElements)
{
    int deaths = 0;
    Probe a(&deaths), b(&deaths), c(&deaths), d(&deaths);
    {
        QvObArray arr;
        for (Probe* p : {&a, &b, &c, &d})
            arr.Add(p);
        // The arguments are a start and a count: b and c leave, and d moves from index 3 to 1.
        arr.RemoveAt(1, 2);
        ASSERT_EQ(arr.GetSize(), 2);
        EXPECT_EQ(arr.GetAt(0), &a);
        EXPECT_EQ(arr.GetAt(1), &d);
        arr.SetAt(1, &b);
        EXPECT_EQ(arr.GetAt(1), &b);
    }
    // The array is gone here but the probes are still alive, so any count above zero would mean
    // that the container deleted one.
    EXPECT_EQ(deaths, 0);
}

TEST(QvObQueueTest, FirstInFirstOut)
{
    int deaths = 0;
    Probe a(&deaths), b(&deaths);
    QvObQueue q;
    EXPECT_TRUE(q.IsEmpty());
    q.Put(&a);
    q.Put(&b);
    EXPECT_EQ(q.Get(), &a);
    EXPECT_EQ(q.Get(), &b);
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.GetSize(), 0);
    // A queue that has been emptied must accept and return elements again.
    q.Put(&b);
    EXPECT_EQ(q.Get(), &b);
}

TEST(QvWordArrayTest, ValuesInOrder)
{
    WordArray w;
    w.Add(1);
    w.Add(2);
    // The values become 1, 7, 2. The next insert at 5 then fills 3 and 4 with zeros and brings the
    // size to 6.
    w.InsertAt(1, 7);
    w.InsertAt(5, 9);  // gap filled with zeros
    ASSERT_EQ(w.GetSize(), 6);
    const WORD expected[] = {1, 7, 2, 0, 0, 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.GetAt(i), expected[i]) << i;
    // Two fours in front give 4, 4, 1, 7, 2, 0, 0, 9. Removing three from index 1 leaves 4, 2, 0,
    // 0, 9.
    w.InsertAt(0, 4, 2);
    w.RemoveAt(1, 3);
    EXPECT_EQ(w.GetSize(), 5);
    EXPECT_EQ(w.GetAt(0), 4);
    EXPECT_EQ(w.GetAt(1), 2);
    w.SetAt(1, 0xFFFF);
    EXPECT_EQ(w.GetAt(1), 0xFFFF);
    // The array held at most eight values, so the first capacity of 11 was enough.
    EXPECT_EQ(w.Capacity(), 11);
}

TEST(QvMapWordToObTest, SetAtReplacesInPlace)
{
    int deaths = 0;
    Probe p(&deaths), q(&deaths);
    QvMapWordToOb map(10);
    map.SetAt(7, &p);
    map.SetAt(7, &q);
    EXPECT_EQ(map.GetCount(), 1);
    void* v = nullptr;
    ASSERT_TRUE(map.Lookup(7, v));
    EXPECT_EQ(v, &q);
    EXPECT_EQ(deaths, 0);
    // Set to a known pointer first, so that a failed lookup which wrote to v would be noticed.
    v = &p;
    EXPECT_FALSE(map.Lookup(8, v));
    EXPECT_EQ(v, &p);  // untouched on a miss
}

TEST(QvMapWordToObTest, IteratesInInsertionOrder)
{
    QvMapWordToOb map;
    int values[3];
    map.SetAt(30, &values[0]);
    map.SetAt(10, &values[1]);
    map.SetAt(20, &values[2]);
    map.SetAt(30, &values[2]);  // keeps its place
    int pos = map.GetStartPosition();
    std::vector<int> positions, keys;
    // Positions start at 1, and 0 means the end. GetNextAssoc moves pos forward itself and sets it
    // to 0 after the last pair.
    while (pos != 0) {
        positions.push_back(pos);
        WORD key;
        void* value;
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key);
    }
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(keys, (std::vector<int>{30, 10, 20}));
    EXPECT_EQ(pos, 0);
}

TEST(QvMapWordToObTest, RemovalDeletesPairsNeverValues)
{
    int deaths = 0;
    Probe a(&deaths), b(&deaths), c(&deaths);
    {
        QvMapWordToOb map;
        map.SetAt(1, &a);
        map.SetAt(2, &b);
        map.SetAt(3, &c);
        // Removing a key that is not in the map does nothing.
        map.RemoveKey(9);
        EXPECT_EQ(map.GetCount(), 3);
        map.RemoveKey(2);
        EXPECT_EQ(map.GetCount(), 2);
        void* v;
        EXPECT_FALSE(map.Lookup(2, v));
        map.RemoveAll();
        EXPECT_TRUE(map.IsEmpty());
        EXPECT_EQ(map.GetStartPosition(), 0);
        // The map works again after RemoveAll, and it holds a pair when it is destroyed, so the
        // destructor is covered too.
        map.SetAt(4, &a);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(QvContainerDeathTest, IndexViolationsStop)
{
    QvObArray a;
    // Each death check runs its statement in a child process, so the containers here stay
    // unchanged. The second argument is a pattern, which is why the parentheses are escaped.
    EXPECT_DEATH(a.GetAt(0), "\\(0\\)");
    EXPECT_DEATH(a.RemoveAt(0, 1), "nIndex<GetSize\\(\\)");
    QvObQueue q;
    EXPECT_DEATH(q.Get(), "!IsEmpty\\(\\)");
    QvMapWordToOb m;
    // 0 is also what an empty map gives as its start, so callers have to test the position before
    // asking for a pair.
    int pos = 0;
    WORD k;
    void* v;
    EXPECT_DEATH(m.GetNextAssoc(pos, k, v), "rNextPosition!=0");
}

}  // namespace
