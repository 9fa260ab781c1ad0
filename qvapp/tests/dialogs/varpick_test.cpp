// The variable picker, driven by messages: its entries and filters, index
// texts, Delete and Setup refusals, double click, and the model's variable
// selection through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dialogs/genform.h"
#include "dialogs/setuptab.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "model/cvtype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/page.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Runs the variable picker as a modal dialog and checks what it lists, what it refuses and what it
// hands back. SetUp gives the program an integer, an array of five, a constant and a structure
// variable. A picker test fills a selection form with Filter and passes it to RunPicker, whose
// handler works the controls while Execute waits and then says how the dialog closes. Results are
// read from the code Execute returns, the choice left in the form, the entries copied from the
// list and the message boxes the driver recorded. Other tests call the setup table or an export
// directly.
class VarPickTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        m_pRec = MakeStruct("Rec", {{"n", 3}, {"s", 6}});
        Var("Scalar", 3);
        Var("Arr", 3, 5);
        Symbol* k = Var("Konst", 3);
        // Until this flag is set Konst is an ordinary integer. The flag gives it the [Constant]
        // column and keeps it out of a list made with representation 2.
        k->IsConst = 1;
        Var("Rv", m_pRec->TypeNum);
    }

    // Runs a picker over a selection form; the handler acts on the picker.
    // onOther answers the dialogs the picker opens.
    int RunPicker(TGenericForm& form, int representation, const std::function<int(HWND)>& onPicker,
                  DialogDriver& driver, const DialogDriver::Handler& onOther = nullptr)
    {
        // The handler must be in place before Execute, which returns only once the dialog has
        // closed. Its result tells the driver how to go on: a button ID closes the dialog with
        // that button, -1 says the dialog has already ended, and 0 means this handler gave no
        // answer, so one queued with Answer can apply.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == PICKER || box.caption == "Select Array Index")
                return onPicker(hDlg);
            return onOther ? onOther(hDlg, box) : 0;
        });
        TVarPick picker(m_pProgram, nullptr, "DIALOG_VAR", &form, 1, representation);
        return picker.Execute();
    }

    // Bit n of Allowed1 admits type n, so 1u << 3 admits type 3, the integers. WholeArray -1
    // leaves arrays out, 1 lists arrays alone and 2 lists both kinds. AddStructs 0 gives a
    // structure its @ entry only, -1 adds the structure itself, and 2 picks structures by the size
    // in StructNum. Allowed2 is cleared here, so a test that needs it must set it after this call.
    static void Filter(TGenericForm& form, uint32_t a1, int16_t addStructs, int16_t structNum, int16_t whole)
    {
        form.Allowed1 = a1;
        form.Allowed2 = 0;
        form.AddStructs = addStructs;
        form.StructNum = structNum;
        form.WholeArray = whole;
    }

    StructType* m_pRec = nullptr;
};

