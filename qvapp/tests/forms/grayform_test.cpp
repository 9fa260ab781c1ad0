// The rule-driven block form on fixture tables: rules of entries, check
// boxes, lists and radio groups, their actions on controls and descriptors,
// and the table the block keeps after OK.
#include <gtest/gtest.h>

#include <qvedit/fieldrow.h>
#include <qvtest/screenshot.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "blocktest.h"
#include "catalogue/fieldtab.h"
#include "dialogs/vardlgs_test.h"
#include "forms/formids.h"
#include "forms/grayform.h"
#include "forms/graytab_test.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/sscntrl.h"
#include "model/state.h"

namespace {

using namespace vardlgtest;
using fieldrow::Field;
using fieldrow::Type;
using fieldrow::Types;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

using namespace graytest;

// SetUp installs these as both halves of the parameter set that the "Language" row names, so the
// text shown and the text stored are the same.
const char* const kLanguages[] = {"A", "B", "C", ""};

// Rows 0-3 entries (3 an exit), 4 and 5 check boxes, 6 a list, 7 a radio
// group of three: the shape of the template "TEST_GRAYFORM".
enum { ROW_VARIABLE, ROW_MESSAGE, ROW_LENGTH, ROW_EXIT, ROW_UNLIMITED, ROW_BEEP, ROW_LANGUAGE, ROW_MODE, ROWS };
// Make hands these counts to the form as they are, so a row added to BaseTable needs its count
// raised here as well as its place in the enumeration.
constexpr int kEntries = 4, kChecks = 2, kLists = 1;

// The order of the rows must match the enumeration, since rules name their targets by row number.
// Entries and the list use slots from offset 24 on, while the check boxes and the group use plain
// words at 470, 472 and 474. "Max Record Length" is the entry that may not be blank, which the
// tests of the blank flag and of JustGotosLeft build on.
std::vector<VerifyField> BaseTable()
{
    return {
        Field("Record Variable", 3, 2, 3, 24).Accepts(Types(0, 63)).AnyStructure().MayBeBlank(),
        Field("Message", 3, 2, 3, 42).Accepts(Type(3)).MayBeBlank(),
        Field("Max Record Length", 3, 3, 3, 60).Accepts(Type(3)).InRange(0, 1000),
        Field("Goto Done", 3, 2, 3, 78).Accepts(Type(34)).NewNameOk().Exit("Done").MayBeBlank().OptionalExit(),
        Field("Unlimited Recording Length", 1, 1, 2, 470).Base(1),
        Field("Beep", 1, 1, 2, 472).Base(1),
        Field("Language", 5, 1, 0, 96).Set(kSet),
        Field("Mode", 2, 1, 2, 474).Choices(-3),
        VerifyField{},
    };
}

// The base table with the rules given by row.
std::vector<VerifyField> WithRules(std::initializer_list<std::pair<int, const GrayTabCondition*>> rules)
{
    std::vector<VerifyField> table = BaseTable();
    // The pointer is stored, not the rules, so the rule arrays must outlive the table and any form
    // made from it.
    for (const auto& r : rules)
        table[static_cast<size_t>(r.first)].GrayTab = r.second;
    return table;
}

// A string entry whose text rules take as an exit label.
std::vector<VerifyField> WithLabelSource(std::initializer_list<std::pair<int, const GrayTabCondition*>> rules)
{
    std::vector<VerifyField> table = WithRules(rules);
    // Replacing the row would drop the rules just attached to it, so their pointer is carried over
    // to the new row.
    const void* gray = table[ROW_VARIABLE].GrayTab;
    table[ROW_VARIABLE] = Field("Exit Text", 3, 1, 6, 24).Size(40).MayBeBlank();
    table[ROW_VARIABLE].GrayTab = gray;
    return table;
}

// What the form's table copy holds before any rule: each kind counts its
// controls from 0.
std::vector<VerifyField> Indexed(std::vector<VerifyField> table)
{
    // The numbers restart with each kind: entries take 0-3, the check boxes 0 and 1, the list and
    // the group 0 each. The closing row is left as it is.
    const int16_t index[ROWS] = {0, 1, 2, 3, 0, 1, 0, 0};
    for (int r = 0; r < ROWS; ++r)
        table[static_cast<size_t>(r)].ControlIndex = index[r];
    return table;
}

// The control's own style bit is read. IsWindowVisible would also depend on whether the dialog
// around it is shown.
bool Visible(HWND hDlg, int id)
{
    return (GetWindowLongA(GetDlgItem(hDlg, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// BM_CLICK notifies the dialog as a real click does, and that notification is what makes the rules
// run.
void Click(HWND hDlg, int id) { SendMessageA(GetDlgItem(hDlg, id), BM_CLICK, 0, 0); }

void Choose(HWND hDlg, const char* text)
{
    HWND hBox = GetDlgItem(hDlg, TGrayForm::FIRST_COMBO);
    SendMessageA(hBox, CB_SETCURSEL, SendMessageA(hBox, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(text)), 0);
    // CB_SETCURSEL changes the choice without telling the parent, so the notification a user's
    // choice would cause is sent by hand; without it the list's rules would not run.
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(TGrayForm::FIRST_COMBO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hBox));
}

// A test builds a table, lets Make create a form over it and acts on the dialog through Run. Rules
// fire as the controls change and work on the form's copy of the table, which can be read through
// Table() even after Cancel; what OK hands over is read from the block's Tab. The type's own
// table, the one passed to Make, must stay unchanged throughout.
class GrayFormTest : public VarDialogTest {
protected:
    // The slot offsets of BaseTable, which ClearBlock empties. A new slot row needs its offset
    // here.
    static constexpr int kSlots[] = {24, 42, 60, 78, 96};

    void SetUp() override
    {
        VarDialogTest::SetUp();
        UseDialogModule();
        m_block.reset(new PowerBlockData{});
        // The parameter sets are global, so the former one is kept and put back by TearDown.
        m_wasSet = ParameterSets[kSet];
        ParameterSets[kSet] = ParameterSet{kLanguages, kLanguages};
        Var("Scalar", 3);
    }
    void TearDown() override
    {
        ParameterSets[kSet] = m_wasSet;
        // Emptying the slots needs the program, so it comes before the base takes it down.
        ClearBlock();
        VarDialogTest::TearDown();
    }

    // Called between cases as well, so that each starts without stored rows and without a table of
    // its own. The words at 470-474 are not reset; a test that depends on them sets them itself.
    void ClearBlock()
    {
        for (int offset : kSlots)
            EmptySlot(SlotAt(m_block.get(), offset), true, m_pProgram);
        FreeOwnVerifyTable(m_block.get());
        m_block->JustGotosLeft = 0;
    }

    // Makes the form over the table; the handler acts on the running form
    // and returns the button that ends it.
    std::unique_ptr<TGrayForm> Make(const std::vector<VerifyField>& table)
    {
        // Just the number of rows is wanted here, so null is passed for the other counts.
        int size = 0;
        CountFieldKinds(table.data(), &size, nullptr, nullptr, nullptr);
        auto form = std::make_unique<TGrayForm>(m_pProgram, nullptr, "TEST_GRAYFORM", m_block.get(), table.data(), size,
                                                kEntries, kChecks, kLists, nullptr);
        return form;
    }
    int Run(TGrayForm& form, const std::function<int(HWND)>& onForm)
    {
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            // Message boxes and other dialogs lack the class or the combo box and are not given to
            // the handler.
            if (box.className != "BORDLG" || GetDlgItem(hDlg, TGrayForm::FIRST_COMBO) == nullptr)
                return 0;
            // A handler that returns IDOK leaves the pressing to this function, which checks that
            // the form really ended. Were a refused OK left alone, the dialog would stay open and
            // the test would hang. Other values, such as IDCANCEL, go straight to the driver.
            const int button = onForm(hDlg);
            if (button != IDOK)
                return button;
            // A refused OK would keep the form open: it fails the test instead.
            Press(hDlg, IDOK);
            if (Ended(hDlg))
                return -1;
            ADD_FAILURE() << "OK was refused";
            return IDCANCEL;
        });
        EXPECT_TRUE(form.Complete());
        return form.Execute();
    }

    // The code-8 notifications sent while the sink listened.
    int FieldNotifications() const
    {
        int n = 0;
        for (const auto& m : m_sink.Messages())
            n += m.msg == kNotify && m.wParam == static_cast<WPARAM>(ZEL_NOTIFY_BLOCK_FIELDS_CHANGED);
        return n;
    }
    // Points the program at the sink window and replaces the global message number, which is
    // saved. Each call must be paired with StopListening, or later tests would inherit the
    // replaced values.
    void Listen()
    {
        m_sink.Clear();
        m_pProgram->m_hWnd = m_sink.Handle();
        m_wasNotify = g_Model.nNotifyMessage;
        g_Model.nNotifyMessage = kNotify;
        m_sink.WatchNotification(kNotify);
    }
    void StopListening()
    {
        g_Model.nNotifyMessage = m_wasNotify;
        m_pProgram->m_hWnd = nullptr;
    }

    static constexpr UINT kNotify = WM_USER + 77;
    modeltest::BareBlock m_block;
    DialogDriver m_driver;
    modeltest::MessageSink m_sink;
    UINT m_wasNotify = 0;
    ParameterSet m_wasSet{};
};

// ---- Check-box rules ----

const GrayTabAction kLengthOff[] = {Act(ROW_LENGTH, 3, 1, 1, 1, "^", "^", 1), kEnd};
// The first three numbers after the kind are states for the row's controls: 0 enables, 1 disables,
// 2 hides, 3 shows and -1 leaves alone. A text of "^" leaves the text alone. The last number is
// the blank flag, so this action takes back exactly what the one above it does.
const GrayTabAction kLengthOn[] = {Act(ROW_LENGTH, 3, 0, 0, 0, "^", "^", 0), kEnd};
const GrayTabCondition kUnlimited[] = {{CHANGE_EQUAL, "1", kLengthOff}, {CHANGE_EQUAL, "0", kLengthOn}, kLast};

TEST_F(GrayFormTest, UnlimitedRecordingLengthDisablesTheLengthRowAndLetsItStayEmpty)
{
    const std::vector<VerifyField> table = WithRules({{ROW_UNLIMITED, kUnlimited}});
    // For example, a stored 0 that is clicked opens with the row enabled, then ticks the box: the
    // row is disabled, its blank flag becomes 1 and the block counts as finished although no
    // length was entered.
    const struct {
        int16_t stored;
        bool click;
        bool enabledAtOpen, enabledAfter;
        uint8_t blank;     // the length row's blank flag in the block's table
        int16_t finished;  // the empty length row keeps the block unfinished unless it may be blank
    } rows[] = {
        {0, false, true, true, 0, 0},
        {1, false, false, false, 1, 1},
        {0, true, true, false, 1, 1},
        {1, true, false, true, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.stored) + (row.click ? " clicked" : ""));
        ClearBlock();
        SetWord(m_block.get(), 470, row.stored);
        std::vector<bool> atOpen, after;
        auto form = Make(table);
        EXPECT_EQ(Run(*form, [&](HWND hDlg) {
            // These are the three controls of row 2, its edit 603 and the two that go with it, 403
            // and 503; they must change together.
            for (int id : {603, 403, 503})
                atOpen.push_back(Enabled(hDlg, id));
            if (row.click)
                Click(hDlg, 441);
            for (int id : {603, 403, 503})
                after.push_back(Enabled(hDlg, id));
            return IDOK;
        }), IDOK);
        EXPECT_EQ(atOpen, std::vector<bool>(3, row.enabledAtOpen));
        EXPECT_EQ(after, std::vector<bool>(3, row.enabledAfter));
        ASSERT_NE(m_block->Tab, nullptr);
        // After OK the block has a table of its own, and the flag set by the rule is found there.
        EXPECT_EQ(m_block->Tab[ROW_LENGTH].CanFieldBeBlank, row.blank);
        EXPECT_EQ(table[ROW_LENGTH].CanFieldBeBlank, 0) << "the type's table is untouched";
        EXPECT_EQ(Word(m_block.get(), 470), row.enabledAfter ? 0 : 1);
        // The length stays empty in all four cases. It keeps the flag at 0 while the row is
        // required, and stops doing so once the rule lets it be blank.
        EXPECT_EQ(m_block->JustGotosLeft, row.finished);
    }
}

// Both rows of the first box match an unticked box; the second box is
// disabled by the first box's rule before its own rules run.
const GrayTabAction kFirstActs[] = {Act(ROW_VARIABLE, 3, 1), Act(ROW_BEEP, 1, 1), kEnd};
const GrayTabAction kSecondActs[] = {Act(ROW_MESSAGE, 3, 2), kEnd};
// For an unticked box both conditions hold, "equal to 0" and "different from 1", which is what
// puts the order to the test.
const GrayTabCondition kFirstBox[] = {{CHANGE_EQUAL, "0", kFirstActs}, {CHANGE_DIFFERENT, "1", kSecondActs}, kLast};
const GrayTabAction kHideLength[] = {Act(ROW_LENGTH, 3, 2), kEnd};
const GrayTabAction kHideExit[] = {Act(ROW_EXIT, 3, 2), kEnd};
const GrayTabCondition kSecondBox[] = {{CHANGE_EQUAL, "0", kHideLength}, {CHANGE_EQUAL, "0", kHideExit}, kLast};

TEST_F(GrayFormTest, OnlyTheFirstMatchRunsAndADisabledControlStopsTheScanRunningNothing)
{
    const std::vector<VerifyField> table = WithRules({{ROW_UNLIMITED, kFirstBox}, {ROW_BEEP, kSecondBox}});
    auto form = Make(table);
    std::vector<bool> atOpen, enabledAgain;
    Run(*form, [&](HWND hDlg) {
        // At opening the first match disables 601 and the second box. 602 stays visible because
        // the second match is not run, and 603 and 604 stay visible because the second box is
        // disabled by the time its rules are looked at.
        atOpen = {Enabled(hDlg, 601), Visible(hDlg, 602), Enabled(hDlg, 442), Visible(hDlg, 603), Visible(hDlg, 604)};
        EnableWindow(GetDlgItem(hDlg, 442), TRUE);
        // Enabling the box does not run its rules, so the form is told directly; the argument
        // counts boxes from 1. Now the first match hides 603, and 604 again stays because the scan
        // has ended.
        form->CheckChanged(2);
        enabledAgain = {Visible(hDlg, 603), Visible(hDlg, 604)};
        return IDCANCEL;
    });
    EXPECT_EQ(atOpen, (std::vector<bool>{false, true, false, true, true}));
    EXPECT_EQ(enabledAgain, (std::vector<bool>{false, true}));
}

// ---- List rules ----

const GrayTabAction kDisableVariable[] = {Act(ROW_VARIABLE, 3, 1), kEnd};
const GrayTabAction kDisableMessage[] = {Act(ROW_MESSAGE, 3, 1), kEnd};
// Every text other than "A" falls to the second condition, which needs no value to compare with.
const GrayTabCondition kLanguageRules[] = {
    {CHANGE_EQUAL, "A", kDisableVariable}, {CHANGE_OTHERWISE, nullptr, kDisableMessage}, kLast};

TEST_F(GrayFormTest, ListRunsItsMatchingRowElseItsOtherwiseRow)
{
    const std::vector<VerifyField> table = WithRules({{ROW_LANGUAGE, kLanguageRules}});
    auto form = Make(table);
    const struct {
        const char* chosen;
        bool variable, message;  // enabled afterwards
    } rows[] = {{"B", true, false}, {"A", false, true}, {"C", true, false}};
    std::vector<bool> atOpen;
    std::vector<std::vector<bool>> seen;
    std::string firstItem;
    // The form opens on "A", so its rule has already disabled 601 by the time the handler starts.
    // That is why the opening state is noted before anything is chosen.
    Run(*form, [&](HWND hDlg) {
        firstItem = Text(hDlg, TGrayForm::FIRST_COMBO);
        atOpen = {Enabled(hDlg, 601), Enabled(hDlg, 602)};
        for (const auto& row : rows) {
            // The rules here can just disable. Both edits are enabled again before each choice, or
            // the effect of the one before would still be seen.
            EnableWindow(GetDlgItem(hDlg, 601), TRUE);
            EnableWindow(GetDlgItem(hDlg, 602), TRUE);
            Choose(hDlg, row.chosen);
            seen.push_back({Enabled(hDlg, 601), Enabled(hDlg, 602)});
        }
        return IDOK;
    });
    EXPECT_EQ(firstItem, "A") << "an empty stored text shows the set's first text";
    EXPECT_EQ(atOpen, (std::vector<bool>{false, true}));
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(rows[i].chosen);
        EXPECT_EQ(seen[i], (std::vector<bool>{rows[i].variable, rows[i].message}));
    }
    const char* stored = static_cast<const char*>(SlotConstant(SlotAt(m_block.get(), 96)));
    ASSERT_NE(stored, nullptr);
    // The last choice made in the loop is the one that OK stores.
    EXPECT_STREQ(stored, "C");
}

