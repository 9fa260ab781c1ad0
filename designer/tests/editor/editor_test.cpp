// The page editor on a real window: its displays and their geometry, the
// rebuild's order and the printed-page grid.
#include "editfixture.h"

#include <algorithm>
#include <climits>

#include "canvas/updcodes.h"
#include "objects/icons.h"
#include "objects/textnote.h"

// Rebuild is not called here: the displays counted are those the fixture's window already has.
// Each block must have one display of its own and one branch, even a block without lines.
TEST_F(EditTest, ARebuildShowsEveryBlockWithItsConnectorsAndLines)
{
    int blocks = 0;
    int gotos = 0;
    ForEachIn<PowerBlock>(page->GetBlocks(), [&](PowerBlock& block) {
        ++blocks;
        gotos += block.GetGotos().getItemsInContainer();
        EXPECT_EQ(DisplaysOf(&block, ID_POWERBLOCKOBJECT).size(), 1u) << block.GetName();
        EXPECT_EQ(DisplaysOf(&block, ID_BRANCHOBJECT).size(), 1u) << block.GetName();
    });
    EXPECT_EQ(blocks, 4);
    EXPECT_GE(gotos, 1);
    EXPECT_EQ(editor->GetPaneType(), PANE_PAGE_CANVAS);
    EXPECT_EQ(editor->GetFirstRebuild(), 0);
    const SIZE extent = editor->GetPageExtent();
    // The extent comes to 14750 by 14250 canvas units. The sums are written out so that a changed
    // part is easy to find.
    EXPECT_EQ(extent.cx, 250 * 50 + 2250);
    EXPECT_EQ(extent.cy, 250 * 50 + 1750);
}

namespace {

// The editor's sizes in canvas units, as the tests compute them.
struct EditSizes {
    // W and B are the layout's metrics 3 and 7 brought to canvas units. C is the character height
    // plus the font's internal leading, while charHeight leaves the leading out.
    long W, B, C, charHeight;
};

}  // namespace

class ConnectorTest : public EditTest {
protected:
    EditSizes Sizes()
    {
        const PaneLayout& entry = editor->GetLayoutEntry();
        FontObject* pFont = editor->GetFont();
        return {editor->ModelToCanvasX(entry.Metric(3)), editor->ModelToCanvasX(entry.Metric(7)),
                pFont->GetCharHeight() + pFont->GetInternalLeading(), pFont->GetCharHeight()};
    }
    // Shows the first n connectors the model finds applicable, hides the
    // others; false when the block has fewer.
    bool ShowConnectors(PowerBlock* pBlock, int n)
    {
        Array& connectors = pBlock->GetGotoBlocks();
        int shown = 0;
        for (int i = 0; i < connectors.getItemsInContainer(); ++i) {
            auto& connector = static_cast<GotoBlock&>(connectors[i]);
            // Turned on before the model is asked, so that a 0 left by an earlier call cannot
            // influence the answer.
            connector.shown = 1;
            const bool applicable = pBlock->IsOptionalOutputShown(connector.GetOutputName());
            // With n = 2 and connectors that are applicable, not applicable, applicable and
            // applicable, the flags become 1, 0, 1, 0. Once n are shown, the rest are hidden.
            connector.shown = applicable && shown < n ? 1 : 0;
            shown += connector.shown;
        }
        // For n = 0 this holds for any block, so such a call simply hides all its connectors.
        return shown == n;
    }
    // A block of the first type that can show n connectors, showing them;
    // null when the catalogue has none.
    PowerBlock* AddBlockShowing(int n, const char* name, int x, int y)
    {
        std::vector<PowerBlockIcon*> icons;
        ForEachIn<GroupIcon>(frame->GetBlockPalette().GetGroups(), [&](GroupIcon& group) {
            ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
                // Even for n = 1 a type needs two exits. A type with a single exit draws its
                // connector as a small square, which has a test of its own, and would not fit the
                // sizes expected here.
                if (icon.GetInfo()->BlockType > 0 && icon.GetInfo()->ExitCount >= std::max(n, 2))
                    icons.push_back(&icon);
            });
        });
        for (PowerBlockIcon* pIcon : icons) {
            PowerBlock* pBlock = AddBlock(pIcon->GetInfo()->BlockType, name, x, y);
            if (pBlock != nullptr && ShowConnectors(pBlock, n))
                return pBlock;
            // A type may have enough exits and still not enough applicable ones. Its block is
            // taken off the page again, so that a failed try does not stay beside the block that
            // is returned.
            if (pBlock != nullptr)
                page->DeletePowerBlock(pBlock);
        }
        return nullptr;
    }
    // The anchor: the icon's right edge at its middle, through model units.
    POINT Anchor(PowerBlock* pBlock)
    {
        // The point goes from canvas to model units and back on purpose. The division may lose a
        // unit on the way, and the expected anchor has to lose the same one as the drawn branch,
        // or the exact comparisons would fail.
        const long W = Sizes().W;
        const long x = editor->ModelToCanvasX(pBlock->GetX());
        const long y = editor->ModelToCanvasY(pBlock->GetY());
        return {editor->ModelToCanvasX(editor->CanvasToModelX(x + W)),
                editor->ModelToCanvasY(editor->CanvasToModelY(y + W / 2))};
    }
    std::vector<RECT> ConnectorRects(PowerBlock* pBlock)
    {
        std::vector<RECT> rects;
        for (DisplayObject* pDisplay : DisplaysOf(pBlock, ID_GOTOBLOCKOBJECT))
            rects.push_back(pDisplay->GetRect());
        // Sorted from top to bottom, so that neighbours in the vector are neighbours on the canvas
        // whatever order the displays were found in.
        std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
        return rects;
    }
};

