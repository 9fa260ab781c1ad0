// The model's use of the compiler library qvcpl.
#pragma once

// Lets the compiler library initialise itself for a newly made program.
// Returns whether qvcpl was there to be initialised.
bool InitCompilerLibrary();

// How many programs asked for the compiler's initialisation in this module.
int CompilerInitRequests();
