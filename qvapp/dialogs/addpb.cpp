// "Custom PowerBlocks": the list of a program's custom PowerBlock
// names. Messages have an empty title and the stop icon unless a Yes/No
// question.
#include "dialogs/addpb.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstdio>

#include "dialogs/addpbids.h"
#include "model/app.h"
#include "model/custom.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/state.h"

// Shows a program's custom PowerBlock names in a list box, adds and deletes them there and in the
// program together, and picks one for editing. The program's linked list holds the real entries
// and the list box only their names, so a button turns the selected line back into an entry by
// looking its name up. Setup leaves its pick in g_Model.pEditedCustomBlock and ends the dialog
// with 1.
DEFINE_RESPONSE_TABLE1(TAddPB, TBaseDialog)
EV_BN_CLICKED(IDC_ADDPB_ADD, CmAdd), EV_BN_CLICKED(IDC_ADDPB_DELETE, CmDelete),
    EV_BN_CLICKED(IDC_ADDPB_SETUP, CmSetup), END_RESPONSE_TABLE;

TAddPB::TAddPB(TWindow* parent, TProgram* program, TModule* module)
    : TBaseDialog(program, parent, "DIALOG_ADDPB", module), m_pProgram(program)
{
    m_pList = new TListBox(this, IDC_ADDPB_LIST);
    m_pName = new TEdit(this, IDC_ADDPB_NAME, CUSTOM_NAME_SIZE);
    // A run that ends without Setup leaves null here instead of the pick of an earlier run.
    g_Model.pEditedCustomBlock = nullptr;
    SetDialogHelpId(this, "Custom PowerBlocks");
}

void TAddPB::SetupWindow()
{
    TBaseDialog::SetupWindow();
    ::SetWindowTextA(HWindow, "Custom PowerBlocks");
    // The list's entries hold at most 15 characters.
    ::SendMessageA(m_pName->HWindow, EM_LIMITTEXT, CUSTOM_NAME_SIZE - 1, 0);
    for (CustomBlockName* p = m_pProgram->m_pCustomNames; p != nullptr; p = p->Next)
        m_pList->AddString(p->Name);
    m_pList->SetSelIndex(0);
}

void TAddPB::Stop(const char* text)
{
    BWCCMessageBox(HWindow, text, "", MB_OK | MB_ICONHAND);
}

// Returns null when no line is selected or the name is not in the program's list. pIndex, if
// given, receives the raw index even then.
CustomBlockName* TAddPB::Selected(int* pIndex)
{
    const int index = m_pList->GetSelIndex();
    if (pIndex != nullptr)
        *pIndex = index;
    // The length is tested first because GetString below writes into a buffer of CUSTOM_NAME_SIZE
    // bytes without being told its size.
    if (index < 0 || m_pList->GetStringLen(index) >= CUSTOM_NAME_SIZE)
        return nullptr;
    char name[CUSTOM_NAME_SIZE];
    m_pList->GetString(name, index);
    return FindCustomBlockName(m_pProgram->m_pCustomNames, name);
}

void TAddPB::CmAdd()
{
    char name[128];
    ::GetWindowTextA(m_pName->HWindow, name, sizeof name);
    // Zero means accepted. The name is added only after this check passes, and a refusal from
    // either step reaches the user through the same message look-up.
    int result = CheckNewSymbolName(name, 30, '_', m_pProgram, nullptr);
    if (result == 0)
        result = AddCustomBlockName(&m_pProgram->m_pCustomNames, name, m_pProgram, nullptr);
    if (result != 0) {
        Stop(GetModelMessage(result));
        return;
    }
    // The index comes from AddString, since a sorted list box may place the new line anywhere.
    const int index = m_pList->AddString(name);
    m_pList->SetSelIndex(index);
    m_pName->SetText("");
}

void TAddPB::CmDelete()
{
    int index = -1;
    CustomBlockName* pEntry = Selected(&index);
    if (pEntry == nullptr) {
        Stop("You must select a PowerBlock type");
        return;
    }
    if (pEntry->UseCount != 0) {
        Stop("Can not delete this Custom PowerBlock because it is in use");
        return;
    }
    char question[64];
    std::snprintf(question, sizeof question, "Delete %s ?", pEntry->Name);
    if (BWCCMessageBox(HWindow, question, "", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The entry leaves the list; an editor cannot be showing it, since the
    // list is not run while one is open.
    char name[CUSTOM_NAME_SIZE];
    // The name is copied out so that the removal does not work from text inside the entry it
    // removes.
    lstrcpynA(name, pEntry->Name, sizeof name);
    if (RemoveCustomBlockName(&m_pProgram->m_pCustomNames, name) != 0) {
        Stop("Can not delete this Custom PowerBlock because it is in use");
        return;
    }
    // The line goes only after the program has given up the entry, which keeps both lists equal.
    m_pList->DeleteString(index);
    m_pList->SetSelIndex(0);
}

void TAddPB::CmSetup()
{
    if (m_pProgram->m_bCustomEditorOpen) {
        Stop("You must first close the outstanding edit window before performing this operation");
        return;
    }
    CustomBlockName* pEntry = Selected(nullptr);
    if (pEntry == nullptr) {
        Stop("You must select a PowerBlock type");
        return;
    }
    g_Model.pEditedCustomBlock = pEntry;
    CloseWindow(1);
}

int RunCustomBlockListDialog(TProgram* pProgram)
{
    TAddPB dialog(pProgram->DialogParent(), pProgram, g_Model.pModelModule);
    return dialog.Execute();
}
