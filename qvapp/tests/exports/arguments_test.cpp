// Wrong arguments through the exports: each is refused with a message of its
// own, and leaves nothing behind.
#include <qvtest/dialogdriver.h>

#include <string>
#include <vector>

#include "blocktest.h"
#include "clipboard/cutpaste.h"
#include "model/handles.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

// Calls the exports with arguments they must turn down and checks the return code, the message and
// that the model is unchanged. The size and type tests run tables of values against variable and
// block creation. The later tests use valid handles whose block belongs to another program or to
// the clipboard, so the current program decides what a call may do; they switch programs and then
// look again at the blocks that must not have changed. SetUp provides the Main page in the first
// program.
class ArgumentTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    }
};

// Both ends of the string range belong to it: 2 and 1000 are made, 1 and 1001 are refused. Type 3
// takes a size of 1 and nothing else in the table. The last three rows have a size of 1, so their
// refusal rests on the type alone.
TEST_F(ArgumentTest, VariableSizesOutsideTheTypesRangeAreRefused)
{
    const char* const kStringRange = "Size is not within the acceptable range (2 - 1000)";
    const char* const kOneElement = "The number specified is out of range or invalid";
    const char* const kNoType = "You must select a data type";
    const struct Row {
        int type;
        int size;
        const char* refusal;  // null: made
    } rows[] = {
        {6, 100000, kStringRange}, {6, 40000, kStringRange}, {6, 0, kStringRange}, {6, -5, kStringRange},
        {6, 1, kStringRange},      {6, 1001, kStringRange},  {6, 2, nullptr},      {6, 1000, nullptr},
        {3, 2, kOneElement},       {3, 0, kOneElement},      {3, -5, kOneElement}, {3, 1, nullptr},
        {100000, 1, kNoType},      {-5, 1, kNoType},         {150, 1, kNoType},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << ", size " << row.size);
        // Each row has a name of its own, V0 to V14, so a variable made by one row cannot cause a
        // name clash in a later one.
        const std::string name = "V" + std::to_string(n++);
        DialogDriver driver;
        driver.Answer(IDOK);
        if (row.refusal == nullptr) {
            ASSERT_EQ(ZelAddVariable(name.c_str(), row.type, row.size, 3, 1, 0), 0);
            EXPECT_TRUE(driver.Records().empty());
            const Symbol* p = static_cast<const Symbol*>(ResolveHandle(ZelFindSymbol(name.c_str()), ZelHandleKind::Symbol));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->Size, row.size);
            continue;
        }
        EXPECT_EQ(ZelAddVariable(name.c_str(), row.type, row.size, 3, 1, 0), -6);
        EXPECT_EQ(ZelFindSymbol(name.c_str()), 0u) << "nothing made";
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, row.refusal);
        EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
    }
}

// The last value is 65929, whose low 16 bits are 393, a type the tests below create. It is refused
// only if the whole number is compared and not a shortened one.
TEST_F(ArgumentTest, ABlockTypeTheCatalogueDoesNotHoldIsRefused)
{
    for (int type : {100000, -5, 416, -102, 65536 + 393}) {
        SCOPED_TRACE(type);
        DialogDriver driver;
        driver.Answer(IDOK);
        // Starts at -1, so the 0 checked below must have been written by the export.
        int error = -1;
        EXPECT_EQ(ZelCreatePowerBlock(type, "Block", &error, nullptr), 0u);
        EXPECT_EQ(error, 0) << "not a name refusal";
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, "You must select a PowerBlock type");
        EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
        EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(ZelGetNumPBs(), 0);
        EXPECT_EQ(ZelFindPowerBlock("Block", 1, 0), 0u);
    }
}

