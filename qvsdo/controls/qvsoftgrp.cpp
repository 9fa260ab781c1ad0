/*
 * Lets several windows of a dialog act as one control: the members are named by the body of the
 * group's statement and addressed by their position there, so that order is part of each group's
 * contract. A radio group stores the index of the checked button, an up-down group a number held
 * within a range. The application chooser ties a list to name, id and volume boxes: Fill loads the
 * list and shows the present choice, selecting a row copies its record into the boxes, and
 * Transfer builds the chosen record from the boxes, not from the list. The rows hold bare pointers
 * to the session's records.
 */
#include "controls/qvsoftgrp.h"

#include <commctrl.h>

#include <cstdlib>

#include "controls/qvlstsrv.h"
#include "controls/qvsoftshared.h"
#include "notifier/qvnotify.h"
#include "notifier/qvsoftifc.h"
#include "qvcheck.h"
#include "qvservice.h"
#include "reader/qvsdonew.h"
#include "reader/qvstmt.h"
#include "reader/sdtokens.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"

namespace {

// Fields of the application records the chooser shows.
const WORD kFieldName = 25256;
const WORD kFieldAppId = 25255;
const WORD kFieldVolume = 25281;
const WORD kFieldLocker = 25259;
const WORD kFieldDescr = 25257;
// A field of the dialog's own record, not of an application: the record set with the chosen
// application, which Fill shows and Transfer writes.
const WORD kFieldAppList = 25350;
// Belongs to the records of the volume list and supplies the texts of the volume box.
const WORD kFieldVolumeId = 25400;
// The record definition for the application record that Transfer creates when nothing has been
// chosen before.
const WORD kAppRecDef = 22004;
// The list source of the volumes; the applications come from the source that ListCode returns.
const WORD kVolumeList = 2316;

// The chooser's columns: field, width, alignment.
const struct {
    // The field id does three jobs: string id of the column header, field shown in the cells and
    // key for sorting. The position in the table is the subitem index, and the name has to stay
    // first because FillList stores it as the text of the row itself.
    WORD wField;
    int nWidth;
    int nFormat;
} kColumns[] = {
    {kFieldName, 160, LVCFMT_LEFT},  {kFieldAppId, 44, LVCFMT_RIGHT}, {kFieldVolume, 70, LVCFMT_RIGHT},
    {kFieldLocker, 75, LVCFMT_LEFT}, {kFieldDescr, 200, LVCFMT_LEFT},
};
const int kNbColumns = sizeof kColumns / sizeof kColumns[0];

// Finds the record through the row's lParam and not through its index, since sorting moves the
// rows while the session's list keeps its order. Null when there is no such row.
QvSoftRec* ItemRecord(HWND hList, int nItem)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    if (!::SendMessageA(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<QvSoftRec*>(item.lParam);
}

}  // namespace

// ----------------------------------------------------------- QvSoftGroupCtrl

int QvSoftGroupCtrl::GetSubCtrlCount() const
{
    // The cast is unchecked: a group must be made with a multi-line statement, whose body has one
    // entry per member.
    return static_cast<QvMultiLineStatement*>(m_pStatement)->GetNbStatements(QV_LIST_BODY);
}

WORD QvSoftGroupCtrl::GetSubCtrlID(int nIndex) const
{
    QV_CHECK(nIndex>=0&&nIndex<GetSubCtrlCount());
    return static_cast<QvMultiLineStatement*>(m_pStatement)->GetStatement(QV_LIST_BODY, nIndex)->GetParam(0);
}

HWND QvSoftGroupCtrl::GetSubCtrlHWND(int nIndex) const
{
    return m_pSoftDlg->GetCtrlHWND(GetSubCtrlID(nIndex));
}

// Takes only the cancelled combo box selection for the group itself; with 2 the member decides
// about any other code.
int QvSoftGroupCtrl::Accept(WORD, UINT nCode, NMHDR*)
{
    return nCode == CBN_SELENDCANCEL ? 1 : 2;
}

// Enabling and disabling are passed on to each member window; other reactions have no effect on a
// group.
void QvSoftGroupCtrl::React(QvSoftIntrfc&, QvStatement& rReaction)
{
    const WORD wKind = rReaction.GetParam(1);
    if (wKind != SD_REACT_ENABLE && wKind != SD_REACT_DISABLE)
        return;
    for (int i = 0; i < GetSubCtrlCount(); ++i)
        ::EnableWindow(GetSubCtrlHWND(i), wKind == SD_REACT_ENABLE);
}

int QvSoftGroupCtrl::Validate(int)
{
    return 1;
}

void QvSoftGroupCtrl::Transfer(int)
{
    // A plain group only enables and disables its members.
    QV_CHECK(0);
}

// ---------------------------------------------------------- QvSoftGroupRadio

void QvSoftGroupRadio::Fill()
{
    // Exactly one button may carry WS_GROUP. A second one would split the buttons into two sets
    // for Windows, and two of them could be checked at once, while the field has room for one
    // index.
    int nGroups = 0;
    for (int i = 0; i < GetSubCtrlCount(); ++i) {
        HWND hButton = GetSubCtrlHWND(i);
        QV_CHECK((::GetWindowLongPtrA(hButton,GWL_STYLE)&BS_TYPEMASK)==BS_AUTORADIOBUTTON);
        if (QvSoftIntrfc::WinCtrlHasStyle(hButton, WS_GROUP))
            ++nGroups;
    }
    QV_CHECK(nGroups==1);
}

// The field holds the position of the checked button in the group's body, counted from 0, so
// reordering the statements changes the meaning of stored values.
void QvSoftGroupRadio::Transfer(int nDirection)
{
    QvFieldValue value(GetFieldID(), m_pSoftDlg->GetRecord());
    const int nCount = GetSubCtrlCount();
    if (nDirection == QvSoftIntrfc::FieldToCtrl) {
        const int nIndex = value.AsInt16();
        // A stored value outside the buttons checks none and stays as it is
        // until the user picks one.
        if (nIndex < 0 || nIndex >= nCount)
            return;
        ::SendMessageA(GetSubCtrlHWND(nIndex), BM_SETCHECK, BST_CHECKED, 0);
        // The button's reactions run as if it had been clicked.
        PostSoftNotification(m_pSoftDlg, GetSubCtrlID(nIndex), SDN_CLICKED);
        return;
    }
    // nCount stands for "none checked", and the loop ends at the first checked button. With three
    // buttons and none checked, a stored 1 becomes 3, while a stored 7 or -1 stays as it is.
    int nChecked = nCount;
    for (int i = 0; i < nCount && nChecked == nCount; ++i)
        if (::SendMessageA(GetSubCtrlHWND(i), BM_GETCHECK, 0, 0) == BST_CHECKED)
            nChecked = i;
    // With none checked, a stored value outside the buttons is kept.
    const int nStored = value.AsInt16();
    if (nChecked == nCount && (nStored < 0 || nStored >= nCount))
        return;
    value.AssignInt16(static_cast<short>(nChecked));
}

// ----------------------------------------------------- QvSoftGroupEditUpDown

void QvSoftGroupEditUpDown::Fill()
{
    // Member 0 is the up-down control and member 1 its edit. The edit must also come directly
    // before it in window order, because an automatic buddy is the previous window.
    HWND hUpDown = GetSubCtrlHWND(0);
    QV_CHECK(QvSoftIntrfc::WinCtrlHasStyle(hUpDown,UDS_SETBUDDYINT|UDS_AUTOBUDDY));
    HWND hBuddy = ::GetWindow(hUpDown, GW_HWNDPREV);
    QV_CHECK(hBuddy!=nullptr&&CompareClassName(hBuddy,"edit")==0);
    QV_CHECK(hBuddy==GetSubCtrlHWND(1));
    // The statement keeps its parameters as unsigned words; the cast brings back the sign, so
    // 65531 is read as -5.
    const int nLower = static_cast<short>(m_pStatement->GetOptParam(0));
    const int nUpper = static_cast<short>(m_pStatement->GetOptParam(1));
    // Keeps both limits and their distance within what the 16-bit range of an up-down control
    // allows. UDM_SETRANGE takes the upper limit in the low word: a range of 1 to 10 is sent as
    // MAKELONG(10, 1).
    QV_CHECK(nLower>=-32767&&nUpper>=-32767&&nLower<=nUpper&&nUpper-nLower<32767);
    ::SendMessageA(hUpDown, UDM_SETRANGE, 0, MAKELONG(static_cast<short>(nUpper), static_cast<short>(nLower)));
}

void QvSoftGroupEditUpDown::Transfer(int nDirection)
{
    HWND hUpDown = GetSubCtrlHWND(0);
    QvFieldValue value(GetFieldID(), m_pSoftDlg->GetRecord());
    if (nDirection == QvSoftIntrfc::FieldToCtrl) {
        // The range is read back from the control, with the upper limit in the low word as Fill
        // set it.
        const DWORD dwRange = static_cast<DWORD>(::SendMessageA(hUpDown, UDM_GETRANGE, 0, 0));
        const long nUpper = static_cast<short>(LOWORD(dwRange));
        const long nLower = static_cast<short>(HIWORD(dwRange));
        // Compared as signed numbers: a negative value is below the range.
        long nValue = value.AsInt32();
        // A value outside the range is corrected in the record as well as on the screen, so that
        // both agree: with a range of 1 to 10, a stored -5 becomes 1 and a stored 40 becomes 10.
        if (nValue < nLower) {
            nValue = nLower;
            value.AssignInt32(nValue);
        } else if (nValue > nUpper) {
            nValue = nUpper;
            value.AssignInt32(nValue);
        }
        ::SendMessageA(hUpDown, UDM_SETPOS, 0, MAKELONG(static_cast<short>(nValue), 0));
        // Posted in the name of the edit, the member whose text has changed.
        PostSoftNotification(m_pSoftDlg, GetSubCtrlID(1), SDN_CHANGED);
        return;
    }
    // The number is taken from the edit's text and not from the control's position, so it is what
    // the user sees.
    HWND hBuddy = reinterpret_cast<HWND>(::SendMessageA(hUpDown, UDM_GETBUDDY, 0, 0));
    QV_CHECK(hBuddy!=nullptr);
    // A text that is no number is stored as 0.
    value.AssignInt32(std::atol(SoftWindowText(hBuddy)));
}

// -------------------------------------------------- QvSoftGroupApplFileCombo

WORD QvSoftGroupApplFileCombo::ListCode() const
{
    // Refreshing, pumping and filling all go by this code, which keeps them on the same list.
    return m_pStatement->GetOptParam(0);
}

// Passes on only the messages that BeforeNotification and AfterNotification act on. Cases that
// leave the switch by break go to the group's version, which hands them to the member.
int QvSoftGroupApplFileCombo::Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader)
{
    if (wCtrlId == GetSubCtrlID(List)) {
        if (nCode == SDN_RAW)
            return 1;
        if (nCode != WM_NOTIFY || pHeader == nullptr)
            return QvSoftGroupCtrl::Accept(wCtrlId, nCode, pHeader);
        switch (pHeader->code) {
        case LVN_GETDISPINFOA:
        case LVN_COLUMNCLICK:
            return 1;
        case LVN_ITEMCHANGED: {
            auto* pView = reinterpret_cast<NMLISTVIEW*>(pHeader);
            if ((pView->uChanged & LVIF_STATE) == 0)
                break;
            // Only selection and focus count in the old state; other state bits would upset the
            // comparisons below.
            const UINT nOld = pView->uOldState & (LVIS_SELECTED | LVIS_FOCUSED);
            const UINT nNew = pView->uNewState;
            // The row was not selected before and is now. A click on an untouched row goes from 0
            // to selected and focused and is reported here.
            if ((nNew & LVIS_SELECTED) != 0 && (nOld == 0 || nOld == LVIS_FOCUSED))
                return 1;
            if ((nNew & LVIS_FOCUSED) != 0 && (nOld & LVIS_FOCUSED) == 0)
                return 1;
            // A row that loses its selection but still has the focus is not reported; without the
            // focus the decision is left to the member.
            if ((nOld & LVIS_SELECTED) != 0 && (nNew & LVIS_SELECTED) == 0)
                return ListView_GetNextItem(pHeader->hwndFrom, -1, LVNI_FOCUSED) == pView->iItem ? 0 : 2;
            break;
        }
        case NM_DBLCLK:
            // A double click confirms the dialog, so it counts only where a choice can be stored
            // (style 0x0001 or 0x0002) and exactly one row is selected.
            return (HasStyle(0x0001) || HasStyle(0x0002)) && ListView_GetSelectedCount(pHeader->hwndFrom) == 1 ? 1
                                                                                                             : 0;
        }
        return QvSoftGroupCtrl::Accept(wCtrlId, nCode, pHeader);
    }
    if (wCtrlId == GetSubCtrlID(FileName) || wCtrlId == GetSubCtrlID(AppId))
        return nCode == EN_SETFOCUS || nCode == EN_KILLFOCUS ? 1 : 0;
    return QvSoftGroupCtrl::Accept(wCtrlId, nCode, pHeader);
}

