// The record, multi-mail and End Block forms over their real tables and
// templates, driven by messages: the menu-supervision switch, the rows that
// may stay empty together, and the End Block's exit label.
#include <gtest/gtest.h>

#include <qvtest/screenshot.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/vardlgs_test.h"
#include "forms/endpage.h"
#include "forms/formids.h"
#include "forms/recform.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/state.h"
#include "zelapi.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Opens forms through the factories in BlockTypeTable, works their controls by id as a user would,
// and then reads the block to see what Done or Cancel left in it. NewBlock makes a zeroed block of
// a type, Run opens its form and hands the window to the test's handler, and SlotOf and WordOf
// find a row's value through the type's verify table. The blocks live in m_blocks until TearDown,
// which releases their fields while m_pProgram can still be used. EndBlockFormTest builds on this
// with pages and End Blocks made by the Zel calls, and has a Run of its own.
class RecordFormTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        UseDialogModule();
    }
    void TearDown() override
    {
        // The fields are released by the type's table, so a test that lent a block a table of its
        // own must have taken it back by now.
        for (auto& block : m_blocks)
            ReleasePowerBlockFields(block.get(), GetBlockVerifyTable(block->FuncType, nullptr, m_pProgram), m_pProgram, true);
        VarDialogTest::TearDown();
    }

    PowerBlockData* NewBlock(int type)
    {
        // Each block sits behind its own unique_ptr, so pointers handed out earlier stay valid
        // when m_blocks grows.
        m_blocks.emplace_back(new PowerBlockData{});
        m_blocks.back()->FuncType = static_cast<int16_t>(type);
        return m_blocks.back().get();
    }

    // Opens the type's form through its factory; the handler acts on it and
    // returns the button to press.
    void Run(PowerBlockData* pBlock, const std::function<int(HWND)>& onForm)
    {
        // FuncType is the index into BlockTypeTable, and the factory is given that same entry as
        // its third argument.
        std::unique_ptr<TDialog> form(BlockTypeTable[pBlock->FuncType].FormFactory(m_pProgram, pBlock,
                                                                                   &BlockTypeTable[pBlock->FuncType]));
        ASSERT_NE(form, nullptr);
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            // A window without IDC_FORM_EDIT, such as a message box, is answered with 0; the tests
            // find its text afterwards through BoxTexts.
            if (box.className == "BORDLG" && GetDlgItem(hDlg, IDC_FORM_EDIT) != nullptr)
                return onForm(hDlg);
            return 0;
        });
        form->Execute();
    }

    Symbol* SlotOf(PowerBlockData* pBlock, int row)
    {
        // For an entry row the table index equals the offset of its control ids, so one k serves
        // both IDC_FORM_EDIT + k and SlotOf.
        const VerifyField* table = GetBlockVerifyTable(pBlock->FuncType, nullptr, m_pProgram);
        return SlotSymbol(SlotAt(pBlock, table[row].FieldOffset));
    }

    int16_t WordOf(PowerBlockData* pBlock, int row)
    {
        const VerifyField* table = GetBlockVerifyTable(pBlock->FuncType, nullptr, m_pProgram);
        // For a field kept as a number, such as index 22, the menu-supervision switch.
        return *FieldWord(pBlock, table[row]);
    }

    std::vector<std::unique_ptr<PowerBlockData>> m_blocks;
    DialogDriver m_driver;
};

