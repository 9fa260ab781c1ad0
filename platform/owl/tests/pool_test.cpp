// FixedPool: blocks of one size from chunks that go back to the heap when
// empty, and the classes that take their objects from a pool.
#include <gtest/gtest.h>

#include <owl/pool.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

TEST(FixedPoolTest, BlocksAreDistinctAlignedAndReusedOnceGivenBack)
{
    const size_t sizes[] = {1, 16, 24, 100};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        FixedPool pool(size, 4);
        EXPECT_GE(pool.BlockSize(), size);
        std::vector<void*> blocks;
        std::set<uintptr_t> seen;
        for (int i = 0; i < 10; ++i) {
            void* p = pool.Allocate();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
            std::memset(p, 0xA0 + i, size);  // the whole block is the caller's
            blocks.push_back(p);
            seen.insert(reinterpret_cast<uintptr_t>(p));
        }
        EXPECT_EQ(seen.size(), blocks.size());
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[size - 1], 0xA0 + i) << "block " << i;
        void* given = blocks[5];
        pool.Free(given);
        EXPECT_EQ(pool.Allocate(), given);
        for (void* p : blocks)
            pool.Free(p);
        pool.Free(nullptr);
    }
}

// A chunk goes back to the heap once all its blocks are free, except the
// last chunk with room: freeing everything leaves one, and one block made
// and freed in turn makes no chunk each time.
TEST(FixedPoolTest, EmptyChunksGoBackExceptTheLastWithRoom)
{
    FixedPool pool(32, 8);
    EXPECT_EQ(pool.ChunkCount(), 0);
    std::vector<void*> blocks;
    for (int i = 0; i < 24; ++i)
        blocks.push_back(pool.Allocate());
    EXPECT_EQ(pool.ChunkCount(), 3);
    for (int i = 0; i < 8; ++i)  // the first chunk's blocks
        pool.Free(blocks[static_cast<size_t>(i)]);
    EXPECT_EQ(pool.ChunkCount(), 3) << "the only chunk with room stays";
    for (int i = 8; i < 24; ++i)
        pool.Free(blocks[static_cast<size_t>(i)]);
    EXPECT_EQ(pool.ChunkCount(), 1);
    for (int round = 0; round < 100; ++round)
        pool.Free(pool.Allocate());
    EXPECT_EQ(pool.ChunkCount(), 1);
}

// Taken and given back from two threads at once, no block is handed out
// twice.
TEST(FixedPoolTest, TwoThreadsShareAPool)
{
    struct Work {
        FixedPool* pool;
        int id;
        bool clash;
    };
    FixedPool pool(sizeof(int), 16);
    auto run = [](void* arg) -> DWORD {
        auto* w = static_cast<Work*>(arg);
        std::vector<int*> held;
        for (int round = 0; round < 2000; ++round) {
            for (int i = 0; i < 20; ++i) {
                auto* p = static_cast<int*>(w->pool->Allocate());
                *p = w->id;
                held.push_back(p);
            }
            for (int* p : held) {
                w->clash |= *p != w->id;
                w->pool->Free(p);
            }
            held.clear();
        }
        return 0;
    };
    Work works[2] = {{&pool, 1, false}, {&pool, 2, false}};
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i] = ::CreateThread(nullptr, 0, run, &works[i], 0, nullptr);
        ASSERT_NE(threads[i], nullptr);
    }
    ::WaitForMultipleObjects(2, threads, TRUE, INFINITE);
    for (HANDLE h : threads)
        ::CloseHandle(h);
    EXPECT_FALSE(works[0].clash);
    EXPECT_FALSE(works[1].clash);
    EXPECT_EQ(pool.ChunkCount(), 1);
}

class Pooled final {
public:
    explicit Pooled(int* deaths) : m_deaths(deaths) {}
    ~Pooled() { ++*m_deaths; }
    OWL_POOLED_CLASS_NEW(Pooled)

private:
    int* m_deaths;
    char m_payload[40] = {};
};

TEST(FixedPoolTest, APooledClassTakesItsObjectsFromItsPool)
{
    int deaths = 0;
    const int chunksBefore = Pooled::Pool().ChunkCount();
    std::vector<Pooled*> objects;
    for (int i = 0; i < 100; ++i)
        objects.push_back(i % 2 == 0 ? new Pooled(&deaths) : new (std::nothrow) Pooled(&deaths));
    EXPECT_GT(Pooled::Pool().ChunkCount(), chunksBefore);
    for (Pooled* p : objects)
        delete p;
    EXPECT_EQ(deaths, 100);
    EXPECT_LE(Pooled::Pool().ChunkCount(), 1);

    // Placement still builds in the caller's memory, without the pool.
    alignas(Pooled) unsigned char room[sizeof(Pooled)];
    const int chunks = Pooled::Pool().ChunkCount();
    Pooled* placed = new (room) Pooled(&deaths);
    EXPECT_EQ(static_cast<void*>(placed), static_cast<void*>(room));
    placed->~Pooled();
    EXPECT_EQ(deaths, 101);
    EXPECT_EQ(Pooled::Pool().ChunkCount(), chunks);
}

}  // namespace
