/*
 * Moves values between the windows of a dialog and the fields of its record, one object per
 * control id. Fill prepares the window (text limit, entries, icon, columns) and has to run before
 * Transfer, because a combo box can only select entries that exist. Transfer with FieldToCtrl
 * shows the field, and edits, check boxes and combo boxes then post a notification so that
 * reactions can follow; the other direction stores what the window holds. Combo boxes and list
 * views match rows to records by position, so the window must keep the order of the record array.
 * The helpers outside the unnamed namespace also serve the group controls.
 */
#include "controls/qvsoftctl.h"

#include <commctrl.h>

#include "controls/qvlstsrv.h"
#include "controls/qvsoftshared.h"
#include "definitions/qvsdodef.h"
#include "notifier/qvnotify.h"
#include "notifier/qvsoftifc.h"
#include "qvcheck.h"
#include "qvservice.h"
#include "reader/qvsdoid.h"
#include "reader/qvsdonew.h"
#include "reader/qvstmt.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"

namespace {

// The button type is a number under BS_TYPEMASK, not a set of flags, so it is compared as a whole.
// BS_AUTOCHECKBOX is 3 and BS_GROUPBOX is 7: a bit test would take a group box for a check box.
BOOL IsCheckBox(HWND hWnd)
{
    const LONG_PTR nType = ::GetWindowLongPtrA(hWnd, GWL_STYLE) & BS_TYPEMASK;
    return nType == BS_AUTOCHECKBOX || nType == BS_AUTO3STATE;
}

// Each column as wide as its header and its widest text, measured here: the
// header's own auto-size counts the state images in some versions of the
// list control and cuts the header short.
void FitColumns(HWND hList, int nColumns)
{
    // The header's and the items' margins, and the images ahead of column 0.
    const int nHeaderMargin = 6 * ::GetSystemMetrics(SM_CXEDGE) + 4;
    const int nItemMargin = 16;
    // Only column 0 has images ahead of its text. Each image list that is present adds its icon
    // width plus 2, so two lists of 16 pixel icons give 36, and a column 0 text of 100 pixels then
    // needs 100 + 16 + 36 = 152.
    int nImages = 0;
    for (int nList : {LVSIL_SMALL, LVSIL_STATE}) {
        int cx = 0, cy = 0;
        HIMAGELIST hImages = ListView_GetImageList(hList, nList);
        if (hImages != nullptr && ImageList_GetIconSize(hImages, &cx, &cy))
            nImages += cx + 2;
    }
    const int nItems = ListView_GetItemCount(hList);
    // Longer texts are cut to 259 characters by the control, so a column is fitted to that part at
    // most.
    char text[260];
    auto widthOf = [hList](const char* lpsz) {
        return static_cast<int>(::SendMessageA(hList, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(lpsz)));
    };
    for (int c = 0; c < nColumns; ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        // Cleared before each request, so that a request that fills in nothing is measured as
        // empty text and not as the text of the column or item before it.
        text[0] = '\0';
        ::SendMessageA(hList, LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
        int nWidth = widthOf(text) + nHeaderMargin;
        for (int i = 0; i < nItems; ++i) {
            LVITEMA item = {};
            item.iSubItem = c;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            text[0] = '\0';
            ::SendMessageA(hList, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
            const int nItem = widthOf(text) + nItemMargin + (c == 0 ? nImages : 0);
            if (nItem > nWidth)
                nWidth = nItem;
        }
        ListView_SetColumnWidth(hList, c, nWidth);
    }
}

}  // namespace

// Returns a copy of the window's text, empty when it has none. The reported length leaves out the
// terminating null, hence the + 1.
CString SoftWindowText(HWND hWnd)
{
    CString text;
    const int nLength = ::GetWindowTextLengthA(hWnd);
    char* p = text.GetBuffer(nLength + 1);
    ::GetWindowTextA(hWnd, p, nLength + 1);
    // Sets the string's length from the terminating null, because GetWindowTextLength may report
    // more characters than are copied.
    text.ReleaseBuffer();
    return text;
}

// Null means the list could not be had and the user already knows, so callers just leave their
// control empty. The array is the session's: callers read it and must not free it.
QvRecArray* SoftListOf(WORD wListCode)
{
    QvFieldValue value;
    if (!QvServices::Get<QvListServices>().GetListData(wListCode, value))
        return nullptr;
    QV_CHECK(value.GetSoftRec()!=nullptr);
    return &value.AsRecArray();
}

// Takes the control id as a parameter, so that a group can post in the name of one of its members;
// QvSoftCtrl::Post uses the object's own id.
void PostSoftNotification(QvSoftIntrfc* pDlg, WORD wCtrlId, WORD wCode)
{
    pDlg->PostNotification(SdoMake<QvNotification>(0, __LINE__, wCtrlId, wCode));
}

void FitDroppedWidthToItems(HWND hCombo)
{
    HDC hDC = ::GetDC(hCombo);
    // A fresh DC measures with the system font, so the combo box's own font has to be selected
    // first. The old font goes back before the DC is released.
    HGDIOBJ hOld = ::SelectObject(hDC, reinterpret_cast<HFONT>(::SendMessageA(hCombo, WM_GETFONT, 0, 0)));
    const int count = static_cast<int>(::SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(::SendMessageA(hCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
        // Skips empty entries and CB_ERR, which is negative and would spoil the buffer size below.
        if (length <= 0)
            continue;
        CString text;
        ::SendMessageA(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
        text.ReleaseBuffer();
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(hDC, text, text.GetLength(), &size);
        widest = widest > size.cx ? widest : size.cx;
    }
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(hCombo, hDC);
    // The list's frame and item margins, and its scroll bar.
    const int width = widest + 4 * ::GetSystemMetrics(SM_CXEDGE) + ::GetSystemMetrics(SM_CXVSCROLL);
    // The width is set only when it exceeds the combo box itself; 0 lets the list fall back to the
    // box's width. With a widest text of 100, edges of 2 and a scroll bar of 17, the list needs
    // 100 + 8 + 17 = 125: a box of 90 gets 125, a box of 150 gets 0.
    RECT r = {};
    ::GetWindowRect(hCombo, &r);
    ::SendMessageA(hCombo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width > r.right - r.left ? width : 0), 0);
}

// ---------------------------------------------------------------- QvSoftCtrl

QvSoftCtrl::QvSoftCtrl(QvSoftIntrfc* pSoftDlg, WORD wCtrlId, QvStatement* pStatement)
    : m_pStatement(pStatement), m_pSoftDlg(pSoftDlg), m_wCtrlId(wCtrlId)
{
    // The methods below use m_pSoftDlg without testing it again.
    QV_CHECK(pSoftDlg!=nullptr);
}

// Accept, React and Transfer have no meaningful default, so reaching the base version trips the
// check. The empty methods, and Validate with its 1, are valid defaults that a derived class may
// leave alone.
int QvSoftCtrl::Accept(WORD, UINT, NMHDR*)
{
    QV_CHECK(0);
    return 0;
}

void QvSoftCtrl::BeforeNotification(QvNotification&) {}
void QvSoftCtrl::AfterNotification(QvNotification&) {}
int QvSoftCtrl::Validate(int) { return 1; }

void QvSoftCtrl::React(QvSoftIntrfc&, QvStatement&)
{
    QV_CHECK(0);
}

void QvSoftCtrl::Transfer(int)
{
    QV_CHECK(0);
}

void QvSoftCtrl::Fill() {}
void QvSoftCtrl::Refresh() {}

HWND QvSoftCtrl::GetHWND() const
{
    return m_pSoftDlg->GetCtrlHWND(m_wCtrlId);
}

// Looked up on first use and kept. 0 stands both for "not asked yet" and "no field", so an
// unlinked control asks the dialog at each call.
WORD QvSoftCtrl::GetFieldID()
{
    if (m_wFieldId == 0)
        m_wFieldId = m_pSoftDlg->GetFieldID(m_wCtrlId);
    return m_wFieldId;
}

QvStatement* QvSoftCtrl::GetDataLink() const
{
    return m_pSoftDlg->GetDataLink(m_wCtrlId);
}

// The control's own link wins over the group's. When neither is linked nothing is stored, which
// keeps Transfer from running without a field.
void QvSoftCtrl::TransferToField()
{
    if (HasDataLink()) {
        Transfer(QvSoftIntrfc::CtrlToField);
        return;
    }
    QvSoftCtrl* pGroup = m_pSoftDlg->GetGroupCtrl(m_wCtrlId);
    if (pGroup != nullptr && pGroup->HasDataLink())
        pGroup->Transfer(QvSoftIntrfc::CtrlToField);
}

BOOL QvSoftCtrl::IsClass(const char* lpszClass) const
{
    return CompareClassName(GetHWND(), lpszClass) == 0;
}

int QvSoftCtrl::CompareClassName(HWND hWnd, const char* lpszClass)
{
    // Starts empty, so a window whose class cannot be read matches no class name.
    char name[100] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    return ::lstrcmpiA(name, lpszClass);
}

BOOL QvSoftCtrl::HasStyle(WORD wBit) const
{
    return m_pStatement != nullptr && m_pStatement->HasStyle(wBit);
}

void QvSoftCtrl::Post(WORD wCode)
{
    m_pSoftDlg->PostNotification(SdoMake<QvNotification>(0, __LINE__, m_wCtrlId, wCode));
}

// ----------------------------------------------------------- QvSoftPlainCtrl

int QvSoftPlainCtrl::Accept(WORD, UINT nCode, NMHDR*)
{
    // The dialog's own id has no window class of a control.
    if (m_wCtrlId == m_pSoftDlg->GetID())
        return 0;
    // The class is settled before the code is looked at, since a notification code has a meaning
    // only together with the class of the window that sent it.
    if (IsClass("edit"))
        return nCode == EN_CHANGE ? 1 : 0;
    if (IsClass("button"))
        return nCode == BN_CLICKED ? 1 : 0;
    return 0;
}

// Checks only linked edits that hold some text; anything else, an empty edit included, passes as
// valid.
int QvSoftPlainCtrl::Validate(int nMode)
{
    if (m_wCtrlId == m_pSoftDlg->GetID() || !IsClass("edit") || GetFieldID() == 0)
        return 1;
    CString text = SoftWindowText(GetHWND());
    if (text.IsEmpty())
        return 1;
    QvFieldValue value(GetFieldID(), m_pSoftDlg->GetRecord());
    // Mode 0 passes FALSE, so that the user is told. Transfer passes TRUE for the same check while
    // copying, where no message is wanted.
    return value.ValidateText(text, nMode != 0) ? 1 : 0;
}

// Parameter 1 of the reaction selects what is done; SETTEXT takes its string resource id from
// optional parameter 0. Other kinds leave the window as it is.
void QvSoftPlainCtrl::React(QvSoftIntrfc&, QvStatement& rReaction)
{
    HWND hWnd = GetHWND();
    switch (rReaction.GetParam(1)) {
    case SD_REACT_ENABLE:
        ::EnableWindow(hWnd, TRUE);
        break;
    case SD_REACT_DISABLE:
        ::EnableWindow(hWnd, FALSE);
        break;
    case SD_REACT_SETTEXT: {
        CString text;
        text.LoadString(rReaction.GetOptParam(0));
        ::SetWindowTextA(hWnd, text);
        break;
    }
    case SD_REACT_SETFOCUS:
        ::SetFocus(hWnd);
        break;
    }
}

// Handles edits and check boxes. The value object is bound to the field in the dialog's record, so
// the Assign calls write straight into that record.
void QvSoftPlainCtrl::Transfer(int nDirection)
{
    HWND hWnd = GetHWND();
    QvFieldValue value(GetFieldID(), m_pSoftDlg->GetRecord());
    if (IsClass("edit")) {
        if (nDirection == QvSoftIntrfc::FieldToCtrl) {
            ::SetWindowTextA(hWnd, value.AsText());
            Post(SDN_CHANGED);
            return;
        }
        // A text the field refuses waits as empty text; Validate reports it
        // when the user presses OK.
        CString text = SoftWindowText(hWnd);
        if (!text.IsEmpty() && !value.ValidateText(text, TRUE))
            text.Empty();
        value.AssignText(text);
        return;
    }
    // A DATALINK belongs to an edit or a check box only.
    QV_CHECK(IsClass("button")&&IsCheckBox(hWnd));
    if (nDirection == QvSoftIntrfc::FieldToCtrl) {
        const BOOL bChecked = value.AsInt16() != 0;
        ::SendMessageA(hWnd, BM_SETCHECK, bChecked ? BST_CHECKED : BST_UNCHECKED, 0);
        Post(bChecked ? SDN_CHECKED : SDN_UNCHECKED);
        return;
    }
    const short nState = static_cast<short>(::SendMessageA(hWnd, BM_GETCHECK, 0, 0));
    // With link style 0x0002 the new state is first offered to SetLinkedRecValue, and the field is
    // assigned only if that succeeds. Without the style, or without a link, the state goes
    // directly to the field.
    QvStatement* pLink = GetDataLink();
    if (pLink != nullptr && pLink->HasStyle(0x0002) && !m_pSoftDlg->SetLinkedRecValue(m_wCtrlId, 1, nState)) {
        // Refused: the box shows the field's value again, and the reactions
        // of that state follow those of the click.
        const BOOL bChecked = value.AsInt16() != 0;
        ::SendMessageA(hWnd, BM_SETCHECK, bChecked ? BST_CHECKED : BST_UNCHECKED, 0);
        Post(bChecked ? SDN_CHECKED : SDN_UNCHECKED);
        return;
    }
    value.AssignInt16(nState);
}

// ---------------------------------------------------------------- QvSoftEdit

void QvSoftEdit::Fill()
{
    // Without this style the statement carries no limit, and the edit keeps the one it has.
    if (!HasStyle(0x0001))
        return;
    int nLimit = m_pStatement->GetOptParamByStyle(0x0001);
    // The record may keep fewer characters than the page would take: what
    // cannot be kept cannot be typed.
    const int nKept = HasDataLink() ? m_pSoftDlg->GetRecord()->GetTextLimit(GetFieldID()) : 0;
    // The smaller limit wins: 50 from the page and 30 from the record give 30. A record limit of 0
    // leaves the page's value in force, as does an unlinked edit.
    if (nKept > 0 && nKept < nLimit)
        nLimit = nKept;
    ::SendMessageA(GetHWND(), EM_LIMITTEXT, static_cast<WPARAM>(nLimit), 0);
}

void QvSoftEdit::Transfer(int nDirection)
{
    // Only the display differs from the plain edit: the field keeps its 0, and storing goes
    // through the base class. Just the exact text "0" is blanked, so 10 is shown as it is.
    if (nDirection == QvSoftIntrfc::FieldToCtrl && HasStyle(0x0002)) {
        // An id of 0 means none: it is shown empty.
        CString text = QvFieldValue(GetFieldID(), m_pSoftDlg->GetRecord()).AsText();
        if (text.Compare("0") == 0)
            text.Empty();
        ::SetWindowTextA(GetHWND(), text);
        Post(SDN_CHANGED);
        return;
    }
    QvSoftPlainCtrl::Transfer(nDirection);
}

// ------------------------------------------------------------ QvSoftComboBox

int QvSoftComboBox::Accept(WORD, UINT nCode, NMHDR*)
{
    return nCode == CBN_SELCHANGE ? 1 : 0;
}

void QvSoftComboBox::Fill()
{
    // Entry i must stay record i.
    QV_CHECK(m_pSoftDlg->WinCtrlHasStyle(m_wCtrlId,CBS_DROPDOWNLIST));
    QV_CHECK(!m_pSoftDlg->WinCtrlHasStyle(m_wCtrlId,CBS_SORT));
    // The entries are loaded once; later calls leave both them and the user's selection alone.
    if (m_bFilled)
        return;
    m_bFilled = TRUE;
    HWND hWnd = GetHWND();
    ::SendMessageA(hWnd, CB_RESETCONTENT, 0, 0);
    QvRecArray* pList = SoftListOf(m_pStatement->GetOptParam(0));
    if (pList == nullptr)
        return;
    const WORD wDisplay = m_pStatement->GetOptParam(1);
    ::SendMessageA(hWnd, WM_SETREDRAW, FALSE, 0);
    // Appended in array order, which lets Transfer use the selected index directly as the record
    // index.
    for (int i = 0; i < pList->GetSize(); ++i)
        ::SendMessageA(hWnd, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(static_cast<const char*>(QvFieldValue(wDisplay, pList->PeekAt(i)).AsText())));
    ::SendMessageA(hWnd, WM_SETREDRAW, TRUE, 0);
    FitDroppedWidthToItems(hWnd);
}

// Works in two ways. With style 0x0004 the field holds a key, which is looked up in the list's
// records; otherwise it holds the index of the entry. With keys 10, 20 and 30, a field of 20
// selects entry 1, and picking entry 2 stores 30.
void QvSoftComboBox::Transfer(int nDirection)
{
    HWND hWnd = GetHWND();
    QvFieldValue value(GetFieldID(), m_pSoftDlg->GetRecord());
    const BOOL bFirst = HasStyle(0x0008);
    if (HasStyle(0x0004)) {
        const WORD wKey = m_pStatement->GetOptParamByStyle(0x0004);
        QvRecArray* pList = SoftListOf(m_pStatement->GetOptParam(0));
        if (nDirection == QvSoftIntrfc::FieldToCtrl) {
            // The search stops at the first record with the key. If none has it, style 0x0008
            // selects entry 0; otherwise -1 clears the selection.
            int nFound = -1;
            const long nValue = value.AsInt32();
            for (int i = 0; pList != nullptr && i < pList->GetSize() && nFound < 0; ++i)
                if (QvFieldValue(wKey, pList->PeekAt(i)).AsInt32() == nValue)
                    nFound = i;
            if (nFound < 0 && bFirst)
                nFound = 0;
            ::SendMessageA(hWnd, CB_SETCURSEL, static_cast<WPARAM>(nFound), 0);
            Post(SDN_CHANGED);
            return;
        }
        const int nSel = static_cast<int>(::SendMessageA(hWnd, CB_GETCURSEL, 0, 0));
        // No selection, no list or an index past its end is stored as -1, so that PeekAt is only
        // called with a valid index.
        if (nSel < 0 || pList == nullptr || nSel >= pList->GetSize())
            value.AssignInt32(-1);
        else
            value.AssignInt32(QvFieldValue(wKey, pList->PeekAt(nSel)).AsInt32());
        return;
    }
    if (nDirection == QvSoftIntrfc::FieldToCtrl) {
        const short nIndex = value.AsInt16();
        ::SendMessageA(hWnd, CB_SETCURSEL, static_cast<WPARAM>(nIndex < 0 ? (bFirst ? 0 : -1) : nIndex), 0);
        Post(SDN_CHANGED);
        return;
    }
    // With nothing selected CB_GETCURSEL returns -1, which is stored as such and later read as "no
    // entry" by the branch above.
    value.AssignInt16(static_cast<short>(::SendMessageA(hWnd, CB_GETCURSEL, 0, 0)));
}

// -------------------------------------------------------- QvSoftBitmapButton

int QvSoftBitmapButton::Accept(WORD, UINT nCode, NMHDR*)
{
    return nCode == BN_CLICKED ? 1 : 0;
}

void QvSoftBitmapButton::Fill()
{
    QV_CHECK(m_pSoftDlg->WinCtrlHasStyle(m_wCtrlId,BS_ICON));
    // LoadIcon returns a shared icon, so it is not to be destroyed here or later.
    HICON hIcon = ::LoadIconA(QvSoftObj::GetInstance(), MAKEINTRESOURCEA(m_pStatement->GetOptParam(0)));
    ::SendMessageA(GetHWND(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon));
}

void QvSoftBitmapButton::Transfer(int)
{
    // A bitmap button is never linked to a field.
    QV_CHECK(0);
}

// ------------------------------------------------------------ QvSoftListView

int QvSoftListView::Accept(WORD, UINT, NMHDR*)
{
    return 0;
}

void QvSoftListView::Fill()
{
    // The columns are inserted once, as a second pass would add them all again.
    if (m_bColumnsMade)
        return;
    m_bColumnsMade = TRUE;
    HWND hWnd = GetHWND();
    if (HasStyle(0x0001)) {
        // The bitmap is cut into images 16 pixels wide, with RGB(255, 0, 255) as the transparent
        // colour.
        HIMAGELIST hSmall = ImageList_LoadImageA(QvSoftObj::GetInstance(), MAKEINTRESOURCEA(m_pStatement->GetOptParamByStyle(0x0001)),
                                                 16, 0, RGB(255, 0, 255), IMAGE_BITMAP, LR_DEFAULTCOLOR);
        ListView_SetImageList(hWnd, hSmall, LVSIL_SMALL);
    }
    if (HasStyle(0x0002)) {
        HIMAGELIST hState = ImageList_LoadImageA(QvSoftObj::GetInstance(), MAKEINTRESOURCEA(IDB_SDO_CHECKSTATES), 16, 0,
                                                 RGB(255, 0, 255), IMAGE_BITMAP, LR_DEFAULTCOLOR);
        ListView_SetImageList(hWnd, hState, LVSIL_STATE);
    }
    auto* pLink = static_cast<QvMultiLineStatement*>(GetDataLink());
    // The columns are described by the body of the data link, so a list view without a link, or
    // with an empty body, cannot be set up.
    QV_CHECK(pLink!=nullptr&&pLink->GetNbStatements(QV_LIST_BODY)>0);
    const int nColumns = pLink->GetNbStatements(QV_LIST_BODY);
    for (int c = 0; c < nColumns; ++c) {
        CString header;
        // Parameter 0 of a column statement serves twice: here as the string id of the header, in
        // Transfer as the id of the field shown in that column.
        header.LoadString(pLink->GetStatement(QV_LIST_BODY, c)->GetParam(0));
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | (c > 0 ? LVCF_SUBITEM : 0);
        column.fmt = LVCFMT_LEFT;
        // A provisional width; FitColumns replaces it at the end, from the headers alone while
        // there are no items, and Transfer fits again once the rows are in.
        column.cx = 150;
        column.pszText = const_cast<char*>(static_cast<const char*>(header));
        column.iSubItem = c;
        ::SendMessageA(hWnd, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }
    FitColumns(hWnd, nColumns);
}

// The list view only displays: nothing is copied back to the record. Each call rebuilds all rows
// from the record set.
void QvSoftListView::Transfer(int nDirection)
{
    if (nDirection != QvSoftIntrfc::FieldToCtrl)
        return;
    HWND hWnd = GetHWND();
    ListView_DeleteAllItems(hWnd);
    QvSoftRec* pRecord = m_pSoftDlg->GetRecord();
    QV_CHECK(pRecord->GetFieldType(GetFieldID())==QVSOFTTYPE_RECORDSET);
    auto* pLink = static_cast<QvMultiLineStatement*>(GetDataLink());
    const int nColumns = pLink->GetNbStatements(QV_LIST_BODY);
    QvRecArray& rArray = QvFieldValue(GetFieldID(), pRecord).AsRecArray();
    for (int i = 0; i < rArray.GetSize(); ++i) {
        QvSoftRec* pRow = rArray.PeekAt(i);
        for (int c = 0; c < nColumns; ++c) {
            CString text = QvFieldValue(pLink->GetStatement(QV_LIST_BODY, c)->GetParam(0), pRow).AsText();
            // Column 0 has to come first, because inserting it creates the row that the texts of
            // the other columns are then set on.
            if (c == 0) {
                LVITEMA item = {};
                item.mask = LVIF_TEXT | LVIF_PARAM;
                item.iItem = i;
                item.pszText = const_cast<char*>(static_cast<const char*>(text));
                // The row carries a bare pointer to its record and does not own it, so the record
                // must outlive the row.
                item.lParam = reinterpret_cast<LPARAM>(pRow);
                if (HasStyle(0x0001)) {
                    item.mask |= LVIF_IMAGE;
                    item.iImage = 0;
                }
                if (HasStyle(0x0002)) {
                    item.mask |= LVIF_STATE;
                    // State images are counted from 1, with 0 for none, so this picks the second
                    // image of the state list.
                    item.state = INDEXTOSTATEIMAGEMASK(2);
                    item.stateMask = LVIS_STATEIMAGEMASK;
                }
                ::SendMessageA(hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            } else {
                LVITEMA item = {};
                item.iSubItem = c;
                item.pszText = const_cast<char*>(static_cast<const char*>(text));
                ::SendMessageA(hWnd, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
            }
        }
    }
    FitColumns(hWnd, nColumns);
}
