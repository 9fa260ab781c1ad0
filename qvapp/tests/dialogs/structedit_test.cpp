// The structure editor behind the structure command, driven by messages.
#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/vardlgids.h"
#include "model/alloc.h"
#include "model/errors.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// The answers are the reverse of the usual ones: YES gives the edit up and NO goes ahead. Tests
// that want a change to happen therefore answer IDNO.
const char QUESTION[] =
    "Warning: editing this structure will erase any setup information for variables of this type; Choose YES to "
    "cancel the operation";

// The tests differ only in what they do in the list and in the fields dialog. Run routes both, and
// the naming dialogs between them, by caption.
class StructEditTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as MakeStruct adds the structure to the program it sets
        // up.
        VarDialogTest::SetUp();
        // Type 3 is listed as integer and type 6 as *STRING, so the fields dialog starts with
        // "001: n integer 1" and "002: s *STRING 10".
        m_pRec = MakeStruct("Rec", {{"n", 3}, {"s", 6}});
    }

    // Runs the structure command; onList acts on "Edit Structures", onFields
    // on each "Edit Structure Fields" and returns its button.
    void Run(DialogDriver& driver, const std::function<void(HWND)>& onList,
             const std::function<int(HWND)>& onFields, const char* newName = nullptr)
    {
        // One callback serves nested dialogs. While onList is still running, a button it presses
        // can open the naming or fields dialog, which comes back through here before the press
        // returns.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == "Edit Structures") {
                onList(hDlg);
                return IDOK;
            }
            // Adding and renaming both take newName, so one Run can supply only one name. A test
            // that passes none submits an empty name.
            if (box.caption == "Enter Structure Name" || box.caption.rfind("Renaming ", 0) == 0) {
                SetText(hDlg, IDC_STRUCT_NAME, newName != nullptr ? newName : "");
                return IDOK;
            }
            if (box.caption.rfind("Edit Structure Fields / ", 0) == 0)
                return onFields(hDlg);
            // Message boxes are not handled here; the tests set their replies through
            // driver.Answer.
            return 0;
        });
        ZelDefineStructureCommand();
    }

    // The structure belongs to the program, so this pointer must not be used once a test has
    // deleted Rec.
    StructType* m_pRec = nullptr;
};

TEST_F(StructEditTest, NewStructureLeftWithoutFieldsIsDeletedOnYes)
{
    DialogDriver driver;
    std::vector<std::string> lines;
    Run(driver, [&](HWND hDlg) {
        // The answer must be set before the press, because the naming dialog, the fields dialog
        // and the question all come and go inside it.
        driver.Answer(IDYES);
        Press(hDlg, IDC_VAR_ADD);
        lines = Lines(hDlg, IDC_STRUCT_LIST);
    }, [&](HWND) { return IDOK; }, "Point");
    EXPECT_EQ(lines, std::vector<std::string>{"Rec"});
    EXPECT_EQ(FindStructTypeByName("Point", m_pProgram), nullptr);
    EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{
                                    "You can not have a structure which has no fields. Do you want to delete: Point ?"});
}

TEST_F(StructEditTest, AddAfterInAnEmptyStructure)
{
    DialogDriver driver;
    std::vector<std::string> fields;
    Run(driver, [&](HWND hDlg) { Press(hDlg, IDC_VAR_ADD); }, [&](HWND hDlg) {
        SetText(hDlg, IDC_STRUCT_FIELD_NAME, "first");
        // A new field starts as boolean, whose size cannot be edited. That is why the added line
        // ends in size 1 although no size was entered.
        EXPECT_EQ(SelectedText(hDlg, IDC_STRUCT_FIELD_TYPES), "boolean");
        EXPECT_FALSE(Enabled(hDlg, IDC_STRUCT_FIELD_SIZE));
        Press(hDlg, IDC_STRUCT_ADD_AFTER);
        // The name is cleared after a successful add, so the next field needs a new one.
        EXPECT_EQ(Text(hDlg, IDC_STRUCT_FIELD_NAME), "");
        fields = Lines(hDlg, IDC_STRUCT_FIELDS);
        return IDOK;
    }, "Point");
    EXPECT_EQ(fields, std::vector<std::string>{"001: first boolean 1"});
    EXPECT_TRUE(BoxTexts(driver).empty()) << "an empty structure is edited without asking";
    StructType* s = FindStructTypeByName("Point", m_pProgram);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->FstMem, nullptr);
    EXPECT_STREQ(s->FstMem->Name, "first");
}

