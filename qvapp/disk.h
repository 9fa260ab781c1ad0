// The model part of a program file: reading it into the current program and
// writing it out.
#pragma once

#include <cstdio>
#include <iosfwd>

// 0, 9754 when the user stopped at a load prompt, or a model code. With a
// stream the text layout is read or written, without one the older binary
// layout of the file.
int ReadProgramModel(FILE* pFile, std::iostream* pStream, int reportMode);
int WriteProgramModel(FILE* pFile, std::iostream* pStream, int reportMode);
class TProgram;
// Clears the program and reads a program file into it, as the designer's read
// export does: 0; -3 no program; -10 the reader's code shown (or logged); 9754.
int ReadProgramInto(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode, std::ostream* pLog);

// The version of the program file last read; 0 before any.
double LastReadFileVersion();
