// Blocks and gotos through the model's exports: names on pages, the refusals
// and their messages, End Blocks as page exits, fields by name, gotos, and
// the designer's questions about blocks.
#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "blocktest.h"
#include "model/handles.h"
#include "model/pbdef.h"
#include "model/sysvar.h"
#include "model/vsent.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

// Create goes through the export and gives back a handle, Block turns that handle into the model's
// own data so that a test can check what the export left behind, and OnPage moves the current
// page, which decides where later calls of Create put their blocks.
class BlockExportTest : public modeltest::BlockTest {
protected:
    // The arguments are in another order than the export's: here the second name comes before the
    // error pointer. A caller that leaves the pointer out still has a real int passed on, so the
    // export is not given a null one.
    ZelHandleType Create(int type, const char* name, const char* second = nullptr, int* pError = nullptr)
    {
        int error = -1;
        ZelHandleType h = ZelCreatePowerBlock(type, name, pError != nullptr ? pError : &error, second);
        return h;
    }
    // Gives null once the handle names nothing, which the tests use to see that a block is gone.
    PowerBlockData* Block(ZelHandleType h)
    {
        return static_cast<PowerBlockData*>(ResolveHandle(h, ZelHandleKind::BlockData));
    }
    // The new page stays current after the call; a test that wants Main again has to set it
    // itself.
    Symbol* OnPage(const char* name, int type = TYPE_PAGE)
    {
        Symbol* page = MakePage(name, type);
        m_pProgram->SetCurrentPage(page);
        return page;
    }
};

// Both blocks can be called Menu1 because the page is part of the stored name: the second one is
// kept as "Sub$Menu1", while a block on Main gets no prefix.
TEST_F(BlockExportTest, NamesArePageQualifiedOffMain)
{
    ZelHandleType main = Create(408, "Menu1");
    ASSERT_NE(main, 0u);
    EXPECT_STREQ(Block(main)->Name, "Menu1");
    OnPage("Sub");
    ZelHandleType sub = Create(408, "Menu1");
    ASSERT_NE(sub, 0u);
    EXPECT_STREQ(Block(sub)->Name, "Sub$Menu1");
    EXPECT_EQ(ZelGetNumPBs(), 2);

    // Found from anywhere with the all-pages flag; else the page check applies.
    m_pProgram->SetCurrentPage(FindSymbol("Main", TYPE_PAGE, m_pProgram));
    // With the check on and Main current, the same full name gives the handle when the second
    // argument is 1 and 0 when it is 0.
    m_pProgram->m_bPageCheck = 1;
    EXPECT_EQ(ZelFindPowerBlock("Sub$Menu1", 1, 0), sub);
    EXPECT_EQ(ZelFindPowerBlock("Sub$Menu1", 0, 0), 0u);

    // Five places for two blocks: the return value is the number of symbols, not the size of the
    // array. With room for one, the same call returns 1.
    std::vector<ZelHandleType> symbols(5);
    ASSERT_EQ(ZelGetAllPBSymbols(symbols.data(), 5), 2);
    EXPECT_EQ(ZelGetAllPBSymbols(symbols.data(), 1), 1) << "never more than the room given";
    // Main is still current and the page check is on, so it is lifted for the rest of the test to
    // let FindSymbol reach a block on Sub.
    TProgram::DisableSymbolPageCheck off(m_pProgram);
    const ZelHandleType subSymbol = HandleOfSymbol(FindSymbol("Sub$Menu1", TYPE_POWERBLOCK, m_pProgram), m_pProgram);
    EXPECT_EQ(ZelIsPBInPage(subSymbol, "Sub"), 1);
    // The page name has to match in full: "Su" is only the beginning of "Sub", and a null name
    // matches no page.
    EXPECT_EQ(ZelIsPBInPage(subSymbol, "Su"), 0);
    EXPECT_EQ(ZelIsPBInPage(subSymbol, nullptr), 0);
    EXPECT_EQ(ZelGetPBType(subSymbol), 408);
}

