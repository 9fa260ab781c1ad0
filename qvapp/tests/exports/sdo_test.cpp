// The structured block data that the designer's property sheets edit in
// place: where a field's value lies, value buffers, exits and whether they
// must be connected, and the finished states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "blocktest.h"
#include "model/handles.h"
#include "zelapi.h"

namespace {

using modeltest::BlockTest;

enum { DAY_CONTROL = 395, EXPRESS_VOICE = 397, MULTIMEDIA = 404 };
enum { MONDAY = 0, HOLIDAY = 7 };

class SdoTest : public BlockTest {
protected:
    ZelHandleType Block(const char* name, int type, PowerBlockData** ppBlock = nullptr)
    {
        PowerBlockData* b = MakeBlock(name, type);
        if (ppBlock != nullptr)
            *ppBlock = b;
        return MakeHandle(b, ZelHandleKind::BlockData, m_pProgram);
    }
};

TEST_F(SdoTest, FieldsByName)
{
    EXPECT_EQ(ZelSDOGetSymbolOffset(EXPRESS_VOICE, "Mailbox number"), 80);
    EXPECT_EQ(ZelSDOGetSymbolType(EXPRESS_VOICE, "Mailbox number"), 3);
    EXPECT_EQ(ZelSDOGetSymbolOffset(EXPRESS_VOICE, "Mailbox selection options"), 980);
    EXPECT_EQ(ZelSDOGetSymbolOffset(DAY_CONTROL, "Check for holidays"), 0);
    EXPECT_EQ(ZelSDOGetSymbolOffset(DAY_CONTROL, "Holiday"), 206);
    // Names are exact; an unknown one is told apart from offset 0.
    EXPECT_EQ(ZelSDOGetSymbolOffset(EXPRESS_VOICE, "mailbox number"), -1);
    EXPECT_EQ(ZelSDOGetSymbolType(EXPRESS_VOICE, "No such field"), 255);
    // Older types whose table the editor library does not serve have no fields.
    EXPECT_EQ(ZelSDOGetSymbolOffset(208, "Field 1"), -1);
}

TEST_F(SdoTest, CheckBoxAndRadioValuesLieInTheDataArea)
{
    PowerBlockData* day = nullptr;
    ZelHandleType h = Block("Day", DAY_CONTROL, &day);
    const int offset = ZelSDOGetSymbolOffset(DAY_CONTROL, "Check for holidays");
    EXPECT_EQ(ZelSDOGetSymbolPtr(DAY_CONTROL, "Check for holidays", h, offset), day->Data + offset);

    PowerBlockData* express = nullptr;
    ZelHandleType e = Block("Express", EXPRESS_VOICE, &express);
    EXPECT_EQ(ZelSDOGetSymbolPtr(EXPRESS_VOICE, "Mailbox selection options", e, 980), express->Data + 980);
    // Nothing outside the data area.
    EXPECT_EQ(ZelSDOGetSymbolPtr(EXPRESS_VOICE, "Mailbox selection options", e, 1019), nullptr);
    EXPECT_EQ(ZelSDOGetSymbolPtr(EXPRESS_VOICE, "Mailbox selection options", e, -2), nullptr);
    EXPECT_EQ(ZelSDOGetSymbolPtr(EXPRESS_VOICE, "Mailbox selection options", 0xDEAD, 980), nullptr);
}

TEST_F(SdoTest, EntryFieldGetsItsBufferFromAllocateMem)
{
    PowerBlockData* b = nullptr;
    ZelHandleType h = Block("Express", EXPRESS_VOICE, &b);
    const char* field = "Mailbox number";
    const int offset = ZelSDOGetSymbolOffset(EXPRESS_VOICE, field);
    EXPECT_EQ(ZelSDOGetSymbolPtr(EXPRESS_VOICE, field, h, offset), nullptr);

    const size_t handles = LiveHandleCount();
    void* first = ZelSDOAllocateMem(EXPRESS_VOICE, field, h, offset);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ZelSDOGetSymbolPtr(EXPRESS_VOICE, field, h, offset), first);
    EXPECT_EQ(SlotAt(b, offset)->ConstType, 3);
    EXPECT_EQ(*static_cast<int32_t*>(first), 0);
    EXPECT_EQ(LiveHandleCount(), handles + 1);

    // A second buffer replaces the first, which the block frees itself.
    void* second = ZelSDOAllocateMem(EXPRESS_VOICE, field, h, offset);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(ZelSDOGetSymbolPtr(EXPRESS_VOICE, field, h, offset), second);
    EXPECT_EQ(LiveHandleCount(), handles + 1);

