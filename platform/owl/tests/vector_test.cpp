// The vector-backed arrays of the container library.
#include <gtest/gtest.h>

#include <owl/vectimp.h>

#include "counted.h"

namespace {

TEST(TVectorArrayTest, GrowsByItsStepAboveTheOldCapacity)
{
    // The arguments are the highest index, the lowest index and the growth step: indexes 0 to 10
    // make 11 slots. The twelfth Add finds them full and grows by 2 to 13; index 14 then needs 15
    // slots, one more step.
    TVectorArray<int> v(10, 0, 2);
    EXPECT_EQ(v.ArraySize(), 11);
    for (int i = 0; i < 12; ++i)
        v.Add(i);
    EXPECT_EQ(v.ArraySize(), 13);
    v.AddAt(99, 14);  // one past the end: the gap reads as zero
    EXPECT_EQ(v.GetItemsInContainer(), 15);
    EXPECT_EQ(v[12], 0);
    EXPECT_EQ(v[13], 0);
    EXPECT_EQ(v[14], 99);
    EXPECT_EQ(v.ArraySize(), 15);
}

TEST(TVectorArrayTest, DetachedSlotsReadAsZeroWhenReused)
{
    TVectorArray<int> v(3, 0, 1);
    for (int i = 1; i <= 4; ++i)
        v.Add(i);
    // Both ends are included, so items 1, 2 and 3 go and one is left. AddAt(7, 3) then skips slots
    // 1 and 2, where old values must not show through.
    v.Detach(1, 3);
    ASSERT_EQ(v.GetItemsInContainer(), 1);
    v.AddAt(7, 3);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 7);
}

TEST(TVectorArrayTest, LowerBoundShiftsIndexes)
{
    // Indexes 1 to 5 give five slots, and the first Add lands at index 1.
    TVectorArray<short> v(5, 1, 1);
    EXPECT_EQ(v.ArraySize(), 5);
    v.Add(10);
    v.Add(20);
    EXPECT_EQ(v[1], 10);
    EXPECT_EQ(v[2], 20);
}

TEST(TIVectorArrayTest, DeletesOnlyWhatItOwns)
{
    int deaths = 0;
    {
        TIVectorArray<Counted> owning(3, 0, 1);
        owning.Add(new Counted(&deaths));
        owning.Add(new Counted(&deaths));
        // An owning array deletes the detached object at once and the remaining one in its
        // destructor, so the count goes to 1 and then 2.
        owning.Detach(0);
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);

    // These objects live on the stack, so a delete by the array would be an error as well as a
    // wrong count.
    Counted a(&deaths), b(&deaths);
    {
        TIVectorArray<Counted> borrowing(3, 0, 1);
        borrowing.OwnsElements(false);
        borrowing.Add(&a);
        borrowing.Add(&b);
        borrowing.Detach(0);
        borrowing.Flush();
    }
    EXPECT_EQ(deaths, 2);
    {
        TIVectorArray<Counted> borrowing(3, 0, 1);
        borrowing.OwnsElements(false);
        borrowing.Add(new Counted(&deaths));
        // The explicit request wins over OwnsElements(false), and the count rises from 2 to 3.
        borrowing.Detach(0, 1, 1);  // told to delete
    }
    EXPECT_EQ(deaths, 3);
}

TEST(TVectorArrayDeathTest, OutOfRangeStops)
{
    // A step of 0 forbids growth: the four slots for indexes 0 to 3 take four items, and the fifth
    // Add stops the program.
    TVectorArray<int> v(3, 0, 0);
    EXPECT_DEATH(v[0], "i >= 0 && i < m_count");
    for (int i = 0; i < 4; ++i)
        v.Add(i);
    EXPECT_DEATH(v.Add(5), "m_delta > 0");
}

}  // namespace
