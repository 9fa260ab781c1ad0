// The block-type table, its registration at load and its look-ups.
#include "model/pbdef.h"

#include <qvedit/qvedit.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "model/alloc.h"
#include "model/define.h"

// Check boxes take the words from 0; slots start at 80 (library layouts) or
// 24 (model layout); radio groups take the words from 980 or 474.
const LayoutRun LibraryLayout[] = {{RUN_BYTES, 0, 80}, {RUN_SLOTS, 80, 40}, {RUN_BYTES, 980, 40}, {RUN_END, 0, 0}};
// The 50 slots end at 80 + 50 * 18 = 980, exactly where the radio words begin. The 40 slots of
// LibraryLayout end at 800, so its bytes 800 to 979 belong to no run. Both layouts end at 1020,
// the size of the data area.
const LayoutRun WideLibraryLayout[] = {{RUN_BYTES, 0, 80}, {RUN_SLOTS, 80, 50}, {RUN_BYTES, 980, 40}, {RUN_END, 0, 0}};
// The runs touch: 24 + 25 * 18 = 474, and the last 12 bytes end at 486. Changing the slot count
// means moving the offset after it.
const LayoutRun ModelLayout[] = {{RUN_BYTES, 0, 24}, {RUN_SLOTS, 24, 25}, {RUN_BYTES, 474, 12}, {RUN_END, 0, 0}};
const LayoutRun MessageLayout[] = {{RUN_BYTES, 0, 4}, {RUN_SLOTS, 4, 4}, {RUN_END, 0, 0}};
const LayoutRun EntryLayout[] = {{RUN_BYTES, 0, 4}, {RUN_SLOTS, 4, 17}, {RUN_END, 0, 0}};
const LayoutRun EmptyLayout[] = {{RUN_END, 0, 0}};

// Static storage is zeroed before any constructor runs, so a type that was never registered reads
// as null names and tables, which the look-ups pass on as null.
PowerBlockDef BlockTypeTable[BLOCK_TYPE_COUNT];
const char* BlockTypeCodeNames[BLOCK_TYPE_COUNT];
const char* BlockTypeDisplayNames[BLOCK_TYPE_COUNT];
ParameterSet ParameterSets[PARAMETER_SET_COUNT];

// "bVEntry" gives "bVENTRY"; a name without the leading "b" is raised whole.
std::unique_ptr<char[]> MakeUpperCodeName(const char* codeName)
{
    size_t len = std::strlen(codeName);
    std::unique_ptr<char[]> upper(new (std::nothrow) char[len + 1]);
    if (upper == nullptr)
        return nullptr;
    std::memcpy(upper.get(), codeName, len + 1);
    // "bVEntry" keeps its "b": the "b" names the block family, not the word.
    size_t from = upper[0] == 'b' ? 1 : 0;
    if (len > from)
        CharUpperBuffA(upper.get() + from, static_cast<DWORD>(len - from));
    return upper;
}

