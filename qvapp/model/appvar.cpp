// The program object's work behind the variable, symbol and voice-sentence
// exports: adding and deleting symbols with their checks, messages and page
// notifications, renaming voice and fax items, and the variable picker's
// module-wide reference.
#include "model/app.h"

#include <cstdio>
#include <cstring>

#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/notify.h"
#include "model/page.h"
#include "model/state.h"
#include "model/sysvar.h"
#include "model/varpick.h"

VariableDialogs g_VariableDialogs = {};
int g_bOfferOldTypes = 0;

namespace {

// The one reference that the picker's choice is left in; each call
// overwrites it.
SymbolRef s_selected;

// The limit of an item's whole name.
const int ITEM_NAME_LIMIT = 30;

// Page kind of the pages-changed notification: 1 SuperBlock page, 2
// Verification Block page; 0 for other symbols.
int PageKindOf(int type)
{
    return type == TYPE_PAGE ? 1 : type == TYPE_VERIFY_PAGE ? 2 : 0;
}

int Refuse(int code, bool show)
{
    if (show)
        ShowModelMessage(code);
    return code;
}

}  // namespace

int TProgram::AddSymbol(Symbol*& pSymbol, const char* name, int type, int size, int canDelete, int invisible,
                        int scope, bool showMessages, int extra)
{
    pSymbol = nullptr;
    // A page's name holds 15 characters; an imported library's hidden page
    // is named after the library instead.
    if ((type == TYPE_PAGE || type == TYPE_VERIFY_PAGE) && extra != PAGE_IMPORTED && name != nullptr &&
        !PageNameFits(name)) {
        if (showMessages)
            ShowModelText(PAGE_NAME_TOO_LONG_TEXT, MB_OK | ModelMessageIcon(ZEL_E_NAME_TOO_LONG));
        return ZEL_E_NAME_TOO_LONG;
    }
    if (extra != PAGE_IMPORTED) {
        if (const int err = CheckSystemVariableName(name, type, this))
            return Refuse(err, showMessages);
    }
    if (type != TYPE_PAGE) {
        bool dotted = type == TYPE_LIBRARY || type == TYPE_HEADER || extra == 2;
        int err = CheckNewSymbolName(name, extra == 2 ? 86 : 30, dotted ? '.' : '_', this, nullptr);
        if (err != 0)
            return Refuse(err, showMessages);
        // Kept whole or not at all, whatever the limit.
        if (std::strlen(name) >= SYMBOL_NAME_SIZE)
            return Refuse(ZEL_E_NAME_TOO_LONG, showMessages);
    } else if (name == nullptr || name[0] == '\0') {
        return Refuse(ZEL_E_INVALID_NAME, showMessages);
    } else if (extra != PAGE_IMPORTED) {
        // Two symbols of one name do not survive a read: the next open
        // would leave one of them out.
        if (const int err = CheckPageNameFree(name, this))
            return Refuse(err, showMessages);
    }

    Symbol record;
    InitSymbol(&record, name, size, type, canDelete, invisible, scope, 0, 0);
    SetSymbolStructFlag(&record, type);
    int err = 0;
    Symbol* pNew = AddSymbolNode(&record, type, 1, this, &err);
    if (pNew == nullptr) {
        // A type without a tree cannot hold the symbol: the same answer as
        // a failed insertion.
        return Refuse(err == ZEL_E_NAME_IN_USE ? err : ZEL_E_NO_MEMORY, showMessages);
    }

    int kind = PageKindOf(type);
    if (kind != 0) {
        if (!CreatePageRecord(pNew, extra, this)) {
            pNew->Deleted = 1;
            return Refuse(ZEL_E_NO_MEMORY, showMessages);
        }
        if (!invisible)
            NotifyPagesChanged(this, kind);
    }
    pSymbol = pNew;
    return 0;
}

int TProgram::DeleteSymbol(Symbol* pSymbol, bool force, bool showMessage)
{
    if (pSymbol == nullptr || pSymbol->Deleted)
        return 0;
    if (IsSymbolInUse(pSymbol, this))
        return Refuse(ZEL_E_IN_USE, showMessage);
    if (pSymbol->CanDelete == 0 && !force)
        return Refuse(ZEL_E_CANT_DELETE, showMessage);
    pSymbol->Deleted = 1;
    FreeSymbolValue(pSymbol, this);
    if (pSymbol->Type >= TYPE_FIRST_USER_STRUCT) {
        StructType* pStruct = FindStructTypeById(pSymbol->Type, this);
        if (pStruct != nullptr && pStruct->RefCnt > 0)
            --pStruct->RefCnt;
    }
    int kind = PageKindOf(pSymbol->Type);
    if (kind != 0 && !pSymbol->Invisible)
        NotifyPagesChanged(this, kind);
    return 0;
}

