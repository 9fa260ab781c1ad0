// The block section of the program file: one block record line per block,
// then a block-table line per raw run of its data area and a field-value line
// per slot (a constant followed by its constant line); and the reader that
// rebuilds the blocks, converting those of older files to the current
// definitions and giving pages back the exits of their End Blocks.
#include "file/disk.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "catalogue/vertab2.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/palette.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/sscntrl.h"
#include "model/state.h"
#include "model/symtree.h"
#include "record/qvvlsfld.h"
#include "record/qvvlstyp.h"

namespace {

const int IMPORTED_APPLICATION_TYPE = 409;
const int OLD_SPLIT_TYPE = 309;  // its first text-layout files held one value more

enum {
    VALUE_TEXT_SIZE = REF_TEXT_LIMIT + 1,  // every reference text FormatSymbolRef gives
    CONSTANT_TEXT_SIZE = 256,
    DATE_CONSTANT_SIZE = 15,
    MIN_TEXT_CONSTANT = 48,  // a list field's text buffer
};

// Internal result of the block record reader: the line was damaged and the
// user went on, so the rest of the section is passed over.
const int BLOCK_RECORD_SKIP = 3;

enum BlockRecordField {
    BF_NAME,
    BF_FUNC_TYPE,
    BF_PAGE,
    BF_X,
    BF_Y,
    BF_FINISHED,
    BF_SELECTED,
    BF_JUST_GOTOS_LEFT,
    BF_RES3,
    BF_COMMENT,
    BF_NEXT,
    BF_SELECTED_GOTO,
    BF_NUM_GOTOS,
    BF_LINE_MASK,
    BF_COUNT
};

enum FieldValueField { VF_SYMBOL_PTR, VF_STRUCT_MEM_NUM, VF_CONST_PTR, VF_CONST_TYPE, VF_ARRAY_INDEX, VF_TYPE, VF_VALUE,
                       VF_COUNT };

const uint8_t kZeros[CONSTANT_TEXT_SIZE + VALUE_TEXT_SIZE] = {};

// lstrcpynA's copy (at most size - 1 characters, always ended) made here:
// a block's lines ask for a few of them, each a call into another DLL.
void CopyBlockText(char* destination, const char* source, size_t size)
{
    size_t n = 0;
    for (; n + 1 < size && source[n] != '\0'; ++n)
        destination[n] = source[n];
    destination[n] = '\0';
}

void ZeroRecord(AbstrRecord& record)
{
    for (int i = 0; i < record.GetFieldCount(); ++i)
        record.GetField(i)->SetValue(kZeros);
}

void BuildBlockRecord(AbstrRecord& record)
{
    record.Clear();
    record.AddField(std::make_unique<STRING_Field>("Name", BLOCK_NAME_SIZE));
    for (const char* name : {"FuncType", "Page", "X", "Y", "Finished", "Selected", "JustGotosLeft", "Res3"})
        record.AddField(std::make_unique<SHORT_Field>(name));
    // Room for the longest second name a block keeps (86 characters).
    record.AddField(std::make_unique<STRING_Field>("Comment", BLOCK_COMMENT_SIZE));
    for (const char* name : {"Next", "SelectedGoto", "NumGotos", "LineMask"})
        record.AddField(std::make_unique<SHORT_Field>(name));
}

void EnsureFieldValueRecord(ModelFileContext& context)
{
    if (context.fieldValueRecord.GetFieldCount() != VF_COUNT)
        BuildFieldValueRecord(context.fieldValueRecord);
}

int Report(ModelFileContext& context, const std::string& text, int number)
{
    return context.Ask(text.c_str(), static_cast<int16_t>(number)) ? 1 : 0;
}

std::string BlockError(const char* name, bool saving)
{
    return std::string(name) + (saving ? ".  This block has encountered an error.\nContinue Saving?"
                                       : ".  This block has encountered an error.\nContinue Loading?");
}

// Whether the lines written so far have all reached the stream.
bool StreamFailed(ModelFileContext& context) { return !context.stream.Flush(); }

// A FLOAT (4 bytes) or DOUBLE (8 bytes) value that is a number.
bool IsFiniteValue(const void* pValue, bool isFloat)
{
    if (isFloat) {
        float f;
        std::memcpy(&f, pValue, sizeof f);
        return std::isfinite(f);
    }
    double d;
    std::memcpy(&d, pValue, sizeof d);
    return std::isfinite(d);
}

// ---- Writing ----

// Formatted straight from the block, as the block record's fields write it.
int WriteBlockRecord(ModelFileContext& context, PowerBlockData* pBlock)
{
    RecordLine& line = context.blockLine;
    line.Start();
    line.Text(pBlock->Name, BLOCK_NAME_SIZE);
    for (const int value : {static_cast<int>(pBlock->FuncType), static_cast<int>(pBlock->Page),
                            static_cast<int>(pBlock->X), static_cast<int>(pBlock->Y),
                            static_cast<int>(pBlock->Finished), static_cast<int>(pBlock->Selected),
                            static_cast<int>(pBlock->JustGotosLeft), static_cast<int>(pBlock->Res3)})
        line.Number(static_cast<int16_t>(value));
    line.Text(GetBlockComment(pBlock), BLOCK_COMMENT_SIZE);
    line.Number(0);  // Next
    line.Number(static_cast<int16_t>(pBlock->SelectedGoto));
    line.Number(static_cast<int16_t>(pBlock->NumGotos));
    line.Number(static_cast<int16_t>(pBlock->LineMask));
    return line.Write(context.stream) ? 0 : ZEL_E_WRITE_FILE;
}

// Formatted straight from the block's words: no record for a line of them.
int WriteBlockTableRecord(ModelFileContext& context, int count, const uint8_t* values)
{
    int16_t words[BLOCK_DATA_SIZE / 2];
    if (count < 0 || count > BLOCK_DATA_SIZE / 2)
        return ZEL_E_WRITE_FILE;
    std::memcpy(words, values, 2 * static_cast<size_t>(count));
    return context.stream.WriteNumbers(SECTION_BLOCK_TABLE, count, words) ? 0 : ZEL_E_WRITE_FILE;
}

// The kind of field of a constant line of the type, and the bytes of its
// value (0 for a text).
struct ConstantKind {
    int kind;
    size_t size;
};

ConstantKind ConstantKindOf(int type)
{
    switch (type) {
    case TYPE_CHARACTER: return {0, 1};
    case TYPE_SMALLINTEGER:
    case TYPE_BOOLEAN: return {1, 2};
    case TYPE_INTEGER:
    case TYPE_DATENUMBER:
    case TYPE_RES_PERM_LIST: return {2, 4};
    case TYPE_SMALLNUMBER: return {3, 4};
    case TYPE_NUMBER: return {4, 8};
    case TYPE_DATESTRING: return {5, DATE_CONSTANT_SIZE};
    default: return {6, 0};
    }
}

// One record per kind of field serves every constant line of that kind in a
// write or read; each line sets or zeroes its whole value.
AbstrRecord& ConstantRecord(ModelFileContext& context, int kind)
{
    AbstrRecord& record = context.constantRecords[kind];
    if (record.GetFieldCount() == 0) {
        switch (kind) {
        case 0: record.AddField(std::make_unique<UCHAR_Field>("TheField")); break;
        case 1: record.AddField(std::make_unique<SHORT_Field>("TheField")); break;
        case 2: record.AddField(std::make_unique<LONG_Field>("TheField")); break;
        case 3: record.AddField(std::make_unique<FLOAT_Field>("TheField")); break;
        case 4: record.AddField(std::make_unique<DOUBLE_Field>("TheField")); break;
        case 5: record.AddField(std::make_unique<STRING_Field>("TheField", DATE_CONSTANT_SIZE)); break;
        default: record.AddField(std::make_unique<STRING_Field>("TheField", CONSTANT_TEXT_SIZE)); break;
        }
    }
    return record;
}

int WriteConstantLine(ModelFileContext& context, const void* pValue, int type)
{
    const int kind = ConstantKindOf(type).kind;
    AbstrRecord& record = ConstantRecord(context, kind);
    // A number that is none would be written as a text no reader takes:
    // it is reported, and zero stands in its place.
    const uint8_t zero[8] = {};
    if ((kind == 3 || kind == 4) && !IsFiniteValue(pValue, kind == 3)) {
        if (!Report(context, "Illegal number in Block field.\nContinue Saving?", 9))
            return LOAD_STOPPED;
        pValue = zero;
    }
    if (kind == 6) {
        const char* text = static_cast<const char*>(pValue);
        if (std::strlen(text) > CONSTANT_TEXT_SIZE - 1 &&
            !Report(context, "Illegal String in Block field.\nContinue Saving?", 9))
            return LOAD_STOPPED;
        // Cut to what the line holds: the field-value line has announced a
        // constant line, so one must follow for the reader to stay in step.
    }
    record.GetField(0)->SetValue(pValue);
    return record.WriteText(context.stream, SECTION_CONSTANT) ? 0 : ZEL_E_WRITE_FILE;
}

// Slots are written in the order of the run; a slot past the run (a table
// longer than its run) is written empty so that reader and writer agree on
// the line count.
int WriteRunSlot(ModelFileContext& context, PowerBlockData* pBlock, const LayoutRun& run, int k)
{
    SymbolRef empty = {};
    SymbolRef* pSlot = k < run.Length ? SlotAt(pBlock, run.Offset + FIELD_SLOT_SIZE * k) : nullptr;
    return WriteFieldValueRecord(context, pSlot != nullptr ? pSlot : &empty);
}

// pFrom: the live symbol the block was reached from.
int WritePowerBlockRecords(ModelFileContext& context, PowerBlockData* pBlock, const Symbol* pFrom)
{
    TProgram* pProgram = context.pProgram;
    const int type = pBlock->FuncType;
    const LayoutRun* layout = BlockLayout(type);
    pBlock->Selected = 0;
    int result = WriteBlockRecord(context, pBlock);
    if (result != 0)
        return result;
    // The table the block's own copy stands for (a block of an older type
    // keeps a generic one of as many entries as it was read with).
    const VerifyField* table = nullptr;
    if (type >= 0)
        table = pBlock->Tab != nullptr ? pBlock->Tab : GetTypeVerifyTable(type);
    for (const LayoutRun* run = layout; run != nullptr && run->Kind != RUN_END; ++run) {
        if (!RunFits(*run))
            continue;
        if (run->Kind == RUN_BYTES) {
            result = WriteBlockTableRecord(context, run->Length / 2, pBlock->Data + run->Offset);
        } else if (run->Kind == RUN_SLOTS) {
            const int count = type < 0 ? run->Length : CountVerifyFields(table);
            for (int k = 0; k < count && result == 0; ++k)
                result = WriteRunSlot(context, pBlock, *run, k);
        }
        if (result != 0)
            return result;
    }
    // The symbol it was reached from is the one of its name when the names
    // are the same: no look-up for that.
    const Symbol* pSymbol = pFrom;
    if (std::strcmp(pFrom->Name, pBlock->Name) != 0)
        pSymbol = FindTreeNode(pProgram->GetTypeRoot(TYPE_POWERBLOCK), pBlock->Name, pProgram);
    if ((pSymbol == nullptr || pSymbol->Deleted) && !Report(context, BlockError(pBlock->Name, true), 3))
        return LOAD_STOPPED;
    return 0;
}

// ---- Reading ----

// A block-table line in the form the writer gives it, "(" and count numbers
// of at most five digits, each with its separator, then ")": the words as a
// record of short fields reads them. False, with nothing stored, for a line
// of any other form, which the record reads.
bool ReadPlainNumbersLine(const std::string& line, int count, uint8_t* values)
{
    const char* p = line.c_str();
    if (*p++ != '(')
        return false;
    int16_t words[BLOCK_DATA_SIZE / 2];
    if (count < 0 || count > BLOCK_DATA_SIZE / 2)
        return false;
    for (int i = 0; i < count; ++i) {
        const bool negative = *p == '-';
        if (negative)
            ++p;
        int digits = 0;
        int32_t number = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            if (++digits > 5)
                return false;
            number = number * 10 + (*p - '0');
        }
        if (digits == 0 || *p++ != ',')
            return false;
        if (negative)
            number = -number;
        if (number < -32768 || number > 65536)
            number = 0;
        words[i] = static_cast<int16_t>(static_cast<uint16_t>(number));
    }
    if (*p != ')')
        return false;
    std::memcpy(values, words, 2 * static_cast<size_t>(count));
    return true;
}

