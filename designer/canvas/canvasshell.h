// What the canvas asks of the frame window and the application object: the
// page windows it brings up from a block's page link, and what it draws
// with. The shell implements them and registers them in its ShellServices.
#pragma once

#include <windows.h>

class Page;
class TWindow;
class Fonts;
class Brushes;
class Pens;
class Bitmaps;

// The frame's page windows.
class PageWindowServices {
public:
    // The page window that shows the page, or null; the page the program
    // shows next; a page window brought to the top; a new page window.
    virtual TWindow* FindPageWindow(Page* pPage) = 0;
    virtual void SetActivePage(Page* pPage) = 0;
    virtual void ActivatePageWindow(TWindow* pWindow) = 0;
    virtual void OpenPageWindow(Page* pPage) = 0;

protected:
    ~PageWindowServices() = default;
};

// The application's drawing tables and the printer a printing pane draws on.
class DrawingServices {
public:
    virtual Fonts& GetFonts() = 0;
    virtual Brushes& GetBrushes() = 0;
    virtual Pens& GetPens() = 0;
    // The designer's named bitmaps, loaded on first use.
    virtual Bitmaps& GetBitmaps() = 0;
    // The default printer's context, which the printing page editor draws
    // on; null when there is no printer.
    virtual HDC GetDefaultPrinterDC() = 0;

protected:
    ~DrawingServices() = default;
};
