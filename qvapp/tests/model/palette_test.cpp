// The block palettes and block definitions as the designer gets them: the
// palette groups of the block-type table, the exits of blocks and types, the
// program's groups of pages and custom PowerBlocks, and the definitions
// adapted to the server's version.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "blocktest.h"
#include "model/handles.h"
#include "model/palette.h"
#include "qvtest/dialogdriver.h"
#include "zelapi.h"

namespace {

using modeltest::BlockTest;

// Checks what the designer is given to draw: the fixed palette groups, the exits of a block, the
// groups made from a program's pages, custom blocks and libraries, and the definitions adapted to
// a server version. A group's items end with a record whose name is null, and this walk collects
// the ones before it for the tests and for ItemOfType. Exits turns a record into one line of text,
// so a whole exit list can be compared at once. BlockTypeTable is shared by the tests, so those
// that change it have to put it back.
std::vector<const PowerBlockInfo*> Items(IconInfoTable* pGroup)
{
    std::vector<const PowerBlockInfo*> items;
    for (const PowerBlockInfo* p = GroupItems(pGroup); p->Name != nullptr; ++p)
        items.push_back(p);
    return items;
}

// Gives the first match, or null if the group has none, so the tests also use it to show that a
// type was left out.
const PowerBlockInfo* ItemOfType(IconInfoTable* pGroup, int type)
{
    for (const PowerBlockInfo* p : Items(pGroup)) {
        if (p->BlockType == type)
            return p;
    }
    return nullptr;
}

// Writes an exit as label/flags/number/class with a blank between exits; two plain exits read
// "Done/0/5/0 Error/0/6/0". A record without exits gives an empty text.
std::string Exits(const PowerBlockInfo& info)
{
    std::string text;
    for (int i = 0; i < info.ExitCount; ++i) {
        const PowerBlockExit& e = info.Exits[i];
        text += std::string(i ? " " : "") + e.Label + "/" + std::to_string(e.Flags) + "/" + std::to_string(e.Number) +
                "/" + std::to_string(e.Class);
    }
    return text;
}

TEST(PaletteRecordTest, KeepsItsLayout)
{
    EXPECT_EQ(offsetof(PowerBlockInfo, ExitCount), 3 * sizeof(void*));
    EXPECT_EQ(offsetof(PowerBlockInfo, BlockType), 3 * sizeof(void*) + 1);
    // The record has no padding: three pointers, three bytes, then 40 exits of a pointer and three
    // bytes each. With 4-byte pointers that is 12 + 3 + 40 * 7 = 295 bytes, with 8-byte pointers
    // 467. A new or widened field breaks this.
    EXPECT_EQ(sizeof(PowerBlockInfo), 3 * sizeof(void*) + 3 + 40 * (sizeof(void*) + 3));
    EXPECT_EQ(offsetof(IconInfoTable, SystemGroup), 4 * sizeof(void*));
}

TEST(PaletteListTest, GivesTheThreeGroupsOfTheCurrentBlockSetSortedByName)
{
    IconInfoTable* table[ZEL_PALETTE_GROUP_SLOTS];
    // Filled with a pattern that is not null, so the null found behind the last group must have
    // been written by the call.
    std::memset(table, 0xCD, sizeof table);
    ASSERT_EQ(ZelGetPowerBlockList(table, 0), 0);
    ASSERT_NE(table[0], nullptr);
    ASSERT_NE(table[1], nullptr);
    ASSERT_NE(table[2], nullptr);
    EXPECT_EQ(table[3], nullptr);

    struct Row {
        const char* name;
        const char* code;
        const char* title;
        const char* bitmap;
        int system;
        // The number of items in the group. For the last two groups the members are the full list;
        // for the first they are six out of 28.
        size_t count;
        std::vector<int> members;
    } rows[] = {
        {"System", "Sys", "System Blocks", "VOICE", 1, 28, {142, 396, 401, 408, 208, 242}},
        {"Basic", "vB", "Basic", "OSTRA_BLOCKFOLDER", 0, 11, {393, 394, 395, 398, 402, 403, 405, 406, 410, 411, 413}},
        {"System ", "vS", "System", "OSTRA_BLOCKFOLDER", 0, 7, {397, 399, 404, 407, 412, 414, 415}},
    };
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(rows[g].name);
        IconInfoTable* group = table[g];
        EXPECT_STREQ(group->Name, rows[g].name);
        EXPECT_STREQ(group->Code, rows[g].code);
        EXPECT_STREQ(group->Title, rows[g].title);
        EXPECT_STREQ(group->Bitmap, rows[g].bitmap);
        EXPECT_EQ(group->SystemGroup, rows[g].system);
        std::vector<const PowerBlockInfo*> items = Items(group);
        EXPECT_EQ(items.size(), rows[g].count);
        // Starts at 1 to compare each item with the one before. Equal names would pass.
        for (size_t i = 1; i < items.size(); ++i)
            EXPECT_LE(lstrcmpA(items[i - 1]->Name, items[i]->Name), 0) << items[i]->Name;
        for (int type : rows[g].members) {
            const PowerBlockInfo* item = ItemOfType(group, type);
            ASSERT_NE(item, nullptr) << type;
            EXPECT_STREQ(item->Name, ZelGetPowerBlockName(type));
            // Compares pointers, not text: name and label are the same string.
            EXPECT_EQ(item->Label, item->Name);
            EXPECT_STREQ(item->Bitmap, BlockTypeTable[type].BitmapName);
        }
    }
    // Types of other groups and the older types are on no palette, nor is
    // an imported application, which its library's group offers.
    for (int type : {0, 1, 5, 100, 200, 300, 409}) {
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(ItemOfType(table[g], type), nullptr) << type;
    }
    // The item of a type carries its exits.
    const PowerBlockInfo* day = ItemOfType(table[1], 395);
    ASSERT_NE(day, nullptr);
    // Plain exits are numbered from 5, so the eighth, at index 7, has number 12.
    EXPECT_EQ(day->ExitCount, 8);
    EXPECT_STREQ(day->Exits[7].Label, "Holiday");
    EXPECT_EQ(day->Exits[7].Number, 12);
}

