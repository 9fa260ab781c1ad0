// The canvas on real windows: coordinates, zoom and snapping, selection,
// the mouse modes with the capture, and painting through grid or layers.
#include <algorithm>

#include "canvasfixture.h"
#include "canvas/bands.h"
#include "canvas/updcodes.h"
#include "objects/textnote.h"

namespace {

// A display that records its drawings, and may refuse to meet rectangles
// so that only the walk of the layers draws it.
class RecordingDisplay : public DisplayObject {
public:
    // The log is kept by reference, so the vector must outlive the drawings made through this
    // display. With meets false, the display sits in its layer but denies meeting rectangles.
    RecordingDisplay(ObjectChild* pCanvas, UIObject* pObject, RECT rect, int layer, std::vector<std::string>& log,
                     std::string name, bool meets = true)
        : DisplayObject(pCanvas, pObject, rect), m_log(log), m_name(std::move(name)), m_layer(layer), m_meets(meets)
    {
    }
    // Only layer 0 answers as a text object, which lets a display put there stand for a note when
    // it is clicked; on other layers the answer is 0.
    int isA() const override { return m_layer == 0 ? ID_TEXTDOBJ : 0; }
    int layer() const override { return m_layer; }
    // With m_meets false the rectangles are not even compared, so code that asks before drawing
    // skips this display wherever it lies.
    bool intersects(const RECT& rect) const override { return m_meets && DisplayRectsMeet(rect, m_rect); }
    // Appending the name makes the log's order the paint order, which the repaint test compares
    // whole.
    void draw(HDC, const RECT*, const RECT*) override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    int m_layer;
    bool m_meets;
};

// Where the test places blocks: the icon's centre is the press point.
constexpr RECT kFirstRect = {100, 50, 180, 130};
// The x is the middle of 100 to 180; the y is 32 below the top edge, above the rectangle's own
// middle at 90.
constexpr POINT kFirstIcon = {140, 82};
constexpr RECT kSecondRect = {300, 50, 380, 130};
constexpr POINT kSecondIcon = {340, 82};
constexpr POINT kEmpty = {600, 400};

// Adds two blocks, each shown in its own rectangle with a gap from x 180 to 300, so that a press
// or a band can reach one without the other.
class CanvasMouseTest : public CanvasTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first, as the lines below already use the pane.
        CanvasTest::SetUp();
        first = AddBlock(393, "First");
        second = AddBlock(393, "Second");
        pane->ShowBlock(first, kFirstRect);
        pane->ShowBlock(second, kSecondRect);
    }
    PowerBlock* first = nullptr;
    PowerBlock* second = nullptr;
};

}  // namespace

TEST_F(CanvasTest, TheWindowIsAnObjectChildThatAnswersItsKind)
{
    char name[64] = "";
    ::GetClassNameA(pane->GetHandle(), name, sizeof name);
    EXPECT_STREQ(name, "UIOBJECTCHILD");
    // The style is read from the window class, not the window. CS_DBLCLKS is what makes Windows
    // send double-click messages at all, and CS_OWNDC gives the window a device context of its own
    // that keeps its settings between uses.
    const DWORD style = ::GetClassLongA(pane->GetHandle(), GCL_STYLE);
    EXPECT_TRUE(style & CS_OWNDC);
    EXPECT_TRUE(style & CS_DBLCLKS);
    EXPECT_EQ(pane->SendMessage(UM_QUERYDC), 12);
    EXPECT_EQ(pane->GetZoom(), 100);
    EXPECT_EQ(pane->GetZoomStep(), 11);
    EXPECT_EQ(pane->GetMode(), MODE_IDLE);
}

// A step of 0 asks SnapZoom to find one; a step already set, as in 60 with 7, leaves both values
// alone. The rows fit a switch at the truncated midpoint of two neighbouring percents: (89 + 100)
// / 2 is 94, so 93 falls to 89 but 94 rises to 100. Values outside the range stop at its ends, 10
// at 35 and 150 at 100.
TEST_F(CanvasTest, SnapZoomBringsPercentAndStepTogether)
{
    struct Row {
        int percent, step;
        int expectedPercent, expectedStep;
    } rows[] = {
        {36, 0, 37, 2},  {38, 0, 40, 3},  {41, 0, 40, 3},   {42, 0, 44, 4},  {93, 0, 89, 10},
        {94, 0, 100, 11}, {150, 0, 100, 11}, {10, 0, 35, 1}, {60, 7, 60, 7}, {100, 0, 100, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.percent) + " step " + std::to_string(row.step));
        pane->SetZoom(row.percent, row.step);
        // SnapZoom has to run before GetZoom is read, since it changes the stored percent as well
        // as returning the step.
        EXPECT_EQ(pane->SnapZoom(), row.expectedStep);
        EXPECT_EQ(pane->GetZoom(), row.expectedPercent);
    }
}

