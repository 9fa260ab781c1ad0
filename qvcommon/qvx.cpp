// Exception objects.
#include "qvx.h"

QvException::QvException(UINT nDescr, const CString& fileName, int nLine)
{
    QV_CHECK(!(fileName.IsEmpty())&&nLine!=0);
    m_nDescr = nDescr;
    m_FileName = fileName;
    m_nLine = nLine;
    m_bMsgShown = 0;
}

QvException::QvException(const QvException& rX)
{
    QV_CHECK(!(rX.m_FileName.IsEmpty())&&rX.m_nLine!=0);
    m_nDescr = rX.m_nDescr;
    m_FileName = rX.m_FileName;
    m_nLine = rX.m_nLine;
    // A copy starts as not yet shown, whatever the state of its source, so ReportError may be
    // called once on each.
    m_bMsgShown = 0;
}

void QvException::AppendDebugInfo(CString& rText) const
{
    CString line;
    line.Format("\n\nDEBUG info:\n\n   File: \"%s\"\n   Line: %d", static_cast<const char*>(m_FileName), m_nLine);
    rText += line;
}

// Replaces rText with the number, the text and the place. An id without a text leaves the middle
// empty, since LoadString then empties its string.
void QvException::GetErrorMessage(CString& rText) const
{
    QV_CHECK(m_nDescr!=0);
    rText.Format("Error# %d\n", m_nDescr);
    CString text;
    text.LoadString(m_nDescr);
    rText += text;
    AppendDebugInfo(rText);
}

void QvException::ReportError()
{
    QV_CHECK(m_bMsgShown==0);
    CString text;
    GetErrorMessage(text);
    MessageBoxA(nullptr, text, "Exception", MB_OK);
    m_bMsgShown = 1;
}

void QvXSystem::GetErrorMessage(CString& rText) const
{
    // The system's text stands in for the number and table text, so m_nDescr is not consulted.
    rText = m_SystemText;
    AppendDebugInfo(rText);
}
