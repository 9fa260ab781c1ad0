// Measures the frame's Cut and Paste: 200 blocks with 300 goto lines cut
// from a page of 300 blocks in a page window and pasted by a click into a
// second program, beside the model clipboard's own copy and paste of the
// same blocks alone and one rebuild of the page, in the same run. Run by
// hand: editbench [rounds].
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchtime.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "routeall.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"
#include "zelapi.h"

namespace {

constexpr int kPageBlocks = 300;
// Cut takes the first 200 blocks, and Fill joins only those to each other, so each line has both
// its ends among the cut blocks.
constexpr int kCutBlocks = 200;
constexpr int kGotos = 300;

using benchtime::Best;
using benchtime::Timed;

// A palette entry with at least two outputs.
PowerBlockIcon* TwoOutputIcon(Icons& palette)
{
    // The walk goes on over the remaining groups after a match, so the null test is what keeps the
    // first fitting entry. The result stays null when no entry fits, and main then stops with exit
    // code 1.
    PowerBlockIcon* pFound = nullptr;
    ForEachIn<GroupIcon>(palette.GetGroups(), [&](GroupIcon& group) {
        ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
            if (pFound == nullptr && icon.GetInfo()->BlockType > 0 && icon.GetInfo()->ExitCount >= 2)
                pFound = &icon;
        });
    });
    return pFound;
}

struct Window {
    EditMDI* window;
    EditChild* editor;
    Program* program;
    Page* page;
};

// Relies on NewLocalProgram putting its page window last in the frame's list, since back() is
// taken as the new one.
Window NewWindow(UIMDIFrame& frame)
{
    frame.NewLocalProgram();
    EditMDI* pWindow = frame.GetPageWindows().back();
    return {pWindow, pWindow->FindPane<EditChild>(), pWindow->GetProgram(), pWindow->GetPage()};
}

// The source page: 300 blocks, the first 200 joined by 300 lines.
std::vector<PowerBlock*> Fill(UIApp& app, Window& w, PowerBlockIcon& icon, int round)
{
    std::vector<PowerBlock*> blocks;
    w.program->Activate();
    w.page->Activate();
    for (int i = 0; i < kPageBlocks; ++i) {
        int error = 0;
        const std::string name = "B" + std::to_string(round) + "_" + std::to_string(i);
        // The blocks stand in a grid of 20 columns: block 0 at (100, 700), block 20 at (100, 850)
        // and block 299, in column 19 of row 14, at (4470, 2800).
        auto* pBlock = new PowerBlock(w.page, name.c_str(), icon.GetInfo(), &icon, 100 + (i % 20) * 230,
                                      700 + (i / 20) * 150, &error, 0, 0, nullptr);
        w.page->AddPowerBlock(pBlock);
        blocks.push_back(pBlock);
    }
    for (int i = 0; i < kGotos; ++i) {
        PowerBlock* pFrom = blocks[i % kCutBlocks];
        PowerBlock* pTo = blocks[(i * 7 + 1) % kCutBlocks];
        // With these counts a block never meets itself: that needs 6 * i + 1 to be a multiple of
        // 200, and it is odd. All 300 lines are made; other constants could lose some here.
        if (pTo != pFrom)
            pFrom->Connect(pTo, pFrom->GetInfo()->Exits[i / kCutBlocks].Label, false);
    }
    (void)app;
    w.editor->Rebuild();
    return blocks;
}

}  // namespace

