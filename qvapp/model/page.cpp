// Page parameter tables, the calls that follow them, page exit tables and the
// governing tables of blocks.
#include "model/page.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/alloc.h"
#include "model/app.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/notify.h"
#include "model/pbdata.h"
#include "model/sscntrl.h"
#include "model/state.h"
#include "model/symtree.h"

namespace {

// What a page takes: 10 parameters, and parameters and exits together fill
// at most the 40 slots of a call that a program file keeps.
const int MAX_PAGE_PARAMETERS = 10;
const int MAX_PAGE_SLOTS = 40;

// The one exit of a custom PowerBlock call.
VerifyField MakeCustomCallExit()
{
    VerifyField f{};
    lstrcpynA(f.Name, "Goto", sizeof f.Name);
    f.UIElement = UI_ENTRY_FIELD;
    f.FieldRepresentation = REPR_REFERENCE_OR_TEXT;
    f.ScalarType = TYPE_INTEGER;
    f.FieldOffset = 24;
    // The types from 32 up have their bit in Allowed2, at the type's number less 32; the types
    // below 32 have theirs in Allowed1.
    f.Allowed2 = 1u << (TYPE_POWERBLOCK - 32);
    f.CanFieldBeWrong = 1;
    f.GotoStrs = "Goto";
    f.GotoNotOnIcon = 16;
    return f;
}

// Only whether the pointer is set counts, not what it points at. So an entry copied out of a
// table, whose GotoStrs still points at the old place, is recognised as an exit until Renumber
// points it anew.
bool IsExit(const VerifyField& f) { return f.GotoStrs != nullptr; }

// A table ends at the first entry with an empty name, which is not counted. An entry stored with
// an empty name would therefore hide all that follow it.
int CountEntries(const VerifyField* table)
{
    int n = 0;
    while (table[n].Name[0] != '\0')
        ++n;
    return n;
}

// Entry i takes slot i of a call; an exit's label is its own name.
void Renumber(VerifyField* table)
{
    // Slot offsets follow from the position alone, so this has to run after each change of order
    // or count. The third entry (i = 2) gets FIRST_LIBRARY_SLOT + 2 * FIELD_SLOT_SIZE, the same
    // place CallSlot works out for index 2.
    for (int i = 0; table[i].Name[0] != '\0'; ++i) {
        table[i].FieldOffset = static_cast<int16_t>(FIRST_LIBRARY_SLOT + FIELD_SLOT_SIZE * i);
        if (IsExit(table[i]))
            table[i].GotoStrs = table[i].Name;
    }
}

// Builds an entry without a place: FieldOffset stays 0 until Renumber sets it. A negative type
// makes an exit, any other a parameter, and stringSize matters for TYPE_STRING alone. The order of
// the branches counts, since the plain ranges below 32 and 64 take only the types that no earlier
// branch has claimed.
VerifyField NewParameter(const char* name, int type, int stringSize)
{
    VerifyField f{};
    lstrcpynA(f.Name, name, sizeof f.Name);
    f.UIElement = UI_ENTRY_FIELD;
    if (type < 0) {
        f.FieldRepresentation = REPR_REFERENCE_OR_TEXT;
        f.ScalarType = TYPE_INTEGER;
        f.Allowed2 = 1u << (TYPE_POWERBLOCK - 32);
        f.GotoStrs = f.Name;  // pointed at the entry's place in the table when it is stored
        return f;
    }
    f.FieldRepresentation = REPR_REFERENCE_OR_CONSTANT;
    f.ScalarType = static_cast<int16_t>(type);
    if (type == TYPE_STRING || type == TYPE_DATESTRING) {
        f.Allowed1 = 0x100040;
        if (type == TYPE_STRING)
            f.StrSize = static_cast<int16_t>(stringSize);
    } else if ((type >= TYPE_CHARACTER && type <= TYPE_NUMBER) || type == TYPE_DATENUMBER) {
        f.Allowed1 = 0x8003E;
    } else if (type >= TYPE_FIRST_USER_STRUCT) {
        f.AddStructs = 1;
        f.StructNum = static_cast<int16_t>(type);
    } else if (type == TYPE_VSENTENCE_VAR) {
        f.Allowed2 = 0x4008;
    } else if (type < 32) {
        f.Allowed1 = 1u << type;
    } else if (type < 64) {
        // A type 40 that gets this far is allowed through bit 8 of Allowed2. The bounds of the two
        // branches keep each shift within 32 bits.
        f.Allowed2 = 1u << (type - 32);
    }
    if (type == TYPE_VOICE_SENTENCE)
        f.NumRadioInArray = 1;
    return f;
}

// The page's table as a list, without the end entry.
std::vector<VerifyField> Entries(const VerifyField* table)
{
    // The list is a copy, so callers can reorder it freely while the page's table stays as it was
    // until StoreEntries succeeds.
    return std::vector<VerifyField>(table, table + CountEntries(table));
}

// Stores the entries as the page's table: a new allocation when the count
// grows or the page still has the shared table, else in place. False without
// memory (nothing changed).
bool StoreEntries(PageParmEdit* pEdit, const std::vector<VerifyField>& entries, TProgram* pProgram)
{
    VerifyField* old = pEdit->table;
    VerifyField* table = old;
    // The shared table always counts as growing, even for an empty list: it serves every page
    // without a table of its own and must not be written to.
    const bool grow = old == SharedEmptyPageTable() || static_cast<int>(entries.size()) > CountEntries(old);
    if (grow) {
        // One entry more than the list holds, for the empty entry that ends the table.
        QvCPtr<VerifyField> fresh(static_cast<VerifyField*>(ModelCalloc(entries.size() + 1, sizeof(VerifyField))));
        table = fresh.get();
        if (table == nullptr)
            return false;
        ZelHandleType handle = AdoptHandle(fresh, ZelHandleKind::Buffer, pProgram);
        if (handle == 0)
            return false;
        pEdit->record->Table = handle;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        table[i] = entries[i];
    // Ends the table at its new length. When five entries become four in place, the old fifth is
    // overwritten here and is no longer seen.
    table[entries.size()] = VerifyField{};
    Renumber(table);
    if (grow && old != SharedEmptyPageTable()) {
        // The old table goes only now, after the record names the new handle and the entries are
        // stored. The handle is released before the memory is freed, so that it never names freed
        // memory.
        ReleaseHandle(old);
        std::free(old);
    }
    pEdit->table = table;
    return true;
}

// Where a new entry of that name goes among the entries of its kind; -1 with
// *pError when an entry there has the name.
int InsertPosition(const std::vector<VerifyField>& entries, const char* name, bool exit, int* pError)
{
    // A table keeps its parameters first and its exits after them, each kind sorted by name. For
    // an exit the search starts behind the parameters; for a parameter it stops at the first exit
    // at the latest. With parameters A and C and exit Z, a parameter B goes to 1, a parameter D to
    // 2 and an exit Y to 2.
    size_t i = 0;
    if (exit) {
        while (i < entries.size() && !IsExit(entries[i]))
            ++i;
    }
    for (; i < entries.size(); ++i) {
        const int cmp = lstrcmpA(entries[i].Name, name);
        if (cmp == 0) {
            *pError = exit ? ZEL_E_GOTO_EXISTS : ZEL_E_INTERNAL2;
            return -1;
        }
        if (cmp > 0 || (!exit && IsExit(entries[i])))
            break;
    }
    return static_cast<int>(i);
}

// Scope 2 and a kind a parameter can be; a sentence with components is a
// voice item, whose Scope is its number.
bool IsParameterKind(const Symbol* p)
{
    return !p->Deleted && p->Scope == 2 && p->Type != TYPE_POWERBLOCK && p->Type != TYPE_PAGE &&
           p->Type != TYPE_VERIFY_PAGE && !(p->Type == TYPE_VOICE_SENTENCE && p->Variable != nullptr);
}

void NotifyPageKind(const PageParmEdit* pEdit, TProgram* pProgram)
{
    NotifyPagesChanged(pProgram, pEdit->page->Type == TYPE_VERIFY_PAGE ? 2 : 1);
}

// Every live block of the program that calls the page.
template <typename F>
void ForEachCaller(const PageParmEdit* pEdit, TProgram* pProgram, F&& action)
{
    // A call names its page in the block's second name, so callers are found by comparing that
    // name exactly, case included. Whoever renames a page has to change the second names too
    // (RenamePageInBlock), or its calls are no longer found here.
    ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock == nullptr || pBlock->FuncType != SUPERBLOCK_TYPE)
            return;
        const char* called = GetBlockComment(pBlock);
        if (called != nullptr && std::strcmp(called, pEdit->page->Name) == 0)
            action(pBlock);
    });
}

