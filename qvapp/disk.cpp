// Program files are not read or written by this library yet: both directions
// answer with the model's file error, so that callers report a failure.
#include "disk.h"

#include "errors.h"

int ReadProgramModel(FILE*, std::iostream*, int)
{
    return -162;  // "Error reading file"
}

int WriteProgramModel(FILE*, std::iostream*, int)
{
    return -156;  // "Error writing file, check to see if disk is full or busy"
}

double LastReadFileVersion()
{
    return 0;
}
