// The parameter-record editors: opened from the picker with a new record's
// defaults, each control written to its bytes, refusals keeping the editor
// open, and Cancel and read-only writing nothing.
#include <gtest/gtest.h>

#include <owl/module.h>
#include <qvtest/screenshot.h>

#include <cstring>
#include <functional>
#include <memory>

#include "dialogs/genform.h"
#include "dialogs/parmformids.h"
#include "dialogs/parmforms.h"
#include "dialogs/setuptab.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "model/errors.h"
#include "model/state.h"
#include "parmeditor_test.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Checks the editors of the fixed-layout parameter records by driving their real dialogs and
// comparing the record bytes afterwards. Each fixture has a Run helper that registers a callback
// for one caption, builds the form over the test's record and runs it; the callback sets controls
// and names the button to press. The key grids are the common theme: a radio button or check box
// at row start plus key index stands for one key in one mask, and KeyValue gives the bit expected
// for it. Other tests open the editors from the picker or member chooser to see what a new value
// holds.
const int kMenuChecks[] = {IDC_MENUPARM_WRONGRESETS,    IDC_MENUPARM_TOSSTYPEAHEAD,     IDC_MENUPARM_IGNOREFILEERROR,
                           IDC_MENUPARM_INTERRUPTMAIN, IDC_MENUPARM_INTERRUPTERRORS, IDC_MENUPARM_NOREPPROMPT};

class ParmFormTest : public ParmEditorTest {
protected:
    // Runs the menu editor over the record; the handler acts on the open
    // editor and returns the button to press.
    void RunMenu(MenuParmsRecord* pRecord, bool readOnly, DialogDriver& driver,
                 const std::function<int(HWND)>& handler)
    {
        // The callback refers to this call's arguments, so it must not run after RunMenu has
        // returned. Dialogs with another caption, such as an error box, get 0 and never reach the
        // test's handler.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Menu Parameters")
                return 0;
            return handler(hDlg);
        });
        TMenuParmForm form(m_pProgram, nullptr, "DIALOG_MENUPARMS_NA2", pRecord, readOnly);
        // This ASSERT returns from the helper only; the test goes on and its own expectations then
        // fail on the untouched locals or record.
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }
    // A record whose fields differ from each other and from zero, so that a value written to the
    // wrong place shows. IntroPause and OnlyOne have no control in these tests and must survive
    // Done unchanged.
    static MenuParmsRecord Sample()
    {
        MenuParmsRecord r{};
        r.IntroPause = 0x1234;
        r.NumNoAnswers = 3;
        r.NumWrongAnswers = 4;
        r.TimeBetween = 4000;
        r.WrongAnsResetsNoAns = 1;
        r.OnlyOne = 0x55;
        r.NoRepPrompt = 1;
        return r;
    }
};

TEST_F(ParmFormTest, MenuEditorRoundTripsEveryControl)
{
    MenuParmsRecord record = Sample();
    DialogDriver driver;
    std::vector<std::string> shown;
    std::vector<bool> checked;
    RunMenu(&record, false, driver, [&](HWND hDlg) {
        // The loop order fixes the order of the expected texts: 3, 4000 and 4 for no answers, time
        // between and wrong answers.
        for (int id : {IDC_MENUPARM_NOANSWERS, IDC_MENUPARM_TIMEBETWEEN, IDC_MENUPARM_WRONGANSWERS})
            shown.push_back(Text(hDlg, id));
        for (int id : kMenuChecks)
            checked.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
        // The three texts are edge cases that must be accepted: -1 as the lowest value, the
        // largest 32-bit number, and an empty field, which is stored as 0.
        SetText(hDlg, IDC_MENUPARM_NOANSWERS, "-1");
        SetText(hDlg, IDC_MENUPARM_TIMEBETWEEN, "2147483647");
        SetText(hDlg, IDC_MENUPARM_WRONGANSWERS, "");
        // Ends with the opposite of the opening state for every box except the first, which was
        // already checked: no-repeat-prompt goes off and the others go on.
        for (int id : kMenuChecks)
            CheckDlgButton(hDlg, id, id == IDC_MENUPARM_NOREPPROMPT ? BST_UNCHECKED : BST_CHECKED);
        return IDOK;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "4000", "4"}));
    // In kMenuChecks order only the first and last boxes open checked, matching
    // WrongAnsResetsNoAns and NoRepPrompt in Sample.
    EXPECT_EQ(checked, (std::vector<bool>{true, false, false, false, false, true}));
    MenuParmsRecord expected{};
    expected.IntroPause = 0x1234;
    expected.NumNoAnswers = -1;
    expected.NumWrongAnswers = 0;
    expected.TimeBetween = 2147483647;
    expected.WrongAnsResetsNoAns = 1;
    expected.IgnoreMainFileError = 1;
    expected.InterruptErrorMsgs = 1;
    expected.InterruptMainMsg = 1;
    expected.OnlyOne = 0x55;
    expected.TossTypeAhead = 1;
    expected.NoRepPrompt = 0;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    EXPECT_TRUE(BoxTexts(driver).empty());
}

TEST_F(ParmFormTest, MenuEditorRefusesOutOfRangeValues)
{
    // Each row breaks a different rule: 32768 is one above the largest 16-bit value, -2 is one
    // below the -1 that is accepted, and "abc" is not a number. Each has its own message code.
    const struct {
        int id;
        const char* typed;
        int code;
        const char* field;
    } rows[] = {
        {IDC_MENUPARM_NOANSWERS, "32768", ZEL_E_OUT_OF_RANGE, "No Ans Repeat"},
        {IDC_MENUPARM_TIMEBETWEEN, "-2", ZEL_E_CHAR_RANGE, "Time Between Prompt"},
        {IDC_MENUPARM_WRONGANSWERS, "abc", ZEL_E_NUMBER_FORMAT, "Wrong Ans Repeat"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        MenuParmsRecord record = Sample();
        const MenuParmsRecord before = record;
        DialogDriver driver;
        bool open = false;
        HWND focus = nullptr, control = nullptr;
        RunMenu(&record, false, driver, [&](HWND hDlg) {
            SetText(hDlg, row.id, row.typed);
            // A second, valid change goes along with the bad text. If Done wrote fields one by one
            // before it met the bad one, the byte comparison would catch this flag.
            CheckDlgButton(hDlg, IDC_MENUPARM_TOSSTYPEAHEAD, BST_CHECKED);
            Press(hDlg, IDOK);
            // The state has to be read here, inside the callback: once it returns IDCANCEL the
            // dialog closes and neither the open state nor the focus can be seen.
            open = !Ended(hDlg);
            focus = GetFocus();
            control = GetDlgItem(hDlg, row.id);
            return IDCANCEL;
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(focus, control);
        // The message is the text of the code, then the field's label and the text as typed, so
        // the user sees which entry was refused.
        const std::string expected =
            std::string(GetModelMessage(row.code)) + "\n Field: " + row.field + " Value: '" + row.typed;
        EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{expected});
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    }
}

TEST_F(ParmFormTest, MenuEditorCancelAndReadOnlyWriteNothing)
{
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        MenuParmsRecord record = Sample();
        const MenuParmsRecord before = record;
        DialogDriver driver;
        bool doneEnabled = true;
        RunMenu(&record, readOnly, driver, [&](HWND hDlg) {
            doneEnabled = Enabled(hDlg, IDOK);
            SetText(hDlg, IDC_MENUPARM_NOANSWERS, "9");
            CheckDlgButton(hDlg, IDC_MENUPARM_INTERRUPTMAIN, BST_CHECKED);
            // Done is pressed even though it is disabled, to show that a press that reaches the
            // dialog anyway writes nothing. Cancel is answered only if that press left the dialog
            // open.
            if (readOnly) {
                Press(hDlg, IDOK);
                return Ended(hDlg) ? -1 : IDCANCEL;
            }
            return IDCANCEL;
        });
        // Done is enabled exactly when the record may be written.
        EXPECT_EQ(doneEnabled, !readOnly);
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    }
}

// The picker's Setup gives a new variable its record with the defaults and
// opens the editor captioned with its name.
TEST_F(ParmFormTest, PickerSetupOpensTheMenuEditorOnANewRecord)
{
    Symbol* p = Var("Menu", 12);
    DialogDriver driver;
    std::string caption;
    std::vector<std::string> shown;
    SetupFromPicker(12, "Menu", "Setup MenuParms", driver, [&](HWND hDlg, const BoxRecord& box) {
        caption = box.caption;
        for (int id : {IDC_MENUPARM_NOANSWERS, IDC_MENUPARM_TIMEBETWEEN, IDC_MENUPARM_WRONGANSWERS})
            shown.push_back(Text(hDlg, id));
        SetText(hDlg, IDC_MENUPARM_WRONGANSWERS, "5");
        return IDOK;
    });
    EXPECT_EQ(caption, "Setup MenuParms / Menu");
    // A new record holds 3 repeats, 4000 between prompts and 3 wrong answers, unlike Sample, which
    // has 4 for the last.
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "4000", "3"}));
    ASSERT_NE(p->Variable, nullptr);
    MenuParmsRecord record;
    std::memcpy(&record, p->Variable, sizeof record);
    // Only the wrong-answer count was typed, so the other two must still hold their defaults after
    // Done.
    EXPECT_EQ(record.NumNoAnswers, 3);
    EXPECT_EQ(record.NumWrongAnswers, 5);
    EXPECT_EQ(record.TimeBetween, 4000);
}