// An entry keeps its name cut to its field (an End Block read from a file
// may carry a longer exit name): a name is the entry's when it is the same
// as the entry keeps it.
bool EntryNamed(const VerifyField& entry, const char* name)
{
    char kept[sizeof entry.Name];
    // The size includes the terminating null, so the name is cut just as lstrcpynA cut it when
    // NewParameter stored it.
    lstrcpynA(kept, name, sizeof kept);
    return std::strcmp(entry.Name, kept) == 0;
}

SymbolRef* CallSlot(PowerBlockData* pBlock, int i)
{
    // Has to agree with the offsets Renumber gives: table entry i and slot i of a call belong
    // together, which is why every move of entries is repeated on the slots of the callers.
    return SlotAt(pBlock, FIRST_LIBRARY_SLOT + FIELD_SLOT_SIZE * i);
}

void Recheck(PowerBlockData* pBlock, TProgram* pProgram)
{
    UpdateBlockFieldStates(pBlock);
    CheckBlockComplete(pBlock, pProgram);
}

void NotifyCaller(PowerBlockData* pBlock, TProgram* pProgram)
{
    NotifyBlockChanged(pProgram, MakeHandle(pBlock, ZelHandleKind::BlockData, pProgram));
}

}  // namespace

// The empty second entry ends the table. The first is made by a function call at program start, so
// static initialisers in other source files can not count on it being filled.
const VerifyField CustomCallVerifyTable[] = {MakeCustomCallExit(), VerifyField{}};

