// The About box: the designer's build as the installation's registry
// records it.
#pragma once

#include <owl/control.h>
#include <owl/dialog.h>

class TAboutDialog : public TDialog {
public:
    // The key is the designer's own unless a test names another.
    explicit TAboutDialog(TWindow* parent, const char* lpszKey = nullptr);

    bool EvInitDialog(HWND hWndFocus) override;
    // After the base set-up: the version line from the registry value
    // "Flowsmith Version", which is only read.
    void SetupWindow() override;

private:
    TStatic* m_pVersion;  // owned by the dialog's children
    const char* m_pKey;
};

// Runs the About box modally over the owner (the main window).
void RunAboutDialog(TWindow* pOwner);
