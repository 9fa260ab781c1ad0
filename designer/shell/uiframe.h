// UIMDIFrame: the designer's main window. An MDI frame with the menu
// "MAINMENU", the status line and tool strip, the docked block palette and
// the MDI client holding the page windows and the palette windows. It keeps
// the open page windows, the active program and page, the main palette
// window and the past-programs list, and routes every menu command, key and
// tool-strip button through its one response table.
#pragma once

#include <owl/mdi.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/find.h"
#include "editor/editorshell.h"
#include "editor/iconbox.h"
#include "qvmnfrm.h"
#include "qvpalmgr.h"
#include "shell/recent.h"
#include "shell/shellids.h"

class QvImageListEx;

class UIApp;
class EditMDI;
class UIMDIChild;
class EditChild;
class PaletteMDI;
class Icons;
class Program;
class Page;
class UIObject;
class StatusLineChild;
class QvWinApp;
class ClipboardProgram;
class PowerBlock;
struct WindowLayoutTable;

// The frame's private messages besides those of the canvas (2024 relayout,
// 2026 window kind), the page windows (2027, 2031) and the palette (1232,
// 1234).
enum {
    UM_MODELNOTIFY = 2025,
    UM_OPENPROGRAMFILE = 2028,
    UM_OBJECTCHANGED = 2029,
    UM_WAITCURSOR = 2030,
    UM_ANSWER_2126 = 2126,
};

// The option switches: each command and its option bit, which is the
// switch's state.
struct OptionSwitch {
    UINT id;
    unsigned bit;
};
constexpr int kOptionSwitchCount = 10;
extern const OptionSwitch kOptionSwitches[kOptionSwitchCount];

// The online documentation's address on the host (the session's server, or
// "localhost" offline).
std::string OnlineDocsAddress(const char* host);
// What is missing when the shell's open of that address failed with the
// result (32 or below).
std::string OnlineDocsFailure(INT_PTR result);

class UIMDIFrame : public TMDIFrame, public ToolBarServices {
public:
    UIMDIFrame(UIApp& app, TMDIClient& client, const char* title);
    ~UIMDIFrame() override;

