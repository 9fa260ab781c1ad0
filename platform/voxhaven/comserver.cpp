// The in-process server: class factories, the unload rule and the
// registration of the four ProgIDs. A component named in the process's
// QV_VOXHAVEN_FAIL_CREATE (a comma list of ProgIDs) fails to create, so that
// a test can see its caller's answer without touching the shared registry.
#include "comobject.h"
#include "settings.h"

#include <windows.h>
#include <olectl.h>

#include <cstring>
#include <new>

namespace vx {

namespace {

// Factories count here as well as components. Both counters change only through the Interlocked
// functions, because objects may be created and released on several threads.
LONG g_objects = 0;
LONG g_locks = 0;
// Set when the DLL is attached and needed by DllRegisterServer to find the DLL's own path.
HMODULE g_module = nullptr;

struct Component {
    const CLSID* clsid;
    const char* progId;
    const char* description;
    HRESULT (*create)(REFIID, void**);
};

// Class lookup, registration and removal all walk this table, so a new component needs only its
// row and its create function. A row taken out also drops out of DllUnregisterServer, which then
// leaves that component's keys behind.
const Component kComponents[] = {
    {&CLSID_VxLDAPBean, VX_PROGID_LDAPBEAN, "Voxhaven directory bean (stand-in)", CreateBean},
    {&CLSID_VxConfigWizard, VX_PROGID_CONFIGWIZARD, "Voxhaven configuration client (stand-in)", CreateConfigWizard},
    {&CLSID_VxFileTransfer, VX_PROGID_FILETRANSFER, "Voxhaven file-transfer client (stand-in)", CreateFileTransfer},
    {&CLSID_VxPwdEncoder, VX_PROGID_PWDENCODER, "Voxhaven password encoder (stand-in)", CreatePwdEncoder},
};

// A factory lives on the heap and starts with one reference, held by its creator. It keeps a
// reference to its table row, which is static and so outlives it. Being counted as an object, it
// keeps the DLL loaded while a client holds it.
class ClassFactory : public IClassFactory {
public:
    explicit ClassFactory(const Component& c) : m_component(c) { ObjectCreated(); }
    virtual ~ClassFactory() { ObjectDestroyed(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because m_refs is gone after the delete.
        const LONG n = InterlockedDecrement(&m_refs);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (FailsToCreate(m_component.progId)) {
            Trace(std::string(m_component.progId) + " create -> refused by QV_VOXHAVEN_FAIL_CREATE");
            return E_FAIL;
        }
        // No C++ exception may cross a COM call, so whatever create throws becomes a result code.
        try {
            return m_component.create(riid, ppv);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        // Without the vx:: the name would find this method itself and recurse without end.
        vx::LockServer(lock != FALSE);
        return S_OK;
    }

private:
    const Component& m_component;
    LONG m_refs = 1;
};

// The text with its braces is 38 characters and a null, well within both buffers, and plain ASCII,
// so the code page cannot alter it.
std::string GuidText(const GUID& g) {
    wchar_t wide[64];
    StringFromGUID2(g, wide, 64);
    char text[64];
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// A null name sets the key's default value. Missing parent keys are created and an existing key is
// opened, so registering again overwrites the old values.
bool SetKey(const std::string& key, const char* name, const std::string& value) {
    HKEY h;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LONG rc = RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

}  // namespace

void ObjectCreated() {
    InterlockedIncrement(&g_objects);
}

void ObjectDestroyed() {
    InterlockedDecrement(&g_objects);
}

// Calls must come in pairs: CanUnload tests for exactly 0, so a surplus unlock would block
// unloading just as a surplus lock does.
void LockServer(bool lock) {
    if (lock)
        InterlockedIncrement(&g_locks);
    else
        InterlockedDecrement(&g_locks);
}

bool CanUnload() {
    return g_objects == 0 && g_locks == 0;
}

}  // namespace vx

extern "C" {

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        vx::g_module = hInstance;
        // Nothing here acts on threads starting or ending, so those notices are turned off.
        DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (const vx::Component& c : vx::kComponents) {
        if (IsEqualCLSID(rclsid, *c.clsid)) {
            vx::ClassFactory* factory = new (std::nothrow) vx::ClassFactory(c);
            if (!factory)
                return E_OUTOFMEMORY;
            // The new factory holds one reference and QueryInterface adds the caller's, so Release
            // leaves exactly that one. If the interface is refused, the count goes from 1 to 0 and
            // the factory is deleted, with *ppv null.
            const HRESULT hr = factory->QueryInterface(riid, ppv);
            factory->Release();
            return hr;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() {
    // S_FALSE is also a success code, so a caller has to compare with S_OK.
    return vx::CanUnload() ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer() {
    char path[MAX_PATH];
    // The module handle matters: with null this would return the path of the host program.
    if (!GetModuleFileNameA(vx::g_module, path, MAX_PATH))
        return SELFREG_E_CLASS;
    for (const vx::Component& c : vx::kComponents) {
        const std::string clsid = vx::GuidText(*c.clsid);
        const std::string key = "CLSID\\" + clsid;
        // The links run both ways, from CLSID to ProgID and back; CLSIDFromProgID depends on the
        // second. The chain stops at the first failure and leaves the keys already written.
        const bool ok = vx::SetKey(key, nullptr, c.description) && vx::SetKey(key + "\\InprocServer32", nullptr, path) &&
                        // Callers may live in either kind of apartment; no
                        // proxy exists for these interfaces.
                        vx::SetKey(key + "\\InprocServer32", "ThreadingModel", "Both") &&
                        vx::SetKey(key + "\\ProgID", nullptr, c.progId) &&
                        vx::SetKey(c.progId, nullptr, c.description) &&
                        vx::SetKey(std::string(c.progId) + "\\CLSID", nullptr, clsid);
        if (!ok)
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

STDAPI DllUnregisterServer() {
    for (const vx::Component& c : vx::kComponents) {
        // The results are ignored, so keys that are already absent do no harm and unregistering
        // twice still succeeds.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + vx::GuidText(*c.clsid)).c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, c.progId);
    }
    return S_OK;
}
}
