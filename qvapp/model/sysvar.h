// The system variables that every program holds for the run-time system.
#pragma once

class TProgram;

// Creates the 47 system variables in the current program, skipping names that
// are taken. 0, or -102 when memory runs out (what was made stays). The
// program argument names the program whose "DefMail" is removed.
int CreateSystemVariables(TProgram* pProgram = nullptr);
// Gives each system variable of the program that has no value record the
// value it is created with (a program file may have carried none). 0, or
// -102 when memory runs out.
int GiveSystemVariableValues(TProgram* pProgram = nullptr);