TEST_F(BlockExportTest, RefusalsAndTheirMessages)
{
    DialogDriver driver;
    // The error column is what the export leaves in its output: 0 when the page does not take that
    // type of block, 1 when the name itself is refused. A null text means that the wording of the
    // message is not compared.
    struct Row {
        int type;
        const char* name;
        const char* text;
        int error;
    } rows[] = {
        {181, "Out", "End Block PowerBlocks may not be added to Main", 0},
        {247, "Back", "This powerblock may not be added to the Main page", 0},
        {408, "ERROR", "The name can not be used because it is a reserved word or system variable name", 1},
        {408, "bad name", nullptr, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Records and answers are renewed for each row, so that the single record checked below
        // belongs to this row's refusal.
        driver.Clear();
        driver.Answer(IDOK);
        // Starts at a value that no row expects, so an output left unwritten fails the comparison
        // with 0 as well as with 1.
        int error = -1;
        EXPECT_EQ(Create(row.type, row.name, nullptr, &error), 0u);
        EXPECT_EQ(error, row.error);
        // Has to be an ASSERT: the lines after it read the first record, which is not there if no
        // message was shown.
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
        EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
        if (row.text != nullptr) {
            EXPECT_EQ(driver.Records()[0].text, row.text);
        }
    }
    EXPECT_EQ(ZelGetNumPBs(), 0) << "a refused block is not counted";

    // A Continue block may be named after an event; an existing "ERROR"
    // block makes the name "in use".
    EXPECT_NE(Create(401, "Continue"), 0u);
    driver.Clear();
    driver.Answer(IDOK);
    // The fixture's helper puts the block in directly, since Create refuses this name, as the
    // third row showed. The same call then gives another message: a name already taken is reported
    // before a reserved one.
    MakeBlock("ERROR", 408);
    int error = 0;
    EXPECT_EQ(Create(408, "ERROR", nullptr, &error), 0u);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "The specified name is either invalid or currently in use.");
}

TEST_F(BlockExportTest, EndBlocksAreThePageExits)
{
    Symbol* sub = OnPage("Sub");
    ZelHandleType done = Create(181, "Done");
    ASSERT_NE(done, 0u);
    EXPECT_STREQ(GetBlockComment(Block(done)), "Done");
    // The table is filled again after each change to the blocks, before it is read, so the checks
    // see the page as it is then and not as it was at the first call.
    PageParmEdit edit{};
    InitPageParmEdit(&edit, sub);
    EXPECT_EQ(CountPageExits(&edit), 1);
    // The exit carries the block's name without its page, although the block itself is stored with
    // the "Sub$" prefix.
    EXPECT_STREQ(edit.table[0].Name, "Done");

    int error = 0;
    // The new name is given bare and the export adds the page: "Finished" becomes "Sub$Finished"
    // in the block, and "Finished" in the exit and in the comment.
    ASSERT_EQ(ZelRenamePowerBlock(done, "Finished", &error), 0);
    EXPECT_STREQ(Block(done)->Name, "Sub$Finished");
    InitPageParmEdit(&edit, sub);
    EXPECT_STREQ(edit.table[0].Name, "Finished") << "the page exit follows the rename";
    EXPECT_STREQ(GetBlockComment(Block(done)), "Finished");

    ASSERT_EQ(ZelDeletePowerBlock(done, 0), 0);
    InitPageParmEdit(&edit, sub);
    EXPECT_EQ(CountPageExits(&edit), 0);
    EXPECT_EQ(ZelGetNumPBs(), 0);

    // A Verification Block page takes three End Blocks.
    OnPage("Check", TYPE_VERIFY_PAGE);
    // These three fill the page, so the fourth is refused for the page's kind, long before the
    // limit of 40 that holds on an ordinary page.
    for (const char* name : {"Success", "Failure", "Other"})
        ASSERT_NE(Create(181, name), 0u) << name;
    DialogDriver driver;
    driver.Answer(IDOK);
    EXPECT_EQ(Create(181, "Fourth"), 0u);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "End Block PowerBlocks may not be added or deleted on verify SuperBlock");
}

TEST_F(BlockExportTest, TheFortyFirstEndBlockIsRefused)
{
    OnPage("Sub");
    // E0 to E39 make forty blocks, so E40 below is the first one over the limit.
    for (int i = 0; i < 40; ++i)
        ASSERT_NE(Create(181, ("E" + std::to_string(i)).c_str()), 0u) << i;
    DialogDriver driver;
    driver.Answer(IDOK);
    EXPECT_EQ(Create(181, "E40"), 0u);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "A maximum of 40 End Block PowerBlocks are allowed in a SuperBlock");
    // The refusal has to come without a trace: no symbol may stay behind under the name the block
    // would have had on this page.
    EXPECT_EQ(FindSymbol("Sub$E40", TYPE_POWERBLOCK, m_pProgram), nullptr);
}

