// The frame's viewing commands, offline with new local programs: the option
// switches from their menu items, the Page Grid's printer rule, the levels
// and their pop-ups.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <winhelp/helplog.h>
#include <qvtest/helprecorder.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "canvas/statline.h"
#include "canvas/updcodes.h"
#include "dialogs/scale.h"
#include "dialogs/scaleids.h"
#include "editor/editchild.h"
#include "editor/iconbox.h"
#include "editor/mdiedit.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/uihelp.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "canvas/displays.h"
#include "qvimglst.h"
#include "qvintabw.h"
#include "qvvif.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "placeblock.h"
#include "shelltest.h"

namespace viewcmds_test {

// A key that is not in the file gives an empty text, which equals neither TRUE nor FALSE, so a
// setting that was never written fails its comparison.
std::string MainKey(const char* key)
{
    char text[64] = {};
    ::GetPrivateProfileStringA("Main", key, "", text, sizeof text, kOptionsFileName);
    return text;
}

// The menu bar's item state by command, nested pop-ups searched too; -1
// when there is no such item.
int ItemState(UIMDIFrame& frame, UINT id)
{
    // The -1 for a missing item has all bits set, MF_CHECKED among them, so it is tested first.
    // Otherwise a missing item would read as a checked one.
    const UINT state = ::GetMenuState(::GetMenu(frame.GetHandle()), id, MF_BYCOMMAND);
    return state == static_cast<UINT>(-1) ? -1 : ((state & MF_CHECKED) != 0 ? 1 : 0);
}

// Sent and not posted, so the command's handler has finished on return. A dialog that the command
// opens runs inside this call, and the driver's answer must therefore be set before it. What the
// handler leaves in the message queue still needs run.Pump().
void Command(UIMDIFrame& frame, UINT id)
{
    ::SendMessageA(frame.GetHandle(), WM_COMMAND, id, 0);
}

// The application takes a plain function as its callback, so the count lives outside the fixture.
// The test that reads it sets it to 0 first.
int g_toggles = 0;
void CountToggle()
{
    ++g_toggles;
}

// Stands in for the printer query on a machine without a default printer.
std::string NoPrinter()
{
    return "NONE";
}

// Name, driver and port with commas between them, the form in which WIN.INI holds the default
// device.
std::string SomePrinter()
{
    return "Test Printer,wineps.drv,FILE:";
}

// Starts the frame with no page window open. Tests that read the options file back call run.Exit()
// and run.app.reset() themselves, and nothing may use Frame() after that.
class ShellView : public ::testing::Test {
protected:
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& Frame() { return *run.Frame(); }
};

// Each row goes there and back from whatever state the application starts in, and the option bit
// and the menu mark must agree at each stop. Checking both catches a command that turns the option
// but leaves its mark behind, or the reverse.
TEST_F(ShellView, EverySwitchTurnsItsOptionBothWaysFromItsMenuItem)
{
    g_toggles = 0;
    run.app->SetBackTypesToggle(CountToggle);
    // The Page Grid row needs a printer: without one its command shows a box and leaves the option
    // off. The stub keeps the test independent of the printers on the machine.
    Frame().SetDefaultPrinterQuery(SomePrinter);
    const struct {
        UINT id;
        unsigned bit;
        const char* key;
    } rows[] = {
        {CM_OPT_SMARTROUTING, UIOPT_SMART_ROUTING, "Smart Routing"},
        {CM_VIEW_STATUSLINE, UIOPT_STATUS_LINE, "Status Line"},
        {CM_VIEW_TOOLBAR, UIOPT_TOOL_BAR, "Tool Bar"},
        {CM_OPT_LABELSTUBS, UIOPT_LABEL_STUB_GOTOS, "Label Stub Gotos"},
        {CM_OPT_CONFIRM, UIOPT_CONFIRM_DELETES, "Confirm PB Deletes"},
        {CM_OPT_AUTONAME, UIOPT_AUTO_NAME, "Auto Name"},
        {CM_OPT_OLDTYPES, UIOPT_OLD_VARIABLE_TYPES, "Old Variable Types"},
        {CM_OPT_SNAPGRID, UIOPT_SNAP_TO_GRID, "Snap to Grid"},
        {CM_OPT_PRINTFRAME, UIOPT_PRINT_FRAME, "Print Frame"},
        {CM_VIEW_PAGEGRID, UIOPT_PRINT_GRID, "Print Grid"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const bool first = run.app->IsOptionSet(row.bit);
        ASSERT_EQ(ItemState(Frame(), row.id), first ? 1 : 0);
        Command(Frame(), row.id);
        EXPECT_EQ(run.app->IsOptionSet(row.bit), !first);
        EXPECT_EQ(ItemState(Frame(), row.id), first ? 0 : 1);
        Command(Frame(), row.id);
        EXPECT_EQ(run.app->IsOptionSet(row.bit), first);
        EXPECT_EQ(ItemState(Frame(), row.id), first ? 1 : 0);
    }
    // The model's old types turned with each use.
    EXPECT_EQ(g_toggles, 2);
    // Every state is written at the end: each switch once more, so each
    // differs from what a missing file gives.
    for (const auto& row : rows)
        Command(Frame(), row.id);
    // Taken before the end, because the application that holds the word is gone when the file is
    // read.
    const unsigned word = run.app->GetOptionWord();
    // The file is read only once the application has ended and been destroyed, so the states that
    // it writes on its way out are in it.
    run.Exit();
    run.app.reset();
    for (const auto& row : rows)
        EXPECT_EQ(MainKey(row.key), (word & row.bit) != 0 ? "TRUE" : "FALSE") << row.key;
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(ShellView, TheStatusLineAndToolBarSwitchesShowAndHideTheirBarsAndLayTheFrameOut)
{
    // The handles are fetched once and used through both switches: the bar is hidden and shown
    // again as the same window, not destroyed and made anew.
    const struct {
        UINT id;
        HWND hBar;
    } rows[] = {{CM_VIEW_STATUSLINE, Frame().GetStatusLine()->GetHandle()},
                {CM_VIEW_TOOLBAR, Frame().GetToolBar()->GetHandle()}};
    const HWND hClient = Frame().GetClientWindow()->GetHandle();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(::IsWindowVisible(row.hBar));
        RECT before = {};
        ::GetClientRect(hClient, &before);
        Command(Frame(), row.id);
        // The queue is emptied before the client is measured, so a layout still waiting in it
        // counts.
        run.Pump();
        EXPECT_FALSE(::IsWindowVisible(row.hBar));
        RECT hidden = {};
        ::GetClientRect(hClient, &hidden);
        // A client rectangle starts at 0, so its bottom is its height: the MDI client must grow
        // into the room that the bar gave up, and come back to exactly the old height below.
        EXPECT_GT(hidden.bottom, before.bottom);
        Command(Frame(), row.id);
        run.Pump();
        EXPECT_TRUE(::IsWindowVisible(row.hBar));
        RECT after = {};
        ::GetClientRect(hClient, &after);
        EXPECT_EQ(after.bottom, before.bottom);
    }
}

TEST_F(ShellView, PageGridWithoutADefaultPrinterSaysSoAndStaysOff)
{
    Frame().NewLocalProgram();
    auto* pEditor = Frame().GetPageWindows().at(0)->FindPane<EditChild>();
    ASSERT_NE(pEditor, nullptr);
    // The option may start either way. It is turned off while the frame still has its own printer
    // query, so that the next use of the command is an attempt to turn the grid on.
    if (run.app->IsOptionSet(UIOPT_PRINT_GRID))
        Command(Frame(), CM_VIEW_PAGEGRID);
    ASSERT_FALSE(run.app->IsOptionSet(UIOPT_PRINT_GRID));
    Frame().SetDefaultPrinterQuery(NoPrinter);
    Command(Frame(), CM_VIEW_PAGEGRID);
    // The refusal shows exactly one box. The count is asserted first because the lines below read
    // that record.
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text,
              "The system could not display the page grid.\r\nPlease create a default printer.");
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_FALSE(run.app->IsOptionSet(UIOPT_PRINT_GRID));
    EXPECT_EQ(ItemState(Frame(), CM_VIEW_PAGEGRID), 0);
    // The prefix's own printer, as WIN.INI names it.
    Frame().SetDefaultPrinterQuery(nullptr);
    // From here the test needs a default printer on the machine itself, since the stub is gone.
    Command(Frame(), CM_VIEW_PAGEGRID);
    EXPECT_TRUE(run.app->IsOptionSet(UIOPT_PRINT_GRID));
    EXPECT_EQ(ItemState(Frame(), CM_VIEW_PAGEGRID), 1);
    // Still the one box of the refusal: turning the grid on with a printer says nothing.
    EXPECT_EQ(driver.Records().size(), 1u);
    // The page measured the printed page for its grid.
    EXPECT_GT(pEditor->GetPrintCell().cx, 0);
    EXPECT_GT(pEditor->GetPrintCell().cy, 0);
}

// Opens the pop-up as the menu loop does and gives its items' marks.
std::string OpenedPopup(UIMDIFrame& frame, HMENU hPopup)
{
    ::SendMessageA(frame.GetHandle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), MAKELPARAM(0, FALSE));
    // The result holds each item's text in menu order, a star after a checked one, then a blank.
    // With Medium checked the log pop-up gives "Low Medium* High ", the last blank included.
    std::string marks;
    for (int i = 0; i < ::GetMenuItemCount(hPopup); ++i) {
        char text[32] = {};
        ::GetMenuStringA(hPopup, i, text, sizeof text, MF_BYPOSITION);
        marks += std::string(text) + ((::GetMenuState(hPopup, i, MF_BYPOSITION) & MF_CHECKED) ? "* " : " ");
    }
    return marks;
}

