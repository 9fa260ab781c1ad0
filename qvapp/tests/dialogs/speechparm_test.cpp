// The speech, play, flag and voice-recognition entry editors: every control
// shown from its bytes and written back on OK only, the refusals of the
// numeric rows keeping the editor open and the record as it was, and their
// Setup from the picker and the member chooser.
#include <gtest/gtest.h>

#include <owl/module.h>
#include <qvedit/qvedit.h>
#include <qvtest/designfile.h>
#include <qvtest/screenshot.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/genform.h"
#include "dialogs/msgparm.h"
#include "dialogs/setuptab.h"
#include "dialogs/speechparm.h"
#include "dialogs/speechparmids.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "file/disk.h"
#include "model/alloc.h"
#include "model/errors.h"
#include "model/state.h"
#include "parmeditor_test.h"
#include "record/qvvlstyp.h"
#include "vardlgs_test.h"
#include "winhelp/helplog.h"
#include "qvtest/helprecorder.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

using Bytes = std::vector<uint8_t>;

// The copy covers sizeof value, any padding included, so comparing records this way needs a packed
// layout. The row that starts from Bytes(24, 0) and expects BytesOf(PlaySParmRecord{...}) can only
// match if that record is exactly 24 bytes long.
template <class T>
Bytes BytesOf(const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    return Bytes(p, p + sizeof value);
}

// The bytes come in memory order, low byte first on Windows: Long(0x14) is 14 00 00 00. The
// int32_t parameter keeps the result at four bytes whatever literal is passed.
Bytes Long(int32_t v) { return BytesOf(v); }

// The range test relies on the five check box ids being consecutive and on no edit's id falling
// between them. An id missing here would be read and written as edit text.
bool IsButton(int id) { return (id >= IDC_SP_CHECK1 && id <= IDC_SP_CHECK5) || id == IDC_SP_CONTINUOUS || id == IDC_SP_DISCRETE; }

// An edit's text, or "1"/"0" for a button's check.
std::string State(HWND hDlg, int id)
{
    // Only BST_CHECKED counts as "1"; an indeterminate box would read as "0".
    if (IsButton(id))
        return IsDlgButtonChecked(hDlg, id) == BST_CHECKED ? "1" : "0";
    return Text(hDlg, id);
}

void SetState(HWND hDlg, int id, const std::string& value)
{
    // The radio pair has to be caught before IsButton, which is true for it as well.
    // CheckRadioButton clears the whole range and checks one button, so "0" on one button must
    // name the other: 701 ^ 701 ^ 702 is 702, and 702 ^ 701 ^ 702 is 701. Exactly one of the two
    // is therefore checked afterwards.
    if (id == IDC_SP_CONTINUOUS || id == IDC_SP_DISCRETE)
        CheckRadioButton(hDlg, IDC_SP_CONTINUOUS, IDC_SP_DISCRETE, value == "1" ? id : (id ^ 701 ^ 702));
    else if (IsButton(id))
        CheckDlgButton(hDlg, id, value == "1" ? BST_CHECKED : BST_UNCHECKED);
    else
        SetText(hDlg, id, value.c_str());
}

using Controls = std::vector<std::pair<int, std::string>>;
using Maker = std::function<std::unique_ptr<TGenericForm>(void* pRecord)>;