// The tone editor's grid: which row each key shows in, and the masks Done
// builds from it.
class ToneParmFormTest : public ParmFormTest {
protected:
    void RunTone(ToneParmsRecord* pRecord, DialogDriver& driver, const std::function<int(HWND)>& handler)
    {
        // Same pattern as RunMenu: the handler is called for this caption alone and only while
        // RunTone is active.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Tone Parameters")
                return 0;
            return handler(hDlg);
        });
        TToneParmForm form(m_pProgram, nullptr, "DIALOG_GETTONEPARMS_NA2", pRecord, false);
        ASSERT_TRUE(form.Complete());
        // Runs the form through the model module's ExecDialog, where the other helpers call
        // Execute on the form.
        g_Model.pModelModule->ExecDialog(&form);
    }
    // The first radio id of the row each key shows in.
    static std::vector<int> Rows(HWND hDlg)
    {
        std::vector<int> rows;
        for (int key = 0; key < 16; ++key) {
            // 0 means the key is in no row and -1 that it is marked in more than one. Both are
            // failures for a grid in which a key belongs to one row.
            int shown = 0;
            for (int first : {IDC_TONEPARM_ACCEPT, IDC_TONEPARM_IGNORE, IDC_TONEPARM_TERMINATE, IDC_TONEPARM_TERMKEEP}) {
                // The four rows hold sixteen consecutive ids each, so the row's first id plus the
                // key index names the button. Indexes 0 to 8 are "1" to "9", then "0", "*", "#"
                // and A to D.
                if (IsDlgButtonChecked(hDlg, first + key) == BST_CHECKED)
                    shown = shown == 0 ? first : -1;
            }
            rows.push_back(shown);
        }
        return rows;
    }
};

// The key masks of a new tone record are not empty: "#" ends the entry and the other fifteen keys
// are accepted. Done without a change must store the same state.
TEST_F(ToneParmFormTest, NewToneParmsTerminateOnHashAndAcceptTheRest)
{
    Symbol* p = Var("Tone", 54);
    DialogDriver driver;
    std::string caption;
    std::vector<int> rows;
    // Type 54 lies in the second group of 32, so the picker allows it by bit 22 of Allowed2.
    SetupFromPicker(54, "Tone", "Setup ToneParms", driver, [&](HWND hDlg, const BoxRecord& box) {
        caption = box.caption;
        rows = Rows(hDlg);
        return IDOK;
    });
    EXPECT_EQ(caption, "Setup ToneParms / Tone");
    std::vector<int> expected(16, IDC_TONEPARM_ACCEPT);
    expected[11] = IDC_TONEPARM_TERMINATE;  // "#"
    EXPECT_EQ(rows, expected);
    ASSERT_NE(p->Variable, nullptr);
    ToneParmsRecord record;
    std::memcpy(&record, p->Variable, sizeof record);
    // 0xF7FF is all sixteen key bits without 0x800, the bit of "#", which is in TermMask instead.
    // Tone masks carry no 0x10000 marker.
    EXPECT_EQ(record.AcceptMask, 0xF7FFu);
    EXPECT_EQ(record.IgnoreMask, 0u);
    EXPECT_EQ(record.TermMask, 0x800u);
    EXPECT_EQ(record.TermKeepMask, 0u);
    EXPECT_EQ(record.TossTypeAhead, 0);
}

TEST_F(ToneParmFormTest, EveryControlRoundTrips)
{
    // Row firsts in the order used for key % 4, both when the grid is set and when it is read
    // back.
    const int firsts[] = {IDC_TONEPARM_ACCEPT, IDC_TONEPARM_IGNORE, IDC_TONEPARM_TERMINATE, IDC_TONEPARM_TERMKEEP};
    ToneParmsRecord record{};
    DialogDriver driver;
    RunTone(&record, driver, [&](HWND hDlg) {
        // The ids of one key column are 16 apart: each button is set by itself.
        for (int key = 0; key < 16; ++key) {
            // Every button of the column is written, the unwanted ones as unchecked.
            // CheckDlgButton doesn't clear the neighbours, so a mark left from the opening state
            // would put the key in two rows.
            for (int first : firsts)
                CheckDlgButton(hDlg, first + key, first == firsts[key % 4] ? BST_CHECKED : BST_UNCHECKED);
        }
        CheckDlgButton(hDlg, IDC_TONEPARM_TOSSTYPEAHEAD, BST_CHECKED);
        return IDOK;
    });
    // Keys 1, 5, 9, A accept; 2, 6, 0, B ignore; 3, 7, *, C terminate; 4, 8, #, D terminate and save.
    ToneParmsRecord expected{};
    expected.TossTypeAhead = 1;
    expected.AcceptMask = 0x1 | 0x10 | 0x100 | 0x1000;
    // Key index 9, "0", is 0x400 in a tone mask while index 10, "*", is 0x200. The two are swapped
    // against their grid order, so neither mask is a plain 1 << index.
    expected.IgnoreMask = 0x2 | 0x20 | 0x400 | 0x2000;
    expected.TermMask = 0x4 | 0x40 | 0x200 | 0x4000;
    expected.TermKeepMask = 0x8 | 0x80 | 0x800 | 0x8000;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    // Shown again as set.
    std::vector<int> rows;
    RunTone(&record, driver, [&](HWND hDlg) {
        rows = Rows(hDlg);
        EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_TONEPARM_TOSSTYPEAHEAD), static_cast<UINT>(BST_CHECKED));
        return IDCANCEL;
    });
    for (int key = 0; key < 16; ++key)
        EXPECT_EQ(rows[key], firsts[key % 4]) << key;
}

// Shows the precedence when masks overlap: ignore wins over terminate, and terminate over
// terminate-and-save. Done then writes each key to the one row it was shown in, so the overlaps
// are gone from the record.
TEST_F(ToneParmFormTest, KeyInTwoMasksShowsInTheFirstTestedAndIsKeptThereOnly)
{
    ToneParmsRecord record{};
    // Key index 0 is in the ignore and terminate masks, index 11 in both terminate masks, and
    // index 1 in terminate-and-save as well as accept.
    record.IgnoreMask = 0x1;
    record.TermMask = 0x1 | 0x800;
    record.TermKeepMask = 0x800 | 0x2;
    record.AcceptMask = 0x2;  // never read when the grid is filled
    DialogDriver driver;
    std::vector<int> rows;
    RunTone(&record, driver, [&](HWND hDlg) {
        rows = Rows(hDlg);
        return IDOK;
    });
    EXPECT_EQ(rows[0], IDC_TONEPARM_IGNORE);
    EXPECT_EQ(rows[11], IDC_TONEPARM_TERMINATE);
    EXPECT_EQ(rows[1], IDC_TONEPARM_TERMKEEP);
    EXPECT_EQ(record.IgnoreMask, 0x1u);
    EXPECT_EQ(record.TermMask, 0x800u);
    EXPECT_EQ(record.TermKeepMask, 0x2u);
    // Accept gets what the other rows leave over: 0xFFFF without 0x1, 0x2 and 0x800 is 0xF7FC. Key
    // index 1 loses its accept bit because it was shown under terminate-and-save.
    EXPECT_EQ(record.AcceptMask, 0xFFFFu & ~0x803u);
}

TEST(KeyValueTest, KeypadAndToneEncodings)
{
    // Keypad masks carry the marker 0x10000, and key i is bit i + 1, so "1" is 0x10002. Index 15
    // doesn't follow on to bit 16, which is the marker; it takes bit 0 and gives 0x10001.
    const uint32_t keypad[] = {0x10002, 0x10004, 0x10008, 0x10010, 0x10020, 0x10040, 0x10080, 0x10100,
                               0x10200, 0x10400, 0x10800, 0x11000, 0x12000, 0x14000, 0x18000, 0x10001};
    // Tone masks have no marker and key i is bit i, with one exception: indexes 9 and 10 are
    // exchanged, 0x400 for "0" and 0x200 for "*".
    const uint32_t tone[] = {0x1,  0x2,   0x4,   0x8,   0x10,   0x20,   0x40,   0x80,
                             0x100, 0x400, 0x200, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};
    for (int key = 0; key < 16; ++key) {
        SCOPED_TRACE(key);
        // The second argument chooses the encoding: false for keypad masks, true for tone masks.
        // Every other use in these tests passes false.
        EXPECT_EQ(KeyValue(key, false), keypad[key]);
        EXPECT_EQ(KeyValue(key, true), tone[key]);
    }
}

class FileParmFormTest : public ParmFormTest {
protected:
    void RunFile(FileParmsRecord* pRecord, DialogDriver& driver, const std::function<int(HWND)>& handler)
    {
        // Captures the handler by reference, so a test that opens the editor several times calls
        // RunFile each time and gets a fresh callback.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "File Parameters")
                return 0;
            return handler(hDlg);
        });
        TFileParmForm form(m_pProgram, nullptr, "DIALOG_FILEPARMS", pRecord, false);
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }
    static void Put(HWND hDlg, int key, int first)
    {
        // Moves one key to one row by writing its button in all five rows. Leaving out a row could
        // leave the key marked twice, since CheckDlgButton changes a single control.
        for (int f : kFirsts)
            CheckDlgButton(hDlg, f + key, f == first ? BST_CHECKED : BST_UNCHECKED);
    }
    static constexpr int kFirsts[] = {IDC_FILEPARM_IGNORE, IDC_FILEPARM_TOP, IDC_FILEPARM_SKIPFWDKEYS,
                                      IDC_FILEPARM_SKIPBKWDKEYS, IDC_FILEPARM_TERMINATE};
};
// Looping over the array by reference needs it to have an address, and before C++17 a static
// constexpr member gets one only from this definition outside the class.
constexpr int FileParmFormTest::kFirsts[];