// The Options menu's nested pop-up whose first item has the id.
HMENU NestedPopup(UIMDIFrame& frame, UINT firstId)
{
    // Looks exactly two levels down, from the bar to a menu to its nested pop-ups, and tells the
    // pop-up by its first command, since a nested pop-up has no id of its own to search for. Null
    // when no pop-up starts with that command.
    HMENU hBar = ::GetMenu(frame.GetHandle());
    for (int i = 0; i < ::GetMenuItemCount(hBar); ++i)
        if (HMENU hMenu = ::GetSubMenu(hBar, i))
            for (int k = 0; k < ::GetMenuItemCount(hMenu); ++k)
                if (HMENU hNested = ::GetSubMenu(hMenu, k))
                    if (::GetMenuItemID(hNested, 0) == firstId)
                        return hNested;
    return nullptr;
}

// The levels are values and not switches: choosing High a second time leaves it at High. The
// diagnostics items stand for 1, 2, 4 and 8 and the log items for 1, 2 and 3.
TEST_F(ShellView, TheLevelsAreSetEachTimeAndTheirPopupsShowThemWhenOpened)
{
    HMENU hDiag = NestedPopup(Frame(), CM_DIAG_NONE);
    HMENU hLog = NestedPopup(Frame(), CM_LOG_LOW);
    ASSERT_NE(hDiag, nullptr);
    ASSERT_NE(hLog, nullptr);
    // The rows build on each other, so their order matters. Each changes one level and expects the
    // other as the row before left it: CM_LOG_LOW expects diagnostics 2 because CM_DIAG_LOW came
    // before it. The first row also relies on a log level of 3 at the start.
    const struct {
        UINT id;
        int diag;
        int log;
        const char* diagMarks;
        const char* logMarks;
    } rows[] = {
        {CM_DIAG_HIGH, 8, 3, "None Low Medium High* ", "Low Medium High* "},
        {CM_DIAG_HIGH, 8, 3, "None Low Medium High* ", "Low Medium High* "},
        {CM_DIAG_NONE, 1, 3, "None* Low Medium High ", "Low Medium High* "},
        {CM_DIAG_LOW, 2, 3, "None Low* Medium High ", "Low Medium High* "},
        {CM_LOG_LOW, 2, 1, "None Low* Medium High ", "Low* Medium High "},
        {CM_LOG_MEDIUM, 2, 2, "None Low* Medium High ", "Low Medium* High "},
        {CM_DIAG_MEDIUM, 4, 2, "None Low Medium* High ", "Low Medium* High "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        Command(Frame(), row.id);
        EXPECT_EQ(run.app->GetDiagLevel(), row.diag);
        EXPECT_EQ(run.app->GetLogLevel(), row.log);
        EXPECT_EQ(OpenedPopup(Frame(), hDiag), row.diagMarks);
        EXPECT_EQ(OpenedPopup(Frame(), hLog), row.logMarks);
    }
    // A log level that no item shows leaves every item unmarked.
    run.app->SetLogLevel(0);
    // The level is set on the application directly, because no menu item gives 0.
    EXPECT_EQ(OpenedPopup(Frame(), hLog), "Low Medium High ");
    run.app->SetLogLevel(3);
    run.Exit();
    run.app.reset();
    // Diagnostics 4 comes from the last row, CM_DIAG_MEDIUM, and log level 3 from the direct call
    // just before the end.
    EXPECT_EQ(MainKey("Diag Level"), "4");
    EXPECT_EQ(MainKey("Log Level"), "3");
}

// ---- zoom ----

class ShellZoom : public ShellView {
protected:
    // Opens the one page window that these tests work on. The window owns the editor pane, and the
    // fixture only points to it.
    void SetUp() override
    {
        Frame().NewLocalProgram();
        ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
        editor = Frame().GetPageWindows()[0]->FindPane<EditChild>();
        ASSERT_NE(editor, nullptr);
    }
    // A changed program is not saved at the end.
    void TearDown() override
    {
        // Googletest also calls this when SetUp failed, and the editor may then be null. The
        // answer has to be in place before Exit, which asks about a changed program.
        if (editor != nullptr && editor->GetProgram()->IsModified())
            driver.Answer(IDNO);
        run.Exit();
    }
    // The palette's resized icons are shared by the whole program, not held by the editor. The -1
    // for no image list matches no expected size.
    int DragImageSize() const { return m_pResizedIconIL != nullptr ? m_pResizedIconIL->GetImageSize().cx : -1; }
    EditChild* editor = nullptr;
};

TEST_F(ShellZoom, StepsInOutAndNormalStopAtTheEndsAndResizeTheDragImages)
{
    // Each row holds the zoom and step to start from, the command, and the zoom, step and image
    // width expected after it. Steps run from 1 (35 percent) to 11 (100 percent), and step 0 marks
    // a zoom that is on no step. The image width is 40 times the zoom over 100, rounded down: 89
    // gives 35.6, so 35. From 50 at step 0, Zoom Out first snaps to 49 at step 5 and then goes
    // down to 44 at step 4.
    const struct {
        int zoom;
        int step;
        UINT id;
        int newZoom;
        int newStep;
        int dragSize;
    } rows[] = {
        {89, 10, CM_ZOOM_IN, 100, 11, 40},  {100, 11, CM_ZOOM_IN, 100, 11, 40}, {35, 1, CM_ZOOM_IN, 37, 2, 14},
        {37, 2, CM_ZOOM_OUT, 35, 1, 14},    {35, 1, CM_ZOOM_OUT, 35, 1, 14},   {100, 11, CM_ZOOM_OUT, 89, 10, 35},
        {55, 6, CM_ZOOM_NORMAL, 100, 11, 40}, {62, 0, CM_ZOOM_IN, 70, 8, 28},  {50, 0, CM_ZOOM_OUT, 44, 4, 17},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.zoom) + " " + std::to_string(row.id));
        // Set directly, so no row depends on where the one before it ended.
        editor->SetZoom(row.zoom, row.step);
        Command(Frame(), row.id);
        EXPECT_EQ(editor->GetZoom(), row.newZoom);
        EXPECT_EQ(editor->GetZoomStep(), row.newStep);
        EXPECT_EQ(DragImageSize(), row.dragSize);
    }
    // A command at either end of the steps leaves the zoom alone without a message.
    EXPECT_TRUE(driver.Records().empty());
}

// Covers the way off the steps and back: a typed zoom is kept exactly as typed with step 0, and
// only the next Zoom In or Zoom Out brings it back onto a step.
TEST_F(ShellZoom, SetZoomTakesTheNumberOffTheStepsAndTheNextStepSnapsItFirst)
{
    editor->SetZoom(100, 11);
    // Set before the command is sent, because the dialog opens and is answered inside that call.
    // The id returned here is the dialog's answer.
    driver.OnDialog([](HWND hDlg, const qvtest::BoxRecord&) {
        EXPECT_EQ(qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, IDC_SCALE_CURRENT)), "100");
        SetWindowTextA(GetDlgItem(hDlg, IDC_SCALE_NEW), "50");
        return IDOK;
    });
    Command(Frame(), CM_SET_ZOOM);
    EXPECT_EQ(editor->GetZoom(), 50);
    EXPECT_EQ(editor->GetZoomStep(), 0);
    // 40 times 50 over 100.
    EXPECT_EQ(DragImageSize(), 20);
    // 50 snaps to 49 (step 5), then one step in.
    Command(Frame(), CM_ZOOM_IN);
    EXPECT_EQ(editor->GetZoom(), 55);
    EXPECT_EQ(editor->GetZoomStep(), 6);
    // Cancelled: the zoom stays, the drag images are made again all the same.
    driver.OnDialog([](HWND, const qvtest::BoxRecord&) { return IDCANCEL; });
    Command(Frame(), CM_SET_ZOOM);
    EXPECT_EQ(editor->GetZoom(), 55);
    // 40 times 55 over 100: the images fit the zoom that was kept, not one from the cancelled
    // dialog.
    EXPECT_EQ(DragImageSize(), 22);
}

