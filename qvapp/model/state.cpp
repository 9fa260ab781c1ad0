// The model library's module state and its start-up.
#include "model/state.h"

#include <bwcc/bwcc.h>
#include <owl/module.h>

#include <new>

#include "model/app.h"
#include "model/define.h"
#include "model/guard.h"
#include "qvflthnd.h"

extern "C" {
int _appErrorExists = 0;
int _clbFailure = 0;
int _IgnoreVoiceSentenceError = 0;
int _UnconditionalBuild = 0;
}

ZelModuleState g_Model;

TProgram* GetCurrentProgram() { return g_Model.pCurrentProgram; }

void SetCurrentProgram(TProgram* pProgram)
{
    g_Model.pCurrentProgram = pProgram;
    g_Model.ppActiveCustomList = pProgram != nullptr ? &pProgram->m_pCustomNames : nullptr;
}

void ForgetProgram(TProgram* pProgram)
{
    if (pProgram != nullptr && g_Model.pCurrentProgram == pProgram)
        SetCurrentProgram(nullptr);
}

namespace {

// Clears the starting flag however the start-up ends.
struct StartingScope {
    StartingScope() { g_Model.bStarting = true; }
    ~StartingScope() { g_Model.bStarting = false; }
};

}  // namespace

BOOL StartModelLibrary(HINSTANCE hInstance)
{
    StartingScope starting;
    // Failed allocations give null, and every caller tests for it.
    std::set_new_handler(nullptr);
    BWCCRegister(hInstance);
    TModule* pModule = new (std::nothrow) TModule("zelDLL", hInstance);
    if (pModule == nullptr)
        return FALSE;
    if (pModule->Status != 0) {
        delete pModule;
        return FALSE;
    }
    // The model's dialogs report an exception in the model's words.
    pModule->SetExceptionReporter(ReportWindowException);
    g_Model.pModelModule = pModule;
    SortReservedWords();
    // The clipboard's hidden program is the first program, and current until
    // the designer adds its own.
    if (g_Model.pfnStartClipboard == nullptr || !g_Model.pfnStartClipboard(pModule))
        return FALSE;
    g_Model.pFaultHandler = new (std::nothrow) QvFaultHandlerObj();
    if (g_Model.pFaultHandler == nullptr)
        return FALSE;
    SetFaultHandler(g_Model.pFaultHandler);
    return TRUE;
}
