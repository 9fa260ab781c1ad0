// The block palettes and block definitions behind the palette exports.
#include "model/palette.h"

#include <bwcc/bwcc.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/alloc.h"
#include "model/app.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/state.h"

namespace {

const int IMPORTED_APPLICATION_TYPE = 409;

// The groups of block types, in palette order.
const PaletteGroupRow kGroupRows[] = {
    {"Sys", "System", "System Blocks", "VOICE"},
    {"vB", "Basic", "Basic", "OSTRA_BLOCKFOLDER"},
    {"vS", "System ", "System", "OSTRA_BLOCKFOLDER"},
};
const int kGroupRowCount = sizeof kGroupRows / sizeof kGroupRows[0];

// The program's own groups; no block type has their codes, so the block
// palettes never take them.
const PaletteGroupRow kProgramGroupRows[] = {
    {"Custom", "Custom PowerBlocks", "Custom PowerBlocks", "OSTRA_BLOCKFOLDER"},
    {"SuperBlocks", "SuperBlocks", "SuperBlocks", "OSTRA_BLOCKFOLDER"},
    {"VerifyBlocks", "Verification Blocks", "Verification Blocks", "OSTRA_BLOCKFOLDER"},
};

// The group items that a record made for `capacity` items (and the ending
// one) takes; never less than the declared record.
size_t GroupBytes(int capacity)
{
    const size_t bytes = offsetof(IconInfoTable, Items) + (static_cast<size_t>(capacity) + 1) * sizeof(PowerBlockInfo);
    return bytes > sizeof(IconInfoTable) ? bytes : sizeof(IconInfoTable);
}

// Zeroed memory makes a new group an empty list, because its first item has no name. The record
// has room for capacity items and the ending one, and extraBytes are added behind them for the
// caller's own use.
IconInfoTable* NewGroup(const PaletteGroupRow& row, int capacity, size_t extraBytes = 0)
{
    IconInfoTable* pGroup = static_cast<IconInfoTable*>(ModelCalloc(1, GroupBytes(capacity) + extraBytes));
    if (pGroup == nullptr)
        return nullptr;
    // Only the pointers are taken over, so the row's texts must live as long as the group does.
    pGroup->Name = row.Name;
    pGroup->Code = row.Code;
    pGroup->Title = row.Title;
    pGroup->Bitmap = row.Bitmap;
    // The match is exact: the row whose name is "System " with a trailing space does not count as
    // the system group.
    pGroup->SystemGroup = std::strcmp(row.Name, "System") == 0 ? 1 : 0;
    return pGroup;
}

void InternalErrorBox(const char* text)
{
    BWCCMessageBox(ModelMessageOwner(), text, "", MB_OK | MB_ICONSTOP);
}

// The list has no stored length and ends at the first item without a name, so every writer must
// leave such an item behind the last one.
int CountItems(IconInfoTable* pGroup)
{
    int n = 0;
    const PowerBlockInfo* items = GroupItems(pGroup);
    while (items[n].Name != nullptr)
        ++n;
    return n;
}

// Appends an item for the type at the end of the list. The group must have been made for
// ZEL_GROUP_ITEMS - 1 items, and type must be a valid index of BlockTypeTable, since neither is
// checked here.
void AddTypeItem(IconInfoTable* pGroup, int slot, int type)
{
    const int n = CountItems(pGroup);
    // The last place is kept for the ending item. A type that no longer fits is reported and left
    // out, and loading goes on with the next one.
    if (n >= ZEL_GROUP_ITEMS - 1) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Problem encountered loading the palette.\nCould not add block ID '%d' to palette group '%d'.",
                      type, slot);
        ShowModelText(text, MB_OK | MB_ICONSTOP);
        return;
    }
    const PowerBlockDef& entry = BlockTypeTable[type];
    PowerBlockInfo& item = pGroup->Items[n];
    item.Name = entry.DisplayName;
    item.Label = entry.DisplayName;
    item.BlockType = static_cast<int16_t>(type);
    item.Bitmap = entry.BitmapName != nullptr ? entry.BitmapName : pGroup->Bitmap;
    // A type's own item: no block, so no page table of a program is asked for.
    BuildPowerBlockInfo(&item, type, nullptr, nullptr);
    pGroup->Items[n + 1].Name = nullptr;
}

