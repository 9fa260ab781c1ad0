// TApplication: the program's module object, its main window and its
// message loop. One per process; GetApplicationObject finds it from any module.
#pragma once

#include <owl/module.h>

class TWindow;

class OWL_API TApplication : public TModule {
public:
    TApplication(const char* name, HINSTANCE hInstance = nullptr, HINSTANCE hPrevInstance = nullptr,
                 const char* cmdLine = nullptr, int cmdShow = SW_SHOWNORMAL);
    // Deletes the main window object.
    ~TApplication() override;

    // Runs InitInstance, then the message loop until WM_QUIT; the result is
    // the loop's status. Without a main window start-up fails.
    virtual int Run();
    // Makes the main window (InitMainWindow), creates and shows it.
    virtual void InitInstance();
    // Sets the main window object; creates no window.
    virtual void InitMainWindow();
    // Idle time, given to the main window; true asks for more.
    virtual bool IdleAction(long idleCount);
    // The PreProcessMsg of the message's window and its ancestors (modeless
    // dialogs, MDI keys), then the main window's accelerators.
    virtual bool ProcessAppMsg(MSG& msg);
    virtual int MessageLoop();
    // Handles what is waiting, without idle work; false once WM_QUIT is seen.
    bool PumpWaitingMessages();
    // The message this application's own pump is dispatching, or null when
    // it dispatches none. A handler that finds another message there was
    // reached from a loop nested in that dispatch (a modal dialog, a box, a
    // menu), whose caller is still running.
    const MSG* GetDispatchedMessage() const { return m_pDispatched; }

    TWindow* GetMainWindow() const { return MainWindow; }
    TWindow* SetMainWindow(TWindow* window);
    void EnableBWCC(bool enable = true);
    void SetAccelerators(HACCEL hAccel) { HAccTable = hAccel; }
    const char* GetCmdLine() const { return m_cmdLine; }
    int GetCmdShow() const { return m_cmdShow; }

    HACCEL HAccTable;
    // The status when start-up fails for lack of a main window.
    enum { InvalidMainWindow = -2 };

protected:
    TWindow* MainWindow;

private:
    char* m_cmdLine;
    int m_cmdShow;
    bool m_quit = false;
    const MSG* m_pDispatched = nullptr;
};

OWL_API TApplication* GetApplicationObject();
