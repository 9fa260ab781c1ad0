/*
 * Runs one soft dialog: it opens the window a definition names, moves values between a record and
 * the controls, and carries out the definition's reactions. Window messages enter through
 * QvDialog::WindowProc; notifications collect in a queue, and ProcessQueue takes each through its
 * control, the record and React, which may post more. The one with SDN_INITIALISED must be handled
 * first, as earlier ones are dropped; it fills the controls and loads the record's values. OK and
 * Cancel end in OnClose, which applies or discards the record's changes and can keep the window
 * open.
 */
#include "dialogs/qvsoftdlg.h"

#include <commctrl.h>

#include <cstdio>
#include <memory>

#include <owl/applicat.h>
#include <owl/diag.h>
#include <owl/module.h>

#include "controls/qvsoftctl.h"
#include "controls/qvsoftgrp.h"
#include "definitions/qvsdodef.h"
#include "notifier/qvdlgsrv.h"
#include "qvcheck.h"
#include "qvmsgbox.h"
#include "qvservice.h"
#include "reader/qvsdoid.h"
#include "reader/qvsdonew.h"
#include "reader/qvstmt.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"

int QvEditInDialog(QvSoftRec& rRecord, WORD wDlgDefId, WORD wHelpId)
{
    std::unique_ptr<QvSoftDlg> pDlg(QvSoftDlg::ForRecord(&rRecord, wDlgDefId, wHelpId));
    rRecord.SetModified();
    return pDlg->Run(1);
}

std::unique_ptr<QvSoftDlg> QvSoftDlg::ForRecord(QvSoftRec* pRecord, WORD wDlgDefId, WORD wHelpId)
{
    // A dialog id of 0 takes both ids from the record's own definition and ignores the wHelpId
    // passed in; any other id must come with its own help id.
    if (wDlgDefId == 0) {
        wDlgDefId = pRecord->GetDef()->GetSoftDlgID();
        wHelpId = pRecord->GetDef()->GetSoftDlgHelpID();
    } else {
        QV_CHECK(wHelpId!=0);
    }
    return SdoMake<QvSoftDlg>(IDS_SDO_NEWSOFTDLG, __LINE__, wDlgDefId, pRecord, wHelpId);
}

QvSoftDlg::QvSoftDlg(WORD wDlgDefId, QvSoftRec* pRecord, WORD wHelpId)
    : m_wHelpId(wHelpId), m_pSoftDlgDef(QvSoftDlgDef::LoadDef(wDlgDefId)), m_pSoftRec(pRecord)
{
    QV_CHECK(pRecord!=nullptr);
}

// The window goes first, then what it used, in this order.
QvSoftDlg::~QvSoftDlg()
{
    m_pOwnDialog.reset();
    m_pDialog = nullptr;
    m_pCtrlMap.reset();
    m_pSoftDlgDef.reset();
    // m_NotifArray holds bare pointers to what m_Notifications owns, so it is emptied before the
    // owners go.
    if (m_NotifArray.GetSize() > 0)
        m_NotifArray.RemoveAt(0, m_NotifArray.GetSize());
    m_Notifications.clear();
    m_pOwnerAlias.reset();
    m_pModule.reset();
}

int QvSoftDlg::Run(int nMode)
{
    QV_CHECK(nMode==1);
    // m_pDialog is not cleared when Execute returns, so an object runs once, and one attached to a
    // page cannot run at all.
    QV_CHECK(m_pDialog==nullptr);
    // The soft controls are common controls.
    ::InitCommonControls();
    if (m_pModule == nullptr)
        m_pModule = SdoMake<TModule>(0, __LINE__, "qvdesk", GetInstance());
    TWindow* pParent = nullptr;
    // The parent is the active window. One that OWL has no object for is wrapped in an alias that
    // must live as long as the dialog. Without an active window the application's main window
    // serves, and without an application the dialog has no parent.
    if (HWND hActive = ::GetActiveWindow()) {
        pParent = TWindow::GetWindowPtr(hActive);
        if (pParent == nullptr) {
            m_pOwnerAlias.reset();
            m_pOwnerAlias = SdoMake<TWindow>(0, __LINE__, hActive, nullptr);
            pParent = m_pOwnerAlias.get();
        }
    } else if (TApplication* pApp = GetApplicationObject()) {
        pParent = pApp->GetMainWindow();
    }
    m_pOwnDialog = SdoMake<QvDialog>(IDS_SDO_NEWSOFTDLG, __LINE__, pParent, GetDialogResID(), m_pModule.get(), this);
    m_pDialog = m_pOwnDialog.get();
    return m_pDialog->Execute();
}

