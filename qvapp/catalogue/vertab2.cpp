// Conversions of older blocks and structured values, and the 5.06 variants of
// the current block set: the engine, the converters and the registered data.
#include "catalogue/vertab2.h"

#include <qvedit/qvedit.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue/pbnewtbl.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/sscntrl.h"
#include "model/state.h"

namespace {


// Brings blocks and structured values of older file versions into the current layout, driven by
// tables of rows. The Add functions fill entries and link them to the block or data type they
// serve, ascending by version, and the Find functions walk such a list for a file's version.
// ApplyBlockChange reads the old block through its old field table and writes the new one through
// the current table, with a converter asked before or after the rows. ApplyTypeChange works on raw
// bytes and offsets instead of fields. Symbol references are counted, so each way out of
// ApplyBlockChange either moves the slots to the new block or releases the old ones.
bool IsFilled(const char* text)
{
    // A constant's text starts with an apostrophe, so a lone one is a constant with nothing in it
    // and counts as empty, as "" does; "'0" is filled.
    return text[0] != '\0' && std::strcmp(text, "'") != 0;
}

std::string FieldText(EntryControl* pControl, int i)
{
    // The extra byte is for the terminator. Returning a std::string lets the rows compare texts
    // with == by content, not by address.
    char text[REF_TEXT_LIMIT + 1];
    GetEntryText(pControl, i, text, sizeof text);
    return text;
}

// A constant's number multiplied by the row's factor, as the constant's text.
std::string Scaled(EntryControl* pOld, int source, const char* factor)
{
    std::string text = FieldText(pOld, source);
    SymbolRef* pSlot = static_cast<SymbolRef*>(GetEntryValue(pOld, source, nullptr));
    // Only a constant can be multiplied. A slot that refers to a symbol, a slot without a
    // constant, a field that is no slot, or a text without the leading apostrophe comes back
    // exactly as it was read.
    if (pSlot == nullptr || factor == nullptr || pSlot->SymbolPtr != 0 || pSlot->ConstPtr == 0 || text.empty() ||
        text[0] != '\'' || !IsSlotField(pOld->table[source]))
        return text;
    char buffer[64];
    switch (pSlot->ConstType) {
        case TYPE_CHARACTER:
        case TYPE_SMALLINTEGER:
        case TYPE_INTEGER:
            // The number starts after the apostrophe: "'12" with the factor "10" gives "'120".
            // atol stops at the first character that is no digit, so a row for a whole-number
            // field needs a whole factor.
            std::snprintf(buffer, sizeof buffer, "'%ld", std::atol(text.c_str() + 1) * std::atol(factor));
            return buffer;
        case TYPE_SMALLNUMBER:
        case TYPE_NUMBER:
            // Fifteen digits are what a double keeps reliably in decimal, and %g drops trailing
            // zeros: "'2.5" with the factor "4" gives "'10".
            std::snprintf(buffer, sizeof buffer, "'%.15g", std::atof(text.c_str() + 1) * std::atof(factor));
            return buffer;
        default:
            return text;
    }
}

// Carries out one row. Fields move as texts, not as bytes, so a field may have another offset or
// type in the new table. When the row's condition does not hold, Dest keeps what the new block had
// there, normally the default of its type.
void ApplyRow(const ConversionRow& row, EntryControl* pOld, EntryControl* pNew)
{
    switch (row.Kind) {
        case ROW_COPY:
            SetEntryText(pNew, row.Dest, FieldText(pOld, row.Source).c_str());
            break;
        case ROW_SCALED_COPY:
            SetEntryText(pNew, row.Dest, Scaled(pOld, row.Source, row.Value).c_str());
            break;
        case ROW_COPY_WHEN_EQUAL:
            // The whole text must match, case included; for a constant that means Compare has to
            // carry the apostrophe too.
            if (row.Compare != nullptr && FieldText(pOld, row.Condition) == row.Compare)
                SetEntryText(pNew, row.Dest, FieldText(pOld, row.Source).c_str());
            break;
        case ROW_COPY_WHEN_EMPTY: {
            // This kind tests Source itself and ignores Condition. What it writes is therefore ""
            // or "'", so its effect is to clear a default of the new type where the old field was
            // empty.
            const std::string text = FieldText(pOld, row.Source);
            if (!IsFilled(text.c_str()))
                SetEntryText(pNew, row.Dest, text.c_str());
            break;
        }
        case ROW_COPY_WHEN_FILLED:
            if (IsFilled(FieldText(pOld, row.Condition).c_str()))
                SetEntryText(pNew, row.Dest, FieldText(pOld, row.Source).c_str());
            break;
        case ROW_SET:
            // A row without a Value changes nothing; to clear a field, a row gives an empty text
            // instead.
            if (row.Value != nullptr)
                SetEntryText(pNew, row.Dest, row.Value);
            break;
        case ROW_SET_WHEN_EQUAL:
            if (row.Value != nullptr && row.Compare != nullptr && FieldText(pOld, row.Condition) == row.Compare)
                SetEntryText(pNew, row.Dest, row.Value);
            break;
        case ROW_SET_WHEN_FILLED:
            if (row.Value != nullptr && IsFilled(FieldText(pOld, row.Condition).c_str()))
                SetEntryText(pNew, row.Dest, row.Value);
            break;
        case ROW_SET_WHEN_EMPTY:
            if (row.Value != nullptr && !IsFilled(FieldText(pOld, row.Condition).c_str()))
                SetEntryText(pNew, row.Dest, row.Value);
            break;
    }
}

// The old block's data becomes the new block's: what the new type's defaults
// had stored is given back first, and the old block owns nothing afterwards.
void MoveData(PowerBlockData* pOld, PowerBlockData* pNew, TProgram* pProgram)
{
    const VerifyField* table = GetBlockVerifyTable(pNew->FuncType, pNew, pProgram);
    for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i) {
        if (IsSlotField(table[i])) {
            // This has to come before the copy below: once the data is overwritten, the references
            // and constants of the defaults could no longer be found and given back.
            if (SymbolRef* pSlot = FieldSlot(pNew, table[i]))
                EmptySlot(pSlot, true, pProgram);
        }
    }
    // The references move without being counted again, since each slot still exists once. Zeroing
    // the old data keeps a later release of the old block from giving the same references back a
    // second time.
    std::memcpy(pNew->Data, pOld->Data, sizeof pNew->Data);
    std::memset(pOld->Data, 0, sizeof pOld->Data);
    NoteWaitingGotos(pNew, pProgram);
}

}  // namespace