int main(int argc, char** argv)
{
    // Three rounds by default. Text that is no number gives 0 from atoi and is raised to one
    // round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // Destroyed in reverse order, so the run ends before the options and folder scopes do.
    TempFolderScope folder;
    OptionsFileScope options;
    ShellRun run;
    // Only the variable's presence counts; a value of 0 turns smart routing off too.
    if (std::getenv("EDITBENCH_NOSMART") != nullptr)
        run.app->SetOption(UIOPT_SMART_ROUTING, false);
    UIMDIFrame& frame = *run.Frame();
    PowerBlockIcon* pIcon = TwoOutputIcon(run.app->GetBlockPalette());
    if (pIcon == nullptr) {
        std::printf("no palette entry with two outputs\n");
        return 1;
    }
    std::vector<double> cut, paste, click, routedRebuild, modelCopy, modelPaste, rebuild;
    int pasted = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each round needs a fresh source, because the cut takes 200 blocks out of its page.
        Window source = NewWindow(frame);
        std::vector<PowerBlock*> blocks = Fill(*run.app, source, *pIcon, round);
        std::vector<PowerBlock*> cutBlocks(blocks.begin(), blocks.begin() + kCutBlocks);

        // The model alone: the same blocks copied and pasted.
        modelCopy.push_back(Timed([&] {
            source.program->Activate();
            source.page->Activate();
            ZelEmptyClipboard();
            ZelSetClipType(1);
            for (PowerBlock* pBlock : cutBlocks)
                ZelCopyPowerblocks(source.page->ModelNameOf(*pBlock));
        }));
        // Made outside the timing. The paste below takes what the copy above left on the model
        // clipboard, so the two must stay in this order.
        Window scratch = NewWindow(frame);
        modelPaste.push_back(Timed([&] {
            scratch.program->Activate();
            scratch.page->Activate();
            ZelPastePowerblocks(0, 0);
        }));
        // Timed before the cut, while the page still has all its blocks and lines.
        rebuild.push_back(Timed([&] { source.editor->Rebuild(); }));

        // The scratch window was opened after the source, and the cut is sent to the frame and
        // names no window, so the source is made active first.
        frame.ActivatePageWindow(source.window);
        run.Pump();
        source.editor->ClearSelection();
        for (PowerBlock* pBlock : cutBlocks)
            source.editor->ClickSelect(pBlock, false, 1);
        // Split mode does the cut as its two halves, copy and delete, and enters their sum as the
        // cut time.
        if (std::getenv("EDITBENCH_SPLIT") != nullptr) {
            List list;
            // The list only borrows the blocks: the page still holds them, and the delete command
            // has yet to remove them.
            list.ownsElements(false);
            for (PowerBlock* pBlock : cutBlocks)
                list.add(*pBlock);
            const double tCopy = Timed([&] {
                frame.GetClipboardProgram()->Empty();
                frame.GetClipboardProgram()->CopyPowerBlocks(list, source.page);
            });
            const double tDelete = Timed([&] { ::SendMessageA(frame.GetHandle(), WM_COMMAND, CM_EDIT_DELETE, 0); });
            std::printf("copy %.4f s, delete %.4f s\n", tCopy, tDelete);
            cut.push_back(tCopy + tDelete);
        } else {
            // SendMessage returns only when the command has been handled, so the whole cut falls
            // inside the timing.
            cut.push_back(Timed([&] { ::SendMessageA(frame.GetHandle(), WM_COMMAND, CM_EDIT_CUT, 0); }));
        }

        Window target = NewWindow(frame);
        run.Pump();
        // Counted before the paste, so that blocks the new page starts with are not reported as
        // pasted.
        const int before = target.page->GetBlocks().getItemsInContainer();
        double tClick = 0;
        paste.push_back(Timed([&] {
            ::SendMessageA(frame.GetHandle(), WM_COMMAND, CM_EDIT_PASTE, 0);
            // The click's time is taken inside the paste's and is part of it, not an addition to
            // it.
            tClick = Timed([&] {
                target.editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
                target.editor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
            });
            // What the frame does on the model's notifications.
            ForEachIn<PowerBlock>(target.page->GetBlocks(),
                                  [](PowerBlock& block) { block.UpdateGotos(false, false, false); });
        }));
        click.push_back(tClick);
        pasted = target.page->GetBlocks().getItemsInContainer() - before;
        // The page rebuilt with every line routed again, as after a load.
        MarkEveryLineForRouting(*target.page);
        routedRebuild.push_back(Timed([&] { target.editor->Rebuild(); }));
        for (Window* w : {&source, &scratch, &target})
            w->program->ClearModified();
        frame.GetClipboardProgram()->Empty();
    }
    std::printf("page of %d blocks; cut %d blocks with %d gotos; %d pasted; best of %d\n", kPageBlocks, kCutBlocks,
                kGotos, pasted, rounds);
    std::printf("model copy %.4f s, model paste %.4f s, page rebuild %.4f s\n", Best(modelCopy), Best(modelPaste),
                Best(rebuild));
    std::printf("the target page rebuilt with its lines routed %.4f s\n", Best(routedRebuild));
    // A ratio of 1.00x means that the frame adds nothing to the model's work: a cut of 0.30 s
    // beside a copy of 0.10 s and a rebuild of 0.05 s prints 2.00x. Each Best is taken over its
    // own list, so the figures can come from different rounds.
    std::printf("cut   %.4f s (%.2fx of model copy + rebuild)\n", Best(cut),
                Best(cut) / (Best(modelCopy) + Best(rebuild)));
    std::printf("paste %.4f s (%.2fx of model paste + routed rebuild), of which the click %.4f s\n", Best(paste),
                Best(paste) / (Best(modelPaste) + Best(routedRebuild)), Best(click));
    run.Exit();
    return 0;
}
