// The model part of a program file: the version record and the layout
// switches that let one reader serve every file version, the drivers that
// write and read the whole part, and the sections they call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>

#include "zelapi.h"  // LOAD_STOPPED

class TProgram;
class CString;

// 0, 9754 when the user stopped at a load prompt, or a model code. With a
// stream the text layout is read or written, without one the older binary
// layout of the file (which is not read by this library: -158).
int ReadProgramModel(FILE* pFile, std::iostream* pStream, int reportMode);
int WriteProgramModel(FILE* pFile, std::iostream* pStream, int reportMode);

class TProgram;
// Clears the program and reads a program file into it, as the designer's read
// export does: 0; -3 no program; -10 the reader's code shown (or logged); 9754.
int ReadProgramInto(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode, std::ostream* pLog);

// ---- Shared by the sections ----

// The switches of the file version last read.
struct LayoutSwitches {
    int SymbolRev;
    int ValueRev;
    int PageTableRev;
    int VoiceRev;
    int BlockRev;
    bool SkipWord;
};
const LayoutSwitches& GetLayoutSwitches();
void SetLayoutSwitches(double fileVersion);
// The version tag of a target version ("ZELV8.03", "ZELV6.07", "ZELV5.06");
// the buffer holds at least 9 characters.
void GetVersionTag(float version, char* text);
// The report mode of the write or read under way, by address as the load and
// save report takes it.
int16_t* ReportMode();
// The version of the program file last read; 0 before any.
double LastReadFileVersion();

// ---- The sections, each in its own unit ----

// "{Symbols}" ... "{EndofSymbols}" (disksym.cpp).
int WriteSymbolsSection(TProgram* pProgram);
int ReadSymbolsSection(TProgram* pProgram);
// "{PowerBlocks}" ... "{EndofPowerBlocks}" (diskpb.cpp). The field-value
// record is refilled at the start of every write and text read.
int WritePowerBlocksSection(TProgram* pProgram);
int ReadPowerBlocksSection(TProgram* pProgram);
void ResetFieldValueRecord();
class AbstrRecord;
// The fields of a field-value line, in their order.
void BuildFieldValueRecord(AbstrRecord& record);
// One slot as its field-value line, a constant followed by its constant
// line; the voice-sentence items use them too. Writing: 0, 9754 or -156.
// Reading overwrites the slot, which must own nothing: 0, 9754, -102, or
// -158 at the end of the stream. References read do not change counts.
struct SymbolRef;
int WriteFieldValueRecord(SymbolRef* pSlot, TProgram* pProgram = nullptr);
int ReadFieldValueRecord(SymbolRef* pSlot, TProgram* pProgram = nullptr);

// The sections before "{VERSION}" that keep what the specified layout does
// not carry: structure types, custom PowerBlocks, DLL prototype text, page
// types and variable values (diskext.cpp). Written first, each only when not
// empty.
int WriteExtensionSections(TProgram* pProgram);
// A tag line met before "{VERSION}": 1 when it began an extension section,
// which has then been read up to its end line; 0 when it is no such tag; or a
// negative code / 9754.
int ReadExtensionSection(const char* tagLine, TProgram* pProgram);
// After the symbol section: page types and variable values read before it
// are applied, and pages without a record get one with their table rebuilt.
int ApplyExtensionsAfterSymbols(TProgram* pProgram);
// After the block section: custom PowerBlock use counts follow the blocks.
int ApplyExtensionsAfterBlocks(TProgram* pProgram);
// Forgets what a read kept for later (at the start of every read).
void ResetExtensionState();
