// What every edit of a program keeps true, checked on demand: the tests run
// it after each edit they make, through ZelCheckProgramInvariants.
#pragma once

#include <string>

class TProgram;

// "" when the program keeps its invariants, else the first broken one in
// words:
// - every live PowerBlock symbol holds its own block record (the record's
//   name is the symbol's), no record is held twice, no deleted symbol holds
//   one, and the program counts as many blocks as its symbols hold;
// - the page of every block off Main (the part of its name before "$") is a
//   live page of the program;
// - every slot that names a symbol names a live one, and a goto a block
//   with its record;
// - every voice item counts as many uses as block fields name it (the
//   fields the model sees: the designer's item fields that play an item
//   by its ID add uses the model cannot count, so the designer's tests
//   check those themselves and this one holds for programs without them);
// - a save, read back into a program of its own and saved again, reads
//   without a problem and gives the same text.
// The program, its current page and the clipboard are left as they were.
std::string ProgramInvariantFault(TProgram* pProgram);
