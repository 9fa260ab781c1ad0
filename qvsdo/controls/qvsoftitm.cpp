// The voice and fax item group controls: the picker of a block parameter
// and the editor of the item dialogs. Item changes made through them reach
// the application at once: the dialog's Cancel does not undo them.
#include "controls/qvsoftgrp.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls/qvitmsrv.h"
#include "controls/qvlstsrv.h"
#include "controls/qvsoftshared.h"
#include "notifier/qvnotify.h"
#include "notifier/qvsoftifc.h"
#include "qvcheck.h"
#include "qvflthnd.h"
#include "qvservice.h"
#include "reader/qvsdoid.h"
#include "reader/qvsdonew.h"
#include "reader/qvstmt.h"
#include "reader/sdtokens.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"

namespace {

const UINT kSoftDialogCause = 0x40000;

// The fields, list source and dialogs of one medium.
struct Medium {
    // kVoice and kFax fill these members by position, so a member added or moved here must be
    // added or moved in both tables too. wList is a field of the application's record, while
    // wListCode is the code the picker passes to SoftListOf.
    WORD wList, wName, wId, wInUse, wListCode;
    // Each dialog is followed by its help ID: one to add an item, one opened on an item just
    // added, one to edit an existing item.
    WORD wAddDlg, wAddHelp, wContentDlg, wContentHelp, wEditDlg, wEditHelp;
    // nNameTaken is what the picker reports when adding; the editor passes its own message to
    // AddNewItem instead.
    UINT nIdTaken, nNameTaken, nLeftNew;
    const char* lpszNewEntry;
};
const Medium kVoice = {25251, 25300, 25301, 25303, 2302, 14502, 11050, 14503, 11055, 14504, 11060,
                       IDS_SDO_VOICEIDTAKEN, IDS_SDO_VOICENAMETAKEN, IDS_SDO_VOICELEFTNEW, "<new voice item>"};
const Medium kFax = {25252, 25320, 25321, 25324, 2303, 14506, 11070, 14507, 11075, 14508, 11080,
                     IDS_SDO_FAXIDTAKEN, IDS_SDO_FAXNAMETAKEN, IDS_SDO_FAXLEFTNEW, "<new fax item>"};

QvItemServices& App()
{
    return QvServices::Get<QvItemServices>();
}

// Answers what the user chose. The defaults give a plain message with an OK button; the delete
// question passes its own buttons and compares the answer with QV_ANS_YES.
int Tell(UINT nId, int nButtons = QV_BTN_OK, int nDefault = QV_ANS_OK, int nSeverity = QV_SEV_EXCLAMATION)
{
    QvFaultHandlerObj* pHandler = GetFaultHandler();
    QV_CHECK(pHandler!=nullptr);
    QvArgList msg(nId, "", "");
    return pHandler->ReportFault(kSoftDialogCause, nSeverity, nButtons, nDefault, &msg, nullptr, 0, __FILE__, __LINE__);
}

// A message naming one item.
void TellAbout(UINT nId, const char* lpszName)
{
    QvFaultHandlerObj* pHandler = GetFaultHandler();
    QV_CHECK(pHandler!=nullptr);
    QvArgList msg(nId, lpszName);
    pHandler->ReportFault(kSoftDialogCause, QV_SEV_EXCLAMATION, QV_BTN_OK, QV_ANS_OK, &msg, nullptr, 0, __FILE__,
                          __LINE__);
}

int IsRecordFree(BOOL bVoice, QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree)
{
    // Both flags start as FALSE, so a name or an ID counts as taken unless the service says
    // otherwise.
    rNameFree = rIdFree = FALSE;
    return bVoice ? App().IsVoiceItemRecordFree(pItem, rNameFree, rIdFree)
                  : App().IsFaxItemRecordFree(pItem, rNameFree, rIdFree);
}

BOOL IsNameFree(BOOL bVoice, const char* lpszName, int nId)
{
    // The service checks a name and an ID together; the ID's answer is dropped here because an
    // edited item keeps its own ID.
    BOOL bNameFree = FALSE, bIdFree = FALSE;
    if (bVoice)
        App().IsVoiceItemFree(lpszName, nId, bNameFree, bIdFree);
    else
        App().IsFaxItemFree(lpszName, nId, bNameFree, bIdFree);
    return bNameFree;
}

// Position of the first record with the ID, or -1. Positions shift when records are removed and
// records are replaced on apply, so callers look an item up again by ID instead of keeping an
// index or a pointer.
int IndexById(QvRecArray& rArray, WORD wIdField, int nId)
{
    for (int i = 0; i < rArray.GetSize(); ++i)
        if (QvFieldValue(wIdField, rArray.PeekAt(i)).AsInt32() == nId)
            return i;
    return -1;
}

// What the user typed into an item's dialog, kept for the dialog to show
// again.
std::unique_ptr<QvSoftRec> Typed(QvSoftRec& rItem)
{
    std::unique_ptr<QvSoftRec> pTyped = QvSoftRec::CreateRecord(rItem.GetID(), FALSE);
    pTyped->Assign(rItem);
    return pTyped;
}

// The add loop of the picker and the editor: a new item with the lowest
// free ID is edited until its name and ID are free or the user cancels,
// then the application gets it at once. A commit the application refuses
// (it has said why) shows the dialog again with what was typed. Answers the
// new item's ID, 0 when none was added.
int AddNewItem(const Medium& m, BOOL bVoice, UINT nNameTaken, QvSoftRec* pActive, const std::function<void()>& onAdded)
{
    std::unique_ptr<QvSoftRec> pTyped;
    // Each pass of the outer loop is one attempt to commit; the inner loop repeats the dialog
    // until the name and the ID are both free. Leaving by return 0 happens before AssignRecArray,
    // so a cancelled item is not handed to the application.
    for (;;) {
        QvSoftRec* pNew = bVoice ? App().CreateVoiceItemRecord() : App().CreateFaxItemRecord();
        if (pNew == nullptr)
            return 0;
        // Only after a refused commit: the fresh record takes over what was typed in the pass
        // before.
        if (pTyped != nullptr)
            pNew->Assign(*pTyped);
        CString name;
        int nId = 0;
        {
            // The field value and the working array live only in this block and are gone before
            // the application applies the change.
            QvFieldValue items(m.wList, pActive);
            QvRecArray work(&items.AsRecArray());
            const int nIndex = work.Add(pNew);
            for (;;) {
                if (pNew->EditInDialog(m.wAddDlg, m.wAddHelp) != IDOK) {
                    work.RemoveAt(nIndex);
                    return 0;
                }
                BOOL bNameFree = FALSE, bIdFree = FALSE;
                IsRecordFree(bVoice, pNew, bNameFree, bIdFree);
                if (bNameFree && bIdFree)
                    break;
                // The dialog opens again with what the user typed.
                Tell(bNameFree ? m.nIdTaken : nNameTaken);
            }
            // Name, ID and typed content are taken out now, because pNew cannot be relied on once
            // the application has applied the list.
            name = QvFieldValue(m.wName, pNew).AsText();
            nId = QvFieldValue(m.wId, pNew).AsInt16();
            pTyped = Typed(*pNew);
            items.AssignRecArray(work);
        }
        // Applying makes the item; the list's records are new ones.
        pActive->VerifyAndApply();
        // The editor refills its list here, before the next dialog opens: its rows hold pointers
        // to records that applying has just replaced. This also runs after a refused commit, since
        // the check comes later.
        if (onAdded)
            onAdded();
        BOOL bNameFree = FALSE, bIdFree = FALSE;
        if (bVoice)
            App().IsVoiceItemFree(name, nId, bNameFree, bIdFree);
        else
            App().IsFaxItemFree(name, nId, bNameFree, bIdFree);
        // The commit is judged by its effect: if the name and the ID are both still free, the
        // application did not take the item and the loop starts over. If either is now taken, the
        // item counts as added.
        if (bNameFree && bIdFree)
            continue;
        QvRecArray& rItems = QvFieldValue(m.wList, pActive).AsRecArray();
        const int nAdded = IndexById(rItems, m.wId, nId);
        // The item already exists at this point, so the result of the content dialog is not looked
        // at, and a missing record merely skips the dialog.
        if (nAdded >= 0)
            rItems.PeekAt(nAdded)->EditInDialog(m.wContentDlg, m.wContentHelp);
        return nId;
    }
}

// The edit loop: the item with the ID is edited until its name is its own
// or free, or the user cancels; then the application gets the change. A
// change the application refuses (it has said why) shows the dialog again
// with what was typed.
void EditItemById(const Medium& m, BOOL bVoice, QvSoftRec* pActive, int nId)
{
    std::unique_ptr<QvSoftRec> pTyped;
    for (;;) {
        CString newName;
        {
            QvFieldValue items(m.wList, pActive);
            QvRecArray work(&items.AsRecArray());
            // Looked up on every pass, because applying replaces the records. An item that has
            // gone ends the edit quietly.
            const int nIndex = IndexById(work, m.wId, nId);
            if (nIndex < 0)
                return;
            QvSoftRec* pItem = work.GetAt(nIndex);
            // Read before the typed content is put back, so that it is the name the application
            // holds. After a refused rename from A to B it is still A, and B is checked again as a
            // new name.
            const CString name = QvFieldValue(m.wName, pItem).AsText();
            if (pTyped != nullptr)
                pItem->Assign(*pTyped);
            for (;;) {
                if (pItem->EditInDialog(m.wEditDlg, m.wEditHelp) != IDOK)
                    return;
                newName = QvFieldValue(m.wName, pItem).AsText();
                // The item's own name is compared first, since the service would report it as
                // taken by the item itself.
                if (newName.Compare(name) == 0 || IsNameFree(bVoice, newName, nId))
                    break;
                Tell(bVoice ? IDS_SDO_VOICENAMETAKEN : IDS_SDO_FAXNAMETAKEN);
            }
            pTyped = Typed(*pItem);
            items.AssignRecArray(work);
        }
        pActive->VerifyAndApply();
        QvRecArray& rItems = QvFieldValue(m.wList, pActive).AsRecArray();
        const int nIndex = IndexById(rItems, m.wId, nId);
        // The change went through if the application now holds the new name. An edit that kept the
        // name therefore ends after one pass; only a name that did not arrive opens the dialog
        // again.
        if (nIndex < 0 || QvFieldValue(m.wName, rItems.PeekAt(nIndex)).AsText().Compare(newName) == 0)
            return;
    }
}

}  // namespace