// With a cell of 8 by 16, x keeps its size and y doubles, so model y 17 is canvas y 34. The way
// back rounds: 33 / 2 is 16.5 and gives 17. The rows for negative values fit adding a half and
// then cutting toward zero: -8 becomes -7.5, then -7.
TEST_F(CanvasTest, ModelUnitsFollowTheFontCell)
{
    pane->UseCharCell(8, 16);
    struct Row {
        const char* name;
        long value;
        // A pointer to a const member function lets one table drive all four conversions; it is
        // called on the pane in the loop.
        long (ObjectChild::*convert)(long) const;
        long expected;
    } rows[] = {
        {"model x 34", 34, &ObjectChild::ModelToCanvasX, 34},
        {"model y 17", 17, &ObjectChild::ModelToCanvasY, 34},
        {"canvas x 33", 33, &ObjectChild::CanvasToModelX, 33},
        {"canvas y 33", 33, &ObjectChild::CanvasToModelY, 17},
        {"model y 1 rounds", 1, &ObjectChild::ModelToCanvasY, 2},
        {"model x -8", -8, &ObjectChild::ModelToCanvasX, -7},
        // Products beyond 32 bits: a place far down the page stays where
        // it is, and the largest values stop at a long's ends.
        {"model y 300000", 300000, &ObjectChild::ModelToCanvasY, 600000},
        {"model x -1000000", -1000000, &ObjectChild::ModelToCanvasX, -999999},
        {"canvas y 600000", 600000, &ObjectChild::CanvasToModelY, 300000},
        {"canvas x 2147483647", 2147483647L, &ObjectChild::CanvasToModelX, 2147483647L},
        {"model y 2147483647", 2147483647L, &ObjectChild::ModelToCanvasY, 2147483647L},
        {"model y -2147483647", -2147483647L, &ObjectChild::ModelToCanvasY, -2147483647L - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ((pane->*row.convert)(row.value), row.expected);
    }
}

// The grid is 34 wide and 17 high. Cutting toward zero means x -40 goes to -34, where rounding
// down would give -68, and -10 goes to 0. A point already on the grid, such as 68,34, stays.
TEST_F(CanvasTest, SnappingTruncatesToTheGridTowardZero)
{
    struct Row {
        long x, y, ex, ey;
    } rows[] = {{50, 30, 34, 17}, {67, 33, 34, 17}, {68, 34, 68, 34}, {-10, -10, 0, 0}, {-40, -20, -34, -17}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        // This overload changes its arguments in place, so it works on copies of the const row.
        long x = row.x, y = row.y;
        pane->SnapToGrid(x, y);
        EXPECT_EQ(x, row.ex);
        EXPECT_EQ(y, row.ey);
    }
    pane->UseCharCell(8, 16);
    // The POINT overload returns the snapped point instead of changing its argument.
    const POINT snapped = pane->SnapToGrid(POINT{50, 70});
    EXPECT_EQ(snapped.x, 34);
    EXPECT_EQ(snapped.y, 68);
}

// The zoom is divided out first and the scroll added after, in canvas units. At 50% and scrolled
// by 30, pixel y 30 becomes 60 and then 90; adding the scroll before the division would give 120.
TEST_F(CanvasTest, PixelsMapToCanvasUnitsUnderZoomAndOrigin)
{
    struct Row {
        int zoom;
        int scroll;  // vertical position, unit 10
        POINT pixel;
        POINT canvas;
    } rows[] = {
        {100, 0, {40, 30}, {40, 30}},
        {50, 0, {40, 30}, {80, 60}},
        {100, 3, {40, 30}, {40, 60}},
        {50, 3, {40, 30}, {80, 90}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.zoom) + "% at " + std::to_string(row.scroll));
        pane->SetZoom(row.zoom, 0);
        pane->SetScrollPosition(row.scroll * 10, false);
        const POINT c = pane->DeviceToCanvas(row.pixel);
        EXPECT_EQ(c.x, row.canvas.x);
        EXPECT_EQ(c.y, row.canvas.y);
        // The way back must land on the same pixel, so the two conversions have to apply zoom and
        // origin in opposite order.
        const POINT back = pane->CanvasToDevice(c);
        EXPECT_EQ(back.x, row.pixel.x);
        EXPECT_EQ(back.y, row.pixel.y);
    }
}

