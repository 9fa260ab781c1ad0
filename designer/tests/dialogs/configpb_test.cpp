// The block description dialog over a block of the real model: the lines it
// lists, its four actions and the double click with their messages, and
// what OK and Cancel leave in the block.
#include <gmock/gmock.h>
#include <bwcc/bwcc.h>
#include <qvtest/screenshot.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/configpb.h"
#include "dlgtest.h"
#include "filefixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Tells the dialog from the message boxes it raises: Run and the screenshot test answer a record
// with any other caption with OK, and Boxes leaves out records with this one.
const char kConfigureCaption[] = "Block Description";
// The model's labels of the Announcement block's exits 0 and 1, which the
// members of group 3 are, so that their gotos reach the model.
const char kA[] = "1-9 (Menu key)";
const char kB[] = "0 (Attendant)";

// Compared whole with the texts of the boxes shown, so these must match the dialog's strings
// letter for letter.
const char kMsg10[] = "Only groups can be expanded.";
const char kMsg11[] = "Only groups can be collapsed.";
const char kMsg12[] = "A group may only be collapsed if all of its member gotos are connected to the same PowerBlock.";
const char kMsg13[] = "Expanded groups cannot be hidded.";

// Two plain outputs, group 3 (G with A and B), group 4 (H with H1), an
// excluded output and group 5, which is never listed.
PowerBlockInfo Definition()
{
    // Zeroed first, so that whatever is not set below reads as zero.
    PowerBlockInfo info = {};
    info.Name = info.Label = "Grouped";
    info.Bitmap = "ANNOUNCE";
    info.BlockType = 393;
    // Must equal the number of entries filled in below, as SyncConnectors walks that many.
    info.ExitCount = 10;
    // The third value is the exit's number, by which shownOutputs and expandedGroups are asked; it
    // is not the index. The fourth is the group, 0 for a plain output. Extra is index 6 but bit
    // 11, and the expansion of group 3 is kept under the number of its head G, 6.
    info.Exits[0] = {"Done", 8, 5, 0};
    info.Exits[1] = {"G", ZEL_EXIT_CLASS, 6, 3};
    info.Exits[2] = {kA, 8, 7, 3};
    info.Exits[3] = {kB, 8, 8, 3};
    info.Exits[4] = {"H", ZEL_EXIT_CLASS, 9, 4};
    info.Exits[5] = {"H1", 0, 10, 4};
    // Defined after both groups yet expected ahead of them in the list, which shows that the list
    // does not simply follow the definition.
    info.Exits[6] = {"Extra", 0, 11, 0};
    info.Exits[7] = {"Excluded", ZEL_EXIT_HIDDEN, 12, 0};
    info.Exits[8] = {"Far", ZEL_EXIT_CLASS, 13, 5};
    info.Exits[9] = {"Far1", 0, 14, 5};
    return info;
}

// One list line: the name, a tab and the state. Actions find a line by this whole text, so the
// state given must be the one shown when the action runs; a group is sought as "Expanded" once an
// earlier step has expanded it.
std::string L(const std::string& name, const std::string& view) { return name + "\t" + view; }

using dlgtest::Action;
using dlgtest::Click;

Action Select(std::vector<std::string> lines) { return dlgtest::SelectIn(IDC_CONFIGUREPB_LIST, std::move(lines)); }
Action DoubleClick(const std::string& line) { return dlgtest::DoubleClickIn(IDC_CONFIGUREPB_LIST, line); }

// The connectors show what the visible set says, as after a load.
void SyncConnectors(PowerBlock& block)
{
    // Connectors go by index and bits by exit number, so connector 6 (Extra) takes its state from
    // bit 11. To be called after a test has changed the sets itself, or Shown and the sets could
    // disagree.
    const PowerBlockInfo* pInfo = block.GetInfo();
    for (int i = 0; i < pInfo->ExitCount; ++i)
        static_cast<GotoBlock&>(block.GetGotoBlocks()[i]).shown = block.shownOutputs.Test(pInfo->Exits[i].Number) ? 1 : 0;
}

}  // namespace