TEST_F(ConnectorTest, ConnectorsStandOffByTheBranchLengthForTheirCount)
{
    const EditSizes s = Sizes();
    struct Row {
        int shown;
        long offset;  // from the anchor to the connectors' left edge
    } rows[] = {{1, s.B / 2}, {2, s.B}, {5, s.B / 2 + s.B}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        // The blocks stay on the page from row to row, so each gets a height of its own: 180, 300
        // and 660 for one, two and five connectors.
        PowerBlock* pBlock = AddBlockShowing(row.shown, ("Many" + std::to_string(row.shown)).c_str(), 300,
                                             60 + 120 * row.shown);
        ASSERT_NE(pBlock, nullptr);
        editor->Rebuild();
        const POINT a = Anchor(pBlock);
        const std::vector<RECT> rects = ConnectorRects(pBlock);
        // Fatal, because the checks below index rects by the expected count.
        ASSERT_EQ(static_cast<int>(rects.size()), row.shown);
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].left, a.x + row.offset) << i;
            EXPECT_EQ(rects[i].bottom - rects[i].top, s.C) << i;
            if (i > 0) {
                // The step from one top to the next equals the height, so the connectors are
                // stacked without gap or overlap.
                EXPECT_EQ(rects[i].top - rects[i - 1].top, s.C) << i;
            }
        }
        // An odd count centres its middle connector on the anchor; an even
        // one puts the anchor between the two middle ones.
        const int m = (row.shown - 1) / 2;
        EXPECT_EQ(rects[m].top, a.y - (row.shown % 2 == 1 ? s.C / 2 : s.C));
        auto* pBranch = static_cast<BranchObject*>(DisplaysOf(pBlock, ID_BRANCHOBJECT).at(0));
        EXPECT_EQ(pBranch->GetStart().x, a.x);
        EXPECT_EQ(pBranch->GetStart().y, a.y);
        ASSERT_EQ(pBranch->GetCount(), row.shown);
        for (int i = 0; i < row.shown; ++i)
            EXPECT_EQ(pBranch->GetEnd(i).x, rects[i].left) << i;
        // With an even count no connector is centred on the anchor, so there is no level middle
        // line to check.
        if (row.shown % 2 == 1) {
            EXPECT_EQ(pBranch->GetEnd(m).y, a.y);
        }
        EXPECT_EQ(pBranch->GetRect().left, a.x);
        EXPECT_EQ(pBranch->GetRect().right, a.x + row.offset);
        // The branch's rectangle reaches over the whole stack of connectors, not just over the
        // ends of its lines.
        EXPECT_EQ(pBranch->GetRect().top, rects.front().top);
        EXPECT_EQ(pBranch->GetRect().bottom, rects.back().bottom);
    }
}

