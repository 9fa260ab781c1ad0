// What the session asks of the frame window and the application object:
// opening and saving design files in page windows, the recent list, the
// levels of the link's log and of the diagnostics, and the About dialog.
// The shell implements them and registers them in its ShellServices.
#pragma once

// The frame's design files.
class FrameFileServices {
public:
    // Opens the design file in a page window showing its "Main" page, or
    // activates the window that shows it already: true opened, false not
    // (the load's message shown).
    virtual bool OpenProgramFile(const char* lpszPath) = 0;
    // Saves the active page window's program to its design file: true
    // saved, false not (the writer's message shown).
    virtual bool SaveActiveProgram() = 0;
    // Puts an entry ("name|id|volume") at the top of the recent list.
    virtual void AddToRecentList(const char* lpszEntry) = 0;

protected:
    ~FrameFileServices() = default;
};

// The application's levels of the session's logs.
class SessionOptionServices {
public:
    // The options "Log Level" (1-3, default 3) and "Log Interval" (default
    // 0) that the server link's log starts with, and "Diag Level" (None 1,
    // Low 2, Medium 4, High 8; default 4) of the program diagnostics.
    virtual int GetLogLevel() = 0;
    virtual int GetLogInterval() = 0;
    virtual int GetDiagLevel() = 0;

protected:
    ~SessionOptionServices() = default;
};

// The frame's About dialog.
class AboutServices {
public:
    // Runs the About dialog modally over the main window.
    virtual void RunAboutDialog() = 0;

protected:
    ~AboutServices() = default;
};