const char PAGE_NAME_TOO_LONG_TEXT[] = "The page name is too long; <= 15";

bool PageNameFits(const char* name)
{
    // A null name does not fit, while an empty one does; a name of exactly the limit's length
    // still fits.
    return name != nullptr && std::strlen(name) <= static_cast<size_t>(PAGE_NAME_LIMIT);
}

std::string PageLocalNameTooLongText(const char* newPage, const char* longest)
{
    // SYMBOL_NAME_SIZE has room for the terminating null, so the longest name allowed is one
    // character shorter.
    return std::string("The page can not be renamed ") + newPage + ": the name " + longest +
           " of one of its PowerBlocks or variables would be too long; <= " + std::to_string(SYMBOL_NAME_SIZE - 1);
}

namespace {

// Also the table of the block types without fields (126 PEndProgram, 181
// PEndBlock, 247 PReturnEvent, 273 TEventContinue, 289 PObsolete).
VerifyField s_emptyTable[] = {
    VerifyField{},
};

}  // namespace

VerifyField* SharedEmptyPageTable()
{
    // The address itself has a meaning: StoreEntries compares with it to learn that a page has no
    // table of its own yet. The table must be neither changed nor freed through a page.
    return s_emptyTable;
}

bool CreatePageRecord(Symbol* pPage, int pageType, TProgram* pProgram)
{
    (void)pProgram;
    // The new record is made before the old value is freed, so without memory the page keeps what
    // it had. Its zeroed Table handle stands for the shared empty table.
    PageRecord* pRecord = static_cast<PageRecord*>(ModelCalloc(1, sizeof(PageRecord)));
    if (pRecord == nullptr)
        return false;
    pRecord->PageType = static_cast<int16_t>(pageType);
    std::free(pPage->Variable);
    pPage->Variable = pRecord;
    return true;
}

VerifyField* GetPageTable(const Symbol* pPage)
{
    const PageRecord* pRecord = pPage != nullptr ? static_cast<const PageRecord*>(pPage->Variable) : nullptr;
    if (pRecord == nullptr)
        return nullptr;
    // Handle 0 means that no entry was ever stored. Null comes back only for a page without a
    // record or a handle that does not resolve, so callers can tell an empty page from one that
    // has no table.
    if (pRecord->Table == 0)
        return SharedEmptyPageTable();
    return static_cast<VerifyField*>(ResolveHandle(pRecord->Table, ZelHandleKind::Buffer));
}

void FreePageRecord(Symbol* pPage)
{
    PageRecord* pRecord = static_cast<PageRecord*>(pPage->Variable);
    if (pRecord == nullptr)
        return;
    if (void* table = ResolveHandle(pRecord->Table, ZelHandleKind::Buffer)) {
        ReleaseHandle(table);
        std::free(table);
    }
    ReleaseHandle(pRecord);
    std::free(pRecord);
    // Cleared so that a second call finds nothing to free and GetPageTable gives null for the page
    // from here on.
    pPage->Variable = nullptr;
}