// The order is that of lstrcmpA, which follows the user's locale and not byte values. Items with
// equal names stay in the order of their type numbers, in which they were added.
void SortItems(IconInfoTable* pGroup)
{
    PowerBlockInfo* items = GroupItems(pGroup);
    std::stable_sort(items, items + CountItems(pGroup), [](const PowerBlockInfo& a, const PowerBlockInfo& b) {
        return lstrcmpA(a.Name, b.Name) < 0;
    });
}

// Left subtree, node, right subtree: the name order of a tree.
template <class F>
void InOrder(Symbol* p, F&& visit)
{
    if (p == nullptr)
        return;
    InOrder(p->left, visit);
    visit(p);
    // The right link is read after the visit, so a visitor must not free or relink the node it is
    // given.
    InOrder(p->right, visit);
}

// Writes one SuperBlock item for the page and moves the cursor on. The item's name and exit labels
// point into the page symbol and its table, so the item is good only as long as those stay
// unchanged.
void WritePageItem(Symbol* pPage, PowerBlockInfo** ppCursor, const char* bitmap, PowerBlockInfo* pLimit)
{
    // At the limit the page is dropped without a message and the cursor stays, which keeps the
    // ending item of the group intact.
    if (pLimit != nullptr && *ppCursor >= pLimit)
        return;
    PowerBlockInfo& item = **ppCursor;
    std::memset(&item, 0, sizeof item);
    item.Name = pPage->Name;
    item.Label = pPage->Name;
    item.Bitmap = bitmap;
    item.BlockType = SUPERBLOCK_TYPE;
    const VerifyField* table = GetPageTable(pPage);
    int n = 0;
    for (int i = 0; table != nullptr && table[i].Name[0] != '\0' && n < ZEL_MAX_EXITS; ++i) {
        // Entries without a goto text are parameters, which are no exits; n counts exits alone, so
        // the parameters take up neither places nor numbers.
        if (table[i].GotoStrs == nullptr)
            continue;
        PowerBlockExit& exit = item.Exits[n];
        exit.Label = table[i].Name;
        exit.Flags = table[i].GotoNotOnIcon != 0 ? ZEL_EXIT_HIDDEN : 0;
        // Exit numbers start at 5, as in BuildPowerBlockInfo: the first exit of a page gets 5 and
        // the second 6, however many parameters come before them.
        exit.Number = static_cast<uint8_t>(5 + n);
        exit.Class = ZEL_CLASS_NONE;
        ++n;
    }
    item.ExitCount = static_cast<uint8_t>(n);
    ++*ppCursor;
}

// The name prefix of a library's pages: its file name without the
// three-letter extension, so that it ends with ".".
std::string LibraryPrefix(const char* libraryFileName)
{
    std::string prefix = libraryFileName != nullptr ? libraryFileName : "";
    // "SHOP.RLL" gives "SHOP.", which matches a page "SHOP.Entry" but not "SHOPS.Entry". A name of
    // fewer than three characters is used whole.
    if (prefix.size() >= 3)
        prefix.resize(prefix.size() - 3);
    return prefix;
}

// A cached group that holds `count` items, reallocated when it is full.
IconInfoTable* CachedGroup(IconInfoTable** ppGroup, int* pCapacity, const PaletteGroupRow& row, int count)
{
    // The spare room saves a reallocation for each new item: a count of 3 makes a group for 11,
    // which serves until the count reaches 11 and a group for 19 replaces it. A pointer handed out
    // earlier is then no longer valid.
    if (*ppGroup == nullptr || count >= *pCapacity) {
        const int capacity = count + 8;
        IconInfoTable* pGroup = NewGroup(row, capacity);
        if (pGroup == nullptr)
            return nullptr;
        // The old group goes only once the new one exists, so when memory runs out the cached
        // group and its capacity still belong together.
        std::free(*ppGroup);
        *ppGroup = pGroup;
        *pCapacity = capacity;
    }
    // Clears the ending item too. Without this, a list shorter than the last one would be followed
    // by items left over from before, whose names may be gone by now.
    std::memset(GroupItems(*ppGroup), 0, (static_cast<size_t>(*pCapacity) + 1) * sizeof(PowerBlockInfo));
    return *ppGroup;
}

// ---- Target version ----