    // ---- services of the frame ----
    PaletteMDI* OpenPaletteWindow(Icons& icons, bool bMain);
    void PaletteClosed(TWindow* pWindow);
    EditMDI* OpenPageWindow(Program* pProgram, Page* pPage);
    EditMDI* FindPageWindow(Page* pPage) const;
    void PageWindowClosed(TWindow* pWindow);
    void SetActiveProgram(Program* pProgram);
    void SetActivePage(Page* pPage);
    void ActivatePageWindow(TWindow* pWindow);
    void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags);
    void RefreshChildren();
    void RemeasureChildren();
    void UpdateWindowTitles();
    // The frame's own title, followed by " - [title]" of the window in front
    // while that window is maximized.
    void UpdateCaption();
    void SetStatusText(const char* lpszText, bool bError);
    void SetStatusTextId(UINT nId, bool bError);
    void CheckCommand(UINT nId, bool bCheck);
    int IsCommandChecked(UINT nId);
    void LayoutClient();
    // A new program not yet saved, "Untitled", in a page window.
    void NewLocalProgram();
    bool PostClose();
    // FrameFileServices' two, which the application hands on: true done.
    bool OpenProgramFile(const char* lpszPath);
    bool SaveActiveProgram();
    int AutoSaveByName(const char* lpszPath);
    void AddToRecentList(const char* lpszEntry);

    // ---- what the shell's services read ----
    // The active MDI child when it is a page window, else null.
    EditMDI* GetActivePageWindow() const;
    Program* GetActiveProgram() const { return m_pActiveProgram; }
    Page* GetActivePage() const { return m_pActivePage; }
    PaletteMDI* GetPaletteWindow() const { return m_pPaletteWindow; }
    // The program's palette groups remade; the palette window, when it shows
    // the program's groups, lets go of them first and takes the new ones.
    void RemakePaletteGroups(Program* pProgram, const std::function<void()>& remake);
    bool IsClosingAll() const { return m_nClosing != 0; }
    // Whether the windows of the applications that the questions close go
    // later, by the frame: while a modal window's caller still runs. The
    // applications themselves close at once.
    bool ClosesWindowsLater() const { return m_bCloseLater; }
    ClipboardProgram* GetClipboardProgram() const { return m_pClipboard.get(); }
    const std::vector<EditMDI*>& GetPageWindows() const { return m_pageWindows; }
    QvMainFrame& GetMainFrame() { return m_mainFrame; }
    QvTabPaletteMgr& GetPaletteManager() { return m_paletteManager; }
    StatusLineChild* GetStatusLine() const { return m_pStatusLine; }
    IconBoxChild* GetToolBar() const { return m_pToolBar; }
    SIZE& PrintPageCache() { return m_printPage; }
    // ToolBarServices: the strip's state object goes to the session.
    void SetToolBar(QvToolBar* pToolBar) override;

    // ---- the frame's commands ----
    void CmFileOpen();
    void CmFileClose();
    void CmExit();
    void CmPalette();
    void CmFullScreen();
    void CmOldPowerBlocks();
    // 4145 and 4146: the voice and the fax items of the active application.
    void CmDefineItems(UINT nId);
    // New, Save, Save As, Import, Remove Import, Export, Undo Export,
    // Delete, Locks, Properties, Auto Save Options and About: the session's.
    void CmSessionCommand(UINT nId);
    void CmRecent(UINT nId);

    // ---- the build commands (buildcmds.cpp) ----
    // Build (4167): the active program saved when it has no name yet, then
    // checked for unfinished blocks; the build itself comes with the save.
    void CmBuildProgram();
    // Build library (102): the program's SuperBlocks built as a library.
    void CmBuildLibrary();

    // ---- editing from the frame (editcmds.cpp) ----
    void CmEditDelete();
    void CmEditCut();
    void CmEditCopy();
    void CmEditPaste();
    void CmPasteCancel();
    // Every drag the frame runs ends without a drop: a page's or a palette
    // pane's, and the palette manager's.
    void CancelDrags();
    // 4158, 4166 and 4223: the block label, palette and new-note fonts.
    void CmLabelFont(UINT nId);
    // 4124, 4125 and 4300-4339: all outputs shown or hidden, or one toggled.
    void CmOutputs(UINT nId);
    void CmCreateTextNote();
    void CmEditTextNote();
    void CmTextNoteFont();
    void CmSuperBlockComment();
    void CmProgramComment();
    void CmConfigure();
    void CmBlockProperties();
    void CmStubLine();
    void CmRename();
    void ShowRenamedBlock(PowerBlock& block);

    // ---- viewing, routing, switches, levels and help (viewcmds.cpp) ----
    // The option switches, each turning its option bit over.
    void CmOptionSwitch(UINT nId);
    void CmDiagLevel(UINT nId);
    void CmLogLevel(UINT nId);
    void CmZoomIn();
    void CmZoomOut();
    void CmZoomNormal();
    void CmSetZoom();
    // The page and line scrolling keys, 4237-4246.
    void CmScroll(UINT nId);
    // The status line's help for the highlighted menu item or pop-up.
    void ShowMenuHelp(UINT nItem, UINT nFlags, HMENU hMenu);
    // Help 4160, 4204 and 4205 through WinHelp; what WinHelp reports is
    // not looked at.
    void CmHelp(UINT nId);
    // The tutorial beside the help folder, started without waiting; a box
    // says when it is not installed or cannot be started.
    void CmTutorial();
    // The online reference on the session's server ("localhost" offline).
    void CmOnlineDocs();
    // The selected goto lines, or every line of the page, routed anew.
    void CmRerouteLine();
    void CmRerouteAll();

    // ---- printing a flow and the printer set-up (printflowcmds.cpp) ----
    // The active page printed; the page window shows it again after, and an
    // unmodified program stays unmodified.
    void CmPrintFlow();
    // The printer set-up, then every pane measures again.
    void CmPrintSetup();
    // ---- Find (findcmds.cpp) ----
    // Find, 4179: the Find dialog for the active page window's program.
    void CmFind();
    // The open Find dialog searches again, or takes the active page
    // window's program into its caption.
    void RefreshFindDialog();
    void RetitleFindDialog();
    TPBSearchInfo& GetSearchInfo() { return m_findInfo; }

    // The default printer's name as WIN.INI gives it ("NONE" without one);
    // a test may answer in its place.
    void SetDefaultPrinterQuery(std::string (*pfnQuery)()) { m_pfnDefaultPrinter = pfnQuery; }

    // ---- the printed reports (reportcmds.cpp) ----
    // 51, 4225 and 4178: the block details, SuperBlock and voice/fax item
    // reports of the active program.
    void CmPrintReport(UINT nId);

    // ---- the model's notifications, the go-to message, Run (notify.cpp) ----
    // 2025: a model notification by its code.
    LRESULT EvModelNotify(WPARAM nCode, LPARAM lParam);
    // 2027: a block of the active program brought to the screen by name, or
    // (wParam -1) the marked block forgotten.
    LRESULT EvShowBlock(WPARAM wParam, LPARAM lParam);
    // 2028: a local program file opened, or its program shown when a page
    // window's program has the same file name.
    LRESULT EvOpenByPath(WPARAM, LPARAM lParam);
    // 4193: the active program saved and built, as far as asking goes.
    void CmRun();
    // 4189: the selected objects' names gathered and dropped.
    void CmSelectedNames();
    // The debugger's ids: nothing, and their enablers leave them as they are.
    void CmDebugger(UINT nId);
    void CeDebugger(TCommandEnabler& enabler);
    PowerBlock* GetMarkedBlock() const { return m_pMarkedBlock; }
    // ---- pages and the model's definition dialogs (pagecmds.cpp) ----
    // A new SuperBlock page of the active program, asked for by name.
    void CmNewSuperBlockPage();
    // 4170 and 4176: a SuperBlock or Verification Block page shown.
    void CmViewPages(UINT nId);
    // 4173 and 4177: the pages of the kind managed.
    void CmDefinePages(UINT nId);
    // 4147, 4148 and 4149: the model's structure, DLL function and custom
    // PowerBlock dialogs over the active program.
    void CmDefineModel(UINT nId);
    // The page-window rule, then the end of note editing: the active page
    // window's program, or null after telling why.
    Program* ProgramOfPageWindowOrTell();

