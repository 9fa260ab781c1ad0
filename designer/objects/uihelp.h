// Small helpers that the editor, the router and the display objects share:
// centring a size in a rectangle, drawing a bitmap with its own colours, a
// status message with a beep, splitting a label in two lines, the busy main
// window and the message pump that watches for Esc.
#pragma once

#include <windows.h>

class Pens;

// The designer-wide busy count: held by work that must run to its end
// without the auto-save tick (loading and saving design files, routing).
// The application object owns the one count; whoever works holds it.
class BusyCount {
public:
    void Raise() { ++m_count; }
    void Lower();
    bool IsBusy() const { return m_count > 0; }
    int Get() const { return m_count; }

private:
    int m_count = 0;
};

// Holds the count for the life of a scope.
class BusyScope {
public:
    explicit BusyScope(BusyCount& count) : m_count(count) { m_count.Raise(); }
    ~BusyScope() { m_count.Lower(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyCount& m_count;
};

// What the helpers ask of the main frame and the application object.
class HelperShellServices {
public:
    // The main frame's window.
    virtual HWND GetFrameWindow() = 0;
    // The status line's text (none clears it); an error text is shown in red
    // and clears itself after 4 seconds.
    virtual void SetStatusText(const char* text, bool error) = 0;
    virtual BusyCount& GetBusyCount() = 0;

protected:
    ~HelperShellServices() = default;
};

// The rectangle narrowed to width and to height, each when it is above 0
// and below the rectangle's: both sides move inward by half the difference.
void ShrinkRectToSize(const RECT& rect, int width, int height, RECT& result);

// Draws the bitmap stretched into the rectangle; a bitmap with a colour
// table of its own is drawn through a logical palette made from it. FALSE
// when the bitmap cannot be read or drawn.
BOOL DrawBitmapWithPalette(HDC hDC, HBITMAP hBitmap, const RECT& rect);

// The text on the status line; as an error also with a warning beep.
void ShowStatusMessage(HelperShellServices& shell, const char* text, BOOL error);

// Called with the wait cursor's id before a long operation and with (2, 0,
// 0) after it; nothing to do in this designer.
int CursorHook(int cursor, int, int);

// Where a label is split in two lines: the space, or the upper-case letter
// after a lower-case one, nearest the middle (the later one at equal
// distance), when both lines keep more than minPart characters (a space at
// the split starts neither line); -1 when none.
int FindLabelSplit(const char* label, int minPart);

// Disables the main window and raises the busy count, or enables the window
// and lowers the count again.
void SetMainWindowBusy(HelperShellServices& shell, BOOL busy);

// The pump of long operations on the main window's thread.
class MessagePump {
public:
    explicit MessagePump(HWND hMainWindow);

    // Removes, translates and dispatches every waiting message except timer
    // messages, which stay queued (a tick must not start other work inside
    // this one). 0 when one of them was Esc pressed in a window of the main
    // window's thread, else 1.
    int PumpMessages();

private:
    DWORD m_thread;
};

// Start-up: the "divider" pen takes the system's border height as its width.
void SetDividerPenWidth(Pens& pens);
