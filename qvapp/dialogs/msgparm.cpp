// The message-parameter and address-type filter editors.
#include "dialogs/msgparm.h"

#include <bwcc/bwcc.h>

#include <cstring>

#include "dialogs/msgparmids.h"
#include "dialogs/parmforms.h"
#include "dialogs/setuptab.h"
#include "model/alloc.h"
#include "model/errors.h"
#include "model/symbol.h"

namespace {

// Edits two fixed-layout records through check boxes and radio buttons: the keys of a message and
// the address kinds of a filter. RunMessageEditor chooses the form by the row's editor name. Each
// form shows the record's values in SetupWindow, lets the "all" style choices enable or disable
// the single boxes, and rebuilds the values from the controls in CanClose. Cancelling therefore
// leaves the stored choices alone.
enum { MSG_KEYS = 12 };

// The box of a key in keypad order "1" to "9", "0", "*", "#".
int KeyBox(int key)
{
    // Needs the ids of keys "1" to "9" to be consecutive: key 0 is the box of "1", key 8 that of
    // "9". Index 9 is "0", 10 is "*" and anything higher is "#".
    if (key < 9)
        return IDC_MSG_KEY1 + key;
    if (key == 9)
        return IDC_MSG_KEY0;
    return key == 10 ? IDC_MSG_STAR : IDC_MSG_HASH;
}

bool Checked(HWND hDlg, int id) { return ::IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

const char kFilterHelpFile[] = "pbhelp.hlp";
enum { FILTER_HELP_CONTEXT = 10030 };

}  // namespace

// ---- The message parameters ----

DEFINE_RESPONSE_TABLE1(TMsgParm, TBaseDialog)
    EV_BN_CLICKED(IDC_MSG_ALL, CmAll),
    EV_BN_CLICKED(IDC_MSG_NONE, CmNone),
    EV_BN_CLICKED(IDC_MSG_SELECTED, CmSelected),
    EV_BN_CLICKED(IDC_MSG_SAVEKEY, CmAllSave),
END_RESPONSE_TABLE;

