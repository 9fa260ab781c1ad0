// The model's use of the compiler library qvcpl.
#pragma once

// Lets the compiler library initialise itself for a newly made program.
// Returns true: the library is linked.
bool InitCompilerLibrary();

// How many programs asked for the compiler's initialisation in this module.
int CompilerInitRequests();
