// QvResNav: a cursor over the 16-bit words of one soft definition, an RCDATA
// resource found by its numeric id.
#pragma once

#include <windows.h>

class QvResNav {
public:
    // Raises QvException (Cannot load resource) when the resource cannot be
    // found, loaded or locked; nothing is kept then.
    QvResNav(UINT nResId, HINSTANCE hInstance);
    virtual ~QvResNav();

    QvResNav(const QvResNav&) = delete;
    QvResNav& operator=(const QvResNav&) = delete;

    WORD GetCurrentToken() const;
    // Advances one word and gives it; at the last word gives 0 and stays.
    WORD Next();
    // The word after the current one, 0 at the last word.
    WORD Peek() const;

    UINT GetResId() const { return m_nResId; }

private:
    WORD WordAt(int nIndex) const;
    int LastIndex() const { return static_cast<int>(m_nSize / 2) - 1; }

    UINT m_nResId;
    HGLOBAL m_hRes = nullptr;
    const BYTE* m_pData = nullptr;
    DWORD m_nSize = 0;  // bytes; a trailing odd byte is not a word
    int m_nPos = -1;    // -1: no word to stand on
};
