// The system variables that every program holds for the run-time system.
#pragma once

class TProgram;

// Creates the 47 system variables in the program (which the designer has made
// current), skipping names that are taken, and removes its "DefMail". 0, or
// -102 when memory runs out (what was made stays); 0 for no program.
int CreateSystemVariables(TProgram* pProgram);
// Gives each system variable of the program that has no value record the
// value it is created with (a program file may have carried none). 0, or
// -102 when memory runs out.
int GiveSystemVariableValues(TProgram* pProgram);
// The type of the system variable of that name, or -1 when no system
// variable has it.
int SystemVariableType(const char* name);
// The name of the i-th system variable (from 0), or null past the last.
const char* SystemVariableName(int i);
// A system variable keeps its name: a read makes the variable again when no
// symbol has it, so its symbol is not renamed, and no page or block of Main
// is given it (the reader leaves such a page or block out).
extern const char SYSTEM_VARIABLE_RENAME_TEXT[];
