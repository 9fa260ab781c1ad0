// The build commands of the frame: the check of Build and the SuperBlock
// library build of Build library.
#include <cstring>

#include "editor/mdiedit.h"
#include "objects/icons.h"
#include "objects/program.h"
#include "qvmsgbox.h"
#include "shell/shellids.h"
#include "shell/uiframe.h"
#include "zelapi.h"

namespace {

// An untitled program is saved first; false when it was not (the save's
// own message, if any, has been shown).
bool SavedBeforeBuild(UIMDIFrame& rFrame, Program& rProgram, TWindow* pOwner)
{
    if (std::strcmp(rProgram.GetFileName(), "Untitled") != 0)
        return true;
    UIMessageBoxResWnd(pOwner, IDS_SAVE_BEFORE_BUILD, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return rFrame.SaveActiveProgram() != 0;
}

}  // namespace

void UIMDIFrame::CmBuildProgram()
{
    EditMDI* pWindow = PageWindowOrTell();
    if (pWindow == nullptr || pWindow->GetProgram() == nullptr)
        return;
    EndNoteEditing();
    Program& rProgram = *pWindow->GetProgram();
    if (!SavedBeforeBuild(*this, rProgram, this))
        return;
    if (rProgram.IsComplete(0))
        return;
    UIMessageBox("This application contains incomplete blocks and cannot be built", nullptr,
                 MB_OK | MB_ICONEXCLAMATION);
}

void UIMDIFrame::CmBuildLibrary()
{
    EditMDI* pWindow = PageWindowOrTell();
    if (pWindow == nullptr || pWindow->GetProgram() == nullptr)
        return;
    EndNoteEditing();
    Program& rProgram = *pWindow->GetProgram();
    // This command's boxes have no owner window.
    if (!SavedBeforeBuild(*this, rProgram, nullptr))
        return;
    if (!rProgram.IsComplete(1) &&
        UIMessageBoxResWnd(nullptr, IDS_BUILD_INCOMPLETE, nullptr, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    if (rProgram.IsComplete(2)) {
        UIMessageBoxResWnd(nullptr, IDS_NO_SUPERBLOCK, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    rProgram.Activate();
    ZelBuildLibrary(rProgram.GetFileName(), 0, nullptr, 0, 0, 0);
}
