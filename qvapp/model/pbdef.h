// The block-type table: one entry per block type, its field descriptors, data
// layouts, argument and exit lists and parameter sets, the registration that
// fills it at load and the look-ups over it.
#pragma once

#include <qvedit/verifyfield.h>

#include <cstdint>
#include <memory>

class TProgram;
class TWindow;
class TDialog;
struct PowerBlockData;
struct PowerBlockDef;

enum {
    BLOCK_TYPE_COUNT = 416,
    PARAMETER_SET_COUNT = 70,
    BLOCK_DATA_SIZE = 1020,  // the data area of every block
    FIELD_SLOT_SIZE = 18,    // a reference slot
    GENERATOR_BUFFER_SIZE = 16383,
    CUSTOM_BLOCK_TYPE = -100,  // custom PowerBlock call
    SUPERBLOCK_TYPE = -101,    // SuperBlock call
    EXIT_LIST_END = -101,      // FieldIndex that ends a section of an ExitTable
};

// VerifyField::UIElement, how a field is edited; the form checks take any
// other value as an entry field.
enum { UI_CHECK_BOX = 1, UI_RADIO_GROUP = 2, UI_ENTRY_FIELD = 3, UI_LIST_FIELD = 5 };

// VerifyField::FieldRepresentation, what an entry field takes.
enum {
    REPR_CONSTANT = 1,               // a constant only
    REPR_REFERENCE_OR_TEXT = 2,      // a reference, or free text
    REPR_REFERENCE_OR_CONSTANT = 3,  // a reference or a constant
};

// Property form kinds.
enum {
    FORM_FACTORY = 0,
    FORM_GEN = 1,
    FORM_GEN_PLUS = 2,
    FORM_WHOLE_TAB = 3,
    FORM_GRAY = 4,
};

// One run of a block's stored data area.
struct LayoutRun {
    int16_t Kind;    // 0 ends the list, 1 raw bytes, 2 field slots
    int16_t Offset;  // byte offset in the data area
    int16_t Length;  // bytes (kind 1) or number of 18-byte slots (kind 2)
};

enum { RUN_END = 0, RUN_BYTES = 1, RUN_SLOTS = 2 };

// The six layouts of the catalogue.
extern const LayoutRun LibraryLayout[];
extern const LayoutRun WideLibraryLayout[];
extern const LayoutRun ModelLayout[];
extern const LayoutRun MessageLayout[];
extern const LayoutRun EntryLayout[];
extern const LayoutRun EmptyLayout[];

// One argument or exit of a type's generated routine call.
struct ExitTableEntry {
    int16_t Kind;        // 0 the field's value as it stands; negative: a converted form or a whole statement
    int16_t FieldIndex;  // index into the block's field table; EXIT_LIST_END ends a section
};

// Names offered for a field chosen by name, and the texts generated code uses.
struct ParameterSet {
    const char* const* DisplayNames;  // ended by an empty text
    const char* const* CodeNames;     // entry i corresponds to DisplayNames[i]
};

typedef uint8_t (*GeneratorHookFn)(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockData* pBlock2,
                                   TWindow* pDesigner, char* buffer, int bufferSize, int pass);