TEST_F(StructEditTest, FirstEditAsksOnceAndYesChangesNothing)
{
    DialogDriver driver;
    std::vector<std::string> before, afterYes, afterNo;
    Run(driver, [&](HWND hDlg) {
        EXPECT_TRUE(Select(hDlg, IDC_STRUCT_LIST, "Rec"));
        Press(hDlg, IDC_STRUCT_EDIT);
    }, [&](HWND hDlg) {
        before = Lines(hDlg, IDC_STRUCT_FIELDS);
        SetText(hDlg, IDC_STRUCT_FIELD_NAME, "m");
        // YES drops the add but leaves the typed name in place. The second press can therefore add
        // m without entering it again.
        driver.Answer(IDYES);
        Press(hDlg, IDC_STRUCT_ADD_AFTER);
        afterYes = Lines(hDlg, IDC_STRUCT_FIELDS);
        driver.Answer(IDNO);
        Press(hDlg, IDC_STRUCT_ADD_AFTER);
        SetText(hDlg, IDC_STRUCT_FIELD_NAME, "m2");
        // No answer is set, as the question does not return once it has been answered with NO. The
        // field m is selected after its own add, so m2 goes in front of it: m2 becomes 003 and m
        // moves to 004.
        Press(hDlg, IDC_STRUCT_ADD_BEFORE);
        afterNo = Lines(hDlg, IDC_STRUCT_FIELDS);
        return IDOK;
    });
    EXPECT_EQ(before, (std::vector<std::string>{"001: n integer 1", "002: s *STRING 10"}));
    EXPECT_EQ(afterYes, before);
    EXPECT_EQ(afterNo,
              (std::vector<std::string>{"001: n integer 1", "002: s *STRING 10", "003: m2 boolean 1", "004: m boolean 1"}));
    // Three presses give two questions: one for the add given up and one for the add confirmed.
    EXPECT_EQ(BoxTexts(driver), (std::vector<std::string>{QUESTION, QUESTION}));
}

TEST_F(StructEditTest, DoneAfterAConfirmedEditZeroesTheValuesOfTheType)
{
    Symbol* v = Var("rv", m_pRec->TypeNum, 2);
    // Taken before the edit, since GetStructureSize follows the current field list.
    const int oldSize = GetStructureSize(m_pRec, m_pProgram);
    v->Variable = ModelMalloc(static_cast<size_t>(oldSize) * 2);
    // A nonzero fill over both elements makes leftovers of the old values visible in the final
    // check.
    std::memset(v->Variable, 0x5A, static_cast<size_t>(oldSize) * 2);
    DialogDriver driver;
    Run(driver, [&](HWND hDlg) {
        EXPECT_TRUE(Select(hDlg, IDC_STRUCT_LIST, "Rec"));
        // A double click opens the fields dialog just as the edit button does in the other tests.
        DoubleClick(hDlg, IDC_STRUCT_LIST);
    }, [&](HWND hDlg) {
        EXPECT_TRUE(Select(hDlg, IDC_STRUCT_FIELD_TYPES, "integer"));
        SetText(hDlg, IDC_STRUCT_FIELD_NAME, "k");
        driver.Answer(IDNO);
        Press(hDlg, IDC_STRUCT_ADD_AFTER);
        return IDOK;
    });
    const int newSize = GetStructureSize(m_pRec, m_pProgram);
    // One integer field adds four bytes to each element, so the two elements need eight more than
    // before.
    EXPECT_EQ(newSize, oldSize + 4);
    ASSERT_NE(v->Variable, nullptr);
    // The pointer is read again from the symbol, because the larger value may have been given a
    // new block.
    const char* bytes = static_cast<const char*>(v->Variable);
    EXPECT_TRUE(std::all_of(bytes, bytes + newSize * 2, [](char c) { return c == 0; }));
}