TEST_F(ConnectorTest, AOneOutputTypeShowsASmallOddSquare)
{
    PowerBlockIcon* pIcon = FindIcon(1, true);
    ASSERT_NE(pIcon, nullptr);
    PowerBlock* pBlock = AddBlock(pIcon->GetInfo()->BlockType, "Single", 300, 300);
    ASSERT_TRUE(ShowConnectors(pBlock, 1));
    editor->Rebuild();
    const std::vector<RECT> rects = ConnectorRects(pBlock);
    ASSERT_EQ(rects.size(), 1u);
    // Half the character height, made odd: a height of 16 gives 8 and then 9, a height of 18 gives
    // 9 at once.
    long side = Sizes().charHeight / 2;
    if (side % 2 == 0)
        ++side;
    const POINT a = Anchor(pBlock);
    EXPECT_EQ(rects[0].right - rects[0].left, side);
    EXPECT_EQ(rects[0].bottom - rects[0].top, side);
    // An odd side has a true middle row: a side of 9 starts 4 above the anchor and leaves 4 rows
    // below it.
    EXPECT_EQ(rects[0].top, a.y - side / 2);
    EXPECT_EQ(rects[0].left, a.x + Sizes().B / 2);
}

TEST_F(ConnectorTest, ABlockWithoutConnectorsHasAnEmptyBranch)
{
    PowerBlock* pBlock = AddBlock(FindIcon(2, false)->GetInfo()->BlockType, "Hidden", 300, 300);
    // The result is not looked at, since hiding all connectors cannot fall short of a count of 0.
    ShowConnectors(pBlock, 0);
    editor->Rebuild();
    EXPECT_TRUE(ConnectorRects(pBlock).empty());
    auto displays = DisplaysOf(pBlock, ID_BRANCHOBJECT);
    // The branch display is still made for a block that shows no connectors. It just has no ends.
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(static_cast<BranchObject*>(displays[0])->GetCount(), 0);
}

TEST_F(ConnectorTest, ALabelledStubShowsItsTargetsNameAfterItsLine)
{
    PowerBlock* pFrom = AddBlock(FindIcon(2, false)->GetInfo()->BlockType, "Asker", 100, 300);
    PowerBlock* pTarget = AddBlock(FindIcon(2, false)->GetInfo()->BlockType, "Far_Away_Target", 600, 300);
    // The first rebuild makes the connector displays, from which the name of a shown output is
    // read. The line exists only after Connect, so a second rebuild is needed to lay it out.
    editor->Rebuild();
    std::vector<DisplayObject*> connectors = DisplaysOf(pFrom, ID_GOTOBLOCKOBJECT);
    ASSERT_FALSE(connectors.empty());
    const char* output = static_cast<GotoBlock*>(connectors[0]->GetObject())->GetOutputName();
    Goto* pGoto = pFrom->Connect(pTarget, output, false);
    ASSERT_NE(pGoto, nullptr);
    pGoto->SetFlags(GF_LABELLED);
    editor->Rebuild();
    std::vector<DisplayObject*> segments = DisplaysOf(pGoto, ID_LINESEGMENTOBJECT);
    std::vector<DisplayObject*> labels = DisplaysOf(pGoto, ID_LINELABELOBJECT);
    // A labelled line is a single segment with a label at its end, instead of a route across the
    // page to the target.
    ASSERT_EQ(segments.size(), 1u);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->GetRect().left, segments[0]->GetRect().right);
    // The label is as wide as the target's name in the pane's font.
    HDC hDC = ::GetDC(editor->GetHandle());
    // The text has to be measured in the pane's own font, as the device context starts with
    // another one. The old font is put back before the context is released.
    HGDIOBJ hOld = ::SelectObject(hDC, editor->GetFont()->GetFont());
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hDC, "Far_Away_Target", 15, &size);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(editor->GetHandle(), hDC);
    EXPECT_EQ(labels[0]->GetRect().right - labels[0]->GetRect().left, size.cx);
}

// ---- rebuilding ----

TEST_F(EditTest, ARebuildPaintsBlocksAndNotesBeforeTheFirstLineIsRouted)
{
    // Lines that a rebuild must route: a kept route is shown as it is.
    ForEachIn<PowerBlock>(page->GetBlocks(), [&](PowerBlock& block) { page->MarkGotosForReroute(&block); });
    // Entries of earlier paints would come first in the log and make the order below meaningless.
    editor->log.clear();
    editor->Rebuild();
    const auto paint = std::find(editor->log.begin(), editor->log.end(), "paint");
    // Searching backwards from position 0 matches the word at the start of an entry only, so
    // whatever follows "route" in the entry does not matter.
    const auto route = std::find_if(editor->log.begin(), editor->log.end(),
                                    [](const std::string& entry) { return entry.rfind("route", 0) == 0; });
    ASSERT_NE(paint, editor->log.end());
    ASSERT_NE(route, editor->log.end());
    EXPECT_LT(paint - editor->log.begin(), route - editor->log.begin());
}

