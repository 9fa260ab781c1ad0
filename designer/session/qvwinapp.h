// QvWinApp: the designer's one session object. It owns the open
// applications, the cached server record and the command states with the
// main menu; it is the module's fault handler, answers the soft framework's
// list sources, dialogs and records, starts the session with the server
// from the launch line and ends it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/objchild.h"
#include "canvas/canvasshell.h"
#include "editor/clipprog.h"
#include "editor/editorshell.h"
#include "editor/mdichild.h"
#include "file/fileshell.h"
#include "objects/uishell.h"
#include "blockrecord/qvpbvsrv.h"
#include "controls/qvitmsrv.h"
#include "controls/qvlstsrv.h"
#include "definitions/qvvalsrv.h"
#include "file/designfile.h"
#include "notifier/qvdlgsrv.h"
#include "qvcmdint.h"
#include "qvflthnd.h"
#include "qvfrmsrv.h"
#include "qvobject.h"
#include "records/qvrecsrv.h"
#include "session/conflict.h"
#include "session/launch.h"
#include "session/svrrec.h"
#include "session/userapp.h"

class QvMainFrame;
class QvMainMenu;
class QvSoftRec;
class QvServerItem;
class QvToolBar;
class ShellServices;

// The list sources of the soft framework.
enum {
    LS_FUNCTIONS = 2301,
    LS_VOICE_ITEMS = 2302,
    LS_FAX_ITEMS = 2303,
    LS_APPS_NEW = 2305,
    LS_APPS_OPEN = 2306,
    LS_APPS_SAVEAS = 2307,
    LS_APPS_DELETE = 2308,
    LS_APPS_IMPORT = 2309,
    LS_APPS_LOCKS = 2310,
    LS_PROMPTS = 2311,
    LS_RESPERM_LISTS = 2312,
    LS_LANGUAGES = 2313,
    LS_IMPORTS = 2314,
    LS_USED_RESPERM = 2315,
    LS_VOLUMES = 2316,
};

// The exit code of a start that failed or was refused.
enum { QV_FAILED_START_EXIT_CODE = 2 };

// The main frame's timer of auto-save.
enum { QV_AUTOSAVE_TIMER = 7 };

// The base name of a path: no folder, drive or extension ("" for null).
std::string BaseNameOf(const char* lpszPath);

