// Module states, the application objects of the process's modules and the
// framework's message box.
#include <mfc/afxwin.h>

#include <cstring>
#include <vector>

namespace {

// The program's own state: the executable's module, and its application
// object when it has one.
AFX_MODULE_STATE g_programState = {nullptr, nullptr, nullptr, nullptr};

// Each thread starts in the program's state.
thread_local AFX_MODULE_STATE* t_pModuleState = nullptr;

// A slim lock needs no set-up, so it works before any static is built.
SRWLOCK g_appLock = SRWLOCK_INIT;

struct ModuleApp {
    HMODULE module;
    CWinApp* app;
};
std::vector<ModuleApp>* g_pApps = nullptr;

HMODULE ModuleOf(const void* address) {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCSTR>(address), &module);
    return module;
}

AFX_MODULE_STATE* ProgramState() {
    if (!g_programState.m_hCurrentInstanceHandle) {
        const HINSTANCE exe = GetModuleHandleA(nullptr);
        g_programState.m_hCurrentResourceHandle = exe;
        g_programState.m_hCurrentInstanceHandle = exe;
    }
    return &g_programState;
}

// The module's file name without folder and extension, in a new buffer.
char* ModuleBaseName(HMODULE module) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    size_t n = std::strlen(name);
    if (const char* dot = std::strrchr(name, '.'))
        n = static_cast<size_t>(dot - name);
    char* copy = new char[n + 1];
    std::memcpy(copy, name, n);
    copy[n] = '\0';
    return copy;
}

char* Copy(LPCSTR text) {
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() {
    return t_pModuleState ? t_pModuleState : ProgramState();
}

CWinApp* AfxGetApp() {
    return AfxGetModuleState()->m_pCurrentWinApp;
}

LPCSTR AfxGetAppName() {
    const AFX_MODULE_STATE* state = AfxGetModuleState();
    if (state->m_lpszCurrentAppName)
        return state->m_lpszCurrentAppName;
    return state->m_pCurrentWinApp ? state->m_pCurrentWinApp->m_pszAppName : "";
}

HINSTANCE AfxGetInstanceHandle() {
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetModuleState()->m_hCurrentResourceHandle;
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState) : m_pPrevModuleState(t_pModuleState) {
    t_pModuleState = pNewState;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() {
    t_pModuleState = m_pPrevModuleState;
}

IMPLEMENT_DYNAMIC(CWinApp, CObject)

// The object registers under the module it lives in; that module's entry
// routine finds it there. The program's own object is the program state's.
CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(nullptr), m_hInstance(nullptr), m_lpCmdLine(nullptr), m_nCmdShow(0), m_pMainWnd(nullptr) {
    const HMODULE module = ModuleOf(this);
    m_pszAppName = lpszAppName ? Copy(lpszAppName) : ModuleBaseName(module);
    AcquireSRWLockExclusive(&g_appLock);
    if (!g_pApps)
        g_pApps = new std::vector<ModuleApp>;
    g_pApps->push_back({module, this});
    ReleaseSRWLockExclusive(&g_appLock);
    if (module == GetModuleHandleA(nullptr)) {
        m_hInstance = module;
        ProgramState()->m_pCurrentWinApp = this;
    }
}

CWinApp::~CWinApp() {
    AcquireSRWLockExclusive(&g_appLock);
    if (g_pApps) {
        for (auto it = g_pApps->begin(); it != g_pApps->end(); ++it) {
            if (it->app == this) {
                g_pApps->erase(it);
                break;
            }
        }
    }
    ReleaseSRWLockExclusive(&g_appLock);
    if (g_programState.m_pCurrentWinApp == this)
        g_programState.m_pCurrentWinApp = nullptr;
    delete[] m_pszAppName;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

int CWinApp::Run() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return ExitInstance();
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = ProgramState()->m_pCurrentWinApp;
    if (!app)
        return -1;
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    try {
        if (!app->InitInstance()) {
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd && IsWindow(app->m_pMainWnd->m_hWnd))
                DestroyWindow(app->m_pMainWnd->m_hWnd);
            app->m_pMainWnd = nullptr;
            return app->ExitInstance();
        }
        return app->Run();
    } catch (...) {
        // Nothing may leave the program's entry; the exit code says it failed.
        return -1;
    }
}

CWinApp* PASCAL CWinApp::FromModule(HMODULE hModule) {
    CWinApp* found = nullptr;
    AcquireSRWLockExclusive(&g_appLock);
    if (g_pApps)
        for (const ModuleApp& m : *g_pApps)
            if (m.module == hModule)
                found = m.app;
    ReleaseSRWLockExclusive(&g_appLock);
    return found;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    return MessageBoxA(GetActiveWindow(), lpszText ? lpszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    if (!AfxLoadString(nIDPrompt, text)) {
        // A missing text must still say something rather than show nothing.
        text.Format("String %u is missing.", nIDPrompt);
    }
    return AfxMessageBox(text, nType, nIDHelp);
}
