#include "dialogs/dlgsvc.h"

#include "dialogs/basedlg.h"
#include "dialogs/structedit.h"
#include "model/app.h"
#include "model/errors.h"
#include "model/state.h"

namespace {

// Dialogs whose templates exist but whose behaviour is not built yet: a bare
// template would answer as if the user had chosen.
struct UnbuiltDialog {
    const char* templateName;
    const char* what;
};

const UnbuiltDialog s_unbuilt[] = {
};

}  // namespace

int RunModelDialog(TProgram* pProgram, const char* templateName)
{
    for (const UnbuiltDialog& d : s_unbuilt) {
        if (lstrcmpiA(d.templateName, templateName) == 0) {
            ReportNotAvailable(d.what);
            return IDCANCEL;
        }
    }
    if (lstrcmpiA(templateName, "DIALOG_STRUCTEDIT") == 0)
        return RunStructureEditor(pProgram, pProgram != nullptr ? pProgram->m_pWindow : nullptr);
    TBaseDialog dialog(pProgram, pProgram != nullptr ? pProgram->m_pWindow : nullptr, templateName, g_Model.pModelModule);
    return dialog.Execute();
}