protected:
    void SetupWindow() override;
    void GetWindowClass(WNDCLASSA& wndClass) override;
    const char* GetClassName() override { return "UIFRAME"; }
    bool CanClose() override;
    // While a modal window runs, the frame is disabled as its owner: a close
    // or a menu command sent to it anyway does nothing.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void EvClose();
    void EvSize(UINT sizeType, const SIZE& size);
    void EvTimer(UINT timerId);
    void EvGetMinMaxInfo(MINMAXINFO& info);
    void EvNCMouseMove(UINT hitTest, const POINT& point);
    LRESULT EvRelayout(WPARAM, LPARAM);
    // Whether the Windows session may end: the page windows are asked as
    // the close box asks them, and the frame stays; TRUE when every one
    // agreed.
    LRESULT EvQueryEndSession(WPARAM, LPARAM);
    // The end confirmed (wParam TRUE): every application is closed and the
    // server's session ended before it returns, since the process may be
    // ended then; the frame goes, under a modal window's caller once that
    // has returned. Refused by another program: the designer goes on with
    // what the questions left.
    LRESULT EvEndSession(WPARAM, LPARAM);
    LRESULT EvQueryKind(WPARAM, LPARAM);
    LRESULT EvAnswerZero(WPARAM, LPARAM);
    LRESULT EvArrange(WPARAM, LPARAM);
    LRESULT EvPaletteTab(WPARAM, LPARAM);
    LRESULT EvPaletteDrag(WPARAM, LPARAM);
    void EvInitMenuPopup(HMENU hPopup, UINT index, bool bSysMenu);
    void EvMenuSelect(UINT nItem, UINT nFlags, HMENU hMenu);
    void EvActivateApp(bool bActive, DWORD threadId);

