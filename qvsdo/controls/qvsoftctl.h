// Soft controls: each connects one control of a soft dialog's window to the
// dialog's record. It shows a field in the control, copies the control back
// into the field, says which of the control's messages matter, checks the
// control before OK and carries out the reactions aimed at it. The dialog
// makes them on demand by control id.
#pragma once

#include <windows.h>

#include "qvobject.h"

class QvSoftIntrfc;
class QvStatement;
class QvNotification;

class QvSoftCtrl : public QvObject {
public:
    // pStatement: the control's PLAINCTRL or GROUPCTRL, null for a bare one.
    QvSoftCtrl(QvSoftIntrfc* pSoftDlg, WORD wCtrlId, QvStatement* pStatement);
    ~QvSoftCtrl() override = default;

    // 1 the control reports the message, 0 it does not, 2 (groups) the
    // sub-control decides. nCode: the WM_COMMAND code, or WM_NOTIFY.
    virtual int Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader);
    virtual void BeforeNotification(QvNotification& rNotification);
    virtual void AfterNotification(QvNotification& rNotification);
    // Mode 0 tells the user what is wrong; 1 valid.
    virtual int Validate(int nMode);
    virtual void React(QvSoftIntrfc& rDlg, QvStatement& rReaction);
    virtual void Transfer(int nDirection);
    virtual void Fill();
    virtual void Refresh();

    WORD GetCtrlID() const { return m_wCtrlId; }
    HWND GetHWND() const;
    WORD GetFieldID();
    QvStatement* GetDataLink() const;
    BOOL HasDataLink() { return GetFieldID() != 0; }
    QvStatement* GetStatement() const { return m_pStatement; }
    // Its own transfer to the field, or its group's when only the group is
    // linked.
    void TransferToField();
    BOOL IsClass(const char* lpszClass) const;
    // 0 when the window's class is the name, case ignored.
    static int CompareClassName(HWND hWnd, const char* lpszClass);

protected:
    // The PLAINCTRL's style bit; a bare control has none.
    BOOL HasStyle(WORD wBit) const;
    // Posts (control id, code) to the dialog.
    void Post(WORD wCode);

    QvStatement* m_pStatement;
    QvSoftIntrfc* m_pSoftDlg;
    WORD m_wCtrlId;
    WORD m_wFieldId = 0;
};

class QvSoftPlainCtrl : public QvSoftCtrl {
public:
    using QvSoftCtrl::QvSoftCtrl;

    int Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader) override;
    int Validate(int nMode) override;
    void React(QvSoftIntrfc& rDlg, QvStatement& rReaction) override;
    void Transfer(int nDirection) override;
};

class QvSoftEdit : public QvSoftPlainCtrl {
public:
    using QvSoftPlainCtrl::QvSoftPlainCtrl;

    void Transfer(int nDirection) override;
    void Fill() override;
};

class QvSoftComboBox : public QvSoftPlainCtrl {
public:
    using QvSoftPlainCtrl::QvSoftPlainCtrl;

    int Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader) override;
    void Transfer(int nDirection) override;
    void Fill() override;

private:
    BOOL m_bFilled = FALSE;
};

class QvSoftBitmapButton : public QvSoftPlainCtrl {
public:
    using QvSoftPlainCtrl::QvSoftPlainCtrl;

    int Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader) override;
    void Transfer(int nDirection) override;
    void Fill() override;
};

class QvSoftListView : public QvSoftPlainCtrl {
public:
    using QvSoftPlainCtrl::QvSoftPlainCtrl;

    int Accept(WORD wCtrlId, UINT nCode, NMHDR* pHeader) override;
    void Transfer(int nDirection) override;
    void Fill() override;

private:
    BOOL m_bColumnsMade = FALSE;
};
