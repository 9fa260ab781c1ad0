// The small panes and lists around the canvas: the scroll-bar pane, the
// status line, the band list and the selection list's redraws.
#include <cstring>
#include <functional>
#include <string>

#include "canvasfixture.h"
#include "canvas/bands.h"
#include "canvas/scrollbar.h"
#include "canvas/statline.h"

namespace {

// Adds a status line as a child of the frame, created and given a size before each test. If Create
// fails, the ASSERT in SetUp keeps the test body from running.
class PanesTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        status = new StatusLineChild(frame, *frame);
        ASSERT_TRUE(status->Create());
        ::MoveWindow(status->GetHandle(), 0, 600, 800, 24, FALSE);
    }
    StatusLineChild* status = nullptr;  // the frame's child
};

}  // namespace

// The frame maximised widens the line: all of it is drawn again, the place
// of the old size grip too, so no grip stays at the old width.
TEST_F(PanesTest, AWiderStatusLineIsDrawnAgainWhereItsOldSizeGripWas)
{
    ::ShowWindow(frame->GetHandle(), SW_SHOW);
    ::MoveWindow(frame->GetHandle(), 0, 0, 1100, 300, TRUE);
    ::SetWindowPos(status->GetHandle(), HWND_TOP, 0, 0, 800, 24, SWP_SHOWWINDOW);
    ::UpdateWindow(status->GetHandle());
    // UpdateWindow has just painted what was pending. The window must have no update area left
    // here, or the one found after the widening would prove nothing.
    RECT before;
    ASSERT_FALSE(::GetUpdateRect(status->GetHandle(), &before, FALSE));
    ::MoveWindow(status->GetHandle(), 0, 0, 1000, 24, TRUE);
    RECT update;
    ASSERT_TRUE(::GetUpdateRect(status->GetHandle(), &update, FALSE));
    // The line is 24 high, and the test takes the old grip's place as the last 24 pixels of the
    // old width. The area to redraw must therefore begin at 776 or further left and reach the new
    // right edge.
    EXPECT_LE(update.left, 800 - 24);
    EXPECT_GE(update.right, 1000);
}

