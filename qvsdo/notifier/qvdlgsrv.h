// QvDialogServices: what the soft dialogs, sheets and their notifier ask of
// the designer's session: the help, and the server view that shows one
// dialog's raw data at a time.
#pragma once

#include <windows.h>

class QvDialogServices {
public:
    virtual ~QvDialogServices() = default;
    // Opens the designer's help at the context of the help id (0: contents).
    virtual void ShowHelp(WORD wHelpId) = 0;
    // One window at a time is attached; attaching another detaches the one
    // before.
    virtual void AttachView(HWND hWnd) = 0;
    virtual void DetachView(HWND hWnd) = 0;
    virtual bool HasAttachedView() = 0;
};
