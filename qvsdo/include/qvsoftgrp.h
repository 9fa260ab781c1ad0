// Group controls: a soft control made of several dialog controls that act
// as one. The group's own id is no window; its members, named by SUBCTRL
// statements in a fixed order, report their messages through their own soft
// controls, and the group copies the change into its field.
#pragma once

#include <windows.h>

#include "qvafx.h"
#include "qvsoftctl.h"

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
    void React(QvSoftDlg& rDlg, QvStatement& rReaction) override;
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
