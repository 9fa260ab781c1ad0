// The structure member chooser over the picker, and copy and paste of
// variables and structures through the conflict dialog.
#include <gtest/gtest.h>

#include <owl/window.h>

#include <memory>

#include "clipboard/cutpaste.h"
#include "dialogs/genform.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "model/cvtype.h"
#include "model/handles.h"
#include "model/state.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// The box shown when OK is pressed on a line that stands for a structure instead of a plain
// member. The text is compared whole, so it has to match the dialog's wording character for
// character.
const char MEMBER_ENTRY[] =
    "You can not select a structure member reference (@Variable); Double-click on it to see the structure members";

// Drives the picker and the member choosers it opens over a small nested type: Outer holds x and
// info, and info is of type Inner with code and flag. Tests fill a form, run the picker through
// RunPicker with a handler that tells the dialogs apart by caption, and then read the choice back
// from the form.
class StructMemTest : public VarDialogTest {
protected:
    // The base has to come first, since it makes the program that both structures and the variable
    // are added to.
    void SetUp() override
    {
        VarDialogTest::SetUp();
        m_pInner = MakeStruct("Inner", {{"code", 3}, {"flag", 2}});
        m_pOuter = MakeStruct("Outer", {{"x", 3}});
        // A member of the inner structure's type.
        StructMember* info = NewStructMember("info", m_pInner->TypeNum, 1, m_pOuter);
        // Position 1 puts info behind x, which MakeStruct inserted at 0.
        InsertMemberAt(1, &m_pOuter->FstMem, info);
        // The type mask is kept in two 32-bit halves, while AddTypeToMask works on one 64-bit
        // value. The halves are joined with Allowed2 on top, the inner type is added, and the
        // result is split again. MakeStruct could not do this, as info was not among its members.
        uint64_t masks = (static_cast<uint64_t>(m_pOuter->Allowed2) << 32) | m_pOuter->Allowed1;
        AddTypeToMask(&masks, m_pInner->TypeNum, m_pProgram);
        m_pOuter->Allowed1 = static_cast<uint32_t>(masks) | (1u << 3);
        m_pOuter->Allowed2 = static_cast<uint32_t>(masks >> 32);
        m_pVar = Var("var", m_pOuter->TypeNum, 3);
    }

    // Accepts the types 2 and 3 only, which are those of flag, code and x. With AddStructs at 0 a
    // structure variable is of use for the members inside it.
    static void Filter(TGenericForm& form)
    {
        form.Allowed1 = (1u << 2) | (1u << 3);
        form.Allowed2 = 0;
        form.AddStructs = 0;
        form.WholeArray = 2;
    }

    // The handler is set before Execute because the picker is modal: everything the test does to
    // it happens inside that call. The choice is left in the caller's form, which outlives the
    // picker.
    int RunPicker(TWindow* parent, TGenericForm& form, DialogDriver& driver,
                  const std::function<int(HWND, const BoxRecord&)>& handler)
    {
        driver.OnDialog(handler);
        TVarPick picker(m_pProgram, parent, "DIALOG_VAR", &form, 1, 0);
        return picker.Execute();
    }

    StructType* m_pInner = nullptr;
    StructType* m_pOuter = nullptr;
    Symbol* m_pVar = nullptr;
};

// Starts from a form that already names var[2].info.code, checks that each dialog opens on its
// part of it, and confirms at the second level. The same reference must come out again.
TEST_F(StructMemTest, ReferencePreselectsBothLevelsAndLevelTwoChooses)
{
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    Filter(form);
    SymbolRef ref{};
    ParseSymbolRef("var[2].info.code", &ref, AllTypesFilter(), nullptr, m_pProgram);
    ASSERT_NE(ref.SymbolPtr, 0u);
    form.pSymbol = m_pVar;
    form.Member = ref.StructMemNum;
    form.Member2 = ref.Struct2MemNum;
    form.SetIndex(ref.ArrayIndex);
    // The form has been given the index by now, so it is cleared here and the release below deals
    // with the other parts of the reference only.
    ref.ArrayIndex = 0;
    ReleaseSymbolRefParts(&ref);

    DialogDriver driver;
    std::string pickerSelection, level1, level2, caption2;
    std::vector<std::string> level1Lines;
    // DoubleClick sends its message and waits, so the next dialog runs inside the call and this
    // handler is entered again before the outer call returns. The calls nest as picker, first
    // chooser, second chooser, and unwind in reverse.
    const int answer = RunPicker(nullptr, form, driver, [&](HWND hDlg, const BoxRecord& box) {
        if (box.caption == "Select Next Block") {
            pickerSelection = SelectedText(hDlg, IDC_VAR_LIST);
            EXPECT_EQ(Text(hDlg, IDC_VAR_INDEX_EDIT), "'2") << "a constant index is shown as a constant";
            DoubleClick(hDlg, IDC_VAR_LIST);
            // A choice made deeper down ends this dialog too, which leaves nothing to answer. Were
            // it still open, it would be cancelled and the IDOK expected below would not come.
            return Ended(hDlg) ? -1 : IDCANCEL;
        }
        if (box.caption == "Choose StructMember / var") {
            level1 = SelectedText(hDlg, IDC_MEM_LIST);
            level1Lines = Lines(hDlg, IDC_MEM_LIST);
            Press(hDlg, IDOK);  // an "@" entry is no choice by itself
            DoubleClick(hDlg, IDC_MEM_LIST);
            return Ended(hDlg) ? -1 : IDCANCEL;
        }
        if (box.caption == "Choose StructMember / var.info") {
            caption2 = box.caption;
            level2 = SelectedText(hDlg, IDC_MEM_LIST);
            // The line is taken as preselected, without a click, so a wrong preselection would
            // also show in the formatted text at the end.
            return IDOK;
        }
        return 0;
    });
    // The line gives the element count 3, not the chosen index 2, and "@" marks a variable with
    // members to open.
    EXPECT_EQ(pickerSelection, "@var[3] \t\t");
    EXPECT_EQ(level1, "@info");
    EXPECT_EQ(level2, "code");
    EXPECT_EQ(caption2, "Choose StructMember / var.info");
    // One box and no more: the OK on "@info" was refused, while the double click on the same line
    // opened the next level.
    EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{MEMBER_ENTRY});
    EXPECT_EQ(answer, IDOK);
    char text[64];
    form.FormatChoice(text, sizeof text);
    EXPECT_STREQ(text, "var[2].info.code");
}

