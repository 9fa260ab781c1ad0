// BSTR conversions of the server link: texts are ANSI up to the call of a
// component and converted there.
#pragma once

#include <oleauto.h>
#include <windows.h>

#include <string>

// A BSTR owned for a scope.
class CLinkBstr {
public:
    CLinkBstr() = default;
    explicit CLinkBstr(const std::string& text) : m_b(FromAnsi(text)) {}
    explicit CLinkBstr(const wchar_t* text) : m_b(text ? SysAllocString(text) : nullptr) {}
    ~CLinkBstr() { SysFreeString(m_b); }
    CLinkBstr(const CLinkBstr&) = delete;
    CLinkBstr& operator=(const CLinkBstr&) = delete;

    operator BSTR() const { return m_b; }
    BSTR* Out()
    {
        SysFreeString(m_b);
        m_b = nullptr;
        return &m_b;
    }
    bool IsNull() const { return m_b == nullptr; }
    std::string Ansi() const { return ToAnsi(m_b); }

    static BSTR FromAnsi(const std::string& text)
    {
        int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
        if (b != nullptr && n > 0)
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), b, n);
        return b;
    }
    static std::string ToAnsi(const wchar_t* b)
    {
        if (b == nullptr)
            return std::string();
        int length = lstrlenW(b);
        int n = WideCharToMultiByte(CP_ACP, 0, b, length, nullptr, 0, nullptr, nullptr);
        std::string s(static_cast<size_t>(n), '\0');
        if (n > 0)
            WideCharToMultiByte(CP_ACP, 0, b, length, &s[0], n, nullptr, nullptr);
        return s;
    }

private:
    BSTR m_b = nullptr;
};

// Replaces a kept BSTR by a copy of a text (null stays null).
inline void ReplaceBstr(BSTR* pKept, const wchar_t* lpszText)
{
    SysFreeString(*pKept);
    *pKept = lpszText ? SysAllocString(lpszText) : nullptr;
}
