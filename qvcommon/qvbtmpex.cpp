/*
 * Fills a bitmap that already exists from another one through GDI, as a plain copy or stretched.
 * CreateFrom picks the path from the flags. Stretch and StretchCells turn their arguments into
 * matching source and destination rectangles, and StretchRects makes the blits for both with one
 * pair of memory DCs.
 */
#include "qvnfc.h"

#include "qvcheck.h"
#include "qvmemdc.h"

#include <vector>

QvBitmapEx::~QvBitmapEx()
{
    delete[] m_pbBits;
}

// A copy is recognised by the whole flags value, a stretch by its bits. Flags that match neither
// leave the bitmap as it was.
void QvBitmapEx::CreateFrom(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDestRect, const RECT* pSrcRect)
{
    QV_CHECK(m_hObject != 0);
    QV_CHECK(pSrcBitmap != 0);
    QV_CHECK(pSrcBitmap->m_hObject != 0);
    if (flags == QVBM_COPY) {
        // A copy goes pixel for pixel to the top-left corner at the source's full size, so
        // rectangles have no meaning for it.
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
    RECT destRect = {0, 0, GetWidth(), GetHeight()};
    RECT srcRect = {0, 0, pSrcBitmap->GetWidth(), pSrcBitmap->GetHeight()};
    if (pDestRect)
        destRect = *pDestRect;
    if (pSrcRect)
        srcRect = *pSrcRect;
    QV_CHECK(GetWidth() >= destRect.right - destRect.left && GetHeight() >= destRect.bottom - destRect.top);
    StretchRects(pSrcBitmap, flags, &destRect, &srcRect, 1, false);
}

// Both bitmaps are strips of count cells side by side. With 40 pixel source cells and 60 pixel
// destination cells, cell 2 is taken from x 80 to 120 and goes to x 120 to 180.
void QvBitmapEx::StretchCells(QvBitmap* pSrcBitmap, UINT flags, SIZE srcCell, SIZE destCell, int count)
{
    QV_CHECK(count > 0);
    QV_CHECK(GetWidth() >= destCell.cx * count && GetHeight() >= destCell.cy);
    QV_CHECK(pSrcBitmap->GetWidth() >= srcCell.cx * count && pSrcBitmap->GetHeight() >= srcCell.cy);
    std::vector<RECT> dest(count), src(count);
    for (int i = 0; i < count; ++i) {
        dest[i] = {i * destCell.cx, 0, (i + 1) * destCell.cx, destCell.cy};
        src[i] = {i * srcCell.cx, 0, (i + 1) * srcCell.cx, srcCell.cy};
    }
    StretchRects(pSrcBitmap, flags, dest.data(), src.data(), count, true);
}

void QvBitmapEx::StretchRects(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDest, const RECT* pSrc, int count,
                              bool cellOrigins)
{
    BITMAP BM{};
    GetInfo(&BM);
    QvMemDC dest(m_hObject);
    QvMemDC src(pSrcBitmap->m_hObject);
    // The DC's own mode serves QVBM_STRETCH_CURRENT and a halftone that is turned down below, and
    // it is put back after the last blit.
    int oldMode = ::GetStretchBltMode(dest);
    int mode = oldMode;
    HPALETTE hHalftone = nullptr;
    HPALETTE hOldPalette = nullptr;
    // Only the mode bits are looked at, and they must equal one mode exactly; a mix that equals
    // none ends in the failing check.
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
    for (int i = 0; i < count; ++i) {
        const RECT& d = pDest[i];
        const RECT& r = pSrc[i];
        // A cell's halftone pattern starts at its own corner, as it would in
        // a bitmap of its own.
        if (mode == HALFTONE)
            ::SetBrushOrgEx(dest, cellOrigins ? d.left : 0, cellOrigins ? d.top : 0, nullptr);
        ::StretchBlt(dest, d.left, d.top, d.right - d.left, d.bottom - d.top, src, r.left, r.top, r.right - r.left,
                     r.bottom - r.top, SRCCOPY);
    }
    ::SetStretchBltMode(dest, oldMode);
    // The palette has to leave the DC before it is deleted. The handle is null unless halftone was
    // really used.
    if (hHalftone) {
        ::SelectPalette(dest, hOldPalette, FALSE);
        ::DeleteObject(hHalftone);
    }
}