// Picks the member of type 40 in a variable that is no array and checks that the whole structure's
// value, not just the member, is there and zero.
TEST_F(StructMemTest, SqlInfoMemberGivesTheVariableAZeroedValue)
{
    StructType* q = MakeStruct("Q", {{"k", 3}, {"sql", 40}});
    Symbol* qv = Var("qv", q->TypeNum);
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    // Every type bit but bit 0 is set, so the filter does not hide the member.
    form.Allowed1 = 0xFFFFFFFEu;
    form.Allowed2 = 0xFFFFFFFFu;
    form.AddStructs = 0;
    form.WholeArray = 2;
    DialogDriver driver;
    std::vector<std::string> members;
    const int answer = RunPicker(nullptr, form, driver, [&](HWND hDlg, const BoxRecord& box) {
        if (box.caption == "Select Next Block") {
            EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "@qv"));
            DoubleClick(hDlg, IDC_VAR_LIST);
            return Ended(hDlg) ? -1 : IDCANCEL;
        }
        if (box.caption == "Choose StructMember / qv") {
            members = Lines(hDlg, IDC_MEM_LIST);
            // An exact search from the top, as a prefix search could stop at a longer name. If
            // "sql" were missing, LB_ERR would clear the selection, and the check of the collected
            // lines below would tell why.
            SendDlgItemMessageA(hDlg, IDC_MEM_LIST, LB_SETCURSEL,
                                SendDlgItemMessageA(hDlg, IDC_MEM_LIST, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>("sql")),
                                0);
            return IDOK;
        }
        return 0;
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_NE(std::find(members.begin(), members.end(), "sql"), members.end());
    // The bytes are read next, so a null value has to stop the test here.
    ASSERT_NE(qv->Variable, nullptr);
    const int size = GetStructureSize(q, m_pProgram);
    const char* bytes = static_cast<const char*>(qv->Variable);
    EXPECT_TRUE(std::all_of(bytes, bytes + size, [](char c) { return c == 0; }));
    EXPECT_EQ(form.pSymbol, qv);
    EXPECT_EQ(form.Member, FindMemberNumber(q->TypeNum, "sql", m_pProgram));
}

// Gives the picker a parent with the same window handle as the program's m_hWnd; the other pickers
// in these tests have no parent. Double-clicking an element of an array must then bring up the
// refusal.
TEST_F(StructMemTest, ArrayMemberRefusedInManagementMode)
{
    HWND hMain = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    m_pProgram->m_hWnd = hMain;
    {
        // The wrapper lives in an inner block, so it is gone before the window it wraps is
        // destroyed.
        std::unique_ptr<TWindow> main(new TWindow(hMain));
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        Filter(form);
        DialogDriver driver;
        RunPicker(main.get(), form, driver, [&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Select Next Block")
                return 0;
            EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "@var"));
            SetText(hDlg, IDC_VAR_INDEX_EDIT, "1");
            DoubleClick(hDlg, IDC_VAR_LIST);
            // Cancelled whatever the double click did; the test is about the message alone.
            return IDCANCEL;
        });
        EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{"You can not set up an array or a member of an array"});
    }
    // Cleared before the window goes, so the program does not keep a dead handle into the base's
    // teardown.
    m_pProgram->m_hWnd = nullptr;
    DestroyWindow(hMain);
}