TEST_F(FileParmFormTest, EveryControlRoundTripsAndAnEmptyRowStoresZero)
{
    FileParmsRecord record{};
    record.IntroPause = 0x77;
    // Key "1" starts under terminate and is then moved to the top row, so the terminate mask must
    // lose its 0x2 bit.
    record.Mask = 0x10002;
    DialogDriver driver;
    RunFile(&record, driver, [&](HWND hDlg) {
        // Keys 1-3 to Top, 4-6 skip forward, 7-9 terminate, 0 * # ignored:
        // skip backward keeps no key.
        for (int key = 0; key < 12; ++key)
            Put(hDlg, key, key < 3 ? IDC_FILEPARM_TOP : key < 6 ? IDC_FILEPARM_SKIPFWDKEYS
                               : key < 9 ? IDC_FILEPARM_TERMINATE : IDC_FILEPARM_IGNORE);
        SetText(hDlg, IDC_FILEPARM_SKIPFWD, "1000");
        SetText(hDlg, IDC_FILEPARM_SKIPBKWD, "2147483647");
        CheckDlgButton(hDlg, IDC_FILEPARM_TOSSTYPEAHEAD, BST_CHECKED);
        return IDOK;
    });
    FileParmsRecord expected{};
    expected.IntroPause = 0x77;
    // Keys "1" to "3" are bits 1 to 3, which with the marker make 0x1000E. In the same way "4" to
    // "6" give 0x10070 and "7" to "9" give 0x10380 in Mask.
    expected.TopMask = 0x1000E;
    expected.FwdMask = 0x10070;
    // A row without a key stores plain 0, not the marker alone.
    expected.BkwdMask = 0;
    expected.SkipFwdBytes = 1000;
    expected.SkipBkwdBytes = 2147483647;
    expected.TossTypeAhead = 1;
    expected.Mask = 0x10380;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    EXPECT_TRUE(BoxTexts(driver).empty());
}

TEST_F(FileParmFormTest, TerminateOnAllKeysRoundTrips)
{
    FileParmsRecord record{};
    // TopMask names key "1" although Mask says that all keys terminate. The terminate-all value
    // wins: the key shows under terminate, and Done clears TopMask.
    record.TopMask = 0x10002;
    record.Mask = FILE_TERMINATE_ALL;
    DialogDriver driver;
    // The two folded flags start true and can only fall to false, so on their own they would pass
    // if the callback never ran. checked starts false and catches that case.
    bool allTerminate = true, othersDisabled = true, checked = false;
    RunFile(&record, driver, [&](HWND hDlg) {
        checked = IsDlgButtonChecked(hDlg, IDC_FILEPARM_TERMALL) == BST_CHECKED;
        for (int key = 0; key < 12; ++key) {
            allTerminate = allTerminate && IsDlgButtonChecked(hDlg, IDC_FILEPARM_TERMINATE + key) == BST_CHECKED;
            for (int first : {IDC_FILEPARM_IGNORE, IDC_FILEPARM_TOP, IDC_FILEPARM_SKIPFWDKEYS, IDC_FILEPARM_SKIPBKWDKEYS})
                othersDisabled = othersDisabled && !Enabled(hDlg, first + key);
        }
        return IDOK;
    });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(allTerminate);
    EXPECT_TRUE(othersDisabled);
    EXPECT_EQ(record.Mask, static_cast<uint32_t>(FILE_TERMINATE_ALL));
    EXPECT_EQ(record.TopMask, 0u);
    EXPECT_EQ(record.FwdMask, 0u);
    EXPECT_EQ(record.BkwdMask, 0u);

    // Cleared, the rows come back with the keys where they were.
    bool enabled = false;
    RunFile(&record, driver, [&](HWND hDlg) {
        CheckDlgButton(hDlg, IDC_FILEPARM_TERMALL, BST_UNCHECKED);
        // The mark was changed without a click, so the press is needed to make the dialog enable
        // the rows again before the key is moved.
        Press(hDlg, IDC_FILEPARM_TERMALL);
        enabled = Enabled(hDlg, IDC_FILEPARM_TOP);
        // After terminate-all is cleared the keys are still under terminate; only the first one is
        // moved to the top row.
        Put(hDlg, 0, IDC_FILEPARM_TOP);
        return IDOK;
    });
    EXPECT_TRUE(enabled);
    EXPECT_EQ(record.TopMask, 0x10002u);
    // The marker with bits 2 to 12: eleven of the twelve keys terminate, and bit 1, key "1", has
    // gone to TopMask. The keys are now listed one by one instead of by the terminate-all value.
    EXPECT_EQ(record.Mask, 0x11FFCu);

    // Checked again, every key moves to terminate.
    RunFile(&record, driver, [&](HWND hDlg) {
        CheckDlgButton(hDlg, IDC_FILEPARM_TERMALL, BST_CHECKED);
        Press(hDlg, IDC_FILEPARM_TERMALL);
        // Key "1" was stored in the top row, so this button shows that checking terminate-all
        // moves keys over and doesn't merely disable the other rows.
        EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_FILEPARM_TERMINATE), static_cast<UINT>(BST_CHECKED));
        EXPECT_FALSE(Enabled(hDlg, IDC_FILEPARM_TOP));
        return IDOK;
    });
    EXPECT_EQ(record.Mask, static_cast<uint32_t>(FILE_TERMINATE_ALL));
    EXPECT_EQ(record.TopMask, 0u);
}

// MailParms variables share the file editor and its record layout; only the caption and the type
// number differ.
TEST_F(FileParmFormTest, PickerSetupOfMailParmsOpensTheFileEditor)
{
    Symbol* p = Var("Mail", 37);
    DialogDriver driver;
    std::string caption;
    SetupFromPicker(37, "Mail", "Setup MailParms", driver, [&](HWND hDlg, const BoxRecord& box) {
        caption = box.caption;
        SetText(hDlg, IDC_FILEPARM_SKIPFWD, "5");
        return IDOK;
    });
    EXPECT_EQ(caption, "Setup MailParms / Mail");
    ASSERT_NE(p->Variable, nullptr);
    FileParmsRecord record;
    std::memcpy(&record, p->Variable, sizeof record);
    // A new record is zero throughout, so after Done only the typed skip length may differ. The
    // rows without keys have to store 0 for this comparison to hold.
    FileParmsRecord expected{};
    expected.SkipFwdBytes = 5;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

class MulParmFormTest : public ParmFormTest {
protected:
    void RunMul(MultiMailParmsRecord* pRecord, DialogDriver& driver, const std::function<int(HWND)>& handler)
    {
        // Waits for this editor's caption; the handler reference in the callback lasts only as
        // long as this call.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Multiple Message Parameters")
                return 0;
            return handler(hDlg);
        });
        TMulParmForm form(m_pProgram, nullptr, "DIALOG_MULS", pRecord, false);
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }
    static int CheckedOrder(HWND hDlg)
    {
        // The result counts from 1, as PlayMail does: radio index 4 gives 5. It is 0 when no radio
        // is checked and -1 when more than one is.
        int order = 0;
        for (int i = 0; i < 7; ++i) {
            if (IsDlgButtonChecked(hDlg, IDC_MULPARM_FIRSTORDER + i) == BST_CHECKED)
                order = order == 0 ? i + 1 : -1;
        }
        return order;
    }
};

TEST_F(MulParmFormTest, EveryControlRoundTrips)
{
    MultiMailParmsRecord record{};
    // IntroPause has no control here and must be kept; PlayMail starts at the first order so that
    // the change to the fifth can be seen.
    record.IntroPause = 0x33;
    record.PlayMail = 1;
    DialogDriver driver;
    RunMul(&record, driver, [&](HWND hDlg) {
        // Key k goes to row k % 11: key 11 ("#") repeats, key 10 ("*") is ignored.
        for (int key = 0; key < 12; ++key) {
            // The grid is numbered row by row with twelve ids each, so row r and key k is first id
            // + 12 * r + k. The eleventh row, index 10, is "ignore" and has no mask in the record.
            for (int row = 0; row < 11; ++row)
                CheckDlgButton(hDlg, IDC_MULPARM_FIRSTKEY + 12 * row + key, row == key % 11 ? BST_CHECKED : BST_UNCHECKED);
        }
        // The fifth of seven radios is chosen, which is stored as PlayMail 5.
        CheckRadioButton(hDlg, IDC_MULPARM_FIRSTORDER, IDC_MULPARM_FIRSTORDER + 6, IDC_MULPARM_FIRSTORDER + 4);
        SetText(hDlg, IDC_MULPARM_PLAYNUMBER, "-1");
        CheckDlgButton(hDlg, IDC_MULPARM_TOSSTYPEAHEAD, BST_CHECKED);
        CheckDlgButton(hDlg, IDC_MULPARM_CIRCULAR, BST_CHECKED);
        return IDOK;
    });
    MultiMailParmsRecord expected{};
    expected.IntroPause = 0x33;
    expected.TossTypeAhead = 1;
    // Ten masks for the first ten rows: row r holds key r. Key index 10 went to the ignore row and
    // so appears in none of them.
    for (int row = 0; row < 10; ++row)
        expected.Masks[row] = KeyValue(row, false);
    // Key index 11 wraps round to row 0 because 11 % 11 is 0. That row then holds two keys,
    // 0x10002 | 0x11000 = 0x11002.
    expected.Masks[0] |= KeyValue(11, false);
    expected.PlayMail = 5;
    expected.PlayNumber = -1;
    expected.Circular = 1;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    int order = 0;
    RunMul(&record, driver, [&](HWND hDlg) {
        order = CheckedOrder(hDlg);
        // The second opening reads the stored record: "#" must show in row 0 next to "1", and "*"
        // must fall back to the ignore row because no mask names it.
        EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_MULPARM_FIRSTKEY + 11), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_MULPARM_IGNORE + 10), static_cast<UINT>(BST_CHECKED));
        return IDCANCEL;
    });
    EXPECT_EQ(order, 5);
}

