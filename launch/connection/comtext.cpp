/*
 * Converts texts between the ANSI code page and BSTR, creates components by ProgID, and checks
 * mailbox numbers.
 */
#include "connection/comtext.h"

#include <cstring>
#include <string>

namespace conn {

Bstr::Bstr(LPCSTR text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The count n includes the terminator: "abc" gives n = 4 and a BSTR of 3 characters.
    // SysAllocStringLen adds room for the null, so writing all 4 below fits.
    m_b = SysAllocStringLen(nullptr, static_cast<UINT>(n > 0 ? n - 1 : 0));
    if (m_b && n > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, m_b, n);
}

CString Narrow(BSTR text)
{
    // A null BSTR is a valid empty text.
    if (!text)
        return CString();
    const int len = static_cast<int>(SysStringLen(text));
    const int n = WideCharToMultiByte(CP_ACP, 0, text, len, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, len, &s[0], n, nullptr, nullptr);
    return CString(s.c_str());
}

HRESULT CreateComponent(LPCSTR progId, const IID& iid, void** out, bool* classFound)
{
    *out = nullptr;
    wchar_t wide[128];
    MultiByteToWideChar(CP_ACP, 0, progId, -1, wide, 128);
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(wide, &clsid);
    *classFound = SUCCEEDED(hr);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out);
}

bool IsMailboxNumber(LPCSTR text)
{
    const size_t n = std::strlen(text);
    // The digits must span the whole length: "12a" has n = 3 but a span of 2, so it fails.
    return n >= 1 && n <= 20 && std::strspn(text, "0123456789") == n;
}

}  // namespace conn
