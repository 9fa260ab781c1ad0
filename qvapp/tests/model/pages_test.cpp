// Page parameter tables, the calls that follow them, page exit tables, page
// renames in block names, and clearing a program with pages and calls.
#include <cstring>
#include <string>
#include <vector>

#include "blocktest.h"
#include "model/handles.h"

namespace {

// Checks how superblock calls keep step with the parameter table of the page they call, and how
// blocks and whole programs let go of what they hold. A page table is opened with InitPageParmEdit
// and then changed entry by entry. A call keeps its values in slots of 18 bytes starting at offset
// 80, and a slot's place follows its entry's place in the table, so an edit has to move slots
// without upsetting the symbols' reference counts. Later fixtures cover releasing single blocks
// and building tables while a program is read.
class PageTest : public modeltest::BlockTest {
protected:
    std::vector<std::string> Names(const VerifyField* table)
    {
        std::vector<std::string> names;
        for (int i = 0; table[i].Name[0] != '\0'; ++i)
            names.push_back(table[i].Name);
        return names;
    }
};

// Type -1 makes an entry an exit, and the other types used here make parameters. The entries are
// added in the order B, A, Z, C, so A has to be inserted in front of B and C in front of Z.
TEST_F(PageTest, ParametersComeFirstThenExitsEachInNameOrder)
{
    Symbol* page = MakePage("Sub");
    PowerBlockData* call = MakeBlock("Call", SUPERBLOCK_TYPE, "Sub");
    Symbol* b = Add("Bvalue");
    PageParmEdit edit{};
    InitPageParmEdit(&edit, page);
    EXPECT_EQ(CountPageParameters(&edit), 0);
    EXPECT_EQ(CountPageExits(&edit), 0);
    // A page without entries points at one table shared by such pages, so code must not write into
    // a table before an addition has replaced it.
    EXPECT_EQ(edit.table, SharedEmptyPageTable());

    ASSERT_EQ(AddPageParameter(&edit, "B", 3, 0, 0, m_pProgram), 0);
    EXPECT_NE(edit.table, SharedEmptyPageTable()) << "the first addition gives the page a table of its own";
    // Bound only once B is in the table, because index 0 in the next call means the entry at that
    // place.
    EntryControl c = Bind(call);
    ASSERT_EQ(SetEntryText(&c, 0, "Bvalue"), 1);
    // The filled slot counts as one reference. Moving the slot must leave this count alone, and
    // releasing the call must bring it back to 0.
    EXPECT_EQ(b->RefCnt, 1);

    ASSERT_EQ(AddPageParameter(&edit, "A", 6, 20, 0, m_pProgram), 0);
    ASSERT_EQ(AddPageParameter(&edit, "Z", -1, 0, 0, m_pProgram), 0);
    ASSERT_EQ(AddPageParameter(&edit, "C", -1, 0, 0, m_pProgram), 0);
    const VerifyField* t = FindPageParameterTable("Sub", m_pProgram);
    // Looking the page up by name gives the very table the edit holds, so a change that replaces
    // the table must reach both the page and the edit.
    ASSERT_EQ(t, edit.table);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"A", "B", "C", "Z"}));
    // The four offsets are 80, 98, 116 and 134. B started at 80 and was pushed to 98 by A, so
    // offsets have to be worked out again after an insertion.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t[i].FieldOffset, 80 + 18 * i);
    EXPECT_EQ(t[0].Allowed1, 0x100040u);
    EXPECT_EQ(t[0].StrSize, 20);
    EXPECT_EQ(t[1].Allowed1, 0x8003Eu);
    EXPECT_EQ(t[2].GotoStrs, t[2].Name) << "an exit is labelled by its name";
    EXPECT_EQ(t[3].Allowed2, 4u);
    EXPECT_EQ(CountPageParameters(&edit), 2);
    EXPECT_EQ(CountPageExits(&edit), 2);

    // B's value moved with it from slot 0 to slot 1.
    EXPECT_EQ(SlotSymbol(SlotAt(call, 80 + 18)), b);
    // The place given to A must be empty. A handle left behind here would make two slots name
    // Bvalue while only one reference is counted.
    EXPECT_EQ(SlotAt(call, 80)->SymbolPtr, 0u);

    // The error tells what already holds the name: -179 for the exit Z, -180 for the parameter B.
    // A rename or removal of Q, which is not in the table, gives -180 as well.
    EXPECT_EQ(AddPageParameter(&edit, "Z", -1, 0, 0, m_pProgram), -179);
    EXPECT_EQ(AddPageParameter(&edit, "B", 2, 0, 0, m_pProgram), -180);
    EXPECT_EQ(RenamePageParameter(&edit, "A", "Z", m_pProgram), -179);
    EXPECT_EQ(RenamePageParameter(&edit, "A", "B", m_pProgram), -180);
    EXPECT_EQ(RenamePageParameter(&edit, "Q", "R", m_pProgram), -180);
    EXPECT_EQ(RemovePageParameter(&edit, "Q", m_pProgram), -180);

    int size = 0, entries = 0, checks = 0, lists = 0;
    CountFieldKinds(t, &size, &entries, &checks, &lists);
    // Four entries plus the closing entry with the empty name, which the size includes and the
    // entry count does not.
    EXPECT_EQ(size, 5 * static_cast<int>(sizeof(VerifyField)));
    EXPECT_EQ(entries, 4);
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(lists, 0);
    ReleasePowerBlock(call, m_pProgram);
    EXPECT_EQ(b->RefCnt, 0);
}

