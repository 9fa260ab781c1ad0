// The Listen block's form on a fixture table laid out as its template: the
// "Set" button's settings and the rules they run, what OK stores, and the
// factory that gives no form for a table of another shape.
#include <gtest/gtest.h>

#include <qvedit/fieldrow.h>
#include <qvtest/screenshot.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blocktest.h"
#include "dialogs/vardlgs_test.h"
#include "forms/graytab_test.h"
#include "forms/listenform.h"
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

using namespace graytest;

// Offsets in the block: entry r keeps its slot at 24 + 18 * r, so the 21 slots end at byte 402,
// where the check boxes' words begin, two bytes each. Row 2 is at 60, box 3 at 408.
enum { ENTRIES = 21, CHECKS = 8, FIRST_SLOT = 24, SLOT = 18, FIRST_WORD = FIRST_SLOT + ENTRIES * SLOT };
// Row numbers count from 0 and index both kEntryNames and the table. The control ids used below
// follow them: row 2 has its edit at 603, row 5 its label at 506.
enum { ROW_SOUND = 2, ROW_SILENCE = 3, ROW_MIN_SILENCE = 5, ROW_MIN_NONSILENCE = 6 };
enum { EXIT_SOUND = 12, EXIT_SILENCE = 13, EXIT_INITIAL = 14 };

// Each enable box enables its exit row when ticked; the Sound entry names
// a label, the Silence entry disables another row, when they hold a text.
const GrayTabAction kSoundOn[] = {RowState(EXIT_SOUND, 0), kEnd};
// State 1 disables the row and state 0 enables it. Each box needs a rule for both values; with one
// alone the row would keep its last state.
const GrayTabAction kSoundOff[] = {RowState(EXIT_SOUND, 1), kEnd};
const GrayTabAction kSilenceOn[] = {RowState(EXIT_SILENCE, 0), kEnd};
const GrayTabAction kSilenceOff[] = {RowState(EXIT_SILENCE, 1), kEnd};
const GrayTabAction kInitialOn[] = {RowState(EXIT_INITIAL, 0), kEnd};
const GrayTabAction kInitialOff[] = {RowState(EXIT_INITIAL, 1), kEnd};
// A box is compared as text, "1" for ticked and "0" for clear. kLast has to close the list, as
// kEnd closes each list of actions.
const GrayTabCondition kSoundBox[] = {{CHANGE_EQUAL, "1", kSoundOn}, {CHANGE_EQUAL, "0", kSoundOff}, kLast};
const GrayTabCondition kSilenceBox[] = {{CHANGE_EQUAL, "1", kSilenceOn}, {CHANGE_EQUAL, "0", kSilenceOff}, kLast};
const GrayTabCondition kInitialBox[] = {{CHANGE_EQUAL, "1", kInitialOn}, {CHANGE_EQUAL, "0", kInitialOff}, kLast};
// The -1 leaves the row's control and sub-control as they are, so this rule changes nothing but
// the label's text.
const GrayTabAction kNameLabel[] = {RowState(ROW_MIN_SILENCE, -1, "Sound given"), kEnd};
const GrayTabAction kDisableRow[] = {RowState(ROW_MIN_NONSILENCE, 1), kEnd};
// The "0" is not the entry's own text: the Set test puts '400 into Sound and expects this rule to
// run.
const GrayTabCondition kSoundEntry[] = {{CHANGE_EQUAL, "0", kNameLabel}, kLast};
const GrayTabCondition kSilenceEntry[] = {{CHANGE_EQUAL, "0", kDisableRow}, kLast};

// The order must match the ROW_ and EXIT_ numbers. Names repeat ("Sound" is row 2 and also exit
// row 12), so a row can't be found by its name.
const char* const kEntryNames[ENTRIES] = {
    "Voice Sentence (Optional)", "Timeout (mSeconds)", "Sound", "Silence", "Initial Silence", "Min Silence",
    "Min NonSilence", "Max Silence", "Max NonSilence", "Count", "Tone Table", "DTMF", "Sound", "Silence",
    "Initial Silence", "Fax Machine", "Tone Table", "Pattern", "DTMF", "Timeout", "End of File"};
// Boxes 1, 2 and 3 govern exit rows 12, 13 and 14. A box's place here fixes its table index,
// ENTRIES + c, and its word, FIRST_WORD + 2 * c.
const char* const kCheckNames[CHECKS] = {"Infinite", "Sound", "Silence", "Initial Silence",
                                         "Pattern:", "Tone Table", "DTMF", "Save For Type Ahead"};

