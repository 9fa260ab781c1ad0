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
    // A copy of the text (a pumped call owns the texts it passes).
    static Bstr Copy(BSTR text)
    {
        Bstr b;
        b.m_b = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        return b;
    }
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr& other) : m_b(other.m_b ? SysAllocStringLen(other.m_b, SysStringLen(other.m_b)) : nullptr) {}
    Bstr(Bstr&& other) noexcept : m_b(other.Detach()) {}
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
    // A reference of its own to p.
    explicit ComRef(I* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ~ComRef()
    {
        if (m_p)
            m_p->Release();
    }
    ComRef(const ComRef& other) : ComRef(other.m_p) {}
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