TEST_F(MulParmFormTest, PlayMailOutsideTheOrdersIsKept)
{
    // The orders run from 1 to 7, so 0 and 9 lie on either side of the range. No radio is checked
    // for them, and Done must leave the stored number alone instead of writing a default.
    for (int16_t stored : {int16_t(0), int16_t(9)}) {
        SCOPED_TRACE(stored);
        MultiMailParmsRecord record{};
        record.PlayMail = stored;
        DialogDriver driver;
        // CheckedOrder can't return -2, so an editor that never opened is not mistaken for one
        // without a checked radio.
        int order = -2;
        RunMul(&record, driver, [&](HWND hDlg) {
            order = CheckedOrder(hDlg);
            return IDOK;
        });
        EXPECT_EQ(order, 0);
        EXPECT_EQ(record.PlayMail, stored);
    }
}

TEST_F(MulParmFormTest, PickerSetupOpensOnTheFirstOrder)
{
    Symbol* p = Var("Msgs", 16);
    DialogDriver driver;
    std::string caption;
    int order = 0;
    SetupFromPicker(16, "Msgs", "Setup MultiMailParms", driver, [&](HWND hDlg, const BoxRecord& box) {
        caption = box.caption;
        order = CheckedOrder(hDlg);
        return IDOK;
    });
    EXPECT_EQ(caption, "Setup MultiMailParms / Msgs");
    EXPECT_EQ(order, 1);
    ASSERT_NE(p->Variable, nullptr);
    MultiMailParmsRecord record;
    std::memcpy(&record, p->Variable, sizeof record);
    MultiMailParmsRecord expected{};
    // A new record is zero apart from PlayMail, which starts at 1, the first order. This differs
    // from a zeroed record, where no radio would be checked.
    expected.PlayMail = 1;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

class RecParmFormTest : public ParmFormTest {
protected:
    void RunRec(RecordParmsRecord* pRecord, DialogDriver& driver, const std::function<int(HWND)>& handler)
    {
        // As in the other helpers, anything but this editor's caption is answered with 0 and
        // doesn't reach the handler.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Record Parameters")
                return 0;
            return handler(hDlg);
        });
        TRecParmForm form(m_pProgram, nullptr, "DIALOG_RECPARMS", pRecord, false);
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }
    // The rows of which a key is in exactly one. The terminate boxes are not listed because they
    // are set in addition to a row: a key can both append and terminate.
    static constexpr int kFirsts[] = {IDC_RECPARM_LISTEN, IDC_RECPARM_ACCEPT, IDC_RECPARM_RERECORD,
                                      IDC_RECPARM_APPEND, IDC_RECPARM_ABORT,  IDC_RECPARM_IGNORE};
    static void Put(HWND hDlg, int key, int first)
    {
        // Writes the key's button in all six rows so that it ends up in one of them only. The
        // terminate box of the key is not touched.
        for (int f : kFirsts)
            CheckDlgButton(hDlg, f + key, f == first ? BST_CHECKED : BST_UNCHECKED);
    }
    static int Shown(HWND hDlg, int key)
    {
        // Tells a key in no row (0) from one in several (-1), so a wrong grid can't look like a
        // valid row.
        int shown = 0;
        for (int f : kFirsts) {
            if (IsDlgButtonChecked(hDlg, f + key) == BST_CHECKED)
                shown = shown == 0 ? f : -1;
        }
        return shown;
    }
};
// Needed before C++17 because the range-for loops bind a reference to the array.
constexpr int RecParmFormTest::kFirsts[];

TEST_F(RecParmFormTest, EveryControlRoundTrips)
{
    RecordParmsRecord record{};
    record.IntroPause = 0x44;
    DialogDriver driver;
    RunRec(&record, driver, [&](HWND hDlg) {
        for (int key = 0; key < 12; ++key)
            Put(hDlg, key, kFirsts[key % 6]);
        // Keys "0" and "#" terminate on top of their row. Index 9 is also under append and index
        // 11 under ignore, which shows that the terminate mask is independent of the grid.
        for (int key : {9, 11})
            CheckDlgButton(hDlg, IDC_RECPARM_TERMINATE + key, BST_CHECKED);
        CheckDlgButton(hDlg, IDC_RECPARM_TOSSTYPEAHEAD, BST_CHECKED);
        CheckDlgButton(hDlg, IDC_RECPARM_TONEBEFORE, BST_CHECKED);
        SetText(hDlg, IDC_RECPARM_KEEPBYTES, "800");
        SetText(hDlg, IDC_RECPARM_PLAYMENU, "-1");
        return IDOK;
    });
    RecordParmsRecord expected{};
    expected.IntroPause = 0x44;
    expected.TossTypeAhead = 1;
    // 0x10400 for "0" and 0x11000 for "#" share the marker, so the mask is 0x11400.
    expected.TermMask = KeyValue(9, false) | KeyValue(11, false);
    expected.ToneBefRecs = 1;
    expected.RecordKeepBytes = 800;
    // Two keys per row, six apart: indexes 0 and 6, "1" and "7", give 0x10002 | 0x10080 = 0x10082.
    // Indexes 5 and 11 were put under ignore and have no mask.
    expected.Listen = KeyValue(0, false) | KeyValue(6, false);
    expected.Accept = KeyValue(1, false) | KeyValue(7, false);
    expected.ReRecord = KeyValue(2, false) | KeyValue(8, false);
    expected.Append = KeyValue(3, false) | KeyValue(9, false);
    expected.Abort = KeyValue(4, false) | KeyValue(10, false);
    expected.NumTimesPlayMenu = -1;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    RunRec(&record, driver, [&](HWND hDlg) {
        for (int key = 0; key < 12; ++key) {
            // Indexes 5 and 11 are named by no row mask, so their place under ignore on this
            // second opening comes from their absence.
            EXPECT_EQ(Shown(hDlg, key), kFirsts[key % 6]) << key;
            EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_RECPARM_TERMINATE + key) == BST_CHECKED, key == 9 || key == 11);
        }
        return IDCANCEL;
    });
}

// Overlapping masks are resolved when the grid is filled: accept wins over listen. Done writes
// back what the grid shows, so the key's listen bit is lost even though the user changed nothing.
TEST_F(RecParmFormTest, KeyInAcceptAndListenIsKeptUnderAcceptOnly)
{
    RecordParmsRecord record{};
    record.Accept = KeyValue(0, false);
    // Holds keys "1" and "2", 0x10006; after Done only key "2" is left, 0x10004.
    record.Listen = KeyValue(0, false) | KeyValue(1, false);
    DialogDriver driver;
    int key1 = 0, key2 = 0;
    RunRec(&record, driver, [&](HWND hDlg) {
        key1 = Shown(hDlg, 0);
        key2 = Shown(hDlg, 1);
        return IDOK;
    });
    EXPECT_EQ(key1, IDC_RECPARM_ACCEPT);
    EXPECT_EQ(key2, IDC_RECPARM_LISTEN);
    EXPECT_EQ(record.Accept, KeyValue(0, false));
    EXPECT_EQ(record.Listen, KeyValue(1, false));
    // Rows without keys store 0, not the marker alone.
    EXPECT_EQ(record.ReRecord, 0u);
    EXPECT_EQ(record.Abort, 0u);
    EXPECT_EQ(record.TermMask, 0u);
}

TEST_F(RecParmFormTest, PickerSetupOpensOnAnAllZeroRecord)
{
    Symbol* p = Var("Rec", 15);
    DialogDriver driver;
    std::string caption;
    bool allIgnored = true;
    SetupFromPicker(15, "Rec", "Setup RecordParms", driver, [&](HWND hDlg, const BoxRecord& box) {
        caption = box.caption;
        // With no key in any mask, every key must show under ignore. The fold starts true, and the
        // caption check covers a callback that never ran.
        for (int key = 0; key < 12; ++key)
            allIgnored = allIgnored && Shown(hDlg, key) == IDC_RECPARM_IGNORE;
        return IDOK;
    });
    EXPECT_EQ(caption, "Setup RecordParms / Rec");
    EXPECT_TRUE(allIgnored);
    ASSERT_NE(p->Variable, nullptr);
    const RecordParmsRecord zero{};
    // Done on an untouched new record has to give zero again, so neither empty rows nor empty
    // number fields may leave anything behind.
    EXPECT_EQ(std::memcmp(p->Variable, &zero, sizeof zero), 0);
}

class EntParmFormTest : public ParmFormTest {
protected:
    void RunEnt(EntryParmsRecord* pRecord, bool readOnly, DialogDriver& driver, const std::function<int(HWND)>& handler)
    {
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Entry Parameters")
                return 0;
            return handler(hDlg);
        });
        // readOnly is passed on to the form, as in RunMenu.
        TEntParmForm form(m_pProgram, nullptr, "DIALOG_ENTRYPARMS", pRecord, readOnly);
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }
    // The order sets which row key % 6 stands for. The first-key abort boxes are kept out because
    // they are marked in addition to a row.
    static constexpr int kFirsts[] = {IDC_ENTPARM_ACCEPT,   IDC_ENTPARM_IGNORE, IDC_ENTPARM_TERMINATE,
                                      IDC_ENTPARM_TERMKEEP, IDC_ENTPARM_ABORT,  IDC_ENTPARM_DECIMAL};
    static int Shown(HWND hDlg, int key)
    {
        // 0 for a key in no row, -1 for a key in two or more; otherwise the first id of its row.
        int shown = 0;
        for (int f : kFirsts) {
            if (IsDlgButtonChecked(hDlg, f + key) == BST_CHECKED)
                shown = shown == 0 ? f : -1;
        }
        return shown;
    }
    // What Setup gives a new entry record. The picker test compares with this byte for byte, so a
    // new default in the product has to be added here too.
    static EntryParmsRecord Defaults()
    {
        EntryParmsRecord r{};
        r.NumNoAnswers = 3;
        r.NumWrongAnswers = 3;
        r.TimeBetween = 4000;
        r.CharDisplay[0] = '*';
        return r;
    }
};
constexpr int EntParmFormTest::kFirsts[];

