// Soft dialogs: one soft record shown in a dialog window whose layout is a
// DIALOG template and whose behaviour is a dialog definition. QvSoftDlg binds
// definition, record and window; it queues the notifications its window's
// notifier hands over, moves values between controls and fields, and runs the
// reactions the definition names. Its window is a QvDialog, or a property
// page inside a sheet.
#pragma once

#include <windows.h>

#include <owl/dialog.h>

#include <memory>
#include <vector>

#include "notifier/qvnotify.h"
#include "notifier/qvsoftifc.h"
#include "qvobject.h"
#include "reader/qvsdonew.h"

class QvSoftRec;
class QvSoftDlgDef;
class QvSoftCtrl;
class QvStatement;
class QvMultiLineStatement;
class QvRecArray;
class TModule;

class QvSoftDlg : public QvSoftIntrfc {
public:
    QvSoftDlg(WORD wDlgDefId, QvSoftRec* pRecord, WORD wHelpId);
    // A new soft dialog for the record, owned by the caller. Dialog id 0:
    // the record definition's own SOFTDLG gives both ids; a given dialog
    // needs a help id.
    static std::unique_ptr<QvSoftDlg> ForRecord(QvSoftRec* pRecord, WORD wDlgDefId, WORD wHelpId);
    ~QvSoftDlg() override;

    // Modal (mode 1 only): the dialog's end code.
    int Run(int nMode);
    // The page becomes the dialog's window; the sheet owns it.
    void AttachPage(TDialog* pPage);

    WORD GetDialogResID() const;
    WORD GetID() const override;
    WORD GetHelpID() const { return m_wHelpId; }
    HWND GetDialogHWND() const override;
    BOOL HasWindow() const { return m_pDialog != nullptr && m_pDialog->GetHandle() != nullptr; }
    HWND GetCtrlHWND(WORD wCtrlId) const override;
    using QvSoftIntrfc::WinCtrlHasStyle;
    BOOL WinCtrlHasStyle(WORD wCtrlId, DWORD dwStyle) const override;
    QvSoftCtrl* GetCtrl(WORD wCtrlId);
    QvSoftCtrl* GetGroupCtrl(WORD wCtrlId) override;
    QvStatement* GetDataLink(WORD wCtrlId) const override;
    WORD GetFieldID(WORD wCtrlId) const override;
    QvSoftRec* GetRecord() const override { return m_pSoftRec; }
    QvSoftDlgDef* GetDef() const { return m_pSoftDlgDef.get(); }
    TDialog* GetWindow() const { return m_pDialog; }
    BOOL IsInitialised() const { return m_bInitialised; }
    BOOL IsLive() const { return m_bLive; }
    // Notifications waiting in the queue.
    int GetQueueSize() const { return m_Queue.GetSize(); }

    // A notification equal to a pending one is dropped.
    void PostNotification(std::unique_ptr<QvNotification> pNotification) override;
    void ProcessQueue() override;
    void React(QvNotification& rNotification);
    int TransferFieldsToCtrls(int nDirection);
    int FillCtrls();
    int RefreshCtrls() override;
    // 1 when every linked control is valid; mode 0 tells the user why not.
    int ValidateCtrls(int nMode);
    // 1 OK or 2 Cancel; 1 lets the window close, 0 keeps it open.
    int OnClose(int nCommand) override;
    void ShowHelp() override;
    BOOL AcceptCtrlMessage(WORD wSource, UINT nCode, NMHDR* pHeader) override;
    // Through a DATALINK with style bit 2: the linked record's field (kind 1:
    // 16-bit values only). FALSE, with nothing changed, when the linked
    // record set has no element with the key (told once per control).
    BOOL SetLinkedRecValue(WORD wCtrlId, int nKind, long nValue) override;
    BOOL GetLinkedRecValue(WORD wCtrlId, int nKind, long& rValue);

private:
    // Empties the duplicate check, deleting what no running initialisation
    // still holds.
    void EmptyNotifArray();
    int IndexInNotifArray(QvNotification* pNotification) const;
    // Deletes a notification that nothing holds any more.
    void Forget(QvNotification* pNotification);
    BOOL IsInitialising(QvNotification* pNotification) const;
    std::unique_ptr<QvSoftCtrl> MakeCtrl(WORD wCtrlId);
    // The control's DATALINK with style bit 2 and its two PARAMs.
    QvMultiLineStatement* GetLinkedDataLink(WORD wCtrlId) const;
    // The element of the linked record set that the DATALINK's key names, or
    // -1 (told once per control).
    int FindLinkedRow(WORD wCtrlId, const QvRecArray& rArray, QvStatement* pSet);

    // Every notification posted and not yet done; the queue, the duplicate
    // check and the running initialisations hold views of them.
    std::vector<std::unique_ptr<QvNotification>> m_Notifications;
    QvObQueue m_Queue;
    QvObArray m_NotifArray;
    std::unique_ptr<QvOwnedMap<QvSoftCtrl>> m_pCtrlMap;
    WORD m_wHelpId;
    BOOL m_bInitialised = FALSE;
    BOOL m_bLive = FALSE;
    QvDefRef<QvSoftDlgDef> m_pSoftDlgDef;
    QvSoftRec* m_pSoftRec;
    BOOL m_bPage = FALSE;
    // The window: the dialog's own when it runs alone, else a view of the
    // page its sheet owns.
    std::unique_ptr<TDialog> m_pOwnDialog;
    TDialog* m_pDialog = nullptr;
    // The 1025 notifications whose initialisation is running, innermost last.
    QvObArray m_Initialising;
    std::unique_ptr<TModule> m_pModule;
    std::unique_ptr<TWindow> m_pOwnerAlias;
    // Controls whose linked element was found missing and told.
    std::vector<WORD> m_MissingLinks;
};

// QvSoftRec::EditInDialog as the session runs it: the record's soft dialog
// (Run, mode 1) after the record is marked modified; 1 for OK, 2 for Cancel.
int QvEditInDialog(QvSoftRec& rRecord, WORD wDlgDefId, WORD wHelpId);

// The window of a soft dialog that runs on its own: centred on the desktop;
// OK and Cancel ask the dialog first, Help shows its help, and every other
// message reaches the notifier after the default processing.
class QvDialog : public TDialog, public QvNotifier {
public:
    QvDialog(TWindow* pParent, WORD wResId, TModule* pModule, QvSoftDlg* pSoftDlg);

    void SetupWindow() override;
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
};
