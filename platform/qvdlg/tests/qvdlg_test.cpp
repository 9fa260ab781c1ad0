// qvdlg.dll: its text, and every template run once as a modal dialog with
// the controls that the model's editors bind.
#include <gtest/gtest.h>

#include <bwcc/bwcc.h>
#include <qvdlg/qvdlgids.h>

#include <string>
#include <vector>

#include "qvtest/dialogdriver.h"
#include "qvtest/screenshot.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// A dialog the driver never answers ends by itself with kUnanswered, so the
// test fails instead of waiting.
constexpr INT_PTR kUnanswered = -2;

// Returns the pressed button as the result of the dialog. The timer fires after 10 seconds if
// nothing has answered, and its -2 can be told from the -1 that DialogBoxParamA returns when the
// dialog cannot be created. Help does not end the dialog.
INT_PTR CALLBACK EndOnButton(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        SetTimer(hDlg, 1, 10000, nullptr);
        return TRUE;
    }
    if (msg == WM_TIMER) {
        EndDialog(hDlg, kUnanswered);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}


class QvdlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_module = LoadLibraryA("qvdlg.dll");
        ASSERT_NE(m_module, nullptr) << "error " << GetLastError();
        // The templates use the window classes BorBtn, BorCheck and others. These must be
        // registered before a dialog is created, or its creation fails.
        ASSERT_TRUE(BWCCRegister(m_module));
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion in SetUp has failed, so the module may be null
        // here.
        if (m_module != nullptr)
            FreeLibrary(m_module);
    }
    HMODULE m_module = nullptr;
};

TEST_F(QvdlgTest, IncludeWarningText)
{
    char text[256] = "";
    // LoadStringA returns the length of the text, and 0 if the module has no such string. The %s
    // in the text is the place for the file name.
    ASSERT_GT(LoadStringA(m_module, IDS_INCLUDE_NOT_FOUND, text, sizeof text), 0);
    EXPECT_STREQ(text,
                 "SERIOUS WARNING: Could not find include file: %s. Include file elements will become program "
                 "native!!!");
}

// Both ends are included: 601 to 604 gives four ids. A last id below the first gives an empty
// list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> ids;
    for (const auto& p : parts)
        ids.insert(ids.end(), p.begin(), p.end());
    return ids;
}

// One template by its resource name, with the control ids it must have, grouped by window class.
// An empty list means that nothing of that class is checked.
struct TemplateRow {
    const char* name;
    std::vector<int> edits;    // "Edit"
    std::vector<int> checks;   // "BorCheck"
    std::vector<int> radios;   // "BorRadio"
    std::vector<int> buttons;  // "BorBtn"
    std::vector<int> labels;   // "BorStatic"
    bool group;                // group box 10
};

const std::vector<int> kDoneCancelHelp = {IDOK, IDCANCEL, IDHELP};

std::vector<TemplateRow> Templates()
{
    // Ids that are not consecutive are joined from ranges. The last row expects 601 to 610 and 625
    // to 634, which makes 20 edits, with 20 buttons and 20 labels numbered in the same pattern.
    // QR_VCE_KEYMAP_PARM is the one row without a Help button.
    return {
        {"QR_VCE_ENTDIG_KPARM", Range(601, 608), Range(441, 443), {}, Join({Range(402, 408), kDoneCancelHelp}), {}, false},
        {"QR_VCE_ENTDIG_SPARM", Range(601, 604), Range(441, 442), {}, kDoneCancelHelp, {}, false},
        {"QR_VCE_ENTDIG_PARM", {}, Range(441, 445), {}, kDoneCancelHelp, {}, false},
        {"QR_VCE_VCEMNU_KPARM", {}, {441}, {}, kDoneCancelHelp, {}, false},
        {"QR_VCE_VCEMNU_SPARM", Range(601, 604), Range(441, 442), {701, 702}, kDoneCancelHelp, {}, true},
        {"QR_VCE_PLYVCE_PARM", Range(601, 604), {441}, {}, kDoneCancelHelp, {}, false},
        {"QR_VCE_RECVCE_PARM", Range(601, 606), Range(441, 447), Range(702, 704),
         Join({Range(402, 403), kDoneCancelHelp}), Range(501, 503), true},
        {"QR_VCE_PLYVCE_KPARM", Range(601, 612), Range(441, 442), {}, Join({Range(402, 411), kDoneCancelHelp}), {}, false},
        {"QR_VCE_PLYVCE_SPARM", Range(601, 609), {}, {701, 702}, kDoneCancelHelp, {}, true},
        {"QR_VCE_KEYMAP_PARM", {}, Range(441, 471), {}, {IDOK, IDCANCEL}, {}, true},
        {"QR_ADL_RESADR_PARM", {}, Range(441, 456), {}, kDoneCancelHelp, {}, false},
        {"DIALOG_MENUPARMS_NA2", {471, 472, 474}, Range(475, 480), {}, kDoneCancelHelp, {}, false},
        {"DIALOG_VRECPARMS", Range(601, 603), Range(441, 443), {}, kDoneCancelHelp, {}, false},
        {"IDD_BLK_SUPERBLOCK", Join({Range(601, 610), Range(625, 634)}), {}, {},
         Join({Range(401, 410), Range(425, 434), kDoneCancelHelp}), Join({Range(501, 510), Range(525, 534)}), false},
    };
}

