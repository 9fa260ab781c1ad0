#include "dlgsvc.h"

#include "app.h"
#include "basedlg.h"
#include "errors.h"
#include "state.h"

namespace {

// What the printing exports were last given for the block settings.
struct ComboStrings {
    int mode = 0;
    ComboStruct* lists[5] = {};
};

ComboStrings s_combos;

// Dialogs whose templates exist but whose behaviour is not built yet: a bare
// template would answer as if the user had chosen.
struct UnbuiltDialog {
    const char* templateName;
    const char* what;
};

const UnbuiltDialog s_unbuilt[] = {
    {"DIALOG_STRUCTEDIT", "The structure editor"},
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
    TBaseDialog dialog(pProgram != nullptr ? pProgram->m_pWindow : nullptr, templateName, g_Model.pModelModule);
    return dialog.Execute();
}


void PrintVoiceSentences()
{
    ReportNotAvailable("Printing voice sentences");
}

void PrintPowerBlockReport()
{
    ReportNotAvailable("Printing the PowerBlock report");
}

void PrintPowerBlockInfo(const char*, HDC, void*, int*, int*)
{
    ReportNotAvailable("Printing PowerBlock settings");
}

void SetupPrintComboStrings(int mode, ComboStruct* pLanguages, ComboStruct* pSystemPrompts,
                            ComboStruct* pRestrictionLists, ComboStruct* pPrompts, ComboStruct* pFaxItems)
{
    s_combos.mode = mode;
    s_combos.lists[0] = pLanguages;
    s_combos.lists[1] = pSystemPrompts;
    s_combos.lists[2] = pRestrictionLists;
    s_combos.lists[3] = pPrompts;
    s_combos.lists[4] = pFaxItems;
}