// Runs as a constructor so that defining an object registers its type. typeId indexes the tables
// unchecked and must be 0 to 415.
DefinePB::DefinePB(int typeId, const char* codeName, const char* displayName, const char* groupCode,
                   const VerifyField* verifyTable, uint16_t fieldTableId, const LayoutRun* dataLayout,
                   const ExitTableEntry* exitTable, int formKind, const char* dialogName, const char* bitmapName,
                   const char* successLabel, const char* failureLabel)
{
    PowerBlockDef& entry = BlockTypeTable[typeId];
    entry.TypeId = static_cast<int16_t>(typeId);
    entry.CodeName = codeName;
    entry.DisplayName = displayName;
    entry.GroupCode = groupCode;
    entry.VerifyTable = verifyTable;
    entry.FieldTableId = fieldTableId;
    entry.DataLayout = dataLayout;
    entry.ExitTable = exitTable;
    entry.FormKind = static_cast<int16_t>(formKind);
    entry.DialogName = dialogName;
    entry.BitmapName = bitmapName;
    entry.SuccessLabel = successLabel;
    entry.FailureLabel = failureLabel;
    // An id overrides the verifyTable argument, even when the library answers with null.
    if (fieldTableId != 0)
        entry.VerifyTable = static_cast<const VerifyField*>(AssignPtrsInDLL1(fieldTableId, nullptr));
    BlockTypeCodeNames[typeId] = codeName;
    BlockTypeDisplayNames[typeId] = displayName;

    // A registration adds two words, so the last one accepted starts from a count of 2045. Past
    // that, the type keeps the entry and names filled above and lacks only its reserved words.
    if (ReservedWordCount() + 2 >= 2048) {
        MessageBoxA(nullptr, "Internal Error:  Too many reserverd words.", "", MB_OK | MB_ICONSTOP);
        return;
    }
    // Without memory for the upper-case form neither word is added, as the two go in as a pair.
    m_pUpper = MakeUpperCodeName(codeName);
    if (m_pUpper != nullptr)
        AddReservedWordPair(codeName, m_pUpper.get());
}

// Sets just the four members that DefinePB leaves alone, so the two may run in either order for a
// type.
void AttachBlockTypeHooks(int typeId, GeneratorHookFn generatorHook, FormFactoryFn formFactory,
                          ActionRoutineFn actionRoutine, BlockHookFn blockHook)
{
    PowerBlockDef& entry = BlockTypeTable[typeId];
    entry.GeneratorHook = generatorHook;
    entry.FormFactory = formFactory;
    entry.ActionRoutine = actionRoutine;
    entry.BlockHook = blockHook;
}

void RegisterTypeParameterSets(int number, const char* const* displayNames, const char* const* codeNames)
{
    ParameterSet& set = ParameterSets[number];
    // One list is enough to take this path; the other is then stored as null rather than asked of
    // the library.
    if (displayNames != nullptr || codeNames != nullptr) {
        set.DisplayNames = displayNames;
        set.CodeNames = codeNames;
        return;
    }
    set.DisplayNames = static_cast<const char* const*>(AssignPtrsInDLL1(static_cast<uint16_t>(number), nullptr));
    set.CodeNames = static_cast<const char* const*>(AssignPtrsInDLL1(static_cast<uint16_t>(number + 1000), nullptr));
}

// The call types -100 and -101 lie outside the table and give null here, so their fields must come
// from elsewhere.
const VerifyField* GetTypeVerifyTable(int typeId)
{
    if (typeId < 0 || typeId >= BLOCK_TYPE_COUNT)
        return nullptr;
    const PowerBlockDef& entry = BlockTypeTable[typeId];
    // The editor library's table is asked again at each use, as it may differ
    // from the one given at load once a variant has changed the id.
    if (entry.FieldTableId != 0)
        return static_cast<const VerifyField*>(AssignPtrsInDLL1(entry.FieldTableId, nullptr));
    return entry.VerifyTable;
}

int FindEntryIndex(const VerifyField* table, const char* name)
{
    if (table == nullptr || name == nullptr)
        return -1;
    // A name that fills an entry's room matches none; a shorter one matches
    // the entry whose bytes equal it up to its NUL. The first byte is
    // looked at alone first: the sheets ask for every field of every block.
    const size_t size = std::strlen(name) + 1;
    // size counts the NUL, so this check also keeps the memcmp below inside the entry's Name.
    // Comparing the NUL is what separates "Field 1" from "Field 10".
    if (size > sizeof table[0].Name)
        return -1;
    for (int i = 0; table[i].Name[0] != '\0'; ++i) {
        if (table[i].Name[0] == name[0] && std::memcmp(table[i].Name, name, size) == 0)
            return i;
    }
    return -1;
}

int CountVerifyFields(const VerifyField* table)
{
    int n = 0;
    if (table != nullptr) {
        while (table[n].Name[0] != '\0')
            ++n;
    }
    return n;
}