// Built on ShellView and not on ShellZoom, whose SetUp would open a page window.
TEST_F(ShellView, ZoomWithoutAPageWindowSaysWhichWindowInTheStatusLine)
{
    const struct {
        UINT id;
        const char* text;
    } rows[] = {{CM_ZOOM_IN, "Select window containing a program before executing this command."},
                {CM_ZOOM_OUT, "Select window containing a program before executing this command."},
                {CM_ZOOM_NORMAL, "Select window to Scale before executing command."},
                {CM_SET_ZOOM, "Select window to Scale before executing command."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // Two pairs of rows expect the same text. Emptying the line first means that a text left
        // by the row before cannot pass for this one's.
        Frame().GetStatusLine()->SetText(3, "", false);
        Command(Frame(), row.id);
        EXPECT_STREQ(Frame().GetStatusLine()->GetText(), row.text);
    }
    EXPECT_TRUE(driver.Records().empty());
}

// ---- the Set Zoom dialog ----

TEST(ScaleDialog, AChoiceFromTheListStandsInTheEntryAtOnceAndOkTakesIt)
{
    qvtest::DialogDriver driver;
    // 62 is what the entry must show when the dialog opens. The dialog gets a pointer to this
    // variable and writes the accepted zoom back through it.
    int zoom = 62;
    driver.OnDialog([](HWND hDlg, const qvtest::BoxRecord& record) {
        EXPECT_EQ(record.caption, "Set Zoom");
        const HWND hCombo = GetDlgItem(hDlg, IDC_SCALE_NEW);
        EXPECT_EQ(SendMessageA(hCombo, CB_GETCOUNT, 0, 0), 6);
        EXPECT_EQ(qvtest::DialogDriver::WindowText(hCombo), "62");
        // The list's third item chosen while the entry shows something else.
        SendMessageA(hCombo, CB_SETCURSEL, 2, 0);
        // Selecting an item by message also fills the entry, so it is overwritten here. The 70
        // expected below can then only come from the dialog's own handling of the selection.
        SetWindowTextA(hCombo, "55");
        // CB_SETCURSEL sends no CBN_SELCHANGE, as a user's choice would, so the notification is
        // sent by hand.
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_SCALE_NEW, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hCombo));
        EXPECT_EQ(qvtest::DialogDriver::WindowText(hCombo), "70");
        return IDOK;
    });
    TScaleDialog dialog(nullptr, &zoom);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(zoom, 70);
}

TEST(ScaleDialog, AnInvalidEntryIsToldAndTheDialogStaysOpen)
{
    // The accepted range is 35 to 100, both ends included, with one percent sign allowed at the
    // end. 34 and 101 are the nearest numbers outside it. "1%0" is refused because its sign stands
    // inside the number.
    const struct {
        const char* entry;
        int zoom;  // 0: refused
    } rows[] = {{"100%", 100}, {"35", 35}, {"1a", 0},  {"1,0", 0}, {"12345", 0}, {"34", 0},
                {"101", 0},    {"%5", 0},  {"", 0},    {"1%0", 0}, {"70", 70}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        // A new driver for each row, so no handler or record carries over to the next entry.
        qvtest::DialogDriver driver;
        int zoom = 62;
        std::string box;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
            // The same handler is called for the Set Zoom dialog and for the message box that it
            // opens. Only the dialog has the entry control, so a window without it is the box,
            // whose text is kept for the checks below.
            if (GetDlgItem(hDlg, IDC_SCALE_NEW) == nullptr) {
                box = record.text;
                return IDOK;
            }
            SetWindowTextA(GetDlgItem(hDlg, IDC_SCALE_NEW), row.entry);
            // For a refused entry the message box opens and is answered inside this call, so this
            // handler is entered a second time before the click returns.
            SendMessageA(GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
            // An accepted entry has ended the dialog.
            if (!IsWindow(hDlg) || !IsWindowVisible(hDlg))
                return -1;
            // The dialog is still open after a refusal and still shows the old zoom as the current
            // one. Cancel is then the way out.
            EXPECT_EQ(qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, IDC_SCALE_CURRENT)), "62");
            return IDCANCEL;
        });
        TScaleDialog dialog(nullptr, &zoom);
        const int result = dialog.Execute();
        if (row.zoom != 0) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(zoom, row.zoom);
            // An accepted entry shows no box.
            EXPECT_EQ(box, "");
        } else {
            EXPECT_EQ(result, IDCANCEL);
            // A refused entry followed by Cancel leaves the caller's variable as it was.
            EXPECT_EQ(zoom, 62);
            EXPECT_EQ(box, "     Invalid Entry  \n    Please try again");
        }
    }
}

// The rule is tested without a window. Leading zeros are allowed, so "099" counts as 99, while a
// leading blank makes " 50" invalid although its number is in range. A percent sign needs digits
// before it and may stand only once.
TEST(ScaleDialog, IsInvalidEntryFollowsItsRules)
{
    for (const char* good : {"35", "100", "100%", "099", "50%"})
        EXPECT_FALSE(TScaleDialog::IsInvalidEntry(good)) << good;
    for (const char* bad : {"", "%", "34", "101", "1a", "1,0", "12345", "%5", "5%%", "1%0", " 50"})
        EXPECT_TRUE(TScaleDialog::IsInvalidEntry(bad)) << bad;
}

// ---- scrolling ----

TEST_F(ShellZoom, EachScrollingCommandMovesTheCanvas)
{
    // The direction expected of one coordinate of the canvas origin. kStart means that it ends at
    // 0 after having been somewhere else.
    enum { kSame = 0, kMore = 1, kLess = -1, kStart = 2 };
    // Each row starts where the one before left the canvas, so the order gives each command room
    // to move. The page goes down before a line goes up, and right before it goes left. The second
    // CM_PAGE_RIGHT and the last CM_PAGE_DOWN take both coordinates off 0 for CM_SCROLL_HOME.
    const struct {
        UINT id;
        int x;
        int y;
    } rows[] = {
        {CM_PAGE_DOWN, kSame, kMore},   {CM_LINE_DOWN, kSame, kMore},  {CM_LINE_UP, kSame, kLess},
        {CM_PAGE_RIGHT, kMore, kSame},  {CM_LINE_RIGHT, kMore, kSame}, {CM_LINE_LEFT, kLess, kSame},
        {CM_PAGE_LEFT, kLess, kSame},   {CM_PAGE_RIGHT, kMore, kSame}, {CM_SCROLL_TOP, kSame, kStart},
        {CM_PAGE_DOWN, kSame, kMore},   {CM_PAGE_UP, kSame, kLess},    {CM_PAGE_DOWN, kSame, kMore},
        {CM_SCROLL_HOME, kStart, kStart},
    };
    auto check = [](int expected, long before, long after) {
        switch (expected) {
        case kSame: EXPECT_EQ(after, before); break;
        case kMore: EXPECT_GT(after, before); break;
        case kLess: EXPECT_LT(after, before); break;
        // Having been away from 0 is checked as well. Otherwise a command that does nothing would
        // pass on a canvas already at its start.
        default: EXPECT_EQ(after, 0); EXPECT_NE(before, 0); break;
        }
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const POINT before = editor->GetOrigin();
        Command(Frame(), row.id);
        const POINT after = editor->GetOrigin();
        check(row.x, before.x, after.x);
        check(row.y, before.y, after.y);
    }
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(ShellZoom, WhileANoteIsEditedTheLineKeysMoveItsCaretAndTheCanvasStays)
{
    // The note is drawn as a user does it: the drag from 100,100 to 260,200 gives its rectangle,
    // and releasing the button opens the edit control in it.
    editor->BeginTextNote();
    editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    editor->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(260, 200));
    editor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(260, 200));
    ASSERT_EQ(editor->GetMode(), MODE_NOTE_EDIT);
    const HWND hEdit = editor->GetNoteEditControl();
    ASSERT_NE(hEdit, nullptr);
    // Typed one character at a time. The carriage return starts a second line, so the control
    // holds "ab", a line end of two characters, and "cd".
    for (const char c : std::string("ab\rcd"))
        ::SendMessageA(hEdit, WM_CHAR, static_cast<unsigned char>(c), 0);
    auto caret = [hEdit] {
        // Only the start of the selection is asked for. With nothing selected it is the caret's
        // position.
        DWORD start = 0;
        ::SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        return static_cast<int>(start);
    };
    auto line = [&] { return static_cast<int>(::SendMessageA(hEdit, EM_LINEFROMCHAR, caret(), 0)); };
    ASSERT_EQ(line(), 1);
    const POINT origin = editor->GetOrigin();
    // The caret stands behind the last character at 6: a and b take 0 and 1, the line end 2 and 3,
    // c and d 4 and 5. The moves below are counted from here.
    const int end = caret();
    // The rows run in sequence and each continues from the caret of the one before. CM_LINE_LEFT
    // goes from 6 to 5, so -1, and CM_LINE_RIGHT back to 6. CM_LINE_UP keeps the column and lands
    // behind "ab" at 2, so -4. CM_LINE_DOWN returns to 6, and CM_SCROLL_HOME goes to the start of
    // "cd" at 4, so -2. The page commands and CM_SCROLL_TOP leave the caret alone.
    const struct {
        UINT id;
        int line;
        int caretMove;  // change of the caret within the text
    } rows[] = {
        {CM_PAGE_DOWN, 1, 0}, {CM_PAGE_RIGHT, 1, 0}, {CM_SCROLL_TOP, 1, 0}, {CM_LINE_LEFT, 1, -1},
        {CM_LINE_RIGHT, 1, 0}, {CM_LINE_UP, 0, -4}, {CM_LINE_DOWN, 1, 0}, {CM_SCROLL_HOME, 1, -2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        Command(Frame(), row.id);
        EXPECT_EQ(editor->GetMode(), MODE_NOTE_EDIT);
        EXPECT_EQ(line(), row.line);
        EXPECT_EQ(caret() - end, row.caretMove);
        // The origin is compared after each command, so a key that moves both the caret and the
        // canvas is caught.
        EXPECT_EQ(editor->GetOrigin().x, origin.x);
        EXPECT_EQ(editor->GetOrigin().y, origin.y);
    }
    // Note editing is ended here, so that the fixture's exit does not meet an open edit control.
    editor->EndTextEdit();
}

