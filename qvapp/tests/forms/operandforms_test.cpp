// The assignment, comparison and arithmetic forms over their real tables
// and templates, driven by messages: the operand rows' type masks as edits
// lose the focus, and the type in which OK stores a typed constant.
#include <gtest/gtest.h>

#include <qvtest/screenshot.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/vardlgids.h"
#include "dialogs/vardlgs_test.h"
#include "forms/formids.h"
#include "forms/operandforms.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/state.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// The pair of type masks of one operand row. Type n is bit n of a1 when below 32, else bit n - 32
// of a2: Int, type 3, is 0x8 in a1, and Bool, type 53, is bit 21 of a2, 0x00200000.
struct Masks {
    uint32_t a1, a2;
    bool operator==(const Masks& o) const { return a1 == o.a1 && a2 == o.a2; }
};
// Lets a failed comparison print the masks in hex. The stream is set back to decimal at the end,
// since std::hex would otherwise stay in force for whatever is printed next.
std::ostream& operator<<(std::ostream& os, const Masks& m)
{
    return os << std::hex << "{0x" << m.a1 << ", 0x" << m.a2 << "}" << std::dec;
}

// What an assignment row allows while the other row narrows nothing. The tests expect it back
// after a blank, an unknown name or a constant.
const Masks kAssignSaved{0xFFBFFF7E, 0xFFFFF4F1};
// The same resting state for the comparison: bits 1 to 6 plus the two date types, 19 and 20.
const Masks kCompareSaved{0x0018007E, 0};
// Bits 1 to 5, the numeric types, among them Int (3) and Num (5). The sets below add bit 19 for Dn
// and bit 20 for Ds, so 0x3E + 0x80000 + 0x100000 gives the 0x18003E of kNumDates.
const Masks kNum{0x0000003E, 0};
const Masks kNumDn{0x0008003E, 0};
const Masks kNumDs{0x0010003E, 0};
const Masks kNumDates{0x0018003E, 0};
const Masks kDn{0x00080000, 0};
const Masks kDs{0x00100000, 0};
const Masks kStrDs{0x00100040, 0};
// Bits 1 to 6, which take in Str (6), with Dn, and Bool in the second mask.
const Masks kScalarDnBool{0x0008007E, 0x00200000};
// Type 2 and Bool only.
const Masks kSmallBool{0x00000004, 0x00200000};

// One step of a run: a text typed into the row's edit, which then loses the
// focus, and the masks of one row afterwards.
struct Step {
    // The row typed into, counted from 0. The row whose masks are compared is given apart in
    // checked, because an edit mostly narrows its neighbours; it may also be the same row.
    int row;
    const char* text;
    int checked;
    Masks masks;
};

