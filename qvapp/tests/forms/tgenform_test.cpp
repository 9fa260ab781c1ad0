// The table-driven block form and the whole-table form, driven directly on
// their templates: ids by row, picks, the stored values, Ctrl+I, and the
// radio groups kept in their own field words.
#include <gtest/gtest.h>

#include <qvedit/fieldrow.h>
#include <qvtest/screenshot.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blocktest.h"
#include "catalogue/fieldtab.h"
#include "dialogs/vardlgids.h"
#include "dialogs/vardlgs_test.h"
#include "forms/formids.h"
#include "forms/tgenform.h"
#include "forms/wholetab.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/state.h"

namespace {

using namespace vardlgtest;
using fieldrow::Field;
using fieldrow::Type;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// A number is typed as a constant; a variable is named or picked.
constexpr Field Variable(const char* name, int offset)
{
    // Unlike Number, this field has no range and passes 2 instead of 3 as its second number; the
    // tests fill it with the name of a declared variable.
    return Field(name, 3, 2, 3, offset).Accepts(Type(3));
}
constexpr Field Number(const char* name, int offset)
{
    // The range is a default for the tests: 12 passes under 0 to 1000, and a test that needs a
    // tighter limit overwrites MaxValRange in its own copy of the table.
    return Field(name, 3, 3, 3, offset).Accepts(Type(3)).InRange(0, 1000);
}
constexpr Field Goto(const char* name, int offset, const char* label)
{
    // Type 34 matters to the pick test: it lies above 31, so the filter for this row lands in the
    // second word of allowed types.
    return Field(name, 3, 2, 3, offset).Accepts(Type(34)).NewNameOk().Exit(label);
}
constexpr Field Radio(const char* name, int offset, int choices)
{
    // The number of buttons is passed negated, so a group of four becomes Choices(-4). The offset
    // names a two-byte word in the block's data, not a symbol slot as in the other helpers.
    return Field(name, 2, 1, 2, offset).Choices(-choices);
}

// A variable, a number and an exit: with first-exit offset 24 the exit
// takes 625.
const VerifyField kThreeRows[] = {
    Variable("Count", 24),
    Number("Amount", 42),
    Goto("Goto Next", 60, "Next"),
    VerifyField{},
};

// The numbers' stored constant, or -1 when the slot holds none.
int32_t StoredNumber(PowerBlockData* pBlock, int offset)
{
    // An empty slot gives a null pointer, and v then keeps its -1. As Number accepts 0 to 1000, -1
    // cannot be mistaken for a stored entry.
    const void* p = SlotConstant(SlotAt(pBlock, offset));
    int32_t v = -1;
    if (p != nullptr)
        std::memcpy(&v, p, sizeof v);
    return v;
}

// Each test gets a fresh block and builds its forms on it as locals. Run then plays the user
// through the driver, and the test compares what the block holds afterwards.
class BlockFormTest : public VarDialogTest {
protected:
    // Every slot the tests' tables use.
    static constexpr int kSlots[] = {24, 42, 60, 96, 114};

    void SetUp() override
    {
        // The base goes first because it prepares the program in which the variable below is
        // declared. "Scalar" is the name that the pick test selects in the list.
        VarDialogTest::SetUp();
        UseDialogModule();
        m_block.reset(new PowerBlockData{});
        Var("Scalar", 3);
    }
    void TearDown() override
    {
        // The slots are emptied while m_pProgram is still there, so this has to stay ahead of the
        // base's TearDown. A test table that puts a field in a new slot needs that offset added to
        // kSlots.
        for (int offset : kSlots)
            EmptySlot(SlotAt(m_block.get(), offset), true, m_pProgram);
        VarDialogTest::TearDown();
    }

