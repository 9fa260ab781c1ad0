// Measures the designer's clipboard: copying and pasting 200 blocks with 300
// goto lines and 20 text notes, and copying a page of 100 blocks that links
// two more pages, each beside the model clipboard's own calls for the same
// content made alone. Run by hand: clipbench [rounds].
#include <owl/window.h>
#include <qvtest/appservices.h>
#include <qvtest/editorservices.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "benchtime.h"
#include "editor/clipprog.h"
#include "editor/editorshell.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "qvflthnd.h"
#include "qvservice.h"
#include "uirsrc.h"

namespace {

constexpr int kBlocks = 200;
constexpr int kGotos = 300;
constexpr int kNotes = 20;
// Includes the two link blocks: main makes 98 plain blocks on the page, then one block for each
// linked page.
constexpr int kPageBlocks = 100;

using benchtime::Best;
using benchtime::Timed;

// Answers the imported-app calls with fixed results and forwards the resolver and item calls, so a
// paste runs without any dialog of its own here.
class BenchClipServices : public ClipServices {
public:
    int CopyImportedApp(const char*) override { return 0; }
    int PasteImportedApps() override { return -1; }
    int PasteResPermLists() override { return -1; }
    // The items' paste and its resolver, as the scripted item services
    // answer them.
    QvConflictResolver* MakeConflictResolver() override { return items->MakeConflictResolver(); }
    int PasteVoiceItems(QvConflictResolver* pResolver) override { return items->PasteVoiceItems(pResolver); }
    int PasteFaxItems(QvConflictResolver* pResolver) override { return items->PasteFaxItems(pResolver); }
    // Not owned. The forwarding methods dereference it directly, so it must be set before the
    // shell can use this object; main points it to its ScriptedServices, which is declared earlier
    // and so outlives it.
    QvItemServices* items = nullptr;
};

// A palette entry with at least two outputs.
PowerBlockIcon* TwoOutputIcon(qvtest::RecordingEditorServices& shell)
{
    // Stays null when nothing fits, and main then gives up. The lambdas cannot end the walk, so
    // the null test below keeps the first match.
    PowerBlockIcon* pFound = nullptr;
    ForEachIn<GroupIcon>(shell.GetBlockPalette().GetGroups(), [&](GroupIcon& group) {
        ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
            // Two exits are needed because main's goto loop indexes Exits[0] and Exits[1] of this
            // block type.
            if (pFound == nullptr && icon.GetInfo()->BlockType > 0 && icon.GetInfo()->ExitCount >= 2)
                pFound = &icon;
        });
    });
    return pFound;
}

PowerBlock* MakeBlock(Program& program, Page& page, PowerBlockIcon& icon, const std::string& name, int x, int y)
{
    // Program first, then page: the model works on whatever is active, so both must be current
    // before the block is made.
    program.Activate();
    page.Activate();
    int error = 0;
    auto* pBlock = new PowerBlock(&page, name.c_str(), icon.GetInfo(), &icon, x, y, &error, 0, 0, nullptr);
    // The page takes the block over; callers get a pointer to use, not to delete.
    page.AddPowerBlock(pBlock);
    return pBlock;
}

Page* MakePage(Program& program, const char* name, int kind)
{
    program.Activate();
    auto* pPage = new Page(&program, name, kind, 0);
    program.AddPage(pPage);
    // The begin blocks are added once the page is part of the program, and for the same kind the
    // page was made with.
    pPage->AddBeginBlocks(kind);
    return pPage;
}

// The model's own calls of a block copy: the clip type, then each block.
void ModelCopyBlocks(Program& program, Page& page, const std::vector<PowerBlock*>& blocks)
{
    program.Activate();
    page.Activate();
    // Emptying is part of the measured work on both sides: the designer's copy in main also starts
    // with clip.Empty().
    ZelEmptyClipboard();
    ZelSetClipType(1);
    for (PowerBlock* pBlock : blocks)
        ZelCopyPowerblocks(page.ModelNameOf(*pBlock));
}

