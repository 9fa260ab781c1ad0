// Key masks and the key record editors: the texts of masks, the key map
// with its questions, the masks kept disjoint with a true complement, and
// each editor's bytes, refusals and Cancel.
#include <gtest/gtest.h>

#include <qvdlg/qvdlgids.h>
#include <qvtest/screenshot.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/genform.h"
#include "dialogs/keymask.h"
#include "dialogs/keyparms.h"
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

// The mask of the keys named by their bit numbers.
uint32_t Keys(std::initializer_list<int> bits)
{
    // Bits 0-8 are the keys 1-9, then come *, 0 and # (9-11), A-D (12-15) and SK1-SK12 (16-27).
    // Keys({0, 11}) is therefore 0x801, the keys 1 and #. A bit number must stay below 32 for the
    // shift to be defined.
    uint32_t mask = 0;
    for (int b : bits)
        mask |= 1u << b;
    return mask;
}

// A click as the user makes it: an automatic box changes its state first.
void Click(HWND hDlg, int id) { SendMessageA(GetDlgItem(hDlg, id), BM_CLICK, 0, 0); }
bool Checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

TEST(FormatKeyMaskTest, ExamplesAndTheLongestText)
{
    // Three neighbours in a row become a range and two stay a list: "1-3" but "1,2". The keys *, 0
    // and # never join a range. A run that has three keys by D ends there ("B-D,SK1"), while a
    // shorter one goes on into the soft keys ("C-SK1"). Bits 28-31 name no key and give no text,
    // which matters because a complement made with ~ has them set.
    const struct {
        uint32_t mask;
        const char* text;
    } rows[] = {
        {0, ""},
        {0xFFFFFFF, "1-9,*,0,#,A-D,SK1-SK12"},
        {0xFFFFFFFF, "1-9,*,0,#,A-D,SK1-SK12"},
        {Keys({0, 1, 2}), "1-3"},
        {Keys({0, 1}), "1,2"},
        {Keys({6, 7, 8, 9}), "7-9,*"},
        {Keys({11, 12}), "#,A"},
        {Keys({13, 14, 15, 16}), "B-D,SK1"},
        {Keys({14, 15, 16}), "C-SK1"},
        {0xFFF0000, "SK1-SK12"},
        {Keys({8, 9, 10, 11, 12, 13}), "9,*,0,#,A,B"},
        {Keys({12, 13, 14}), "A-C"},
        {0xF0000000, ""},
        {Keys({0, 2, 3, 5, 6, 8, 9, 10, 11, 12, 14, 15, 17, 18, 20, 21, 23, 24, 26, 27}),
         "1,3,4,6,7,9,*,0,#,A,C,D,SK2,SK3,SK5,SK6,SK8,SK9,SK11,SK12"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FormatKeyMask(row.mask), row.text);
    }
    // Takes the last row as the longest text, so new rows belong above it. Its gaps leave no run
    // of three keys, so no range shortens it.
    EXPECT_EQ(std::strlen(rows[std::size(rows) - 1].text), static_cast<size_t>(KEY_MASK_TEXT_MAX));
}

// Drives a key editor together with the key maps and questions it opens. One driver callback
// serves all of these dialogs and tells them apart by caption.
class KeyParmTest : public ParmEditorTest {
protected:
    // Runs an editor; onEditor acts on the editor, onMap on each key map it
    // opens, onBox answers each "Key Already Used" question (its text given).
    template <class Form>
    void Run(Form& form, const char* caption, const std::function<int(HWND)>& onEditor,
             const std::function<int(HWND)>& onMap = nullptr,
             const std::function<int(const std::string&)>& onBox = nullptr)
    {
        // Tests call Run in loops, so the questions and boxes of an earlier pass must go first, or
        // the exact comparisons after this pass would count them too.
        m_questions.clear();
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == caption)
                return onEditor(hDlg);
            // Without an onMap handler a key map falls through to the final return 0, so a test
            // that opens the map passes one.
            if (box.caption == "Key Map" && onMap)
                return onMap(hDlg);
            if (box.caption == "Key Already Used") {
                m_questions.push_back(box.text);
                // Each question must have no icon and offer Yes and No in that order. Without
                // onBox the answer is Yes, so a test that expects no question also checks that
                // m_questions is empty.
                EXPECT_EQ(box.icon, 0u);
                EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
                return onBox ? onBox(box.text) : IDYES;
            }
            return 0;
        });
        // A fatal assertion in a helper leaves the helper alone: the calling test goes on with
        // values that were never filled in and fails again on those.
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }

    // Relies on consecutive control ids. Starting at an editor's IGNORE id, element 0 is the
    // complement and element n the text of mask n.
    std::vector<std::string> Texts(HWND hDlg, int first, int count)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i)
            texts.push_back(Text(hDlg, first + i));
        return texts;
    }

    DialogDriver m_driver;
    // The question texts in the order asked, so a test can check how many there were as well as
    // their wording.
    std::vector<std::string> m_questions;
};

const char kEntryCaption[] = "Keyboard Digits Entry Parameters";
const char kPlayCaption[] = "Key Play Parameters";
const char kRecordCaption[] = "Record Voice Parameters";
// The three questions are compared exactly, down to the spaces after each line break. This one is
// for a single key, the next for the letter and soft key groups, and the last, with its deeper
// indent, for the digits group.
const char kKeyQuestion[] = "This key is used by another mask.\n Do you want to set this mask and disable old ?";
const char kGroupQuestion[] =
    "Some of these keys are used by another mask.\n Do you want to set this mask and disable old ?";
