// Screenshots of the variable and structure dialogs as they are shown.
#include <gtest/gtest.h>

#include <qvtest/screenshot.h>

#include "dialogs/genform.h"
#include "dialogs/structmem.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varmake.h"
#include "dialogs/varpickdlg.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Takes one picture of each of eight dialogs in a single pass. One handler recognises a dialog by
// its caption, fills it, saves the picture and closes it. The picker's buttons open six of them,
// itself included, and the structure command the other two. The driver has to outlive both runs,
// as they share its handler.
class VarDialogsScreenshotTest : public VarDialogTest {};

TEST_F(VarDialogsScreenshotTest, DialogsScreenshot)
{
    // Without a folder for the pictures there is nothing to check, so the test is skipped rather
    // than failed.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    StructType* rec = MakeStruct("Rec", {{"code", 3}, {"name", 6}});
    Var("Count", 3);
    Var("Totals", 3, 12);
    Var("Customer", rec->TypeNum);
    Var("Greeting", TYPE_STRING, 0, 64);
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    form.Allowed1 = 0xFFFFFFFEu;
    // Clears bits 2 and 11 of the upper half, which are bits 34 and 43 of the joined 64-bit mask.
    form.Allowed2 = 0xFFFFFFFFu & ~((1u << 2) | (1u << 11));
    form.AddStructs = -1;
    form.WholeArray = 2;

    DialogDriver driver;
    std::vector<std::string> shots;
    auto shoot = [&](const char* name, HWND hDlg) {
        EXPECT_FALSE(qvtest::SaveScreenshot(name, hDlg).empty()) << name;
        // The name is added even if saving failed, so the final count tells which dialogs were
        // reached and the expectation above tells which were saved.
        shots.push_back(name);
    };
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption == "Select Next Block") {
            Select(hDlg, IDC_VAR_LIST, "Totals");
            // Press sends the command but does not toggle the box, so its state is set by hand
            // first.
            SendDlgItemMessageA(hDlg, IDC_VAR_WHOLE_ARRAY, BM_SETCHECK, BST_UNCHECKED, 0);
            Press(hDlg, IDC_VAR_WHOLE_ARRAY);
            SetText(hDlg, IDC_VAR_INDEX_EDIT, "3");
            shoot("var_picker", hDlg);
            // Each press returns after its own dialog was shot and cancelled. The selection made
            // before it decides which variable that dialog is about, and two captions below
            // contain the name.
            Press(hDlg, IDC_VAR_ADD);
            Select(hDlg, IDC_VAR_LIST, "Greeting");
            Press(hDlg, IDC_VAR_RESIZE);
            Press(hDlg, IDC_VAR_RENAME);
            Select(hDlg, IDC_VAR_LIST, "@Customer");
            DoubleClick(hDlg, IDC_VAR_LIST);
            Press(hDlg, IDC_VAR_INDEX);
            return IDCANCEL;
        }
        if (box.caption == "Select Array Index") {
            shoot("var_index", hDlg);
            return IDCANCEL;
        }
        if (box.caption == "Create Variable") {
            Select(hDlg, IDC_MAKE_TYPES, "*STRING");
            SetText(hDlg, IDC_MAKE_NAME, "Answer");
            shoot("make_variable", hDlg);
            return IDCANCEL;
        }
        if (box.caption == "Resize Variable") {
            shoot("resize_variable", hDlg);
            return IDCANCEL;
        }
        if (box.caption == "Renaming Greeting.") {
            SetText(hDlg, IDC_STRUCT_NAME, "Welcome");
            shoot("rename_variable", hDlg);
            return IDCANCEL;
        }
        if (box.caption == "Choose StructMember / Customer") {
            shoot("member_chooser", hDlg);
            return IDCANCEL;
        }
        if (box.caption == "Edit Structures") {
            shoot("structure_list", hDlg);
            // Opens the field dialog from inside this one, after its own picture is taken.
            Press(hDlg, IDC_STRUCT_EDIT);
            return IDOK;
        }
        if (box.caption == "Edit Structure Fields / Rec") {
            Select(hDlg, IDC_STRUCT_FIELD_TYPES, "*STRING");
            SetText(hDlg, IDC_STRUCT_FIELD_NAME, "street");
            shoot("structure_fields", hDlg);
            return IDCANCEL;
        }
        return 0;
    });
    {
        TVarPick picker(m_pProgram, nullptr, "DIALOG_VAR", &form, 1, 0);
        picker.Execute();
    }
    ZelDefineStructureCommand();
    // Six names from the picker run and two from the structure command.
    EXPECT_EQ(shots.size(), 8u);
}

}  // namespace