// The axes are measured apart, not as a distance: a move of 3,3 is over 4 pixels long yet stays a
// press, while 4 along one axis, in either direction, starts the drag. The capture is held from
// the press on in both cases.
TEST_F(CanvasMouseTest, APressNeedsFourPixelsToStartADrag)
{
    struct Row {
        POINT move;
        int mode;
    } rows[] = {{{3, 0}, MODE_PRESSED}, {{3, 3}, MODE_PRESSED}, {{-3, 3}, MODE_PRESSED},
                {{4, 0}, MODE_DRAGGING}, {{0, -4}, MODE_DRAGGING}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.move.x) + "," + std::to_string(row.move.y));
        Press(kFirstIcon);
        ASSERT_EQ(pane->GetMode(), MODE_PRESSED);
        Move({kFirstIcon.x + row.move.x, kFirstIcon.y + row.move.y});
        EXPECT_EQ(pane->GetMode(), row.mode);
        EXPECT_TRUE(HasCapture());
        // The frame's Esc ends the image drag.
        pane->CancelDrag();
        // After a cancelled drag the button is still down, so its release arrives in idle mode and
        // must leave it there.
        Release(kFirstIcon);
        EXPECT_EQ(pane->GetMode(), MODE_IDLE);
        EXPECT_FALSE(HasCapture());
    }
    // The whole list is searched, not just its end, because texts set after the drag may follow
    // this one.
    EXPECT_NE(std::find(frame->statusTexts.begin(), frame->statusTexts.end(), "Moving..."), frame->statusTexts.end());
}

// The steps build on each other's selection. The second-click flag is set by a plain click on a
// block that was already the only one selected, and a Shift-click that adds another block clears
// it.
TEST_F(CanvasMouseTest, ClicksSelectAndShiftTogglesWithTheSecondClickFlag)
{
    Press(kFirstIcon);
    Release(kFirstIcon);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"First"}));
    EXPECT_EQ(pane->GetSecondClick(), 0);
    EXPECT_EQ(frame->statusTexts.back(), "Drag Block to new location or double click to edit properties.");

    Press(kFirstIcon);
    Release(kFirstIcon);
    EXPECT_EQ(pane->GetSecondClick(), 1) << "a plain click on the only selected block";

    Press(kSecondIcon, MK_SHIFT);
    Release(kSecondIcon);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Second", "First"})) << "the newest selection is the head";
    EXPECT_EQ(pane->GetSecondClick(), 0);

    Press(kSecondIcon, MK_SHIFT);
    Release(kSecondIcon);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"First"}));
    Press(kFirstIcon, MK_SHIFT);
    Release(kFirstIcon);
    EXPECT_EQ(Selected(), std::vector<std::string>{}) << "Shift-click on the only selected block deselects it";
    EXPECT_EQ(pane->GetMode(), MODE_IDLE);
}

// Blocks and notes may be selected together, but a goto stands alone: a Shift-click on it drops
// the blocks, and a Shift-click on a block then drops the goto.
TEST_F(CanvasMouseTest, AGotoClickReplacesSelectedBlocksAndANoteJoinsThem)
{
    PowerBlock* source = AddBlock(408, "Dial", 400, 400);
    Goto* line = source->Connect(first, "Done", false);
    ASSERT_NE(line, nullptr);
    line->AddSegment(200, 200, 300, 200);
    pane->ShowGoto(line);
    QvTextUI note(page, 10, 60, 200, 240, nullptr);
    std::vector<std::string> drawn;
    // Layer 0 makes the display answer as text, and its rectangle holds the press point 540,20
    // used below.
    pane->Add(new RecordingDisplay(pane, &note, RECT{500, 10, 580, 40}, 0, drawn, "note"));

    // With Shift, a note joins selected blocks; a goto empties them first.
    Press(kFirstIcon);
    Release(kFirstIcon);
    Press({540, 20}, MK_SHIFT);
    Release({540, 20});
    EXPECT_EQ(Selected(), (std::vector<std::string>{"note", "First"}));

    // The line's segments are in model units and the press is in pixels, so the middle of the
    // segment from 200 to 300 is converted first. Canvas units serve as pixels here because the
    // pane is unscrolled at 100%.
    const POINT onLine = {static_cast<int>(pane->ModelToCanvasX(250)), static_cast<int>(pane->ModelToCanvasY(200))};
    Press(onLine, MK_SHIFT);
    Release(onLine);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"goto Done"}));
    Press(kFirstIcon, MK_SHIFT);
    Release(kFirstIcon);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"First"}));
    Press(onLine);
    Release(onLine);
    EXPECT_EQ(frame->statusTexts.back(), "Click again to break line into smaller lines or drag line to manually reroute.");
    pane->ClearSelection();
}