// ApplyBlockChange recognises this table by its address. Its one zeroed entry has an empty Name,
// which is also the end mark of a table, so a walk over it stops at once.
const VerifyField UnknownOldTable[1] = {};

// The entry is linked, not copied, so the caller's storage must live as long as the type's list,
// and one entry can hang in one list only.
void AddBlockChange(BlockChange* pEntry, int type, int newType, float version, int flags, const VerifyField* pOldTable,
                    int fieldTableId, const ConversionRow* pRows, int tableKind, const LayoutRun* pOldLayout,
                    BlockConverterFn converter)
{
    pEntry->Type = type;
    pEntry->NewType = newType != 0 ? newType : type;
    pEntry->Version = version;
    pEntry->Flags = static_cast<uint8_t>(flags);
    pEntry->FieldTableId = fieldTableId;
    if (fieldTableId != 0)
        pOldTable = static_cast<const VerifyField*>(AssignPtrsInDLL1(static_cast<uint16_t>(fieldTableId), nullptr));
    else if (pOldTable == nullptr)
        pOldTable = GetTypeVerifyTable(type);
    pEntry->OldTable = pOldTable;
    pEntry->Rows = pRows;
    pEntry->TableKind = tableKind;
    pEntry->OldLayout = pOldLayout;
    pEntry->Converter = converter;
    pEntry->Next = nullptr;
    // For a type outside the table the entry is filled but linked nowhere, so no lookup meets it.
    if (type < 0 || type >= BLOCK_TYPE_COUNT)
        return;
    // pp points at the link to be changed, so an entry that goes first needs no case of its own.
    // With 1.0 and 3.0 in the list, a second 3.0 passes only 1.0 and is put before the older 3.0.
    BlockChange** pp = &BlockTypeTable[type].ChangeList;
    while (*pp != nullptr && (*pp)->Version < version)
        pp = &(*pp)->Next;
    pEntry->Next = *pp;
    *pp = pEntry;
}

