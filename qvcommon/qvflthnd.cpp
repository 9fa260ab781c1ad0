// The module's fault handler and its messages.
#include "qvflthnd.h"

#include <cstring>

namespace {

// Not owned: SetFaultHandler only stores the pointer, so the handler must live for as long as it
// is set here. Null until then.
QvFaultHandlerObj* s_pFaultHandler = nullptr;

// An unknown severity fails the check; the 0 after it would mean a box without an icon.
UINT IconOf(int nSeverity)
{
    switch (nSeverity) {
    case QV_SEV_STOP: return MB_ICONHAND;
    case QV_SEV_EXCLAMATION: return MB_ICONEXCLAMATION;
    case QV_SEV_INFORMATION: return MB_ICONINFORMATION;
    case QV_SEV_QUESTION: return MB_ICONQUESTION;
    case QV_SEV_NOTE: return MB_ICONINFORMATION;
    }
    QV_CHECK(0);
    return 0;
}

// The buttons of a set and which of them is the default for an answer.
UINT ButtonsOf(int nButtonSet, int nDefAnswer)
{
    // A default answer that has no button in the set falls to the first button: QV_ANS_NO with
    // QV_BTN_OKCANCEL makes OK the default.
    switch (nButtonSet) {
    case QV_BTN_OK:
        return MB_OK;
    case QV_BTN_OKCANCEL:
        return MB_OKCANCEL | (nDefAnswer == QV_ANS_CANCEL ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
    case QV_BTN_RETRYCANCEL:
        return MB_RETRYCANCEL | (nDefAnswer == QV_ANS_CANCEL ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
    case QV_BTN_YESNO:
        return MB_YESNO | (nDefAnswer == QV_ANS_NO ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
    case QV_BTN_YESNOCANCEL:
        return MB_YESNOCANCEL | (nDefAnswer == QV_ANS_NO       ? MB_DEFBUTTON2
                                 : nDefAnswer == QV_ANS_CANCEL ? MB_DEFBUTTON3
                                                               : MB_DEFBUTTON1);
    case QV_BTN_ABORTRETRYIGNORE:
        return MB_ABORTRETRYIGNORE | (nDefAnswer == QV_ANS_RETRY    ? MB_DEFBUTTON2
                                      : nDefAnswer == QV_ANS_IGNORE ? MB_DEFBUTTON3
                                                                    : MB_DEFBUTTON1);
    }
    QV_CHECK(0);
    return 0;
}

// MessageBoxExA returns 0 when it can't show the box. That is no button, so it ends in the failing
// check too.
int AnswerOf(int nBoxResult)
{
    switch (nBoxResult) {
    case IDOK: return QV_ANS_OK;
    case IDCANCEL: return QV_ANS_CANCEL;
    case IDRETRY: return QV_ANS_RETRY;
    case IDYES: return QV_ANS_YES;
    case IDNO: return QV_ANS_NO;
    case IDABORT: return QV_ANS_ABORT;
    case IDIGNORE: return QV_ANS_IGNORE;
    }
    QV_CHECK(0);
    return 0;
}

}  // namespace

// Loads the string nID as a template and fills it with the further arguments. The template uses
// FormatMessage inserts such as %1 and not printf ones, and an insert without a format of its own
// reads its argument as a string pointer.
QvArgList::QvArgList(UINT nID, ...) : m_nID(nID), m_pText(nullptr)
{
    CString format;
    format.LoadString(nID);
    va_list args;
    va_start(args, nID);
    char* lpszTemp = nullptr;
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, format, 0, 0,
                               reinterpret_cast<char*>(&lpszTemp), 0, &args);
    va_end(args);
    // When formatting fails the text becomes an empty string, so m_pText always points to an array
    // after construction.
    const char* text = (n != 0 && lpszTemp != nullptr) ? lpszTemp : "";
    size_t len = std::strlen(text);
    // The text is copied because the system's buffer must go back through LocalFree, while the
    // destructor uses delete[].
    m_pText = new char[len + 1];
    std::memcpy(m_pText, text, len + 1);
    if (lpszTemp != nullptr)
        LocalFree(lpszTemp);
}

QvArgList::~QvArgList() { delete[] m_pText; }

QvFaultHandlerObj::QvFaultHandlerObj() : Parent(nullptr) {}

void QvFaultHandlerObj::SetParent(HWND hWnd)
{
    Parent = hWnd;
    QV_CHECK(Parent!=0);
}

void QvFaultHandlerObj::LoadCaption() { Caption.LoadString(8002); }

// Either message may be null. Without a user message no question is asked and the answer stays 0.
int QvFaultHandlerObj::ReportFault(UINT nCause, int nSeverity, int nButtonSet, int nDefAnswer, QvArgList* pUserMsg,
                                   QvArgList* pLogMsg, int nTrace, const char* lpszFile, int nLine)
{
    LoadCaption();
    int nAnswer = 0;
    if (pUserMsg != nullptr) {
        // Icon, button set and default button lie in separate bits of the type, so they can simply
        // be combined.
        UINT nType = IconOf(nSeverity) | ButtonsOf(nButtonSet, nDefAnswer);
        if (nSeverity == QV_SEV_STOP)
            MessageBeep(MB_ICONHAND);
        // Owned by whatever window is active now, which need not be Parent.
        nAnswer = AnswerOf(MessageBoxExA(GetActiveWindow(), pUserMsg->GetText(), Caption, nType, 0));
    }
    // This comes after the user's box because its Action line reports the answer given there.
    if (pLogMsg != nullptr) {
        // The inserts %1 to %6 take strings, so the numbers are made into text first.
        CString cause, severity, action, line, text;
        cause.Format("%u", nCause);
        severity.Format("%d", nSeverity);
        action.Format("%d", nAnswer);
        line.Format("%d", nLine);
        text.FormatMessage("Cause:\t%1\nSeverity:\t%2\nLog:\t%3\nAction:\t%4\nFile:\t%5\nLine:\t%6",
                           static_cast<const char*>(cause), static_cast<const char*>(severity), pLogMsg->GetText(),
                           static_cast<const char*>(action), lpszFile ? lpszFile : "",
                           static_cast<const char*>(line));
        MessageBoxA(GetActiveWindow(), text, "Output Log Message", MB_SYSTEMMODAL | MB_ICONHAND | MB_OK);
    }
    // Trace output is not part of this system.
    if (nTrace != 0)
        QV_CHECK(0);
    return nAnswer;
}

QvFaultHandlerObj* GetFaultHandler() { return s_pFaultHandler; }

// Replaces the earlier handler without deleting it; null leaves none set.
void SetFaultHandler(QvFaultHandlerObj* pHandler) { s_pFaultHandler = pHandler; }
