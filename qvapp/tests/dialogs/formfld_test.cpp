// The field-table helpers on live controls: the checks of entry texts with
// their flags and answers, and the storage of every kind of row.
#include <gtest/gtest.h>

#include <owl/window.h>

#include <cstring>
#include <memory>
#include <vector>

#include "dialogs/formfld.h"
#include "model/alloc.h"
#include "model/errors.h"
#include "model/pbdata.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::DialogDriver;

// Builds a row with the defaults the tests start from; a test then sets just the fields it is
// about.
VerifyField Row(const char* name, int element, int representation, int type, int offset)
{
    // Zeroing turns off the skip, blank, wrong, range and whole-array settings.
    VerifyField row{};
    lstrcpynA(row.Name, name, sizeof row.Name);
    row.UIElement = static_cast<uint8_t>(element);
    row.FieldRepresentation = static_cast<uint8_t>(representation);
    row.ScalarType = static_cast<int16_t>(type);
    row.FieldOffset = static_cast<int16_t>(offset);
    row.Allowed1 = 0xFFFFFFFFu;
    row.Allowed2 = 0xFFFFFFFFu;
    // Ten bytes are what the text row has in AddEveryKind, where it starts at 8 and the next slot
    // at 18.
    row.StrSize = 10;
    return row;
}

// A window holding the controls of a table; the table's rows are bound to
// them as they are added.
class FormFieldTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        m_hForm = CreateWindowExA(0, "STATIC", "form", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hForm, nullptr);
        // Room for more rows than any test here adds, so neither a new row nor the terminator
        // moves the rows already there.
        m_table.reserve(32);
    }
    void TearDown() override
    {
        // Destroying the form also destroys its child controls; the wrappers in m_controls last
        // until the fixture itself goes.
        DestroyWindow(m_hForm);
        VarDialogTest::TearDown();
    }

    // The returned pointer is owned by m_controls and stays valid as that vector grows, since only
    // the unique_ptrs move. The control's id is 100 plus the number of controls made so far.
    TWindow* Control(const char* className, DWORD style)
    {
        HWND h = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, m_hForm,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + m_controls.size())), nullptr,
                                 nullptr);
        m_controls.push_back(std::make_unique<TWindow>(h));
        return m_controls.back().get();
    }
    // Adds the row bound to a new control of its kind; the row's index.
    size_t Add(VerifyField row, int buttons = 3)
    {
        // The kind decides what ControlPtr points to: one TWindow for a check box (1), a list (5)
        // or an edit field (the rest), but an array of FormRadioButton for a radio group (2).
        if (row.UIElement == 1) {
            row.ControlPtr = reinterpret_cast<uintptr_t>(Control("BUTTON", BS_AUTOCHECKBOX));
        } else if (row.UIElement == 2) {
            row.NumRadioInArray = static_cast<int8_t>(buttons);
            // The row keeps only a raw pointer to this array, so m_buttons has to own it for as
            // long as the row is used.
            m_buttons.push_back(std::make_unique<FormRadioButton[]>(buttons));
            for (int i = 0; i < buttons; ++i)
                m_buttons.back()[i].pControl = Control("BUTTON", BS_AUTORADIOBUTTON);
            row.ControlPtr = reinterpret_cast<uintptr_t>(m_buttons.back().get());
        } else if (row.UIElement == 5) {
            TWindow* list = Control("LISTBOX", 0);
            // Sixty characters, longer than the list row stores, for the test of the cut.
            const std::string longItem(60, 'x');
            for (const char* item : {"First", "Second", longItem.c_str()})
                SendMessageA(list->HWindow, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            row.ControlPtr = reinterpret_cast<uintptr_t>(list);
        } else {
            row.ControlPtr = reinterpret_cast<uintptr_t>(Control("EDIT", ES_AUTOHSCROLL));
        }
        m_table.push_back(row);
        return m_table.size() - 1;
    }
    // A row with an empty name ends the table. It is appended only once, so repeated calls are
    // harmless, but a row added afterwards would land behind the terminator; all rows must be
    // added first.
    VerifyField* Table()
    {
        if (m_table.empty() || m_table.back().Name[0] != '\0')
            m_table.push_back(VerifyField{});
        return m_table.data();
    }
    // Not for a radio row, whose ControlPtr is no TWindow; Button reaches those controls.
    HWND Of(size_t row) { return reinterpret_cast<TWindow*>(m_table[row].ControlPtr)->HWindow; }
    HWND Button(size_t row, int i) { return reinterpret_cast<FormRadioButton*>(m_table[row].ControlPtr)[i].pControl->HWindow; }
    void Type(size_t row, const char* text) { SetWindowTextA(Of(row), text); }

    // One row of every kind over a 90-byte area: check box (0), radio group
    // (2), number (4), string (8), constant slot (18), reference slot (36),
    // exit slot (54), list slot (72).
    void AddEveryKind()
    {
        VerifyField check = Row("Check", 1, 0, 2, 0);
        // For a check box this is the value stored when it is checked.
        check.RadioCheckBase = 5;
        Add(check);
        VerifyField radio = Row("Radio", 2, 0, 2, 2);
        // For a radio group this is the value of the first button, so three buttons give 1, 2 and
        // 3.
        radio.RadioCheckBase = 1;
        Add(radio);
        Add(Row("Number", 3, 1, 3, 4));
        Add(Row("Text", 3, 1, 6, 8));
        Add(Row("Constant", 3, 3, 5, 18));
        Add(Row("Reference", 3, 2, 3, 36));
        VerifyField exit = Row("Exit", 3, 2, 34, 54);
        // Lets the row accept the name of a block that does not exist; the slot then keeps the
        // text.
        exit.CanFieldBeWrong = 1;
        Add(exit);
        Add(Row("List", 5, 0, 6, 72));
    }
    // Each slot is 18 bytes, so the four fill the area from 18 up to 90.
    SymbolRef* Slot(int offset) { return reinterpret_cast<SymbolRef*>(m_data + offset); }
    // Gives back what the slots hold, including the counts on referenced symbols. It has to run
    // while the program still exists.
    void EmptySlots()
    {
        for (int offset : {18, 36, 54, 72})
            EmptySlot(Slot(offset), true, m_pProgram);
    }
    // Copies the two bytes out, so the read does not depend on the alignment of the address.
    static int16_t Word(const char* p) { int16_t v; std::memcpy(&v, p, 2); return v; }

    char m_data[90] = {};
    HWND m_hForm = nullptr;
    std::vector<VerifyField> m_table;
    std::vector<std::unique_ptr<TWindow>> m_controls;
    std::vector<std::unique_ptr<FormRadioButton[]>> m_buttons;
};