TEST(PaletteListTest, OldPaletteHasNoGroups)
{
    IconInfoTable* table[ZEL_PALETTE_GROUP_SLOTS];
    // With the old palette the call still succeeds, but it must write the closing null into the
    // first slot itself.
    std::memset(table, 0xCD, sizeof table);
    EXPECT_EQ(ZelGetPowerBlockList(table, 1), 0);
    EXPECT_EQ(table[0], nullptr);
}

TEST(PaletteListTest, TypeWithoutBitmapShowsItsGroupsBitmap)
{
    const char* kept = BlockTypeTable[393].BitmapName;
    BlockTypeTable[393].BitmapName = nullptr;
    IconInfoTable* table[ZEL_PALETTE_GROUP_SLOTS];
    ASSERT_EQ(ZelGetPowerBlockList(table, 0), 0);
    // Put back before the item is looked at. The item took its bitmap when the list was made, so
    // it still shows the one of its group.
    BlockTypeTable[393].BitmapName = kept;
    const PowerBlockInfo* item = ItemOfType(table[1], 393);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->Bitmap, "OSTRA_BLOCKFOLDER");
}

// The group normally has 28 types. Two more make 30, but it keeps 29, so one is left out, and the
// call still returns 0.
TEST(PaletteListTest, FullGroupLeavesTheLastTypeOutWithAMessage)
{
    // A twenty-ninth and a thirtieth type of the System group, met first.
    const char* kept[2] = {BlockTypeTable[0].GroupCode, BlockTypeTable[1].GroupCode};
    BlockTypeTable[0].GroupCode = "Sys";
    BlockTypeTable[1].GroupCode = "Sys";
    // Stands by before the list is made, so that the message box is recorded for the checks below.
    qvtest::DialogDriver driver;
    IconInfoTable* table[ZEL_PALETTE_GROUP_SLOTS];
    const int result = ZelGetPowerBlockList(table, 0);
    // Restored before the first check, because a failing ASSERT leaves the test at once and would
    // hand the changed table to later tests.
    BlockTypeTable[0].GroupCode = kept[0];
    BlockTypeTable[1].GroupCode = kept[1];
    EXPECT_EQ(result, 0);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text,
              "Problem encountered loading the palette.\nCould not add block ID '408' to palette group '0'.");
    EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(Items(table[0]).size(), 29u);
    EXPECT_NE(ItemOfType(table[0], 0), nullptr);
    EXPECT_NE(ItemOfType(table[0], 1), nullptr);
    // Types 0 and 1 were met first and have their places, so the one that finds no room is 408.
    EXPECT_EQ(ItemOfType(table[0], 408), nullptr);
    EXPECT_EQ(Items(table[1]).size(), 11u);
}