// Band selection depends on three things: no Shift at the press, a move before the release, and a
// pane that is a page editor. The last is tested apart, with a pane of another kind.
TEST_F(CanvasMouseTest, EmptySpaceStartsABandOnlyWithoutShiftAndOnlyInAPageEditor)
{
    Press(kFirstIcon);
    Release(kFirstIcon);
    Press(kEmpty, MK_SHIFT);
    EXPECT_EQ(pane->GetMode(), MODE_IDLE);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"First"})) << "Shift keeps the selection";
    Release(kEmpty);

    // A band released where it began selects nothing.
    Press({90, 40});
    EXPECT_EQ(pane->GetMode(), MODE_BAND);
    EXPECT_TRUE(HasCapture());
    // The press itself empties the selection, before it is known whether the band will meet
    // anything.
    EXPECT_EQ(Selected(), std::vector<std::string>{});
    // A rectangle from the press to this point would meet both blocks, yet none is selected: the
    // band grows by mouse moves, and the release point alone does not count.
    Release({390, 140});
    EXPECT_EQ(pane->GetMode(), MODE_IDLE);
    EXPECT_EQ(Selected(), std::vector<std::string>{}) << "no move, no band";

    // With a move it selects the blocks it meets.
    Press({90, 40});
    // The band reaches x 200, past First's right edge at 180 but short of Second at 300.
    Move({200, 140});
    Release({200, 140});
    EXPECT_EQ(Selected(), (std::vector<std::string>{"First"}));
    EXPECT_FALSE(HasCapture());
}

namespace {

// A pane that is no page editor, as the palettes are.
class PalettePane : public TestPane {
public:
    using TestPane::TestPane;
    int IsEditor() override { return 0; }
    bool IsPageEditor() override { return false; }
};

}  // namespace

TEST_F(CanvasTest, NoBandStartsInAPalettePane)
{
    auto* palette = new PalettePane(window, *frame);
    ASSERT_TRUE(palette->Create());
    // The message goes straight to the palette, with x in the low word and y in the high word of
    // the last argument.
    palette->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(palette->GetMode(), MODE_IDLE);
    EXPECT_NE(::GetCapture(), palette->GetHandle());
}

