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