int ReadBlockTableRecord(ModelFileContext& context, int count, uint8_t* values)
{
    std::string& line = context.line;
    if (!ReadRecordLine(context.stream, line))
        return context.Fail(ReadReason::EndInBlocks, ZEL_E_BAD_FILE);
    std::memset(values, 0, 2 * count);
    if (ReadPlainNumbersLine(line, count, values))
        return 0;
    // One record for each length serves every line of it: a file holds
    // thousands of these lines, of a few lengths, one after another.
    AbstrRecord& record = context.tableRecords[count];
    if (record.GetFieldCount() != count) {
        record.Clear();
        for (int i = 0; i < count; ++i)
            record.AddField(std::make_unique<SHORT_Field>("Afield"));
    }
    const delimiter d = GetDelimiter(SECTION_BLOCK_TABLE);
    const int read =
        record.ParseTextDelimited(line, d.prefix, d.separator, d.suffix, SectionTag(SECTION_BLOCK_TABLE, 1));
    if (read == RECORD_MALFORMED) {
        if (!Report(context, "Invalid Block table encountered.\nContinue Loading?", 12))
            return LOAD_STOPPED;
        return 0;
    }
    if (read == RECORD_READ) {
        for (int i = 0; i < count; ++i)
            std::memcpy(values + 2 * i, record.GetField(i)->Value(), 2);
    }
    return 0;
}