float s_targetVersion = 0.0f;
// Changes together with s_targetVersion, in UpdateBlockDefinitions and ResetTargetVersion.
int s_targetMode = TARGET_MODE_NONE;

// What a variant overwrites, as the table had it before the first variant.
struct SavedDefinition {
    uint16_t FieldTableId;
    const VerifyField* VerifyTable;
    const ExitTableEntry* ExitTable;
    const char* DialogName;
};
// Indexed by block type. It is filled for every type, but only types with a variant list are
// written back from it.
SavedDefinition s_current[BLOCK_TYPE_COUNT];
// Never returns to false: the definitions are saved once, before a variant can have changed them,
// and a later save could take a variant for the current definition.
bool s_currentSaved = false;

}  // namespace

// Codes are compared exactly, with case. The group functions below use the result for "Custom",
// "SuperBlocks" and "VerifyBlocks" without a null test, so those rows must stay in the table.
const PaletteGroupRow* FindPaletteGroupRow(const char* code)
{
    if (code == nullptr)
        return nullptr;
    for (const PaletteGroupRow& row : kGroupRows) {
        if (std::strcmp(row.Code, code) == 0)
            return &row;
    }
    for (const PaletteGroupRow& row : kProgramGroupRows) {
        if (std::strcmp(row.Code, code) == 0)
            return &row;
    }
    return nullptr;
}

// The items are reached by their offset because a group may be made for more of them than the
// Items array declares.
PowerBlockInfo* GroupItems(IconInfoTable* pGroup)
{
    return reinterpret_cast<PowerBlockInfo*>(reinterpret_cast<uint8_t*>(pGroup) + offsetof(IconInfoTable, Items));
}

// Works in three passes: it makes the groups, puts each block type into the group with its code,
// then sorts each group. On -11 the table still ends with null, and the groups made before the
// failure stay in it, without items, for the caller to free.
int FillPowerBlockList(IconInfoTable** pTable, int bOldTypes)
{
    // Slot of each row in this table, -1 when the row is not taken.
    int rowSlot[kGroupRowCount];
    int used = 0;
    int result = 0;
    for (int r = 0; r < kGroupRowCount; ++r) {
        rowSlot[r] = -1;
        const PaletteGroupRow& row = kGroupRows[r];
        const bool older = row.Code[0] == 'b';
        // A row is taken when having a code that starts with 'b' agrees with bOldTypes. With 0,
        // the three rows above take slots 0, 1 and 2.
        if ((bOldTypes != 0) != older)
            continue;
        // The last slot is kept for the null that ends the table.
        if (used + 1 > ZEL_PALETTE_GROUP_SLOTS - 1) {
            InternalErrorBox("Internal Error:  Too many groups.");
            result = -11;
            break;
        }
        IconInfoTable* pGroup = NewGroup(row, ZEL_GROUP_ITEMS - 1);
        if (pGroup == nullptr) {
            ShowModelMessage(ZEL_E_NO_MEMORY);
            result = -11;
            break;
        }
        pTable[used] = pGroup;
        rowSlot[r] = used++;
    }
    // Written before the result is looked at, so that the table has its end after a failure too.
    pTable[used] = nullptr;
    if (result != 0)
        return result;

    for (int type = 0; type < BLOCK_TYPE_COUNT; ++type) {
        // An imported application is made from its library's own group,
        // which names the library's page; an item here would have none.
        if (type == IMPORTED_APPLICATION_TYPE)
            continue;
        const char* code = BlockTypeTable[type].GroupCode;
        for (int r = 0; r < kGroupRowCount; ++r) {
            if (code == nullptr || std::strcmp(kGroupRows[r].Code, code) != 0)
                continue;
            // A type whose group was not taken is passed over without a message, as is one whose
            // code is null or in no row.
            if (rowSlot[r] >= 0)
                AddTypeItem(pTable[rowSlot[r]], rowSlot[r], type);
            break;
        }
    }
    for (int i = 0; i < used; ++i)
        SortItems(pTable[i]);
    return 0;
}

