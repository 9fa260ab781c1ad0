/*
 * Runs one record through a modal property sheet, with one soft dialog per page and the record's
 * pending changes shared by all pages. Run reads the sheet definition's references, makes a soft
 * dialog and a page for each SOFTDLG statement, binds the two and executes the sheet. Page
 * messages go through the notifier to the page's soft dialog, while OK, Cancel and destruction of
 * the sheet window arrive at OnClose, which applies or discards the record's changes. The sheet
 * window owns the pages, and the soft sheet object owns both the soft dialogs and that window.
 */
#include "dialogs/qvsoftpsh.h"

#include <commctrl.h>

#include <memory>

#include <owl/applicat.h>
#include <owl/mdi.h>
#include <owl/module.h>

#include "definitions/qvsdodef.h"
#include "dialogs/qvsoftdlg.h"
#include "notifier/qvdlgsrv.h"
#include "qvcheck.h"
#include "qvservice.h"
#include "reader/qvsdoid.h"
#include "reader/qvsdonew.h"
#include "reader/qvstmt.h"
#include "records/qvsoftrec.h"

int QvEditInPropertySheet(QvSoftRec& rRecord)
{
    std::unique_ptr<QvSoftPropSheet> pSheet(QvSoftPropSheet::ForRecord(&rRecord));
    // Marked before the sheet runs, so the record counts as modified even if the user edits
    // nothing.
    rRecord.SetModified();
    return pSheet->Run(1);
}

std::unique_ptr<QvSoftPropSheet> QvSoftPropSheet::ForRecord(QvSoftRec* pRecord)
{
    return SdoMake<QvSoftPropSheet>(IDS_SDO_NEWPROPSHEETSTMT, __LINE__, pRecord->GetDef()->GetPropSheetID(), pRecord);
}

QvSoftPropSheet::QvSoftPropSheet(WORD wSheetDefId, QvSoftRec* pRecord)
    : m_pSoftRec(pRecord), m_pSoftPropSheetDef(QvSoftPropSheetDef::LoadDef(wSheetDefId))
{
    QV_CHECK(pRecord!=nullptr);
    m_pSoftDlgs = SdoMake<QvOwnedArray<QvSoftDlg>>(0, __LINE__);
}

// The pages' soft dialogs go first, then the sheet with its pages, then what
// they used.
QvSoftPropSheet::~QvSoftPropSheet()
{
    m_pSoftDlgs.reset();
    m_pSheet.reset();
    m_pSoftPropSheetDef.reset();
    m_pModule.reset();
}

QvSoftDlg* QvSoftPropSheet::GetPage(int i) const
{
    return static_cast<QvSoftDlg*>(m_pSoftDlgs->GetAt(i));
}

// Works once per object: m_pSheet stays set after the sheet ends, and the check on it would fail
// on a second call.
int QvSoftPropSheet::Run(int nMode)
{
    QV_CHECK(nMode==1);
    QV_CHECK(m_pSheet==nullptr);
    // The soft controls are common controls.
    ::InitCommonControls();
    if (m_pModule == nullptr)
        m_pModule = SdoMake<TModule>(0, __LINE__, "qvdesk", GetInstance());
    CString caption;
    // The record's id doubles as the string id of the caption.
    caption.LoadString(m_pSoftRec->GetID());
    m_pSheet = SdoMake<QvPropSheet>(IDS_SDO_NEWPROPSHEETSTMT, __LINE__, this, static_cast<const char*>(caption));
    QvSection* pReferences = m_pSoftPropSheetDef->GetFirstSection(SD_REFERENCES);
    QV_CHECK(pReferences!=nullptr);
    for (int i = 0; i < pReferences->GetNbStatements(QV_LIST_BODY); ++i) {
        QvStatement* pStatement = pReferences->GetStatement(QV_LIST_BODY, i);
        // Statements of other types in the references section produce no page.
        if (pStatement->GetType() != SD_SOFTDLG)
            continue;
        // Parameter 0 is the dialog definition's id and parameter 1 the help id. The array takes
        // ownership and hands back a plain pointer for the page to use.
        QvSoftDlg* pDlg = m_pSoftDlgs->Adopt(
            SdoMake<QvSoftDlg>(IDS_SDO_NEWSOFTDLG, __LINE__, pStatement->GetParam(0), m_pSoftRec, pStatement->GetParam(1)));
        // A page made on the sheet belongs to it: the sheet deletes its pages.
        QvPropPage* pPage =
            SdoMake<QvPropPage>(IDS_SDO_NEWSOFTDLG, __LINE__, m_pSheet.get(), pDlg->GetDialogResID(), m_pModule.get(), pDlg)
                .release();
        // Once the MDI client window is set as parent, later pages skip this; without an MDI main
        // window the sheet keeps a null parent.
        if (m_pSheet->GetParentO() == nullptr) {
            TApplication* pApp = GetApplicationObject();
            auto* pFrame = pApp != nullptr ? dynamic_cast<TMDIFrame*>(pApp->GetMainWindow()) : nullptr;
            if (pFrame != nullptr)
                m_pSheet->SetParent(pFrame->GetClientWindow());
        }
        pDlg->AttachPage(pPage);
    }
    return m_pSheet->Execute();
}

