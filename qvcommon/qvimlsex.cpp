/*
 * Draws images from a list with effects (resized, disabled, dithered, silhouette) and builds new
 * lists with them. An image and its mask are first drawn into bitmaps of their own, and
 * ApplyEffect makes a changed pair from them. DrawEx adds that pair to its own list just long
 * enough to draw it, while CreateFrom keeps the pairs in a new list. A resize alone goes through
 * ResizeAll, which handles all images in one strip. CreatePaletteImageLists must run before
 * CreateResizedIconList, which reads the palette list it loads.
 */
#include <memory>

#include "qvcheck.h"
#include "qvimglst.h"
#include "qvmemdc.h"
#include "qvmodsrv.h"
#include "qvservice.h"
#include "qvwnd.h"

// Both lists are made by CreatePaletteImageLists, which checks that neither exists yet.
QvImageListEx* m_pPaletteIconIL = nullptr;
QvImageListEx* m_pResizedIconIL = nullptr;

namespace {

// Pairs an image list style with the bitmap flag that does the same work.
struct FlagMap {
    DWORD from;
    UINT to;
};

const FlagMap kResizeFlags[] = {
    {QVIL_RESIZE_CURRENT, QVBM_STRETCH_CURRENT},
    {QVIL_RESIZE_HALFTONE, QVBM_STRETCH_HALFTONE},
    {QVIL_RESIZE_BLACKONWHITE, QVBM_STRETCH_BLACKONWHITE},
    {QVIL_RESIZE_WHITEONBLACK, QVBM_STRETCH_WHITEONBLACK},
};

const FlagMap kDitherFlags[] = {
    {QVIL_DITHER_NONE, QVBM_DITHER_NONE}, {QVIL_DITHER_2, QVBM_DITHER_2},       {QVIL_DITHER_8, QVBM_DITHER_8},
    {QVIL_DITHER_HALF, QVBM_DITHER_HALF}, {QVIL_DITHER_56, QVBM_DITHER_56}, {QVIL_DITHER_ALL, QVBM_DITHER_ALL},
};

// The bits must equal an entry as a whole. No bit set gives 0, and so does a mix of two that is no
// entry itself, so callers check for 0 to insist on exactly one choice.
template <size_t N>
UINT MapOne(const FlagMap (&table)[N], DWORD bits)
{
    for (const FlagMap& m : table)
        if (m.from == bits)
            return m.to;
    return 0;
}

const int kPaletteIconSize = 40;

}  // namespace

UINT QvMapResizeFlag(DWORD dwExStyle)
{
    return MapOne(kResizeFlags, dwExStyle & QVIL_RESIZE);
}

UINT QvMapDitherFlag(DWORD dwExStyle)
{
    return MapOne(kDitherFlags, dwExStyle & QVIL_DITHER);
}

BOOL QvImageListEx::Load(UINT nBitmapID, int width, int grow, COLORREF mask)
{
    // MAKEINTRESOURCEA keeps only the low 16 bits, so a larger ID would load another resource.
    QV_CHECK((((WORD)(((DWORD)(nBitmapID) >> 16) & 0xFFFF)) == 0));
    QV_CHECK(m_hImageList == 0);
    m_crMask = mask;
    m_hImageList = ::ImageList_LoadImageA(QvServices::Get<QvModuleServices>().GetInstance(), MAKEINTRESOURCEA(nBitmapID), width,
                                          grow + 1, mask, IMAGE_BITMAP, LR_DEFAULTCOLOR);
    QV_CHECK((m_hImageList != 0));
    // With the mask colour as background, an image drawn with ILD_NORMAL shows that colour where
    // it is transparent. DrawEx and CreateFrom rely on this when they take images out of the list.
    SetBkColor(mask);
    m_cx = width;
    // The image height comes from the bitmap and not from the caller, so it is read back from the
    // first image.
    IMAGEINFO info{};
    GetImageInfo(0, &info);
    m_cy = info.rcImage.bottom - info.rcImage.top;
    return TRUE;
}

// Unlike a bare Create, this records the size that GetImageSize returns, which the effect methods
// work from.
BOOL QvImageListEx::Init(int cx, int cy, UINT flags, int initial, int grow)
{
    m_cx = cx;
    m_cy = cy;
    return Create(cx, cy, flags, initial, grow + 1);
}

SIZE QvImageListEx::GetImageSize() const
{
    return SIZE{m_cx, m_cy};
}

// The memory DC ends with this call. A bitmap can be selected into only one DC at a time, so it
// must be free again before ApplyEffect selects it.
void QvImageListEx::DrawImageInto(QvBitmapColor* pImage, int index, UINT style)
{
    QV_CHECK(pImage != 0 && pImage->m_hObject != 0);
    QvMemDC dc(pImage->m_hObject);
    QvDC wrapper(dc);
    Draw(&wrapper, index, 0, 0, style);
}

