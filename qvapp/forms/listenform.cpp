// The Listen block's form and its factory.
#include "forms/listenform.h"

#include <bwcc/bwcc.h>

#include <new>

#include "forms/formfactory.h"
#include "model/app.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"

namespace {

// Row numbers in the field table of the two entries that SetDefaults fills; IdOffset turns each
// into an offset from FIRST_EDIT, so they must follow the table's row order.
enum { ROW_SOUND = 2, ROW_SILENCE = 3 };

}  // namespace

TListenForm::TListenForm(TProgram* program, TWindow* parent, PowerBlockData* pBlock, const VerifyField* pTable,
                         int tableSize)
    : TGrayForm(program, parent, "DIALOG_LISTEN", pBlock, pTable, tableSize, ENTRY_COUNT, CHECK_COUNT, 0, nullptr)
{
    if (!m_bComplete)
        return;
    // The pointer is only tested, not kept: the button registers itself with this form as its
    // parent, which deletes it along with its other children.
    if (new (std::nothrow) TButton(this, SET_BUTTON) == nullptr) {
        m_bComplete = false;
        BWCCMessageBox(parent != nullptr ? parent->HWindow : nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "",
                       MB_OK | MB_ICONSTOP);
    }
}

void TListenForm::SetDefaults()
{
    if (HWindow == nullptr)
        return;
    // The edits' own notifications run the entry rules.
    ::SetDlgItemTextA(HWindow, FIRST_EDIT + IdOffset(ROW_SOUND), "'400");
    ::SetDlgItemTextA(HWindow, FIRST_EDIT + IdOffset(ROW_SILENCE), "'1200");
    ::CheckDlgButton(HWindow, FIRST_CHECK + 1, BST_CHECKED);
    ::CheckDlgButton(HWindow, FIRST_CHECK + 2, BST_CHECKED);
    ::CheckDlgButton(HWindow, FIRST_CHECK + 3, BST_UNCHECKED);
    // CheckDlgButton sends no BN_CLICKED, so the check boxes' rules are run by hand, after all
    // three states are set. CheckChanged counts from 1 while the ids count from 0: FIRST_CHECK + 1
    // is check box 2, hence 2 to 4.
    for (int n = 2; n <= 4; ++n)
        CheckChanged(n);
}

LRESULT TListenForm::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    // A menu or accelerator command arrives with a null control handle, so only a click on the
    // button itself resets the fields.
    if (id == SET_BUTTON && hWndCtl != nullptr && notifyCode == BN_CLICKED) {
        SetDefaults();
        return 0;
    }
    return TGrayForm::EvCommand(id, hWndCtl, notifyCode);
}

TDialog* CreateListenForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef*)
{
    if (pBlock == nullptr)
        return nullptr;
    const VerifyField* pTable = GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
    int size = 0, entries = 0, checks = 0, lists = 0;
    if (pTable != nullptr)
        CountFieldKinds(pTable, &size, &entries, &checks, &lists);
    // The constructor passes the fixed counts on to the base form, so the table must match them
    // exactly.
    if (pTable == nullptr || entries != TListenForm::ENTRY_COUNT || checks != TListenForm::CHECK_COUNT) {
        // No Listen table is known; another shape would bind the wrong rows.
        ReportNotAvailable("The Listen PowerBlock form for this field table");
        return nullptr;
    }
    TWindow* pParent = pProgram != nullptr ? pProgram->DialogParent() : nullptr;
    return ReadyForm(pParent, new (std::nothrow) TListenForm(pProgram, pParent, pBlock, pTable, size));
}

namespace {

// Constructing the static object registers the factory during static initialisation, with no
// explicit call.
struct ListenFormRegistration {
    ListenFormRegistration() { AttachFormFactory(218, CreateListenForm); }
} s_listenFormRegistration;

}  // namespace
