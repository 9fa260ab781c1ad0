// qvdesk.exe's entry point: the single-instance guard, the launch line's
// checks, the application object and its message loop.
#include <bwcc/bwcc.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "shell/shellids.h"
#include "shell/startup.h"
#include "shell/uiapp.h"
#include "zelapi.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int)
{
    return RunDesigner(hInstance, hPrevInstance, lpszCmdLine != nullptr ? lpszCmdLine : "");
}