void InitPageParmEdit(PageParmEdit* pEdit, Symbol* pPage)
{
    // Without a page the edit is left as it was. Callers that may pass null zero it first and then
    // look at its table.
    if (pPage == nullptr)
        return;
    pEdit->page = pPage;
    pEdit->record = static_cast<PageRecord*>(pPage->Variable);
    pEdit->table = GetPageTable(pPage);
    pEdit->exit = 0;
}

// Adds one entry at its sorted place and opens a slot at the same index in each call of the page.
// The table is stored first: if the name exists or memory runs out, the code is returned with
// table and calls unchanged.
int AddPageParameter(PageParmEdit* pEdit, const char* name, int type, int stringSize, int slotMode,
                     TProgram* pProgram)
{
    const bool exit = type < 0;
    pEdit->exit = exit;
    std::vector<VerifyField> entries = Entries(pEdit->table);
    int error = 0;
    const int at = InsertPosition(entries, name, exit, &error);
    if (at < 0)
        return error;
    entries.insert(entries.begin() + at, NewParameter(name, type, stringSize));
    if (!StoreEntries(pEdit, entries, pProgram))
        return ZEL_E_NO_MEMORY;
    // Slot mode 2 rebuilds a table for calls whose slots are already in
    // place, while a program is read: nobody is told.
    const bool rebuilding = slotMode == 2;
    if (!rebuilding)
        NotifyPageKind(pEdit, pProgram);

    ForEachCaller(pEdit, pProgram, [&](PowerBlockData* pBlock) {
        if (!rebuilding) {
            // The last slot drops out: what it holds is given back first.
            EmptySlot(CallSlot(pBlock, SUPERBLOCK_SLOT_COUNT - 1), true, pProgram);
            // Runs from the top down so that no slot is overwritten before it has been copied. For
            // at = 2 the last copy puts slot 2 into slot 3.
            for (int i = SUPERBLOCK_SLOT_COUNT - 1; i > at; --i)
                *CallSlot(pBlock, i) = *CallSlot(pBlock, i - 1);
            // Cleared as plain bytes and not emptied through EmptySlot: what the slot held has
            // moved to the next one and is still in use there.
            std::memset(CallSlot(pBlock, at), 0, sizeof(SymbolRef));
        }
        // Done in either mode and after the slots have settled, because the checks go by the
        // page's new table.
        Recheck(pBlock, pProgram);
        if (exit && !rebuilding)
            NotifyCaller(pBlock, pProgram);
    });
    return 0;
}

// Adds many entries with a single store. Unlike AddPageParameter it moves no slots of calls,
// checks no caller and sends no notification, so it does not fit a page whose calls already hold
// values in the old order.
int AddPageEntries(PageParmEdit* pEdit, const std::vector<PageEntryToAdd>& add, TProgram* pProgram)
{
    if (add.empty())
        return 0;
    std::vector<VerifyField> parameters;
    std::vector<VerifyField> exits;
    for (const VerifyField& f : Entries(pEdit->table))
        (IsExit(f) ? exits : parameters).push_back(f);
    // The new entries go behind the existing ones. As the sort is stable and unique keeps the
    // first of equals, an existing entry wins over a new one of its name, and that is no error.
    for (const PageEntryToAdd& entry : add)
        (entry.type < 0 ? exits : parameters).push_back(NewParameter(entry.name, entry.type, entry.stringSize));
    // Sorted in lstrcmpA's order, the first of equal names kept: the order
    // and the refusals of adding them one at a time. The names compared are
    // the ones the entries keep, so that no two entries end up alike.
    const auto before = [](const VerifyField& a, const VerifyField& b) { return PlainNameCompare(a.Name, b.Name) < 0; };
    const auto same = [](const VerifyField& a, const VerifyField& b) { return PlainNameCompare(a.Name, b.Name) == 0; };
    // The kinds are sorted and thinned out separately, so a parameter and an exit of the same name
    // both stay.
    for (std::vector<VerifyField>* kind : {&parameters, &exits}) {
        std::stable_sort(kind->begin(), kind->end(), before);
        kind->erase(std::unique(kind->begin(), kind->end(), same), kind->end());
    }
    parameters.insert(parameters.end(), exits.begin(), exits.end());
    // As after adding one at a time, the edit tells the kind of the last entry asked for, even if
    // that one was dropped as a duplicate.
    pEdit->exit = add.back().type < 0;
    return StoreEntries(pEdit, parameters, pProgram) ? 0 : ZEL_E_NO_MEMORY;
}

