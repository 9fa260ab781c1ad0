// The displays drawn on a bitmap and driven by the canvas: label widths,
// label colours, the finished frame, the output's state, goto-line edits
// and handles, branches and palette labels.
#include <cstring>

#include "canvasfixture.h"
#include "canvas/updcodes.h"
#include "objects/icons.h"
#include "uirsrc.h"

namespace {

// Measures with the pane's own font and drawing context, so the expected widths follow whatever
// font the machine supplies. The font is put back before the context is released.
int TextWidthOn(ObjectChild& canvas, const char* text)
{
    HDC hDC = canvas.GetDrawingDC();
    HGDIOBJ old = ::SelectObject(hDC, canvas.GetFont()->GetFont());
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hDC, text, static_cast<int>(std::strlen(text)), &size);
    ::SelectObject(hDC, old);
    canvas.ReleaseDrawingDC(hDC);
    return size.cx;
}

// A width narrowed as the drawing helpers narrow: both sides move in by
// half the difference, so an odd difference leaves one unit over.
int Narrowed(int width, int to)
{
    // From 100 to 63 the difference is 37, half of it is 18, and the result is 64. A target of
    // zero or less, or one not below the width, leaves the width alone.
    return to > 0 && to < width ? width - 2 * ((width - to) / 2) : width;
}

// Reads the colour from the shell's own table, so the tests hold if the colours are changed there.
COLORREF BrushColour(qvtest::RecordingCanvasServices& shell, const char* name)
{
    return shell.GetBrushes().Find(name)->GetColour();
}

}  // namespace

TEST_F(CanvasTest, ABlockDisplayIsAsWideAsItsWidestLabel)
{
    PowerBlock* block = AddBlock(393, "QuiteLongName12");
    // The 2 is the margin the display adds to the text's width. The name is chosen long so that it
    // decides the width.
    const int nameWidth = TextWidthOn(*pane, block->GetName()) + 2;
    struct Row {
        const char* name;
        int iconWidth;
        int width;  // of the rectangle given
        int expected;
    } rows[] = {
        {"the name is widest and fits", 20, nameWidth + 40, Narrowed(nameWidth + 40, nameWidth)},
        {"the icon is widest", nameWidth + 10, nameWidth + 40, Narrowed(nameWidth + 40, nameWidth + 10)},
        {"the name does not fit: the rectangle stays", 20, nameWidth - 6, nameWidth - 6},
    };
    // In the first row the difference is 40, so the display shrinks to the name exactly. In the
    // second the icon is 10 wider and decides. In the third the name needs 6 units more than there
    // are, and the given width stays.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the display is made: its rectangles are read without a draw in between, so
        // they come from the constructor.
        pane->metrics.iconWidth = row.iconWidth;
        PowerBlockObject display(pane, block, RECT{100, 50, 100 + row.width, 150});
        const RECT& r = display.GetRect();
        EXPECT_EQ(r.right - r.left, row.expected);
        EXPECT_EQ(r.top, 50);
        EXPECT_EQ(r.bottom, 150);
        // The icon is narrowed from the rectangle given, not from the one already fitted to the
        // labels. With odd differences the two ways could differ by a unit.
        EXPECT_EQ(display.GetIconRect().right - display.GetIconRect().left, Narrowed(row.width, row.iconWidth));
        // 50 for the top, 14 for the label and 2 for the gap put the icon at 66.
        EXPECT_EQ(display.GetIconRect().top, 50 + pane->metrics.labelHeight + pane->metrics.labelGap);
        EXPECT_EQ(display.outlineRect().left, display.GetIconRect().left);
    }
}