// ------------------------------------------------- QvSoftGroupVoiceFaxPicker

int QvSoftGroupVoiceFaxPicker::Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader)
{
    // The base class would leave this code to the member by answering 2; the group takes it
    // because a new selection changes its field, its ID display and its button.
    if (wCtrlId == GetSubCtrlID(Combo) && nCode == CBN_SELCHANGE)
        return 1;
    return QvSoftGroupCtrl::Accept(wCtrlId, nCode, pHeader);
}

void QvSoftGroupVoiceFaxPicker::CheckStyles()
{
    // A picker serves exactly one medium, since IsVoice alone chooses between the two tables.
    QV_CHECK(HasStyle(0x0001)!=HasStyle(0x0002));
    QV_CHECK(IsVoice()||!HasStyle(0x0008));
    QV_CHECK(QvSoftIntrfc::WinCtrlHasStyle(GetSubCtrlHWND(Combo),CBS_DROPDOWNLIST));
    // A sorting combo box would mix the special entries with the items, but EntryAt and Transfer
    // rely on the special ones coming first.
    QV_CHECK(!QvSoftIntrfc::WinCtrlHasStyle(GetSubCtrlHWND(Combo),CBS_SORT));
}

void QvSoftGroupVoiceFaxPicker::Fill()
{
    CheckStyles();
    // Later calls leave the entries and the selection alone; Refresh is the way to rebuild them.
    if (m_bFilled)
        return;
    m_bFilled = TRUE;
    FillList();
}