void QvSoftDlg::AttachPage(TDialog* pPage)
{
    QV_CHECK(pPage!=nullptr);
    // The page is borrowed: m_pOwnDialog stays empty, so the destructor drops the pointer without
    // destroying the window object.
    m_pDialog = pPage;
    m_bPage = TRUE;
}

WORD QvSoftDlg::GetDialogResID() const
{
    return m_pSoftDlgDef->GetDialogResID();
}

WORD QvSoftDlg::GetID() const
{
    return m_pSoftDlgDef->GetID();
}

HWND QvSoftDlg::GetDialogHWND() const
{
    QV_CHECK(m_pDialog!=nullptr&&m_pDialog->GetHandle()!=nullptr);
    return m_pDialog->GetHandle();
}

HWND QvSoftDlg::GetCtrlHWND(WORD wCtrlId) const
{
    HWND hCtrl = ::GetDlgItem(GetDialogHWND(), wCtrlId);
    QV_CHECK(hCtrl!=nullptr);
    return hCtrl;
}

BOOL QvSoftDlg::WinCtrlHasStyle(WORD wCtrlId, DWORD dwStyle) const
{
    return WinCtrlHasStyle(GetCtrlHWND(wCtrlId), dwStyle);
}

// A control object is made on the first request and kept in the map until the dialog goes, so
// repeated calls give the same pointer. A null answer is not kept: an id that fails before the
// window exists can succeed later.
QvSoftCtrl* QvSoftDlg::GetCtrl(WORD wCtrlId)
{
    if (m_pCtrlMap == nullptr)
        m_pCtrlMap = SdoMake<QvOwnedMap<QvSoftCtrl>>(0, __LINE__, 10);
    void* pFound = nullptr;
    if (m_pCtrlMap->Lookup(wCtrlId, pFound))
        return static_cast<QvSoftCtrl*>(pFound);
    std::unique_ptr<QvSoftCtrl> pCtrl = MakeCtrl(wCtrlId);
    if (pCtrl == nullptr)
        return nullptr;
    return m_pCtrlMap->Adopt(wCtrlId, std::move(pCtrl));
}

std::unique_ptr<QvSoftCtrl> QvSoftDlg::MakeCtrl(WORD wCtrlId)
{
    if (QvStatement* pStatement = m_pSoftDlgDef->FindCtrlStatement(wCtrlId)) {
        switch (pStatement->GetParam(1)) {
        case SD_BITMAPBUTTON: return SdoMake<QvSoftBitmapButton>(0, __LINE__, this, wCtrlId, pStatement);
        case SD_LISTVIEW: return SdoMake<QvSoftListView>(0, __LINE__, this, wCtrlId, pStatement);
        case SD_EDIT: return SdoMake<QvSoftEdit>(0, __LINE__, this, wCtrlId, pStatement);
        case SD_COMBO: return SdoMake<QvSoftComboBox>(0, __LINE__, this, wCtrlId, pStatement);
        case SD_PLAINGROUP: return SdoMake<QvSoftGroupCtrl>(0, __LINE__, this, wCtrlId, pStatement);
        case SD_RADIOGROUP: return SdoMake<QvSoftGroupRadio>(0, __LINE__, this, wCtrlId, pStatement);
        case SD_UPDOWNEDIT: return SdoMake<QvSoftGroupEditUpDown>(0, __LINE__, this, wCtrlId, pStatement);
        case SD_APPFILECOMBO: return SdoMake<QvSoftGroupApplFileCombo>(0, __LINE__, this, wCtrlId, pStatement);
        case SD_ITEMPICKER: return SdoMake<QvSoftGroupVoiceFaxPicker>(0, __LINE__, this, wCtrlId, pStatement);
        case SD_ITEMLISTEDIT: return SdoMake<QvSoftGroupVoiceFaxEditor>(0, __LINE__, this, wCtrlId, pStatement);
        }
        // A kind no control has: a definition error.
        QV_CHECK(0);
        return nullptr;
    }
    // From here the id has no statement of its own. 0 is no control, the dialog's own id stands
    // for the dialog itself, and any other id must exist as a child of the window. HasWindow is
    // tested first because GetDialogHWND fails its check without a window.
    if (wCtrlId == 0)
        return nullptr;
    if (wCtrlId != GetID() && (!HasWindow() || ::GetDlgItem(GetDialogHWND(), wCtrlId) == nullptr))
        return nullptr;
    return SdoMake<QvSoftPlainCtrl>(0, __LINE__, this, wCtrlId, nullptr);
}

