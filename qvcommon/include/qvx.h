// Exceptions of the maker's code: a string id, the raising source file and line.
#pragma once

#include "qvafx.h"

class QvException {
public:
    QvException(UINT nDescr, const CString& fileName, int nLine);
    QvException(const QvException& rX);
    QvException& operator=(const QvException&) = delete;

    // The error text with the raising file and line; requires a string id.
    virtual void GetErrorMessage(CString& rText) const;
    // Shows the text once, in a box without owner.
    void ReportError();

    UINT m_nDescr;       // string id of the error text; 0: no text
    CString m_FileName;  // source file that raised the exception
    int m_nLine;         // source line
    BOOL m_bMsgShown;    // the text has been shown

protected:
    void AppendDebugInfo(CString& rText) const;
};

// An allocation failed.
class QvXMem : public QvException {
public:
    QvXMem(UINT nDescr, const CString& fileName, int nLine) : QvException(nDescr, fileName, nLine) {}
    QvXMem(const QvXMem& rX) = default;
};

// A failure the system described in its own words; it has no string id.
class QvXSystem : public QvException {
public:
    QvXSystem(const CString& systemText, const CString& fileName, int nLine)
        : QvException(0, fileName, nLine), m_SystemText(systemText)
    {
    }
    QvXSystem(const QvXSystem& rX) = default;

    // The system's text stands where the others have a string id.
    void GetErrorMessage(CString& rText) const override;

    CString m_SystemText;
};
