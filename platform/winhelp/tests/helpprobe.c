/* Calls WinHelpA once from wherever it is copied to, and exits with its
 * result. Plain C with system DLLs only, so that it runs from a folder that
 * holds nothing else: the tests use it where no recorder lies beside it.
 *   helpprobe FILE COMMAND DATA */
#include <windows.h>

#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    return WinHelpA(NULL, argv[1], (UINT)strtoul(argv[2], NULL, 0), (ULONG_PTR)strtoul(argv[3], NULL, 0)) ? 1 : 0;
}