// Each maker returns a factory instead of a form, because a table row is used for several runs and
// every run needs a new editor over its own record. The makers read m_pProgram when they are
// called, so they belong in a test body, after the fixture has been set up.
class SpeechEditorTest : public ParmEditorTest {
protected:
    // The makers of each editor over a record.
    Maker Play(bool readOnly = false)
    {
        // The init capture copies the program pointer itself, so the returned function does not
        // depend on this. The same pattern is used by the makers below.
        return [p = m_pProgram, readOnly](void* r) {
            return std::make_unique<TPlayParm>(p, nullptr, "QR_VCE_PLYVCE_PARM", r, readOnly);
        };
    }
    Maker PlayS()
    {
        return [p = m_pProgram](void* r) {
            return std::make_unique<TPlaySParm>(p, nullptr, "QR_VCE_PLYVCE_SPARM", r);
        };
    }
    Maker EntryS()
    {
        return [p = m_pProgram](void* r) {
            return std::make_unique<TEntrySParm>(p, nullptr, "QR_VCE_ENTDIG_SPARM", r);
        };
    }
    Maker MenuS()
    {
        return [p = m_pProgram](void* r) {
            return std::make_unique<TMenuSParm>(p, nullptr, "QR_VCE_VCEMNU_SPARM", r);
        };
    }
    Maker Other()
    {
        return
            [p = m_pProgram](void* r) { return std::make_unique<TOtherParm>(p, nullptr, "QR_VCE_ENTDIG_PARM", r); };
    }
    Maker MenuK()
    {
        return [p = m_pProgram](void* r) {
            return std::make_unique<TMenuKParm>(p, nullptr, "QR_VCE_VCEMNU_KPARM", r);
        };
    }
    // The test program holds a stand-in of the voice-recognition template of
    // its own; the editor is given the dialog module's.
    Maker VRec(bool readOnly = false)
    {
        // The module pointer is read when the maker is called, not when the form is built, so
        // m_pDialogModule must already be set at that point.
        TModule* module = m_pProgram->m_pDialogModule;
        return [p = m_pProgram, module, readOnly](void* r) {
            return std::make_unique<TVRecParmForm>(p, nullptr, "DIALOG_VRECPARMS", r, readOnly,
                                                   module);
        };
    }

    // Runs the editor over the record; the handler acts on the open editor
    // and returns the button to press.
    void Run(const Maker& make, Bytes& record, DialogDriver& driver, const std::function<int(HWND)>& handler)
    {
        // The form works directly on the vector's storage. The record must not be resized or moved
        // until Execute has returned, or the form would write through a stale pointer.
        std::unique_ptr<TGenericForm> form = make(record.data());
        // The callback has to be installed before Execute, which does not return until the editor
        // is closed. It keeps a reference to handler, so it is good only for the duration of this
        // call; the tests here give each Run a new driver.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            // Pressing OK from inside a handler can bring up an error box, which reaches this same
            // callback. Returning 0 for boxes without the dialog class, without a caption or
            // captioned "Error" keeps the handler from running a second time on them.
            if (box.className != "BORDLG" || box.caption.empty() || box.caption == "Error")
                return 0;
            return handler(hDlg);
        });
        // The result is ignored: the tests judge a run by the record's bytes and the boxes that
        // appeared.
        form->Execute();
    }
};

