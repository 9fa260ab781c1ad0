// The sections before the version record.
#include "disk.h"

int WriteExtensionSections(TProgram*)
{
    return 0;
}

int ReadExtensionSection(const char*, TProgram*)
{
    return 0;
}

int ApplyExtensionsAfterSymbols(TProgram*)
{
    return 0;
}

int ApplyExtensionsAfterBlocks(TProgram*)
{
    return 0;
}

void ResetExtensionState() {}
