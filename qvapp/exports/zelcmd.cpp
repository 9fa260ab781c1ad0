// The command exports: structure and custom PowerBlock dialogs, the editors of
// custom PowerBlock texts and DLL prototypes, printing, and the user-defined
// sentence types.
#include <bwcc/bwcc.h>
#include <qvedit/qvedit.h>
#include <windows.h>

#include <cstdio>

#include "dialogs/addpb.h"
#include "dialogs/dlgsvc.h"
#include "model/app.h"
#include "model/custom.h"
#include "model/errors.h"
#include "model/guard.h"
#include "model/state.h"
#include "model/userdef.h"
#include "print/pbreport.h"
#include "print/printpb.h"
#include "print/vsprint.h"
#include "zelapi.h"

namespace {

// The editor library hands out its window as the editor's value.
void FocusEditorWindow(void* editor)
{
    // The editor's value arrives as an untyped pointer and is the window handle itself, not an
    // object that holds one.
    HWND hWnd = static_cast<HWND>(editor);
    // The stored handle can outlive its window. A dead one is ignored here, so the caller's
    // command then does nothing at all.
    if (IsWindow(hWnd)) {
        SetForegroundWindow(hWnd);
        SetFocus(hWnd);
    }
}

}  // namespace

extern "C" {

// The try block is the whole function body, so an exception ends in ExportFailed and doesn't cross
// the C interface. The exports below are built the same way.
void __cdecl ZelDefineStructureCommand(void)
try {
    if (TProgram* pProgram = GetCurrentProgram())
        RunModelDialog(pProgram, "DIALOG_STRUCTEDIT");
} catch (...) {
    ExportFailed();
}

// Works in two steps: the list dialog leaves the chosen entry in g_Model.pEditedCustomBlock, and
// the editor is opened only if there is one.
void __cdecl ZelCustomPowerBlockCommand(void)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return;
    // Tested before the shared selection is cleared below, so a refused command leaves the
    // selection of the open editor as it was.
    if (pProgram->m_bCustomEditorOpen) {
        ShowModelText(GetModelMessage(ZEL_E_EDITOR_OPEN), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Without this reset, a dialog closed with no choice would leave the entry of an earlier call,
    // and that block would be opened again.
    g_Model.pEditedCustomBlock = nullptr;
    RunCustomBlockListDialog(pProgram);
    if (g_Model.pEditedCustomBlock != nullptr)
        pProgram->OpenCustomBlockEditor(0);
} catch (...) {
    ExportFailed();
}

// Opens the editor by name, without the list dialog. It returns 1 only when the editor opened; a
// missing program, a null or unknown name, an editor already open and an exception all give 0.
int __cdecl ZelOpenCustomPB(const char* name)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr || name == nullptr)
        return 0;
    if (pProgram->m_bCustomEditorOpen) {
        BWCCMessageBox(pProgram->GetWindowHandle(), GetModelMessage(ZEL_E_EDITOR_OPEN), "", MB_OK | MB_ICONHAND);
        return 0;
    }
    // The model holds the address of the list's head, hence the double step; with no active list
    // the lookup gets a null head.
    CustomBlockName* pList = g_Model.ppActiveCustomList != nullptr ? *g_Model.ppActiveCustomList : nullptr;
    CustomBlockName* pEntry = FindCustomBlockName(pList, name);
    if (pEntry == nullptr)
        return 0;
    // Must be set before the call below, which is given no block of its own. It is set only for a
    // name that was found, so a failed lookup keeps the earlier selection.
    g_Model.pEditedCustomBlock = pEntry;
    return pProgram->OpenCustomBlockEditor(0) ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

void __cdecl ZelDefineDLLProtoCommand(void)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return;
    // An editor already open is brought to the front instead of being refused with a message, as
    // the custom block editor is. The flag alone isn't enough: without an editor window there is
    // nothing to focus, and the editor is opened.
    if (pProgram->m_bDllEditorOpen && pProgram->m_pDllEditor != nullptr)
        FocusEditorWindow(pProgram->m_pDllEditor);
    else
        pProgram->OpenDllProtoEditor(0);
} catch (...) {
    ExportFailed();
}

void __cdecl ZelPrintVoiceSentenceCommand(void)
try {
    if (GetCurrentProgram() != nullptr)
        PrintVoiceSentences(GetCurrentProgram());
} catch (...) {
    ExportFailed();
}

void __cdecl ZelPrintPBInfoCommand(void)
try {
    if (GetCurrentProgram() != nullptr)
        PrintPowerBlockReport(GetCurrentProgram());
} catch (...) {
    ExportFailed();
}

void __cdecl ZelPrintAppPB(const char* text, HDC hdc, void* pPrintState, int* pLine, int* pPage)
try {
    PrintPowerBlockInfo(GetCurrentProgram(), text, hdc, pPrintState, pLine, pPage);
} catch (...) {
    ExportFailed();
}

void __cdecl ZelSetupComboString(int mode, ComboStruct* pLanguages, ComboStruct* pSystemPrompts,
                                 ComboStruct* pRestrictionLists, ComboStruct* pPrompts, ComboStruct* pFaxItems)
try {
    SetupPrintComboStrings(mode, pLanguages, pSystemPrompts, pRestrictionLists, pPrompts, pFaxItems);
} catch (...) {
    ExportFailed();
}

int __cdecl ZelLoadUserDefINI(void)
try {
    return LoadUserDefinedSentenceTypes();
} catch (...) {
    return ExportFailed(0);
}

void __cdecl ZelFreeUserDefINI(void)
try {
    FreeUserDefinedSentenceTypes();
} catch (...) {
    ExportFailed();
}

}  // extern "C"
