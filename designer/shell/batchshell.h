// The services a batch build's programs live on: no frame and no page
// windows, a hidden window that takes the model's notifications, the
// default options, and the build-error flag handed to the host.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "objects/icons.h"
#include "objects/uishell.h"
#include "shell/tables.h"
#include "uirsrc.h"
#include "zelapi.h"

class BatchShell : public UIShellServices {
public:
    explicit BatchShell(std::function<void()> onBatchError);
    ~BatchShell() override;
    BatchShell(const BatchShell&) = delete;
    BatchShell& operator=(const BatchShell&) = delete;

    HWND GetFrameWindow() override { return m_hNotify; }
    void SetStatusText(const char*, bool) override {}
    BusyCount& GetBusyCount() override { return m_busy; }
    void BroadcastUpdate(UIObject*, int, int) override {}
    void UpdateWindowTitles() override {}
    void SetBatchError() override { m_onBatchError(); }
    TWindow* FindPageWindow(Page*) override { return nullptr; }
    void SetActivePage(Page*) override {}
    void ActivatePageWindow(TWindow*) override {}
    void OpenPageWindow(Page*) override {}
    TWindow* GetActivePageWindow() override { return nullptr; }
    Program* GetActiveProgram() override { return m_pActive; }
    void SetActiveProgram(Program* pProgram) override { m_pActive = pProgram; }
    bool IsClosingAll() override { return false; }
    void PageWindowClosed(TWindow*) override {}
    void PaletteClosed(TWindow*) override {}
    TWindow* GetPaletteWindow() override { return nullptr; }
    void CmPalette() override {}
    Program* GetClipboardProgram() override { return nullptr; }
    int OpenProgramFile(const char*) override { return 0; }
    int SaveActiveProgram() override { return 0; }
    void AddToRecentList(const char*) override {}
    bool IsOptionSet(unsigned nBits) override { return (kDefaultOptions & nBits) != 0; }
    int GetLogLevel() override { return 3; }
    int GetLogInterval() override { return 0; }
    int GetDiagLevel() override { return 4; }
    void RunAboutDialog() override {}
    int GetGridUnit() override { return 34; }
    int GetDefaultPosition(const char*, int nDefault) override { return nDefault; }
    Fonts& GetFonts() override;
    Brushes& GetBrushes() override;
    Pens& GetPens() override;
    Bitmaps& GetBitmaps() override;
    Icons& GetBlockPalette() override;
    Icons& GetOldBlockPalette() override;
    HDC GetDefaultPrinterDC() override { return nullptr; }
    void GetPrintPageCache(int& nWidth, int& nHeight) override { nWidth = nHeight = 0; }
    void SetPrintPageCache(int, int) override {}
    int GetPrintPageSize(TWindow*, int&, int&, int) override { return 1; }

private:
    // "Smart Routing" and "Label Stub Gotos", the options file's defaults.
    static constexpr unsigned kDefaultOptions = 0x1 | 0x10;

    std::function<void()> m_onBatchError;
    HWND m_hNotify = nullptr;
    Program* m_pActive = nullptr;
    BusyCount m_busy;
    ShellTables m_tables;
};
