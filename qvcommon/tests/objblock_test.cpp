// The router's block chain: records one behind the other, a new block when
// a record does not fit, and one step to empty it all.
#include <gtest/gtest.h>

#include <cstring>

#include "qvobjblk.h"

namespace {

struct RecordHead {
    UINT size;
    UINT marker;
};

RecordHead HeadOf(void* record)
{
    RecordHead head;
    std::memcpy(&head, static_cast<BYTE*>(record) - sizeof head, sizeof head);
    return head;
}

int Blocks(const OBJECT_BLOCK& first)
{
    int n = 1;
    for (OBJECT_BLOCK* b = first.GetNext(); b; b = b->GetNext())
        ++n;
    return n;
}

TEST(ObjectBlockTest, RecordsFollowEachOtherWithSizeAndMarker)
{
    OBJECT_BLOCK* chain = new OBJECT_BLOCK;
    ASSERT_NE(chain, nullptr);
    void* a = chain->Allocate(24);
    void* b = chain->Allocate(5);
    void* c = chain->Allocate(0);
    EXPECT_EQ(a, chain->GetData() + 8);
    EXPECT_EQ(b, static_cast<BYTE*>(a) + 24 + 8);
    EXPECT_EQ(c, static_cast<BYTE*>(b) + 5 + 8);
    EXPECT_EQ(HeadOf(a).size, 24u);
    EXPECT_EQ(HeadOf(a).marker, 1u);
    EXPECT_EQ(HeadOf(b).size, 5u);
    EXPECT_EQ(HeadOf(b).marker, 1u);
    EXPECT_EQ(chain->GetUsed(), 24u + 5u + 0u + 24u);
    chain->Free(b);
    EXPECT_EQ(chain->GetUsed(), 53u);
    delete chain;
}

// A record must be smaller than the free space: one of exactly the free
// space starts a new block, one byte less still fits.
TEST(ObjectBlockTest, RecordOfExactlyTheFreeSpaceStartsANewBlock)
{
    for (UINT less : {1u, 0u}) {
        SCOPED_TRACE(less);
        OBJECT_BLOCK* chain = new OBJECT_BLOCK;
        ASSERT_NE(chain, nullptr);
        ASSERT_NE(chain->Allocate(1000), nullptr);
        const UINT free = OBJECT_BLOCK::kCapacity - chain->GetUsed() - 8;
        BYTE* record = static_cast<BYTE*>(chain->Allocate(free - less));
        ASSERT_NE(record, nullptr);
        std::memset(record, 0xAB, free - less);
        if (less) {
            EXPECT_EQ(Blocks(*chain), 1);
            EXPECT_EQ(record, chain->GetData() + 1008 + 8);
        } else {
            ASSERT_EQ(Blocks(*chain), 2);
            EXPECT_EQ(record, chain->GetNext()->GetData() + 8);
            EXPECT_EQ(chain->GetNext()->GetUsed(), free + 8);
        }
        delete chain;
    }
}

// Even an empty block cannot hold such a record: the chain stays as it was.
TEST(ObjectBlockTest, RecordLargerThanABlockIsRefusedWithoutExtending)
{
    OBJECT_BLOCK* chain = new OBJECT_BLOCK;
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain->Allocate(16), nullptr);
    for (UINT size : {32759u, 32760u, 40000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(chain->Allocate(size), nullptr);
        EXPECT_EQ(Blocks(*chain), 1);
        EXPECT_EQ(chain->GetUsed(), 24u);
    }
    // The largest record that fits goes into a block of its own, filled to
    // the last byte.
    BYTE* big = static_cast<BYTE*>(chain->Allocate(32758));
    ASSERT_NE(big, nullptr);
    std::memset(big, 0xCD, 32758);
    EXPECT_EQ(Blocks(*chain), 2);
    EXPECT_EQ(chain->GetNext()->GetUsed(), OBJECT_BLOCK::kCapacity - 1);
    delete chain;
}

TEST(ObjectBlockTest, ResetStartsAgainAtTheBeginningOfTheFirstBlock)
{
    OBJECT_BLOCK* chain = new OBJECT_BLOCK;
    ASSERT_NE(chain, nullptr);
    // Records written across several blocks keep their bytes.
    BYTE* records[5000];
    for (int i = 0; i < 5000; ++i) {
        records[i] = static_cast<BYTE*>(chain->Allocate(24));
        ASSERT_NE(records[i], nullptr);
        std::memset(records[i], i & 0xFF, 24);
    }
    EXPECT_EQ(Blocks(*chain), 5000 / (OBJECT_BLOCK::kCapacity / 32) + 1);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(records[i][23], static_cast<BYTE>(i & 0xFF));

    chain->Reset();
    EXPECT_EQ(Blocks(*chain), 1);
    EXPECT_EQ(chain->GetUsed(), 0u);
    EXPECT_EQ(chain->Allocate(24), chain->GetData() + 8);
    // The chain grows again after a reset.
    for (int i = 0; i < 2000; ++i)
        ASSERT_NE(chain->Allocate(24), nullptr);
    EXPECT_EQ(Blocks(*chain), 2);
    delete chain;
}

}  // namespace