TEST_F(PageTest, RemovingAParameterReleasesWhatCallersHeldThere)
{
    Symbol* page = MakePage("Sub");
    PageParmEdit edit{};
    InitPageParmEdit(&edit, page);
    ASSERT_EQ(AddPageParameter(&edit, "A", 3, 0, 0, m_pProgram), 0);
    ASSERT_EQ(AddPageParameter(&edit, "B", 3, 0, 0, m_pProgram), 0);
    Symbol* x = Add("X");
    Symbol* y = Add("Y");
    // Two calls of the same page, because an edit has to find and adjust each call, not just the
    // first.
    std::vector<PowerBlockData*> calls = {MakeBlock("Call1", SUPERBLOCK_TYPE, "Sub"),
                                          MakeBlock("Call2", SUPERBLOCK_TYPE, "Sub")};
    for (PowerBlockData* call : calls) {
        EntryControl c = Bind(call);
        SetEntryText(&c, 0, "X");
        SetEntryText(&c, 1, "Y");
    }
    // One reference from slot 0 of each call.
    EXPECT_EQ(x->RefCnt, 2);
    // Removing entry 0 must drop the reference each call holds there before the later slots move
    // down over it; otherwise X would stay counted with no slot naming it.
    ASSERT_EQ(RemovePageParameter(&edit, "A", m_pProgram), 0);
    EXPECT_EQ(x->RefCnt, 0);
    for (PowerBlockData* call : calls) {
        EXPECT_EQ(SlotSymbol(SlotAt(call, 80)), y) << "B's value moved down to slot 0";
        // The slot Y moved out of is emptied, so that Y is not given back twice when the call is
        // released.
        EXPECT_EQ(SlotAt(call, 98)->SymbolPtr, 0u);
    }
    EXPECT_EQ(Names(edit.table), (std::vector<std::string>{"B"}));

    // A renamed parameter takes its callers' values to its new place.
    ASSERT_EQ(AddPageParameter(&edit, "C", 3, 0, 0, m_pProgram), 0);
    // The table goes from B, C to C, D: the renamed entry sorts behind C, so Y has to travel from
    // offset 80 to 98 in both calls.
    ASSERT_EQ(RenamePageParameter(&edit, "B", "D", m_pProgram), 0);
    EXPECT_EQ(Names(edit.table), (std::vector<std::string>{"C", "D"}));
    for (PowerBlockData* call : calls)
        EXPECT_EQ(SlotSymbol(SlotAt(call, 98)), y);
    for (PowerBlockData* call : calls)
        ReleasePowerBlock(call, m_pProgram);
    // Both calls gave back exactly one reference, which shows that the moves neither added nor
    // lost any.
    EXPECT_EQ(y->RefCnt, 0);
}