TEST_F(EntParmFormTest, EveryControlRoundTripsAndTheTextDisplayIsKept)
{
    EntryParmsRecord record = Defaults();
    record.IntroPause = 0x11;
    record.OnlyOne = 0x22;
    record.Res1 = 0x33;
    record.Res2 = 0x44;
    // The mode is shown as a text in a disabled control; value 2 reads "Display As Alphabetic
    // Characters".
    record.TextDisplay = 2;
    lstrcpynA(record.CharDisplay, "#", sizeof record.CharDisplay);
    lstrcpynA(record.MessagePrefix, "Enter:", sizeof record.MessagePrefix);
    // Every check box of the editor's flag fields that this test turns on; Defaults leaves all of
    // them at 0.
    const int checks[] = {IDC_ENTPARM_WRONGRESETS,    IDC_ENTPARM_TOSSTYPEAHEAD,   IDC_ENTPARM_IGNOREFILEERROR,
                          IDC_ENTPARM_INTERRUPTMAIN, IDC_ENTPARM_INTERRUPTERRORS, IDC_ENTPARM_VERIFYTIMEOUT,
                          IDC_ENTPARM_VERIFYEACHKEY, IDC_ENTPARM_NOREPPROMPT};
    DialogDriver driver;
    std::string mode, shownChar, shownPrefix;
    RunEnt(&record, false, driver, [&](HWND hDlg) {
        mode = Text(hDlg, IDC_ENTPARM_TEXTDISPLAY);
        shownChar = Text(hDlg, IDC_ENTPARM_CHARDISPLAY);
        shownPrefix = Text(hDlg, IDC_ENTPARM_PREFIX);
        EXPECT_FALSE(Enabled(hDlg, IDC_ENTPARM_TEXTDISPLAY));
        for (int key = 0; key < 16; ++key) {
            // Sixteen keys over six rows: the first four rows get three keys each and the last two
            // get two, so no row is empty.
            for (int f : kFirsts)
                CheckDlgButton(hDlg, f + key, f == kFirsts[key % 6] ? BST_CHECKED : BST_UNCHECKED);
        }
        // Indexes 0 and 15 are the first and last key. They also belong to the accept and
        // terminate-and-save rows, which the abort-first mask must not disturb.
        for (int key : {0, 15})
            CheckDlgButton(hDlg, IDC_ENTPARM_ABORTFIRST + key, BST_CHECKED);
        for (int id : checks)
            CheckDlgButton(hDlg, id, BST_CHECKED);
        // An empty field counts as 0, -1 is the lowest time allowed and 32767 is the largest
        // 16-bit count.
        SetText(hDlg, IDC_ENTPARM_NOANSWERS, "");
        SetText(hDlg, IDC_ENTPARM_TIMEBETWEEN, "-1");
        SetText(hDlg, IDC_ENTPARM_WRONGANSWERS, "32767");
        return IDOK;
    });
    EXPECT_EQ(mode, "Display As Alphabetic Characters");
    EXPECT_EQ(shownChar, "#");
    EXPECT_EQ(shownPrefix, "Enter:");
    EntryParmsRecord expected = record;
    // Builds a mask from key indexes. The marker comes with each KeyValue, and OR-ing it
    // repeatedly changes nothing: {1, 7, 13} gives 0x10004 | 0x10100 | 0x14000 = 0x14104.
    auto keys = [](std::initializer_list<int> list) {
        uint32_t mask = 0;
        for (int key : list)
            mask |= KeyValue(key, false);
        return mask;
    };
    expected.DigitsToIgnore = keys({1, 7, 13});
    expected.DigitsTermMask = keys({2, 8, 14});
    expected.DigitsTermKeepMask = keys({3, 9, 15});
    expected.DigitsToAbort = keys({4, 10});
    expected.DigitsToDec = keys({5, 11});
    // Index 15 is bit 0 and index 0 is bit 1, so with the marker this mask is 0x10003.
    expected.DigitsToAbort1st = keys({0, 15});
    expected.NumNoAnswers = 0;
    expected.TimeBetween = -1;
    expected.NumWrongAnswers = 32767;
    expected.WrongAnsResetsNoAns = expected.TossTypeAhead = expected.IgnoreMainFileError = 1;
    expected.InterruptMainMsg = expected.InterruptErrorMsgs = expected.LookupOnTimeOut = 1;
    expected.VerKeyPress = expected.NoRepPrompt = 1;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    RunEnt(&record, false, driver, [&](HWND hDlg) {
        for (int key = 0; key < 16; ++key)
            EXPECT_EQ(Shown(hDlg, key), kFirsts[key % 6]) << key;
        return IDCANCEL;
    });
}

TEST_F(EntParmFormTest, RefusedValuesNameTheirField)
{
    // Both values are one step outside the limits: 32768 against a maximum of 32767, and -2
    // against a minimum of -1.
    const struct {
        int id;
        const char* typed;
        int code;
        const char* field;
    } rows[] = {
        {IDC_ENTPARM_NOANSWERS, "32768", ZEL_E_OUT_OF_RANGE, "Num Times to Repeat Menu"},
        {IDC_ENTPARM_TIMEBETWEEN, "-2", ZEL_E_CHAR_RANGE, "Time to Wait (mSeconds)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        EntryParmsRecord record = Defaults();
        const EntryParmsRecord before = record;
        DialogDriver driver;
        bool open = false;
        bool focused = false;
        RunEnt(&record, false, driver, [&](HWND hDlg) {
            SetText(hDlg, row.id, row.typed);
            Press(hDlg, IDOK);
            open = !Ended(hDlg);
            // Compared while the dialog is still open; the field with the refused text must have
            // the focus so that the user can correct it.
            focused = GetFocus() == GetDlgItem(hDlg, row.id);
            return IDCANCEL;
        });
        EXPECT_TRUE(open);
        EXPECT_TRUE(focused);
        EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{std::string(GetModelMessage(row.code)) + "\n Field: " +
                                                               row.field + " Value: '" + row.typed});
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    }
}

// A new variable gets the defaults; a constant opens with Done disabled.
TEST_F(EntParmFormTest, PickerSetupOfNewAndConstantVariables)
{
    Symbol* fresh = Var("Entry", 14);
    Symbol* konst = Var("Fixed", 14);
    // Set before the picker runs, so the editor already opens on a constant.
    konst->IsConst = 1;
    for (Symbol* p : {fresh, konst}) {
        SCOPED_TRACE(p->Name);
        DialogDriver driver;
        std::string caption;
        // done starts false and would suit the constant even if no editor opened; the caption
        // check rules that out.
        bool done = false, allAccepted = true;
        SetupFromPicker(14, p->Name, "Setup EntryParms", driver, [&](HWND hDlg, const BoxRecord& box) {
            caption = box.caption;
            done = Enabled(hDlg, IDOK);
            for (int key = 0; key < 16; ++key)
                allAccepted = allAccepted && Shown(hDlg, key) == IDC_ENTPARM_ACCEPT;
            // Done is answered only where it is enabled. The constant is left by Cancel instead.
            return done ? IDOK : IDCANCEL;
        });
        EXPECT_EQ(caption, std::string("Setup EntryParms / ") + p->Name);
        EXPECT_EQ(done, p == fresh);
        EXPECT_TRUE(allAccepted);
        ASSERT_NE(p->Variable, nullptr);
        // Both variables end with the default record, the constant too: its record is created by
        // Setup and not by Done.
        const EntryParmsRecord expected = Defaults();
        EXPECT_EQ(std::memcmp(p->Variable, &expected, sizeof expected), 0);
    }
}

// The member chooser sets up a parameter-record member in place, inside the
// structure variable's value.
TEST_F(ParmFormTest, MemberChooserOpensTheEditorOfARecordMember)
{
    // The integer fills the first four bytes, so the tone record begins at offset 4 of the
    // structure's value.
    StructType* st = MakeStruct("Holder", {{"n", 3}, {"tp", 54}});
    Symbol* p = Var("Hv", st->TypeNum);
    std::string caption;
    std::vector<std::string> members;
    SetupFromMemberChooser(
        "Hv", "tp", "Setup ToneParms",
        [&](HWND hDlg, const BoxRecord& box) {
            caption = box.caption;
            // Puts all sixteen keys under accept, then takes "#" out again. Both of its buttons
            // are written by hand because CheckDlgButton doesn't clear one when the other is set.
            for (int key = 0; key < 16; ++key)
                CheckDlgButton(hDlg, IDC_TONEPARM_ACCEPT + key, BST_CHECKED);
            CheckDlgButton(hDlg, IDC_TONEPARM_ACCEPT + 11, BST_UNCHECKED);
            CheckDlgButton(hDlg, IDC_TONEPARM_TERMKEEP + 11, BST_CHECKED);
            return IDOK;
        },
        [&](HWND hDlg) { members = Lines(hDlg, IDC_MEM_LIST); });
    EXPECT_EQ(caption, "Setup ToneParms / Hv.tp") << ::testing::PrintToString(members);
    ASSERT_NE(p->Variable, nullptr);
    ToneParmsRecord tone;
    std::memcpy(&tone, static_cast<const char*>(p->Variable) + 4, sizeof tone);
    // All keys but "#" are accepted, 0xFFFF without 0x800, and that bit is in TermKeepMask.
    EXPECT_EQ(tone.AcceptMask, 0xF7FFu);
    EXPECT_EQ(tone.TermKeepMask, 0x800u);
    EXPECT_EQ(tone.TermMask, 0u);
    // Starts at -1, so the 0 read back shows that the integer in front of the member was not
    // overwritten.
    int32_t n = -1;
    std::memcpy(&n, p->Variable, 4);
    EXPECT_EQ(n, 0);
}