void AddTypeChange(TypeChange* pEntry, int dataType, float version, int reserved, const TypeRow* pRows,
                   TypeChangeHookFn hook)
{
    pEntry->DataType = dataType;
    pEntry->Version = version;
    pEntry->Reserved = reserved;
    pEntry->Rows = pRows;
    pEntry->Hook = hook;
    pEntry->Next = nullptr;
    DataTypeSlot* pSlot = GetDataTypeSlot(dataType);
    // Without a slot for the data type there is no list to join: the entry is filled and stays
    // unlinked.
    if (pSlot == nullptr)
        return;
    TypeChange** pp = &pSlot->Changes;
    while (*pp != nullptr && (*pp)->Version < version)
        pp = &(*pp)->Next;
    pEntry->Next = *pp;
    *pp = pEntry;
}

// Unlike AddBlockChange, this stores the table id and the table as given and loads nothing for the
// id.
void AddBlockVariant(BlockVariant* pEntry, int type, float version, uint16_t fieldTableId, const VerifyField* pTable,
                     const ExitTableEntry* pExitTable, const char* dialogName)
{
    pEntry->Type = type;
    pEntry->Version = version;
    pEntry->FieldTableId = fieldTableId;
    pEntry->Table = pTable;
    pEntry->ExitTable = pExitTable;
    pEntry->DialogName = dialogName;
    pEntry->Next = nullptr;
    if (type < 0 || type >= BLOCK_TYPE_COUNT)
        return;
    BlockVariant** pp = &BlockTypeTable[type].VariantList;
    while (*pp != nullptr && (*pp)->Version < version)
        pp = &(*pp)->Next;
    pEntry->Next = *pp;
    *pp = pEntry;
}

// Relies on the ascending order kept by AddBlockChange. With entries for 2.0 and 4.0, a block of
// 2.0 gets the first, one of 3.0 the second, and one of 5.0 gets null, since no entry reaches that
// far.
BlockChange* FindBlockChangeFrom(BlockChange* pList, float version)
{
    while (pList != nullptr && pList->Version < version)
        pList = pList->Next;
    return pList;
}

// Null comes back both for an empty list and for a version above that of its last entry.
TypeChange* FindTypeChangeFrom(TypeChange* pList, float version)
{
    while (pList != nullptr && pList->Version < version)
        pList = pList->Next;
    return pList;
}

