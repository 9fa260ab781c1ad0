// The block section of the program file.
#include "disk.h"

void ResetFieldValueRecord() {}

int WritePowerBlocksSection(TProgram*)
{
    return ERR_WRITE_FILE;
}

int ReadPowerBlocksSection(TProgram*)
{
    return ERR_BAD_FILE;
}