TEST_F(ShellView, TheViewingKeysGiveTheirCommands)
{
    HACCEL hKeys = ::LoadAcceleratorsA(::GetModuleHandleA(nullptr), "KEYS");
    ASSERT_NE(hKeys, nullptr);
    ACCEL keys[64];
    const int count = ::CopyAcceleratorTableA(hKeys, keys, 64);
    // Finds a key by its virtual key code and its Ctrl state. Entries given as characters are
    // passed over, because their code can equal that of a different virtual key. Shift and Alt are
    // not compared. The first match wins, and 0 means that no key gives a command.
    auto commandOf = [&](WORD key, bool control) {
        for (int i = 0; i < count; ++i)
            if (keys[i].key == key && ((keys[i].fVirt & FCONTROL) != 0) == control && (keys[i].fVirt & FVIRTKEY))
                return static_cast<int>(keys[i].cmd);
        return 0;
    };
    const struct {
        WORD key;
        bool control;
        UINT id;
    } rows[] = {
        {VK_ADD, false, CM_ZOOM_IN},     {VK_SUBTRACT, false, CM_ZOOM_OUT}, {VK_PRIOR, true, CM_ZOOM_NORMAL},
        {VK_PRIOR, false, CM_PAGE_UP},   {VK_NEXT, false, CM_PAGE_DOWN},    {VK_UP, true, CM_PAGE_UP},
        {VK_DOWN, true, CM_PAGE_DOWN},   {VK_LEFT, true, CM_PAGE_LEFT},     {VK_RIGHT, true, CM_PAGE_RIGHT},
        {VK_UP, false, CM_LINE_UP},      {VK_DOWN, false, CM_LINE_DOWN},    {VK_LEFT, false, CM_LINE_LEFT},
        {VK_RIGHT, false, CM_LINE_RIGHT}, {VK_HOME, false, CM_SCROLL_HOME}, {VK_HOME, true, CM_SCROLL_TOP},
    };
    // The arrow keys scroll by a line alone and by a page with Ctrl, and VK_PRIOR with Ctrl sets
    // the normal zoom, so a lookup without the Ctrl state would mix these commands up.
    for (const auto& row : rows)
        EXPECT_EQ(commandOf(row.key, row.control), static_cast<int>(row.id)) << row.key << " " << row.control;
    // The menu names Ctrl+R for Reroute Line, but no key gives it.
    EXPECT_EQ(commandOf('R', true), 0);
}

// ---- menu help ----

void CheckPopupHelp(UIMDIFrame& frame)
{
    // Keyed by the text on the bar, ampersand included, and not by position, because positions
    // shift when a page window is maximized.
    const std::map<std::string, std::string> texts = {
        {"&File", "Program management commands."}, {"&Edit", "Program editing operations."},
        {"&View", "Program display operations."},  {"&Define", "Define program elements."},
        {"&Options", "Change interface options."}, {"&Window", "Window management commands."},
        {"&Help", "Help access."},
    };
    HMENU hBar = ::GetMenu(frame.GetHandle());
    int found = 0;
    for (int i = 0; i < ::GetMenuItemCount(hBar); ++i) {
        char name[32] = {};
        ::GetMenuStringA(hBar, i, name, sizeof name, MF_BYPOSITION);
        const auto it = texts.find(name);
        // Passes over what is not a named pop-up, such as the system menu of a maximized page
        // window.
        if (it == texts.end())
            continue;
        SCOPED_TRACE(name);
        ++found;
        // Emptied first, so that each text must come from the message sent next. For a pop-up, the
        // low word of that message holds the item's position and not an id.
        frame.SetStatusText(nullptr, false);
        ::SendMessageA(frame.GetHandle(), WM_MENUSELECT, MAKEWPARAM(i, MF_POPUP | MF_HILITE),
                       reinterpret_cast<LPARAM>(hBar));
        EXPECT_STREQ(frame.GetStatusLine()->GetText(), it->second.c_str());
    }
    // The loop skips names that it does not know, so without this count a bar whose names had all
    // changed would pass with nothing checked.
    EXPECT_GE(found, 6);
}

TEST_F(ShellView, MenuHelpNamesEachPopupByItsOwnTextAlsoBehindAMaximizedWindow)
{
    HMENU hBar = ::GetMenu(Frame().GetHandle());
    // The count before a page window exists, to show later that the bar has gained an item.
    const int plain = ::GetMenuItemCount(hBar);
    CheckPopupHelp(Frame());
    Frame().NewLocalProgram();
    run.Pump();
    // The second round only means something with a maximized page window. Its system menu takes
    // position 0, so each pop-up moves one place on and File is found at 1. A lookup by plain
    // position would then give each pop-up its neighbour's text.
    ASSERT_TRUE(::IsZoomed(Frame().GetPageWindows().at(0)->GetHandle()));
    // The page window's system menu stands in front of File.
    EXPECT_GT(::GetMenuItemCount(hBar), plain);
    CheckPopupHelp(Frame());
    // A nested pop-up changes nothing.
    Frame().SetStatusText("kept", false);
    // Searched by name for the same reason: its position has changed with the maximized window.
    HMENU hOptions = nullptr;
    for (int i = 0; i < ::GetMenuItemCount(hBar); ++i) {
        char name[32] = {};
        ::GetMenuStringA(hBar, i, name, sizeof name, MF_BYPOSITION);
        if (std::string(name) == "&Options")
            hOptions = ::GetSubMenu(hBar, i);
    }
    ASSERT_NE(hOptions, nullptr);
    ::SendMessageA(Frame().GetHandle(), WM_MENUSELECT, MAKEWPARAM(8, MF_POPUP | MF_HILITE),
                   reinterpret_cast<LPARAM>(hOptions));
    EXPECT_STREQ(Frame().GetStatusLine()->GetText(), "kept");
    // A command shows its text; an id without one, or the menu's end,
    // empties the line.
    const struct {
        // The command's id, not a position, since none of these rows is a pop-up.
        UINT item;
        // Flags of 0xFFFF together with a null menu are how Windows says that the menu has closed.
        UINT flags;
        HMENU menu;
        const char* text;
    } rows[] = {
        {CM_ZOOM_IN, MF_HILITE, hOptions, "Zoom in (make objects larger)."},
        {4999, MF_HILITE, hOptions, ""},
        {CM_DIAG_NONE, MF_HILITE, hOptions, "If checked, program diagnostics will be turned off."},
        {0, 0xFFFF, nullptr, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        // A text that none of the rows expects, so both a new text and an emptied line show that
        // the message was handled.
        Frame().SetStatusText("before", false);
        ::SendMessageA(Frame().GetHandle(), WM_MENUSELECT, MAKEWPARAM(row.item, row.flags),
                       reinterpret_cast<LPARAM>(row.menu));
        EXPECT_STREQ(Frame().GetStatusLine()->GetText(), row.text);
    }
}

// ---- help, tutorial and online documentation ----

// The designer's help folder set for a test and put back after it.
class HelpDirScope {
public:
    // Creates the registry key if need be, keeps the old value and then writes the new one. It
    // lies under HKEY_LOCAL_MACHINE and is opened for full access, so the tests need the rights to
    // write there. The lengths written include the closing null, as a REG_SZ value requires.
    explicit HelpDirScope(const std::string& dir)
    {
        ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                          nullptr);
        char old[MAX_PATH] = {};
        DWORD size = sizeof old;
        // Whether the value was there is kept apart from its text, because an empty value and a
        // missing one have to be put back differently.
        m_had = ::RegQueryValueExA(m_key, "HelpDir", nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) ==
                ERROR_SUCCESS;
        m_old = old;
        ::RegSetValueExA(m_key, "HelpDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()),
                         static_cast<DWORD>(dir.size() + 1));
    }
    // Writes the old value back, or deletes the value when there was none. This also runs when an
    // ASSERT leaves the test early.
    ~HelpDirScope()
    {
        if (m_had)
            ::RegSetValueExA(m_key, "HelpDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_old.c_str()),
                             static_cast<DWORD>(m_old.size() + 1));
        else
            ::RegDeleteValueA(m_key, "HelpDir");
        ::RegCloseKey(m_key);
    }

private:
    // Open from the constructor to the destructor, which needs it to put the value back.
    HKEY m_key = nullptr;
    bool m_had = false;
    std::string m_old;
};

// The requests are read from a log that the recorder writes, so no help viewer has to be
// installed. The log's path reaches the recorder through an environment variable, which is removed
// again at the end.
TEST_F(ShellView, HelpAsksWinHelpForItsFileCommandAndData)
{
    const std::string dir = TempPath("qvview_help\\");
    ::CreateDirectoryA(dir.c_str(), nullptr);
    HelpDirScope helpDir(dir);
    const std::string hlp = dir + "qvdesk.hlp";
    // One character is enough: the file has to exist, but its content plays no part.
    std::ofstream(hlp.c_str()).put('?');
    const std::string log = TempPath("qvview_help.log");
    ::DeleteFileA(log.c_str());
    ::SetEnvironmentVariableA(winhelp::kLogVariable, log.c_str());
    for (UINT id : {CM_HELP_TOPICS, CM_HELP_OVERVIEW, CM_HELP_USING}) {
        // A recorder is started before each command, so that each request finds one to take it.
        ASSERT_TRUE(qvtest::StartHelpRecorder());
        Command(Frame(), id);
    }
    // In the order of the commands sent above. The help file comes from the folder in the
    // registry, and only the topics request goes without a window name.
    const std::vector<winhelp::HelpRequest> expected = {
        {dir + "qvdesk.hlp", "", "HELP_FINDER", "0"},
        {dir + "qvdesk.hlp", "proc4", "HELP_CONTEXT", "10020"},
        {dir + "qvdesk.hlp", "proc4", "HELP_HELPONHELP", "0"},
    };
    const std::vector<winhelp::HelpRequest> requests = winhelp::ReadHelpLog(log);
    // Asserted, because the loop below reads both lists by the same index.
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].file, expected[i].file) << i;
        EXPECT_EQ(requests[i].window, expected[i].window) << i;
        EXPECT_EQ(requests[i].command, expected[i].command) << i;
        EXPECT_EQ(requests[i].data, expected[i].data) << i;
    }
    ::SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
    ::DeleteFileA(log.c_str());
    ::DeleteFileA(hlp.c_str());
    EXPECT_TRUE(driver.Records().empty());
}

