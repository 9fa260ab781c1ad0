// What the page editor, the program windows and the palette panes ask of
// the frame window. The shell implements them and registers them in its
// ShellServices.
#pragma once

class Program;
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