// A control in a group offers the message to the group first. An answer of 1 or 0 from the group
// is final; any other answer, or a group without an object, passes the message to the control
// itself.
BOOL QvSoftDlg::AcceptCtrlMessage(WORD wSource, UINT nCode, NMHDR* pHeader)
{
    if (m_pSoftDlgDef->GetGroupID(wSource) != 0) {
        if (QvSoftCtrl* pGroup = GetGroupCtrl(wSource)) {
            const int nAnswer = pGroup->Accept(wSource, nCode, pHeader);
            if (nAnswer == 1)
                return TRUE;
            if (nAnswer == 0)
                return FALSE;
        }
    }
    QvSoftCtrl* pCtrl = GetCtrl(wSource);
    return pCtrl != nullptr && pCtrl->Accept(wSource, nCode, pHeader) == 1;
}

QvSoftCtrl* QvSoftDlg::GetGroupCtrl(WORD wCtrlId)
{
    const WORD wGroupId = m_pSoftDlgDef->GetGroupID(wCtrlId);
    return wGroupId != 0 ? GetCtrl(wGroupId) : nullptr;
}

// In a data link parameter 0 is the control and parameter 1 the field, which GetFieldID reads; an
// unlinked control gives null here and 0 there.
QvStatement* QvSoftDlg::GetDataLink(WORD wCtrlId) const
{
    QvSection* pSection = m_pSoftDlgDef->GetDlgDataLinkSection();
    if (pSection == nullptr)
        return nullptr;
    return pSection->FindByParam(QV_LIST_BODY, 0, wCtrlId, FALSE);
}

WORD QvSoftDlg::GetFieldID(WORD wCtrlId) const
{
    QvStatement* pLink = GetDataLink(wCtrlId);
    return pLink != nullptr ? pLink->GetParam(1) : 0;
}

int QvSoftDlg::IndexInNotifArray(QvNotification* pNotification) const
{
    for (int i = 0; i < m_NotifArray.GetSize(); ++i)
        if (m_NotifArray.GetAt(i) == pNotification)
            return i;
    return -1;
}

BOOL QvSoftDlg::IsInitialising(QvNotification* pNotification) const
{
    for (int i = 0; i < m_Initialising.GetSize(); ++i)
        if (m_Initialising.GetAt(i) == pNotification)
            return TRUE;
    return FALSE;
}

