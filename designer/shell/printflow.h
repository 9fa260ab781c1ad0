// Printing a page's flow: the page laid out again at the printer's
// resolution by a print pane of its own and cut into tiles of one sheet each,
// printed when they hold something, each with a header line naming the
// program, the page and the tile.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "editor/editchild.h"

class FontObject;
class PrintJob;
class QvTextUI;

// The print pane: a page editor whose hidden window is never shown and whose
// displays measure and draw on the printer with the printer font. It
// answers the kind query 2026 as a printing canvas (28).
class PrintEdit : public EditChild {
public:
    PrintEdit(const PaneLayout& entry, Program* pProgram, Page* pPage, ShellServices& shell, PrintJob& job);
    ~PrintEdit() override;

    // The printer font while printing, else the pane's own.
    FontObject* GetFont() override;
    LRESULT QueryWindowKind() const { return QUERYDC_CHILD_WINDOW | QUERYDC_OBJECT_CHILD | QUERYDC_PRINTER; }

    // Lays the page out on the printer, begins the job "Application flow"
    // and prints every tile that holds something; the notes get their own
    // fonts back and the job ends on every path.
    void PrintPages();
    // The tile's displays drawn into the drawing area, clipped to it, and
    // the frame when "Print Frame" is on; true when something was drawn.
    bool PrintTile(HDC hDC, const RECT& tile);
    // The header line of the tile in column c and row r, centred in the band.
    void PrintHeader(HDC hDC, const RECT& band, int nColumn, int nRow);

    // The sheet's measures in printer units, read by PrintPages.
    int DrawingWidth() const { return m_nWidth; }
    int DrawingHeight() const { return m_nHeight; }
    RECT DrawingArea() const;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct NoteFont {
        QvTextUI* pNote;
        HFONT hPrevious;
        std::unique_ptr<FontObject> pPrinterFont;
    };
    void GiveNotesPrinterFonts();
    void GiveNotesTheirFonts();
    bool TileHoldsSomething(const RECT& tile);
    // The drawing context of the sheet just started, set up for drawing.
    HDC StartSheet();

    PrintJob& m_job;
    HDC m_hPrinter = nullptr;  // the printer's, for measuring; the library's
    std::unique_ptr<FontObject> m_pPrinterFont;
    std::vector<NoteFont> m_noteFonts;
    int m_dpiX = 0;
    int m_dpiY = 0;
    int m_nWidth = 0;   // W
    int m_nHeight = 0;  // H
    int m_nRow = 0;     // R, the text row
    // Set while the kept routes are judged at the screen's scale, where the
    // pane measures as a screen pane does.
    bool m_bScreenScale = false;
};

// Prints the page on the default printer from the routes the model holds:
// only lines marked for routing or whose route no longer joins its blocks
// are routed, and every window of the page keeps its displays. A print pane that cannot
// be made is told in a box; without a printer nothing is printed and a box
// says so.
void PrintPage(HWND hFrame, ShellServices& shell, Program& program, Page& page);