class QvWinApp : public QvFaultHandlerObj,
                 public QvFrameServices,
                 public QvListServices,
                 public QvRecordServices,
                 public QvDialogServices,
                 public QvCommandConditionServices,
                 public QvItemServices,
                 public QvBlockRecordServices,
                 public QvVirtualValueServices,
                 public QvConflictContext,
                 public CommandStateServices,
                 public MainFrameServices,
                 public DesignFileServices,
                 public CanvasMenuServices,
                 public SessionFileServices,
                 public ClipServices,
                 public QvAppSession {
public:
    QvWinApp(HINSTANCE hInstance, ShellServices& shell);
    ~QvWinApp() override;

    // Registers the session as the module's fault handler, for the
    // services of the folders below the designer in the process's registry
    // and for the designer's in the shell's table; or takes it all back.
    void Register();
    void Unregister();

    // ---- QvFaultHandlerObj, construction and the session (qvwinapp.cpp);
    // IsOffline answers QvRecordServices and QvAppSession,
    // GetServerVersionText DesignFileServices ----
    void LoadCaption() override;

    // Starts the session from the launch line; a failed or refused start
    // shows its message and ends the process with exit code 2.
    void StartSession(const char* lpszLaunchLine);
    // 1 when QvTermFlowsmith failed. The session ends once: a later call
    // does nothing and answers 0.
    int EndSession();
    bool IsOffline() override { return m_bOffline; }
    const char* GetServerText() const { return m_szServerText; }
    const char* GetSystemName() const { return m_szSystemName; }
    const char* GetServerAddress() const { return m_szServerAddress; }
    const char* GetServerVersionText() override { return m_szServerVersion; }
    HINSTANCE GetInstance() const { return m_hInstance; }

    // ---- open applications (qvwinapp.cpp; GetActiveUserApp, of
    // QvItemServices, in itemsvc.cpp) ----
    // The application of the frame's active page window; none tells nothing.
    QvUserApp* GetActiveUserApp() override;
    QvUserApp* FindUserAppByName(const char* lpszName);
    QvUserApp* FindUserAppById(long nId);
    // Takes ownership.
    void AddUserApp(QvUserApp* pApp);
    void RemoveUserApp(QvUserApp* pApp);
    int GetUserAppCount() const { return m_pUserAppArray->GetSize(); }

    // ---- the file commands (filecmds.cpp, with FileSave and FileClose of
    // SessionFileServices; imports.cpp, saveas.cpp, props.cpp,
    // export.cpp, deletecmd.cpp) ----
    // New through the New dialog: 0 created, 1 failed, -1 cancelled.
    int FileNew();
    // Open from the Open dialog (no text) or from a recent entry
    // ("name|id|volume"): 0 opened (or already open), 1 failed, -1
    // cancelled.
    int FileOpen(const char* lpszEntry = nullptr);
    // Save of the active application: true saved; false not (its message
    // shown, or none active).
    bool FileSave() override;
    // Close of the active application: closed (or another page window of
    // its program is left), kept when the unlock was refused (a local copy
    // saved), or none active.
    // While the frame's windows go later, the closed application's record
    // is kept (a dialog's caller may still hold it) until
    // ReleaseClosedApplications.
    FileCloseResult FileClose() override;
    void ReleaseClosedApplications();
    // The active application is a local program the server does not have.
    bool IsOnlyCopy() override;
    // Import and Remove Import of the active application (8010, 8012
    // without one): the chosen applications each imported or removed on its
    // own. 0, or -1 without an application or cancelled.
    int FileImport();
    int FileRemoveImport();
    // Save As of the active application under a name and ID chosen in the
    // Save As dialog: 0 done (whatever the save as gave), -1 not done.
    int FileSaveAs();
    // What Save and Save As ask before anything is written: the active
    // application, or none after 8008 or 8023 was shown.
    QvUserApp* GetSavableUserApp();
    // Properties, Export and Undo Export of the active application: 0, or
    // -1 without one (or refused before any call).
    int FileProperties();
    int FileExport();
    int FileUndoExport();
    // Deletes the applications chosen in the Delete dialog: 0 all deleted,
    // 1 stopped at a No or a refusal, -1 cancelled.
    int FileDelete();
    // The Locks dialog: the server's applications with their locks. 0.
    int FileLocks();
    // At the start with a server: each "*.ed" of the program folder offered
    // for recovery as the application its record's ID names (8007, 8149),
    // or as a local program when the server has none of that ID (8151);
    // Yes opens it in recovery mode.
    void RecoverApplications();
    // One copy offered: the application of the ID under its server name, or
    // (an empty server name) a local program the server does not have; the
    // user who holds the application's lock, when another one does, is
    // named in the question.
    void RecoverCopy(const char* lpszFile, long nId, const char* lpszServerName, long nVolume,
                     const char* lpszLockedBy = "");
    std::string OtherLockHolder(long nId) override;

    // ---- auto-save (autosave.cpp; StartAutoSaveTimer of QvAppSession) ----
    // After a local design file was opened: timer 7 set (again) with the
    // options' interval while auto-save is on.
    void StartAutoSaveTimer() override;
    // After a close: timer 7 killed when no application is open.
    void StopAutoSaveTimer();
    // The options dialog; the options written whatever its answer.
    void AutoSaveOptions();
    // A tick of timer 7: the active application's local design file
    // written when it is modified (skipped while the designer is busy). 0,
    // or -1 without an active application.
    int AutoSave();
    // The active application's local design file written as a tick writes
    // it, busy or not, when it is modified: an application the end of the
    // session leaves for the recovery keeps the work done until then. 0, or
    // -1 without an active application.
    int WriteRecoveryCopy();

    // ---- the server record of QvBlockRecordServices and QvAppSession, and
    // QvListServices over it (softsvc.cpp) ----
    QvServerRec* GetServerRec(int nFilter) override;
    void ReleaseServerRec() override;
    QvServerRec* GetCachedServerRec() override { return m_pServerRec; }
    int FindResPermList(long lListId) override;
    int FindLanguage(long lLanguageId) override;
    BOOL GetListData(WORD wListCode, QvFieldValue& rValue) override;
    void RefreshListData(WORD wListCode) override;
    void PumpListData(WORD wListCode, void* pPayload) override;

    // ---- application dialogs (appdlg.cpp) ----
    // 1 done, 0 cancelled.
    int RunApplicationDialog(WORD wDlgDefId, WORD wHelpId, bool bProposeId, bool bCheckId, bool bCheckName,
                             QvUserApp* pSingle, QvServerRec* pList);
    // The names of a typed text: runs between double quotes, trimmed.
    // Each name becomes a new application record of that "Name".
    static void ParseApplicationNames(const char* lpszText, QvObArray& rInto);
    // 1 passes; else the message was shown.
    static int CheckApplicationChoice(QvSoftRec& rRecord, bool bCheckId, bool bCheckName);

    // ---- QvFrameServices (CommandStateServices, MainFrameServices),
    // QvCommandConditionServices and CanvasMenuServices: commands and menus
    // (qvmenu.cpp) ----
    void UpdateCommands() override;
    void GetCommandConditions(QvCommandConditions& rConditions) override;
    void SetToolBar(QvToolBar* pToolBar) { m_pToolBar = pToolBar; }
    void SetMainFrame(QvMainFrame* pFrame) { m_pMainFrame = pFrame; }
    QvMainFrame* GetMainFrame() override { return m_pMainFrame; }
    void ShowDropRefusal(const char* text) override;
    bool IsPaletteShown();
    bool IsFullScreen();
    // The right-click menus at a screen point, with the states refreshed
    // first.
    void ShowBlockMenu(UIObject* pBlock, POINT screen) override;
    void ShowPageMenu(POINT screen) override;

    // ---- ClipServices: the clip application (clipapp.cpp), what a copy
    // carries between applications besides the blocks ----
    // The clip application deleted, the five clip flags cleared and the
    // designer's clipboard program emptied.
    void ClearClip();
    // A block cut or copy begins: the clip reset, then flag 1.
    void SetBlockClip();
    void ClearClipFlags();
    QvUserApp* GetClipUserApp() const { return m_pClipUserApp.get(); }
    // A library the copied blocks use registered with the clip application
    // ("Name.ID"): 0, or -1 when it is there already.
    int CopyImportedApp(const char* lpszLibrary) override;
    // The clip's imports the active application lacks, each imported: 0, or
    // -1 when no import was clipped (or no application is active).
    int PasteImportedApps() override;
    // A used-list record copied into the clip application (nReset 1 resets
    // the clip first): 0, -1 without an active application.
    int CopyResPermList(QvSoftRec& rRecord, int nReset);
    // One use more of each clipped list in the active application, and its
    // used lists sent: 0, or -1 when no list was clipped.
    int PasteResPermLists() override;

    // ---- QvItemServices, QvItemRecordSession, QvVirtualValueServices and
    // the item references of QvBlockRecordServices: the voice and fax items
    // of the active application (itemsvc.cpp); each that needs an
    // application reports its own message without one ----
    QvSoftRec* CreateVoiceItemRecord() override;
    QvSoftRec* CreateFaxItemRecord() override;
    int GetFreeVoiceItemId();
    int GetFreeFaxItemId();
    bool IsVoiceItemIdInUse(int nId);
    bool IsFaxItemIdInUse(int nId);
    int IsVoiceItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree) override;
    int IsVoiceItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree) override;
    int IsFaxItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree) override;
    int IsFaxItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree) override;
    // On the server, with the wait cursor and the command states refreshed
    // after: 0 done, -1 failed or no application.
    int AddVoiceItem(const char* lpszName, int nId, const char* lpszDescription) override;
    int DeleteVoiceItem(const char* lpszName, int nId, const char* lpszDescription) override;
    int AddFaxItem(const char* lpszName, int nId, const char* lpszDescription) override;
    int DeleteFaxItem(const char* lpszName, int nId, const char* lpszDescription) override;
    // Commands 4145 and 4146: the item dialogs over the active application.
    int DefineVoiceItems();
    int DefineFaxItems();
    // The virtual values 32000-32007: 0 done, 1 failed (told) or declined,
    // -1 no application or the chooser cancelled (32007: -1 the server
    // refused).
    int RecordVoiceItem(QvSoftRec* pRecord) override;
    int ImportVoiceItem(QvSoftRec* pRecord) override;
    int ImportFaxItem(QvSoftRec* pRecord) override;
    int RecordFaxConfirmationVoice(QvSoftRec* pRecord) override;
    int ImportFaxConfirmationVoice(QvSoftRec* pRecord) override;
    int RecordSpokenName(QvSoftRec* pRecord) override;
    int ImportSpokenName(QvSoftRec* pRecord) override;
    int DeleteFaxConfirmationVoice(QvSoftRec* pRecord) override;
    void AddVoiceItemRef(int nId) override;
    void ReleaseVoiceItemRef(int nId) override;
    void AddFaxItemRef(int nId) override;
    void ReleaseFaxItemRef(int nId) override;
    int CountItemUses(BOOL bFax, int nId) override;

    // ---- QvItemServices' and QvBlockRecordServices' copies and pastes
    // through the clip application, with QvConflictContext's FindClipItem
    // and IsClipFromActiveApp (clipapp.cpp) ----
    // A copy of the item record into the clip application, marked
    // "Connected" (bFirst resets the clip first; bResetInUse stores it as
    // not in use), and its name on the model clipboard. 0, -1 without a
    // record.
    int CopyVoiceItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse) override;
    int CopyFaxItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse) override;
    // The clipped items pasted into the active application as the
    // resolver's entries decide (skipped, replacing, renamed and
    // renumbered in the clipboard program's blocks too), each copied on the
    // server: 0 done (or pasted back into their own application), -1 none
    // clipped, 1 stopped at a refusal (its message shown; those pasted
    // before stay).
    int PasteVoiceItems(QvConflictResolver* pResolver) override;
    int PasteFaxItems(QvConflictResolver* pResolver) override;
    void DropPastedItems() override;
    void KeepPastedItems() override;
    bool IsBlockClipEmpty() override { return !m_clip[0]; }
    bool IsVoiceClipEmpty() override { return !m_clip[1]; }
    bool IsFaxClipEmpty() override { return !m_clip[2]; }
    // Whether the clip came from the active application: the same "ID"
    // online, the same "Name" offline; false with nothing clipped but blocks.
    bool IsClipFromActiveApp() override;
    bool FindClipItem(int nMedia, int nId, const char* lpszName) override;
    // The active application's item of that ID copied: 0, also when it
    // has none.
    int CopyVoiceItemById(int nId, int nFirst, int nResetInUse) override;
    int CopyFaxItemById(int nId, int nFirst, int nResetInUse) override;
    // The active application's used list of that id copied: 0, also when
    // it uses none.
    int CopyResPermListById(long lListId, int nFlag) override;

    // ---- QvConflictContext and the resolver of QvItemServices
    // (conflict.cpp) ----
    // The resolver of the model clipboard's conflicts with the current
    // program, its dialogs owned by the main frame.
    QvConflictResolver* MakeConflictResolver() override;
    bool IsItemIdInUse(int nMedia, int nId) override;

    // ---- QvBlockRecordServices' used lists and languages, and
    // QvRecordServices' MakeResPermItem (imports.cpp) ----
    // One use more or less of a list by the active application, and its
    // used lists sent to the server; nothing for a local program's block.
    void AddResPermList(long lListId) override;
    void RemoveResPermList(long lListId) override;
    void UpdateResPermUsed() override;
    void VerifyLanguageBlocks() override;
    QvSoftRecDataLink* MakeResPermItem() override;

    // ---- QvRecordServices' item records (itemsvc.cpp) ----
    QvSoftRecDataLink* MakeVoiceItem() override;
    QvSoftRecDataLink* MakeFaxItem() override;

    // ---- QvRecordServices and QvDialogServices: records, help and view
    // (softsvc.cpp) ----
    int GetMinPasswordLength() override;
    QvSoftRecDataLink* MakeUserApp(const char* lpszName) override;
    // In the framework's own soft dialog and sheet.
    int EditInDialog(QvSoftRec& rRecord, WORD wDlgDefId, WORD wHelpId) override;
    int EditInPropertySheet(QvSoftRec& rRecord) override;
    void ShowHelp(WORD wHelpId) override;
    void AttachView(HWND hWnd) override;
    void DetachView(HWND hWnd) override;
    bool HasAttachedView() override { return m_hAttachedView != nullptr; }

    // ---- QvAppSession's diagnostics (diag.cpp) ----
    // The program diagnostics of the application's program: loops and
    // unreachable blocks reported in boxes, by the "Diag Level" option.
    int RunDiagnostics(QvUserApp& rApp) override;

    // ---- About and the cursors (qvwinapp.cpp) ----
    void About();
    static void SetWaitCursor();
    static void SetArrowCursor();
    static void SetCrossCursor();
    static void SetNoCursor();

