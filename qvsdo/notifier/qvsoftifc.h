// QvSoftIntrfc: the common base of the objects that connect a soft record to
// a window, with the two transfer directions of every soft control. It is
// the soft dialog as its window's notifier and its controls see it: they sit
// below the dialogs that make them, and reach their dialog through it.
#pragma once

#include <windows.h>

#include <memory>

#include "definitions/qvsoftobj.h"
#include "qvcheck.h"

class QvNotification;
class QvSoftCtrl;
class QvSoftRec;
class QvStatement;

class QvSoftIntrfc : public QvSoftObj {
public:
    enum { FieldToCtrl = 1, CtrlToField = 2 };

    virtual WORD GetID() const = 0;
    virtual HWND GetDialogHWND() const = 0;
    virtual HWND GetCtrlHWND(WORD wCtrlId) const = 0;
    virtual BOOL WinCtrlHasStyle(WORD wCtrlId, DWORD dwStyle) const = 0;
    // Every bit of the style is set on the window.
    static BOOL WinCtrlHasStyle(HWND hWnd, DWORD dwStyle)
    {
        QV_CHECK(dwStyle!=0);
        return (static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE)) & dwStyle) == dwStyle;
    }
    virtual QvSoftCtrl* GetGroupCtrl(WORD wCtrlId) = 0;
    virtual QvStatement* GetDataLink(WORD wCtrlId) const = 0;
    virtual WORD GetFieldID(WORD wCtrlId) const = 0;
    virtual QvSoftRec* GetRecord() const = 0;
    virtual void PostNotification(std::unique_ptr<QvNotification> pNotification) = 0;
    virtual void ProcessQueue() = 0;
    virtual int RefreshCtrls() = 0;
    virtual BOOL SetLinkedRecValue(WORD wCtrlId, int nKind, long nValue) = 0;
    // 1 OK or 2 Cancel; 1 lets the window close, 0 keeps it open.
    virtual int OnClose(int nCommand) = 0;
    virtual void ShowHelp() = 0;
    // Whether the soft control of the source reports the message (nCode the
    // WM_COMMAND code or WM_NOTIFY), its group asked first.
    virtual BOOL AcceptCtrlMessage(WORD wSource, UINT nCode, NMHDR* pHeader) = 0;
};