TEST_F(CanvasTest, LabelColoursTakeCurrentThenBreakpointThenSelection)
{
    // Each row takes away the state that won in the row before. The first two are also selected,
    // which proves that the flags win over the selection.
    PowerBlock* block = AddBlock(393, "Colours");
    struct Row {
        const char* name;
        unsigned long flags;
        bool selected;
        COLORREF expected;
    } rows[] = {
        {"current and breakpoint", PBF_CURRENT | PBF_BREAKPOINT, true, BrushColour(*frame, "powerblock_current")},
        {"breakpoint", PBF_BREAKPOINT, true, BrushColour(*frame, "powerblock_breakpoint")},
        {"selected", 0, true, ::GetSysColor(COLOR_ACTIVECAPTION)},
        {"plain", 0, false, RGB(255, 255, 255)},
    };
    PowerBlockObject* display = pane->ShowBlock(block, RECT{20, 20, 140, 140});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        block->SetFlags(row.flags);
        if (row.selected)
            pane->ClickSelect(block, true, 1);
        else
            pane->ClearSelection();
        // A new white bitmap for each row, so no colour is left from the row before.
        MemoryCanvas canvas(200, 200);
        display->draw(canvas.Get(), nullptr, nullptr);
        // Read after drawing, in case the draw laid the name out again.
        const RECT& name = display->GetNameRect();
        // The text's own background, left of the first letter's ink.
        EXPECT_EQ(canvas.At(name.left + 1, name.top), row.expected);
    }
    // The flags are cleared so that the block leaves the test in its ordinary state.
    block->SetFlags(0);
}

TEST_F(CanvasTest, TheIconFrameShowsTheFinishedStateWithoutNotifying)
{
    PowerBlock* dial = AddBlock(408, "Dial");  // its one exit is required
    PowerBlock* target = AddBlock(393, "Target", 300, 100);
    PowerBlockObject* display = pane->ShowBlock(dial, RECT{20, 20, 140, 140});
    const COLORREF pink = RGB(255, 0, 255);
    const COLORREF grey = RGB(192, 192, 192);
    struct Row {
        const char* name;
        bool connect;
        bool finished;
    } rows[] = {{"its exit open", false, false}, {"the exit connected", true, true}};
    // The rows must keep this order: the second connects the exit and nothing disconnects it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.connect) {
            ASSERT_NE(dial->Connect(target, "Done", false), nullptr);
        }
        // Cleared after connecting, which may send updates of its own, so the check below covers
        // the drawing alone.
        frame->updates.clear();
        MemoryCanvas canvas(200, 200);
        display->draw(canvas.Get(), nullptr, nullptr);
        const RECT& icon = display->GetIconRect();
        // One pixel high, without the corners, where the frame's sides meet.
        const RECT topEdge = {icon.left + 1, icon.top, icon.right - 1, icon.top + 1};
        // More than half of the icon's width must have the expected colour: for an icon of 32, at
        // least 17 of the 30 pixels looked at. The next check is strict and allows no pixel of the
        // other state's colour.
        EXPECT_GT(canvas.Count(topEdge, row.finished ? grey : pink), (icon.right - icon.left) / 2);
        EXPECT_EQ(canvas.Count(topEdge, row.finished ? pink : grey), 0);
        // Asked after the draw, to see that drawing worked out the state and also kept it in the
        // model.
        EXPECT_EQ(dial->IsFinished(), row.finished) << "the model stored the state";
        EXPECT_TRUE(frame->updates.empty()) << "drawing tells nobody";
    }
}

TEST_F(CanvasTest, ARequiredOutputIsCheckeredUntilItIsConnected)
{
    PowerBlock* dial = AddBlock(408, "Dial");
    PowerBlock* target = AddBlock(393, "Target", 300, 100);
    GotoBlockObject* connector = pane->ShowConnector(dial, 0, RECT{20, 20, 100, 36});
    // Well inside the connector, away from its border and its text at the right.
    const RECT inside = {22, 22, 30, 30};
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF magenta = RGB(255, 0, 255);
    {
        MemoryCanvas canvas(200, 100);
        connector->draw(canvas.Get(), nullptr, nullptr);
        // An 8 by 8 area has 64 pixels, so each colour gets 32. The counts alone would also fit
        // two solid halves, which the comparison of two neighbours rules out.
        EXPECT_EQ(canvas.Count(inside, magenta), 32) << "half of an 8 x 8 checkerboard";
        EXPECT_EQ(canvas.Count(inside, face), 32);
        EXPECT_NE(canvas.At(22, 22), canvas.At(23, 22));
    }
    ASSERT_NE(dial->Connect(target, "Done", false), nullptr);
    {
        MemoryCanvas canvas(200, 100);
        // The same display is drawn again without being told of the connection, so it must look up
        // its state when it draws.
        connector->draw(canvas.Get(), nullptr, nullptr);
        EXPECT_EQ(canvas.Count(inside, face), 64) << "plain button face once connected";
    }
    // A square connector is a plain box in the connector's brushes.
    GotoBlockObject* square = pane->ShowConnector(dial, 0, RECT{120, 20, 130, 30});
    // Selecting the connector itself gives the box the selected brush, which the pixel at its
    // centre then shows.
    pane->ClickSelect(square->GetObject(), true, 1);
    MemoryCanvas canvas(200, 100);
    square->draw(canvas.Get(), nullptr, nullptr);
    EXPECT_EQ(canvas.At(125, 25), BrushColour(*frame, "selected_gotoblock"));
    EXPECT_TRUE(square->refersTo(dial)) << "a connector's display also answers for its block";
    EXPECT_EQ(square->layer(), 5);
}