TEST_F(StructEditTest, FieldRefusals)
{
    // Each refusal appears only after the warning has been answered, so every row expects the
    // question first and its own text second. Nothing is added in any row, which lets all of them
    // start from the same Rec.
    const struct {
        const char* what;
        const char* type;
        const char* name;
        bool unselect;
        std::string text;
    } rows[] = {
        {"no field selected", "integer", "k", true, GetModelMessage(ZEL_E_NO_MEMBER_SELECTED)},
        {"voice sentence variable", "VSentenceVar", "v", false,
         "Voice sentence variables are not yet supported in structures"},
        {"member name in use", "integer", "n", false, GetModelMessage(-153)},
        {"string size", "*STRING", "t", false, GetModelMessage(ZEL_E_SIZE_RANGE)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DialogDriver driver;
        std::vector<std::string> fields;
        Run(driver, [&](HWND hDlg) {
            EXPECT_TRUE(Select(hDlg, IDC_STRUCT_LIST, "Rec"));
            Press(hDlg, IDC_STRUCT_EDIT);
        }, [&](HWND hDlg) {
            EXPECT_TRUE(Select(hDlg, IDC_STRUCT_FIELD_TYPES, row.type));
            // Only the string row enters a size; 1001 is refused as out of range.
            if (std::string(row.type) == "*STRING")
                SetText(hDlg, IDC_STRUCT_FIELD_SIZE, "1001");
            SetText(hDlg, IDC_STRUCT_FIELD_NAME, row.name);
            // LB_SETCURSEL with -1 removes the selection. It is done just before the press, so no
            // later step can select a field again.
            if (row.unselect)
                SendDlgItemMessageA(hDlg, IDC_STRUCT_FIELDS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            driver.Answer(IDNO);
            Press(hDlg, IDC_STRUCT_ADD_AFTER);
            fields = Lines(hDlg, IDC_STRUCT_FIELDS);
            return IDCANCEL;
        });
        EXPECT_EQ(BoxTexts(driver), (std::vector<std::string>{QUESTION, row.text}));
        EXPECT_EQ(fields.size(), 2u);
    }
}

TEST_F(StructEditTest, DeleteAndRenameStructures)
{
    MakeStruct("Used", {{"a", 3}});
    // The variable makes Used a structure in use, which is what blocks its deletion. Rec has no
    // variables and can be deleted.
    Var("u", FindStructTypeByName("Used", m_pProgram)->TypeNum);
    DialogDriver driver;
    std::vector<std::string> lines;
    Run(driver, [&](HWND hDlg) {
        EXPECT_TRUE(Select(hDlg, IDC_STRUCT_LIST, "Used"));
        Press(hDlg, IDC_VAR_DELETE);
        EXPECT_TRUE(Select(hDlg, IDC_STRUCT_LIST, "Rec"));
        Press(hDlg, IDC_VAR_RENAME);
        driver.Answer(IDOK);
        // The renamed entry is still selected, so the delete applies to Rec2 without another
        // Select.
        Press(hDlg, IDC_VAR_DELETE);
        lines = Lines(hDlg, IDC_STRUCT_LIST);
    }, [&](HWND) { return IDCANCEL; }, "Rec2");
    EXPECT_EQ(lines, std::vector<std::string>{"Used"});
    // The order shows that Used is refused without being asked about, while Rec2 is deleted only
    // after its confirmation.
    EXPECT_EQ(BoxTexts(driver),
              (std::vector<std::string>{
                  "This structure definition can not be deleted or edited because there are variables of this type",
                  "Delete Rec2 ?"}));
    EXPECT_EQ(FindStructTypeByName("Rec2", m_pProgram), nullptr);
}

}  // namespace