TEST_F(BlockExportTest, FieldsGotosAndConnections)
{
    ZelHandleType transfer = Create(394, "Attendant");
    ZelHandleType menu = Create(408, "Menu1");
    ASSERT_NE(transfer, 0u);
    ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Extension number for transfer", "'4000"), 0);
    char text[64];
    EXPECT_NE(ZelGetPowerBlockEntry(transfer, "Extension number for transfer", text, sizeof text), nullptr);
    EXPECT_STREQ(text, "'4000");
    // An unknown field empties the buffer as well as returning null, so the "'4000" read just
    // before does not linger as if it were the answer.
    EXPECT_EQ(ZelGetPowerBlockEntry(transfer, "No such field", text, sizeof text), nullptr);
    EXPECT_STREQ(text, "");
    // Here a nonzero result means that the value is accepted, the reverse of
    // ZelSetPowerBlockEntry, where 0 is success. Three digits pass and nineteen do not.
    EXPECT_NE(ZelVerifyPowerBlockEntry(transfer, "Extension number for transfer", "'123", nullptr), 0);
    EXPECT_EQ(ZelVerifyPowerBlockEntry(transfer, "Extension number for transfer", "'1234567890123456789", nullptr), 0);
    ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Transfer to", "1"), 0);
    ZelGetPowerBlockEntry(transfer, "Transfer to", text, sizeof text);
    EXPECT_STREQ(text, "1");

    EXPECT_EQ(ZelCreateGoto(transfer, "Menu1", 1), 0);
    EXPECT_EQ(ZelGetGotoConnection(transfer, 1), menu);
    EXPECT_EQ(ZelGetGotoConnection(transfer, 2), 0u);
    // The transfer block has no exit 7, and the goto is refused with -11, though its target
    // exists.
    EXPECT_EQ(ZelCreateGoto(transfer, "Menu1", 7), -11);
    // A goto is made by the exit's number but removed by its name: "Failed" is exit 1, as the
    // empty connection on the next line shows.
    ZelDeleteGoto(transfer, "Failed");
    EXPECT_EQ(ZelGetGotoConnection(transfer, 1), 0u);

    // Deleting a block clears the gotos that led to it.
    ASSERT_EQ(ZelCreateGoto(transfer, "Menu1", 2), 0);
    ZelDeletePowerBlock(menu, 0);
    EXPECT_EQ(ZelGetGotoConnection(transfer, 2), 0u);
    // Fields set and gotos made or cleared do not change this answer; the block still counts as
    // using the default information.
    EXPECT_EQ(ZelUsesDefaultPowerBlockInfo(transfer), 1);
}

// A refused value used to be reported as "Out of memory" whatever the reason;
// each refusal shows the entry's own message and leaves the field alone.
TEST_F(BlockExportTest, RefusedEntriesShowTheirOwnMessage)
{
    ZelHandleType transfer = Create(394, "Attendant");
    ZelHandleType announce = Create(393, "Hello");
    ASSERT_NE(transfer, 0u);
    ASSERT_NE(announce, 0u);
    // Both fields get a valid value first, so that each refusal below has something to leave
    // unchanged.
    ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Extension number for transfer", "'4000"), 0);
    ASSERT_EQ(ZelSetPowerBlockEntry(announce, "Number of repetitions", "'3"), 0);

    struct Row {
        ZelHandleType block;
        const char* field;
        const char* value;
        const char* message;
        const char* kept;  // the field's text afterwards; null: no such field
    } rows[] = {
        {transfer, "Extension number for transfer", "'1234567890123456789", "The string constant is too long", "'4000"},
        {announce, "Number of repetitions", "'99999999999", "The number specified is out of range or invalid", "'3"},
        {announce, "Number of repetitions", "'3x", "The format specified for the number is invalid", "'3"},
        {transfer, "No such field", "'1", "Structure member not found", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " = " + row.value);
        // A new driver for each row keeps the messages apart; exactly one box may appear for one
        // refused value.
        DialogDriver driver;
        driver.Answer(IDOK);
        EXPECT_EQ(ZelSetPowerBlockEntry(row.block, row.field, row.value), -11);
        ASSERT_EQ(driver.Records().size(), 1u);
        // The entry's own message is followed by the field and the value on a second line, for
        // example "The number specified is out of range or invalid", then " Field: Number of
        // repetitions Value: '99999999999".
        EXPECT_EQ(driver.Records()[0].text,
                  std::string(row.message) + "\n Field: " + row.field + " Value: " + row.value);
        EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
        char text[64];
        void* place = ZelGetPowerBlockEntry(row.block, row.field, text, sizeof text);
        // Without such a field there is no text to compare, so only the null place is checked.
        if (row.kept == nullptr) {
            EXPECT_EQ(place, nullptr);
        } else {
            EXPECT_NE(place, nullptr);
            EXPECT_STREQ(text, row.kept);
        }
    }
}

