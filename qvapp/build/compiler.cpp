// The compiler library qvcpl, bound by name: the model calls InitCompiler once
// for every new program that got its system variables. The library is found
// in the process by its module name; without it there is nothing to
// initialise.
#include "compiler.h"

#include <windows.h>

namespace {

int s_requests = 0;

}  // namespace

bool InitCompilerLibrary()
{
    ++s_requests;
    HMODULE hCompiler = GetModuleHandleA("qvcpl.dll");
    if (hCompiler == nullptr)
        return false;
    typedef void(__cdecl * InitCompilerProc)();
    auto pInit = reinterpret_cast<InitCompilerProc>(reinterpret_cast<void*>(GetProcAddress(hCompiler, "InitCompiler")));
    if (pInit == nullptr)
        return false;
    pInit();
    return true;
}

int CompilerInitRequests() { return s_requests; }