// A page that fails validation returns 0 before the record is touched, so pending changes survive
// and the user can correct them.
int QvSoftPropSheet::OnClose(int nCommand)
{
    int nResult = 1;
    switch (nCommand) {
    case IDOK:
        // Pages never shown keep the record's values: only shown ones are checked.
        for (int i = m_pSoftDlgs->GetSize() - 1; i >= 0; --i) {
            QvSoftDlg* pDlg = GetPage(i);
            if (pDlg->HasWindow() && pDlg->ValidateCtrls(0) != 1)
                return 0;
        }
        // The record has the last word: its result becomes the sheet's answer, and a 0 keeps the
        // sheet open.
        nResult = m_pSoftRec->VerifyAndApply();
        break;
    case IDCANCEL:
        m_pSoftRec->DiscardChanges();
        break;
    default:
        QV_CHECK(0);
        return 1;
    }
    // A closing sheet leaves no page attached to the server view.
    if (nResult == 1) {
        QvDialogServices* pApp = QvServices::Find<QvDialogServices>();
        if (pApp != nullptr && pApp->HasAttachedView())
            pApp->DetachView(nullptr);
    }
    return nResult;
}

// --------------------------------------------------------------- QvPropSheet

QvPropSheet::QvPropSheet(QvSoftPropSheet* pSoftPropSheet, const char* lpszCaption)
    : TPropertySheet(nullptr, nullptr, 0, false, PSH_HASHELP, nullptr),
      m_pSoftPropSheet(pSoftPropSheet),
      m_Caption(lpszCaption)
{
    // Uses the member copy, which lives as long as the sheet, rather than the caller's buffer.
    SetCaption(m_Caption);
}

void QvPropSheet::SetupWindow()
{
    TPropertySheet::SetupWindow();
    ::SetWindowLongPtrA(HWindow, GWL_EXSTYLE, ::GetWindowLongPtrA(HWindow, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
    ::SetWindowLongPtrA(HWindow, GWL_STYLE, ::GetWindowLongPtrA(HWindow, GWL_STYLE) & ~DS_CONTEXTHELP);
}

LRESULT QvPropSheet::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_COMMAND && HIWORD(wParam) == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // Swallowing the command keeps the base class from ending the sheet; any other result
        // falls through to the default processing.
        if (m_pSoftPropSheet->OnClose(LOWORD(wParam)) == 0)
            return 0;
    } else if (nMsg == WM_DESTROY) {
        // However the sheet ends, what was not applied is dropped.
        m_pSoftPropSheet->OnClose(IDCANCEL);
        return 0;
    }
    return TPropertySheet::WindowProc(nMsg, wParam, lParam);
}

// ---------------------------------------------------------------- QvPropPage

QvPropPage::QvPropPage(TPropertySheet* pSheet, WORD wResId, TModule* pModule, QvSoftDlg* pSoftDlg)
    : TPropertyPage(pSheet, wResId, nullptr, nullptr, pModule), QvNotifier(pSoftDlg)
{
    SetFlags(GetFlags() | PSP_HASHELP);
}

LRESULT QvPropPage::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT nResult = 0;
    // A WM_NOTIFY with code 9 skips the default processing and yields 0, yet still reaches the
    // notifier below.
    if (!(nMsg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == 9))
        nResult = TPropertyPage::WindowProc(nMsg, wParam, lParam);
    OnMessage(nMsg, wParam, lParam);
    return nResult;
}