// A block of another program than the one named is not deleted there: its
// fields were emptied while it stayed, and the other program's count fell.
TEST_F(BlockExportTest, DeletingABlockOfAnotherProgramLeavesItAlone)
{
    ZelHandleType transfer = Create(394, "Attendant");
    ASSERT_NE(transfer, 0u);
    ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Extension number for transfer", "'4000"), 0);
    const int count = m_pProgram->m_nBlockCount;

    // The new program becomes the current one as it is built. That is why a second "Attendant" can
    // be created below without clashing with the first, and why the count read afterwards is the
    // new program's.
    TProgram* pOther = new TProgram(nullptr, nullptr, g_Model.pModelModule);
    ASSERT_TRUE(pOther->IsValid());
    ZelHandleType own = Create(394, "Attendant");
    ASSERT_NE(own, 0u);
    const int otherCount = pOther->m_nBlockCount;
    // The call answers 0 although nothing is deleted, so the result alone proves nothing; the
    // counts and the blocks of both programs have to be compared.
    EXPECT_EQ(ZelDeletePowerBlock(transfer, 0), 0);
    EXPECT_EQ(pOther->m_nBlockCount, otherCount);
    EXPECT_NE(Block(own), nullptr);
    delete pOther;

    // The first program has to be current again before its block is looked at, and for the last
    // deletion, which this time does remove the block.
    SetCurrentProgram(m_pProgram);
    ASSERT_NE(Block(transfer), nullptr);
    EXPECT_EQ(m_pProgram->m_nBlockCount, count);
    char text[64];
    EXPECT_NE(ZelGetPowerBlockEntry(transfer, "Extension number for transfer", text, sizeof text), nullptr);
    EXPECT_STREQ(text, "'4000");
    EXPECT_EQ(ZelDeletePowerBlock(transfer, 0), 0);
    EXPECT_EQ(Block(transfer), nullptr);
}

// A program keeps its block images: cleared and filled again, it hands out
// the same ones in the same order and holds no more memory for them; an image
// given back while others live goes to the next block, under a new handle,
// the old one naming nothing.
TEST_F(BlockExportTest, AClearedProgramHandsOutItsBlockImagesAgain)
{
    // Makes the page itself because it also runs after ClearProgram, when the program has to be
    // built up from nothing. The images are kept in order of creation, so the image of "Menu50" is
    // at index 50.
    auto fill = [&] {
        ZelCreatePage("Main", 1, 0);
        std::vector<PowerBlockData*> images;
        for (int i = 0; i < 100; ++i) {
            const ZelHandleType h = Create(408, ("Menu" + std::to_string(i)).c_str());
            // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
            // lambda that returns one.
            EXPECT_NE(h, 0u);
            images.push_back(Block(h));
        }
        return images;
    };
    const std::vector<PowerBlockData*> first = fill();
    const size_t kept = m_pProgram->m_BlockImages.KeptBytes();
    // A lower bound only: the store may keep more room than the hundred images need. What matters
    // is that this figure stays the same through the later steps.
    EXPECT_GE(kept, 100 * sizeof(PowerBlockData));
    EXPECT_EQ(m_pProgram->m_BlockImages.LiveImages(), 100u);
    ClearProgram(m_pProgram);
    EXPECT_EQ(m_pProgram->m_BlockImages.LiveImages(), 0u);
    // Compares addresses, not contents: the second filling has to get the same hundred images in
    // the same order as the first.
    EXPECT_EQ(fill(), first);
    EXPECT_EQ(m_pProgram->m_BlockImages.KeptBytes(), kept);

    const ZelHandleType gone = ZelFindPowerBlock("Menu50", 1, 0);
    ASSERT_EQ(Block(gone), first[50]);
    ASSERT_EQ(ZelDeletePowerBlock(gone, 0), 0);
    EXPECT_EQ(Block(gone), nullptr);
    // The block is of another type than the deleted one, so FuncType 393 below shows that the
    // image was set up afresh for it. The handle has to differ, or a caller still holding the old
    // one would reach the new block.
    const ZelHandleType next = Create(393, "Hello");
    ASSERT_NE(next, 0u);
    EXPECT_NE(next, gone);
    EXPECT_EQ(Block(next), first[50]);
    EXPECT_EQ(Block(next)->FuncType, 393);
    EXPECT_EQ(Block(gone), nullptr);
    EXPECT_EQ(m_pProgram->m_BlockImages.KeptBytes(), kept);
}