// Opens operand forms through the factories in BlockTypeTable, as blocks of a given type. Run
// installs a handler in the dialog driver and executes the form, Leave imitates a user leaving an
// edit, and RunSteps chains such edits and compares masks after each. The blocks belong to the
// fixture, so a test can close a form and look at, or reopen, what it stored.
class OperandFormTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        UseDialogModule();
        // The numbers are type numbers and so also the mask bits the tests expect. Bool and Bool2
        // share type 53, which gives an assignment two different variables of one type.
        for (const auto& v : std::vector<std::pair<const char*, int>>{
                 {"Int", 3}, {"Int2", 3}, {"Num", 5}, {"Str", 6}, {"Dn", 19}, {"Ds", 20}, {"Perm", 21},
                 {"Bool", 53}, {"Bool2", 53}, {"Menu", 12}, {"Call", 62}})
            ASSERT_NE(Var(v.first, v.second), nullptr) << v.first;
    }
    void TearDown() override
    {
        // Blocks are released before the base tear-down because the call still needs m_pProgram.
        // Tab is cleared first since it may point into a table a derived fixture owns; the fields
        // are released by the type's regular table instead.
        for (auto& block : m_blocks) {
            block->Tab = nullptr;
            ReleasePowerBlockFields(block.get(), GetBlockVerifyTable(block->FuncType, nullptr, m_pProgram), m_pProgram, true);
        }
        VarDialogTest::TearDown();
    }

    PowerBlockData* NewBlock(int type)
    {
        // Each block is allocated on its own, so the returned pointer stays valid when m_blocks
        // grows. The fixture keeps ownership, and TearDown releases the stored fields.
        m_blocks.emplace_back(new PowerBlockData{});
        m_blocks.back()->FuncType = static_cast<int16_t>(type);
        return m_blocks.back().get();
    }

    // Opens the type's form through its factory; the handler acts on it and
    // returns the button to press.
    void Run(PowerBlockData* pBlock, const std::function<int(HWND, TOperandForm&)>& onForm)
    {
        // FuncType picks both the factory and the table entry passed to it, so the block must have
        // its type set before it gets here.
        std::unique_ptr<TDialog> dialog(BlockTypeTable[pBlock->FuncType].FormFactory(
            m_pProgram, pBlock, &BlockTypeTable[pBlock->FuncType]));
        TOperandForm* pForm = dynamic_cast<TOperandForm*>(dialog.get());
        ASSERT_NE(pForm, nullptr);
        // One driver serves each run in a test, so it is cleared before the handler of this run
        // goes in. The handler refers to locals of this function, which live until Execute
        // returns.
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            // Only a dialog that has the first operand's edit is handed to onForm. Other boxes,
            // such as a refusal raised by OK, get 0, so onForm is not entered a second time for
            // them.
            if (box.className == "BORDLG" && GetDlgItem(hDlg, IDC_FORM_EDIT) != nullptr)
                return onForm(hDlg, *pForm);
            return 0;
        });
        dialog->Execute();
    }

    // Setting the text does not move the focus, so the EN_KILLFOCUS notice is sent by hand.
    // SendMessageA returns only after the form has handled it, and the masks can be read straight
    // afterwards.
    static void Leave(HWND hDlg, int row, const char* text)
    {
        const int id = IDC_FORM_EDIT + row;
        SetText(hDlg, id, text);
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
    }

    static Masks MasksOf(TOperandForm& form, int row)
    {
        // Reads the form's current table, where the narrowing shows, not the masks the block type
        // started with.
        return Masks{form.Table()[row].Allowed1, form.Table()[row].Allowed2};
    }

    // Runs the steps in one open form of the type.
    void RunSteps(int type, const std::vector<Step>& steps, PowerBlockData* pBlock = nullptr)
    {
        // Callers that need a prepared block pass one; for the others a fresh block of the type
        // will do.
        if (pBlock == nullptr)
            pBlock = NewBlock(type);
        Run(pBlock, [&](HWND hDlg, TOperandForm& form) {
            // The steps add up: the form stays open, and text typed by one step is still in its
            // row for the next. The order of a step list is therefore part of the test.
            for (const Step& s : steps) {
                SCOPED_TRACE(std::to_string(type) + ": row " + std::to_string(s.row) + " '" + s.text + "'");
                Leave(hDlg, s.row, s.text);
                EXPECT_EQ(MasksOf(form, s.checked), s.masks) << "row " << s.checked;
            }
            return IDCANCEL;
        });
    }

    // Declared as pointers so that blocks keep their address while more are added.
    std::vector<std::unique_ptr<PowerBlockData>> m_blocks;
    DialogDriver m_driver;
};

