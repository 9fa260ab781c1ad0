// A memory DC that holds one bitmap for the length of a blit (internal to
// the bitmap classes).
#pragma once

#include <windows.h>

#include "qvcheck.h"

class QvMemDC {
public:
    explicit QvMemDC(HBITMAP hBitmap)
    {
        m_hDC = ::CreateCompatibleDC(nullptr);
        QV_CHECK(m_hDC != 0);
        m_old = ::SelectObject(m_hDC, hBitmap);
    }
    ~QvMemDC()
    {
        ::SelectObject(m_hDC, m_old);
        ::DeleteDC(m_hDC);
    }
    QvMemDC(const QvMemDC&) = delete;
    QvMemDC& operator=(const QvMemDC&) = delete;
    operator HDC() const { return m_hDC; }

private:
    HDC m_hDC;
    HGDIOBJ m_old;
};