TEST_F(PageTest, TheLastSlotGivesItsReferenceBackWhenPushedOut)
{
    Symbol* page = MakePage("Sub");
    PageParmEdit edit{};
    InitPageParmEdit(&edit, page);
    PowerBlockData* call = MakeBlock("Call", SUPERBLOCK_TYPE, "Sub");
    Symbol* x = Add("X");
    // The last slot is filled by hand, since the page has no parameter that reaches so far.
    SymbolRef* last = SlotAt(call, 80 + 18 * (SUPERBLOCK_SLOT_COUNT - 1));
    last->SymbolPtr = HandleOfSymbol(x, m_pProgram);
    // Writing the handle into the slot counts nothing by itself, so the reference is added here;
    // without it the count could not fall back to 0 below.
    AdjustSymbolRefCount(last, 1, m_pProgram);
    // Inserting an entry at place 0 moves the slots up by one. The last one has nowhere to go, so
    // its reference must be given back.
    ASSERT_EQ(AddPageParameter(&edit, "A", 3, 0, 0, m_pProgram), 0);
    EXPECT_EQ(x->RefCnt, 0);
    EXPECT_EQ(last->SymbolPtr, 0u);
    ReleasePowerBlock(call, m_pProgram);
}

TEST_F(PageTest, ExitTablesOfCalledPages)
{
    struct Row {
        const char* page;
        int type;
        std::vector<std::string> exits;
        // Listed in the table's name order, not in the order of the exits beside them. Verify
        // sorts to Failure, Success and so gives 101, 100: on a verification page these two names
        // keep their own codes, and another name gets 102. On an ordinary page the codes count up
        // from 100 by name, so One is 100 and Two is 101.
        std::vector<int> codes;
    } rows[] = {
        {"Verify", TYPE_VERIFY_PAGE, {"Success", "Failure"}, {101, 100}},
        {"Verify2", TYPE_VERIFY_PAGE, {"Other"}, {102}},
        {"Sub", TYPE_PAGE, {"Two", "One"}, {100, 101}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        Symbol* page = MakePage(row.page, row.type);
        PageParmEdit edit{};
        InitPageParmEdit(&edit, page);
        // Takes table entry 0, so the page's own exits start at entry 1 and can be told from the
        // common ones, whose field index is 0.
        AddPageParameter(&edit, "Param", 3, 0, 0, m_pProgram);
        for (const std::string& exit : row.exits)
            ASSERT_EQ(AddPageParameter(&edit, exit.c_str(), -1, 0, 0, m_pProgram), 0);
        const ExitTableEntry* list = GetPageExitTable(row.page, m_pProgram);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list[0].FieldIndex, EXIT_LIST_END) << "no arguments";
        // Position 0 holds the mark that ends the empty argument list. With one parameter in front
        // of the exits, n is both the position in this list and the entry's index in the page
        // table.
        size_t n = 1;
        for (int code : row.codes) {
            EXPECT_EQ(list[n].Kind, code);
            EXPECT_EQ(list[n].FieldIndex, static_cast<int>(n)) << "after the one parameter";
            ++n;
        }
        // These follow the page's own exits in this fixed order, for both kinds of page.
        for (int common : {-1, -3, -2, -10, -30, -31, -278}) {
            EXPECT_EQ(list[n].Kind, common);
            EXPECT_EQ(list[n].FieldIndex, 0);
            ++n;
        }
        EXPECT_EQ(list[n].FieldIndex, EXIT_LIST_END);
    }

    PowerBlockData* call = MakeBlock("Call", SUPERBLOCK_TYPE, "Sub");
    // Pointers are compared: a call uses the tables of its page and not copies, so an edit of the
    // page shows in the call.
    EXPECT_EQ(GetBlockExitTable(SUPERBLOCK_TYPE, call, m_pProgram), GetPageExitTable("Sub", m_pProgram));
    EXPECT_EQ(GetBlockVerifyTable(SUPERBLOCK_TYPE, call, m_pProgram), FindPageParameterTable("Sub", m_pProgram));
    PowerBlockData* custom = MakeBlock("Custom", CUSTOM_BLOCK_TYPE, "Mine");
    // A custom block has no exit table, yet its verify table still holds one exit, followed by the
    // closing entry.
    EXPECT_EQ(GetBlockExitTable(CUSTOM_BLOCK_TYPE, custom, m_pProgram), nullptr);
    const VerifyField* customTable = GetBlockVerifyTable(CUSTOM_BLOCK_TYPE, custom, m_pProgram);
    ASSERT_NE(customTable, nullptr);
    EXPECT_STREQ(customTable[0].Name, "Goto");
    EXPECT_STREQ(customTable[0].GotoStrs, "Goto");
    EXPECT_EQ(customTable[0].FieldOffset, 24);
    EXPECT_EQ(customTable[1].Name[0], '\0');
    ReleasePowerBlock(call, m_pProgram);
    ReleasePowerBlock(custom, m_pProgram);
}