TEST_F(SpeechEditorTest, EveryControlShowsItsBytesAndOnlyOkWritesThem)
{
    // A row with an empty set list checks what OK alone does to the bytes. Only known bits are
    // written back: -1 shows five checked boxes and becomes 31, and keypad value 2 shows unchecked
    // and becomes 0. With 0x14, bits 2 and 4, box 443 and box 445 are checked; checking 441 and
    // clearing 445 leaves bits 0 and 2, which is 0x5. A blank edit is written as 0. In the speech
    // play record the first three commands belong to 606, 607 and 605, in that order.
    const struct {
        const char* name;
        Maker make;
        Bytes before;
        Controls shown;
        Controls set;
        Bytes after;
    } rows[] = {
        {"zeroed play parameters", Play(), Bytes(18, 0),
         {{601, "0"}, {602, "0"}, {603, "0"}, {604, "0"}, {441, "0"}}, {}, Bytes(18, 0)},
        {"play parameters at their limits", Play(), BytesOf(PlayParmsRecord{1000, 2000, 3000, 4000, 1}),
         {{601, "1000"}, {602, "2000"}, {603, "3000"}, {604, "4000"}, {441, "1"}},
         {{601, "1000000"}, {602, "1000001"}, {603, ""}, {604, "2147483647"}, {441, "0"}},
         BytesOf(PlayParmsRecord{1000000, 1000001, 0, 2147483647, 0})},
        {"speech play, commands in record order", PlayS(), BytesOf(PlaySParmRecord{10, 20, 30, 40, 1, 1, 2, 3, 4, 5}),
         {{601, "10"}, {602, "20"}, {603, "30"}, {604, "40"}, {606, "1"}, {607, "2"}, {605, "3"}, {608, "4"},
          {609, "5"}, {701, "0"}, {702, "1"}},
         {{606, "11"}, {607, "12"}, {605, "13"}, {608, "14"}, {609, "15"}, {701, "1"}},
         BytesOf(PlaySParmRecord{10, 20, 30, 40, 0, 11, 12, 13, 14, 15})},
        {"speech play, discrete chosen", PlayS(), Bytes(24, 0), {{701, "1"}, {702, "0"}, {609, "0"}},
         {{702, "1"}, {603, "32767"}}, BytesOf(PlaySParmRecord{0, 0, 32767, 0, 1, 0, 0, 0, 0, 0})},
        {"speech entry", EntryS(), BytesOf(SpeechEntryRecord{100, 50, 7, 8, 1, 0}),
         {{601, "100"}, {602, "50"}, {603, "7"}, {604, "8"}, {441, "1"}, {442, "0"}},
         {{441, "0"}, {442, "1"}, {602, ""}}, BytesOf(SpeechEntryRecord{100, 0, 7, 8, 0, 1})},
        {"speech menu", MenuS(), BytesOf(MenuSParmRecord{{1, 2, 3, 4, 0, 1}, 0}),
         {{601, "1"}, {604, "4"}, {441, "0"}, {442, "1"}, {701, "1"}, {702, "0"}},
         {{702, "1"}, {441, "1"}, {601, "2147483647"}}, BytesOf(MenuSParmRecord{{2147483647, 2, 3, 4, 1, 1}, 1})},
        {"flag word with all bits", Other(), Long(-1),
         {{441, "1"}, {442, "1"}, {443, "1"}, {444, "1"}, {445, "1"}}, {}, Long(31)},
        {"flag word bits 2 and 4", Other(), Long(0x14),
         {{441, "0"}, {442, "0"}, {443, "1"}, {444, "0"}, {445, "1"}}, {{441, "1"}, {445, "0"}}, Long(0x5)},
        {"menu keypad 2", MenuK(), Long(2), {{441, "0"}}, {}, Long(0)},
        {"menu keypad 1", MenuK(), Long(1), {{441, "1"}}, {}, Long(1)},
        {"menu keypad switched on", MenuK(), Long(0), {{441, "0"}}, {{441, "1"}}, Long(1)},
        {"voice-recognition entry", VRec(), BytesOf(VREntryParmsRecord{3, 3, 4000, 1, 1, 0}),
         {{601, "3"}, {602, "4000"}, {603, "3"}, {441, "1"}, {442, "1"}, {443, "0"}},
         {{601, "32767"}, {602, "-1"}, {441, "0"}, {443, "1"}}, BytesOf(VREntryParmsRecord{32767, 3, -1, 0, 1, 1})},
    };
    // Every row runs twice with the same edits, first cancelled and then confirmed, so the Cancel
    // pass shows that typing alone does not reach the record.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (int button : {IDCANCEL, IDOK}) {
            SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
            // A new copy for each button, since a write in one pass would otherwise become the
            // starting point of the next.
            Bytes record = row.before;
            DialogDriver driver;
            Controls shown;
            Run(row.make, record, driver, [&](HWND hDlg) {
                // All controls are read before the first one is changed. The pairs are collected
                // in the row's order, which lets the two lists be compared directly.
                for (const auto& c : row.shown)
                    shown.emplace_back(c.first, State(hDlg, c.first));
                for (const auto& c : row.set)
                    SetState(hDlg, c.first, c.second);
                return button;
            });
            // This also fails if the editor never opened, because the collected list would then be
            // empty.
            EXPECT_EQ(shown, row.shown);
            // The whole record is compared, so a change to a field without a row entry is caught
            // too.
            EXPECT_EQ(record, button == IDOK ? row.after : row.before);
            EXPECT_TRUE(BoxTexts(driver).empty());
        }
    }
}