TEST_F(PanesTest, AnErrorTextOutlivesPlainTextsUntilItsTimerFires)
{
    EXPECT_STREQ(status->GetText(), "Initializing...");
    char name[32] = "";
    ::GetClassNameA(status->GetHandle(), name, sizeof name);
    EXPECT_STREQ(name, "STATUSLINE");
    // The rows build on each other. A text is taken when its priority is at least the one shown,
    // so 0 and 2 both fail against 3. The timer lowers the priority to 0 but leaves the text
    // standing, and only then can a plain text replace it.
    struct Row {
        const char* name;
        int priority;
        const char* text;
        bool timer;
        const char* shown;
        int shownPriority;
    } rows[] = {
        {"a plain text", 0, "Ready", false, "Ready", 0},
        {"an error", 3, "Unable to save.", false, "Unable to save.", 3},
        {"a plain text is kept out", 0, "Ready", false, "Unable to save.", 3},
        {"a priority 2 text too", 2, "Routing", false, "Unable to save.", 3},
        {"the timer lowers the priority", 0, nullptr, true, "Unable to save.", 0},
        {"now a plain text replaces it", 0, "Ready", false, "Ready", 0},
        {"clearing", 0, nullptr, false, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The timer message is sent directly, so the test need not wait for a real timer.
        if (row.timer)
            status->SendMessage(WM_TIMER, 1);
        else
            status->SetText(row.priority, row.text, false);
        EXPECT_STREQ(status->GetText(), row.shown);
        EXPECT_EQ(status->GetPriority(), row.shownPriority);
    }
    // KillTimer succeeds only for a timer that exists, so this both checks and stops it.
    EXPECT_TRUE(::KillTimer(status->GetHandle(), 1)) << "the error started timer 1";
}

TEST_F(PanesTest, AnErrorTextIsDrawnInRed)
{
    for (int priority : {3, 0}) {
        SCOPED_TRACE(priority);
        // Brings the priority back to 0 first. Without this the second pass could not replace the
        // error text with one of priority 0.
        status->SendMessage(WM_TIMER, 1);
        status->SetText(priority, "WWWWWWWW", false);
        // The line is drawn into a bitmap, so its pixels can be counted whatever the screen shows.
        MemoryCanvas canvas(200, 30);
        status->DrawLine(canvas.Get(), RECT{0, 0, 200, 30});
        // Only pure red counts. For the error a little more than ten pixels will do, which leaves
        // room for different fonts; for the plain text a single one is too many.
        const int red = canvas.Count(RECT{0, 0, 100, 30}, RGB(255, 0, 0));
        if (priority == 3)
            EXPECT_GT(red, 10);
        else
            EXPECT_EQ(red, 0);
    }
}

TEST_F(PanesTest, AppendedTextKeeps255Characters)
{
    // 200 characters leave room for 55 of the 100 appended, as the line keeps 255.
    const std::string start(200, 'a');
    status->SetText(1, start.c_str(), false);
    status->AppendText(1, std::string(100, 'b').c_str(), false);
    EXPECT_EQ(std::string(status->GetText()), start + std::string(55, 'b'));
    status->AppendText(0, "lower", false);
    EXPECT_EQ(std::strlen(status->GetText()), 255u) << "a lower priority appends nothing";
    // A higher priority does not append but replaces the whole text. SetText below has the same
    // limit of 255.
    status->AppendText(2, "higher", false);
    EXPECT_STREQ(status->GetText(), "higher");
    const std::string longText(300, 'c');
    status->SetText(2, longText.c_str(), false);
    EXPECT_EQ(std::string(status->GetText()), std::string(255, 'c'));
}

TEST_F(PanesTest, TheLineTakesItsHeightOffTheBottomWhenShown)
{
    // Passed to Layout as the free area and changed in place: the line takes its strip off the
    // bottom, and the rest stays for others.
    RECT free = {0, 0, 800, 600};
    status->Layout(free);
    EXPECT_EQ(free.bottom, 600) << "not shown: nothing taken";
    status->Show(true);
    status->Layout(free);
    const FontObject* font = frame->GetFonts().Find("status_line");
    // The height follows the font. With a character height of 16 and a leading of 3 it would be 16
    // + 9 = 25, and the free area would end at 575.
    const int height = font->GetCharHeight() + 3 * font->GetInternalLeading();
    EXPECT_EQ(free.bottom, 600 - height);
    RECT placed;
    ::GetWindowRect(status->GetHandle(), &placed);
    EXPECT_EQ(placed.bottom - placed.top, height);
}

TEST_F(CanvasTest, AThumbDragScrollsTheCanvasWhenTheThumbIsLetGo)
{
    // The page window's vertical bar (the palette's comes first in the table).
    const PaneLayout& entry = PaneLayoutTable.layouts[1].panes[1];
    // The entry is picked by fixed indices, so these two checks stop the test if the table's order
    // changes.
    ASSERT_EQ(entry.id, PANE_VERT_SCROLL);
    ASSERT_EQ(entry.owner, PANE_PAGE_CANVAS);
    auto* bar = new ScrollBar(window, entry, *frame, false);
    ASSERT_TRUE(bar->Create());
    ASSERT_EQ(pane->GetScrollBarPane(false), bar) << "the bar bound itself to its canvas";
    EXPECT_EQ(bar->SendMessage(UM_QUERYDC), 4) << "a plain pane";
    // Lines move by 1 and pages by 10, which gives the steps in the rows below.
    bar->SetRange(0, 100, 1, 10);
    // The canvas's unit, as a layout of items sets it.
    pane->SetScrollPosition(0, false);
    // Windows names the scroll-bar control in lParam of its scroll messages, so the messages sent
    // below need this handle.
    HWND hControl = bar->GetControl()->GetHandle();
    // Each row starts from the view the last one left. Tracking moves nothing, and letting go
    // moves to 30. The end of scroll is ignored though it carries position 0. A line down then
    // gives 31, and a page up 31 - 10 = 21.
    struct Row {
        const char* name;
        int code;
        int position;
        long originY;
    } rows[] = {
        {"tracking", SB_THUMBTRACK, 30, 0},
        {"let go", SB_THUMBPOSITION, 30, 30},
        {"end of scroll", SB_ENDSCROLL, 0, 30},
        {"a line down", SB_LINEDOWN, 0, 31},
        {"a page up", SB_PAGEUP, 0, 21},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bar->SendMessage(WM_VSCROLL, MAKEWPARAM(row.code, row.position), reinterpret_cast<LPARAM>(hControl));
        EXPECT_EQ(pane->GetOrigin().y, row.originY);
    }
    // The keyboard's scroll goes through the same control.
    pane->Scroll(0, 3, 5);
    // The view stood at 21, and a page of 10 further is 31.
    EXPECT_EQ(bar->GetPosition(), 31);
    pane->Scroll(0, 2, 6);
    EXPECT_EQ(bar->GetPosition(), 0);
}

// The keys and auto-scroll move the view through the control but not
// through the bar's pane: a click on the bar afterwards still scrolls,
// even to a position the bar passed on before.
TEST_F(CanvasTest, ABarClickAfterTheViewMovedElsewhereStillScrolls)
{
    const PaneLayout& entry = PaneLayoutTable.layouts[1].panes[1];
    auto* bar = new ScrollBar(window, entry, *frame, false);
    ASSERT_TRUE(bar->Create());
    bar->SetRange(0, 100, 1, 10);
    // The view starts at the top, so one line down is position 1 in both rows.
    pane->SetScrollPosition(0, false);
    HWND hControl = bar->GetControl()->GetHandle();
    // Sends the bar's pane what a click on the lower arrow sends.
    auto lineDown = [&] {
        bar->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(hControl));
    };
    // A point above the pane, in its parent's pixels.
    RECT placed;
    ::GetWindowRect(pane->GetHandle(), &placed);
    // Lies 40 pixels above the pane's top edge, which is outside it and so calls for scrolling up.
    POINT above = {placed.left + 10, placed.top - 40};
    ::ScreenToClient(window->GetHandle(), &above);
    // The two ways back to the top are kept as functions, so that both go through the same steps
    // below.
    const struct {
        const char* name;
        std::function<void()> backToTop;
    } rows[] = {
        {"the keys", [&] {
             pane->Scroll(0, 2, 6);
             // Scroll has moved the control, and the view is now set to the control's position.
             pane->SetScrollPosition(bar->GetPosition(), false);
         }},
        {"auto-scroll", [&] {
             // The second point is 5 pixels higher than the first. Auto-scroll needs a pointer
             // that moves away from the pane, and this pair does so whatever point came before.
             pane->AutoScroll(above.x, above.y + 5);
             pane->AutoScroll(above.x, above.y);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        lineDown();
        ASSERT_EQ(pane->GetOrigin().y, 1);
        row.backToTop();
        ASSERT_EQ(pane->GetOrigin().y, 0);
        ASSERT_EQ(bar->GetPosition(), 0);
        // Asks for position 1 again, the same as the first click. A bar that skipped a position
        // equal to the last one it passed on would lose this click.
        lineDown();
        EXPECT_EQ(pane->GetOrigin().y, 1) << "the click is not lost";
        // Puts control and view back to the top for the next row.
        pane->Scroll(0, 2, 6);
        pane->SetScrollPosition(0, false);
    }
}

TEST_F(CanvasTest, BandsShowOnceMoveWithTheAnchorAndClear)
{
    // GetBandList takes no pane and hands out a shared list, so bands left in it would reach
    // whoever asks next. The test ends by clearing it.
    BandList& bands = GetBandList();
    bands.SetCanvas(pane, 10, 10);
    bands.AddRect(RECT{10, 10, 50, 40});
    bands.AddLine(0, 0, 30, 30);
    EXPECT_EQ(bands.GetCount(), 2);
    bands.Show(true);
    // Showing twice must leave the bands shown and not switch them off again.
    bands.Show(true);
    EXPECT_TRUE(bands.IsShown());
    bands.MoveTo(25, 30);
    EXPECT_TRUE(bands.IsShown()) << "moving keeps it shown";
    EXPECT_EQ(bands.GetAnchor().x, 25);
    EXPECT_EQ(bands.GetAnchor().y, 30);
    bands.Show(false);
    bands.MoveTo(10, 10);
    EXPECT_FALSE(bands.IsShown()) << "and hidden";
    // Another anchor with the same canvas must not drop the bands already there.
    bands.SetCanvas(pane, 0, 0);
    EXPECT_EQ(bands.GetCount(), 2) << "the same canvas changes nothing";
    bands.Clear();
    EXPECT_EQ(bands.GetCount(), 0);
    // Clearing forgets the canvas as well as the bands.
    EXPECT_EQ(bands.GetCanvas(), nullptr);
}

namespace {

// The printing page editor's answer: its drawing goes to the printer.
class PrintingPane : public TestPane {
public:
    using TestPane::TestPane;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Only this query is answered differently; all other messages go on to TestPane. The three
        // flags together make the 0x1C checked below, where a plain pane answers 4.
        if (msg == UM_QUERYDC)
            return QUERYDC_CHILD_WINDOW | QUERYDC_OBJECT_CHILD | QUERYDC_PRINTER;
        return TestPane::WindowProc(msg, wParam, lParam);
    }
};

}  // namespace

TEST_F(CanvasTest, APrintingPaneConvertsOnThePrintersContext)
{
    // Stands in for the printer. Its mapping lays 100 logical units on 50 pixels, so each device
    // pixel counts double and the point 10,20 becomes 20,40.
    MemoryCanvas printer(10, 10);
    ::SetMapMode(printer.Get(), MM_ANISOTROPIC);
    ::SetWindowExtEx(printer.Get(), 100, 100, nullptr);
    ::SetViewportExtEx(printer.Get(), 50, 50, nullptr);
    // Set before the pane is created and asked, so the pane finds the printer's context through
    // the frame.
    frame->printerDC = printer.Get();
    auto* printing = new PrintingPane(window, *frame);
    ASSERT_TRUE(printing->Create());
    EXPECT_EQ(printing->SendMessage(UM_QUERYDC), 0x1C);
    const POINT c = printing->DeviceToCanvas(POINT{10, 20});
    EXPECT_EQ(c.x, 20);
    EXPECT_EQ(c.y, 40);
    EXPECT_EQ(printing->GetDrawingDC(), printer.Get());
    // The window's own pane keeps its own context.
    const POINT own = pane->DeviceToCanvas(POINT{10, 20});
    EXPECT_EQ(own.x, 10);
    EXPECT_EQ(own.y, 20);
    ::DestroyWindow(printing->GetHandle());
    // The memory canvas ends with this test body, while the frame is the fixture's. The frame must
    // not be left holding its context.
    frame->printerDC = nullptr;
}

TEST_F(CanvasTest, AutoScrollMovesOneLineTowardsAPointOutsideThePane)
{
    const PaneLayout& entry = PaneLayoutTable.layouts[1].panes[1];
    auto* bar = new ScrollBar(window, entry, *frame, false);
    ASSERT_TRUE(bar->Create());
    bar->SetRange(0, 100, 1, 10);
    // Starts away from both ends of the range, so a step either way can be seen. Only the control
    // is moved; the view is still at 0.
    bar->GetControl()->SetPosition(5);
    RECT client;
    ::GetClientRect(pane->GetHandle(), &client);
    const int below = client.bottom + 20;
    // Each point is judged against the one before, so the order of the rows matters. A step needs
    // both a point outside the pane and a move away from it: below + 2 is outside but comes after
    // below + 5, and -10 comes after -20, so neither scrolls.
    struct Row {
        const char* name;
        int y;
        int position;
    } rows[] = {
        {"below, moving down", below, 6},
        {"further down", below + 5, 7},
        {"below but moving up", below + 2, 7},
        {"inside", 50, 7},
        {"above, moving up", -20, 6},
        {"above but moving down", -10, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pane->AutoScroll(40, row.y);
        EXPECT_EQ(bar->GetPosition(), row.position);
        // The view follows the control to its new position after a step.
        EXPECT_EQ(pane->GetOrigin().y, row.position == 5 ? 0 : row.position);
    }
}
