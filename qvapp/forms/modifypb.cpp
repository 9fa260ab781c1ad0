// Opening a block's property form: the form its type names, on the template
// it names, over the table that governs the block.
#include <owl/module.h>

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "dialogs/basedlg.h"
#include "forms/blockform.h"
#include "forms/genformplus.h"
#include "forms/grayform.h"
#include "forms/tgenform.h"
#include "forms/wholetab.h"
#include "model/app.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/state.h"

namespace {

// Sent to the designer window when a form ended with OK.
enum { WM_QV_BLOCK_MODIFIED = 2029 };

// First-exit offset of a SuperBlock call's form: its exits start at 625.
enum { SUPERBLOCK_FIRST_EXIT = 24 };

bool HoldsTemplate(TModule* module, const char* name)
{
    return module != nullptr && module->GetHandle() != nullptr && name != nullptr && name[0] != '\0' &&
           FindResourceA(module->GetHandle(), name, MAKEINTRESOURCEA(5)) != nullptr;
}

int RowRank(const VerifyField& row)
{
    switch (row.UIElement) {
        case UI_CHECK_BOX:
            return 1;
        case UI_LIST_FIELD:
            return 2;
        case UI_RADIO_GROUP:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

bool BlockFormTemplateExists(const char* name, TProgram* pProgram)
{
    if (HoldsTemplate(g_Model.pModelModule, name))
        return true;
    return pProgram != nullptr && HoldsTemplate(pProgram->m_pDialogModule, name);
}

bool IsInFormRowOrder(const VerifyField* pTable)
{
    int rank = 0;
    for (const VerifyField* p = pTable; p != nullptr && p->Name[0] != '\0'; ++p) {
        if (RowRank(*p) < rank)
            return false;
        rank = RowRank(*p);
    }
    return true;
}

bool TProgram::ModifyPowerBlock(PowerBlockData* pBlock)
{
    if (pBlock == nullptr)
        return false;
    const int type = pBlock->FuncType;
    const bool superCall = type == SUPERBLOCK_TYPE;
    const bool customCall = type == CUSTOM_BLOCK_TYPE;
    if (!superCall && !customCall && (type < 0 || type >= BLOCK_TYPE_COUNT))
        return false;
    PowerBlockDef* pEntry = superCall || customCall ? nullptr : &BlockTypeTable[type];

    // A type without a table of its own has no form; a block of it may
    // still carry the generic table it was read with.
    if (pEntry != nullptr && GetTypeVerifyTable(type) == nullptr)
        return false;
    const VerifyField* pTable = GetBlockVerifyTable(type, pBlock, this);
    if (pTable == nullptr)
        return false;

    const int kind = pEntry != nullptr ? static_cast<int>(pEntry->FormKind) : static_cast<int>(FORM_GEN);
    const char* dialog = superCall ? "IDD_BLK_SUPERBLOCK" : customCall ? "DIALOG_0_1" : pEntry->DialogName;
    std::unique_ptr<TDialog> form;
    TGenForm* pEngineForm = nullptr;
    if (kind == FORM_FACTORY) {
        if (pEntry->FormFactory != nullptr) {
            form.reset(pEntry->FormFactory(this, pBlock, pEntry));
        } else if (pEntry->ActionRoutine != nullptr) {
            pEntry->ActionRoutine(this, pBlock, pBlock, DialogParent());
            return false;
        }
        if (form == nullptr)
            return false;
    } else {
        if (!BlockFormTemplateExists(dialog, this)) {
            MessageBoxA(nullptr, "Unable to load dialog.", "Error", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // A table in another order would bind controls to the wrong rows.
        if (!IsInFormRowOrder(pTable))
            return false;
        // The exits of a SuperBlock call are left out on a copy: the page's
        // table serves every call and the page editor.
        std::vector<VerifyField> callTable;
        int exits = 0;
        if (superCall) {
            for (const VerifyField* p = pTable; p->Name[0] != '\0'; ++p) {
                callTable.push_back(*p);
                if (p->GotoStrs != nullptr) {
                    callTable.back().SkipMe = 1;
                    exits += p->UIElement == UI_ENTRY_FIELD ? 1 : 0;
                }
            }
            callTable.push_back(VerifyField{});
            pTable = callTable.data();
        }
        int size = 0, entries = 0, checks = 0, lists = 0;
        CountFieldKinds(pTable, &size, &entries, &checks, &lists);
        entries -= exits;
        char* caption = nullptr;
        switch (kind) {
            case FORM_GEN:
                form.reset(pEngineForm =
                               new (std::nothrow) TGenForm(this, DialogParent(), dialog, pBlock, pTable, size, entries,
                                                           checks, caption, superCall ? SUPERBLOCK_FIRST_EXIT : 0));
                break;
            case FORM_GEN_PLUS:
                form.reset(pEngineForm = new (std::nothrow) TGenFormPlus(this, DialogParent(), dialog, pBlock, pTable, size,
                                                                         entries, checks, lists, caption));
                break;
            case FORM_WHOLE_TAB:
                form.reset(pEngineForm = new (std::nothrow)
                               TWholeTab(this, DialogParent(), dialog, pBlock, pTable, size, entries, checks, caption, 0));
                break;
            case FORM_GRAY:
                form.reset(pEngineForm = new (std::nothrow) TGrayForm(this, DialogParent(), dialog, pBlock, pTable, size,
                                                                      entries, checks, lists, caption));
                break;
            default:
                return false;
        }
        if (form == nullptr) {
            ShowModelMessage(ZEL_E_NO_MEMORY);
            return false;
        }
        // A form that could not make all its controls has said so.
        if (pEngineForm != nullptr && !pEngineForm->Complete())
            return false;
    }

    const char* shown = pEntry != nullptr ? pEntry->DisplayName : GetBlockComment(pBlock);
    char title[160];
    std::snprintf(title, sizeof title, "%s / %s", shown != nullptr ? shown : "", pBlock->Name);
    form->SetCaption(title);
    if (auto* pBase = dynamic_cast<TBaseDialog*>(form.get()))
        SetDialogHelpId(pBase, pEntry != nullptr ? pEntry->DisplayName : "SuperBlock");
    if (form->Execute() != IDOK)
        return false;
    if (m_hWnd != nullptr)
        ::SendMessageA(m_hWnd, WM_QV_BLOCK_MODIFIED, 0, 1);
    return true;
}