// A member of a built-in structure type that later versions no longer have.
bool IsDroppedMember(int type, const char* member, double version)
{
    if (version < 4.03 && ((type == TYPE_ADDR_PARMS && std::strcmp(member, "PrimaryDN") == 0) ||
                           (type == TYPE_ADDR_FPARM && std::strcmp(member, "AllowFax") == 0)))
        return true;
    return version < 4.08 && type == TYPE_CALL_INFO && std::strcmp(member, "CallID") == 0;
}

Symbol** ReferenceTree(int type, TProgram* pProgram)
{
    if (type >= TYPE_FIRST_USER_STRUCT || (type >= 0 && type < SYMBOL_TREE_COUNT) || type == TYPE_LIBRARY ||
        type == TYPE_HEADER)
        return LocateSymbolTree(type, pProgram);
    return nullptr;
}

// Fills the slot from a reference text. Returns 0 or the stop.
int ReadReference(ModelFileContext& context, SymbolRef* pSlot, const char* text, int type, int lineMember)
{
    TProgram* pProgram = context.pProgram;
    const LayoutSwitches& switches = context.switches;
    bool parseWhole = switches.BlockRev == 1 || std::strchr(text, '[') != nullptr;
    if (!parseWhole) {
        const char* dot = std::strchr(text, '.');
        if (dot != nullptr && std::strchr(dot + 1, '.') != nullptr) {
            parseWhole = true;
        } else {
            // The two parts in buffers of the text's size: a reference of a
            // block slot is read without a heap allocation.
            char name[VALUE_TEXT_SIZE];
            char member[VALUE_TEXT_SIZE];
            const size_t nameLength = dot != nullptr ? static_cast<size_t>(dot - text) : std::strlen(text);
            CopyBlockText(name, text, std::min<size_t>(nameLength + 1, sizeof name));
            CopyBlockText(member, dot != nullptr ? dot + 1 : "", sizeof member);
            if (member[0] != '\0' && IsDroppedMember(type, member, pProgram->m_fFileVersion)) {
                std::memset(pSlot, 0, sizeof *pSlot);
                return 0;
            }
            Symbol** ppTree = ReferenceTree(type, pProgram);
            Symbol* pSymbol = ppTree != nullptr ? FindTreeNode(ppTree, name, pProgram) : nullptr;
            // A tombstone is no target: the whole parse decides then.
            int memberNumber = lineMember;
            if (pSymbol == nullptr || pSymbol->Deleted) {
                parseWhole = true;
            } else if (type >= TYPE_FIRST_USER_STRUCT && member[0] != '\0') {
                parseWhole = true;
                const StructType* pStruct = FindStructTypeById(type, pProgram);
                for (const StructMember* m = pStruct != nullptr ? pStruct->FstMem : nullptr; m != nullptr;
                     m = m->Next) {
                    if (std::strcmp(m->Name, member) == 0) {
                        memberNumber = m->ElemNum;
                        parseWhole = false;
                        break;
                    }
                }
            }
            if (!parseWhole) {
                pSlot->SymbolPtr = HandleOfSymbol(pSymbol, pProgram);
                pSlot->StructMemNum = static_cast<int16_t>(memberNumber);
                if (pSlot->SymbolPtr == 0)
                    return ZEL_E_NO_MEMORY;
                return 0;
            }
        }
    }
    ParseSymbolRef(text, pSlot, AllTypesFilter(), nullptr, pProgram);
    if (pSlot->SymbolPtr == 0 &&
        !Report(context, std::string(text) + "Error reading block field..\nContinue Loading?", 9))
        return LOAD_STOPPED;
    return 0;
}

int ReadConstantLine(ModelFileContext& context, SymbolRef* pSlot, int type)
{
    TProgram* pProgram = context.pProgram;
    const ConstantKind constant = ConstantKindOf(type);
    const int kind = constant.kind;
    size_t size = constant.size;  // the buffer of a number; 0 for a text
    AbstrRecord& record = ConstantRecord(context, kind);
    int read = record.ReadText(context.stream, SECTION_CONSTANT);
    if (read == RECORD_END_OF_STREAM)
        return context.Fail(ReadReason::EndInFieldValues, ZEL_E_BAD_FILE);
    // A number the field cannot hold (a text past a float's range reads as
    // infinity) is no constant of it: it could not be written again.
    if (read == RECORD_READ && (kind == 3 || kind == 4) && !IsFiniteValue(record.GetField(0)->Value(), kind == 3))
        read = RECORD_MALFORMED;
    if (read != RECORD_READ) {
        // An empty line is no constant either.
        if (!Report(context, "Error reading block field.\nContinue Loading?", 9))
            return LOAD_STOPPED;
        if (size == 0) {
            pSlot->ConstType = 0;
            return 0;
        }
        ZeroRecord(record);
    }
    QvCPtr<void> buffer;
    if (size != 0) {
        buffer.reset(ModelCalloc(size, 1));
        if (buffer != nullptr)
            std::memcpy(buffer.get(), record.GetField(0)->Value(), size);
    } else {
        const char* text = record.Text(0);
        size = std::strlen(text) + 1;
        if (type == 0 && size < MIN_TEXT_CONSTANT)
            size = MIN_TEXT_CONSTANT;
        buffer.reset(ModelCalloc(size, 1));
        if (buffer != nullptr)
            std::memcpy(buffer.get(), text, std::strlen(text));
    }
    if (buffer == nullptr || !SetSlotConstant(pSlot, std::move(buffer), type, pProgram))
        return ZEL_E_NO_MEMORY;
    return 0;
}