// An entry is the name and a space, a tab, [Constant] or nothing, and a second tab before the last
// column. Type 3 is allowed in all the rows, so the differences come from the array filter, the
// representation and AddStructs.
TEST_F(VarPickTest, EntriesFollowTheFilter)
{
    const struct {
        const char* what;
        int16_t whole;
        int representation;
        int16_t addStructs;
        std::vector<std::string> lines;
    } rows[] = {
        {"no arrays", -1, 0, 0, {"@Rv \t\t", "Konst \t[Constant]\t", "Scalar \t\t"}},
        {"only arrays", 1, 0, 0, {"Arr[5] \t\t"}},
        {"no constants", 2, 2, 0, {"@Rv \t\t", "Arr[5] \t\t", "Scalar \t\t"}},
        {"structures by size", 2, 0, 2, {"Rv \t\t"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        // StructNum is the byte size of Rec. It matters in the last row, where AddStructs 2 asks
        // for structures of that size: Rv is listed as a whole, and the integers and the @ entry
        // drop out although bit 3 is set.
        Filter(form, 1u << 3, row.addStructs, static_cast<int16_t>(GetStructureSize(m_pRec, m_pProgram)), row.whole);
        DialogDriver driver;
        std::vector<std::string> lines;
        RunPicker(form, row.representation, [&](HWND hDlg) {
            // The entries are copied while the dialog is open, since the list box is gone by the
            // time RunPicker returns.
            lines = Lines(hDlg, IDC_VAR_LIST);
            return IDCANCEL;
        }, driver);
        EXPECT_EQ(lines, row.lines);
    }
}

// Menu$loc is listed while Menu is the current page and is absent from the lists made on Main and
// Other, whereas the names without a page prefix appear on all three. Representation 2 keeps Konst
// out of the expected lines.
TEST_F(VarPickTest, PageLocalNamesOnlyOnTheirPage)
{
    Var("Menu$loc", 3, 0, 1, 1);
    const struct {
        const char* page;
        std::vector<std::string> lines;
    } rows[] = {
        {"Main", {"@Rv \t\t", "Scalar \t\t"}},
        {"Menu", {"@Rv \t\t", "Menu$loc \t\t", "Scalar \t\t"}},
        {"Other", {"@Rv \t\t", "Scalar \t\t"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        GoToPage(row.page);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        Filter(form, 1u << 3, 0, 0, -1);
        // The flag is set by hand to agree with the page just opened, 1 for Main and 0 for the
        // others, and this has to happen before the picker is built.
        m_pProgram->m_bOnMain = std::string(row.page) == "Main" ? 1 : 0;
        DialogDriver driver;
        std::vector<std::string> lines;
        RunPicker(form, 2, [&](HWND hDlg) {
            lines = Lines(hDlg, IDC_VAR_LIST);
            return IDCANCEL;
        }, driver);
        EXPECT_EQ(lines, row.lines);
    }
}

TEST_F(VarPickTest, SelectionDescribedWithArrayControls)
{
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    Filter(form, 1u << 3, 0, 0, 2);
    DialogDriver driver;
    RunPicker(form, 0, [&](HWND hDlg) {
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Arr["));
        EXPECT_EQ(Text(hDlg, IDC_VAR_NAME), "Arr");
        EXPECT_EQ(Text(hDlg, IDC_VAR_TYPE), "integer");
        // The size is given in bytes for the whole array: 5 elements of 4 bytes make 20.
        EXPECT_EQ(Text(hDlg, IDC_VAR_SIZE), "20");
        EXPECT_EQ(Text(hDlg, IDC_VAR_SCOPE), "Global");
        EXPECT_TRUE(Shown(hDlg, IDC_VAR_WHOLE_ARRAY));
        EXPECT_TRUE(Enabled(hDlg, IDC_VAR_RESIZE));
        // Going from the array to a scalar within one dialog shows that the array controls follow
        // each change of selection, not just the state at opening.
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Scalar"));
        EXPECT_FALSE(Shown(hDlg, IDC_VAR_WHOLE_ARRAY));
        EXPECT_FALSE(Enabled(hDlg, IDC_VAR_RESIZE));
        return IDCANCEL;
    }, driver);
}

// Indexes run from 1 to the element count, so for Arr[5] the texts 0 and 6 are refused and 5 is
// taken. A leading apostrophe before a number is dropped, which turns '3 into Arr[3]. A name is
// taken when it stands for an integer variable or member, as Scalar and Rv.n do, while Rv is a
// whole structure and is refused.
TEST_F(VarPickTest, IndexTexts)
{
    // A second structure variable whose name begins with Rv, so the Rv and Rv.n rows are looked up
    // beside a name that shares their prefix.
    Var("Rv2", m_pRec->TypeNum);
    const struct {
        const char* text;
        const char* chosen;  // null: refused
    } rows[] = {
        {"0", nullptr}, {"6", nullptr}, {"", nullptr}, {"'3", "Arr[3]"}, {"5", "Arr[5]"},
        {"Scalar", "Arr[Scalar]"}, {"Rv", nullptr}, {"Rv.n", "Arr[Rv.n]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        Filter(form, 1u << 3, 0, 0, 2);
        DialogDriver driver;
        bool ended = false;
        const int answer = RunPicker(form, 0, [&](HWND hDlg) {
            EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Arr["));
            // BM_SETCHECK changes the check mark without notifying the dialog, so the Press that
            // follows is what makes the picker enable the index field.
            SendDlgItemMessageA(hDlg, IDC_VAR_WHOLE_ARRAY, BM_SETCHECK, BST_UNCHECKED, 0);
            Press(hDlg, IDC_VAR_WHOLE_ARRAY);
            EXPECT_TRUE(Enabled(hDlg, IDC_VAR_INDEX_EDIT));
            SetText(hDlg, IDC_VAR_INDEX_EDIT, row.text);
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            // An accepted index has already closed the dialog, so there is no button left to
            // press. A refused one leaves it open, and Cancel is needed for Execute to return.
            return ended ? -1 : IDCANCEL;
        }, driver);
        if (row.chosen == nullptr) {
            EXPECT_FALSE(ended);
            EXPECT_EQ(answer, IDCANCEL);
            EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{"Invalid array index"});
        } else {
            EXPECT_TRUE(ended);
            EXPECT_EQ(answer, IDOK);
            char text[64];
            form.FormatChoice(text, sizeof text);
            EXPECT_STREQ(text, row.chosen);
        }
    }
}

TEST_F(VarPickTest, WholeArrayChosenWithoutIndex)
{
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    Filter(form, 1u << 3, 0, 0, 2);
    DialogDriver driver;
    const int answer = RunPicker(form, 0, [&](HWND hDlg) {
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Arr["));
        SendDlgItemMessageA(hDlg, IDC_VAR_WHOLE_ARRAY, BM_SETCHECK, BST_CHECKED, 0);
        Press(hDlg, IDC_VAR_WHOLE_ARRAY);
        EXPECT_FALSE(Enabled(hDlg, IDC_VAR_INDEX_EDIT));
        return IDOK;
    }, driver);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(form.pSymbol, Find("Arr", 3));
    // Element indexes start at 1, which leaves 0 free to mean the whole array.
    EXPECT_EQ(form.ArrayIndex, 0u);
}

TEST_F(VarPickTest, OkNeedsAVariableEntry)
{
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    Filter(form, 1u << 3, 0, 0, -1);
    DialogDriver driver;
    RunPicker(form, 0, [&](HWND hDlg) {
        // An index of -1 clears the selection of a single-selection list box, which gives the case
        // of OK with nothing chosen.
        SendDlgItemMessageA(hDlg, IDC_VAR_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        Press(hDlg, IDOK);
        // The second refusal is tried in the same run, because the first one must leave the picker
        // open. The order of the two expected texts follows from this.
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "@Rv"));
        Press(hDlg, IDOK);
        EXPECT_FALSE(Ended(hDlg));
        return IDCANCEL;
    }, driver);
    EXPECT_EQ(BoxTexts(driver),
              (std::vector<std::string>{"You must select a variable",
                                        "You can not select a structure member reference (@Variable); Double-click "
                                        "on it to see the structure members"}));
    EXPECT_EQ(form.pSymbol, nullptr) << "Cancel leaves the selection";
}

// Rvx begins with the letters of Rv, so removing entries by a bare prefix would take its lines as
// well. With AddStructs -1 each structure has two lines, and deleting Rv must take both Rv and @Rv
// while Rvx and @Rvx stay.
TEST_F(VarPickTest, DeleteRemovesOnlyItsOwnMemberEntries)
{
    Var("Rvx", m_pRec->TypeNum);
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    Filter(form, 1u << 3, -1, 0, -1);
    DialogDriver driver;
    std::vector<std::string> before, after;
    RunPicker(form, 0, [&](HWND hDlg) {
        before = Lines(hDlg, IDC_VAR_LIST);
        // Select matches the beginning of an entry. The trailing space ends the name, so this
        // cannot land on Rvx.
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Rv "));
        // The answer is queued first because the confirmation opens and closes inside the Press
        // below.
        driver.Answer(IDOK);
        Press(hDlg, IDC_VAR_DELETE);
        after = Lines(hDlg, IDC_VAR_LIST);
        return IDCANCEL;
    }, driver);
    EXPECT_EQ(before, (std::vector<std::string>{"@Rv \t\t", "@Rvx \t\t", "Konst \t[Constant]\t", "Rv \t\t",
                                                "Rvx \t\t", "Scalar \t\t"}));
    EXPECT_EQ(after, (std::vector<std::string>{"@Rvx \t\t", "Konst \t[Constant]\t", "Rvx \t\t", "Scalar \t\t"}));
    EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{"Delete Rv ?"});
    EXPECT_EQ(Find("Rv", m_pRec->TypeNum), nullptr);
    EXPECT_NE(Find("Rvx", m_pRec->TypeNum), nullptr);
}

// A refusal comes in place of the question "Delete ... ?", so each row expects one box and queues
// no answer. The variables are shared by all the rows, which works because none of them is
// deleted.
TEST_F(VarPickTest, DeleteRefusals)
{
    Symbol* used = Var("Used", 3);
    // The count is raised by hand, without a real reference to the variable. It must still be 1 at
    // the end, so a refused delete may not touch it.
    used->RefCnt = 1;
    Symbol* system = Var("Sys", 3);
    system->CanDelete = 0;
    const struct {
        const char* entry;
        std::string text;
    } rows[] = {
        {"Konst", "Cannot delete constants."},
        {"Used", GetModelMessage(ZEL_E_IN_USE)},
        {"Sys", GetModelMessage(ZEL_E_CANT_DELETE)},
        {"@Rv", "Structure members may not be deleted"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        Filter(form, 1u << 3, 0, 0, -1);
        DialogDriver driver;
        RunPicker(form, 0, [&](HWND hDlg) {
            EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, row.entry));
            Press(hDlg, IDC_VAR_DELETE);
            return IDCANCEL;
        }, driver);
        EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{row.text});
    }
    EXPECT_NE(Find("Used", 3), nullptr) << "a variable still referenced stays";
    EXPECT_EQ(used->RefCnt, 1);
}

// The filter has to let in all five entries at once: AddStructs -1 lists both Rv and @Rv, and
// WholeArray 2 lists the array beside the single variables. As entries are matched from their
// first character, Delay does not find ErrDelay.
TEST_F(VarPickTest, SetupRefusals)
{
    Var("Delay", 48);
    Var("ErrDelay", 49);
    const struct {
        const char* entry;
        const char* text;
    } rows[] = {
        {"Delay", "This variable cannot be setup. \n Use SetDelay powerblock !"},
        {"ErrDelay", "This variable cannot be setup. \n Use SetErrDelay powerblock !"},
        {"Arr", "You can not set up an array or a member of an array"},
        {"Rv", "You can not set up this structure.  If the same variable name exists with a preceding '@', "
               "double-click on it to set up the structure members"},
        {"@Rv", "To set up structure members, double-click on the selected item"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        Filter(form, (1u << 3), -1, 0, 2);
        // This must come after Filter, which clears the field. Bit n here stands for type 32 + n,
        // so types 48 and 49 are bits 16 and 17.
        form.Allowed2 = (1u << (48 - 32)) | (1u << (49 - 32));
        DialogDriver driver;
        RunPicker(form, 0, [&](HWND hDlg) {
            EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, row.entry));
            Press(hDlg, IDC_VAR_SETUP);
            return IDCANCEL;
        }, driver);
        EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{row.text});
    }
}

TEST_F(VarPickTest, DoubleClickOffTheMainWindowChoosesWithOk)
{
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    Filter(form, 1u << 3, 0, 0, -1);
    DialogDriver driver;
    const int answer = RunPicker(form, 0, [&](HWND hDlg) {
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Scalar"));
        // On a plain variable the double click does the work of OK: the picker ends by itself and
        // the form holds the symbol, so no button is pressed here.
        DoubleClick(hDlg, IDC_VAR_LIST);
        return Ended(hDlg) ? -1 : IDCANCEL;
    }, driver);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(form.pSymbol, Find("Scalar", 3));
}

TEST_F(VarPickTest, SelectVariableExportRunsThePicker)
{
    // The owner window is created without WS_VISIBLE and so never shows. It must live until the
    // export returns, because the picker is modal to it.
    HWND hParent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DialogDriver driver;
    std::string preselected;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        EXPECT_EQ(box.caption, PICKER);
        preselected = SelectedText(hDlg, IDC_VAR_LIST);
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Arr["));
        // The index is typed without touching the whole-array box, and OK then yields the single
        // element Arr[2].
        SetText(hDlg, IDC_VAR_INDEX_EDIT, "2");
        return IDOK;
    });
    const ZelHandleType h = ZelSelectVariable("Scalar", -1, 1 << 3, 0, hParent);
    DestroyWindow(hParent);
    EXPECT_EQ(preselected, "Scalar \t\t");
    // The export returns a handle to a symbol reference, not to the symbol, because the choice
    // includes the index. Resolving it therefore needs the SymbolRef kind.
    SymbolRef* ref = static_cast<SymbolRef*>(ResolveHandle(h, ZelHandleKind::SymbolRef));
    ASSERT_NE(ref, nullptr);
    char text[64];
    FormatSymbolRef(text, sizeof text, ref, m_pProgram);
    EXPECT_STREQ(text, "Arr[2]");
}

}  // namespace

