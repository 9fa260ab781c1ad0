// The compiler library qvcpl: the model calls InitCompiler once for every new
// program that got its system variables.
#include "model/compiler.h"

#include <qvcpl/qvcpl.h>

namespace {

int s_requests = 0;

}  // namespace

bool InitCompilerLibrary()
{
    ++s_requests;
    InitCompiler();
    return true;
}

int CompilerInitRequests() { return s_requests; }
