// The calling form of the picker: reading an edit line, picking for a field
// row of a block form, and closing the picker by message.
#include <gtest/gtest.h>

#include <owl/control.h>

#include <cstring>

#include "dialogs/genform.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Holds one variable of each of two types, Scalar of type 3 and Hello of the voice sentence type,
// so a test can tell from the name offered or written which type filter was in force.
class GenericFormTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        Var("Scalar", 3);
        Var("Hello", TYPE_VOICE_SENTENCE);
    }

    // Runs a form on the name template (its edit stands for a field row's
    // edit line); the body works on the open form.
    void WithForm(const std::function<void(TGenericForm&, TEdit&, HWND)>& body,
                  const std::function<int(HWND)>& onPicker, DialogDriver& driver)
    {
        TGenericForm form(m_pProgram, nullptr, "DIALOG_STRUCTNAME");
        TEdit edit(&form, IDC_STRUCT_NAME, 140);
        // The body runs inside this callback while Execute is still on the stack, because the
        // form's window and its edit exist only then. IDCANCEL closes the form afterwards.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == "Enter Structure Name") {
                body(form, edit, hDlg);
                return IDCANCEL;
            }
            if (box.caption == "Select Next Block")
                return onPicker(hDlg);
            return 0;
        });
        form.Execute();
    }
};

TEST_F(GenericFormTest, ConstantTextsClearTheChoice)
{
    DialogDriver driver;
    WithForm([&](TGenericForm& form, TEdit& edit, HWND) {
        const struct {
            const char* text;
            bool variable;
        } rows[] = {{"", false}, {"'abc", false}, {"   ", false}, {"12", false}, {"Scalar", true}};
        // Each row starts from a stale choice (Hello, Member 3, Optional 1), so the cleared values
        // afterwards can only come from ReadSlotText. Even "Scalar", which finds a symbol, must
        // reset Member and Optional.
        for (const auto& row : rows) {
            SCOPED_TRACE(row.text);
            form.pSymbol = Find("Hello", TYPE_VOICE_SENTENCE);
            form.Member = 3;
            form.Optional = 1;
            edit.SetText(row.text);
            form.ReadSlotText(&edit, AllTypesFilter());
            EXPECT_EQ(form.pSymbol, row.variable ? Find("Scalar", 3) : nullptr);
            EXPECT_EQ(form.Member, 0);
            EXPECT_EQ(form.Optional, 0);
        }
    }, [](HWND) { return IDCANCEL; }, driver);
}

TEST_F(GenericFormTest, PickForARowNarrowedToVoiceSentences)
{
    VerifyField row{};
    std::strcpy(row.Name, "Prompt");
    row.FieldRepresentation = 3;
    // All bits start set, so Delay would be allowed: type 48 is bit 48 - 32 = 16. The narrowed
    // 0x4008 holds bits 3 and 14 alone, which is why the picker must not offer Delay.
    row.Allowed2 = 0xFFFFFFFFu;
    Var("Delay", 48);
    row.WholeArray = -1;
    DialogDriver driver;
    std::vector<std::string> offered;
    std::string written, afterCancel;
    int pickerRuns = 0;
    WithForm([&](TGenericForm& form, TEdit& edit, HWND) {
        edit.SetText("Scalar");
        form.PickForControl(&row, &edit, false);
        written = Text(form.HWindow, IDC_STRUCT_NAME);
        form.PickForControl(&row, &edit, false);
        afterCancel = Text(form.HWindow, IDC_STRUCT_NAME);
    }, [&](HWND hDlg) {
        // The first run picks Hello with OK and the second cancels, so the second call shows that
        // the text from the first is kept.
        if (++pickerRuns == 2)
            return IDCANCEL;
        offered = Lines(hDlg, IDC_VAR_LIST);
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Hello"));
        return IDOK;
    }, driver);
    EXPECT_EQ(offered, std::vector<std::string>{"Hello \t\t"});
    EXPECT_EQ(written, "Hello");
    EXPECT_EQ(afterCancel, "Hello") << "Cancel leaves the line";
    EXPECT_EQ(row.Allowed2, 0x4008u) << "the row keeps the narrowed filter";
}

TEST_F(GenericFormTest, MessageFromThePickerClosesItWithOk)
{
    VerifyField row{};
    std::strcpy(row.Name, "Count");
    row.FieldRepresentation = 3;
    row.Allowed1 = 1u << 3;
    row.WholeArray = -1;
    DialogDriver driver;
    std::string written;
    WithForm([&](TGenericForm& form, TEdit& edit, HWND) {
        form.PickForControl(&row, &edit, true);
        written = Text(form.HWindow, IDC_STRUCT_NAME);
    }, [&](HWND hDlg) {
        EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Scalar"));
        // Posted rather than sent, so the message is handled after this callback has returned.
        // GetParent gives null for a top-level window that is not a popup, hence the fallback to
        // the owner.
        PostMessageA(GetParent(hDlg) != nullptr ? GetParent(hDlg) : GetWindow(hDlg, GW_OWNER), WM_QV_CLOSE_PICKER, 1,
                     0);
        return -1;
    }, driver);
    EXPECT_EQ(written, "Scalar");
}

}  // namespace
