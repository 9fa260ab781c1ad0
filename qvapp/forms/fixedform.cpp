// The base of the fixed-layout forms.
#include "forms/fixedform.h"

#include <bwcc/bwcc.h>

#include <memory>

#include "dialogs/sentdlg.h"
#include "dialogs/varpickdlg.h"
#include "model/cvtype.h"
#include "model/errors.h"

// Keeps a private, writable copy of a field table, ties edit controls to its rows and runs the
// pickers for them. The constructor copies the template up to its first empty name and adds an
// empty row of its own, so a null template gives a table with no fields. Derived forms then make
// their controls through Make and MakeEdit, and one failure clears m_bComplete, after which
// Execute no longer opens the dialog.
TFixedForm::TFixedForm(TProgram* program, TWindow* parent, const char* name, const VerifyField* pTemplate)
    : TGenericForm(program, parent, name)
{
    size_t rows = 0;
    while (pTemplate != nullptr && pTemplate[rows].Name[0] != '\0')
        ++rows;
    try {
        m_table.assign(pTemplate, pTemplate + rows);
        m_table.push_back(VerifyField{});
    } catch (const std::bad_alloc&) {
        m_table.clear();
        OutOfMemory();
        return;
    }
    for (VerifyField& row : m_table)
        row.ControlPtr = 0;
    // The base works on the vector's storage directly, so m_table must not grow or be reassigned
    // from here on.
    pFieldTable = m_table.data();
}

// The controls go with the dialog, which deletes its children.
TFixedForm::~TFixedForm() { pFieldTable = nullptr; }

int TFixedForm::Execute() { return m_bComplete ? TGenericForm::Execute() : IDCANCEL; }

TEdit* TFixedForm::MakeEdit(int row, int id)
{
    TEdit* pEdit = Make<TEdit>(id);
    if (pEdit != nullptr)
        Bind(row, pEdit);
    return pEdit;
}

void TFixedForm::Bind(int row, TWindow* pControl)
{
    // The last element is the empty end row, which must not get a control: with 18 fields the
    // vector holds 19 rows and row 17 is the highest one accepted.
    if (row >= 0 && static_cast<size_t>(row) + 1 < m_table.size())
        m_table[static_cast<size_t>(row)].ControlPtr = reinterpret_cast<uintptr_t>(pControl);
}

void TFixedForm::OutOfMemory()
{
    m_bComplete = false;
    ShowModelMessage(ZEL_E_NO_MEMORY);
}

void TFixedForm::ShowModelMessage(int code)
{
    HWND hOwner = HWindow != nullptr ? HWindow : (Parent != nullptr ? Parent->HWindow : nullptr);
    BWCCMessageBox(hOwner, GetModelMessage(code), "", MB_OK | MB_ICONSTOP);
}

bool TFixedForm::Checked(int id) const
{
    return HWindow != nullptr && ::IsDlgButtonChecked(HWindow, id) == BST_CHECKED;
}

void TFixedForm::TakeFilter(const VerifyField& row)
{
    Allowed1 = row.Allowed1;
    Allowed2 = row.Allowed2;
    AddStructs = row.AddStructs;
    StructNum = row.StructNum;
    WholeArray = row.WholeArray;
    MinNumber = row.MinNumber;
}

void TFixedForm::PickVariable(int row, TEdit* pEdit)
{
    if (row < 0 || static_cast<size_t>(row) + 1 >= m_table.size())
        return;
    // The row's filter is set before the edit's text is read into it, and both before the picker
    // is made, since the picker works from this form.
    TakeFilter(m_table[static_cast<size_t>(row)]);
    ReadSlotText(pEdit, Filter());
    std::unique_ptr<TVarPick> picker(new (std::nothrow) TVarPick(Program(), this, "DIALOG_VAR", this, 0, 0));
    if (picker == nullptr) {
        ShowModelMessage(ZEL_E_NO_MEMORY);
        return;
    }
    pPicker = picker.get();
    WriteSlotText(pEdit, pPicker);
    // Cleared before the unique_ptr deletes the picker, so that the form keeps no pointer to it.
    pPicker = nullptr;
}

void TFixedForm::PickSentence(int row, TEdit* pEdit)
{
    if (row < 0 || static_cast<size_t>(row) + 1 >= m_table.size())
        return;
    TakeFilter(m_table[static_cast<size_t>(row)]);
    ReadSlotText(pEdit, Filter());
    std::unique_ptr<TSent> pSent(new (std::nothrow) TSent(Program(), this, "VS_VS1", this));
    if (pSent == nullptr) {
        ShowModelMessage(ZEL_E_NO_MEMORY);
        return;
    }
    // On Cancel the edit keeps its text.
    if (pSent->Execute() == IDOK && pEdit != nullptr && pEdit->HWindow != nullptr) {
        char text[REF_TEXT_LIMIT * 2] = "";
        FormatChoice(text, sizeof text);
        pEdit->SetText(text);
    }
}