// ILD_MASK draws the mask itself: black where the image shows, white where it is transparent.
void QvImageListEx::DrawMaskInto(QvBitmapBW* pMask, int index)
{
    QV_CHECK(pMask != 0 && pMask->m_hObject != 0);
    QvMemDC dc(pMask->m_hObject);
    QvDC wrapper(dc);
    Draw(&wrapper, index, 0, 0, ILD_MASK);
}

// The effects run in a fixed order, resize, disabled, dither, and each goes on from what the one
// before left in the destination pair. The caller makes the destination mask fully transparent
// beforehand, so the area outside a smaller image stays so. Without an effect bit nothing is
// written.
void QvImageListEx::ApplyEffect(QvDC* pDC, DWORD dwExStyle, SIZE srcSize, const SIZE* pDestSize,
                                QvBitmapColor* pSrcImage, QvBitmapBW* pSrcMask, QvBitmapColor* pDestImage,
                                QvBitmapBW* pDestMask, COLORREF shadow, COLORREF highlight)
{
    const SIZE destSize = pDestSize ? *pDestSize : srcSize;
    if (dwExStyle & QVIL_RESIZE) {
        QV_CHECK((pDestSize != 0));
        UINT stretch = QvMapResizeFlag(dwExStyle);
        QV_CHECK(stretch != 0);
        // The stretched image may cover only part of the bitmap, as with a smaller size in DrawEx,
        // so the rest is given the mask colour first.
        COLORREF mask = pDestImage->GetMaskColor();
        pDestImage->FillWithColour(GetRValue(mask), GetGValue(mask), GetBValue(mask));
        RECT dest = {0, 0, destSize.cx, destSize.cy};
        RECT src = {0, 0, srcSize.cx, srcSize.cy};
        pDestImage->CreateFrom(pSrcImage, stretch, &dest, &src);
        // A disabled image gets its mask from the finished picture further down, so stretching the
        // old one would be wasted.
        if (!(dwExStyle & QVIL_DISABLED))
            pDestMask->CreateFrom(pSrcMask, stretch, &dest, &src);
    }
    if (dwExStyle & QVIL_DISABLED) {
        UINT look = QVBM_DISABLED;
        // These bits go to the bitmap class as they are, without a table, so both sets of flags
        // must use the same values for them.
        look |= dwExStyle & (QVIL_HILITE_DOWN | QVIL_HILITE_UP);
        look |= dwExStyle & (QVIL_HILITE_RIGHT | QVIL_HILITE_LEFT);
        if (!(dwExStyle & QVIL_RESIZE))
            pDestImage->CreateFrom(pSrcImage, QVBM_COPY, nullptr, nullptr);
        // The look is made in a second bitmap because pDestImage is its source, then copied back.
        QvBitmapColor disabled;
        disabled.Create(pDC, pDestImage->GetWidth(), pDestImage->GetHeight(), QvBitmapColor::kNoMask);
        disabled.SetEffectColours(shadow, highlight);
        disabled.CreateFrom(pDestImage, look, nullptr, nullptr);
        pDestImage->CreateFrom(&disabled, QVBM_COPY, nullptr, nullptr);
        pDestMask->CreateMask(pDestImage, 0);
    }
    if (!(dwExStyle & QVIL_DITHER))
        return;
    // Exactly one dither pattern.
    UINT pattern = QvMapDitherFlag(dwExStyle);
    QV_CHECK(pattern != 0);
    // Nothing has filled the destination pair yet in this case. In a fade this also starts every
    // step from the source mask, so the patterns of earlier steps don't pile up.
    if (!(dwExStyle & (QVIL_RESIZE | QVIL_DISABLED))) {
        pDestImage->CreateFrom(pSrcImage, QVBM_COPY, nullptr, nullptr);
        pDestMask->CreateFrom(pSrcMask, QVBM_COPY, nullptr, nullptr);
    }
    QvBitmapBW thinned;
    thinned.Create(pDestMask->GetWidth(), pDestMask->GetHeight(), nullptr);
    thinned.CreateMask(pDestImage, pattern);
    // Kept transparent where the mask already is: a silhouette's image is
    // one solid colour, so only the mask still holds its shape.
    QvMemDC dest(pDestMask->m_hObject);
    // SRCPAINT joins the two masks with OR, and white is transparent: a pixel is drawn only where
    // both are black.
    QvMemDC thin(thinned.m_hObject);
    ::BitBlt(dest, 0, 0, pDestMask->GetWidth(), pDestMask->GetHeight(), thin, 0, 0, SRCPAINT);
}

