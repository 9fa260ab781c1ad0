// The printer's measures for the designer's windows.
#include "shell/printing.h"

#include <qvbuf/qvbuf.h>

#include "canvas/objchild.h"
#include "qvmsgbox.h"
#include "uirsrc.h"

bool PrintJob::Begin(const char* pTitle)
{
    // Kept for End: a job that begin_job refused is not ended, neither by a direct call nor by the
    // destructor.
    m_bBegun = m_state.begin_job(pTitle) != 0;
    return m_bBegun;
}

void PrintJob::End()
{
    if (m_bBegun)
        m_state.end_job();
    // Cleared so that the destructor's call after an explicit End does nothing.
    m_bBegun = false;
}

int ScreenDpiY()
{
    int dpiY = 96;
    if (HDC hScreen = GetDC(nullptr)) {
        dpiY = GetDeviceCaps(hScreen, LOGPIXELSY);
        ReleaseDC(nullptr, hScreen);
    }
    // MakePrinterFont divides by this value, so a zero or negative answer also becomes 96.
    return dpiY > 0 ? dpiY : 96;
}

std::unique_ptr<FontObject> MakePrinterFont(const FontObject& screenFont, HDC hPrinter, const char* pName)
{
    if (hPrinter == nullptr)
        return nullptr;
    const int dpiY = GetDeviceCaps(hPrinter, LOGPIXELSY);
    // Multiplied before dividing to lose less in integers: a character height of 16 on a 96 dpi
    // screen becomes 16 * 600 / 96 = 100 at 600 dpi. In GDI a negative font height asks for
    // character height, not cell height.
    return std::make_unique<FontObject>(pName, screenFont.GetTypeface(),
                                        -(screenFont.GetCharHeight() * dpiY / ScreenDpiY()), screenFont.GetWeight(),
                                        screenFont.IsItalic(), hPrinter);
}

HDC GetDefaultPrinterDC(HWND hFrame)
{
    PrintState state(hFrame);
    return state.get_printer_dc(0);
}

int GetPrintPageSize(HWND hFrame, TWindow* pPane, int& nColumns, int& nRows, int nReChoose)
{
    // A null pane, or one that is no ObjectChild, gives a null font and so leaves both counts 0.
    auto* pChild = dynamic_cast<ObjectChild*>(pPane);
    return GetPrintPageSizeForFont(hFrame, pChild != nullptr ? pChild->GetFont() : nullptr, nColumns, nRows,
                                   nReChoose);
}

int GetPrintPageSizeForFont(HWND hFrame, const FontObject* pPaneFont, int& nColumns, int& nRows, int nReChoose)
{
    nColumns = 0;
    nRows = 0;
    PrintState state(hFrame);
    HDC hPrinter = state.get_printer_dc(nReChoose != 0 ? 2 : 1);
    if (hPrinter == nullptr || pPaneFont == nullptr)
        return 0;
    const int width = GetDeviceCaps(hPrinter, HORZRES);
    const int height = GetDeviceCaps(hPrinter, VERTRES);
    const int dpiX = GetDeviceCaps(hPrinter, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(hPrinter, LOGPIXELSY);
    // The pane's font at the printer's resolution, as the printed page uses.
    const std::unique_ptr<FontObject> pPrinterFont = MakePrinterFont(*pPaneFont, hPrinter);
    const int h = pPrinterFont->GetCharHeight();
    const int w = pPrinterFont->GetAveCharWidth();
    if (w <= 0 || h <= 0)
        return 0;
    // Half the divisor is added to round: width 4800, dpiX 600 and w 45 give (16 * 4200 + 45) / 90
    // = 747 for 746.67. The inch taken off each way matches the half-inch margins of
    // PrintEdit::DrawingArea; the rows also lose h, the header line.
    nColumns = (16 * (width - dpiX) + w) / (2 * w);
    nRows = (16 * (height - dpiY - h) + h) / (2 * h);
    return 0;
}

void ShowPrinterSetup(HWND hFrame)
{
    PrintState state(hFrame);
    state.setup();
}

void TellNoPrinter()
{
    // Longer than a formatted box's text: shown whole.
    UIMessageBoxWhole("Before you can perform printer-related tasks such as page setup or printing a document, you "
                      "need to install a printer. Please install one and retry.",
                      MB_OK | MB_ICONINFORMATION);
}

void ReleasePrinter(HWND hFrame)
{
    PrintState state(hFrame);
    state.cleanup(0);
}
