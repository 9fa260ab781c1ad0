// Measures the canvas on a full page, 300 block displays (each with its
// connector and branch) and 1,600 goto-segment displays, against the same
// page's drawing calls made raw, and its small operations against a page of
// a tenth of the displays. Run by hand: canvasbench [rounds].
#include <windows.h>

#include <qvtest/appservices.h>
#include <qvtest/canvasservices.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchtime.h"
#include "canvas/displays.h"
#include "canvas/objchild.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uihelp.h"
#include "qvflthnd.h"
#include "uirsrc.h"

namespace {

// The benchmark needs a type with a first output: Fill takes the connector from index 0 and
// connects by the name "Done", which RawPaint also draws as a fixed text.
constexpr int kType = 408;  // Rotary Dial: one output, "Done"
// Columns and cell sizes fix where each block lies. Fill, RawPaint and BlockAt repeat the same
// formula, so a change to the 20-unit margin or the cell layout must be made in all three. At 20
// columns, 300 blocks make 15 rows.
constexpr int kColumns = 20;
constexpr int kCellX = 260;
constexpr int kCellY = 180;

using benchtime::Now;

class BenchPane : public ObjectChild {
public:
    BenchPane(TWindow* pParent, ShellServices& shell)
        : ObjectChild(pParent, *FindLayoutEntry(PANE_PAGE_CANVAS), shell)
    {
    }
    int GetPaneType() override { return PANE_PAGE_CANVAS; }
    int IsEditor() override { return 1; }
    // These metrics place the icon that RawPaint draws by fixed offsets: 32 wide, below a label of
    // 14 and a gap of 2, hence y + 16 to y + 48. Change them together.
    BlockMetrics GetBlockMetrics() override { return {32, 14, 2, 4}; }
};

// One page of blocks in a grid, each with its connector and branch and a
// goto of segments to the next block.
struct BenchPage {
    // In creation order, so that index i also gives the block's grid cell.
    std::vector<PowerBlock*> blocks;
    int segments = 0;
};

// Builds the model objects and their displays side by side. Blocks come first, in a loop of their
// own, because each goto needs its target to exist and the last block connects back to the first.
BenchPage Fill(BenchPane& pane, Page& page, qvtest::RecordingCanvasServices& shell, int blocks, int segments)
{
    BenchPage result;
    PowerBlockIcon* pIcon = shell.GetBlockPalette().FindPowerBlockIcon(kType);
    page.Activate();
    for (int i = 0; i < blocks; ++i) {
        const int x = 20 + (i % kColumns) * kCellX;
        const int y = 20 + (i / kColumns) * kCellY;
        int error = 0;
        auto* pBlock = new PowerBlock(&page, ("B" + std::to_string(i)).c_str(), pIcon->GetInfo(), pIcon,
                                      pane.CanvasToModelX(x), pane.CanvasToModelY(y), &error, 0, 0, nullptr);
        page.AddPowerBlock(pBlock);
        result.blocks.push_back(pBlock);
        pane.AddDisplay(new PowerBlockObject(&pane, pBlock, RECT{x, y, x + 110, y + 64}));
        // The connector belongs to the block and is reached by output index, so the block must
        // have its outputs by the time it is constructed.
        auto* pConnector = static_cast<GotoBlock*>(&pBlock->GetGotoBlocks()[0]);
        pane.AddDisplay(new GotoBlockObject(&pane, pConnector, RECT{x + 120, y + 8, x + 220, y + 24}, pBlock));
        const POINT end = {x + 120, y + 16};
        // The branch runs from the icon's right edge to the connector's left edge. A 32-wide icon
        // centred in 110 spans x + 39 to x + 71, and its middle is y + 32; the end at y + 16 is
        // the middle of the connector's 16-unit height.
        pane.AddDisplay(new BranchObject(&pane, pBlock, RECT{x + 71, y, x + 120, y + 64}, POINT{x + 71, y + 32}, 1, &end));
    }
    // Gotos from each block to the next, with their segments spread evenly.
    for (int i = 0; i < blocks && result.segments < segments; ++i) {
        PowerBlock* pFrom = result.blocks[i];
        PowerBlock* pTo = result.blocks[(i + 1) % blocks];
        Goto* pGoto = pFrom->Connect(pTo, "Done", false);
        if (pGoto == nullptr)
            continue;
        // What is left, divided by the blocks left and rounded up. For 1,600 segments on 300
        // blocks the first 100 gotos get 6 each, then 1,000 segments remain for 200 blocks and the
        // rest get 5, which adds up exactly. If a connection fails, its share moves to the later
        // gotos.
        const int perGoto = (segments - result.segments + (blocks - i) - 1) / (blocks - i);
        const int x = 20 + (i % kColumns) * kCellX + 220;
        const int y = 20 + (i / kColumns) * kCellY + 16;
        for (int s = 0; s < perGoto; ++s) {
            // Even segments run 8 units to the right and odd ones 20 units down. For s = 3 the
            // segment goes from (x + 8, y + 40) to (x + 8, y + 60).
            const bool horizontal = s % 2 == 0;
            const int x0 = x + (s / 2) * 8;
            const int y0 = y + ((s + 1) / 2) * 20;
            const int x1 = horizontal ? x0 + 8 : x0;
            const int y1 = horizontal ? y0 : y0 + 20;
            pGoto->AddSegment(pane.CanvasToModelX(x0), pane.CanvasToModelY(y0), pane.CanvasToModelX(x1),
                              pane.CanvasToModelY(y1));
            // The display needs the model's own segment, which is read back as the last in the
            // goto's array straight after it was added.
            auto* pSegment = static_cast<Segment*>(&pGoto->Segments()[pGoto->Segments().Count() - 1]);
            // The ends are already in ascending order here, so the rectangle is widened by 2
            // without sorting them.
            pane.AddDisplay(new LineSegmentObject(&pane, pSegment, RECT{x0 - 2, y0 - 2, x1 + 2, y1 + 2}, pGoto,
                                                  horizontal));
            ++result.segments;
        }
    }
    return result;
}

// The page's drawing made by hand: the calls the displays make, without
// their layout, selection and finished-state decisions.
void RawPaint(HDC hDC, qvtest::RecordingCanvasServices& shell, FontObject& font, const BenchPage& page,
              Bitmaps& bitmaps)
{
    // The previous font goes back at the end, because the same device context serves the next
    // round and the displays' own painting.
    HGDIOBJ oldFont = ::SelectObject(hDC, font.GetFont());
    HPEN hFrame = shell.GetPens().Find("gray_frame")->GetPen();
    HPEN hLine = shell.GetPens().Find("normal_goto")->GetPen();
    for (size_t i = 0; i < page.blocks.size(); ++i) {
        const PowerBlock& block = *page.blocks[i];
        const int x = 20 + (static_cast<int>(i) % kColumns) * kCellX;
        const int y = 20 + (static_cast<int>(i) / kColumns) * kCellY;
        ::SetBkMode(hDC, TRANSPARENT);
        ::TextOutA(hDC, x + 40, y, block.GetName(), static_cast<int>(std::strlen(block.GetName())));
        ::TextOutA(hDC, x + 20, y + 50, block.GetInfo()->Name, static_cast<int>(std::strlen(block.GetInfo()->Name)));
        // The icon's place is written out as numbers instead of being asked from the display,
        // which keeps layout out of the raw time.
        const RECT icon = {x + 39, y + 16, x + 71, y + 48};
        DrawBitmapWithPalette(hDC, block.GetIcon()->GetBitmap(bitmaps)->GetBitmap(), icon);
        HGDIOBJ old = ::SelectObject(hDC, hFrame);
        const POINT frame[5] = {{icon.right, icon.top}, {icon.left, icon.top}, {icon.left, icon.bottom},
                                {icon.right, icon.bottom}, {icon.right, icon.top}};
        ::Polyline(hDC, frame, 5);
        ::SelectObject(hDC, old);
        // The same rectangle that Fill gives the connector's display.
        const RECT box = {x + 120, y + 8, x + 220, y + 24};
        ::FillRect(hDC, &box, ::GetSysColorBrush(COLOR_BTNFACE));
        // Both passes draw the same bottom and right edges, shadow first and highlight second. A
        // pen is created and deleted on each pass, so that cost is part of the raw figure.
        for (int side = 0; side < 2; ++side) {
            HPEN hPen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(side ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
            old = ::SelectObject(hDC, hPen);
            ::MoveToEx(hDC, box.left, box.bottom - 1, nullptr);
            ::LineTo(hDC, box.right - 1, box.bottom - 1);
            ::LineTo(hDC, box.right - 1, box.top);
            ::SelectObject(hDC, old);
            ::DeleteObject(hPen);
        }
        ::ExtTextOutA(hDC, box.right - 4, box.top, ETO_CLIPPED, &box, "Done", 4, nullptr);
        // The three pens share one colour and just the first is selected. Their creation and
        // deletion are part of the measured work, whatever the picture looks like.
        HPEN hBranch[3];
        for (int p = 0; p < 3; ++p)
            hBranch[p] = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
        old = ::SelectObject(hDC, hBranch[0]);
        // Fourteen lines fall on four rows, y + 30 to y + 33, as l % 4 repeats. The number of
        // calls matters here, not the result on the bitmap.
        for (int l = 0; l < 14; ++l) {
            ::MoveToEx(hDC, x + 71, y + 30 + l % 4, nullptr);
            ::LineTo(hDC, x + 120, y + 30 + l % 4);
        }
        ::SelectObject(hDC, old);
        for (HPEN h : hBranch)
            ::DeleteObject(h);
    }
    HGDIOBJ old = ::SelectObject(hDC, hLine);
    // One 8-unit line for each segment on the page, at places made from the counter and not at the
    // segments' own. The number and length of the lines are what is compared.
    for (int s = 0; s < page.segments; ++s) {
        ::MoveToEx(hDC, s % 5000, s % 2000, nullptr);
        ::LineTo(hDC, s % 5000 + 8, s % 2000);
    }
    ::SelectObject(hDC, old);
    ::SelectObject(hDC, oldFont);
}

// Gives the seconds per call in the fastest round. The whole round is timed and then divided,
// which keeps the clock's own cost out of short operations. The function receives the call's
// index, so it can move over different blocks. calls must be above zero, and with no rounds the
// result stays at 1e9.
template <class F>
double Best(int rounds, int calls, F f)
{
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const double t0 = Now();
        for (int c = 0; c < calls; ++c)
            f(c);
        best = std::min(best, (Now() - t0) / calls);
    }
    return best;
}

// Seconds per call for one page. Zero means not measured yet, which Keep relies on. The full and
// raw fields are filled for the full page alone.
struct Figures {
    double hit = 0, small = 0, collect = 0, full = 0, raw = 0, finished = 0, layout = 0;
};

// A page on its own pane, with a bitmap to draw on.
struct Setup {
    Setup(TWindow& parent, qvtest::RecordingCanvasServices& shell, Program& program, const char* name, int kind,
          int blocks, int segments)
        : pane(new BenchPane(&parent, shell))
    {
        // The pane gets its window before Fill puts displays on it.
        pane->Create();
        page = new Page(&program, name, kind, 0);
        program.AddPage(page);
        bench = Fill(*pane, *page, shell, blocks, segments);
        // Prints what was really built, which can be fewer segments than asked for if connections
        // failed. It appears under the heading that main prints before constructing the Setup.
        std::printf("  %zu blocks, %d segments\n", bench.blocks.size(), bench.segments);
        HDC hScreen = ::GetDC(nullptr);
        hDC = ::CreateCompatibleDC(hScreen);
        // Made from the screen's context because a new memory context holds a monochrome bitmap,
        // and a bitmap compatible with that would be monochrome too.
        hBitmap = ::CreateCompatibleBitmap(hScreen, 1600, 1200);
        ::ReleaseDC(nullptr, hScreen);
        // The original bitmap is kept for the destructor: a bitmap can't be deleted while it is
        // selected into a context.
        hOld = ::SelectObject(hDC, hBitmap);
    }
    ~Setup()
    {
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hDC);
        // The displays go while the pane's window still exists.
        pane->ClearDisplays();
        ::DestroyWindow(pane->GetHandle());
    }
    // The same 30 places on either page, so that both ask about as many
    // displays and only the page's size differs.
    POINT BlockAt(int c) const
    {
        // Thirty is the block count of the smaller page, so each index has a block on both pages.
        // A smaller tenth page would make the hit test miss.
        const int i = c % 30;
        // The centre of the 110 by 64 block rectangle. For c = 25 the block is in column 5 of row
        // 1, which gives x = 20 + 1300 + 55 = 1375 and y = 20 + 180 + 32 = 232.
        return POINT{20 + (i % kColumns) * kCellX + 55, 20 + (i / kColumns) * kCellY + 32};
    }
    BenchPane* pane;
    Page* page = nullptr;
    BenchPage bench;
    HDC hDC = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOld = nullptr;
};