TEST_F(GrayFormTest, RowsNamedWithACaretKeepTheTemplatesTexts)
{
    const struct {
        const char* beep;
        const char* language;
        const char* caption;
        const char* label;
    } rows[] = {{"Beep", "Language", "Beep", "Language"}, {"^Beep", "^Language", "Kept caption", "Kept label"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.beep);
        std::vector<VerifyField> table = BaseTable();
        // The name is an array inside the row, so it is overwritten in place; lstrcpynA cuts the
        // text to the array's size and ends it with a zero.
        lstrcpynA(table[ROW_BEEP].Name, row.beep, sizeof table[ROW_BEEP].Name);
        lstrcpynA(table[ROW_LANGUAGE].Name, row.language, sizeof table[ROW_LANGUAGE].Name);
        std::string caption, label, chosen;
        auto form = Make(table);
        Run(*form, [&](HWND hDlg) {
            caption = Text(hDlg, 442);
            label = Text(hDlg, 505);
            chosen = Text(hDlg, TGrayForm::FIRST_COMBO);
            return IDCANCEL;
        });
        // A plain name replaces the caption in the template, while a name that starts with "^"
        // leaves the caption there, here "Kept caption".
        EXPECT_EQ(caption, row.caption);
        EXPECT_EQ(label, row.label);
        EXPECT_EQ(chosen, "A") << "the list is filled either way";
    }
}