TEST_F(BlockExportTest, IterationVisitsEveryBlockOnce)
{
    std::set<std::string> made;
    for (const char* name : {"M", "C", "X", "A", "E", "P", "Z"}) {
        ASSERT_NE(Create(408, name), 0u);
        made.insert(name);
    }
    std::set<std::string> seen;
    // The export keeps its place between calls: each call gives the next block, null ends the
    // walk, and the call after that begins a new one.
    for (const ZelBlockIterRecord* r = ZelGetPowerBlockInfo(m_pProgram->GetHandle()); r != nullptr;
         r = ZelGetPowerBlockInfo(m_pProgram->GetHandle())) {
        EXPECT_EQ(r->NameBlock, r->Block);
        EXPECT_EQ(r->FuncType, 408);
        // The insertion fails on a name already seen, which catches a block visited twice; the
        // comparison of the two sets after the loop catches one left out. The order of the visits
        // is not checked.
        EXPECT_TRUE(seen.insert(Block(r->Block)->Name).second);
    }
    EXPECT_EQ(seen, made);

    // Another program in between starts again.
    const ZelBlockIterRecord* first = ZelGetPowerBlockInfo(m_pProgram->GetHandle());
    ASSERT_NE(first, nullptr);
    const std::string firstName = Block(first->Block)->Name;
    // Asking for handle 0 gives null and drops the walk under way, so the next call returns the
    // first block again and not the second.
    EXPECT_EQ(ZelGetPowerBlockInfo(0), nullptr);
    const ZelBlockIterRecord* again = ZelGetPowerBlockInfo(m_pProgram->GetHandle());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Block(again->Block)->Name, firstName);
    // Runs the walk to its end, so that none is left open when the test finishes.
    while (ZelGetPowerBlockInfo(m_pProgram->GetHandle()) != nullptr) {
    }
}

TEST_F(BlockExportTest, AWalkLeftOpenEndsWhenTheProgramIsCleared)
{
    for (const char* name : {"M", "C", "X", "A", "E"})
        ASSERT_NE(Create(408, name), 0u);
    // One step of five is taken, so the walk stands in the middle of the program's blocks when
    // they are cleared.
    ASSERT_NE(ZelGetPowerBlockInfo(m_pProgram->GetHandle()), nullptr);
    // The walk is left half done, and the nodes it stood on go.
    ClearProgram(m_pProgram);
    ZelCreatePage("Main", 1, 0);
    ASSERT_NE(Create(408, "Only"), 0u);
    // The walk has to start afresh on the refilled program: it gives the one new block and then
    // null, with nothing carried over from the five old ones.
    const ZelBlockIterRecord* r = ZelGetPowerBlockInfo(m_pProgram->GetHandle());
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(Block(r->Block)->Name, "Only");
    EXPECT_EQ(ZelGetPowerBlockInfo(m_pProgram->GetHandle()), nullptr);
}

TEST_F(BlockExportTest, CallsKeepTheirSecondNames)
{
    // The name has to be registered before a block can call it. While "Bill" uses it, its removal
    // is refused with -170; at the end of the test, with the block deleted, the same removal
    // returns 0.
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Billing", m_pProgram, nullptr), 0);
    ZelHandleType custom = Create(CUSTOM_BLOCK_TYPE, "Bill", "Billing");
    ASSERT_NE(custom, 0u);
    EXPECT_EQ(RemoveCustomBlockName(&m_pProgram->m_pCustomNames, "Billing"), -170) << "in use by the block";
    MakePage("Sub");
    ZelHandleType call = Create(SUPERBLOCK_TYPE, "CallSub", "Sub");
    ASSERT_NE(call, 0u);
    TProgram::DisableSymbolPageCheck off(m_pProgram);
    EXPECT_STREQ(ZelGetSBName(HandleOfSymbol(FindSymbol("CallSub", TYPE_POWERBLOCK, m_pProgram), m_pProgram)), "Sub");

    // An imported application needs its page, which it then holds.
    DialogDriver driver;
    driver.Answer(IDOK);
    // No page "LIB.Nowhere" exists, so the block is refused with an error box. The same call with
    // a page made beforehand succeeds below.
    EXPECT_EQ(Create(409, "App", "LIB.Nowhere"), 0u);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
    Symbol* page = MakePage("LIB.App");
    ZelHandleType app = Create(409, "App", "LIB.App");
    ASSERT_NE(app, 0u);
    // The block holds one reference to its page and gives it back when it is deleted, so the count
    // goes from 0 to 1 and back to 0.
    EXPECT_EQ(page->RefCnt, 1);
    ZelDeletePowerBlock(app, 0);
    EXPECT_EQ(page->RefCnt, 0);
    ZelDeletePowerBlock(custom, 0);
    EXPECT_EQ(RemoveCustomBlockName(&m_pProgram->m_pCustomNames, "Billing"), 0);
}

