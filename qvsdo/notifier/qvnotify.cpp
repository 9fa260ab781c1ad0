/*
 * Turns the window messages of a soft dialog into soft notifications. OnMessage sorts the
 * messages, Notify asks Accept whether one matters, builds a notification, has Translate give it a
 * soft code, then posts it to the owner and runs the owner's queue. The owner must be set before
 * the first message comes. The busy flag spans posting and processing, so Accept drops what that
 * work itself causes; the page flag keeps an active page from being initialised again by its
 * sheet.
 */
#include "notifier/qvnotify.h"

#include <commctrl.h>
#include <memory>

#include "notifier/qvdlgsrv.h"
#include "notifier/qvsoftifc.h"
#include "qvcheck.h"
#include "qvservice.h"
#include "reader/qvsdonew.h"

QvNotification::QvNotification(WORD wCtrlId, WORD wCode, void* pPayload)
    : m_wCtrlId(wCtrlId), m_wCode(wCode), m_pPayload(pPayload)
{
    // The range is checked in this constructor but not in SetCode, so Translate can also store
    // codes outside it.
    QV_CHECK(wCode>=1024&&wCode<=SDN_RAW);
}

void QvNotifier::OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    QV_CHECK(m_pOwner!=nullptr);
    switch (nMsg) {
    case WM_COMMAND:
        // The high word is the notification code, the low word the control id; lParam is the
        // control's window.
        Notify(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<void*>(lParam));
        return;
    case WM_NOTIFY: {
        auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
        switch (pHeader->code) {
        case PSN_APPLY:
        case PSN_RESET:
        case PSN_QUERYCANCEL:
            return;
        case PSN_HELP:
            ShowHelp();
            return;
        case PSN_SETACTIVE:
        case PSN_KILLACTIVE:
            // Page messages go under the dialog's own id, by which Accept and Translate tell them
            // from a control's.
            Notify(pHeader->code, m_pOwner->GetID(), nullptr);
            return;
        }
        // The header goes along as payload, because the code passed is just WM_NOTIFY and
        // Translate reads the real one from it.
        Notify(WM_NOTIFY, static_cast<WORD>(pHeader->idFrom), pHeader);
        return;
    }
    case WM_INITDIALOG:
        Notify(WM_INITDIALOG, m_pOwner->GetID(), nullptr);
        return;
    case QV_WM_VIEWRAW: {
        QvDialogServices* pApp = QvServices::Find<QvDialogServices>();
        if (pApp != nullptr && pApp->HasAttachedView())
            Notify(SDN_RAW, QV_VIEW_SOURCE, reinterpret_cast<void*>(lParam));
        return;
    }
    }
}

void QvNotifier::Notify(UINT m, WORD wSource, void* pPayload)
{
    if (!Accept(m, wSource, pPayload))
        return;
    std::unique_ptr<QvNotification> pNotification = SdoMake<QvNotification>(0, __LINE__);
    // The source has to be set before Translate, which reads it back from the notification.
    pNotification->SetCtrlID(wSource);
    Translate(m, *pNotification, pPayload);
    // The dialog's own work causes messages (a text set raises EN_CHANGE, a
    // check mark BN_CLICKED): while it runs they start nothing.
    struct Busy {
        // A reference to the member, cleared by the destructor, so the flag falls even when
        // processing throws.
        BOOL& r;
        explicit Busy(BOOL& rFlag) : r(rFlag) { r = TRUE; }
        ~Busy() { r = FALSE; }
    } busy(m_bBusy);
    m_pOwner->PostNotification(std::move(pNotification));
    // The queue runs before this returns, since a payload is valid only while its message is
    // processed.
    m_pOwner->ProcessQueue();
}

