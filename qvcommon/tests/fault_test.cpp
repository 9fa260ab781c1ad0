// The fault handler's boxes, driven as a user would answer them; the
// exceptions' texts.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "qvflthnd.h"
#include "qvtest/dialogdriver.h"
#include "qvtest/screenshot.h"
#include "qvx.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Covers an id whose text takes an insert and an id that has no text.
TEST(ArgListTest, FormatsTheTextOfItsIdWithInserts)
{
    QvArgList msg(8052, "Blk1");
    EXPECT_EQ(msg.GetID(), 8052u);
    EXPECT_STREQ(msg.GetText(),
                 "The powerblock 'Blk1' contains a structure whose member has been truncated.\r\n"
                 "Codegeneration will not be completed properly.\r\nPlease fix this block and rebuild.");
    // An id without a text yields an empty string, not null: EXPECT_STREQ would fail on a null
    // pointer compared with "".
    QvArgList missing(999);
    EXPECT_STREQ(missing.GetText(), "");
}

TEST(FaultHandlerTest, NoMessagesShowNothing)
{
    DialogDriver driver;
    QvFaultHandlerObj handler;
    // Both message pointers are null, so there is nothing to show: no box opens and the answer is
    // 0.
    EXPECT_EQ(handler.ReportFault(256, 1, 4, 1, nullptr, nullptr, 0, __FILE__, __LINE__), 0);
    EXPECT_TRUE(driver.Records().empty());
}

// Icon by severity, buttons and default button by set and default answer,
// answer code by the button pressed.
TEST(FaultHandlerTest, BoxesFollowSeverityAndButtonSet)
{
    // The first three members go into ReportFault, press is the button the driver pushes, and the
    // rest is what must come out. defAnswer and answer share one code: 0 OK, 1 Cancel, 2 Retry, 3
    // Yes, 4 No, 5 Abort, 6 Ignore.
    struct Case {
        int severity, buttonSet, defAnswer;
        UINT icon;
        std::vector<int> buttons;
        int defaultButton;
        int press;
        int answer;
    };
    // In the row {3, 3, 4}, default code 4 makes No the default button, yet Yes is pressed and 3
    // comes back, so the answer follows the press and not the default. A default of 0 in sets 4
    // and 5, which have no OK button, falls on the first button, Yes or Abort.
    const Case cases[] = {
        {0, 0, 0, MB_ICONHAND, {IDOK}, IDOK, IDOK, 0},
        {1, 1, 1, MB_ICONEXCLAMATION, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL, 1},
        {1, 1, 0, MB_ICONEXCLAMATION, {IDOK, IDCANCEL}, IDOK, IDOK, 0},
        {2, 2, 1, MB_ICONASTERISK, {IDRETRY, IDCANCEL}, IDCANCEL, IDRETRY, 2},
        {2, 2, 2, MB_ICONASTERISK, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL, 1},
        {3, 3, 4, MB_ICONQUESTION, {IDYES, IDNO}, IDNO, IDYES, 3},
        {3, 3, 3, MB_ICONQUESTION, {IDYES, IDNO}, IDYES, IDNO, 4},
        {4, 4, 1, MB_ICONASTERISK, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL, 1},
        {4, 4, 4, MB_ICONASTERISK, {IDYES, IDNO, IDCANCEL}, IDNO, IDNO, 4},
        {3, 4, 0, MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, IDYES, IDYES, 3},
        {1, 5, 0, MB_ICONEXCLAMATION, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, IDABORT, 5},
        {1, 5, 2, MB_ICONEXCLAMATION, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY, IDIGNORE, 6},
        {1, 5, 6, MB_ICONEXCLAMATION, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, IDRETRY, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "severity " << c.severity << ", set " << c.buttonSet << ", default "
                                        << c.defAnswer);
        // A new driver for each row starts with no records, so the count of one below belongs to
        // this row alone.
        DialogDriver driver;
        // The press has to be arranged first, because ReportFault comes back only once its box has
        // been answered.
        driver.Answer(c.press);
        QvFaultHandlerObj handler;
        QvArgList msg(100);
        int answer = handler.ReportFault(256, c.severity, c.buttonSet, c.defAnswer, &msg, nullptr, 0, "x.cpp", 1);
        EXPECT_EQ(answer, c.answer);
        // Fatal, since the next line indexes the first record and must not run on an empty list.
        ASSERT_EQ(driver.Records().size(), 1u);
        const BoxRecord& box = driver.Records()[0];
        EXPECT_EQ(box.caption, "Flowsmith");
        EXPECT_EQ(box.text, "Hello");
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.defaultButton, c.defaultButton);
    }
}

