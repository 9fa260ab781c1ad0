// Delete and Locks: applications removed from the server, and the server's
// applications shown with who holds them.
#include <memory>

#include "objects/uishell.h"
#include "qvflthnd.h"
#include "session/appcmds.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"

namespace {

// "Confirm PB Deletes", menu entry "&Confirm Paste/Delete".
const unsigned kConfirmDeletes = 0x80;

UINT DeleteMessage(int nResult)
{
    switch (nResult) {
    case 24:
        return IDS_DELETE_IN_USE;
    case 25:
        return IDS_DELETE_LOCKED_ELSEWHERE;
    case 26:
        return IDS_DELETE_OPEN_HERE;
    case 69:
        return IDS_DELETE_IMPORTED;
    case 70:
        return IDS_DELETE_ASSIGNED;
    default:
        return IDS_DELETE_FAILED;
    }
}

// 8112 with Yes and No, No the default: true for Yes.
bool ConfirmDelete(const char* lpszName)
{
    QvFaultHandlerObj* pHandler = GetFaultHandler();
    if (pHandler == nullptr)
        return false;
    QvArgList message(IDS_CONFIRM_DELETE, lpszName);
    return pHandler->ReportFault(IDS_CONFIRM_DELETE, QV_SEV_QUESTION, QV_BTN_YESNO, QV_ANS_NO, &message, nullptr, 0,
                                 __FILE__, __LINE__) == QV_ANS_YES;
}

}  // namespace

int QvWinApp::FileDelete()
{
    std::unique_ptr<QvServerRec> pChosen(new QvServerRec(-1));
    if (RunApplicationDialog(14514, 11131, false, false, true, nullptr, pChosen.get()) == 0)
        return -1;
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    SetWaitCursor();
    QvObArray& rApps = pChosen->Array(SR_APPLICATIONS);
    for (int i = 0; i < rApps.GetSize(); ++i) {
        auto* pChoice = static_cast<QvUserApp*>(rApps.GetAt(i));
        const CString name = pChoice->GetText(UA_NAME);
        if (m_shell.Get<OptionServices>().IsOptionSet(kConfirmDeletes) && !ConfirmDelete(name)) {
            SetArrowCursor();
            return 1;
        }
        // A chosen record carries name, ID and volume only: the
        // modification number it passes is 0.
        const int nResult = QvFileDelete(1, pChoice->GetInt(UA_ID), name, pChoice->GetInt(UA_MODIFICATION));
        if (nResult != 0) {
            SetArrowCursor();
            SessionMessage(DeleteMessage(nResult), QV_SEV_EXCLAMATION, QV_BTN_OK, name);
            return 1;
        }
    }
    pChosen.reset();
    SetArrowCursor();
    UpdateCommands();
    return 0;
}

int QvWinApp::FileLocks()
{
    RunApplicationDialog(14515, 11135, false, false, false, nullptr, nullptr);
    UpdateCommands();
    return 0;
}