TEST_F(OperandFormTest, TypesTakeTheirFormsAndDialogNames)
{
    // Types 137 and 138 share one template and differ only in the factory, so the dialog name
    // alone could not tell addition from subtraction.
    const struct {
        int type;
        FormFactoryFn factory;
        const char* dialog;
    } rows[] = {{26, &CreateCompareForm, "DIALOG_2_3"},
                {27, &CreateAssignForm, "DIALOG_2_1"},
                {137, &CreateAddForm, "DIALOG_3_1"},
                {138, &CreateSubtractForm, "DIALOG_3_1"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        EXPECT_EQ(BlockTypeTable[r.type].FormFactory, r.factory);
        EXPECT_STREQ(BlockTypeTable[r.type].DialogName, r.dialog);
    }
}

TEST_F(OperandFormTest, AssignNarrowsEachSideToTheOther)
{
    // Row 0 is the target, row 1 the source. A Str target gives 0x0010007E, bits 1 to 6 and Ds but
    // not Dn; a Ds target gives 0x00180040, Str and both date types but no number. Menu and Call
    // admit nothing but their own type, bit 12 of the first mask and bit 62 - 32 = 30 of the
    // second.
    RunSteps(27, {
                     {0, "Int", 1, kScalarDnBool},
                     {0, "", 1, kAssignSaved},
                     {0, "Str", 1, Masks{0x0010007E, 0}},
                     {0, "Dn", 1, kNumDates},
                     {0, "Ds", 1, Masks{0x00180040, 0}},
                     {0, "Bool", 1, kSmallBool},
                     {0, "Menu", 1, Masks{1u << 12, 0}},
                     {0, "Nothing", 1, kAssignSaved},
                     {1, "Call", 0, Masks{0, 1u << (62 - 32)}},
                     {1, "'5", 0, kAssignSaved},
                     {1, "Perm", 0, kScalarDnBool},
                     {1, "Bool", 0, kSmallBool},
                     {1, "", 0, kAssignSaved},
                 });
}

// A Boolean target takes its source as a name or a text: a constant is
// refused, a Boolean variable stored; the row is back at a constant's
// representation afterwards.
TEST_F(OperandFormTest, AssignToBooleanStoresTheSourceAsAReference)
{
    PowerBlockData* pBlock = NewBlock(27);
    bool flag = false, refusedOpen = false;
    int representation = 0;
    std::vector<std::string> refusals;
    Run(pBlock, [&](HWND hDlg, TOperandForm& form) {
        // Type 27 is built by the assignment factory, so the form Run has already checked as a
        // TOperandForm can be cast on to TAssign.
        auto& assign = static_cast<TAssign&>(form);
        Leave(hDlg, 0, "Bool");
        flag = assign.BooleanTarget();
        Leave(hDlg, 1, "'1");
        Press(hDlg, IDOK);
        // The refusal must leave the form open, otherwise the second source could not be typed
        // into it. The box texts and the representation are read at this point, before the next
        // edit changes the row.
        refusedOpen = !Ended(hDlg);
        refusals = BoxTexts(m_driver);
        representation = form.Table()[1].FieldRepresentation;
        Leave(hDlg, 1, "Bool2");
        return IDOK;
    });
    EXPECT_TRUE(flag);
    EXPECT_TRUE(refusedOpen);
    EXPECT_EQ(refusals.size(), 1u);
    EXPECT_EQ(representation, 3);
    const VerifyField* table = GetBlockVerifyTable(27, nullptr, m_pProgram);
    // The slots are found through the table's field offsets, and each must refer to the variable
    // itself, not hold a constant.
    EXPECT_EQ(SlotSymbol(SlotAt(pBlock, table[0].FieldOffset)), Find("Bool", 53));
    EXPECT_EQ(SlotSymbol(SlotAt(pBlock, table[1].FieldOffset)), Find("Bool2", 53));

    // Another target clears the flag: the constant is stored as the target's type.
    bool cleared = true;
    // The same block is reopened while it still holds the two Boolean references, so both the flag
    // and the reference in the source row have to give way.
    Run(pBlock, [&](HWND hDlg, TOperandForm& form) {
        Leave(hDlg, 0, "Int");
        cleared = !static_cast<TAssign&>(form).BooleanTarget();
        Leave(hDlg, 1, "42");
        return IDOK;
    });
    EXPECT_TRUE(cleared);
    const SymbolRef* pSource = SlotAt(pBlock, table[1].FieldOffset);
    ASSERT_NE(SlotConstant(pSource), nullptr);
    EXPECT_EQ(pSource->ConstType, 3);
    int32_t value = 0;
    // The constant is copied out bytewise, which asks nothing of its alignment. Four bytes suit
    // type 3, the type just checked.
    std::memcpy(&value, SlotConstant(pSource), sizeof value);
    EXPECT_EQ(value, 42);
}

// A constant kept against a variable opens as that variable's type, and a
// member's type when the target names a member.
TEST_F(OperandFormTest, AssignOpensAConstantAsTheTypeOfItsTarget)
{
    // The member has type 2 and the plain variable type 3, so a source that took some fixed
    // integer type would fail one of the two rows.
    StructType* pRec = MakeStruct("Times", {{"Small", 2}});
    ASSERT_NE(Var("Rv", pRec->TypeNum), nullptr);
    const struct {
        const char* target;
        const char* constant;
        int type;
    } rows[] = {{"Int", "42", 3}, {"Rv.Small", "7", 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.target);
        PowerBlockData* pBlock = NewBlock(27);
        bool ended = false;
        Run(pBlock, [&](HWND hDlg, TOperandForm&) {
            // The edits are filled without a focus notice, so OK itself has to work out the type
            // of the constant from the target's name.
            SetText(hDlg, IDC_FORM_EDIT, r.target);
            SetText(hDlg, IDC_FORM_EDIT + 1, r.constant);
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            // A form that refused OK would stay open and keep Execute from returning. Cancelling
            // lets the test go on to the assertion below and fail there.
            if (!ended)
                Press(hDlg, IDCANCEL);
            return -1;
        });
        ASSERT_TRUE(ended);
        int typeAtSetup = 0;
        std::string shown;
        Run(pBlock, [&](HWND hDlg, TOperandForm& form) {
            // Read before anything is typed, so the type can only come from opening the form on
            // the stored block.
            typeAtSetup = form.Table()[1].ScalarType;
            shown = Text(hDlg, IDC_FORM_EDIT + 1);
            return IDCANCEL;
        });
        EXPECT_EQ(typeAtSetup, r.type);
        EXPECT_EQ(shown, r.constant);
    }
}

TEST_F(OperandFormTest, CompareAdmitsADatenumberOnlyAsTheFirstOperand)
{
    // The rule is one-sided. Dn in the first row lets the second be a number or Dn, while Dn in
    // the second row leaves only Dn for the first. An Int first operand accordingly admits numbers
    // alone, without bit 19.
    RunSteps(26, {
                     {0, "Dn", 1, kNumDn},
                     {0, "Int", 1, kNum},
                     {0, "Ds", 1, kStrDs},
                     {0, "", 1, kCompareSaved},
                     {1, "Dn", 0, kDn},
                     {1, "Perm", 0, kNumDn},
                     {1, "Str", 0, kStrDs},
                     {1, "Bool", 0, kCompareSaved},
                 });
}

// A pick matches as leaving the edit does: the picked target narrows the
// source at once.
TEST_F(OperandFormTest, PickedOperandNarrowsTheOtherRow)
{
    const struct {
        int type;
        int pick;
        const char* variable;
        int checked;
        Masks masks;
    } rows[] = {{27, 0, "Bool", 1, kSmallBool}, {26, 1, "Dn", 0, kDn}, {137, 2, "Ds", 0, kNumDs}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + " " + r.variable);
        // The form is opened here without Run, because this handler also has to answer the
        // variable picker, which Run would not pass on.
        std::unique_ptr<TDialog> dialog(
            BlockTypeTable[r.type].FormFactory(m_pProgram, NewBlock(r.type), &BlockTypeTable[r.type]));
        TOperandForm* pForm = dynamic_cast<TOperandForm*>(dialog.get());
        ASSERT_NE(pForm, nullptr);
        Masks after{};
        std::string written;
        bool picked = false;
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
            // The handler is entered again for the picker while the form's call is still inside
            // Press. The list control tells the two dialogs apart.
            if (GetDlgItem(hDlg, IDC_VAR_LIST) != nullptr) {
                picked = Select(hDlg, IDC_VAR_LIST, r.variable);
                return IDOK;
            }
            if (GetDlgItem(hDlg, IDC_FORM_EDIT) == nullptr)
                return 0;
            Press(hDlg, IDC_FORM_PICK + r.pick);
            written = Text(hDlg, IDC_FORM_EDIT + r.pick);
            // No focus notice has been sent, so masks that have changed by now were narrowed by
            // the pick itself.
            after = MasksOf(*pForm, r.checked);
            return IDCANCEL;
        });
        dialog->Execute();
        EXPECT_TRUE(picked);
        EXPECT_EQ(written, r.variable);
        EXPECT_EQ(after, r.masks);
    }
}

