// The message playback forms, driven on their templates: the key grid and
// its all-keys mode, the amounts and limits, the read-only form, and the key
// dialogs of the read-mail form, which change only its working copies.
// Records are compared byte by byte.
#include <qvtest/screenshot.h>

#include <cstdlib>

#include "fixedform_test.h"
#include "forms/mailforms.h"
#include "model/errors.h"

namespace {

using namespace fixedformtest;

// Zeroes both records with memset, padding included, so that the byte comparisons below depend on
// nothing left over in memory.
class MailFormTest : public FixedFormTest {
protected:
    void SetUp() override
    {
        FixedFormTest::SetUp();
        std::memset(&m_keys, 0, sizeof m_keys);
        std::memset(&m_mail, 0, sizeof m_mail);
    }

    // Runs the playback-key form; onForm acts and returns the button.
    int RunKeys(bool readOnly, const std::function<int(HWND)>& onForm)
    {
        // Each call builds a new form over the same m_keys, so a second run starts from what the
        // first one stored.
        TRMailForm form(m_pProgram, nullptr, "DIALOG_RMAILPARMS", &m_keys, readOnly);
        return Run(form, "Message Playback Keys", onForm);
    }

    // Reads the grid's 112 buttons, 7 rows of 16 columns, as enabled or as checked states. Row r,
    // column c is at index 16 * r + c, the same distance as its id from IDC_RMAIL_GRID.
    static std::vector<bool> Grid(HWND hDlg, bool enabled)
    {
        std::vector<bool> v;
        for (int id = IDC_RMAIL_GRID; id < IDC_RMAIL_GRID + 112; ++id)
            v.push_back(enabled ? Enabled(hDlg, id) : IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
        return v;
    }
    // BM_CLICK makes the button notify the form as a user's click does; CheckDlgButton would
    // change the mark alone and the form's reaction would not run.
    static void Click(HWND hDlg, int id) { SendMessageA(GetDlgItem(hDlg, id), BM_CLICK, 0, 0); }

    PlaybackKeyRecord m_keys;
    ReadMailRecord m_mail;
};

TEST_F(MailFormTest, KeyBits)
{
    // Bit 16 is set in each value. Columns 0 to 14 add bit c + 1, so column 0 gives 0x10002 and
    // column 11 gives 0x11000; column 15 wraps round to bit 0.
    const uint32_t bits[] = {0x10002, 0x10004, 0x10008, 0x10010, 0x10020, 0x10040, 0x10080, 0x10100,
                             0x10200, 0x10400, 0x10800, 0x11000, 0x12000, 0x14000, 0x18000, 0x10001};
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(KeyColumnBit(c), bits[c]);
    }
}

// All keys: the grid opens disabled with terminate in every column; unticking
// enables it as it stands, and Done stores every key bit in terminate only.
TEST_F(MailFormTest, AllKeysModeAndLeavingIt)
{
    m_keys.Masks[TRMailForm::TERMINATE_ROW] = ALL_KEYS_MASK;
    // Two more keys in row 0, which must not show up: while the all-keys mask is set, the grid
    // shows terminate alone.
    m_keys.Masks[0] = 0x10006;
    std::vector<bool> enabledAtOpen, checkedAtOpen, enabledAfter, checkedAfter;
    bool boxAtOpen = false;
    RunKeys(false, [&](HWND hDlg) {
        boxAtOpen = IsDlgButtonChecked(hDlg, IDC_RMAIL_ALL_KEYS) == BST_CHECKED;
        enabledAtOpen = Grid(hDlg, true);
        checkedAtOpen = Grid(hDlg, false);
        // Leaves the all-keys mode. The grid is read again before Done, to show that the click
        // enables the buttons without changing their marks.
        Click(hDlg, IDC_RMAIL_ALL_KEYS);
        enabledAfter = Grid(hDlg, true);
        checkedAfter = Grid(hDlg, false);
        return IDOK;
    });
    // The expected marks: terminate is row 6, so its sixteen buttons start at index 6 * 16 = 96.
    std::vector<bool> terminateOnly(112, false);
    for (int c = 0; c < 16; ++c)
        terminateOnly[96 + c] = true;
    EXPECT_TRUE(boxAtOpen);
    EXPECT_EQ(enabledAtOpen, std::vector<bool>(112, false));
    EXPECT_EQ(checkedAtOpen, terminateOnly);
    EXPECT_EQ(enabledAfter, std::vector<bool>(112, true));
    EXPECT_EQ(checkedAfter, terminateOnly);
    // Row 0 held 0x10006 before; its keys now belong to terminate, so its mask is cleared too.
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(m_keys.Masks[r], 0u) << r;
    // The sixteen key bits, 0 to 15, together with bit 16.
    EXPECT_EQ(m_keys.Masks[6], 0x1FFFFu);
}

TEST_F(MailFormTest, TickingAllKeysStoresTheAllKeysMask)
{
    // Row 1, column 0, whose button has the id IDC_RMAIL_GRID + 16 that is checked below.
    m_keys.Masks[1] = 0x10002;
    RunKeys(false, [&](HWND hDlg) {
        Click(hDlg, IDC_RMAIL_ALL_KEYS);
        EXPECT_FALSE(Enabled(hDlg, IDC_RMAIL_GRID + 16));
        return IDOK;
    });
    EXPECT_EQ(m_keys.Masks[6], ALL_KEYS_MASK);
    // The key that row 1 had is dropped from it once terminate takes all keys.
    EXPECT_EQ(m_keys.Masks[1], 0u);
}

// Key D is bit 0; a column with no radio selected is in no mask.
TEST_F(MailFormTest, GridColumnsGiveTheirKeyBits)
{
    // The mask is the column's bit with bit 16 added: column 11 gives 0x1000 + 0x10000 = 0x11000.
    const struct {
        int row, column;
        uint32_t mask;
    } cases[] = {{0, 15, 0x10001}, {2, 0, 0x10002}, {6, 11, 0x11000}, {5, 14, 0x18000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The last case's OK wrote to the record, so it is zeroed again; otherwise that key would
        // still be set in its row.
        std::memset(&m_keys, 0, sizeof m_keys);
        RunKeys(false, [&](HWND hDlg) {
            Click(hDlg, IDC_RMAIL_GRID + 16 * c.row + c.column);
            return IDOK;
        });
        // Rows without a key must stay 0 altogether, without even bit 16.
        for (int r = 0; r < 7; ++r)
            EXPECT_EQ(m_keys.Masks[r], r == c.row ? c.mask : 0u) << r;
    }
}

TEST_F(MailFormTest, AmountsAreChecked)
{
    const struct {
        const char* typed;
        bool passes;
    } cases[] = {{"-1", false}, {"0", true}, {"2147483647", true}, {"x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool ended = false;
        RunKeys(false, [&](HWND hDlg) {
            // Three amounts are valid, so a refusal can come from the one under test alone.
            Fill(hDlg, {{545, "1"}, {546, "1"}, {547, "1"}, {548, c.typed}});
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            // OK was already pressed, so -1 asks for no further button; a form that refused it is
            // closed with Cancel.
            return ended ? -1 : IDCANCEL;
        });
        EXPECT_EQ(ended, c.passes);
        const std::vector<std::string> boxes = BoxTexts(m_driver);
        EXPECT_EQ(boxes.size(), c.passes ? 0u : 1u);
        // The wording is checked for the range error alone; rfind with position 0 tests that the
        // box's text begins with the model's message.
        if (std::string(c.typed) == "-1") {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].rfind(GetModelMessage(ZEL_E_CHAR_RANGE), 0), 0u) << boxes[0];
        }
    }
}

// Read-only: Done is disabled, and a confirmation that comes all the same
// (the Enter key's command) writes nothing.
TEST_F(MailFormTest, ReadOnlyFormsWriteNothing)
{
    m_keys.Masks[0] = 0x10002;
    m_mail.Between[0] = 0x10002;
    // Copies taken before either form opens, to compare with the records after the confirmations.
    const PlaybackKeyRecord keysBefore = m_keys;
    const ReadMailRecord mailBefore = m_mail;
    // Each flag starts as the opposite of what is expected, so a form that never opened fails the
    // test.
    bool keysDone = true, mailDone = true, keysEnded = false, mailEnded = false;
    RunKeys(true, [&](HWND hDlg) {
        keysDone = Enabled(hDlg, IDOK);
        // The edits are made on purpose: were anything written, the records would differ from
        // their copies.
        Click(hDlg, IDC_RMAIL_ALL_KEYS);
        SetText(hDlg, 545, "77");
        Press(hDlg, IDOK);
        keysEnded = Ended(hDlg);
        return keysEnded ? -1 : IDCANCEL;
    });
    TRAMailForm form(m_pProgram, nullptr, "DIALOG_RAMAILPARM", &m_mail, true);
    Run(form, "Read Mail Parameters", [&](HWND hDlg) {
        mailDone = Enabled(hDlg, IDOK);
        SetText(hDlg, 545, "77");
        CheckDlgButton(hDlg, IDC_RAMAIL_OPTION, BST_CHECKED);
        Press(hDlg, IDOK);
        mailEnded = Ended(hDlg);
        return mailEnded ? -1 : IDCANCEL;
    });
    EXPECT_FALSE(keysDone);
    EXPECT_FALSE(mailDone);
    EXPECT_TRUE(keysEnded);
    EXPECT_TRUE(mailEnded);
    EXPECT_EQ(std::memcmp(&m_keys, &keysBefore, sizeof keysBefore), 0);
    EXPECT_EQ(std::memcmp(&m_mail, &mailBefore, sizeof mailBefore), 0);
}

// A record opened and confirmed unchanged comes back byte for byte.
TEST_F(MailFormTest, PlaybackKeysRoundTrip)
{
    // The seven masks together hold each of the sixteen keys exactly once, as the grid needs: a
    // column has one selected row at most. The last, 0x17F80, covers bits 7 to 14.
    const uint32_t masks[7] = {0x10001, 0x10006, 0x10008, 0x10010 | 0x10020, 0x10040, 0x18000, 0x17F80};
    std::memcpy(m_keys.Masks, masks, sizeof masks);
    // No control shows this field, so a form that rebuilt the record from its controls would lose
    // the value.
    m_keys.Unused = 0x1234;
    m_keys.LargeUnit = 1;
    m_keys.LargeFwd = 3000;
    m_keys.LargeBkwd = 2000;
    m_keys.SmallUnit = 0;
    m_keys.SmallFwd = 512;
    // The greatest 32-bit amount, which must survive being turned into text and back.
    m_keys.SmallBkwd = 2147483647;
    m_keys.ClearTypeAhead = 1;
    m_keys.IgnoreNotFound = 0;
    const PlaybackKeyRecord before = m_keys;
    std::vector<std::string> amounts;
    RunKeys(false, [&](HWND hDlg) {
        // The edits 545 to 548 hold, in this order, the large forward and backward amounts and
        // then the small ones.
        for (int id = 545; id <= 548; ++id)
            amounts.push_back(Text(hDlg, id));
        return IDOK;
    });
    EXPECT_EQ(amounts, (std::vector<std::string>{"3000", "2000", "512", "2147483647"}));
    EXPECT_EQ(std::memcmp(&m_keys, &before, sizeof before), 0);
    // Cancel must not write the form's values: the mask cleared here has to stay cleared.
    m_keys.Masks[0] = 0;
    RunKeys(false, [&](HWND) { return IDCANCEL; });
    EXPECT_EQ(m_keys.Masks[0], 0u);
}

class ReadMailFormTest : public MailFormTest {
protected:
    // onForm works the read-mail form itself; onOther gets the dialogs that open on top of it,
    // such as the key dialogs.
    int RunMail(const std::function<int(HWND)>& onForm,
                const std::function<int(HWND, const BoxRecord&)>& onOther = nullptr)
    {
        TRAMailForm form(m_pProgram, nullptr, "DIALOG_RAMAILPARM", &m_mail, false);
        return Run(form, "Read Mail Parameters", onForm, onOther);
    }
};

// The key dialogs change the working copies only: Cancel drops them, OK puts
// them at their places in the record.
TEST_F(ReadMailFormTest, KeyDialogsReachTheRecordOnlyThroughOk)
{
    m_mail.Between[0] = 0x10002;
    m_mail.PlayIgnore = 0x10004;
    // Cancel goes first and has to leave the record alone, so the OK pass starts from the same
    // keys.
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        const ReadMailRecord before = m_mail;
        std::vector<std::string> captions;
        RunMail(
            [&](HWND hDlg) {
                // Each press opens a key dialog, which the second handler fills in and confirms
                // before this handler ends the form with `answer`.
                Press(hDlg, IDC_RAMAIL_MENU);
                Press(hDlg, IDC_RAMAIL_PLAY);
                return answer;
            },
            [&](HWND hDlg, const BoxRecord& box) {
                captions.push_back(box.caption);
                if (box.caption == "Key Definitions For Use Between Messages") {
                    // Next takes key 2 as well; Ignore (row 9) takes key D.
                    Click(hDlg, 401 + 1);
                    Click(hDlg, 529 + 15);
                } else {
                    // Top on key 3, terminate on #, the amounts and units.
                    Click(hDlg, 417 + 2);
                    // 497 is 401 + 6 * 16, the terminate row; column 11 is the # key.
                    Click(hDlg, 497 + 11);
                    Fill(hDlg, {{545, "10"}, {546, "20"}, {547, "30"}, {548, "40"}});
                    Click(hDlg, 514);
                    Click(hDlg, 515);
                }
                // The key dialogs are confirmed in both passes, so in the Cancel pass it is the
                // outer form alone that drops the changes.
                return IDOK;
            });
        EXPECT_EQ(captions, (std::vector<std::string>{"Key Definitions For Use Between Messages",
                                                      "Key Definitions For Use While Playing Messages"}));
        if (answer == IDCANCEL) {
            EXPECT_EQ(std::memcmp(&m_mail, &before, sizeof before), 0);
            continue;
        }
        // Starts from the old record and patches in the changes, so the comparison also catches a
        // write to a byte that should not have moved.
        ReadMailRecord expected = before;
        char* b = reinterpret_cast<char*>(&expected);
        // Next keeps key 1 and gains key 2; ignoring while playing keeps key 2.
        const uint32_t next = 0x10006, ignore = 0x10001, top = 0x10008, terminate = 0x11000;
        // memcpy is used because places such as 2, 34 and 78 are not multiples of 4. The rows
        // between messages lie at 2 + 4 * row: the ninth, row 8, is at 34.
        std::memcpy(b + 2, &next, 4);
        std::memcpy(b + 34, &ignore, 4);
        // The value is unchanged; writing it at 62 pins the place of PlayIgnore in the record.
        std::memcpy(b + 62, &before.PlayIgnore, 4);
        std::memcpy(b + 38, &top, 4);
        std::memcpy(b + 58, &terminate, 4);
        // Each pair of amounts follows its 2-byte unit: the unit at 66 with amounts at 68 and 72,
        // the unit at 76 with amounts at 78 and 82.
        const int32_t amounts[4] = {10, 20, 30, 40};
        std::memcpy(b + 68, &amounts[0], 4);
        std::memcpy(b + 72, &amounts[1], 4);
        std::memcpy(b + 78, &amounts[2], 4);
        std::memcpy(b + 82, &amounts[3], 4);
        const int16_t ms = 1, bytes = 0;
        std::memcpy(b + 66, &ms, 2);
        std::memcpy(b + 76, &bytes, 2);
        // Compared byte by byte instead of with one memcmp, so that a failure names the offset
        // that differs.
        for (size_t i = 0; i < sizeof expected; ++i)
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(&m_mail)[i], reinterpret_cast<const uint8_t*>(&expected)[i])
                << "byte " << i;
    }
}

