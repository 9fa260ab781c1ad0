// TGenericForm: the base of every form that edits a reference to a variable.
// It holds the variable-selection record a picker reads and writes, reads a
// reference or constant out of an edit line, writes a picked one back, and
// opens the picker for a field row of a block form.
#pragma once

#include <qvedit/verifyfield.h>

#include <cstddef>
#include <cstdint>

#include "dialogs/basedlg.h"
#include "model/symbol.h"

class TEdit;
class TVarPick;

// Message the picker posts to its calling form after a structure member was
// chosen; the form closes the picker.
enum { WM_QV_CLOSE_PICKER = 2032 };

#pragma pack(push, 1)
// What a calling form holds for the variable picker. The filter's six
// members lie as in a field descriptor, so that a row's filter is copied as
// one block.
struct VariableSelection {
    uint32_t Allowed1 = 0;
    uint32_t Allowed2 = 0;
    int16_t AddStructs = 0;
    int16_t StructNum = 0;
    int16_t WholeArray = 0;
    int16_t MinNumber = 0;
    Symbol* pSymbol = nullptr;     // the chosen variable; null for none or a constant
    int32_t Member = 0;            // member number, 0 for none
    int32_t Member2 = 0;           // member number within the member, 0 for none
    ZelHandleType ArrayIndex = 0;  // index reference (the selection owns it), 0 for none
    int32_t Optional = 0;          // nonzero: OK without a selection is accepted
    int32_t OwnsIndex = 0;         // the index was made for this record and goes with it

    SymbolTypeFilter Filter() const { return SymbolTypeFilter{Allowed1, Allowed2, AddStructs, StructNum}; }
    // Drops the index reference (when owned) and clears the choice.
    void ClearChoice();
    // A new index reference that the record owns; an owned old one is freed.
    void SetIndex(ZelHandleType index);
};
#pragma pack(pop)

static_assert(offsetof(VariableSelection, MinNumber) - offsetof(VariableSelection, Allowed1) ==
                  offsetof(VerifyField, MinNumber) - offsetof(VerifyField, Allowed1),
              "the filter lies as in a field descriptor");

class TGenericForm : public TBaseDialog, public VariableSelection {
public:
    // The form edits that program whichever is current (see TBaseDialog).
    TGenericForm(TProgram* program, TWindow* parent, const char* name, TModule* module = nullptr);
    ~TGenericForm() override;

    // Reads the edit line into the selection: a constant (empty, "'", blank
    // or a number) clears the choice, else the reference is parsed against
    // the filter.
    void ReadSlotText(TEdit* pEdit, const SymbolTypeFilter& filter);
    // Runs the picker, then writes its choice into the edit line; Cancel
    // leaves the line as it was. The picker's answer.
    int WriteSlotText(TEdit* pEdit, TVarPick* pPicker);
    // Opens the picker for a field row of a block form (all types false:
    // only voice sentences and voice-sentence variables, kept in the row).
    void PickForControl(VerifyField* pRow, TEdit* pEdit, bool allTypes);
    // Closes the running picker with OK (message 2032).
    virtual void ClosePicker();

    // The choice as a reference text; empty for none.
    void FormatChoice(char* buffer, int size);

    VerifyField* pFieldTable = nullptr;
    TVarPick* pPicker = nullptr;

protected:
    LRESULT EvClosePicker(WPARAM, LPARAM);

    DECLARE_RESPONSE_TABLE(TGenericForm);
};