// Compare stores a constant as the type of what it is compared with.
TEST_F(OperandFormTest, CompareStoresTheConstantAsTheFirstOperandsType)
{
    PowerBlockData* pBlock = NewBlock(26);
    Run(pBlock, [&](HWND hDlg, TOperandForm&) {
        SetText(hDlg, IDC_FORM_EDIT, "Dn");
        // Fourteen digits could also be read as a plain number; that they end up as type 19 is due
        // to Dn in the first row.
        SetText(hDlg, IDC_FORM_EDIT + 1, "20240101120000");
        return IDOK;
    });
    const VerifyField* table = GetBlockVerifyTable(26, nullptr, m_pProgram);
    const SymbolRef* pWith = SlotAt(pBlock, table[1].FieldOffset);
    ASSERT_NE(SlotConstant(pWith), nullptr);
    EXPECT_EQ(pWith->ConstType, 19);
    EXPECT_EQ(SlotSymbol(SlotAt(pBlock, table[0].FieldOffset)), Find("Dn", 19));
}

// The arithmetic forms over a block's own table whose saved masks differ
// from every set the matching gives, so that a restore shows.
class ArithmeticFormTest : public OperandFormTest {
protected:
    // Equals kNumDates plus bit 6, the string type. None of the sets expected from the matching
    // has that bit, so a restored row cannot be mistaken for a narrowed one.
    static constexpr Masks kSaved{0x0018007E, 0};