namespace {

TEST_F(VarPickTest, AddSelectsTheNewVariable)
{
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    Filter(form, 1u << 3, 0, 0, -1);
    DialogDriver driver;
    std::string selected;
    RunPicker(form, 0, [&](HWND hDlg) {
        Press(hDlg, IDC_VAR_ADD);
        selected = SelectedText(hDlg, IDC_VAR_LIST);
        return IDCANCEL;
    }, driver, [&](HWND hMake, const BoxRecord& box) {
        if (box.caption != "Create Variable")
            return 0;
        // The create dialog offers just the types the picker's filter admits. Bit 3 is the only
        // one set, so integer is the only line and no type has to be chosen.
        EXPECT_EQ(Lines(hMake, IDC_MAKE_TYPES), std::vector<std::string>{"integer"});
        SetText(hMake, IDC_MAKE_NAME, "Fresh");
        return IDOK;
    });
    EXPECT_EQ(selected, "Fresh \t\t");
    EXPECT_NE(Find("Fresh", 3), nullptr);
}

// The allowed types decide the refusal: bit 2 of the second word is type 34 and bit 11 is type 43.
// Either one stops Add before a create dialog opens, even though integers are allowed too.
TEST_F(VarPickTest, AddRefusedForBlocksAndVerificationPages)
{
    const struct {
        uint32_t allowed2;
        const char* text;
    } rows[] = {
        {1u << 2, "To add a PowerBlock, close windows and choose 'Add' from the PowerBlock Menu"},
        {1u << 11, "Use Define|Verification Blocks to create a new Verification Block"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        Filter(form, 1u << 3, 0, 0, -1);
        // Set after Filter, which would otherwise reset it to 0 and let Add go ahead.
        form.Allowed2 = row.allowed2;
        DialogDriver driver;
        RunPicker(form, 0, [&](HWND hDlg) {
            Press(hDlg, IDC_VAR_ADD);
            return IDCANCEL;
        }, driver);
        EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{row.text});
    }
}

TEST_F(VarPickTest, RenameKeepsItsDialogOpenUntilTheNameIsFree)
{
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    Filter(form, 1u << 3, 0, 0, -1);
    DialogDriver driver;
    std::vector<std::string> lines;
    RunPicker(form, 0, [&](HWND hDlg) {
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Scalar"));
        Press(hDlg, IDC_VAR_RENAME);
        lines = Lines(hDlg, IDC_VAR_LIST);
        EXPECT_EQ(SelectedText(hDlg, IDC_VAR_LIST), "Scalar2 \t\t");
        return IDCANCEL;
    }, driver, [&](HWND hName, const BoxRecord& box) {
        if (box.caption != "Renaming Scalar.")
            return 0;
        EXPECT_EQ(Text(hName, IDC_STRUCT_NAME), "");
        // The order matters. Konst is taken, so its OK shows the message and keeps the dialog open
        // for a second try; Scalar2 is free and closes it.
        for (const char* name : {"Konst", "Scalar2"}) {
            SetText(hName, IDC_STRUCT_NAME, name);
            Press(hName, IDOK);
        }
        // The second OK has already ended the dialog, so the driver has nothing to press.
        return -1;
    });
    EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{GetModelMessage(ZEL_E_NAME_IN_USE)});
    EXPECT_EQ(lines, (std::vector<std::string>{"@Rv \t\t", "Konst \t[Constant]\t", "Scalar2 \t\t"}));
    EXPECT_EQ(Find("Scalar", 3), nullptr);
    EXPECT_NE(Find("Scalar2", 3), nullptr);
}

