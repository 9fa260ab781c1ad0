// The shell's in-process test rig: the options file saved and restored
// around a test, and the designer's application object started as the
// entry point starts it, its frame closed by Exit at the end.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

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

// The current folder moved to the temp folder for a measuring program's
// run and put back after: the session's log, which goes to the current
// folder when no program folder is registered, lands where the other
// measuring programs write, never in the folder the program was run from.
class TempFolderScope {
public:
    TempFolderScope();
    ~TempFolderScope();

private:
    std::string m_before;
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

// A visible top-level window of the class (null: of any class) in the
// process, or null.
HWND FindVisibleWindowOf(DWORD pid, const char* className);

// qvdesk.exe (or another program of the build, such as qvbatch.exe)
// started with a command line (after its path, or the whole line when it
// starts with "Flowsmith : ").
class DesignerProcess {
public:
    explicit DesignerProcess(const std::string& commandLine, const char* program = "qvdesk.exe");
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
    // The same for a process that shows no window: each window it shows
    // meanwhile is taken for a box, answered with Cancel and its text kept
    // in the list.
    DWORD WaitForExit(std::vector<Box>& boxes);

private:
    HANDLE m_process = nullptr;
    DWORD m_pid = 0;
};

// The test program's string-table text of the id (the designer's own).
std::string StringText(UINT id);

class Program;
class QvUserApp;
class QvWinApp;

// A program of the session's as an application's (no server behind it),
// whose commands the session enables; the application goes before the
// designer's end, which would close it on the server.
class LocalApplicationScope {
public:
    LocalApplicationScope(UIApp& app, Program* pProgram);
    ~LocalApplicationScope();
    LocalApplicationScope(const LocalApplicationScope&) = delete;
    LocalApplicationScope& operator=(const LocalApplicationScope&) = delete;
    QvUserApp* Get() const { return m_pApp; }

private:
    QvWinApp* m_pSession = nullptr;
    QvUserApp* m_pApp = nullptr;
};

// A file of the test's temp folder, and a program beside the test program.
std::string TempPath(const char* name);
std::string BinPath(const char* name);
// The start recorder's (startrec.exe) first line, once the started program
// has written it (the start does not wait for it); empty when none came
// within 20 s.
std::string StartedWith(const std::string& log);

// "http" addresses open the start recorder while it lives. Wine's shell
// reads the classes of the machine, not the user's, so the machine's
// command is replaced and put back (the test's prefix copy is its own).
class HttpRecorderScope {
public:
    HttpRecorderScope();
    // Another command line for "http" addresses ("%1" the address).
    explicit HttpRecorderScope(const std::string& command);
    ~HttpRecorderScope();

private:
    HKEY m_key = nullptr;
    bool m_had = false;
    std::string m_old;
};
