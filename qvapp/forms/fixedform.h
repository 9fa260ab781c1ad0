// TFixedForm: the base of the block and record forms whose layout is fixed
// by their own template: each carries a private copy of its own field table,
// binds hand-made controls to the rows and picks for a row with the variable
// or the voice-sentence picker. A form that could not make its table copy or
// one of its controls has said so and does not run.
#pragma once

#include <owl/control.h>

#include <new>
#include <vector>

#include "dialogs/genform.h"

class TFixedForm : public TGenericForm {
public:
    // The template ends with a row whose name is empty.
    TFixedForm(TProgram* program, TWindow* parent, const char* name, const VerifyField* pTemplate);
    ~TFixedForm() override;

    bool Complete() const { return m_bComplete; }
    // A form that is not complete shows nothing and ends as Cancel.
    int Execute() override;
    VerifyField* Table() { return m_table.empty() ? nullptr : m_table.data(); }

protected:
    // Makes a control object; after a failure (told once) it makes none.
    template <class T, class... Args>
    T* Make(Args... args)
    {
        if (!m_bComplete)
            return nullptr;
        T* p = new (std::nothrow) T(this, args...);
        if (p == nullptr)
            OutOfMemory();
        return p;
    }
    // Makes an edit and binds it to a row of the table copy.
    TEdit* MakeEdit(int row, int id);
    void Bind(int row, TWindow* pControl);
    void OutOfMemory();
    // The text of a model code in a box: empty caption, stop icon.
    void ShowModelMessage(int code);
    // The variable picker ("DIALOG_VAR") over the row's filter; the pick is
    // written into the edit on OK.
    void PickVariable(int row, TEdit* pEdit);
    // The voice-sentence picker ("VS_VS1"); the sentence chosen is written
    // into the edit on OK.
    void PickSentence(int row, TEdit* pEdit);
    // Whether a button is checked.
    bool Checked(int id) const;

    bool m_bComplete = true;

private:
    void TakeFilter(const VerifyField& row);

    std::vector<VerifyField> m_table;
};