    // Runs a form; the handler acts on it and returns the button to press.
    template <class Form>
    void Run(Form& form, const std::function<int(HWND)>& onForm, const std::function<int(HWND)>& onPicker = nullptr)
    {
        // Dropping the earlier records lets a test run several forms in a loop and still have
        // BoxTexts report just the boxes of the latest run.
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            // The picker is told by its caption and the form by its class together with its first
            // edit. A test that gives no picker handler gets the picker cancelled. Other boxes,
            // such as a refusal, get 0 and are left to the driver's records.
            if (box.caption == "Select Next Block")
                return onPicker ? onPicker(hDlg) : IDCANCEL;
            if (box.className == "BORDLG" && GetDlgItem(hDlg, IDC_FORM_EDIT) != nullptr)
                return onForm(hDlg);
            return 0;
        });
        // A failed ASSERT returns from Run alone, not from the test that called it, so the checks
        // after Run still execute.
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }

    static int Size(const VerifyField* table)
    {
        // The table ends at the empty VerifyField, so each table must close with one. Only the
        // size is wanted here, and null stands in for the other counts.
        int size = 0;
        CountFieldKinds(table, &size, nullptr, nullptr, nullptr);
        return size;
    }

    modeltest::BareBlock m_block;
    DialogDriver m_driver;
};

TEST_F(BlockFormTest, ExitRowTakesTheFirstExitOffsetAndItsPickButtonPicksThatRow)
{
    TGenForm form(m_pProgram, nullptr, "IDD_BLK_SUPERBLOCK", m_block.get(), kThreeRows, Size(kThreeRows), 3, 0, nullptr,
                  24);
    EXPECT_EQ(form.IdOffset(0), 0);
    EXPECT_EQ(form.IdOffset(1), 1);
    // Ordinary rows use their index, while the first exit row jumps to the first-exit offset. Row
    // 2 thus owns controls 401 + 24 = 425 and 601 + 24 = 625.
    EXPECT_EQ(form.IdOffset(2), 24);
    // These are the reverse of IdOffset. Offset 2 gives -1 although the table has a row 2, because
    // that row is reached through 24; 23 and 25 test the neighbours on both sides.
    const struct {
        int j;
        int row;
    } picks[] = {{0, 0}, {1, 1}, {24, 2}, {2, -1}, {25, -1}, {23, -1}, {39, -1}};
    for (const auto& p : picks) {
        SCOPED_TRACE(p.j);
        EXPECT_EQ(form.RowOfPick(p.j), p.row);
    }
    std::vector<std::string> labels;
    std::vector<bool> enabled;
    // Both start at a value the test does not expect, so a filter that was not read shows up as a
    // failure.
    uint32_t allowed1 = 1, allowed2 = 1;
    int pickers = 0;
    Run(form, [&](HWND hDlg) {
        for (int k : {0, 1, 24})
            labels.push_back(Text(hDlg, IDC_FORM_LABEL + k));
        // The first six ids belong to the three rows. 603 and 403 are what row 2 would have had
        // without the exit offset, and 626 is one past the exit; these must be disabled.
        for (int id : {601, 602, 625, 401, 402, 425, 603, 403, 626})
            enabled.push_back(Enabled(hDlg, id));
        // The filter is set by the press and read straight after it, before the second press can
        // disturb it.
        Press(hDlg, IDC_FORM_PICK + 24);
        allowed1 = form.Allowed1;
        allowed2 = form.Allowed2;
        // A button that leads to no row opens nothing.
        Press(hDlg, IDC_FORM_PICK + 2);
        return IDCANCEL;
    }, [&](HWND) {
        ++pickers;
        return IDCANCEL;
    });
    EXPECT_EQ(labels, (std::vector<std::string>{"Count", "Amount", "Goto Next"}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true, true, true, false, false, false}));
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(allowed1, 0u) << "the exit row's filter: blocks only";
    // The second word starts at type 32, so type 34 is bit 2 and the expected value is 4.
    EXPECT_EQ(allowed2, 1u << (34 - 32));
}