// F1 as a user presses it, through the application's own message pump: the
// Help menu's Help Topics when the file is there, and a box that says the
// file is missing when it is not (the viewer is never asked then).
TEST_F(ShellView, F1AsksForHelpTopicsOrSaysThatNoHelpFileIsInstalled)
{
    const std::string dir = TempPath("qvview_f1\\");
    ::CreateDirectoryA(dir.c_str(), nullptr);
    HelpDirScope helpDir(dir);
    const std::string hlp = dir + "qvdesk.hlp";
    const std::string log = TempPath("qvview_f1.log");
    ::SetEnvironmentVariableA(winhelp::kLogVariable, log.c_str());
    // Both rounds use the same folder and the same log. The two files are deleted at the start of
    // each, so the second round finds neither a help file nor the first round's request.
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installed" : "missing");
        ::DeleteFileA(log.c_str());
        ::DeleteFileA(hlp.c_str());
        if (installed)
            std::ofstream(hlp.c_str()).put('?');
        // Drops the boxes recorded so far, so that each round counts only its own.
        driver.Clear();
        if (installed) {
            ASSERT_TRUE(qvtest::StartHelpRecorder());
        }
        ::SetForegroundWindow(Frame().GetHandle());
        run.Pump();
        // A real key press goes to the window with the focus, and to the frame only when none has
        // it. The key is posted and not sent, because accelerators are translated in the message
        // loop, which a sent message never passes through.
        HWND target = ::GetFocus() != nullptr ? ::GetFocus() : Frame().GetHandle();
        ::PostMessageA(target, WM_KEYDOWN, VK_F1, 0x003B0001);
        ::PostMessageA(target, WM_KEYUP, VK_F1, static_cast<LPARAM>(0xC03B0001u));
        run.Pump();
        const std::vector<winhelp::HelpRequest> requests = winhelp::ReadHelpLog(log);
        if (installed) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].file, hlp);
            EXPECT_EQ(requests[0].command, "HELP_FINDER");
            EXPECT_TRUE(driver.Records().empty());
        } else {
            EXPECT_TRUE(requests.empty());
            ASSERT_EQ(driver.Records().size(), 1u);
            // The box names the full path that was looked for, so a user can see which folder is
            // set.
            EXPECT_EQ(driver.Records()[0].text, "No help file is installed: " + hlp + " was not found.");
            EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONASTERISK));
        }
    }
    ::SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
    ::DeleteFileA(log.c_str());
    ::DeleteFileA(hlp.c_str());
}

TEST_F(ShellView, TheTutorialBesideTheHelpFolderStartsWithTwoEmptyArguments)
{
    const std::string dir = TempPath("qvview_tutor\\");
    ::CreateDirectoryA(dir.c_str(), nullptr);
    // A recording program is put in the tutorial's place under its name. When started, it writes
    // its arguments to the file named by QV_START_LOG, which it inherits from this process.
    ASSERT_TRUE(::CopyFileA(BinPath("startrec.exe").c_str(), (dir + "fstutor.EXE").c_str(), FALSE));
    HelpDirScope helpDir(dir);
    const std::string log = TempPath("qvview_tutor.log");
    ::DeleteFileA(log.c_str());
    ::SetEnvironmentVariableA("QV_START_LOG", log.c_str());
    Command(Frame(), CM_TUTORIAL);
    // Two pairs of quotes with nothing between them: both arguments are passed, though they are
    // empty.
    EXPECT_EQ(StartedWith(log), "\"\" \"\"");
    ::SetEnvironmentVariableA("QV_START_LOG", nullptr);
    ::DeleteFileA(log.c_str());
    ::DeleteFileA((dir + "fstutor.EXE").c_str());
    EXPECT_TRUE(driver.Records().empty());
}

// A help folder that gives no folder to look in, or that is too long to
// split, starts nothing, also not a program of that name in the current
// folder, and says why.
TEST_F(ShellView, TheTutorialWithoutAUsableHelpFolderStartsNothing)
{
    const std::string cwd = TempPath("qvview_tutor_cwd\\");
    ::CreateDirectoryA(cwd.c_str(), nullptr);
    // A program that can run waits in the current folder. If the command fell back to the bare
    // file name, Windows would find and start this one, and the log would show it.
    ASSERT_TRUE(::CopyFileA(BinPath("startrec.exe").c_str(), (cwd + "fstutor.EXE").c_str(), FALSE));
    char before[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof before, before);
    // The current folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    ASSERT_TRUE(::SetCurrentDirectoryA(cwd.c_str()));
    std::string tooLong = "\\\\srv\\share\\";
    // The folder is filled up to 257 characters and closed with a backslash, which makes 258. It
    // still fits in MAX_PATH, 260, but with the 11 characters of fstutor.EXE the path comes to 269
    // and no longer does.
    tooLong += std::string(257 - tooLong.size(), 'a') + "\\";
    // An empty text, a name without a backslash, which gives no folder part, and the overlong
    // path. The texts expected below follow the same order.
    const std::string dirs[] = {std::string(), std::string("help"), tooLong};
    const char* const said[] = {"No tutorial is installed: no help folder is set in which to find fstutor.EXE.",
                                "No tutorial is installed: no help folder is set in which to find fstutor.EXE.",
                                "The help folder's path is too long for the tutorial to be started."};
    std::vector<std::string> logs;
    for (const std::string& dir : dirs) {
        // Each folder gets a log of its own, numbered 0, 1 and 2 by the count before it is added,
        // so that a late start can still be traced to the folder that caused it.
        logs.push_back(TempPath(("qvview_tutor_cwd" + std::to_string(logs.size()) + ".log").c_str()));
        ::DeleteFileA(logs.back().c_str());
        ::SetEnvironmentVariableA("QV_START_LOG", logs.back().c_str());
        HelpDirScope helpDir(dir);
        Command(Frame(), CM_TUTORIAL);
    }
    // A started recorder writes its line at once; the first start in a
    // prefix may take a while.
    auto anyStarted = [&] {
        for (const std::string& log : logs)
            if (::GetFileAttributesA(log.c_str()) != INVALID_FILE_ATTRIBUTES)
                return true;
        return false;
    };
    // Waits up to 100 times 50 ms, five seconds, and stops early once a log appears. When nothing
    // starts, as it should be, the whole time passes: that is the price of proving that nothing
    // came.
    for (int i = 0; i < 100 && !anyStarted(); ++i)
        ::Sleep(50);
    for (size_t i = 0; i < logs.size(); ++i) {
        // Names the failing folder by its length, which is 0, 4 or 258.
        EXPECT_EQ(::GetFileAttributesA(logs[i].c_str()), INVALID_FILE_ATTRIBUTES) << dirs[i].size();
        ::DeleteFileA(logs[i].c_str());
    }
    ::SetEnvironmentVariableA("QV_START_LOG", nullptr);
    ::SetCurrentDirectoryA(before);
    ::DeleteFileA((cwd + "fstutor.EXE").c_str());
    // One box for each folder, in the order in which the commands were sent.
    ASSERT_EQ(driver.Records().size(), std::size(said));
    for (size_t i = 0; i < std::size(said); ++i)
        EXPECT_EQ(driver.Records()[i].text, said[i]) << i;
}

