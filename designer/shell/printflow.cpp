// Printing a page's flow in tiles of one sheet each.
#include "shell/printflow.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "canvas/canvasshell.h"
#include "canvas/dispobj.h"
#include "canvas/displays.h"
#include "objects/page.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "shell/options.h"
#include "shell/printing.h"
#include "uirsrc.h"

namespace {

bool RectsOverlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

PrintEdit::PrintEdit(const PaneLayout& entry, Program* pProgram, Page* pPage, ShellServices& shell, PrintJob& job)
    : EditChild(nullptr, entry, pProgram, pPage, shell), m_job(job)
{
    // A window of its own that is never shown: the displays ask it what they
    // draw on, as they ask every pane.
    Attr.Style = WS_POPUP;
    Attr.X = Attr.Y = 0;
    Attr.W = Attr.H = 1;
    m_hPrinter = m_job.MakePrinterDC();
}

PrintEdit::~PrintEdit()
{
    GiveNotesTheirFonts();
    ClearDisplays();
}

FontObject* PrintEdit::GetFont()
{
    return m_pPrinterFont != nullptr ? m_pPrinterFont.get() : EditChild::GetFont();
}

LRESULT PrintEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == UM_QUERYDC)
        return m_bScreenScale ? QueryWindowKind() & ~QUERYDC_PRINTER : QueryWindowKind();
    return EditChild::WindowProc(msg, wParam, lParam);
}

RECT PrintEdit::DrawingArea() const
{
    return {m_dpiX / 2, m_dpiY / 2, m_dpiX / 2 + m_nWidth, m_dpiY / 2 + m_nHeight};
}

void PrintEdit::GiveNotesPrinterFonts()
{
    const int screenDpiY = ScreenDpiY();
    ForEachIn<QvTextUI>(GetPage()->GetTextNotes(), [&](QvTextUI& note) {
        const FontObject* pFont = note.GetFontObject();
        if (pFont == nullptr)
            return;
        NoteFont kept{&note, note.GetTextBase().GetFont(), nullptr};
        kept.pPrinterFont = std::make_unique<FontObject>("", pFont->GetTypeface(),
                                                         pFont->GetHeight() * m_dpiY / screenDpiY,
                                                         pFont->GetWeight(), pFont->IsItalic(), m_hPrinter);
        // Kept first: a note never draws with a font that a failed keep let go.
        const HFONT hPrinterFont = kept.pPrinterFont->GetFont();
        m_noteFonts.push_back(std::move(kept));
        note.GetTextBase().SetFont(hPrinterFont);
    });
}

void PrintEdit::GiveNotesTheirFonts()
{
    for (NoteFont& kept : m_noteFonts)
        kept.pNote->GetTextBase().SetFont(kept.hPrevious);
    m_noteFonts.clear();
}

bool PrintEdit::TileHoldsSomething(const RECT& tile)
{
    DisplayList& layers = GetLayers();
    for (int layer = 0; layer < layers.GetCount(); ++layer) {
        const InsertArray& displays = layers.Layer(layer);
        for (int i = 0; i < displays.Count(); ++i)
            if (RectsOverlap(static_cast<DisplayObject&>(displays[i]).GetRect(), tile))
                return true;
    }
    return false;
}

HDC PrintEdit::StartSheet()
{
    // One logical unit is one printer unit, from the sheet's corner.
    HDC hDC = m_job.SheetDC();
    if (hDC == nullptr)
        return nullptr;
    ::SetMapMode(hDC, MM_ANISOTROPIC);
    ::SetWindowExtEx(hDC, 1000, 1000, nullptr);
    ::SetViewportExtEx(hDC, 1000, 1000, nullptr);
    ::SetViewportOrgEx(hDC, 0, 0, nullptr);
    ::SetWindowOrgEx(hDC, 0, 0, nullptr);
    return hDC;
}

