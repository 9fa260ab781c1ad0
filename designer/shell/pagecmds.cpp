// The frame's page commands and the model's definition dialogs on the
// active page window's program: a new SuperBlock page, the SuperBlock and
// Verification Block pages viewed and managed, and the structure, DLL
// function and custom PowerBlock dialogs, after which the program counts as
// modified.
#include <windows.h>

#include <new>

#include "dialogs/pages.h"
#include "dialogs/pagesids.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "objects/page.h"
#include "objects/program.h"
#include "qvmsgbox.h"
#include "shell/shellids.h"
#include "shell/uiframe.h"
#include "zelapi.h"

namespace {

constexpr int kSuperBlockPage = 1;
constexpr int kVerifyBlockPage = 2;

}  // namespace

Program* UIMDIFrame::ProgramOfPageWindowOrTell()
{
    EditMDI* pWindow = PageWindowOrTell();
    if (pWindow == nullptr || pWindow->GetProgram() == nullptr)
        return nullptr;
    EndNoteEditing();
    return pWindow->GetProgram();
}

void UIMDIFrame::CmNewSuperBlockPage()
{
    EditMDI* pWindow = PageWindowOrTell();
    if (pWindow == nullptr || pWindow->GetProgram() == nullptr)
        return;
    Program* pProgram = pWindow->GetProgram();
    char name[NAMEPAGE_NAME_LIMIT + 1] = {};
    Page* pPage = nullptr;
    while (pPage == nullptr) {
        TNamePageDialog dialog(this, name, kSuperBlockPage);
        if (dialog.Execute() != IDOK)
            return;
        pProgram->Activate();
        pPage = new (std::nothrow) Page(pProgram, name, kSuperBlockPage, 0);
        if (pPage == nullptr) {
            char caption[MAX_PATH];
            GetProgramBaseName(pProgram->GetFileName(), caption, sizeof caption);
            UIMessageBoxRes(IDS_PAGE_NO_MEMORY, caption, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The model refused the name and has said why: the name is asked
        // for again.
        if (pPage->GetHandle() == 0) {
            delete pPage;
            pPage = nullptr;
        }
    }
    pProgram->AddPage(pPage);
    if (pPage->AddBeginBlocks(kSuperBlockPage) != 0)
        OpenPageWindow(pProgram, pPage);
    else
        pProgram->RemovePage(pPage);
}

void UIMDIFrame::CmViewPages(UINT nId)
{
    Program* pProgram = ProgramOfPageWindowOrTell();
    if (pProgram == nullptr)
        return;
    Page* pChosen = nullptr;
    TViewPagesDialog dialog(this, *pProgram, &pChosen,
                            nId == CM_VIEW_SUPERBLOCKS ? kSuperBlockPage : kVerifyBlockPage);
    if (dialog.Execute() == IDOK && pChosen != nullptr) {
        if (EditMDI* pShown = FindPageWindow(pChosen))
            ActivatePageWindow(pShown);
        else
            OpenPageWindow(pProgram, pChosen);
    }
}

void UIMDIFrame::CmDefinePages(UINT nId)
{
    Program* pProgram = ProgramOfPageWindowOrTell();
    if (pProgram == nullptr)
        return;
    TDefinePagesDialog dialog(this, *pProgram,
                              nId == CM_DEFINE_SUPERBLOCKS ? kSuperBlockPage : kVerifyBlockPage);
    dialog.Execute();
    // Every button acted at once, so even Cancel may have changed pages;
    // a dialog that changed nothing leaves the program as it was.
    if (!dialog.Changed())
        return;
    // The dialog keeps a window on the program, but it is looked for first.
    for (EditMDI* pOpen : m_pageWindows)
        if (pOpen->GetProgram() == pProgram) {
            pProgram->SetModified();
            return;
        }
}

void UIMDIFrame::CmDefineModel(UINT nId)
{
    Program* pProgram = ProgramOfPageWindowOrTell();
    if (pProgram == nullptr)
        return;
    // The model's dialogs work on its current program.
    pProgram->Activate();
    if (nId == CM_DEFINE_STRUCTURES) {
        ZelDefineStructureCommand();
    } else if (nId == CM_DEFINE_DLL) {
        ZelDefineDLLProtoCommand();
    } else {
        ZelCustomPowerBlockCommand();
        // The palette's groups show the program's custom PowerBlocks as
        // they are now, with or without a palette window.
        RemakePaletteGroups(pProgram, [pProgram] { pProgram->UpdatePaletteGroups(); });
    }
    pProgram->SetModified();
}