const char kDigitsQuestion[] =
    "    Some of these keys are used by another mask.\n    Do you want to set new mask and disable old ?";

TEST_F(KeyParmTest, NewEntryRecordTakesOneToThreeAndTheComplementTheRest)
{
    EntryKParmRecord record{};
    std::vector<std::string> before, after;
    TEntryKParm form(m_pProgram, nullptr, "QR_VCE_ENTDIG_KPARM", &record);
    Run(form, kEntryCaption, [&](HWND hDlg) {
        // Read before any map has run: a zeroed record shows an empty complement, because the
        // stored value is displayed and not worked out on opening.
        before = Texts(hDlg, IDC_EK_IGNORE, 8);
        // Press comes back once the key map it opened has closed, so the texts read next already
        // show the new masks.
        Press(hDlg, IDC_EK_ACCEPT_BTN);
        after = Texts(hDlg, IDC_EK_IGNORE, 8);
        Click(hDlg, IDC_EK_VERIFYONEACH);
        return IDOK;
    }, [&](HWND hMap) {
        // An empty mask opens the map with nothing checked. The loop runs past the single keys to
        // the group boxes, whose ids follow them.
        for (int id = IDC_KEY_FIRST; id <= IDC_KEYS_SOFT; ++id)
            EXPECT_FALSE(Checked(hMap, id)) << id;
        for (int key : {0, 1, 2})
            Click(hMap, IDC_KEY_FIRST + key);
        return IDOK;
    });
    EXPECT_EQ(before, std::vector<std::string>(8, ""));
    EXPECT_EQ(after, (std::vector<std::string>{"4-9,*,0,#,A-D,SK1-SK12", "1-3", "", "", "", "", "", ""}));
    EXPECT_TRUE(m_questions.empty());
    EntryKParmRecord expected{};
    // ~7 is 0xFFFFFFF8: it keeps bits 28-31 set although they stand for no key, so the stored
    // complement is wider than the text shows.
    expected.IgnoreKeys = static_cast<int32_t>(~7u);
    expected.AcceptKeys = 7;
    expected.VerifyOnEach = 1;
    // Comparing whole records also catches a write to a field that the test never touched, since
    // both start zeroed.
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

TEST_F(KeyParmTest, EntryFlagsAndMasksRoundTripAndCancelWritesNothing)
{
    EntryKParmRecord record{};
    // Bit 6, the key 7, is missing here although none of the masks below holds it. The editor
    // shows this complement as stored, starting at "8,9", until a key map closes.
    record.IgnoreKeys = static_cast<int32_t>(~Keys({0, 1, 2, 3, 4, 5, 6, 27}));
    const uint32_t masks[] = {Keys({0}), Keys({1}), Keys({2}), Keys({3}), Keys({4}), Keys({5}), Keys({27})};
    record.AcceptKeys = masks[0];
    record.TermKeys = masks[1];
    record.TermAndSave = masks[2];
    record.AbortKeys = masks[3];
    record.DecimalKeys = masks[4];
    record.FirstToAbort = masks[5];
    record.TermAndAppnd = masks[6];
    // Any non-zero flag opens its box checked, and OK stores it as 1. Cancel must leave the 5 in
    // place.
    record.ClrTypeAhead = 5;
    record.AssumeSilenc = 1;
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        // Each pass edits its own copy, so the OK pass starts from the same bytes as the Cancel
        // pass.
        EntryKParmRecord copy = record;
        std::vector<std::string> shown;
        std::vector<bool> flags;
        TEntryKParm form(m_pProgram, nullptr, "QR_VCE_ENTDIG_KPARM", &copy);
        Run(form, kEntryCaption, [&](HWND hDlg) {
            shown = Texts(hDlg, IDC_EK_IGNORE, 8);
            for (int id : {IDC_EK_CLRTYPEAHEAD, IDC_EK_VERIFYONEACH, IDC_EK_ASSUMESILENCE})
                flags.push_back(Checked(hDlg, id));
            // Mask 7 gives SK12 up for nothing.
            Press(hDlg, IDC_EK_TERMAPPEND_BTN);
            return answer;
        }, [&](HWND hMap) {
            // The map opens with the mask's own keys checked, so this click clears SK12 and leaves
            // mask 7 empty.
            EXPECT_TRUE(Checked(hMap, IDC_KEY_FIRST + 27));
            Click(hMap, IDC_KEY_FIRST + 27);
            return IDOK;
        });
        EXPECT_EQ(shown, (std::vector<std::string>{"8,9,*,0,#,A-D,SK1-SK11", "1", "2", "3", "4", "5", "6", "SK12"}));
        EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
        EntryKParmRecord expected = record;
        if (answer == IDOK) {
            // The complement is worked out afresh after the map: it gains SK12, just given up, and
            // also the key 7, which no mask ever held. What remains outside it is bits 0-5, the
            // keys of masks 1 to 6.
            expected.IgnoreKeys = static_cast<int32_t>(~Keys({0, 1, 2, 3, 4, 5}));
            expected.TermAndAppnd = 0;
            expected.ClrTypeAhead = 1;
        }
        EXPECT_EQ(std::memcmp(&copy, &expected, sizeof copy), 0);
    }
}