// An empty field is not an error in itself: the check succeeds without a message and reports
// through missing and complete.
TEST_F(FormFieldTest, EmptyEntriesOnlySetTheFlags)
{
    // An empty exit row is the mixed case: it counts as missing but leaves the form complete. A
    // row that may be blank affects neither flag.
    const struct {
        const char* what;
        int representation;
        uint8_t blank, wrong;
        int missing, complete;
    } rows[] = {
        {"required constant", 1, 0, 0, 1, 0},
        {"required reference", 3, 0, 0, 1, 0},
        {"exit row", 2, 0, 1, 1, 1},
        {"may be blank", 2, 1, 0, 0, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Only the table is emptied; controls from earlier rounds stay on the form, but no row
        // refers to them.
        m_table.clear();
        VerifyField row = Row("Field", 3, r.representation, 3, 0);
        row.CanFieldBeBlank = r.blank;
        row.CanFieldBeWrong = r.wrong;
        Add(row);
        // Starting from -1, a value no row expects, shows that both flags are written in each
        // case.
        int missing = -1, complete = -1;
        DialogDriver driver;
        EXPECT_TRUE(VerifyFormFields(Table(), &missing, &complete, m_hForm, m_pProgram));
        EXPECT_EQ(missing, r.missing);
        EXPECT_EQ(complete, r.complete);
        EXPECT_TRUE(driver.Records().empty());
    }
}

// Each row puts one text into a table of a single field and expects the code the check returns, 0
// for accepted.
TEST_F(FormFieldTest, EntryChecksGiveTheirCodes)
{
    // An array of five beside a plain variable of the same type, so the array cases differ only in
    // the index and the whole-array setting.
    Var("Arr", 3, 5);
    Var("Plain", 3);
    const struct {
        const char* what;
        int representation, type;
        const char* text;
        bool range;
        int wholeArray;
        // -1 is no model code here: it stands for some error other than ZEL_E_NO_SUCH_VARIABLE.
        int code;
    } rows[] = {
        {"letters in a number", 3, 3, "abc", false, 0, ZEL_E_NUMBER_FORMAT},
        {"constant in a reference row", 2, 3, "'x", false, 0, ZEL_E_NOT_SYMBOL},
        {"lower end", 1, 3, "0", true, 0, 0},
        {"upper end", 1, 3, "10", true, 0, 0},
        {"above the range", 1, 3, "11", true, 0, ZEL_E_CHAR_RANGE},
        {"below the range", 3, 5, "-0.5", true, 0, ZEL_E_CHAR_RANGE},
        {"no range for strings", 1, 6, "11", true, 0, 0},
        {"array without index", 2, 3, "Arr", false, 0, ZEL_E_ARRAY_INDEX},
        {"whole array allowed", 2, 3, "Arr", false, 1, 0},
        {"array element", 2, 3, "Arr[2]", false, 0, 0},
        {"plain variable", 2, 3, "Plain", false, 0, 0},
        {"unknown variable", 2, 3, "Nothing", false, 0, ZEL_E_NO_SUCH_VARIABLE},
        {"malformed name", 2, 3, "1 2", false, 0, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        m_table.clear();
        VerifyField row = Row("Field", 3, r.representation, r.type, 0);
        row.NeedItBeInRange = r.range ? 1 : 0;
        // Both ends belong to the range: 0 and 10 pass, while 11 and -0.5 are refused. The string
        // row takes "11" although its range flag is set.
        row.MinValRange = 0;
        row.MaxValRange = 10;
        row.WholeArray = static_cast<int16_t>(r.wholeArray);
        const size_t i = Add(row);
        Type(i, r.text);
        VerifyField* failed = nullptr;
        int missing = 0, complete = 1;
        const int code = CheckFormEntries(Table(), &failed, &missing, &complete, m_pProgram);
        if (r.code == -1) {
            EXPECT_NE(code, 0);
            EXPECT_NE(code, ZEL_E_NO_SUCH_VARIABLE);
        } else {
            EXPECT_EQ(code, r.code);
        }
        // On an error the pointer names the offending row in the table itself; on success it stays
        // null.
        EXPECT_EQ(failed, code != 0 ? &m_table[i] : nullptr);
    }
}

TEST_F(FormFieldTest, RefusalIsShownWithTheFieldAndTakesTheFocus)
{
    Add(Row("First", 3, 1, 3, 0));
    // A type 2 field is stored in 16 bits, whose signed maximum is 32767, so 40000 is a
    // well-formed number that does not fit.
    const size_t bad = Add(Row("Count", 3, 1, 2, 2));
    Type(0, "5");
    Type(bad, "40000");
    // The form is created hidden, so it is shown before the focus is checked.
    ShowWindow(m_hForm, SW_SHOW);
    DialogDriver driver;
    driver.Answer(IDOK);
    int missing = 0, complete = 0;
    EXPECT_FALSE(VerifyFormFields(Table(), &missing, &complete, m_hForm, m_pProgram));
    ASSERT_EQ(driver.Records().size(), 1u);
    // The box shows the model's text, then the row's name and the refused value with a quote in
    // front.
    const std::string expected = std::string(GetModelMessage(ZEL_E_OUT_OF_RANGE)) + "\n Field: Count Value: '40000";
    EXPECT_EQ(driver.Records()[0].text, expected);
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
    // The focus goes to the second field, the refused one, and not to the first, which passed.
    EXPECT_EQ(GetFocus(), Of(bad));
}

// Each unknown exit gets its own question. Yes goes on to the next row; No stops at once, so the
// check fails and the second question is not asked.
TEST_F(FormFieldTest, TwoUnknownExitsAreAskedAboutInTurn)
{
    for (const char* name : {"Yes", "No"}) {
        SCOPED_TRACE(name);
        m_table.clear();
        for (const char* exit : {"Exit1", "Exit2"}) {
            VerifyField row = Row(exit, 3, 2, 34, 0);
            row.CanFieldBeWrong = 1;
            Type(Add(row), exit == std::string("Exit1") ? "Later1" : "Later2");
        }
        const bool yes = name == std::string("Yes");
        DialogDriver driver;
        driver.Answer(yes ? IDYES : IDNO);
        // Meant for the second question, so it goes unused in the No round.
        driver.Answer(IDYES);
        int missing = 0, complete = 0;
        EXPECT_EQ(VerifyFormFields(Table(), &missing, &complete, m_hForm, m_pProgram), yes);
        const std::string question = GetModelMessage(ZEL_E_BLOCK_NOT_YET);
        std::vector<std::string> expected = {question + "\n Field: Exit1 PowerBlock: Later1"};
        if (yes)
            expected.push_back(question + "\n Field: Exit2 PowerBlock: Later2");
        EXPECT_EQ(BoxTexts(driver), expected);
        // The flags are the same in both rounds: an exit to a block that does not exist counts as
        // missing, yet the form is complete.
        EXPECT_EQ(missing, 1);
        EXPECT_EQ(complete, 1);
    }
}

// Stores one value of each kind, checks the bytes, loads them into new controls and stores again
// to show that nothing drifts.
TEST_F(FormFieldTest, EveryKindOfRowRoundTrips)
{
    Symbol* target = Var("Target", 3);
    AddEveryKind();
    SendMessageA(Of(0), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(Button(1, 2), BM_SETCHECK, BST_CHECKED, 0);
    Type(2, "-12");
    Type(3, "abc");
    Type(4, "2.5");
    Type(5, "Target");
    Type(6, "LaterBlock");
    SendMessageA(Of(7), LB_SETCURSEL, 1, 0);
    ASSERT_EQ(StoreFormFields(Table(), m_data, m_pProgram), 0);

    EXPECT_EQ(Word(m_data), 5);
    // Base 1 plus button index 2 gives 3.
    EXPECT_EQ(Word(m_data + 2), 3);
    int32_t number;
    std::memcpy(&number, m_data + 4, 4);
    EXPECT_EQ(number, -12);
    EXPECT_STREQ(m_data + 8, "abc");
    // The slot takes over the row's type, 5, and its constant is a double.
    EXPECT_EQ(Slot(18)->ConstType, 5);
    double constant;
    std::memcpy(&constant, SlotConstant(Slot(18)), 8);
    EXPECT_EQ(constant, 2.5);
    EXPECT_EQ(SlotSymbol(Slot(36)), target);
    // Storing the reference took one count on the symbol.
    EXPECT_EQ(target->RefCnt, 1);
    // No block has this name, so the slot keeps the text instead of a symbol.
    EXPECT_STREQ(SlotKeptText(Slot(54)), "LaterBlock");
    EXPECT_STREQ(static_cast<const char*>(SlotConstant(Slot(72))), "Second");

    // Shown again on fresh controls.
    m_table.clear();
    m_controls.clear();
    // The rows come back in the same order, so the indices used above now reach the new controls.
    AddEveryKind();
    LoadFormFields(Table(), m_data, m_pProgram);
    EXPECT_EQ(SendMessageA(Of(0), BM_GETCHECK, 0, 0), BST_CHECKED);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SendMessageA(Button(1, i), BM_GETCHECK, 0, 0), i == 2 ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(DialogDriver::WindowText(Of(2)), "-12");
    EXPECT_EQ(DialogDriver::WindowText(Of(3)), "abc");
    // Only the start is compared, since more digits may follow.
    EXPECT_EQ(DialogDriver::WindowText(Of(4)).substr(0, 3), "2.5");
    EXPECT_EQ(DialogDriver::WindowText(Of(5)), "Target");
    EXPECT_EQ(DialogDriver::WindowText(Of(6)), "LaterBlock");
    EXPECT_EQ(SendMessageA(Of(7), LB_GETCURSEL, 0, 0), 1);

    // Stored again unchanged: the same bytes in place, the same count.
    char before[sizeof m_data];
    std::memcpy(before, m_data, sizeof before);
    ASSERT_EQ(StoreFormFields(Table(), m_data, m_pProgram), 0);
    // The three comparisons cover bytes 0 to 17, 36 to 53 and 72 to 89; the constant slot at 18
    // and the exit slot at 54 are not compared.
    EXPECT_EQ(std::memcmp(before, m_data, 18), 0);
    EXPECT_EQ(std::memcmp(before + 36, m_data + 36, 18), 0);
    EXPECT_EQ(std::memcmp(before + 72, m_data + 72, 18), 0);
    // Storing the same reference again must not take a second count.
    EXPECT_EQ(target->RefCnt, 1);
    EmptySlots();
    EXPECT_EQ(target->RefCnt, 0);
}

// A count belongs to the slot: a new name moves it from the old symbol to the new one, the same
// name again changes nothing, and an empty text gives it back.
TEST_F(FormFieldTest, AReplacedReferenceMovesOneCount)
{
    Symbol* a = Var("VarA", 3);
    Symbol* b = Var("VarB", 3);
    const size_t i = Add(Row("Reference", 3, 2, 3, 36));
    const struct {
        const char* text;
        int countA, countB;
    } steps[] = {{"VarA", 1, 0}, {"VarB", 0, 1}, {"VarB", 0, 1}, {"", 0, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        Type(i, step.text);
        ASSERT_EQ(StoreFormFields(Table(), m_data, m_pProgram), 0);
        EXPECT_EQ(a->RefCnt, step.countA);
        EXPECT_EQ(b->RefCnt, step.countB);
    }
    // After the last step, the empty text, the whole slot must be zero and not just its symbol.
    const char zero[18] = {};
    EXPECT_EQ(std::memcmp(Slot(36), zero, 18), 0);
}

// The first store fills the fields, so the second has something to clear.
TEST_F(FormFieldTest, EmptyEntriesClearTheirStorage)
{
    AddEveryKind();
    Type(2, "7");
    Type(3, "abc");
    Type(4, "1");
    Type(6, "LaterBlock");
    ASSERT_EQ(StoreFormFields(Table(), m_data, m_pProgram), 0);
    // The number, text, constant and exit rows, by their index in AddEveryKind.
    for (size_t row : {2, 3, 4, 6})
        Type(row, "");
    ASSERT_EQ(StoreFormFields(Table(), m_data, m_pProgram), 0);
    const char zero[18] = {};
    EXPECT_EQ(std::memcmp(m_data + 4, zero, 4), 0);
    // An empty string needs only its first byte cleared, so the rest of the field is not checked.
    EXPECT_EQ(m_data[8], '\0');
    EXPECT_EQ(std::memcmp(Slot(18), zero, 18), 0);
    EXPECT_EQ(std::memcmp(Slot(54), zero, 18), 0);
    EmptySlots();
}

// The store is all or nothing. The first store sets a baseline, and the new values differ from it
// in several kinds of row, so a partial write would show in the comparison.
TEST_F(FormFieldTest, OutOfMemoryLeavesTheAreaAsItWas)
{
    Var("Target", 3);
    AddEveryKind();
    Type(2, "1");
    Type(4, "1");
    Type(6, "Old");
    ASSERT_EQ(StoreFormFields(Table(), m_data, m_pProgram), 0);
    Type(2, "99");
    Type(4, "2");
    Type(5, "Target");
    Type(6, "New");
    SendMessageA(Of(7), LB_SETCURSEL, 0, 0);
    // Every allocation the store makes fails in turn.
    for (unsigned n = 1;; ++n) {
        SCOPED_TRACE(n);
        char before[sizeof m_data];
        std::memcpy(before, m_data, sizeof before);
        DialogDriver driver;
        driver.Answer(IDOK);
        // Arms a failure of the nth allocation. With n rising by one each round, the store is
        // interrupted at a later point each time.
        FailNthAllocation(n);
        const int code = StoreFormFields(Table(), m_data, m_pProgram);
        // Read before the plan is reset with 0 on the next line.
        const bool failed = PlannedAllocationFailed();
        FailNthAllocation(0);
        // The planned failure was not reached, so the store needs fewer than n allocations and has
        // now succeeded; this is the way out of the loop.
        if (!failed) {
            EXPECT_EQ(code, 0);
            break;
        }
        EXPECT_EQ(code, ZEL_E_NO_MEMORY);
        // Covers the pointers inside the slots too, so the old contents must still be in place and
        // not replaced by equal copies.
        EXPECT_EQ(std::memcmp(before, m_data, sizeof before), 0);
        EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{GetModelMessage(ZEL_E_NO_MEMORY)});
        // A failed store must not leave a count on the symbol that the slot does not refer to.
        EXPECT_EQ(Find("Target", 3)->RefCnt, 0);
        // Ends the test if the store still fails at n = 20, as the loop has no limit of its own.
        ASSERT_LT(n, 20u);
    }
    // Only the last, successful round counts the reference.
    EXPECT_EQ(Find("Target", 3)->RefCnt, 1);
    EmptySlots();
}

// With base 1 and three buttons the valid values are 1 to 3, so 0 and 4 lie just outside and -3
// well below. Loading checks no button, and storing with none checked writes the base, 1.
TEST_F(FormFieldTest, RadioValueOutsideTheGroupChecksNothingAndIsNotKept)
{
    VerifyField radio = Row("Radio", 2, 0, 2, 2);
    radio.RadioCheckBase = 1;
    const size_t i = Add(radio);
    for (int16_t stored : {int16_t(0), int16_t(4), int16_t(-3)}) {
        SCOPED_TRACE(stored);
        std::memcpy(m_data + 2, &stored, 2);
        LoadFormFields(Table(), m_data, m_pProgram);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(SendMessageA(Button(i, b), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        ASSERT_EQ(StoreFormFields(Table(), m_data, m_pProgram), 0);
        EXPECT_EQ(Word(m_data + 2), 1);
    }
}

// Item 2 is the one with 60 characters; 47 of them are kept, which makes 48 bytes with the
// terminator.
TEST_F(FormFieldTest, ListTextIsCutTo47Characters)
{
    const size_t i = Add(Row("List", 5, 0, 6, 72));
    SendMessageA(Of(i), LB_SETCURSEL, 2, 0);
    ASSERT_EQ(StoreFormFields(Table(), m_data, m_pProgram), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(SlotConstant(Slot(72)))), std::string(47, 'x'));
    EmptySlots();
}

// "abc" is no number and would be refused in an ordinary row, so a result of 0 shows that the
// check passes the row over.
TEST_F(FormFieldTest, SkippedRowsAreLeftAlone)
{
    VerifyField row = Row("Number", 3, 1, 3, 4);
    row.SkipMe = 1;
    Type(Add(row), "abc");
    // A pattern other than zero, so that a store which cleared the field would be noticed as well.
    std::memset(m_data + 4, 0x55, 4);
    int missing = 0, complete = 1;
    // The pointer for the failed row may be null when the caller has no use for it.
    EXPECT_EQ(CheckFormEntries(Table(), nullptr, &missing, &complete, m_pProgram), 0);
    ASSERT_EQ(StoreFormFields(Table(), m_data, m_pProgram), 0);
    EXPECT_EQ(static_cast<unsigned char>(m_data[4]), 0x55);
}

}  // namespace