BOOL QvNotifier::Accept(UINT m, WORD wSource, void* pPayload)
{
    if (m_bBusy)
        return FALSE;
    QV_CHECK(m_pOwner!=nullptr);
    if (wSource == m_pOwner->GetID()) {
        if (m == static_cast<UINT>(PSN_KILLACTIVE)) {
            // Leaving the page reports nothing; it clears the flag so that the next PSN_SETACTIVE
            // initialises the page again.
            m_bPageActive = FALSE;
            return FALSE;
        }
        if (m == static_cast<UINT>(PSN_SETACTIVE)) {
            // A page that is active already is not initialised again.
            if (m_bPageActive)
                return FALSE;
            m_bPageActive = TRUE;
            return TRUE;
        }
        if (m == WM_INITDIALOG) {
            // With the flag set here, a PSN_SETACTIVE that follows is refused, and opening a page
            // gives one SDN_INITIALISED instead of two.
            m_bPageActive = TRUE;
            return TRUE;
        }
        return FALSE;
    }
    // For other messages the payload is no NMHDR (a window handle for WM_COMMAND), so the owner
    // gets null.
    NMHDR* pHeader = m == WM_NOTIFY ? static_cast<NMHDR*>(pPayload) : nullptr;
    return m_pOwner->AcceptCtrlMessage(wSource, m, pHeader);
}

void QvNotifier::Translate(UINT m, QvNotification& rNotification, void* pPayload)
{
    QV_CHECK(m_pOwner!=nullptr);
    const WORD wSource = rNotification.GetCtrlID();
    if (wSource == m_pOwner->GetID()) {
        QV_CHECK(m==static_cast<UINT>(PSN_SETACTIVE)||m==WM_INITDIALOG);
        rNotification.SetCode(SDN_INITIALISED);
        return;
    }
    switch (m) {
    case BN_CLICKED: {
        HWND hButton = m_pOwner->GetCtrlHWND(wSource);
        const LONG_PTR nType = ::GetWindowLongPtrA(hButton, GWL_STYLE) & BS_TYPEMASK;
        // Three-state boxes have no soft notification.
        QV_CHECK(nType!=BS_3STATE&&nType!=BS_AUTO3STATE);
        // An automatic check box has changed its mark before it sends the click, so the state read
        // here is the new one.
        if (nType == BS_AUTOCHECKBOX)
            rNotification.SetCode(::SendMessageA(hButton, BM_GETCHECK, 0, 0) == BST_CHECKED ? SDN_CHECKED
                                                                                           : SDN_UNCHECKED);
        else
            rNotification.SetCode(SDN_CLICKED);
        return;
    }
    case 1:  // a list's or combo box's selection change
    case EN_CHANGE:
        rNotification.SetCode(SDN_CHANGED);
        return;
    case EN_SETFOCUS:
        rNotification.SetCode(SDN_SETFOCUS);
        return;
    case EN_KILLFOCUS:
        rNotification.SetCode(SDN_KILLFOCUS);
        return;
    case WM_NOTIFY: {
        auto* pHeader = static_cast<NMHDR*>(pPayload);
        QV_CHECK(pHeader!=nullptr);
        switch (pHeader->code) {
        case LVN_GETDISPINFOA:
            rNotification.SetCode(SDN_GETDISPINFO);
            rNotification.SetPayload(pPayload);
            return;
        case LVN_COLUMNCLICK:
            rNotification.SetCode(SDN_COLUMNCLICK);
            rNotification.SetPayload(pPayload);
            return;
        case LVN_ITEMCHANGED:
            // Only a change of state is one; other changes keep code 0.
            if (reinterpret_cast<NMLISTVIEW*>(pHeader)->uChanged == LVIF_STATE)
                rNotification.SetCode(SDN_ITEMCHANGED);
            return;
        case NM_DBLCLK:
            rNotification.SetCode(SDN_DBLCLK);
            return;
        }
        return;
    }
    case SDN_RAW:
        rNotification.SetCode(SDN_RAW);
        rNotification.SetPayload(pPayload);
        return;
    }
    // A code without a case passes unchanged, cut to 16 bits; Accept has already settled that the
    // control reports it.
    rNotification.SetCode(static_cast<WORD>(m));
}

void QvNotifier::ShowHelp()
{
    QV_CHECK(m_pOwner!=nullptr);
    m_pOwner->ShowHelp();
}
