// The page editor's paste placement: the clicked point, snapped, becomes the
// paste point of the designer's clipboard once the name conflicts are
// settled and the session has taken the clipped items over.
#include <owl/listimp.h>

#include <memory>

#include "canvas/canvstr.h"
#include "controls/qvitmsrv.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/editorshell.h"
#include "editor/mdichild.h"
#include "editor/mdipalette.h"
#include "objects/page.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"

namespace {

// The refusal of an End block the page cannot hold, or 0 when it can.
UINT EndBlockRefusal(const ClipboardProgram& clip, const Page& page)
{
    if (!clip.HoldsEndBlock())
        return 0;
    if (page.GetKind() == 0)
        return IDS_CANVAS_PASTE_END_MAIN;
    if (page.GetKind() == 2)
        return IDS_CANVAS_PASTE_END_VERIFY;
    return 0;
}

void ArrowCursor()
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace

int EditChild::PasteAt(POINT canvas, int kind)
{
    if (kind != 1 || m_pPage == nullptr || m_pProgram == nullptr)
        return ObjectChild::PasteAt(canvas, kind);
    ResetMode();
    auto* pClip = dynamic_cast<ClipboardProgram*>(Shell().Get<ProgramWindowServices>().GetClipboardProgram());
    if (pClip == nullptr || pClip->IsEmpty()) {
        ArrowCursor();
        ::MessageBeep(MB_ICONEXCLAMATION);
        SayNothingPasted(IDS_PASTE_NOTHING);
        return 0;
    }
    if (const UINT nRefusal = EndBlockRefusal(*pClip, *m_pPage)) {
        ArrowCursor();
        UIMessageBoxRes(nRefusal, nullptr, MB_OK | MB_ICONEXCLAMATION);
        SayNothingPasted(IDS_PASTE_NOTHING);
        return 0;
    }
    if (IsSnapOn())
        canvas = SnapToGrid(canvas);
    const long x = CanvasToModelX(canvas.x);
    const long y = CanvasToModelY(canvas.y);

    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    m_pProgram->Activate();
    m_pPage->Activate();
    ClipServices& session = Shell().Get<ClipServices>();
    // The count also clears the choices of an earlier paste, so it comes
    // before the resolver that asks the user.
    TIListImp<TClipInfo> conflicts;
    const int nConflicts = ZelGetAllNameConflicts(&conflicts);
    std::unique_ptr<QvConflictResolver> pResolver(session.MakeConflictResolver());
    if (pResolver == nullptr || (nConflicts > 0 && pResolver->Resolve() != 1)) {
        ArrowCursor();
        SayNothingPasted(IDS_PASTE_CANCELLED);
        return 1;
    }
    // An item paste stopped by the server leaves the blocks out, and the
    // items already pasted with them: the paste happens whole or not at all,
    // and a paste taken back leaves the application as unchanged as it was.
    const bool bWasModified = m_pProgram->IsModified();
    const auto takenBack = [&] {
        session.DropPastedItems();
        if (!bWasModified && m_pProgram->IsModified())
            m_pProgram->ClearModified();
    };
    session.KeepPastedItems();
    if (session.PasteVoiceItems(pResolver.get()) == 1 || session.PasteFaxItems(pResolver.get()) == 1) {
        takenBack();
        ArrowCursor();
        SayNothingPasted(IDS_PASTE_NOTHING);
        return 1;
    }
    session.PasteImportedApps();
    session.PasteResPermLists();

    pClip->SetPastePoint(x, y);
    ClearSelection();
    m_pProgram->Activate();
    const int nResult = pClip->Paste(m_pPage, this, 0);
    if (nResult == 0)
        pClip->PasteTextNotes(m_pPage, this);
    // Items without their blocks are not kept.
    if (nResult != 0)
        takenBack();
    session.KeepPastedItems();
    // What arrived is selected: nothing selected, nothing placed.
    if (nResult != 0 || GetSelection().getItemsInContainer() == 0)
        SayNothingPasted(IDS_PASTE_NOTHING);
    UpdateCommandStates(Shell());
    ArrowCursor();

    if (auto* pWindow = dynamic_cast<UIMDIChild*>(GetParentO()))
        pWindow->RebuildPanes();
    else
        Rebuild();
    // Pasted pages and imports join the palette's groups; binding the
    // palette again costs a tenth of a second, so only when they may.
    if (!pClip->ChangesPaletteGroups())
        return nResult;
    auto* pPalette = dynamic_cast<PaletteMDI*>(Shell().Get<PaletteWindowServices>().GetPaletteWindow());
    if (pPalette != nullptr)
        pPalette->SetProgram(nullptr);
    m_pProgram->UpdatePaletteGroups();
    if (pPalette != nullptr)
        pPalette->SetProgram(m_pProgram);
    return nResult;
}
