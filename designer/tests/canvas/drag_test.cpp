// Drags on real windows: outline drags across panes with their answers,
// the block image drag through the main frame, Esc, and the palette's drop
// and drag-over messages.
#include <windows.h>
#include <commctrl.h>

#include "canvasfixture.h"
#include "canvas/bands.h"
#include "objects/icons.h"

namespace {

// The two blocks stand 200 pixels apart and do not overlap. Each icon point lies inside its own
// block, on its middle column (140 is halfway from 100 to 180), so a press there can only meet
// that block.
constexpr RECT kBlockRect = {100, 50, 180, 130};
constexpr POINT kBlockIcon = {140, 82};
constexpr RECT kOtherRect = {300, 50, 380, 130};
constexpr POINT kOtherIcon = {340, 82};

// Takes the point by value, so the conversion to screen pixels leaves the caller's constant alone.
LPARAM ScreenParam(HWND hWnd, POINT p)
{
    ::ClientToScreen(hWnd, &p);
    // Each coordinate is cut to 16 bits here. A point left of or above the screen therefore comes
    // back right only if the receiver reads both halves as signed.
    return MAKELPARAM(p.x, p.y);
}

// Each test starts with Block and Other already displayed at the rectangles above, so the icon
// points can be pressed at once.
class DragTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        block = AddBlock(393, "Block");
        other = AddBlock(393, "Other");
        pane->ShowBlock(block, kBlockRect);
        pane->ShowBlock(other, kOtherRect);
    }
    // Both blocks selected, and a drag of the first begun.
    void DragBoth()
    {
        // The table test runs this once per row, so what the last row left selected must go first.
        // The plain click then selects Other alone and the shift click adds Block to it.
        pane->ClearSelection();
        Press(kOtherIcon);
        Release(kOtherIcon);
        Press(kBlockIcon, MK_SHIFT);
        Release(kBlockIcon);
        // Cleared between the clicks and the drag, so that an expected log starts with the drag's
        // own first line.
        pane->log.clear();
        Press(kBlockIcon);
        // Ten pixels are enough to turn the press into a drag. Where the target gives an answer,
        // this move is also the first outline logged, at 140 + 10 = 150,82.
        Move({kBlockIcon.x + 10, kBlockIcon.y});
    }
    PowerBlock* block = nullptr;
    PowerBlock* other = nullptr;
};

}  // namespace