// Key 2 belongs to mask 1; the user checks it in mask 2's map.
TEST_F(KeyParmTest, KeyOfAnotherMaskMovesOnlyWhenTheAnswerIsYes)
{
    // The complement is the same in both rows, because moving a key from one mask to another
    // leaves the union of the masks unchanged. With Yes mask 1 drops from "1-3" to "1,3".
    const struct {
        int answer;
        std::vector<std::string> texts;  // complement, masks 1 and 2
    } rows[] = {
        {IDYES, {"4-9,*,0,#,A-D,SK1-SK12", "1,3", "2"}},
        {IDNO, {"4-9,*,0,#,A-D,SK1-SK12", "1-3", ""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        EntryKParmRecord record{};
        record.AcceptKeys = Keys({0, 1, 2});
        record.IgnoreKeys = static_cast<int32_t>(~Keys({0, 1, 2}));
        std::vector<std::string> texts;
        bool checkedAfter = false;
        TEntryKParm form(m_pProgram, nullptr, "QR_VCE_ENTDIG_KPARM", &record);
        Run(form, kEntryCaption, [&](HWND hDlg) {
            Press(hDlg, IDC_EK_TERM_BTN);
            // Read before the editor is cancelled: the texts follow the form's working masks,
            // whatever happens to the record later.
            texts = Texts(hDlg, IDC_EK_IGNORE, 3);
            return IDCANCEL;
        }, [&](HWND hMap) {
            Click(hMap, IDC_KEY_FIRST + 1);
            // The question is answered while the click is being handled, so the box already has
            // its final state here. No must clear it again.
            checkedAfter = Checked(hMap, IDC_KEY_FIRST + 1);
            // Clearing a key never asks.
            Click(hMap, IDC_KEY_FIRST + 5);
            Click(hMap, IDC_KEY_FIRST + 5);
            return IDOK;
        }, [&](const std::string&) { return row.answer; });
        EXPECT_EQ(m_questions, std::vector<std::string>{kKeyQuestion});
        EXPECT_EQ(checkedAfter, row.answer == IDYES);
        EXPECT_EQ(texts, row.texts);
    }
}

TEST_F(KeyParmTest, SoftKeyGroupAsksOnceAndASingleKeyAsksAgain)
{
    EntryKParmRecord record{};
    // One key inside the soft group and one outside it, both owned by mask 1, so the group click
    // and the later single click each meet a conflict.
    record.AcceptKeys = Keys({20, 0});  // SK5 and 1
    record.IgnoreKeys = static_cast<int32_t>(~Keys({20, 0}));
    std::vector<bool> soft;
    std::vector<std::string> texts;
    std::vector<std::string> afterGroup;
    TEntryKParm form(m_pProgram, nullptr, "QR_VCE_ENTDIG_KPARM", &record);
    Run(form, kEntryCaption, [&](HWND hDlg) {
        Press(hDlg, IDC_EK_TERM_BTN);
        texts = Texts(hDlg, IDC_EK_IGNORE, 3);
        return IDOK;
    }, [&](HWND hMap) {
        Click(hMap, IDC_KEYS_SOFT);
        // A copy taken between the two clicks separates the group's one question from the one that
        // key 1 raises afterwards.
        afterGroup = m_questions;
        for (int key = 16; key < 28; ++key)
            soft.push_back(Checked(hMap, IDC_KEY_FIRST + key));
        // Mask 2 ends as 0xFFF0000 | 1 = 0xFFF0001, which takes both keys of mask 1 and leaves it
        // empty. The complement becomes "2-9,*,0,#,A-D".
        Click(hMap, IDC_KEY_FIRST + 0);
        return IDOK;
    });
    EXPECT_EQ(afterGroup, std::vector<std::string>{kGroupQuestion});
    EXPECT_EQ(soft, std::vector<bool>(12, true));
    EXPECT_EQ(m_questions, (std::vector<std::string>{kGroupQuestion, kKeyQuestion}));
    EXPECT_EQ(texts, (std::vector<std::string>{"2-9,*,0,#,A-D", "", "1,SK1-SK12"}));
    EXPECT_EQ(record.AcceptKeys, 0);
    EXPECT_EQ(record.TermKeys, static_cast<int32_t>(0xFFF0001));
    EXPECT_EQ(record.IgnoreKeys, static_cast<int32_t>(~0xFFF0001u));
}

// The groups' questions, No keeping the group box clear, and a group box
// that gives its whole group even with keys cleared after it.
TEST_F(KeyParmTest, GroupBoxesAskTheirQuestionsAndGiveTheirWholeGroup)
{
    const struct {
        const char* what;
        int groupId;
        int answer;
        std::vector<std::string> questions;
        uint32_t mask2;
    } rows[] = {
        {"digits, Yes", IDC_KEYS_DIGITS, IDYES, {kDigitsQuestion}, 0xFFF},
        {"digits, No", IDC_KEYS_DIGITS, IDNO, {kDigitsQuestion}, Keys({3})},
        {"letters, Yes", IDC_KEYS_LETTERS, IDYES, {kGroupQuestion}, 0xF000 | Keys({3})},
        {"letters, No", IDC_KEYS_LETTERS, IDNO, {kGroupQuestion}, Keys({3})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EntryKParmRecord record{};
        // One key from each tested group belongs to mask 1, so either group box must ask. The key
        // 4 in mask 2 is its own and has to survive each row.
        record.AcceptKeys = Keys({1, 13});  // 2 and B
        record.TermKeys = Keys({3});
        bool groupBox = false;
        TEntryKParm form(m_pProgram, nullptr, "QR_VCE_ENTDIG_KPARM", &record);
        Run(form, kEntryCaption, [&](HWND hDlg) {
            Press(hDlg, IDC_EK_TERM_BTN);
            return IDOK;
        }, [&](HWND hMap) {
            Click(hMap, row.groupId);
            groupBox = Checked(hMap, row.groupId);
            // With the group box on, its first key (1 or A) is cleared again, yet the expected
            // mask still holds that bit. After No the box is off and mask 2 stays at the key 4.
            if (groupBox)
                Click(hMap, IDC_KEY_FIRST + (row.groupId == IDC_KEYS_DIGITS ? 0 : 12));
            return IDOK;
        }, [&](const std::string&) { return row.answer; });
        EXPECT_EQ(m_questions, row.questions);
        EXPECT_EQ(groupBox, row.answer == IDYES);
        EXPECT_EQ(static_cast<uint32_t>(record.TermKeys), row.mask2);
        // Mask 1 loses just what mask 2 took: with digits and Yes, {2, B} & ~0xFFF leaves B; with
        // letters and Yes it leaves 2; with No it keeps both.
        EXPECT_EQ(static_cast<uint32_t>(record.AcceptKeys), Keys({1, 13}) & ~row.mask2);
        // The complement covers what neither mask holds. For digits and Yes that is ~(0xFFF |
        // 0x2000) = ~0x2FFF.
        EXPECT_EQ(static_cast<uint32_t>(record.IgnoreKeys), ~(row.mask2 | Keys({1, 13})));
    }
}

// A record whose masks overlap: the map of mask 1 closed with Cancel still
// takes mask 1's keys out of the others and recomputes the complement.
TEST_F(KeyParmTest, CancelInTheKeyMapStillReconcilesTheMasks)
{
    EntryKParmRecord record{};
    // Key 2 is in both masks. It stays with mask 1 because that is the mask whose map gets opened,
    // and mask 2 is left with the key 3.
    record.AcceptKeys = Keys({0, 1});
    record.TermKeys = Keys({1, 2});
    record.IgnoreKeys = static_cast<int32_t>(0xFFFFFFFF);
    std::vector<std::string> texts;
    TEntryKParm form(m_pProgram, nullptr, "QR_VCE_ENTDIG_KPARM", &record);
    Run(form, kEntryCaption, [&](HWND hDlg) {
        Press(hDlg, IDC_EK_ACCEPT_BTN);
        texts = Texts(hDlg, IDC_EK_IGNORE, 3);
        return IDOK;
    }, [&](HWND hMap) {
        // Checking * shows what Cancel does drop: the click never reaches mask 1, which is still
        // {1, 2} afterwards.
        Click(hMap, IDC_KEY_FIRST + 9);
        return IDCANCEL;
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"4-9,*,0,#,A-D,SK1-SK12", "1,2", "3"}));
    EXPECT_EQ(record.AcceptKeys, static_cast<int32_t>(Keys({0, 1})));
    EXPECT_EQ(record.TermKeys, static_cast<int32_t>(Keys({2})));
    EXPECT_EQ(record.IgnoreKeys, static_cast<int32_t>(~Keys({0, 1, 2})));
}

TEST(KeyMaskUnionTest, TheComplementIsNeverAUsedKey)
{
    // Four text ids serve three masks, since index 0 is the complement. The ids can be made up
    // because the form is never executed and has no window.
    const int texts[] = {601, 602, 603, 604};
    TKeyMaskForm form(nullptr, nullptr, "FAKE", nullptr, texts, 3);
    // The complement gets bits that overlap the masks on purpose: if OtherMasksUnion counted index
    // 0, the unions below would contain all of 0xFFFF.
    form.MaskRef(0) = 0xFFFF;
    form.MaskRef(1) = Keys({0});
    form.MaskRef(2) = Keys({1, 27});
    form.MaskRef(3) = Keys({0, 5});
    // Leaves out the mask asked about: for mask 1 the union is {1, 27} with {0, 5}, and for mask 2
    // it is {0} with {0, 5}.
    EXPECT_EQ(OtherMasksUnion(form, 1), Keys({0, 1, 5, 27}));
    EXPECT_EQ(OtherMasksUnion(form, 2), Keys({0, 5}));
    // Mask 3 wins its conflict over bit 0, which empties mask 1. Mask 2 shares nothing with it and
    // stays as it was. The complement is then rebuilt from all three masks, and its old 0xFFFF is
    // lost.
    ReconcileKeyMasks(form, 3);
    EXPECT_EQ(form.Mask(1), 0u);
    EXPECT_EQ(form.Mask(2), Keys({1, 27}));
    EXPECT_EQ(form.Mask(3), Keys({0, 5}));
    EXPECT_EQ(form.Mask(0), ~Keys({0, 1, 5, 27}));
}

TEST_F(KeyParmTest, PlayMasksLeaveKeySkipTopAloneAndEverythingRoundTrips)
{
    PlayKParmRecord record{};
    // KeySkipTop takes no part in keeping the masks disjoint. Bit 0 is checked in another mask
    // below without a question, and bit 4, the key 5, goes into the complement although KeySkipTop
    // still holds it.
    record.KeySkipTop = static_cast<int32_t>(Keys({0, 4}));
    record.KeySkipForwL = Keys({1});
    record.KeyResume = Keys({2});
    record.TermAndSave = Keys({11});
    record.KeyIgnore = 0;
    // Another non-zero flag that opens checked and is stored as 1. It also makes the timeout edit
    // enabled from the start.
    record.EnableSemiInt = 7;
    record.SemiIntTimeout = 2500;
    std::vector<std::string> before, after;
    std::vector<bool> offered;
    std::string timeout;
    bool timeoutEnabled = false;
    TPlayKParm form(m_pProgram, nullptr, "QR_VCE_PLYVCE_KPARM", &record);
    Run(form, kPlayCaption, [&](HWND hDlg) {
        before = Texts(hDlg, IDC_PK_IGNORE, 11);
        timeout = Text(hDlg, IDC_PK_SEMITIMEOUT);
        timeoutEnabled = Enabled(hDlg, IDC_PK_SEMITIMEOUT);
        Press(hDlg, IDC_PK_SPEEDUP_BTN);
        after = Texts(hDlg, IDC_PK_IGNORE, 11);
        Click(hDlg, IDC_PK_CLEARTYPEAHEAD);
        // The largest value a signed 32-bit field can hold, which must be accepted. One more is
        // refused in the test of bad timeouts.
        SetText(hDlg, IDC_PK_SEMITIMEOUT, "2147483647");
        return IDOK;
    }, [&](HWND hMap) {
        // The keys of KeySkipTop are free here: checking 1 asks nothing.
        Click(hMap, IDC_KEY_FIRST + 0);
        Click(hMap, IDC_KEY_FIRST + 3);
        offered.push_back(Checked(hMap, IDC_KEY_FIRST + 0));
        return IDOK;
    });
    EXPECT_EQ(before, (std::vector<std::string>{"", "2", "", "", "", "", "", "", "3", "", "#"}));
    EXPECT_EQ(after, (std::vector<std::string>{"5-9,*,0,A-D,SK1-SK12", "2", "", "1,4", "", "", "", "", "3", "", "#"}));
    EXPECT_EQ(timeout, "2500");
    EXPECT_TRUE(timeoutEnabled);
    EXPECT_TRUE(m_questions.empty());
    EXPECT_EQ(offered, std::vector<bool>{true});
    PlayKParmRecord expected{};
    // The union is KeySpeedUp {0, 3}, KeySkipForwL {1}, KeyResume {2} and TermAndSave {11}.
    // KeySkipTop adds nothing, so bit 4 stays in the complement.
    expected.KeyIgnore = static_cast<int32_t>(~Keys({0, 1, 2, 3, 11}));
    expected.KeySkipTop = static_cast<int32_t>(Keys({0, 4}));
    expected.KeySkipForwL = Keys({1});
    expected.KeySpeedUp = Keys({0, 3});
    expected.KeyResume = Keys({2});
    expected.TermAndSave = Keys({11});
    expected.EnableSemiInt = 1;
    expected.SemiIntTimeout = 2147483647;
    expected.ClearTypeAhead = 1;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

TEST_F(KeyParmTest, PlaySemiIntTimeoutSwitchesWithItsBox)
{
    PlayKParmRecord record{};
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    TPlayKParm form(m_pProgram, nullptr, "QR_VCE_PLYVCE_KPARM", &record);
    Run(form, kPlayCaption, [&](HWND hDlg) {
        // With the box off the zero timeout is shown as an empty text, not as "0".
        texts.push_back(Text(hDlg, IDC_PK_SEMITIMEOUT));
        enabled.push_back(Enabled(hDlg, IDC_PK_SEMITIMEOUT));
        Click(hDlg, IDC_PK_ENABLESEMI);
        enabled.push_back(Enabled(hDlg, IDC_PK_SEMITIMEOUT));
        SetText(hDlg, IDC_PK_SEMITIMEOUT, "40");
        // Switching the box off disables the edit but keeps the typed "40". The record voice
        // editor differs here: its discard switch shows 0 when turned off.
        Click(hDlg, IDC_PK_ENABLESEMI);
        enabled.push_back(Enabled(hDlg, IDC_PK_SEMITIMEOUT));
        texts.push_back(Text(hDlg, IDC_PK_SEMITIMEOUT));
        // An empty text is stored as 0. With the box off again as well, the record goes back to
        // all zeros.
        SetText(hDlg, IDC_PK_SEMITIMEOUT, "");
        return IDOK;
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"", "40"}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
    // No key map ran: the stored complement is written back as it was.
    const PlayKParmRecord expected{};
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

// The timeout is checked before anything is written: a refusal followed by
// Cancel leaves every byte.
TEST_F(KeyParmTest, RefusedPlayTimeoutWritesNothingBeforeCancel)
{
    // A minus sign is refused as a character, a decimal point or a leading quote as a number
    // format, and 2147483648 is well formed but one above the 32-bit maximum.
    const struct {
        const char* typed;
        int code;
    } rows[] = {
        {"-1", ZEL_E_CHAR_RANGE},
        {"12.5", ZEL_E_NUMBER_FORMAT},
        {"'5", ZEL_E_NUMBER_FORMAT},
        {"2147483648", ZEL_E_OUT_OF_RANGE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        PlayKParmRecord record{};
        record.KeySkipForwL = Keys({1});
        record.KeyIgnore = static_cast<int32_t>(~Keys({1}));
        record.EnableSemiInt = 1;
        record.SemiIntTimeout = 10;
        const PlayKParmRecord before = record;
        bool open = false;
        TPlayKParm form(m_pProgram, nullptr, "QR_VCE_PLYVCE_KPARM", &record);
        Run(form, kPlayCaption, [&](HWND hDlg) {
            // Changes a mask, a flag and the switch before OK, so a write made ahead of the
            // timeout check would show up in the record. The map takes the key 2 from
            // KeySkipForwL, with the question answered Yes by default.
            Press(hDlg, IDC_PK_SKIPBACKL_BTN);
            Click(hDlg, IDC_PK_CLEARTYPEAHEAD);
            // The record opens with this box on, so the click turns it off. The bad timeout is
            // refused even though its edit is disabled.
            Click(hDlg, IDC_PK_ENABLESEMI);
            SetText(hDlg, IDC_PK_SEMITIMEOUT, row.typed);
            Press(hDlg, IDOK);
            // A refused OK must leave the editor open, or the Cancel that follows would prove
            // nothing.
            open = !Ended(hDlg);
            return IDCANCEL;
        }, [&](HWND hMap) {
            Click(hMap, IDC_KEY_FIRST + 1);
            return IDOK;
        });
        EXPECT_TRUE(open);
        const std::string expected =
            std::string(GetModelMessage(row.code)) + "\n Field: SemiIntTimeout Value: '" + row.typed;
        EXPECT_EQ(BoxTexts(m_driver), std::vector<std::string>{expected});
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    }
}

RecordVoiceParmsRecord RecordSample()
{
    // The values cover the cases that a plain round trip would miss: a silence timeout of 500
    // whose switch is off, an IgnoreFErrors of 3 that is stored as 1, and a complement that
    // matches the two masks.
    RecordVoiceParmsRecord r{};
    r.IgnoreKeys = static_cast<int32_t>(~Keys({11, 9}));
    r.TerminateKeys = Keys({11});
    r.TermAndSaveKey = Keys({9});
    r.AllowIntPrompt = 1;
    r.RecordPosition = 2;
    r.PlayWarnTone = 1;
    r.WarnToneLength = 300;
    r.TermOnSilence = 0;
    r.TrmSilenceTimeout = 500;
    r.DscrdShortRec = 1;
    r.MinRecLength = 700;
    r.IgnoreFErrors = 3;
    return r;
}

TEST_F(KeyParmTest, RecordVoiceOpensFromItsFlagsAndStoresEveryField)
{
    RecordVoiceParmsRecord record = RecordSample();
    std::vector<std::string> masks, numbers;
    std::vector<bool> flags, enabled, radios;
    TRecordSmall form(m_pProgram, nullptr, "QR_VCE_RECVCE_PARM", &record, false);
    Run(form, kRecordCaption, [&](HWND hDlg) {
        masks = Texts(hDlg, IDC_RV_IGNORE, 3);
        // The silence timeout reads "0" and not its stored 500, because its switch is off. The
        // other two switches are on and show 300 and 700.
        numbers = Texts(hDlg, IDC_RV_WARNTONELENGTH, 3);
        for (int id = IDC_RV_CLEARTYPEAHEAD; id <= IDC_RV_IGNOREFERRORS; ++id)
            flags.push_back(Checked(hDlg, id));
        // Each number is enabled as its own switch says, so only the silence timeout, the middle
        // one, is disabled.
        for (int id = IDC_RV_WARNTONELENGTH; id <= IDC_RV_MINRECLENGTH; ++id)
            enabled.push_back(Enabled(hDlg, id));
        for (int id = IDC_RV_POSITION0; id <= IDC_RV_POSITION2; ++id)
            radios.push_back(Checked(hDlg, id));
        // Emptied while its switch stays on: the field is stored as 0 without a refusal.
        SetText(hDlg, IDC_RV_WARNTONELENGTH, "");
        Click(hDlg, IDC_RV_CLEARTYPEAHEAD);
        Click(hDlg, IDC_RV_POSITION1);
        return IDOK;
    });
    EXPECT_EQ(masks, (std::vector<std::string>{"1-9,0,A-D,SK1-SK12", "#", "*"}));
    EXPECT_EQ(numbers, (std::vector<std::string>{"300", "0", "700"}));
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false, true, false, true, true}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(radios, (std::vector<bool>{false, false, true}));
    RecordVoiceParmsRecord expected = RecordSample();
    expected.ClearTypeAhead = 1;
    expected.RecordPosition = 1;
    expected.WarnToneLength = 0;
    // OK writes the 0 that was shown, so the stored 500 is lost even though the user never touched
    // this field.
    expected.TrmSilenceTimeout = 0;
    expected.IgnoreFErrors = 1;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

TEST_F(KeyParmTest, RecordVoiceSwitchesKeepOrZeroTheirNumbers)
{
    RecordVoiceParmsRecord record = RecordSample();
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    TRecordSmall form(m_pProgram, nullptr, "QR_VCE_RECVCE_PARM", &record, false);
    Run(form, kRecordCaption, [&](HWND hDlg) {
        Click(hDlg, IDC_RV_DISCARDSHORT);  // off: shows 0
        texts.push_back(Text(hDlg, IDC_RV_MINRECLENGTH));
        enabled.push_back(Enabled(hDlg, IDC_RV_MINRECLENGTH));
        // Typed again while the switch is off, so the text read after switching on shows that
        // neither the stored 700 nor another default comes back.
        SetText(hDlg, IDC_RV_MINRECLENGTH, "0");
        Click(hDlg, IDC_RV_DISCARDSHORT);  // on: the text stays
        texts.push_back(Text(hDlg, IDC_RV_MINRECLENGTH));
        enabled.push_back(Enabled(hDlg, IDC_RV_MINRECLENGTH));
        SetText(hDlg, IDC_RV_MINRECLENGTH, "900");
        // The edit becomes enabled with the "0" it has shown since opening. The 500 in the record
        // is not brought back.
        Click(hDlg, IDC_RV_TERMONSILENCE);  // on: 602 keeps its 0
        texts.push_back(Text(hDlg, IDC_RV_SILENCETIMEOUT));
        enabled.push_back(Enabled(hDlg, IDC_RV_SILENCETIMEOUT));
        SetText(hDlg, IDC_RV_SILENCETIMEOUT, "1200");
        return IDOK;
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(record.DscrdShortRec, 1);
    EXPECT_EQ(record.MinRecLength, 900);
    EXPECT_EQ(record.TermOnSilence, 1);
    EXPECT_EQ(record.TrmSilenceTimeout, 1200);
}

TEST_F(KeyParmTest, RecordVoiceRefusalReadOnlyAndCancelWriteNothing)
{
    // Three ways to leave without storing. Only the refused row types a number and presses OK; the
    // other two make their changes and then cancel. A read-only editor has its OK button disabled.
    const struct {
        const char* what;
        bool readOnly;
        const char* typed;  // into 601, then OK; null: Cancel
        bool okEnabled;
        int code;
    } rows[] = {
        {"refused", false, "-2", true, ZEL_E_CHAR_RANGE},
        {"read-only", true, nullptr, false, 0},
        {"cancel", false, nullptr, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordVoiceParmsRecord record = RecordSample();
        const RecordVoiceParmsRecord before = record;
        bool okEnabled = false, open = false;
        TRecordSmall form(m_pProgram, nullptr, "QR_VCE_RECVCE_PARM", &record, row.readOnly);
        Run(form, kRecordCaption, [&](HWND hDlg) {
            okEnabled = Enabled(hDlg, IDOK);
            Press(hDlg, IDC_RV_TERMINATE_BTN);
            Click(hDlg, IDC_RV_PLAYTONE);
            Click(hDlg, IDC_RV_POSITION0);
            if (row.typed != nullptr) {
                SetText(hDlg, IDC_RV_WARNTONELENGTH, row.typed);
                Press(hDlg, IDOK);
                open = !Ended(hDlg);
            }
            return IDCANCEL;
        }, [&](HWND hMap) {
            // No other mask holds a letter key (the sample uses just # and *), so the group box
            // raises no question here.
            Click(hMap, IDC_KEYS_LETTERS);
            return IDOK;
        });
        EXPECT_EQ(okEnabled, row.okEnabled);
        if (row.code != 0) {
            EXPECT_TRUE(open);
            // The label and both of its trailing spaces are part of the message, so the comparison
            // depends on them.
            const std::string expected =
                std::string(GetModelMessage(row.code)) + "\n Field: Warning Tone Lag  Value: '" + row.typed;
            EXPECT_EQ(BoxTexts(m_driver), std::vector<std::string>{expected});
        }
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    }
}

// Setup from the picker: a new variable gets its zeroed record, the caption
// and the help word of its type.
TEST_F(KeyParmTest, PickerSetupOpensEachKeyEditorOnANewRecord)
{
    // The byte count is the size of the variable's record that has to be zero, and the last column
    // is the control that shows the editor's complement.
    const struct {
        int type;
        const char* name;
        const char* caption;
        const char* helpWord;
        int bytes;
        int firstText;
    } rows[] = {
        {9, "Ek", "Setup Keyboard Digits Entry Param / Ek", "EntryKStruct", 38, IDC_EK_IGNORE},
        {57, "Pk", "Setup Key Play Parameters / Pk", "PlayKParms", 58, IDC_PK_IGNORE},
        {50, "Rv", "Setup RecordVoice Parameters / Rv", "RecordVoiceParms", 40, IDC_RV_IGNORE},
    };
    char logPath[MAX_PATH];
    GetTempPathA(MAX_PATH, logPath);
    lstrcatA(logPath, "qvmodel_keyhelp.log");
    // Set before the recorder starts in the loop and removed after it, so later tests in this
    // process do not inherit the log path.
    SetEnvironmentVariableA(winhelp::kLogVariable, logPath);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        // The check below wants exactly one request, so the log of the previous editor must not
        // remain.
        DeleteFileA(logPath);
        ASSERT_TRUE(qvtest::StartHelpRecorder());
        Symbol* p = Var(row.name, row.type);
        TGenericForm caller(m_pProgram, nullptr, "FAKE");
        // The type filter spans two words: types 0-31 are bits of Allowed1 and types from 32 up
        // are bits of Allowed2. Type 9 gives Allowed1 = 0x200, and type 57 gives bit 57 - 32 = 25
        // of Allowed2.
        caller.Allowed1 = row.type < 32 ? 1u << row.type : 0;
        caller.Allowed2 = row.type >= 32 ? 1u << (row.type - 32) : 0;
        caller.WholeArray = -1;
        std::string caption, complement;
        DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == "Select Next Block") {
                EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, row.name));
                // The editor opens while this Press is still running, so the callback is entered a
                // second time for the "Setup" caption. The picker is cancelled after the editor
                // has closed, which does not undo what the editor stored.
                Press(hDlg, IDC_VAR_SETUP);
                return IDCANCEL;
            }
            // Matches the start of the caption alone. The full text with the variable's name is
            // compared after the picker has closed.
            if (box.caption.rfind("Setup ", 0) == 0) {
                caption = box.caption;
                complement = Text(hDlg, row.firstText);
                // 9 is IDHELP, the standard id of a Help button. It is clicked while the editor is
                // open, and OK follows.
                SendDlgItemMessageA(hDlg, 9, BM_CLICK, 0, 0);
                return IDOK;
            }
            return 0;
        });
        TVarPick picker(m_pProgram, nullptr, "DIALOG_VAR", &caller, 1, 0);
        picker.Execute();
        EXPECT_EQ(caption, row.caption);
        EXPECT_EQ(complement, "");
        // Stops the test here if Setup gave the variable no storage, because the comparison below
        // reads through this pointer.
        ASSERT_NE(p->Variable, nullptr);
        std::vector<char> zero(row.bytes, 0);
        // OK wrote the zeroed masks back; the complement is still as stored.
        EXPECT_EQ(std::memcmp(p->Variable, zero.data(), zero.size()), 0);
        EXPECT_TRUE(BoxTexts(driver).empty());
        // The expected context comes from a second dialog given the same help word, so no number
        // is fixed here. The check for a positive value keeps an unknown word from passing as 0 on
        // both sides.
        TBaseDialog expected(m_pProgram, nullptr, "FAKE");
        SetDialogHelpId(&expected, row.helpWord);
        EXPECT_GT(expected.HelpContext, 0);
        const std::vector<winhelp::HelpRequest> requests = winhelp::ReadHelpLog(logPath);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].command, "HELP_CONTEXT");
        EXPECT_EQ(requests[0].data, std::to_string(expected.HelpContext));
    }
    SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
    DeleteFileA(logPath);
}

// A fixture of its own gives the screenshots a separate suite name, so a test filter can select or
// leave them out.
class KeyParmScreenshotTest : public KeyParmTest {};

TEST_F(KeyParmScreenshotTest, KeyTemplatesScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // The records are filled with disjoint masks and their true complement, because the pictures
    // show the texts as stored, with no key map run first.
    EntryKParmRecord entry{};
    entry.AcceptKeys = Keys({0, 1, 2});
    entry.TermKeys = Keys({11});
    entry.IgnoreKeys = static_cast<int32_t>(~Keys({0, 1, 2, 11}));
    entry.VerifyOnEach = 1;
    TEntryKParm entryForm(m_pProgram, nullptr, "QR_VCE_ENTDIG_KPARM", &entry);
    Run(entryForm, kEntryCaption, [&](HWND hDlg) {
        EXPECT_FALSE(qvtest::SaveScreenshot("QR_VCE_ENTDIG_KPARM", hDlg).empty());
        // Opens the map on mask 2, so its picture shows # checked. It is taken while the editor is
        // still open behind it.
        Press(hDlg, IDC_EK_TERM_BTN);
        return IDCANCEL;
    }, [&](HWND hMap) {
        EXPECT_FALSE(qvtest::SaveScreenshot("QR_VCE_KEYMAP_PARM", hMap).empty());
        return IDCANCEL;
    });
    PlayKParmRecord play{};
    play.KeySkipForwL = Keys({5});
    play.KeySkipBackL = Keys({3});
    play.TermPlayBack = Keys({11});
    play.KeyIgnore = static_cast<int32_t>(~Keys({3, 5, 11}));
    play.EnableSemiInt = 1;
    play.SemiIntTimeout = 3000;
    TPlayKParm playForm(m_pProgram, nullptr, "QR_VCE_PLYVCE_KPARM", &play);
    // No map handler is passed, since this editor and the next are pictured without pressing a key
    // button.
    Run(playForm, kPlayCaption, [&](HWND hDlg) {
        EXPECT_FALSE(qvtest::SaveScreenshot("QR_VCE_PLYVCE_KPARM", hDlg).empty());
        return IDCANCEL;
    });
    RecordVoiceParmsRecord record = RecordSample();
    TRecordSmall recordForm(m_pProgram, nullptr, "QR_VCE_RECVCE_PARM", &record, false);
    Run(recordForm, kRecordCaption, [&](HWND hDlg) {
        EXPECT_FALSE(qvtest::SaveScreenshot("QR_VCE_RECVCE_PARM", hDlg).empty());
        return IDCANCEL;
    });
}

}  // namespace