// ---- Entry rules ----

const GrayTabAction kMessageOff[] = {Act(ROW_MESSAGE, 3, 1), kEnd};
const GrayTabAction kMessageOn[] = {Act(ROW_MESSAGE, 3, 0), kEnd};
// The condition of an entry does not compare its text: "1" stands for an empty entry and "0" for
// one that holds something.
const GrayTabCondition kVariableRules[] = {{CHANGE_EQUAL, "1", kMessageOff}, {CHANGE_EQUAL, "0", kMessageOn}, kLast};

TEST_F(GrayFormTest, EachKeystrokeRerunsTheEntrysRules)
{
    const std::vector<VerifyField> table = WithRules({{ROW_VARIABLE, kVariableRules}});
    auto form = Make(table);
    // After "a" and "b", the first backspace leaves "a", so the entry still counts as filled; the
    // second one empties it, and the message row is disabled again.
    const struct {
        char key;
        bool enabled;
    } keys[] = {{'a', true}, {'b', true}, {'\b', true}, {'\b', false}};
    bool atOpen = true;
    std::vector<bool> seen;
    Run(*form, [&](HWND hDlg) {
        atOpen = Enabled(hDlg, 602);
        HWND hEdit = GetDlgItem(hDlg, 601);
        for (const auto& k : keys) {
            // The opposite state first, so that only a re-run sets it.
            EnableWindow(GetDlgItem(hDlg, 602), k.enabled ? FALSE : TRUE);
            // Sent to the edit itself, so that the control handles the key and reports the change
            // to the dialog as it would for a user.
            SendMessageA(hEdit, WM_CHAR, static_cast<WPARAM>(k.key), 0);
            seen.push_back(Enabled(hDlg, 602));
        }
        return IDCANCEL;
    });
    EXPECT_FALSE(atOpen) << "an empty entry at opening";
    std::vector<bool> expected;
    for (const auto& k : keys)
        expected.push_back(k.enabled);
    EXPECT_EQ(seen, expected);
}