TEST(PaletteListTest, NamesOfTypes)
{
    EXPECT_STREQ(ZelGetPowerBlockName(395), "Day Control");
    EXPECT_STREQ(ZelGetPowerBlockName(0), "Menu");
    // 416 lies just above the highest type the palettes offer. It and a negative type give null,
    // so callers must be ready for that.
    EXPECT_EQ(ZelGetPowerBlockName(416), nullptr);
    EXPECT_EQ(ZelGetPowerBlockName(-101), nullptr);
}

// ---- Exits of a block ----

class BlockExitsTest : public BlockTest {
protected:
    // A block of the type whose own table holds the exits given as
    // {label, GotoNotOnIcon}.
    ZelHandleType BlockWithExits(int type, const std::vector<std::pair<const char*, int>>& exits)
    {
        // The counter gives each block its own name, B1, B2 and so on, so one test can make
        // several.
        PowerBlockData* b = MakeBlock(("B" + std::to_string(++m_n)).c_str(), type);
        // Two more than the exits: one for the plain entry in front and one left zeroed, whose
        // empty name ends the table.
        VerifyField* table = static_cast<VerifyField*>(std::calloc(exits.size() + 2, sizeof(VerifyField)));
        int k = 0;
        lstrcpynA(table[k].Name, "Entry", sizeof table[k].Name);
        // This entry gets no GotoStrs, so it must not show up among the exits although it stands
        // in the same table.
        table[k++].UIElement = 3;
        for (const auto& e : exits) {
            lstrcpynA(table[k].Name, ("Exit " + std::to_string(k)).c_str(), sizeof table[k].Name);
            table[k].UIElement = 3;
            table[k].FieldOffset = static_cast<int16_t>(24 + 18 * k);
            // Only the pointer is kept, so the label must outlive the block; the callers pass
            // string literals.
            table[k].GotoStrs = e.first;
            table[k++].GotoNotOnIcon = static_cast<uint8_t>(e.second);
        }
        // With a table of its own the block shows these exits instead of those of its type.
        b->Tab = table;
        return MakeHandle(b, ZelHandleKind::BlockData, m_pProgram);
    }

    std::string InfoOf(ZelHandleType h)
    {
        PowerBlockInfo info{};
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form.
        EXPECT_EQ(ZelGetPowerBlockInfo(h, &info), &info);
        return Exits(info);
    }

    int m_n = 0;
};

