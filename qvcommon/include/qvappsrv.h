// QvAppServices: what the window and drawing layer asks of the designer's
// session and application objects. The session derives from it; test
// programs supply a scripted one. One per process, set at start-up.
#pragma once

#include <windows.h>

class QvMainFrame;
class QvSoftRec;
class QvSoftRecDataLink;
class QvFieldValue;

// The choices of a paste whose names conflict with the current program's:
// made by the session, asked by the item editors.
class TConflictResolveObj {
public:
    virtual ~TConflictResolveObj() = default;
    // The entries that conflict.
    virtual int GetNbConflicts() const = 0;
    // Asks the user about every entry: 1 done, 2 cancelled.
    virtual int Resolve() = 0;
};

class QvAppServices {
public:
    virtual ~QvAppServices() = default;

    // The designer's own module: resources are loaded from it first.
    virtual HINSTANCE GetInstance() = 0;
    // Recomputes the command states and shows them in the menu and tool strip.
    virtual void UpdateCommands() = 0;
    // The bitmap module loaded at start-up, null when it is missing.
    virtual HINSTANCE GetQvbmpInstance() = 0;
    // The wrapper of the designer's main frame, null before it exists.
    virtual QvMainFrame* GetMainFrame() = 0;

    // What the soft records ask of the session. Until the session provides
    // one of them, the defaults stand in: offline, no minimum length, and the
    // others say in a box that they are not available.
    // Whether the designer runs without a server session.
    virtual bool IsOffline();
    // The server's minimum telset password length; 0 when the query fails.
    virtual int GetMinPasswordLength();
    // Virtual values 32000-32007, given the record of the dialog: 0 done, 1
    // refused or declined, -1 cancelled or no application window.
    virtual int RecordVoiceItem(QvSoftRec* pRecord);
    virtual int ImportVoiceItem(QvSoftRec* pRecord);
    virtual int ImportFaxItem(QvSoftRec* pRecord);
    virtual int RecordFaxConfirmationVoice(QvSoftRec* pRecord);
    virtual int ImportFaxConfirmationVoice(QvSoftRec* pRecord);
    virtual int RecordSpokenName(QvSoftRec* pRecord);
    virtual int ImportSpokenName(QvSoftRec* pRecord);
    virtual int DeleteFaxConfirmationVoice(QvSoftRec* pRecord);
    // The data-linked records that the record factory makes (application,
    // voice item and fax item without a symbol, restriction/permission
    // list), owned by the caller; null when none could be made.
    virtual QvSoftRecDataLink* MakeUserApp(const char* lpszName);
    virtual QvSoftRecDataLink* MakeVoiceItem();
    virtual QvSoftRecDataLink* MakeFaxItem();
    virtual QvSoftRecDataLink* MakeResPermItem();

    // What the soft dialogs ask of the session.
    // Opens the designer's help at the context of the help id (0: contents).
    virtual void ShowHelp(WORD wHelpId);
    // The server view: one window at a time is attached; attaching another
    // detaches the one before. The defaults only remember the window.
    virtual void AttachView(HWND hWnd);
    virtual void DetachView(HWND hWnd);
    virtual bool HasAttachedView();
    // Points rValue at the RECORDSET field that holds the list of the list
    // source code (2301-2316); the records stay the session's. FALSE when
    // the list cannot be had (the user has been told).
    virtual BOOL GetListData(WORD wListCode, QvFieldValue& rValue);

    // What the block records ask of the session: references to the active
    // application's voice and fax items (ids 1..3000) and to its used
    // restriction/permission lists, copies into the clip application, and
    // the server's lists. The defaults say in a box that they are not
    // available.
    virtual void AddVoiceItemRef(int nId);
    virtual void ReleaseVoiceItemRef(int nId);
    virtual void AddFaxItemRef(int nId);
    virtual void ReleaseFaxItemRef(int nId);
    virtual void AddResPermList(long lListId);
    virtual void RemoveResPermList(long lListId);
    // Sends the used lists to the server.
    virtual void UpdateResPermUsed();
    virtual int CopyVoiceItemById(int nId, int nFirst, int nResetInUse);
    virtual int CopyFaxItemById(int nId, int nFirst, int nResetInUse);
    virtual int CopyResPermListById(long lListId, int nFlag);
    // The session's server record (22803), made on first use; null when
    // there is none. Releasing it makes the next use fetch the lists again.
    virtual QvSoftRec* GetServerRec(int nFilter);
    virtual void ReleaseServerRec();
    // The index of the list or language in the server record, or -1.
    virtual int FindResPermList(long lListId);
    virtual int FindLanguage(long lLanguageId);
    // Re-checks the active application's Language Select blocks against the
    // server's languages.
    virtual void VerifyLanguageBlocks();

    // What the group controls ask of the session (application chooser).
    // Drops the server application list of the list source (2305-2310) and
    // fetches it again; 2314 has none.
    virtual void RefreshListData(WORD wListCode);
    // Fetches the pending further data of a server application list; the
    // payload comes with the raw notification that announced it.
    virtual void PumpListData(WORD wListCode, void* pPayload);

    // What the voice and fax item group controls ask of the session. The
    // record of the application in the active page window (definition
    // 22004); null when none is active (the user has been told).
    virtual QvSoftRec* GetActiveUserApp();
    // A new item record (22801, 22802) with the lowest ID the active
    // application's items do not use; owned by the caller, null when none
    // could be made.
    virtual QvSoftRec* CreateVoiceItemRecord();
    virtual QvSoftRec* CreateFaxItemRecord();
    // 1 when both are free: the name as a model symbol, the ID among the
    // active application's items; the flags say which is.
    virtual int IsVoiceItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree);
    virtual int IsVoiceItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree);
    virtual int IsFaxItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree);
    virtual int IsFaxItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree);
    // Copies an item into the clip application; bFirst empties the clip
    // first, bResetInUse stores the copy as not in use.
    virtual int CopyVoiceItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse);
    virtual int CopyFaxItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse);
    // Pastes the clipped items into the active application as the
    // resolver's choices say; -1 when no such items are clipped.
    virtual int PasteVoiceItems(TConflictResolveObj* pResolver);
    virtual int PasteFaxItems(TConflictResolveObj* pResolver);
    // What the clip holds. The defaults: nothing, from no application.
    virtual bool IsBlockClipEmpty();
    virtual bool IsVoiceClipEmpty();
    virtual bool IsFaxClipEmpty();
    virtual bool IsClipFromActiveApp();
    // The resolver of a paste over the name conflicts between the clip and
    // the current program; owned by the caller, null when none could be made.
    virtual TConflictResolveObj* MakeConflictResolver();

    // The process's services; the caller keeps ownership. Null detaches.
    static void Set(QvAppServices* services);
    // Asserts that the services were set.
    static QvAppServices& Get();
    static bool IsSet();

private:
    HWND m_hAttachedView = nullptr;
};
