// The printer as the designer's windows measure it: the default printer's
// context, the size of one printed page in the page editor's units, and the
// release of the printer when the frame closes. Every call goes through a
// print state over the frame window; the contexts stay the printer
// library's, which keeps them for the process until ReleasePrinter.
#pragma once

#include <windows.h>

class FontObject;
class TWindow;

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

// Lets go of what the printer library keeps (the frame's close).
void ReleasePrinter(HWND hFrame);