void QvSoftGroupApplFileCombo::Fill()
{
    // Runs once; a second pass would insert the columns again.
    if (m_bFilled)
        return;
    m_bFilled = TRUE;
    HWND hList = Member(List);
    LONG_PTR nStyle = ::GetWindowLongPtrA(hList, GWL_STYLE);
    QV_CHECK((nStyle&LVS_TYPEMASK)==LVS_REPORT);
    // Keeps the selection visible while the focus is in one of the boxes.
    nStyle |= LVS_SHOWSELALWAYS;
    if (HasStyle(0x0002))
        nStyle &= ~static_cast<LONG_PTR>(LVS_SINGLESEL);
    else
        nStyle |= LVS_SINGLESEL;
    ::SetWindowLongPtrA(hList, GWL_STYLE, nStyle);
    ::SetWindowLongPtrA(hList, GWL_EXSTYLE,
                        ::GetWindowLongPtrA(hList, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_NOPARENTNOTIFY));

    // Style 0x0002 allows several rows, for which a single id or volume makes no sense, so only
    // the name stays. With neither style the name goes too and the list is for viewing only. Style
    // 0x0001 alone leaves all three pairs as they are.
    if (HasStyle(0x0002) || !HasStyle(0x0001)) {
        m_bShowId = FALSE;
        m_bShowVolume = FALSE;
        if (!HasStyle(0x0002))
            m_bShowName = FALSE;
    }
    const struct {
        BOOL bShown;
        int nField, nLabel;
    } pairs[] = {
        {m_bShowName, FileName, FileNameLabel}, {m_bShowId, AppId, AppIdLabel}, {m_bShowVolume, Volume, VolumeLabel}};
    for (const auto& p : pairs) {
        if (p.bShown)
            continue;
        ::ShowWindow(Member(p.nField), SW_HIDE);
        ::ShowWindow(Member(p.nLabel), SW_HIDE);
    }

    if (HasStyle(0x0004)) {
        HIMAGELIST hImages =
            ImageList_LoadImageA(QvSoftObj::GetInstance(), MAKEINTRESOURCEA(m_pStatement->GetOptParamByStyle(0x0004)),
                                 16, 0, RGB(255, 0, 255), IMAGE_BITMAP, LR_DEFAULTCOLOR);
        ListView_SetImageList(hList, hImages, LVSIL_SMALL);
    }
    for (int c = 0; c < kNbColumns; ++c) {
        CString header;
        header.LoadString(kColumns[c].wField);
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = kColumns[c].nFormat;
        column.cx = kColumns[c].nWidth;
        column.pszText = const_cast<char*>(static_cast<const char*>(header));
        column.iSubItem = c;
        ::SendMessageA(hList, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }

    // The volumes first: filling the box selects its first entry, which
    // would hide the chosen application's volume.
    FillVolumes();
    // The present choice is shown from the dialog's record, whether or not the application appears
    // in the list; at most one is expected.
    QvRecArray& rChosen = QvFieldValue(kFieldAppList, m_pSoftDlg->GetRecord()).AsRecArray();
    if (rChosen.GetSize() > 0) {
        QV_CHECK(rChosen.GetSize()==1);
        ShowRecord(rChosen.PeekAt(0));
    }
    const WORD wCode = ListCode();
    // The refetch comes before FillList, because rows keep pointers to the records of the list
    // they were built from.
    if (wCode != 2314) {
        QvServices::Get<QvListServices>().RefreshListData(wCode);
    }
    FillList(0);
}

// Rebuilds the rows from nFrom to the end and leaves those before it alone; 0 rebuilds everything.
// Deletion runs backwards so that the remaining indexes stay valid.
void QvSoftGroupApplFileCombo::FillList(int nFrom)
{
    HWND hList = Member(List);
    // Items from the index on are the list's again: none is shown twice.
    for (int n = ListView_GetItemCount(hList) - 1; n >= nFrom; --n)
        ListView_DeleteItem(hList, n);
    // Fetched before redrawing is switched off, so that the early return cannot leave the list
    // frozen.
    QvRecArray* pList = SoftListOf(ListCode());
    if (pList == nullptr)
        return;
    ::SendMessageA(hList, WM_SETREDRAW, FALSE, 0);
    for (int i = nFrom < 0 ? 0 : nFrom; i < pList->GetSize(); ++i) {
        QvSoftRec* pRecord = pList->PeekAt(i);
        CString name = QvFieldValue(kFieldName, pRecord).AsText();
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<char*>(static_cast<const char*>(name));
        item.lParam = reinterpret_cast<LPARAM>(pRecord);
        if (HasStyle(0x0001)) {
            item.mask |= LVIF_IMAGE;
            item.iImage = 0;
        }
        const int nItem = static_cast<int>(::SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        // The other columns store no text: the list asks for it with LVN_GETDISPINFO when a cell
        // is drawn, and BeforeNotification answers from the record.
        for (int c = 1; c < kNbColumns; ++c)
            ListView_SetItemText(hList, nItem, c, LPSTR_TEXTCALLBACKA);
    }
    ::SendMessageA(hList, WM_SETREDRAW, TRUE, 0);
}

void QvSoftGroupApplFileCombo::FillVolumes()
{
    HWND hVolume = Member(Volume);
    ::SendMessageA(hVolume, CB_RESETCONTENT, 0, 0);
    QvRecArray* pList = SoftListOf(kVolumeList);
    for (int i = 0; pList != nullptr && i < pList->GetSize(); ++i)
        ::SendMessageA(hVolume, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(
                           static_cast<const char*>(QvFieldValue(kFieldVolumeId, pList->PeekAt(i)).AsText())));
    FitDroppedWidthToItems(hVolume);
    ::SendMessageA(hVolume, CB_SETCURSEL, 0, 0);
}

// Copies one record into the boxes, for the present choice in Fill and for a newly selected row.
// The id and volume boxes are touched only while they are shown.
void QvSoftGroupApplFileCombo::ShowRecord(QvSoftRec* pRecord)
{
    QV_CHECK(pRecord!=nullptr);
    ::SetWindowTextA(Member(FileName), QvFieldValue(kFieldName, pRecord).AsText());
    // An application chosen by name only carries -1: nothing to show.
    if (m_bShowId) {
        CString id = QvFieldValue(kFieldAppId, pRecord).AsText();
        ::SetWindowTextA(Member(AppId), id.Compare("-1") == 0 ? "" : static_cast<const char*>(id));
    }
    if (m_bShowVolume) {
        CString volume = QvFieldValue(kFieldVolume, pRecord).AsText();
        HWND hVolume = Member(Volume);
        // The exact search keeps volume 1 from matching 10. A volume of -1 and one missing from
        // the box both give CB_ERR, which is -1 and clears the selection.
        const LRESULT nFound = volume.Compare("-1") == 0
                                   ? CB_ERR
                                   : ::SendMessageA(hVolume, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(static_cast<const char*>(volume)));
        ::SendMessageA(hVolume, CB_SETCURSEL, static_cast<WPARAM>(nFound), 0);
    }
}

// Only stores, as Fill and the selection do the showing. Without style 0x0001 or 0x0002 there is
// nothing to choose, and the record stays untouched.
void QvSoftGroupApplFileCombo::Transfer(int nDirection)
{
    if (nDirection == QvSoftIntrfc::FieldToCtrl || (!HasStyle(0x0001) && !HasStyle(0x0002)))
        return;
    CString name = SoftWindowText(Member(FileName));
    QvFieldValue chosen(kFieldAppList, m_pSoftDlg->GetRecord());
    QvRecArray work(&chosen.AsRecArray());
    // The first record is the one filled in below, so an empty choice gets one first.
    if (work.GetSize() == 0)
        work.Add(QvSoftRec::CreateRecord(kAppRecDef, FALSE));
    QvSoftRec* pFirst = work.GetAt(0);
    QvFieldValue(kFieldName, pFirst).AssignText(name);
    // With style 0x0002 the application is known by name only; -1 marks id and volume as not
    // given, and ShowRecord leaves those boxes empty. The name may then be the quoted list of
    // several selected names.
    if (HasStyle(0x0002)) {
        QvFieldValue(kFieldAppId, pFirst).AssignInt32(-1);
        QvFieldValue(kFieldVolume, pFirst).AssignInt32(-1);
    } else {
        const HWND hDlg = m_pSoftDlg->GetDialogHWND();
        // TRUE reads the text as a signed number; an empty or non-numeric box gives 0.
        QvFieldValue(kFieldAppId, pFirst)
            .AssignInt32(static_cast<int>(::GetDlgItemInt(hDlg, GetSubCtrlID(AppId), nullptr, TRUE)));
        QvFieldValue(kFieldVolume, pFirst)
            .AssignInt32(static_cast<int>(::GetDlgItemInt(hDlg, GetSubCtrlID(Volume), nullptr, TRUE)));
    }
    chosen.AssignRecArray(work);
}

// Keeps list and boxes in step: the focus in a text box clears a selection, and a selection fills
// the boxes. It also supplies cell texts, sorts, confirms on a double click and fetches further
// data.
void QvSoftGroupApplFileCombo::BeforeNotification(QvNotification& rNotification)
{
    HWND hList = Member(List);
    const WORD wSource = rNotification.GetCtrlID();
    if (wSource == GetSubCtrlID(FileName) || wSource == GetSubCtrlID(AppId)) {
        // A typed name is not mixed up with a selection.
        if (rNotification.GetCode() == SDN_SETFOCUS) {
            const int nItem = ListView_GetNextItem(hList, -1, LVNI_SELECTED);
            if (nItem >= 0)
                ListView_SetItemState(hList, nItem, 0, 0x0F);
        }
        return;
    }
    // Notifications of the other members need nothing of the group.
    if (wSource != GetSubCtrlID(List))
        return;
    switch (rNotification.GetCode()) {
    case SDN_ITEMCHANGED: {
        // With no row selected the boxes keep their contents, so a name survives when the
        // selection is cleared because the user moved to its box.
        const UINT nSelected = ListView_GetSelectedCount(hList);
        if (nSelected == 1) {
            if (QvSoftRec* pRecord = ItemRecord(hList, ListView_GetNextItem(hList, -1, LVNI_SELECTED)))
                ShowRecord(pRecord);
        } else if (nSelected > 1) {
            // Several names are joined in quotes with a blank after each, as in "A" "B" , and the
            // id and volume boxes are emptied because they can describe only one application.
            CString names;
            for (int n = ListView_GetNextItem(hList, -1, LVNI_SELECTED); n >= 0;
                 n = ListView_GetNextItem(hList, n, LVNI_SELECTED)) {
                if (QvSoftRec* pRecord = ItemRecord(hList, n)) {
                    names += "\"";
                    names += QvFieldValue(kFieldName, pRecord).AsText();
                    names += "\" ";
                }
            }
            ::SetWindowTextA(Member(FileName), names);
            if (m_bShowId)
                ::SetWindowTextA(Member(AppId), "");
            if (m_bShowVolume)
                ::SendMessageA(Member(Volume), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        }
        break;
    }
    case SDN_GETDISPINFO: {
        auto* pInfo = static_cast<NMLVDISPINFOA*>(rNotification.GetPayload());
        QV_CHECK(pInfo!=nullptr);
        // The column number indexes kColumns below, so a value outside the table is left
        // unanswered.
        if ((pInfo->item.mask & LVIF_TEXT) == 0 || pInfo->item.iSubItem < 0 || pInfo->item.iSubItem >= kNbColumns)
            break;
        QvSoftRec* pRecord = ItemRecord(hList, pInfo->item.iItem);
        if (pRecord == nullptr)
            break;
        // The text is kept in a member because the list receives only a pointer to it and reads it
        // after this method has returned; a local string would be gone by then.
        m_Display = QvFieldValue(kColumns[pInfo->item.iSubItem].wField, pRecord).AsText();
        pInfo->item.pszText = const_cast<char*>(static_cast<const char*>(m_Display));
        pInfo->item.cchTextMax = m_Display.GetLength();
        break;
    }
    case SDN_COLUMNCLICK: {
        auto* pView = static_cast<NMLISTVIEW*>(rNotification.GetPayload());
        QV_CHECK(pView!=nullptr&&pView->iSubItem>=0&&pView->iSubItem<kNbColumns);
        const WORD wColumn = static_cast<WORD>(pView->iSubItem);
        // A first click on a column sorts upwards (1), a further click on the same column turns
        // the order round, and changing to another column starts upwards again.
        m_wSortOrder = (wColumn == m_wSortField && m_wSortOrder == 1) ? 0 : 1;
        m_wSortField = wColumn;
        ListView_SortItems(hList, CompareItems, MAKELPARAM(kColumns[wColumn].wField, m_wSortOrder));
        break;
    }
    case SDN_DBLCLK:
        ::PostMessageA(m_pSoftDlg->GetDialogHWND(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        break;
    case SDN_RAW: {
        QvServices::Get<QvListServices>().PumpListData(ListCode(), rNotification.GetPayload());
        break;
    }
    }
}

void QvSoftGroupApplFileCombo::AfterNotification(QvNotification& rNotification)
{
    // The second half of the work on raw notifications: BeforeNotification pumps the data into the
    // session's list, and here the rows are rebuilt from it.
    if (rNotification.GetCtrlID() == GetSubCtrlID(List) && rNotification.GetCode() == SDN_RAW)
        FillList(static_cast<int>(reinterpret_cast<INT_PTR>(rNotification.GetPayload())));
}

// The sort word holds the field id in its low word and the order in its high word; the two
// parameters are the record pointers that FillList stored in the rows.
int CALLBACK QvSoftGroupApplFileCombo::CompareItems(LPARAM lRecord1, LPARAM lRecord2, LPARAM lSortWord)
{
    auto* p1 = reinterpret_cast<QvSoftRec*>(lRecord1);
    auto* p2 = reinterpret_cast<QvSoftRec*>(lRecord2);
    const WORD wField = LOWORD(lSortWord);
    int nResult;
    // Ids are compared as numbers, since as text 10 would come before 9. The other fields are
    // compared as text.
    if (wField == kFieldAppId) {
        const long n1 = QvFieldValue(wField, p1).AsInt32();
        const long n2 = QvFieldValue(wField, p2).AsInt32();
        nResult = n1 < n2 ? -1 : (n1 > n2 ? 1 : 0);
    } else {
        nResult = ::lstrcmpA(QvFieldValue(wField, p1).AsText(), QvFieldValue(wField, p2).AsText());
        nResult = nResult < 0 ? -1 : (nResult > 0 ? 1 : 0);
    }
    // Order 1 sorts upwards; any other value reverses the result, and equal records stay equal
    // either way.
    return HIWORD(lSortWord) == 1 ? nResult : -nResult;
}