// Walks the governing table and makes an exit of each field with a goto text. Bit 8 of
// GotoNotOnIcon puts the exit into a class, failed with bit 4 and completed without it, and the
// class gets an entry of its own just before its first exit. Fields with the flags 8, 0 and 12
// thus give five entries: completed class, exit 5, exit 6, failed class, exit 7.
void BuildPowerBlockInfo(PowerBlockInfo* pInfo, int type, const PowerBlockData* pBlock, TProgram* pProgram)
{
    const VerifyField* table = GetBlockVerifyTable(type, pBlock, pProgram);
    if (table == nullptr)
        return;
    const PowerBlockDef* pDef = type >= 0 && type < BLOCK_TYPE_COUNT ? &BlockTypeTable[type] : nullptr;
    int entries = 0;
    int classEntry[3] = {-1, -1, -1};  // where each class exit went
    // Counts the exits of each class that are not hidden, for the last loop.
    int visible[3] = {0, 0, 0};
    int number = 5;
    bool full = false;
    // Tells whether one more entry fits. The first refusal shows the message and sets full, which
    // ends the walk.
    auto room = [&]() {
        if (entries < ZEL_MAX_EXITS)
            return true;
        if (!full)
            InternalErrorBox("Internal Error:  Too many gotos defined.");
        full = true;
        return false;
    };
    for (int i = 0; table[i].Name[0] != '\0' && !full; ++i) {
        const VerifyField& f = table[i];
        if (f.GotoStrs == nullptr)
            continue;
        int cls = ZEL_CLASS_NONE;
        if (f.GotoNotOnIcon & 8) {
            cls = (f.GotoNotOnIcon & 4) ? ZEL_CLASS_FAILED : ZEL_CLASS_COMPLETED;
            // Only the first exit of a class makes the class entry; later ones find its place in
            // classEntry.
            if (classEntry[cls] < 0) {
                if (!room())
                    break;
                PowerBlockExit& e = pInfo->Exits[entries];
                if (cls == ZEL_CLASS_FAILED)
                    e.Label = pDef != nullptr ? GetFailureLabel(*pDef) : "Failed*";
                else
                    e.Label = pDef != nullptr ? GetSuccessLabel(*pDef) : "Completed*";
                e.Flags = ZEL_EXIT_CLASS;
                // A class entry carries its class as its number and uses up none of the numbers
                // from 5 on, so the numbering of real exits does not depend on classes.
                e.Number = static_cast<uint8_t>(cls);
                e.Class = static_cast<uint8_t>(cls);
                classEntry[cls] = entries++;
            }
        }
        // Asked again because the class entry may have taken the last place. That class is then
        // left without a visible exit, and the loop at the end hides it.
        if (!room())
            break;
        PowerBlockExit& e = pInfo->Exits[entries++];
        e.Label = f.GotoStrs;
        e.Flags = 0;
        if (f.GotoNotOnIcon & 1)
            e.Flags = ZEL_EXIT_HIDDEN;
        else
            ++visible[cls];
        if (f.GotoNotOnIcon & 2)
            e.Flags |= ZEL_EXIT_MARK4;
        // Here bit 4 only chooses between the two marks, and it does so for exits outside a class
        // as well.
        if (f.GotoNotOnIcon & 16)
            e.Flags |= (f.GotoNotOnIcon & 4) ? ZEL_EXIT_MARK16 : ZEL_EXIT_MARK8;
        e.Number = static_cast<uint8_t>(number++);
        e.Class = static_cast<uint8_t>(cls);
    }
    // A class is shown only if at least one of its exits is. This can be known only after the
    // whole table was walked, since exits of a class need not stand together.
    for (int cls = ZEL_CLASS_COMPLETED; cls <= ZEL_CLASS_FAILED; ++cls) {
        if (classEntry[cls] >= 0 && visible[cls] == 0)
            pInfo->Exits[classEntry[cls]].Flags |= ZEL_EXIT_HIDDEN;
    }
    // A full list keeps the exits that fitted, and says how many.
    pInfo->ExitCount = static_cast<uint8_t>(entries);
}

void ListPagesAsPaletteItems(Symbol* root, PowerBlockInfo** ppCursor, const char* bitmap, PowerBlockInfo* pLimit)
{
    InOrder(root, [&](Symbol* p) {
        if (!p->Deleted && !p->Invisible)
            WritePageItem(p, ppCursor, bitmap, pLimit);
    });
}