TEST_F(BlockExitsTest, ClassesFlagsAndNumbers)
{
    struct Case {
        const char* what;
        int type;
        // The second value is a set of bits. 8 puts the exit in a class, the completed one, or
        // with 4 added the failed one. 1 hides the exit. 2 and 16 change how it is drawn, and 4
        // beside 16 but without 8 gives another drawing flag and no class.
        std::vector<std::pair<const char*, int>> exits;
        // Flag 1 marks the extra exit of a class and 2 a hidden one. The extra exit is hidden only
        // when its members all are: two hidden members give 3, while one visible member leaves it
        // at 1.
        const char* expected;
    } cases[] = {
        {"plain exits", 393, {{"A", 0}, {"B", 0}}, "A/0/5/0 B/0/6/0"},
        {"completed class first", 393, {{"A", 8}, {"B", 8}, {"C", 0}}, "Completed*/1/1/1 A/0/5/1 B/0/6/1 C/0/7/0"},
        {"failed class with the type's label", 9, {{"A", 0}, {"F", 8 | 4}}, "A/0/5/0 No Char*/1/2/2 F/0/6/2"},
        {"both classes", 9, {{"F", 12}, {"S", 8}}, "No Char*/1/2/2 F/0/5/2 Got Char*/1/1/1 S/0/6/1"},
        {"every member hidden", 393, {{"A", 8 | 1}, {"B", 8 | 1}}, "Completed*/3/1/1 A/2/5/1 B/2/6/1"},
        {"one member visible", 393, {{"A", 8 | 1}, {"B", 8}}, "Completed*/1/1/1 A/2/5/1 B/0/6/1"},
        {"drawing flags", 393, {{"A", 2}, {"B", 16}, {"C", 16 | 4}}, "A/4/5/0 B/8/6/0 C/16/7/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The label of a class depends on the block type: type 9 says Got Char and No Char, while
        // type 393 says Completed.
        EXPECT_EQ(InfoOf(BlockWithExits(c.type, c.exits)), c.expected);
    }
}

TEST_F(BlockExitsTest, KeepsNameTypeAndBitmapOfTheRecord)
{
    PowerBlockInfo info{};
    info.Name = "N";
    info.Label = "L";
    info.Bitmap = "BMP";
    // Differs from the type of the block, which is 393, to show that the call leaves this field
    // alone.
    info.BlockType = 7;
    // A count left over from earlier use. It has to be replaced and not added to, so one exit
    // gives 1.
    info.ExitCount = 33;
    EXPECT_EQ(ZelGetPowerBlockInfo(BlockWithExits(393, {{"A", 0}}), &info), &info);
    EXPECT_STREQ(info.Name, "N");
    EXPECT_STREQ(info.Label, "L");
    EXPECT_STREQ(info.Bitmap, "BMP");
    EXPECT_EQ(info.BlockType, 7);
    EXPECT_EQ(info.ExitCount, 1);
    // Handle 0 gives null instead of the record, so a caller can tell the failure from a block
    // without exits.
    EXPECT_EQ(ZelGetPowerBlockInfo(0, &info), nullptr);
}

TEST_F(BlockExitsTest, FullExitListKeepsFortyWithAMessage)
{
    // One more than the 40 places of the record.
    std::vector<std::pair<const char*, int>> exits(41, {"X", 0});
    ZelHandleType h = BlockWithExits(393, exits);
    qvtest::DialogDriver driver;
    PowerBlockInfo info{};
    ZelGetPowerBlockInfo(h, &info);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Internal Error:  Too many gotos defined.");
    EXPECT_EQ(driver.Records()[0].caption, "");
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(info.ExitCount, 40);
    // The last exit kept is at index 39, and 5 + 39 is 44; the one too many is dropped and takes
    // no number.
    EXPECT_EQ(info.Exits[39].Number, 44);
}

// ---- The program's groups ----

class ProgramGroupsTest : public BlockTest {
protected:
    // Makes a page with one parameter and the given exits. The parameter is there to show that it
    // stays out of the exit list, and the exits end up in name order however they are given.
    Symbol* PageWith(const char* name, std::initializer_list<const char*> exits, int type = TYPE_PAGE)
    {
        Symbol* page = MakePage(name, type);
        PageParmEdit edit;
        InitPageParmEdit(&edit, page);
        EXPECT_EQ(AddPageParameter(&edit, "Count", 3, 0, 0, m_pProgram), 0);
        for (const char* exit : exits)
            EXPECT_EQ(AddPageParameter(&edit, exit, -1, 0, 0, m_pProgram), 0);
        return page;
    }
};

TEST_F(ProgramGroupsTest, SuperBlockCallShowsThePagesExits)
{
    // Given as Error, Done but shown as Done, Error, since the call's exits come from the page's
    // sorted table.
    PageWith("Sub", {"Error", "Done"});
    PowerBlockData* call = MakeBlock("Call", SUPERBLOCK_TYPE, "Sub");
    PowerBlockInfo info{};
    ASSERT_NE(ZelGetPowerBlockInfo(MakeHandle(call, ZelHandleKind::BlockData, m_pProgram), &info), nullptr);
    EXPECT_EQ(Exits(info), "Done/0/5/0 Error/0/6/0");
}

TEST_F(ProgramGroupsTest, PageGroupsByKindInNameOrder)
{
    PageWith("Zeta", {"Out"});
    PageWith("Alpha", {"Done", "Again"});
    MakePage("Empty");
    PageWith("Check", {"Success", "Failure"}, TYPE_VERIFY_PAGE);
    // Neither the invisible page nor the deleted one may turn up in the groups below.
    MakePage("Hidden")->Invisible = 1;
    MakePage("Gone")->Deleted = 1;

    struct Case {
        // Kind 0 gives both sorts of page, 1 the ordinary ones and 2 the verification pages. In
        // kind 0 Check stands behind Zeta, because the two sorts are not mixed: names are ordered
        // within each.
        int kind;
        const char* name;
        std::vector<std::string> pages;
    } cases[] = {
        {0, "SuperBlocks", {"Alpha", "Empty", "Zeta", "Check"}},
        {1, "SuperBlocks", {"Alpha", "Empty", "Zeta"}},
        {2, "Verification Blocks", {"Check"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        IconInfoTable* group = ZelGetPagePowerBlocks(m_pProgram->GetHandle(), c.kind);
        ASSERT_NE(group, nullptr);
        EXPECT_STREQ(group->Name, c.name);
        EXPECT_EQ(group->SystemGroup, 0);
        std::vector<std::string> names;
        for (const PowerBlockInfo* item : Items(group)) {
            names.push_back(item->Name);
            // Verification pages too are offered as superblock calls.
            EXPECT_EQ(item->BlockType, SUPERBLOCK_TYPE);
        }
        EXPECT_EQ(names, c.pages);
        // The same record for the program each time.
        EXPECT_EQ(ZelGetPagePowerBlocks(0, c.kind), group);
    }
    IconInfoTable* all = ZelGetPagePowerBlocks(0, 0);
    EXPECT_EQ(Exits(*Items(all)[0]), "Again/0/5/0 Done/0/6/0");
    EXPECT_EQ(Items(all)[1]->ExitCount, 0);
    EXPECT_EQ(Exits(*Items(all)[3]), "Failure/0/5/0 Success/0/6/0");
    // A kind outside 0 to 2 gives null.
    EXPECT_EQ(ZelGetPagePowerBlocks(0, 3), nullptr);
}

TEST_F(ProgramGroupsTest, PageGroupGrowsWithThePages)
{
    // Forty pages are more than the 29 items a fixed palette group takes. The three-digit numbers
    // make name order the same as number order, so P139 comes last.
    for (int i = 0; i < 40; ++i)
        MakePage(("P" + std::to_string(100 + i)).c_str());
    IconInfoTable* group = ZelGetPagePowerBlocks(0, 1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Items(group).size(), 40u);
    EXPECT_STREQ(Items(group).back()->Name, "P139");
}

TEST_F(ProgramGroupsTest, CustomGroupHasOneGotoPerCustomPowerBlock)
{
    for (const char* name : {"Alpha", "Beta"})
        ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, name, m_pProgram, nullptr), 0);
    IconInfoTable* group = ZelGetCustomPowerBlocks(m_pProgram->GetHandle());
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->Name, "Custom PowerBlocks");
    EXPECT_STREQ(group->Bitmap, "Custom");
    std::vector<const PowerBlockInfo*> items = Items(group);
    ASSERT_EQ(items.size(), 2u);
    // In list order: the newest first.
    EXPECT_STREQ(items[0]->Name, "Beta");
    EXPECT_STREQ(items[1]->Name, "Alpha");
    EXPECT_EQ(items[0]->BlockType, CUSTOM_BLOCK_TYPE);
    EXPECT_STREQ(items[0]->Bitmap, "Custom");
    // A custom block offers a single exit, and it carries the first plain number.
    EXPECT_EQ(Exits(*items[0]), "Goto/0/5/0");
    // A handle that belongs to no program gives null, unlike 0, which means the current one.
    EXPECT_EQ(ZelGetCustomPowerBlocks(0xDEAD), nullptr);
}