    PowerBlockData* BlockWithOwnTable(int type)
    {
        PowerBlockData* pBlock = NewBlock(type);
        const VerifyField* table = GetBlockVerifyTable(type, nullptr, m_pProgram);
        // Copies one entry beyond the count, so that the entry closing the table comes along and
        // code walking the copy still finds its end. Working on a copy leaves the type's shared
        // table as it is.
        m_tables.emplace_back(table, table + CountVerifyFields(table) + 1);
        for (int r = 0; r < 3; ++r)
            m_tables.back()[static_cast<size_t>(r)].Allowed1 = kSaved.a1;
        // Points into the inner vector's own storage, which stays in place when m_tables grows and
        // its elements are moved. TearDown clears the pointer before the tables go.
        pBlock->Tab = m_tables.back().data();
        return pBlock;
    }

    std::vector<std::vector<VerifyField>> m_tables;
};

TEST_F(ArithmeticFormTest, AddAndSubtractMatchTheirThreeRows)
{
    // Rows 0 and 1 are the operands, row 2 the result. In the subtraction starting with Ds, a Ds
    // result makes the second operand a number, and an Int result makes it Ds: a date less a
    // number is a date, a date less a date is a number. In the addition of Int and Dn, the result
    // row stays at Dn even after Ds is typed into it.
    const struct {
        int type;
        std::vector<Step> steps;
    } runs[] = {
        // Add: a result alone; the second operand alone, bResPerm a number.
        {137, {{2, "Ds", 0, kNumDs}, {2, "Ds", 1, kNumDs}, {2, "", 0, kSaved}}},
        {137, {{1, "Dn", 0, kNum}, {1, "Dn", 2, kDn}, {1, "Perm", 0, kNumDates}, {1, "Perm", 2, kNumDates}}},
        {137, {{0, "Int", 1, kNumDates}, {1, "Dn", 2, kDn}, {2, "Ds", 2, kDn}}},
        {137, {{0, "Dn", 2, kDn}, {2, "Int", 1, kNum}, {0, "", 0, kNum}}},
        // Subtract: bResPerm alone in "Minus" restores the other two.
        {138, {{1, "Dn", 0, kDn}, {1, "Dn", 2, kNum}, {1, "Perm", 0, kSaved}, {1, "Perm", 2, kSaved}}},
        {138, {{1, "Dn", 0, kDn}, {2, "Int", 0, kDn}}},
        {138, {{0, "Ds", 1, kNumDs}, {2, "Ds", 1, kNum}, {2, "Int", 1, kDs}}},
        {138, {{2, "Dn", 0, kDn}, {2, "Dn", 1, kNum}, {2, "", 0, kSaved}}},
    };
    // Every run starts from a new block and a new copy of the table, so narrowing left by one list
    // of steps cannot reach the next.
    for (const auto& run : runs)
        RunSteps(run.type, run.steps, BlockWithOwnTable(run.type));
}

