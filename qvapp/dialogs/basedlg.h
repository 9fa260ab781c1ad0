// The base of every dialog the model library shows: it finds the dialog's
// template (the given module or the library's own, then the dialog resource
// module qvdlg), carries a help context and answers the Help button.
// The controls a dialog makes with itself as parent are its children: the
// window library deletes them with the dialog, and the members naming them
// are views.
#pragma once

#include <owl/dialog.h>

class TProgram;

class TBaseDialog : public TDialog {
public:
    // A dialog that works on a program is given it here; it edits that
    // program whichever is current, and a dialog that works on none is given
    // null. A null module means the library's own.
    // The name "FAKE" (any case) looks nothing up: such an object only holds
    // data.
    TBaseDialog(TProgram* program, TWindow* parent, const char* name, TModule* module = nullptr);

    // Runs the dialog; a dialog whose template was found nowhere shows
    // nothing and ends as Cancel.
    int Execute() override;
    // The dialog's class record, private to the library.
    void GetWindowClass(WNDCLASSA& wndClass) override;
    void CmHelp();

    bool HasTemplate() const { return m_bHasTemplate; }
    // The program the dialog works on; null for none.
    TProgram* Program() const { return m_pProgram; }

    int HelpContext = 0;

private:
    TProgram* m_pProgram = nullptr;
    bool m_bHasTemplate = false;

    DECLARE_RESPONSE_TABLE(TBaseDialog);
};

// The dialog's help context: the editor library's context of the topic word.
void SetDialogHelpId(TBaseDialog* dialog, const char* word);
