// The BWCC stand-in: its message box and a dialog template written for its classes.
#include <gtest/gtest.h>

#include <bwcc/bwcc.h>

#include "qvtest/dialogdriver.h"
#include "qvtest/screenshot.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Ends with the id of the pressed button, so OK and Cancel come back as the result of
// DialogBoxParamA. TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager.
INT_PTR CALLBACK TestDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}


TEST(BWCCTest, RegistrationAcceptsAnyModuleHandle)
{
    EXPECT_TRUE(BWCCRegister(nullptr));
    // The handle plays no part in registration. Once the first call has succeeded, this one only
    // returns the remembered result and does not register the classes again.
    EXPECT_TRUE(BWCCRegister(GetModuleHandleA(nullptr)));
}

TEST(BWCCTest, MessageBoxIsAnsweredLikeMessageBox)
{
    // The result is not checked because the box does not depend on the classes: BWCCMessageBox
    // goes straight to MessageBoxA.
    BWCCRegister(nullptr);
    DialogDriver driver;
    driver.Answer(IDNO);
    EXPECT_EQ(BWCCMessageBox(nullptr, "Delete the page?", "", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(driver.Records().size(), 1u);
    const BoxRecord& box = driver.Records()[0];
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.text, "Delete the page?");
    EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
}

TEST(BWCCTest, BorDlgTemplateLoadsWithItsControls)
{
    ASSERT_TRUE(BWCCRegister(nullptr));
    DialogDriver driver;
    std::vector<std::string> seen;
    // The callback appends its findings in a fixed order and the test compares the whole list once
    // at the end, so a new check here needs its value at the same place in the expected list.
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        seen.push_back(DialogDriver::ClassName(hDlg));
        seen.push_back(box.caption);
        for (int id : {501, 441, 701, IDOK})
            seen.push_back(DialogDriver::ClassName(GetDlgItem(hDlg, id)));
        seen.push_back(qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, 501)));
        // Check boxes and radio buttons are automatic whatever the template says.
        SendDlgItemMessageA(hDlg, 441, BM_CLICK, 0, 0);
        // A click checks an automatic radio button and clears the others of its group, so 701 and
        // 702 read "01". With a plain radio type the click alone would not check 702.
        SendDlgItemMessageA(hDlg, 702, BM_CLICK, 0, 0);
        seen.push_back(std::to_string(IsDlgButtonChecked(hDlg, 441)));
        seen.push_back(std::to_string(IsDlgButtonChecked(hDlg, 701)) + std::to_string(IsDlgButtonChecked(hDlg, 702)));
        return 0;
    });
    driver.Answer(IDOK);
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), "TESTDLG", nullptr, TestDlgProc, 0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(seen, (std::vector<std::string>{"BORDLG", "BWCC controls", "BorStatic", "BorCheck", "BorRadio",
                                              "BorBtn", "Static text", "1", "01"}));
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].defaultButton, IDOK);
}

// Drawn on the Xvfb display only.
TEST(BWCCTest, BorDlgScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(BWCCRegister(nullptr));
    DialogDriver driver;
    std::string path;
    driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        CheckDlgButton(hDlg, 441, BST_CHECKED);
        CheckDlgButton(hDlg, 701, BST_CHECKED);
        path = qvtest::SaveScreenshot("bwcc_dialog", hDlg);
        // The screenshot is taken while the dialog is still up; the answer follows it, and the
        // dialog's result is not looked at.
        return IDCANCEL;
    });
    DialogBoxParamA(GetModuleHandleA(nullptr), "TESTDLG", nullptr, TestDlgProc, 0);
    EXPECT_FALSE(path.empty());
}

}  // namespace