// Op 0x0302: the text names a variable of type 3. Otherwise the first row's
// actions run and the scan goes on.
const GrayTabAction kSayEmpty[] = {Act(ROW_EXIT, 3, -1, -1, -1, "^", "Empty"), kEnd};
const GrayTabAction kSayVariable[] = {Act(ROW_EXIT, 3, -1, -1, -1, "^", "Variable"), kEnd};
const GrayTabAction kSayText[] = {Act(ROW_BEEP, 1, -1, -1, -1, "^", "Text"), kEnd};
// An empty entry matches the first condition and the scan ends there. For "Scalar" the second
// condition matches. "Words" is a variable of type 6, so the second condition runs the first row's
// actions, giving the label "Empty", and the scan goes on to the third, giving the caption "Text".
const GrayTabCondition kNamesRules[] = {
    {CHANGE_EQUAL, "1", kSayEmpty}, {0x0302, nullptr, kSayVariable}, {CHANGE_EQUAL, "0", kSayText}, kLast};

TEST_F(GrayFormTest, TypedVariableRuleRunsForAVariableOfItsTypeElseTheFirstRowsActions)
{
    Var("Words", 6);
    const struct {
        const char* typed;
        const char* exitLabel;
        const char* beepCaption;
    } rows[] = {
        {"", "Empty", "Beep"},
        {"Scalar", "Variable", "Beep"},
        {"Nothing", "Empty", "Text"},
        {"Words", "Empty", "Text"},
    };
    const std::vector<VerifyField> table = WithRules({{ROW_VARIABLE, kNamesRules}});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        std::string label, caption;
        // A new form for each text, because a label once changed by a rule stays changed while the
        // dialog is open.
        auto form = Make(table);
        Run(*form, [&](HWND hDlg) {
            SetText(hDlg, 601, row.typed);
            label = Text(hDlg, 504);
            caption = Text(hDlg, 442);
            return IDCANCEL;
        });
        EXPECT_EQ(label, row.exitLabel);
        EXPECT_EQ(caption, row.beepCaption);
    }
}

// ---- Radio rules and radio targets ----

const GrayTabAction kHideExitRow[] = {Act(ROW_EXIT, 3, 2, 2, 2), kEnd};
const GrayTabAction kShowExitRow[] = {Act(ROW_EXIT, 3, 3, 3, 3), kEnd};
// The condition counts choices from 1, so "2" is button 702. The two conditions exclude each
// other, and each click therefore either hides or shows the exit row.
const GrayTabCondition kModeRules[] = {{CHANGE_EQUAL, "2", kHideExitRow}, {CHANGE_DIFFERENT, "2", kShowExitRow}, kLast};
// For a radio target the numbers mean something else: 1 disables the button with index 0, and 2
// hides the frame. The value, unlike that in a condition, counts from 0, so "2" checks the third
// button, 703.
const GrayTabAction kSetMode[] = {Act(ROW_MODE, 2, 1, 0, 2, "2"), kEnd};
const GrayTabCondition kSetModeRules[] = {{CHANGE_EQUAL, "1", kSetMode}, kLast};
// Both the button index 7 and the choice "7" lie outside the group of three.
const GrayTabAction kBadMode[] = {Act(ROW_MODE, 2, -1, 7, -1, "7"), kEnd};
const GrayTabCondition kBadModeRules[] = {{CHANGE_EQUAL, "1", kBadMode}, kLast};

