// The calling form of the variable picker.
#include "dialogs/genform.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <memory>
#include <new>

#include "dialogs/varpickdlg.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"

// Lets the user choose a variable for an edit line. The line's text is parsed into the form's
// VariableSelection, a modal TVarPick works on that record, and after OK the choice is formatted
// back into the line. The selection may own an array index, which passes through SetIndex so that
// it is released once. While the picker runs, pPicker points to it, and a posted message can close
// it through the form.
void VariableSelection::ClearChoice()
{
    SetIndex(0);
    pSymbol = nullptr;
    Member = 0;
    Member2 = 0;
}

void VariableSelection::SetIndex(ZelHandleType index)
{
    // Setting the index already held must not release it, since the same one would then be kept
    // after being freed.
    if (ArrayIndex == index)
        return;
    if (ArrayIndex != 0 && OwnsIndex) {
        // An otherwise empty reference carries the index, so its release touches nothing else.
        SymbolRef holder{};
        holder.ArrayIndex = ArrayIndex;
        ReleaseSymbolRefParts(&holder);
    }
    ArrayIndex = index;
    OwnsIndex = index != 0 ? 1 : 0;
}

DEFINE_RESPONSE_TABLE1(TGenericForm, TBaseDialog)
    EV_MESSAGE(WM_QV_CLOSE_PICKER, EvClosePicker),
END_RESPONSE_TABLE;

TGenericForm::TGenericForm(TProgram* program, TWindow* parent, const char* name, TModule* module)
    : TBaseDialog(program, parent, name, module)
{
}

TGenericForm::~TGenericForm() { ClearChoice(); }

void TGenericForm::ReadSlotText(TEdit* pEdit, const SymbolTypeFilter& filter)
{
    Optional = 0;
    char text[513] = "";
    if (pEdit != nullptr && pEdit->HWindow != nullptr)
        pEdit->GetText(text, sizeof text);
    ClearChoice();
    double number = 0;
    // The number itself is not used; parsing it just shows that the line holds a constant and not
    // a name.
    if (text[0] == '\0' || text[0] == '\'' || IsBlankText(text) || ParseNumberText(text, &number))
        return;
    SymbolRef ref{};
    ParseSymbolRef(text, &ref, filter, nullptr, Program());
    pSymbol = static_cast<Symbol*>(ResolveHandle(ref.SymbolPtr, ZelHandleKind::Symbol));
    Member = ref.StructMemNum;
    Member2 = ref.Struct2MemNum;
    if (pSymbol != nullptr) {
        SetIndex(ref.ArrayIndex);
        // The selection now owns the index, so it is taken out of ref before the release below. If
        // no symbol was found it stays in ref and is freed there.
        ref.ArrayIndex = 0;
    }
    ReleaseSymbolRefParts(&ref);
}

void TGenericForm::FormatChoice(char* buffer, int size)
{
    buffer[0] = '\0';
    if (pSymbol == nullptr)
        return;
    SymbolRef ref{};
    ref.SymbolPtr = HandleOfSymbol(pSymbol, Program());
    ref.StructMemNum = static_cast<int16_t>(Member);
    ref.Struct2MemNum = static_cast<int16_t>(Member2);
    // The index is only lent to this temporary reference, so ref is not released here.
    ref.ArrayIndex = ArrayIndex;
    FormatSymbolRef(buffer, size, &ref, Program());
}

int TGenericForm::WriteSlotText(TEdit* pEdit, TVarPick* picker)
{
    if (picker == nullptr)
        return IDCANCEL;
    const int answer = picker->Execute();
    if (answer == IDOK && pEdit != nullptr && pEdit->HWindow != nullptr) {
        char text[REF_TEXT_LIMIT * 2] = "";
        // After OK without a variable the text is empty, and the line is cleared.
        FormatChoice(text, sizeof text);
        pEdit->SetText(text);
    }
    return answer;
}

void TGenericForm::PickForControl(VerifyField* pRow, TEdit* pEdit, bool allTypes)
{
    if (pRow == nullptr)
        return;
    // This may change the row's type sets, so it has to come before they are copied into the
    // selection.
    if (pRow->AddStructs == 2)
        SelectStructsBySize(&pRow->Allowed1, &pRow->Allowed2, pRow->StructNum, Program());
    Allowed1 = pRow->Allowed1;
    Allowed2 = pRow->Allowed2;
    AddStructs = pRow->AddStructs;
    StructNum = pRow->StructNum;
    WholeArray = pRow->WholeArray;
    MinNumber = pRow->MinNumber;
    if (!allTypes) {
        // Only voice sentences and voice-sentence variables; the row keeps
        // the narrowed set for the next pick.
        Allowed2 = 0x4008;
        pRow->Allowed2 = 0x4008;
    }
    // Done ahead of the picker, so that the selection already holds the line's present variable
    // when the picker opens.
    ReadSlotText(pEdit, Filter());
    std::unique_ptr<TVarPick> picker(
        new (std::nothrow) TVarPick(Program(), this, "DIALOG_VAR", this, 0, pRow->FieldRepresentation));
    if (picker == nullptr) {
        BWCCMessageBox(HWindow, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
        return;
    }
    pPicker = picker.get();
    WriteSlotText(pEdit, pPicker);
    // Cleared before the unique_ptr deletes the picker, so that a late close message finds no
    // picker.
    pPicker = nullptr;
}

void TGenericForm::ClosePicker()
{
    // The picker may exist without a window yet. Closing with IDOK makes WriteSlotText treat the
    // choice as accepted.
    if (pPicker != nullptr && pPicker->HWindow != nullptr)
        pPicker->CloseWindow(IDOK);
}

LRESULT TGenericForm::EvClosePicker(WPARAM, LPARAM)
{
    ClosePicker();
    return 0;
}
