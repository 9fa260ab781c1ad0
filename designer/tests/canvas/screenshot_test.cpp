// A small page drawn on the Xvfb display at zoom 100 and 55: blocks with
// their branches and connectors, goto lines with handles, a labelled stub
// and selected blocks.
#include <qvtest/screenshot.h>

#include "canvasfixture.h"
#include "../pageend.h"

namespace {

class CanvasScreenshotTest : public CanvasTest {
protected:
    // A block at (x, y) with its connectors to the right of its icon and
    // the branch between them; the connectors' right ends, top to bottom.
    std::vector<POINT> PlaceBlock(PowerBlock* block, int x, int y)
    {
        pane->ShowBlock(block, RECT{x, y, x + 110, y + 64});
        std::vector<POINT> ends;
        std::vector<POINT> outputs;
        Array& connectors = block->GetGotoBlocks();
        for (int i = 0; i < connectors.getItemsInContainer(); ++i) {
            const int top = y + 8 + 20 * i;
            pane->ShowConnector(block, i, RECT{x + 120, top, x + 220, top + 16});
            ends.push_back({x + 120, top + 8});
            outputs.push_back({x + 220, top + 8});
        }
        // The icon's right edge at its vertical centre starts the branch.
        if (!ends.empty())
            pane->Add(new BranchObject(pane, block, RECT{x + 71, y, x + 120, y + 64}, POINT{x + 71, y + 32},
                                       static_cast<int>(ends.size()), ends.data()));
        return outputs;
    }
    // A goto along canvas points, in model units.
    void Route(Goto* line, const std::vector<POINT>& points)
    {
        for (size_t i = 1; i < points.size(); ++i)
            line->AddSegment(pane->CanvasToModelX(points[i - 1].x), pane->CanvasToModelY(points[i - 1].y),
                             pane->CanvasToModelX(points[i].x), pane->CanvasToModelY(points[i].y));
        pane->ShowGoto(line);
    }
    void Shoot(const char* name)
    {
        ::InvalidateRect(pane->GetHandle(), nullptr, TRUE);
        ::UpdateWindow(pane->GetHandle());
        EXPECT_FALSE(qvtest::SaveScreenshot(name, frame->GetHandle()).empty());
    }
};

}  // namespace

TEST_F(CanvasScreenshotTest, APageAtTwoZoomsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    ::MoveWindow(window->GetHandle(), 0, 0, 860, 620, TRUE);
    ::MoveWindow(pane->GetHandle(), 0, 0, 840, 580, TRUE);
    PowerBlock* dial = AddBlock(408, "Dial");
    PowerBlock* greeting = AddBlock(393, "Greeting", 300, 100);
    PowerBlock* other = AddBlock(408, "Menu", 300, 300);
    const std::vector<POINT> dialOut = PlaceBlock(dial, 40, 40);
    PlaceBlock(greeting, 420, 200);
    const std::vector<POINT> otherOut = PlaceBlock(other, 40, 300);
    Goto* line = dial->Connect(greeting, "Done", false);
    ASSERT_NE(line, nullptr);
    Route(line, {dialOut[0], {340, dialOut[0].y}, {340, 232}, {459, 232}});
    Goto* stub = other->Connect(greeting, "Done", false);
    ASSERT_NE(stub, nullptr);
    stub->SetFlags(GF_STUB | GF_LABELLED);
    Route(stub, {otherOut[0], {otherOut[0].x + 30, otherOut[0].y}});
    pane->Add(new LineLabelObject(pane, stub, RECT{otherOut[0].x + 34, otherOut[0].y - 8, otherOut[0].x + 40,
                                                   otherOut[0].y + 8}));

    // The goto selected with the second click shows its handles.
    pane->ClickSelect(line, true, 1);
    pane->ClickSelect(line, true, 1);
    ASSERT_EQ(pane->GetSecondClick(), 1);
    Shoot("canvas_zoom100_goto");

    pane->ClickSelect(dial, true, 1);
    pane->ClickSelect(greeting, false, 1);
    greeting->SetFlags(PBF_BREAKPOINT);
    Shoot("canvas_zoom100_blocks");

    pane->SetZoom(55, 6);
    Shoot("canvas_zoom55_blocks");
    greeting->SetFlags(0);
}

// The End block of a SuperBlock page has no palette icon; its own
// definition names the bitmap ("ENDPAGE", a page with a red arrow), which
// the screen shows inside the block rather than a blank square.
TEST_F(CanvasScreenshotTest, TheEndBlockOfASuperBlockPageShowsItsBitmapScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    ::MoveWindow(window->GetHandle(), 0, 0, 500, 300, TRUE);
    ::MoveWindow(pane->GetHandle(), 0, 0, 480, 260, TRUE);
    program->Activate();
    auto* superPage = new Page(program.get(), "Greeting", 1, 0);
    program->AddPage(superPage);
    PowerBlock* end = AddPageEndBlock(*program, superPage, "Done", 100, 100);
    ASSERT_NE(end->GetHandle(), 0u);
    ASSERT_EQ(end->GetIcon(), nullptr);
    ASSERT_NE(end->GetInfo(), nullptr);
    ASSERT_STREQ(end->GetInfo()->Bitmap, "ENDPAGE");
    const RECT area{40, 40, 150, 104};
    PlaceBlock(end, area.left, area.top);
    Shoot("canvas_endblock");
    // The screenshot's pixels: the arrow's red is there.
    POINT origin{0, 0};
    ::ClientToScreen(pane->GetHandle(), &origin);
    HDC hScreen = ::GetDC(nullptr);
    int red = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (::GetPixel(hScreen, origin.x + x, origin.y + y) == RGB(255, 0, 0))
                ++red;
    ::ReleaseDC(nullptr, hScreen);
    EXPECT_GT(red, 20);
}