// Empties every slot of the layout's slot runs: references given back only
// when asked (references read from the file were never counted by reading).
void EmptyLayoutSlots(PowerBlockData* pBlock, const LayoutRun* layout, bool releaseReferences, TProgram* pProgram)
{
    for (const LayoutRun* run = layout; run != nullptr && run->Kind != RUN_END; ++run) {
        if (run->Kind != RUN_SLOTS || !RunFits(*run))
            continue;
        for (int k = 0; k < run->Length; ++k)
            EmptySlot(SlotAt(pBlock, run->Offset + FIELD_SLOT_SIZE * k), releaseReferences, pProgram);
    }
}

// Frees a block that never became its symbol's: its slots, second name,
// own table and memory.
void DiscardBlock(PowerBlockData* pBlock, const LayoutRun* layout, const VerifyField* table, bool releaseReferences,
                  TProgram* pProgram)
{
    if (pBlock == nullptr)
        return;
    if (layout != nullptr)
        EmptyLayoutSlots(pBlock, layout, releaseReferences, pProgram);
    for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i) {
        if (IsSlotField(table[i])) {
            if (SymbolRef* pSlot = FieldSlot(pBlock, table[i]))
                EmptySlot(pSlot, releaseReferences, pProgram);
        }
    }
    FreeBlockComment(pBlock, pProgram);
    FreeOwnVerifyTable(pBlock);
    FreeBlockImage(pBlock, pProgram);
}

int ReadBlockRecord(ModelFileContext& context, PowerBlockData* pHeader)
{
    TProgram* pProgram = context.pProgram;
    // Not cleared first: a line read sets every field, and a line that is
    // not read is not looked at.
    AbstrRecord& record = context.blockRecord;
    const int read = record.ReadText(context.stream, SECTION_POWER_BLOCKS);
    if (read == RECORD_END_OF_STREAM)
        return context.Fail(ReadReason::EndInBlocks, ZEL_E_BAD_FILE);
    if (read == RECORD_END_LINE)
        return 2;
    if (read == RECORD_MALFORMED) {
        if (!Report(context, "Invalid Block encountered.\nContinue Loading?", 8))
            return LOAD_STOPPED;
        return BLOCK_RECORD_SKIP;
    }
    CopyBlockText(pHeader->Name, record.Text(BF_NAME), BLOCK_NAME_SIZE);
    int type = record.Short(BF_FUNC_TYPE);
    pHeader->Page = record.Short(BF_PAGE);
    pHeader->X = record.Short(BF_X);
    pHeader->Y = record.Short(BF_Y);
    pHeader->Finished = record.Short(BF_FINISHED);
    pHeader->Selected = record.Short(BF_SELECTED);
    pHeader->JustGotosLeft = record.Short(BF_JUST_GOTOS_LEFT);
    pHeader->Res3 = record.Short(BF_RES3);
    pHeader->Next = 0;
    pHeader->SelectedGoto = record.Short(BF_SELECTED_GOTO);
    pHeader->NumGotos = record.Short(BF_NUM_GOTOS);
    pHeader->LineMask = static_cast<uint16_t>(record.Short(BF_LINE_MASK));

    // Types were inserted into the catalogue in these versions.
    const double version = pProgram->m_fFileVersion;
    if (version < 4.02 && type > 361)
        type += 11;
    if (version < 4.09 && type > 390)
        type += 1;
    if (version < 5.02 && type > 391)
        type += 1;
    if (!IsKnownType(type)) {
        // No layout says how its lines go on: the rest of the section is
        // passed over as after any damaged block line.
        if (!Report(context, "Invalid Block encountered.\nContinue Loading?", 8))
            return LOAD_STOPPED;
        return BLOCK_RECORD_SKIP;
    }
    pHeader->FuncType = static_cast<int16_t>(type);
    if (pHeader->Name[0] != '\0' && !SetBlockComment(pHeader, record.Text(BF_COMMENT), BLOCK_COMMENT_SIZE, pProgram))
        return ZEL_E_NO_MEMORY;
    return 0;
}

// The lines up to the section's end line.
int SkipToSectionEnd(ModelFileContext& context)
{
    std::string& line = context.line;
    for (;;) {
        if (!ReadRecordLine(context.stream, line))
            return context.Fail(ReadReason::EndInBlocks, ZEL_E_BAD_FILE);
        if (std::strcmp(line.c_str(), SectionTag(SECTION_POWER_BLOCKS, 1)) == 0)
            return 0;
    }
}

bool NextLineIsFieldValue(ModelFileContext& context)
{
    return context.stream.Target() != nullptr && context.stream.Peek() == '<';
}

Symbol* FindPage(const char* name, TProgram* pProgram)
{
    Symbol* pPage = name != nullptr ? FindSymbol(name, TYPE_PAGE, pProgram) : nullptr;
    return pPage != nullptr || name == nullptr ? pPage : FindSymbol(name, TYPE_VERIFY_PAGE, pProgram);
}

// Until a block read stands in the program the reader holds it (the image
// read, and the block converted from it): every path that leaves without
// linking it, by a return or by unwinding, discards what is still held.
struct HeldBlocks {
    PowerBlockData* image;
    PowerBlockData* block;
    const LayoutRun* layout;  // the image's layout, once known
    TProgram* program;

    ~HeldBlocks()
    {
        if (block != nullptr) {
            const VerifyField* table = GetBlockVerifyTable(block->FuncType, block, program);
            DiscardBlock(TakeBlock(), nullptr, table, true, program);
        }
        if (image != nullptr)
            DiscardBlock(TakeImage(), layout, nullptr, false, program);
    }
    PowerBlockData* TakeImage()
    {
        PowerBlockData* p = image;
        image = nullptr;
        return p;
    }
    PowerBlockData* TakeBlock()
    {
        PowerBlockData* p = block;
        block = nullptr;
        return p;
    }
};

// What the text reader does at the steps of placing a block: each problem is
// reported, and the answer continue goes on with the next block.
class TextBlockPlacing : public BlockPlacing {
public:
    TextBlockPlacing(ModelFileContext& context, std::set<Symbol*>& reported)
        : m_context(context), m_reported(reported)
    {
    }
    int NoSymbol(const char* name) override { return Report(m_context, BlockError(name, false), 3) ? 0 : LOAD_STOPPED; }
    int ConversionFailed(PowerBlockData* pBlock, int) override
    {
        return Report(m_context, BlockError(pBlock->Name, false), 3) ? 0 : LOAD_STOPPED;
    }
    // Its symbol is dropped with the others that got no block, without a
    // second report.
    int OutOfPlace(const char* name, const std::string& problem, Symbol* pSymbol) override
    {
        m_reported.insert(pSymbol);
        return Report(m_context, std::string(name) + ".  " + problem + "\nContinue Loading?", 4) ? 0 : LOAD_STOPPED;
    }
    int ChangeTablesFailed(PowerBlockData* pBlock) override
    {
        return Report(m_context, BlockError(pBlock->Name, false), 3) ? 0 : LOAD_STOPPED;
    }

private:
    ModelFileContext& m_context;
    std::set<Symbol*>& m_reported;
};

