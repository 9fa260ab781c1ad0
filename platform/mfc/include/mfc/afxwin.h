// The MFC stand-in's application object, module states and message box.
//
// Each module that uses the framework links the module part (the object
// library mfc_dllmodule): it holds that module's own state, returned by
// AfxGetStaticModuleState(), and the DLL entry routine that calls the
// module's application object: InitInstance at load, ExitInstance at unload.
#pragma once

#include <mfc/afx.h>

class CWinApp;

// What "the current module" means for resources, the application and its name.
struct AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    LPCSTR m_lpszCurrentAppName;
    CWinApp* m_pCurrentWinApp;
};

// The calling thread's current module state: the program's own until an
// AFX_MANAGE_STATE switches it.
MFC_API AFX_MODULE_STATE* AfxGetModuleState();
// This module's state (defined in each module by mfc_dllmodule).
AFX_MODULE_STATE* AfxGetStaticModuleState();

MFC_API CWinApp* AfxGetApp();
MFC_API LPCSTR AfxGetAppName();
MFC_API HINSTANCE AfxGetInstanceHandle();
MFC_API HINSTANCE AfxGetResourceHandle();

// Switches the thread to a module state for its scope and puts the previous
// one back on every way out, a throw included.
class MFC_API AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevModuleState;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

// The application object: one static object per module.
class MFC_API CWinApp : public CObject {
    DECLARE_DYNAMIC(CWinApp)
public:
    // A null name takes the module's file name without its extension.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // Called when the module is loaded; FALSE refuses the load.
    virtual BOOL InitInstance();
    // Called when the module is unloaded; the result is the exit code.
    virtual int ExitInstance();

    LPCSTR m_pszAppName;
    HINSTANCE m_hInstance;

    // The application object that lives in that module, or null.
    static CWinApp* PASCAL FromModule(HMODULE hModule);
};

// A modal message box captioned with the current module's application name,
// owned by the thread's active window; the answer (IDOK, IDYES ...).
MFC_API int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of a string resource of the current module.
MFC_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
