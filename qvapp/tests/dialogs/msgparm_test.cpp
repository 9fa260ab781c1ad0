// The message-parameter and address-type filter editors: what a record
// opens as, the record Done writes, Cancel writing nothing, their Setup from
// the picker and the member chooser, and their help.
#include <gtest/gtest.h>

#include <owl/module.h>
#include <qvedit/qvedit.h>
#include <qvtest/screenshot.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/genform.h"
#include "dialogs/msgparm.h"
#include "dialogs/msgparmids.h"
#include "dialogs/setuptab.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "model/errors.h"
#include "model/state.h"
#include "parmeditor_test.h"
#include "vardlgs_test.h"
#include "winhelp/helplog.h"
#include "qvtest/helprecorder.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Drives two modal editors, one over a message record and one over an array of int16 flags, and
// compares the bytes they leave behind. RunMessage and RunFilter register a callback that
// recognises the dialog by its caption and then run the form; the callback reads and changes
// controls and returns the button to press, and the record is checked once the form has closed.
// Other tests reach the editors through the variable picker or the member chooser and check the
// variable's own value. Locals captured by the callback carry out what was seen on screen.
enum { TYPE_MESSAGE_PARMS = 13, TYPE_ADDRESS_FILTER = 56 };

// The key boxes in keypad order "1" to "9", "0", "*", "#".
const int kKeyBoxes[12] = {198, 199, 200, 201, 202, 203, 204, 205, 206, IDC_MSG_KEY0, IDC_MSG_STAR, IDC_MSG_HASH};
const int kRadios[4] = {IDC_MSG_ALL, IDC_MSG_NONE, IDC_MSG_SELECTED, IDC_MSG_SAVEKEY};

class MessageEditorTest : public ParmEditorTest {
protected:
    // Runs the message editor over a record as the member chooser does: a
    // scratch symbol whose value is the record.
    void RunMessage(MessageParmsRecord* pRecord, DialogDriver& driver, const std::function<int(HWND)>& handler)
    {
        // The rest of the symbol stays zero. The form is given the record only through Variable,
        // so what Done writes lands in the caller's record and the test can compare it directly.
        Symbol scratch{};
        scratch.Type = TYPE_MESSAGE_PARMS;
        scratch.Variable = pRecord;
        // The callback holds references to this call's arguments, so it is valid only until
        // RunMessage returns. A further dialog on the same driver needs a new OnDialog first, as a
        // second RunMessage makes.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Message Parameters")
                return 0;
            return handler(hDlg);
        });
        TMsgParm form(m_pProgram, nullptr, "DIALOG_MSGPARM", &scratch);
        // A failed ASSERT leaves only this helper, not the test that called it. The test then goes
        // on with its locals at their starting values, which is why those should differ from the
        // expected ones.
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }

    static void Choose(HWND hDlg, int radio)
    {
        // CheckRadioButton clears the other ids of the range and marks this one, but sends the
        // dialog no click. The Press after it is what lets the dialog enable or disable the key
        // boxes.
        CheckRadioButton(hDlg, IDC_MSG_ALL, IDC_MSG_SAVEKEY, radio);
        Press(hDlg, radio);
    }
    // The radio that is checked, 0 for none, -1 for more than one.
    static int Radio(HWND hDlg)
    {
        // The first checked radio replaces 0 with its id; a second finds shown already set and
        // turns it into -1, where it stays. Two marked radios therefore can't pass for a valid
        // choice.
        int shown = 0;
        for (int id : kRadios) {
            if (IsDlgButtonChecked(hDlg, id) == BST_CHECKED)
                shown = shown == 0 ? id : -1;
        }
        return shown;
    }
    // The checked key boxes as bits in keypad order; -1 when any is disabled
    // and -2 when only some are.
    static int Keys(HWND hDlg)
    {
        // Bit i stands for kKeyBoxes[i], which is not the record's encoding. "#" is bit 11 here
        // (0x800) but 0x1000 in the mask, where key i sits one bit higher.
        int keys = 0, disabled = 0;
        for (int i = 0; i < 12; ++i) {
            if (IsDlgButtonChecked(hDlg, kKeyBoxes[i]) == BST_CHECKED)
                keys |= 1 << i;
            if (!Enabled(hDlg, kKeyBoxes[i]))
                ++disabled;
        }
        // The disabled state outranks the marks: with all twelve boxes disabled the result is -1
        // even if some are still checked. A result of 0 or more thus also proves that every box
        // was enabled.
        return disabled == 12 ? -1 : disabled != 0 ? -2 : keys;
    }
};