TEST_F(GrayFormTest, RadioRulesFollowTheClickedButtonAndRadioTargetsAreRangeChecked)
{
    const std::vector<VerifyField> table =
        WithRules({{ROW_MODE, kModeRules}, {ROW_UNLIMITED, kSetModeRules}, {ROW_BEEP, kBadModeRules}});
    auto form = Make(table);
    // The first choice is stored, which is different from "2", so the exit row must be visible as
    // the form opens.
    SetWord(m_block.get(), 474, 0);
    const struct {
        int button;
        bool shown;
    } clicks[] = {{702, false}, {701, true}, {703, true}, {702, false}};
    bool shownAtOpen = false;
    std::vector<bool> seen;
    std::vector<bool> checks, enabled;
    bool frameShown = true;
    std::vector<bool> checksAfterBad;
    Run(*form, [&](HWND hDlg) {
        shownAtOpen = IsDlgButtonChecked(hDlg, 701) == BST_CHECKED && Visible(hDlg, 604) && Visible(hDlg, 404) &&
                      Visible(hDlg, 504);
        for (const auto& c : clicks) {
            Click(hDlg, c.button);
            const bool shown = Visible(hDlg, 604);
            // All three controls of the exit row must follow the rule, not just its edit.
            EXPECT_EQ(shown, Visible(hDlg, 404));
            EXPECT_EQ(shown, Visible(hDlg, 504));
            seen.push_back(shown);
        }
        // A check box's rule sets the group to its third choice, disables
        // its first button and hides the frame titled "Mode".
        Click(hDlg, 441);
        for (int id = 701; id <= 703; ++id) {
            checks.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
            enabled.push_back(Enabled(hDlg, id));
        }
        // The frame is found by its title, as a group box is a window of the class "Button" as
        // well.
        HWND hFrame = FindWindowExA(hDlg, nullptr, "Button", "Mode");
        frameShown = hFrame != nullptr && (GetWindowLongA(hFrame, GWL_STYLE) & WS_VISIBLE) != 0;
        // A choice and a button outside the group change nothing.
        Click(hDlg, 442);
        for (int id = 701; id <= 703; ++id)
            checksAfterBad.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
        return IDOK;
    });
    EXPECT_TRUE(shownAtOpen) << "the stored first choice runs its rule at opening";
    std::vector<bool> expected;
    for (const auto& c : clicks)
        expected.push_back(c.shown);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(checks, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(frameShown);
    EXPECT_EQ(checksAfterBad, checks);
    EXPECT_EQ(Word(m_block.get(), 474), 2) << "the third choice is stored from 0";
}

TEST_F(GrayFormTest, StoredChoiceOutsideTheGroupChecksNoButtonAndIsKept)
{
    const std::vector<VerifyField> table = BaseTable();
    // The group has the stored values 0, 1 and 2, so 3 is the first one past its end. OK keeps
    // such a word when no button was chosen, in contrast to the entry form, which stores 0 in that
    // case.
    const struct {
        int16_t stored;
        std::vector<bool> checked;
        int16_t after;
    } rows[] = {{1, {false, true, false}, 1}, {9, {false, false, false}, 9}, {3, {false, false, false}, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        ClearBlock();
        SetWord(m_block.get(), 474, row.stored);
        std::vector<bool> checked;
        auto form = Make(table);
        Run(*form, [&](HWND hDlg) {
            for (int id = 701; id <= 703; ++id)
                checked.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
            return IDOK;
        });
        EXPECT_EQ(checked, row.checked);
        EXPECT_EQ(Word(m_block.get(), 474), row.after);
    }
}

// ---- Exit labels and icon flags ----

const GrayTabAction kTakeLabel[] = {Act(ROW_EXIT, 3, -1, -1, -1, "^", "^", -1, CHANGE_LABEL), kEnd};
// Both conditions run the same action, so whatever the entry holds, and also when it is emptied,
// its text is taken over as the label.
const GrayTabCondition kLabelRules[] = {{CHANGE_EQUAL, "1", kTakeLabel}, {CHANGE_EQUAL, "0", kTakeLabel}, kLast};
// Sets the flags to the 0 they already have, to show that writing an equal value does not count as
// a change of the exit.
const GrayTabAction kSameIcon[] = {Act(ROW_EXIT, 3, -1, -1, -1, "^", "^", -1, CHANGE_ICON_FLAGS, 0), kEnd};
const GrayTabCondition kIconRules[] = {{CHANGE_EQUAL, "1", kSameIcon}, {CHANGE_EQUAL, "0", kSameIcon}, kLast};
const GrayTabCondition kBoxLabelRules[] = {{CHANGE_EQUAL, "1", kTakeLabel}, kLast};

TEST_F(GrayFormTest, EntryTextBecomesTheExitLabelAndOKSendsOneFieldsNotification)
{
    // A label of three blanks comes out empty, as does an entry left empty. In both cases the old
    // label "Done" is replaced, which is still a change.
    const struct {
        const char* typed;
        const char* label;
    } rows[] = {{"Next", "Next"}, {"   ", ""}, {"", ""}};
    const std::vector<VerifyField> table = WithLabelSource({{ROW_VARIABLE, kLabelRules}});
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("'") + row.typed + "'");
        ClearBlock();
        Listen();
        auto form = Make(table);
        Run(*form, [&](HWND hDlg) {
            SetText(hDlg, 601, row.typed);
            return IDOK;
        });
        const int notified = FieldNotifications();
        // Stopped before the first check: an ASSERT leaves the test at once, and the replaced
        // global message number would then stay behind.
        StopListening();
        EXPECT_TRUE(form->ExitsChanged);
        // The rule runs more than once, at opening and again for the typed text, but the
        // notification is sent a single time.
        EXPECT_EQ(notified, 1);
        ASSERT_NE(m_block->Tab, nullptr);
        ASSERT_NE(m_block->Tab[ROW_EXIT].GotoStrs, nullptr);
        EXPECT_STREQ(m_block->Tab[ROW_EXIT].GotoStrs, row.label);
        // The label was written to a buffer of the block's own table. Writing through the type's
        // pointer would have renamed the exit for other blocks of the type.
        EXPECT_STREQ(table[ROW_EXIT].GotoStrs, "Done") << "the type's label is untouched";
    }
}

TEST_F(GrayFormTest, IconFlagsToTheSameValueAndLabelBitsOfACheckBoxRuleNotifyNothing)
{
    Listen();
    // Two rules that ought to stay silent: one writes icon flags equal to the old ones, the other
    // asks for a label from a check box, which has no text to give.
    const std::vector<VerifyField> table = WithRules({{ROW_MESSAGE, kIconRules}, {ROW_UNLIMITED, kBoxLabelRules}});
    auto form = Make(table);
    Run(*form, [&](HWND hDlg) {
        SetText(hDlg, 602, "Scalar");
        Click(hDlg, 441);
        return IDOK;
    });
    const int notified = FieldNotifications();
    StopListening();
    // The two flags are separate: a descriptor rule has run, but no exit looks different, and it
    // is the exits that decide whether a notification is sent.
    EXPECT_TRUE(form->TableChanged);
    EXPECT_FALSE(form->ExitsChanged);
    EXPECT_EQ(notified, 0);
    ASSERT_NE(m_block->Tab, nullptr);
    EXPECT_STREQ(m_block->Tab[ROW_EXIT].GotoStrs, "Done");
    EXPECT_EQ(m_block->Tab[ROW_EXIT].GotoNotOnIcon, 0);
}

// ---- Types followed from a variable ----

const GrayTabAction kFollow[] = {Act(ROW_MESSAGE, 3, -1, -1, -1, "^", "^", -1, CHANGE_FOLLOW_TYPE), kEnd};
const GrayTabCondition kFollowRules[] = {{CHANGE_EQUAL, "1", kFollow}, {CHANGE_EQUAL, "0", kFollow}, kLast};

