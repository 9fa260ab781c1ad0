/* The entry point of a DLL that holds only resources: no C runtime to set up,
 * nothing to do at load or unload. */
#include <windows.h>

BOOL WINAPI ResourceDllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
