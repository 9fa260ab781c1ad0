// The digit-entry block's form (TEntryForm, block type 2): how many digits to
// take, where to put them, how to verify them (none, a range, a database or
// a user PowerBlock), the voice sentences and the exits. The rows of the
// verification modes not chosen are emptied on Done.
#pragma once

#include "dialogs/formfld.h"
#include "forms/fixedform.h"
#include "forms/fixedids.h"

class TProgram;
struct PowerBlockData;
struct PowerBlockDef;

class TEntryForm : public TFixedForm {
public:
    enum { ROWS = 18, MODE_ROW = 1, MODES = 4 };
    TEntryForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock);

    // The form's own radio buttons of the verification row.
    const FormRadioButton* ModeButtons() const { return m_modes; }

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    void PickClicked(UINT id);
    void Empty(int id);

    PowerBlockData* m_pBlock;
    TEdit* m_pEdits[ROWS] = {};
    // Each form has its own: a second form never points at the buttons of
    // one that has gone.
    FormRadioButton m_modes[MODES] = {};

    DECLARE_RESPONSE_TABLE(TEntryForm);
};

// The form of a digit-entry block (type 2), on the type's template.
TDialog* CreateEntryForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