TEST_F(BlockFormTest, PickWritesTheEditAndOnlyDoneStoresIt)
{
    // Cancel has to come first: both rounds share one block, and the slots filled by OK would
    // break the checks for empty ones.
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        m_block->JustGotosLeft = 7;
        std::string written;
        TGenForm form(m_pProgram, nullptr, "IDD_BLK_SUPERBLOCK", m_block.get(), kThreeRows, Size(kThreeRows), 3, 0,
                      nullptr, 24);
        Run(form, [&](HWND hDlg) {
            Press(hDlg, IDC_FORM_PICK + 0);
            // Read while the form is still open, which shows that the pick reaches the edit before
            // any button is pressed.
            written = Text(hDlg, IDC_FORM_EDIT + 0);
            // The exit entry stays empty, and OK is still expected to store the other two.
            SetText(hDlg, IDC_FORM_EDIT + 1, "12");
            return answer;
        }, [&](HWND hPicker) {
            EXPECT_TRUE(Select(hPicker, IDC_VAR_LIST, "Scalar"));
            return IDOK;
        });
        EXPECT_EQ(written, "Scalar");
        if (answer == IDCANCEL) {
            EXPECT_EQ(SlotSymbol(SlotAt(m_block.get(), 24)), nullptr);
            EXPECT_EQ(StoredNumber(m_block.get(), 42), -1);
            EXPECT_EQ(m_block->JustGotosLeft, 7);
        } else {
            EXPECT_EQ(SlotSymbol(SlotAt(m_block.get(), 24)), Find("Scalar", 3));
            EXPECT_EQ(StoredNumber(m_block.get(), 42), 12);
        }
    }
}

// The block's own table holds over its type's: names, offsets and ranges.
TEST_F(BlockFormTest, BlockWithItsOwnTableIsEditedThroughIt)
{
    // The offsets differ from those in kThreeRows, so the slot that receives the number tells
    // which table the form used: 96 for the block's own, 24 for the type's.
    VerifyField own[] = {
        Number("Own Count", 96),
        Number("Own Amount", 114).MayBeBlank(),
        Goto("Goto Next", 60, "Next"),
        VerifyField{},
    };
    // With the limit at 5, the 9 typed below is refused although the type's table would take it,
    // and 4 is accepted.
    own[0].MaxValRange = 5;
    m_block->Tab = own;
    std::vector<std::string> labels, refusals;
    TGenForm form(m_pProgram, nullptr, "IDD_BLK_SUPERBLOCK", m_block.get(), kThreeRows, Size(kThreeRows), 3, 0, nullptr,
                  24);
    Run(form, [&](HWND hDlg) {
        labels = {Text(hDlg, IDC_FORM_LABEL), Text(hDlg, IDC_FORM_LABEL + 1)};
        SetText(hDlg, IDC_FORM_EDIT, "9");
        // Pressing OK inside the handler raises the refusal and leaves the form open, so the entry
        // can be corrected and OK given again as the answer.
        Press(hDlg, IDOK);
        refusals = BoxTexts(m_driver);
        SetText(hDlg, IDC_FORM_EDIT, "4");
        return IDOK;
    });
    // The table is a local array, so the block must let go of it before the test ends; TearDown
    // still works on the block.
    m_block->Tab = nullptr;
    EXPECT_EQ(labels, (std::vector<std::string>{"Own Count", "Own Amount"}));
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("Field: Own Count Value: '9"), std::string::npos) << refusals[0];
    EXPECT_EQ(StoredNumber(m_block.get(), 96), 4);
    EXPECT_EQ(StoredNumber(m_block.get(), 24), -1);
    EXPECT_EQ(own[2].GotoStrs, std::string("Next")) << "the form's exit labels are its own copies";
}