// A right press in paste mode still reaches the pane's paste call, with 2 and the press point, as
// the log shows. For a note it logs nothing, whether the note is only armed or its rectangle is
// being drawn. A null in the logged column stands for an empty log.
TEST_F(CanvasMouseTest, RightPressCancelsPasteAndNotes)
{
    struct Row {
        const char* name;
        void (ObjectChild::*begin)();
        bool pressFirst;
        const char* logged;
    } rows[] = {
        {"paste", &ObjectChild::BeginPaste, false, "paste 2 at 600,400"},
        {"armed note", &ObjectChild::BeginTextNote, false, nullptr},
        {"drawn note", &ObjectChild::BeginTextNote, true, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The pane is shared by the rows, so an entry left from the paste row would fail the note
        // rows.
        pane->log.clear();
        (pane->*row.begin)();
        EXPECT_TRUE(HasCapture());
        if (row.pressFirst) {
            // The left press takes the armed note on to drawing its rectangle, so the right press
            // below meets the later mode.
            Press({500, 300});
            EXPECT_EQ(pane->GetMode(), MODE_NOTE_RECT);
            Move({550, 350});
        }
        RightPress(kEmpty);
        EXPECT_EQ(pane->GetMode(), MODE_IDLE);
        EXPECT_FALSE(HasCapture());
        EXPECT_EQ(pane->log, row.logged ? std::vector<std::string>{row.logged} : std::vector<std::string>{});
    }
    EXPECT_EQ(frame->menus, std::vector<std::string>{}) << "a cancelling press shows no menu";
}

TEST_F(CanvasMouseTest, ANoteArmedAndPressedAtANegativePointIsCancelled)
{
    pane->BeginTextNote();
    Press({-5, 20});
    EXPECT_EQ(pane->GetMode(), MODE_IDLE);
    EXPECT_FALSE(HasCapture());
    // Scrolled up, a press in the window may lie above the page.
    pane->BeginTextNote();
    // At 100% zoom, window y 20 now means canvas y 20 - 30 = -10. The press is inside the window
    // but off the page, so the check has to use canvas units, not pixels.
    pane->SetScrollPosition(-30, false);
    Press({20, 20});
    EXPECT_EQ(pane->GetMode(), MODE_IDLE);
    pane->SetScrollPosition(0, false);
    // Inside the page it draws the note's rectangle, and a release with no
    // note made goes back to idle.
    pane->BeginTextNote();
    Press({20, 20});
    EXPECT_EQ(pane->GetMode(), MODE_NOTE_RECT);
    Move({80, 60});
    Release({80, 60});
    EXPECT_EQ(pane->GetMode(), MODE_IDLE);
    // The single entry also proves that the two cancelled presses above asked for no note.
    EXPECT_EQ(pane->log, std::vector<std::string>{"create note"});
}

// The rows form one continuous run, not separate cases: each starts in the mode the row before
// left, so moving or dropping one changes what the later ones test. The capture is held in every
// mode here but idle, also when a paste replaces an armed note or a right press interrupts a band.
TEST_F(CanvasMouseTest, ModeTransitionsHoldOrReleaseTheCapture)
{
    struct Row {
        const char* name;
        // The lambdas capture by reference and run later in the loop, within the test's own scope.
        std::function<void()> act;
        int mode;
        bool capture;
    };
    std::vector<Row> rows = {
        {"press on a block", [&] { Press(kFirstIcon); }, MODE_PRESSED, true},
        {"release", [&] { Release(kFirstIcon); }, MODE_IDLE, false},
        {"press on empty space", [&] { Press(kEmpty); }, MODE_BAND, true},
        {"release the band", [&] { Release(kEmpty); }, MODE_IDLE, false},
        {"paste", [&] { pane->BeginPaste(); }, MODE_PASTE, true},
        {"left press pastes", [&] { Press(kEmpty); }, MODE_IDLE, false},
        {"arm a note", [&] { pane->BeginTextNote(); }, MODE_NOTE_ARMED, true},
        {"paste over the note", [&] { pane->BeginPaste(); }, MODE_PASTE, true},
        {"right press cancels", [&] { RightPress(kEmpty); }, MODE_IDLE, false},
        {"press, then move 4", [&] { Press(kFirstIcon); Move({kFirstIcon.x + 4, kFirstIcon.y}); }, MODE_DRAGGING, true},
        {"Esc", [&] { pane->CancelDrag(); }, MODE_IDLE, false},
        {"a release after the cancel", [&] { Release(kFirstIcon); }, MODE_IDLE, false},
        {"press on empty space", [&] { Press(kEmpty); }, MODE_BAND, true},
        {"an unexpected right press", [&] { RightPress(kEmpty); }, MODE_BAND, true},
        {"and the release", [&] { Release(kEmpty); }, MODE_IDLE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.act();
        EXPECT_EQ(pane->GetMode(), row.mode);
        EXPECT_EQ(HasCapture(), row.capture);
    }
}

TEST_F(CanvasMouseTest, RightClickSelectsTheBlockAndShowsItsMenuWithFreshStates)
{
    RightPress(kFirstIcon);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"First"}));
    ASSERT_EQ(frame->menus.size(), 1u);
    // The states were recomputed after the selection, before the menu.
    EXPECT_EQ(frame->menus[0], "block First after " + std::to_string(frame->commandUpdates) + " updates");
    RightPress(kEmpty);
    EXPECT_EQ(frame->menus.back().substr(0, 4), "page");
}

