// The base of the designer's own dialogs: it finds the dialog's template
// (the given module or the designer itself, then the dialog module qvdlg),
// carries a help context and answers the Help button. The model library has
// a base of the same name for its dialogs; the two share nothing.
#pragma once

#include <owl/dialog.h>
#include <owl/module.h>

#include <memory>

class TBaseDialog : public TDialog {
public:
    // A null module means the designer's executable.
    TBaseDialog(TWindow* parent, const char* name, TModule* module = nullptr);

    // Runs the dialog; one whose template was found nowhere shows nothing
    // and ends as Cancel.
    int Execute() override;
    // The dialog's class record, private to the process.
    void GetWindowClass(WNDCLASSA& wndClass) override;
    // The help context of the topic text; 0 for a topic qvedit does not know.
    void SetHelpTopic(const char* topic);
    void CmHelp();

    bool HasTemplate() const { return m_bHasTemplate; }
    unsigned long GetHelpContext() const { return m_helpContext; }

private:
    std::unique_ptr<TModule> m_pDialogModule;  // qvdlg's, when the template is there
    unsigned long m_helpContext = 0;
    bool m_bHasTemplate = false;

    DECLARE_RESPONSE_TABLE(TBaseDialog);
};

// Places the window over its owner, or in the middle of the screen when
// that would reach beyond an edge or there is no owner.
void CenterDialog(HWND hWindow);