// The model's own calls of a page copy with its two linked pages.
void ModelCopyPage(Program& program, ClipboardProgram& clip, const std::vector<Page*>& pages)
{
    // The source program must already be active here, since the first ZelPageToCopy runs before
    // any Activate in the loop; main activates it just before the call.
    ZelEmptyClipboard();
    for (Page* pPage : pages) {
        ZelPageToCopy(pPage->GetName(), 1);
        // The clipboard's program is active only while the page is created in it. The source must
        // be current again before its blocks are copied by name.
        clip.Activate();
        ZelCreatePage(pPage->GetName(), pPage->GetKind(), 1);
        program.Activate();
        ZelSetClipType(2);
        ZelAddSymToClipboard(pPage->GetName());
        ForEachIn<PowerBlock>(pPage->GetBlocks(),
                              [&](PowerBlock& block) { ZelCopyPowerblocks(pPage->ModelNameOf(block)); });
    }
    // Ends on the first page with 0 as second argument, the same closing call that main makes
    // after the designer's page copy.
    ZelPageToCopy(pages.front()->GetName(), 0);
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, so the lower limit of 1 makes sure that each
    // measurement has a sample.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    qvtest::ScriptedServices services;
    services.qvbmp = ::LoadLibraryA("qvbmp.dll");
    services.Register();
    BenchClipServices clipServices;
    clipServices.items = &services;
    QvFaultHandlerObj handler;
    SetFaultHandler(&handler);
    // The cast picks the constructor that takes a parent window; a bare null pointer could be
    // ambiguous.
    TWindow frame(static_cast<TWindow*>(nullptr), "Clipboard bench");
    frame.Create();
    qvtest::RecordingEditorServices shell(frame.GetHandle());
    shell.Set<ClipServices>(&clipServices);

    auto source = std::make_unique<Program>(shell, "Source", 0);
    auto* pMain = new Page(source.get(), "Main", 0, 0);
    source->AddPage(pMain);
    pMain->AddDefaultBlocks();
    PowerBlockIcon* pIcon = TwoOutputIcon(shell);
    if (pIcon == nullptr) {
        std::printf("no palette entry with two outputs\n");
        return 1;
    }
    std::vector<PowerBlock*> blocks;
    // A grid of 20 columns and 10 rows. B25 is in column 5 of row 1, at x = 100 + 5 * 230 = 1250
    // and y = 700 + 150 = 850.
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(
            MakeBlock(*source, *pMain, *pIcon, "B" + std::to_string(i), 100 + (i % 20) * 230, 700 + (i / 20) * 150));
    int gotos = 0;
    // The first 200 rounds use exit 0 of each block, the last 100 use exit 1 of B0 to B99. For i =
    // 205 the line leaves B5 by exit 1 and goes to (1435 + 1) % 200 = B36.
    for (int i = 0; i < kGotos; ++i) {
        PowerBlock* pFrom = blocks[i % kBlocks];
        PowerBlock* pTo = blocks[(i * 7 + 1) % kBlocks];
        // No line meets its own block with these counts, as 6 * i + 1 is odd and so no multiple of
        // 200. Only a null from Connect keeps a line out of the printed count.
        if (pTo != pFrom && pFrom->Connect(pTo, pFrom->GetInfo()->Exits[i / kBlocks].Label, false) != nullptr)
            ++gotos;
    }
    const FontObject* pFont = shell.GetFonts().Find("default_textnotes");
    List selection;
    // The blocks and notes belong to the page; the list only refers to them and must not delete
    // them.
    selection.ownsElements(false);
    for (int i = 0; i < kNotes; ++i) {
        // Each note gets its own copy of the font, or null when the font is not found. The notes
        // run down a diagonal, the last at 3900, 4080.
        auto* pNote = new QvTextUI(pMain, 100 + i * 200, 280 + i * 200, 600, 650,
                                   pFont != nullptr ? new FontObject("", *pFont) : nullptr);
        pNote->GetTextBase().SetText("A note of the bench");
        pMain->AddTextNote(pNote);
        selection.add(*pNote);
    }
    for (PowerBlock* pBlock : blocks)
        selection.add(*pBlock);
    // A separate list, so that adding End leaves the selection as it is. The model's copy thus
    // names 201 blocks.
    std::vector<PowerBlock*> modelBlocks = blocks;
    modelBlocks.push_back(pMain->FindPowerBlock("End"));

    // The page of 100 blocks with links to two more pages.
    Page* linked1 = MakePage(*source, "Linked1", 1);
    Page* linked2 = MakePage(*source, "Linked2", 1);
    Page* big = MakePage(*source, "Big", 1);
    for (int i = 0; i < kPageBlocks - 2; ++i)
        MakeBlock(*source, *big, *pIcon, "P" + std::to_string(i), 100 + (i % 10) * 230, 300 + (i / 10) * 150);
    // Must run after the linked pages are made and before the lookups below, which find a palette
    // entry by the page's name.
    source->UpdatePaletteGroups();
    for (const char* pLinked : {"Linked1", "Linked2"}) {
        PowerBlockIcon* pLink = source->GetSuperBlockGroup()->FindPowerBlockIcon(pLinked);
        MakeBlock(*source, *big, *pLink, std::string("To") + pLinked, 100, 100);
    }
    for (int i = 0; i < 3; ++i)
        MakeBlock(*source, *linked1, *pIcon, "L" + std::to_string(i), 300, 100 + i * 150);

    ClipboardProgram clip(shell);
    std::printf("%d blocks, %d gotos, %d notes; a page of %d blocks linking two pages; best of %d\n", kBlocks, gotos,
                kNotes, big->GetBlocks().getItemsInContainer(), rounds);
    std::vector<double> notes, pasteOnly, copy, modelCopy, paste, modelPaste, pageCopy, modelPageCopy;
    for (int round = 0; round < rounds; ++round) {
        modelCopy.push_back(Timed([&] { ModelCopyBlocks(*source, *pMain, modelBlocks); }));
        {
            // Each round pastes into a new program, made and destroyed outside the timing, so
            // earlier pastes neither add blocks nor cause name clashes.
            auto target = std::make_unique<Program>(shell, "Target", 0);
            auto* targetMain = new Page(target.get(), "Main", 0, 0);
            target->AddPage(targetMain);
            modelPaste.push_back(Timed([&] {
                // Inside the timing because ZelPastePowerblocks takes no target: it depends on the
                // active page. It pastes what the model copy just above left in the clipboard.
                target->Activate();
                targetMain->Activate();
                ZelPastePowerblocks(0, 0);
            }));
        }
        copy.push_back(Timed([&] {
            clip.Empty();
            clip.CopyPowerBlocks(selection, pMain);
            clip.CopyTextNotes(selection, pMain, true);
        }));
        {
            auto target = std::make_unique<Program>(shell, "Target", 0);
            auto* targetMain = new Page(target.get(), "Main", 0, 0);
            target->AddPage(targetMain);
            double tPaste = 0;
            // The outer time covers the blocks, the notes and the goto updates; the inner timers
            // pick out the first two. The notes are pasted, and timed, only when Paste returns 0.
            paste.push_back(Timed([&] {
                clip.SetPastePoint(400, 400);
                int result = 0;
                tPaste = Timed([&] { result = clip.Paste(targetMain, nullptr, 0); });
                if (result == 0)
                    notes.push_back(Timed([&] { clip.PasteTextNotes(targetMain, nullptr); }));
                // What the frame does on the model's notifications.
                ForEachIn<PowerBlock>(targetMain->GetBlocks(),
                                      [](PowerBlock& block) { block.UpdateGotos(false, false, false); });
            }));
            pasteOnly.push_back(tPaste);
            if (round == 0)
                std::printf("pasted %d blocks, %d notes\n", targetMain->GetBlocks().getItemsInContainer(),
                            targetMain->GetTextNotes().getItemsInContainer());
        }
        // The target program was the last one in use, and ModelCopyPage relies on the source being
        // active.
        source->Activate();
        modelPageCopy.push_back(Timed([&] { ModelCopyPage(*source, clip, {big, linked1, linked2}); }));
        // Untimed, so that clearing up after the model's page copy is not charged to the
        // designer's time.
        clip.Empty();
        pageCopy.push_back(Timed([&] {
            clip.Empty();
            clip.SetClipKind(2);
            // Only the big page is passed, while ModelCopyPage is given all three; the page count
            // printed in the first round shows what reached the clipboard.
            clip.CopyPage(big, pMain);
            clip.CopyGotos(pMain);
            ZelPageToCopy(big->GetName(), 0);
        }));
        if (round == 0)
            std::printf("page copy: %d pages in the clipboard, %d blocks on the copy of the page\n",
                        clip.GetPages().getItemsInContainer(), clip.FindPage("Big")->GetBlocks().getItemsInContainer());
    }
    // Each ratio compares the two best times, not the same round: 0.030 s against 0.020 s prints
    // as 1.50x.
    std::printf("copy  %.4f s against %.4f s for the model alone (%.2fx)\n", Best(copy), Best(modelCopy),
                Best(copy) / Best(modelCopy));
    std::printf("paste %.4f s against %.4f s for the model alone (%.2fx)\n", Best(paste), Best(modelPaste),
                Best(paste) / Best(modelPaste));
    std::printf("of which the blocks %.4f s (%.2fx), the notes %.3f ms\n", Best(pasteOnly),
                Best(pasteOnly) / Best(modelPaste), Best(notes) * 1e3);
    std::printf("page  %.4f s against %.4f s for the model alone (%.2fx)\n", Best(pageCopy), Best(modelPageCopy),
                Best(pageCopy) / Best(modelPageCopy));
    // The clipboard is emptied while the source program still exists, and the program goes before
    // the window and the services it was built on.
    clip.Empty();
    source.reset();
    ::DestroyWindow(frame.GetHandle());
    services.Unregister();
    return 0;
}
