// The program object's work behind the variable, symbol and voice-sentence
// exports: adding and deleting symbols with their checks, messages and page
// notifications.
#include "app.h"

#include "cutpaste.h"
#include "define.h"
#include "dttype.h"
#include "errors.h"
#include "notify.h"
#include "page.h"
#include "state.h"

namespace {

// Page kind of the pages-changed notification: 1 SuperBlock page, 2
// Verification Block page; 0 for other symbols.
int PageKindOf(int type)
{
    return type == TYPE_PAGE ? 1 : type == TYPE_VERIFY_PAGE ? 2 : 0;
}

// Notification 6 goes to the clipboard's window when the clipboard's hidden
// program changed, else to the current program's.
void NotifyPageChange(TProgram* pProgram, int kind)
{
    bool clipboard = g_Model.pClipboard != nullptr && g_Model.pClipboard->GetClipProgram() == pProgram;
    NotifyPagesChanged(clipboard ? 1 : 0, kind);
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
    if (type != TYPE_PAGE) {
        bool dotted = type == TYPE_LIBRARY || type == TYPE_HEADER || extra == 2;
        int err = CheckNewSymbolName(name, extra == 2 ? 86 : 30, dotted ? '.' : '_', this);
        if (err != 0)
            return Refuse(err, showMessages);
    } else if (name == nullptr || name[0] == '\0') {
        return Refuse(ZEL_E_INVALID_NAME, showMessages);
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
            NotifyPageChange(this, kind);
    }
    pSymbol = pNew;
    return 0;
}

int TProgram::DeleteSymbol(Symbol* pSymbol, bool force, bool showMessage)
{
    if (pSymbol == nullptr || pSymbol->Deleted)
        return 0;
    if (pSymbol->RefCnt > 0)
        return Refuse(ZEL_E_IN_USE, showMessage);
    if (pSymbol->CanDelete == 0 && !force)
        return Refuse(ZEL_E_CANT_DELETE, showMessage);
    pSymbol->Deleted = 1;
    FreeSymbolValue(pSymbol);
    if (pSymbol->Type >= TYPE_FIRST_USER_STRUCT) {
        StructType* pStruct = FindStructTypeById(pSymbol->Type, this);
        if (pStruct != nullptr && pStruct->RefCnt > 0)
            --pStruct->RefCnt;
    }
    int kind = PageKindOf(pSymbol->Type);
    if (kind != 0 && !pSymbol->Invisible)
        NotifyPageChange(this, kind);
    return 0;
}