// The record-edit key dialogs over their blocks.
class KeyDialogTest : public ParmFormTest {
protected:
    // A template because the two key dialogs are different form classes. The caller builds the
    // form, since their constructors differ; the helper registers the callback, checks the form
    // and runs it.
    template <class Form, class Block>
    void RunKeys(Form& form, Block*, DialogDriver& driver, const std::function<int(HWND)>& handler)
    {
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Key Definitions")
                return 0;
            return handler(hDlg);
        });
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }
    // Sixteen ids per row: row 1, key 0 is 16 above the first id. All the key dialogs use this
    // numbering whatever their number of rows.
    static int Id(int row, int key) { return IDC_KEYROWS_FIRST + 16 * row + key; }
};

TEST_F(KeyDialogTest, MenuKeysRoundTripAndClearTheUnusedMasks)
{
    // The last three masks start with values that the six-row dialog doesn't show. Done must set
    // them to 0 instead of passing them on.
    uint32_t masks[9] = {KeyValue(0, false), KeyValue(1, false), 0, 0, 0, 0, 0x10FF0, 0x12345, 0x1};
    DialogDriver driver;
    bool shown1 = false, shown2 = false;
    {
        // The last argument false selects the six-row form. The form lives in a block of its own
        // and is gone before the masks are checked.
        Parm1Form form(m_pProgram, nullptr, "DIALOG_VCRPARM1", masks, false);
        RunKeys(form, masks, driver, [&](HWND hDlg) {
            shown1 = IsDlgButtonChecked(hDlg, Id(0, 0)) == BST_CHECKED;
            shown2 = IsDlgButtonChecked(hDlg, Id(1, 1)) == BST_CHECKED;
            for (int key = 0; key < 16; ++key) {
                for (int row = 0; row < 6; ++row)
                    CheckDlgButton(hDlg, Id(row, key), row == key % 6 ? BST_CHECKED : BST_UNCHECKED);
            }
            return IDOK;
        });
    }
    EXPECT_TRUE(shown1);
    EXPECT_TRUE(shown2);
    for (int row = 0; row < 9; ++row) {
        uint32_t expected = 0;
        // For the three rows past the sixth the loop doesn't run, so 0 is expected there. Row 0
        // gets indexes 0, 6 and 12, which make 0x10002 | 0x10080 | 0x12000 = 0x12082.
        for (int key = 0; key < 16 && row < 6; ++key) {
            if (key % 6 == row)
                expected |= KeyValue(key, false);
        }
        EXPECT_EQ(masks[row], expected) << row;
    }
}

TEST_F(KeyDialogTest, BetweenMessageKeysUseAllNineRows)
{
    uint32_t masks[9] = {};
    // The last key of the last row, the far corner of the grid, checks that the ninth mask is read
    // and that index 15 is found by bit 0.
    masks[8] = KeyValue(15, false);
    DialogDriver driver;
    bool shown = false;
    {
        // With true the form uses all nine masks, so none of them is cleared as unused.
        Parm1Form form(m_pProgram, nullptr, "DIALOG_RAMAILPARM1", masks, true);
        RunKeys(form, masks, driver, [&](HWND hDlg) {
            shown = IsDlgButtonChecked(hDlg, Id(8, 15)) == BST_CHECKED;
            for (int key = 0; key < 16; ++key) {
                for (int row = 0; row < 9; ++row)
                    CheckDlgButton(hDlg, Id(row, key), row == key % 9 ? BST_CHECKED : BST_UNCHECKED);
            }
            return IDOK;
        });
    }
    EXPECT_TRUE(shown);
    for (int row = 0; row < 9; ++row) {
        uint32_t expected = 0;
        for (int key = 0; key < 16; ++key) {
            // Sixteen keys over nine rows: rows 0 to 6 get two keys and rows 7 and 8 get one. Row
            // 0 holds indexes 0 and 9, 0x10402.
            if (key % 9 == row)
                expected |= KeyValue(key, false);
        }
        EXPECT_EQ(masks[row], expected) << row;
    }
}

TEST_F(KeyDialogTest, PlayKeysRoundTrip)
{
    PlayKeyBlock block{};
    DialogDriver driver;
    {
        Parm2Form form(m_pProgram, nullptr, "DIALOG_PARM2", &block);
        RunKeys(form, &block, driver, [&](HWND hDlg) {
            for (int key = 0; key < 16; ++key) {
                // Seven rows here, the last being terminate. Row 0 gets indexes 0, 7 and 14, which
                // make 0x18102.
                for (int row = 0; row < 7; ++row)
                    CheckDlgButton(hDlg, Id(row, key), row == key % 7 ? BST_CHECKED : BST_UNCHECKED);
            }
            SetText(hDlg, IDC_PARM2_SKIPFWD1, "100");
            SetText(hDlg, IDC_PARM2_SKIPBKWD1, "200");
            SetText(hDlg, IDC_PARM2_SKIPFWD2, "300");
            // An empty skip length is accepted and stored as 0.
            SetText(hDlg, IDC_PARM2_SKIPBKWD2, "");
            // Each pair of skip lengths has its own unit: milliseconds is stored as 1 and bytes as
            // 0. The two pairs are set differently so that a mix-up of SkipType1 and SkipType2
            // shows.
            CheckRadioButton(hDlg, IDC_PARM2_BYTES1, IDC_PARM2_MSECONDS1, IDC_PARM2_MSECONDS1);
            CheckRadioButton(hDlg, IDC_PARM2_BYTES2, IDC_PARM2_MSECONDS2, IDC_PARM2_BYTES2);
            return IDOK;
        });
    }
    PlayKeyBlock expected{};
    for (int key = 0; key < 16; ++key)
        expected.Masks[key % 7] |= KeyValue(key, false);
    expected.SkipFwd1 = 100;
    expected.SkipBkwd1 = 200;
    expected.SkipType1 = 1;
    expected.SkipFwd2 = 300;
    expected.SkipBkwd2 = 0;
    expected.SkipType2 = 0;
    EXPECT_EQ(std::memcmp(&block, &expected, sizeof block), 0);
}

TEST_F(KeyDialogTest, PlayKeysTerminateOnAllReopensWithEveryRowDisabled)
{
    PlayKeyBlock block{};
    // Key "1" starts in the second row, so there is a mask that terminate-all has to clear.
    block.Masks[1] = KeyValue(0, false);
    DialogDriver driver;
    {
        Parm2Form form(m_pProgram, nullptr, "DIALOG_PARM2", &block);
        RunKeys(form, &block, driver, [&](HWND hDlg) {
            CheckDlgButton(hDlg, IDC_PARM2_TERMALL, BST_CHECKED);
            // The mark alone sends no click; the press makes the dialog take over the new state
            // before Done.
            Press(hDlg, IDC_PARM2_TERMALL);
            return IDOK;
        });
    }
    // Terminate-all is stored as a value of its own in the seventh mask, and the six other masks
    // are emptied.
    EXPECT_EQ(block.Masks[6], static_cast<uint32_t>(KEYS_TERMINATE_ALL));
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(block.Masks[row], 0u) << row;
    bool allDisabled = true, allTerminate = true, checked = false, enabledAfter = false;
    {
        Parm2Form form(m_pProgram, nullptr, "DIALOG_PARM2", &block);
        RunKeys(form, &block, driver, [&](HWND hDlg) {
            checked = IsDlgButtonChecked(hDlg, IDC_PARM2_TERMALL) == BST_CHECKED;
            for (int key = 0; key < 16; ++key) {
                allTerminate = allTerminate && IsDlgButtonChecked(hDlg, Id(6, key)) == BST_CHECKED;
                // All seven rows count here, the terminate row included: while terminate-all is
                // on, no single key can be changed.
                for (int row = 0; row < 7; ++row)
                    allDisabled = allDisabled && !Enabled(hDlg, Id(row, key));
            }
            CheckDlgButton(hDlg, IDC_PARM2_TERMALL, BST_UNCHECKED);
            Press(hDlg, IDC_PARM2_TERMALL);
            // Two opposite corners of the grid stand for the whole of it after the rows are
            // enabled again.
            enabledAfter = Enabled(hDlg, Id(0, 0)) && Enabled(hDlg, Id(6, 15));
            return IDOK;
        });
    }
    EXPECT_TRUE(checked);
    EXPECT_TRUE(allTerminate);
    EXPECT_TRUE(allDisabled);
    EXPECT_TRUE(enabledAfter);
    // Cleared, the keys stay under terminate, one by one.
    EXPECT_EQ(block.Masks[6], 0x1FFFFu);
}

class VcrFormTest : public ParmFormTest {
protected:
    // Runs the editor; onKeys answers the key dialogs it opens.
    void RunVcr(RecordEditParmsRecord* pRecord, bool readOnly, DialogDriver& driver,
                const std::function<int(HWND)>& handler, const std::function<int(HWND)>& onKeys = nullptr)
    {
        // The key dialogs open while the editor's handler is still inside a Press, so this
        // callback is entered again for them. Their captions are longer here than when they are
        // run alone, hence the comparison of the beginning.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == "Record Edit Parameters")
                return handler(hDlg);
            // Without onKeys the key dialogs get 0 like any other box.
            if (box.caption.rfind("Key Definitions for Use", 0) == 0 && onKeys)
                return onKeys(hDlg);
            return 0;
        });
        TVCRForm form(m_pProgram, nullptr, "DIALOG_VCRPARM", pRecord, readOnly);
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }
    static int Row(HWND hDlg, int key)
    {
        // 0 for a key in no row and -1 for a key in several, as in the other grids.
        int shown = 0;
        for (int f : {IDC_VCR_IGNORE, IDC_VCR_TERMINATE, IDC_VCR_TERMKEEP}) {
            if (IsDlgButtonChecked(hDlg, f + key) == BST_CHECKED)
                shown = shown == 0 ? f : -1;
        }
        return shown;
    }
    // Sets the box first and then presses it, because the mark alone sends no click and the rules
    // that tie boxes and fields together would not run.
    static void Click(HWND hDlg, int id, bool on)
    {
        CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED);
        Press(hDlg, id);
    }
};