void QvSoftDlg::PostNotification(std::unique_ptr<QvNotification> pNotification)
{
    QV_CHECK(pNotification!=nullptr);
    // m_NotifArray keeps notifications already handled until the queue runs dry, so an equal one
    // posted meanwhile is dropped. If a change of control 5 sets off a reaction that posts the
    // same change again, the chain ends here instead of circling.
    for (int i = 0; i < m_NotifArray.GetSize(); ++i) {
        if (static_cast<QvNotification*>(m_NotifArray.GetAt(i))->IsEqual(*pNotification))
            return;
    }
    QvNotification* p = pNotification.get();
    // Room first, so that the view is never left without its owner.
    m_Notifications.reserve(m_Notifications.size() + 1);
    m_NotifArray.Add(p);
    m_Notifications.push_back(std::move(pNotification));
    m_Queue.Put(p);
}

void QvSoftDlg::Forget(QvNotification* pNotification)
{
    for (auto it = m_Notifications.begin(); it != m_Notifications.end(); ++it) {
        if (it->get() == pNotification) {
            m_Notifications.erase(it);
            return;
        }
    }
}

void QvSoftDlg::EmptyNotifArray()
{
    // Counts down because RemoveAt shifts the entries behind it. Callers come here with an empty
    // queue; otherwise it would still point at deleted notifications.
    for (int i = m_NotifArray.GetSize() - 1; i >= 0; --i) {
        auto* p = static_cast<QvNotification*>(m_NotifArray.GetAt(i));
        m_NotifArray.RemoveAt(i);
        // The running initialisation deletes its own notification.
        if (!IsInitialising(p))
            Forget(p);
    }
}

void QvSoftDlg::ProcessQueue()
{
    while (!m_Queue.IsEmpty()) {
        auto* n = static_cast<QvNotification*>(m_Queue.Get());
        const BOOL bInit = n->GetCode() == SDN_INITIALISED;
        if (bInit) {
            // The notification goes on this list before any work, so that the nested queue runs
            // below do not delete it while it is in use.
            m_Initialising.Add(n);
            try {
                QvServices::Get<QvDialogServices>().AttachView(GetDialogHWND());
                m_bInitialised = TRUE;
                // Controls are filled before values arrive, and m_bLive turns on only afterwards:
                // until then notifications caused by loading still get reactions, but do not write
                // the controls back into the record.
                FillCtrls();
                TransferFieldsToCtrls(FieldToCtrl);
                m_bLive = TRUE;
                // Clears what loading has already handled, so that it cannot suppress equal
                // notifications later; with entries still waiting, the clearing is left to the end
                // of the loop.
                if (m_Queue.IsEmpty())
                    EmptyNotifArray();
            } catch (...) {
                m_Initialising.RemoveAt(m_Initialising.GetSize() - 1);
                throw;
            }
        }
        // Anything that arrives before the initialisation is taken off the queue and dropped
        // without a reaction.
        if (!m_bInitialised)
            continue;
        try {
            if (QvSoftCtrl* c = GetCtrl(n->GetCtrlID())) {
                QvSoftCtrl* g = GetGroupCtrl(n->GetCtrlID());
                // The control acts ahead of its group, both before and after the reaction. The
                // field is updated ahead of React, which passes the record to the statement
                // search, so the search works with the new value.
                c->BeforeNotification(*n);
                if (g != nullptr)
                    g->BeforeNotification(*n);
                if (m_bLive)
                    c->TransferToField();
                React(*n);
                c->AfterNotification(*n);
                if (g != nullptr)
                    g->AfterNotification(*n);
            }
        } catch (...) {
            if (bInit)
                m_Initialising.RemoveAt(m_Initialising.GetSize() - 1);
            throw;
        }
        if (bInit) {
            m_Initialising.RemoveAt(m_Initialising.GetSize() - 1);
            // A nested run may already have taken it out of the array, which gives -1; Forget
            // comes last because n is dead afterwards.
            const int i = IndexInNotifArray(n);
            if (i >= 0)
                m_NotifArray.RemoveAt(i);
            Forget(n);
        }
    }
    EmptyNotifArray();
}