void QvSoftGroupVoiceFaxPicker::Refresh()
{
    CheckStyles();
    // Rebuilding empties the combo box and loses its selection, so the selection is then set from
    // the field. A choice not yet transferred to the field is lost.
    FillList();
    Transfer(QvSoftIntrfc::FieldToCtrl);
}

// Counts through the special entries the style asks for. With 0x0004 and 0x0010 set, index 0 is
// None, 1 is NewItem and 2 onwards is Item. A negative index also comes out as Item, so callers
// test for no selection first.
QvSoftGroupVoiceFaxPicker::Entry QvSoftGroupVoiceFaxPicker::EntryAt(int nIndex) const
{
    // The order must match the table of special entries in FillList, which decides where each
    // entry really stands.
    const Entry specials[] = {None, Default, NewItem};
    const WORD bits[] = {0x0004, 0x0008, 0x0010};
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        if (!HasStyle(bits[k]))
            continue;
        if (n == nIndex)
            return specials[k];
        ++n;
    }
    return Item;
}

// Answers -1 when the style does not show the entry. It needs m_nSpecial and so gives nothing
// useful before FillList has run.
int QvSoftGroupVoiceFaxPicker::IndexOf(Entry entry) const
{
    for (int i = 0; i < m_nSpecial; ++i)
        if (EntryAt(i) == entry)
            return i;
    return -1;
}

void QvSoftGroupVoiceFaxPicker::FillList()
{
    const Medium& m = IsVoice() ? kVoice : kFax;
    HWND hCombo = GetSubCtrlHWND(Combo);
    ::SendMessageA(hCombo, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(hCombo, CB_RESETCONTENT, 0, 0);
    m_nSpecial = 0;
    const struct {
        WORD wBit;
        const char* lpszText;
    } specials[] = {{0x0004, "<none>"}, {0x0008, "<default system prompt>"}, {0x0010, m.lpszNewEntry}};
    for (const auto& s : specials) {
        if (!HasStyle(s.wBit))
            continue;
        // Special entries carry -1 instead of an item ID; code tells them apart by position
        // through EntryAt.
        const LRESULT n = ::SendMessageA(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.lpszText));
        ::SendMessageA(hCombo, CB_SETITEMDATA, static_cast<WPARAM>(n), static_cast<LPARAM>(-1));
        ++m_nSpecial;
    }
    // Without a list the picker still offers its special entries.
    if (QvRecArray* pList = SoftListOf(m.wListCode)) {
        QvSortRecArray sorted(pList);
        sorted.Sort(m.wName, TRUE);
        for (int i = 0; i < sorted.GetSize(); ++i) {
            QvSoftRec* pItem = sorted.GetAt(i);
            const LRESULT n = ::SendMessageA(
                hCombo, CB_ADDSTRING, 0,
                reinterpret_cast<LPARAM>(static_cast<const char*>(QvFieldValue(m.wName, pItem).AsText())));
            // Each entry keeps its item's ID.
            ::SendMessageA(hCombo, CB_SETITEMDATA, static_cast<WPARAM>(n), QvFieldValue(m.wId, pItem).AsInt32());
        }
    }
    ::SendMessageA(hCombo, WM_SETREDRAW, TRUE, 0);
    FitDroppedWidthToItems(hCombo);
}