// Opening already rearranges the keys on screen: terminate-all shows as every key under
// terminate-and-save. The record must not follow until Done, so the same record is opened twice,
// first with Cancel.
TEST_F(VcrFormTest, TerminateAllOpensUnderTerminateAndSaveAndOnlyDoneWritesIt)
{
    RecordEditParmsRecord record{};
    record.TermMask = KEYS_TERMINATE_ALL;
    // Accept holds key "1", which terminate-all overrides; after Done this mask is 0.
    record.AcceptMask = 0x10002;
    const RecordEditParmsRecord before = record;
    DialogDriver driver;
    std::vector<int> rows;
    RunVcr(&record, false, driver, [&](HWND hDlg) {
        for (int key = 0; key < 16; ++key)
            rows.push_back(Row(hDlg, key));
        return IDCANCEL;
    });
    EXPECT_EQ(rows, std::vector<int>(16, IDC_VCR_TERMKEEP));
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "Cancel leaves every byte";
    // Nothing is touched, so the change in the record comes from the opened state alone.
    RunVcr(&record, false, driver, [&](HWND) { return IDOK; });
    // All sixteen key bits with the marker, now in TermKeepMask; TermMask is emptied.
    EXPECT_EQ(record.TermKeepMask, 0x1FFFFu);
    EXPECT_EQ(record.AcceptMask, 0u);
    EXPECT_EQ(record.TermMask, 0u);
}

TEST_F(VcrFormTest, KeyInBothTerminateMasksOpensUnderIgnore)
{
    RecordEditParmsRecord record{};
    // Index 0 is in both masks, 1 and 2 in one each and 3 in neither, which covers the four
    // possible cases.
    record.TermMask = KeyValue(0, false) | KeyValue(1, false);
    record.TermKeepMask = KeyValue(0, false) | KeyValue(2, false);
    DialogDriver driver;
    std::vector<int> rows;
    RunVcr(&record, false, driver, [&](HWND hDlg) {
        for (int key = 0; key < 4; ++key)
            rows.push_back(Row(hDlg, key));
        return IDOK;
    });
    // A key in both masks is treated like one in neither and shows under ignore; neither mask
    // takes precedence here, unlike in the tone grid.
    EXPECT_EQ(rows, (std::vector<int>{IDC_VCR_IGNORE, IDC_VCR_TERMINATE, IDC_VCR_TERMKEEP, IDC_VCR_IGNORE}));
    EXPECT_EQ(record.TermMask, KeyValue(1, false));
    EXPECT_EQ(record.TermKeepMask, KeyValue(2, false));
    // The ignore row is stored in AcceptMask. The complement also strips the marker, since both
    // KeyValues contain it, so it is added again: 0xFFF3 | 0x10000 = 0x1FFF3.
    EXPECT_EQ(record.AcceptMask, (0x1FFFFu & ~(KeyValue(1, false) | KeyValue(2, false))) | 0x10000u);
}

TEST_F(VcrFormTest, KeyDialogsReachTheRecordOnDoneOnly)
{
    // The key dialogs are confirmed both times; only the answer to the editor differs. Their
    // results must therefore wait in the editor until its own Done.
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        RecordEditParmsRecord record{};
        record.MenuMasks[0] = KeyValue(0, false);
        DialogDriver driver;
        RunVcr(&record, false, driver, [&](HWND hDlg) {
            // Returns only after the menu key dialog has been answered, so the second press opens
            // the play key dialog after the first is closed.
            Press(hDlg, IDC_VCR_MENUKEYS);
            Press(hDlg, IDC_VCR_PLAYKEYS);
            return answer;
        }, [&](HWND hKeys) {
            // Both dialogs arrive at the same handler; only the play key dialog has the
            // terminate-all box, which tells them apart.
            if (GetDlgItem(hKeys, IDC_PARM2_TERMALL) != nullptr) {
                CheckDlgButton(hKeys, IDC_PARM2_TERMALL, BST_CHECKED);
                Press(hKeys, IDC_PARM2_TERMALL);
                SetText(hKeys, IDC_PARM2_SKIPFWD1, "500");
            } else {
                // Moves key "1" from the first row to the second: 16 ids further on is the same
                // key one row down.
                CheckDlgButton(hKeys, IDC_KEYROWS_FIRST, BST_UNCHECKED);
                CheckDlgButton(hKeys, IDC_KEYROWS_FIRST + 16, BST_CHECKED);
            }
            return IDOK;
        });
        if (answer == IDCANCEL) {
            EXPECT_EQ(record.MenuMasks[0], KeyValue(0, false));
            EXPECT_EQ(record.MenuMasks[1], 0u);
            EXPECT_EQ(record.MaskTerm, 0u);
        } else {
            EXPECT_EQ(record.MenuMasks[0], 0u);
            EXPECT_EQ(record.MenuMasks[1], KeyValue(0, false));
            // MaskTerm and MaskTop are the record's names for the terminate and top rows of the
            // play keys; SkipFwd1 comes from the same dialog.
            EXPECT_EQ(record.MaskTerm, static_cast<uint32_t>(KEYS_TERMINATE_ALL));
            EXPECT_EQ(record.MaskTop, 0u);
            EXPECT_EQ(record.SkipFwd1, 500);
        }
    }
}

