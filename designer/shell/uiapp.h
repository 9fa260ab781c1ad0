// UIApp: the designer's application object. It loads the resource modules,
// reads the options, makes the session object and the main frame, starts
// the session, runs the message loop, and at the end writes the options
// back and ends the session. It is also the shell the designer's folders
// ask: it implements the interfaces each folder declares and registers
// them in its ShellServices, answering the application's part itself and
// handing the frame's part to its main frame.
#pragma once

#include <owl/applicat.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "canvas/canvasshell.h"
#include "editor/editorshell.h"
#include "objects/uishell.h"
#include "qvmodsrv.h"
#include "session/sessionshell.h"
#include "shell/hostsetup.h"
#include "shell/options.h"
#include "shell/tables.h"
#include "zelapi.h"

class QvWinApp;
class UIMDIFrame;

class UIApp : public TApplication,
              public HelperShellServices,
              public UpdateServices,
              public BatchErrorServices,
              public OptionServices,
              public BlockPaletteServices,
              public PaletteGroupServices,
              public PageWindowServices,
              public DrawingServices,
              public ProgramWindowServices,
              public PaletteWindowServices,
              public PrintPageServices,
              public FrameFileServices,
              public SessionOptionServices,
              public AboutServices,
              public QvModuleServices {
public:
    UIApp(const char* title, HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* cmdLine, int cmdShow);
    ~UIApp() override;

    void InitInstance() override;
    void InitMainWindow() override;

    // The splash window's gauge, which the start moves through its steps;
    // none without a splash window.
    void SetSplashGauge(std::function<void(int)> gauge) { m_pSplashGauge = std::move(gauge); }
    void SetSplashGauge(int nPercent);
    // The single-instance guard, closed at the end.
    void SetStartupEvent(HANDLE hEvent) { m_hStartupEvent = hEvent; }
    // Whether the start starts the session (a test may start it itself).
    void SetStartSession(bool bStart) { m_bStartSession = bStart; }
    // Whether the recovery of earlier local files is offered at start.
    void SetRecoverAtStart(bool bRecover) { m_bRecoverAtStart = bRecover; }

    // ---- the options that live here ----
    bool IsOptionSet(unsigned nBits) override { return (m_values.nOptions & nBits) != 0; }
    void SetOption(unsigned nBits, bool bOn)
    {
        m_values.nOptions = bOn ? (m_values.nOptions | nBits) : (m_values.nOptions & ~nBits);
    }
    unsigned GetOptionWord() const { return m_values.nOptions; }
    int GetDiagLevel() override { return m_values.nDiagLevel; }
    int GetDiagLevel(int nMask) const { return m_values.nDiagLevel & nMask; }
    void SetDiagLevel(int nLevel) { m_values.nDiagLevel = nLevel; }
    int GetLogLevel() override { return m_values.nLogLevel; }
    void SetLogLevel(int nLevel) { m_values.nLogLevel = nLevel; }
    // The model's offer of the old variable types switched once
    // (ZelToggleBackTypes; a test may count the calls instead).
    void ToggleBackTypes() { m_pfnToggleBackTypes(); }
    void SetBackTypesToggle(void (*pfnToggle)()) { m_pfnToggleBackTypes = pfnToggle; }
    int GetLogInterval() override { return m_values.nLogInterval; }
    // The main window as the designer's frame, or null.
    UIMDIFrame* GetMDIFrame() const;
    QvWinApp* GetSession() const { return m_host.GetSession(); }

    // Every interface above, registered for the designer's folders.
    ShellServices& Services() { return m_services; }

    // ---- QvModuleServices ----
    HINSTANCE GetInstance() override { return GetHandle(); }
    HINSTANCE GetQvbmpInstance() override { return m_hBitmapModule; }

    // ---- the shell's interfaces: the frame's part, handed to the frame ----
    HWND GetFrameWindow() override;
    void SetStatusText(const char* lpszText, bool bError) override;
    BusyCount& GetBusyCount() override { return m_busy; }
    void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags) override;
    void UpdateWindowTitles() override;
    void UpdateFrameCaption() override;
    void SetBatchError() override { m_bBatchError = true; }
    TWindow* FindPageWindow(Page* pPage) override;
    void SetActivePage(Page* pPage) override;
    void ActivatePageWindow(TWindow* pWindow) override;
    void OpenPageWindow(Page* pPage) override;
    TWindow* GetActivePageWindow() override;
    Program* GetActiveProgram() override;
    void SetActiveProgram(Program* pProgram) override;
    bool IsClosingAll() override;
    bool ClosesWindowsLater() override;
    void PageWindowClosed(TWindow* pWindow) override;
    void PaletteClosed(TWindow* pWindow) override;
    TWindow* GetPaletteWindow() override;
    void RemakePaletteGroups(Program* pProgram, const std::function<void()>& remake) override;
    void CmPalette() override;
    Program* GetClipboardProgram() override;
    bool OpenProgramFile(const char* lpszPath) override;
    bool SaveActiveProgram() override;
    void AddToRecentList(const char* lpszEntry) override;
    void GetPrintPageCache(int& nWidth, int& nHeight) override;
    void SetPrintPageCache(int nWidth, int nHeight) override;
    int GetPrintPageSize(TWindow* pPane, int& nColumns, int& nRows, int nReChoose) override;
    HDC GetDefaultPrinterDC() override;

    // ---- the shell's interfaces: the application's part ----
    void RunAboutDialog() override;
    int GetGridUnit() override { return m_nGridUnit; }
    int GetDefaultPosition(const char* lpszKey, int nDefault) override;
    Fonts& GetFonts() override;
    Brushes& GetBrushes() override;
    Pens& GetPens() override;
    Bitmaps& GetBitmaps() override;
    Icons& GetBlockPalette() override;
    Icons& GetOldBlockPalette() override;

    bool IsBatchError() const { return m_bBatchError; }

    // ---- the batch mode (batchdesk.cpp) ----
    // A launch line that starts with "/" runs the batch mode once the frame
    // exists, in place of the session.
    void SetBatchMode(bool bBatch) { m_bBatchMode = bBatch; }
    // Parses the launch line and runs its work: 1 when the program ends
    // afterwards (the frame never shown), 0 when the session goes on.
    int RunCommandLine(const char* lpszLine);
    // The launch line asked for builds (its errors make the exit code -1).
    bool IsCommandLineBuild() const { return m_bCommandLineBuild; }
    // The batch mode ended the program before its message loop.
    bool HasBatchEnded() const { return m_bBatchEnded; }
    // The exit code of a batch run: -1 after a logged failure, else 0.
    int BatchExitCode() const;

private:
    void ReadOptions();
    void WriteOptions();
    void PlaceMainWindow();

    // The module's and the session's services, as every designer host sets
    // them up; the session lives from InitInstance to the destructor.
    DesignerHostSetup m_host;
    ShellServices m_services;
    // The option word and the levels, as the options file keeps them.
    UIOptionValues m_values;
    void (*m_pfnToggleBackTypes)() = ZelToggleBackTypes;
    const int m_nGridUnit = 34;
    HINSTANCE m_hBitmapModule = nullptr;
    bool m_bFreeBitmapModule = false;
    HINSTANCE m_hDialogModule = nullptr;
    std::unique_ptr<TModule> m_pBitmapModule;
    std::unique_ptr<TModule> m_pDialogModule;
    char m_szLaunchLine[512] = {};
    std::function<void(int)> m_pSplashGauge;
    HANDLE m_hStartupEvent = nullptr;
    bool m_bStartSession = true;
    bool m_bRecoverAtStart = true;
    bool m_bBatchError = false;
    bool m_bBatchMode = false;
    bool m_bCommandLineBuild = false;
    bool m_bBatchEnded = false;
    BusyCount m_busy;
    DefaultPositions m_defaultPositions;
    ShellTables m_tables;
};