TEST_F(GrayFormTest, NamedVariableGivesTheTargetItsTypeAndAcceptedTypes)
{
    StructType* rec = MakeStruct("Rec", {{"Part", 3}});
    ASSERT_NE(rec, nullptr);
    // The number of a structure type is given out when it is made, so it is read here and not
    // assumed.
    const int recType = rec->TypeNum;
    // The masks hold type n at bit n, or at bit n - 32 in the second one. 0x100040 is thus types 6
    // and 20, 0x8003E types 1-5 and 19, and 0x200000 in the second type 53. A structure clears
    // both masks and is named by its type number. For an unknown name the scalar type stays 3, and
    // the masks are the union of these groups: 0x18007E is types 1-6, 19 and 20.
    const struct {
        const char* name;
        int type;  // of the variable made; -1: none
        int16_t scalar;
        uint32_t allowed1, allowed2;
        int16_t addStructs, structNum;
    } rows[] = {
        {"V3", 3, 3, 0x3E, 0, 0, 0},
        {"V21", 21, 21, 0x3E, 0, 0, 0},
        {"V6", 6, 6, 0x100040, 0, 0, 0},
        {"V20", 20, 20, 0x100040, 0, 0, 0},
        {"V19", 19, 19, 0x8003E, 0, 0, 0},
        {"V53", 53, 53, 0, 0x200000, 0, 0},
        {"V12", 12, 12, 1u << 12, 0, 0, 0},
        {"V40", 40, 40, 0, 1u << 8, 0, 0},
        {"R", recType, static_cast<int16_t>(recType), 0, 0, 1, static_cast<int16_t>(recType)},
        {"Nobody", -1, 3, 0x18007E, 0x200000, 0, 0},
    };
    const std::vector<VerifyField> table = WithRules({{ROW_VARIABLE, kFollowRules}});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ClearBlock();
        if (row.type >= 0) {
            ASSERT_NE(Var(row.name, row.type), nullptr);
        }
        auto form = Make(table);
        Run(*form, [&](HWND hDlg) {
            SetText(hDlg, 601, row.name);
            return IDCANCEL;
        });
        EXPECT_TRUE(form->TableChanged);
        // Cancel gives the block nothing, so the form's own table is read; it lives as long as the
        // form, not just as long as the dialog.
        const VerifyField& t = form->Table()[ROW_MESSAGE];
        EXPECT_EQ(t.ScalarType, row.scalar);
        EXPECT_EQ(t.Allowed1, row.allowed1);
        EXPECT_EQ(t.Allowed2, row.allowed2);
        EXPECT_EQ(t.AddStructs, row.addStructs);
        EXPECT_EQ(t.StructNum, row.structNum);
    }
}

// Every descriptor bit at once: the type bit (0x100) comes after the scalar
// type (0x8) and the filter (0x1), so its values win. A target past the table
// and an action of another kind than its target change nothing.
GrayTabAction AllBits()
{
    // The control states are -1 and the texts "^", so this action changes the descriptor and
    // nothing on the screen.
    GrayTabAction a = Act(ROW_MESSAGE, 3, -1, -1, -1, "^", "^", -1,
                          CHANGE_FILTER | CHANGE_RANGE | CHANGE_STRSIZE | CHANGE_SCALAR_TYPE | CHANGE_SPECIAL_RANGE |
                              CHANGE_REPRESENTATION | CHANGE_FOLLOW_TYPE);
    a.Allowed1 = 0x4;
    a.Allowed2 = 0x8;
    a.AddStructs = 2;
    a.StructNum = 7;
    a.WholeArray = 1;
    a.MinNumber = 3;
    a.MinValRange = 1;
    a.MaxValRange = 9;
    a.StrSize = 50;
    a.ScalarType = 35;
    a.SpecialRange = 4;
    a.FieldRepresentation = 1;
    return a;
}
// After the full action come two strays: row 99 does not exist, and kind 5 is not the kind of the
// message row, which is 3. Had either been carried out, its text would appear in 602 or its state
// 1 would disable the row.
const GrayTabAction kAllBits[] = {AllBits(), Act(99, 3, 1, 1, 1, "boom"), Act(ROW_MESSAGE, 5, 1, 1, 1, "x"), kEnd};
const GrayTabCondition kAllBitsRules[] = {{CHANGE_EQUAL, "0", kAllBits}, kLast};

TEST_F(GrayFormTest, DescriptorBitsApplyInRisingOrderAndStrayTargetsChangeNothing)
{
    Var("V6", 6);
    const std::vector<VerifyField> table = WithRules({{ROW_VARIABLE, kAllBitsRules}});
    auto form = Make(table);
    std::string message;
    bool enabled = false;
    Run(*form, [&](HWND hDlg) {
        SetText(hDlg, 601, "V6");
        message = Text(hDlg, 602);
        enabled = Enabled(hDlg, 602) && Enabled(hDlg, 402) && Enabled(hDlg, 502);
        return IDCANCEL;
    });
    EXPECT_EQ(message, "");
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(form->TableChanged);
    EXPECT_FALSE(form->ExitsChanged);
    const VerifyField& t = form->Table()[ROW_MESSAGE];
    // The action first sets type 35 and the masks 4 and 8. Then the named variable "V6" gives type
    // 6 and the masks 0x100040 and 0, which are what remains.
    EXPECT_EQ(t.ScalarType, 6);
    EXPECT_EQ(t.NumRadioInArray, 1) << "the scalar type was a voice sentence before the variable's type came";
    EXPECT_EQ(t.Allowed1, 0x100040u);
    EXPECT_EQ(t.Allowed2, 0u);
    // For a variable that is no structure, following the type leaves these two members alone, so
    // the filter's values survive.
    EXPECT_EQ(t.AddStructs, 2);
    EXPECT_EQ(t.StructNum, 7);
    EXPECT_EQ(t.WholeArray, 1);
    EXPECT_EQ(t.MinNumber, 3);
    EXPECT_EQ(t.MinValRange, 1.0);
    EXPECT_EQ(t.MaxValRange, 9.0);
    // No member of the action sets this flag directly; it is switched on along with the range 1-9.
    EXPECT_EQ(t.NeedItBeInRange, 1);
    EXPECT_EQ(t.StrSize, 50);
    EXPECT_EQ(t.SpecialRange, 4);
    EXPECT_EQ(t.FieldRepresentation, 1);
    EXPECT_EQ(table[ROW_MESSAGE].ScalarType, 3) << "the type's table is untouched";
}

// ---- One rule for the form and the model ----

// The rule's action with every value its bits may take.
GrayTabAction Bits(int target, unsigned mask, int blank = -1, int icon = 0)
{
    // The kind is 0 and no control state is given, yet the descriptor bits still apply. All values
    // are filled in whatever the mask, so a bit that was wrongly acted on would show up in the
    // comparison.
    GrayTabAction a = Act(target, 0, -1, -1, -1, "^", "^", blank, mask, icon);
    a.Allowed1 = 0x4;
    a.Allowed2 = 0x8;
    a.AddStructs = 2;
    a.StructNum = 7;
    a.WholeArray = 1;
    a.MinNumber = 3;
    a.MinValRange = 1;
    a.MaxValRange = 9;
    a.StrSize = 50;
    a.ScalarType = 35;
    a.SpecialRange = 4;
    a.FieldRepresentation = 1;
    return a;
}