// A block and its lines laid out again, as a rename or a block's sheet
// does, are one change on the screen: painted once when all of them are
// laid out, and never half done (a sheet's removal of the block is not
// painted before the block is back).
TEST_F(EditTest, ABlockAndItsLinesLaidOutAgainArePaintedOnceAtTheEnd)
{
    PowerBlock* pBlock = nullptr;
    int into = 0;
    ForEachIn<PowerBlock>(page->GetBlocks(), [&](PowerBlock& from) {
        ForEachIn<Goto>(from.GetGotos(), [&](Goto& line) {
            // The first target that has lines of its own is chosen, and from then on only lines to
            // that same block count. None is missed, because an earlier line to it would have
            // chosen it already.
            if (line.GetTarget() != nullptr && line.GetTarget()->GetGotos().getItemsInContainer() > 0 &&
                (pBlock == nullptr || line.GetTarget() == pBlock)) {
                pBlock = line.GetTarget();
                ++into;
            }
        });
    });
    ASSERT_NE(pBlock, nullptr) << "no block with lines into it and out of it";
    const struct {
        const char* what;
        // Flag 1 stands for the lines into the block and flag 2 for its own lines, so 3 covers
        // both.
        std::vector<std::pair<int, int>> updates;  // code, flags
        // The counts add up within a case, as the log is cleared once before its updates: {0, 1}
        // means no paint after the removal and one after the block is back.
        std::vector<int> paints;                   // after each update
    } cases[] = {
        {"renamed: the block and the lines into it", {{UPDATE_REBUILD, 1}}, {1}},
        {"the block and its own lines", {{UPDATE_REBUILD, 2}}, {1}},
        {"the block and every line", {{UPDATE_REBUILD, 3}}, {1}},
        {"a sheet's OK: removed, then made again", {{UPDATE_REMOVE, 2}, {UPDATE_ADD, 2}}, {0, 1}},
    };
    const HWND h = editor->GetHandle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::ValidateRect(h, nullptr);
        editor->log.clear();
        for (size_t i = 0; i < c.updates.size(); ++i) {
            frame->BroadcastUpdate(pBlock, c.updates[i].first, c.updates[i].second);
            // No messages are pumped and no update is forced here, so the paint has to happen
            // inside the broadcast itself.
            EXPECT_EQ(std::count(editor->log.begin(), editor->log.end(), "paint"), c.paints[i]) << "update " << i;
        }
        EXPECT_EQ(DisplaysOf(pBlock, ID_POWERBLOCKOBJECT).size(), 1u);
        // FALSE from GetUpdateRect means that no area is still waiting, so no second paint can
        // follow later.
        EXPECT_EQ(::GetUpdateRect(h, nullptr, FALSE), FALSE);
    }
    EXPECT_GE(into, 1);
}