TEST_F(VarPickTest, SetupTableByType)
{
    const struct {
        int type;
        const char* templateName;
        const char* helpWord;
        int bytes;
    } rows[] = {
        {11, "QR_VCE_ENTDIG_PARM", "EntryParm", 4},
        {25, "QR_VCE_ENTDIG_PARM", "MenuParm", 4},
        {23, "QR_VCE_VCEMNU_KPARM", "MenuKParm", 4},
        {12, "DIALOG_MENUPARMS_NA2", "MenuParms", 24},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const SetupRow* setup = FindSetupRow(row.type);
        ASSERT_NE(setup, nullptr);
        EXPECT_STREQ(setup->templateName, row.templateName);
        EXPECT_STREQ(setup->helpWord, row.helpWord);
        EXPECT_EQ(setup->valueBytes, row.bytes);
    }
    // A new bMenuParms value gets the initial values of its row.
    Symbol scratch{};
    // A zeroed local Symbol with just its type set is enough for this, and the program's own
    // variables are not involved.
    scratch.Type = 12;
    ASSERT_TRUE(GiveSetupValue(&scratch, *FindSetupRow(12)));
    const char* v = static_cast<const char*>(scratch.Variable);
    int16_t retries = 0;
    int32_t timeout = 0;
    // The fields are copied out with memcpy because the value is a packed byte block: the
    // four-byte timeout sits at offset 6, which is not a multiple of 4.
    std::memcpy(&retries, v + 2, 2);
    std::memcpy(&timeout, v + 6, 4);
    EXPECT_EQ(retries, 3);
    EXPECT_EQ(timeout, 4000);
    // The local Symbol goes away by itself, but the value GiveSetupValue attached to it has to be
    // released explicitly.
    FreeSymbolValue(&scratch, m_pProgram);
}