void PrintEdit::PrintPages()
{
    if (m_hPrinter == nullptr || GetPage() == nullptr)
        return;
    const int pageWidth = ::GetDeviceCaps(m_hPrinter, HORZRES);
    const int pageHeight = ::GetDeviceCaps(m_hPrinter, VERTRES);
    m_dpiX = ::GetDeviceCaps(m_hPrinter, LOGPIXELSX);
    m_dpiY = ::GetDeviceCaps(m_hPrinter, LOGPIXELSY);
    const FontObject* pPaneFont = EditChild::GetFont();
    if (pPaneFont == nullptr)
        return;
    // A kept route is judged where the user saw it, at the screen's scale:
    // at the printer's, its rounding puts every connector and entry a model
    // unit off, and no route would fit.
    m_bScreenScale = true;
    MarkRoutesThatNoLongerFit();
    m_bScreenScale = false;
    m_pPrinterFont = MakePrinterFont(*pPaneFont, m_hPrinter);
    SetUnitsFromFont();
    m_nRow = GetBlockMetrics().labelHeight;
    m_nWidth = pageWidth - m_dpiX;
    m_nHeight = pageHeight - m_dpiY - m_nRow;

    // The page is laid out before the job begins: the displays measure on
    // the printer, and asking for the job's context would start a sheet.
    BuildDisplayInto(false);
    GiveNotesPrinterFonts();
    if (m_nWidth > 0 && m_nHeight > 0 && m_job.Begin("Application flow")) {
        RECT extent = GetExtent();
        const long right = extent.right < 0 ? m_nWidth : extent.right;
        const long bottom = extent.bottom < 0 ? m_nHeight : extent.bottom;
        const RECT band = {m_dpiX / 2, m_dpiY / 4, m_nWidth, m_dpiY / 4 + m_nRow};
        long x = 0;
        long y = 0;
        int column = 1;
        int row = 1;
        while (x < right && y < bottom) {
            const RECT tile = {x, y, x + m_nWidth, y + m_nHeight};
            if (TileHoldsSomething(tile)) {
                if (!m_job.NewPage())
                    break;
                HDC hDC = StartSheet();
                if (hDC == nullptr)
                    break;
                UseGdiObject font(hDC, m_pPrinterFont->GetFont());
                if (PrintTile(hDC, tile)) {
                    ::SetWindowOrgEx(hDC, 0, 0, nullptr);
                    PrintHeader(hDC, band, column, row);
                    m_job.EndPage();
                }
            }
            x += m_nWidth;
            ++column;
            if (x >= right) {
                x = 0;
                y += m_nHeight;
                column = 1;
                ++row;
            }
        }
        m_job.End();
    }
    GiveNotesTheirFonts();
}

bool PrintEdit::PrintTile(HDC hDC, const RECT& tile)
{
    const RECT area = DrawingArea();
    const long dx = area.left - tile.left;
    const long dy = area.top - tile.top;
    // The branches shift their points by (right / 2 - left, bottom / 2 - top).
    const RECT placement = {0, 0, 2 * dx, 2 * dy};
    bool drew = false;
    const int saved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, area.left, area.top, area.right, area.bottom);
    DisplayList& layers = GetLayers();
    for (int layer = 0; layer < layers.GetCount(); ++layer) {
        const InsertArray& displays = layers.Layer(layer);
        for (int i = 0; i < displays.Count(); ++i) {
            auto& display = static_cast<DisplayObject&>(displays[i]);
            const RECT r = display.GetRect();
            if (!RectsOverlap(r, tile))
                continue;
            display.SetRect(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top);
            display.draw(hDC, &placement, &area);
            const RECT moved = display.GetRect();
            // A display that fitted itself while drawing keeps its new size.
            display.SetRect(r.left, r.top, moved.right - moved.left, moved.bottom - moved.top);
            drew = true;
        }
    }
    ::RestoreDC(hDC, saved);
    if (Shell().Get<OptionServices>().IsOptionSet(UIOPT_PRINT_FRAME))
        if (const BrushObject* pBrush = Shell().Get<DrawingServices>().GetBrushes().Find("powerblock_border"))
            ::FrameRect(hDC, &area, pBrush->GetBrush());
    return drew;
}

void PrintEdit::PrintHeader(HDC hDC, const RECT& band, int nColumn, int nRow)
{
    const char* pPath = GetProgram() != nullptr ? GetProgram()->GetFileName() : "";
    if (pPath[0] == '\0')
        pPath = "Untitled";
    char text[MAX_PATH + 160];
    const int length = std::snprintf(text, sizeof text, "%.260s (%.100s)     Page %c-%d", pPath,
                                     GetPage()->GetName(), 'A' + (nRow - 1) % 26, nColumn);
    const int shown = length < 0 ? 0 : length >= static_cast<int>(sizeof text) ? sizeof text - 1 : length;
    UseGdiObject font(hDC, m_pPrinterFont != nullptr ? m_pPrinterFont->GetFont() : nullptr);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hDC, text, shown, &size);
    const int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    ::TextOutA(hDC, band.left + (band.right - band.left - size.cx) / 2, band.top, text, shown);
    ::SetBkMode(hDC, oldMode);
}

namespace {

void TellNoMemory()
{
    UIMessageBox("Error allocating memory for print job.", nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// The windows of the page keep their displays: the print pane has its own,
// and a line it routes is shown anew in every window.
void PrintPageOnce(HWND hFrame, ShellServices& shell, Program& program, Page& page)
{
    PrintJob job(hFrame);
    const PaneLayout* pEntry = FindLayoutEntry(PANE_PAGE_CANVAS);
    std::unique_ptr<PrintEdit> pPane;
    if (pEntry != nullptr)
        pPane.reset(new (std::nothrow) PrintEdit(*pEntry, &program, &page, shell, job));
    if (pPane == nullptr || !pPane->Create()) {
        TellNoMemory();
        return;
    }
    if (job.Status() == 0)
        pPane->PrintPages();
    else if (job.Status() == 1)
        TellNoPrinter();
}

}  // namespace

void PrintPage(HWND hFrame, ShellServices& shell, Program& program, Page& page)
{
    try {
        PrintPageOnce(hFrame, shell, program, page);
    } catch (const std::bad_alloc&) {
        // The pane, the job and the notes' fonts have been put back as the
        // scopes ended.
        TellNoMemory();
    }
}