const VerifyField* GetExitField(const VerifyField* table, int n)
{
    if (table == nullptr || n < 0)
        return nullptr;
    for (int i = 0; table[i].Name[0] != '\0'; ++i) {
        // n falls only at fields that have GotoStrs, since the && skips the decrement for others.
        // For n = 1 the first exit lowers it to 0 and the second is returned.
        if (table[i].GotoStrs != nullptr && n-- == 0)
            return &table[i];
    }
    return nullptr;
}

VerifyField* MakeGenericVerifyTable(int count, int firstSlot)
{
    if (count < 0 || count > MAX_GENERIC_FIELDS)
        return nullptr;
    // The extra zeroed entry has an empty name and so ends the table; zeroed members also leave
    // GotoStrs null, which makes no field an exit.
    VerifyField* table = static_cast<VerifyField*>(ModelCalloc(count + 1, sizeof(VerifyField)));
    if (table == nullptr)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        VerifyField& f = table[i];
        wsprintfA(f.Name, "Field %d", i + 1);
        f.UIElement = UI_ENTRY_FIELD;
        f.FieldRepresentation = REPR_REFERENCE_OR_CONSTANT;
        f.ScalarType = TYPE_STRING;
        // From firstSlot 80, field 50 lies at 80 + 18 * 49 = 962 and ends at 980, still inside the
        // data area.
        f.FieldOffset = static_cast<int16_t>(firstSlot + FIELD_SLOT_SIZE * i);
        f.Allowed1 = 0xFFFFFFFFu;
        f.Allowed2 = 0xFFFFFFFFu;
        f.AddStructs = -1;
        f.WholeArray = 1;
        f.CanFieldBeBlank = 1;
        f.CanFieldBeWrong = 1;
    }
    return table;
}

const char* GetBlockTypeCodeName(int typeId)
{
    return typeId >= 0 && typeId < BLOCK_TYPE_COUNT ? BlockTypeCodeNames[typeId] : nullptr;
}

const char* GetBlockTypeDisplayName(int typeId)
{
    return typeId >= 0 && typeId < BLOCK_TYPE_COUNT ? BlockTypeDisplayNames[typeId] : nullptr;
}

const char* GetSuccessLabel(const PowerBlockDef& entry)
{
    return entry.SuccessLabel != nullptr ? entry.SuccessLabel : "Completed*";
}

const char* GetFailureLabel(const PowerBlockDef& entry)
{
    return entry.FailureLabel != nullptr ? entry.FailureLabel : "Failed*";
}

bool IsPaletteType(int typeId)
{
    // The name look-up doubles as the range check that must come before the table is indexed.
    const char* group = GetBlockTypeCodeName(typeId) != nullptr ? BlockTypeTable[typeId].GroupCode : nullptr;
    if (group == nullptr)
        return false;
    return std::strcmp(group, "Sys") == 0 || std::strcmp(group, "vB") == 0 || std::strcmp(group, "vS") == 0;
}

// Relies on the ascending order: with versions 6 and 7 in the list, 6.5 finds 7, and 8 finds null,
// which ApplyBlockVariant ignores.
BlockVariant* FindBlockVariantFrom(BlockVariant* pList, float version)
{
    while (pList != nullptr && pList->Version < version)
        pList = pList->Next;
    return pList;
}

// Overwrites the entry in place without keeping the former values. A non-zero FieldTableId takes
// precedence over Table in GetTypeVerifyTable.
void ApplyBlockVariant(const BlockVariant* pVariant)
{
    if (pVariant == nullptr || pVariant->Type < 0 || pVariant->Type >= BLOCK_TYPE_COUNT)
        return;
    PowerBlockDef& entry = BlockTypeTable[pVariant->Type];
    entry.FieldTableId = pVariant->FieldTableId;
    entry.VerifyTable = pVariant->Table;
    entry.ExitTable = pVariant->ExitTable;
    entry.DialogName = pVariant->DialogName;
}