TEST_F(CanvasTest, ABranchIsNeverHitSoClicksReachWhatLiesBelow)
{
    PowerBlock* dial = AddBlock(408, "Dial");
    PowerBlockObject* block = pane->ShowBlock(dial, RECT{20, 20, 140, 140});
    const POINT ends[2] = {{200, 60}, {200, 90}};
    // The branch's rectangle covers the whole block and reaches 60 units beyond it, so both hit
    // tests below fall inside it.
    pane->Add(new BranchObject(pane, dial, RECT{20, 20, 200, 140}, POINT{100, 82}, 2, ends));
    const POINT icon = {block->GetIconRect().left + 2, block->GetIconRect().top + 2};
    // The branch was added later and covers this point, yet the block is found. At (180, 60) there
    // is just the branch, and the answer is null.
    EXPECT_EQ(pane->HitTest(icon.x, icon.y), block);
    EXPECT_EQ(pane->HitTest(180, 60), nullptr);
    MemoryCanvas canvas(240, 160);
    pane->GetLayers().Layer(1)[1].isEqual(pane->GetLayers().Layer(1)[1]);
    // The branch is reached by its place, index 1 of layer 1. Adding another display to that layer
    // earlier, or moving one between layers, would change what is drawn here.
    static_cast<DisplayObject&>(pane->GetLayers().Layer(1)[1]).draw(canvas.Get(), nullptr, nullptr);
    // Halfway along, a straight line from (100, 82) to (200, 60) would be at 71. Finding the
    // colour at 60 shows that the branch has already turned to its end's height, with the shadow
    // one pixel below.
    EXPECT_EQ(canvas.At(150, 60), ::GetSysColor(COLOR_BTNFACE)) << "the line to the first end";
    EXPECT_EQ(canvas.At(150, 61), ::GetSysColor(COLOR_BTNSHADOW));
}

namespace {

// Adds one goto of two segments, selected and edited through mouse messages. The blocks get no
// displays, so layers 4 and 5 hold just the goto's lines and handles.
class GotoDisplayTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        source = AddBlock(408, "Dial", 400, 400);
        target = AddBlock(393, "Target", 100, 100);
        line = source->Connect(target, "Done", false);
        ASSERT_NE(line, nullptr);
        // An L in model units: 200 to the right, then 100 down. Both segments must exist before
        // ShowGoto, which makes displays for those it finds at that moment.
        line->AddSegment(100, 200, 300, 200);
        line->AddSegment(300, 200, 300, 300);
        pane->ShowGoto(line);
        // The middle of the first segment, converted because mouse messages use canvas positions.
        // It is far from either end, so a click there meets the line and not a handle.
        onLine = {static_cast<int>(pane->ModelToCanvasX(200)), static_cast<int>(pane->ModelToCanvasY(200))};
    }
    int Segments() const { return line->Segments().Count(); }
    // Whether the handle at the first segment's end is drawn.
    bool HandleShown()
    {
        MemoryCanvas canvas(800, 600);
        // Handles are added in segment order, so index 0 is the first segment's. It is drawn alone
        // on a white bitmap, so a black centre can come from nothing else.
        auto& handle = static_cast<DisplayObject&>(pane->GetLayers().Layer(5)[0]);
        handle.draw(canvas.Get(), nullptr, nullptr);
        const RECT& r = handle.GetRect();
        return canvas.At((r.left + r.right) / 2, (r.top + r.bottom) / 2) == RGB(0, 0, 0);
    }
    PowerBlock* source = nullptr;
    PowerBlock* target = nullptr;
    Goto* line = nullptr;
    POINT onLine = {0, 0};
};

}  // namespace