TEST_F(PageTest, RenamingAPageRenamesItsBlocksAndCalls)
{
    PowerBlockData* start = MakeBlock("P$Start", 142);
    // Also begins with P, so the rename must compare the whole page part before the dollar sign
    // and not just a prefix.
    PowerBlockData* other = MakeBlock("PX$Start", 142);
    PowerBlockData* call = MakeBlock("Caller", SUPERBLOCK_TYPE, "P");
    for (const char* name : {"P$Start", "PX$Start", "Caller"}) {
        // Lives for one pass of the loop and covers both the lookup by name and the rename.
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        RenamePageInBlock(FindSymbol(name, TYPE_POWERBLOCK, m_pProgram), "P", "Q", m_pProgram);
    }
    EXPECT_STREQ(start->Name, "Q$Start");
    EXPECT_STREQ(other->Name, "PX$Start");
    // A superblock call names its page in the block comment, so the rename has to change that text
    // too.
    EXPECT_STREQ(GetBlockComment(call), "Q");
}

TEST_F(PageTest, ClearingAProgramWithPagesAndCallsLeavesNothingBehind)
{
    ClearProgram(m_pProgram);  // without the system variables, to count from nothing
    // Counted after a first clear, so both counts describe a program in the same cleared state.
    const size_t before = LiveHandleCount();
    {
        Symbol* page = MakePage("Sub");
        PageParmEdit edit{};
        InitPageParmEdit(&edit, page);
        ASSERT_EQ(AddPageParameter(&edit, "Count", 3, 0, 0, m_pProgram), 0);
        ASSERT_EQ(AddPageParameter(&edit, "Done", -1, 0, 0, m_pProgram), 0);
        Add("Value");
        MakeBlock("Target", 408);
        for (const char* name : {"Call1", "Call2"}) {
            PowerBlockData* call = MakeBlock(name, SUPERBLOCK_TYPE, "Sub");
            EntryControl c = Bind(call);
            ASSERT_EQ(SetEntryText(&c, 0, "Value"), 1);
            // Entry 1 is the exit Done, so its text names a block to go to and not a value.
            ASSERT_EQ(SetEntryText(&c, 1, "Target"), 1);
            EntryControl own = Bind(call);
            // Each call now has a table of its own besides the page's, and the clear must give
            // back both sorts.
            ASSERT_EQ(MakeOwnVerifyTable(&own), 1);
        }
        PowerBlockData* transfer = MakeBlock("Transfer", 394);
        EntryControl c = Bind(transfer);
        ASSERT_EQ(ApplyFieldDefaults(&c), 1);
        ASSERT_EQ(SetEntryText(&c, 1, "'4000"), 1);
    }
    // The pointers made in the block above are out of scope by now, which matters because the
    // clear destroys what they led to.
    ASSERT_EQ(ClearProgram(m_pProgram), 0);
    EXPECT_EQ(m_pProgram->m_nBlockCount, 0);
    for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
        EXPECT_EQ(*m_pProgram->GetTypeRoot(t), nullptr) << t;
    EXPECT_EQ(LiveHandleCount(), before) << "every block, constant, text, table and node handle given back";
}

}  // namespace