// Holds the lowest value across the rounds of main. After 4, 6 and 3 the result is 3; the starting
// zero counts as empty and is replaced by the first value.
void Keep(double& best, double value)
{
    if (best == 0 || value < best)
        best = value;
}

// One round of the small operations on a page, each the best so far.
void MeasureSmall(Setup& s, Figures& f)
{
    // The two pages take turns, so each must be made active again before its model is asked for
    // anything.
    s.page->Activate();
    const int n = 30;
    // A miss ends the program, since a time for finding nothing would be no measure of a hit. The
    // check also uses the result, so the call can't be dropped as unused.
    Keep(f.hit, Best(1, 2000, [&](int c) {
        const POINT p = s.BlockAt(c);
        if (s.pane->HitTest(p.x, p.y) == nullptr)
            std::abort();
    }));
    Keep(f.small, Best(1, 60, [&](int c) {
        const POINT p = s.BlockAt(c);
        // An area of 120 by 80 around the block's centre, a little larger than the block itself.
        s.pane->PaintDisplays(s.hDC, RECT{p.x - 60, p.y - 40, p.x + 60, p.y + 40});
    }));
    Keep(f.collect, Best(1, 1000, [&](int c) {
        const POINT p = s.BlockAt(c);
        const RECT r = {p.x - 100, p.y - 50, p.x + 100, p.y + 50};
        // Each call hands over one more display and null ends the sweep. The figure is therefore
        // for collecting the whole rectangle, not for a single call.
        while (s.pane->GetGrid().CollectInRect(r) != nullptr) {
        }
    }));
    Keep(f.finished, Best(1, 60, [&](int c) { s.bench.blocks[c % n]->UpdateFinished(); }));
    Keep(f.layout, Best(1, 300, [&](int c) {
        // The search for the display is inside the timed part, so this figure is lookup and layout
        // together.
        auto* pDisplay =
            static_cast<PowerBlockObject*>(s.pane->FindDisplay(s.bench.blocks[c % n], ID_POWERBLOCKOBJECT));
        pDisplay->Layout(s.hDC);
    }));
}

}  // namespace