TEST_F(BlockFormTest, EmptyRequiredEntryClosesTheFormAsUnfinished)
{
    // The exit may be blank, which leaves the number as the one entry that decides whether the
    // block is finished.
    const VerifyField table[] = {Number("Count", 24), Goto("Goto Next", 42, "Next").MayBeBlank(), VerifyField{}};
    const struct {
        const char* typed;
        int16_t finished;
    } rows[] = {{"", 0}, {"3", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // Seeded with the opposite of the expected result, so a form that leaves the field alone
        // fails in both rounds.
        m_block->JustGotosLeft = row.finished == 0 ? 1 : 0;
        bool ended = false;
        TGenForm form(m_pProgram, nullptr, "DIALOG_1_1", m_block.get(), table, Size(table), 2, 0, nullptr, 0);
        Run(form, [&](HWND hDlg) {
            SetText(hDlg, IDC_FORM_EDIT, row.typed);
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            // OK was already pressed above and ended the form, so there is no button left to name.
            return -1;
        });
        EXPECT_TRUE(ended);
        EXPECT_EQ(m_block->JustGotosLeft, row.finished);
        EXPECT_TRUE(BoxTexts(m_driver).empty());
    }
}

// The owner of a form records the texts that Ctrl+I sends it.
std::vector<std::string> g_sent;
LRESULT CALLBACK OwnerProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The text is copied into a string during the message, so the record does not depend on the
    // sender's buffer afterwards.
    if (msg == WM_QV_ENTRY_TEXT)
        g_sent.push_back(reinterpret_cast<const char*>(lParam));
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void SetControlKey(bool down)
{
    // The whole table is read first so that other keys keep their state. SetKeyboardState changes
    // the table of the calling thread, the one GetKeyState reports from, and 0x80 is the bit for a
    // key held down.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST_F(BlockFormTest, CtrlISendsTheEntryTextAndIAloneTypes)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QvFormOwnerTest";
    RegisterClassA(&wc);
    HWND hOwner = CreateWindowA("QvFormOwnerTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hOwner, nullptr);
    g_sent.clear();
    std::string typed;
    {
        // The inner block destroys the form and its owner wrapper before the window under them is
        // destroyed.
        TWindow owner(hOwner);
        TGenForm form(m_pProgram, &owner, "IDD_BLK_SUPERBLOCK", m_block.get(), kThreeRows, Size(kThreeRows), 3, 0,
                      nullptr, 24);
        Run(form, [&](HWND hDlg) {
            HWND hEdit = GetDlgItem(hDlg, IDC_FORM_EDIT + 1);
            SetText(hDlg, IDC_FORM_EDIT + 1, "Amount");
            // The caret goes behind the six letters of "Amount", so a typed letter is appended
            // instead of landing in front.
            SendMessageA(hEdit, EM_SETSEL, 6, 6);
            SetControlKey(true);
            SendMessageA(hEdit, WM_KEYDOWN, 'I', 0);
            SetControlKey(false);
            // Sent messages skip TranslateMessage, so no WM_CHAR follows a key by itself and the
            // test sends one by hand. Without Ctrl, the same key must send the owner nothing.
            SendMessageA(hEdit, WM_KEYDOWN, 'I', 0);
            SendMessageA(hEdit, WM_CHAR, 'I', 0);
            typed = Text(hDlg, IDC_FORM_EDIT + 1);
            return IDCANCEL;
        });
    }
    DestroyWindow(hOwner);
    EXPECT_EQ(g_sent, std::vector<std::string>{"Amount"});
    EXPECT_EQ(typed, "AmountI");
}

// Radio groups of four and two with their own field words (not 610 + 2g).
TEST_F(BlockFormTest, WholeTabKeepsEachGroupInItsOwnWord)
{
    const VerifyField table[] = {
        Number("Count", 24).MayBeBlank(),
        Radio("First", 474, 4),
        Radio("Second", 476, 2),
        VerifyField{},
    };
    // Buttons are numbered on through the groups: 701 to 704 are values 0 to 3 of the first, 705
    // and 706 are 0 and 1 of the second. A stored 2 and 1 therefore show 703 and 706. A stored 9
    // has no button, shows none and survives OK.
    const struct {
        const char* what;
        int16_t first, second;          // stored before
        std::vector<int> clicks;        // buttons clicked
        std::vector<bool> shown;        // 701-706 as the form opened
        int16_t firstAfter, secondAfter;
    } rows[] = {
        {"new block", 0, 0, {706}, {true, false, false, false, true, false}, 0, 1},
        {"both changed", 2, 1, {701, 705}, {false, false, true, false, false, true}, 0, 0},
        {"outside the group", 9, 1, {}, {false, false, false, false, false, true}, 9, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The pattern makes a stray write visible. The slots are then zeroed, since the pattern
        // would otherwise be read as symbol references, and the two group words get their starting
        // values.
        std::memset(m_block->Data, 0x55, sizeof m_block->Data);
        for (int offset : kSlots)
            std::memset(m_block->Data + offset, 0, sizeof(SymbolRef));
        std::memcpy(m_block->Data + 474, &row.first, 2);
        std::memcpy(m_block->Data + 476, &row.second, 2);
        std::vector<bool> shown;
        TWholeTab form(m_pProgram, nullptr, "TEST_WHOLETAB", m_block.get(), table, Size(table), 1, 0, nullptr, 0);
        Run(form, [&](HWND hDlg) {
            for (int id = 701; id <= 706; ++id)
                shown.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
            for (int id : row.clicks)
                SendMessageA(GetDlgItem(hDlg, id), BM_CLICK, 0, 0);
            return IDOK;
        });
        EXPECT_EQ(shown, row.shown);
        int16_t first = 0, second = 0, next = 0;
        std::memcpy(&first, m_block->Data + 474, 2);
        std::memcpy(&second, m_block->Data + 476, 2);
        std::memcpy(&next, m_block->Data + 478, 2);
        EXPECT_EQ(first, row.firstAfter);
        EXPECT_EQ(second, row.secondAfter);
        EXPECT_EQ(next, 0x5555) << "no word past the groups is written";
        EXPECT_EQ(m_block->Data[610], 0x55);
        EXPECT_EQ(m_block->Data[612], 0x55);
    }
}

// "Lock Current" over its own type's table on its template.
TEST_F(BlockFormTest, LockCurrentOpensOnItsFirstLockTypeAndStoresTheChosenOne)
{
    // The table comes from the library's lookup for type 87, so its size and its entry and check
    // counts are computed here and passed on to the form.
    const VerifyField* table = GetBlockVerifyTable(87, nullptr, m_pProgram);
    ASSERT_NE(table, nullptr);
    int size = 0, entries = 0, checks = 0;
    CountFieldKinds(table, &size, &entries, &checks, nullptr);
    ASSERT_EQ(entries, 3);
    // The variable must exist before the form runs, because the name typed below is expected to
    // resolve to this very symbol.
    Var("Db", 7);
    std::vector<std::string> labels;
    std::vector<bool> shown;
    TWholeTab form(m_pProgram, nullptr, "DIALOG_1_2_R4", m_block.get(), table, size, entries, checks, nullptr, 0);
    Run(form, [&](HWND hDlg) {
        for (int k = 0; k < 3; ++k)
            labels.push_back(Text(hDlg, IDC_FORM_LABEL + k));
        for (int id = 701; id <= 704; ++id)
            shown.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
        SetText(hDlg, IDC_FORM_EDIT, "Db");
        SendMessageA(GetDlgItem(hDlg, 704), BM_CLICK, 0, 0);
        return IDOK;
    });
    EXPECT_EQ(labels, (std::vector<std::string>{"Database Info Variable", "Goto if Lock Succeeds", "Goto if Lock Fails"}));
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false}));
    int16_t lockType = -1;
    std::memcpy(&lockType, m_block->Data + 474, 2);
    // The group starts at 701, so clicking 704 stores 704 - 701 = 3.
    EXPECT_EQ(lockType, 3);
    EXPECT_EQ(SlotSymbol(SlotAt(m_block.get(), 24)), Find("Db", 7));
}

