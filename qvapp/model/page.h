// Pages: each page's table of parameters and exits, kept in step with every
// block that calls the page; the page exit tables; and which field table and
// exit table govern a block.
#pragma once

#include <qvedit/verifyfield.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/pbdef.h"
#include "model/symbol.h"

class TProgram;
struct PowerBlockData;

enum { PAGE_ORDINARY = 0, PAGE_EXPORTED = 1, PAGE_IMPORTED = 2 };

// A page's name holds 15 characters wherever it is given; a longer one is
// refused (code -148) with this text, never cut.
enum { PAGE_NAME_LIMIT = 15 };
extern const char PAGE_NAME_TOO_LONG_TEXT[];
bool PageNameFits(const char* name);
// The refusal of a page rename that would make one of the page's own names
// (`longest`, as renamed) longer than a symbol's name holds.
std::string PageLocalNameTooLongText(const char* newPage, const char* longest);

// The value of a page symbol (types 41 and 43): 6 bytes, the table by handle.
#pragma pack(push, 1)
struct PageRecord {
    ZelHandleType Table;  // the parameter table; 0 or the shared empty table
    int16_t PageType;     // PAGE_*
};
#pragma pack(pop)
static_assert(sizeof(PageRecord) == 6, "a page's value is 6 bytes");

// The table every new page starts with; never freed.
VerifyField* SharedEmptyPageTable();

// Gives a page symbol its record with the shared empty table; false without
// memory.
bool CreatePageRecord(Symbol* pPage, int pageType, TProgram* pProgram);
// The page's table (the shared empty one when it has no own), or null when
// the symbol has no record.
VerifyField* GetPageTable(const Symbol* pPage);
// Frees the page's own table (not the shared one) and its record.
void FreePageRecord(Symbol* pPage);

struct PageParmEdit {
    Symbol* page;
    PageRecord* record;
    VerifyField* table;
    int exit;  // set by each operation: it worked on an exit
};

void InitPageParmEdit(PageParmEdit* pEdit, Symbol* pPage);
// type < 0 adds an exit. Slot mode 2 leaves the calling blocks' slots where
// they are (the table is being rebuilt for slots already in place).
// 0, -179 (exit exists), -180 (parameter exists), -102.
int AddPageParameter(PageParmEdit* pEdit, const char* name, int type, int stringSize, int slotMode,
                     TProgram* pProgram);
// What a reader adds to a page's table: an exit when type < 0.
struct PageEntryToAdd {
    const char* name;
    int type;
    int stringSize;
};
// Adds them all in one go as a reader rebuilds the table, with the result of
// adding them one by one in slot mode 2 to a table in the order that keeps
// (parameters before exits, each kind in name order, a name already there
// left out), without walking the table once per entry. The calling blocks
// are not looked at: the reader checks every call once its section is read.
// 0 or -102 (nothing changed).
int AddPageEntries(PageParmEdit* pEdit, const std::vector<PageEntryToAdd>& entries, TProgram* pProgram);
// 0 or -180.
int RemovePageParameter(PageParmEdit* pEdit, const char* name, TProgram* pProgram);
// 0, -179 or -180.
int RenamePageParameter(PageParmEdit* pEdit, const char* oldName, const char* newName, TProgram* pProgram);
int SetPageParameterSize(PageParmEdit* pEdit, const char* name, int size);
int CountPageParameters(const PageParmEdit* pEdit);
int CountPageExits(const PageParmEdit* pEdit);

// Page parameters as symbols: a live page-local symbol "<page>$<name>" of
// scope 2 that is neither a block nor a page nor a sentence with components
// (a voice item keeps its number in Scope). A program file keeps no tables:
// its reader builds each page's table from exactly these symbols, so every
// operation that makes or ends one keeps the table in step through these.
bool CountsAsPageParameter(const Symbol* pSymbol);
// The page whose parameter the symbol is, or null; with a full name, the
// page whose parameter it would be under that name.
Symbol* PageOfParameter(const Symbol* pSymbol, TProgram* pProgram);
Symbol* PageOfParameterNamed(const Symbol* pSymbol, const char* fullName, TProgram* pProgram);
// 0 when the page has room for one more parameter, else -181.
int CheckRoomForParameter(Symbol* pPage);
// Adds the symbol to its page's table when it counts as a parameter, and
// moves the slots of the calls: 0 (also when it does not count), -181 when the
// page holds 10 parameters already or parameters and exits would pass the 40
// slots of a call, or a code of AddPageParameter.
int AddParameterSymbol(Symbol* pSymbol, TProgram* pProgram);
// Takes the parameter of that own name out of the page's table; 0 or -180.
int RemoveParameterSymbol(Symbol* pPage, const char* ownName, TProgram* pProgram);

// Size in bytes with the end entry, and the numbers of entry fields, check
// boxes and list fields. Any out pointer may be null.
void CountFieldKinds(const VerifyField* pTable, int* pSize, int* pEntries, int* pChecks, int* pLists);

// The table of the first live, visible page of that name (type 41 or 43).
VerifyField* FindPageParameterTable(const char* pageName, TProgram* pProgram);
// The exit table of a called page; one buffer, valid until the next call.
const ExitTableEntry* GetPageExitTable(const char* pageName, TProgram* pProgram);

// The custom PowerBlock call's one exit "Goto".
extern const VerifyField CustomCallVerifyTable[];

const VerifyField* GetBlockVerifyTable(int type, const PowerBlockData* pBlock, TProgram* pProgram);
const ExitTableEntry* GetBlockExitTable(int type, const PowerBlockData* pBlock, TProgram* pProgram);

// Notification 1 for every block that calls the page.
void NotifyPageCallers(const PageParmEdit* pEdit, Symbol* blockRoot, TProgram* pProgram);
void CountVisiblePages(Symbol* root, int* pCount);
// Live hidden pages of the library (named "<file name without extension>."...), Main excluded.
void CountLibraryPages(Symbol* root, int* pCount, const char* libraryFileName);

// Removes the page as a deleted symbol goes, with every symbol of its own
// ("page$..."): its blocks as deleted blocks go (gotos into them and fields
// naming the page cleared, references given back), its other symbols with
// their values, so that a page made again under the same names starts clean.
void RemovePageWithItsSymbols(Symbol* pPage, TProgram* pProgram);
// The page rename's callback on each block symbol, tombstones included.
void RenamePageInBlock(Symbol* pBlockSymbol, const char* oldPage, const char* newPage, TProgram* pProgram);