    // Check boxes keep their value in place and get no buffer.
    EXPECT_EQ(ZelSDOAllocateMem(EXPRESS_VOICE, "Mailbox selection options", h, 980), nullptr);
}

// The designer bounds a text by the size of the buffer it copies it into.
TEST_F(SdoTest, SymbolSizeIsTheSizeOfTheBufferAllocateMemGives)
{
    EXPECT_EQ(ZelSDOGetSymbolSize(394, "Extension number for transfer"), 18);
    EXPECT_EQ(ZelSDOGetSymbolSize(EXPRESS_VOICE, "Mailbox number"), 4);
    // Values kept in the data area have no buffer; unknown names no size.
    EXPECT_EQ(ZelSDOGetSymbolSize(EXPRESS_VOICE, "Mailbox selection options"), 0);
    EXPECT_EQ(ZelSDOGetSymbolSize(EXPRESS_VOICE, "No such field"), 0);
}

TEST_F(SdoTest, ExitNamesAndConnections)
{
    PowerBlockData* day = nullptr;
    ZelHandleType h = Block("Day", DAY_CONTROL, &day);
    MakeBlock("Target", MULTIMEDIA);

    EXPECT_STREQ(ZelSDOGetOutputDataName(DAY_CONTROL, MONDAY, 0), "Monday");
    EXPECT_STREQ(ZelSDOGetOutputDataName(DAY_CONTROL, HOLIDAY, 0), "Holiday");
    EXPECT_EQ(ZelSDOGetOutputDataName(DAY_CONTROL, 8, 0), nullptr);
    EXPECT_EQ(ZelSDOGetOutputDataName(DAY_CONTROL, -1, 0), nullptr);

    EXPECT_STREQ(ZelSDOGetOutputDataConnection(DAY_CONTROL, MONDAY, h), "<not connected>");
    ASSERT_EQ(ConnectExit("Target", MONDAY, day, m_pProgram), 0);
    EXPECT_STREQ(ZelSDOGetOutputDataConnection(DAY_CONTROL, MONDAY, h), "Target");
    EXPECT_EQ(ZelSDOGetOutputDataConnection(DAY_CONTROL, 8, h), nullptr);
}

TEST_F(SdoTest, RequiredBytesLieInTheBlocksOwnTableCopy)
{
    PowerBlockData* first = nullptr;
    PowerBlockData* second = nullptr;
    ZelHandleType h1 = Block("First", DAY_CONTROL, &first);
    ZelHandleType h2 = Block("Second", DAY_CONTROL, &second);

    // Setting it before the block has its own copy changes nothing.
    ZelSDOSetOutputDataRequired(DAY_CONTROL, MONDAY, h1, 1);
    EXPECT_EQ(first->Tab, nullptr);

    BYTE* p1 = ZelSDOGetOutputDataRequired(DAY_CONTROL, MONDAY, h1);
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(first->Tab, nullptr);
    EXPECT_EQ(p1, &first->Tab[0].CanFieldBeBlank);
    EXPECT_EQ(*p1, 0);
    ZelSDOSetOutputDataRequired(DAY_CONTROL, MONDAY, h1, 1);
    EXPECT_EQ(*p1, 1);
    // The same copy on the next call.
    EXPECT_EQ(ZelSDOGetOutputDataRequired(DAY_CONTROL, MONDAY, h1), p1);

    BYTE* p2 = ZelSDOGetOutputDataRequired(DAY_CONTROL, MONDAY, h2);
    ASSERT_NE(p2, nullptr);
    EXPECT_NE(p2, p1);
    EXPECT_EQ(*p2, 0);
    EXPECT_EQ(GetTypeVerifyTable(DAY_CONTROL)[0].CanFieldBeBlank, 0);
    EXPECT_EQ(ZelSDOGetOutputDataRequired(DAY_CONTROL, 8, h2), nullptr);
}

