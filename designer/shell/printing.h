// The printer as the designer's windows measure it: the default printer's
// context, the size of one printed page in the page editor's units, and the
// release of the printer when the frame closes. Every call goes through a
// print state over the frame window; the contexts stay the printer
// library's, which keeps them for the process until ReleasePrinter.
#pragma once

#include <qvbuf/qvbuf.h>
#include <windows.h>

#include <memory>

class FontObject;
class TWindow;

// One print job over the frame window, on the caller's stack: the printer's
// context, the job begun under its title, its sheets and its end. The job
// ends with the scope when it was begun; the contexts stay the library's.
class PrintJob {
public:
    explicit PrintJob(HWND hFrame) : m_state(hFrame) {}
    ~PrintJob() { End(); }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The job's printer, for measuring before the job begins; null without
    // a printer. Status() then tells whether printing may go on.
    HDC MakePrinterDC() { return m_state.make_printer_dc(0); }
    // The print state's second word: 0 ready, 1 no printer or cancelled, 2
    // the job refused.
    int Status() const { return m_state.m_status; }
    // True when the job started.
    bool Begin(const char* pTitle);
    // The context the job draws on; the first sheet starts with it unless
    // NewPage started one.
    HDC SheetDC() { return m_state.get_printer_dc(0); }
    // A new sheet (the open one ends); false ends the caller's printing.
    bool NewPage() { return m_state.new_page() != 0; }
    void EndPage() { m_state.end_page(); }
    // Ends the job once, when it was begun.
    void End();

private:
    PrintState m_state;
    bool m_bBegun = false;
};

// The screen's vertical resolution (96 when no screen context is had).
int ScreenDpiY();

// The font of the screen at the printer's resolution: the typeface, weight
// and italic of the screen font, its character height scaled from the
// screen's to the printer's dpi, measured on the printer. Null without a
// printer or font.
std::unique_ptr<FontObject> MakePrinterFont(const FontObject& screenFont, HDC hPrinter, const char* pName = "");

// The default printer's device context, for measuring texts; null without a
// printer. Callers select fonts into it and measure; they never delete it.
HDC GetDefaultPrinterDC(HWND hFrame);

// EditChild::GetPrintPageSize: the drawing area of one printed sheet in
// eighths of the printer font's average character width (columns) and
// character height (rows), rounded half up. The printer font is the pane's
// font at the printer's resolution. With the re-choose flag set the printer
// is the one chosen again after set-up, else the current one. Both 0 when
// there is no printer or no font. The result is always 0.
int GetPrintPageSize(HWND hFrame, TWindow* pPane, int& nColumns, int& nRows, int nReChoose);
// The same for a pane whose font is given.
int GetPrintPageSizeForFont(HWND hFrame, const FontObject* pPaneFont, int& nColumns, int& nRows, int nReChoose);

// The printer set-up dialog over the frame; what it reports is the printer
// library's.
void ShowPrinterSetup(HWND hFrame);

// Tells a print command's user in a box that no printer is installed, in
// the words the printer set-up dialog uses for it: a print command never
// ends without a word.
void TellNoPrinter();

// Lets go of what the printer library keeps (the frame's close).
void ReleasePrinter(HWND hFrame);