// The rows that follow the switch, by id offset.
const int kSupervised[] = {4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

TEST_F(RecordFormTest, RecordFormTypesFactoryAndDialogName)
{
    // These are the block types the tests below use by number: 3 for record, 21 for multi-mail,
    // 181 for End Block.
    EXPECT_EQ(BlockTypeTable[3].FormFactory, &CreateRecForm);
    EXPECT_STREQ(BlockTypeTable[3].DialogName, "DIALOG_REC");
    EXPECT_EQ(BlockTypeTable[21].FormFactory, &CreateMultiForm);
    EXPECT_STREQ(BlockTypeTable[21].DialogName, "DIALOG_MULTI");
    EXPECT_EQ(BlockTypeTable[181].FormFactory, &CreateEndPageDialog);
}

TEST_F(RecordFormTest, MenuSupervisionOffEmptiesAndDisablesItsRowsAndKeepsTheirValues)
{
    Var("Cont", 35);
    Var("FileP", 36);
    Var("MenuP", 12);
    Var("MenuS", 35);
    Var("NoAns", 35);
    {
        // The block's name comes without a page, so the page check is off for this scope, which
        // ends right after the symbol is added.
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        ASSERT_NE(AddBlockSymbol("Next", m_pProgram), nullptr);
    }
    const struct {
        // Six of the twelve supervised rows get a value; the others stay empty, and Done must
        // still be taken.
        int k;
        const char* text;
    } values[] = {{4, "Cont"}, {5, "FileP"}, {10, "MenuP"}, {11, "MenuS"}, {13, "NoAns"}, {17, "Next"}};
    PowerBlockData* pBlock = NewBlock(3);

    // A new block: the switch is off; ticking it opens the rows to be filled.
    std::vector<bool> before, after;
    Run(pBlock, [&](HWND hDlg) {
        // The || here and the && after the tick make both checks strict: before it, one enabled
        // control of a row is enough to fail, and after it, one disabled control is.
        for (int k : kSupervised)
            before.push_back(Enabled(hDlg, IDC_FORM_EDIT + k) || Enabled(hDlg, IDC_FORM_PICK + k) ||
                             Enabled(hDlg, IDC_FORM_LABEL + k));
        SendMessageA(GetDlgItem(hDlg, TRecForm::IDC_MENU_SUPERVISION), BM_CLICK, 0, 0);
        for (int k : kSupervised)
            after.push_back(Enabled(hDlg, IDC_FORM_EDIT + k) && Enabled(hDlg, IDC_FORM_PICK + k) &&
                            Enabled(hDlg, IDC_FORM_LABEL + k));
        for (const auto& v : values)
            SetText(hDlg, IDC_FORM_EDIT + v.k, v.text);
        return IDOK;
    });
    EXPECT_EQ(before, std::vector<bool>(12, false));
    EXPECT_EQ(after, std::vector<bool>(12, true));
    EXPECT_EQ(WordOf(pBlock, 22), 1);
    for (const auto& v : values) {
        SCOPED_TRACE(v.text);
        ASSERT_NE(SlotOf(pBlock, v.k), nullptr);
        EXPECT_STREQ(SlotOf(pBlock, v.k)->Name, v.text);
    }

    // Stored with the switch off: the rows open empty and disabled; ticking
    // enables them empty; untick and Done keeps what the block held.
    *FieldWord(pBlock, GetBlockVerifyTable(3, nullptr, m_pProgram)[22]) = 0;
    // The first two lists are read at opening, the Ticked pair after the first click. The slots
    // still hold the six symbols stored by the run above.
    std::vector<std::string> shown, shownTicked;
    std::vector<bool> enabled, enabledTicked, others;
    Run(pBlock, [&](HWND hDlg) {
        for (int k : kSupervised) {
            shown.push_back(Text(hDlg, IDC_FORM_EDIT + k));
            enabled.push_back(Enabled(hDlg, IDC_FORM_EDIT + k) || Enabled(hDlg, IDC_FORM_PICK + k));
        }
        // These nine and the twelve in kSupervised make up rows 0 to 20 without a gap; these must
        // not follow the switch.
        for (int k : {0, 1, 2, 3, 6, 7, 8, 9, 20})
            others.push_back(Enabled(hDlg, IDC_FORM_EDIT + k) && Enabled(hDlg, IDC_FORM_PICK + k));
        SendMessageA(GetDlgItem(hDlg, TRecForm::IDC_MENU_SUPERVISION), BM_CLICK, 0, 0);
        for (int k : kSupervised) {
            shownTicked.push_back(Text(hDlg, IDC_FORM_EDIT + k));
            enabledTicked.push_back(Enabled(hDlg, IDC_FORM_EDIT + k));
        }
        // Back to off before Done. The rows are empty on screen at this moment, and the checks
        // below show that Done does not carry that into the block.
        SendMessageA(GetDlgItem(hDlg, TRecForm::IDC_MENU_SUPERVISION), BM_CLICK, 0, 0);
        return IDOK;
    });
    EXPECT_EQ(shown, std::vector<std::string>(12, ""));
    EXPECT_EQ(enabled, std::vector<bool>(12, false));
    EXPECT_EQ(others, std::vector<bool>(9, true));
    EXPECT_EQ(shownTicked, std::vector<std::string>(12, "")) << "old values come back only on reopening";
    EXPECT_EQ(enabledTicked, std::vector<bool>(12, true));
    // With the switch off, the empty rows must not be reported.
    EXPECT_TRUE(BoxTexts(m_driver).empty());
    EXPECT_EQ(WordOf(pBlock, 22), 0);
    for (const auto& v : values) {
        SCOPED_TRACE(v.text);
        ASSERT_NE(SlotOf(pBlock, v.k), nullptr);
        EXPECT_STREQ(SlotOf(pBlock, v.k)->Name, v.text);
    }

    // Reopened with the switch on, the rows show their values again.
    *FieldWord(pBlock, GetBlockVerifyTable(3, nullptr, m_pProgram)[22]) = 1;
    // The row was empty on screen throughout the run before, so "MenuP" can only come from the
    // block.
    std::string menu;
    Run(pBlock, [&](HWND hDlg) {
        menu = Text(hDlg, IDC_FORM_EDIT + 10);
        return IDCANCEL;
    });
    EXPECT_EQ(menu, "MenuP");
}

// A parameters row may be empty exactly when its voice sentence is. The
// type tables let every reference name something new, which leaves the
// block's completeness alone; a block's own table that does not shows it.
TEST_F(RecordFormTest, ParametersRowMayBeEmptyOnlyWithoutItsSentence)
{
    Var("RecP", 15);
    Var("MsgP", 13);
    Var("Sent", 35);
    Var("MultiP", 16);
    Var("Db", 7);
    Var("MailP", 37);
    Var("MenuP", 12);
    // The pair lies the other way round in the two forms: type 3 has the parameters at 2 and the
    // sentence at 3, type 21 the sentence at 5 and the parameters at 6.
    const struct {
        int type;
        int sentence, parms;  // id offsets of the pair
        std::vector<std::pair<int, const char*>> filled;  // the other required rows
    } forms[] = {
        {3, 3, 2, {{0, "10"}, {1, "RecP"}, {6, "'f.vox"}}},
        {21, 5, 6, {{0, "5"}, {1, "'owner"}, {2, "MultiP"}, {3, "Db"}, {4, "MailP"}, {11, "MenuP"}, {12, "Sent"}}},
    };
    // The last member is the JustGotosLeft expected after Done. Just the second case gives 0, a
    // sentence without its parameters; parameters without a sentence still count as complete.
    const struct {
        const char* sentence;
        const char* parms;
        int16_t complete;
    } cases[] = {{"", "", 1}, {"Sent", "", 0}, {"Sent", "MsgP", 1}, {"", "MsgP", 1}};
    for (const auto& f : forms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(f.type) + " sentence '" + c.sentence + "' parameters '" + c.parms + "'");
            PowerBlockData* pBlock = NewBlock(f.type);
            const VerifyField* typeTable = GetBlockVerifyTable(f.type, nullptr, m_pProgram);
            // The + 1 copies the end mark too, which CountVerifyFields leaves out; without it a
            // walk over the copy would run past its end.
            std::vector<VerifyField> own(typeTable, typeTable + CountVerifyFields(typeTable) + 1);
            // Takes from this one row the freedom the type's table gives it, so that an empty row
            // can count against the block.
            own[static_cast<size_t>(f.parms)].CanFieldBeWrong = 0;
            pBlock->Tab = own.data();
            // 7 is neither of the expected results, so a form that left the field alone would fail
            // the check.
            pBlock->JustGotosLeft = 7;
            bool ended = false;
            Run(pBlock, [&](HWND hDlg) {
                for (const auto& row : f.filled)
                    SetText(hDlg, IDC_FORM_EDIT + row.first, row.second);
                SetText(hDlg, IDC_FORM_EDIT + f.sentence, c.sentence);
                SetText(hDlg, IDC_FORM_EDIT + f.parms, c.parms);
                // The outcome is read before the handler returns. By then the form has been sent
                // OK and, if it refused, Cancel, so no button is left to return.
                Press(hDlg, IDOK);
                ended = Ended(hDlg);
                if (!ended)
                    Press(hDlg, IDCANCEL);
                return -1;
            });
            // The copied table dies at the end of this round while the block lives until TearDown,
            // so the pointer to it must not stay.
            pBlock->Tab = nullptr;
            EXPECT_TRUE(ended);
            // A box is a failure even in the incomplete case: Done is taken silently and the block
            // is just marked.
            for (const std::string& text : BoxTexts(m_driver))
                ADD_FAILURE() << text;
            EXPECT_EQ(pBlock->JustGotosLeft, c.complete);
        }
    }
}