TEST_F(ProgramGroupsTest, LibraryGroupHoldsTheLibrarysHiddenPages)
{
    // A page belongs to the library if its name starts with the library's name up to and including
    // the dot, so LIBX.Y stays out of LIB.RLL.
    for (const char* name : {"LIB.Start", "LIB.Other", "LIB.Local", "OTHER.X", "LIBX.Y"}) {
        Symbol* page = PageWith(name, {"Done"});
        page->Invisible = 1;
        if (std::strcmp(name, "LIB.Local") == 0)
            page->NotInCode = 1;
    }
    // Has the right prefix but is visible, so it is an ordinary page of the program and not part
    // of the group.
    MakePage("LIB.Shown");
    IconInfoTable* group = ZelGetRLLPagePowerBlocks(0, "LIB.RLL");
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->Name, "LIB.RLL");
    EXPECT_STREQ(group->Bitmap, "RLL");
    EXPECT_EQ(group->SystemGroup, 0);
    std::vector<const PowerBlockInfo*> items = Items(group);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_STREQ(items[0]->Name, "LIB.Other");
    EXPECT_STREQ(items[1]->Name, "LIB.Start");
    EXPECT_STREQ(items[1]->Bitmap, "RLL");
    EXPECT_EQ(Exits(*items[1]), "Done/0/5/0");
}

