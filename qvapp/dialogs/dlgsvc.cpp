#include "dialogs/dlgsvc.h"

#include <bwcc/bwcc.h>
#include <owl/window.h>

#include <cstring>
#include <string>

#include "dialogs/basedlg.h"
#include "dialogs/structedit.h"
#include "model/app.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/page.h"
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
        return RunStructureEditor(pProgram, pProgram != nullptr ? pProgram->DialogParent() : nullptr);
    TBaseDialog dialog(pProgram, pProgram != nullptr ? pProgram->DialogParent() : nullptr, templateName, g_Model.pModelModule);
    return dialog.Execute();
}


bool ConfirmDeleteSymbol(TWindow* pOwner, TProgram* pProgram, Symbol* pSymbol, const char* question)
{
    HWND hOwner = pOwner != nullptr ? pOwner->HWindow : nullptr;
    if (BWCCMessageBox(hOwner, question, "", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    // The page is found while the parameter still names it.
    Symbol* pPage = PageOfParameter(pSymbol, pProgram);
    const std::string name = pSymbol->Name;
    int code = 0;
    {
        TProgram::DisableSymbolPageCheck off(pProgram);
        code = DeleteSymbolByName(name.c_str(), pSymbol->Type, pProgram);
    }
    // -1: nothing by that name is left, which is what was asked.
    if (code != 0 && code != -1) {
        BWCCMessageBox(hOwner, GetModelMessage(code), "", MB_OK | MB_ICONSTOP);
        return false;
    }
    if (pPage != nullptr) {
        if (const int parmCode = RemoveParameterSymbol(pPage, std::strchr(name.c_str(), '$') + 1, pProgram))
            BWCCMessageBox(hOwner, GetModelMessage(parmCode), "", MB_OK | MB_ICONSTOP);
    }
    return true;
}