typedef TDialog* (*FormFactoryFn)(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
typedef void (*ActionRoutineFn)(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockData* pBlock2,
                                TWindow* pDesigner);
typedef void (*BlockHookFn)(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockData* pBlock2, int what,
                            const char* newName);

// Version-keyed lists hung on an entry; filled by the change tables.
struct BlockChange;

struct BlockVariant {
    BlockVariant* Next;
    int32_t Type;
    float Version;  // the newest server version that needs this definition
    uint16_t FieldTableId;
    const ExitTableEntry* ExitTable;
    const VerifyField* Table;
    const char* DialogName;
};


struct PowerBlockDef {
    int16_t TypeId;                   // repeats the index
    const char* CodeName;             // routine name in generated code; a reserved word
    const char* DisplayName;          // palette, block lists, form caption
    const char* GroupCode;            // palette group code
    const char* BitmapName;           // palette bitmap; null: the group's
    const VerifyField* VerifyTable;   // the field table (for a FieldTableId: what the editor library gave at load)
    uint16_t FieldTableId;            // 0, or the editor library's id of the table
    const LayoutRun* DataLayout;      // how the data area is stored
    const ExitTableEntry* ExitTable;  // arguments then exits of the generated call
    GeneratorHookFn GeneratorHook;
    int16_t FormKind;        // FORM_*
    const char* DialogName;  // template of the property form; empty for none
    FormFactoryFn FormFactory;
    ActionRoutineFn ActionRoutine;
    BlockHookFn BlockHook;
    const char* SuccessLabel;   // null: "Completed*"
    const char* FailureLabel;   // null: "Failed*"
    BlockChange* ChangeList;    // ascending by version
    BlockVariant* VariantList;  // ascending by version
};

extern PowerBlockDef BlockTypeTable[BLOCK_TYPE_COUNT];
extern const char* BlockTypeCodeNames[BLOCK_TYPE_COUNT];
extern const char* BlockTypeDisplayNames[BLOCK_TYPE_COUNT];
extern ParameterSet ParameterSets[PARAMETER_SET_COUNT];

// Registration of one type. Fills the entry and its two name slots and adds
// the code name and its upper-case form to the reserved words; the object
// owns that upper-case copy.
class DefinePB {
public:
    DefinePB(int typeId, const char* codeName, const char* displayName, const char* groupCode,
             const VerifyField* verifyTable, uint16_t fieldTableId, const LayoutRun* dataLayout,
             const ExitTableEntry* exitTable, int formKind, const char* dialogName, const char* bitmapName,
             const char* successLabel, const char* failureLabel);
    DefinePB(const DefinePB&) = delete;
    DefinePB& operator=(const DefinePB&) = delete;

private:
    std::unique_ptr<char[]> m_pUpper;
};

// The upper-case word of a code name: upper case from the first character, or
// from the second when the first is a lower-case "b"; null when memory runs
// out.
std::unique_ptr<char[]> MakeUpperCodeName(const char* codeName);

void AttachBlockTypeHooks(int typeId, GeneratorHookFn generatorHook, FormFactoryFn formFactory,
                          ActionRoutineFn actionRoutine, BlockHookFn blockHook);

// Fills parameter set n with the two lists, or with the editor library's
// lists n and n + 1000 when both are null.
void RegisterTypeParameterSets(int number, const char* const* displayNames, const char* const* codeNames);

// The type's field table: the editor library's for a FieldTableId (asked at
// each use), else the entry's own.
const VerifyField* GetTypeVerifyTable(int typeId);

// Index of the field named exactly so, or -1.
int FindEntryIndex(const VerifyField* table, const char* name);

// Number of descriptors before the end entry.
int CountVerifyFields(const VerifyField* table);

// The n-th exit (from 0) of a table, or null.
const VerifyField* GetExitField(const VerifyField* table, int n);

// A table of fields whose meaning is not known, for blocks of the older types
// whose own table the editor library does not serve: entry fields "Field 1"
// to "Field n" that take any reference or constant, may stay blank and are
// no exits, on consecutive slots from firstSlot. Such a block keeps the values
// it was read with and writes them back unchanged. The table is a block of
// the C heap, as a block's own table is; null for a count out of range or
// without memory.
enum { MAX_GENERIC_FIELDS = 50 };
VerifyField* MakeGenericVerifyTable(int count, int firstSlot);

const char* GetBlockTypeCodeName(int typeId);
const char* GetBlockTypeDisplayName(int typeId);

// The labels of a type's success and failure classes, with their defaults.
const char* GetSuccessLabel(const PowerBlockDef& entry);
const char* GetFailureLabel(const PowerBlockDef& entry);

// The first variant of the list whose version is not below the given one.
BlockVariant* FindBlockVariantFrom(BlockVariant* pList, float version);
// Points the type at the variant's table, list and dialog.
void ApplyBlockVariant(const BlockVariant* pVariant);

// Whether a type is offered on a palette (its group is "Sys", "vB" or "vS").
bool IsPaletteType(int typeId);
