// qvdesk.exe's entry point.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    MessageBoxA(nullptr, "The designer's start-up is not available in this version.", "Flowsmith", MB_ICONSTOP);
    return 2;
}