// With program b current, the block exports leave the blocks of program a
// alone: no goto across programs, no field, name or exit changed.
TEST_F(ArgumentTest, BlockExportsActOnlyOnBlocksOfTheProgramTheyAddress)
{
    int error = 0;
    const ZelHandleType menu = ZelCreatePowerBlock(408, "Menu", &error, nullptr);
    const ZelHandleType hello = ZelCreatePowerBlock(393, "Hello", &error, nullptr);
    ASSERT_NE(menu, 0u);
    ASSERT_NE(hello, 0u);
    ASSERT_EQ(ZelCreateGoto(menu, "Hello", 0), 0);
    ASSERT_EQ(ZelSetPowerBlockEntry(hello, "Number of repetitions", "'3"), 0);
    // The state is remembered instead of a fixed value being expected, so the check at the end
    // shows that nothing changed.
    const int finished = ZelIsPowerBlockFinished(menu);
    ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
    const ZelHandleType repeat = ZelCreatePowerBlock(393, "Repeat", &error, nullptr);
    ASSERT_EQ(ZelSetPowerBlockEntry(repeat, "Number of repetitions", "Count"), 0);
    // ZelIsPBUseVariable is given a handle to the block's symbol, not the handle that creating the
    // block returned.
    const ZelHandleType repeatSymbol = HandleOfSymbol(FindSymbol("Repeat", TYPE_POWERBLOCK, m_pProgram), m_pProgram);
    ASSERT_EQ(ZelIsPBUseVariable(repeatSymbol, "Count"), 1);

    // Creating a program makes it the current one, so the page and the block below go into it
    // while menu and hello still belong to m_pProgram.
    TProgram* pOther = new TProgram(nullptr, nullptr, g_Model.pModelModule);
    ASSERT_TRUE(pOther->IsValid());
    ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    const ZelHandleType own = ZelCreatePowerBlock(408, "Own", &error, nullptr);
    ASSERT_NE(own, 0u);
    {
        DialogDriver driver;
        EXPECT_EQ(ZelCreateGoto(menu, "Own", 1), -11);
        EXPECT_EQ(ZelCreateGoto(menu, "Hello", 1), -11);
        EXPECT_EQ(ZelSetPowerBlockEntry(hello, "Number of repetitions", "'4"), -11);
        error = -1;
        EXPECT_EQ(ZelRenamePowerBlock(menu, "Renamed", &error), -1);
        EXPECT_EQ(error, 0) << "not a name refusal";
        // No result is checked for this call. Its effect is tested at the end, where exit 0 of
        // Menu must still lead to Hello.
        ZelDeleteGoto(menu, "Goto");
        // The buffer starts with a character in it, so the empty text below shows that the export
        // clears it even when it returns null.
        char text[64] = "x";
        EXPECT_EQ(ZelGetPowerBlockEntry(hello, "Number of repetitions", text, sizeof text), nullptr);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(ZelVerifyPowerBlockEntry(hello, "Number of repetitions", "'5", nullptr), 0);
        EXPECT_EQ(ZelExecutePowerBlockChangeTables(hello), 0);
        ZelVerifyPBEntries(hello);
        EXPECT_EQ(ZelUpdatePBInfo(menu), 0);
        ZelModifyPowerBlock(menu);
        EXPECT_EQ(ZelGetGotoConnection(menu, 0), 0u);
        PowerBlockInfo info{};
        EXPECT_EQ(ZelGetPowerBlockInfo(menu, &info), nullptr);
        EXPECT_EQ(ZelIsPowerBlockFinished(menu), 0);
        EXPECT_EQ(ZelUsesDefaultPowerBlockInfo(menu), 0);
        EXPECT_EQ(ZelSDOIsPBUnfinished(menu, 1), -9);
        EXPECT_EQ(ZelIsPBUseVariable(repeatSymbol, "Count"), 0) << "its texts name another program's symbols";
        // A return of 0 does not mean that a block was deleted. Menu is looked up again after the
        // switch back and must still be there.
        EXPECT_EQ(ZelDeletePowerBlock(menu, 0), 0);
        EXPECT_TRUE(driver.Records().empty());
        // The current program's own block is still served.
        EXPECT_EQ(ZelCreateGoto(own, "Own", 0), 0);
        EXPECT_EQ(ZelGetGotoConnection(own, 0), own);
    }
    // Own is the one block in the second program, so none of the refused calls added anything to
    // it.
    EXPECT_EQ(pOther->m_nBlockCount, 1);
    delete pOther;

    SetCurrentProgram(m_pProgram);
    EXPECT_EQ(ZelGetGotoConnection(menu, 0), hello);
    // The gotos refused above were both meant for exit 1, which must still be unconnected.
    EXPECT_EQ(ZelGetGotoConnection(menu, 1), 0u);
    EXPECT_EQ(ZelFindPowerBlock("Menu", 1, 0), menu);
    EXPECT_EQ(ZelFindPowerBlock("Renamed", 1, 0), 0u);
    EXPECT_EQ(ZelIsPowerBlockFinished(menu), finished);
    char text[64];
    EXPECT_NE(ZelGetPowerBlockEntry(hello, "Number of repetitions", text, sizeof text), nullptr);
    EXPECT_STREQ(text, "'3");
    EXPECT_EQ(ZelIsPBUseVariable(repeatSymbol, "Count"), 1);
    EXPECT_EQ(m_pProgram->m_nBlockCount, 3);
}

// The designer keeps copies of the clipboard's blocks and asks the model
// about them with the handles the clipboard's look-up gave, whatever program
// is current; changing them is the clipboard's own work.
TEST_F(ArgumentTest, TheClipboardsBlocksAreReadThroughTheBlockExports)
{
    TProgram* pClip = g_Model.pClipboard->GetClipProgram();
    ASSERT_NE(pClip, nullptr);
    // The clipboard's program is made current only to fill it, as creating a block works on the
    // current program. Switching back afterwards sets up the case under test.
    SetCurrentProgram(pClip);
    int error = 0;
    ASSERT_NE(ZelCreatePowerBlock(408, "Copied", &error, nullptr), 0u);
    ASSERT_NE(ZelCreatePowerBlock(393, "Target", &error, nullptr), 0u);
    ASSERT_EQ(ZelCreateGoto(ZelFindPowerBlock("Copied", 1, 1), "Target", 0), 0);
    SetCurrentProgram(m_pProgram);

    // The last argument directs the look-up to the clipboard, so its blocks are found while
    // m_pProgram is current.
    const ZelHandleType copied = ZelFindPowerBlock("Copied", 1, 1);
    const ZelHandleType target = ZelFindPowerBlock("Target", 1, 1);
    ASSERT_NE(copied, 0u);
    ASSERT_NE(target, 0u);
    PowerBlockInfo info{};
    EXPECT_EQ(ZelGetPowerBlockInfo(copied, &info), &info);
    EXPECT_GT(info.ExitCount, 0);
    EXPECT_EQ(ZelGetGotoConnection(copied, 0), target);
    EXPECT_EQ(ZelUsesDefaultPowerBlockInfo(copied), 1);
    // Reading through these handles works, but adding a goto is refused with the same -11 as for a
    // block of another program.
    EXPECT_EQ(ZelCreateGoto(copied, "Target", 1), -11);
    EXPECT_EQ(ZelDeletePowerBlock(copied, 0), 0);
    EXPECT_EQ(ZelFindPowerBlock("Copied", 1, 1), copied) << "only the clipboard flag reaches it";
    EXPECT_EQ(ZelDeletePowerBlock(copied, 1), 0);
    EXPECT_EQ(ZelFindPowerBlock("Copied", 1, 1), 0u);
    // Target is still on the clipboard at this point and is cleared away here.
    EXPECT_EQ(ZelEmptyClipboard(), 0);
}

}  // namespace
