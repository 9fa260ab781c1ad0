// The frame's report commands: Print Block Details, the SuperBlock report
// and Print Voice/Fax Items, each on the frame's active program; none needs a
// page window.
#include "session/qvwinapp.h"
#include "shell/reports.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"

Program* UIMDIFrame::ActiveProgramOrTell()
{
    if (m_pActiveProgram == nullptr) {
        SetStatusTextId(IDS_SELECT_PROGRAM_WINDOW, true);
        ::MessageBeep(MB_ICONEXCLAMATION);
    }
    return m_pActiveProgram;
}

void UIMDIFrame::CmPrintReport(UINT nId)
{
    Program* pProgram = ActiveProgramOrTell();
    if (pProgram == nullptr)
        return;
    if (nId == CM_PRINT_SUPERBLOCKS) {
        PrintSuperBlockReport(HWindow, *pProgram);
        return;
    }
    QvWinApp* pSession = m_app.GetSession();
    ReportApplication application;
    const bool bApplication =
        pSession != nullptr && ReadReportApplication(pSession->GetActiveUserApp(), application);
    if (nId == CM_PRINT_ITEMS) {
        PrintVoiceFaxReport(HWindow, bApplication ? &application : nullptr);
        return;
    }
    ReportLists lists;
    if (pSession != nullptr)
        lists = ReadReportLists(*pSession, pSession->IsOffline());
    PrintBlockReport(HWindow, *pProgram, bApplication ? &application : nullptr, lists);
}
