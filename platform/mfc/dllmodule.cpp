// The framework's part of every DLL that uses it: the module's own state and
// the entry routine that runs the module's application object. No exception
// leaves the entry routine.
#include <mfc/afxwin.h>

namespace {

AFX_MODULE_STATE g_moduleState = {nullptr, nullptr, nullptr, nullptr};
bool g_initialized = false;

}  // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() {
    return &g_moduleState;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        g_moduleState.m_hCurrentInstanceHandle = hInstance;
        g_moduleState.m_hCurrentResourceHandle = hInstance;
        CWinApp* app = CWinApp::FromModule(hInstance);
        g_moduleState.m_pCurrentWinApp = app;
        if (!app)
            return TRUE;
        app->m_hInstance = hInstance;
        g_moduleState.m_lpszCurrentAppName = app->m_pszAppName;
        AFX_MANAGE_STATE(&g_moduleState);
        try {
            g_initialized = app->InitInstance() != FALSE;
        } catch (...) {
            g_initialized = false;
        }
        return g_initialized ? TRUE : FALSE;
    }
    if (dwReason == DLL_PROCESS_DETACH && g_moduleState.m_pCurrentWinApp) {
        AFX_MANAGE_STATE(&g_moduleState);
        try {
            g_moduleState.m_pCurrentWinApp->ExitInstance();
        } catch (...) {
        }
        g_initialized = false;
    }
    return TRUE;
}