private:
    // Registers the session for its services in the process's registry and
    // in the shell's table; null takes them back.
    void SetServices(QvWinApp* pSession);
    [[noreturn]] void FailStart(UINT nMessageId);
    int CopyItemToClip(QvSoftRec* pItem, bool bFax, BOOL bFirst, BOOL bResetInUse);
    int PasteItems(QvConflictResolver* pResolver, bool bFax);
    void RestoreClipBlocks(bool bFax);
    // Takes the items pasted since the n-th entry of the record out again.
    void DropPastedItemsFrom(size_t nFirst);
    int ChangeImports(bool bRemove);
    template <class Work>
    void OnActiveApp(Work work);
    // The active application, or null after the message of the id.
    QvUserApp* ActiveAppOrTell(UINT nMessageId);
    // An item added to or deleted from the active application on the
    // server, with the wait cursor and the commands refreshed; 0 or -1.
    using ItemChange = int (QvUserApp::*)(const char*, int, const char*, QvAppSession&);
    int ChangeItemOnServer(UINT nNoAppMessage, ItemChange change, const char* lpszName, int nId,
                           const char* lpszDescription);
    // A recording (32000, 32003, 32005) or an import (32001, 32002, 32004,
    // 32006) of the item record on the server; the item's ID and media.
    int RecordItem(QvUserApp& rApp, const qvl::QvItemRecord& rItem, bool bEveryFailureIsRecord);
    // A spoken name's import makes its item first and shows it in the record.
    int ImportItem(QvUserApp& rApp, qvl::QvItemRecord& rItem, bool bFax, QvSoftRec* pSpokenNameRecord);
    // The import of the item that the record shows into the active
    // application, as media nMedia, from a TIFF when bFax, else a WAV; the
    // message of nNoAppMessage without an application.
    int ImportRecordItem(QvSoftRec* pRecord, UINT nNoAppMessage, int nMedia, bool bFax);
    // Opens the application (its name, ID and volume set) and keeps it; a
    // local copy left by a crash is asked about first. 0, 1 or -1 as Open;
    // pCancelled, when given, tells a -1 that was the question's Cancel
    // (nothing opened) from one that was "already open".
    int OpenAndKeep(QvUserApp* pApp, int nMode, bool* pCancelled = nullptr);
    // An earlier entry of the name whose unlock was refused: unlocked again
    // and dropped. 0 gone (or none), 1 refused again (8071 shown).
    int RetryRefusedUnlock(const char* lpszName, long nId);
    // Whether an application is open with its program.
    bool HasOpenApplication() const;
    void SetAutoSaveTimer(long nMinutes);
    void KillAutoSaveTimer();

    HINSTANCE m_hInstance;
    ShellServices& m_shell;
    char m_szSystemName[255] = {};
    char m_szServerText[255] = {};
    char m_szServerAddress[255] = {};
    char m_szUserId[64] = {};  // the session's user: a lock of another is named
    char m_szServerVersion[34] = {};
    bool m_bOffline = false;
    bool m_clip[5] = {};
    HWND m_hAttachedView = nullptr;
    std::unique_ptr<QvObArray> m_pUserAppArray;  // of QvUserApp, owned
    // Applications closed while a modal window's caller ran, off the list.
    std::vector<std::unique_ptr<QvUserApp>> m_closedApps;
    bool m_bSessionEnded = false;
    std::unique_ptr<QvUserApp> m_pClipUserApp;   // none until an item, list or import is copied
    // The item IDs a paste changed in the clipboard's blocks, in order: the
    // next paste first gives the blocks their own IDs back.
    struct ClipRenumbering {
        bool bFax;
        int nOld;
        int nNew;
    };
    std::vector<ClipRenumbering> m_clipRenumberings;
    // What the paste under way did to the active application's items, in
    // order: an item added, or one replaced with a copy of what it was.
    struct PastedItem {
        bool bFax;
        int nId;
        std::shared_ptr<QvServerItem> pBefore;  // null for an item added
    };
    std::vector<PastedItem> m_pastedItems;
    QvServerRec* m_pServerRec = nullptr;         // owned
    QvMainMenu* m_pMainMenu = nullptr;           // owned; holds the frame's menu bar without owning it
    std::unique_ptr<QvCommandHandler> m_pCommandHandler;
    QvToolBar* m_pToolBar = nullptr;
    QvMainFrame* m_pMainFrame = nullptr;
};
