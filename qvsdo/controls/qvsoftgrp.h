// Group controls: a soft control made of several dialog controls that act
// as one. The group's own id is no window; its members, named by SUBCTRL
// statements in a fixed order, report their messages through their own soft
// controls, and the group copies the change into its field.
#pragma once

#include <windows.h>

#include "controls/qvsoftctl.h"
#include "qvafx.h"

class QvSoftRec;

class QvSoftGroupCtrl : public QvSoftCtrl {
public:
    using QvSoftCtrl::QvSoftCtrl;

    int GetSubCtrlCount() const;
    WORD GetSubCtrlID(int nIndex) const;

    // 1 for a combo box member's CBN_SELENDCANCEL, 2 (the member decides)
    // otherwise.
    int Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader) override;
    // Enables or disables every member.
    void React(QvSoftIntrfc& rDlg, QvStatement& rReaction) override;
    int Validate(int nMode) override;
    // A plain group has no DATALINK.
    void Transfer(int nDirection) override;

protected:
    HWND GetSubCtrlHWND(int nIndex) const;
};

// A field whose 16-bit value is the index of the checked radio button.
class QvSoftGroupRadio : public QvSoftGroupCtrl {
public:
    using QvSoftGroupCtrl::QvSoftGroupCtrl;

    void Fill() override;
    void Transfer(int nDirection) override;
};

// A 32-bit number in an edit with a spin button; members: the up-down
// control, then its edit.
class QvSoftGroupEditUpDown : public QvSoftGroupCtrl {
public:
    using QvSoftGroupCtrl::QvSoftGroupCtrl;

    void Fill() override;
    void Transfer(int nDirection) override;
};

// The application chooser of the file dialogs. Members: the application
// list, the file-name edit and its label, the application-ID edit and its
// label, the volume box and its label.
class QvSoftGroupApplFileCombo : public QvSoftGroupCtrl {
public:
    using QvSoftGroupCtrl::QvSoftGroupCtrl;

    int Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader) override;
    void Fill() override;
    void Transfer(int nDirection) override;
    void BeforeNotification(QvNotification& rNotification) override;
    void AfterNotification(QvNotification& rNotification) override;

    // The list's sort callback: the sort word holds the field id in its low
    // word and the order (1 ascending) in its high word.
    static int CALLBACK CompareItems(LPARAM lRecord1, LPARAM lRecord2, LPARAM lSortWord);

    enum { List, FileName, FileNameLabel, AppId, AppIdLabel, Volume, VolumeLabel };

private:
    void FillList(int nFrom);
    void FillVolumes();
    void ShowRecord(QvSoftRec* pRecord);
    HWND Member(int nIndex) const { return GetSubCtrlHWND(nIndex); }
    WORD ListCode() const;

    BOOL m_bFilled = FALSE;
    BOOL m_bShowName = TRUE;
    BOOL m_bShowId = TRUE;
    BOOL m_bShowVolume = TRUE;
    // The last text handed to the list for display.
    CString m_Display;
    WORD m_wSortField = 0;
    WORD m_wSortOrder = 0;
};

// The voice or fax item of a block parameter. Members: a drop-down list of
// the special entries the style asks for and the application's items by
// name, the ID display, the Edit/New button, then labels. Style bits: 1
// voice, 2 fax, 4 "<none>", 8 "<default system prompt>" (voice only), 0x10
// the new-item entry. The field holds the item's ID, 0 for none, 5000 for
// the default system prompt.
class QvSoftGroupVoiceFaxPicker : public QvSoftGroupCtrl {
public:
    using QvSoftGroupCtrl::QvSoftGroupCtrl;

    int Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader) override;
    void Fill() override;
    void Refresh() override;
    void Transfer(int nDirection) override;
    void BeforeNotification(QvNotification& rNotification) override;
    int Validate(int nMode) override;
    void React(QvSoftIntrfc& rDlg, QvStatement& rReaction) override;

    enum { Combo, IdDisplay, Button };
    enum Entry { None, Default, NewItem, Item };

private:
    BOOL IsVoice() const { return HasStyle(0x0001); }
    void CheckStyles();
    void FillList();
    // What the combo box's entry stands for.
    Entry EntryAt(int nIndex) const;
    int IndexOf(Entry entry) const;
    void OnSelChange();
    void OnButton();
    void AddItem();
    void EditItem(int nSorted);

    BOOL m_bFilled = FALSE;
    int m_nSpecial = 0;
};

// All items of the application with Add, Edit, Delete, Copy and Paste; the
// whole content of the item dialogs. Members: the item list (report view),
// then the five buttons.
class QvSoftGroupVoiceFaxEditor : public QvSoftGroupCtrl {
public:
    using QvSoftGroupCtrl::QvSoftGroupCtrl;

    int Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader) override;
    void Fill() override;
    void Transfer(int nDirection) override;
    void BeforeNotification(QvNotification& rNotification) override;

    // The list's sort callback: field id in the low word, order (1
    // ascending) in the high word.
    static int CALLBACK CompareItems(LPARAM lRecord1, LPARAM lRecord2, LPARAM lSortWord);

    enum { List, Add, Edit, Delete, Copy, Paste };

private:
    BOOL IsVoice() const { return HasStyle(0x0001); }
    void FillList();
    void SortList();
    void UpdateButtons();
    void SetButton(int nMember, BOOL bEnable);
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnCopy();
    void OnPaste();
    // The indexes of the selected items' records in the working array.
    QvSoftRec* ItemOf(int nItem) const;

    BOOL m_bFilled = FALSE;
    CString m_Display;
    int m_nSortColumn = 0;
    WORD m_wSortOrder = 1;
};