namespace {

class BlockReleaseTest : public modeltest::BlockTest {};

TEST_F(BlockReleaseTest, ADeletedBlockIsNoLongerATarget)
{
    PowerBlockData* target = MakeBlock("Target", 408);
    PowerBlockData* from = MakeBlock("From", 394);
    Symbol* targetSymbol = FindSymbol("Target", TYPE_POWERBLOCK, m_pProgram);
    ASSERT_EQ(ConnectExit("Target", 0, from, m_pProgram), 0);
    // The connected exit is the one reference to the target.
    ASSERT_EQ(targetSymbol->RefCnt, 1);
    const int blocks = m_pProgram->m_nBlockCount;
    ReleasePowerBlock(target, m_pProgram);
    // The symbol outlives its block: it is marked deleted and loses its Variable, so it can still
    // be read here, while the pointer to the block itself must not be used any more.
    EXPECT_EQ(targetSymbol->RefCnt, 0);
    EXPECT_EQ(targetSymbol->Deleted, 1);
    EXPECT_EQ(targetSymbol->Variable, nullptr);
    EXPECT_EQ(m_pProgram->m_nBlockCount, blocks - 1);
    EntryControl c = Bind(from);
    EXPECT_EQ(FieldSlot(from, c.table[2])->SymbolPtr, 0u) << "the exit that led to it is cleared";
    ReleasePowerBlock(from, m_pProgram);
}

TEST_F(BlockReleaseTest, ACustomCallEndsItsUseOfTheCustomPowerBlock)
{
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Billing", m_pProgram, nullptr), 0);
    // Counts one use of the name. While a use is left, removal is refused with -170; releasing the
    // call ends the use and the same removal gives 0.
    ASSERT_EQ(UseCustomBlockName(m_pProgram->m_pCustomNames, "Billing"), 0);
    PowerBlockData* call = MakeBlock("Bill", CUSTOM_BLOCK_TYPE, "Billing");
    EXPECT_EQ(RemoveCustomBlockName(&m_pProgram->m_pCustomNames, "Billing"), -170);
    const bool wasCheck = m_pProgram->m_bPageCheck;
    ReleasePowerBlock(call, m_pProgram);
    EXPECT_EQ(m_pProgram->m_bPageCheck, wasCheck) << "the page check is as it was";
    EXPECT_EQ(RemoveCustomBlockName(&m_pProgram->m_pCustomNames, "Billing"), 0);
}

}  // namespace

