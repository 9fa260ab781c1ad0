// The model dialogs' base: template look-up, help.
#include "dialogs/basedlg.h"

#include <owl/module.h>
#include <qvedit/qvedit.h>

#include <cstdio>

#include "model/app.h"
#include "model/state.h"
#include "qvvif.h"

namespace {

// A null module or one without a handle counts as not holding the template, so callers can pass an
// optional module unchecked.
bool HoldsTemplate(TModule* module, const char* name)
{
    return module != nullptr && module->GetHandle() != nullptr &&
           FindResourceA(module->GetHandle(), name, MAKEINTRESOURCEA(5)) != nullptr;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TBaseDialog, TDialog)
    EV_COMMAND(9, CmHelp),
END_RESPONSE_TABLE;

TBaseDialog::TBaseDialog(TProgram* program, TWindow* parent, const char* name, TModule* module)
    : TDialog(parent, name, module ? module : g_Model.pModelModule), m_pProgram(program)
{
    // A template may be named by an integer id instead of a string, and such a value must not
    // reach the string comparison. The early return leaves m_bHasTemplate false, so Execute on
    // such an object answers IDCANCEL.
    if (!IS_INTRESOURCE(name) && lstrcmpiA(name, "FAKE") == 0)
        return;
    // The template's own module runs it: the one given (or the library's),
    // else qvdlg of the program.
    TModule* dialogModule = program ? program->m_pDialogModule : nullptr;
    // The first module holding the template wins, so a template in the given module hides one of
    // the same name in the dialog module.
    if (HoldsTemplate(GetModule(), name)) {
        m_bHasTemplate = true;
    } else if (HoldsTemplate(dialogModule, name)) {
        // The dialog is created from its own module's resources, so it must be switched to the
        // module where the template was found.
        SetModule(dialogModule);
        m_bHasTemplate = true;
    } else {
        MessageBoxA(nullptr, "Unable to load dialog.", "Error", MB_OK | MB_ICONEXCLAMATION);
    }
}

int TBaseDialog::Execute() { return m_bHasTemplate ? TDialog::Execute() : IDCANCEL; }

void TBaseDialog::GetWindowClass(WNDCLASSA& wndClass)
{
    TDialog::GetWindowClass(wndClass);
    wndClass.style &= ~CS_GLOBALCLASS;
}

void TBaseDialog::CmHelp()
{
    char helpDir[QV_PATH_SIZE];
    GetHelpDir(helpDir);
    char path[QV_PATH_SIZE + 32];
    // WinHelp reads the part after the > as the name of the help window to use.
    std::snprintf(path, sizeof path, "%sqvdesk.hlp>proc4", helpDir);
    BOOL ok = HelpContext != 0 ? WinHelpA(HWindow, path, HELP_CONTEXT, static_cast<ULONG_PTR>(HelpContext))
                               : WinHelpA(HWindow, path, HELP_CONTENTS, 0);
    if (!ok)
        MessageBoxA(HWindow, "Could not load WinHelp program.", "Error", MB_OK | MB_ICONEXCLAMATION);
}

void SetDialogHelpId(TBaseDialog* dialog, const char* word)
{
    if (dialog != nullptr)
        dialog->HelpContext = FindHelpID(word);
}