TEST_F(MessageEditorTest, NewRecordOpensOnAllAndDoneStoresItsValues)
{
    Symbol* p = Var("Msg", TYPE_MESSAGE_PARMS);
    DialogDriver driver;
    std::string caption;
    int radio = 0, keys = 0;
    // Each of these starts at the opposite of what is expected, so the expectations fail if the
    // callback never ran.
    bool toss = true, ignore = false, done = true;
    // Type 13 is below 32, so the picker is told to allow it by bit 13 of Allowed1. The picker
    // itself ends with Cancel after Setup, so the value checked below is the one Setup left in the
    // variable.
    SetupFromPicker(TYPE_MESSAGE_PARMS, "Msg", "Setup MessageParms", driver, [&](HWND hDlg, const BoxRecord& box) {
        caption = box.caption;
        radio = Radio(hDlg);
        keys = Keys(hDlg);
        toss = IsDlgButtonChecked(hDlg, IDC_MSG_TOSSTYPEAHEAD) == BST_CHECKED;
        ignore = IsDlgButtonChecked(hDlg, IDC_MSG_IGNOREFILEERROR) == BST_CHECKED;
        // Done is there but not styled as the default button.
        done = (GetWindowLongPtrA(GetDlgItem(hDlg, IDOK), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        return IDOK;
    });
    EXPECT_EQ(caption, "Setup MessageParms / Msg");
    EXPECT_EQ(radio, IDC_MSG_ALL);
    // -1 means all twelve key boxes are disabled, as they are under "All".
    EXPECT_EQ(keys, -1);
    EXPECT_FALSE(toss);
    EXPECT_TRUE(ignore);
    EXPECT_FALSE(done);
    ASSERT_NE(p->Variable, nullptr);
    // The fourth field is the ignore-file-error flag, which is 1 in a new record; the second, toss
    // type-ahead, is 0.
    const MessageParmsRecord expected{0, 0, 0, 1, MSG_KEYS_ALL};
    EXPECT_EQ(std::memcmp(p->Variable, &expected, sizeof expected), 0);
    EXPECT_TRUE(BoxTexts(driver).empty());
}

// A variable without a value has its new record even when the editor is
// cancelled.
TEST_F(MessageEditorTest, CancelKeepsTheNewRecord)
{
    Symbol* p = Var("Msg", TYPE_MESSAGE_PARMS);
    DialogDriver driver;
    SetupFromPicker(TYPE_MESSAGE_PARMS, "Msg", "Setup MessageParms", driver, [&](HWND hDlg, const BoxRecord&) {
        // Both changes would show in the bytes if they were written: "None" stores mask 0 and the
        // type-ahead box stores 1 in the second field.
        Choose(hDlg, IDC_MSG_NONE);
        CheckDlgButton(hDlg, IDC_MSG_TOSSTYPEAHEAD, BST_CHECKED);
        return IDCANCEL;
    });
    ASSERT_NE(p->Variable, nullptr);
    const MessageParmsRecord expected{0, 0, 0, 1, MSG_KEYS_ALL};
    EXPECT_EQ(std::memcmp(p->Variable, &expected, sizeof expected), 0);
}

TEST_F(MessageEditorTest, MaskOpensAsItsChoiceAndDoneStoresTheChoiceMade)
{
    // These are bits in the order Keys uses, not mask bits. Checking kOne and kHash under
    // "Selected" stores 0x10000 | 0x2 | 0x1000 = 0x11002.
    const int kOne = 1 << 0, kHash = 1 << 11, kAllKeys = 0xFFF;
    const struct {
        const char* name;
        // In a selected-keys mask 0x10000 is a marker and key i is bit i + 1. A mask of 0x2 has no
        // marker, so its key bit is not honoured: all twelve boxes open checked, and Done stores
        // 0x11FFE, the marker with bits 1 to 12.
        uint32_t mask;
        int radio;       // shown
        int keys;        // shown (see Keys)
        int choose;      // radio chosen, 0 none
        int checkKeys;   // key boxes then checked
        // In the "keys 1 and 2" row 0x2 clears box index 1, which is key "2"; the stored mask
        // drops from 0x10006 to 0x10002.
        int clearKeys;   // and cleared
        // "Selected" with no box checked stores 0 and not the bare marker 0x10000, the same value
        // as "None".
        uint32_t stored;
    } rows[] = {
        {"all, nothing touched", MSG_KEYS_ALL, IDC_MSG_ALL, -1, 0, 0, 0, MSG_KEYS_ALL},
        {"selected 1 and #", MSG_KEYS_ALL, IDC_MSG_ALL, -1, IDC_MSG_SELECTED, kOne | kHash, 0, 0x11002},
        {"selected without a key", MSG_KEYS_ALL, IDC_MSG_ALL, -1, IDC_MSG_SELECTED, 0, 0, 0},
        {"none read again", 0, IDC_MSG_NONE, -1, 0, 0, 0, 0},
        {"a mask without the marker shows every key", 0x2, IDC_MSG_SELECTED, kAllKeys, 0, 0, 0, 0x11FFE},
        {"keys 1 and 2", 0x10006, IDC_MSG_SELECTED, 0x3, 0, 0, 0x2, 0x10002},
        {"save key for type-ahead", MSG_KEYS_ALL_SAVE, IDC_MSG_SAVEKEY, -1, 0, 0, 0, MSG_KEYS_ALL_SAVE},
        {"selected keys kept under none", 0x10006, IDC_MSG_SELECTED, 0x3, IDC_MSG_NONE, 0, 0, 0},
        {"all chosen over keys", 0x10006, IDC_MSG_SELECTED, 0x3, IDC_MSG_ALL, 0, 0, MSG_KEYS_ALL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // 0x1234 and 0x55 sit in fields that no control here changes. They must come back as they
        // were, which shows that Done updates the record instead of building a new one.
        MessageParmsRecord record{0x1234, 0, 0x55, 0, row.mask};
        DialogDriver driver;
        int radio = 0, keys = 0, keysAfter = 0;
        RunMessage(&record, driver, [&](HWND hDlg) {
            radio = Radio(hDlg);
            keys = Keys(hDlg);
            // The choice comes before the boxes, so that the boxes are set in the state the new
            // choice leaves them in and keysAfter reflects both steps.
            if (row.choose != 0)
                Choose(hDlg, row.choose);
            for (int i = 0; i < 12; ++i) {
                if (row.checkKeys & (1 << i))
                    CheckDlgButton(hDlg, kKeyBoxes[i], BST_CHECKED);
                if (row.clearKeys & (1 << i))
                    CheckDlgButton(hDlg, kKeyBoxes[i], BST_UNCHECKED);
            }
            keysAfter = Keys(hDlg);
            CheckDlgButton(hDlg, IDC_MSG_TOSSTYPEAHEAD, BST_CHECKED);
            return IDOK;
        });
        EXPECT_EQ(radio, row.radio);
        EXPECT_EQ(keys, row.keys);
        // "Selected" enables the key boxes, the other three disable them.
        if (row.choose == IDC_MSG_SELECTED) {
            EXPECT_GE(keysAfter, 0);
        } else if (row.choose != 0) {
            EXPECT_EQ(keysAfter, -1);
        }
        // Only the second field and the mask differ from the input: the callback checks the
        // type-ahead box in every row.
        const MessageParmsRecord expected{0x1234, 1, 0x55, 0, row.stored};
        EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0) << std::hex << record.Mask;
        EXPECT_TRUE(BoxTexts(driver).empty());
    }
}

// Follows the stored 0 through a second opening: the record can't tell "Selected" without keys
// from "None", so the editor comes back on "None" with the key boxes disabled.
TEST_F(MessageEditorTest, SelectedWithoutKeysReopensAsNone)
{
    MessageParmsRecord record{0, 0, 0, 1, MSG_KEYS_ALL};
    DialogDriver driver;
    RunMessage(&record, driver, [&](HWND hDlg) {
        Choose(hDlg, IDC_MSG_SELECTED);
        return IDOK;
    });
    int radio = 0, keys = 0;
    RunMessage(&record, driver, [&](HWND hDlg) {
        radio = Radio(hDlg);
        keys = Keys(hDlg);
        return IDCANCEL;
    });
    EXPECT_EQ(record.Mask, 0u);
    EXPECT_EQ(radio, IDC_MSG_NONE);
    EXPECT_EQ(keys, -1);
}

TEST_F(MessageEditorTest, CancelWritesNothing)
{
    // Toss type-ahead and ignore-file-error start at 1 and are cleared, and "#" is added to the
    // keys, so a partial write of any of them would change the bytes.
    MessageParmsRecord record{7, 1, 2, 1, 0x10006};
    const MessageParmsRecord before = record;
    DialogDriver driver;
    RunMessage(&record, driver, [&](HWND hDlg) {
        Choose(hDlg, IDC_MSG_SELECTED);
        CheckDlgButton(hDlg, IDC_MSG_HASH, BST_CHECKED);
        CheckDlgButton(hDlg, IDC_MSG_TOSSTYPEAHEAD, BST_UNCHECKED);
        CheckDlgButton(hDlg, IDC_MSG_IGNOREFILEERROR, BST_UNCHECKED);
        return IDCANCEL;
    });
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

// The member chooser hands the editor the member's bytes inside the
// structure variable's value; Done writes them and closes the editor.
TEST_F(MessageEditorTest, MemberChooserEditsThatMember)
{
    // Member n takes the first four bytes of the value, which puts mp at offset 4. The copies
    // below rely on that layout.
    StructType* st = MakeStruct("Holder", {{"n", 3}, {"mp", TYPE_MESSAGE_PARMS}});
    Symbol* p = Var("Hv", st->TypeNum);
    std::string caption;
    int radio = 0;
    bool ended = false;
    HWND hEditor = nullptr;
    SetupFromMemberChooser(
        "Hv", "mp", "Setup MessageParms",
        [&](HWND hDlg, const BoxRecord& box) {
            caption = box.caption;
            hEditor = hDlg;
            radio = Radio(hDlg);
            Choose(hDlg, IDC_MSG_SELECTED);
            // IDC_MSG_KEY1 + 2 is key "3", bit 3 of the mask, hence 0x10008 in the expected
            // record.
            CheckDlgButton(hDlg, IDC_MSG_KEY1 + 2, BST_CHECKED);
            CheckDlgButton(hDlg, IDC_MSG_IGNOREFILEERROR, BST_CHECKED);
            return IDOK;
        },
        nullptr, [&] { ended = hEditor != nullptr && !IsWindow(hEditor); });
    // The caption names variable and member, joined by a dot.
    EXPECT_EQ(caption, "Setup MessageParms / Hv.mp");
    // A new structure value is zeroed: its member reads as "None".
    EXPECT_EQ(radio, IDC_MSG_NONE);
    EXPECT_TRUE(ended);
    ASSERT_NE(p->Variable, nullptr);
    MessageParmsRecord member;
    std::memcpy(&member, static_cast<const char*>(p->Variable) + 4, sizeof member);
    const MessageParmsRecord expected{0, 0, 0, 1, 0x10008};
    EXPECT_EQ(std::memcmp(&member, &expected, sizeof member), 0);
    // Starts at -1 so that the 0 must come from the value; it shows that the write to the member
    // left the integer in front of it alone.
    int32_t n = -1;
    std::memcpy(&n, p->Variable, 4);
    EXPECT_EQ(n, 0);
}

// The address-type filter over a record of fifteen flags.
class AddressFilterTest : public MessageEditorTest {
protected:
    // The form works on the caller's array itself, which must hold ADDRESS_KINDS elements because
    // every box has its flag there.
    void RunFilter(int16_t* pFlags, DialogDriver& driver, const std::function<int(HWND)>& handler)
    {
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Address Type Filter")
                return 0;
            return handler(hDlg);
        });
        TAdrTypeFilterDialog form(m_pProgram, nullptr, "QR_ADL_RESADR_PARM", pFlags);
        form.Execute();
    }
    // The checked boxes as bits; -1 when every box is disabled, -2 when only
    // some are.
    static int Boxes(HWND hDlg)
    {
        // Box ids run on from IDC_ADR_FIRST in flag order, so bit i, box i and flags[i] belong
        // together. As in Keys, disabled boxes hide the marks: all of them disabled gives -1.
        int bits = 0, disabled = 0;
        for (int i = 0; i < ADDRESS_KINDS; ++i) {
            if (IsDlgButtonChecked(hDlg, IDC_ADR_FIRST + i) == BST_CHECKED)
                bits |= 1 << i;
            if (!Enabled(hDlg, IDC_ADR_FIRST + i))
                ++disabled;
        }
        return disabled == ADDRESS_KINDS ? -1 : disabled != 0 ? -2 : bits;
    }
};

TEST_F(AddressFilterTest, FlagsOpenAsTheirBoxesAndDoneStoresZeroOrOne)
{
    // Fifteen flags give bits 0 to 14. With all of them set the editor opens with 441 checked and
    // the single boxes disabled, so Boxes reports -1 and not 0x7FFF.
    const int kAll = 0x7FFF;
    const struct {
        const char* name;
        int flags;      // set in the record, as bits
        // Any nonzero value counts as set: the row holding 5 opens with its box checked, and Done
        // stores 1 in its place.
        int16_t value;  // what a set flag holds
        bool all;       // 441 shown
        int shown;      // see Boxes
        int clickAll;   // 1 checks 441, -1 clears it, 0 leaves it
        int check;      // boxes then checked
        int shownAfter;
        int stored;
    } rows[] = {
        {"every flag", kAll, 1, true, -1, 0, 0, -1, kAll},
        {"every flag, all cleared", kAll, 1, true, -1, -1, 0, 0, 0},
        {"some flags", 0x4001, 1, false, 0x4001, 0, 0x100, 0x4101, 0x4101},
        {"a flag of another value", 0x2, 5, false, 0x2, 0, 0, 0x2, 0x2},
        {"none, all checked", 0, 1, false, 0, 1, 0, -1, kAll},
        {"all cleared then one box", kAll, 1, true, -1, -1, 0x8, 0x8, 0x8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int16_t flags[ADDRESS_KINDS] = {};
        for (int i = 0; i < ADDRESS_KINDS; ++i)
            flags[i] = row.flags & (1 << i) ? row.value : 0;
        DialogDriver driver;
        bool all = false;
        int shown = 0, shownAfter = 0;
        RunFilter(flags, driver, [&](HWND hDlg) {
            all = IsDlgButtonChecked(hDlg, IDC_ADR_ALL) == BST_CHECKED;
            shown = Boxes(hDlg);
            if (row.clickAll != 0) {
                // Setting the mark sends no click, so Press follows to make the dialog react.
                // Checking 441 disables the single boxes; clearing it enables them with no mark
                // left.
                CheckDlgButton(hDlg, IDC_ADR_ALL, row.clickAll > 0 ? BST_CHECKED : BST_UNCHECKED);
                Press(hDlg, IDC_ADR_ALL);
            }
            // Runs after the change of 441, because clearing 441 empties the boxes. In the last
            // row box 3 is checked afterwards and only 0x8 is stored.
            for (int i = 0; i < ADDRESS_KINDS; ++i) {
                if (row.check & (1 << i))
                    CheckDlgButton(hDlg, IDC_ADR_FIRST + i, BST_CHECKED);
            }
            shownAfter = Boxes(hDlg);
            return IDOK;
        });
        EXPECT_EQ(all, row.all);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(shownAfter, row.shownAfter);
        for (int i = 0; i < ADDRESS_KINDS; ++i)
            EXPECT_EQ(flags[i], row.stored & (1 << i) ? 1 : 0) << "flag " << i;
        EXPECT_TRUE(BoxTexts(driver).empty());
    }
}

TEST_F(AddressFilterTest, CancelWritesNothing)
{
    // The 2 matters: Done would turn it into 1, so it also shows that Cancel doesn't normalise the
    // flags.
    int16_t flags[ADDRESS_KINDS] = {1, 0, 1, 0, 2};
    int16_t before[ADDRESS_KINDS];
    std::memcpy(before, flags, sizeof flags);
    DialogDriver driver;
    RunFilter(flags, driver, [&](HWND hDlg) {
        CheckDlgButton(hDlg, IDC_ADR_ALL, BST_CHECKED);
        Press(hDlg, IDC_ADR_ALL);
        return IDCANCEL;
    });
    EXPECT_EQ(std::memcmp(flags, before, sizeof flags), 0);
}

TEST_F(AddressFilterTest, PickerSetupGivesANewVariableZeroedFlags)
{
    Symbol* p = Var("Filter", TYPE_ADDRESS_FILTER);
    DialogDriver driver;
    std::string caption;
    // Boxes returns -2 at the lowest, so -3 can only mean that the callback did not run.
    int shown = -3;
    // Type 56 is past the first 32 types, so the picker allows it by bit 24 of Allowed2.
    SetupFromPicker(TYPE_ADDRESS_FILTER, "Filter", "Setup Filter Type", driver, [&](HWND hDlg, const BoxRecord& box) {
        caption = box.caption;
        shown = Boxes(hDlg);
        CheckDlgButton(hDlg, IDC_ADR_FIRST + 14, BST_CHECKED);
        return IDOK;
    });
    EXPECT_EQ(caption, "Setup Filter Type / Filter");
    EXPECT_EQ(shown, 0);
    ASSERT_NE(p->Variable, nullptr);
    int16_t expected[ADDRESS_KINDS] = {};
    expected[14] = 1;
    EXPECT_EQ(std::memcmp(p->Variable, expected, sizeof expected), 0);
}

// Help of both editors: the message editor's topic like every model dialog,
// the filter's own context of the block help file. Neither changes a box.
TEST_F(MessageEditorTest, HelpShowsEachEditorsTopic)
{
    char logPath[MAX_PATH];
    GetTempPathA(MAX_PATH, logPath);
    lstrcatA(logPath, "qvmodel_msgparm_help.log");
    // Removes a log left by an earlier run; the count of two requests below would be wrong with
    // old entries in the file.
    DeleteFileA(logPath);
    SetEnvironmentVariableA(winhelp::kLogVariable, logPath);
    Var("Msg", TYPE_MESSAGE_PARMS);
    Var("Filter", TYPE_ADDRESS_FILTER);
    const struct {
        int type;
        const char* name;
        const char* caption;
    } rows[] = {
        {TYPE_MESSAGE_PARMS, "Msg", "Setup MessageParms"},
        {TYPE_ADDRESS_FILTER, "Filter", "Setup Filter Type"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(qvtest::StartHelpRecorder());
        DialogDriver driver;
        bool open = false;
        // Each box as checked ("c") and enabled ("e").
        auto boxes = [](HWND hDlg) {
            std::vector<std::string> states;
            // The range spans the control ids of both editors, and ids that the open one lacks are
            // skipped. A checked and enabled box 441 becomes "441ce".
            for (int id = 191; id <= 456; ++id) {
                if (GetDlgItem(hDlg, id) == nullptr)
                    continue;
                states.push_back(std::to_string(id) + (IsDlgButtonChecked(hDlg, id) == BST_CHECKED ? "c" : "") +
                                 (Enabled(hDlg, id) ? "e" : ""));
            }
            return states;
        };
        std::vector<std::string> before, after;
        SetupFromPicker(row.type, row.name, row.caption, driver, [&](HWND hDlg, const BoxRecord&) {
            before = boxes(hDlg);
            Press(hDlg, IDHELP);
            // Read before the callback answers with Cancel, so it tells whether Help itself closed
            // the editor.
            open = !Ended(hDlg);
            after = boxes(hDlg);
            return IDCANCEL;
        });
        EXPECT_TRUE(open);
        // Two empty lists would compare equal, so this makes sure that boxes were found at all.
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(after, before);
        EXPECT_TRUE(BoxTexts(driver).empty());
    }
    // Both editors write to the same log, so the requests come in the order of rows: the message
    // editor first, then the filter.
    std::vector<winhelp::HelpRequest> requests = winhelp::ReadHelpLog(logPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].window, "proc4");
    EXPECT_EQ(requests[0].command, "HELP_CONTEXT");
    EXPECT_EQ(requests[0].data, std::to_string(FindHelpID("MessageParms")));
    EXPECT_EQ(requests[1], (winhelp::HelpRequest{"pbhelp.hlp", "", "HELP_CONTEXT", "10030"}));
    // A null value removes the variable from the process, so tests that run later don't inherit
    // the log path.
    SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
    DeleteFileA(logPath);
}

// The two editors' templates as they open on a record.
TEST_F(AddressFilterTest, MessageAndFilterEditorsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // Mask 0x11006 is the marker with keys "1", "2" and "#", so the picture shows enabled key
    // boxes with some checked.
    MessageParmsRecord record{0, 1, 0, 1, 0x11006};
    DialogDriver driver;
    std::string message, filter;
    RunMessage(&record, driver, [&](HWND hDlg) {
        message = qvtest::SaveScreenshot("msgparm_DIALOG_MSGPARM", hDlg);
        return IDCANCEL;
    });
    int16_t flags[ADDRESS_KINDS] = {1, 1, 0, 0, 1, 0, 0, 0, 1};
    RunFilter(flags, driver, [&](HWND hDlg) {
        filter = qvtest::SaveScreenshot("msgparm_QR_ADL_RESADR_PARM", hDlg);
        return IDCANCEL;
    });
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(filter.empty());
}

}  // namespace
