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

void CannotPrint()
{
    ShowModelText(GetModelMessage(ZEL_E_INTERNAL1), MB_OK | MB_ICONHAND);
}

}  // namespace

int RunModelDialog(TProgram* pProgram, const char* templateName)
{
    TBaseDialog dialog(pProgram != nullptr ? pProgram->m_pWindow : nullptr, templateName, g_Model.pModelModule);
    return dialog.Execute();
}

int RunNameConflictsDialog(TWindow* pParent, TProgram*, int, const char*)
{
    TBaseDialog dialog(pParent, "DIALOG_CONFLICTS", g_Model.pModelModule);
    SetDialogHelpId(&dialog, "Name Conflicts");
    return dialog.Execute();
}

void PrintVoiceSentences()
{
    CannotPrint();
}

void PrintPowerBlockReport()
{
    CannotPrint();
}

void PrintPowerBlockInfo(const char*, HDC, void*, int*, int*)
{
    CannotPrint();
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