// Gives each test a program whose main page holds one block made from Definition. A test brings
// the block into a state, calls Run with the steps to take on the dialog, and then looks at the
// lines, the boxes and the block.
class ConfigureTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // Registers the Borland control classes for this instance before any test opens the
        // dialog.
        BWCCRegister(GetModuleHandleA(nullptr));
        NewProgram();
        main = program->GetMainPage();
        main->Activate();
        int error = 0;
        // The model's block comes first, because the designer's block is built around its handle
        // and carries the same name. The call names no page, so the main page is activated before
        // it.
        const ZelHandleType h = ZelCreatePowerBlock(393, "Grouped", &error, nullptr);
        ASSERT_NE(h, 0u);
        block = new PowerBlock(main, "Grouped", &info, nullptr, 300, 100, &error, h, 0, nullptr);
        main->AddPowerBlock(block);
        // Adding the block is not to count as a change: what IsModified says later has to come
        // from the dialog.
        program->ClearModified();
    }

    // Runs the dialog over the block: the actions, then the button; the
    // list's lines before and after the actions are kept; boxes get OK.
    int Run(const std::vector<Action>& actions, int button = IDCANCEL)
    {
        // A test may call Run once per row, so nothing of an earlier run may stay behind in the
        // lines, the box records or the shell's updates.
        before.clear();
        after.clear();
        driver.Clear();
        shell->updates.clear();
        // Set before Execute, which returns only when the dialog has ended; all the steps
        // therefore run inside this handler.
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) -> int {
            // A box raised by an action comes to this same handler while the loop below is still
            // in that action, so it is answered here without touching the kept lines.
            if (record.caption != kConfigureCaption)
                return IDOK;
            HWND hList = GetDlgItem(hDlg, IDC_CONFIGUREPB_LIST);
            before = dlgtest::Lines(hList);
            for (const Action& action : actions)
                action(hDlg);
            // Read while the list still exists and before the button takes effect, so the lines
            // show what the actions did even when the dialog is then cancelled.
            after = dlgtest::Lines(hList);
            // Ends the dialog with this button, which is why callers expect Execute to return the
            // same value.
            return button;
        });
        TConfigurePBDialog dialog(nullptr, block);
        return dialog.Execute();
    }
    std::vector<std::string> Boxes() const { return dlgtest::BoxTexts(driver.Records(), kConfigureCaption); }
    // Whether the block shows the output, by its connector.
    bool Shown(int index) const { return static_cast<GotoBlock&>(block->GetGotoBlocks()[index]).shown != 0; }

    // Filled in before SetUp runs, which hands its address to the block.
    PowerBlockInfo info = Definition();
    Page* main = nullptr;
    PowerBlock* block = nullptr;
    std::vector<std::string> before, after;
};