// Two windows of one page each lay out what a move or a delete changes in
// their own displays: a block's, its connectors' and its lines', once each
// and nothing of the other window's.
TEST_F(EditTest, TwoWindowsOfAPageEachKeepTheirOwnDisplaysOfAMovedAndARemovedBlock)
{
    LoggingEditChild* pSecond = OpenWindow();
    ASSERT_NE(pSecond, nullptr);
    PowerBlock* pBlock = nullptr;
    Goto* pLine = nullptr;
    ForEachIn<PowerBlock>(page->GetBlocks(), [&](PowerBlock& from) {
        ForEachIn<Goto>(from.GetGotos(), [&](Goto& line) {
            if (pBlock == nullptr && line.GetTarget() != nullptr) {
                pBlock = &from;
                pLine = &line;
            }
        });
    });
    ASSERT_NE(pBlock, nullptr) << "no block with a line out of it";
    // The order fixes the indexes used below: 0 is the block, 1 its connectors, 2 its branch.
    // Index 3 is added separately and counts the segments of the one chosen line.
    const int kinds[] = {ID_POWERBLOCKOBJECT, ID_GOTOBLOCKOBJECT, ID_BRANCHOBJECT};
    auto counts = [&](EditChild* pEditor) {
        std::vector<size_t> n;
        for (int kind : kinds)
            n.push_back(DisplaysOf(pBlock, kind, pEditor).size());
        n.push_back(DisplaysOf(pLine, ID_LINESEGMENTOBJECT, pEditor).size());
        return n;
    };
    const std::vector<size_t> before = counts(editor);
    ASSERT_EQ(before[0], 1u);
    ASSERT_GE(before[1], 1u);
    ASSERT_GE(before[3], 1u);
    EXPECT_EQ(counts(pSecond), before);
    // Taken from the first window but compared in both, which works because they show the same
    // page in canvas units.
    const long left = DisplaysOf(pBlock, ID_POWERBLOCKOBJECT)[0]->GetRect().left;

    pBlock->MoveTo(static_cast<int>(pBlock->GetX() + 200), static_cast<int>(pBlock->GetY()));
    frame->BroadcastUpdate(pBlock, UPDATE_REBUILD, 0);
    // The casts give the list a single element type, without which the loop would not compile.
    for (EditChild* pEditor : {static_cast<EditChild*>(editor), static_cast<EditChild*>(pSecond)}) {
        EXPECT_EQ(counts(pEditor), before);
        const std::vector<DisplayObject*> shown = DisplaysOf(pBlock, ID_POWERBLOCKOBJECT, pEditor);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->GetRect().left - left, pEditor->ModelToCanvasX(200));
        EXPECT_EQ(shown[0]->GetCanvas(), pEditor);
    }

    // The removal is broadcast without deleting the block, so pBlock and pLine can still be used
    // as keys to look for displays.
    frame->BroadcastUpdate(pBlock, UPDATE_REMOVE, 0);
    for (EditChild* pEditor : {static_cast<EditChild*>(editor), static_cast<EditChild*>(pSecond)}) {
        const std::vector<size_t> after = counts(pEditor);
        EXPECT_EQ(after[0] + after[1] + after[2], 0u) << "the block's and its connectors' displays are gone";
        EXPECT_EQ(after[3], before[3]) << "its line is the line's own to remove";
        ForEachIn<PowerBlock>(page->GetBlocks(), [&](PowerBlock& other) {
            if (&other != pBlock) {
                EXPECT_EQ(DisplaysOf(&other, ID_POWERBLOCKOBJECT, pEditor).size(), 1u) << other.GetName();
            }
        });
    }
}

