// The form with lists and radio groups, driven directly on a template of
// the tests: list rows filled from their parameter set, "^" names, the
// radio buttons the form makes and the values they keep.
#include "blocktest.h"
#include "forms/genformplus.h"

#include <gtest/gtest.h>
#include <qvedit/fieldrow.h>
#include <qvtest/screenshot.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/vardlgs_test.h"
#include "forms/formids.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/sscntrl.h"
#include "model/state.h"

namespace {

using namespace vardlgtest;
using fieldrow::Field;
using fieldrow::Type;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// A blank row passes, but a number must lie in 0-1000; the refusal test relies on this when it
// types 5000.
constexpr Field Number(const char* name, int offset)
{
    return Field(name, 3, 3, 3, offset).Accepts(Type(3)).InRange(0, 1000).MayBeBlank();
}
constexpr Field List(const char* name, int offset, int set)
{
    return Field(name, 5, 2, 6, offset).Set(set);
}
// The number of choices is passed negated. The groups made this way store the choice counted from
// 0, so the third button of three gives the word 2.
constexpr Field Radio(const char* name, int offset, int choices)
{
    return Field(name, 2, 1, 2, offset).Choices(-choices);
}

// This entry of the global ParameterSets is borrowed for a test; SetUp saves the former one and
// TearDown puts it back.
const int kGenFormSet = 5;
const char* const kColours[] = {"Red", "Green", "Blue", ""};

// Tests address rows by position: 3 and 4 are the lists, 5 is "Speed". The radio buttons are
// numbered through the table, so "Speed" has 701-703 and "Size" 704-705. Moving a row means
// changing these numbers too.
const VerifyField kTable[] = {
    Number("Count", 24),
    Number("^Amount", 42),
    Field("Urgent", 1, 1, 2, 0).Base(1),
    List("^Greeting", 60, kGenFormSet),
    List("Colour", 78, kGenFormSet),
    Radio("Speed", 474, 3),
    Radio("Size", 476, 2),
    VerifyField{},
};

// Each test gets its own copy of the table, which both the block and the form use, so a test can
// hang rules on a row without affecting the next one. Values are put into the block first, then
// MakeForm and Run work on it, and the block is read again after the dialog has closed.
class GenFormPlusTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        m_savedSet = ParameterSets[kGenFormSet];
        RegisterTypeParameterSets(kGenFormSet, kColours, kColours);
        std::memcpy(m_table, kTable, sizeof kTable);
        m_block.reset(new PowerBlockData{});
        // The block is governed by the test's table.
        m_block->Tab = m_table;
        // The counts are taken from the table and handed to the form by MakeForm, so they follow
        // when rows are added.
        CountFieldKinds(m_table, &m_size, &m_entries, &m_checks, &m_lists);
    }
    void TearDown() override
    {
        for (int offset : {24, 42, 60, 78})
            EmptySlot(SlotAt(m_block.get(), offset), true, m_pProgram);
        // The table is a member of the fixture and does not belong to the block, so the block's
        // pointer to it is cleared before the block goes.
        m_block->Tab = nullptr;
        ParameterSets[kGenFormSet] = m_savedSet;
        VarDialogTest::TearDown();
    }

    void StoreList(int offset, const char* text)
    {
        // The text goes in through the block's entry control, the model's own way of setting a
        // row, which needs the row number instead of the offset.
        EntryControl control;
        InitEntryControl(&control, m_block.get(), 0, nullptr, 0, m_pProgram);
        const int row = offset == 60 ? 3 : 4;
        ASSERT_EQ(SetEntryValue(&control, row, EntryValue{0, text}), 1);
    }
    std::string StoredList(int offset)
    {
        const char* text = static_cast<const char*>(SlotConstant(SlotAt(m_block.get(), offset)));
        return text != nullptr ? text : "<none>";
    }
    int16_t Word(int offset)
    {
        int16_t v = 0;
        std::memcpy(&v, m_block->Data + offset, 2);
        return v;
    }
    void SetWord(int offset, int16_t v) { std::memcpy(m_block->Data + offset, &v, 2); }

    // Runs a form; the handler acts on it and returns the button to press.
    void Run(TGenFormPlus& form, const std::function<int(HWND)>& onForm)
    {
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            // The handler sees the form alone; a message box that opens over it has another
            // caption and is left to the driver's own answer.
            if (box.caption == "Lists and groups")
                return onForm(hDlg);
            return 0;
        });
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }
    std::unique_ptr<TGenFormPlus> MakeForm()
    {
        // The form gets a pointer to m_table, so rules are put into the table before this call.
        return std::make_unique<TGenFormPlus>(m_pProgram, nullptr, "TEST_GENFORMPLUS", m_block.get(), m_table, m_size,
                                              m_entries, m_checks, m_lists, nullptr);
    }

    static std::vector<std::string> Items(HWND hDlg, int id)
    {
        std::vector<std::string> items;
        HWND box = GetDlgItem(hDlg, id);
        const int count = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // The buffer bounds the texts to 63 characters, which the set's colours keep well
            // within.
            char text[64] = "";
            SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }

    VerifyField m_table[sizeof kTable / sizeof kTable[0]];
    ParameterSet m_savedSet{};
    modeltest::BareBlock m_block;
    int m_size = 0, m_entries = 0, m_checks = 0, m_lists = 0;
    DialogDriver m_driver;
};