TEST_F(BlockExportTest, BlocksUsingAVariable)
{
    Add("Amount");
    Add("Other");
    Symbol* sentence = Add("Greeting", TYPE_VOICE_SENTENCE);
    ASSERT_NE(sentence, nullptr);
    // Builds the chain that the search has to follow: the sentence holds a component, the
    // component an item, and the item names "Amount". The block itself names only the sentence.
    VoiceComponent* c = NewVoiceComponent(2, 0, m_pProgram);
    ASSERT_NE(c, nullptr);
    AppendVoiceComponent(sentence, c);
    VoiceItem* item = NewVoiceItem(m_pProgram);
    ASSERT_NE(item, nullptr);
    AppendVoiceItem(c, item);
    ASSERT_TRUE(SetVoiceItemVariable(item, "Amount", m_pProgram));

    ZelHandleType transfer = Create(394, "Attendant");
    ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Prompt to play before transfer", "Greeting"), 0);
    // The field holds "Other.Part", yet the block counts as using "Other". The match is on the
    // whole part before the dot, so "Oth" is not found.
    ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Extension number for transfer", "Other.Part"), 0);
    TProgram::DisableSymbolPageCheck off(m_pProgram);
    const ZelHandleType symbol = HandleOfSymbol(FindSymbol("Attendant", TYPE_POWERBLOCK, m_pProgram), m_pProgram);
    EXPECT_EQ(ZelIsPBUseVariable(symbol, "Amount"), 1) << "through the sentence's item";
    EXPECT_EQ(ZelIsPBUseVariable(symbol, "Other"), 1) << "a member of it";
    EXPECT_EQ(ZelIsPBUseVariable(symbol, "Oth"), 0);
    EXPECT_EQ(ZelIsPBUseVSentence(symbol, "Greeting"), 1);
    // "Amount" is reached through the sentence but is itself a variable, so it does not count as a
    // sentence in use.
    EXPECT_EQ(ZelIsPBUseVSentence(symbol, "Amount"), 0);
}

// Describing a block's symbol once released the block's handle: later
// exports on it failed and the block was handed out under a new one.
TEST_F(BlockExportTest, VariableInfoOfABlockKeepsTheBlocksHandle)
{
    ZelHandleType menu = Create(408, "Menu1");
    ZelHandleType target = Create(408, "Menu2");
    ASSERT_NE(menu, 0u);
    const ZelVariableInfo* info = ZelGetVariableInfo("Menu1", 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Value, menu) << "the block's data has one handle";
    // Asked a second time because the first description must not have used up the handle; the
    // find, the goto and the rename that follow all need it to be still valid.
    ASSERT_NE(ZelGetVariableInfo("Menu1", 0), nullptr);
    EXPECT_EQ(ZelFindPowerBlock("Menu1", 0, 0), menu);
    EXPECT_EQ(ZelCreateGoto(menu, "Menu2", 0), 0);
    EXPECT_EQ(ZelGetGotoConnection(menu, 0), target);
    int error = 0;
    EXPECT_EQ(ZelRenamePowerBlock(menu, "Menu3", &error), 0);
    EXPECT_EQ(ZelFindPowerBlock("Menu3", 0, 0), menu);
}