// Help > Tutorial chosen through the application's own message pump: a
// help folder without the tutorial says that none is installed, and a
// tutorial that cannot run says so with the system's reason; nothing is
// started.
TEST_F(ShellView, TheTutorialSaysWhenItIsNotInstalledOrCannotStart)
{
    const std::string dir = TempPath("qvview_notutor\\");
    ::CreateDirectoryA(dir.c_str(), nullptr);
    HelpDirScope helpDir(dir);
    const std::string tutorial = dir + "fstutor.EXE";
    const std::string log = TempPath("qvview_notutor.log");
    ::SetEnvironmentVariableA("QV_START_LOG", log.c_str());
    const struct {
        const char* what;
        const char* content;  // null: no file
        // Compared only as the beginning of the box's text, because what follows it in the second
        // row is the system's own reason, whose wording can vary.
        std::string said;
        UINT icon;
    } rows[] = {
        {"not installed", nullptr, "No tutorial is installed: " + tutorial + " was not found.", MB_ICONASTERISK},
        {"not a program", "not a program", "The tutorial " + tutorial + " could not be started: ",
         MB_ICONEXCLAMATION},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ::DeleteFileA(tutorial.c_str());
        ::DeleteFileA(log.c_str());
        // A file of plain text under the program's name: it passes the check that the tutorial is
        // there, and then Windows refuses to start it.
        if (row.content != nullptr)
            std::ofstream(tutorial.c_str(), std::ios::binary) << row.content;
        driver.Clear();
        ::PostMessageA(Frame().GetHandle(), WM_COMMAND, CM_TUTORIAL, 0);
        run.Pump();
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text.substr(0, row.said.size()), row.said);
        EXPECT_EQ(driver.Records()[0].icon, row.icon);
        EXPECT_EQ(::GetFileAttributesA(log.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    ::SetEnvironmentVariableA("QV_START_LOG", nullptr);
    ::DeleteFileA(tutorial.c_str());
    ::DeleteFileA(log.c_str());
}

// The server's address is outside text: nothing in it may end the address
// that the browser is started on.
TEST(OnlineDocs, AnAddressCharacterNoHostNameHoldsIsPercentEncoded)
{
    // Letters, digits, dots, hyphens, the colon of a port and the brackets of an IPv6 address stay
    // as they are. A quote becomes %22 and a blank %20, so the address stays one argument on the
    // browser's command line. A slash, question mark or number sign is encoded because it would
    // end the host part, and the percent sign because it would read as the start of an encoded
    // character.
    const struct {
        const char* host;
        const char* address;
    } rows[] = {
        {"localhost", "http://localhost/vxmgr/vxaa/en-us/default.asp"},
        {"vx-01.example.com:8080", "http://vx-01.example.com:8080/vxmgr/vxaa/en-us/default.asp"},
        {"[::1]", "http://[::1]/vxmgr/vxaa/en-us/default.asp"},
        {"a\" -x \"b", "http://a%22%20-x%20%22b/vxmgr/vxaa/en-us/default.asp"},
        {"a/b?c#d%", "http://a%2Fb%3Fc%23d%25/vxmgr/vxaa/en-us/default.asp"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(OnlineDocsAddress(row.host), row.address) << row.host;
}

TEST_F(ShellView, OfflineTheOnlineDocumentationIsOnTheLocalMachine)
{
    // Takes the place of the web browser for this test, so that the address it is started with
    // ends up in the log.
    HttpRecorderScope recorder;
    const std::string log = TempPath("qvview_docs.log");
    ::DeleteFileA(log.c_str());
    ::SetEnvironmentVariableA("QV_START_LOG", log.c_str());
    Command(Frame(), CM_ONLINE_DOCS);
    // The whole address arrives as one quoted argument. Without a server, the host is localhost.
    EXPECT_EQ(StartedWith(log), "\"http://localhost/vxmgr/vxaa/en-us/default.asp\"");
    ::SetEnvironmentVariableA("QV_START_LOG", nullptr);
    ::DeleteFileA(log.c_str());
    EXPECT_TRUE(driver.Records().empty());
}

// Where no web browser can be started for the address, the command says so
// and what is missing, through the application's own pump; nothing starts.
TEST_F(ShellView, TheOnlineDocumentationSaysWhenNoBrowserCanOpenIt)
{
    // Registers a browser command whose program does not exist; "%1" is where the address would
    // go.
    HttpRecorderScope missing("\"" + TempPath("qvview_nobrowser\\browser.exe") + "\" \"%1\"");
    driver.Clear();
    ::PostMessageA(Frame().GetHandle(), WM_COMMAND, CM_ONLINE_DOCS, 0);
    run.Pump();
    ASSERT_EQ(driver.Records().size(), 1u);
    const std::string said = driver.Records()[0].text;
    const std::string start =
        "The online documentation http://localhost/vxmgr/vxaa/en-us/default.asp could not be opened: ";
    // Only the beginning is compared in full. The reason after it just has to mention the web
    // browser.
    EXPECT_EQ(said.substr(0, start.size()), start);
    EXPECT_NE(said.find("web browser"), std::string::npos) << said;
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
}

// ---- rerouting and the application's activation ----

std::vector<Goto*> GotosOf(Page* pPage)
{
    // Collects the lines block by block, in the order in which the page holds its blocks. The
    // pointers lead into the page's own objects, so they hold only as long as no line is deleted.
    std::vector<Goto*> lines;
    for (ListIterator blocks(pPage->GetBlocks()); blocks;)
        for (ListIterator gotos(static_cast<PowerBlock&>(blocks++).GetGotos()); gotos;)
            lines.push_back(&static_cast<Goto&>(gotos++));
    return lines;
}

std::string SegmentsOf(Goto& line)
{
    // A route written as text, so that two routes can be compared and shown in a failure. A
    // segment from 10,20 to 10,80 becomes "10,20-10,80 ".
    std::string text;
    InsertArray& segments = line.Segments();
    for (int i = 0; i < segments.Count(); ++i) {
        const Segment& s = static_cast<Segment&>(segments[i]);
        text += std::to_string(s.From_X) + "," + std::to_string(s.From_Y) + "-" + std::to_string(s.To_X) + "," +
                std::to_string(s.To_Y) + " ";
    }
    return text;
}

// The line shaped by hand: every segment moved aside, marked manual.
void ShapeByHand(Goto& line)
{
    InsertArray& segments = line.Segments();
    for (int i = 0; i < segments.Count(); ++i) {
        Segment& s = static_cast<Segment&>(segments[i]);
        // Both ends move by the same 40, so the segments still join and keep their lengths. Only
        // their place differs from the routed line, which is enough to make the two texts unequal.
        s.From_X += 40;
        s.To_X += 40;
    }
    line.SetFlags(GF_MANUAL);
}

TEST_F(ShellZoom, RerouteLineRoutesTheSelectedHandShapedLineAgain)
{
    // A new local program already has lines on its page, so nothing needs to be placed first.
    const std::vector<Goto*> lines = GotosOf(editor->GetPage());
    ASSERT_FALSE(lines.empty());
    Goto& line = *lines[0];
    // The route before it is disturbed is the measure for the end of the test.
    const std::string routed = SegmentsOf(line);
    ASSERT_FALSE(routed.empty());
    ShapeByHand(line);
    Program* pProgram = editor->GetProgram();
    // Cleared after the line has been shaped, so that the flag tells only what the command itself
    // does.
    pProgram->ClearModified();
    // Nothing selected: told, nothing routed.
    editor->ClearSelection();
    Command(Frame(), CM_REROUTE_LINE);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Select a goto line before using this command.");
    EXPECT_TRUE(line.TestFlags(GF_MANUAL));
    // The hand-made shape is still there, and the program does not count as changed, so the
    // refused command touched nothing.
    EXPECT_NE(SegmentsOf(line), routed);
    EXPECT_FALSE(pProgram->IsModified());
    ASSERT_NE(editor->ClickSelect(&line, true, 1), 0);
    Command(Frame(), CM_REROUTE_LINE);
    EXPECT_TRUE(pProgram->IsModified()) << "the user's own edit of the line";
    EXPECT_FALSE(line.TestFlags(GF_MANUAL));
    EXPECT_FALSE(line.NeedsRouting());
    // Nothing else on the page has moved, so routing again must give the very route that the line
    // began with.
    EXPECT_EQ(SegmentsOf(line), routed);
    // Still the one box from the attempt without a selection.
    EXPECT_EQ(driver.Records().size(), 1u);
}

TEST_F(ShellZoom, RerouteAllRoutesEveryLineOfThePageAgain)
{
    const std::vector<Goto*> lines = GotosOf(editor->GetPage());
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> routed;
    for (Goto* pLine : lines) {
        routed.push_back(SegmentsOf(*pLine));
        ShapeByHand(*pLine);
    }
    // Unlike Reroute Line, this command needs no selection, which the empty list of boxes at the
    // end confirms.
    editor->ClearSelection();
    editor->GetProgram()->ClearModified();
    Command(Frame(), CM_REROUTE_ALL);
    EXPECT_TRUE(editor->GetProgram()->IsModified());
    // Compared line by line with the routes taken at the start, which lie in the same order as the
    // lines.
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i]->TestFlags(GF_MANUAL)) << i;
        EXPECT_EQ(SegmentsOf(*lines[i]), routed[i]) << i;
    }
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(ShellZoom, SwitchingTheApplicationAwayDuringABlockDragDropsNothing)
{
    PowerBlock* pBlock = nullptr;
    DisplayObject* pDisplay = nullptr;
    // Takes the first block that has a display in this pane. Asserted afterwards, because the loop
    // also ends when the page runs out of blocks.
    for (ListIterator blocks(editor->GetPage()->GetBlocks()); blocks && pDisplay == nullptr;) {
        pBlock = &static_cast<PowerBlock&>(blocks++);
        pDisplay = editor->FindDisplay(pBlock, ID_POWERBLOCKOBJECT);
    }
    ASSERT_NE(pDisplay, nullptr);
    const long x = pBlock->GetX();
    const long y = pBlock->GetY();
    const RECT& r = pDisplay->GetRect();
    // The display's rectangle is in canvas units and the mouse messages need device units, so the
    // middle of the block is converted.
    const POINT from = editor->CanvasToDevice(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    const POINT to = {from.x + 80, from.y + 60};
    editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    // The move comes in two parts, a short one and then the long one. The mode is asserted after
    // them, since the test says nothing unless a drag is really going on.
    editor->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 10, from.y + 10));
    editor->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ASSERT_EQ(editor->GetMode(), MODE_DRAGGING);
    ::SendMessageA(Frame().GetHandle(), WM_ACTIVATEAPP, FALSE, 0);
    // Losing the activation ends the drag at once, while the button is still down.
    EXPECT_EQ(editor->GetMode(), MODE_IDLE);
    // The user lets go of the button later. That must no longer place the block, which would
    // otherwise move with the pointer, 80 across and 60 down.
    editor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    EXPECT_EQ(pBlock->GetX(), x);
    EXPECT_EQ(pBlock->GetY(), y);
    // Activation does nothing.
    ::SendMessageA(Frame().GetHandle(), WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(editor->GetMode(), MODE_IDLE);
}

// Each palette label shows whole at every zoom: its words fit the width the
// list wraps its labels at, on at most the two lines of its own split, and
// those lines fit under the icon.
TEST_F(ShellZoom, PaletteLabelsShowWholeOnTheirTwoLinesAtEveryZoomScreenshot)
{
    auto* pTabs = dynamic_cast<QvInTabWnd*>(Frame().GetPaletteManager().GetInnerWnd());
    ASSERT_NE(pTabs, nullptr);
    const HWND hTab = pTabs->m_pTabCtrl->m_hWnd;
    const HWND hList = pTabs->m_pListCtrl->m_hWnd;
    // Counted down from 100 percent at step 11: none stays there, 3 gives step 8 at 70 percent,
    // and 10 gives step 1 at 35 percent, the smallest.
    for (const int zoomOuts : {0, 3, 10}) {
        Command(Frame(), CM_ZOOM_NORMAL);
        for (int i = 0; i < zoomOuts; ++i)
            Command(Frame(), CM_ZOOM_OUT);
        run.Pump();
        const int tabs = static_cast<int>(::SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0));
        ASSERT_GE(tabs, 2);
        for (int t = 0; t < tabs; ++t) {
            ::SendMessageA(hTab, TCM_SETCURSEL, t, 0);
            // TCM_SETCURSEL moves the tab but sends no selection notice, so the handler that fills
            // the list is called by hand.
            pTabs->OnTabSelChange();
            run.Pump();
            // The low word is the horizontal distance between icons, from which the padding is
            // taken off to get the width that a label may use.
            const DWORD spacing = static_cast<DWORD>(::SendMessageA(hList, LVM_GETITEMSPACING, FALSE, 0));
            const int wrap = LOWORD(spacing) - QvInTabWnd::kLabelPadding;
            // The message reads from the left member which rectangle is wanted and then overwrites
            // it with the result. Item 0 stands for all items of the tab.
            RECT icon = {LVIR_ICON, 0, 0, 0};
            ::SendMessageA(hList, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&icon));
            RECT cell = {LVIR_BOUNDS, 0, 0, 0};
            ::SendMessageA(hList, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
            HDC hDC = ::GetDC(hList);
            // The text has to be measured in the list's own font. A fresh device context holds the
            // system font, with other widths.
            HGDIOBJ hOld = ::SelectObject(hDC, reinterpret_cast<HFONT>(::SendMessageA(hList, WM_GETFONT, 0, 0)));
            TEXTMETRICA tm = {};
            ::GetTextMetricsA(hDC, &tm);
            const int count = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[64] = {};
                LVITEMA item = {};
                item.iSubItem = 0;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                ::SendMessageA(hList, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
                const std::string label = text;
                SCOPED_TRACE(label + " at zoom " + std::to_string(editor->GetZoom()));
                size_t start = 0;
                while (start < label.size()) {
                    // With no blank left the search gives its largest value, and the minimum turns
                    // that into the label's end.
                    const size_t end = std::min(label.find(' ', start), label.size());
                    SIZE word = {0, 0};
                    ::GetTextExtentPoint32A(hDC, label.c_str() + start, static_cast<int>(end - start), &word);
                    // A single word wider than the wrap width cannot be broken at a blank, so it
                    // would be cut or split inside.
                    EXPECT_LE(word.cx, wrap) << label.substr(start, end - start);
                    start = end + 1;
                }
                // DT_CALCRECT draws nothing. It keeps the width and sets the bottom to the height
                // that the wrapped text needs.
                RECT r = {0, 0, wrap, 0};
                ::DrawTextA(hDC, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_CENTER);
                const int lines = (r.bottom - r.top) / tm.tmHeight;
                // Labels of fewer than 9 characters are not split and must fit on one line. Longer
                // ones may take two, but only where FindLabelSplit finds a place to split them.
                const int split = label.size() >= 9 ? FindLabelSplit(text, 0) : -1;
                EXPECT_LE(lines, split > 0 ? 2 : 1);
                // Under the icon and its gap of 4 there is room for the lines.
                EXPECT_LE(icon.bottom + 4 + lines * tm.tmHeight, cell.bottom);
            }
            ::SelectObject(hDC, hOld);
            ::ReleaseDC(hList, hDC);
            // One picture for each zoom, of the second tab.
            if (t == 1)
                qvtest::SaveScreenshot("shell_palette_labels_zoom" + std::to_string(editor->GetZoom()),
                                       Frame().GetHandle());
        }
    }
}

// A note opened and left unchanged at each zoom step is on the screen again
// at once: its text's pixels are drawn without a repaint of their own.
TEST_F(ShellZoom, ANoteOpenedAndLeftShowsAgainAtEveryZoomScreenshot)
{
    // Notes near the page's corner and further in, as a user places them.
    Page* pPage = editor->GetPage();
    const FontObject* pDefault = run.app->GetFonts().Find("default_textnotes");
    std::vector<QvTextUI*> notes;
    for (const RECT& r : {RECT{40, 30, 200, 90}, RECT{333, 251, 517, 333}}) {
        // The edges go in as left, right, top, bottom, which is not the order of a RECT. Without
        // the default note font, the note gets none of its own.
        notes.push_back(new QvTextUI(pPage, r.left, r.right, r.top, r.bottom,
                                     pDefault != nullptr ? new FontObject("", *pDefault) : nullptr));
        notes.back()->GetTextBase().SetText("abc WWW");
        pPage->AddTextNote(notes.back());
        Frame().BroadcastUpdate(notes.back(), 4, 0);
    }
    run.Pump();
    const HWND hEditor = editor->GetHandle();
    // The pixels of the note's text on the page's white, as shown.
    auto inked = [&](QvTextUI* pNote) {
        // The display is looked up anew on each call, because a zoom or an edit may have replaced
        // the object. The -1 for a missing display fails both comparisons below.
        DisplayObject* pDisplay = editor->FindDisplay(pNote, ID_TEXTDOBJ);
        if (pDisplay == nullptr)
            return -1;
        // The screen's pixels: the pane's own context maps by the zoom.
        RECT r = editor->CanvasToDevice(pDisplay->GetRect());
        ::MapWindowPoints(hEditor, nullptr, reinterpret_cast<POINT*>(&r), 2);
        int count = 0;
        for (const unsigned long pixel : qvtest::ScreenPixels(r))
            count += pixel != 0xFFFFFF ? 1 : 0;
        return count;
    };
    Command(Frame(), CM_ZOOM_NORMAL);
    // Goes down through all eleven steps, from 100 to 35 percent, and tries both notes at each.
    // The zoom changes only after the second note, so both are tested at the same one.
    for (int step = 11; step >= 1; --step)
      for (QvTextUI* pNote : notes) {
        run.Pump();
        ::UpdateWindow(hEditor);
        SCOPED_TRACE("zoom " + std::to_string(editor->GetZoom()) + (pNote == notes.front() ? " first" : " second"));
        const int before = inked(pNote);
        if (qvtest::ScreenshotDir().empty())
            break;
        // The note must show before it is opened, or the comparison afterwards would prove
        // nothing.
        ASSERT_GT(before, 0) << "the note is drawn";
        // Opened with a double click, left with a click beside it.
        DisplayObject* pDisplay = editor->FindDisplay(pNote, ID_TEXTDOBJ);
        ASSERT_NE(pDisplay, nullptr);
        const RECT r = editor->CanvasToDevice(pDisplay->GetRect());
        const LPARAM inside = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::PostMessageA(hEditor, WM_LBUTTONDOWN, MK_LBUTTON, inside);
        ::PostMessageA(hEditor, WM_LBUTTONUP, 0, inside);
        ::PostMessageA(hEditor, WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
        ::PostMessageA(hEditor, WM_LBUTTONUP, 0, inside);
        run.Pump();
        ASSERT_EQ(editor->GetMode(), MODE_NOTE_EDIT);
        // 120 pixels to the right of the note and 120 below it, so that the click lands outside
        // and ends the editing.
        const LPARAM beside = MAKELPARAM(r.right + 120, r.bottom + 120);
        ::PostMessageA(hEditor, WM_LBUTTONDOWN, MK_LBUTTON, beside);
        ::PostMessageA(hEditor, WM_LBUTTONUP, 0, beside);
        run.Pump();
        ::UpdateWindow(hEditor);
        EXPECT_EQ(editor->GetMode(), MODE_IDLE);
        // At least three quarters of the earlier pixels, rounded down: of 401 before, 300 are
        // enough. A note that was not drawn again would leave close to none.
        EXPECT_GE(inked(pNote), before * 3 / 4) << "drawn as before it was opened (" << before << ")";
        if (step == 9 && pNote == notes.back())
            qvtest::SaveScreenshot("shell_note_left_at_79", Frame().GetHandle());
        if (pNote == notes.back())
            Command(Frame(), CM_ZOOM_OUT);
    }
}

// Zoom Out twice and Zoom In twice: every display of the page stands where
// a fresh build puts it, and a line connected afterwards takes the route a
// fresh build gives it.
TEST_F(ShellZoom, AZoomRoundTripLeavesEveryDisplayWhereAFreshBuildPutsIt)
{
    Page* pPage = editor->GetPage();
    PowerBlock* pMenu = PlaceBlock(run, pPage, 402, "Choice", 200, 300);
    PowerBlock* pTarget = PlaceBlock(run, pPage, 393, "Greeting", 700, 600);
    ASSERT_TRUE(pMenu != nullptr && pTarget != nullptr);
    // Each output connector of the menu block is switched on, so that the page has connector
    // displays to compare and one to click on later.
    Array& connectors = pMenu->GetGotoBlocks();
    for (int i = 0; i < connectors.getItemsInContainer(); ++i)
        static_cast<GotoBlock&>(connectors[i]).shown = 1;
    Frame().BroadcastUpdate(pMenu, UPDATE_REBUILD, 0);
    run.Pump();
    // Each display's class and rectangle, in the order of the layers.
    auto displays = [&] {
        std::vector<std::string> all;
        for (int layer = 0; layer < DISPLAY_LAYERS; ++layer) {
            InsertArray& shown = editor->GetLayers().Layer(layer);
            for (int i = 0; i < shown.Count(); ++i) {
                const auto& d = static_cast<DisplayObject&>(shown[i]);
                const RECT& r = d.GetRect();
                all.push_back(std::to_string(d.isA()) + " " + std::to_string(r.left) + "," + std::to_string(r.top) +
                              "," + std::to_string(r.right) + "," + std::to_string(r.bottom));
            }
        }
        // Sorted, so two lists are equal when the same displays stand in the same places, whatever
        // order the layers hold them in.
        std::sort(all.begin(), all.end());
        return all;
    };
    // The measure for the comparisons: all panes of the window are built from the model again and
    // then listed.
    auto rebuilt = [&] {
        Frame().GetPageWindows()[0]->RebuildPanes();
        run.Pump();
        return displays();
    };
    const std::vector<std::string> fresh = rebuilt();
    // The zoom goes 100, 89, 79, 89, 100. Coordinates that were scaled and rounded at each step
    // would not all come back to where they started.
    for (const UINT id : {CM_ZOOM_OUT, CM_ZOOM_OUT, CM_ZOOM_IN, CM_ZOOM_IN}) {
        Command(Frame(), id);
        run.Pump();
    }
    ASSERT_EQ(editor->GetZoom(), 100);
    EXPECT_EQ(displays(), fresh);
    // The menu's first output connected to the other block, with the
    // mouse, after the round trip.
    auto* pFirst = static_cast<GotoBlock*>(&connectors[0]);
    DisplayObject* pConnector = editor->FindDisplay(pFirst, ID_GOTOBLOCKOBJECT);
    DisplayObject* pBlock = editor->FindDisplay(pTarget, ID_POWERBLOCKOBJECT);
    ASSERT_TRUE(pConnector != nullptr && pBlock != nullptr);
    // The rectangle is converted at the moment of the click, and the queue is run after it, so the
    // second click meets the state that the first one left.
    auto click = [&](DisplayObject* pDisplay) {
        const RECT r = editor->CanvasToDevice(pDisplay->GetRect());
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::PostMessageA(editor->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(editor->GetHandle(), WM_LBUTTONUP, 0, at);
        run.Pump();
    };
    // The output's connector comes first and the target block second; together the two clicks make
    // the line.
    click(pConnector);
    click(pBlock);
    Goto* pLine = pMenu->FindGoto(pFirst->GetOutputName());
    ASSERT_NE(pLine, nullptr);
    const std::string connected = SegmentsOf(*pLine);
    // Marked, so that the rebuild routes the line again and does not simply keep the route it has.
    pLine->MarkForReroute();
    EXPECT_EQ(rebuilt(), displays());
    EXPECT_EQ(SegmentsOf(*pLine), connected) << "the route of a fresh build";
}

// After each zoom step the frame shows what it shows once all of it is
// drawn again: the page at the new zoom and the palette's icons at their new
// size, nothing of the step before left standing, and nothing the palette's
// tabs had still to paint when the step came left undone.
TEST_F(ShellZoom, ScreenshotAfterEachStepEqualsTheWholeFrameDrawnAgain)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "nothing is drawn without a display";
    Page* pPage = editor->GetPage();
    ASSERT_NE(PlaceBlock(run, pPage, 402, "Choice", 200, 300), nullptr);
    ASSERT_NE(PlaceBlock(run, pPage, 393, "Greeting", 700, 600), nullptr);
    run.Pump();
    auto* pPalette = dynamic_cast<QvInTabWnd*>(Frame().GetMainFrame().GetPaletteWnd());
    ASSERT_TRUE(pPalette != nullptr && pPalette->m_pTabCtrl != nullptr);
    const HWND hTabs = pPalette->m_pTabCtrl->m_hWnd;
    const HWND hFrame = Frame().GetHandle();
    // In screen coordinates, as ScreenPixels reads from the screen. The frame must not be moved or
    // covered during the test.
    RECT frame;
    ::GetWindowRect(hFrame, &frame);
    for (const UINT id : {CM_ZOOM_OUT, CM_ZOOM_OUT, CM_ZOOM_IN, CM_ZOOM_OUT, CM_ZOOM_NORMAL}) {
        // Done for one step only. Black tabs that are marked for painting stand for work still
        // open when the command arrives: if the step drops that mark, the black stays and shows up
        // in the comparison.
        if (id == CM_ZOOM_IN) {
            // The tabs blotted out and waiting to be painted as the step comes.
            HDC hDC = ::GetDC(hTabs);
            RECT tabs;
            ::GetClientRect(hTabs, &tabs);
            ::FillRect(hDC, &tabs, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            ::ReleaseDC(hTabs, hDC);
            ::InvalidateRect(hTabs, nullptr, TRUE);
        }
        Command(Frame(), id);
        run.Pump();
        ::RedrawWindow(hFrame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        SCOPED_TRACE("zoom " + std::to_string(editor->GetZoom()));
        // The redraw before this only carries out painting already asked for and invalidates
        // nothing itself. An area that the zoom step forgot to mark therefore still shows its old
        // pixels here.
        const std::vector<unsigned long> stepped = qvtest::ScreenPixels(frame);
        if (editor->GetZoom() == 79)
            qvtest::SaveScreenshot("shell_zoom_step_79", hFrame);
        ::RedrawWindow(hFrame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        run.Pump();
        // This time everything was invalidated first, frame and children included, so this is the
        // picture that the step should have produced.
        const std::vector<unsigned long> redrawn = qvtest::ScreenPixels(frame);
        ASSERT_EQ(stepped.size(), redrawn.size());
        size_t differing = 0;
        for (size_t i = 0; i < stepped.size(); ++i)
            differing += stepped[i] != redrawn[i] ? 1 : 0;
        // No tolerance: a single differing pixel fails the step.
        EXPECT_EQ(differing, 0u) << "pixels of the frame differ from its drawing anew";
    }
}

// ---- screenshots ----

TEST_F(ShellZoom, ScreenshotOfAPageAt35And100AndThePageGrid)
{
    const HWND hFrame = Frame().GetHandle();
    // The grid may be on from the options. It is turned off so that the first two pictures show
    // the page alone.
    if (run.app->IsOptionSet(UIOPT_PRINT_GRID))
        Command(Frame(), CM_VIEW_PAGEGRID);
    // Ten steps down from step 11 reach step 1, which is 35 percent.
    for (int i = 0; i < 10; ++i)
        Command(Frame(), CM_ZOOM_OUT);
    run.Pump();
    EXPECT_EQ(editor->GetZoom(), 35);
    qvtest::SaveScreenshot("shell_zoom_35", hFrame);
    Command(Frame(), CM_ZOOM_NORMAL);
    run.Pump();
    qvtest::SaveScreenshot("shell_zoom_100", hFrame);
    // The printed pages' grid, when the prefix has a printer.
    for (int i = 0; i < 7; ++i)
        Command(Frame(), CM_ZOOM_OUT);
    // Asks WIN.INI for the default device. Without one the text is NONE and the grid picture is
    // left out, as turning the grid on would only bring up a box.
    char printer[256] = {};
    ::GetProfileStringA("windows", "device", "NONE", printer, sizeof printer);
    if (std::string(printer) != "NONE") {
        Command(Frame(), CM_VIEW_PAGEGRID);
        EXPECT_TRUE(run.app->IsOptionSet(UIOPT_PRINT_GRID));
        run.Pump();
        qvtest::SaveScreenshot("shell_page_grid", hFrame);
    }
    driver.Clear();
    driver.OnDialog([](HWND hDlg, const qvtest::BoxRecord&) {
        SetWindowTextA(GetDlgItem(hDlg, IDC_SCALE_NEW), "80%");
        // Taken inside the handler, since the dialog is on the screen only while that runs. The
        // 80% typed in is just for the picture: Cancel leaves the zoom alone.
        qvtest::SaveScreenshot("shell_set_zoom", hDlg);
        return IDCANCEL;
    });
    Command(Frame(), CM_SET_ZOOM);
}

}  // namespace viewcmds_test

