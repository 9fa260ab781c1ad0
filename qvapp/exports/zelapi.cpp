// The library's entry routine and the exports that report fixed facts or
// reach the program object directly.
#include "zelapi.h"

#include <windows.h>

#include "app.h"
#include "errors.h"
#include "pbdef.h"
#include "state.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        return StartModelLibrary(hInstance);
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
{
    static char s_productName[32];
    if (s_productName[0] == '\0')
        lstrcpynA(s_productName, ZEL_PRODUCT_NAME, sizeof s_productName);
    return s_productName;
}

const char* __cdecl ZelGetVoiceType(void) { return "Brindlewave"; }

int __cdecl ZelMaxPowerBlockType(void) { return BLOCK_TYPE_COUNT; }

int __cdecl ZelCustomPowerBlockType(void) { return CUSTOM_BLOCK_TYPE; }

BOOL __cdecl ZelCloseGFaxEditor(ZelHandleType hProgram)
{
    TProgram* pProgram = hProgram != 0 ? ProgramOfHandle(hProgram) : GetCurrentProgram();
    if (pProgram != nullptr)
        pProgram->CloseFaxEditors();
    return TRUE;
}

int __cdecl ZelIdleAction(LONG nIdleCount)
{
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram != nullptr)
        pProgram->IdleFaxEditors(nIdleCount);
    return 0;
}

}
