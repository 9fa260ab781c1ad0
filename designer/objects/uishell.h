// What the designer's folders ask of the frame window and the application
// object above them. The shell implements it; the objects are given it with
// their program. Each caller adds the members it calls.
#pragma once

#include <windows.h>

#include <cstdint>

#include "objects/uihelp.h"

class UIObject;
class Icons;
class Page;
class Program;
class TWindow;
class Fonts;
class Brushes;
class Pens;
class Bitmaps;

// The helpers' part (the frame window, its status line and the busy count
// that routing and file work hold) comes first.
class UIShellServices : public HelperShellServices {
public:
    virtual ~UIShellServices() = default;

    // ---- the main frame ----
    // Every program window's canvases update their displays of the object:
    // codes 1 redraw, 2 rebuild, 3 remove, 4 and 6 add, 5 remove quietly.
    virtual void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags) = 0;
    // The page windows' captions from their programs' file names.
    virtual void UpdateWindowTitles() = 0;
    // A batch run's error flag: set when a load logged an error line.
    virtual void SetBatchError() = 0;
    // The page window that shows the page, or null; the page the program
    // shows next; a page window brought to the top; a new page window.
    virtual TWindow* FindPageWindow(Page* pPage) = 0;
    virtual void SetActivePage(Page* pPage) = 0;
    virtual void ActivatePageWindow(TWindow* pWindow) = 0;
    virtual void OpenPageWindow(Page* pPage) = 0;
    // GetFrameWindow: owner of the model's programs, receiver of message
    // 2027, and the window disabled while goto lines are routed.

    // ---- the main frame's program windows ----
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
    // The palette window is gone: the frame forgets it.
    virtual void PaletteClosed(TWindow* pWindow) = 0;
    // The frame's palette window, or null.
    virtual TWindow* GetPaletteWindow() = 0;
    // Shows or hides the palette window, then lays the frame out again.
    virtual void CmPalette() = 0;
    // The designer's clipboard program, which the frame makes and keeps;
    // null while there is none.
    virtual Program* GetClipboardProgram() = 0;
    // Opens the design file in a page window showing its "Main" page, or
    // activates the window that shows it already: 1 opened, 0 not (the
    // load's message shown).
    virtual int OpenProgramFile(const char* lpszPath) = 0;
    // Saves the active page window's program to its design file: 1 saved,
    // 0 not (the writer's message shown).
    virtual int SaveActiveProgram() = 0;
    // Puts an entry ("name|id|volume") at the top of the recent list.
    virtual void AddToRecentList(const char* lpszEntry) = 0;

    // ---- the application object ----
    // Whether any of the option bits is set (0x1 "Smart Routing", 0x10
    // "Label Stub Gotos", 0x20 "Snap to Grid", 0x400 "Auto Name", ...).
    virtual bool IsOptionSet(unsigned nBits) = 0;
    // The options "Log Level" (1-3, default 3) and "Log Interval" (default
    // 0) that the server link's log starts with, and "Diag Level" (None 1,
    // Low 2, Medium 4, High 8; default 4) of the program diagnostics.
    virtual int GetLogLevel() = 0;
    virtual int GetLogInterval() = 0;
    virtual int GetDiagLevel() = 0;
    // Runs the frame's About dialog modally over the main window.
    virtual void RunAboutDialog() = 0;
    // The placement grid unit, in model units.
    virtual int GetGridUnit() = 0;
    // A value of the options file's section "Default Positions", read once
    // per process; the default when the key is missing.
    virtual int GetDefaultPosition(const char* lpszKey, int nDefault) = 0;
    virtual Fonts& GetFonts() = 0;
    virtual Brushes& GetBrushes() = 0;
    virtual Pens& GetPens() = 0;
    // The designer's named bitmaps, loaded on first use.
    virtual Bitmaps& GetBitmaps() = 0;
    // The block palette (table 0) and the palette of old block types (1).
    virtual Icons& GetBlockPalette() = 0;
    virtual Icons& GetOldBlockPalette() = 0;
    // The default printer's context, which the printing page editor draws
    // on; null when there is no printer.
    virtual HDC GetDefaultPrinterDC() = 0;

    // ---- the printed page ----
    // The frame's cache of one printed page's size in model units; 0, 0
    // while nothing is cached.
    virtual void GetPrintPageCache(int& nWidth, int& nHeight) = 0;
    virtual void SetPrintPageCache(int nWidth, int nHeight) = 0;
    // EditChild::GetPrintPageSize of the printing unit: the printed page of
    // the pane in model units (eighths of the printer font's character);
    // the printer is chosen again when the re-choose flag is set. 0 done.
    virtual int GetPrintPageSize(TWindow* pPane, int& nColumns, int& nRows, int nReChoose) = 0;
};

// Message 2027 to the frame: with wParam -1 it forgets its current block;
// with wParam 0 and a ShowBlockRecord it brings a block to the screen.
enum { UM_FORGETCURRENTBLOCK = 2027, UM_SHOWBLOCK = 2027 };
// The block by name ("page$block", or a bare name for the page "Main") and
// what is done with it.
struct ShowBlockRecord {
    char name[128];  // NUL-terminated within the field
    uint16_t mode;   // one of the SHOWBLOCK_ modes
};
static_assert(sizeof(ShowBlockRecord) == 130, "the go-to record is 130 bytes");
enum : uint16_t {
    SHOWBLOCK_SELECT = 1,     // scrolled into view and selected (any other mode too)
    SHOWBLOCK_TOGGLE = 2,     // highlight turned over
    SHOWBLOCK_HIGHLIGHT = 4,
    SHOWBLOCK_UNHIGHLIGHT = 8,
    SHOWBLOCK_MARK = 16,      // the frame's one marked block, scrolled into view
    SHOWBLOCK_UNMARK = 32,
};

// The options the object tree reads.
enum : unsigned {
    UIOPT_SMART_ROUTING = 0x1,
    UIOPT_LABEL_STUB_GOTOS = 0x10,
    UIOPT_SNAP_TO_GRID = 0x20,
    UIOPT_PRINT_GRID = 0x100,
    UIOPT_AUTO_NAME = 0x400,
};
