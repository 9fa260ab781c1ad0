// Soft notifications and the notifier. The window of a soft dialog or page
// hands every message to its notifier after the default processing; the
// notifier keeps only what concerns the dialog or one of its soft controls,
// turns it into a soft notification (codes 1025-1038) and gives it to the
// dialog to queue and process.
#pragma once

#include <windows.h>

#include "qvobject.h"
#include "reader/sdtokens.h"

class QvSoftIntrfc;

class QvNotification : public QvObject {
public:
    QvNotification() = default;
    // The code must be a soft one (1024-1038).
    QvNotification(WORD wCtrlId, WORD wCode, void* pPayload = nullptr);

    WORD GetCtrlID() const { return m_wCtrlId; }
    void SetCtrlID(WORD wCtrlId) { m_wCtrlId = wCtrlId; }
    WORD GetCode() const { return m_wCode; }
    void SetCode(WORD wCode) { m_wCode = wCode; }
    // Belongs to the message: valid only while it is processed.
    void* GetPayload() const { return m_pPayload; }
    void SetPayload(void* pPayload) { m_pPayload = pPayload; }

    // Same source, code and payload pointer.
    BOOL IsEqual(const QvNotification& rOther) const
    {
        return m_wCtrlId == rOther.m_wCtrlId && m_wCode == rOther.m_wCode && m_pPayload == rOther.m_pPayload;
    }

private:
    WORD m_wCtrlId = 0;
    WORD m_wCode = 0;
    void* m_pPayload = nullptr;
};

// The message a raw notification comes with while a view is attached, and
// the source id it is given.
const UINT QV_WM_VIEWRAW = 11025;
const WORD QV_VIEW_SOURCE = 2008;

class QvNotifier : public QvObject {
public:
    explicit QvNotifier(QvSoftIntrfc* pOwner = nullptr) : m_pOwner(pOwner) {}

    QvSoftIntrfc* GetOwner() const { return m_pOwner; }
    void SetOwner(QvSoftIntrfc* pOwner) { m_pOwner = pOwner; }
    BOOL IsBusy() const { return m_bBusy; }

    // After the default processing of every message the window keeps.
    void OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // m: a WM_COMMAND notification code, WM_NOTIFY, WM_INITDIALOG,
    // PSN_SETACTIVE/PSN_KILLACTIVE, or a raw code (1038).
    void Notify(UINT m, WORD wSource, void* pPayload);
    BOOL Accept(UINT m, WORD wSource, void* pPayload);
    void Translate(UINT m, QvNotification& rNotification, void* pPayload);
    void ShowHelp();

private:
    QvSoftIntrfc* m_pOwner;
    BOOL m_bBusy = FALSE;
    BOOL m_bPageActive = FALSE;
};