int ApplyBlockChange(const BlockChange* pEntry, PowerBlockData* pOld, PowerBlockData* pNew, TProgram* pProgram)
{
    // Set before newControl is made: that control is given no table, so its table has to come from
    // the block's type.
    pNew->FuncType = static_cast<int16_t>(pEntry->NewType);
    EntryControl oldControl;
    EntryControl newControl;
    InitEntryControl(&oldControl, pOld, 0, pEntry->OldTable, 1, pProgram);
    InitEntryControl(&newControl, pNew, 0, nullptr, 1, pProgram);
    const bool tablesKnown = pEntry->OldTable != nullptr && pEntry->OldTable != UnknownOldTable &&
                             newControl.table != nullptr;
    if ((pEntry->Flags & CHANGE_REFUSED) != 0 || !tablesKnown) {
        // A refused block still holds counted references; without this its symbols would stay in
        // use on behalf of a block that was not converted.
        ReleaseBlockReferences(pEntry, pOld, pProgram);
        return ZEL_E_CANNOT_CONVERT;
    }
    // With CHANGE_ASK_CONVERTER the converter decides before a row has run. Without the flag the
    // same pointer is called after the rows, further down, where its result is read differently.
    if ((pEntry->Flags & CHANGE_ASK_CONVERTER) != 0 && pEntry->Converter != nullptr) {
        switch (pEntry->Converter(pOld, pNew, pEntry, pProgram)) {
            case CONVERT_REFUSE:
                ReleaseBlockReferences(pEntry, pOld, pProgram);
                return ZEL_E_CANNOT_CONVERT;
            case CONVERT_KEEP_OLD_TYPE:
                pNew->FuncType = static_cast<int16_t>(pEntry->Type);
                MoveData(pOld, pNew, pProgram);
                return 0;
            case CONVERT_KEEP_DATA:
                // The data area moves whole under the new type; no row is run and nothing is
                // released, since the references went along.
                MoveData(pOld, pNew, pProgram);
                return 0;
            default:
                break;
        }
    }
    // Rows run in order, so where two write the same Dest the later one stands. A row's hook runs
    // after it even when the row's own condition did not hold.
    for (const ConversionRow* row = pEntry->Rows; row != nullptr && row->Kind != ROW_END; ++row) {
        ApplyRow(*row, &oldControl, &newControl);
        if (row->Hook != nullptr)
            row->Hook(pOld, pNew, pEntry, row, pProgram);
    }
    int result = 0;
    if ((pEntry->Flags & CHANGE_ASK_CONVERTER) == 0 && pEntry->Converter != nullptr) {
        const int converted = pEntry->Converter(pOld, pNew, pEntry, pProgram);
        // Asked last, a converter reports failure by CONVERT_REFUSE or by a negative error code,
        // which is passed on as it is; ConvertTerminatorKeys returns such codes. The keep results
        // have no effect here.
        if (converted == CONVERT_REFUSE || converted < 0)
            result = converted < 0 ? converted : ZEL_E_CANNOT_CONVERT;
    }
    // The new block holds its own references now; the old block's go.
    ReleaseBlockReferences(pEntry, pOld, pProgram);
    return result;
}

void ReleaseBlockReferences(const BlockChange* pEntry, PowerBlockData* pOld, TProgram* pProgram)
{
    for (const LayoutRun* run = pEntry->OldLayout; run != nullptr && run->Kind != RUN_END; ++run) {
        if (run->Kind != RUN_SLOTS)
            continue;
        for (int k = 0; k < run->Length; ++k) {
            SymbolRef* pSlot = SlotAt(pOld, run->Offset + FIELD_SLOT_SIZE * k);
            // Clearing the handle after giving the count back makes a second call on the same
            // block do nothing. Slots that hold only a constant are left alone.
            if (pSlot != nullptr && pSlot->SymbolPtr != 0) {
                AdjustSymbolRefCount(pSlot, 0, pProgram);
                pSlot->SymbolPtr = 0;
            }
        }
    }
}

