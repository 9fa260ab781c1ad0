// The model part of a program file: the version record and the layout
// switches that let one reader serve every file version, the drivers that
// write and read the whole part, and the sections they call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "model/symindex.h"
#include "record/qvvlstyp.h"

#include "zelapi.h"  // LOAD_STOPPED

// The file format version that this designer writes.
const float CURRENT_FORMAT = 8.03f;
// The block type of an End block.
const int END_BLOCK_TYPE = 181;
// The text that a voice item's reference to a symbol that is gone reads as.
const char BAD_SYMBOL[] = "'Bad_Symbol";
// Legacy default variables whose 32 bits at NotInCode are cleared on
// reading, whichever layout the file has.
const char* const READ_CLEARS[] = {"DefOEntryParm", "DefKMenuParm",  "DefOMenuParm",
                                   "DefAddrFParm",  "DefFaxSessInf", "DefSRResult"};

class TProgram;
struct PowerBlockData;
struct LayoutRun;
struct Symbol;

// Why a read failed. The result stays the model's code (-158 for a damaged
// file, -169, -102, 9754 ...); the reason says which fault it was, and goes
// to the load and save report's log.
enum class ReadReason {
    None,
    NoProgram,           // nothing to read into
    NoFile,              // no file to read from
    NoVersion,           // the text ends before its version record
    UnreadableVersion,   // the version record's line is damaged
    AnotherMagic,        // the version tag is not "ZELV"
    NewerVersion,        // the version is newer than this library's format
    EndOfStream,         // the text ends inside its symbols
    CutShort,            // the binary file ends inside an image
    TextWithoutEnd,      // a text of the binary file runs past its field
    CountOutOfRange,     // a count or length is outside what its field may hold
    DuplicateSymbol,     // a second live symbol of one name
    ControlInName,       // a name holding a control character
    UnknownType,         // a symbol of a type the program does not have
    PageTableTooLong,    // a page table with more entries than a call has slots
    PageTableWithoutEnd, // a page table without its end entry
    UnknownBlockType,    // a block of a type the catalogue does not hold
    BlockWithoutSymbol,  // a block whose symbol is missing or has a block already
    BlockOutOfPlace,     // a block that cannot stand where the file puts it
    ChangeTablesFailed,  // a block's field change tables failed
    BlocksMissing,       // block symbols whose block never came
    OutOfMemory,
    ValueOutOfRange,     // a value outside the range the text layout takes
    Stopped,             // the user stopped at a load prompt
    EndInStructures,     // the text ends inside its structure types
    EndInCustomBlocks,   // the text ends inside its custom PowerBlocks
    EndInDlls,           // the text ends inside its DLL names
    EndInPageTypes,      // the text ends inside its page types
    EndInValues,         // the text ends inside its initial values
    EndInBlocks,         // the text ends before or inside its PowerBlocks
    EndInFieldValues,    // the text ends inside a PowerBlock's field values
    SystemVariableName,  // a page or a block of Main named as a system variable
    StructureName,       // a symbol named as a structure
    CustomPowerBlockName,  // a symbol named as a custom PowerBlock
};
// The reason's text, for the log and for messages.
const char* ReadReasonText(ReadReason reason);
// The result of the readers when there is no program to read into; it is the
// interface's own "no program" code, not a damaged file's.
const int READ_NO_PROGRAM = RESULT_NO_PROGRAM;

// The switches of a file version: which older form each reader meets.
struct LayoutSwitches {
    int SymbolRev;
    int ValueRev;
    int PageTableRev;
    int VoiceRev;
    int BlockRev;
    bool SkipWord;
};
LayoutSwitches LayoutSwitchesOf(double fileVersion);

// A value read before the symbols exist: applied after the symbol section.
struct PendingValue {
    std::string name;
    int type;
    int count;
    int form;
    std::vector<std::string> lines;
};

// A structure type read, with the use count its file gave.
struct ReadStructure {
    int16_t number;
    int16_t refCnt;
};