TEST_F(ConfigureTest, ListsPlainOutputsThenEachGroupAheadOfItsMembers)
{
    // Each row's setUp changes the block directly; the dialog is then opened with no actions, so
    // its first list is what is compared.
    const struct Row {
        const char* what;
        std::function<void(PowerBlock&)> setUp;
        std::vector<std::string> lines;
    } rows[] = {
        {"as made: groups collapsed; group 5 and the excluded output never listed",
         [](PowerBlock&) {},
         {L("Done", "Show"), L("Extra", "Show"), L("G", "Collapsed"), L("H", "Collapsed")}},
        {"group 3 expanded, Extra and a member hidden, group 4 collapsed and hidden",
         [](PowerBlock& b) {
             // The bits are exit numbers: 11 is Extra, 8 is the member B and 9 is H, the head of
             // group 4.
             b.ExpandGroup(3);
             b.shownOutputs.Set(11, false);
             b.shownOutputs.Set(8, false);
             b.shownOutputs.Set(9, false);
         },
         {L("Done", "Show"), L("Extra", "Hide"), L("G", "Expanded"), L(kA, "Show"), L(kB, "Hide"),
          L("H", "Collapsed, hidden")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one block, so each starts from reset visibility and rebuilt connectors.
        // SyncConnectors comes last because it copies the bits that setUp has changed.
        block->ResetOutputVisibility();
        block->BuildGotoBlocks();
        row.setUp(*block);
        SyncConnectors(*block);
        EXPECT_EQ(Run({}), IDCANCEL);
        EXPECT_EQ(before, row.lines);
    }
}

// Each row closes the dialog with Cancel and checks the boxes and the list as it stood just
// before. What reaches the block is left to the tests of OK.
TEST_F(ConfigureTest, ActionsOnTheSelectedLines)
{
    // Two different targets on the main page, needed to make the members of group 3 lead apart in
    // one row and together in another.
    PowerBlock* end = main->FindPowerBlock("End");
    PowerBlock* attendant = main->FindPowerBlock("Attendant");
    ASSERT_NE(end, nullptr);
    ASSERT_NE(attendant, nullptr);
    const auto expandBoth = [](PowerBlock& b) {
        b.ExpandGroup(3);
        b.ExpandGroup(4);
    };
    const struct Row {
        const char* what;
        std::function<void(PowerBlock&)> setUp;
        std::vector<Action> actions;
        std::vector<std::string> boxes;
        std::vector<std::string> lines;
    } rows[] = {
        {"hide with two expanded groups: 13 once, the third line hidden",
         expandBoth,
         {Select({L("G", "Expanded"), L("H", "Expanded"), L("Extra", "Show")}), Click(IDC_CONFIGUREPB_HIDE)},
         {kMsg13},
         {L("Done", "Show"), L("Extra", "Hide"), L("G", "Expanded"), L(kA, "Show"), L(kB, "Show"),
          L("H", "Expanded"), L("H1", "Show")}},
        {"collapse a group whose members lead to two blocks: 12, still expanded",
         [&](PowerBlock& b) {
             // A goes to End and B to Attendant, which is what forbids the collapse. The next row
             // sends both to End, so there the group does collapse and the box comes from the
             // plain output Done.
             b.ExpandGroup(3);
             b.Connect(end, kA, false);
             b.Connect(attendant, kB, false);
         },
         {Select({L("G", "Expanded")}), Click(IDC_CONFIGUREPB_COLLAPSE)},
         {kMsg12},
         {L("Done", "Show"), L("Extra", "Show"), L("G", "Expanded"), L(kA, "Show"), L(kB, "Show"),
          L("H", "Collapsed")}},
        {"collapse a group whose members lead to one block, and a plain output: 11",
         [&](PowerBlock& b) {
             b.ExpandGroup(3);
             b.Connect(end, kA, false);
             b.Connect(end, kB, false);
         },
         {Select({L("G", "Expanded"), L("Done", "Show")}), Click(IDC_CONFIGUREPB_COLLAPSE)},
         {kMsg11},
         {L("Done", "Show"), L("Extra", "Show"), L("G", "Collapsed"), L("H", "Collapsed")}},
        {"expand a plain and a collapsed output: 10 once, the group expanded",
         [](PowerBlock&) {},
         {Select({L("Done", "Show"), L("Extra", "Show"), L("H", "Collapsed")}), Click(IDC_CONFIGUREPB_EXPAND)},
         {kMsg10},
         {L("Done", "Show"), L("Extra", "Show"), L("G", "Collapsed"), L("H", "Expanded"), L("H1", "Show")}},
        {"hide a collapsed group and a plain output, then show the group again",
         [](PowerBlock&) {},
         {Select({L("G", "Collapsed"), L("Done", "Show")}), Click(IDC_CONFIGUREPB_HIDE),
          Select({L("G", "Collapsed, hidden")}), Click(IDC_CONFIGUREPB_SHOW)},
         {},
         {L("Done", "Hide"), L("Extra", "Show"), L("G", "Collapsed"), L("H", "Collapsed")}},
        {"double click on a shown output hides it with the other selected lines but an expanded group",
         expandBoth,
         {Select({L("Extra", "Show"), L("H", "Expanded")}), DoubleClick(L("Done", "Show"))},
         {kMsg13},
         {L("Done", "Hide"), L("Extra", "Hide"), L("G", "Expanded"), L(kA, "Show"), L(kB, "Show"),
          L("H", "Expanded"), L("H1", "Show")}},
        {"double click on a hidden output shows it",
         [](PowerBlock& b) { b.shownOutputs.Set(11, false); },
         {DoubleClick(L("Extra", "Hide"))},
         {},
         {L("Done", "Show"), L("Extra", "Show"), L("G", "Collapsed"), L("H", "Collapsed")}},
        {"double click on a collapsed group expands it, on an expanded one collapses it",
         [](PowerBlock&) {},
         {DoubleClick(L("H", "Collapsed")), DoubleClick(L("G", "Collapsed")), DoubleClick(L("H", "Expanded"))},
         {},
         {L("Done", "Show"), L("Extra", "Show"), L("G", "Expanded"), L(kA, "Show"), L(kB, "Show"),
          L("H", "Collapsed")}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int error = 0;
        // A new block for each row, since gotos connected by one setUp would otherwise still be
        // there for the next. The counter keeps the names apart, from Grouped1 on, and apart from
        // SetUp's Grouped; it also moves each block 60 units down.
        const std::string name = "Grouped" + std::to_string(++n);
        const ZelHandleType h = ZelCreatePowerBlock(393, name.c_str(), &error, nullptr);
        ASSERT_NE(h, 0u);
        block = new PowerBlock(main, name.c_str(), &info, nullptr, 300, 100 + 60 * n, &error, h, 0, nullptr);
        main->AddPowerBlock(block);
        row.setUp(*block);
        SyncConnectors(*block);
        EXPECT_EQ(Run(row.actions), IDCANCEL);
        // The whole list is compared in order, so a message shown once per refused line instead of
        // once per click would fail.
        EXPECT_EQ(Boxes(), row.boxes);
        EXPECT_EQ(after, row.lines);
    }
}

TEST_F(ConfigureTest, OkStoresStatesAndDescriptionAndCancelLeavesTheBlock)
{
    // Longer than the 510 characters expected to be kept, so the last row shows the cut.
    const std::string longText(600, 'd');
    const struct Row {
        const char* what;
        std::vector<Action> actions;
        int button;
        bool changed;
        const char* description;
        // A collapsed group shows its head and not its members, an expanded one the reverse: with
        // G expanded, G is false while A and B are true. H, collapsed and hidden, shows neither
        // itself nor H1.
        std::vector<bool> shown;  // Done, G, A, B, H, H1, Extra
    } rows[] = {
        {"Cancel after changes",
         {Select({L("G", "Collapsed")}), Click(IDC_CONFIGUREPB_EXPAND), Select({L("Extra", "Show")}),
          Click(IDC_CONFIGUREPB_HIDE),
          [](HWND h) { SetDlgItemTextA(h, IDC_CONFIGUREPB_DESCRIPTION, "Not kept"); }},
         IDCANCEL,
         false,
         "Before",
         {true, true, false, false, true, false, true}},
        {"OK with nothing changed still stores the description and redraws",
         {},
         IDOK,
         true,
         "Before",
         {true, true, false, false, true, false, true}},
        {"OK after expanding G, hiding Extra and H, a description of 600 characters",
         {Select({L("G", "Collapsed")}), Click(IDC_CONFIGUREPB_EXPAND), Select({L("Extra", "Show"), L("H", "Collapsed")}),
          Click(IDC_CONFIGUREPB_HIDE),
          [&](HWND h) { SetDlgItemTextA(h, IDC_CONFIGUREPB_DESCRIPTION, longText.c_str()); }},
         IDOK,
         true,
         nullptr,
         {true, false, true, true, false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share the block, so its outputs and description are put back first.
        // ClearModified has to follow these steps, so that only the dialog can set the flag.
        block->ResetOutputVisibility();
        block->BuildGotoBlocks();
        block->SetDescription("Before");
        program->ClearModified();
        EXPECT_EQ(Run(row.actions, row.button), row.button);
        EXPECT_THAT(Boxes(), IsEmpty());
        // A null description in the row stands for the first 510 characters of the long text.
        EXPECT_STREQ(block->GetDescription(), row.description != nullptr ? row.description : longText.substr(0, 510).c_str());
        std::vector<bool> shown;
        // Indexes 0 to 6 only: the excluded output and group 5 behind them are never listed.
        for (int i = 0; i < 7; ++i)
            shown.push_back(Shown(i));
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(program->IsModified(), row.changed);
        // Run has emptied the shell's updates, so these come from the dialog alone. OK must give
        // exactly two, in this order and for this block, even with nothing edited; Cancel must
        // give none.
        std::vector<std::pair<int, int>> updates;
        for (const auto& u : shell->updates) {
            EXPECT_EQ(u.object, static_cast<UIObject*>(block));
            updates.emplace_back(u.code, u.flags);
        }
        if (row.changed)
            EXPECT_THAT(updates, ElementsAre(std::make_pair(3, 2), std::make_pair(4, 2)));
        else
            EXPECT_THAT(updates, IsEmpty());
    }
    // The last OK expanded group 3 in the block's own sets too.
    EXPECT_TRUE(block->expandedGroups.Test(6));
    // Bit 9 is H, which was hidden but left collapsed; bit 11 is Extra.
    EXPECT_FALSE(block->expandedGroups.Test(9));
    EXPECT_FALSE(block->shownOutputs.Test(11));
}

TEST_F(ConfigureTest, WhatOkStoredComesBackFromTheDesignFile)
{
    // The member B can be selected only after Expand, because a collapsed group does not list its
    // members.
    EXPECT_EQ(Run({Select({L("G", "Collapsed")}), Click(IDC_CONFIGUREPB_EXPAND), Select({L("Extra", "Show"), L(kB, "Show")}),
                   Click(IDC_CONFIGUREPB_HIDE),
                   [](HWND h) { SetDlgItemTextA(h, IDC_CONFIGUREPB_DESCRIPTION, "Line one\r\nLine two"); }},
                  IDOK),
              IDOK);
    // Taken before the save, so the loaded block is compared with what OK left behind.
    const OutputBits shown = block->shownOutputs;
    const OutputBits expanded = block->expandedGroups;
    const std::string path = PathOf("described.ed");
    ASSERT_EQ(Save(path), 1);
    std::unique_ptr<Program> loaded = Load(path);
    ASSERT_NE(loaded, nullptr);
    PowerBlock* pBack = loaded->GetMainPage()->FindPowerBlock("Grouped");
    ASSERT_NE(pBack, nullptr);
    EXPECT_STREQ(pBack->GetDescription(), "Line one\r\nLine two");
    // Covers every exit number of the definition, 5 to 14, including those the dialog does not
    // list, and the unused ones below.
    for (int bit = 1; bit <= 14; ++bit) {
        SCOPED_TRACE(bit);
        EXPECT_EQ(pBack->shownOutputs.Test(bit), shown.Test(bit));
        EXPECT_EQ(pBack->expandedGroups.Test(bit), expanded.Test(bit));
    }
    // Equal sets could also both be untouched, so these check that the dialog's changes were in
    // them: G expanded, B and Extra hidden.
    EXPECT_TRUE(expanded.Test(6));
    EXPECT_FALSE(shown.Test(8));
    EXPECT_FALSE(shown.Test(11));
}

TEST_F(ConfigureTest, ScreenshotOfBlockDescription)
{
    block->ExpandGroup(3);
    block->shownOutputs.Set(11, false);
    SyncConnectors(*block);
    block->SetDescription("Greets the caller and offers the menu.");
    std::string shot;
    // A handler of its own instead of Run, as the picture must be taken from the open window after
    // the line is selected.
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) -> int {
        if (record.caption != kConfigureCaption)
            return IDOK;
        dlgtest::SelectLine(GetDlgItem(hDlg, IDC_CONFIGUREPB_LIST), L("G", "Expanded"));
        UpdateWindow(hDlg);
        shot = qvtest::SaveScreenshot("dialogs_block_description", hDlg);
        return IDCANCEL;
    });
    TConfigurePBDialog dialog(nullptr, block);
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    // Without a screenshot folder an empty result is accepted, and the test still checks that the
    // dialog opens and cancels.
    if (!qvtest::ScreenshotDir().empty()) {
        EXPECT_FALSE(shot.empty());
    }
}
