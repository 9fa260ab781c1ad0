// Drives the real designer from outside, as a person at the display does:
// starts qvdesk.exe through the run helper (the secrets go by its pipe),
// finds the designer's windows by class and caption, reads and sets
// standard controls by message, presses keys, clicks and drags through
// SendInput, and reads list-view items across the process boundary.
// Every wait has a deadline; a wait that runs out, or a step that cannot be
// done, saves a screenshot and keeps what went wrong (Failure()).
// Input needs a display: the tests that use it run on Xvfb.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace qvtest {

// Long enough for a loaded machine (ctest -j8); a wait ends as soon as what
// it waits for is there.
constexpr DWORD kDesktopDeadlineMs = 30000;
// How many times Press clicks at most.
constexpr int kPressClicks = 3;

// The run helper's arguments (see testsupport/run/qvrun.cpp).
struct RunHelperLaunch {
    std::string helper;    // qvrun.exe
    std::string designer;  // qvdesk.exe
    std::string secrets;   // the 0600 file of the two secrets
    std::string system;    // the server's name in the caption
    std::string address;   // the server's address (a mapped name)
    std::string user;      // the mailbox number
};

// An item of a list view: its text and where its icon and whole item are
// on the screen.
struct ListViewItem {
    std::string text;
    RECT icon;
    RECT bounds;
};

class DesktopDriver {
public:
    // name: what the screenshots of failures are called after.
    explicit DesktopDriver(std::string name);
    // A designer or helper still running is ended.
    ~DesktopDriver();
    DesktopDriver(const DesktopDriver&) = delete;
    DesktopDriver& operator=(const DesktopDriver&) = delete;

    // Starts the run helper, which starts the designer; false (and a
    // failure) when it could not be started.
    bool Start(const RunHelperLaunch& launch);
    // Drives a designer started otherwise (the run helper's own); the
    // handle stays the caller's.
    void Attach(HANDLE hDesigner, DWORD processId);
    // The designer's process id once the helper has started it; 0 before.
    DWORD DesignerProcessId();
    // The helper's exit code (the designer's) once it ended; STILL_ACTIVE
    // when it did not end in time (then both are ended).
    DWORD WaitForExit(DWORD ms = kDesktopDeadlineMs);

    // A visible top-level window of the designer of the class whose caption
    // starts with captionStart; null (and a failure) when none came in time.
    HWND WaitForWindow(const char* className, const std::string& captionStart, DWORD ms = kDesktopDeadlineMs);
    // The same without waiting.
    HWND FindWindowOf(const char* className, const std::string& captionStart);
    // Until the window is gone; false (and a failure) when it stays.
    bool WaitUntilGone(HWND hWnd, DWORD ms = kDesktopDeadlineMs);
    // Until done() holds; false (and a failure naming what) when it does
    // not in time.
    bool WaitUntil(const std::function<bool()>& done, const std::string& what, DWORD ms = kDesktopDeadlineMs);
    // The same without a failure: for what may not come (a step tried
    // again).
    bool Poll(const std::function<bool()>& done, DWORD ms);
    // A descendant of the class (and the id, unless -1), visible or not;
    // null when there is none.
    static HWND FindChild(HWND hParent, const char* className, int id = -1);

    static std::string Text(HWND hWnd);
    // The entries of a combo box's list, in order.
    static std::vector<std::string> ComboItems(HWND hCombo);
    static bool SetText(HWND hWnd, const std::string& text);
    static std::string ClassName(HWND hWnd);
    // The centre of a window on the screen.
    static POINT Centre(HWND hWnd);
    static POINT Centre(const RECT& screen);

    // The window comes to the front and takes the keys; false (and a
    // failure) when it does not.
    bool Activate(HWND hWnd);
    // Keys pressed together and let go in reverse order ({VK_CONTROL, 'S'}),
    // then the designer has taken them.
    void Keys(std::initializer_list<WORD> chord);
    // A click (or double click) of the left or right button at a point of
    // the screen.
    void Click(POINT screen, bool right = false, bool twice = false);
    // Clicks the dialog's button until done() holds (by default: the
    // dialog is gone); a click that was lost (its work not shown within a
    // sixth of ms and then the whole of ms) is made again, up to three
    // clicks, and each click made again is said and recorded with the run's
    // retries. False (and a failure) when it never holds.
    bool Press(HWND hDialog, int id, const std::function<bool()>& done = {}, DWORD ms = kDesktopDeadlineMs);
    // The left button pressed at from, the mouse moved to to in steps, and
    // let go.
    void Drag(POINT from, POINT to);
    // Until the designer has handled what was sent and put in its queue so
    // far.
    void Settle();
    // Until the designer waits for input and none of its visible windows
    // (frames, page windows, palettes, their controls) has anything left
    // to paint; false (and a failure naming those windows) when that does
    // not come within ms.
    bool WaitUntilDrawn(DWORD ms = kDesktopDeadlineMs);
    // The class names of the designer's visible windows that have
    // something to paint; empty when all is drawn.
    std::vector<std::string> Undrawn();

    // File > Open through the menu's keys: the application is awaited in
    // the dialog's list, its name typed, OK pressed, and its page window
    // awaited; false (and a failure) when any of it did not come.
    bool OpenApplication(HWND hFrame, const std::string& name);

    // Every item of a list view of the designer, read through the
    // designer's memory; empty (and a failure) when it cannot be read.
    std::vector<ListViewItem> ListViewItems(HWND hList);

    // The smallest rectangle around the pixels of the colour inside an
    // area of the screen (what the designer draws without a window of its
    // own: blocks and their connectors); false when there is none.
    static bool FindColour(const RECT& area, COLORREF colour, RECT* pFound);

    // A screenshot of the display (or the window), named <name>_<what>;
    // its path, empty without a display.
    std::string Screenshot(const std::string& what, HWND hWnd = nullptr);
    // Keeps what went wrong, with the screenshot of the moment; false, for
    // a step's answer.
    bool Fail(const std::string& what);
    // What went wrong first, empty while all went well.
    const std::string& Failure() const { return m_failure; }

private:
    bool MoveTo(POINT screen);
    void Button(DWORD flags);

    std::string m_name;
    std::string m_failure;
    int m_failures = 0;
    HANDLE m_helper = nullptr;
    DWORD m_helperId = 0;
    HANDLE m_designer = nullptr;
    DWORD m_designerId = 0;
    bool m_ownDesigner = true;
};

}  // namespace qvtest
