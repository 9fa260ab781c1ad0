// QvAppServices: what the window and drawing layer asks of the designer's
// session and application objects. The session derives from it; test
// programs supply a scripted one. One per process, set at start-up.
#pragma once

#include <windows.h>

class QvMainFrame;
class QvSoftRec;
class QvSoftRecDataLink;
class QvFieldValue;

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

    // What the group controls ask of the session (application chooser).
    // Drops the server application list of the list source (2305-2310) and
    // fetches it again; 2314 has none.
    virtual void RefreshListData(WORD wListCode);
    // Fetches the pending further data of a server application list; the
    // payload comes with the raw notification that announced it.
    virtual void PumpListData(WORD wListCode, void* pPayload);

    // The process's services; the caller keeps ownership. Null detaches.
    static void Set(QvAppServices* services);
    // Asserts that the services were set.
    static QvAppServices& Get();
    static bool IsSet();

private:
    HWND m_hAttachedView = nullptr;
};