// A goto without a target was answered as made.
TEST_F(BlockExportTest, NullArgumentsAreRefused)
{
    ZelHandleType menu = Create(408, "Menu1");
    ZelHandleType target = Create(408, "Menu2");
    // The goto, the variable and the sentence are made first, so that each call in the table lacks
    // only the argument it is about.
    ASSERT_EQ(ZelCreateGoto(menu, "Menu2", 0), 0);
    ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
    ZelHandleType sentence = 0;
    ASSERT_TRUE(ZelAddSymbol(sentence, "Greeting", TYPE_VOICE_SENTENCE, 1, 3, 1, 0, nullptr));
    ASSERT_EQ(ZelAddVoiceSegment(sentence, 0, 0, nullptr), 0);
    int error = 0;
    // Each export has its own value for a refusal, from -11 for a goto to 0 for ZelSetupVariable,
    // so the table names it for each call. Note that 0 is a refusal in some rows but success for
    // ZelCreateGoto and ZelAddVariable above.
    const struct {
        const char* what;
        std::function<int()> call;
        int expected;
    } rows[] = {
        {"ZelCreateGoto without a target", [&] { return ZelCreateGoto(menu, nullptr, 0); }, -11},
        {"ZelSetupVariable without a name", [] { return ZelSetupVariable(nullptr, "'1"); }, 0},
        {"ZelSetupVariable without a value", [] { return ZelSetupVariable("Count", nullptr); }, 0},
        {"ZelAddVariable without a name", [] { return ZelAddVariable(nullptr, 3, 1, 3, 1, 0); }, -6},
        {"ZelDeleteVariable without a name",
         [] { return ZelDeleteVariable(static_cast<const char*>(nullptr), 0); }, -9},
        {"ZelAddSymbol without a name",
         [] {
             ZelHandleType h = 0;
             return static_cast<int>(ZelAddSymbol(h, nullptr, 3, 1, 3, 1, 0, nullptr));
         }, FALSE},
        {"ZelCreatePowerBlock without a name",
         [&] { return static_cast<int>(ZelCreatePowerBlock(408, nullptr, &error, nullptr)); }, 0},
        {"ZelRenamePowerBlock without a name", [&] { return ZelRenamePowerBlock(menu, nullptr, &error); }, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.call(), row.expected);
    }
    // A goto without a target must not be taken as an order to clear the exit: the one made at the
    // start still leads to Menu2.
    EXPECT_EQ(ZelGetGotoConnection(menu, 0), target) << "the exit still leads where it led";
    EXPECT_STREQ(Block(menu)->Name, "Menu1");
}

// Exits that keep a block's name as text wait for it: they are found again by
// that name however the blocks around them were created, renamed, deleted or
// cleared in between.
class WaitingGotoTest : public BlockExportTest {
protected:
    // Steps: "create X", "wait X T" (X's second exit keeps T), "rename X Y",
    // "delete X", "clear".
    void Run(const std::vector<std::string>& steps)
    {
        // A failed ASSERT in here leaves only Run, not the test that called it; the test goes on
        // with the steps done so far.
        for (const std::string& step : steps) {
            SCOPED_TRACE(step);
            char verb[16] = {};
            char first[32] = {};
            char second[32] = {};
            // The widths leave room for the terminator: 15 characters in 16, 31 in 32. "clear"
            // fills one word, "create X" two and "wait X T" three; words not given stay empty.
            ASSERT_GE(std::sscanf(step.c_str(), "%15s %31s %31s", verb, first, second), 1);
            const std::string op = verb;
            if (op == "create") {
                // Type 394 is fixed here because "wait" and Keeps look up the second exit in that
                // type's table.
                m_Blocks[first] = Create(394, first);
                ASSERT_NE(m_Blocks[first], 0u);
            } else if (op == "wait") {
                const ZelHandleType block = m_Blocks[first];
                // Exits are counted from 0, so 1 is the second. The target is written as text into
                // the exit's field; if a block of that name already exists, the exit is connected
                // at once and keeps no text.
                const VerifyField* exit = GetExitField(GetBlockVerifyTable(394, Block(block), m_pProgram), 1);
                ASSERT_NE(exit, nullptr);
                ASSERT_EQ(ZelSetPowerBlockEntry(block, exit->Name, second), 0);
            } else if (op == "rename") {
                int error = 0;
                ASSERT_EQ(ZelRenamePowerBlock(m_Blocks[first], second, &error), 0);
                // The handle outlives the rename, so only the key changes; later steps must use
                // the new name.
                m_Blocks[second] = m_Blocks[first];
                m_Blocks.erase(first);
            } else if (op == "delete") {
                ZelDeletePowerBlock(m_Blocks[first], 0);
                m_Blocks.erase(first);
            } else {
                ASSERT_EQ(op, "clear");
                // Clearing also takes the system variables and ends every handle, so the variables
                // are made again, the page check is switched on and the table of handles is
                // emptied before the next steps.
                ClearProgram(m_pProgram);
                CreateSystemVariables(m_pProgram);
                m_pProgram->m_bPageCheck = 1;
                m_Blocks.clear();
            }
        }
    }
    // Where the block's second exit leads ("" for nowhere) and the text it
    // still keeps.
    std::string LeadsTo(const char* name)
    {
        const ZelHandleType target = ZelGetGotoConnection(m_Blocks[name], 1);
        for (const auto& block : m_Blocks) {
            // A handle of 0 means no connection, and it must not match an entry of 0, which
            // looking up an unknown name in the map would leave behind.
            if (target != 0 && block.second == target)
                return block.first;
        }
        // A target that is missing from the table fails here, so it cannot pass for an exit that
        // leads nowhere.
        EXPECT_EQ(target, 0u) << "leads to a block the test does not know";
        return "";
    }
    // Reads the exit's slot directly, since the text exists only while the exit is waiting; once
    // connected, it keeps none.
    std::string Keeps(const char* name)
    {
        PowerBlockData* b = Block(m_Blocks[name]);
        const VerifyField* exit = GetExitField(GetBlockVerifyTable(394, b, m_pProgram), 1);
        const char* kept = SlotKeptText(FieldSlot(b, *exit));
        return kept != nullptr ? kept : "";
    }
    std::map<std::string, ZelHandleType> m_Blocks;
};