// ---- End Block ----

class EndBlockFormTest : public RecordFormTest {
protected:
    void SetUp() override
    {
        RecordFormTest::SetUp();
        ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
        // Both pages get exits of the same names, so a rename that reached the wrong page would
        // show. The block is made on the active page, hence ZelActivatePage before
        // ZelCreatePowerBlock.
        for (const char* page : {"Sub", "Other"}) {
            ASSERT_NE(ZelCreatePage(page, 1, 0), 0u);
            ZelActivatePage(ZelFindPage(page));
            int error = 0;
            for (const char* name : {"Done", "Failed"}) {
                ZelHandleType h = ZelCreatePowerBlock(181, name, &error, nullptr);
                ASSERT_NE(h, 0u) << name;
            }
        }
        // Leaves Sub current, which makes "Other$Failed" the case of a block on a page that is
        // not.
        ZelActivatePage(ZelFindPage("Sub"));
    }

    // The full name is the page, a '$' and the block's name, as in "Sub$Done".
    PowerBlockData* EndBlock(const char* fullName)
    {
        return m_pProgram->FindPowerBlock(fullName, true);
    }

    // Walks the page's parameter table up to its empty name; a page without a table gives an empty
    // list. The lists the tests expect are in alphabetical order, so Done renamed to Finished
    // moves behind Failed.
    std::vector<std::string> Exits(const char* page)
    {
        std::vector<std::string> names;
        const VerifyField* table = FindPageParameterTable(page, m_pProgram);
        for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i)
            names.push_back(table[i].Name);
        return names;
    }

    // The second name is the block's comment. A null one gets a text of its own, so it cannot pass
    // for an empty name.
    static std::string Second(PowerBlockData* pBlock)
    {
        const char* s = GetBlockComment(pBlock);
        return s != nullptr ? s : "<none>";
    }

    // Runs the block's form: the edit gets the text, then Done; the form's
    // first answer and what the edit showed are returned. A form still open
    // after Done is cancelled.
    void Run(PowerBlockData* pBlock, const char* typed, std::string* pShown, bool* pOpenAfterDone)
    {
        std::unique_ptr<TDialog> form(CreateEndPageDialog(m_pProgram, pBlock, &BlockTypeTable[181]));
        ASSERT_NE(form, nullptr);
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            // The two results are written only once the form is up, so callers start the open flag
            // at the value that would fail their check.
            if (GetDlgItem(hDlg, IDC_ENDPAGE_NAME) == nullptr)
                return 0;
            EXPECT_EQ(box.caption, "End Block");
            *pShown = Text(hDlg, IDC_ENDPAGE_NAME);
            SetText(hDlg, IDC_ENDPAGE_NAME, typed);
            Press(hDlg, IDOK);
            *pOpenAfterDone = !Ended(hDlg);
            // Execute does not return while the form is open, so a refused Done is followed by
            // Cancel.
            if (*pOpenAfterDone)
                Press(hDlg, IDCANCEL);
            return -1;
        });
        form->Execute();
    }
};

