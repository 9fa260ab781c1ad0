// What every object of the components shares: reference counting, the
// module's object count (DllCanUnloadNow), and a minimal IDispatch, which no
// caller uses: callers call the methods by their slots.
#pragma once

#include <winsock2.h>  // before windows.h, for the daemon's connection
#include <voxhaven/vxcom.h>

#include <string>

namespace vx {

// Objects alive and server locks: the DLL may unload when both are 0.
void ObjectCreated();
void ObjectDestroyed();
void LockServer(bool lock);
bool CanUnload();

template <class Interface>
class ComObject : public Interface {
public:
    explicit ComObject(const IID& iid) : m_iid(iid) { ObjectCreated(); }
    virtual ~ComObject() { ObjectDestroyed(); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, m_iid)) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG n = InterlockedDecrement(&m_refs);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
        if (ppTInfo)
            *ppTInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

private:
    const IID& m_iid;
    LONG m_refs = 1;
};

#define VX_NOTIMPL(n) \
    HRESULT STDMETHODCALLTYPE Reserved##n() override { return E_NOTIMPL; }

// Text conversions: BSTRs from and to the ANSI code page, which is what the
// server's protocol carries; null BSTRs read as empty.
std::string Ansi(BSTR text);
std::wstring Wide(BSTR text);
BSTR NewBstr(const std::string& ansi);

// Creation of the four components, by class factory.
HRESULT CreateBean(REFIID riid, void** ppv);
HRESULT CreateConfigWizard(REFIID riid, void** ppv);
HRESULT CreateFileTransfer(REFIID riid, void** ppv);
HRESULT CreatePwdEncoder(REFIID riid, void** ppv);
// The password token that the password encoder makes of a password; false,
// with why, when it cannot be made.
bool PasswordToken(const std::string& password, std::string* token, std::string* why);

}  // namespace vx
