// The printer's measures for the designer's windows.
#include "shell/printing.h"

#include <qvbuf/qvbuf.h>

#include "canvas/objchild.h"
#include "uirsrc.h"

HDC GetDefaultPrinterDC(HWND hFrame)
{
    PrintState state(hFrame);
    return state.get_printer_dc(0);
}

int GetPrintPageSize(HWND hFrame, TWindow* pPane, int& nColumns, int& nRows, int nReChoose)
{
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
    int screenDpiY = 96;
    if (HDC hScreen = GetDC(nullptr)) {
        screenDpiY = GetDeviceCaps(hScreen, LOGPIXELSY);
        ReleaseDC(nullptr, hScreen);
    }
    if (screenDpiY <= 0)
        return 0;
    // The pane's font at the printer's resolution, as the printed page uses.
    const FontObject printerFont("", pPaneFont->GetTypeface(), -(pPaneFont->GetCharHeight() * dpiY / screenDpiY),
                                 pPaneFont->GetWeight(), pPaneFont->IsItalic(), hPrinter);
    const int h = printerFont.GetCharHeight();
    const int w = printerFont.GetAveCharWidth();
    if (w <= 0 || h <= 0)
        return 0;
    nColumns = (16 * (width - dpiX) + w) / (2 * w);
    nRows = (16 * (height - dpiY - h) + h) / (2 * h);
    return 0;
}

void ReleasePrinter(HWND hFrame)
{
    PrintState state(hFrame);
    state.cleanup(0);
}
