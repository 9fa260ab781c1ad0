// The recording services of the canvas with what the page editor and the
// program windows ask besides: the frame's program windows, its palette
// window and the printed page. Used by test programs that link
// designer_editor.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor/editorshell.h"
#include "qvtest/canvasservices.h"

namespace qvtest {

class RecordingEditorServices : public RecordingCanvasServices,
                                public ProgramWindowServices,
                                public PaletteWindowServices,
                                public PrintPageServices {
public:
    explicit RecordingEditorServices(HWND hFrame = nullptr) : RecordingCanvasServices(hFrame)
    {
        SetAll<ProgramWindowServices, PaletteWindowServices, PrintPageServices>(this);
    }

    TWindow* GetActivePageWindow() override { return activePageWindow; }
    Program* GetActiveProgram() override { return activeProgram; }
    Program* GetClipboardProgram() override { return clipboardProgram; }
    void SetActiveProgram(Program* pProgram) override
    {
        pageCalls.push_back("set active program");
        activeProgram = pProgram;
    }
    bool IsClosingAll() override { return closingAll; }
    void PageWindowClosed(TWindow*) override { pageCalls.push_back("closed"); }
    void PaletteClosed(TWindow*) override { pageCalls.push_back("palette closed"); }
    TWindow* GetPaletteWindow() override { return paletteWindow; }
    void CmPalette() override { pageCalls.push_back("palette"); }
    void GetPrintPageCache(int& nWidth, int& nHeight) override
    {
        nWidth = printPageCache.cx;
        nHeight = printPageCache.cy;
    }
    void SetPrintPageCache(int nWidth, int nHeight) override { printPageCache = {nWidth, nHeight}; }
    int GetPrintPageSize(TWindow*, int& nColumns, int& nRows, int nReChoose) override
    {
        printPageAsks.push_back(nReChoose);
        nColumns = printPage.cx;
        nRows = printPage.cy;
        return 0;
    }

    TWindow* activePageWindow = nullptr;  // the page window the test pretends is active
    Program* activeProgram = nullptr;
    Program* clipboardProgram = nullptr;
    bool closingAll = false;
    TWindow* paletteWindow = nullptr;  // the palette window the test pretends to have
    SIZE printPageCache = {0, 0};    // the frame's cache of the printed page
    SIZE printPage = {640, 480};     // what the printer measures, model units
    std::vector<int> printPageAsks;  // the re-choose flag of each measuring
};

}  // namespace qvtest
