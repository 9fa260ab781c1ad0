// The designer's dialog base and its load/save question, as real windows:
// the option that stops the questions, Continue and Abort, a template found
// nowhere, centring, and a screenshot of the question over a dropped block.
#include <gmock/gmock.h>
#include <qvtest/screenshot.h>

#include <windows.h>

#include "dialogs/basedlg.h"
#include "dialogs/lsmsg.h"
#include "filefixture.h"
#include "record/qvvlstyp.h"

using ::testing::ElementsAre;

TEST_F(FileTest, TheLoadSaveQuestionAnswersAndSetsTheMode)
{
    struct Row {
        const char* name;
        int clicks;  // on "Do not display further warnings"
        int button;
        int result;
        int16_t mode;
    } rows[] = {
        {"Continue", 0, IDOK, 1, REPORT_ASK},        {"Continue with the option", 1, IDOK, 1, REPORT_GO_ON},
        {"the option ticked twice", 2, IDOK, 1, REPORT_ASK}, {"Abort", 0, IDCANCEL, 2, REPORT_ASK},
        {"Abort with the option", 1, IDCANCEL, 2, REPORT_GO_ON},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string shown;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
            EXPECT_EQ(record.caption, "LOAD AND SAVE ERROR");
            EXPECT_THAT(record.buttons, ElementsAre(IDOK, IDCANCEL, 9));
            shown = qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, 501));
            EXPECT_EQ(IsDlgButtonChecked(hDlg, 441), BST_UNCHECKED);
            // Each click toggles the box, so two clicks leave it clear and the mode must come out
            // as REPORT_ASK again.
            for (int i = 0; i < row.clicks; ++i)
                SendMessageA(GetDlgItem(hDlg, 441), BM_CLICK, 0, 0);
            return row.button;
        });
        int16_t mode = 7;
        EXPECT_EQ(RunLoadSaveDialog("The text", &mode), row.result);
        EXPECT_EQ(shown, "The text");
        // The mode is expected after Abort as well as after Continue: the option is stored
        // whichever button ends the dialog.
        EXPECT_EQ(mode, row.mode);
    }
}

TEST_F(FileTest, ATemplateFoundNowhereSaysSoOnceAndRunsAsCancel)
{
    TBaseDialog dialog(nullptr, "NO_SUCH_TEMPLATE");
    EXPECT_FALSE(dialog.HasTemplate());
    // The message comes from the constructor. Execute then only returns IDCANCEL, and the count of
    // 1 afterwards shows that it does not report a second time.
    EXPECT_THAT(Texts(), ElementsAre("Unable to load dialog."));
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_EQ(Texts().size(), 1u);
    TBaseDialog found(nullptr, "OSTRA_LS_MSG");
    EXPECT_TRUE(found.HasTemplate());
    EXPECT_EQ(Texts().size(), 1u);
    found.SetHelpTopic("No such topic at all");
    // A topic that cannot be found gives help context 0.
    EXPECT_EQ(found.GetHelpContext(), 0u);
}

TEST_F(FileTest, CenterDialogKeepsTheDialogOnTheScreen)
{
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    struct Row {
        const char* name;
        int ownerX, ownerY, ownerW, ownerH;
        int x, y;  // expected
    } rows[] = {
        {"over its owner", 100, 100, 400, 300, 100 + (400 - 200) / 2, 100 + (300 - 100) / 2},
        {"an owner at the left edge", -300, 100, 400, 300, (sw - 200) >> 1, (sh - 100) >> 1},
        {"an owner beyond the bottom", 100, sh - 50, 400, 300, (sw - 200) >> 1, (sh - 100) >> 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND hOwner = CreateWindowA("STATIC", "owner", WS_POPUP, row.ownerX, row.ownerY, row.ownerW, row.ownerH,
                                    nullptr, nullptr, nullptr, nullptr);
        // CenterDialog is given the dialog's handle alone, so the owner passed here is what it has
        // to find its way to.
        HWND hDialog = CreateWindowA("STATIC", "dialog", WS_POPUP, 0, 0, 200, 100, hOwner, nullptr, nullptr, nullptr);
        CenterDialog(hDialog);
        RECT rect;
        GetWindowRect(hDialog, &rect);
        EXPECT_EQ(rect.left, row.x);
        EXPECT_EQ(rect.top, row.y);
        EXPECT_EQ(rect.right - rect.left, 200);
        // Destroying an owner destroys the windows it owns, so the dialog goes first while its
        // handle is still valid.
        DestroyWindow(hDialog);
        DestroyWindow(hOwner);
    }
}

TEST_F(FileTest, ScreenshotOfTheQuestionOverADroppedBlock)
{
    RichProgram();
    ASSERT_EQ(Save(PathOf("rich.ed")), 1);
    std::string text = ReadFileBytes(PathOf("rich.ed"));
    // The 9 is the length of the text "[9,Hello,". The record now names a block that the model
    // part lacks, which brings up the question during the load.
    text.replace(text.find("[9,Hello,"), 9, "[9,Nobody,");
    WriteFileBytes(PathOf("dropped.ed"), text);
    std::string path;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
        // Only the first question is captured; later ones are just answered with Continue, so the
        // load can finish without the block.
        if (record.caption == "LOAD AND SAVE ERROR" && path.empty())
            path = qvtest::SaveScreenshot("designfile_load_question", hDlg);
        return IDOK;
    });
    std::unique_ptr<Program> loaded = Load(PathOf("dropped.ed"));
    EXPECT_NE(loaded, nullptr);
    if (!qvtest::ScreenshotDir().empty()) {
        EXPECT_FALSE(path.empty());
    }
}
