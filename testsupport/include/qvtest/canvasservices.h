// The recording services of the object tree with what the canvas asks
// besides: the page windows the test pretends to have, and the drawing
// tables. Used by test programs that link designer_canvas.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvasshell.h"
#include "qvtest/shellservices.h"

namespace qvtest {

class RecordingCanvasServices : public RecordingShellServices, public PageWindowServices, public DrawingServices {
public:
    explicit RecordingCanvasServices(HWND hFrame = nullptr) : RecordingShellServices(hFrame)
    {
        SetAll<PageWindowServices, DrawingServices>(this);
    }

    TWindow* FindPageWindow(Page* pPage) override
    {
        auto it = pageWindows.find(pPage);
        pageCalls.push_back("find");
        return it != pageWindows.end() ? it->second : nullptr;
    }
    void SetActivePage(Page*) override { pageCalls.push_back("set active page"); }
    void ActivatePageWindow(TWindow*) override { pageCalls.push_back("activate"); }
    void OpenPageWindow(Page*) override { pageCalls.push_back("open"); }
    Fonts& GetFonts() override { return Lazy(m_fonts, StaticFontList); }
    Brushes& GetBrushes() override { return Lazy(m_brushes, StaticBrushList); }
    Pens& GetPens() override { return Lazy(m_pens, StaticPenList); }
    Bitmaps& GetBitmaps() override
    {
        if (!m_bitmaps)
            m_bitmaps = std::make_unique<Bitmaps>();
        return *m_bitmaps;
    }
    HDC GetDefaultPrinterDC() override { return printerDC; }

    std::map<Page*, TWindow*> pageWindows;  // the page windows the test pretends to have
    std::vector<std::string> pageCalls;
    HDC printerDC = nullptr;  // the test's stand-in for the default printer

private:
    template <class T, class E>
    static T& Lazy(std::unique_ptr<T>& p, const E* list)
    {
        if (!p)
            p = std::make_unique<T>(list);
        return *p;
    }

    std::unique_ptr<Fonts> m_fonts;
    std::unique_ptr<Brushes> m_brushes;
    std::unique_ptr<Pens> m_pens;
    std::unique_ptr<Bitmaps> m_bitmaps;
};

}  // namespace qvtest