// Takes the entry out of the table and its slot out of each call, so that later entries and slots
// move down together. An unknown name returns an error before anything has changed.
int RemovePageParameter(PageParmEdit* pEdit, const char* name, TProgram* pProgram)
{
    std::vector<VerifyField> entries = Entries(pEdit->table);
    int at = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (EntryNamed(entries[i], name)) {
            at = static_cast<int>(i);
            break;
        }
    }
    if (at < 0)
        return ZEL_E_INTERNAL2;
    const bool exit = IsExit(entries[at]);
    pEdit->exit = exit;
    entries.erase(entries.begin() + at);
    StoreEntries(pEdit, entries, pProgram);  // in place: cannot fail
    NotifyPageKind(pEdit, pProgram);

    ForEachCaller(pEdit, pProgram, [&](PowerBlockData* pBlock) {
        // Gives back what the slot holds before the next one is copied over it. For at = 1, slot 1
        // is emptied, slot 2 moves to 1, slot 3 to 2 and so on.
        EmptySlot(CallSlot(pBlock, at), true, pProgram);
        for (int i = at; i < SUPERBLOCK_SLOT_COUNT - 1; ++i)
            *CallSlot(pBlock, i) = *CallSlot(pBlock, i + 1);
        // The last slot's content now lies one lower, so this copy is wiped without giving
        // anything back.
        std::memset(CallSlot(pBlock, SUPERBLOCK_SLOT_COUNT - 1), 0, sizeof(SymbolRef));
        Recheck(pBlock, pProgram);
        if (exit)
            NotifyCaller(pBlock, pProgram);
    });
    return 0;
}

// Renaming can change the sorted place, so the entry is taken out and put in again, and the slot
// in each call follows it. The values in the calls are kept.
int RenamePageParameter(PageParmEdit* pEdit, const char* oldName, const char* newName, TProgram* pProgram)
{
    std::vector<VerifyField> entries = Entries(pEdit->table);
    int from = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The new name is looked for among both kinds, and the loop runs on after finding the old
        // one, since a clash may come later in the table. Renaming an entry to its own name is
        // refused as well.
        if (EntryNamed(entries[i], newName))
            return IsExit(entries[i]) ? ZEL_E_GOTO_EXISTS : ZEL_E_INTERNAL2;
        if (EntryNamed(entries[i], oldName) && from < 0)
            from = static_cast<int>(i);
    }
    if (from < 0)
        return ZEL_E_INTERNAL2;
    // The whole entry is copied, so type, string size and allowed kinds survive; only the name
    // changes.
    VerifyField kept = entries[from];
    const bool exit = IsExit(kept);
    pEdit->exit = exit;
    entries.erase(entries.begin() + from);
    int error = 0;
    // The position counts in the list without the old entry. With A, C and E, renaming A to D
    // gives from = 0 and, among C and E, to = 1; the result is C, D, E.
    const int to = InsertPosition(entries, newName, exit, &error);
    if (to < 0)
        return ZEL_E_INTERNAL2;
    std::memset(kept.Name, 0, sizeof kept.Name);
    lstrcpynA(kept.Name, newName, sizeof kept.Name);
    entries.insert(entries.begin() + to, kept);
    StoreEntries(pEdit, entries, pProgram);  // in place: cannot fail
    NotifyPageKind(pEdit, pProgram);

    ForEachCaller(pEdit, pProgram, [&](PowerBlockData* pBlock) {
        // The value is set aside while the slots between the two places close up by one, then goes
        // into the gap. For from = 0 and to = 1, slot 1 moves to 0 and the saved value to 1.
        // Nothing is emptied, as each value still has exactly one slot.
        const SymbolRef moved = *CallSlot(pBlock, from);
        if (from < to) {
            for (int i = from; i < to; ++i)
                *CallSlot(pBlock, i) = *CallSlot(pBlock, i + 1);
        } else {
            for (int i = from; i > to; --i)
                *CallSlot(pBlock, i) = *CallSlot(pBlock, i - 1);
        }
        *CallSlot(pBlock, to) = moved;
        if (exit)
            NotifyCaller(pBlock, pProgram);
    });
    return 0;
}

bool CountsAsPageParameter(const Symbol* pSymbol)
{
    // The "$" separates the page's name from the symbol's own name. Whether such a page exists is
    // not asked here; PageOfParameter does that.
    return pSymbol != nullptr && IsParameterKind(pSymbol) && std::strchr(pSymbol->Name, '$') != nullptr;
}

Symbol* PageOfParameter(const Symbol* pSymbol, TProgram* pProgram)
{
    return pSymbol != nullptr ? PageOfParameterNamed(pSymbol, pSymbol->Name, pProgram) : nullptr;
}

