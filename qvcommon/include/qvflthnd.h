// The error channel of a module: its fault handler shows a message by string
// id (with %1..%n inserts) in a box of a given severity and button set and
// returns the user's answer.
#pragma once

#include "qvafx.h"
#include "qvobject.h"

// Severities (the box's icon).
enum { QV_SEV_STOP = 0, QV_SEV_EXCLAMATION = 1, QV_SEV_INFORMATION = 2, QV_SEV_QUESTION = 3, QV_SEV_NOTE = 4 };
// Button sets.
enum { QV_BTN_OK = 0, QV_BTN_OKCANCEL = 1, QV_BTN_RETRYCANCEL = 2, QV_BTN_YESNO = 3, QV_BTN_YESNOCANCEL = 4,
       QV_BTN_ABORTRETRYIGNORE = 5 };
// Answers.
enum { QV_ANS_OK = 0, QV_ANS_CANCEL = 1, QV_ANS_RETRY = 2, QV_ANS_YES = 3, QV_ANS_NO = 4, QV_ANS_ABORT = 5,
       QV_ANS_IGNORE = 6 };

// A message: the text of a string id formatted with its inserts.
class QvArgList {
public:
    QvArgList(UINT nID, ...);
    ~QvArgList();
    QvArgList(const QvArgList&) = delete;
    QvArgList& operator=(const QvArgList&) = delete;

    UINT GetID() const { return m_nID; }
    const char* GetText() const { return m_pText; }

private:
    UINT m_nID;
    char* m_pText;
};

class QvFaultHandlerObj : public QvObject {
public:
    QvFaultHandlerObj();
    ~QvFaultHandlerObj() override = default;

    HWND GetParent() const { return Parent; }
    void SetParent(HWND hWnd);
    const CString& GetCaption() const { return Caption; }
    void SetCaption(const char* lpszCaption) { Caption = lpszCaption; }
    // Called before every report, so an override decides each caption.
    virtual void LoadCaption();

    int ReportFault(UINT nCause, int nSeverity, int nButtonSet, int nDefAnswer, QvArgList* pUserMsg,
                    QvArgList* pLogMsg, int nTrace, const char* lpszFile, int nLine);

protected:
    HWND Parent;      // owner window; 0 until set
    CString Caption;  // title of every box
};

QvFaultHandlerObj* GetFaultHandler();
void SetFaultHandler(QvFaultHandlerObj* pHandler);
