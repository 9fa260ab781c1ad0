// The program object's work behind the block exports: creating, renaming,
// deleting and finding blocks, their property forms and their gotos.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "model/app.h"
#include "model/custom.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/notify.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/sscntrl.h"
#include "model/state.h"

namespace {

// The block types that get special handling below, then two limits: the End blocks one
// Verification Block page may hold, and the slots a call has for parameters and exits together.
enum {
    TYPE_END_BLOCK = 181,
    TYPE_RETURN_EVENT = 247,
    TYPE_CONTINUE = 401,
    TYPE_IMPORTED_APPLICATION = 409,
    END_BLOCKS_ON_VERIFY_PAGE = 3,
    MAX_CALL_SLOTS = 40,
};

void Refuse(int code)
{
    ShowModelText(GetModelMessage(code), MB_OK | MB_ICONEXCLAMATION);
}

// The caller picks the icon: a hand where the new block is given up, an exclamation mark where it
// is kept in spite of the failure.
void OutOfMemory(UINT icon)
{
    ShowModelText(GetModelMessage(ZEL_E_NO_MEMORY), MB_OK | icon);
}

// These types get their second name set with BLOCK_COMMENT_SIZE when they are created; an End
// block sets its own with size 0.
bool HasSecondNameBuffer(int type)
{
    return type == CUSTOM_BLOCK_TYPE || type == SUPERBLOCK_TYPE || type == TYPE_IMPORTED_APPLICATION;
}

Symbol* FindPageOfName(const char* name, TProgram* pProgram)
{
    // Callers pass a second name or a page part unchecked, so null simply finds no page.
    if (name == nullptr)
        return nullptr;
    // Ordinary pages are tried first, so a Verification Block page is found only when no ordinary
    // page answers to the name.
    Symbol* page = FindSymbol(name, TYPE_PAGE, pProgram);
    return page != nullptr ? page : FindSymbol(name, TYPE_VERIFY_PAGE, pProgram);
}

// The part of a block's name after its page.
const char* OwnName(const char* fullName)
{
    // Cuts at the first "$": "Orders$Done" gives "Done", and "Done" comes back whole. The result
    // points into the argument and lives no longer than it.
    const char* dollar = std::strchr(fullName, '$');
    return dollar != nullptr ? dollar + 1 : fullName;
}

}  // namespace

void TProgram::FullBlockName(const char* name, char* buffer, int size) const
{
    // Both branches end the text with a zero and cut it to size - 1 characters. With page "Orders"
    // current, "Ask" becomes "Orders$Ask".
    if (m_bOnMain || m_pszCurrentPage == nullptr)
        lstrcpynA(buffer, name, size);
    else
        std::snprintf(buffer, size, "%s$%s", m_pszCurrentPage, name);
}

