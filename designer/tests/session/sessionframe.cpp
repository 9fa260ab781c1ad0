/*
 * Opens, saves, builds and shows design programs on the test frame. An open goes through the
 * loader into a page window, and the program of the active page window is then the one a save
 * writes. The builders make programs in memory: the sample joins model blocks step by step and
 * gives up at the first step refused. The set-up and take-down helpers work as a pair around a
 * test, services before windows on the way in and windows before services on the way out. Closing,
 * laying out and capturing work on windows that are already shown.
 */
#include "sessionframe.h"

#include <qvtest/screenshot.h>

#include "canvas/canvasshell.h"
#include "editor/mdiedit.h"
#include "file/designfile.h"
#include "objects/icons.h"
#include "objects/pblock.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "records/qvfield.h"
#include "objects/page.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvservice.h"
#include "session/qvwinapp.h"

// A file that is already open gets its window activated instead of a second program, so two
// windows never save over each other's copy through this path. Otherwise the file is loaded and
// its main page shown.
bool SessionFrame::OpenProgramFile(const char* lpszPath)
{
    // Recorded before anything can fail, so a refused open is in the list too.
    pageCalls.push_back(std::string("open file ") + lpszPath);
    for (EditMDI* pWindow : windows) {
        Program* pProgram = pWindow->GetProgram();
        // The whole path is compared without regard to case: "C:\a.ed" finds "c:\A.ED", but
        // another spelling of the same place, such as a relative path, does not match and loads
        // again.
        if (pProgram != nullptr && lstrcmpiA(pProgram->GetFileName(), lpszPath) == 0) {
            ::SendMessageA(GetClientWindow()->GetHandle(), WM_MDIACTIVATE,
                           reinterpret_cast<WPARAM>(pWindow->GetHandle()), 0);
            activeProgram = pProgram;
            return true;
        }
    }
    Program* pProgram = LoadProgramFile(*this, lpszPath, nullptr);
    if (pProgram == nullptr)
        return false;
    EditMDI* pWindow = OpenPage(pProgram, pProgram->GetMainPage());
    if (pWindow == nullptr) {
        // No window took the program, so it still belongs to this method.
        delete pProgram;
        return false;
    }
    activeProgram = pProgram;
    return true;
}

bool SessionFrame::SaveActiveProgram()
{
    pageCalls.push_back("save active program");
    Program* pProgram = GetActiveProgram();
    if (pProgram == nullptr)
        return false;
    return SaveProgramFile(pProgram->GetFileName(), *pProgram, nullptr) == 1;
}

// Worked out anew on each call from the active page window, and the stored pointer is refreshed
// with it. The cast gives null both for no window and for a window of another kind.
Program* SessionFrame::GetActiveProgram()
{
    // No page window, no program: a closed window's program is gone.
    auto* pWindow = dynamic_cast<EditMDI*>(GetActivePageWindow());
    activeProgram = pWindow != nullptr ? pWindow->GetProgram() : nullptr;
    return activeProgram;
}

Program* MakeDefaultProgram(ShellServices& shell, const char* lpszPath)
{
    auto* pProgram = new Program(shell, lpszPath, 0);
    auto* pPage = new Page(pProgram, "Main", 0, 0);
    pProgram->AddPage(pPage);
    pPage->AddDefaultBlocks();
    // Cleared after the page and its blocks are added, so the new program does not count as
    // changed.
    pProgram->ClearModified();
    return pProgram;
}