Symbol* PageOfParameterNamed(const Symbol* pSymbol, const char* fullName, TProgram* pProgram)
{
    if (pProgram == nullptr || pSymbol == nullptr || fullName == nullptr || !IsParameterKind(pSymbol))
        return nullptr;
    const char* dollar = std::strchr(fullName, '$');
    // The part before the "$" has to fit pageName with its terminating null.
    if (dollar == nullptr || static_cast<size_t>(dollar - fullName) >= SYMBOL_NAME_SIZE)
        return nullptr;
    char pageName[SYMBOL_NAME_SIZE];
    // The count includes the terminating null: for "Main$x" the "$" is at 4, so 5 is passed and
    // "Main" is copied.
    lstrcpynA(pageName, fullName, static_cast<int>(dollar - fullName) + 1);
    TProgram::DisableSymbolPageCheck off(pProgram);
    Symbol* pPage = FindSymbol(pageName, TYPE_PAGE, pProgram);
    if (pPage == nullptr)
        pPage = FindSymbol(pageName, TYPE_VERIFY_PAGE, pProgram);
    // A page without a record has no table to take a parameter, so it counts as not found.
    return pPage != nullptr && pPage->Variable != nullptr ? pPage : nullptr;
}

int CheckRoomForParameter(Symbol* pPage)
{
    PageParmEdit edit{};
    InitPageParmEdit(&edit, pPage);
    if (edit.table == nullptr)
        return ZEL_E_INTERNAL2;
    // A call keeps 40 slots for parameters and exits together.
    const int parameters = CountPageParameters(&edit);
    // Either limit refuses: a page with 10 parameters is full whatever its exits, and one with 9
    // parameters and 31 exits is full because the call's 40 slots are taken.
    if (parameters >= MAX_PAGE_PARAMETERS || parameters + CountPageExits(&edit) >= MAX_PAGE_SLOTS)
        return ZEL_E_TOO_MANY_PARAMETERS;
    return 0;
}

int AddParameterSymbol(Symbol* pSymbol, TProgram* pProgram)
{
    Symbol* pPage = PageOfParameter(pSymbol, pProgram);
    // A symbol that is no page's parameter is not an error: there is nothing to add.
    if (pPage == nullptr)
        return 0;
    if (const int code = CheckRoomForParameter(pPage))
        return code;
    PageParmEdit edit{};
    InitPageParmEdit(&edit, pPage);
    // The search can not fail here, since PageOfParameter found a page only because the name has a
    // "$". The table keeps just the part after it.
    const char* ownName = std::strchr(pSymbol->Name, '$') + 1;
    return AddPageParameter(&edit, ownName, pSymbol->Type, pSymbol->Type == TYPE_STRING ? pSymbol->Size : 0, 0,
                            pProgram);
}

int RemoveParameterSymbol(Symbol* pPage, const char* ownName, TProgram* pProgram)
{
    PageParmEdit edit{};
    InitPageParmEdit(&edit, pPage);
    if (pPage == nullptr || edit.table == nullptr)
        return ZEL_E_INTERNAL2;
    return RemovePageParameter(&edit, ownName, pProgram);
}

// Changes the size in place, which moves no slot. A name that is not in the table changes nothing
// and also returns 0.
int SetPageParameterSize(PageParmEdit* pEdit, const char* name, int size)
{
    for (int i = 0; pEdit->table[i].Name[0] != '\0'; ++i) {
        if (std::strcmp(pEdit->table[i].Name, name) == 0) {
            pEdit->table[i].StrSize = static_cast<int16_t>(size);
            break;
        }
    }
    return 0;
}

int CountPageParameters(const PageParmEdit* pEdit)
{
    int n = 0;
    for (int i = 0; pEdit->table[i].Name[0] != '\0'; ++i)
        n += IsExit(pEdit->table[i]) ? 0 : 1;
    return n;
}

int CountPageExits(const PageParmEdit* pEdit)
{
    int n = 0;
    for (int i = 0; pEdit->table[i].Name[0] != '\0'; ++i)
        n += IsExit(pEdit->table[i]) ? 1 : 0;
    return n;
}

