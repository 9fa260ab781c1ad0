// The symbol section of the program file.
#include "disk.h"

int WriteSymbolsSection(TProgram*)
{
    return ERR_WRITE_FILE;
}

int ReadSymbolsSection(TProgram*)
{
    return ERR_BAD_FILE;
}