// OK decides the type of each operand: a date-time constant is a
// datestring, and the date rules carry it over. The operand rows take
// constants typed without their apostrophe; -1 is the table's own type.
TEST_F(ArithmeticFormTest, OkStoresDateConstantsAsDatestrings)
{
    // The result row can change how an operand is read. Two dates subtracted with no result named
    // are both type 20, but with Ds as the result the second becomes type 5, because only a number
    // taken from a date gives a date. In the plain cases the result row takes its variable's type,
    // 5 for Num and 3 for Int.
    const struct {
        int type;
        const char* a;
        const char* b;
        const char* r;
        std::vector<int> types;
    } cases[] = {
        {137, "20240101120000", "7", "", {20, -1, 20}},
        {137, "5", "20230101120000", "Ds", {-1, 20, 20}},
        {137, "5", "7", "Num", {-1, -1, 5}},
        {138, "20240101120000", "20230101120000", "", {20, 20, -1}},
        {138, "20240101120000", "20230101120000", "Ds", {20, 5, 20}},
        {138, "10", "4", "Int", {-1, -1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.a + " " + c.b + " " + c.r);
        const VerifyField* table = GetBlockVerifyTable(c.type, nullptr, m_pProgram);
        std::vector<int> expected = c.types;
        for (int r = 0; r < 3; ++r) {
            // Replaces each -1 by the type the regular table gives that row, so the expectation
            // follows the table instead of repeating its numbers.
            if (expected[static_cast<size_t>(r)] < 0)
                expected[static_cast<size_t>(r)] = table[r].ScalarType;
        }
        PowerBlockData* pBlock = NewBlock(c.type);
        std::vector<int> types;
        bool ended = false;
        Run(pBlock, [&](HWND hDlg, TOperandForm& form) {
            SetText(hDlg, IDC_FORM_EDIT + 0, c.a);
            SetText(hDlg, IDC_FORM_EDIT + 1, c.b);
            SetText(hDlg, IDC_FORM_EDIT + 2, c.r);
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            // The types are collected after OK but still inside the handler, while the form and
            // its table are certain to exist.
            for (int r = 0; r < 3; ++r)
                types.push_back(form.Table()[r].ScalarType);
            if (!ended)
                Press(hDlg, IDCANCEL);
            return -1;
        });
        EXPECT_TRUE(ended);
        // No case should raise a box. Reporting each text as a failure of its own shows the reason
        // when OK is refused.
        for (const std::string& text : BoxTexts(m_driver))
            ADD_FAILURE() << text;
        EXPECT_EQ(types, expected);
        // What was stored is of those types.
        for (int r = 0; r < 2; ++r) {
            // Only the two operands are looked at, since each case types constants there; the
            // result row is either a variable or empty. The form's types checked above and the
            // stored ConstType must agree.
            const SymbolRef* pSlot = SlotAt(pBlock, table[r].FieldOffset);
            EXPECT_NE(SlotConstant(pSlot), nullptr) << r;
            EXPECT_EQ(pSlot->ConstType, expected[static_cast<size_t>(r)]) << r;
        }
    }
}

// Separate only by name from the operand fixture, so that the pictures form a suite of their own.
class OperandFormScreenshotTest : public OperandFormTest {};

TEST_F(OperandFormScreenshotTest, OperandTemplatesScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // Three types cover the four forms, because subtraction uses the same template as addition.
    for (int type : {26, 27, 137}) {
        Run(NewBlock(type), [&](HWND hDlg, TOperandForm&) {
            SetText(hDlg, IDC_FORM_EDIT, "Int");
            // The picture is named after the template, and an empty return value means it was not
            // saved.
            EXPECT_FALSE(qvtest::SaveScreenshot(BlockTypeTable[type].DialogName, hDlg).empty());
            return IDCANCEL;
        });
    }
}

}  // namespace