TEST_F(SdoTest, OptionalExitStateBits)
{
    PowerBlockData* day = nullptr;
    ZelHandleType h = Block("Day", DAY_CONTROL, &day);
    MakeBlock("Target", MULTIMEDIA);
    EntryControl c = Bind(day);
    const int check = FindEntryIndex(&c, "Check for holidays");
    ASSERT_GE(check, 0);

    EXPECT_EQ(ZelSDOIsOutputOptionalApplicable(DAY_CONTROL, h, "Monday"), 0x1000);
    ASSERT_EQ(ConnectExit("Target", MONDAY, day, m_pProgram), 0);
    ASSERT_EQ(ConnectExit("Target", HOLIDAY, day, m_pProgram), 0);
    ZelSDOSetOutputDataRequired(DAY_CONTROL, MONDAY, h, 1);
    ZelSDOSetOutputDataRequired(DAY_CONTROL, HOLIDAY, h, 1);

    struct Case {
        const char* label;
        int checked;
        int bits;
    } cases[] = {
        {"Monday", 0, 0x1011},   // no governing check box
        {"Holiday", 1, 0x1011},  // governed by a ticked check box
        {"Holiday", 0, 0x0011},  // governed by an unticked one
        {"Tuesday", 0, 0x1000},
        {"No such exit", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.label) + (k.checked ? " ticked" : ""));
        EntryControl own = Bind(day);
        ASSERT_EQ(SetEntryValue(&own, check, EntryValue{k.checked, nullptr}), 1);
        EXPECT_EQ(ZelSDOIsOutputOptionalApplicable(DAY_CONTROL, h, k.label), k.bits);
    }
}

// A call's exits are not in a table of its type: a SuperBlock call's are
// the called page's End blocks, a custom call's its one "Goto". They apply
// and must be connected; the call keeps no copy, so it follows the page.
TEST_F(SdoTest, CallExitsApplyAndAreConnectedWhenTheirGotoNamesATarget)
{
    Symbol* page = MakePage("Hours");
    PageParmEdit edit{};
    InitPageParmEdit(&edit, page);
    ASSERT_EQ(AddPageParameter(&edit, "Count", 3, 0, 0, m_pProgram), 0);
    ASSERT_EQ(AddPageParameter(&edit, "Done", -1, 0, 0, m_pProgram), 0);
    PowerBlockData* call = nullptr;
    ZelHandleType h = Block("Opening", SUPERBLOCK_TYPE, &call);
    ASSERT_TRUE(SetBlockComment(call, "Hours", BLOCK_COMMENT_SIZE, m_pProgram));
    PowerBlockData* custom = nullptr;
    ZelHandleType c = Block("Billing", CUSTOM_BLOCK_TYPE, &custom);
    MakeBlock("Target", MULTIMEDIA);
    ASSERT_EQ(AddPageParameter(&edit, "Late", -1, 0, 0, m_pProgram), 0);
    ASSERT_EQ(ConnectExit("Target", 0, call, m_pProgram), 0);

    struct Case {
        int type;
        ZelHandleType block;
        const char* label;
        int bits;
    } cases[] = {
        {SUPERBLOCK_TYPE, h, "Done", 0x1010},
        {SUPERBLOCK_TYPE, h, "Late", 0x1000},  // added after the call was made
        {SUPERBLOCK_TYPE, h, "Count", 0},      // a parameter, not an exit
        {SUPERBLOCK_TYPE, h, "Goto", 0},
        {CUSTOM_BLOCK_TYPE, c, "Goto", 0x1000},
        {CUSTOM_BLOCK_TYPE, h, "Goto", 0},  // not the block's type
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " " + k.label);
        EXPECT_EQ(ZelSDOIsOutputOptionalApplicable(k.type, k.block, k.label), k.bits);
    }
    ASSERT_EQ(ConnectExit("Target", 0, custom, m_pProgram), 0);
    EXPECT_EQ(ZelSDOIsOutputOptionalApplicable(CUSTOM_BLOCK_TYPE, c, "Goto"), 0x1010);
    EXPECT_EQ(call->Tab, nullptr);
    EXPECT_EQ(custom->Tab, nullptr);

    // A call of a page that is gone has no exits.
    ZelHandleType lost = Block("Lost", SUPERBLOCK_TYPE, &call);
    ASSERT_TRUE(SetBlockComment(call, "Nowhere", BLOCK_COMMENT_SIZE, m_pProgram));
    EXPECT_EQ(ZelSDOIsOutputOptionalApplicable(SUPERBLOCK_TYPE, lost, "Done"), 0);
}