// The members of a descriptor that an action may change, with their values.
std::string Descriptor(const VerifyField& t)
{
    // The small members are cast to int so that they print as numbers and not as characters. The
    // label is written out as text because the form and the block hold it in buffers of their own,
    // whose addresses differ.
    std::ostringstream out;
    out << "blank " << int(t.CanFieldBeBlank) << " allowed " << t.Allowed1 << "/" << t.Allowed2 << " structs "
        << t.AddStructs << "/" << t.StructNum << " whole " << t.WholeArray << " min " << t.MinNumber << " range "
        << int(t.NeedItBeInRange) << ":" << t.MinValRange << "-" << t.MaxValRange << " size " << t.StrSize
        << " type " << t.ScalarType << " radio " << int(t.NumRadioInArray) << " special " << int(t.SpecialRange)
        << " icon " << int(t.GotoNotOnIcon) << " repr " << int(t.FieldRepresentation) << " label '"
        << (t.GotoStrs != nullptr ? t.GotoStrs : "(none)") << "'";
    return out.str();
}

// A value typed into the form and the same value set through the model's
// entry control run the same rule: the target's descriptor comes out the
// same, and each case changes it.
TEST_F(GrayFormTest, TheFormAndTheEntryControlGiveTheTargetTheSameDescriptor)
{
    ASSERT_NE(Var("V6", 6), nullptr);
    StructType* rec = MakeStruct("Rec", {{"Part", 3}});
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(Var("R", rec->TypeNum), nullptr);
    // The blank switch is missing here because it has no bit; it is passed as a separate argument.
    const unsigned all = CHANGE_FILTER | CHANGE_RANGE | CHANGE_STRSIZE | CHANGE_SCALAR_TYPE | CHANGE_SPECIAL_RANGE |
                         CHANGE_ICON_FLAGS | CHANGE_REPRESENTATION | CHANGE_LABEL | CHANGE_FOLLOW_TYPE;
    // Each target is picked so that its action makes a difference: the length row may not be blank
    // and is switched on, the exit row may be blank and is switched off.
    const struct {
        const char* what;
        const char* typed;
        GrayTabAction action;
    } rows[] = {
        {"blank switch on", "x", Bits(ROW_LENGTH, 0, 1)},
        {"blank switch off", "x", Bits(ROW_EXIT, 0, 0)},
        {"filter", "x", Bits(ROW_MESSAGE, CHANGE_FILTER)},
        {"range", "x", Bits(ROW_MESSAGE, CHANGE_RANGE)},
        {"string size", "x", Bits(ROW_MESSAGE, CHANGE_STRSIZE)},
        {"scalar type", "x", Bits(ROW_MESSAGE, CHANGE_SCALAR_TYPE)},
        {"special range", "x", Bits(ROW_MESSAGE, CHANGE_SPECIAL_RANGE)},
        {"icon flags", "x", Bits(ROW_EXIT, CHANGE_ICON_FLAGS, -1, 1)},
        {"representation", "x", Bits(ROW_MESSAGE, CHANGE_REPRESENTATION)},
        {"label", "Next", Bits(ROW_EXIT, CHANGE_LABEL)},
        {"label of white space", "   ", Bits(ROW_EXIT, CHANGE_LABEL)},
        {"type of a string", "V6", Bits(ROW_MESSAGE, CHANGE_FOLLOW_TYPE)},
        {"type of a structure", "R", Bits(ROW_MESSAGE, CHANGE_FOLLOW_TYPE)},
        {"type of nothing", "Nobody", Bits(ROW_MESSAGE, CHANGE_FOLLOW_TYPE)},
        {"every bit", "V6", Bits(ROW_EXIT, all, 1, 1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Both arrays live for one turn of the loop, and the tables that point to them are done
        // with before the turn ends.
        const GrayTabAction actions[] = {row.action, kEnd};
        const GrayTabCondition rules[] = {{CHANGE_EQUAL, "0", actions}, kLast};  // a text was given
        std::vector<VerifyField> table = WithRules({{ROW_VARIABLE, rules}});
        const size_t target = static_cast<size_t>(row.action.Target);

        ClearBlock();
        auto form = Make(table);
        Run(*form, [&](HWND hDlg) {
            SetText(hDlg, 601, row.typed);
            return IDCANCEL;
        });
        const std::string typedIntoTheForm = Descriptor(form->Table()[target]);

        // The model works on a second block, so nothing the form left in the first can influence
        // the result. It has no table yet, so the type's table is passed to the entry control.
        modeltest::BareBlock block(new PowerBlockData{});
        EntryControl c;
        InitEntryControl(&c, block.get(), 0, table.data(), 0, m_pProgram);
        ASSERT_EQ(SetEntryText(&c, ROW_VARIABLE, row.typed), 1);
        // Running the rule gave the block its own table, as the type's must not be changed.
        ASSERT_NE(block->Tab, nullptr);
        const std::string setThroughTheModel = Descriptor(block->Tab[target]);

        EXPECT_EQ(setThroughTheModel, typedIntoTheForm);
        // Without this check the test would also pass if neither way had run the rule.
        EXPECT_NE(setThroughTheModel, Descriptor(table[target])) << "the rule changed the target";
        // The fixture knows nothing of this second block, so its slots and its table are given
        // back here.
        for (int offset : kSlots)
            EmptySlot(SlotAt(block.get(), offset), true, m_pProgram);
        FreeOwnVerifyTable(block.get());
    }
}

// ---- The table the block keeps ----

TEST_F(GrayFormTest, OKGivesTheBlockTheFormsTableEvenWhenNoRuleFired)
{
    const std::vector<VerifyField> table = BaseTable();
    auto form = Make(table);
    EXPECT_EQ(Run(*form, [&](HWND) { return IDOK; }), IDOK);
    EXPECT_FALSE(form->TableChanged);
    ASSERT_NE(m_block->Tab, nullptr);
    const std::vector<VerifyField> expected = Indexed(table);
    // The loop runs to ROWS inclusive to cover the closing row too. Comparing bytes also compares
    // pointers: with no label rule fired, the exit row still shares the type's label text.
    for (int r = 0; r <= ROWS; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(std::memcmp(&m_block->Tab[r], &expected[static_cast<size_t>(r)], sizeof(VerifyField)), 0);
    }
}

TEST_F(GrayFormTest, BlockWithItsOwnTableKeepsItAndItsExitLabelBuffers)
{
    const std::vector<VerifyField> table = WithLabelSource({{ROW_VARIABLE, kLabelRules}});
    EntryControl control;
    InitEntryControl(&control, m_block.get(), 0, table.data(), 0, m_pProgram);
    ASSERT_EQ(MakeOwnVerifyTable(&control), 1);
    // The table and the label buffer are noted before the form runs, because others may hold these
    // addresses: OK must copy its results into them and not put new ones in their place.
    VerifyField* own = m_block->Tab;
    char* label = OwnExitLabelBuffer(own[ROW_EXIT], m_pProgram);
    ASSERT_NE(label, nullptr);
    auto form = Make(table);
    Run(*form, [&](HWND hDlg) {
        SetText(hDlg, 601, "Onwards");
        return IDOK;
    });
    EXPECT_EQ(m_block->Tab, own);
    EXPECT_EQ(own[ROW_EXIT].GotoStrs, label);
    EXPECT_STREQ(label, "Onwards");
    std::vector<VerifyField> expected = Indexed(table);
    // The label pointer is the one difference expected from the type's table; the text behind it
    // was checked above.
    expected[ROW_EXIT].GotoStrs = label;
    for (int r = 0; r <= ROWS; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(std::memcmp(&own[r], &expected[static_cast<size_t>(r)], sizeof(VerifyField)), 0);
    }
}

TEST_F(GrayFormTest, RefusedOKAndCancelChangeNothing)
{
    const std::vector<VerifyField> table = WithRules({{ROW_UNLIMITED, kUnlimited}});
    const struct {
        const char* what;
        bool ownTable;
        bool tryOK;
    } rows[] = {
        {"refused, no table", false, true},
        {"cancelled, no table", false, false},
        {"refused, own table", true, true},
        {"cancelled, own table", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ClearBlock();
        if (row.ownTable) {
            EntryControl control;
            InitEntryControl(&control, m_block.get(), 0, table.data(), 0, m_pProgram);
            ASSERT_EQ(MakeOwnVerifyTable(&control), 1);
        }
        VerifyField* own = m_block->Tab;
        std::vector<VerifyField> before;
        if (own != nullptr)
            before.assign(own, own + ROWS + 1);
        // A copy of the whole block, against which the data bytes and the flag are compared once
        // the form has gone.
        const PowerBlockData data = *m_block;
        std::vector<std::string> refusals;
        bool ended = true;
        auto form = Make(table);
        EXPECT_EQ(Run(*form, [&](HWND hDlg) {
            // The click runs a rule that alters the form's table copy, so there is a change that
            // could leak into the block. It also disables the length row, but 5000, above the
            // limit of 1000, is refused all the same.
            Click(hDlg, 441);
            SetText(hDlg, 603, "5000");
            if (row.tryOK) {
                Press(hDlg, IDOK);
                refusals = BoxTexts(m_driver);
                ended = Ended(hDlg);
            }
            return IDCANCEL;
        }), IDCANCEL);
        // Confirms that the form's copy really was altered, which gives the comparisons below
        // their meaning.
        EXPECT_TRUE(form->TableChanged);
        EXPECT_EQ(refusals.size(), row.tryOK ? 1u : 0u);
        if (row.tryOK) {
            EXPECT_FALSE(ended);
        }
        EXPECT_EQ(m_block->Tab, own);
        for (size_t r = 0; r < before.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(std::memcmp(&own[r], &before[r], sizeof(VerifyField)), 0);
        }
        EXPECT_EQ(std::memcmp(m_block->Data, data.Data, sizeof data.Data), 0);
        EXPECT_EQ(m_block->JustGotosLeft, data.JustGotosLeft);
    }
}

TEST_F(GrayFormTest, RunGrayFormShowsTheCaptionAndAnswersWhetherOKEndedIt)
{
    const std::vector<VerifyField> table = BaseTable();
    int size = 0;
    CountFieldKinds(table.data(), &size, nullptr, nullptr, nullptr);
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        ClearBlock();
        std::string caption;
        // RunGrayForm makes and runs its own form, so the fixture's Run cannot be used and the
        // driver is set directly.
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            caption = box.caption;
            if (answer == IDOK) {
                Press(hDlg, IDOK);
                return -1;
            }
            return IDCANCEL;
        });
        const bool ok = RunGrayForm(nullptr, m_pProgram, m_block.get(), "TEST_GRAYFORM", table.data(), size, kEntries,
                                    kChecks, kLists, "Record / B1", 0);
        EXPECT_EQ(ok, answer == IDOK);
        EXPECT_EQ(caption, "Record / B1");
        // After ClearBlock the block has no table; it gains one through OK and stays without one
        // after Cancel.
        EXPECT_EQ(m_block->Tab != nullptr, answer == IDOK);
    }
}