// The template's layout (Sound and Silence take quoted texts): entries, exits from row 12, then the check boxes;
// `entries` and `checks` change the shape.
std::vector<VerifyField> ListenTable(int entries = ENTRIES, int checks = CHECKS)
{
    std::vector<VerifyField> table;
    for (int r = 0; r < entries; ++r) {
        const int offset = FIRST_SLOT + r * SLOT;
        const char* name = kEntryNames[r % ENTRIES];
        if (r == 0)
            table.push_back(Field(name, 3, 2, 35, offset).Accepts(Type(35)).MayBeBlank());
        else if (r == ROW_SOUND || r == ROW_SILENCE)
            table.push_back(Field(name, 3, 3, 6, offset).Accepts(Type(6)).Size(20).MayBeBlank());
        else if (r < EXIT_SOUND)
            table.push_back(Field(name, 3, 3, 3, offset).Accepts(Type(3)).MayBeBlank());
        else
            table.push_back(Field(name, 3, 2, 3, offset).Accepts(Type(34)).NewNameOk().Exit(name).MayBeBlank()
                                .OptionalExit());
    }
    // The modulo keeps the index in range when a ninth box is asked for, which is then named
    // "Infinite" again. FIRST_WORD does not move with `entries`: a table of 20 entries just leaves
    // the last slot unused.
    for (int c = 0; c < checks; ++c)
        table.push_back(Field(kCheckNames[c % CHECKS], 1, 1, 2, FIRST_WORD + 2 * c).Base(1));
    // The zeroed row ends the table by its empty name, so it has to come after the boxes.
    table.push_back(VerifyField{});
    // The rules are tied to fixed indexes, which hold for the full shape alone: with 20 entries,
    // ENTRIES + 1 would be box 2 and not box 1.
    if (entries == ENTRIES && checks == CHECKS) {
        table[ROW_SOUND].GrayTab = kSoundEntry;
        table[ROW_SILENCE].GrayTab = kSilenceEntry;
        table[ENTRIES + 1].GrayTab = kSoundBox;
        table[ENTRIES + 2].GrayTab = kSilenceBox;
        table[ENTRIES + 3].GrayTab = kInitialBox;
    }
    // The rows point at rule arrays and names of static lifetime, so they stay valid in the
    // returned vector.
    return table;
}

// Gives each test an empty block of type 218, whose slots lie where ListenTable puts them, and a
// driver that works the form while Execute runs.
class ListenFormTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        UseDialogModule();
        m_block.reset(new PowerBlockData{});
        m_block->FuncType = 218;
    }
    void TearDown() override
    {
        // A test may lend the block a table that a local vector owns, so the pointer is dropped
        // before FreeOwnVerifyTable gets the block.
        m_block->Tab = nullptr;
        // Emptying a slot takes m_pProgram, so it is done before the base class's TearDown.
        for (int r = 0; r < ENTRIES; ++r)
            EmptySlot(SlotAt(m_block.get(), FIRST_SLOT + r * SLOT), true, m_pProgram);
        FreeOwnVerifyTable(m_block.get());
        VarDialogTest::TearDown();
    }

    // Runs the form; the handler returns the button that ends it. A refused
    // OK fails the test.
    int Run(TDialog& form, const std::function<int(HWND)>& onForm)
    {
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.className != "BORDLG" || GetDlgItem(hDlg, TListenForm::SET_BUTTON) == nullptr)
                return 0;
            const int button = onForm(hDlg);
            if (button != IDOK)
                return button;
            // OK is pressed here instead of being returned, so that a refusal can be seen: -1 says
            // the form has already ended, while Cancel closes one that stayed open.
            Press(hDlg, IDOK);
            if (Ended(hDlg))
                return -1;
            ADD_FAILURE() << "OK was refused";
            return IDCANCEL;
        });
        return form.Execute();
    }

    modeltest::BareBlock m_block;
    DialogDriver m_driver;
};