// A suite name of its own lets a test filter select or leave out the screenshots.
class BlockFormScreenshotTest : public BlockFormTest {};

TEST_F(BlockFormScreenshotTest, FormTemplatesScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    const VerifyField* lock = GetBlockVerifyTable(87, nullptr, m_pProgram);
    ASSERT_NE(lock, nullptr);
    int size = 0, entries = 0, checks = 0;
    CountFieldKinds(lock, &size, &entries, &checks, nullptr);
    TWholeTab lockForm(m_pProgram, nullptr, "DIALOG_1_2_R4", m_block.get(), lock, size, entries, checks, nullptr, 0);
    Run(lockForm, [&](HWND hDlg) {
        // No variable "Db" is declared in this test. The text is there for the picture, and the
        // form is cancelled, so it is not stored.
        SetText(hDlg, IDC_FORM_EDIT, "Db");
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_1_2_R4", hDlg).empty());
        return IDCANCEL;
    });
    const VerifyField one[] = {Number("Variable to Clear", 24), Goto("Goto Next", 42, "Next"), VerifyField{}};
    TGenForm oneForm(m_pProgram, nullptr, "DIALOG_1_1", m_block.get(), one, Size(one), 2, 0, nullptr, 0);
    Run(oneForm, [&](HWND hDlg) {
        SetText(hDlg, IDC_FORM_EDIT, "Scalar");
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_1_1", hDlg).empty());
        return IDCANCEL;
    });
}

}  // namespace