TEST_F(EndBlockFormTest, DoneRenamesTheExitOfTheBlocksOwnPage)
{
    // The exits of both pages are checked in each case: a rename must reach the block's own page
    // and leave the other one as it was.
    const struct {
        const char* what;
        const char* block;
        const char* typed;
        const char* second;  // the block's second name after
        std::vector<std::string> subExits, otherExits;
    } cases[] = {
        {"renamed", "Sub$Done", "Finished", "Finished", {"Failed", "Finished"}, {"Done", "Failed"}},
        {"unchanged", "Sub$Done", "Done", "Done", {"Done", "Failed"}, {"Done", "Failed"}},
        {"cleared: the block's own name", "Sub$Done", "", "Done", {"Done", "Failed"}, {"Done", "Failed"}},
        {"a page that is not current", "Other$Failed", "Broken", "Broken", {"Done", "Failed"}, {"Broken", "Done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case a fresh program, since a rename would carry over to the next. The first
        // TearDown undoes the SetUp that gtest ran, and gtest's own TearDown later matches the
        // last SetUp here.
        TearDown();
        SetUp();
        PowerBlockData* pBlock = EndBlock(c.block);
        ASSERT_NE(pBlock, nullptr);
        std::string shown;
        bool open = true;
        Run(pBlock, c.typed, &shown, &open);
        // The form shows the name without its page: "Sub$Done" has its '$' at 3, so substr(4)
        // gives "Done".
        EXPECT_EQ(shown, std::string(c.block).substr(std::string(c.block).find('$') + 1));
        EXPECT_FALSE(open);
        EXPECT_TRUE(BoxTexts(m_driver).empty());
        EXPECT_EQ(Second(pBlock), c.second);
        EXPECT_EQ(Exits("Sub"), c.subExits);
        EXPECT_EQ(Exits("Other"), c.otherExits);
    }
}

// The exit's name may be given back: cleared after a rename, Done names the
// exit after the block again.
TEST_F(EndBlockFormTest, ClearedLabelAfterARenameTakesTheBlocksNameWithoutItsPage)
{
    PowerBlockData* pBlock = EndBlock("Sub$Done");
    ASSERT_NE(pBlock, nullptr);
    std::string shown;
    bool open = true;
    // The second run overwrites both results, so the checks are about that one: it opened with the
    // label the first run had stored.
    Run(pBlock, "Finished", &shown, &open);
    Run(pBlock, "", &shown, &open);
    EXPECT_EQ(shown, "Finished");
    EXPECT_FALSE(open);
    EXPECT_EQ(Second(pBlock), "Done");
    EXPECT_EQ(Exits("Sub"), (std::vector<std::string>{"Done", "Failed"}));
}

TEST_F(EndBlockFormTest, NameOfAnotherExitIsRefusedAndCancelChangesNothing)
{
    PowerBlockData* pBlock = EndBlock("Sub$Done");
    ASSERT_NE(pBlock, nullptr);
    std::string shown;
    bool open = false;
    // "Failed" is already an exit of Sub, the page this block is on.
    Run(pBlock, "Failed", &shown, &open);
    EXPECT_TRUE(open) << "the refusal keeps the form open";
    EXPECT_EQ(BoxTexts(m_driver), std::vector<std::string>{GetModelMessage(-179)});
    // The records may hold the form as well as the message, so the text picks out the box whose
    // caption and icon are checked.
    for (const BoxRecord& box : m_driver.Records()) {
        if (box.text == GetModelMessage(-179)) {
            EXPECT_EQ(box.caption, "");
            EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONHAND));
        }
    }
    EXPECT_EQ(Second(pBlock), "Done");
    EXPECT_EQ(Exits("Sub"), (std::vector<std::string>{"Done", "Failed"}));
}