TEST(FaultHandlerTest, LogBoxShowsTheUsersAnswer)
{
    DialogDriver driver;
    driver.Answer(IDNO);
    QvFaultHandlerObj handler;
    QvArgList user(100);
    QvArgList log(101, "a", "b");
    // The user's box comes first: No in button set 3 gives 4, and that 4 is then printed as the
    // Action of the log box, which is why the log box is record 1.
    EXPECT_EQ(handler.ReportFault(256, 3, 3, 0, &user, &log, 0, "app.cpp", 42), 4);
    ASSERT_EQ(driver.Records().size(), 2u);
    const BoxRecord& box = driver.Records()[1];
    EXPECT_EQ(box.caption, "Output Log Message");
    // The system's message formatting ends lines with CR LF.
    EXPECT_EQ(box.text,
              "Cause:\t256\r\nSeverity:\t3\r\nLog:\tValue a and b\r\nAction:\t4\r\nFile:\tapp.cpp\r\nLine:\t42");
    // The log box does not take its icon from the severity: 3 would give the question mark, as it
    // does in the user's box.
    EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(box.topmost);
}

// A handler whose caption is its own override: every report asks for it anew.
struct CountingHandler : QvFaultHandlerObj {
    // Counts before formatting, so the first report shows "Caption 1". A caption loaded once and
    // kept would show the same number twice.
    void LoadCaption() override
    {
        ++calls;
        Caption.Format("Caption %d", calls);
    }
    int calls = 0;
};

TEST(FaultHandlerTest, EveryReportReloadsTheCaption)
{
    DialogDriver driver;
    QvFaultHandlerObj plain;
    // This caption never reaches a box: the first report already loads "Flowsmith" over it.
    plain.SetCaption("Set by hand");
    QvArgList msg(100);
    plain.ReportFault(256, 2, 0, 0, &msg, nullptr, 0, "x.cpp", 1);
    plain.ReportFault(256, 2, 0, 0, &msg, nullptr, 0, "x.cpp", 1);
    CountingHandler counting;
    counting.ReportFault(1, 2, 0, 0, &msg, nullptr, 0, "x.cpp", 1);
    counting.ReportFault(1, 2, 0, 0, &msg, nullptr, 0, "x.cpp", 1);
    // One driver records the boxes of both handlers in order: 0 and 1 are from plain, 2 and 3 from
    // counting.
    ASSERT_EQ(driver.Records().size(), 4u);
    EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
    EXPECT_EQ(driver.Records()[1].caption, "Flowsmith");
    EXPECT_EQ(driver.Records()[2].caption, "Caption 1");
    EXPECT_EQ(driver.Records()[3].caption, "Caption 2");
}

TEST(FaultHandlerTest, ModuleHandlerIsSetAndRead)
{
    QvFaultHandlerObj* old = GetFaultHandler();
    QvFaultHandlerObj mine;
    SetFaultHandler(&mine);
    EXPECT_EQ(GetFaultHandler(), &mine);
    // The old handler must go back before the test ends, or the module would keep a pointer to the
    // local object mine.
    SetFaultHandler(old);
    HWND desktop = GetDesktopWindow();
    mine.SetParent(desktop);
    EXPECT_EQ(mine.GetParent(), desktop);
}

TEST(FaultHandlerDeathTest, ContractViolationsStop)
{
    QvFaultHandlerObj handler;
    QvArgList msg(100);
    // Severity 9 lies outside the 0 to 4 used by the box table. The expected text is a regular
    // expression, hence the escaped brackets. The statement dies in a child process, so handler
    // can still be used on the next lines.
    EXPECT_DEATH(handler.ReportFault(256, 9, 0, 0, &msg, nullptr, 0, "x.cpp", 1), "\\(0\\)");
    // Null messages alone are accepted, as NoMessagesShowNothing proves; here the seventh argument
    // is 1 instead of 0, and that stops the program.
    EXPECT_DEATH(handler.ReportFault(256, 0, 0, 0, nullptr, nullptr, 1, "x.cpp", 1), "\\(0\\)");
    EXPECT_DEATH(handler.SetParent(nullptr), "Parent!=0");
}

