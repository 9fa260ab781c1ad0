// The viewer recorder "notepad.exe": under Wine it stands in for the text
// editor that the model offers a log in, and appends its command line to
// "notepad.rec" in its current folder for the tests. It lies beside the
// executables only in test builds.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (FILE* f = std::fopen("notepad.rec", "a")) {
        std::fprintf(f, "%s\n", GetCommandLineA());
        std::fclose(f);
    }
    return 0;
}
