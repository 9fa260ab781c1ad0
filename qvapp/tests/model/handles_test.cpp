// The handle table: stable handles, kind-checked resolution, and indexes that
// come back only after their owner has been cleared.
#include <gtest/gtest.h>

#include <vector>

#include "model/handles.h"

namespace {

TEST(HandleTableTest, OneHandlePerObjectResolvedOnlyAsItsKind)
{
    int object = 0, owner = 0;
    ZelHandleType h = MakeHandle(&object, ZelHandleKind::Buffer, &owner);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(MakeHandle(&object, ZelHandleKind::Buffer, &owner), h);
    EXPECT_EQ(FindHandle(&object), h);
    EXPECT_EQ(ResolveHandle(h, ZelHandleKind::Buffer), &object);
    EXPECT_EQ(ResolveHandle(h, ZelHandleKind::Symbol), nullptr);
    EXPECT_EQ(ResolveHandle(0, ZelHandleKind::Buffer), nullptr);
    EXPECT_EQ(ResolveHandle(0xFFFFFFF0u, ZelHandleKind::Buffer), nullptr);
    EXPECT_EQ(MakeHandle(nullptr, ZelHandleKind::Buffer, &owner), 0u);
    // Asked for as another kind, a live object keeps its one handle and gets
    // no second.
    EXPECT_EQ(MakeHandle(&object, ZelHandleKind::Symbol, &owner), 0u);
    EXPECT_EQ(ResolveHandle(h, ZelHandleKind::Buffer), &object);
    EXPECT_EQ(FindHandle(&object), h);
    ReleaseHandle(&object);
    // Once released, the address may be registered again, as any kind.
    ZelHandleType h2 = MakeHandle(&object, ZelHandleKind::Symbol, &owner);
    EXPECT_NE(h2, 0u);
    EXPECT_EQ(ResolveHandle(h2, ZelHandleKind::Symbol), &object);
    EXPECT_EQ(ResolveHandle(h, ZelHandleKind::Buffer), nullptr);
    ReleaseHandle(&object);
    RecycleReleasedHandles(&owner);
}

TEST(HandleTableTest, ReleasedIndexesWaitForTheirOwnersClear)
{
    int a = 0, b = 0, c = 0, d = 0;
    int ownerA = 0, ownerB = 0;
    ZelHandleType ha = MakeHandle(&a, ZelHandleKind::Buffer, &ownerA);
    size_t live = LiveHandleCount();
    ReleaseHandle(&a);
    EXPECT_EQ(LiveHandleCount(), live - 1);
    EXPECT_EQ(ResolveHandle(ha, ZelHandleKind::Buffer), nullptr);
    EXPECT_EQ(FindHandle(&a), 0u);
    // Another owner's clear does not free it, nor does time.
    RecycleReleasedHandles(&ownerB);
    ZelHandleType hb = MakeHandle(&b, ZelHandleKind::Buffer, &ownerB);
    EXPECT_NE(hb, ha);
    RecycleReleasedHandles(&ownerA);
    ZelHandleType hc = MakeHandle(&c, ZelHandleKind::Buffer, &ownerA);
    EXPECT_EQ(hc, ha);  // now it may serve again
    EXPECT_EQ(ResolveHandle(ha, ZelHandleKind::Buffer), &c);
    // Without an owner a released index never comes back.
    ZelHandleType hd = MakeHandle(&d, ZelHandleKind::Program, nullptr);
    ReleaseHandle(&d);
    RecycleReleasedHandles(nullptr);
    ZelHandleType hd2 = MakeHandle(&d, ZelHandleKind::Program, nullptr);
    EXPECT_NE(hd2, hd);
    for (void* p : {static_cast<void*>(&b), static_cast<void*>(&c), static_cast<void*>(&d)})
        ReleaseHandle(p);
}

}  // namespace

namespace {

// The table's look-up by address grows and drops released addresses as it
// goes: after many registrations and releases every address still finds its
// own handle, and a released one none.
TEST(HandleTableTest, ManyObjectsRegisteredAndReleasedKeepTheirHandles)
{
    std::vector<int> objects(20000);
    std::vector<ZelHandleType> handles(objects.size());
    int owner = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (size_t i = 0; i < objects.size(); ++i) {
            handles[i] = MakeHandle(&objects[i], ZelHandleKind::Buffer, &owner);
            ASSERT_NE(handles[i], 0u);
        }
        // Every other one goes, then comes back, as another kind.
        for (size_t i = 0; i < objects.size(); i += 2)
            ReleaseHandle(&objects[i]);
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(FindHandle(&objects[i]), i % 2 == 0 ? 0u : handles[i]);
            EXPECT_EQ(ResolveHandle(handles[i], ZelHandleKind::Buffer), i % 2 == 0 ? nullptr : &objects[i]);
        }
        for (size_t i = 0; i < objects.size(); i += 2) {
            handles[i] = MakeHandle(&objects[i], ZelHandleKind::Symbol, &owner);
            ASSERT_NE(handles[i], 0u);
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            const ZelHandleKind kind = i % 2 == 0 ? ZelHandleKind::Symbol : ZelHandleKind::Buffer;
            EXPECT_EQ(FindHandle(&objects[i]), handles[i]);
            EXPECT_EQ(ResolveHandle(handles[i], kind), &objects[i]);
        }
        for (int& object : objects)
            ReleaseHandle(&object);
        RecycleReleasedHandles(&owner);
        for (int& object : objects)
            ASSERT_EQ(FindHandle(&object), 0u);
    }
}

// Removals in any order, from the middle of runs of neighbours included,
// leave every other object found by its handle.
TEST(HandleTableTest, ObjectsReleasedInAnyOrderLeaveTheOthersFound)
{
    std::vector<int> objects(6000);
    std::vector<ZelHandleType> handles(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        handles[i] = MakeHandle(&objects[i], ZelHandleKind::Buffer, nullptr);
        ASSERT_NE(handles[i], 0u);
    }
    std::vector<size_t> order(objects.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    uint32_t seed = 12345;
    for (size_t i = order.size() - 1; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(order[i], order[(seed >> 8) % (i + 1)]);
    }
    std::vector<bool> released(objects.size(), false);
    for (size_t n = 0; n < order.size(); ++n) {
        ReleaseHandle(&objects[order[n]]);
        released[order[n]] = true;
        if (n % 500 != 499)
            continue;
        SCOPED_TRACE(n);
        for (size_t i = 0; i < objects.size(); ++i)
            ASSERT_EQ(FindHandle(&objects[i]), released[i] ? 0u : handles[i]) << i;
    }
}

}  // namespace