// An editor that is not built says so and gives the variable no value.
TEST_F(VarPickTest, SetupOfAnEditorRowChangesNothing)
{
    Symbol* p = Var("Entry", 11);
    // The row is copied so that the changed editor name stays local and the table keeps its own
    // entry for type 11.
    SetupRow row = *FindSetupRow(11);
    row.editor = "TNotBuilt";
    DialogDriver driver;
    EXPECT_EQ(RunSetupEditor(m_pProgram, nullptr, row, p, p->Name), IDCANCEL);
    // ASSERT stops the test here when the count is wrong, since Records()[0] below must not be
    // read from an empty list.
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "The set-up editor TNotBuilt is not available in this version.");
    EXPECT_EQ(p->Variable, nullptr);
}

}  // namespace

namespace {

// A page parameter deleted or renamed in the picker goes with its page's table.
TEST_F(VarPickTest, PageParameterFollowsDeleteAndRename)
{
    ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
    // Sub must be the current page, because names with its prefix are left out of the picker on
    // other pages.
    ZelActivatePage(ZelFindPage("Sub"));
    // The fourth argument is 2 for both variables, which enters them in the page's parameter
    // table; the count of 2 below confirms it.
    ASSERT_EQ(ZelAddVariable("Sub$p", 3, 1, 2, 1, 0), 0);
    ASSERT_EQ(ZelAddVariable("Sub$gone", 3, 1, 2, 1, 0), 0);
    PageParmEdit edit{};
    InitPageParmEdit(&edit, Find("Sub", TYPE_PAGE));
    ASSERT_EQ(CountPageParameters(&edit), 2);

    TGenericForm form(m_pProgram, nullptr, "FAKE");
    Filter(form, 1u << 3, 0, 0, -1);
    DialogDriver driver;
    std::vector<std::string> lines;
    RunPicker(form, 0, [&](HWND hDlg) {
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Sub$gone"));
        // This answers the delete confirmation, which the second handler passes over by returning
        // 0. The rename dialog is matched by its caption instead.
        driver.Answer(IDOK);
        Press(hDlg, IDC_VAR_DELETE);
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Sub$p"));
        Press(hDlg, IDC_VAR_RENAME);
        lines = Lines(hDlg, IDC_VAR_LIST);
        return IDCANCEL;
    }, driver, [&](HWND hName, const BoxRecord& box) {
        if (box.caption != "Renaming Sub$p.")
            return 0;
        // The name is typed without the page prefix. The variable becomes Sub$q, while the page's
        // table holds plain q.
        SetText(hName, IDC_STRUCT_NAME, "q");
        return IDOK;
    });
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Sub$q \t\t[Parameter]"), lines.end());
    // The table is read again from the page, so the count and the name reflect what the picker
    // did: of p and gone, one entry named q remains.
    InitPageParmEdit(&edit, Find("Sub", TYPE_PAGE));
    ASSERT_EQ(CountPageParameters(&edit), 1);
    EXPECT_STREQ(edit.table[0].Name, "q");
    EXPECT_NE(Find("Sub$q", 3), nullptr);
}

}  // namespace
