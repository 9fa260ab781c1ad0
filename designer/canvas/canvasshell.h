// What the canvas asks of the frame window, the application object and the
// session: the page windows it brings up from a block's page link, what it
// draws with, the frame a drag runs over and the right-click menus. The
// shell and the session implement them and register them in the host's
// ShellServices.
#pragma once

#include <windows.h>

class Page;
class QvMainFrame;
class ShellServices;
class UIObject;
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

// The wrapper of the designer's main frame, which an image drag runs over.
// None in a batch host.
class MainFrameServices {
public:
    // Null before the frame exists.
    virtual QvMainFrame* GetMainFrame() = 0;

protected:
    ~MainFrameServices() = default;
};

// The host's main frame wrapper; null where there is none.
QvMainFrame* FindMainFrame(ShellServices& shell);

// The session's right-click menus, built with their command states and
// tracked at a screen point.
class CanvasMenuServices {
public:
    virtual void ShowBlockMenu(UIObject* pBlock, POINT screen) = 0;
    virtual void ShowPageMenu(POINT screen) = 0;

protected:
    ~CanvasMenuServices() = default;
};
