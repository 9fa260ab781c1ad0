// Export and Undo Export: whether other applications may import this one.
// An exported application carries a "Continue" block, which export adds to
// the active page and undo export takes from the page that holds it; a
// refusal puts flag and block back as they were, with the lines that led
// into the block.
#include <cstring>
#include <string>
#include <vector>

#include "canvas/lists.h"
#include "canvas/updcodes.h"
#include "editor/editchild.h"
#include "editor/editorshell.h"
#include "editor/mdiedit.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "qvflthnd.h"
#include "session/appcmds.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"

namespace {

const char kContinueName[] = "Continue";
enum { PBT_CONTINUE = 401 };

// Where the "Continue" block goes: (505, 300) snapped to the placement grid,
// whatever the "Snap to Grid" option.
POINT ContinuePoint(ShellServices& rShell)
{
    int x = 505;
    int y = 300;
    SnapToGrid(rShell.Get<OptionServices>().GetGridUnit(), x, y);
    return POINT{x, y};
}

// A "Continue" block at the point of the page, drawn and, in the active page
// window, selected. Null when the page has one already or the block could
// not be made (the model's message shown).
PowerBlock* AddContinueBlock(ShellServices& rShell, Page* pPage, POINT at)
{
    if (pPage == nullptr || pPage->FindPowerBlock(kContinueName) != nullptr)
        return nullptr;
    PowerBlockIcon* pIcon = rShell.Get<BlockPaletteServices>().GetBlockPalette().FindPowerBlockIcon(PBT_CONTINUE);
    if (pIcon == nullptr)
        return nullptr;
    pPage->Activate();
    int nError = 0;
    auto* pBlock = new (std::nothrow)
        PowerBlock(pPage, kContinueName, pIcon->GetInfo(), pIcon, at.x, at.y, &nError, 0, 0, nullptr);
    if (pBlock == nullptr)
        return nullptr;
    if (nError != 0 || pBlock->GetHandle() == 0) {
        delete pBlock;
        return nullptr;
    }
    pPage->AddPowerBlock(pBlock);
    rShell.Get<UpdateServices>().BroadcastUpdate(pBlock, UPDATE_ADD, 0);
    auto* pWindow = dynamic_cast<EditMDI*>(rShell.Get<ProgramWindowServices>().GetActivePageWindow());
    if (pWindow != nullptr && pWindow->GetPage() == pPage) {
        if (EditChild* pCanvas = pWindow->FindPane<EditChild>()) {
            pCanvas->ClearSelection();
            pCanvas->GetSelection().add(*pBlock);
        }
    }
    return pBlock;
}

// The block erased from every window and deleted with its model twin.
void RemoveBlock(ShellServices& rShell, PowerBlock* pBlock)
{
    Page* pPage = pBlock->getPage();
    rShell.Get<UpdateServices>().BroadcastUpdate(pBlock, UPDATE_REMOVE, 0);
    pPage->DeletePowerBlock(pBlock);
}

// A goto line into a block, kept by its source's name while the block is
// away, so that it can be drawn again as it was.
struct KeptLine {
    std::string from;
    std::string output;
    unsigned long flags = 0;
    long color = 0;
    std::vector<RECT> segments;  // from (left, top) to (right, bottom)
};

std::vector<KeptLine> LinesInto(Page& page, const PowerBlock& target)
{
    std::vector<KeptLine> lines;
    ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& from) {
        ForEachIn<Goto>(from.GetGotos(), [&](Goto& line) {
            if (line.GetTarget() != &target)
                return;
            KeptLine kept;
            kept.from = from.GetName();
            kept.output = line.GetOutputName();
            kept.flags = line.GetFlags();
            kept.color = line.color;
            InsertArray& segments = line.Segments();
            for (int i = 0; i < segments.Count(); ++i) {
                const Segment& s = static_cast<const Segment&>(segments[i]);
                kept.segments.push_back(RECT{s.From_X, s.From_Y, s.To_X, s.To_Y});
            }
            lines.push_back(kept);
        });
    });
    return lines;
}

// The kept lines made again into the block, in the model too, and drawn.
void RestoreLines(ShellServices& rShell, Page& page, PowerBlock& target, const std::vector<KeptLine>& lines)
{
    for (const KeptLine& kept : lines) {
        PowerBlock* pFrom = page.FindPowerBlock(kept.from.c_str());
        if (pFrom == nullptr || pFrom->FindGoto(kept.output.c_str()) != nullptr)
            continue;
        PowerBlockExit* pOutput = pFrom->FindOutput(kept.output.c_str());
        if (pOutput == nullptr)
            continue;
        auto* pGoto = new (std::nothrow) Goto(pOutput, pFrom, &target, false);
        if (pGoto == nullptr)
            continue;
        if (pGoto->GetTarget() == nullptr) {
            delete pGoto;
            continue;
        }
        // Whether a model twin exists is the new line's own.
        const unsigned long noModel = pGoto->GetFlags() & GF_NO_MODEL;
        pGoto->ClearFlags(~0ul);
        pGoto->SetFlags((kept.flags & ~static_cast<unsigned long>(GF_NO_MODEL)) | noModel);
        pGoto->color = kept.color;
        for (const RECT& s : kept.segments)
            pGoto->AddSegment(s.left, s.top, s.right, s.bottom);
        if (kept.segments.empty())
            pGoto->MarkForReroute();
        pFrom->AddGoto(pGoto);
        pFrom->UpdateFinished();
        rShell.Get<UpdateServices>().BroadcastUpdate(pGoto, UPDATE_ADD, 0);
    }
}

