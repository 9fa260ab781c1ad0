// The digit-entry form, driven on its template: the verification modes and
// the rows they empty, the checks of the numbers, the sentence rows' picker
// and the form's own radio buttons.
#include <qvtest/screenshot.h>

#include "dialogs/vardlgids.h"
#include "fixedform_test.h"
#include "forms/entryform.h"
#include "model/errors.h"
#include "model/pbdef.h"

namespace {

using namespace fixedformtest;

// The tests work in two halves. Inside the dialog, the handler given to Run types, presses and
// reads controls; after Execute has returned, At, Word and Constant read what the form left in the
// block's data. The mode is the word at offset 2, and the rows are slots from offset 4 on, 18
// bytes apart: 4 holds the digit count, 22 and 40 the two bounds, 274 the database.
class EntryFormTest : public FixedFormTest {
protected:
    void SetUp() override
    {
        // The base makes the block and sets up the program, so it runs before the variables are
        // added. The second argument of Var is the type number, by which Find later looks the same
        // symbol up.
        FixedFormTest::SetUp();
        Var("Hello", 35);
        Var("Digits", 6, 0, 16);
        Var("EntryParms", 14);
        Var("Db", 7);
        Var("NextBlock", 34);
        Var("SentenceVar", 46);
    }

    // Every required row filled, and the rows of all four modes.
    static void FillAll(HWND hDlg)
    {
        // The rows of all modes are filled whatever the mode, so that a test can tell a row that
        // Done emptied from one that was never typed in.
        Fill(hDlg, {{IDC_ENTRY_DIGITS, "5"}, {412, "Digits"}, {416, "EntryParms"}, {418, "Hello"},
                    {428, "NextBlock"}, {430, "NextBlock"}, {432, "NextBlock"}, {434, "NextBlock"},
                    {IDC_ENTRY_FROM, "1"}, {IDC_ENTRY_TO, "9"}, {IDC_ENTRY_DB, "Db"}, {IDC_ENTRY_USER_PB, "NextBlock"}});
    }
    static void Mode(HWND hDlg, int id)
    {
        // The loop relies on the four button ids being consecutive. CheckDlgButton sets the state
        // without sending a click, so the form first learns of the mode when it reads the buttons.
        for (int m = IDC_ENTRY_NONE; m <= IDC_ENTRY_USER; ++m)
            CheckDlgButton(hDlg, m, m == id ? BST_CHECKED : BST_UNCHECKED);
    }
    // A stored constant of 4 bytes (or of 2, for the digit count); -1 for none.
    int32_t Constant(int offset, size_t size = 4)
    {
        // A slot without a constant gives a null pointer, reported as -1. The constants the tests
        // store are positive, so the two cannot be confused.
        const void* p = SlotConstant(SlotAt(m_block.get(), offset));
        if (p == nullptr)
            return -1;
        // The digit count is stored in 2 bytes; reading 4 would take in bytes that are not part of
        // it. Copying with memcpy makes no assumption about the constant's alignment.
        if (size == 2) {
            int16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
};

TEST_F(EntryFormTest, FactoryOfTypeTwoMakesTheEntryFormOnItsTemplate)
{
    EXPECT_EQ(BlockTypeTable[2].FormFactory, &CreateEntryForm);
    std::unique_ptr<TDialog> form(CreateEntryForm(m_pProgram, m_block.get(), &BlockTypeTable[2]));
    ASSERT_NE(form, nullptr);
    // The factory returns the base type, so the cast proves which form was made. The assertions
    // stop the test before a null pointer would be used.
    TEntryForm* pForm = dynamic_cast<TEntryForm*>(form.get());
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(Run(*pForm, "VEntry", [](HWND) { return IDCANCEL; }), IDCANCEL);
}

// Each mode keeps its own rows and empties the others, which are stored
// empty; the mode is stored 0-3.
TEST_F(EntryFormTest, ModeEmptiesTheRowsOfTheOtherModes)
{
    const struct {
        int radio;
        int16_t stored;
        std::vector<std::string> kept;  // 408, 410, 436, 438 after Done
    } cases[] = {
        {IDC_ENTRY_NONE, 0, {"", "", "", ""}},
        {IDC_ENTRY_RANGE, 1, {"1", "9", "", ""}},
        {IDC_ENTRY_DATABASE, 2, {"", "", "Db", ""}},
        {IDC_ENTRY_USER, 3, {"", "", "", "NextBlock"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        std::vector<std::string> texts;
        bool ended = false;
        // The cases share one block, so a 1 left by the case before would hide a Done that failed
        // to set the flag.
        m_block->Finished = 0;
        TEntryForm form(m_pProgram, nullptr, "DIALOG_ENTRY", m_block.get());
        Run(form, "VEntry", [&](HWND hDlg) {
            FillAll(hDlg);
            Mode(hDlg, c.radio);
            Press(hDlg, IDOK);
            // The rows are read after Done but still inside the handler: ending a dialog does not
            // destroy its window at once, and once Run has returned the controls are gone.
            for (int id : {IDC_ENTRY_FROM, IDC_ENTRY_TO, IDC_ENTRY_DB, IDC_ENTRY_USER_PB})
                texts.push_back(Text(hDlg, id));
            ended = Ended(hDlg);
            return -1;
        });
        EXPECT_TRUE(ended);
        EXPECT_TRUE(BoxTexts(m_driver).empty());
        EXPECT_EQ(texts, c.kept);
        EXPECT_EQ(Word(2), c.stored);
        EXPECT_EQ(m_block->Finished, 1);
        EXPECT_EQ(m_block->JustGotosLeft, 1);
        EXPECT_EQ(Constant(4, 2), 5);
        // In range mode the bounds typed, 1 and 9, are stored as constants. In the other modes
        // both slots must hold none, though FillAll typed the same numbers.
        EXPECT_EQ(Constant(22), c.stored == 1 ? 1 : -1);
        EXPECT_EQ(Constant(40), c.stored == 1 ? 9 : -1);
        EXPECT_EQ(At(274), c.stored == 2 ? Find("Db", 7) : nullptr);
        EXPECT_EQ(At(292), c.stored == 3 ? Find("NextBlock", 34) : nullptr);
        // These rows belong to no mode and must come through in all four cases.
        EXPECT_EQ(At(112), Find("Hello", 35));
        EXPECT_EQ(At(58), Find("Digits", 6));
    }
}

// An empty lower bound is not refused: the form closes without a message and stores the rest, here
// the upper bound 9, but leaves the block marked unfinished. The block starts zeroed, so the two
// flags show that Done did not set them.
TEST_F(EntryFormTest, RangeWithAnEmptyFromClosesUnfinished)
{
    TEntryForm form(m_pProgram, nullptr, "DIALOG_ENTRY", m_block.get());
    bool ended = false;
    Run(form, "VEntry", [&](HWND hDlg) {
        FillAll(hDlg);
        SetText(hDlg, IDC_ENTRY_FROM, "");
        Mode(hDlg, IDC_ENTRY_RANGE);
        Press(hDlg, IDOK);
        ended = Ended(hDlg);
        return -1;
    });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(BoxTexts(m_driver).empty());
    EXPECT_EQ(m_block->Finished, 0);
    EXPECT_EQ(m_block->JustGotosLeft, 0);
    EXPECT_EQ(Constant(22), -1);
    EXPECT_EQ(Constant(40), 9);
}

// The digit count lies in 1-33; a bound above the 32-bit range fails the
// constant check before the range check.
TEST_F(EntryFormTest, NumbersAreChecked)
{
    // The digit counts 0 and 34 lie just outside the range, 1 and 33 on its edges. The largest
    // signed 32-bit number is 2147483647, so 2147483648 is the first to fail. 2764472320 would
    // still fit 32 unsigned bits and would read as -1530494976 if it were allowed to wrap.
    const struct {
        int id;
        const char* typed;
        int code;  // 0: passes
    } cases[] = {
        {IDC_ENTRY_DIGITS, "0", ZEL_E_CHAR_RANGE},   {IDC_ENTRY_DIGITS, "34", ZEL_E_CHAR_RANGE},
        {IDC_ENTRY_DIGITS, "1", 0},                  {IDC_ENTRY_DIGITS, "33", 0},
        {IDC_ENTRY_FROM, "2764472320", ZEL_E_OUT_OF_RANGE}, {IDC_ENTRY_TO, "2147483648", ZEL_E_OUT_OF_RANGE},
        {IDC_ENTRY_TO, "2147483647", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool ended = false;
        HWND focus = nullptr, control = nullptr;
        TEntryForm form(m_pProgram, nullptr, "DIALOG_ENTRY", m_block.get());
        Run(form, "VEntry", [&](HWND hDlg) {
            FillAll(hDlg);
            Mode(hDlg, IDC_ENTRY_RANGE);
            // Typed last, over the valid text from FillAll, so that this row alone decides the
            // outcome.
            SetText(hDlg, c.id, c.typed);
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            // The focus is taken while the dialog is open. A refusal should leave it on the
            // offending edit, and after the dialog has gone neither handle could be looked up.
            focus = GetFocus();
            control = GetDlgItem(hDlg, c.id);
            // A refused form is still open and has to be cancelled, or Execute would not return.
            return ended ? -1 : IDCANCEL;
        });
        const std::vector<std::string> boxes = BoxTexts(m_driver);
        if (c.code == 0) {
            EXPECT_TRUE(ended);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_FALSE(ended);
            ASSERT_EQ(boxes.size(), 1u);
            // rfind with position 0 tests for a prefix: the box must begin with the model's
            // message and may go on with further text.
            EXPECT_EQ(boxes[0].rfind(GetModelMessage(c.code), 0), 0u) << boxes[0];
            EXPECT_EQ(focus, control);
        }
    }
}

TEST_F(EntryFormTest, SwitchingFromDatabaseToRangeClearsTheStoredDatabase)
{
    Symbol* pDb = Find("Db", 7);
    // The count is taken before any form runs. The first pass must raise it by one and the second
    // must bring it back, which shows that emptying the row also gives up the reference.
    const int16_t before = pDb->RefCnt;
    for (int mode : {IDC_ENTRY_DATABASE, IDC_ENTRY_RANGE}) {
        TEntryForm form(m_pProgram, nullptr, "DIALOG_ENTRY", m_block.get());
        Run(form, "VEntry", [&](HWND hDlg) {
            // The second pass types the bounds alone and relies on the other rows as the first
            // pass stored them.
            if (mode == IDC_ENTRY_DATABASE)
                FillAll(hDlg);
            else
                Fill(hDlg, {{IDC_ENTRY_FROM, "1"}, {IDC_ENTRY_TO, "9"}});
            Mode(hDlg, mode);
            return IDOK;
        });
        EXPECT_EQ(At(274), mode == IDC_ENTRY_DATABASE ? pDb : nullptr);
        EXPECT_EQ(pDb->RefCnt, before + (mode == IDC_ENTRY_DATABASE ? 1 : 0));
    }
    EXPECT_EQ(Word(2), 1);
    EXPECT_EQ(Constant(22), 1);
}

// The sentence rows offer voice sentences and sentence variables only; the
// other rows their own types.
TEST_F(EntryFormTest, SentenceRowsPickSentencesAndTheirVariablesOnly)
{
    // A type number n is bit n of the first mask, or bit n - 32 of the second. 0x4008 has bits 3
    // and 14, thus types 35 and 46, those of "Hello" and "SentenceVar"; bit 7 is the type of "Db",
    // and 0x3E stands for types 1 to 5.
    const struct {
        int pick;
        uint32_t allowed1, allowed2;
    } cases[] = {
        {420, 0, 0x4008}, {426, 0, 0x4008}, {417, 0, 0x4008},
        {435, 1u << 7, 0}, {401, 0x3E, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        // No case expects 99, so a picker that never opened fails the test.
        uint32_t allowed1 = 99, allowed2 = 99;
        std::vector<std::string> lines;
        TEntryForm form(m_pProgram, nullptr, "DIALOG_ENTRY", m_block.get());
        // Pressing the row's button opens the picker while the first handler is still inside
        // Press. The second handler reads the masks and lines there and cancels it, after which
        // the first goes on to cancel the form.
        Run(form, "VEntry",
            [&](HWND hDlg) {
                Press(hDlg, c.pick);
                return IDCANCEL;
            },
            [&](HWND hDlg, const BoxRecord& box) {
                EXPECT_EQ(box.caption, "Select Next Block");
                allowed1 = form.Allowed1;
                allowed2 = form.Allowed2;
                lines = Lines(hDlg, IDC_VAR_LIST);
                return IDCANCEL;
            });
        EXPECT_EQ(allowed1, c.allowed1);
        EXPECT_EQ(allowed2, c.allowed2);
        if (c.allowed2 == 0x4008) {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0].rfind("Hello", 0), 0u) << lines[0];
            EXPECT_EQ(lines[1].rfind("SentenceVar", 0), 0u) << lines[1];
        }
    }
}

// A stored mode outside the four checks no button; Done with none chosen
// empties every mode's rows and stores "None".
TEST_F(EntryFormTest, StoredModeOutsideTheGroupShowsNoButton)
{
    const struct {
        int16_t stored;
        std::vector<bool> shown;
    } cases[] = {
        {7, {false, false, false, false}},
        {-1, {false, false, false, false}},
        {2, {false, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The word is written straight into the block, since the form itself stores no such mode.
        std::memcpy(m_block->Data + 2, &c.stored, 2);
        std::vector<bool> shown;
        TEntryForm form(m_pProgram, nullptr, "DIALOG_ENTRY", m_block.get());
        Run(form, "VEntry", [&](HWND hDlg) {
            for (int id = IDC_ENTRY_NONE; id <= IDC_ENTRY_USER; ++id)
                shown.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
            return IDCANCEL;
        });
        EXPECT_EQ(shown, c.shown);
        // Cancel keeps the stored word, even one that matches no button.
        EXPECT_EQ(Word(2), c.stored);
    }
    const int16_t outside = 7;
    std::memcpy(m_block->Data + 2, &outside, 2);
    std::vector<std::string> texts;
    TEntryForm form(m_pProgram, nullptr, "DIALOG_ENTRY", m_block.get());
    Run(form, "VEntry", [&](HWND hDlg) {
        // Mode is not called here, so Done finds no button checked and takes the same path as
        // "None", which needs none of the four rows.
        FillAll(hDlg);
        Press(hDlg, IDOK);
        for (int id : {IDC_ENTRY_FROM, IDC_ENTRY_TO, IDC_ENTRY_DB, IDC_ENTRY_USER_PB})
            texts.push_back(Text(hDlg, id));
        return Ended(hDlg) ? -1 : IDCANCEL;
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(Word(2), 0);
    EXPECT_EQ(At(274), nullptr);
    EXPECT_EQ(m_block->Finished, 1);
}

// Regression: the radio buttons lived with the shared template, so a second
// form pointed at the first one's buttons after it had gone.
TEST_F(EntryFormTest, TwoFormsInTurnKeepTheirOwnButtons)
{
    // Both forms exist before either runs; buttons shared between them would show up as equal
    // pointers.
    auto first = std::make_unique<TEntryForm>(m_pProgram, nullptr, "DIALOG_ENTRY", m_block.get());
    TEntryForm second(m_pProgram, nullptr, "DIALOG_ENTRY", m_block.get());
    EXPECT_NE(first->ModeButtons(), second.ModeButtons());
    EXPECT_EQ(reinterpret_cast<const FormRadioButton*>(second.Table()[TEntryForm::MODE_ROW].ControlPtr),
              second.ModeButtons());
    Run(*first, "VEntry", [&](HWND hDlg) {
        Mode(hDlg, IDC_ENTRY_USER);
        return IDOK;
    });
    // The first form is destroyed before the second runs, so any pointer into it would by then be
    // stale.
    first.reset();
    EXPECT_EQ(Word(2), 3);
    std::vector<bool> shown;
    Run(second, "VEntry", [&](HWND hDlg) {
        for (int id = IDC_ENTRY_NONE; id <= IDC_ENTRY_USER; ++id)
            shown.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
        Mode(hDlg, IDC_ENTRY_DATABASE);
        return IDOK;
    });
    // The second form was made while the word was still 0, yet it opens with the fourth button
    // checked: the mode is read when the form runs, not when it is made.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(Word(2), 2);
}

class EntryFormScreenshotTest : public EntryFormTest {};

TEST_F(EntryFormScreenshotTest, EntryFormScreenshot)
{
    // Without a screenshot directory the test counts as skipped, not as passed or failed.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    TEntryForm form(m_pProgram, nullptr, "DIALOG_ENTRY", m_block.get());
    Run(form, "VEntry", [&](HWND hDlg) {
        FillAll(hDlg);
        Mode(hDlg, IDC_ENTRY_RANGE);
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_ENTRY", hDlg).empty());
        return IDCANCEL;
    });
}

}  // namespace