// A table whose check boxes need ids past the range of the templates gets no
// form, and says so.
TEST_F(GrayFormTest, TableBeyondTheControlRangesMakesNoForm)
{
    std::vector<VerifyField> table;
    // The check boxes have ids from 441 on and the labels from 501 on. The 60 ids between would do
    // for 60 boxes, but the 61st would need 501, which is already a label's.
    for (int i = 0; i < 61; ++i)
        table.push_back(Field(("Box " + std::to_string(i)).c_str(), 1, 1, 2, 470).Base(1));
    table.push_back(VerifyField{});
    m_driver.Clear();
    int size = 0;
    CountFieldKinds(table.data(), &size, nullptr, nullptr, nullptr);
    TGrayForm form(m_pProgram, nullptr, "TEST_GRAYFORM", m_block.get(), table.data(), size, 0, 61, 0, nullptr);
    EXPECT_FALSE(form.Complete());
    // The message comes once, although the form is both made and run: Execute gives IDCANCEL
    // without opening a dialog or repeating it.
    EXPECT_EQ(form.Execute(), IDCANCEL);
    ASSERT_EQ(m_driver.Records().size(), 1u);
    EXPECT_NE(m_driver.Records()[0].text.find("is not available in this version"), std::string::npos);
}

class GrayFormScreenshotTest : public GrayFormTest {};

TEST_F(GrayFormScreenshotTest, RuleDrivenFormScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // The stored tick disables the length row at opening, and the click on 702 below hides the
    // exit row, so the picture shows both effects of the rules.
    SetWord(m_block.get(), 470, 1);
    const std::vector<VerifyField> table = WithRules({{ROW_UNLIMITED, kUnlimited}, {ROW_MODE, kModeRules}});
    auto form = Make(table);
    Run(*form, [&](HWND hDlg) {
        SetText(hDlg, 601, "Scalar");
        Click(hDlg, 702);
        EXPECT_FALSE(qvtest::SaveScreenshot("TEST_GRAYFORM", hDlg).empty());
        return IDCANCEL;
    });
}

}  // namespace