// Everything one write or one read of a model part works with. Each write
// and each read makes its own and hands it down to every section, so that
// nothing of one read is left for the next.
struct ModelFileContext {
    // The text layout goes through the stream (a write's lines batched);
    // the binary layout has none.
    ModelFileContext(TProgram* pProgram, int reportMode, std::iostream* pStream, bool writing = false);
    ModelFileContext(const ModelFileContext&) = delete;
    ModelFileContext& operator=(const ModelFileContext&) = delete;

    // Back to the state of a new write or read with the mode: the switches
    // of the current format, the newest structure layouts, the field-value
    // record with its fields, nothing kept for later.
    void Reset(int reportMode);

    TProgram* const pProgram;
    // The stream object of the write or read.
    RecordStream stream;
    // By address, as the load and save report takes it; the report's dialog
    // may change it for the rest of the write or read.
    int16_t reportMode;
    // Of the file version read (the current format's before any).
    LayoutSwitches switches;
    // The structure-type catalogue revision that typed values are read with.
    int structLayoutRevision;
    // The field-value line of every slot.
    AbstrRecord fieldValueRecord;
    // The block record line; it has its fields only within the block section.
    AbstrRecord blockRecord;
    // What the sections before "{VERSION}" read for after the symbol section.
    std::map<std::string, int> pageTypes;
    std::vector<PendingValue> values;
    std::vector<ReadStructure> structures;
    // The exits of the End Blocks read, by page: they join the pages' tables
    // once the block section is read.
    std::map<Symbol*, std::vector<std::string>> endBlockExits;
    // The exits of a page's table that an End Block read stands for.
    std::map<Symbol*, std::vector<std::string>> claimedExits;
    // The names of the symbols read so far, of every type: a name is one
    // symbol, whatever tree it would stand in. The program's table, whose
    // memory stays from one read to the next (fresh pages are slow to
    // touch), or the context's own without a program.
    ReadNameTable ownSymbolNames;
    ReadNameTable& symbolNames;
    // The names no symbol read may take, filled at the first symbol: the
    // structures', the custom PowerBlocks' (their sections come first) and
    // the system variables'.
    ReadNameTable otherNames;
    // Of each length below 64, the first bytes (modulo 64) of those names.
    uint64_t otherNameStarts[64] = {};
    // The name SymbolNameRefusal last let through, for NoteSymbolNameRead.
    ReadNameTable::Key nameLetThrough{};
    // A name of characters the comparison may take for others (a ligature,
    // a soft hyphen) is kept by its sort key, which is lstrcmpA's order, and
    // under the name of plain characters that has the same key, if any: a
    // later name of either kind finds it in one probe.
    ReadNameTable sortKeys;
    std::string letThroughName, letThroughKey, letThroughPlain;
    // Such a name was let through without its sort key (looked for in the
    // trees): later names of letters above 127 are looked for there too.
    bool looseNameRead = false;
    // A structure or a custom PowerBlock is named so: the lists answer for
    // such names and for those of letters above 127.
    bool looseOtherName = false;

    // Kept from line to line, since a file holds thousands of lines of a few
    // kinds: the record of each kind of constant, the block-table record of
    // each length, the lines the writers format straight from the values,
    // and the line being parsed.
    AbstrRecord constantRecords[7];
    std::map<int, AbstrRecord> tableRecords;
    RecordLine blockLine{SECTION_POWER_BLOCKS};
    RecordLine slotLine{SECTION_SYMBOL_POINTERS};
    RecordLine valueLine{SECTION_CATALOGUE_VALUE};
    RecordLine valueHeadLine{SECTION_SYMBOLS};
    std::string line;

    // The first failure's reason.
    ReadReason reason = ReadReason::None;
    // The problem whose question stopped the read or write, as it was put.
    std::string stoppedAt;

    // Puts the problem through the load and save report: true to go on;
    // false, with the problem kept, when the answer (or the mode) stops.
    bool Ask(const char* text, int16_t number);

    // Keeps the reason, unless an earlier one is kept; the code.
    int Fail(ReadReason why, int code)
    {
        if (reason == ReadReason::None)
            reason = why;
        return code;
    }
};