// `reported`: the block symbols whose block was dropped and reported.
int ReadPowerBlockRecords(ModelFileContext& context, int16_t* pDone, std::set<Symbol*>& reported)
{
    TProgram* pProgram = context.pProgram;
    PowerBlockData* pImage = NewBlockImage(pProgram);
    if (pImage == nullptr)
        return ZEL_E_NO_MEMORY;
    HeldBlocks held{pImage, nullptr, nullptr, pProgram};
    int result = ReadBlockRecord(context, pImage);
    if (result == 2) {
        *pDone = 1;
        return 0;
    }
    if (result == 0 && pImage->Name[0] == '\0')
        result = BLOCK_RECORD_SKIP;
    if (result == BLOCK_RECORD_SKIP) {
        // The lines after a damaged block record belong to no block; the
        // caller expects the line after the section's end.
        *pDone = 1;
        return SkipToSectionEnd(context);
    }
    if (result != 0)
        return result;

    const int type = pImage->FuncType;
    const double version = pProgram->m_fFileVersion;
    const BlockChange* pEntry = nullptr;
    if (static_cast<double>(CURRENT_FORMAT) - version >= 0.001 && type >= 0 &&
        BlockTypeTable[type].ChangeList != nullptr && GetTargetMode() != TARGET_MODE_OLDER)
        pEntry = FindBlockChangeFrom(BlockTypeTable[type].ChangeList, static_cast<float>(version));
    const LayoutRun* layout = pEntry != nullptr ? pEntry->OldLayout : BlockLayout(type);
    const VerifyField* readTable = pEntry != nullptr ? pEntry->OldTable : GetTypeVerifyTable(type);
    held.layout = layout;
    const int blockRev = context.switches.BlockRev;
    // Without the table the block was written with, its values are taken as
    // they stand: every field-value line up to the next other line, or the
    // run's count where the layout gives one value per slot.
    const bool generic = type >= 0 && (readTable == nullptr || readTable == UnknownOldTable);
    int genericCount = -1;
    int genericOffset = 0;

    for (const LayoutRun* run = layout; run != nullptr && run->Kind != RUN_END && result == 0; ++run) {
        if (!RunFits(*run))
            continue;
        if (run->Kind == RUN_BYTES) {
            result = ReadBlockTableRecord(context, run->Length / 2, pImage->Data + run->Offset);
            continue;
        }
        if (run->Kind != RUN_SLOTS)
            continue;
        const bool fixed = blockRev < 2 || type < 0;
        const int count = fixed || generic ? run->Length : CountVerifyFields(readTable);
        int k = 0;
        for (; k < count && result == 0; ++k) {
            if (generic && !fixed && !NextLineIsFieldValue(context))
                break;
            int slot = k;
            if (blockRev == 1 && type == OLD_SPLIT_TYPE) {
                if (k == 4)
                    slot = -1;
                else if (k == 5)
                    slot = 4;
            }
            SymbolRef scratch = {};
            SymbolRef* pSlot = slot >= 0 && slot < run->Length ? SlotAt(pImage, run->Offset + FIELD_SLOT_SIZE * slot)
                                                                : &scratch;
            result = ReadFieldValueRecord(context, pSlot);
            if (pSlot == &scratch)
                EmptySlot(&scratch, false, pProgram);
        }
        if (generic && genericCount < 0) {
            genericCount = k;
            genericOffset = run->Offset;
        }
    }
    if (result != 0)
        return result;

    ReadBlockImage read{held.TakeImage(), pEntry, layout, generic, genericCount, genericOffset};
    TextBlockPlacing placing(context, reported);
    return PlaceReadBlock(context, read, placing);
}

// A page's table is complete only after the whole section: its calls are
// checked against it now.
void CheckSuperBlockCalls(TProgram* pProgram)
{
    ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock == nullptr || pBlock->FuncType != SUPERBLOCK_TYPE)
            return;
        EntryControl control;
        InitEntryControl(&control, pBlock, 0, nullptr, 1, pProgram);
        if (control.table != nullptr)
            ExecuteChangeTables(&control);
        CheckBlockComplete(pBlock, pProgram);
    });
}

// Every slot of the block that a save writes, as the writer goes over them.
template <typename F>
void ForEachWrittenSlot(PowerBlockData* pBlock, F&& visit)
{
    const int type = pBlock->FuncType;
    const VerifyField* table = nullptr;
    if (type >= 0)
        table = pBlock->Tab != nullptr ? pBlock->Tab : GetTypeVerifyTable(type);
    for (const LayoutRun* run = BlockLayout(type); run != nullptr && run->Kind != RUN_END; ++run) {
        if (run->Kind != RUN_SLOTS || !RunFits(*run))
            continue;
        const int count = type < 0 ? run->Length : CountVerifyFields(table);
        for (int k = 0; k < count && k < run->Length; ++k)
            visit(SlotAt(pBlock, run->Offset + FIELD_SLOT_SIZE * k));
    }
}

// Block symbols whose block never arrived cannot stay live: every walk of the
// block tree expects a block behind a live symbol. Every slot that still
// names a dropped symbol is cleared, whatever table governs it, so that a
// save writes no name that the next read would not find.
int DropBlocklessSymbols(ModelFileContext& context, const std::set<Symbol*>& reported)
{
    TProgram* pProgram = context.pProgram;
    std::vector<Symbol*> dropped;
    Symbol* root = *pProgram->GetTypeRoot(TYPE_POWERBLOCK);
    ForEachSymbolNode(root, [&](Symbol* p) {
        if (!p->Deleted && p->Variable == nullptr) {
            p->Deleted = 1;
            dropped.push_back(p);
        }
    });
    if (dropped.empty())
        return 0;
    int cleared = 0;
    ForEachSymbolNode(root, [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock == nullptr)
            return;
        const int before = cleared;
        ForEachWrittenSlot(pBlock, [&](SymbolRef* pSlot) {
            const Symbol* pTo = SlotSymbol(pSlot);
            if (pTo != nullptr && pTo->Deleted) {
                EmptySlot(pSlot, true, pProgram);
                ++cleared;
            }
        });
        // Whether its entries are complete is a matter of what it holds now:
        // the next read would find it so.
        if (cleared != before)
            CheckBlockComplete(pBlock, pProgram);
    });
    for (Symbol* p : dropped) {
        if (reported.count(p) == 0 && !Report(context, BlockError(p->Name, false), 3))
            return LOAD_STOPPED;
    }
    if (cleared != 0) {
        const std::string text = std::to_string(cleared) +
                                 (cleared == 1 ? " reference to a PowerBlock that could not be read was cleared."
                                               : " references to PowerBlocks that could not be read were cleared.") +
                                 "\nContinue Loading?";
        if (!Report(context, text, 5))
            return LOAD_STOPPED;
    }
    return 0;
}

}  // namespace