private:
    // The page-window rule: the active page window, or null after the text
    // (string 33 unless a command names its own) in the status line and a
    // beep.
    EditMDI* PageWindowOrTell(UINT nNoWindowText = IDS_SELECT_PROGRAM_WINDOW);
    // The active program, or null after string 33 in the status line and a
    // beep.
    Program* ActiveProgramOrTell();
    // A text note being edited in the active page window is taken.
    void EndNoteEditing();
    // Each program asked once, in the order its windows opened: an answer
    // acts on its application at once, and the windows of a program whose
    // application went are closed before the next is asked. False at a
    // Cancel, the programs not yet asked left as they are.
    bool CloseEachProgram();
    // Whether a modal window's caller is still running below the handler of
    // a message sent from outside (the end of the session): the frame is
    // disabled, or the application's pump is in the middle of a dispatch.
    bool ModalCallerRunning() const;
    // Every modal window of the designer ended as its Cancel would end it,
    // the innermost first, and hidden; a menu or a drag in progress ends.
    void EndModalWindows();
    // The windows of the applications closed while a modal window's caller
    // ran go once the frame's own pump runs again (a timer), and the
    // applications' records with them; then the frame, when the session
    // ends.
    void DestroyClosedLater();
    void DestroyClosedOnReturn();
    void DestroyClosedWindows();
    // The applications that need no question (unmodified) closed at the
    // session's end, as a question's No would close them; a modified one
    // never asked keeps its files for the next start's recovery.
    void CloseUnaskedPrograms();
    // The page windows of a program that still have a window and whose
    // application is still open.
    std::vector<EditMDI*> OpenWindowsOf(const Program* pProgram) const;
    bool IsClosedLater(const EditMDI* pWindow) const;
    static constexpr UINT kCloseAnsweredTimer = 0x5112;
    // The page-window rule, then the pane rule (string 19): the active page
    // window's editor, or null after telling why.
    EditChild* EditorOrTell(EditMDI** ppWindow = nullptr, UINT nNoWindowText = IDS_SELECT_PROGRAM_WINDOW);
    // The common start of Delete, Cut, Copy and Paste: the editor, or null
    // after telling why or after the note being edited took the command as
    // the message (WM_KEYDOWN for Delete's key, WM_CUT, WM_COPY, WM_PASTE).
    EditChild* EditCommandStart(UINT nNoteMessage);
    // The one-block rule (strings 23 and 24) on the editor's selection.
    PowerBlock* OneBlockOrTell(EditChild& editor);
    // The page-window, pane and one-block rules: the block, or null.
    PowerBlock* BlockCommandStart(EditMDI*& pWindow, EditChild*& pEditor);
    // Delete, Cut and Copy of the editor's selection; the copies refuse and
    // report protected blocks, Cut taking them out of the selection.
    void DeleteSelection(EditChild& editor);
    void CopySelection(EditChild& editor, bool bCut);
    // The Edit menu's outputs pop-up for the active page window's selection.
    void FillOutputsPopup(HMENU hPopup);
    // The Edit pop-up as it opens: Hide/Show Outputs enabled for exactly one
    // selected block, its pop-up filled; other pop-ups are left alone.
    void FillEditPopup(HMENU hPopup);
    // The palette's drag images at the active page window's zoom.
    void RebuildDragImages(EditChild& editor);
    // Whether the drag images were made for this editor at its zoom.
    bool DragImagesFit(EditChild& editor) const;
    // The palette's icons at the zoom's size: one made before when it is
    // still kept, else a new one, kept with the few used last.
    QvImageListEx* KeptIconList(int zoom);
    // Whether the page window is the active one, not minimized, with the
    // focus in it.
    bool IsInFront(HWND hWindow) const;
    // The window of the program's page "Main" brought to the top.
    void ActivateMainPageWindow(Program& rProgram);
    // The current folder made "%ZEL%\\UPROG", once per process.
    void SetProgramFolderOnce();
    // After Open: the active page window at its application's zoom.
    void ShowAtStoredZoom();
    // The page windows and palette windows, whose panes show the named fonts.
    std::vector<UIMDIChild*> DesignerChildren() const;
    // The File menu, which holds the past programs.
    HMENU RecentMenu();
    // Page Grid: on only with a default printer; the panes measure again.
    void SwitchPageGrid(bool bOn);
    // The Program Diagnostics and Log Level pop-ups made anew with their
    // marks; other pop-ups are left alone.
    void FillLevelPopup(HMENU hPopup);
    // The zoom commands' start: the active page window's editor pane, its
    // note editing ended; null after the text (33 or 34) and a beep, or
    // after message 19.
    EditChild* ZoomPaneOrTell(UINT nNoWindowText);
    // The zoom shown, kept with the active application and given to the
    // palette's drag images.
    void ApplyZoom(EditChild& editor, int nPercent, int nStep);
    void KeepZoom(int nPercent);

    UIApp& m_app;
    RecentList m_recent;
    std::vector<EditMDI*> m_pageWindows;
    QvMainFrame m_mainFrame;
    QvTabPaletteMgr m_paletteManager{&m_mainFrame};
    StatusLineChild* m_pStatusLine = nullptr;
    IconBoxChild* m_pToolBar = nullptr;
    PaletteMDI* m_pPaletteWindow = nullptr;
    Program* m_pActiveProgram = nullptr;
    Page* m_pActivePage = nullptr;
    SIZE m_printPage = {0, 0};
    SIZE m_clientSize = {0, 0};
    // The zoom the palette's drag images were made at; 0 before the first.
    int m_nDragImagesZoom = 0;
    // The palette's icon lists made by the frame, the one used last at the
    // back: a zoom step out and back in again, or a switch between windows
    // of two zooms, finds its list made (up to kKeptIconLists of them).
    std::vector<std::unique_ptr<QvImageListEx>> m_keptIconLists;
    static constexpr size_t kKeptIconLists = 4;
    int m_nClosing = 0;
    bool m_bCloseLater = false;
    // The page windows whose applications closed while a modal window's
    // caller ran, by handle: their objects may go before the timer comes.
    std::vector<HWND> m_closedWindows;
    bool m_bEndSessionLater = false;
    bool m_bProgramFolderSet = false;
    std::unique_ptr<ClipboardProgram> m_pClipboard;
    std::string (*m_pfnDefaultPrinter)() = nullptr;
    // Find's settings for the frame's life, and what its dialog asks of the
    // frame (which closes the dialog's window first when it goes).
    TPBSearchInfo m_findInfo;
    std::unique_ptr<FindPBHost> m_pFindHost;
    // Message 2027's marked block; a block forgets itself on destruction.
    PowerBlock* m_pMarkedBlock = nullptr;

    DECLARE_RESPONSE_TABLE(UIMDIFrame);
};