namespace {

// A block of the palette's type on the page; null when the model refused.
PowerBlock* AddSampleBlock(Program& program, Page& page, PowerBlockIcon* pIcon, const char* pName, int x, int y)
{
    // A null icon passes through as a null block. Join and PlayItem accept null as well, so the
    // sample can look up, add and connect without a test after each step.
    if (pIcon == nullptr)
        return nullptr;
    program.Activate();
    page.Activate();
    int error = 0;
    auto* pBlock = new PowerBlock(&page, pName, pIcon->GetInfo(), pIcon, x, y, &error, 0, 0, nullptr);
    // The handle tells whether the model took the block; the error value is not read. The page
    // does not have the block yet, so it is deleted here.
    if (pBlock->GetHandle() == 0) {
        delete pBlock;
        return nullptr;
    }
    page.AddPowerBlock(pBlock);
    return pBlock;
}

// The End block of a SuperBlock page: no palette group holds its type, so
// it takes a definition of its own.
PowerBlock* AddPageEnd(Program& program, Page& page, const char* pName, int x, int y)
{
    program.Activate();
    page.Activate();
    auto* pInfo = new PowerBlockInfo();
    pInfo->Name = ZelGetPowerBlockName(PBT_VERIFY_END);
    pInfo->Label = pInfo->Name;
    pInfo->BlockType = PBT_VERIFY_END;
    int error = 0;
    auto* pBlock = new PowerBlock(&page, pName, pInfo, nullptr, x, y, &error, 0, 0, nullptr);
    // Set before the handle is tested, so a refused block is also deleted with the flag on.
    pBlock->SetFlags(pBlock->GetFlags() | PBF_PRIVATE_INFO);
    if (pBlock->GetHandle() == 0) {
        delete pBlock;
        return nullptr;
    }
    pBlock->RefreshInfo(true);
    pBlock->BuildGotoBlocks();
    page.AddPowerBlock(pBlock);
    return pBlock;
}

bool Join(PowerBlock* pFrom, PowerBlock* pTo)
{
    // The first exit is used and named by its label, so a block with no exits must not be passed
    // as the source.
    return pFrom != nullptr && pTo != nullptr && pFrom->Connect(pTo, pFrom->GetInfo()->Exits[0].Label, false) != nullptr;
}

// The Announcement plays the voice item.
bool PlayItem(PowerBlock* pBlock, short nItem)
{
    if (pBlock == nullptr)
        return false;
    // The value goes into a record made for the block and reaches the block only through
    // VerifyAndApply, which answers 1 when it was taken.
    QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), pBlock->GetType());
    QvFieldValue(28011, &record).AssignInt16(nItem);
    record.SetModified();
    return record.VerifyAndApply() == 1;
}

// The sample's voice items, which its server holds as records 1 to 4 (the
// seed's "voice 1 2 3 4"): the item symbols a program keeps for them, each
// counting the blocks that play it.
bool AddSampleItems()
{
    // The counts are set by hand and must follow the PlayItem calls in MakeSampleProgram: item 4
    // is played by "OpenHours" and "Goodbye", so 2, and items 1 to 3 by one block each.
    const struct {
        const char* name;
        short id;
        const char* description;
        int uses;
    } kItems[] = {
        {"Greeting", 1, "Welcome to the sample line", 1},
        {"MenuPrompt", 2, "The options a caller can dial", 1},
        {"ThankYou", 3, "Thanks for calling", 1},
        {"OpeningHours", 4, "When the line is open", 2},
    };
    for (const auto& item : kItems) {
        ZelVoiceSegmentRecord segment = {};
        segment.Comment = item.description;
        segment.Media = 0;
        ZelHandleType hSymbol = 0;
        if (!ZelAddSymbol(hSymbol, item.name, 35, 1, item.id, 1, 0, &segment) || hSymbol == 0)
            return false;
        ZelSetSymbolRefCount(hSymbol, item.uses);
    }
    return true;
}

}  // namespace