PowerBlockData* TProgram::CreatePowerBlock(int type, const char* name, int* pError, const char* secondName)
{
    int ignored = 0;
    // Bound to a local when the caller passes null, so the refusals below can set it without a
    // test. A null result with the error still 0 means that something other than the name stopped
    // the creation.
    int& error = pError != nullptr ? *pError : ignored;
    error = 0;
    if (name == nullptr)
        return nullptr;
    // A type the catalogue does not hold has no layout, table or form.
    if (type != CUSTOM_BLOCK_TYPE && type != SUPERBLOCK_TYPE && (type < 0 || type >= BLOCK_TYPE_COUNT)) {
        Refuse(ZEL_E_NO_BLOCK_TYPE);
        return nullptr;
    }
    char fullName[BLOCK_NAME_SIZE * 2];
    FullBlockName(name, fullName, sizeof fullName);
    const bool onMain = m_bOnMain || m_pCurrentPage == nullptr;
    // An End block is entered in the parameter table of the current page. Refusing it here also
    // guarantees that m_pCurrentPage is not null when that table is opened further down.
    if (type == TYPE_END_BLOCK && onMain) {
        Refuse(ZEL_E_EXIT_ON_MAIN);
        return nullptr;
    }
    if (type == TYPE_RETURN_EVENT && onMain) {
        ShowModelText(NOT_ON_MAIN_TEXT, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // A Continue block may carry an event's name; a duplicate is still
    // refused when its symbol is added.
    if (type != TYPE_CONTINUE) {
        int code = 0;
        // An event name already held by a block is reported as in use, any other event name as
        // reserved. Ordinary names take the general check instead.
        if (IsReservedEventName(fullName))
            code = FindSymbol(fullName, TYPE_POWERBLOCK, this) != nullptr ? ZEL_E_NAME_IN_USE : ZEL_E_RESERVED_NAME;
        else
            code = CheckNewSymbolName(fullName, 30, '_', this, nullptr);
        if (code != 0) {
            Refuse(code);
            error = 1;
            return nullptr;
        }
    }
    // Stands outside the test above, so Continue blocks pass through it too.
    if (const int code = CheckSystemVariableName(fullName, TYPE_POWERBLOCK, this)) {
        Refuse(code);
        error = 1;
        return nullptr;
    }

    Symbol* pSymbol = AddBlockSymbol(fullName, this);
    if (pSymbol == nullptr) {
        // A null symbol can mean a duplicate or a lack of memory; looking the name up tells which,
        // and only the duplicate counts as a name error.
        if (FindSymbol(fullName, TYPE_POWERBLOCK, this) != nullptr) {
            Refuse(ZEL_E_NAME_IN_USE);
            error = 1;
        } else {
            OutOfMemory(MB_ICONHAND);
        }
        return nullptr;
    }
    PowerBlockData* pBlock = AttachBlockData(pSymbol, type, this);
    if (pBlock == nullptr) {
        // There is no block to release yet, so the symbol just added is marked deleted here; later
        // failures go through ReleasePowerBlock instead.
        pSymbol->Deleted = 1;
        OutOfMemory(MB_ICONHAND);
        return nullptr;
    }
    // Counted from here, so that releasing a refused block leaves the count
    // as it was.
    ++m_nBlockCount;
    if (HasSecondNameBuffer(type) &&
        !SetBlockComment(pBlock, secondName != nullptr ? secondName : "", BLOCK_COMMENT_SIZE, this)) {
        ReleasePowerBlock(pBlock, this);
        OutOfMemory(MB_ICONHAND);
        return nullptr;
    }
    if (type == CUSTOM_BLOCK_TYPE && secondName != nullptr) {
        UseCustomBlockName(m_pCustomNames, secondName);
    } else if (type == TYPE_IMPORTED_APPLICATION) {
        // For this type the second name is the name of a page. The page's count rises only once it
        // is found, and DeletePowerBlock lowers it again.
        Symbol* pPage = FindPageOfName(secondName, this);
        if (pPage == nullptr) {
            ShowModelText(GetModelMessage(ZEL_E_INTERNAL2), MB_OK | MB_ICONHAND);
            ReleasePowerBlock(pBlock, this);
            return nullptr;
        }
        ++pPage->RefCnt;
    } else if (type == TYPE_END_BLOCK) {
        // The End block keeps its unqualified name as second name, the same text that enters the
        // page's table. Renaming and deleting look the exit up by it.
        if (!SetBlockComment(pBlock, name, 0, this)) {
            ReleasePowerBlock(pBlock, this);
            OutOfMemory(MB_ICONHAND);
            return nullptr;
        }
        PageParmEdit edit{};
        // The tests run in order and the table comes first, since the counts need it. A
        // Verification Block page with 3 exits refuses a fourth. On either kind of page 2 exits
        // and 38 parameters fill the 40 slots, while with 37 parameters one more exit still fits.
        InitPageParmEdit(&edit, m_pCurrentPage);
        int code = 0;
        if (edit.table == nullptr)
            code = ZEL_E_INTERNAL2;
        else if (m_pCurrentPage->Type == TYPE_VERIFY_PAGE && CountPageExits(&edit) >= END_BLOCKS_ON_VERIFY_PAGE)
            code = ZEL_E_VERIFY_EXITS;
        else if (CountPageExits(&edit) + CountPageParameters(&edit) >= MAX_CALL_SLOTS)
            code = ZEL_E_TOO_MANY_EXITS;  // a call keeps 40 slots for parameters and exits together
        else
            code = AddPageParameter(&edit, name, -1, 0, 0, this);
        if (code != 0) {
            Refuse(code);
            ReleasePowerBlock(pBlock, this);
            return nullptr;
        }
    }

    // Comes after the last refusal, so no goto is resolved to a block that is then released.
    ResolveGotosByName(*GetTypeRoot(TYPE_POWERBLOCK), fullName, this);
    EntryControl control;
    InitEntryControl(&control, pBlock, 1, nullptr, 0, this);
    // A failure here is shown but does not undo the creation: the block is already in the program
    // and is returned.
    if (!ApplyFieldDefaults(&control))
        OutOfMemory(MB_ICONEXCLAMATION);
    UpdateBlockFieldStates(pBlock);
    CheckBlockComplete(pBlock, this);
    NotifyBlockDone(this);
    return pBlock;
}

int TProgram::RenamePowerBlock(PowerBlockData* pBlock, const char* newName)
{
    if (newName == nullptr)
        return ZEL_E_INVALID_NAME;
    // The new name keeps the block on its own page, whichever page is
    // current: a rename never moves a block.
    char page[SYMBOL_NAME_SIZE];
    // The page is taken from the block's present name: "Orders$Ask" renamed to "Confirm" becomes
    // "Orders$Confirm" even while another page is current.
    const char* pageName = PagePartOfName(pBlock->Name, page);
    char fullName[BLOCK_NAME_SIZE * 2];
    if (pageName != nullptr)
        std::snprintf(fullName, sizeof fullName, "%s$%s", pageName, newName);
    else
        lstrcpynA(fullName, newName, sizeof fullName);
    // Applies to Continue blocks as well, although CreatePowerBlock lets them carry an event's
    // name.
    if (IsReservedEventName(fullName)) {
        Refuse(ZEL_E_RESERVED_NAME);
        return ZEL_E_RESERVED_NAME;
    }
    Symbol* pSymbol = nullptr;
    {
        // The stored name is already complete, so it must not be taken on the current page. The
        // braces put the check back right after the lookup.
        DisableSymbolPageCheck off(this);
        pSymbol = FindSymbol(pBlock->Name, TYPE_POWERBLOCK, this);
    }
    // The symbol must lead back to this very block; otherwise the rename would change the node of
    // another one.
    if (pSymbol == nullptr || pSymbol->Variable != pBlock) {
        Refuse(ZEL_E_INTERNAL2);
        return ZEL_E_INTERNAL2;
    }
    // The name is checked as a name of the block's own page: its own part
    // as any name, the whole name against every symbol, whichever page is
    // current.
    int code = CheckSymbolName(newName, 30, '_', this, nullptr);
    // A "$" in the new part would make it read as a page name and move the block.
    if (code == 0 && std::strchr(newName, '$') != nullptr)
        code = ZEL_E_INVALID_NAME;
    // The length counts page, "$" and name together, and one character is left for the closing
    // zero.
    if (code == 0 && std::strlen(fullName) >= SYMBOL_NAME_SIZE)
        code = ZEL_E_NAME_TOO_LONG;
    if (code == 0)
        code = CheckSystemVariableName(fullName, TYPE_POWERBLOCK, this);
    if (code == 0) {
        DisableSymbolPageCheck off(this);
        if (FindSymbolOfTypes(fullName, AllTypesFilter(), this) != nullptr)
            code = ZEL_E_NAME_IN_USE;
    }
    if (code == 0)
        code = RenameSymbolNode(pSymbol, fullName, this);
    if (code != 0) {
        Refuse(code);
        return code;
    }
    const char* second = GetBlockComment(pBlock);
    // Only a second name that still equals the block's old own name is carried along, so
    // pBlock->Name must not have changed yet.
    if (pBlock->FuncType == TYPE_END_BLOCK && second != nullptr && std::strcmp(OwnName(pBlock->Name), second) == 0) {
        // The exit is in the table of the block's own page.
        Symbol* pPage = nullptr;
        {
            DisableSymbolPageCheck off(this);
            pPage = FindPageOfName(pageName, this);
        }
        PageParmEdit edit{};
        InitPageParmEdit(&edit, pPage);
        // The old second name is the key into the table, so the table is renamed before
        // SetBlockComment replaces that text.
        const int renamed = edit.table != nullptr ? RenamePageParameter(&edit, second, newName, this) : ZEL_E_INTERNAL2;
        if (renamed != 0)
            Refuse(renamed);
        SetBlockComment(pBlock, newName, 0, this);
    }
    // The hook runs before the name is copied: it finds the old name in the block and gets the new
    // one as its last argument. The range test keeps types outside the catalogue from indexing the
    // table.
    if (pBlock->FuncType >= 0 && pBlock->FuncType < BLOCK_TYPE_COUNT) {
        if (BlockHookFn hook = BlockTypeTable[pBlock->FuncType].BlockHook)
            hook(this, pBlock, pBlock, 2, fullName);
    }
    lstrcpynA(pBlock->Name, fullName, sizeof pBlock->Name);
    return 0;
}

int TProgram::DeletePowerBlock(PowerBlockData* pBlock)
{
    // Stays off for the whole deletion, because the block and the page it refers to need not
    // belong to the current page.
    DisableSymbolPageCheck off(this);
    const char* second = GetBlockComment(pBlock);
    // A part that could not be undone is shown, the block still goes, and
    // the caller is told: a failure is never answered as a success.
    int failed = 0;
    if (pBlock->FuncType == TYPE_END_BLOCK) {
        char page[SYMBOL_NAME_SIZE];
        Symbol* pPage = FindPageOfName(PagePartOfName(pBlock->Name, page), this);
        if (pPage == nullptr) {
            ShowModelText(GetModelMessage(ZEL_E_INTERNAL2), MB_OK | MB_ICONHAND);
            failed = ZEL_E_INTERNAL2;
        } else {
            PageParmEdit edit{};
            InitPageParmEdit(&edit, pPage);
            const int code = edit.table != nullptr && second != nullptr ? RemovePageParameter(&edit, second, this)
                                                                        : ZEL_E_INTERNAL2;
            if (code != 0) {
                ShowModelMessage(code);
                failed = code;
            }
        }
    } else if (pBlock->FuncType == TYPE_IMPORTED_APPLICATION) {
        // Takes back the count that CreatePowerBlock added to the page named by the second name.
        Symbol* pPage = FindPageOfName(second, this);
        if (pPage == nullptr) {
            ShowModelText(GetModelMessage(ZEL_E_INTERNAL2), MB_OK | MB_ICONHAND);
            failed = ZEL_E_INTERNAL2;
        } else if (pPage->RefCnt > 0) {
            // Lowered only from above zero, so the count never goes negative here.
            --pPage->RefCnt;
        }
    }
    if (pBlock->FuncType >= 0 && pBlock->FuncType < BLOCK_TYPE_COUNT) {
        if (BlockHookFn hook = BlockTypeTable[pBlock->FuncType].BlockHook)
            hook(this, pBlock, pBlock, 1, nullptr);
    }
    // Comes last, since the steps above still read the block's type, name and second name. A code
    // from the release takes precedence over an earlier failure.
    const int released = ReleasePowerBlock(pBlock, this);
    return released != 0 ? released : failed;
}

int TProgram::CreateGoto(PowerBlockData* pBlock, const char* targetName, int exitIndex)
{
    if (ConnectExit(targetName, exitIndex, pBlock, this) != 0)
        return -1;
    // Reached only when the exit was connected; a failed connection leaves the field states as
    // they were.
    UpdateBlockFieldStates(pBlock);
    CheckBlockComplete(pBlock, this);
    return 0;
}

void TProgram::DeleteGoto(PowerBlockData* pBlock, const char* label)
{
    const VerifyField* table = GetBlockVerifyTable(pBlock->FuncType, pBlock, this);
    // Counts only the fields that have a goto label, because exits are numbered without the
    // others. With labels none, "Next", none, "Error", the label "Error" stands at i = 3 but is
    // exit 1.
    int n = 0;
    for (int i = 0; table != nullptr && label != nullptr && table[i].Name[0] != '\0'; ++i) {
        if (table[i].GotoStrs == nullptr)
            continue;
        if (std::strcmp(table[i].GotoStrs, label) == 0) {
            DisconnectExit(pBlock, n, this);
            UpdateBlockFieldStates(pBlock);
            CheckBlockComplete(pBlock, this);
            return;
        }
        ++n;
    }
}

PowerBlockData* TProgram::FindPowerBlock(const char* name, bool allPages)
{
    if (name == nullptr)
        return nullptr;
    // With allPages false the check stays as the caller has it. The saved value is put back before
    // the symbol is turned into its block.
    const int saved = m_bPageCheck;
    if (allPages)
        m_bPageCheck = 0;
    Symbol* pSymbol = FindSymbol(name, TYPE_POWERBLOCK, this);
    m_bPageCheck = saved;
    return BlockOfSymbol(pSymbol);
}