// A line laid out again tells the window of its own segments' area: the
// part of the rectangle around a bent line that no segment reaches is left
// as it is, so a long line does not have most of the window painted.
TEST_F(EditTest, ALineLaidOutAgainInvalidatesItsSegmentsNotTheRectangleAroundThem)
{
    PowerBlockIcon* pIcon = FindIcon(1, false);
    ASSERT_NE(pIcon, nullptr);
    PowerBlock* pFrom = AddBlock(pIcon->GetInfo()->BlockType, "Upper_Left", 100, 100);
    PowerBlock* pTarget = AddBlock(pIcon->GetInfo()->BlockType, "Lower_Right", 500, 400);
    editor->Rebuild();
    std::vector<DisplayObject*> connectors = DisplaysOf(pFrom, ID_GOTOBLOCKOBJECT);
    ASSERT_FALSE(connectors.empty());
    Goto* pGoto = pFrom->Connect(pTarget, static_cast<GotoBlock*>(connectors[0]->GetObject())->GetOutputName(), false);
    ASSERT_NE(pGoto, nullptr);
    editor->Rebuild();
    ::UpdateWindow(editor->GetHandle());
    const std::vector<DisplayObject*> segments = DisplaysOf(pGoto, ID_LINESEGMENTOBJECT);
    ASSERT_GE(segments.size(), 2u) << "the line is not bent";
    // An inside-out rectangle: the first segment replaces all four sides, and each later one can
    // only widen it.
    RECT around = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (DisplayObject* pSegment : segments) {
        // Brought to device pixels, because the update region it is compared with is in the
        // window's client pixels.
        const RECT r = editor->CanvasToDevice(pSegment->GetRect());
        around = {std::min(around.left, r.left), std::min(around.top, r.top), std::max(around.right, r.right),
                  std::max(around.bottom, r.bottom)};
    }
    // A point of the rectangle well away from every segment and block.
    auto nothingNear = [&](POINT c) {
        const RECT probe = {c.x - 12, c.y - 12, c.x + 12, c.y + 12};
        bool none = true;
        // Repeated calls step through the hits until null comes back. The search is run to its end
        // rather than left at the first hit, so that the next probe starts afresh.
        while (editor->FindInRect(probe) != nullptr)
            none = false;
        return none;
    };
    // A negative x marks that nothing is found yet, and it also ends both loops as soon as a point
    // is stored.
    POINT away = {-1, -1};
    for (long y = around.top; y < around.bottom && away.x < 0; y += 4)
        for (long x = around.left; x < around.right && away.x < 0; x += 4)
            if (nothingNear(editor->DeviceToCanvas(POINT{x, y})))
                away = {x, y};
    ASSERT_GE(away.x, 0) << "no free point around the line";

    ::ValidateRect(editor->GetHandle(), nullptr);
    editor->log.clear();
    frame->BroadcastUpdate(pGoto, UPDATE_REBUILD, 0);
    ::UpdateWindow(editor->GetHandle());
    // Fatal unless there was exactly one paint, since lastPainted would otherwise not be the
    // region of this update.
    ASSERT_EQ(std::count(editor->log.begin(), editor->log.end(), "paint"), 1);
    HRGN hUpdate = editor->lastPainted;
    // The segments are looked up again, because the rebuild may have replaced the displays found
    // earlier.
    for (DisplayObject* pSegment : DisplaysOf(pGoto, ID_LINESEGMENTOBJECT)) {
        const RECT r = editor->CanvasToDevice(pSegment->GetRect());
        EXPECT_TRUE(::PtInRegion(hUpdate, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    EXPECT_FALSE(::PtInRegion(hUpdate, away.x, away.y)) << away.x << "," << away.y;
}

TEST_F(EditTest, WithoutPrintGridNoPageSizeIsAskedAndNoGridDrawn)
{
    editor->Rebuild();
    EXPECT_TRUE(frame->printPageAsks.empty());
    // A cell of width 0 is how the editor holds that there is no grid.
    EXPECT_EQ(editor->GetPrintCell().cx, 0);
    EditMemoryCanvas canvas(400, 300);
    RECT all = {0, 0, 400, 300};
    editor->PaintOn(canvas.Get(), all);
    for (int y = 0; y < 300; y += 7)
        EXPECT_NE(canvas.At(5, y), RGB(0xC0, 0xC0, 0xC0)) << y;
}

TEST_F(EditTest, WithPrintGridThePageSizeIsMeasuredOnceAndTheGridDrawn)
{
    // Set before the second window opens, so that the window's first rebuild already finds the
    // option on.
    frame->options |= UIOPT_PRINT_GRID;
    frame->printPage = {120, 90};
    LoggingEditChild* pSecond = OpenWindow();
    ASSERT_NE(pSecond, nullptr);
    // Measured at the first rebuild of a new window, with its flag.
    EXPECT_EQ(frame->printPageAsks, std::vector<int>{2});
    EXPECT_EQ(frame->printPageCache.cx, 120);
    EXPECT_EQ(frame->printPageCache.cy, 90);
    editor->Rebuild();
    // The size is still asked for just once: the rebuild of the first window makes do with the
    // cached one.
    EXPECT_EQ(frame->printPageAsks.size(), 1u);
    const SIZE cell = editor->GetPrintCell();
    EXPECT_EQ(cell.cx, editor->ModelToCanvasX(120));
    EXPECT_EQ(cell.cy, editor->ModelToCanvasY(90));

    // Ten units more than three cells, so that the second grid line lies well inside the canvas.
    EditMemoryCanvas canvas(3 * cell.cx + 10, 3 * cell.cy + 10);
    RECT all = {0, 0, 3 * cell.cx + 10, 3 * cell.cy + 10};
    editor->PaintOn(canvas.Get(), all);
    const COLORREF grid = RGB(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(canvas.At(cell.cx, 3), grid);
    EXPECT_EQ(canvas.At(2 * cell.cx, 3), grid);
    EXPECT_EQ(canvas.At(3, cell.cy), grid);
    // Samples are taken 3 units from the edge to keep clear of crossing lines. This one, 2 units
    // before a line, shows that the grey is a line and not a filled area.
    EXPECT_NE(canvas.At(cell.cx - 2, 3), grid);
}

TEST_F(EditTest, AnEditorWithoutAPageSaysItsContentsAreUndefined)
{
    LoggingEditChild orphan(nullptr, *FindLayoutEntry(PANE_PAGE_CANVAS), program.get(), nullptr, *frame);
    // The answer is prepared first, because Rebuild brings up the message box and does not return
    // until it is closed.
    driver.Answer(IDOK);
    orphan.Rebuild();
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Edit child window contents are undefined.\n");
}