// A small repaint asks the displays whether they meet the rectangle, so the one that refuses is
// missing; a large one draws it in its place, between layers 1 and 5. Both must paint from the
// lowest layer up whatever the order of adding, and within layer 1 the earlier display comes
// first.
TEST_F(CanvasTest, SmallRepaintsUseTheGridAndLargeOnesWalkTheLayers)
{
    std::vector<std::string> drawn;
    // Added out of layer order; the hidden one meets no rectangle through
    // the grid's test and is drawn only by the walk of the layers.
    pane->Add(new RecordingDisplay(pane, nullptr, RECT{10, 10, 50, 50}, 5, drawn, "top"));
    pane->Add(new RecordingDisplay(pane, nullptr, RECT{20, 20, 60, 60}, 1, drawn, "block"));
    pane->Add(new RecordingDisplay(pane, nullptr, RECT{30, 30, 70, 70}, 0, drawn, "note"));
    pane->Add(new RecordingDisplay(pane, nullptr, RECT{15, 15, 40, 40}, 4, drawn, "hidden", false));
    pane->Add(new RecordingDisplay(pane, nullptr, RECT{700, 400, 740, 440}, 1, drawn, "far"));
    struct Row {
        const char* name;
        RECT invalid;
        std::vector<std::string> expected;
    } rows[] = {
        {"a few cells", {0, 0, 100, 100}, {"note", "block", "top"}},
        {"the whole pane", {0, 0, 780, 560}, {"note", "block", "far", "hidden", "top"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Flushes any paint still pending from the adds or the row before, so that after the clear
        // the log holds only the paint of this row's rectangle.
        pane->UpdateWindow();
        drawn.clear();
        ::InvalidateRect(pane->GetHandle(), &row.invalid, TRUE);
        // UpdateWindow sends the paint message at once, so the log is complete when the call
        // returns.
        pane->UpdateWindow();
        EXPECT_EQ(drawn, row.expected);
    }
}

// The goto has one display per segment, two in layer 4. Both removals empty the layers, but only
// the plain one also drops the object from the selection; adding again brings both displays back.
TEST_F(CanvasMouseTest, UpdatesRedrawRemoveAndAddTheObjectsDisplays)
{
    PowerBlock* source = AddBlock(408, "Dial", 400, 400);
    Goto* line = source->Connect(first, "Done", false);
    line->AddSegment(200, 200, 300, 200);
    line->AddSegment(300, 200, 300, 300);
    pane->ShowGoto(line);
    const int displays = pane->GetLayers().Layer(4).Count();
    EXPECT_EQ(displays, 2);
    pane->ClickSelect(line, true, 1);
    pane->UpdateObject(line, UPDATE_REMOVE_QUIETLY, 0);
    EXPECT_EQ(pane->GetLayers().Layer(4).Count(), 0);
    EXPECT_EQ(pane->GetLayers().Layer(5).Count(), 0);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"goto Done"})) << "a quiet removal keeps the selection";
    pane->UpdateObject(line, UPDATE_ADD_AGAIN, 0);
    EXPECT_EQ(pane->GetLayers().Layer(4).Count(), 2);
    pane->UpdateObject(line, UPDATE_REMOVE, 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{});
    EXPECT_EQ(pane->GetLayers().Layer(4).Count(), 0);
    const POINT onLine = {static_cast<int>(pane->ModelToCanvasX(250)), static_cast<int>(pane->ModelToCanvasY(200))};
    // Hit tests go through the grid, which is kept apart from the layers, so an empty layer does
    // not by itself show that the object can no longer be hit.
    EXPECT_EQ(pane->HitTest(onLine.x, onLine.y), nullptr) << "the grid forgot them too";
    // Code 2 makes displays again only for an object that had some.
    pane->log.clear();
    // The goto lost its displays in the removal above, so nothing is made for it; First still has
    // one and is added again.
    pane->UpdateObject(line, UPDATE_REBUILD, 0);
    EXPECT_EQ(pane->log, std::vector<std::string>{});
    pane->UpdateObject(first, UPDATE_REBUILD, 0);
    EXPECT_EQ(pane->log, std::vector<std::string>{"add First"});
    // This code causes no add: the log still holds only the entry from the rebuild.
    pane->UpdateObject(first, 7, 0);
    EXPECT_EQ(pane->log, std::vector<std::string>{"add First"});
}
