// Texts and references of the server's components, as the connection's
// two units use them.
#pragma once

#include <mfc/afx.h>
#include <oleauto.h>
#include <windows.h>

namespace conn {

// A BSTR owned for a scope.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(LPCSTR text);
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return m_b; }
    BSTR* Out()
    {
        SysFreeString(m_b);
        m_b = nullptr;
        return &m_b;
    }
    // Hands the text over to the caller.
    BSTR Detach()
    {
        BSTR b = m_b;
        m_b = nullptr;
        return b;
    }

private:
    BSTR m_b = nullptr;
};

// A wide text as the launcher's code page gives it ("%S").
CString Narrow(BSTR text);

// A component's interface held for a scope.
template <class I>
class ComRef {
public:
    ComRef() = default;
    ~ComRef()
    {
        if (m_p)
            m_p->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    I* operator->() const { return m_p; }
    I* Get() const { return m_p; }
    void** Out() { return reinterpret_cast<void**>(&m_p); }

private:
    I* m_p = nullptr;
};

// Looks a component up by ProgID (*classFound: the lookup worked) and
// creates it in-process.
HRESULT CreateComponent(LPCSTR progId, const IID& iid, void** out, bool* classFound);

// 1-20 digits: a mailbox number.
bool IsMailboxNumber(LPCSTR text);

}  // namespace conn