// The changed image is added at the end of this list, drawn in the given style and removed again,
// so the indices of the others stay valid. The list does change during the call. The result is 1
// on every path.
int QvImageListEx::DrawEx(QvDC* pDC, int index, int x, int y, UINT style, DWORD dwExStyle, const SIZE* pDestSize,
                          COLORREF shadow, COLORREF highlight, DWORD pauseMs)
{
    if (dwExStyle == 0) {
        Draw(pDC, index, x, y, style);
        return 1;
    }
    const SIZE srcSize = GetImageSize();
    // The work bitmaps have the list's image size, so a larger destination would not fit into
    // them.
    QV_CHECK((pDestSize == 0 || (pDestSize->cx <= srcSize.cx && pDestSize->cy <= srcSize.cy)));
    const COLORREF bk = GetBkColor();

    QvBitmapColor image;
    image.Create(pDC, srcSize.cx, srcSize.cy, bk);
    // A silhouette is one solid colour; its shape comes from the mask, which is drawn from the
    // list either way.
    if (dwExStyle & QVIL_SILHOUETTE)
        image.FillWithColour(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow));
    else
        DrawImageInto(&image, index, ILD_NORMAL);
    QvBitmapBW mask;
    mask.Create(srcSize.cx, srcSize.cy, nullptr);
    DrawMaskInto(&mask, index);
    // The destination bitmaps have the list's image size whatever the
    // destination size: a narrower bitmap would add no image to this list.
    // A smaller image sits at their top-left, the rest transparent.
    QvBitmapColor destImage;
    destImage.Create(pDC, srcSize.cx, srcSize.cy, bk);
    QvBitmapBW destMask;
    destMask.Create(srcSize.cx, srcSize.cy, nullptr);
    destMask.Fill(true);

    // Each step adds its dither bit to dwExStyle, which must not hold a different one already, or
    // QvMapDitherFlag finds no match and returns 0. The steps are drawn over each other at the
    // same place, with a wait after each unless pauseMs is 0.
    auto drawSteps = [&](const DWORD* steps, int count) {
        for (int i = 0; i < count; ++i) {
            ApplyEffect(pDC, dwExStyle | steps[i], srcSize, pDestSize, &image, &mask, &destImage, &destMask, shadow,
                        highlight);
            int added = Add(&destImage, &destMask);
            QV_CHECK(added >= 0);
            Draw(pDC, added, x, y, style);
            Remove(added);
            if (pauseMs)
                ::Sleep(pauseMs);
        }
    };
    if (dwExStyle & QVIL_FADE_IN) {
        QV_CHECK(((dwExStyle & (DWORD)((DWORD)0x00400 | (DWORD)0x00800 | (DWORD)0x01000 | (DWORD)0x02000 |
                                       (DWORD)0x04000 | (DWORD)0x08000)) == 0));
        // The count given to drawSteps must be the length of this array.
        const DWORD steps[] = {QVIL_DITHER_8, QVIL_DITHER_HALF, QVIL_DITHER_56, QVIL_DITHER_ALL};
        drawSteps(steps, 4);
        // The fade ends on the list's own image, drawn without any effect.
        Draw(pDC, index, x, y, style);
    } else if (dwExStyle & QVIL_SILHOUETTE) {
        QV_CHECK((dwExStyle & (DWORD)0x20000));
        QV_CHECK(((dwExStyle & (DWORD)0x00002) == 0));
        const DWORD steps[] = {QVIL_DITHER_2, QVIL_DITHER_8, QVIL_DITHER_HALF, QVIL_DITHER_56, QVIL_DITHER_ALL};
        drawSteps(steps, 5);
    } else {
        ApplyEffect(pDC, dwExStyle, srcSize, pDestSize, &image, &mask, &destImage, &destMask, shadow, highlight);
        int added = Add(&destImage, &destMask);
        QV_CHECK(added >= 0);
        Draw(pDC, added, x, y, style);
        Remove(added);
    }
    return 1;
}