int main(int argc, char** argv)
{
    // Text that is not a number gives 0 rounds. The loop is then skipped and the table prints
    // zeros.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    qvtest::ScriptedServices services;
    // The bitmap module is loaded before the services are registered and before any icon is drawn.
    services.qvbmp = ::LoadLibraryA("qvbmp.dll");
    services.Register();
    QvFaultHandlerObj handler;
    SetFaultHandler(&handler);
    TWindow frame(static_cast<TWindow*>(nullptr), "Canvas bench");
    frame.Attr.Style = WS_OVERLAPPEDWINDOW;
    frame.Attr.W = 1200;
    frame.Attr.H = 900;
    frame.Create();
    qvtest::RecordingCanvasServices shell(frame.GetHandle());
    std::printf("full page:\n");
    // One program holds both pages: the model works on one program at a time.
    Program program(shell, "Untitled", 0);
    Setup full(frame, shell, program, "Main", 0, 300, 1600);
    std::printf("tenth page:\n");
    Setup tenthPage(frame, shell, program, "Tenth", 1, 30, 160);
    // The two pages take turns, so that the machine's load falls on both.
    Figures page;
    Figures tenth;
    // Best is called with one round each time. The repetition is here, with Keep holding the
    // minimum, so both pages are measured within each round.
    for (int r = 0; r < rounds; ++r) {
        MeasureSmall(full, page);
        MeasureSmall(tenthPage, tenth);
        // The tenth page was measured last and is still the active one.
        full.page->Activate();
        // The whole extent is painted, 300 blocks in 15 rows, although the bitmap is 1600 by 1200
        // and Windows clips what falls outside. RawPaint issues its calls for the whole page too,
        // so the two stay comparable.
        const RECT all = full.pane->GetExtent();
        Keep(page.full, Best(1, 1, [&](int) { full.pane->PaintDisplays(full.hDC, all); }));
        Keep(page.raw, Best(1, 1, [&](int) {
            RawPaint(full.hDC, shell, *full.pane->GetFont(), full.bench, shell.GetBitmaps());
        }));
    }
    std::printf("%-28s %12s %12s %8s\n", "operation (best of rounds)", "full page", "tenth page", "ratio");
    // Converts seconds to microseconds. A ratio near 1 means that the operation's cost does not
    // grow with the page, near 10 that it grows in step with the displays. A zero divisor prints
    // as 0.
    auto row = [](const char* name, double a, double b) {
        std::printf("%-28s %10.2f us %10.2f us %8.2f\n", name, a * 1e6, b * 1e6, b > 0 ? a / b : 0.0);
    };
    row("hit test", page.hit, tenth.hit);
    row("small repaint", page.small, tenth.small);
    row("CollectInRect (200 x 100)", page.collect, tenth.collect);
    row("a block's UpdateFinished", page.finished, tenth.finished);
    row("a block display's layout", page.layout, tenth.layout);
    std::printf("%-28s %10.2f ms\n", "full paint", page.full * 1e3);
    // The quotient shows what the displays' own decisions cost on top of the drawing: 1.50 would
    // mean half as much time again as the raw calls.
    std::printf("%-28s %10.2f ms   (full paint / raw %.2f)\n", "raw calls replayed", page.raw * 1e3,
                page.raw > 0 ? page.full / page.raw : 0.0);
    ::DestroyWindow(frame.GetHandle());
    services.Unregister();
    return 0;
}