void QvSoftDlg::React(QvNotification& rNotification)
{
    QvNotifStatement key;
    key.SetType(SD_NOTIF);
    key.SetParam(0, rNotification.GetCtrlID());
    key.SetParam(1, rNotification.GetCode());
    QvSection* pSection = m_pSoftDlgDef->FindSection(SD_NOTIFICATION, key);
    if (pSection == nullptr)
        return;
    std::unique_ptr<QvStatementPos> pPos;
    for (pSection->FindFirst(QV_LIST_BODY, m_pSoftRec, pPos, TRUE); pPos != nullptr;
         pSection->FindNext(QV_LIST_BODY, m_pSoftRec, pPos)) {
        QvStatement* pStatement = pSection->GetStatementAt(QV_LIST_BODY, *pPos);
        switch (pStatement->GetType()) {
        case SD_REACTION: {
            const WORD wTarget = pStatement->GetParam(0);
            // The dialog itself understands only a new title; other reactions aimed at it do
            // nothing. The change is posted as a notification, so it can set off further sections,
            // and the duplicate test in PostNotification stops a title change from answering
            // itself forever.
            if (wTarget == GetID()) {
                if (pStatement->GetParam(1) == SD_REACT_SETTEXT) {
                    CString text;
                    text.LoadString(pStatement->GetOptParam(0));
                    ::SetWindowTextA(GetDialogHWND(), text);
                    PostNotification(SdoMake<QvNotification>(0, __LINE__, GetID(), SDN_CHANGED));
                }
                break;
            }
            if (QvSoftCtrl* pCtrl = GetCtrl(wTarget))
                pCtrl->React(*this, *pStatement);
            break;
        }
        case SD_EXTENSION: {
            short nResult = 0;
            GetVirtualValue(pStatement->GetParam(0), m_pSoftRec, &nResult);
            break;
        }
        default:
            // Notification bodies hold reactions and extensions only.
            QV_CHECK(0);
        }
    }
}

int QvSoftDlg::TransferFieldsToCtrls(int nDirection)
{
    QV_CHECK(nDirection==FieldToCtrl);
    QvSection* pSection = m_pSoftDlgDef->GetDlgDataLinkSection();
    if (pSection == nullptr)
        return 0;
    const int nLinks = pSection->GetNbStatements(QV_LIST_BODY);
    for (int i = 0; i < nLinks; ++i) {
        QvStatement* pLink = pSection->GetStatement(QV_LIST_BODY, i);
        if (QvSoftCtrl* pCtrl = GetCtrl(pLink->GetParam(0)))
            pCtrl->Transfer(FieldToCtrl);
        // Reactions to one value run before the next link is loaded. The return value counts all
        // links, including those whose control is missing.
        ProcessQueue();
    }
    return nLinks;
}

int QvSoftDlg::FillCtrls()
{
    QvSection* pSection = m_pSoftDlgDef->GetSoftControlSection();
    if (pSection == nullptr)
        return 0;
    const int nCtrls = pSection->GetNbStatements(QV_LIST_BODY);
    for (int i = 0; i < nCtrls; ++i)
        if (QvSoftCtrl* pCtrl = GetCtrl(pSection->GetStatement(QV_LIST_BODY, i)->GetParam(0)))
            pCtrl->Fill();
    return nCtrls;
}

int QvSoftDlg::RefreshCtrls()
{
    QvSection* pSection = m_pSoftDlgDef->GetSoftControlSection();
    if (pSection == nullptr)
        return 0;
    const int nCtrls = pSection->GetNbStatements(QV_LIST_BODY);
    for (int i = 0; i < nCtrls; ++i)
        if (QvSoftCtrl* pCtrl = GetCtrl(pSection->GetStatement(QV_LIST_BODY, i)->GetParam(0)))
            pCtrl->Refresh();
    return nCtrls;
}

// Only controls with a data link are checked, and the first that fails ends the walk, so later
// ones are not asked. Without links the answer is 1.
int QvSoftDlg::ValidateCtrls(int nMode)
{
    QvSection* pSection = m_pSoftDlgDef->GetDlgDataLinkSection();
    if (pSection == nullptr)
        return 1;
    for (int i = 0; i < pSection->GetNbStatements(QV_LIST_BODY); ++i) {
        QvSoftCtrl* pCtrl = GetCtrl(pSection->GetStatement(QV_LIST_BODY, i)->GetParam(0));
        if (pCtrl != nullptr && pCtrl->Validate(nMode) != 1)
            return 0;
    }
    return 1;
}