namespace {

class PageRebuildTest : public modeltest::BlockTest {};

// A table rebuilt while a program is read moves no slots and tells nobody.
TEST_F(PageRebuildTest, SlotModeTwoIsSilent)
{
    modeltest::MessageSink sink;
    const UINT was = g_Model.nNotifyMessage;
    g_Model.nNotifyMessage = WM_USER + 31;
    m_pProgram->m_hWnd = sink.Handle();
    Symbol* page = MakePage("Sub");
    PowerBlockData* call = MakeBlock("Call", SUPERBLOCK_TYPE, "Sub");
    Symbol* x = Add("X");
    // The handle is stored without counting a reference, which is enough to see whether the slot
    // moves.
    SlotAt(call, 80)->SymbolPtr = HandleOfSymbol(x, m_pProgram);
    // Drops what the setup may have sent, so that the check below sees messages from the addition
    // alone.
    sink.Clear();
    PageParmEdit edit{};
    InitPageParmEdit(&edit, page);
    // The 2 is the slot mode. With mode 0 a new entry at place 0 would push the value in slot 0 to
    // slot 1.
    ASSERT_EQ(AddPageParameter(&edit, "Done", -1, 0, 2, m_pProgram), 0);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(SlotSymbol(SlotAt(call, 80)), x) << "the slot stays where it is";
    // Emptied by hand, because releasing the call would otherwise give back a reference that was
    // never counted.
    SlotAt(call, 80)->SymbolPtr = 0;
    // The sink ends with this function, before the fixture is torn down, so the program must let
    // go of its window first.
    m_pProgram->m_hWnd = nullptr;
    g_Model.nNotifyMessage = was;
}

// A reader adds a page's entries in one go: the table must be the one that
// adding them one by one gives, in every order, with names repeated.
TEST_F(PageRebuildTest, EntriesAddedTogetherMakeTheTableOfAddingThemOneByOne)
{
    struct Entry {
        const char* name;
        int type;
        int size;
    };
    // Done and Total come twice, and other names differ only in case. The first of two equal names
    // stays: Total keeps type 3 in this order and type 2 when reversed.
    const std::vector<Entry> given = {{"Total", 3, 0},   {"Done", -1, 0},  {"name", 6, 20},  {"Name", 6, 30},
                                      {"Failed", -1, 0}, {"a_b", 3, 0},    {"Done", -1, 0},  {"total", 5, 0},
                                      {"Ab", 3, 0},      {"Total", 2, 0},  {"Busy", -1, 0},  {"x1", 53, 0}};
    std::vector<Entry> reversed(given.rbegin(), given.rend());
    struct Row {
        const char* label;
        const std::vector<Entry>* entries;
        int before;  // entries added one by one first
    } rows[] = {{"given", &given, 0}, {"reversed", &reversed, 0}, {"two first", &given, 2}};
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Fresh page names for each row, so both tables start out empty.
        const std::string one = "One" + std::to_string(n);
        const std::string all = "All" + std::to_string(n++);
        PageParmEdit single{}, together{};
        InitPageParmEdit(&single, MakePage(one.c_str()));
        InitPageParmEdit(&together, MakePage(all.c_str()));
        std::vector<PageEntryToAdd> rest;
        for (size_t i = 0; i < row.entries->size(); ++i) {
            const Entry& e = (*row.entries)[i];
            // The result is not checked, since repeated names are refused here. The first two
            // entries differ, so the matching call for the other page can be asserted.
            AddPageParameter(&single, e.name, e.type, e.size, 2, m_pProgram);
            if (static_cast<int>(i) < row.before) {
                ASSERT_EQ(AddPageParameter(&together, e.name, e.type, e.size, 2, m_pProgram), 0);
            } else {
                rest.push_back({e.name, e.type, e.size});
            }
        }
        // Repeated names inside the batch are passed over and do not make the whole call fail.
        ASSERT_EQ(AddPageEntries(&together, rest, m_pProgram), 0);
        const VerifyField* a = single.table;
        const VerifyField* b = together.table;
        const int count = CountVerifyFields(a);
        ASSERT_EQ(CountVerifyFields(b), count);
        // Runs up to and including count, so the closing entries are compared as well.
        for (int i = 0; i <= count; ++i) {
            SCOPED_TRACE(a[i].Name);
            EXPECT_STREQ(a[i].Name, b[i].Name);
            EXPECT_EQ(a[i].ScalarType, b[i].ScalarType);
            EXPECT_EQ(a[i].StrSize, b[i].StrSize);
            EXPECT_EQ(a[i].FieldOffset, b[i].FieldOffset);
            EXPECT_EQ(a[i].GotoStrs != nullptr, b[i].GotoStrs != nullptr);
            if (b[i].GotoStrs != nullptr) {
                // The label points into its own record, so building or sorting the table by
                // copying records must set it again, or it would point at another entry or at old
                // memory.
                EXPECT_EQ(b[i].GotoStrs, b[i].Name) << "an exit is labelled by its own entry's name";
            }
        }
        // Done, Failed and Busy; the second Done adds none.
        EXPECT_EQ(CountPageExits(&together), 3);
    }
}

}  // namespace