    TMsgParm::TMsgParm(TProgram* program, TWindow* parent, const char* name, Symbol* pSymbol)
        : TBaseDialog(program, parent, name)
    {
        // Leaving here keeps m_pRecord null, so Complete() is false and the editor is not run.
        if (pSymbol == nullptr)
            return;
        if (pSymbol->Variable == nullptr) {
            auto* pNew = static_cast<MessageParmsRecord*>(ModelCalloc(1, sizeof(MessageParmsRecord)));
            if (pNew == nullptr) {
                BWCCMessageBox(parent != nullptr ? parent->HWindow : nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "",
                               MB_OK | MB_ICONSTOP);
                return;
            }
            pNew->IgnoreMainFileError = 1;
            pNew->Mask = MSG_KEYS_ALL;
            // The symbol takes the record only once its defaults are set, and keeps it; this form
            // does not free it.
            pSymbol->Variable = pNew;
        }
        m_pRecord = pSymbol->Variable;
}

void TMsgParm::SetupWindow()
{
    TBaseDialog::SetupWindow();
    if (m_pRecord == nullptr)
        return;
    // Works on a local copy, so the caller's pointer needs no particular alignment.
    MessageParmsRecord r;
    std::memcpy(&r, m_pRecord, sizeof r);
    ::CheckDlgButton(HWindow, IDC_MSG_TOSSTYPEAHEAD, r.TossTypeAhead != 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(HWindow, IDC_MSG_IGNOREFILEERROR, r.IgnoreMainFileError != 0 ? BST_CHECKED : BST_UNCHECKED);
    // Relies on the ids from IDC_MSG_ALL to IDC_MSG_SAVEKEY being consecutive. Clearing the whole
    // group first leaves exactly one choice checked below.
    for (int id = IDC_MSG_ALL; id <= IDC_MSG_SAVEKEY; ++id)
        ::CheckDlgButton(HWindow, id, BST_UNCHECKED);
    // A mask that is not one of the three special values counts as a choice of single keys. For
    // example, 0 shows "None" and 0x10001 the save choice, not a selection.
    int shown = IDC_MSG_SELECTED;
    if (r.Mask == MSG_KEYS_ALL)
        shown = IDC_MSG_ALL;
    else if (r.Mask == MSG_KEYS_NONE)
        shown = IDC_MSG_NONE;
    else if (r.Mask == MSG_KEYS_ALL_SAVE)
        shown = IDC_MSG_SAVEKEY;
    ::CheckDlgButton(HWindow, shown, BST_CHECKED);
    // For a special mask the key boxes are only disabled, not filled in from the mask. If the user
    // then picks "Selected", they are enabled with the checks they have.
    if (shown != IDC_MSG_SELECTED) {
        EnableKeys(false);
        return;
    }
    EnableKeys(true);
    // A key is left out only when the mask shares nothing with it but the
    // marker; so a mask without the marker shows every key.
    for (int key = 0; key < MSG_KEYS; ++key) {
        const bool out = (r.Mask & KeyValue(key, false)) == KEYPAD_MARKER;
        ::CheckDlgButton(HWindow, KeyBox(key), out ? BST_UNCHECKED : BST_CHECKED);
    }
}

void TMsgParm::EnableKeys(bool on)
{
    for (int key = 0; key < MSG_KEYS; ++key)
        ::EnableWindow(::GetDlgItem(HWindow, KeyBox(key)), on ? TRUE : FALSE);
}

// Accepts any combination of boxes, so the dialog is not held open.
bool TMsgParm::CanClose()
{
    if (m_pRecord == nullptr)
        return true;
    MessageParmsRecord r;
    // Starts from the stored record, so IntroPause and OnlyOne, which have no control here, are
    // written back unchanged.
    std::memcpy(&r, m_pRecord, sizeof r);
    r.TossTypeAhead = Checked(HWindow, IDC_MSG_TOSSTYPEAHEAD) ? 1 : 0;
    r.IgnoreMainFileError = Checked(HWindow, IDC_MSG_IGNOREFILEERROR) ? 1 : 0;
    // The special choices are tested first, so checks left in disabled key boxes have no effect on
    // the mask.
    if (Checked(HWindow, IDC_MSG_ALL)) {
        r.Mask = MSG_KEYS_ALL;
    } else if (Checked(HWindow, IDC_MSG_NONE)) {
        r.Mask = MSG_KEYS_NONE;
    } else if (Checked(HWindow, IDC_MSG_SAVEKEY)) {
        r.Mask = MSG_KEYS_ALL_SAVE;
    } else {
        // "Selected" without a key is "None" when read again.
        r.Mask = 0;
        // Uses the same KeyValue(key, false) as SetupWindow; changing one without the other would
        // show different keys than were stored.
        for (int key = 0; key < MSG_KEYS; ++key) {
            if (Checked(HWindow, KeyBox(key)))
                r.Mask |= KeyValue(key, false);
        }
    }
    std::memcpy(m_pRecord, &r, sizeof r);
    return true;
}

// ---- The address-type filter ----

DEFINE_RESPONSE_TABLE1(TAdrTypeFilterDialog, TGenericForm)
    EV_BN_CLICKED(IDC_ADR_ALL, AllClicked),
    EV_COMMAND(9, CmFilterHelp),
END_RESPONSE_TABLE;

    TAdrTypeFilterDialog::TAdrTypeFilterDialog(TProgram* program, TWindow* parent, const char* name, void* pRecord)
        : TGenericForm(program, parent, name), m_pRecord(pRecord), m_Flags{}
    {
        // Copies all 15 flags, 30 bytes, so the record must be at least that long. Without a
        // record the flags stay zero.
        if (pRecord != nullptr)
            std::memcpy(m_Flags, pRecord, sizeof m_Flags);
}

void TAdrTypeFilterDialog::SetupWindow()
{
    TGenericForm::SetupWindow();
    // "All" is not stored but derived: it is checked only when all 15 flags are non-zero. With 14
    // set, it stays unchecked and the single boxes remain enabled.
    bool all = true;
    for (int i = 0; i < ADDRESS_KINDS; ++i) {
        ::CheckDlgButton(HWindow, IDC_ADR_FIRST + i, m_Flags[i] != 0 ? BST_CHECKED : BST_UNCHECKED);
        all = all && m_Flags[i] != 0;
    }
    ::CheckDlgButton(HWindow, IDC_ADR_ALL, all ? BST_CHECKED : BST_UNCHECKED);
    if (all) {
        for (int i = 0; i < ADDRESS_KINDS; ++i)
            ::EnableWindow(::GetDlgItem(HWindow, IDC_ADR_FIRST + i), FALSE);
    }
}

// Checking "All" checks and locks the single boxes; unchecking it clears them all, so the earlier
// selection does not come back.
void TAdrTypeFilterDialog::AllClicked()
{
    const bool all = Checked(HWindow, IDC_ADR_ALL);
    for (int i = 0; i < ADDRESS_KINDS; ++i) {
        ::CheckDlgButton(HWindow, IDC_ADR_FIRST + i, all ? BST_CHECKED : BST_UNCHECKED);
        ::EnableWindow(::GetDlgItem(HWindow, IDC_ADR_FIRST + i), all ? FALSE : TRUE);
    }
}

void TAdrTypeFilterDialog::CmFilterHelp()
{
    if (!WinHelpA(HWindow, kFilterHelpFile, HELP_CONTEXT, FILTER_HELP_CONTEXT))
        MessageBoxA(HWindow, "Could not load WinHelp program.", "Error", MB_OK | MB_ICONEXCLAMATION);
}

bool TAdrTypeFilterDialog::CanClose()
{
    if (m_pRecord == nullptr)
        return true;
    const bool all = Checked(HWindow, IDC_ADR_ALL);
    // Stores plain 0 or 1, so another non-zero value in the record becomes 1 on OK. The box ids
    // must run on from IDC_ADR_FIRST in the record's order.
    for (int i = 0; i < ADDRESS_KINDS; ++i)
        m_Flags[i] = (all || Checked(HWindow, IDC_ADR_FIRST + i)) ? 1 : 0;
    std::memcpy(m_pRecord, m_Flags, sizeof m_Flags);
    return true;
}

int RunMessageEditor(TProgram* pProgram, TWindow* pParent, const SetupRow& row, Symbol* pSymbol, const char* name)
{
    if (row.editor == nullptr || pSymbol == nullptr)
        return 0;
    HWND hOwner = pParent != nullptr ? pParent->HWindow : nullptr;
    if (std::strcmp(row.editor, "TMsgParm") == 0) {
        // This form receives the symbol itself because its constructor creates a missing record
        // with its own defaults; the filter below gets its value from GiveSetupValue instead.
        TMsgParm form(pProgram, pParent, row.templateName, pSymbol);
        if (!form.Complete())
            return IDCANCEL;
        PrepareSetupEditor(&form, row, name);
        return form.Execute();
    }
    // Answering 0 before GiveSetupValue leaves the symbol untouched when the row belongs to
    // another editor.
    if (std::strcmp(row.editor, "TAdrTypeFilterDialog") != 0)
        return 0;
    if (!GiveSetupValue(pSymbol, row)) {
        BWCCMessageBox(hOwner, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
        return IDCANCEL;
    }
    // The pointer is read only after GiveSetupValue has succeeded, since that call may have
    // supplied the value.
    TAdrTypeFilterDialog form(pProgram, pParent, row.templateName, pSymbol->Variable);
    PrepareSetupEditor(&form, row, name);
    return form.Execute();
}