int QvSoftDlg::OnClose(int nCommand)
{
    int nResult = 1;
    switch (nCommand) {
    case IDOK:
        // VerifyAndApply runs only when every linked control passed. A 0 from either step makes
        // WindowProc keep the window open.
        nResult = ValidateCtrls(0) == 1 ? m_pSoftRec->VerifyAndApply() : 0;
        break;
    case IDCANCEL:
        m_pSoftRec->DiscardChanges();
        break;
    default:
        QV_CHECK(0);
    }
    // Whatever the answer, the window leaves the server view.
    QvServices::Get<QvDialogServices>().DetachView(HasWindow() ? GetDialogHWND() : nullptr);
    return nResult;
}

void QvSoftDlg::ShowHelp()
{
    QvServices::Get<QvDialogServices>().ShowHelp(m_wHelpId);
}

QvMultiLineStatement* QvSoftDlg::GetLinkedDataLink(WORD wCtrlId) const
{
    QvStatement* pLink = GetDataLink(wCtrlId);
    // The style marks a link that is a QvMultiLineStatement, so the check has to come before the
    // cast. Its first body statement finds the record in a set, the second names the field inside
    // that record.
    QV_CHECK(pLink!=nullptr&&pLink->HasStyle(0x0002));
    auto* pMulti = static_cast<QvMultiLineStatement*>(pLink);
    QV_CHECK(pMulti->GetNbStatements(QV_LIST_BODY)==2);
    return pMulti;
}

int QvSoftDlg::FindLinkedRow(WORD wCtrlId, const QvRecArray& rArray, QvStatement* pSet)
{
    CString key;
    // The key text is a string resource named by option 1, and option 0 is the field compared with
    // it. The comparison respects case, and the first of several equal rows wins.
    key.LoadString(pSet->GetOptParam(1));
    for (int i = 0; i < rArray.GetSize(); ++i)
        if (::lstrcmpA(QvFieldValue(pSet->GetOptParam(0), rArray.PeekAt(i)).AsText(), key) == 0)
            return i;
    // The list comes from outside the definition (a block's exits): a name
    // it lacks is the list's fault, told once per control and never fatal.
    for (WORD wTold : m_MissingLinks)
        if (wTold == wCtrlId)
            return -1;
    // Noted before the box opens, so a repeated lookup from a message handled meanwhile stays
    // quiet.
    m_MissingLinks.push_back(wCtrlId);
    char line[160];
    std::snprintf(line, sizeof line, "SoftDlg %u: control %u finds no \"%s\" in field %u; nothing changed\n",
                  static_cast<unsigned>(GetID()), static_cast<unsigned>(wCtrlId), static_cast<const char*>(key),
                  static_cast<unsigned>(pSet->GetParam(0)));
    OwlTrace(OWL_DIAG_SOFT, line);
    UIMessageBoxResWnd(m_pDialog, IDS_SDO_NOLINKEDROW, nullptr, MB_OK | MB_ICONEXCLAMATION,
                       static_cast<const char*>(key));
    return -1;
}

BOOL QvSoftDlg::SetLinkedRecValue(WORD wCtrlId, int nKind, long nValue)
{
    QV_CHECK(nKind==1);
    QvMultiLineStatement* pMulti = GetLinkedDataLink(wCtrlId);
    QvStatement* pSet = pMulti->GetStatement(QV_LIST_BODY, 0);
    QvStatement* pField = pMulti->GetStatement(QV_LIST_BODY, 1);
    QvFieldValue setValue(pSet->GetParam(0), m_pSoftRec);
    const int nFound = FindLinkedRow(wCtrlId, setValue.AsRecArray(), pSet);
    if (nFound < 0)
        return FALSE;
    // Only the linked record gets a working copy.
    QvRecArray work(&setValue.AsRecArray());
    QvFieldValue(pField->GetParam(0), work.GetAt(nFound)).AssignInt16(static_cast<short>(nValue));
    // The change was made in the copy; without this call the record's own set would keep its old
    // value.
    setValue.AssignRecArray(work);
    return TRUE;
}