// Each program keeps the library groups it was given: another program's
// asking for the same library leaves them, and they go with their program.
TEST_F(ProgramGroupsTest, LibraryGroupsBelongToTheirProgram)
{
    PageWith("LIB.Start", {"Done"})->Invisible = 1;
    IconInfoTable* mine = ZelGetRLLPagePowerBlocks(m_pProgram->GetHandle(), "LIB.RLL");
    ASSERT_NE(mine, nullptr);
    TProgram* pOther = new TProgram(nullptr, nullptr, g_Model.pModelModule);
    ASSERT_TRUE(pOther->IsValid());
    IconInfoTable* theirs = ZelGetRLLPagePowerBlocks(pOther->GetHandle(), "LIB.RLL");
    ASSERT_NE(theirs, nullptr);
    // The other program has no such pages. It still gets a group, an empty one, and keeps it in
    // its own table.
    EXPECT_TRUE(Items(theirs).empty());
    EXPECT_EQ(pOther->m_rllGroups.size(), 1u);
    delete pOther;
    // The second program may have become the current one, so the fixture's program is made current
    // again for the rest of the test and the teardown.
    SetCurrentProgram(m_pProgram);
    // Reads the first group after the other program is gone; it would be lost if the two shared
    // one record for the library.
    EXPECT_STREQ(mine->Name, "LIB.RLL");
    ASSERT_EQ(Items(mine).size(), 1u);
    EXPECT_STREQ(Items(mine)[0]->Name, "LIB.Start");
    EXPECT_EQ(m_pProgram->m_rllGroups.at("LIB.RLL"), mine);
}

// ---- Definitions by server version ----

TEST(ServerVersionTest, FirstNumberChoosesTheFormat)
{
    // The first number in the text is read as a whole. 1.0 to 1.06 give 5.06 and 1.07 gives 6.07,
    // while 1.1 counts as later than both and gives 8.03. 11.0 and 21.05 must not be taken for the
    // 1.0 and 1.05 inside them. A text without a number, an empty one or null gives 8.03.
    struct Case {
        const char* text;
        float version;
    } cases[] = {
        {"Server 1.07.2", 6.07f}, {"2.01", 8.03f}, {"0.9", 8.03f},   {"1.0", 5.06f},  {"1.06", 5.06f},
        {"1.07", 6.07f},          {"11.0", 8.03f}, {"21.05", 8.03f}, {"1.1", 8.03f},  {"", 8.03f},
        {"Version 2", 8.03f},     {nullptr, 8.03f}, {"v1.00 build 3", 5.06f},
    };
    for (const Case& c : cases) {
        // Null is replaced by a word, since a null pointer cannot be traced as text.
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        EXPECT_EQ(ServerFileVersion(c.text), c.version);
    }
}

class DefinitionsTest : public testing::Test {
protected:
    // The definitions are changed in a table shared by the whole test program, so later tests
    // would otherwise see the older variants.
    void TearDown() override { ResetTargetVersion(); }
};