const LayoutRun kSuperBlockLayout[] = {
    {RUN_BYTES, 0, 80}, {RUN_SLOTS, 80, SUPERBLOCK_FILE_SLOTS}, {RUN_BYTES, 980, 40}, {RUN_END, 0, 0}};
const LayoutRun kCustomCallLayout[] = {{RUN_BYTES, 0, 24}, {RUN_SLOTS, 24, 25}, {RUN_BYTES, 474, 12}, {RUN_END, 0, 0}};

const LayoutRun* BlockLayout(int type)
{
    if (type == SUPERBLOCK_TYPE)
        return kSuperBlockLayout;
    if (type == CUSTOM_BLOCK_TYPE)
        return kCustomCallLayout;
    if (type < 0 || type >= BLOCK_TYPE_COUNT)
        return nullptr;
    return BlockTypeTable[type].DataLayout;
}

bool IsKnownType(int type)
{
    return type == SUPERBLOCK_TYPE || type == CUSTOM_BLOCK_TYPE || (type >= 0 && type < BLOCK_TYPE_COUNT);
}

// A run that lies inside the data area; runs are static data, but a bad one
// must not lead outside the block.
bool RunFits(const LayoutRun& run)
{
    if (run.Offset < 0 || run.Length < 0)
        return false;
    if (run.Kind == RUN_BYTES)
        return run.Offset + run.Length <= BLOCK_DATA_SIZE;
    if (run.Kind == RUN_SLOTS)
        return run.Offset + FIELD_SLOT_SIZE * run.Length <= BLOCK_DATA_SIZE;
    return true;
}

namespace {

// Two exit names alike as a page's table keeps them (cut to its entries'
// width), so that no two entries of a table end up the same.
bool SameEntryName(const char* a, const char* b)
{
    char x[sizeof(VerifyField::Name)];
    char y[sizeof(VerifyField::Name)];
    lstrcpynA(x, a, sizeof x);
    lstrcpynA(y, b, sizeof y);
    return PlainNameCompare(x, y) == 0;
}

bool Holds(const std::vector<std::string>& names, const char* name)
{
    for (const std::string& held : names) {
        if (SameEntryName(held.c_str(), name))
            return true;
    }
    return false;
}

// The exit of the page's table that the name stands for, or null.
const VerifyField* TableExit(const Symbol* pPage, const char* name)
{
    const VerifyField* table = GetPageTable(pPage);
    for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i) {
        if (table[i].GotoStrs != nullptr && SameEntryName(table[i].Name, name))
            return &table[i];
    }
    return nullptr;
}

}  // namespace

std::string BlockPlaceProblem(ModelFileContext& context, const PowerBlockData* pBlock, Symbol** ppPage)
{
    TProgram* pProgram = context.pProgram;
    char page[SYMBOL_NAME_SIZE];
    const bool onPage = PagePartOfName(pBlock->Name, page) != nullptr;
    Symbol* pPage = onPage ? FindPage(page, pProgram) : nullptr;
    if (ppPage != nullptr)
        *ppPage = pPage;
    if (onPage && pPage == nullptr)
        return "Its page is not in the file.";
    const char* second = GetBlockComment(pBlock);
    if (pBlock->FuncType == IMPORTED_APPLICATION_TYPE && FindPage(second, pProgram) == nullptr)
        return "The application it imports is not in the file.";
    if (pBlock->FuncType != END_BLOCK_TYPE)
        return "";
    if (pPage == nullptr)
        return GetModelMessage(ZEL_E_EXIT_ON_MAIN);
    if (second == nullptr || second[0] == '\0')
        return "Its exit has no name.";
    if (HoldsControlCharacter(second))
        return "Its exit's name holds a control character.";
    // An exit the file's table holds already (the binary layout stores each
    // page's table with its exits) is the one this End Block stands for,
    // once: a second End Block of it would be a second exit of one name.
    const auto claimed = context.claimedExits.find(pPage);
    const bool claimedBefore = claimed != context.claimedExits.end() && Holds(claimed->second, second);
    const auto pending = context.endBlockExits.find(pPage);
    const bool pendingBefore = pending != context.endBlockExits.end() && Holds(pending->second, second);
    if (claimedBefore || pendingBefore)
        return GetModelMessage(ZEL_E_GOTO_EXISTS);
    if (TableExit(pPage, second) != nullptr)
        return "";
    // A new exit within the bounds of a new End Block: three exits on a
    // Verification Block page, and forty slots of a call for parameters and
    // exits together. The exits of the End Blocks read before it join the
    // table after the section.
    int exits = 0, entries = 0;
    const VerifyField* table = GetPageTable(pPage);
    for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i, ++entries) {
        if (table[i].GotoStrs != nullptr)
            ++exits;
    }
    if (pending != context.endBlockExits.end()) {
        entries += static_cast<int>(pending->second.size());
        exits += static_cast<int>(pending->second.size());
    }
    if (pPage->Type == TYPE_VERIFY_PAGE && exits >= 3)
        return GetModelMessage(ZEL_E_VERIFY_EXITS);
    if (entries >= SUPERBLOCK_FILE_SLOTS)
        return GetModelMessage(ZEL_E_TOO_MANY_EXITS);
    return "";
}

int AddEndBlockExit(ModelFileContext& context, PowerBlockData* pBlock, Symbol* pPage)
{
    TProgram* pProgram = context.pProgram;
    const char* exitName = GetBlockComment(pBlock);
    if (exitName == nullptr || exitName[0] == '\0' || pPage == nullptr)
        return 0;
    if (TableExit(pPage, exitName) != nullptr) {
        context.claimedExits[pPage].push_back(exitName);
        return 0;
    }
    if (GetPageTable(pPage) == nullptr && !CreatePageRecord(pPage, PAGE_ORDINARY, pProgram))
        return ZEL_E_NO_MEMORY;
    context.endBlockExits[pPage].push_back(exitName);
    return 0;
}