void CountFieldKinds(const VerifyField* pTable, int* pSize, int* pEntries, int* pChecks, int* pLists)
{
    int n = 0, entries = 0, checks = 0, lists = 0;
    // A null table counts as one without fields. Each result is optional.
    for (; pTable != nullptr && pTable[n].Name[0] != '\0'; ++n) {
        entries += pTable[n].UIElement == UI_ENTRY_FIELD ? 1 : 0;
        checks += pTable[n].UIElement == UI_CHECK_BOX ? 1 : 0;
        lists += pTable[n].UIElement == UI_LIST_FIELD ? 1 : 0;
    }
    // The size includes the end entry: three fields give four times the size of an entry.
    if (pSize != nullptr)
        *pSize = (n + 1) * static_cast<int>(sizeof(VerifyField));
    if (pEntries != nullptr)
        *pEntries = entries;
    if (pChecks != nullptr)
        *pChecks = checks;
    if (pLists != nullptr)
        *pLists = lists;
}

VerifyField* FindPageParameterTable(const char* pageName, TProgram* pProgram)
{
    if (pProgram == nullptr || pageName == nullptr)
        return nullptr;
    for (int type : {TYPE_PAGE, TYPE_VERIFY_PAGE}) {
        // The first page found decides: if its table can not be had, null is returned without
        // trying the other type.
        if (Symbol* pPage = FindSymbol(pageName, type, pProgram))
            return GetPageTable(pPage);
    }
    return nullptr;
}

const ExitTableEntry* GetPageExitTable(const char* pageName, TProgram* pProgram)
{
    // One static list serves all calls, so a result holds only until the next call. Its room is
    // the opening entry, one entry for each slot, the seven common exits and the end entry.
    static ExitTableEntry s_list[1 + SUPERBLOCK_SLOT_COUNT + 7 + 1];
    Symbol* pPage = nullptr;
    for (int type : {TYPE_PAGE, TYPE_VERIFY_PAGE}) {
        if (pPage == nullptr && pProgram != nullptr && pageName != nullptr)
            pPage = FindSymbol(pageName, type, pProgram);
    }
    const VerifyField* table = GetPageTable(pPage);
    if (table == nullptr)
        return nullptr;
    const bool verify = pPage->Type == TYPE_VERIFY_PAGE;
    const bool library = std::strchr(pPage->Name, '.') != nullptr;
    int n = 0;
    s_list[n++] = ExitTableEntry{0, EXIT_LIST_END};
    int code = 100;
    for (int i = 0; table[i].Name[0] != '\0' && n < 1 + SUPERBLOCK_SLOT_COUNT; ++i) {
        if (!IsExit(table[i]))
            continue;
        int exitCode;
        // A verification page's codes follow from the exit names, whatever their order. On other
        // pages exits count up from 100: exits at table places 2 and 3 give {100, 2} and {101, 3}.
        // A page with a "." in its name takes only the first code from the count, and each later
        // one from the entry's StrSize.
        if (verify)
            exitCode = std::strcmp(table[i].Name, "Success") == 0   ? 100
                       : std::strcmp(table[i].Name, "Failure") == 0 ? 101
                                                                    : 102;
        else if (library && code > 100)
            exitCode = table[i].StrSize;
        else
            exitCode = code;
        ++code;
        s_list[n++] = ExitTableEntry{static_cast<int16_t>(exitCode), static_cast<int16_t>(i)};
    }
    for (int common : {-1, -3, -2, -10, -30, -31, -278})
        s_list[n++] = ExitTableEntry{static_cast<int16_t>(common), 0};
    s_list[n] = ExitTableEntry{0, EXIT_LIST_END};
    return s_list;
}

const VerifyField* GetBlockVerifyTable(int type, const PowerBlockData* pBlock, TProgram* pProgram)
{
    // A table attached to the block itself comes before the one its type or called page would
    // give.
    if (pBlock != nullptr && pBlock->Tab != nullptr)
        return pBlock->Tab;
    if (type == SUPERBLOCK_TYPE)
        return pBlock != nullptr ? FindPageParameterTable(GetBlockComment(pBlock), pProgram) : nullptr;
    if (type == CUSTOM_BLOCK_TYPE)
        return CustomCallVerifyTable;
    return GetTypeVerifyTable(type);
}

const ExitTableEntry* GetBlockExitTable(int type, const PowerBlockData* pBlock, TProgram* pProgram)
{
    if (type == SUPERBLOCK_TYPE)
        return pBlock != nullptr ? GetPageExitTable(GetBlockComment(pBlock), pProgram) : nullptr;
    // The range is checked before the type serves as an index into BlockTypeTable.
    if (type == CUSTOM_BLOCK_TYPE || type < 0 || type >= BLOCK_TYPE_COUNT)
        return nullptr;
    return BlockTypeTable[type].ExitTable;
}