TEST_F(GotoDisplayTest, ASegmentBreaksOnlyAfterTheSecondClick)
{
    // This first click selects the goto. The later press and release at the same place is the
    // second click, which unlocks the handles and the breaking of the line.
    Press(onLine);
    Release(onLine);
    ASSERT_EQ(Selected(), (std::vector<std::string>{"goto Done"}));
    EXPECT_FALSE(HandleShown()) << "handles need the second click";
    // Drops what the selection may have sent, so that an empty list means the double click changed
    // nothing.
    frame->updates.clear();
    DoubleClick(onLine);
    EXPECT_EQ(Segments(), 2) << "without the second click the double click is only passed on";
    EXPECT_TRUE(frame->updates.empty());
    EXPECT_EQ(frame->statusTexts.back(), "Click again to break line into smaller lines or drag line to manually reroute.");

    Press(onLine);
    Release(onLine);
    ASSERT_EQ(pane->GetSecondClick(), 1);
    EXPECT_TRUE(HandleShown());
    EXPECT_EQ(frame->statusTexts.back(), "Double click to break line into separate segments for rerouting.");
    DoubleClick(onLine);
    // More than the two segments of SetUp; the exact number is left open.
    EXPECT_GT(Segments(), 2);
    // The frame passes both updates to the pane as they arrive. The first removes the old displays
    // and the second leads through AddObjectDisplay to ShowGoto, which reads the new segments.
    ASSERT_EQ(frame->updates.size(), 2u);
    EXPECT_EQ(frame->updates[0].code, UPDATE_REMOVE_QUIETLY);
    EXPECT_EQ(frame->updates[1].code, UPDATE_ADD_AGAIN);
    EXPECT_EQ(frame->statusTexts.back(), "");
    // One line display for each segment: a higher count would mean that old displays stayed, a
    // lower one that some were not made.
    EXPECT_EQ(pane->GetLayers().Layer(4).Count(), Segments()) << "the line's displays were made again";
}

TEST_F(GotoDisplayTest, AStubHasNoHandlesAndNamesItsTarget)
{
    // Two clicks reach the state in which handles show, so their absence below is due to the stub
    // flag alone.
    Press(onLine);
    Release(onLine);
    Press(onLine);
    Release(onLine);
    ASSERT_TRUE(HandleShown());
    line->SetFlags(GF_STUB);
    EXPECT_FALSE(HandleShown()) << "never on a stub";
    // Flags of 0 make this a hover. The default would report the left button as held and could
    // begin a drag.
    Move(onLine, 0);
    EXPECT_EQ(frame->statusTexts.back(), "Connected to: Announcement / Target");
    line->ClearFlags(GF_STUB);
    Move(onLine, 0);
    // Clearing the flag brings back the earlier hint without another click, so the second-click
    // state was kept while the goto was a stub.
    EXPECT_EQ(frame->statusTexts.back(), "Double click to break line into separate segments for rerouting.");
    pane->ClearSelection();
    Move(onLine, 0);
    // An unselected line also names its target, as a stub does even when selected.
    EXPECT_EQ(frame->statusTexts.back(), "Connected to: Announcement / Target");
}