// The "Continue" block of the program: the main page's first, else the
// first page's that has one.
PowerBlock* FindContinueBlock(Program& rProgram)
{
    if (Page* pMain = rProgram.GetMainPage())
        if (PowerBlock* pBlock = pMain->FindPowerBlock(kContinueName))
            return pBlock;
    PowerBlock* pFound = nullptr;
    ForEachIn<Page>(rProgram.GetPages(), [&](Page& page) {
        if (pFound == nullptr)
            pFound = page.FindPowerBlock(kContinueName);
    });
    return pFound;
}

UINT ExportMessage(bool bExport, int nResult)
{
    if (UINT nSpace = SpaceMessage(nResult))
        return nSpace;
    if (bExport)
        return IDS_EXPORT_FAILED;
    switch (nResult) {
    case 59:
        return 0;
    case 22:
        return IDS_UNDO_EXPORT_ASSIGNED;
    case 23:
        return IDS_UNDO_EXPORT_IMPORTED;
    default:
        return IDS_UNDO_EXPORT_FAILED;
    }
}

}  // namespace

int QvUserApp::Export(QvAppSession& rSession)
{
    return ChangeExport(true, rSession);
}

int QvUserApp::UndoExport(QvAppSession& rSession)
{
    return ChangeExport(false, rSession);
}

int QvUserApp::ChangeExport(bool bExport, QvAppSession& rSession)
{
    QV_CHECK(m_pProgram != nullptr && m_pShell != nullptr);
    const bool bOffline = rSession.IsOffline();
    SetExported(bExport);
    // What this call changed on the pages, so that a refusal takes back
    // only that.
    PowerBlock* pAdded = nullptr;
    Page* pRemovedFrom = nullptr;
    POINT removedAt = {};
    std::vector<KeptLine> removedLines;
    std::string removedDescription;
    if (bExport) {
        auto* pWindow = dynamic_cast<EditMDI*>(m_pShell->Get<ProgramWindowServices>().GetActivePageWindow());
        Page* pPage = pWindow != nullptr && pWindow->GetProgram() == m_pProgram ? pWindow->GetPage()
                                                                                  : m_pProgram->GetMainPage();
        pAdded = AddContinueBlock(*m_pShell, pPage, ContinuePoint(*m_pShell));
    } else if (PowerBlock* pBlock = FindContinueBlock(*m_pProgram)) {
        pRemovedFrom = pBlock->getPage();
        removedAt = POINT{pBlock->GetX(), pBlock->GetY()};
        removedLines = LinesInto(*pRemovedFrom, *pBlock);
        if (pBlock->GetDescription() != nullptr)
            removedDescription = pBlock->GetDescription();
        RemoveBlock(*m_pShell, pBlock);
    }
    auto rollBack = [&] {
        SetExported(!bExport);
        if (pAdded != nullptr)
            RemoveBlock(*m_pShell, pAdded);
        if (pRemovedFrom != nullptr) {
            // Back where it stood, with every line that led into it, so
            // that the application stays complete.
            if (PowerBlock* pBack = AddContinueBlock(*m_pShell, pRemovedFrom, removedAt)) {
                if (!removedDescription.empty())
                    pBack->SetDescription(removedDescription.c_str());
                RestoreLines(*m_pShell, *pRemovedFrom, *pBack, removedLines);
            }
        }
        // The copy a crash would recover holds the state the server has.
        SaveLocal(0, rSession);
        m_pProgram->SetModified();
    };
    if (!bOffline && CheckRestoredDescription() != 0) {
        rollBack();
        return 1;
    }
    if (!SaveLocal(1, rSession)) {
        // The writer's or the build's message was shown; nothing goes to
        // the server.
        rollBack();
        return 1;
    }
    QvAppRecord record;
    std::memset(&record, 0, sizeof record);
    const int nComplete = bExport || IsComplete() ? 1 : 0;
    const int nResult = QvFileSave(1, GetInt(UA_ID), nComplete, bExport ? 12 : 13, &record);
    if (nResult != 0) {
        if (UINT nMessage = ExportMessage(bExport, nResult))
            SessionMessage(nMessage, QV_SEV_STOP, QV_BTN_OK);
        rollBack();
        return 1;
    }
    TakeAnsweredRecord(record, rSession);
    return 0;
}

int QvWinApp::FileExport()
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr) {
        SessionMessage(IDS_SELECT_TO_EXPORT, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return -1;
    }
    if (pApp->IsLocalOnly()) {
        SessionMessage(IDS_EXPORT_LOCAL_ONLY, QV_SEV_EXCLAMATION, QV_BTN_OK, pApp->GetText(UA_NAME));
        return -1;
    }
    if (!pApp->IsComplete()) {
        SessionMessage(IDS_EXPORT_INCOMPLETE, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return -1;
    }
    if (pApp->IsExported()) {
        SessionMessage(IDS_ALREADY_EXPORTED, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return -1;
    }
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    SetWaitCursor();
    pApp->Export(*this);
    SetArrowCursor();
    UpdateCommands();
    return 0;
}

int QvWinApp::FileUndoExport()
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr) {
        SessionMessage(IDS_SELECT_TO_UNDO_EXPORT, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return -1;
    }
    if (pApp->IsLocalOnly()) {
        SessionMessage(IDS_UNDO_EXPORT_LOCAL_ONLY, QV_SEV_EXCLAMATION, QV_BTN_OK, pApp->GetText(UA_NAME));
        return -1;
    }
    if (!pApp->IsExported()) {
        SessionMessage(IDS_NOT_EXPORTED, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return -1;
    }
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    SetWaitCursor();
    pApp->UndoExport(*this);
    SetArrowCursor();
    UpdateCommands();
    return 0;
}