// Every control the template has, by class; the caller's list must match it.
std::vector<std::string> Problems(HWND hDlg, const TemplateRow& row)
{
    // Works from the row to the dialog: each listed id is looked up and its class compared.
    // Problems are collected as texts, so one run names all the wrong controls of a template and
    // not just the first.
    std::vector<std::string> problems;
    auto expect = [&](const std::vector<int>& ids, const char* cls) {
        for (int id : ids) {
            HWND h = GetDlgItem(hDlg, id);
            // Window class names ignore case, so the comparison does too.
            if (h == nullptr)
                problems.push_back(std::to_string(id) + " missing");
            else if (lstrcmpiA(DialogDriver::ClassName(h).c_str(), cls) != 0)
                problems.push_back(std::to_string(id) + " is " + DialogDriver::ClassName(h) + ", not " + cls);
        }
    };
    expect(row.edits, "Edit");
    expect(row.checks, "BorCheck");
    expect(row.radios, "BorRadio");
    expect(row.buttons, "BorBtn");
    expect(row.labels, "BorStatic");
    if (row.group) {
        HWND h = GetDlgItem(hDlg, IDC_GROUP);
        // The button type is a number in the low bits of the style and not a set of flags, so it
        // is masked out and compared as a whole.
        if (h == nullptr || (GetWindowLongPtrA(h, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX)
            problems.push_back("group box 10 missing");
    }
    // The default button is the first one, where the eye ends.
    HWND hOk = GetDlgItem(hDlg, IDOK);
    if (hOk == nullptr || (GetWindowLongPtrA(hOk, GWL_STYLE) & BS_TYPEMASK) != BS_DEFPUSHBUTTON)
        problems.push_back("OK is not the default button");
    return problems;
}

TEST_F(QvdlgTest, EveryTemplateRunsWithItsControls)
{
    for (const TemplateRow& row : Templates()) {
        SCOPED_TRACE(row.name);
        DialogDriver driver;
        std::vector<std::string> problems;
        std::string dialogClass;
        // The callback has to be set first, because DialogBoxParamA does not return until the
        // dialog has ended. It runs while the controls exist and passes its findings out through
        // the captured variables; the IDCANCEL it returns is the answer expected as the dialog's
        // result.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            dialogClass = box.className;
            problems = Problems(hDlg, row);
            return IDCANCEL;
        });
        INT_PTR result = DialogBoxParamA(m_module, row.name, nullptr, EndOnButton, 0);
        EXPECT_EQ(result, IDCANCEL) << "error " << GetLastError();
        // This also catches a dialog that never reached the callback: the class name would still
        // be empty, while the empty problem list would look like a success.
        EXPECT_EQ(dialogClass, "BORDLG");
        EXPECT_EQ(problems, std::vector<std::string>());
    }
}

TEST_F(QvdlgTest, TemplatesFitOnTheScreen)
{
    // At 96 dpi with the 8-point font a dialog unit is about 1.5 pixels
    // across and 1.6 down: every template stays well inside 800 x 600.
    for (const TemplateRow& row : Templates()) {
        SCOPED_TRACE(row.name);
        DialogDriver driver;
        // The zero rectangle would pass both upper limits, so the check for a width above 0 shows
        // that the callback has really measured a window.
        RECT rc = {};
        driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
            GetWindowRect(hDlg, &rc);
            return IDCANCEL;
        });
        DialogBoxParamA(m_module, row.name, nullptr, EndOnButton, 0);
        EXPECT_LE(rc.right - rc.left, 800);
        EXPECT_LE(rc.bottom - rc.top, 600);
        EXPECT_GT(rc.right - rc.left, 0);
    }
}

// Drawn on the Xvfb display only.
TEST_F(QvdlgTest, TemplatesScreenshot)
{
    // An empty folder name means that no pictures are wanted or possible, and the test is skipped.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    for (const TemplateRow& row : Templates()) {
        DialogDriver driver;
        std::string path;
        driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
            // The picture is taken while the dialog is still open. The path stays empty if the
            // callback never runs, which the check below reports.
            path = qvtest::SaveScreenshot(std::string("qvdlg_") + row.name, hDlg);
            return IDCANCEL;
        });
        DialogBoxParamA(m_module, row.name, nullptr, EndOnButton, 0);
        EXPECT_FALSE(path.empty()) << row.name;
    }
}

}  // namespace
