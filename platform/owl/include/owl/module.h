// TModule: a module object over an EXE or DLL handle. It only wraps the
// handle, so it may be made inside DllMain and over a null handle.
#pragma once

#include <windows.h>

#include <owl/defs.h>

class TWindow;
class TDialog;

class OWL_API TModule {
public:
    TModule(const char* name, HINSTANCE hInstance);
    virtual ~TModule();
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;

    const char* GetName() const { return m_name; }
    HINSTANCE GetHandle() const { return m_hInstance; }
    operator HINSTANCE() const { return m_hInstance; }

    // Win32 LoadString on this module; 0 when the id has no text.
    int LoadString(UINT id, char* buffer, int size) const;

    // The window object of a handle: the process's own object when the handle
    // belongs to one, else a new alias that leaves the window as it is.
    TWindow* GetParentObject(HWND hWnd);

    // Runs the dialog modally and returns its end code. The dialog object
    // stays the caller's, as with TDialog::Execute, so its data can be read
    // after the run; the caller deletes it.
    int ExecDialog(TDialog* dialog);

    // Called inside the handler of an exception that stopped a message of a
    // window of this module, with that window: the module tells the user in
    // its own words. Without one the framework shows a stop box of its own.
    typedef void (*TExceptionReporter)(HWND hWnd);
    void SetExceptionReporter(TExceptionReporter reporter) { m_reporter = reporter; }
    TExceptionReporter GetExceptionReporter() const { return m_reporter; }

    int Status;  // 0 when the module is usable

private:
    char m_name[64];
    HINSTANCE m_hInstance;
    TExceptionReporter m_reporter = nullptr;
};