TEST(ExceptionTest, ErrorMessageNamesIdTextFileAndLine)
{
    QvXMem x(100, "qvsoft.cpp", 77);
    CString text;
    x.GetErrorMessage(text);
    EXPECT_STREQ(text, "Error# 100\nHello\n\nDEBUG info:\n\n   File: \"qvsoft.cpp\"\n   Line: 77");
    // Built from a text instead of an id, so the message has no "Error#" line and m_nDescr stays
    // 0. Checking through the copy shows that text, file and line are copied too.
    QvXSystem sys("The disk is full.", "disk.cpp", 3);
    QvXSystem copy(sys);
    copy.GetErrorMessage(text);
    EXPECT_STREQ(text, "The disk is full.\n\nDEBUG info:\n\n   File: \"disk.cpp\"\n   Line: 3");
    EXPECT_EQ(copy.m_nDescr, 0u);
}

TEST(ExceptionTest, ReportErrorShowsOnceACopyMayShowAgain)
{
    DialogDriver driver;
    QvException x(100, "a.cpp", 5);
    x.ReportError();
    EXPECT_TRUE(x.m_bMsgShown);
    // The copy takes over the error but not the shown mark, so it may report once itself.
    QvException copy(x);
    EXPECT_FALSE(copy.m_bMsgShown);
    copy.ReportError();
    ASSERT_EQ(driver.Records().size(), 2u);
    EXPECT_EQ(driver.Records()[0].caption, "Exception");
    EXPECT_EQ(driver.Records()[0].buttons, std::vector<int>{IDOK});
    // x has already been shown, so a second report breaks its contract. It does so in a child
    // process and adds nothing to this driver's records.
    EXPECT_DEATH(x.ReportError(), "m_bMsgShown==0");
}

TEST(ExceptionDeathTest, NeedsFileAndLine)
{
    EXPECT_DEATH(QvException(1, "", 5), "fileName.IsEmpty");
    EXPECT_DEATH(QvException(1, "f.cpp", 0), "nLine!=0");
    // Id 0 passes the constructor; only asking for the message fails, as there is neither an id
    // nor a text of its own to build it from.
    QvException noText(0, "f.cpp", 1);
    CString text;
    EXPECT_DEATH(noText.GetErrorMessage(text), "m_nDescr!=0");
}

// Drawn on the Xvfb display only: the stop box as the user sees it.
TEST(FaultHandlerTest, StopBoxScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    DialogDriver driver;
    std::string path;
    // Runs while the box is open, the only time its window can be captured, and returns the button
    // to press. The path is handed out by reference for the checks after ReportFault.
    driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        path = qvtest::SaveScreenshot("fault_stop_box", hDlg);
        return IDCANCEL;
    });
    QvFaultHandlerObj handler;
    QvArgList msg(8052, "Blk1");
    EXPECT_EQ(handler.ReportFault(256, 0, 1, 1, &msg, nullptr, 0, "x.cpp", 1), 1);
    ASSERT_FALSE(path.empty());
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    fseek(f, 0, SEEK_END);
    // Only the size is checked, to catch an empty or cut-off file; the picture itself is not
    // compared.
    EXPECT_GT(ftell(f), 1000);
    fclose(f);
}

}  // namespace

namespace {

// A box nobody planned for is answered with Cancel and fails the test.
TEST(UnexpectedDialogTest, GuardAnswersAndFails)
{
    static int answer = 0;
    // No DialogDriver lives in this test, so the box falls to the guard. The macro passes only if
    // the statement raises exactly one non-fatal failure that contains the given text.
    EXPECT_NONFATAL_FAILURE(answer = MessageBoxA(nullptr, "Nobody expects this.", "Surprise", MB_OKCANCEL),
                            "unexpected dialog \"Surprise\": Nobody expects this.");
    EXPECT_EQ(answer, IDCANCEL);
}

}  // namespace