// This list must not have been created yet, as Init goes through Create, which checks that. Images
// are added in source order, so each keeps its index.
void QvImageListEx::CreateFrom(QvImageListEx* pSource, DWORD dwExStyle, SIZE destSize, COLORREF shadow,
                               COLORREF highlight)
{
    QV_CHECK(pSource != 0 && pSource->m_hImageList != 0);
    QvWnd* pDesktop = QvWnd::GetDesktopWindow();
    QvDC* pDC = pDesktop->GetDC();
    const int count = pSource->GetImageCount();
    Init(destSize.cx, destSize.cy, ILC_MASK, count, count + 1);
    SetBkColor(pSource->GetBkColor());
    m_crMask = pSource->m_crMask;
    const SIZE srcSize = pSource->GetImageSize();
    // Resize bits alone take the quick way. An empty source must not, because StretchCells
    // requires at least one cell; the loop below then simply does nothing.
    if ((dwExStyle & ~QVIL_RESIZE) == 0 && count > 0) {
        ResizeAll(pDC, pSource, dwExStyle, destSize);
        pDesktop->ReleaseDC(pDC);
        return;
    }
    for (int i = 0; i < count; ++i) {
        QvBitmapColor image;
        image.Create(pDC, srcSize.cx, srcSize.cy, pSource->GetBkColor());
        pSource->DrawImageInto(&image, i, ILD_NORMAL);
        QvBitmapBW mask;
        mask.Create(srcSize.cx, srcSize.cy, nullptr);
        pSource->DrawMaskInto(&mask, i);
        QvBitmapColor destImage;
        destImage.Create(pDC, destSize.cx, destSize.cy, GetBkColor());
        QvBitmapBW destMask;
        destMask.Create(destSize.cx, destSize.cy, nullptr);
        destMask.Fill(true);
        ApplyEffect(pDC, dwExStyle, srcSize, &destSize, &image, &mask, &destImage, &destMask, shadow, highlight);
        Add(&destImage, &destMask);
    }
    pDesktop->ReleaseDC(pDC);
}

// A resize alone, as CreateFrom makes it image by image, made for all the
// images at once: each bitmap and context made once rather than once an
// image, which took most of the time (a zoom step remakes the palette's
// list). Each image is stretched from and into its own cell, so nothing of
// its neighbours reaches it.
void QvImageListEx::ResizeAll(QvDC* pDC, QvImageListEx* pSource, DWORD dwExStyle, SIZE destSize)
{
    const int count = pSource->GetImageCount();
    const SIZE srcSize = pSource->GetImageSize();
    const COLORREF bk = GetBkColor();
    QvBitmapColor image;
    // One strip holds all images: three of 40 pixels make it 120 wide, with image 2 at x 80.
    image.Create(pDC, srcSize.cx * count, srcSize.cy, pSource->GetBkColor());
    QvBitmapBW mask;
    mask.Create(srcSize.cx * count, srcSize.cy, nullptr);
    {
        // The block ends both DCs before StretchCells selects the same bitmaps into its own.
        QvMemDC imageDC(image.m_hObject);
        QvMemDC maskDC(mask.m_hObject);
        for (int i = 0; i < count; ++i) {
            ::ImageList_Draw(pSource->m_hImageList, i, imageDC, i * srcSize.cx, 0, ILD_NORMAL);
            ::ImageList_Draw(pSource->m_hImageList, i, maskDC, i * srcSize.cx, 0, ILD_MASK);
        }
    }
    QvBitmapColor destImage;
    destImage.Create(pDC, destSize.cx * count, destSize.cy, bk);
    destImage.FillWithColour(GetRValue(bk), GetGValue(bk), GetBValue(bk));
    QvBitmapBW destMask;
    destMask.Create(destSize.cx * count, destSize.cy, nullptr);
    destMask.Fill(true);
    const UINT stretch = QvMapResizeFlag(dwExStyle);
    QV_CHECK(stretch != 0);
    destImage.StretchCells(&image, stretch, srcSize, destSize, count);
    // The mask is stretched with the same cells as the image, so the two stay aligned.
    destMask.StretchCells(&mask, stretch, srcSize, destSize, count);
    // The list cuts the strip into images by its own image width, so one call adds them all. The
    // first index is 0 because the list was empty.
    QV_CHECK(Add(&destImage, &destMask) == 0);
}

void CreatePaletteImageLists()
{
    QV_CHECK(m_pPaletteIconIL == 0 && m_pResizedIconIL == 0);
    // Held here until loading is done, so an exception on the way would not leak the list.
    std::unique_ptr<QvImageListEx> icons(new QvImageListEx);
    icons->Load(1000, kPaletteIconSize, 50, 0xFF00FF);
    m_pPaletteIconIL = icons.release();
    // Must follow the assignment above, since the palette list is the source of the resized one.
    m_pResizedIconIL = CreateResizedIconList(100);
}

// The caller owns the list returned. The two colours passed on are placeholders: a resize alone
// uses neither shadow nor highlight.
QvImageListEx* CreateResizedIconList(int zoom)
{
    QV_CHECK(m_pPaletteIconIL != 0);
    QV_CHECK(zoom > 0);
    const int side = ResizedIconSide(zoom);
    std::unique_ptr<QvImageListEx> resized(new QvImageListEx);
    resized->CreateFrom(m_pPaletteIconIL, QVIL_RESIZE_HALFTONE, SIZE{side, side}, static_cast<COLORREF>(-1),
                        static_cast<COLORREF>(-1));
    return resized.release();
}

// The division drops the fraction: zoom 75 gives 30 and zoom 33 gives 13. Zoom 3 is the smallest
// that gives a side above 0.
int ResizedIconSide(int zoom)
{
    return kPaletteIconSize * zoom / 100;
}