TEST_F(CanvasTest, APaletteLabelOfTwoWordsTakesTwoLines)
{
    struct Row {
        const char* name;
        const char* line1;
        const char* line2;
    } rows[] = {
        {"Announcement Greet", "Announcement", "Greet"},
        {"Call.Transfer", "Call", "Transfer"},
        {"ShortOne", "ShortOne", ""},
        {"Dial Pad", "Dial Pad", ""},
    };
    // The name breaks at a space or at a dot, and the dot itself is not shown. "Dial Pad" has a
    // space and stays on one line, so a space alone is not enough.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The icon is built on this local record, so the record is declared first and outlives
        // both the icon and its display.
        PowerBlockInfo info = {};
        info.Name = row.name;
        info.Label = row.name;
        info.Bitmap = "";
        PowerBlockIcon icon(&info);
        IconObject display(pane, &icon, RECT{0, 0, 120, 80}, 32, 32);
        MemoryCanvas canvas(200, 100);
        display.draw(canvas.Get(), nullptr, nullptr);
        // The lines are read after the draw.
        EXPECT_EQ(display.GetLine(0), row.line1);
        EXPECT_EQ(display.GetLine(1), row.line2);
        const RECT& label = display.GetLabelRect();
        const int widest = std::max(TextWidthOn(*pane, row.line1), TextWidthOn(*pane, row.line2)) + 2;
        // The label shrinks from the full 120 to the wider of its lines plus the margin of 2, by
        // the same halving as a block's label.
        EXPECT_EQ(label.right - label.left, Narrowed(120, widest));
        EXPECT_EQ(display.GetBitmapRect().right - display.GetBitmapRect().left, 32);
        // The bitmap is 32 wide and centred in 120, so it spans 44 to 76. The point at 2 misses
        // it, while 60 is its middle.
        EXPECT_FALSE(display.hitTest(2, 2)) << "the corner beside the bitmap is empty";
        EXPECT_TRUE(display.hitTest(60, display.GetBitmapRect().top + 1));
    }
}

TEST_F(CanvasTest, CtrlDoubleClickOnAPageLinkOpensItsPageOrElseItsProperties)
{
    Page* sub = new Page(program.get(), "Sub", 1, 0);
    program->AddPage(sub);
    ASSERT_EQ(sub->AddBeginBlocks(1), 1);
    // The sub page was filled last, so the main page is made active again before the link is put
    // on it.
    page->Activate();
    // The link's record comes from the program's own table of page blocks and not from the
    // palette, which is why the block below is made without an icon.
    IconInfoTable* group = ZelGetPagePowerBlocks(program->GetHandle(), 1);
    ASSERT_NE(group, nullptr);
    int error = 0;
    auto* link = new PowerBlock(page, "Call", &group->Items[0], nullptr, 300, 300, &error, 0, 0, nullptr);
    ASSERT_NE(link->GetHandle(), 0u);
    page->AddPowerBlock(link);
    // Checked first, because a block of another type would take a different path on the double
    // click and make the results below meaningless.
    ASSERT_EQ(link->GetType(), PBT_PAGE_LINK);
    PowerBlockObject* display = pane->ShowBlock(link, RECT{100, 50, 180, 130});
    const POINT icon = {(display->GetIconRect().left + display->GetIconRect().right) / 2,
                        (display->GetIconRect().top + display->GetIconRect().bottom) / 2};
    struct Row {
        const char* name;
        bool window;
        std::vector<std::string> calls;
    } rows[] = {
        {"no window shows the page", false, {"find", "open"}},
        {"a window shows it", true, {"find", "set active page", "activate"}},
    };
    // The row without a window must come first: once the window is entered for the page, nothing
    // takes it out. In both rows the page is looked up before the choice between opening and
    // activating is made.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frame->pageCalls.clear();
        if (row.window)
            frame->pageWindows[sub] = window;
        // The helper adds the left button's flag, so the pane sees Ctrl and the button together.
        DoubleClick(icon, MK_CONTROL);
        EXPECT_EQ(frame->pageCalls, row.calls);
    }
    // With its page gone under that name, the block's properties open.
    sub->SetName("Renamed");
    frame->pageCalls.clear();
    frame->updates.clear();
    // The answer must be waiting before the double click, because the message does not return
    // until the properties have been closed.
    driver.Answer(IDCANCEL);
    DoubleClick(icon, MK_CONTROL);
    EXPECT_EQ(frame->pageCalls, std::vector<std::string>{});
    ASSERT_FALSE(driver.Records().empty());
    EXPECT_EQ(driver.Records()[0].caption, "Obsolete") << "the sheet of the link's block record";
    ASSERT_FALSE(frame->updates.empty());
    // The last update is checked and not the number of them, so others may come before it.
    EXPECT_EQ(frame->updates.back().code, 1) << "cancelled: the block is redrawn";
}