// Copy and paste between two programs, through the conflict dialog.
class DialogClipboardTest : public VarDialogTest {
protected:
    // The current program is set back after the second one is made, so tests begin in m_pProgram.
    // The clipboard is emptied because its content would otherwise carry over from an earlier
    // test.
    void SetUp() override
    {
        VarDialogTest::SetUp();
        m_pOther = new TProgram(nullptr, nullptr, g_Model.pModelModule, false);
        SetCurrentProgram(m_pProgram);
        ZelEmptyClipboard();
    }
    void TearDown() override
    {
        ZelEmptyClipboard();
        // The tests leave m_pOther current, so another program has to take its place before it is
        // deleted.
        SetCurrentProgram(m_pProgram);
        delete m_pOther;
        VarDialogTest::TearDown();
    }

    // A handler that renames the one conflict and ends with Done.
    static int RenameConflict(HWND hDlg, const char* name)
    {
        // The name must be in the field before command 301 is sent, which acts on what the field
        // holds.
        SetDlgItemTextA(hDlg, 103, name);
        Press(hDlg, 301);
        return IDOK;
    }

    TProgram* m_pOther = nullptr;
};

// Count is copied in one program and pasted into another that has a Count of its own. The two
// differ in type, 3 against 6, and still conflict by name.
TEST_F(DialogClipboardTest, VariableCopiedAndPastedUnderANewName)
{
    Var("Count", 3);
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    form.Allowed1 = 1u << 3;
    form.WholeArray = -1;
    {
        DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Select Next Block")
                return 0;
            EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Count"));
            Press(hDlg, IDC_VAR_COPY);
            // The copy is done by the button, so cancelling the picker does not take it back.
            return IDCANCEL;
        });
        TVarPick picker(m_pProgram, nullptr, "DIALOG_VAR", &form, 1, 0);
        picker.Execute();
        // One record means the picker alone came up, with no message box from the copy.
        EXPECT_TRUE(driver.Records().size() == 1u);
    }
    SetCurrentProgram(m_pOther);
    Symbol record;
    InitSymbol(&record, "Count", 1, 6, 1, 0, 0, 0, 0);
    ASSERT_NE(AddSymbolNode(&record, 6, 1, m_pOther, nullptr), nullptr);
    DialogDriver driver;
    std::vector<std::string> lines;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption == "Name Conflicts")
            return RenameConflict(hDlg, "Count2");
        if (box.caption != "Select Next Block")
            return 0;
        Press(hDlg, IDC_VAR_PASTE);
        // The paste and its conflict dialog are over when Press returns, so the list can be read
        // at once.
        lines = Lines(hDlg, IDC_VAR_LIST);
        return IDCANCEL;
    });
    TVarPick picker(m_pOther, nullptr, "DIALOG_VAR", &form, 1, 0);
    picker.Execute();
    // The program's own Count is missing here because the form accepts type 3 only.
    EXPECT_EQ(lines, std::vector<std::string>{"Count2 \t\t"});
    EXPECT_NE(FindSymbol("Count2", 3, m_pOther), nullptr);
}

// The same path for a type: Rec with member n is pasted beside another Rec whose member is called
// other, so the member name tells which of the two arrived as Rec2.
TEST_F(DialogClipboardTest, StructureCopiedAndPastedUnderANewName)
{
    MakeStruct("Rec", {{"n", 3}});
    {
        DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Edit Structures")
                return 0;
            EXPECT_TRUE(Select(hDlg, IDC_STRUCT_LIST, "Rec"));
            Press(hDlg, IDC_VAR_COPY);
            return IDOK;
        });
        ZelDefineStructureCommand();
    }
    SetCurrentProgram(m_pOther);
    StructType* own = NewStructureType("Rec", 0, 0, m_pOther, 0);
    InsertMemberAt(0, &own->FstMem, NewStructMember("other", 2, 1, own));
    DialogDriver driver;
    std::vector<std::string> lines;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption == "Name Conflicts")
            return RenameConflict(hDlg, "Rec2");
        if (box.caption != "Edit Structures")
            return 0;
        Press(hDlg, IDC_VAR_PASTE);
        lines = Lines(hDlg, IDC_STRUCT_LIST);
        return IDOK;
    });
    ZelDefineStructureCommand();
    EXPECT_EQ(lines, (std::vector<std::string>{"Rec", "Rec2"}));
    StructType* pasted = FindStructTypeByName("Rec2", m_pOther);
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted->FstMem, nullptr);
    EXPECT_STREQ(pasted->FstMem->Name, "n");
}

// Nothing is copied beforehand, so the paste meets the clipboard that SetUp emptied and is
// answered with a message.
TEST_F(DialogClipboardTest, PasteOfTheWrongKindRefused)
{
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Edit Structures")
            return 0;
        Press(hDlg, IDC_VAR_PASTE);
        return IDOK;
    });
    ZelDefineStructureCommand();
    EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{"The Clipboard Is Empty!"});
}

}  // namespace