TEST_F(SdoTest, FinishedStates)
{
    PowerBlockData* b = nullptr;
    ZelHandleType h = Block("Items", MULTIMEDIA, &b);
    MakeBlock("Target", MULTIMEDIA);
    EXPECT_EQ(ZelSDOIsPBUnfinished(h, 1), 1);
    EXPECT_EQ(b->JustGotosLeft, 1);
    ASSERT_EQ(ConnectExit("Target", 0, b, m_pProgram), 0);
    EXPECT_EQ(ZelSDOIsPBUnfinished(h, 1), 0);
    EXPECT_EQ(ZelSDOIsPBUnfinished(h, 0), 1);
    EXPECT_EQ(b->JustGotosLeft, 0);

    ZelSDOSetIconFinished(h, 1);
    EXPECT_EQ(b->Finished, 1);
    ZelSDOSetIconFinished(h, 0);
    EXPECT_EQ(b->Finished, 0);
}

// A field of another type's table, or an offset other than the field's own,
// would read and write the block's data where its own fields keep other
// values: such a request gets the failure answer and leaves the block as it
// was.
TEST_F(SdoTest, AFieldOfAnotherTypeOrOffsetLeavesTheBlockAlone)
{
    PowerBlockData* day = nullptr;
    ZelHandleType h = Block("Day", DAY_CONTROL, &day);
    MakeBlock("Target", MULTIMEDIA);
    ASSERT_EQ(ConnectExit("Target", MONDAY, day, m_pProgram), 0);
    uint8_t before[BLOCK_DATA_SIZE];
    std::memcpy(before, day->Data, sizeof before);
    const int number = ZelSDOGetSymbolOffset(EXPRESS_VOICE, "Mailbox number");
    const int options = ZelSDOGetSymbolOffset(EXPRESS_VOICE, "Mailbox selection options");
    const int holidays = ZelSDOGetSymbolOffset(DAY_CONTROL, "Check for holidays");

    struct Case {
        const char* what;
        int type;
        const char* field;
        int offset;
    } cases[] = {
        {"entry field of another type", EXPRESS_VOICE, "Mailbox number", number},
        {"check box of another type", EXPRESS_VOICE, "Mailbox selection options", options},
        {"own check box at another offset", DAY_CONTROL, "Check for holidays", holidays + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZelSDOGetSymbolPtr(c.type, c.field, h, c.offset), nullptr);
        EXPECT_EQ(ZelSDOAllocateMem(c.type, c.field, h, c.offset), nullptr);
    }
    EXPECT_EQ(ZelSDOGetOutputDataRequired(EXPRESS_VOICE, 0, h), nullptr);
    EXPECT_EQ(ZelSDOGetOutputDataConnection(EXPRESS_VOICE, 0, h), nullptr);
    EXPECT_EQ(ZelSDOIsOutputOptionalApplicable(EXPRESS_VOICE, h, "Done"), 0);
    EXPECT_EQ(day->Tab, nullptr);
    EXPECT_EQ(std::memcmp(before, day->Data, sizeof before), 0);
    EXPECT_STREQ(ZelSDOGetOutputDataConnection(DAY_CONTROL, MONDAY, h), "Target");
}

TEST_F(SdoTest, WithoutCurrentProgramNothingIsDone)
{
    PowerBlockData* b = nullptr;
    ZelHandleType h = Block("Express", EXPRESS_VOICE, &b);
    SetCurrentProgram(nullptr);
    EXPECT_EQ(ZelSDOGetSymbolOffset(EXPRESS_VOICE, "Mailbox number"), 0);
    EXPECT_EQ(ZelSDOGetSymbolType(EXPRESS_VOICE, "Mailbox number"), 255);
    EXPECT_EQ(ZelSDOGetSymbolPtr(EXPRESS_VOICE, "Mailbox selection options", h, 980), nullptr);
    EXPECT_EQ(ZelSDOAllocateMem(EXPRESS_VOICE, "Mailbox number", h, 80), nullptr);
    EXPECT_EQ(ZelSDOGetOutputDataName(EXPRESS_VOICE, 0, h), nullptr);
    EXPECT_EQ(ZelSDOGetOutputDataConnection(EXPRESS_VOICE, 0, h), nullptr);
    EXPECT_EQ(ZelSDOGetOutputDataRequired(EXPRESS_VOICE, 0, h), nullptr);
    EXPECT_EQ(ZelSDOIsOutputOptionalApplicable(EXPRESS_VOICE, h, "Done"), 0xffff);
    EXPECT_EQ(ZelSDOIsPBUnfinished(h, 1), -3);
    ZelSDOSetIconFinished(h, 1);
    SetCurrentProgram(m_pProgram);
    EXPECT_EQ(b->Tab, nullptr);
    EXPECT_EQ(b->Finished, 0);
    EXPECT_EQ(SlotAt(b, 80)->ConstPtr, 0u);
}

}  // namespace