int TProgram::RenameVoiceFaxItem(Symbol* pSymbol, const char* newName)
{
    // A block's or page's name is kept beyond its symbol (the block record,
    // the names on the page): those are renamed by their own operations.
    if (pSymbol == nullptr || newName == nullptr || pSymbol->Deleted || pSymbol->Type == TYPE_POWERBLOCK ||
        pSymbol->Type == TYPE_PAGE || pSymbol->Type == TYPE_VERIFY_PAGE)
        return Refuse(ZEL_E_INVALID_NAME, true);
    // The next read would make a system variable of its name again, beside
    // the renamed one.
    if (SystemVariableType(pSymbol->Name) >= 0) {
        ShowModelText(SYSTEM_VARIABLE_RENAME_TEXT, MB_OK | MB_ICONEXCLAMATION);
        return ZEL_E_CANT_DELETE;
    }
    if (IsReservedEventName(newName) || IsReservedName(newName))
        return Refuse(ZEL_E_RESERVED_NAME, true);
    // The symbol keeps its scope whichever page is current: a global name
    // stays global, a page's own stays on its page.
    char page[SYMBOL_NAME_SIZE];
    const char* pageName = PagePartOfName(pSymbol->Name, page);
    char fullName[SYMBOL_NAME_SIZE * 2];
    if (pageName == nullptr)
        std::snprintf(fullName, sizeof fullName, "%s", newName);
    else
        std::snprintf(fullName, sizeof fullName, "%s$%s", pageName, newName);
    // An item name longer than its field is refused, never cut to another name.
    if (std::strlen(newName) > static_cast<size_t>(ITEM_NAME_LIMIT) ||
        std::strlen(fullName) > static_cast<size_t>(ITEM_NAME_LIMIT))
        return Refuse(ZEL_E_NAME_TOO_LONG, true);
    int err = CheckSymbolName(newName, ITEM_NAME_LIMIT, '_', this, nullptr);
    if (err == 0 && std::strchr(newName, '$') != nullptr)
        err = ZEL_E_INVALID_NAME;
    if (err == 0)
        err = CheckSystemVariableName(fullName, pSymbol->Type, this);
    if (err == 0) {
        DisableSymbolPageCheck off(this);
        if (FindSymbolOfTypes(fullName, AllTypesFilter(), this) != nullptr)
            err = ZEL_E_NAME_IN_USE;
    }
    if (err == 0)
        err = RenameSymbolNode(pSymbol, fullName, this);
    return err != 0 ? Refuse(err, true) : 0;
}

ZelHandleType TProgram::SelectVariable(const SymbolTypeFilter* pFilter, const char* text, TWindow* pWindow,
                                       int16_t wholeArray, int16_t minNumber)
{
    VarPickCarrier carrier = {};
    carrier.pProgram = this;
    carrier.AllTypes = pFilter == nullptr;
    carrier.Filter = pFilter != nullptr ? *pFilter : SymbolTypeFilter{0xFFFFFFFEu, 0xFFFFF5F1u, -1, 0};
    carrier.WholeArray = wholeArray;
    carrier.MinNumber = minNumber;

    ReleaseSymbolRefParts(&s_selected);
    s_selected = SymbolRef{};
    ParseSymbolRef(text, &s_selected, carrier.Filter, nullptr, this);
    carrier.pSymbol = static_cast<Symbol*>(ResolveHandle(s_selected.SymbolPtr, ZelHandleKind::Symbol));
    carrier.StructMemNum = s_selected.StructMemNum;
    carrier.Struct2MemNum = s_selected.Struct2MemNum;
    carrier.ArrayIndex = s_selected.ArrayIndex;

    if (pWindow == nullptr) {
        if (g_VariableDialogs.RunItemList != nullptr)
            g_VariableDialogs.RunItemList(DialogParent(), "OSTRA_FAX_FILE", &carrier);
        else
            ReportNotAvailable("The fax item list");
        ReleaseSymbolRefParts(&s_selected);
        s_selected = SymbolRef{};
        return 0;
    }

    int answer = IDCANCEL;
    if (g_VariableDialogs.RunVarPick != nullptr)
        answer = g_VariableDialogs.RunVarPick(pWindow, &carrier, pFilter != nullptr ? 1 : 0);
    else
        ReportNotAvailable("The variable picker");
    if (answer != 1 || carrier.pSymbol == nullptr) {
        ReleaseSymbolRefParts(&s_selected);
        s_selected = SymbolRef{};
        return 0;
    }
    // An index the picker made replaces the one parsed from the text.
    if (carrier.ArrayIndex != s_selected.ArrayIndex) {
        ReleaseSymbolRefParts(&s_selected);
        s_selected.ArrayIndex = carrier.ArrayIndex;
    }
    s_selected.SymbolPtr = HandleOfSymbol(carrier.pSymbol, this);
    s_selected.StructMemNum = carrier.StructMemNum;
    s_selected.Struct2MemNum = carrier.Struct2MemNum;
    return MakeHandle(&s_selected, ZelHandleKind::SymbolRef, nullptr);
}
