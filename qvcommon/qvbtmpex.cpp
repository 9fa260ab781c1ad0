#include "qvnfc.h"

#include "qvcheck.h"
#include "qvmemdc.h"

QvBitmapEx::~QvBitmapEx()
{
    delete[] m_pbBits;
}

void QvBitmapEx::CreateFrom(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDestRect, const RECT* pSrcRect)
{
    QV_CHECK(m_hObject != 0);
    QV_CHECK(pSrcBitmap != 0);
    QV_CHECK(pSrcBitmap->m_hObject != 0);
    if (flags == QVBM_COPY) {
        QV_CHECK(pDestRect == 0 && pSrcRect == 0);
        QvMemDC dest(m_hObject);
        QvMemDC src(pSrcBitmap->m_hObject);
        ::BitBlt(dest, 0, 0, pSrcBitmap->GetWidth(), pSrcBitmap->GetHeight(), src, 0, 0, SRCCOPY);
    } else if (flags & QVBM_STRETCH) {
        Stretch(pSrcBitmap, flags, pDestRect, pSrcRect);
    }
}

void QvBitmapEx::Stretch(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDestRect, const RECT* pSrcRect)
{
    BITMAP BM{};
    GetInfo(&BM);
    RECT destRect = {0, 0, BM.bmWidth, BM.bmHeight};
    RECT srcRect = {0, 0, pSrcBitmap->GetWidth(), pSrcBitmap->GetHeight()};
    if (pDestRect)
        destRect = *pDestRect;
    if (pSrcRect)
        srcRect = *pSrcRect;
    QV_CHECK(BM.bmWidth >= destRect.right - destRect.left && BM.bmHeight >= destRect.bottom - destRect.top);

    QvMemDC dest(m_hObject);
    QvMemDC src(pSrcBitmap->m_hObject);
    int oldMode = ::GetStretchBltMode(dest);
    int mode = oldMode;
    HPALETTE hHalftone = nullptr;
    HPALETTE hOldPalette = nullptr;
    switch (flags & QVBM_STRETCH) {
    case QVBM_STRETCH_BLACKONWHITE:
        mode = BLACKONWHITE;
        break;
    case QVBM_STRETCH_WHITEONBLACK:
        mode = WHITEONBLACK;
        break;
    case QVBM_STRETCH_CURRENT:
        break;
    case QVBM_STRETCH_HALFTONE:
        // A halftone on a palette device or below true colour would only
        // change the colours, and on a mask it would blur the shape into
        // neither colour; keep the DC's mode there.
        if (BM.bmBitsPixel * BM.bmPlanes >= 24 &&
            ::GetDeviceCaps(dest, BITSPIXEL) * ::GetDeviceCaps(dest, PLANES) >= 24 &&
            !(::GetDeviceCaps(dest, RASTERCAPS) & RC_PALETTE)) {
            mode = HALFTONE;
            hHalftone = ::CreateHalftonePalette(dest);
            if (hHalftone) {
                hOldPalette = ::SelectPalette(dest, hHalftone, FALSE);
                ::RealizePalette(dest);
            }
        }
        break;
    default:
        QV_CHECK(!"one stretch mode");
    }
    ::SetStretchBltMode(dest, mode);
    if (mode == HALFTONE)
        ::SetBrushOrgEx(dest, 0, 0, nullptr);
    ::StretchBlt(dest, destRect.left, destRect.top, destRect.right - destRect.left, destRect.bottom - destRect.top,
                 src, srcRect.left, srcRect.top, srcRect.right - srcRect.left, srcRect.bottom - srcRect.top, SRCCOPY);
    ::SetStretchBltMode(dest, oldMode);
    if (hHalftone) {
        ::SelectPalette(dest, hOldPalette, FALSE);
        ::DeleteObject(hHalftone);
    }
}