TEST_F(SpeechEditorTest, RefusedNumberKeepsTheEditorOpenAndWritesNothing)
{
    // The codes separate three kinds of refusal: text that is no whole number, a number too wide
    // for a 16-bit field, and a number that fits but breaks the field's own limits. The values sit
    // next to accepted ones in the test above: 1000001 against 1000000, 32768 against 32767, and
    // -2 against -1 for the wait. Field names are compared exactly, so trailing spaces as in
    // "Command to  " matter.
    const struct {
        const char* name;
        Maker make;
        size_t bytes;
        int id;
        const char* typed;
        int code;
        const char* field;
        int toggle;  // a button also changed, which must not reach the record
    } rows[] = {
        {"skip forward above its maximum", Play(), 18, 601, "1000001", ZEL_E_CHAR_RANGE, "Forward", 441},
        {"negative skip", Play(), 18, 602, "-1", ZEL_E_CHAR_RANGE, "Backward", 441},
        {"vocabulary wider than 16 bits", PlayS(), 24, 603, "40000", ZEL_E_OUT_OF_RANGE, "Vocabulary ID", 702},
        {"negative command", PlayS(), 24, 607, "-1", ZEL_E_CHAR_RANGE, "Command to  ", 702},
        {"a fraction", EntryS(), 16, 601, "12.5", ZEL_E_NUMBER_FORMAT, "Confidence Th", 442},
        {"a leading quote", MenuS(), 18, 604, "'5", ZEL_E_NUMBER_FORMAT, "Subvocabulary", 702},
        {"a text", MenuS(), 18, 602, "12a", ZEL_E_NUMBER_FORMAT, "Minimum Conf", 441},
        {"wait below -1", VRec(), 14, 602, "-2", ZEL_E_CHAR_RANGE, "Time To Wait (msecs)", 443},
        {"repeat wider than 16 bits", VRec(), 14, 601, "32768", ZEL_E_OUT_OF_RANGE, "No Ans Repeat", 443},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes record(row.bytes, 0);
        // A nonzero first byte makes a record that was cleared by mistake differ from one that was
        // left alone.
        record[0] = 5;
        const Bytes before = record;
        DialogDriver driver;
        bool open = false;
        HWND focus = nullptr, control = nullptr;
        Run(row.make, record, driver, [&](HWND hDlg) {
            SetText(hDlg, row.id, row.typed);
            // The toggled button is 0 in every starting record, so a write of the valid controls
            // before the refusal would show up in the final comparison.
            SetState(hDlg, row.toggle, "1");
            // OK is pressed from inside the handler so that the editor can still be examined after
            // the refusal. Its state and the focus must be read before IDCANCEL is returned, which
            // closes it.
            Press(hDlg, IDOK);
            open = !Ended(hDlg);
            focus = GetFocus();
            control = GetDlgItem(hDlg, row.id);
            return IDCANCEL;
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(focus, control);
        // The typed text ends the message, with no quote after it. For the row that types '5 the
        // last part therefore reads Value: ''5.
        const std::string expected =
            std::string(GetModelMessage(row.code)) + "\n Field: " + row.field + " Value: '" + row.typed;
        // Comparing with a list of one also shows that a single refusal produces a single box.
        EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{expected});
        EXPECT_EQ(record, before);
    }
}

// Each record type's Setup opens its editor on a new zeroed value, captioned
// with the variable's name; OK without changes keeps the zeros.
TEST_F(SpeechEditorTest, PickerSetupOpensEachEditorOnANewValue)
{
    // Types 11 and 25 share their caption and control, since both open the flag word editor. The
    // control id identifies the template, which the caption alone would not prove.
    const struct {
        int type;
        const char* caption;
        size_t bytes;
        int control;  // a control of the editor's template
    } rows[] = {
        {10, "Setup Speech Digits Entry Param / ", 16, 442},
        {11, "Setup Other Param / ", 4, 445},
        {23, "Setup Menu Keypad Param / ", 4, 441},
        {24, "Setup Speech Menu Entry Param / ", 18, 702},
        {25, "Setup Other Param / ", 4, 445},
        {42, "Setup Play Parameters / ", 18, 604},
        {58, "Setup Speech Play Parameters / ", 24, 609},
    };
    for (const auto& row : rows) {
        const std::string name = "V" + std::to_string(row.type);
        SCOPED_TRACE(name);
        Symbol* p = Var(name.c_str(), row.type);
        DialogDriver driver;
        std::string caption;
        bool found = false;
        // The handler returns OK without touching anything, so the bytes checked below are what
        // the editor writes back from a zeroed value.
        SetupFromPicker(row.type, name.c_str(), "Setup ", driver, [&](HWND hDlg, const BoxRecord& box) {
            caption = box.caption;
            found = GetDlgItem(hDlg, row.control) != nullptr;
            return IDOK;
        });
        EXPECT_EQ(caption, row.caption + name);
        EXPECT_TRUE(found);
        // A fatal check, because the comparison after it reads row.bytes bytes through this
        // pointer.
        ASSERT_NE(p->Variable, nullptr);
        EXPECT_EQ(Bytes(static_cast<uint8_t*>(p->Variable), static_cast<uint8_t*>(p->Variable) + row.bytes),
                  Bytes(row.bytes, 0));
        EXPECT_TRUE(BoxTexts(driver).empty());
    }
}

// A constant opens read-only: OK is disabled and nothing is written.
TEST_F(SpeechEditorTest, ConstantsOpenWithOkDisabled)
{
    const struct {
        int type;
        const char* caption;
        Bytes value;
    } rows[] = {
        {42, "Setup Play Parameters / K42", BytesOf(PlayParmsRecord{1, 2, 3, 4, 1})},
        {51, "Setup VREntry Parms / K51", BytesOf(VREntryParmsRecord{3, 3, 4000, 1, 1, 0})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        const std::string name = "K" + std::to_string(row.type);
        Symbol* p = Var(name.c_str(), row.type);
        // The flag is set before the picker opens the editor; it is the only thing here that asks
        // for read-only mode.
        p->IsConst = 1;
        Bytes value = row.value;
        // The symbol only borrows the vector's storage. The pointer is taken back right after the
        // run, before the vector goes out of scope, so the program is not left holding memory it
        // does not own.
        p->Variable = value.data();
        DialogDriver driver;
        std::string caption;
        // Starting from true makes the EXPECT_FALSE below fail if the editor never opens.
        bool ok = true;
        SetupFromPicker(row.type, name.c_str(), "Setup ", driver, [&](HWND hDlg, const BoxRecord& box) {
            caption = box.caption;
            ok = Enabled(hDlg, IDOK);
            if (GetDlgItem(hDlg, 601) != nullptr)
                SetText(hDlg, 601, "9");
            Press(hDlg, IDOK);
            // If OK has already ended the editor there is no button left to press, so -1 is
            // returned in place of a button id.
            return Ended(hDlg) ? -1 : IDCANCEL;
        });
        p->Variable = nullptr;
        EXPECT_EQ(caption, row.caption);
        EXPECT_FALSE(ok);
        EXPECT_EQ(value, row.value);
    }
}

// On the dialog module's templates too: a read-only editor keeps OK disabled
// and writes nothing even when OK's command reaches it.
TEST_F(SpeechEditorTest, ReadOnlyEditorsWriteNothing)
{
    // Both records have a nonzero second edit and a first check box that is on, so the 9 and the
    // cleared box set below would change the bytes if they were written.
    const struct {
        const char* name;
        Maker make;
        Bytes value;
    } rows[] = {
        {"play parameters", Play(true), BytesOf(PlayParmsRecord{1, 2, 3, 4, 1})},
        {"voice-recognition entry", VRec(true), BytesOf(VREntryParmsRecord{3, 3, 4000, 1, 1, 0})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes record = row.value;
        DialogDriver driver;
        bool ok = true, ended = false;
        std::string shown;
        Run(row.make, record, driver, [&](HWND hDlg) {
            ok = Enabled(hDlg, IDOK);
            // Read before the edit is overwritten. A text that is not empty shows that a read-only
            // editor still loads its values.
            shown = Text(hDlg, IDC_SP_EDIT2);
            SetText(hDlg, IDC_SP_EDIT2, "9");
            SetState(hDlg, IDC_SP_CHECK1, "0");
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            return ended ? -1 : IDCANCEL;
        });
        EXPECT_FALSE(ok);
        // OK's command closes a read-only editor although the button is disabled, and the
        // unchanged record shows that it closes without storing anything.
        EXPECT_TRUE(ended);
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(record, row.value);
    }
}

// A new voice-recognition entry value starts from its initial values.
TEST_F(SpeechEditorTest, NewVoiceRecognitionEntryValueHasItsInitialValues)
{
    Symbol* p = Var("Vr", 51);
    DialogDriver driver;
    std::string caption;
    // The editor is cancelled, yet the value exists afterwards with its initial bytes, so creating
    // it does not depend on OK.
    SetupFromPicker(51, "Vr", "Setup ", driver, [&](HWND, const BoxRecord& box) {
        caption = box.caption;
        return IDCANCEL;
    });
    EXPECT_EQ(caption, "Setup VREntry Parms / Vr");
    ASSERT_NE(p->Variable, nullptr);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(p->Variable), static_cast<uint8_t*>(p->Variable) + 14),
              BytesOf(VREntryParmsRecord{3, 3, 4000, 1, 1, 0}));
}

// The flag words of entries and menus share one editor and template; their
// help words tell them apart.
TEST_F(SpeechEditorTest, EntryAndMenuFlagWordsHaveTheirOwnHelp)
{
    // If the two types ever get different templates, the premise of this test is gone, so it stops
    // here.
    ASSERT_STREQ(FindSetupRow(11)->templateName, FindSetupRow(25)->templateName);
    char logPath[MAX_PATH];
    GetTempPathA(MAX_PATH, logPath);
    // GetTempPathA returns a path that ends in a backslash, so the file name can be appended as it
    // is.
    lstrcatA(logPath, "qvmodel_speechparm_help.log");
    // A log left by an earlier run would add to the two requests counted below.
    DeleteFileA(logPath);
    SetEnvironmentVariableA(winhelp::kLogVariable, logPath);
    Var("E", 11);
    Var("M", 25);
    for (const auto& row : {std::make_pair(11, "E"), std::make_pair(25, "M")}) {
        SCOPED_TRACE(row.second);
        // The recorder is started again for each editor, while both runs use one log. Requests are
        // read back in loop order: E first, then M.
        ASSERT_TRUE(qvtest::StartHelpRecorder());
        DialogDriver driver;
        SetupFromPicker(row.first, row.second, "Setup Other Param", driver, [&](HWND hDlg, const BoxRecord&) {
            Press(hDlg, IDHELP);
            return IDCANCEL;
        });
        EXPECT_TRUE(BoxTexts(driver).empty());
    }
    std::vector<winhelp::HelpRequest> requests = winhelp::ReadHelpLog(logPath);
    // Fatal, because both entries are indexed right after it.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].command, "HELP_CONTEXT");
    EXPECT_EQ(requests[0].data, std::to_string(FindHelpID("EntryParm")));
    EXPECT_EQ(requests[1].command, "HELP_CONTEXT");
    EXPECT_EQ(requests[1].data, std::to_string(FindHelpID("MenuParm")));
    // Without this check the test would also pass if both help words resolved to the same id.
    EXPECT_NE(requests[0].data, requests[1].data);
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that follow.
    SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
    DeleteFileA(logPath);
}

// The member chooser opens the voice-recognition entry editor on the
// member's bytes, with its own caption.
TEST_F(SpeechEditorTest, MemberChooserOpensTheVoiceRecognitionEditor)
{
    // The integer in front places vr away from the start of the structure, so the member's address
    // differs from the variable's.
    StructType* st = MakeStruct("Holder", {{"n", 3}, {"vr", 51}});
    Symbol* p = Var("Hv", st->TypeNum);
    std::string caption;
    bool ok = false;
    SetupFromMemberChooser("Hv", "vr", "Setup ", [&](HWND hDlg, const BoxRecord& box) {
        caption = box.caption;
        ok = Enabled(hDlg, IDOK);
        return IDCANCEL;
    });
    // The chooser's caption says VRec Parms and adds the member to the variable name, while the
    // picker's says VREntry Parms for the same type.
    EXPECT_EQ(caption, "Setup VRec Parms / Hv.vr");
    EXPECT_TRUE(ok);
    ASSERT_NE(p->Variable, nullptr);
}

// The values these editors write come back byte for byte from a save and a
// reload of the program.
TEST_F(SpeechEditorTest, EditedValuesSurviveASaveAndAReload)
{
    // The values sit at the edges of their fields where possible, such as 2147483647, 32767 and
    // negative numbers, so a field saved too narrow or without its sign would not come back equal.
    const struct {
        const char* name;
        int type;
        Bytes value;
    } rows[] = {
        {"SpeechEntry", 10, BytesOf(SpeechEntryRecord{600, 300, 12, -2, 1, 0})},
        {"EntryFlags", 11, Long(31)},
        {"Message", 13, BytesOf(MessageParmsRecord{0, 1, 0, 1, 0x11002})},
        {"MenuKeypad", 23, Long(1)},
        {"SpeechMenu", 24, BytesOf(MenuSParmRecord{{2147483647, 0, 32767, 4, 0, 1}, 1})},
        {"MenuFlags", 25, Long(0x15)},
        {"Play", 42, BytesOf(PlayParmsRecord{1000000, 2147483647, 0, 7, 1})},
        {"VoiceEntry", 51, BytesOf(VREntryParmsRecord{-1, 32767, 4000, 1, 0, 1})},
        {"Filter", 56, Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"SpeechPlay", 58, BytesOf(PlaySParmRecord{600, 300, 12, 2, 1, 101, 102, 103, 104, 105})},
    };
    for (const auto& row : rows) {
        Symbol* p = Var(row.name, row.type);
        ASSERT_NE(p, nullptr) << row.name;
        // These blocks come from the model's allocator because they stay with the program, which
        // is cleared below. A pointer into a local vector, as in the constants test, would not do
        // here.
        p->Variable = ModelCalloc(1, row.value.size());
        ASSERT_NE(p->Variable, nullptr);
        std::memcpy(p->Variable, row.value.data(), row.value.size());
    }
    std::stringstream stream;
    FILE* file = qvtest::DesignFile();
    ASSERT_EQ(WriteProgramModel(m_pProgram, file, &stream, REPORT_STOP), 0);
    // The record stream is reset after writing and again after reading, because both streams are
    // locals that end with the test.
    SetRecordStream(nullptr);
    ClearProgram(m_pProgram);
    // Shows that the old symbols are really gone, so the values compared at the end can only come
    // from the reload.
    ASSERT_EQ(Find("Play", 42), nullptr);
    // Reading starts from a new stream over the saved text, independent of the state the writing
    // stream was left in.
    std::stringstream in(stream.str());
    std::ostringstream log;
    ASSERT_EQ(ReadProgramInto(m_pProgram, file, &in, REPORT_STOP, &log), 0) << log.str();
    SetRecordStream(nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Symbol* p = Find(row.name, row.type);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->Variable, nullptr);
        const uint8_t* v = static_cast<const uint8_t*>(p->Variable);
        EXPECT_EQ(Bytes(v, v + row.value.size()), row.value);
    }
}