int AddEndBlockExits(ModelFileContext& context)
{
    int result = 0;
    for (const auto& page : context.endBlockExits) {
        std::vector<PageEntryToAdd> exits;
        for (const std::string& name : page.second)
            exits.push_back({name.c_str(), -1, 0});
        PageParmEdit edit;
        InitPageParmEdit(&edit, page.first);
        result = AddPageEntries(&edit, exits, context.pProgram);
        if (result != 0)
            break;
    }
    context.endBlockExits.clear();
    context.claimedExits.clear();
    return result;
}

int PlaceReadBlock(ModelFileContext& context, ReadBlockImage& read, BlockPlacing& placing)
{
    TProgram* pProgram = context.pProgram;
    HeldBlocks held{read.image, nullptr, read.layout, pProgram};
    read.image = nullptr;
    PowerBlockData* pImage = held.image;
    const int type = pImage->FuncType;
    const BlockChange* pEntry = read.entry;

    Symbol* pSymbol = FindSymbol(pImage->Name, TYPE_POWERBLOCK, pProgram);
    if (pSymbol == nullptr || pSymbol->Variable != nullptr) {
        // The block is dropped; the references its values held were counted
        // by the symbol records and go with it.
        const std::string name = pImage->Name;
        DiscardBlock(held.TakeImage(), read.layout, nullptr, true, pProgram);
        return placing.NoSymbol(name.c_str());
    }

    PowerBlockData* pBlock = pImage;
    if (pEntry == nullptr) {
        pBlock->Tab = nullptr;
        if (read.generic && GetTypeVerifyTable(type) == nullptr) {
            pBlock->Tab = MakeGenericVerifyTable(std::min(std::max(read.genericCount, 0), int{MAX_GENERIC_FIELDS}),
                                                 read.genericOffset);
            if (pBlock->Tab == nullptr)
                return ZEL_E_NO_MEMORY;
        }
        // Values read into slots its table does not name (older files give
        // every slot of a run) would outlive the block.
        if (type >= 0)
            EmptySlotsOutsideTable(pBlock, read.layout,
                                   pBlock->Tab != nullptr ? pBlock->Tab : GetTypeVerifyTable(type), pProgram);
    } else {
        // The header is kept; the values go over into the new type's
        // defaults.
        pBlock = NewBlockImage(pProgram);
        held.block = pBlock;
        if (pBlock == nullptr)
            return ZEL_E_NO_MEMORY;
        std::memcpy(pBlock, pImage, BLOCK_HEADER_SIZE);
        pImage->Comment = 0;  // the new block owns the second name now
        pBlock->FuncType = static_cast<int16_t>(pEntry->NewType);
        EntryControl control;
        InitEntryControl(&control, pBlock, 0, nullptr, 0, pProgram);
        int converted;
        if (control.table == nullptr) {
            // No table to convert into: refused like any conversion that
            // cannot be made.
            ReleaseBlockReferences(pEntry, pImage, pProgram);
            converted = ZEL_E_CANNOT_CONVERT;
        } else if (!ApplyFieldDefaults(&control)) {
            converted = ZEL_E_NO_MEMORY;
        } else {
            converted = ApplyBlockChange(pEntry, pImage, pBlock, pProgram);
        }
        // What the conversion left in the old image is its own.
        DiscardBlock(held.TakeImage(), read.layout, nullptr, false, pProgram);
        if (converted == ZEL_E_NO_MEMORY)
            return ZEL_E_NO_MEMORY;
        if (converted != 0) {
            const int answer = placing.ConversionFailed(pBlock, converted);
            if (answer != 0)
                return answer;
        }
    }

    // A block that could not stand where it is goes with its references, as
    // the values of a damaged block do.
    Symbol* pPage = nullptr;
    const std::string problem = BlockPlaceProblem(context, pBlock, &pPage);
    if (!problem.empty()) {
        const std::string name = pBlock->Name;
        if (pBlock == pImage) {
            DiscardBlock(held.TakeImage(), read.layout, nullptr, true, pProgram);
        } else {
            const VerifyField* table = GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
            DiscardBlock(held.TakeBlock(), nullptr, table, true, pProgram);
        }
        return placing.OutOfPlace(name.c_str(), problem, pSymbol);
    }

    // The block stands in the program now: the program frees it.
    held.TakeImage();
    held.TakeBlock();
    pSymbol->Variable = pBlock;
    ++pProgram->m_nBlockCount;
    NoteWaitingGotos(pBlock, pProgram);
    if (pBlock->FuncType == END_BLOCK_TYPE) {
        const int result = AddEndBlockExit(context, pBlock, pPage);
        if (result != 0)
            return result;
    }
    const int placed = placing.Placed(pBlock);
    if (placed != 0)
        return placed;

    EntryControl control;
    InitEntryControl(&control, pBlock, 0, nullptr, 1, pProgram);
    if (control.table != nullptr && !ExecuteChangeTables(&control))
        return placing.ChangeTablesFailed(pBlock);
    return 0;
}

void EmptySlotsOutsideTable(PowerBlockData* pBlock, const LayoutRun* layout, const VerifyField* table,
                            TProgram* pProgram)
{
    // One bit for each offset of the data area, without a heap allocation
    // for each block read: an offset outside it names no slot of a run that
    // fits.
    uint64_t named[(BLOCK_DATA_SIZE + 63) / 64] = {};
    for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i) {
        const int offset = table[i].FieldOffset;
        if (IsSlotField(table[i]) && offset >= 0 && offset < BLOCK_DATA_SIZE)
            named[offset / 64] |= uint64_t{1} << (offset % 64);
    }
    for (const LayoutRun* run = layout; run != nullptr && run->Kind != RUN_END; ++run) {
        if (run->Kind != RUN_SLOTS || !RunFits(*run))
            continue;
        for (int k = 0; k < run->Length; ++k) {
            const int offset = run->Offset + FIELD_SLOT_SIZE * k;
            if ((named[offset / 64] >> (offset % 64) & 1) != 0)
                continue;
            // A slot of nothing but zeros (most of them: the image was
            // zero-filled) is empty already: its 18 bytes are looked at as
            // two words and a half word.
            SymbolRef* pSlot = SlotAt(pBlock, offset);
            static_assert(sizeof *pSlot == 2 * sizeof(uint64_t) + sizeof(uint16_t), "a slot is 18 bytes");
            uint64_t words[2];
            uint16_t tail;
            std::memcpy(words, pSlot, sizeof words);
            std::memcpy(&tail, reinterpret_cast<const char*>(pSlot) + sizeof words, sizeof tail);
            if ((words[0] | words[1] | tail) != 0)
                EmptySlot(pSlot, false, pProgram);
        }
    }
}

