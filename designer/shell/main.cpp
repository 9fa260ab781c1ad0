// qvdesk.exe's entry point: the single-instance guard, the launch line's
// checks, the application object and its message loop.
#include <bwcc/bwcc.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "shell/startup.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int)
{
    // The launcher passes the whole line as the process's command line, the
    // program's name first ("Flowsmith : ..."); a start by hand has only
    // what follows the program's path.
    const char* lpszWhole = ::GetCommandLineA();
    const bool bLaunchLine = lpszWhole != nullptr && std::strstr(lpszWhole, " : ") != nullptr;
    return RunDesigner(hInstance, hPrevInstance, bLaunchLine ? lpszWhole : (lpszCmdLine != nullptr ? lpszCmdLine : ""));
}
