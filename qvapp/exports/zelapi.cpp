// The library's entry routine and the exports that report fixed facts or
// reach the program object directly.
#include "model/guard.h"
#include "zelapi.h"

#include <windows.h>

#include "model/app.h"
#include "model/errors.h"
#include "model/pbdef.h"
#include "model/state.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    // The loader's frames cannot be unwound either; a start-up that throws
    // fails the load.
    if (dwReason == DLL_PROCESS_ATTACH) {
        try {
            return StartModelLibrary(hInstance);
        } catch (...) {
            return FALSE;
        }
    }
    // Unload frees nothing: the process end takes the module state.
    return TRUE;
}

extern "C" {

UINT __cdecl ZelSetNotificationMessage(UINT nMessage)
{
    g_Model.nNotifyMessage = nMessage;
    return nMessage;
}

int __cdecl ZelGetVersion(void) { return 512; }

const char* __cdecl ZelGetProductName(void)
try {
    static char s_productName[32];
    if (s_productName[0] == '\0')
        lstrcpynA(s_productName, ZEL_PRODUCT_NAME, sizeof s_productName);
    return s_productName;
} catch (...) {
    return ExportFailed(nullptr);
}

const char* __cdecl ZelGetVoiceType(void) { return "Brindlewave"; }

int __cdecl ZelMaxPowerBlockType(void) { return BLOCK_TYPE_COUNT; }

int __cdecl ZelCustomPowerBlockType(void) { return CUSTOM_BLOCK_TYPE; }

BOOL __cdecl ZelCloseGFaxEditor(ZelHandleType hProgram)
try {
    TProgram* pProgram = hProgram != 0 ? ProgramOfHandle(hProgram) : GetCurrentProgram();
    if (pProgram != nullptr)
        pProgram->CloseFaxEditors();
    return TRUE;
} catch (...) {
    return ExportFailed(TRUE);
}

int __cdecl ZelIdleAction(LONG nIdleCount)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram != nullptr)
        pProgram->IdleFaxEditors(nIdleCount);
    return 0;
} catch (...) {
    return ExportFailed(0);
}

}
