// The frame's Print Flow and Print Setup commands.
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/program.h"
#include "shell/printflow.h"
#include "shell/printing.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"

namespace {

// The flag a page editor hands its next measuring of the printed page: the
// printer as chosen again.
constexpr int kReChoosePrinter = 2;

}  // namespace

void UIMDIFrame::CmPrintFlow()
{
    // The page grid measures the printed page again afterwards.
    m_printPage = {0, 0};
    EditChild* pEditor = ZoomPaneOrTell(IDS_SELECT_PROGRAM_WINDOW);
    if (pEditor == nullptr || pEditor->GetProgram() == nullptr || pEditor->GetPage() == nullptr)
        return;
    Program& program = *pEditor->GetProgram();
    pEditor->SetFirstRebuild(kReChoosePrinter);
    PrintPage(HWindow, m_app.Services(), program, *pEditor->GetPage());
    // The page keeps what it shows; only the page grid is measured again.
    if (m_app.IsOptionSet(UIOPT_PRINT_GRID)) {
        pEditor->MeasurePrintCell();
        pEditor->Invalidate(true);
    }
}

void UIMDIFrame::CmPrintSetup()
{
    m_printPage = {0, 0};
    ShowPrinterSetup(HWindow);
    RemeasureChildren();
    if (EditMDI* pWindow = GetActivePageWindow())
        if (auto* pEditor = pWindow->FindPane<EditChild>()) {
            pEditor->SetFirstRebuild(kReChoosePrinter);
            pEditor->Rebuild();
        }
}
