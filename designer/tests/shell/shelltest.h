// The shell's in-process test rig: the options file saved and restored
// around a test, and the designer's application object started as the
// entry point starts it, its frame closed by Exit at the end.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class UIApp;
class UIMDIFrame;

// TAMBERIX.INI of the prefix's Windows folder: moved aside for the test
// (none there while it runs) and put back after.
class OptionsFileScope {
public:
    OptionsFileScope();
    ~OptionsFileScope();
    static std::string Path();

private:
    std::string m_saved;
    bool m_had = false;
};

// The application object made and started (InitInstance) with a launch
// line; Exit closes the frame as the menu's Exit does.
class ShellRun {
public:
    explicit ShellRun(const char* lpszLaunchLine = "", bool bStartSession = true);
    ~ShellRun();
    UIMDIFrame* Frame() const;
    // Every waiting message handled.
    void Pump();
    // Exit (24310), then the messages until the frame is gone.
    void Exit();

    std::unique_ptr<UIApp> app;
};

// qvdesk.exe of the build started with a command line (after its path, or
// the whole line when it starts with "Flowsmith : ").
class DesignerProcess {
public:
    explicit DesignerProcess(const std::string& commandLine);
    ~DesignerProcess();
    bool Started() const { return m_process != nullptr; }
    struct Box {
        std::string caption;
        std::string text;
    };
    // The next message box the process shows, answered with OK; empty when
    // none came within 30 s.
    Box WaitForBox();
    // The frame window once it is shown, null when it did not come.
    HWND WaitForFrame();
    // Exit through the menu command.
    void Exit();
    // The exit code; 259 when it did not end within 30 s (then ended).
    DWORD WaitForExit();

private:
    HANDLE m_process = nullptr;
    DWORD m_pid = 0;
};