TEST_F(ListenFormTest, SetFillsSoundAndSilenceTicksTheirBoxesClearsInitialSilenceAndRunsTheirRules)
{
    // The form is given a pointer into this vector, so the vector is declared first and outlives
    // it.
    const std::vector<VerifyField> table = ListenTable();
    int size = 0;
    CountFieldKinds(table.data(), &size, nullptr, nullptr, nullptr);
    // Initial Silence ticked, Sound and Silence clear.
    SetWord(m_block.get(), FIRST_WORD + 6, 1);
    TListenForm form(m_pProgram, nullptr, m_block.get(), table.data(), size);
    ASSERT_TRUE(form.Complete());
    std::vector<bool> exitsAtOpen, exitsAfter;
    std::string sound, silence, label;
    // These flags start as the opposite of what is expected, so a handler that never ran fails the
    // checks.
    bool dtmfShown = true, rowEnabledBefore = false, rowEnabledAfter = true;
    std::string setCaption;
    EXPECT_EQ(Run(form, [&](HWND hDlg) {
        // The edits of exit rows 12 to 14, at 601 + row.
        exitsAtOpen = {Enabled(hDlg, 613), Enabled(hDlg, 614), Enabled(hDlg, 615)};
        dtmfShown = Shown(hDlg, 612) || Shown(hDlg, 412);
        setCaption = Text(hDlg, TListenForm::SET_BUTTON);
        rowEnabledBefore = Enabled(hDlg, 607);
        Press(hDlg, TListenForm::SET_BUTTON);
        sound = Text(hDlg, 603);
        silence = Text(hDlg, 604);
        label = Text(hDlg, 506);
        rowEnabledAfter = Enabled(hDlg, 607);
        exitsAfter = {Enabled(hDlg, 613), Enabled(hDlg, 614), Enabled(hDlg, 615)};
        return IDOK;
    }), IDOK);
    EXPECT_EQ(setCaption, "Set");
    EXPECT_FALSE(dtmfShown) << "the DTMF row's edit and pick button are hidden";
    // The box rules have already run when the form opens: two clear boxes disable their rows, and
    // the ticked Initial Silence enables the third.
    EXPECT_EQ(exitsAtOpen, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(sound, "'400");
    EXPECT_EQ(silence, "'1200");
    EXPECT_EQ(label, "Sound given") << "the Sound entry's rule ran";
    EXPECT_TRUE(rowEnabledBefore);
    EXPECT_FALSE(rowEnabledAfter) << "the Silence entry's rule ran";
    // Set changed the boxes, and their rules followed: this is the exact reverse of the state at
    // opening.
    EXPECT_EQ(exitsAfter, (std::vector<bool>{true, true, false}));
    // OK stores the boxes as they were left.
    EXPECT_EQ(Word(m_block.get(), FIRST_WORD + 2), 1);
    EXPECT_EQ(Word(m_block.get(), FIRST_WORD + 4), 1);
    EXPECT_EQ(Word(m_block.get(), FIRST_WORD + 6), 0);
    EXPECT_TRUE(BoxTexts(m_driver).empty()) << "no box: " << ::testing::PrintToString(BoxTexts(m_driver));
}

TEST_F(ListenFormTest, FactoryOpensTheFormOnlyForTheListenShape)
{
    EXPECT_EQ(BlockTypeTable[218].FormFactory, &CreateListenForm);
    const struct {
        int entries, checks;
        bool form;
    } rows[] = {{ENTRIES, CHECKS, true}, {ENTRIES - 1, CHECKS, false}, {ENTRIES, CHECKS - 1, false},
                {ENTRIES, CHECKS + 1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.entries) + " entries, " + std::to_string(row.checks) + " boxes");
        std::vector<VerifyField> table = ListenTable(row.entries, row.checks);
        // The factory reads the shape from the block's table, lent here just for the call and
        // taken back before the vector goes.
        m_block->Tab = table.data();
        m_driver.Clear();
        m_driver.OnDialog([](HWND, const BoxRecord&) { return IDOK; });
        std::unique_ptr<TDialog> form(CreateListenForm(m_pProgram, m_block.get(), &BlockTypeTable[218]));
        m_block->Tab = nullptr;
        EXPECT_EQ(form != nullptr, row.form);
        if (row.form) {
            EXPECT_NE(dynamic_cast<TListenForm*>(form.get()), nullptr);
            EXPECT_TRUE(m_driver.Records().empty());
        } else {
            // An ASSERT, because the next line indexes the first record.
            ASSERT_EQ(m_driver.Records().size(), 1u);
            EXPECT_NE(m_driver.Records()[0].text.find("is not available in this version"), std::string::npos);
        }
    }
    // No table at all: the type has none of its own.
    m_driver.Clear();
    m_driver.OnDialog([](HWND, const BoxRecord&) { return IDOK; });
    EXPECT_EQ(CreateListenForm(m_pProgram, m_block.get(), &BlockTypeTable[218]), nullptr);
    EXPECT_EQ(m_driver.Records().size(), 1u);
}

// An empty class, so that the screenshot has a suite name of its own to filter by.
class ListenFormScreenshotTest : public ListenFormTest {};

TEST_F(ListenFormScreenshotTest, ListenFormScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    const std::vector<VerifyField> table = ListenTable();
    int size = 0;
    CountFieldKinds(table.data(), &size, nullptr, nullptr, nullptr);
    TListenForm form(m_pProgram, nullptr, m_block.get(), table.data(), size);
    Run(form, [&](HWND hDlg) {
        Press(hDlg, TListenForm::SET_BUTTON);
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_LISTEN", hDlg).empty());
        return IDCANCEL;
    });
}

}  // namespace