BOOL QvSoftDlg::GetLinkedRecValue(WORD wCtrlId, int nKind, long& rValue)
{
    QV_CHECK(nKind==1);
    QvMultiLineStatement* pMulti = GetLinkedDataLink(wCtrlId);
    QvStatement* pSet = pMulti->GetStatement(QV_LIST_BODY, 0);
    QvStatement* pField = pMulti->GetStatement(QV_LIST_BODY, 1);
    QvRecArray& rArray = QvFieldValue(pSet->GetParam(0), m_pSoftRec).AsRecArray();
    const int nFound = FindLinkedRow(wCtrlId, rArray, pSet);
    // rValue is left untouched when no row matches.
    if (nFound < 0)
        return FALSE;
    rValue = QvFieldValue(pField->GetParam(0), rArray.PeekAt(nFound)).AsInt16();
    return TRUE;
}

// ------------------------------------------------------------------ QvDialog

QvDialog::QvDialog(TWindow* pParent, WORD wResId, TModule* pModule, QvSoftDlg* pSoftDlg)
    : TDialog(pParent, MAKEINTRESOURCEA(wResId), pModule), QvNotifier(pSoftDlg)
{
}

void QvDialog::SetupWindow()
{
    TDialog::SetupWindow();
    RECT desk, rect;
    ::GetWindowRect(::GetDesktopWindow(), &desk);
    ::GetWindowRect(HWindow, &rect);
    // Centres the window: on a desktop 1024 wide, a dialog of 400 gets 512 - 200 = 312 as its left
    // edge. A window larger than the desktop gets a negative position.
    const int nLeft = ::MulDiv(desk.right - desk.left, 1, 2) - ::MulDiv(rect.right - rect.left, 1, 2);
    const int nTop = ::MulDiv(desk.bottom - desk.top, 1, 2) - ::MulDiv(rect.bottom - rect.top, 1, 2);
    ::SetWindowPos(HWindow, nullptr, nLeft, nTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT QvDialog::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The caption's close button is the Cancel button: pending changes go.
    if (nMsg == WM_CLOSE)
        return WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    if (nMsg == WM_COMMAND && HIWORD(wParam) == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // Enter presses OK with the focus still in a field, which hands
        // its text over only when it loses the focus: it goes to OK first,
        // as a click on the button takes it.
        HWND hOk = ::GetDlgItem(HWindow, IDOK);
        HWND hFocus = ::GetFocus();
        // SetFocus sends the focus-loss messages before it returns, so the field has had them by
        // the time OnClose validates.
        if (LOWORD(wParam) == IDOK && hOk != nullptr && hFocus != hOk && hFocus != nullptr &&
            ::IsChild(HWindow, hFocus))
            ::SetFocus(hOk);
        // Refusing means not passing the command on: TDialog would close the window.
        if (GetOwner()->OnClose(LOWORD(wParam)) == 0)
            return 0;
        return TDialog::WindowProc(nMsg, wParam, lParam);
    }
    if (nMsg == WM_COMMAND && LOWORD(wParam) == IDHELP)
        GetOwner()->ShowHelp();
    const LRESULT nResult = TDialog::WindowProc(nMsg, wParam, lParam);
    OnMessage(nMsg, wParam, lParam);
    // A reaction that put the focus on a control at the start keeps it;
    // the dialog manager would move it to the first tab stop otherwise.
    if (nMsg == WM_INITDIALOG && HWindow != nullptr) {
        HWND hFocus = ::GetFocus();
        if (hFocus != nullptr && ::IsChild(HWindow, hFocus))
            return FALSE;
    }
    return nResult;
}