int ApplyTypeChange(const TypeChange* pEntry, const uint8_t* pOld, int oldSize, uint8_t* pNew, int newSize,
                    TProgram* pProgram)
{
    // A member that no row writes is thus zero in the new value.
    std::memset(pNew, 0, newSize);
    for (const TypeRow* row = pEntry->Rows; row != nullptr && row->Kind != TYPEROW_END; ++row) {
        if (row->DestOffset < 0 || row->DestLength <= 0 || row->DestOffset >= newSize)
            continue;
        // No row writes past the end of the new value.
        const int destLength =
            row->DestOffset + row->DestLength > newSize ? newSize - row->DestOffset : row->DestLength;
        uint8_t* dest = pNew + row->DestOffset;
        // A row moves at most 512 bytes through this buffer; a longer destination has the rest
        // filled with zeros below.
        uint8_t source[512] = {};
        int sourceLength = row->SourceLength < static_cast<int>(sizeof source) ? row->SourceLength
                                                                                : static_cast<int>(sizeof source);
        switch (row->Kind) {
            case TYPEROW_COPY:
            case TYPEROW_SCALED_COPY:
                for (int i = 0; i < sourceLength; ++i) {
                    const int at = row->SourceOffset + i;
                    // Taken byte by byte because the old value may end inside the row: with
                    // oldSize 10, four bytes from offset 8 give two real bytes and two zeros.
                    source[i] = at >= 0 && at < oldSize ? pOld[at] : 0;
                }
                break;
            case TYPEROW_SET_BYTES:
                if ((row->Flags & TYPEROW_VALUE_IS_POINTER) != 0 && row->Value != 0) {
                    // Value is an address here, and sourceLength bytes are read from it, so the
                    // registered data must be at least that long.
                    std::memcpy(source, reinterpret_cast<const void*>(row->Value), sourceLength);
                } else {
                    const int32_t value = static_cast<int32_t>(row->Value);
                    // The low bytes of a number come first on Windows, so a length of 2 takes its
                    // low half. Beyond 4 bytes the buffer's zeros follow.
                    std::memcpy(source, &value, sourceLength < 4 ? sourceLength : 4);
                }
                break;
            case TYPEROW_SET_TEXT: {
                const char* text = reinterpret_cast<const char*>(row->Value);
                const int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
                std::memset(dest, 0, destLength);
                // The terminator must fit the field as well: "ABC" goes whole into a field of 4,
                // while a field of 3 gets "AB" and a zero.
                if (length < row->DestLength) {
                    std::memcpy(dest, text, length < destLength ? length : destLength);
                } else {
                    const int n = row->DestLength - 1 < destLength ? row->DestLength - 1 : destLength;
                    std::memcpy(dest, text, n);
                }
                if (row->Hook != nullptr)
                    row->Hook(pOld, pNew, pEntry, row, pProgram);
                // The text is in place already, so the padding and scaling below are passed over;
                // that is why the row's hook was called here.
                continue;
            }
            default:
                continue;
        }
        if (row->DestLength > sourceLength) {
            std::memset(dest, 0, destLength);
            // Right alignment puts the zeros in front: two source bytes in a field of four land at
            // its bytes 2 and 3.
            const int at = (row->Flags & TYPEROW_RIGHT_ALIGN) != 0 ? row->DestLength - sourceLength : 0;
            for (int i = 0; i < sourceLength && at + i < destLength; ++i)
                dest[at + i] = source[i];
        } else {
            // The source is at least as long as the field. Its surplus at the end is dropped,
            // which for a whole number keeps the low part.
            std::memcpy(dest, source, destLength);
        }
        // Only a field that lies wholly inside the new value is multiplied, in place and as a
        // signed number of 1, 2 or 4 bytes. Other widths stay as copied.
        if (row->Kind == TYPEROW_SCALED_COPY && destLength == row->DestLength) {
            const long factor = static_cast<long>(row->Value);
            if (row->DestLength == 1) {
                *dest = static_cast<uint8_t>(static_cast<int8_t>(*dest) * factor);
            } else if (row->DestLength == 2) {
                int16_t v;
                // Copied out and back because dest may lie at an odd offset, where a direct access
                // through a wider pointer would be misaligned.
                std::memcpy(&v, dest, 2);
                v = static_cast<int16_t>(v * factor);
                std::memcpy(dest, &v, 2);
            } else if (row->DestLength == 4) {
                int32_t v;
                std::memcpy(&v, dest, 4);
                v = static_cast<int32_t>(v * factor);
                std::memcpy(dest, &v, 4);
            }
        }
        if (row->Hook != nullptr)
            row->Hook(pOld, pNew, pEntry, row, pProgram);
    }
    // Runs after the rows, so it can work on what they wrote: ConvertRecordEditParms reads
    // TermMask from pNew.
    if (pEntry->Hook != nullptr)
        pEntry->Hook(pOld, pNew, pEntry, pProgram);
    return 1;
}

