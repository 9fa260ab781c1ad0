// Measures the page editor on a page of 300 blocks and 400 goto lines,
// routes made: a full repaint split into the block displays' layout, the
// blocks' finished state and the drawing calls, beside the same page's
// drawing calls replayed raw (recorded into an enhanced metafile and
// played back); and Rebuild with "Smart Routing" off. Run by hand:
// editbench [rounds].
#include <windows.h>

#include <qvtest/appservices.h>
#include <qvtest/editorservices.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "benchtime.h"
#include "canvas/displays.h"
#include "editor/editchild.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvflthnd.h"
#include "uirsrc.h"

namespace {

constexpr int kBlocks = 300;
constexpr int kGotos = 400;
// 300 blocks in 20 columns make 15 rows, so the last block stands at x = 40 + 19 * 230 = 4410 and
// y = 40 + 14 * 150 = 2140.
constexpr int kColumns = 20;
constexpr int kCellX = 230;  // model units
constexpr int kCellY = 150;

using benchtime::Timed;

// The first output names of a block that the model shows.
std::vector<std::string> ShownOutputs(PowerBlock& block)
{
    // Names are copied into strings and keep the order of the connectors, so index 0 and 1 mean
    // the same outputs in both goto loops of main.
    std::vector<std::string> names;
    Array& connectors = block.GetGotoBlocks();
    for (int i = 0; i < connectors.getItemsInContainer(); ++i) {
        const char* name = static_cast<GotoBlock&>(connectors[i]).GetOutputName();
        if (block.IsOptionalOutputShown(name))
            names.push_back(name);
    }
    return names;
}

// A palette entry whose blocks show at least two connectors.
PowerBlockIcon* TwoOutputIcon(qvtest::RecordingEditorServices& shell, Page& page)
{
    PowerBlockIcon* pFound = nullptr;
    ForEachIn<GroupIcon>(shell.GetBlockPalette().GetGroups(), [&](GroupIcon& group) {
        ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
            // ExitCount alone does not settle it, since an optional output may be hidden. This
            // cheap test only spares a trial block for entries that cannot fit, and for all
            // entries once one is found.
            if (pFound != nullptr || icon.GetInfo()->BlockType <= 0 || icon.GetInfo()->ExitCount < 2)
                return;
            int error = 0;
            // Lives on the stack and is never added to the page, so it is gone again before the
            // next entry is tried.
            PowerBlock trial(&page, "Trial", icon.GetInfo(), &icon, 0, 0, &error, 0, 0, nullptr);
            if (trial.GetHandle() != 0 && ShownOutputs(trial).size() >= 2)
                pFound = &icon;
        });
    });
    return pFound;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    qvtest::ScriptedServices services;
    services.qvbmp = ::LoadLibraryA("qvbmp.dll");
    services.Register();
    QvFaultHandlerObj handler;
    SetFaultHandler(&handler);
    TWindow frame(static_cast<TWindow*>(nullptr), "Editor bench");
    // Style and size have to be set before Create, which makes the window from them.
    frame.Attr.Style = WS_OVERLAPPEDWINDOW;
    frame.Attr.W = 1200;
    frame.Attr.H = 900;
    frame.Create();
    qvtest::RecordingEditorServices shell(frame.GetHandle());
    shell.options = UIOPT_LABEL_STUB_GOTOS;  // "Smart Routing" off
    // Held by pointer so that main can destroy it at a chosen point, after the editor and before
    // the window.
    auto pProgram = std::make_unique<Program>(shell, "Untitled", 0);
    Program& program = *pProgram;
    Page* page = new Page(&program, "Main", 0, 0);
    program.AddPage(page);
    page->Activate();
    PowerBlockIcon* pIcon = TwoOutputIcon(shell, *page);
    if (pIcon == nullptr) {
        std::printf("no block type shows two connectors\n");
        return 1;
    }
    std::vector<PowerBlock*> blocks;
    // B45 falls in column 5 of row 2, at x = 40 + 5 * 230 = 1190 and y = 40 + 2 * 150 = 340.
    for (int i = 0; i < kBlocks; ++i) {
        int error = 0;
        auto* pBlock = new PowerBlock(page, ("B" + std::to_string(i)).c_str(), pIcon->GetInfo(), pIcon,
                                      40 + (i % kColumns) * kCellX, 40 + (i / kColumns) * kCellY, &error, 0, 0,
                                      nullptr);
        page->AddPowerBlock(pBlock);
        blocks.push_back(pBlock);
    }
    int gotos = 0;
    // Links each block's first output to the next block, the last one back to B0. When all
    // connect, this makes 300 of the 400 lines.
    for (int i = 0; i < kBlocks && gotos < kGotos; ++i) {
        const std::vector<std::string> outputs = ShownOutputs(*blocks[i]);
        if (blocks[i]->Connect(blocks[(i + 1) % kBlocks], outputs[0].c_str(), false) != nullptr)
            ++gotos;
    }
    // Makes the other 100 from the second outputs. A step of 21 is one row down and one column
    // right, as from B0 to B21. If some Connect calls return null, further blocks are tried until
    // the count is reached.
    for (int i = 0; i < kBlocks && gotos < kGotos; ++i) {
        // Index 1 below relies on TwoOutputIcon having chosen a type that shows at least two
        // outputs.
        const std::vector<std::string> outputs = ShownOutputs(*blocks[i]);
        if (blocks[i]->Connect(blocks[(i + 21) % kBlocks], outputs[1].c_str(), false) != nullptr)
            ++gotos;
    }
    // The frame owns its children, so the editor is made on the heap.
    auto* pEditor = new EditChild(&frame, *FindLayoutEntry(PANE_PAGE_CANVAS), &program, page, shell);
    EditChild& editor = *pEditor;
    editor.Create();
    std::printf("%s: %d blocks, %d gotos\n", pIcon->GetName(), kBlocks, gotos);

    // Starts far above any real time, so the first round replaces it; the other minimums work the
    // same way.
    double rebuild = 1e9;
    for (int r = 0; r < rounds; ++r)
        rebuild = std::min(rebuild, Timed([&] { editor.Rebuild(); }));
    // The lines' displays go first: routing replaces their segments.
    for (PowerBlock* pBlock : blocks)
        ForEachIn<Goto>(pBlock->GetGotos(), [&](Goto& line) { editor.UpdateObject(&line, 5, 0); });
    double routing = 1e9;
    for (int r = 0; r < rounds; ++r)
        routing = std::min(routing, Timed([&] {
            for (PowerBlock* pBlock : blocks)
                ForEachIn<Goto>(pBlock->GetGotos(), [&](Goto& line) {
                    // The mark has to come first: it makes GetSegments work the route out again in
                    // every round instead of handing back the earlier one.
                    line.MarkForReroute();
                    line.GetSegments(editor);
                });
        }));
    // Brings back the line displays taken out before the routing loop; the counts below and the
    // paint tests need them.
    editor.Rebuild();
    int segments = 0;
    for (PowerBlock* pBlock : blocks)
        ForEachIn<Goto>(pBlock->GetGotos(), [&](Goto& line) { segments += line.Segments().Count(); });

    int displays = 0;
    for (int l = 0; l < editor.GetLayers().GetCount(); ++l)
        displays += editor.GetLayers().Layer(l).Count();
    const RECT extent = editor.GetExtent();
    std::printf("%d segments, %d displays, page %ld x %ld, best of %d rounds\n", segments, displays, extent.right,
                extent.bottom, rounds);
    std::printf("%-36s %9.2f ms\n", "Rebuild, Smart Routing off", rebuild * 1e3);
    std::printf("%-36s %9.2f ms\n", "  the simple routes alone", routing * 1e3);
    // A window's worth of the page, and the whole page.
    const RECT areas[2] = {{0, 0, 1200, 900}, {0, 0, extent.right + 20, extent.bottom + 20}};
    const char* names[2] = {"window 1200 x 900", "whole page"};
    for (int a = 0; a < 2; ++a) {
        const RECT all = areas[a];
        HDC hScreen = ::GetDC(nullptr);
        // The bitmap below is made from the screen's DC, not from this one: a new memory DC holds
        // a monochrome bitmap, and one made to match it would be monochrome too.
        HDC hDC = ::CreateCompatibleDC(hScreen);
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, all.right, all.bottom);
        ::ReleaseDC(nullptr, hScreen);
        // Kept to be selected back at the end, as a bitmap cannot be deleted while a DC still
        // holds it.
        HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
        // The same drawing calls, recorded once and replayed raw.
        HDC hRecord = ::CreateEnhMetaFileA(hDC, nullptr, nullptr, nullptr);
        ::IntersectClipRect(hRecord, all.left, all.top, all.right, all.bottom);
        // Painting into the metafile's DC records the calls. The clip set before it keeps the
        // recording to the measured area.
        editor.PaintDisplays(hRecord, all);
        // Ends the recording; hRecord is no longer valid, and the returned handle must be deleted
        // after the rounds.
        HENHMETAFILE hReplay = ::CloseEnhMetaFile(hRecord);
        ENHMETAHEADER header = {};
        ::GetEnhMetaFileHeader(hReplay, sizeof header, &header);
        // The header's bounds include their right and bottom edges, so 1 is added: 0 to 1199
        // becomes 0 to 1200. Playing into the recorded bounds keeps the picture at its own size.
        const RECT bounds = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                             header.rclBounds.bottom + 1};
        double full = 1e9, layout = 1e9, finished = 1e9, raw = 1e9;
        for (int r = 0; r < rounds; ++r) {
            ::FillRect(hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            // The white fill before this is left out of the time, here as well as before the
            // replay.
            full = std::min(full, Timed([&] { editor.PaintDisplays(hDC, all); }));
            layout = std::min(layout, Timed([&] {
                // Layout works with the DC it is given, so the editor's font is selected first,
                // once for all blocks, and put back afterwards.
                HGDIOBJ hFont = ::SelectObject(hDC, editor.GetFont()->GetFont());
                for (PowerBlock* pBlock : blocks) {
                    auto* pDisplay = static_cast<PowerBlockObject*>(editor.FindDisplay(pBlock, ID_POWERBLOCKOBJECT));
                    // Counts only blocks that touch the area, so the window case is not charged
                    // for the rest of the page. The UpdateFinished timing uses the same test.
                    if (DisplayRectsMeet(pDisplay->GetRect(), all))
                        pDisplay->Layout(hDC);
                }
                ::SelectObject(hDC, hFont);
            }));
            finished = std::min(finished, Timed([&] {
                for (PowerBlock* pBlock : blocks)
                    if (DisplayRectsMeet(editor.FindDisplay(pBlock, ID_POWERBLOCKOBJECT)->GetRect(), all))
                        pBlock->UpdateFinished();
            }));
            ::FillRect(hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            raw = std::min(raw, Timed([&] { ::PlayEnhMetaFile(hDC, hReplay, &bounds); }));
        }
        std::printf("%s:\n", names[a]);
        std::printf("%-36s %9.2f ms\n", "  repaint", full * 1e3);
        std::printf("%-36s %9.2f ms\n", "    of it: block layout", layout * 1e3);
        std::printf("%-36s %9.2f ms\n", "    of it: UpdateFinished", finished * 1e3);
        // A difference of three minimums that may come from different rounds, so it is an
        // estimate: 20 ms with 5 for layout and 3 for the finished state leaves 12.
        std::printf("%-36s %9.2f ms\n", "    of it: drawing calls (the rest)", (full - layout - finished) * 1e3);
        // A replay too short for the timer would divide by zero, so the ratio is then printed as
        // 0.
        std::printf("%-36s %9.2f ms   (repaint / replay %.2f)\n", "  raw calls replayed", raw * 1e3,
                    raw > 0 ? full / raw : 0.0);
        ::DeleteEnhMetaFile(hReplay);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hDC);
    }
    // The editor was given the program and the page, so it goes first, then the program, and the
    // frame's window after both.
    delete pEditor;
    pProgram.reset();
    ::DestroyWindow(frame.GetHandle());
    services.Unregister();
    return 0;
}
