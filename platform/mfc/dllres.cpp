// Extension libraries and the resource search: the program's resources
// first, then those of every extension library registered at its load.
#include <mfc/afxwin.h>

#include <vector>

namespace {

// Libraries register while they load, possibly on several threads.
SRWLOCK g_extensionLock = SRWLOCK_INIT;
// A plain pointer is null before constructors run, so a library can register during static
// construction. The first CDynLinkLibrary creates the vector.
std::vector<CDynLinkLibrary*>* g_pExtensions = nullptr;

// The modules to search, in order: the current resource module, the
// program, then the extension libraries.
std::vector<HMODULE> ResourceSearchOrder() {
    std::vector<HMODULE> order;
    order.push_back(AfxGetResourceHandle());
    const HMODULE program = ::GetModuleHandleA(nullptr);
    // Keeps the program from being searched twice. In the program's own state the order is
    // program, extensions; in a DLL's state it is DLL, program, extensions.
    if (order.front() != program)
        order.push_back(program);
    AcquireSRWLockShared(&g_extensionLock);
    if (g_pExtensions)
        for (const CDynLinkLibrary* library : *g_pExtensions)
            order.push_back(library->m_hResource);
    ReleaseSRWLockShared(&g_extensionLock);
    // The caller gets a copy of the handles, so the resource look-ups run without the lock.
    return order;
}

}  // namespace

// Fills the record only. The library joins the resource search when a CDynLinkLibrary is built
// from it.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
    state.hModule = hModule;
    state.hResource = hModule;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state) {
    // The objects are collected under the lock and deleted after its release: their destructor
    // takes the same lock, and a slim lock cannot be taken twice by one thread.
    std::vector<CDynLinkLibrary*> ended;
    AcquireSRWLockExclusive(&g_extensionLock);
    if (g_pExtensions) {
        for (auto it = g_pExtensions->begin(); it != g_pExtensions->end();) {
            if ((*it)->m_hModule == state.hModule) {
                ended.push_back(*it);
                it = g_pExtensions->erase(it);
            } else {
                ++it;
            }
        }
    }
    ReleaseSRWLockExclusive(&g_extensionLock);
    for (CDynLinkLibrary* library : ended) {
        library->m_hModule = nullptr;  // already out of the chain
        // Objects still registered here must have been made with new.
        delete library;
    }
    state.bInitialized = FALSE;
}

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state) : m_hModule(state.hModule), m_hResource(state.hResource) {
    AcquireSRWLockExclusive(&g_extensionLock);
    if (!g_pExtensions)
        g_pExtensions = new std::vector<CDynLinkLibrary*>;
    // Registration order is search order: when two libraries have the same resource, the earlier
    // one wins.
    g_pExtensions->push_back(this);
    ReleaseSRWLockExclusive(&g_extensionLock);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    AcquireSRWLockExclusive(&g_extensionLock);
    if (g_pExtensions)
        for (auto it = g_pExtensions->begin(); it != g_pExtensions->end(); ++it)
            if (*it == this) {
                g_pExtensions->erase(it);
                break;
            }
    ReleaseSRWLockExclusive(&g_extensionLock);
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
    for (HMODULE module : ResourceSearchOrder())
        if (module && ::FindResourceA(module, lpszName, lpszType))
            return module;
    return nullptr;
}

BOOL AfxLoadString(UINT nID, CString& rString) {
    char text[1024];
    for (HMODULE module : ResourceSearchOrder()) {
        // A result of 0 means the module lacks the string or holds an empty one, so the search
        // goes on. Longer texts are cut to 1023 characters and the terminator.
        if (module && ::LoadStringA(module, nID, text, sizeof text) > 0) {
            rString = text;
            return TRUE;
        }
    }
    // On failure the caller's old text is cleared, not kept.
    rString.Empty();
    return FALSE;
}