TEST_F(DefinitionsTest, OlderServerGetsTheVariantsAndACurrentOneTheCurrentDefinitions)
{
    // Read before the first update, while the table still holds the current definitions to compare
    // with later.
    const uint16_t current = BlockTypeTable[405].FieldTableId;
    const char* dialog = BlockTypeTable[405].DialogName;
    // No update has been made yet, so there is no target version.
    EXPECT_EQ(GetTargetVersion(), 0.0f);

    ZelUpdatePowerblockDefinitions("1.06");
    EXPECT_EQ(GetTargetMode(), TARGET_MODE_OLDER);
    EXPECT_EQ(GetTargetVersion(), 5.06f);
    EXPECT_EQ(BlockTypeTable[405].FieldTableId, 10294);
    EXPECT_EQ(BlockTypeTable[402].FieldTableId, 10297);
    EXPECT_EQ(BlockTypeTable[411].FieldTableId, 10295);
    EXPECT_EQ(BlockTypeTable[413].FieldTableId, 10296);
    EXPECT_EQ(BlockTypeTable[393].FieldTableId, 10271);

    // No variant is as late as 6.07: the current definitions serve it.
    ZelUpdatePowerblockDefinitions("1.07");
    EXPECT_EQ(GetTargetMode(), TARGET_MODE_OLDER);
    EXPECT_EQ(GetTargetVersion(), 6.07f);
    EXPECT_EQ(BlockTypeTable[405].FieldTableId, current);

    // Goes back to an older server first, so that the checks below prove the current values were
    // restored and not merely left alone.
    ZelUpdatePowerblockDefinitions("1.0");
    ZelUpdatePowerblockDefinitions("2.0");
    EXPECT_EQ(GetTargetMode(), TARGET_MODE_CURRENT);
    EXPECT_EQ(GetTargetVersion(), 8.03f);
    EXPECT_EQ(BlockTypeTable[405].FieldTableId, current);
    EXPECT_STREQ(BlockTypeTable[405].DialogName, dialog);
}

// Every item a palette offers, for every server the definitions adapt to,
// is a block that can be made on a page of its own.
class PaletteWalkTest : public BlockTest {
protected:
    void TearDown() override
    {
        ResetTargetVersion();
        // The override replaces the base teardown, so that has to be called here or the fixture's
        // program would not be cleaned up.
        BlockTest::TearDown();
    }
};

TEST_F(PaletteWalkTest, EveryItemOfEveryGroupCanBeMade)
{
    ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    int pages = 0;
    // One server for each outcome: current definitions, an older version without variants of its
    // own, and one with variants.
    for (const char* server : {"2.0", "1.07", "1.06"}) {
        ZelUpdatePowerblockDefinitions(server);
        for (int old = 0; old <= 1; ++old) {
            IconInfoTable* table[ZEL_PALETTE_GROUP_SLOTS];
            ASSERT_EQ(ZelGetPowerBlockList(table, old), 0);
            // The list ends at the first null slot, so the old palette, which has no groups, adds
            // no items.
            for (int g = 0; table[g] != nullptr; ++g) {
                for (const PowerBlockInfo* item : Items(table[g])) {
                    SCOPED_TRACE(testing::Message() << "server " << server << ", group " << table[g]->Name
                                                    << ", type " << item->BlockType << " " << item->Name);
                    const std::string page = "P" + std::to_string(++pages);
                    // A new page for each item. The blocks share the name Item, and the page part
                    // keeps them apart.
                    ASSERT_NE(ZelCreatePage(page.c_str(), 1, 0), 0u);
                    // Made anew for each item, so a message box is reported under the item that
                    // caused it.
                    qvtest::DialogDriver driver;
                    int error = 0;
                    const ZelHandleType block = ZelCreatePowerBlock(item->BlockType, "Item", &error, nullptr);
                    EXPECT_NE(block, 0u);
                    for (const auto& box : driver.Records())
                        ADD_FAILURE() << "a box: " << box.text;
                    // Found by its full name, which shows that the block landed on the page just
                    // made and has the type the palette promised.
                    EXPECT_EQ(ZelGetPBType(ZelFindSymbol((page + "$Item").c_str())), item->BlockType);
                }
            }
        }
    }
    // Without this the test would pass even if the palettes were empty and nothing had been tried.
    EXPECT_GT(pages, 0);
}

}  // namespace
