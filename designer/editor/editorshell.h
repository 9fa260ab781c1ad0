// What the page editor, the program windows, the palette panes, the
// designer's clipboard and the tool strip ask of the frame window and the
// session. The shell and the session implement them and register them in
// the host's ShellServices.
#pragma once

class Program;
class QvConflictResolver;
class QvToolBar;
class TWindow;

// The frame's program windows and its clipboard program.
class ProgramWindowServices {
public:
    // The frame's active page window (an EditMDI), or null.
    virtual TWindow* GetActivePageWindow() = 0;
    // The frame's active program, or null; a change binds the palette
    // window to the new one.
    virtual Program* GetActiveProgram() = 0;
    virtual void SetActiveProgram(Program* pProgram) = 0;
    // Whether the frame is asking all its windows to close.
    virtual bool IsClosingAll() = 0;
    // Whether the windows of the applications that the frame's questions
    // close go later (while a modal window's caller still runs, which may
    // still hold what they show): the application is closed at once, its
    // record kept until the windows have gone.
    virtual bool ClosesWindowsLater() { return false; }
    // A page window is gone: off the frame's list, its program's other
    // windows renumbered (EditMDI::SiblingClosed), the titles refreshed.
    virtual void PageWindowClosed(TWindow* pWindow) = 0;
    // The designer's clipboard program, which the frame makes and keeps;
    // null while there is none.
    virtual Program* GetClipboardProgram() = 0;

protected:
    ~ProgramWindowServices() = default;
};

// The frame's palette window.
class PaletteWindowServices {
public:
    // The frame's palette window, or null.
    virtual TWindow* GetPaletteWindow() = 0;
    // The palette window is gone: the frame forgets it.
    virtual void PaletteClosed(TWindow* pWindow) = 0;
    // Shows or hides the palette window, then lays the frame out again.
    virtual void CmPalette() = 0;

protected:
    ~PaletteWindowServices() = default;
};

// The printed page that the page editor's print grid shows.
class PrintPageServices {
public:
    // The frame's cache of one printed page's size in model units; 0, 0
    // while nothing is cached.
    virtual void GetPrintPageCache(int& nWidth, int& nHeight) = 0;
    virtual void SetPrintPageCache(int nWidth, int nHeight) = 0;
    // EditChild::GetPrintPageSize of the printing unit: the printed page of
    // the pane in model units (eighths of the printer font's character);
    // the printer is chosen again when the re-choose flag is set. 0 done.
    virtual int GetPrintPageSize(TWindow* pPane, int& nColumns, int& nRows, int nReChoose) = 0;

protected:
    ~PrintPageServices() = default;
};

// How a close of the active application ended.
enum class FileCloseResult {
    Closed,      // closed, or its program keeps another page window
    Kept,        // the server refused the unlock: a local copy was saved
    NoneActive,  // no application is active
};

// What a page window asks of the session when it closes.
class SessionFileServices {
public:
    // Saves the active application; true when it was saved.
    virtual bool FileSave() = 0;
    // Closes the active application.
    virtual FileCloseResult FileClose() = 0;
    // Whether the active application's local file is the only copy of its
    // work, so that declining its changes discards that work.
    virtual bool IsOnlyCopy() { return false; }

protected:
    ~SessionFileServices() = default;
};

// What copying and pasting ask of the session: the clip application that
// carries imported applications, permission lists and items between
// applications.
class ClipServices {
public:
    // Registers a library the copied blocks use with the clip application;
    // 0 added, -1 already there.
    virtual int CopyImportedApp(const char* lpszLibrary) = 0;
    // Take the clip application's imports and permission lists into the
    // active application; -1 when none were clipped.
    virtual int PasteImportedApps() = 0;
    virtual int PasteResPermLists() = 0;
    // The resolver of the clipped items' name conflicts, owned by the
    // caller; null when none can be made.
    virtual QvConflictResolver* MakeConflictResolver() = 0;
    // Take the clipped voice and fax items into the active application as
    // the resolver decided: 0 done, -1 none clipped, 1 stopped at a
    // refusal (its message shown).
    virtual int PasteVoiceItems(QvConflictResolver* pResolver) = 0;
    virtual int PasteFaxItems(QvConflictResolver* pResolver) = 0;
    // A paste happens whole or not at all: the items pasted since the last
    // KeepPastedItems are taken out of the application again, or kept.
    virtual void DropPastedItems() {}
    virtual void KeepPastedItems() {}

protected:
    ~ClipServices() = default;
};

// What the tool strip asks of the session: its QvToolBar becomes the
// session's tool bar, which the session updates with the command states.
class ToolBarServices {
public:
    // Null takes the tool bar back.
    virtual void SetToolBar(QvToolBar* pToolBar) = 0;

protected:
    ~ToolBarServices() = default;
};