void ListLibraryPagesAsPaletteItems(Symbol* root, PowerBlockInfo** ppCursor, const char* bitmap,
                                    const char* libraryFileName, PowerBlockInfo* pLimit)
{
    const std::string prefix = LibraryPrefix(libraryFileName);
    InOrder(root, [&](Symbol* p) {
        if (!p->Deleted && p->Invisible && p->NotInCode == 0 && std::strcmp(p->Name, "Main") != 0 &&
            std::strncmp(p->Name, prefix.c_str(), prefix.size()) == 0)
            WritePageItem(p, ppCursor, bitmap, pLimit);
    });
}

// Rebuilds the cached group at each call, in the order of the program's name list and not sorted.
// The items point to the names in that list, so they must not be used once a name is released.
IconInfoTable* GetCustomBlockGroup(TProgram* pProgram)
{
    const PaletteGroupRow& row = *FindPaletteGroupRow("Custom");
    int count = 0;
    for (CustomBlockName* p = pProgram->m_pCustomNames; p != nullptr; p = p->Next)
        ++count;
    IconInfoTable* pGroup = CachedGroup(&pProgram->m_pCustomGroup, &pProgram->m_nCustomGroupSize, row, count);
    if (pGroup == nullptr)
        return nullptr;
    // The group and its items carry the code "Custom" as their bitmap instead of the row's own
    // one. It is set at each call because CachedGroup fills in the row's bitmap when it makes a
    // group.
    pGroup->Bitmap = row.Code;
    PowerBlockInfo* item = GroupItems(pGroup);
    // Needs no limit: CachedGroup made room for more than count items, and the same list is walked
    // again.
    for (CustomBlockName* p = pProgram->m_pCustomNames; p != nullptr; p = p->Next, ++item) {
        item->Name = p->Name;
        item->Label = p->Name;
        item->Bitmap = row.Code;
        item->BlockType = CUSTOM_BLOCK_TYPE;
        item->ExitCount = 1;
        // Every custom call has this single exit, so it is written directly and no table is
        // walked.
        item->Exits[0] = PowerBlockExit{"Goto", 0, 5, ZEL_CLASS_NONE};
    }
    return pGroup;
}

// Each kind has its own cached group, so asking for one kind leaves the groups of the others as
// they were.
IconInfoTable* GetPageBlockGroup(TProgram* pProgram, int kind)
{
    if (kind < 0 || kind >= PAGE_GROUP_COUNT)
        return nullptr;
    const PaletteGroupRow& row = *FindPaletteGroupRow(kind == 2 ? "VerifyBlocks" : "SuperBlocks");
    // A kind that leaves out one of the page types gets a null root for it, which lists nothing.
    // Kind 0 reads both trees, kind 1 only the first and kind 2 only the second.
    Symbol* pages = kind != 2 ? *pProgram->GetTypeRoot(TYPE_PAGE) : nullptr;
    Symbol* verifyPages = kind != 1 ? *pProgram->GetTypeRoot(TYPE_VERIFY_PAGE) : nullptr;
    int count = 0;
    CountVisiblePages(pages, &count);
    CountVisiblePages(verifyPages, &count);
    IconInfoTable* pGroup =
        CachedGroup(&pProgram->m_pPageGroups[kind], &pProgram->m_nPageGroupSizes[kind], row, count);
    if (pGroup == nullptr)
        return nullptr;
    PowerBlockInfo* cursor = GroupItems(pGroup);
    // The limit is the group's capacity and not the count, and the cleared item at that place
    // still ends the list when the group is full.
    PowerBlockInfo* limit = cursor + pProgram->m_nPageGroupSizes[kind];
    // Names are in order within each tree only: in kind 0 all ordinary pages come before the
    // verification pages.
    ListPagesAsPaletteItems(pages, &cursor, row.Bitmap, limit);
    ListPagesAsPaletteItems(verifyPages, &cursor, row.Bitmap, limit);
    return pGroup;
}

