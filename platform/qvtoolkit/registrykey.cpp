// Registry values read through a key opened for the object's life.
#include <qvtoolkit/qvtoolkit.h>

#include <vector>

// Opens the key once, and getStringValue then reads text values through it until the destructor
// closes it. A failed open leaves a null handle, on which each read returns 0.
CRegistryKey::CRegistryKey(HKEY hRoot, LPCSTR lpszSubKey, REGSAM access) : m_hKey(nullptr)
{
    if (RegOpenKeyExA(hRoot, lpszSubKey, 0, access, &m_hKey) != ERROR_SUCCESS)
        m_hKey = nullptr;
}

CRegistryKey::~CRegistryKey()
{
    if (m_hKey)
        RegCloseKey(m_hKey);
}

int CRegistryKey::getStringValue(LPCSTR lpszName, CString& value) const
{
    if (!m_hKey)
        return 0;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(m_hKey, lpszName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return 0;
    // The first query gave only type and size; the extra zero byte ends text stored without a
    // terminator.
    std::vector<char> text(size + 1, '\0');
    if (RegQueryValueExA(m_hKey, lpszName, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return 0;
    value = text.data();
    return 1;
}