Program* MakeSampleProgram(ShellServices& shell, const char* lpszPath)
{
    // Owned here until the release at the end, so each early return deletes the half-built program
    // with it.
    std::unique_ptr<Program> pProgram(new Program(shell, lpszPath, 0));
    auto* pMain = new Page(pProgram.get(), "Main", 0, 0);
    pProgram->AddPage(pMain);
    if (pMain->AddDefaultBlocks() != 1)
        return nullptr;
    // AddSampleItems names no program, so this one is made active before the symbols are added.
    pProgram->Activate();
    if (!AddSampleItems())
        return nullptr;
    auto* pHours = new Page(pProgram.get(), "Hours", 1, 0);
    pProgram->AddPage(pHours);
    if (pHours->AddBeginBlocks(1) != 1)
        return nullptr;
    PowerBlockIcon* pAnnounce = shell.Get<BlockPaletteServices>().GetBlockPalette().FindPowerBlockIcon(393);
    PowerBlock* pOpen = AddSampleBlock(*pProgram, *pHours, pAnnounce, "OpenHours", 250, 50);
    PowerBlock* pDone = AddPageEnd(*pProgram, *pHours, "Done", 450, 50);
    // The Hours page runs Begin, OpenHours, Done. A block that could not be made is null and fails
    // here.
    if (!Join(pHours->FindPowerBlock("Begin"), pOpen) || !PlayItem(pOpen, 4) || !Join(pOpen, pDone))
        return nullptr;
    // The link block on the main page needs an icon named after the Hours page, so that page is
    // built first and the palette groups updated before the lookup. Without the group or the icon,
    // the link stays null and its Join fails below.
    pProgram->UpdatePaletteGroups();
    PowerBlockIcon* pLinkIcon =
        pProgram->GetSuperBlockGroup() != nullptr ? pProgram->GetSuperBlockGroup()->FindPowerBlockIcon("Hours") : nullptr;

    PowerBlock* pWelcome = AddSampleBlock(*pProgram, *pMain, pAnnounce, "Welcome", 200, 50);
    PowerBlock* pLink = AddSampleBlock(*pProgram, *pMain, pLinkIcon, "Opening", 350, 50);
    PowerBlock* pMenu = AddSampleBlock(*pProgram, *pMain, pAnnounce, "Options", 500, 50);
    PowerBlock* pGoodbye = AddSampleBlock(*pProgram, *pMain, pAnnounce, "Goodbye", 350, 350);
    PowerBlock* pThanks = AddSampleBlock(*pProgram, *pMain, pAnnounce, "Thanks", 200, 350);
    PowerBlock* pRotary = pMain->FindPowerBlock("Rotary");
    PowerBlock* pEnd = pMain->FindPowerBlock("End");
    // The default blocks laid out along the callers' way.
    const struct {
        PowerBlock* pBlock;
        int x, y;
    } kPlaces[] = {{pRotary, 500, 200}, {pMain->FindPowerBlock("Attendant"), 200, 200}, {pEnd, 500, 350}};
    for (const auto& place : kPlaces) {
        if (place.pBlock == nullptr)
            return nullptr;
        place.pBlock->MoveTo(place.x, place.y);
    }
    // Two chains: Begin, Welcome, Opening, Options, Rotary for the caller's way in, and Thanks,
    // Goodbye, End for the way out. The test stops at the first step that fails.
    if (!Join(pMain->FindPowerBlock("Begin"), pWelcome) || !PlayItem(pWelcome, 1) || !Join(pWelcome, pLink) ||
        !Join(pLink, pMenu) || !PlayItem(pMenu, 2) || !Join(pMenu, pRotary) || !PlayItem(pThanks, 3) ||
        !Join(pThanks, pGoodbye) || !PlayItem(pGoodbye, 4) || !Join(pGoodbye, pEnd))
        return nullptr;
    // A transfer that fails or meets a busy line thanks the caller.
    PowerBlock* pAttendant = pMain->FindPowerBlock("Attendant");
    // Join reaches just the first exit, so these two are connected by label.
    for (const char* pOutput : {"Failed", "Busy"})
        if (pAttendant == nullptr || pAttendant->Connect(pThanks, pOutput, false) == nullptr)
            return nullptr;
    // Each block tells the model it is finished, as its sheet's OK does.
    bool bFinished = true;
    ForEachIn<Page>(pProgram->GetPages(), [&](Page& page) {
        page.Activate();
        // UpdateFinished stands before the && so that it runs for each block; the other way round,
        // the first failure would skip the blocks after it.
        ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) { bFinished = block.UpdateFinished() == 1 && bFinished; });
    });
    if (!bFinished)
        return nullptr;
    // The loop above left the last page active.
    pMain->Activate();
    const FontObject* pDefault = shell.Get<DrawingServices>().GetFonts().Find("default_textnotes");
    // The note gets a copy of the shared font, or null when no font has that name.
    auto* pNote = new QvTextUI(pMain, 650, 800, 180, 260, pDefault != nullptr ? new FontObject("", *pDefault) : nullptr);
    pNote->GetTextBase().SetText("Callers hear the welcome, the opening hours and the options, then dial.");
    pMain->AddTextNote(pNote);
    pProgram->ClearModified();
    return pProgram.release();
}

