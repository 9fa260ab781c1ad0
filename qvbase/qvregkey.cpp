// The reading of a folder named by the registry for the foundation's program
// folders and the server link's ProgDir, BinDir and log folder (the launcher
// and the wizard read theirs through the toolkit's CRegistryKey).
#include "qvregkey.h"

#include <windows.h>

bool QvReadRegistryFolder(const char* lpszKey, const char* lpszValue, char* lpszDir, size_t nSize)
{
    if (nSize == 0)
        return false;
    lpszDir[0] = '\0';
    DWORD cb = static_cast<DWORD>(nSize);
    if (RegGetValueA(HKEY_LOCAL_MACHINE, lpszKey, lpszValue, RRF_RT_REG_SZ, nullptr, lpszDir, &cb) == ERROR_SUCCESS)
        return true;
    lpszDir[0] = '\0';
    return false;
}