// Each editor's template as the editor fills it.
TEST_F(SpeechEditorTest, SpeechEditorsScreenshot)
{
    // Without a screenshot directory there is nowhere to save, so the test is skipped and not
    // failed.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    const struct {
        const char* name;
        Maker make;
        Bytes record;
    } rows[] = {
        {"QR_VCE_PLYVCE_PARM", Play(), BytesOf(PlayParmsRecord{1000, 2000, 500, 500, 1})},
        {"QR_VCE_PLYVCE_SPARM", PlayS(), BytesOf(PlaySParmRecord{600, 300, 12, 2, 1, 101, 102, 103, 104, 105})},
        {"QR_VCE_ENTDIG_SPARM", EntryS(), BytesOf(SpeechEntryRecord{600, 300, 12, 2, 1, 0})},
        {"QR_VCE_VCEMNU_SPARM", MenuS(), BytesOf(MenuSParmRecord{{600, 300, 12, 2, 0, 1}, 1})},
        {"QR_VCE_ENTDIG_PARM", Other(), Long(0x5)},
        {"QR_VCE_VCEMNU_KPARM", MenuK(), Long(1)},
        {"DIALOG_VRECPARMS", VRec(), BytesOf(VREntryParmsRecord{3, 3, 4000, 1, 1, 0})},
    };
    for (const auto& row : rows) {
        Bytes record = row.record;
        DialogDriver driver;
        std::string path;
        Run(row.make, record, driver, [&](HWND hDlg) {
            path = qvtest::SaveScreenshot(std::string("speechparm_") + row.name, hDlg);
            return IDCANCEL;
        });
        // The path stays empty if the editor never opened as well as when no picture was saved.
        EXPECT_FALSE(path.empty()) << row.name;
    }
}

}  // namespace