// A converter whose results are those of CHANGE_ASK_CONVERTER. The block keeps its old type and
// data when field 1 reads as 4 or field 5 holds any text, even a lone apostrophe; otherwise the
// rows run.
int DecideEntryConversion(PowerBlockData* pOld, PowerBlockData*, const BlockChange* pEntry, TProgram* pProgram)
{
    EntryControl old;
    InitEntryControl(&old, pOld, 0, pEntry->OldTable, 0, pProgram);
    int verification = 0;
    GetEntryValue(&old, 1, &verification);
    if (verification == 4 || !FieldText(&old, 5).empty())
        return CONVERT_KEEP_OLD_TYPE;
    return CONVERT_GO_ON;
}

// Turns a mapping round. Old fields 1 to 4 each hold a number v; the new block has a field for
// each v, at 12 + v, which holds the old field's number k. When two old fields hold the same v,
// the later one stands.
int ConvertSpeedVolumeKeys(PowerBlockData* pOld, PowerBlockData* pNew, const BlockChange* pEntry, TProgram* pProgram)
{
    EntryControl old;
    EntryControl now;
    InitEntryControl(&old, pOld, 0, pEntry->OldTable, 0, pProgram);
    InitEntryControl(&now, pNew, 0, nullptr, 1, pProgram);
    // Fields 13 to 28 start at "7", which remains wherever no old field names them; the loop below
    // overwrites some, so this goes first.
    for (int f = 13; f <= 28; ++f)
        SetEntryText(&now, f, "7");
    for (int k = 1; k <= 4; ++k) {
        int v = 0;
        if (GetEntryValue(&old, k, &v) == nullptr || v >= 13)
            continue;
        // Old field 2 holding 5 sets new field 8 to "0" and new field 17 to "2".
        SetEntryText(&now, 6 + k, "0");
        char text[16];
        std::snprintf(text, sizeof text, "%d", k);
        SetEntryText(&now, 12 + v, text);
    }
    return 0;
}