void QvSoftGroupVoiceFaxPicker::Transfer(int nDirection)
{
    HWND hCombo = GetSubCtrlHWND(Combo);
    QvFieldValue value(GetFieldID(), m_pSoftDlg->GetRecord());
    if (nDirection == QvSoftIntrfc::FieldToCtrl) {
        const int v = value.AsInt16();
        int nSel = -1;
        // Only 1 to 3000 are looked up as item IDs, starting behind the special entries. An ID
        // that is no longer in the list, or a value outside the cases here, such as 4000, leaves
        // the combo box without a selection.
        if (v >= 1 && v <= 3000) {
            const int nCount = static_cast<int>(::SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
            for (int i = m_nSpecial; i < nCount && nSel < 0; ++i)
                if (static_cast<int>(::SendMessageA(hCombo, CB_GETITEMDATA, i, 0)) == v)
                    nSel = i;
        } else if (v == 5000 && IndexOf(Default) >= 0) {
            nSel = IndexOf(Default);
        } else if (v == 0 || v == 5000) {
            // Without its own entry a value shows the first special entry.
            // Alone, that is the new-item entry: shown, so that OK can say
            // why the sheet is not taken while the picker is enabled.
            nSel = m_nSpecial > 0 ? 0 : -1;
        }
        ::SendMessageA(hCombo, CB_SETCURSEL, static_cast<WPARAM>(nSel), 0);
        ::SetWindowTextA(GetSubCtrlHWND(IdDisplay), "");
        // True only for a real item: with two special entries, an item at index 2 or above shows
        // its ID, while a special entry or -1 leaves the display blank.
        if (nSel >= m_nSpecial) {
            char text[16];
            wsprintfA(text, "%d", v);
            ::SetWindowTextA(GetSubCtrlHWND(IdDisplay), text);
        }
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the change is posted by hand; OnSelChange then
        // brings the button in line with the selection.
        PostSoftNotification(m_pSoftDlg, GetSubCtrlID(Combo), SDN_CHANGED);
        return;
    }
    const int nSel = static_cast<int>(::SendMessageA(hCombo, CB_GETCURSEL, 0, 0));
    if (nSel < 0) {
        value.AssignInt16(0);
        return;
    }
    switch (EntryAt(nSel)) {
    case Default:
        value.AssignInt16(5000);
        return;
    // The new-item entry is no value of its own and is stored like no item; Validate keeps the
    // user from leaving the sheet on it.
    case None:
    case NewItem:
        value.AssignInt16(0);
        return;
    case Item:
        // The ID comes from the entry's item data, not its position, because the entries are
        // ordered by name.
        value.AssignInt16(static_cast<short>(::SendMessageA(hCombo, CB_GETITEMDATA, nSel, 0)));
        return;
    }
}

void QvSoftGroupVoiceFaxPicker::BeforeNotification(QvNotification& rNotification)
{
    if (rNotification.GetCtrlID() == GetSubCtrlID(Combo) && rNotification.GetCode() == SDN_CHANGED)
        OnSelChange();
    else if (rNotification.GetCtrlID() == GetSubCtrlID(Button) && rNotification.GetCode() == SDN_CLICKED)
        OnButton();
}

void QvSoftGroupVoiceFaxPicker::OnSelChange()
{
    HWND hCombo = GetSubCtrlHWND(Combo);
    HWND hButton = GetSubCtrlHWND(Button);
    const int nSel = static_cast<int>(::SendMessageA(hCombo, CB_GETCURSEL, 0, 0));
    // No selection is treated as None, because EntryAt would take -1 for an item.
    const Entry entry = nSel < 0 ? None : EntryAt(nSel);
    // The button follows the combo box: it stays disabled while the picker is disabled, even if an
    // item is selected.
    const BOOL bEnable = nSel >= 0 && (entry == Item || entry == NewItem) && ::IsWindowEnabled(hCombo);
    ::SetWindowTextA(hButton, nSel >= 0 && entry == NewItem ? "&New..." : "&Edit...");
    ::EnableWindow(hButton, bEnable);
    // Enabling the window directly tells the dialog nothing, so the new state is posted as well.
    PostSoftNotification(m_pSoftDlg, GetSubCtrlID(Button), bEnable ? SDN_ENABLED : SDN_DISABLED);
    PostSoftNotification(m_pSoftDlg, GetSubCtrlID(Button), SDN_CHANGED);
    if (nSel >= 0 && entry == Item) {
        char text[16];
        wsprintfA(text, "%d", static_cast<int>(::SendMessageA(hCombo, CB_GETITEMDATA, nSel, 0)));
        ::SetWindowTextA(GetSubCtrlHWND(IdDisplay), text);
    } else {
        ::SetWindowTextA(GetSubCtrlHWND(IdDisplay), "");
    }
    PostSoftNotification(m_pSoftDlg, GetSubCtrlID(IdDisplay), SDN_CHANGED);
}

void QvSoftGroupVoiceFaxPicker::OnButton()
{
    const Medium& m = IsVoice() ? kVoice : kFax;
    HWND hCombo = GetSubCtrlHWND(Combo);
    const int nSel = static_cast<int>(::SendMessageA(hCombo, CB_GETCURSEL, 0, 0));
    if (nSel < 0)
        return;
    QvSoftRec* pActive = App().GetActiveUserApp();
    if (pActive == nullptr)
        return;
    QvFieldValue value(GetFieldID(), m_pSoftDlg->GetRecord());
    if (EntryAt(nSel) == NewItem) {
        // Answers 0 when the user cancels, so the field is cleared and the refreshed picker falls
        // back to its first special entry instead of staying on the new-item entry.
        const int nId = AddNewItem(m, IsVoice(), m.nNameTaken, pActive, nullptr);
        value.AssignInt16(static_cast<short>(nId));
    } else if (EntryAt(nSel) == Item) {
        // Editing does not touch the field: the item keeps its ID, and only its name in the list
        // may differ.
        EditItemById(m, IsVoice(), pActive, static_cast<int>(::SendMessageA(hCombo, CB_GETITEMDATA, nSel, 0)));
    }
    // Comes after the field is set, since refreshing a picker selects its entry from the field.
    m_pSoftDlg->RefreshCtrls();
}

// Answers 0, refusing the sheet, only when an enabled picker stands on the new-item entry. The
// message appears in mode 0 alone; other modes refuse silently.
int QvSoftGroupVoiceFaxPicker::Validate(int nMode)
{
    HWND hCombo = GetSubCtrlHWND(Combo);
    const int nSel = static_cast<int>(::SendMessageA(hCombo, CB_GETCURSEL, 0, 0));
    if (nSel < 0 || EntryAt(nSel) != NewItem || !::IsWindowEnabled(hCombo))
        return 1;
    if (nMode == 0)
        Tell(IsVoice() ? kVoice.nLeftNew : kFax.nLeftNew);
    return 0;
}

void QvSoftGroupVoiceFaxPicker::React(QvSoftIntrfc& rDlg, QvStatement& rReaction)
{
    QvSoftGroupCtrl::React(rDlg, rReaction);
    if (rReaction.GetParam(1) != SD_REACT_ENABLE)
        return;
    // The base class has just enabled every member, including the button, which must stay disabled
    // for an entry that can be neither edited nor created. A disabling reaction needs no such
    // correction.
    const int nSel = static_cast<int>(::SendMessageA(GetSubCtrlHWND(Combo), CB_GETCURSEL, 0, 0));
    ::EnableWindow(GetSubCtrlHWND(Button), nSel >= 0 && (EntryAt(nSel) == Item || EntryAt(nSel) == NewItem));
}

// ------------------------------------------------- QvSoftGroupVoiceFaxEditor

int QvSoftGroupVoiceFaxEditor::Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader)
{
    if (wCtrlId != GetSubCtrlID(List))
        return QvSoftGroupCtrl::Accept(wCtrlId, nCode, pHeader);
    if (nCode != WM_NOTIFY || pHeader == nullptr)
        return 2;
    // The group takes just the codes that BeforeNotification handles; everything else from the
    // list is left to the member.
    switch (pHeader->code) {
    case LVN_GETDISPINFOA:
    case LVN_COLUMNCLICK:
        return 1;
    case LVN_ITEMCHANGED: {
        auto* pView = reinterpret_cast<NMLISTVIEW*>(pHeader);
        // Old and new state are combined so that both gaining and losing the selection count. A
        // row that merely gains or loses the focus is ignored, as the buttons depend on the
        // selection only.
        if ((pView->uChanged & LVIF_STATE) != 0 && ((pView->uOldState | pView->uNewState) & LVIS_SELECTED) != 0)
            return 1;
        break;
    }
    }
    return 2;
}