// A block whose page is gone cannot rename: the form says so and stays open.
TEST_F(EndBlockFormTest, BlockOfNoPageGivesThePageText)
{
    PowerBlockData* pBlock = EndBlock("Sub$Done");
    ASSERT_NE(pBlock, nullptr);
    // The block is cut off from its page by renaming it in place, as no page "Gone" was made. The
    // true name is kept here and put back right after Run, so the checks and TearDown find the
    // program as it was.
    char name[sizeof pBlock->Name];
    lstrcpynA(name, pBlock->Name, sizeof name);
    lstrcpynA(pBlock->Name, "Gone$Done", sizeof pBlock->Name);
    std::string shown;
    bool open = false;
    Run(pBlock, "Finished", &shown, &open);
    lstrcpynA(pBlock->Name, name, sizeof pBlock->Name);
    EXPECT_TRUE(open);
    EXPECT_EQ(BoxTexts(m_driver), std::vector<std::string>{GetModelMessage(-180)});
    EXPECT_EQ(Second(pBlock), "Done");
    EXPECT_EQ(Exits("Sub"), (std::vector<std::string>{"Done", "Failed"}));
}

// Built on the End Block fixture because the screenshots need "Sub$Done" besides the new blocks.
class RecordFormScreenshotTest : public EndBlockFormTest {};

TEST_F(RecordFormScreenshotTest, RecordMultiAndEndBlockTemplatesScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    for (int type : {3, 21}) {
        PowerBlockData* pBlock = NewBlock(type);
        // Qualified because EndBlockFormTest::Run takes other parameters and hides this one.
        RecordFormTest::Run(pBlock, [&](HWND hDlg) {
            SendMessageA(GetDlgItem(hDlg, TRecForm::IDC_MENU_SUPERVISION), BM_CLICK, 0, 0);
            EXPECT_FALSE(qvtest::SaveScreenshot(BlockTypeTable[type].DialogName, hDlg).empty());
            return IDCANCEL;
        });
    }
    std::unique_ptr<TDialog> form(CreateEndPageDialog(m_pProgram, EndBlock("Sub$Done"), &BlockTypeTable[181]));
    // The handler set by the last Run refers to that call's onForm, which is gone, so a new one
    // has to be in place before Execute.
    m_driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_END_PAGE", hDlg).empty());
        return IDCANCEL;
    });
    form->Execute();
}

}  // namespace
