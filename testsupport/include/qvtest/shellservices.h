// The frame and application services of the designer's object tree as the
// tests record them: every call is logged, the options and default
// positions are the test's, and the palettes are made from the model's
// catalogue. Used by test programs that link designer_objects.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/icons.h"
#include "objects/uishell.h"
#include "uirsrc.h"
#include "zelapi.h"

namespace qvtest {

class RecordingShellServices : public UIShellServices {
public:
    // The frame window is the test's (it may be null).
    explicit RecordingShellServices(HWND hFrame = nullptr) : frame(hFrame) {}

    struct Update {
        UIObject* object;
        int code;
        int flags;
    };

    void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags) override
    {
        updates.push_back({pObject, nCode, nFlags});
    }
    void SetStatusText(const char* lpszText, bool bError) override
    {
        statusTexts.push_back(lpszText != nullptr ? lpszText : "");
        statusErrors.push_back(bError);
    }
    void UpdateWindowTitles() override { ++titleUpdates; }
    void SetBatchError() override { ++batchErrors; }
    TWindow* FindPageWindow(Page* pPage) override
    {
        auto it = pageWindows.find(pPage);
        pageCalls.push_back("find");
        return it != pageWindows.end() ? it->second : nullptr;
    }
    void SetActivePage(Page*) override { pageCalls.push_back("set active page"); }
    void ActivatePageWindow(TWindow*) override { pageCalls.push_back("activate"); }
    void OpenPageWindow(Page*) override { pageCalls.push_back("open"); }
    HWND GetFrameWindow() override { return frame; }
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
    int OpenProgramFile(const char* lpszPath) override
    {
        pageCalls.push_back(std::string("open file ") + lpszPath);
        return openFileAnswer;
    }
    int SaveActiveProgram() override
    {
        pageCalls.push_back("save active program");
        return saveProgramAnswer;
    }
    void AddToRecentList(const char* lpszEntry) override { recent.push_back(lpszEntry); }
    BusyCount& GetBusyCount() override { return busy; }
    bool IsOptionSet(unsigned nBits) override { return (options & nBits) != 0; }
    int GetLogLevel() override { return logLevel; }
    int GetLogInterval() override { return logInterval; }
    int GetDiagLevel() override { return diagLevel; }
    void RunAboutDialog() override { ++aboutRuns; }
    int GetGridUnit() override { return gridUnit; }
    int GetDefaultPosition(const char* lpszKey, int nDefault) override
    {
        auto it = positions.find(lpszKey);
        return it != positions.end() ? it->second : nDefault;
    }
    Fonts& GetFonts() override { return Lazy(m_fonts, StaticFontList); }
    Brushes& GetBrushes() override { return Lazy(m_brushes, StaticBrushList); }
    Pens& GetPens() override { return Lazy(m_pens, StaticPenList); }
    Bitmaps& GetBitmaps() override
    {
        if (!m_bitmaps)
            m_bitmaps = std::make_unique<Bitmaps>();
        return *m_bitmaps;
    }
    Icons& GetBlockPalette() override { return Palette(m_palette, m_table, 0); }
    Icons& GetOldBlockPalette() override { return Palette(m_oldPalette, m_oldTable, 1); }
    HDC GetDefaultPrinterDC() override { return printerDC; }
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

    HWND frame;
    unsigned options = 0x1 | 0x10;  // the defaults: "Smart Routing", "Label Stub Gotos"
    int gridUnit = 34;
    int logLevel = 3;
    int logInterval = 0;
    int diagLevel = 4;
    int aboutRuns = 0;
    int openFileAnswer = 0;  // what OpenProgramFile and SaveActiveProgram answer
    int saveProgramAnswer = 1;
    std::vector<std::string> recent;  // the recent entries added, in order
    TWindow* activePageWindow = nullptr;  // the page window the test pretends is active
    std::map<std::string, int> positions;  // "Default Positions" keys the test sets
    std::vector<Update> updates;
    std::vector<std::string> statusTexts;
    std::vector<bool> statusErrors;
    int titleUpdates = 0;
    int batchErrors = 0;
    std::map<Page*, TWindow*> pageWindows;  // the page windows the test pretends to have
    std::vector<std::string> pageCalls;
    HDC printerDC = nullptr;  // the test's stand-in for the default printer
    Program* activeProgram = nullptr;
    Program* clipboardProgram = nullptr;
    bool closingAll = false;
    TWindow* paletteWindow = nullptr;  // the palette window the test pretends to have
    SIZE printPageCache = {0, 0};    // the frame's cache of the printed page
    SIZE printPage = {640, 480};     // what the printer measures, model units
    std::vector<int> printPageAsks;  // the re-choose flag of each measuring
    BusyCount busy;  // the designer-wide count routing and file work hold

private:
    template <class T, class E>
    static T& Lazy(std::unique_ptr<T>& p, const E* list)
    {
        if (!p)
            p = std::make_unique<T>(list);
        return *p;
    }
    static Icons& Palette(std::unique_ptr<Icons>& p, IconInfoTable** table, int nOld)
    {
        if (!p) {
            ZelGetPowerBlockList(table, nOld);
            p = std::make_unique<Icons>(table);
            if (nOld == 0)
                p->AddProgramGroups();
        }
        return *p;
    }

    std::unique_ptr<Fonts> m_fonts;
    std::unique_ptr<Brushes> m_brushes;
    std::unique_ptr<Pens> m_pens;
    std::unique_ptr<Bitmaps> m_bitmaps;
    IconInfoTable* m_table[ZEL_PALETTE_GROUP_SLOTS] = {};
    IconInfoTable* m_oldTable[ZEL_PALETTE_GROUP_SLOTS] = {};
    std::unique_ptr<Icons> m_palette;
    std::unique_ptr<Icons> m_oldPalette;
};

}  // namespace qvtest
