// The build commands of the frame: the check of Build and the SuperBlock
// library build of Build library.
#include <cstring>
#include <string>

#include "editor/mdiedit.h"
#include "objects/icons.h"
#include "objects/program.h"
#include "qvmsgbox.h"
#include "shell/shellids.h"
#include "shell/uiframe.h"
#include "shell/unfinished.h"
#include "zelapi.h"

namespace {

// The common start of both commands: the active page window's program,
// saved first when it has no name yet; null when there is none or it was
// not saved (what stopped it has been told).
Program* ProgramToBuild(UIMDIFrame& rFrame, EditMDI* pWindow, TWindow* pOwner)
{
    if (pWindow == nullptr || pWindow->GetProgram() == nullptr)
        return nullptr;
    Program* pProgram = pWindow->GetProgram();
    if (std::strcmp(pProgram->GetFileName(), "Untitled") != 0)
        return pProgram;
    UIMessageBoxResWnd(pOwner, IDS_SAVE_BEFORE_BUILD, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return rFrame.SaveActiveProgram() ? pProgram : nullptr;
}

}  // namespace

void UIMDIFrame::CmBuildProgram()
{
    EditMDI* pWindow = PageWindowOrTell();
    if (pWindow != nullptr)
        EndNoteEditing();
    Program* pProgram = ProgramToBuild(*this, pWindow, this);
    if (pProgram == nullptr)
        return;
    // A check whose box says nothing still answers in the status line, and
    // a refusal names there the blocks that stand in the way.
    if (pProgram->IsComplete(0)) {
        SetStatusText("Program checked: every block is complete.", false);
        return;
    }
    // The status line holds 127 characters.
    SetStatusText(UnfinishedBlocksText(*pProgram, 0, 127).c_str(), true);
    UIMessageBox("This application contains incomplete blocks and cannot be built", nullptr,
                 MB_OK | MB_ICONEXCLAMATION);
}

void UIMDIFrame::CmBuildLibrary()
{
    EditMDI* pWindow = PageWindowOrTell();
    if (pWindow != nullptr)
        EndNoteEditing();
    // This command's boxes have no owner window.
    Program* pProgram = ProgramToBuild(*this, pWindow, nullptr);
    if (pProgram == nullptr)
        return;
    if (!pProgram->IsComplete(1) &&
        UIMessageBoxResWnd(nullptr, IDS_BUILD_INCOMPLETE, nullptr, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    if (pProgram->IsComplete(2)) {
        UIMessageBoxResWnd(nullptr, IDS_NO_SUPERBLOCK, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    pProgram->Activate();
    ZelBuildLibrary(pProgram->GetFileName(), 0, nullptr, 0, 0, 0);
}