// 0, 9754 when the user stopped at a load prompt, or a model code. With a
// stream the text layout is read or written, without one the older binary
// layout of the file, which is only ever read.
// A failure's reason is logged through the load and save report and, when
// asked for, given back, and its line ("The program could not be read: ...",
// the stopping problem's own text when a question stopped it) too.
int ReadProgramModel(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode,
                     ReadReason* pReason = nullptr, std::string* pLine = nullptr);
int WriteProgramModel(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode);

// Shows the text of a model code over the program's window, or writes it to
// the log when there is one.
void ReportFileError(TProgram* pProgram, int code, std::ostream* log);

// Clears the program and reads a program file into it, as the designer's read
// export does: 0; -3 no program; -10 the reader's code shown (or logged); 9754.
// With a log, a failure's reason is a line of it too.
int ReadProgramInto(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode, std::ostream* pLog);

// The older binary layout from the byte file (diskbin.cpp): 0, -158 for a
// damaged or cut file, -169 for a refused version, -102.
int ReadBinaryProgramModel(ModelFileContext& context, FILE* pFile);

// ---- Shared by the sections ----

// The switches of the file version, and the structure layouts of a file
// that carries values (always the newest).
void SetLayoutSwitches(ModelFileContext& context, double fileVersion);
// The data layout of a block of the type, the two calls' own included; null
// for a type the catalogue does not hold.
const LayoutRun* BlockLayout(int type);
bool IsKnownType(int type);
// A run that lies inside the data area; runs are static data, but a bad one
// must not lead outside the block.
bool RunFits(const LayoutRun& run);
// Why the block cannot stand where the file puts it (its page, the page an
// imported application calls, an End Block's exit); empty when it can, the
// page found in *ppPage where asked for. One rule for the text and the
// binary reader, so that each keeps exactly the blocks a read of a save
// keeps. An End Block whose exit the page's table holds already stands for
// that exit; only an exit neither the table nor an earlier End Block holds
// is a new one, within the bounds of a new End Block.
std::string BlockPlaceProblem(ModelFileContext& context, const PowerBlockData* pBlock, Symbol** ppPage = nullptr);
// Empties the slots of the layout's runs that the table does not name:
// references as read (uncounted), constants and indexes freed.
struct VerifyField;
void EmptySlotsOutsideTable(PowerBlockData* pBlock, const LayoutRun* layout, const VerifyField* table,
                            TProgram* pProgram);
// An End Block placed on its page (the one its place was checked on): its
// exit is the table's own when the table holds it, else it joins the table
// when the section is read (AddEndBlockExits), the slots of the calling
// blocks staying where they are. 0, or -102 when memory runs out.
int AddEndBlockExit(ModelFileContext& context, PowerBlockData* pBlock, Symbol* pPage);
// Each page's new exits join its table in one go. 0 or -102.
int AddEndBlockExits(ModelFileContext& context);

