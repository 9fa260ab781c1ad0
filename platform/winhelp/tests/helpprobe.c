/* Calls WinHelpA once from wherever it is copied to, and exits with its
 * result. Plain C with system DLLs only, so that it runs from a folder that
 * holds nothing else: the tests use it where no recorder lies beside it.
 *   helpprobe FILE COMMAND DATA */
#include <windows.h>

#include <stdlib.h>

int main(int argc, char** argv)
{
    UINT command;
    ULONG_PTR data;
    int i;
    if (argc != 4)
        return 2;
    command = (UINT)strtoul(argv[2], NULL, 0);
    data = (ULONG_PTR)strtoul(argv[3], NULL, 0);
    if (WinHelpA(NULL, argv[1], command, data))
        return 1;
    /* Wine's WinHelpA may look for the help window before the viewer it
     * started has made it; a viewer that did start answers a second call. */
    for (i = 0; i < 250 && !FindWindowA("MS_WINHELP", NULL); ++i)
        Sleep(20);
    return FindWindowA("MS_WINHELP", NULL) && WinHelpA(NULL, argv[1], command, data) ? 1 : 0;
}