void BuildFieldValueRecord(AbstrRecord& record)
{
    record.Clear();
    for (const char* name : {"SymbolPtr", "StructMemNum", "ConstPtr", "ConstType", "ArrayIndex", "Struct2MemNum"})
        record.AddField(std::make_unique<SHORT_Field>(name));
    // Room for every reference text the value syntax forms.
    record.AddField(std::make_unique<STRING_Field>("Value", VALUE_TEXT_SIZE));
}

// The field-value line of an empty slot, the commonest line of a file.
const char EMPTY_SLOT_LINE[] = "<2,0,0,0,0,0,,>";

int WriteFieldValueRecord(ModelFileContext& context, SymbolRef* pSlot)
{
    TProgram* pProgram = context.pProgram;
    if (pSlot->SymbolPtr == 0 && pSlot->ConstPtr == 0 && pSlot->StructMemNum == 0 && pSlot->ConstType == 0)
        return WriteRecordLine(context.stream, EMPTY_SLOT_LINE) ? 0 : ZEL_E_WRITE_FILE;
    char text[VALUE_TEXT_SIZE] = "";
    Symbol* pSymbol = nullptr;
    if (pSlot->SymbolPtr != 0) {
        // A symbol that is gone clears the reference here.
        FormatSymbolRef(text, sizeof text, pSlot, pProgram);
        pSymbol = SlotSymbol(pSlot);
    }
    // The line of the field-value record's fields, formatted straight from
    // the slot.
    RecordLine& line = context.slotLine;
    line.Start();
    if (pSymbol != nullptr) {
        // The index flag goes with the index's text only: a reader takes
        // the index from the text.
        const int indexed = std::strchr(text, '[') != nullptr ? 1 : 0;
        for (const int value : {1, static_cast<int>(pSlot->StructMemNum), 0, static_cast<int>(pSlot->ConstType),
                                indexed, static_cast<int>(pSymbol->Type)})
            line.Number(static_cast<int16_t>(value));
        line.Text(text, VALUE_TEXT_SIZE);
        return line.Write(context.stream) ? 0 : ZEL_E_WRITE_FILE;
    }
    const void* pConst = SlotConstant(pSlot);
    for (const int value : {2, static_cast<int>(pSlot->StructMemNum), pConst != nullptr ? 1 : 0,
                            static_cast<int>(pSlot->ConstType), 0, 0})
        line.Number(static_cast<int16_t>(value));
    line.Text("", VALUE_TEXT_SIZE);
    if (!line.Write(context.stream))
        return ZEL_E_WRITE_FILE;
    return pConst != nullptr ? WriteConstantLine(context, pConst, pSlot->ConstType) : 0;
}

int ReadFieldValueRecord(ModelFileContext& context, SymbolRef* pSlot)
{
    EnsureFieldValueRecord(context);
    AbstrRecord& r = context.fieldValueRecord;
    std::memset(pSlot, 0, sizeof *pSlot);
    std::string& line = context.line;
    if (!ReadRecordLine(context.stream, line))
        return context.Fail(ReadReason::EndInFieldValues, ZEL_E_BAD_FILE);
    // An empty slot's line leaves the slot empty: it is not parsed.
    if (line == EMPTY_SLOT_LINE)
        return 0;
    // As the block line: every field is set by a line read.
    const delimiter d = GetDelimiter(SECTION_SYMBOL_POINTERS);
    const int read =
        r.ParseTextDelimited(line, d.prefix, d.separator, d.suffix, SectionTag(SECTION_SYMBOL_POINTERS, 1));
    if (read == RECORD_END_OF_STREAM)
        return context.Fail(ReadReason::EndInFieldValues, ZEL_E_BAD_FILE);
    if (read != RECORD_READ)
        return Report(context, "Error reading block field.\nContinue Loading?", 7) ? 0 : LOAD_STOPPED;
    pSlot->StructMemNum = r.Short(VF_STRUCT_MEM_NUM);
    pSlot->ConstType = r.Short(VF_CONST_TYPE);
    if (r.Short(VF_SYMBOL_PTR) == 1) {
        char text[VALUE_TEXT_SIZE];
        CopyBlockText(text, r.Text(VF_VALUE), sizeof text);
        return ReadReference(context, pSlot, text, r.Short(VF_TYPE), pSlot->StructMemNum);
    }
    if (r.Short(VF_CONST_PTR) != 0)
        return ReadConstantLine(context, pSlot, pSlot->ConstType);
    return 0;
}

int WritePowerBlocksSection(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    if (pProgram == nullptr || context.stream.Target() == nullptr)
        return ZEL_E_WRITE_FILE;
    TProgram::DisableSymbolPageCheck noPageCheck(pProgram);
    EnsureFieldValueRecord(context);
    WriteSectionTag(context.stream, SECTION_POWER_BLOCKS, 0);
    BuildBlockRecord(context.blockRecord);
    int result = 0;
    // By name, as the symbols are: the order of the content alone.
    ForEachSymbolInNameOrder(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (result == 0 && pBlock != nullptr)
            result = WritePowerBlockRecords(context, pBlock, p);
    });
    context.blockRecord.Clear();
    if (result != 0)
        return result;
    WriteSectionTag(context.stream, SECTION_POWER_BLOCKS, 1);
    return StreamFailed(context) ? ZEL_E_WRITE_FILE : 0;
}

int ReadPowerBlocksSection(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    if (pProgram == nullptr)
        return context.Fail(ReadReason::NoProgram, READ_NO_PROGRAM);
    if (context.stream.Target() == nullptr)
        return context.Fail(ReadReason::NoFile, ZEL_E_BAD_FILE);
    TProgram::DisableSymbolPageCheck noPageCheck(pProgram);
    EnsureFieldValueRecord(context);
    if (!ReadRecordLine(context.stream, context.line))  // "{PowerBlocks}"
        return context.Fail(ReadReason::EndInBlocks, ZEL_E_BAD_FILE);
    BuildBlockRecord(context.blockRecord);
    int16_t done = 0;
    int result = 0;
    std::set<Symbol*> reported;
    while (done == 0 && result == 0)
        result = ReadPowerBlockRecords(context, &done, reported);
    context.blockRecord.Clear();
    if (result == 0)
        result = AddEndBlockExits(context);
    if (result != 0)
        return result;
    CheckSuperBlockCalls(pProgram);
    return DropBlocklessSymbols(context, reported);
}