TEST_F(GenFormPlusTest, ListsFillFromTheirSetAndCaretNamesKeepTheTemplatesTexts)
{
    // The control ids used below follow from these counts, so a changed table stops the test here.
    ASSERT_EQ(m_entries, 2);
    ASSERT_EQ(m_lists, 2);
    StoreList(60, "Blue");
    std::vector<std::string> labels, items, shown;
    // Both flags start as the opposite of what is expected, so a handler that never ran cannot
    // pass.
    bool amountEnabled = true, countEnabled = false;
    auto form = MakeForm();
    EXPECT_EQ(form->ListCount(), 2);
    Run(*form, [&](HWND hDlg) {
        for (int id = IDC_FORM_LABEL; id <= IDC_FORM_LABEL + 3; ++id)
            labels.push_back(Text(hDlg, id));
        labels.push_back(Text(hDlg, IDC_FORM_CHECK));
        items = Items(hDlg, IDC_FORM_COMBO + 1);
        shown = {Text(hDlg, IDC_FORM_COMBO), Text(hDlg, IDC_FORM_COMBO + 1)};
        countEnabled = Enabled(hDlg, IDC_FORM_EDIT);
        amountEnabled = Enabled(hDlg, IDC_FORM_EDIT + 1);
        return IDOK;
    });
    // Entry labels 501-502, then the list labels 501 + 2 + i.
    EXPECT_EQ(labels, (std::vector<std::string>{"Count", "Template amount", "Template greeting", "Colour", "Urgent"}));
    EXPECT_EQ(items, (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Blue", "Red"})) << "an empty stored text shows the first text";
    EXPECT_TRUE(countEnabled);
    EXPECT_FALSE(amountEnabled) << "the edits keep the template's state";
    EXPECT_EQ(StoredList(60), "Blue");
    // The second list was never touched or stored before; OK still writes the text it shows.
    EXPECT_EQ(StoredList(78), "Red") << "OK stores the text shown";
}

TEST_F(GenFormPlusTest, RadioGroupsTakeTheirButtonsInTableOrderAndKeepTheNumberChecked)
{
    // Stored words are choice - 1 for groups counted from 0.
    const struct {
        const char* what;
        int16_t speed, size;
        std::vector<int> clicks;
        std::vector<bool> shown;  // 701-705 as the form opened
        int16_t speedAfter, sizeAfter;
    } rows[] = {
        {"a stored 2 checks 705", 0, 1, {}, {true, false, false, false, true}, 0, 1},
        {"clicks store their numbers", 0, 1, {703, 704}, {true, false, false, false, true}, 2, 0},
        {"a 7 in a group of 3 checks nothing and is kept", 6, 0, {}, {false, false, false, true, false}, 6, 0},
        {"a negative word reads as the first", -1, 0, {}, {true, false, false, true, false}, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The words are written before the form is made. In the second case the clicks on 703 and
        // 704 give 703 - 701 = 2 and 704 - 704 = 0. In the third, the word 6 means choice 7 of 3,
        // which has no button and survives OK.
        SetWord(474, row.speed);
        SetWord(476, row.size);
        std::vector<bool> shown;
        int radios = 0;
        auto form = MakeForm();
        Run(*form, [&](HWND hDlg) {
            radios = form->RadioCount();
            for (int id = 701; id <= 705; ++id)
                shown.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
            // BM_CLICK acts like the user's click: the button changes and the dialog is notified.
            for (int id : row.clicks)
                SendMessageA(GetDlgItem(hDlg, id), BM_CLICK, 0, 0);
            return IDOK;
        });
        EXPECT_EQ(radios, 5);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(Word(474), row.speedAfter);
        EXPECT_EQ(Word(476), row.sizeAfter);
    }
}

// OK sets a group through the block's entry control, so that the group's
// rules run: "Fast" sets Count to 5.
TEST_F(GenFormPlusTest, OkSetsEachGroupSoThatItsRulesRun)
{
    // The action is aimed at row 0, "Count"; the entry with target -1 ends the list. The condition
    // compares the choice counted from 1, so button 703 matches "3" although the word stored for
    // it is 2.
    GrayTabAction setCount[2] = {};
    setCount[0].Target = 0;
    setCount[0].Kind = 3;
    setCount[0].Value = "'5";
    setCount[0].Blank = -1;
    setCount[1].Target = -1;
    const GrayTabCondition rules[] = {{CHANGE_EQUAL, "3", setCount}, {CHANGE_END, nullptr, nullptr}};
    m_table[5].GrayTab = rules;
    const struct {
        int click;
        int32_t count;  // -1: none stored
    } rows[] = {{703, 5}, {702, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.click);
        // The case before stored 5 here; without emptying the slot, the click on 702, which
        // matches no rule, would seem to have set it.
        EmptySlot(SlotAt(m_block.get(), 24), true, m_pProgram);
        SetWord(474, 0);
        auto form = MakeForm();
        Run(*form, [&](HWND hDlg) {
            SendMessageA(GetDlgItem(hDlg, row.click), BM_CLICK, 0, 0);
            return IDOK;
        });
        int32_t count = -1;
        if (const void* p = SlotConstant(SlotAt(m_block.get(), 24)))
            std::memcpy(&count, p, sizeof count);
        EXPECT_EQ(count, row.count);
        EXPECT_EQ(Word(474), row.click - 701);
    }
    // The rules are local to this test, so the row lets go of them before they pass out of scope.
    m_table[5].GrayTab = nullptr;
}

TEST_F(GenFormPlusTest, RefusedOkAndCancelChangeNothing)
{
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        SetWord(474, 0);
        auto form = MakeForm();
        std::vector<std::string> refusals;
        Run(*form, [&](HWND hDlg) {
            // The group and the list are changed to valid values first. That neither is stored
            // after the refusal shows that one bad row holds back all of them, not just itself.
            SendMessageA(GetDlgItem(hDlg, 703), BM_CLICK, 0, 0);
            SendMessageA(GetDlgItem(hDlg, IDC_FORM_COMBO + 1), CB_SETCURSEL, 1, 0);
            if (answer == IDCANCEL)
                return IDCANCEL;
            // A number out of range is refused and the form stays open.
            SetText(hDlg, IDC_FORM_EDIT, "5000");
            Press(hDlg, IDOK);
            refusals = BoxTexts(m_driver);
            return IDCANCEL;
        });
        if (answer == IDOK) {
            ASSERT_EQ(refusals.size(), 1u);
            EXPECT_NE(refusals[0].find("Field: Count"), std::string::npos) << refusals[0];
        }
        EXPECT_EQ(Word(474), 0);
        EXPECT_EQ(StoredList(78), "<none>");
    }
}

class GenFormPlusScreenshotTest : public GenFormPlusTest {};

TEST_F(GenFormPlusScreenshotTest, ListsAndGroupsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    StoreList(60, "Green");
    SetWord(476, 1);
    auto form = MakeForm();
    Run(*form, [&](HWND hDlg) {
        EXPECT_FALSE(qvtest::SaveScreenshot("TEST_GENFORMPLUS", hDlg).empty());
        return IDCANCEL;
    });
}

}  // namespace