// Each row performs one change on the same starting record and checks which other fields follow
// it. The acts use Click because these rules run only when the dialog is told of the change.
TEST_F(VcrFormTest, SilenceTalkDownAndWarningToneRules)
{
    const struct {
        const char* what;
        std::function<void(HWND)> act;
        std::function<void(const RecordEditParmsRecord&)> check;
    } rows[] = {
        {"terminate on silence cleared", [](HWND h) { Click(h, IDC_VCR_TERMONSILENCE, false); },
         [](const RecordEditParmsRecord& r) {
             EXPECT_EQ(r.TermOnSilence, 0);
             // Clearing the option also resets its time: the 3000 set at the start becomes 0.
             EXPECT_EQ(r.TermSilenceTime, 0);
         }},
        {"talk-down tone on",
         [](HWND h) {
             // Terminate on silence has to go off first, because talk-down is disabled while it is
             // on.
             Click(h, IDC_VCR_TERMONSILENCE, false);
             Click(h, IDC_VCR_TALKDOWN, true);
             // With talk-down on, both boxes are locked. Wait-for-sound is locked in the checked
             // state, which is why WaitSound is stored as 1 although nobody checked it.
             EXPECT_FALSE(Enabled(h, IDC_VCR_WAITSOUND));
             EXPECT_FALSE(Enabled(h, IDC_VCR_TERMONSILENCE));
         },
         [](const RecordEditParmsRecord& r) {
             EXPECT_EQ(r.TalkDownTone, 1);
             EXPECT_EQ(r.WaitSound, 1);
             EXPECT_EQ(r.TermOnSilence, 0);
             EXPECT_EQ(r.TermSilenceTime, 0);
         }},
        {"warning tone cleared", [](HWND h) { Click(h, IDC_VCR_WARNINGTONE, false); },
         [](const RecordEditParmsRecord& r) {
             EXPECT_EQ(r.WarningTone, 0);
             // Unlike the silence time, the lag time is kept when its option is turned off.
             EXPECT_EQ(r.WarningToneLagTime, 250);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordEditParmsRecord record{};
        record.TermOnSilence = 1;
        record.TermSilenceTime = 3000;
        record.WarningTone = 1;
        record.WarningToneLagTime = 250;
        DialogDriver driver;
        // Starts true and must become false; it is read before the act, so it describes the editor
        // as opened with terminate on silence set.
        bool talkDownEnabled = true;
        RunVcr(&record, false, driver, [&](HWND hDlg) {
            talkDownEnabled = Enabled(hDlg, IDC_VCR_TALKDOWN);
            row.act(hDlg);
            return IDOK;
        });
        EXPECT_FALSE(talkDownEnabled) << "terminate on silence disables talk-down";
        row.check(record);
        EXPECT_TRUE(BoxTexts(driver).empty());
    }
}

TEST_F(VcrFormTest, EveryFieldRoundTrips)
{
    RecordEditParmsRecord record{};
    // OnlyOne and IntroPause have no control in this editor's test and must come back unchanged.
    record.OnlyOne = 0x1111;
    record.IntroPause = 0x2222;
    DialogDriver driver;
    // Twelve flag boxes by id. None of them turns TalkDownTone on, and the expected record leaves
    // it 0; talk-down and terminate on silence can't be on together.
    const int checks[] = {578, 579, 580, 581, 582, 583, 584, 585, 587, 588, 606, 607};
    RunVcr(&record, false, driver, [&](HWND hDlg) {
        // Texts for the ids 545 to 553 in order. Each number is different, so two fields that were
        // swapped would be noticed: the fifth, id 549, is the silence time 6000.
        const char* texts[] = {"2", "3", "4", "5000", "6000", "7000", "8000", "900", "100"};
        for (int i = 0; i < 9; ++i)
            SetText(hDlg, 545 + i, texts[i]);
        for (int id : checks)
            Click(hDlg, id, true);
        CheckRadioButton(hDlg, IDC_VCR_MINBYTES, IDC_VCR_MINMSECONDS, IDC_VCR_MINMSECONDS);
        for (int key = 0; key < 16; ++key) {
            // Three rows, so key % 3 spreads the keys: indexes 0, 3, 6 and so on are ignored, the
            // next ones terminate, the rest terminate and save.
            const int first = key % 3 == 0 ? IDC_VCR_IGNORE : key % 3 == 1 ? IDC_VCR_TERMINATE : IDC_VCR_TERMKEEP;
            for (int f : {IDC_VCR_IGNORE, IDC_VCR_TERMINATE, IDC_VCR_TERMKEEP})
                CheckDlgButton(hDlg, f + key, f == first ? BST_CHECKED : BST_UNCHECKED);
        }
        // Set after the boxes that clear them.
        SetText(hDlg, 549, "6000");
        return IDOK;
    });
    RecordEditParmsRecord expected{};
    expected.OnlyOne = 0x1111;
    expected.IntroPause = 0x2222;
    expected.MaxPlayMenu = 2;
    expected.MaxNoAnswer = 3;
    expected.MaxWrongAnswer = 4;
    expected.TimeBetween = 5000;
    expected.TermSilenceTime = 6000;
    expected.SupSilenceTime = 7000;
    expected.WaitSoundTime = 8000;
    expected.MinRecord = 900;
    expected.WarningToneLagTime = 100;
    expected.IgnoreFileErrors = expected.TossTypeAhead = expected.InterruptPrompts = 1;
    expected.WrongAnsResetsNoAns = expected.InterruptErrors = expected.TermOnSilence = 1;
    expected.SupSilence = expected.WaitSound = expected.UseAGC = expected.ToneBefRec = 1;
    expected.WarningTone = expected.NoRepPrompt = 1;
    // 1 stands for milliseconds, the radio chosen above.
    expected.MinRecordType = 1;
    for (int key = 0; key < 16; ++key) {
        // A reference picks the mask for the key, so one statement fills all three. AcceptMask is
        // the ignore row's mask here.
        uint32_t& mask = key % 3 == 0 ? expected.AcceptMask : key % 3 == 1 ? expected.TermMask : expected.TermKeepMask;
        mask |= KeyValue(key, false);
    }
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    EXPECT_TRUE(BoxTexts(driver).empty());
}

// A constant opens with Done disabled; its key dialogs accept but nothing
// reaches the record.
TEST_F(VcrFormTest, ConstantKeyDialogsChangeNothing)
{
    RecordEditParmsRecord record{};
    record.MenuMasks[0] = KeyValue(0, false);
    const RecordEditParmsRecord before = record;
    DialogDriver driver;
    bool done = true;
    // Counts the key dialogs, which shows that both buttons still work on a constant.
    int keyDialogs = 0;
    RunVcr(&record, true, driver, [&](HWND hDlg) {
        done = Enabled(hDlg, IDOK);
        Press(hDlg, IDC_VCR_MENUKEYS);
        Press(hDlg, IDC_VCR_PLAYKEYS);
        Press(hDlg, IDOK);
        // The handler presses Done itself although it is disabled, and gives Cancel only if the
        // editor is still open after that.
        return Ended(hDlg) ? -1 : IDCANCEL;
    }, [&](HWND hKeys) {
        ++keyDialogs;
        // Marks key "2" in the first row of either dialog, a change that would alter a mask if it
        // got through to the record.
        CheckDlgButton(hKeys, IDC_KEYROWS_FIRST + 1, BST_CHECKED);
        return IDOK;
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(keyDialogs, 2);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

// Adds nothing to the fixture; the name of its own gives the screenshots a separate suite that can
// be selected or left out with a test filter.
class ParmFormsScreenshotTest : public ParmFormTest {};

TEST_F(ParmFormsScreenshotTest, MenuTemplatesScreenshot)
{
    // Without a screenshot directory the test ends here as skipped, since SaveScreenshot's result
    // is what the callbacks check.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // Two templates exist for the menu editor and the same form class runs both, so each is
    // captured with the same record.
    for (const char* name : {"DIALOG_MENUPARMS_NA2", "DIALOG_MENUPARMS"}) {
        MenuParmsRecord record = Sample();
        DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Menu Parameters")
                return 0;
            EXPECT_FALSE(qvtest::SaveScreenshot(name, hDlg).empty());
            return IDCANCEL;
        });
        TMenuParmForm form(m_pProgram, nullptr, name, &record, false);
        form.Execute();
    }
    ToneParmsRecord tone{0, 0xF7FF, 0x3, 0x800, 0x400};
    // One driver serves all the dialogs from here on. Each section registers its callback before
    // it runs its form, because the callback of the section before doesn't answer the new caption.
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Tone Parameters")
            return 0;
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_GETTONEPARMS_NA2", hDlg).empty());
        return IDCANCEL;
    });
    TToneParmForm form(m_pProgram, nullptr, "DIALOG_GETTONEPARMS_NA2", &tone, false);
    form.Execute();
    // The three key masks are those of the round-trip test: "1" to "3" to the top, "4" to "6"
    // forward, "7" to "9" terminate.
    FileParmsRecord file{0, 0x1000E, 0x10070, 0, 1000, 0, 1, 0x10380};
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "File Parameters")
            return 0;
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_FILEPARMS", hDlg).empty());
        return IDCANCEL;
    });
    TFileParmForm fileForm(m_pProgram, nullptr, "DIALOG_FILEPARMS", &file, false);
    fileForm.Execute();
    MultiMailParmsRecord mul{};
    mul.PlayMail = 2;
    mul.PlayNumber = -1;
    // Each of the ten rows shows one key, which gives a diagonal in the picture.
    for (int row = 0; row < 10; ++row)
        mul.Masks[row] = KeyValue(row, false);
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Multiple Message Parameters")
            return 0;
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_MULS", hDlg).empty());
        return IDCANCEL;
    });
    TMulParmForm mulForm(m_pProgram, nullptr, "DIALOG_MULS", &mul, false);
    mulForm.Execute();
    RecordParmsRecord rec{};
    rec.Listen = KeyValue(0, false);
    rec.Accept = KeyValue(11, false);
    rec.Abort = KeyValue(10, false);
    // "#" is also under accept; the terminate boxes are separate from the rows, so both marks
    // show.
    rec.TermMask = KeyValue(11, false);
    rec.RecordKeepBytes = 800;
    rec.NumTimesPlayMenu = 3;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Record Parameters")
            return 0;
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_RECPARMS", hDlg).empty());
        return IDCANCEL;
    });
    TRecParmForm recForm(m_pProgram, nullptr, "DIALOG_RECPARMS", &rec, false);
    recForm.Execute();
    EntryParmsRecord ent{};
    ent.NumNoAnswers = 3;
    ent.NumWrongAnswers = 3;
    ent.TimeBetween = 4000;
    ent.DigitsTermMask = KeyValue(11, false);
    ent.DigitsToAbort = KeyValue(10, false);
    ent.DigitsToDec = KeyValue(12, false);
    // "*" aborts in general and as the first key, one mark in the grid and one in the separate
    // boxes.
    ent.DigitsToAbort1st = KeyValue(10, false);
    ent.InterruptMainMsg = 1;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Entry Parameters")
            return 0;
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_ENTRYPARMS", hDlg).empty());
        return IDCANCEL;
    });
    TEntParmForm entForm(m_pProgram, nullptr, "DIALOG_ENTRYPARMS", &ent, false);
    entForm.Execute();
    // Nine masks are needed although this form shows six rows, because Done clears the last three
    // as well.
    uint32_t menuKeys[9] = {KeyValue(0, false), KeyValue(1, false), KeyValue(2, false), 0, KeyValue(11, false), 0};
    PlayKeyBlock play{};
    play.Masks[1] = KeyValue(0, false);
    play.Masks[6] = KeyValue(11, false);
    play.SkipFwd1 = 1000;
    play.SkipType2 = 1;
    // The three key dialogs share one caption, so this counter decides which file name a picture
    // gets. It is captured by reference and must outlive the three runs.
    int shot = 0;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Key Definitions")
            return 0;
        // The names have to stay in the order in which the forms are executed below: menu keys,
        // play keys, then the between-message keys.
        const char* names[] = {"DIALOG_VCRPARM1", "DIALOG_PARM2", "DIALOG_RAMAILPARM1"};
        EXPECT_FALSE(qvtest::SaveScreenshot(names[shot++ % 3], hDlg).empty());
        return IDCANCEL;
    });
    Parm1Form menuForm(m_pProgram, nullptr, "DIALOG_VCRPARM1", menuKeys, false);
    menuForm.Execute();
    Parm2Form playForm(m_pProgram, nullptr, "DIALOG_PARM2", &play);
    playForm.Execute();
    uint32_t betweenKeys[9] = {KeyValue(0, false), KeyValue(1, false), 0, 0, 0, 0, 0, KeyValue(11, false), 0};
    // The true selects the nine-row form for this template.
    Parm1Form betweenForm(m_pProgram, nullptr, "DIALOG_RAMAILPARM1", betweenKeys, true);
    betweenForm.Execute();
    RecordEditParmsRecord vcr{};
    vcr.TermMask = KeyValue(11, false);
    vcr.TermKeepMask = KeyValue(10, false);
    vcr.MaxPlayMenu = 3;
    // With this flag set the picture shows talk-down disabled and the silence time filled in.
    vcr.TermOnSilence = 1;
    vcr.TermSilenceTime = 5000;
    vcr.TimeBetween = 4000;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Record Edit Parameters")
            return 0;
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_VCRPARM", hDlg).empty());
        return IDCANCEL;
    });
    TVCRForm vcrForm(m_pProgram, nullptr, "DIALOG_VCRPARM", &vcr, false);
    vcrForm.Execute();
}

}  // namespace