// Replaces the ticks of the old block by a variable that holds them as masks, made in the program
// and named in the new block's "Parameters" field. The name, the definition and the memory are
// settled before the variable is added, so a refusal leaves no stray variable behind.
int ConvertTerminatorKeys(PowerBlockData* pOld, PowerBlockData* pNew, const BlockChange* pEntry, TProgram* pProgram)
{
    EntryControl old;
    InitEntryControl(&old, pOld, 0, pEntry->OldTable, 0, pProgram);
    uint32_t mask = 0;
    for (int j = 6; j <= 17; ++j) {
        int ticked = 0;
        // Field j sets bit j - 5, and bit 16 joins as soon as one field is ticked: fields 6 and 8
        // give 0x2, 0x8 and 0x10000, together 0x1000A.
        if (GetEntryValue(&old, j, &ticked) != nullptr && ticked != 0)
            mask |= (1u << (j - 5)) | 0x10000u;
    }
    // The first free name; when every number is taken the block cannot be
    // converted, since its field would name somebody else's variable.
    char name[SYMBOL_NAME_SIZE] = "";
    bool found = false;
    for (int n = 1; n <= 999 && !found; ++n) {
        std::snprintf(name, sizeof name, "DefToneParm%d", n);
        found = CheckNewSymbolName(name, 30, '_', pProgram, nullptr) == 0;
    }
    if (!found)
        return ZEL_E_CANNOT_CONVERT;

    const int toneParms = 54;
    StructType* pStruct = FindStructTypeById(toneParms, pProgram);
    const int size = GetDataTypeSize(toneParms, pProgram);
    if (pStruct == nullptr || size <= 0)
        return ZEL_E_CANNOT_CONVERT;
    // The value belongs to owner until release() hands it to the variable, so each return before
    // that frees it.
    QvCPtr<uint8_t> owner(static_cast<uint8_t*>(ModelCalloc(size, 1)));
    uint8_t* value = owner.get();
    if (value == nullptr)
        return ZEL_E_NO_MEMORY;
    // Writes a member found by its name, and skips one that the definition lacks or that would end
    // beyond the value. A member narrower than 4 bytes takes only the low 2 bytes, without bit 16.
    auto put = [&](const char* member, uint32_t v) {
        StructMember* pMember = nullptr;
        const int offset = GetMemberOffset(pStruct, member, &pMember, pProgram);
        if (offset < 0 || pMember == nullptr)
            return;
        const int width = MemberByteSize(pMember) >= 4 ? 4 : 2;
        if (offset + width <= size)
            std::memcpy(value + offset, &v, width);
    };
    put("TossTypeAhead", 0);
    // The complement of the mask within 17 bits, with bit 16 forced on: 0x1000A gives 0x1FFF5, and
    // an empty mask gives 0x1FFFF.
    put("Accept", (mask ^ 0x1FFFFu) | 0x10000u);
    put("Ignore", 0);
    put("TermMask", mask);
    put("TermKeepMask", 0);

    Symbol record;
    InitSymbol(&record, name, 1, toneParms, 1, 0, 3, 0, 0);
    SetSymbolStructFlag(&record, toneParms);
    int error = 0;
    Symbol* pVariable = AddSymbolNode(&record, toneParms, 0, pProgram, &error);
    if (pVariable == nullptr)
        return error == ZEL_E_NO_MEMORY ? ZEL_E_NO_MEMORY : ZEL_E_CANNOT_CONVERT;
    pVariable->Variable = owner.release();
    EntryControl now;
    InitEntryControl(&now, pNew, 0, nullptr, 1, pProgram);
    SetEntryValueByName(&now, "Parameters", EntryValue{0, name});
    return 0;
}

// Works on the new value only, after the rows have filled it, and derives the accept and keep
// masks from TermMask.
void ConvertRecordEditParms(const uint8_t*, uint8_t* pNew, const TypeChange* pEntry, TProgram* pProgram)
{
    StructType* pStruct = FindStructTypeById(pEntry->DataType, pProgram);
    if (pStruct == nullptr)
        return;
    const int size = GetDataTypeSize(pEntry->DataType, pProgram);
    auto offset = [&](const char* member) {
        const int at = GetMemberOffset(pStruct, member, nullptr, pProgram);
        // Four bytes are read or written at each offset, so a member that does not lie wholly
        // inside the value counts as missing.
        return at >= 0 && at + 4 <= size ? at : -1;
    };
    const int term = offset("TermMask"), accept = offset("AcceptMask"), keep = offset("TermKeepMask");
    // All three members are needed; with one missing, the value stays as the rows left it.
    if (term < 0 || accept < 0 || keep < 0)
        return;
    uint32_t termMask, acceptMask, keepMask;
    std::memcpy(&termMask, pNew + term, 4);
    // All twenty low bits set is a case of its own: TermMask and AcceptMask become 0 and
    // TermKeepMask takes all 17 bits.
    if (termMask == 0xFFFFFu) {
        acceptMask = 0;
        termMask = 0;
        keepMask = 0x1FFFFu;
    } else {
        keepMask = 0;
        // The same complement as in ConvertTerminatorKeys: a TermMask of 0x2 gives 0x1FFFD, and 0
        // gives 0x1FFFF.
        acceptMask = (termMask ^ 0x1FFFFu) | 0x10000u;
    }
    std::memcpy(pNew + term, &termMask, 4);
    std::memcpy(pNew + accept, &acceptMask, 4);
    std::memcpy(pNew + keep, &keepMask, 4);
}