// A block as a reader read it from its record and values, before it stands
// in the program: its image (in the layout it was read with) and how it is
// converted.
struct BlockChange;
struct ReadBlockImage {
    PowerBlockData* image;     // the reader's until handed to PlaceReadBlock
    const BlockChange* entry;  // the change entry that converts it, or null
    const LayoutRun* layout;   // the layout its values were read in
    // Its type has no known table: it keeps a generic one of genericCount
    // entries from the slot at genericOffset, as many as were read.
    bool generic;
    int genericCount;
    int genericOffset;
};
// What the readers of the two layouts do differently at the steps of
// placing a block: each answers 0 to go on (with the block dropped, or kept
// as the step says) or the read's result.
class BlockPlacing {
public:
    virtual ~BlockPlacing() = default;
    // No live block symbol of the name takes it; the block is dropped.
    virtual int NoSymbol(const char* name) = 0;
    // Its conversion answered the code (not out of memory); on 0 the block
    // goes on with its new type's defaults.
    virtual int ConversionFailed(PowerBlockData* pBlock, int code) = 0;
    // It cannot stand where the file puts it; the block is dropped.
    virtual int OutOfPlace(const char* name, const std::string& problem, Symbol* pSymbol) = 0;
    // It stands in the program now, its field change tables not yet run.
    virtual int Placed(PowerBlockData*) { return 0; }
    // Its field change tables failed; it stays.
    virtual int ChangeTablesFailed(PowerBlockData* pBlock) = 0;
};
// The tail both readers share: the block is found its symbol, converted by
// its change entry (the header kept, the new type's defaults, then the
// change), checked for its place, and linked, with its End Block's exit and
// the gotos that waited for it; then its field change tables run. Takes the
// image (read.image is null afterwards); 0, -102 or a BlockPlacing answer.
int PlaceReadBlock(ModelFileContext& context, ReadBlockImage& read, BlockPlacing& placing);
// The version tag of a target version ("ZELV8.03", "ZELV6.07", "ZELV5.06");
// the buffer holds at least 9 characters.
void GetVersionTag(float version, char* text);
// The file version of a version tag: the text from its fifth character on as
// a number ("2.0A" is 2.001); 0 for a tag without one.
double VersionOf(const char* tag);

// ---- The sections, each in its own unit ----

// Why a symbol read of that name and type cannot join the program: another
// symbol of the name was read (in whatever tree but those of libraries and
// headers, whose names are their own), its name (or its own part after
// "$") is a structure's or a custom PowerBlock's, or a page or a block
// would take a system variable's name; None when it can.
ReadReason SymbolNameRefusal(ModelFileContext& context, const char* name, int type);
// The symbol read joined the program: its name, just let through by
// SymbolNameRefusal, is taken from now on. False when memory runs out.
bool NoteSymbolNameRead(ModelFileContext& context, const Symbol* pSymbol);

// "{Symbols}" ... "{EndofSymbols}" (disksym.cpp).
int WriteSymbolsSection(ModelFileContext& context);
int ReadSymbolsSection(ModelFileContext& context);
// "{PowerBlocks}" ... "{EndofPowerBlocks}" (diskpb.cpp).
int WritePowerBlocksSection(ModelFileContext& context);
int ReadPowerBlocksSection(ModelFileContext& context);
// The fields of a field-value line, in their order.
void BuildFieldValueRecord(AbstrRecord& record);
// One slot as its field-value line, a constant followed by its constant
// line; the voice-sentence items use them too. Writing: 0, 9754 or -156.
// Reading overwrites the slot, which must own nothing: 0, 9754, -102, or
// -158 at the end of the stream. References read do not change counts.
struct SymbolRef;
int WriteFieldValueRecord(ModelFileContext& context, SymbolRef* pSlot);
int ReadFieldValueRecord(ModelFileContext& context, SymbolRef* pSlot);

// Whether a voice item, its offset or its length may name what the reference
// names: a live variable, never a block, a page, a voice sentence, a list, a
// library or a header. Both readers refuse the rest alike (disksym.cpp).
bool VoiceItemMayName(const SymbolRef& ref);
// Whether a name read holds a control character, which no name made in the
// model holds and which a save's line could not keep.
bool HoldsControlCharacter(const char* name);

// The sections before "{VERSION}" that keep what the specified layout does
// not carry: structure types, custom PowerBlocks, DLL prototype text, page
// types and variable values (diskext.cpp). Written first, each only when not
// empty.
int WriteExtensionSections(ModelFileContext& context);
// A tag line met before "{VERSION}": 1 when it began an extension section,
// which has then been read up to its end line; 0 when it is no such tag; or a
// negative code / 9754.
int ReadExtensionSection(ModelFileContext& context, const char* tagLine);
// After the symbol section: page types and variable values read before it
// are applied, and pages without a record get one with their table rebuilt.
int ApplyExtensionsAfterSymbols(ModelFileContext& context);
// After the block section: custom PowerBlock use counts follow the blocks.
int ApplyExtensionsAfterBlocks(ModelFileContext& context);