TEST_F(ReadMailFormTest, LimitsAndOptions)
{
    // The edges of the ranges: -1 is accepted in 546 and 548 while -2 is refused, and 32767 passes
    // where 32768 is too large. The code 0 stands for an accepted value.
    const struct {
        int id;
        const char* typed;
        int code;
    } cases[] = {
        {548, "-1", 0}, {548, "-2", ZEL_E_CHAR_RANGE}, {545, "32768", ZEL_E_OUT_OF_RANGE},
        {546, "-1", 0}, {547, "32767", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::memset(&m_mail, 0, sizeof m_mail);
        bool ended = false;
        RunMail([&](HWND hDlg) {
            // The case's own pair comes last and replaces the valid default that the same edit was
            // given before it.
            Fill(hDlg, {{545, "3"}, {546, "2"}, {547, "1"}, {548, "5000"}, {c.id, c.typed}});
            CheckDlgButton(hDlg, IDC_RAMAIL_OPTION + 1, BST_CHECKED);
            CheckDlgButton(hDlg, IDC_RAMAIL_OPTION + 4, BST_CHECKED);
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            return ended ? -1 : IDCANCEL;
        });
        const std::vector<std::string> boxes = BoxTexts(m_driver);
        if (c.code != 0) {
            EXPECT_FALSE(ended);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].rfind(GetModelMessage(c.code), 0), 0u) << boxes[0];
            // The play limit stays 0 even where the bad value was in another edit and 545 held a
            // valid 3: a refused OK stores nothing of it.
            EXPECT_EQ(m_mail.MaxPlayMenu, 0);
            continue;
        }
        EXPECT_TRUE(ended);
        const int32_t value = std::atoi(c.typed);
        // The edit under test must give its own value and the other three their defaults, so a
        // value stored in the wrong field shows up.
        EXPECT_EQ(m_mail.MaxPlayMenu, c.id == 545 ? value : 3);
        EXPECT_EQ(m_mail.MaxNoAnswer, c.id == 546 ? value : 2);
        EXPECT_EQ(m_mail.MaxWrongAnswer, c.id == 547 ? value : 1);
        EXPECT_EQ(m_mail.WaitTime, c.id == 548 ? value : 5000);
        // Boxes 1 and 4 were ticked, counting from 0, each with a 16-bit word of its own.
        const int16_t options[5] = {0, 1, 0, 0, 1};
        EXPECT_EQ(std::memcmp(m_mail.Options, options, sizeof options), 0);
    }
}

class MailFormScreenshotTest : public ReadMailFormTest {};

TEST_F(MailFormScreenshotTest, PlaybackAndReadMailFormsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // Bits 0 and 1: the D key and key 1.
    m_keys.Masks[0] = 0x10003;
    m_keys.Masks[6] = 0x11000;
    m_keys.LargeFwd = 3000;
    RunKeys(false, [&](HWND hDlg) {
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_RMAILPARMS", hDlg).empty());
        return IDCANCEL;
    });
    m_mail.MaxPlayMenu = 3;
    m_mail.WaitTime = -1;
    RunMail([&](HWND hDlg) {
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_RAMAILPARM", hDlg).empty());
        return IDCANCEL;
    });
}

}  // namespace