TEST_F(DragTest, AnOutlineDragAsksTheTargetAndDropsWhereItAccepts)
{
    struct Row {
        const char* name;
        int answer;
        std::vector<std::string> log;
        int result;
    } rows[] = {
        {"accepted", DROP_ACCEPTED,
         {"begin drag of Block", "outline at 150,82", "outline at 160,90", "drop at 160,90", "end drag"}, 1},
        {"refused", DROP_REFUSED,
         {"begin drag of Block", "outline at 150,82", "outline at 160,90", "end drag cancelled"}, 0},
        {"no target", DROP_NO_TARGET, {"begin drag of Block", "end drag cancelled"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The answer is set before the drag begins, because the move inside DragBoth already asks
        // for it.
        pane->dropAnswer = row.answer;
        DragBoth();
        // Stops here if the press and move began no drag, as the log would then say nothing about
        // the target's answer.
        ASSERT_EQ(pane->GetMode(), MODE_DRAGGING);
        Move({160, 90});
        Release({160, 90});
        EXPECT_EQ(pane->log, row.log);
        EXPECT_EQ(pane->GetMode(), MODE_IDLE);
        EXPECT_FALSE(HasCapture());
    }
}

TEST_F(DragTest, EscEndsAnOutlineDragAndItsBands)
{
    // With an accepting target a release during the drag would log a drop, so a log without one
    // shows that the drag had really ended.
    pane->dropAnswer = DROP_ACCEPTED;
    DragBoth();
    // Gives the band list something to lose: the count of 0 below has to come from CancelDrag.
    GetBandList().SetCanvas(pane, 0, 0);
    GetBandList().AddRect(RECT{0, 0, 20, 20});
    pane->CancelDrag();
    EXPECT_EQ(pane->GetMode(), MODE_IDLE);
    EXPECT_FALSE(HasCapture());
    EXPECT_EQ(GetBandList().GetCount(), 0);
    // The button comes up after the cancel, as it does for a user who presses Esc while still
    // holding it. It must add nothing to the log.
    Release(kBlockIcon);
    EXPECT_EQ(pane->log, (std::vector<std::string>{"begin drag of Block", "outline at 150,82"}))
        << "nothing dropped after Esc";
}

TEST_F(DragTest, OneBlockIsDraggedAsItsImageUntilEsc)
{
    // Only one block is pressed and nothing else is selected. That is what makes this an image
    // drag and not the outline drag of DragBoth.
    Press(kBlockIcon);
    Move({kBlockIcon.x, kBlockIcon.y + 4});
    ASSERT_EQ(pane->GetMode(), MODE_DRAGGING);
    POINT hot = {0, 0};
    // ImageList_GetDragImage answers null when no image drag is running, so the same call proves
    // the start here and the end after CancelDrag.
    HIMAGELIST image = ::ImageList_GetDragImage(nullptr, &hot);
    ASSERT_NE(image, nullptr) << "the main frame drags the block's image";
    int cx = 0;
    int cy = 0;
    ::ImageList_GetIconSize(image, &cx, &cy);
    EXPECT_EQ(cx, 40) << "the palette image at zoom 100";
    EXPECT_EQ(pane->log, std::vector<std::string>{"begin drag of Block"}) << "no outline feedback";
    pane->CancelDrag();
    EXPECT_EQ(::ImageList_GetDragImage(nullptr, &hot), nullptr);
    EXPECT_EQ(pane->GetMode(), MODE_IDLE);
}

TEST_F(DragTest, APaletteDropAddsTheBlockAndSelectsTheEntry)
{
    PowerBlockIcon* icon = frame->GetBlockPalette().FindPowerBlockIcon(393);
    // An earlier selection is made so that the drop has one to replace: afterwards the palette's
    // icon must be selected alone.
    pane->ClickSelect(block, true, 1);
    // The palette entry travels in wParam and the screen point in lParam. The pane turns the point
    // back into its own pixels, so 200,150 is what gets logged.
    pane->SendMessage(UM_PALETTE_DROP, reinterpret_cast<WPARAM>(icon), ScreenParam(pane->GetHandle(), {200, 150}));
    EXPECT_EQ(pane->log, std::vector<std::string>{std::string("add ") + icon->GetName() + " at 200,150"});
    ASSERT_EQ(pane->GetSelection().getItemsInContainer(), 1);
    EXPECT_EQ(pane->GetSelection().Head(), icon);
    // The frame sends the drop to the pane under the pointer; the point is
    // the corner of the image's icon, which may stand above and left of the
    // pane: the block is added there all the same (the page editor brings
    // it onto the page).
    pane->log.clear();
    pane->SendMessage(UM_PALETTE_DROP, reinterpret_cast<WPARAM>(icon), ScreenParam(pane->GetHandle(), {-10, -20}));
    EXPECT_EQ(pane->log, std::vector<std::string>{std::string("add ") + icon->GetName() + " at -10,-20"});
}

TEST_F(DragTest, TheEndOfAnImageDragMovesTheBlock)
{
    // The drag is begun and cancelled before the drop message is sent, so the pane must still know
    // afterwards which block the drop concerns.
    Press(kBlockIcon);
    Move({kBlockIcon.x + 5, kBlockIcon.y});
    pane->CancelDrag();
    pane->log.clear();
    // The main frame's drop, without item data, names the dragged block.
    pane->SendMessage(UM_PALETTE_DROP, 0, ScreenParam(pane->GetHandle(), {220, 160}));
    EXPECT_EQ(pane->log, std::vector<std::string>{"move Block to 220,160"});
}

TEST_F(DragTest, DragOverSnapsThePointWhenSnapToGridIsOn)
{
    pane->UseCharCell(8, 16);
    struct Row {
        unsigned options;
        POINT in;
        POINT out;
    } rows[] = {{0, {50, 70}, {50, 70}}, {UIOPT_SNAP_TO_GRID, {50, 70}, {34, 68}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options);
        // The option is changed on the frame alone, between two messages to the same pane, so the
        // pane has to take it into account at each drag-over.
        frame->options = row.options;
        // The message writes its answer through the pointer in lParam. A copy is sent so that the
        // row keeps its input.
        POINT p = row.in;
        EXPECT_EQ(pane->SendMessage(UM_PALETTE_DRAGOVER, 0, reinterpret_cast<LPARAM>(&p)), 0);
        EXPECT_EQ(p.x, row.out.x);
        EXPECT_EQ(p.y, row.out.y);
    }
}
