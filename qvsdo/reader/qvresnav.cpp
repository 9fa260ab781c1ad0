/*
 * Reads a soft definition from the module's resources as a row of 16-bit words, with a cursor that
 * the constructor puts on the first word and Next moves forward.
 */
#include "reader/qvresnav.h"

#include "qvcheck.h"
#include "qvx.h"
#include "reader/qvsdoid.h"

QvResNav::QvResNav(UINT nResId, HINSTANCE hInstance) : m_nResId(nResId)
{
    HRSRC hInfo = ::FindResourceA(hInstance, MAKEINTRESOURCEA(nResId), MAKEINTRESOURCEA(10) /* RCDATA */);
    if (!hInfo)
        throw QvException(IDS_SDO_CANNOTLOADRES, __FILE__, __LINE__);
    m_hRes = ::LoadResource(hInstance, hInfo);
    if (!m_hRes)
        throw QvException(IDS_SDO_CANNOTLOADRES, __FILE__, __LINE__);
    m_pData = static_cast<const BYTE*>(::LockResource(m_hRes));
    // The destructor does not run when a constructor throws, so the resource is released here.
    if (!m_pData) {
        ::FreeResource(m_hRes);
        m_hRes = nullptr;
        throw QvException(IDS_SDO_CANNOTLOADRES, __FILE__, __LINE__);
    }
    m_nSize = ::SizeofResource(hInstance, hInfo);
    // With less than two bytes the position stays -1: Next and Peek give 0, and GetCurrentToken
    // fails its check.
    if (LastIndex() >= 0)
        m_nPos = 0;
}

QvResNav::~QvResNav()
{
    if (m_hRes)
        ::FreeResource(m_hRes);
}

WORD QvResNav::WordAt(int nIndex) const
{
    // Little-endian words whatever their alignment in the module.
    return static_cast<WORD>(m_pData[2 * nIndex] | (m_pData[2 * nIndex + 1] << 8));
}

WORD QvResNav::GetCurrentToken() const
{
    QV_CHECK(m_nPos>=0);
    return WordAt(m_nPos);
}

WORD QvResNav::Next()
{
    // A word of value 0 in the data gives the same answer as the end.
    if (m_nPos >= LastIndex())
        return 0;
    ++m_nPos;
    return WordAt(m_nPos);
}

WORD QvResNav::Peek() const
{
    if (m_nPos >= LastIndex())
        return 0;
    return WordAt(m_nPos + 1);
}