void QvSoftGroupVoiceFaxEditor::Fill()
{
    if (m_bFilled)
        return;
    m_bFilled = TRUE;
    const Medium& m = IsVoice() ? kVoice : kFax;
    HWND hList = GetSubCtrlHWND(List);
    LONG_PTR nStyle = ::GetWindowLongPtrA(hList, GWL_STYLE);
    // The three columns and the sorting by header click exist only in report view.
    QV_CHECK((nStyle&LVS_TYPEMASK)==LVS_REPORT);
    ::SetWindowLongPtrA(hList, GWL_STYLE, nStyle | LVS_SHOWSELALWAYS);
    ::SetWindowLongPtrA(hList, GWL_EXSTYLE,
                        ::GetWindowLongPtrA(hList, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_NOPARENTNOTIFY));
    // A column's position here is its subitem number. SortList, UpdateButtons' in-use test aside,
    // and the display request use the same order, so a change must be made in all of these arrays.
    const WORD fields[] = {m.wName, m.wId, m.wInUse};
    const int widths[] = {100, 50, 50};
    for (int c = 0; c < 3; ++c) {
        CString header;
        // The field ID doubles as the ID of the string resource holding the column's title.
        header.LoadString(fields[c]);
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = widths[c];
        column.pszText = const_cast<char*>(static_cast<const char*>(header));
        column.iSubItem = c;
        ::SendMessageA(hList, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }
    // Nothing is selected after filling, so the buttons that need a selection start out disabled.
    FillList();
    ::EnableWindow(GetSubCtrlHWND(Edit), FALSE);
    ::EnableWindow(GetSubCtrlHWND(Delete), FALSE);
    ::EnableWindow(GetSubCtrlHWND(Copy), FALSE);
    QvItemServices& rApp = App();
    // Paste is offered only if the clipboard has items of this medium, they come from another
    // application, and no blocks are on the clipboard.
    const BOOL bClipEmpty = IsVoice() ? rApp.IsVoiceClipEmpty() : rApp.IsFaxClipEmpty();
    ::EnableWindow(GetSubCtrlHWND(Paste), !bClipEmpty && !rApp.IsClipFromActiveApp() && rApp.IsBlockClipEmpty());
}

void QvSoftGroupVoiceFaxEditor::Transfer(int)
{
    // The editor works on the application's list itself.
}

void QvSoftGroupVoiceFaxEditor::FillList()
{
    const Medium& m = IsVoice() ? kVoice : kFax;
    HWND hList = GetSubCtrlHWND(List);
    ::SendMessageA(hList, WM_SETREDRAW, FALSE, 0);
    // The old rows go first, because they may point to records that no longer exist.
    ListView_DeleteAllItems(hList);
    QvRecArray& rItems = QvFieldValue(m.wList, m_pSoftDlg->GetRecord()).AsRecArray();
    for (int i = 0; i < rItems.GetSize(); ++i) {
        QvSoftRec* pItem = rItems.PeekAt(i);
        CString name = QvFieldValue(m.wName, pItem).AsText();
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<char*>(static_cast<const char*>(name));
        // The row keeps a bare pointer to a record in the application's list. It holds only until
        // the records are replaced, which is why each operation that applies a change is followed
        // by FillList.
        item.lParam = reinterpret_cast<LPARAM>(pItem);
        if (IsVoice()) {
            item.mask |= LVIF_IMAGE;
            item.iImage = 0;
        }
        // The row is addressed by the index the list answers, which need not be the one asked for.
        const int n = static_cast<int>(::SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        // The ID and in-use columns have no stored text; the list requests it when drawing, and
        // BeforeNotification supplies it from the record.
        ListView_SetItemText(hList, n, 1, LPSTR_TEXTCALLBACKA);
        ListView_SetItemText(hList, n, 2, LPSTR_TEXTCALLBACKA);
    }
    // The user's chosen column and direction survive a refill, as both are kept in members.
    SortList();
    ::SendMessageA(hList, WM_SETREDRAW, TRUE, 0);
}

void QvSoftGroupVoiceFaxEditor::SortList()
{
    const Medium& m = IsVoice() ? kVoice : kFax;
    const WORD fields[] = {m.wName, m.wId, m.wInUse};
    // The callback is static and sees no members, so field and order travel in one value. At
    // first, for voice, that is 25300 in the low word and 1 in the high word.
    ListView_SortItems(GetSubCtrlHWND(List), CompareItems, MAKELPARAM(fields[m_nSortColumn], m_wSortOrder));
}

int CALLBACK QvSoftGroupVoiceFaxEditor::CompareItems(LPARAM lRecord1, LPARAM lRecord2, LPARAM lSortWord)
{
    auto* p1 = reinterpret_cast<QvSoftRec*>(lRecord1);
    auto* p2 = reinterpret_cast<QvSoftRec*>(lRecord2);
    const WORD wField = LOWORD(lSortWord);
    int nResult;
    // IDs are compared as numbers, so 9 sorts before 10; as text, 10 would come first.
    if (wField == kVoice.wId || wField == kFax.wId) {
        const long n1 = QvFieldValue(wField, p1).AsInt32();
        const long n2 = QvFieldValue(wField, p2).AsInt32();
        nResult = n1 < n2 ? -1 : (n1 > n2 ? 1 : 0);
    } else {
        nResult = ::lstrcmpA(QvFieldValue(wField, p1).AsText(), QvFieldValue(wField, p2).AsText());
        nResult = nResult < 0 ? -1 : (nResult > 0 ? 1 : 0);
    }
    // Descending order just reverses the sign; equal records stay equal.
    return HIWORD(lSortWord) == 1 ? nResult : -nResult;
}

QvSoftRec* QvSoftGroupVoiceFaxEditor::ItemOf(int nItem) const
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // Answers null for a row that does not exist; callers check for it.
    if (!::SendMessageA(GetSubCtrlHWND(List), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<QvSoftRec*>(item.lParam);
}

void QvSoftGroupVoiceFaxEditor::SetButton(int nMember, BOOL bEnable)
{
    ::EnableWindow(GetSubCtrlHWND(nMember), bEnable);
    PostSoftNotification(m_pSoftDlg, GetSubCtrlID(nMember), bEnable ? SDN_ENABLED : SDN_DISABLED);
}

void QvSoftGroupVoiceFaxEditor::UpdateButtons()
{
    const Medium& m = IsVoice() ? kVoice : kFax;
    HWND hList = GetSubCtrlHWND(List);
    const int n = static_cast<int>(ListView_GetSelectedCount(hList));
    // One item in use among the selected ones is enough to disable Delete for the whole selection.
    BOOL bInUse = FALSE;
    for (int i = ListView_GetNextItem(hList, -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(hList, i, LVNI_SELECTED))
        if (QvSoftRec* pItem = ItemOf(i))
            if (::lstrcmpA(QvFieldValue(m.wInUse, pItem).AsText(), "Yes") == 0)
                bInUse = TRUE;
    // Edit works on a single item, while Delete and Copy take any number from one up.
    SetButton(Edit, n == 1);
    SetButton(Delete, n >= 1 && !bInUse);
    SetButton(Copy, n >= 1);
}

void QvSoftGroupVoiceFaxEditor::BeforeNotification(QvNotification& rNotification)
{
    const WORD wSource = rNotification.GetCtrlID();
    if (wSource == GetSubCtrlID(List)) {
        switch (rNotification.GetCode()) {
        case SDN_ITEMCHANGED:
            UpdateButtons();
            break;
        case SDN_GETDISPINFO: {
            auto* pInfo = static_cast<NMLVDISPINFOA*>(rNotification.GetPayload());
            QV_CHECK(pInfo!=nullptr);
            if ((pInfo->item.mask & LVIF_TEXT) == 0 || pInfo->item.iSubItem < 0 || pInfo->item.iSubItem > 2)
                break;
            QvSoftRec* pItem = ItemOf(pInfo->item.iItem);
            if (pItem == nullptr)
                break;
            const Medium& m = IsVoice() ? kVoice : kFax;
            const WORD fields[] = {m.wName, m.wId, m.wInUse};
            // The list reads the text after this handler has returned, so it is kept in a member;
            // a local string would be gone by then. The next request overwrites it.
            m_Display = QvFieldValue(fields[pInfo->item.iSubItem], pItem).AsText();
            pInfo->item.pszText = const_cast<char*>(static_cast<const char*>(m_Display));
            pInfo->item.cchTextMax = m_Display.GetLength();
            break;
        }
        case SDN_COLUMNCLICK: {
            auto* pView = static_cast<NMLISTVIEW*>(rNotification.GetPayload());
            QV_CHECK(pView!=nullptr&&pView->iSubItem>=0&&pView->iSubItem<3);
            // A click on the current column flips the order, and a click on another starts
            // ascending. From the initial state, clicking the first column gives 0, clicking it
            // again gives 1.
            m_wSortOrder = (pView->iSubItem == m_nSortColumn && m_wSortOrder == 1) ? 0 : 1;
            m_nSortColumn = pView->iSubItem;
            SortList();
            break;
        }
        }
        return;
    }
    if (rNotification.GetCode() != SDN_CLICKED)
        return;
    if (wSource == GetSubCtrlID(Add))
        OnAdd();
    else if (wSource == GetSubCtrlID(Edit))
        OnEdit();
    else if (wSource == GetSubCtrlID(Delete))
        OnDelete();
    else if (wSource == GetSubCtrlID(Copy))
        OnCopy();
    else if (wSource == GetSubCtrlID(Paste))
        OnPaste();
    else
        return;
    // Refilling the list drops the selection, so a change is posted to have UpdateButtons set the
    // buttons anew. Clicks from other sources have returned before this.
    PostSoftNotification(m_pSoftDlg, GetSubCtrlID(List), SDN_ITEMCHANGED);
}

void QvSoftGroupVoiceFaxEditor::OnAdd()
{
    QvSoftRec* pActive = App().GetActiveUserApp();
    if (pActive == nullptr)
        return;
    // The list is refilled through the callback as soon as an item is applied, and once more
    // below, because the content dialog may have changed the item since.
    AddNewItem(IsVoice() ? kVoice : kFax, IsVoice(), IDS_SDO_NAMETAKEN, pActive, [this] { FillList(); });
    FillList();
}

void QvSoftGroupVoiceFaxEditor::OnEdit()
{
    HWND hList = GetSubCtrlHWND(List);
    const int nItem = ListView_GetNextItem(hList, -1, LVNI_SELECTED);
    QvSoftRec* pItem = nItem >= 0 ? ItemOf(nItem) : nullptr;
    // Stays null when no item is selected, so the one test below covers both a missing item and a
    // missing application.
    QvSoftRec* pActive = pItem != nullptr ? App().GetActiveUserApp() : nullptr;
    if (pActive == nullptr)
        return;
    const Medium& m = IsVoice() ? kVoice : kFax;
    // The ID is passed rather than the record, since the record may be replaced while the edit
    // loop runs.
    EditItemById(m, IsVoice(), pActive, QvFieldValue(m.wId, pItem).AsInt16());
    FillList();
}

void QvSoftGroupVoiceFaxEditor::OnDelete()
{
    HWND hList = GetSubCtrlHWND(List);
    if (ListView_GetSelectedCount(hList) == 0)
        return;
    // The blocks are asked, not the items' counts: a recording a block
    // plays never leaves the server.
    const Medium& m = IsVoice() ? kVoice : kFax;
    // The whole selection is checked before anything is removed: a single item still used by a
    // block stops the delete, and the message names that item.
    for (int i = ListView_GetNextItem(hList, -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(hList, i, LVNI_SELECTED)) {
        QvSoftRec* pItem = ItemOf(i);
        if (pItem != nullptr && App().CountItemUses(IsVoice() ? FALSE : TRUE, QvFieldValue(m.wId, pItem).AsInt16()) > 0) {
            TellAbout(IsVoice() ? IDS_SDO_VOICEPLAYED : IDS_SDO_FAXPLAYED, QvFieldValue(m.wName, pItem).AsText());
            return;
        }
    }
    // The items leave the server at once and Cancel cannot bring them back:
    // the user is asked first.
    if (Tell(IDS_SDO_DELETEITEMS, QV_BTN_YESNO, QV_ANS_NO, QV_SEV_QUESTION) != QV_ANS_YES)
        return;
    QvSoftRec* pActive = App().GetActiveUserApp();
    if (pActive == nullptr)
        return;
    // The IDs are collected first, so the removal needs neither the rows nor their record
    // pointers.
    std::vector<int> ids;
    for (int i = ListView_GetNextItem(hList, -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(hList, i, LVNI_SELECTED))
        if (QvSoftRec* pItem = ItemOf(i))
            ids.push_back(QvFieldValue(m.wId, pItem).AsInt16());
    {
        QvFieldValue items(m.wList, pActive);
        QvRecArray work(&items.AsRecArray());
        for (int nId : ids) {
            // Looked up again for each ID, because every removal moves the records behind it. An
            // item already gone is skipped.
            const int nIndex = IndexById(work, m.wId, nId);
            if (nIndex >= 0)
                work.RemoveAt(nIndex);
        }
        items.AssignRecArray(work);
    }
    // All removals reach the application in one step; the list is refilled afterwards because its
    // rows still point to the old records.
    pActive->VerifyAndApply();
    FillList();
}

void QvSoftGroupVoiceFaxEditor::OnCopy()
{
    HWND hList = GetSubCtrlHWND(List);
    // TRUE goes with the first item actually copied, not the first selected row: a row without a
    // record is skipped and leaves the flag set.
    BOOL bFirst = TRUE;
    for (int i = ListView_GetNextItem(hList, -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(hList, i, LVNI_SELECTED)) {
        QvSoftRec* pItem = ItemOf(i);
        if (pItem == nullptr)
            continue;
        if (IsVoice())
            App().CopyVoiceItem(pItem, bFirst, TRUE);
        else
            App().CopyFaxItem(pItem, bFirst, TRUE);
        bFirst = FALSE;
        // The clipboard now holds items of this very application, which Fill does not offer for
        // pasting either.
        SetButton(Paste, FALSE);
    }
}

void QvSoftGroupVoiceFaxEditor::OnPaste()
{
    std::unique_ptr<QvConflictResolver> pResolver(App().MakeConflictResolver());
    if (pResolver == nullptr)
        return;
    // The user is asked only if there are conflicts, and any answer but 1 gives up the paste
    // before anything has changed.
    if (pResolver->GetCount() > 0 && pResolver->Resolve() != 1)
        return;
    if (IsVoice())
        App().PasteVoiceItems(pResolver.get());
    else
        App().PasteFaxItems(pResolver.get());
    pResolver.reset();
    // Pasted items are applied at once, like added and edited ones, and the list is then refilled
    // to show them.
    if (QvSoftRec* pActive = App().GetActiveUserApp())
        pActive->VerifyAndApply();
    FillList();
}
