// Conversions of blocks and structured values written by older versions, and
// the older definitions of the current block set for servers of 5.06.
#pragma once

#include <qvedit/verifyfield.h>

#include <cstdint>

#include "model/pbdef.h"

class TProgram;
struct PowerBlockData;
struct BlockChange;
struct ConversionRow;
struct TypeChange;
struct TypeRow;

// Flags of a block change.
enum { CHANGE_ASK_CONVERTER = 1, CHANGE_REFUSED = 2 };

// Results of a converter asked first.
enum { CONVERT_GO_ON = 1, CONVERT_REFUSE = 2, CONVERT_KEEP_OLD_TYPE = 3, CONVERT_KEEP_DATA = 4 };

// Row kinds of a block change.
enum {
    ROW_END = 0,
    ROW_COPY = 1,
    ROW_SCALED_COPY = 2,
    ROW_COPY_WHEN_EQUAL = 3,
    ROW_COPY_WHEN_EMPTY = 4,
    ROW_COPY_WHEN_FILLED = 5,
    ROW_SET = 6,
    ROW_SET_WHEN_EQUAL = 7,
    ROW_SET_WHEN_FILLED = 8,
    ROW_SET_WHEN_EMPTY = 9,
};

// Row kinds of a type change.
enum { TYPEROW_END = 0, TYPEROW_COPY = 1, TYPEROW_SCALED_COPY = 2, TYPEROW_SET_BYTES = 3, TYPEROW_SET_TEXT = 4 };
enum { TYPEROW_RIGHT_ALIGN = 1, TYPEROW_VALUE_IS_POINTER = 2 };

// Converters and hooks work for the program being read (they may create
// variables in it), which is passed to them.
typedef int (*BlockConverterFn)(PowerBlockData* pOld, PowerBlockData* pNew, const BlockChange* pEntry,
                                TProgram* pProgram);
typedef void (*ConversionRowHookFn)(PowerBlockData* pOld, PowerBlockData* pNew, const BlockChange* pEntry,
                                    const ConversionRow* pRow, TProgram* pProgram);
typedef void (*TypeChangeHookFn)(const uint8_t* pOld, uint8_t* pNew, const TypeChange* pEntry, TProgram* pProgram);
typedef void (*TypeRowHookFn)(const uint8_t* pOld, uint8_t* pNew, const TypeChange* pEntry, const TypeRow* pRow,
                              TProgram* pProgram);

struct ConversionRow {
    int32_t Kind;
    int32_t Source;      // field index in the old table
    const char* Value;
    int32_t Dest;        // field index in the new block's table
    int32_t Condition;   // field index in the old table
    const char* Compare;
    ConversionRowHookFn Hook;
};

struct BlockChange {
    BlockChange* Next;
    int32_t Type;
    int32_t NewType;
    float Version;         // the last file version whose blocks need this conversion
    uint8_t Flags;         // CHANGE_ASK_CONVERTER, CHANGE_REFUSED
    const VerifyField* OldTable;  // the table the old block was written with; null when not known
    int32_t FieldTableId;
    const ConversionRow* Rows;
    int32_t TableKind;
    const LayoutRun* OldLayout;
    BlockConverterFn Converter;
};

struct TypeRow {
    int32_t Kind;
    int32_t SourceOffset;
    int32_t SourceLength;
    intptr_t Value;  // a number, or the address of bytes or of a text
    int32_t DestOffset;
    int32_t DestLength;
    int32_t Flags;
    TypeRowHookFn Hook;
};

struct TypeChange {
    TypeChange* Next;
    int32_t DataType;
    float Version;
    int32_t Reserved;
    const TypeRow* Rows;
    TypeChangeHookFn Hook;
};

// Given as an entry's old table when the table its blocks were written with
// is not known: such blocks cannot be read field by field and are refused.
extern const VerifyField UnknownOldTable[1];

// Registration: fills the entry and links it into its type's list, ascending
// by version, the last registered first among equal versions. The old table
// is the editor library's table of the id when one is given, else the one
// given, else the type's current table.
void AddBlockChange(BlockChange* pEntry, int type, int newType, float version, int flags, const VerifyField* pOldTable,
                    int fieldTableId, const ConversionRow* pRows, int tableKind, const LayoutRun* pOldLayout,
                    BlockConverterFn converter);
void AddTypeChange(TypeChange* pEntry, int dataType, float version, int reserved, const TypeRow* pRows,
                   TypeChangeHookFn hook);
void AddBlockVariant(BlockVariant* pEntry, int type, float version, uint16_t fieldTableId, const VerifyField* pTable,
                     const ExitTableEntry* pExitTable, const char* dialogName);

// The first entry of the list whose version is not below the given one.
BlockChange* FindBlockChangeFrom(BlockChange* pList, float version);
TypeChange* FindTypeChangeFrom(TypeChange* pList, float version);

// Converts an old block into the new one (zeroed, the old header copied, the
// new type's defaults applied by the caller). 0, or -188 when the block
// cannot be converted: refused by its entry or its converter, or the table
// the old block was written with or the one of its new type is not known.
int ApplyBlockChange(const BlockChange* pEntry, PowerBlockData* pOld, PowerBlockData* pNew,
                     TProgram* pProgram);
// Releases the reference of every slot of the old layout that refers to a symbol.
void ReleaseBlockReferences(const BlockChange* pEntry, PowerBlockData* pOld, TProgram* pProgram);
// Converts an old structured value (oldSize bytes; what lies beyond reads as
// zero) into the new one (the type's current size, newSize bytes). 1.
int ApplyTypeChange(const TypeChange* pEntry, const uint8_t* pOld, int oldSize, uint8_t* pNew, int newSize,
                    TProgram* pProgram);

// The converters and hooks of the registered entries.
int DecideEntryConversion(PowerBlockData* pOld, PowerBlockData* pNew, const BlockChange* pEntry, TProgram* pProgram);
int ConvertSpeedVolumeKeys(PowerBlockData* pOld, PowerBlockData* pNew, const BlockChange* pEntry, TProgram* pProgram);
int ConvertTerminatorKeys(PowerBlockData* pOld, PowerBlockData* pNew, const BlockChange* pEntry, TProgram* pProgram);
void ConvertRecordEditParms(const uint8_t* pOld, uint8_t* pNew, const TypeChange* pEntry, TProgram* pProgram);


// Registers every block change, type change and variant; once, while the
// library starts, after the block types they hang on.
void RegisterBlockChanges();
int RegisteredBlockChangeCount();
int RegisteredTypeChangeCount();