IconInfoTable* GetRLLPageGroup(TProgram* pProgram, const char* libraryFileName)
{
    if (libraryFileName == nullptr)
        return nullptr;
    // The designer cannot free the library's memory: the program keeps the
    // group it was given last for the library and frees it with the next one.
    IconInfoTable*& kept = pProgram->m_rllGroups[libraryFileName];

    // An upper bound: Main and pages left out of the code are counted when their names match,
    // though the listing skips them. The places left over stay zeroed and so end the list early.
    int count = 0;
    const std::string prefix = LibraryPrefix(libraryFileName);
    for (int type : {TYPE_PAGE, TYPE_VERIFY_PAGE}) {
        InOrder(*pProgram->GetTypeRoot(type), [&](Symbol* p) {
            if (!p->Deleted && p->Invisible && std::strncmp(p->Name, prefix.c_str(), prefix.size()) == 0)
                ++count;
        });
    }
    const PaletteGroupRow& superBlocks = *FindPaletteGroupRow("SuperBlocks");
    // The name stays empty only until the library's file name has been copied behind the items. It
    // cannot be null, as NewGroup compares it.
    const PaletteGroupRow row{superBlocks.Code, "", superBlocks.Title, "RLL"};
    const size_t nameSize = std::strlen(libraryFileName) + 1;
    IconInfoTable* pGroup = NewGroup(row, count, nameSize);
    if (pGroup == nullptr)
        return nullptr;
    // The name is kept after the items, so the record owns it.
    char* name = reinterpret_cast<char*>(pGroup) + GroupBytes(count);
    std::memcpy(name, libraryFileName, nameSize);
    pGroup->Name = name;
    PowerBlockInfo* cursor = GroupItems(pGroup);
    for (int type : {TYPE_PAGE, TYPE_VERIFY_PAGE})
        ListLibraryPagesAsPaletteItems(*pProgram->GetTypeRoot(type), &cursor, "RLL", libraryFileName,
                                       GroupItems(pGroup) + count);

    // The group given out before for this library is freed only now that the new one is complete.
    // When memory runs out above, it stays valid and kept.
    std::free(kept);
    kept = pGroup;
    return pGroup;
}

// ---- Target version ----

void RestoreCurrentBlockDefinitions()
{
    // Before the first save s_current holds only zeros, which would wipe the table's definitions.
    if (!s_currentSaved)
        return;
    for (int type = 0; type < BLOCK_TYPE_COUNT; ++type) {
        // Variants change only types that have a list of them, so the other types never need
        // restoring.
        if (BlockTypeTable[type].VariantList == nullptr)
            continue;
        PowerBlockDef& entry = BlockTypeTable[type];
        const SavedDefinition& saved = s_current[type];
        entry.FieldTableId = saved.FieldTableId;
        entry.VerifyTable = saved.VerifyTable;
        entry.ExitTable = saved.ExitTable;
        entry.DialogName = saved.DialogName;
    }
}

// Runs in a fixed order: save the current definitions once, put them back, then apply variants if
// the server's format is older. Going from one older format to another therefore starts from the
// current definitions and never from the previous variant.
void UpdateBlockDefinitions(const char* versionText)
{
    if (!s_currentSaved) {
        for (int type = 0; type < BLOCK_TYPE_COUNT; ++type) {
            const PowerBlockDef& entry = BlockTypeTable[type];
            s_current[type] = SavedDefinition{entry.FieldTableId, entry.VerifyTable, entry.ExitTable, entry.DialogName};
        }
        s_currentSaved = true;
    }
    // A later server of the current format gets the current definitions back,
    // so that nothing written for it follows an older one.
    RestoreCurrentBlockDefinitions();
    const float version = ServerFileVersion(versionText);
    if (version == CURRENT_FILE_VERSION) {
        s_targetMode = TARGET_MODE_CURRENT;
        s_targetVersion = CURRENT_FILE_VERSION;
        return;
    }
    s_targetMode = TARGET_MODE_OLDER;
    s_targetVersion = version;
    for (int type = 0; type < BLOCK_TYPE_COUNT; ++type) {
        BlockVariant* pList = BlockTypeTable[type].VariantList;
        // Types without a variant list keep their current definition for every format.
        if (pList != nullptr)
            ApplyBlockVariant(FindBlockVariantFrom(pList, version));
    }
}

// The saved definitions are kept, so the next UpdateBlockDefinitions works from the same ones.
void ResetTargetVersion()
{
    RestoreCurrentBlockDefinitions();
    s_targetVersion = 0.0f;
    s_targetMode = TARGET_MODE_NONE;
}

float GetTargetVersion() { return s_targetVersion; }

int GetTargetMode() { return s_targetMode; }