void NotifyPageCallers(const PageParmEdit* pEdit, Symbol* blockRoot, TProgram* pProgram)
{
    // Picks blocks as ForEachCaller does, but in the tree the caller passes, and only notifies:
    // slots and checks are left alone.
    ForEachSymbolNode(blockRoot, [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock == nullptr || pBlock->FuncType != SUPERBLOCK_TYPE)
            return;
        const char* called = GetBlockComment(pBlock);
        if (called != nullptr && std::strcmp(called, pEdit->page->Name) == 0)
            NotifyCaller(pBlock, pProgram);
    });
}

void CountVisiblePages(Symbol* root, int* pCount)
{
    ForEachSymbolNode(root, [&](Symbol* p) {
        // Adds to the caller's count without resetting it, so one count can run over several
        // trees; the caller sets it to its start value.
        if (!p->Deleted && !p->Invisible)
            ++*pCount;
    });
}

void CountLibraryPages(Symbol* root, int* pCount, const char* libraryFileName)
{
    char prefix[SYMBOL_NAME_SIZE + 4];
    lstrcpynA(prefix, libraryFileName, sizeof prefix);
    // The file name without its three-letter extension keeps its ".".
    const size_t length = std::strlen(prefix);
    // "tools.dll" becomes "tools.", so "tools.Play" counts and "toolset.Play" does not.
    if (length >= 3)
        prefix[length - 3] = '\0';
    const size_t n = std::strlen(prefix);
    ForEachSymbolNode(root, [&](Symbol* p) {
        if (!p->Deleted && p->Invisible && std::strcmp(p->Name, "Main") != 0 && std::strncmp(p->Name, prefix, n) == 0)
            ++*pCount;
    });
}

void RenamePageInBlock(Symbol* pBlockSymbol, const char* oldPage, const char* newPage, TProgram* pProgram)
{
    PowerBlockData* pBlock = BlockOfSymbol(pBlockSymbol);
    if (pBlock == nullptr)
        return;
    const size_t n = std::strlen(oldPage);
    // The "$" right behind the name makes sure that the whole page name matched: with "Menu" as
    // the old page, "Menu$Ask" is renamed and "Menu2$Ask" is not.
    if (std::strncmp(pBlock->Name, oldPage, n) == 0 && pBlock->Name[n] == '$') {
        char renamed[BLOCK_NAME_SIZE];
        const char* rest = std::strchr(pBlock->Name, '$') + 1;
        // Built in a separate buffer because rest points into the very name that is replaced.
        std::snprintf(renamed, sizeof renamed, "%s$%s", newPage, rest);
        lstrcpynA(pBlock->Name, renamed, sizeof pBlock->Name);
    }
    // Independent of the step above: a block may lie on the page, call it, or both.
    const char* second = GetBlockComment(pBlock);
    if (second != nullptr && std::strcmp(second, oldPage) == 0)
        SetBlockComment(pBlock, newPage, BLOCK_COMMENT_SIZE, pProgram);
}

void RemovePageWithItsSymbols(Symbol* pPage, TProgram* pProgram)
{
    const std::string prefix = std::string(pPage->Name) + "$";
    std::vector<Symbol*> locals;
    CollectSymbolsWithPrefix(locals, prefix.c_str(), pProgram);
    // The page's blocks go with it as deleted blocks go: no goto of another
    // block may go on naming one, and each gives back what it holds. The
    // page's other symbols go with their values: a value left on a deleted
    // symbol would be lost, with its registrations, when a symbol of the
    // name is made again.
    std::set<const PowerBlockData*> blocks;
    std::vector<PowerBlockData*> pageBlocks;
    for (Symbol* p : locals) {
        PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p);
        if (pBlock != nullptr) {
            blocks.insert(pBlock);
            pageBlocks.push_back(pBlock);
        }
    }
    UnlinkGotosToAny(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), blocks, pProgram);
    // A field may name the page itself: it lets go with the page's gotos.
    UnlinkReferencesTo(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), pPage, pProgram);
    // Runs while the page's record still exists: a block on the page that calls this same page
    // finds its fields through the page's own table, which FreePageRecord takes away.
    for (PowerBlockData* pBlock : pageBlocks)
        ReleasePowerBlockFields(pBlock, GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram), pProgram, false);
    FreePageRecord(pPage);
    pProgram->DeleteSymbol(pPage, true, false);
    for (Symbol* p : locals) {
        p->Deleted = 1;
        FreeSymbolValue(p, pProgram);
    }
}