// When the frame cannot be made, the services stay registered and the frame stays the caller's;
// EndSessionAndFrame takes both down.
bool ShowSessionFrame(qvtest::ScriptedServices& rServices, SessionFrame* pFrame)
{
    rServices.qvbmp = ::LoadLibraryA("qvbmp.dll");
    rServices.Register();
    // The image lists are global and outlive a frame, so they are made once and reused by later
    // tests.
    if (m_pResizedIconIL == nullptr)
        CreatePaletteImageLists();
    if (!pFrame->Create())
        return false;
    pFrame->Show(SW_SHOWNORMAL);
    return true;
}

void EndSessionAndFrame(qvtest::ScriptedServices& rServices, std::unique_ptr<QvWinApp>& rSession,
                        SessionFrame* pFrame)
{
    // Either may be missing when a set-up stopped early: only what was made
    // is taken down.
    if (rSession != nullptr) {
        rSession->EndSession();
        rSession->Unregister();
        rSession.reset();
    }
    if (pFrame == nullptr)
        return;
    // The slots must lead to the frame again before it is deleted, since its windows still use
    // these services as they end.
    QvServices::Set<QvFrameServices>(pFrame);
    pFrame->SetAll<CommandStateServices, MainFrameServices, CanvasMenuServices, SessionFileServices>(pFrame);
    ::ReleaseCapture();
    pFrame->paletteManager.DestroyPalette();
    delete pFrame;
    // The scripted services go after the frame's windows, and the library last. Its handle is null
    // if loading failed.
    rServices.Unregister();
    if (rServices.qvbmp != nullptr)
        ::FreeLibrary(rServices.qvbmp);
}

bool CloseActiveProgramWindow(SessionFrame& rFrame)
{
    Program* pProgram = rFrame.GetActiveProgram();
    for (EditMDI* pWindow : rFrame.windows) {
        if (pWindow->GetProgram() == pProgram && ::IsWindow(pWindow->GetHandle())) {
            // The handle is copied first because the window object may be gone after the message.
            // For the same reason the loop returns at once and does not go on through the list.
            const HWND h = pWindow->GetHandle();
            ::SendMessageA(h, WM_CLOSE, 0, 0);
            return !::IsWindow(h);
        }
    }
    return false;
}

void LayOutPageWindow(EditorFrame& rFrame, EditMDI& rWindow)
{
    ::MoveWindow(rFrame.GetHandle(), 0, 0, 1000, 720, TRUE);
    ::MoveWindow(rWindow.GetHandle(), 0, 0, 900, 600, TRUE);
    // Rebuilt after both moves, so the panes are made for the final size.
    rWindow.RebuildPanes();
}

std::string FrameScreenshot(EditorFrame& rFrame, const char* pName)
{
    // RDW_UPDATENOW paints before the call returns, child windows included.
    RedrawWindow(rFrame.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG msg;
    // Handles what is already queued for the thread's windows; unlike GetMessage, it does not wait
    // once the queue is empty.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return qvtest::SaveScreenshot(pName, rFrame.GetHandle());
}