TEST_F(WaitingGotoTest, ResolvedByTheNameTheyWaitFor)
{
    struct Case {
        std::vector<std::string> steps;
        const char* waiter;
        const char* leadsTo;
        const char* keeps;
    };
    // An exit has either a target or a text, or neither. A second wait replaces the first: after
    // "wait A T", "wait A U" and "create T", nothing is connected and "U" is kept. Once connected
    // the text is gone, so deleting T and creating it again does not bring the goto back.
    const Case cases[] = {
        {{"create A", "wait A T", "create T"}, "A", "T", ""},
        {{"create T", "create A", "wait A T"}, "A", "T", ""},
        {{"create A", "create B", "wait A T", "wait B T", "create T"}, "B", "T", ""},
        {{"create A", "wait A T", "rename A R", "create T"}, "R", "T", ""},
        {{"create A", "wait A T", "wait A U", "create T"}, "A", "", "U"},
        {{"create A", "wait A T", "wait A U", "create T", "create U"}, "A", "U", ""},
        {{"create A", "wait A T", "create T", "delete T", "create T"}, "A", "", ""},
        // Renaming a block to the awaited name does not connect the exit;
        // the next block created under that name does.
        {{"create X", "create A", "wait A T", "rename X T"}, "A", "", "T"},
        {{"create X", "create A", "wait A T", "rename X T", "delete T", "create T"}, "A", "T", ""},
        {{"create T", "rename T U", "create A", "wait A T", "create T"}, "A", "T", ""},
        {{"create A", "wait A T", "delete A", "create A", "create T"}, "A", "", ""},
        {{"create A", "wait A T", "clear", "create A", "create T"}, "A", "", ""},
        {{"create A", "wait A T", "clear", "create A", "wait A T", "create T"}, "A", "T", ""},
        {{"create A", "create B", "wait A T", "wait B T", "delete B", "create T"}, "A", "T", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.steps));
        Run(c.steps);
        EXPECT_EQ(LeadsTo(c.waiter), c.leadsTo);
        EXPECT_EQ(Keeps(c.waiter), c.keeps);
        // The cases use the same few names, so each has to start from an empty program.
        Run({"clear"});
    }
}

// Creating the awaited block, renaming one waiting block and deleting the
// other, in every order, leave the renamed one connected.
TEST_F(WaitingGotoTest, CreateRenameAndDeleteInEveryOrder)
{
    std::vector<std::string> moves = {"create T", "delete B", "rename A R"};
    // next_permutation moves only to later orders and stops after the last, so the list has to
    // start sorted for all six orders of the three steps to be run.
    std::sort(moves.begin(), moves.end());
    do {
        SCOPED_TRACE(testing::PrintToString(moves));
        Run({"create A", "create B", "wait A T", "wait B T"});
        Run(moves);
        EXPECT_EQ(LeadsTo("R"), "T");
        EXPECT_EQ(Keeps("R"), "");
        // If T is created before B is deleted, two exits lead to it and the deletion must take one
        // away; if B goes first, it must not be connected at all. Either way one reference is
        // left.
        EXPECT_EQ(FindSymbol("T", TYPE_POWERBLOCK, m_pProgram)->RefCnt, 1) << "one exit leads to it";
        Run({"clear"});
    } while (std::next_permutation(moves.begin(), moves.end()));
}

}  // namespace
