// An extension library holding nothing but resources: the test program's
// resource search must find them while the library is loaded.
#include <mfc/afxwin.h>

namespace {

AFX_EXTENSION_MODULE g_testExtension = {FALSE, nullptr, nullptr};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_testExtension, hInstance))
            return FALSE;
        new CDynLinkLibrary(g_testExtension);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_testExtension);
    }
    return TRUE;
}
