/*
 * Makes and edits one-bit bitmaps and builds transparency masks in them. SetPixel and GetPixel
 * work on a copy of the bits that exists only between LockBits and UnlockBits, and changes reach
 * the bitmap only when UnlockBits writes back. CreateMask works through GDI instead: it marks the
 * source's mask colour with 1 and can then thin the image with a dither pattern.
 */
#include "qvnfc.h"

#include "qvcheck.h"
#include "qvmemdc.h"

#include <cstring>

namespace {

// The first byte of each of the 8 rows of a dither pattern; each row is a
// 16-bit word, its second byte unused.
struct Dither {
    UINT flag;
    BYTE rows[8];
};
const Dither kDithers[] = {
    {QVBM_DITHER_NONE, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {QVBM_DITHER_2, {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}},
    {QVBM_DITHER_8, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {QVBM_DITHER_HALF, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {QVBM_DITHER_56, {0xEE, 0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF}},
    {QVBM_DITHER_ALL, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
};

}  // namespace

BOOL QvBitmapBW::Create(int width, int height, const void* bits)
{
    return CreateBitmap(width, height, 1, 1, bits);
}

void QvBitmapBW::Fill(bool white)
{
    QV_CHECK(m_hObject != 0);
    // While the bits are locked, a later write back would overwrite the fill.
    QV_CHECK(m_pbBits == 0);
    QvMemDC dc(m_hObject);
    ::BitBlt(dc, 0, 0, GetWidth(), GetHeight(), nullptr, 0, 0, white ? WHITENESS : BLACKNESS);
}

void QvBitmapBW::LockBits()
{
    QV_CHECK(m_hObject != 0);
    QV_CHECK(m_pbBits == 0);
    BITMAP BM{};
    GetInfo(&BM);
    QV_CHECK(BM.bmBitsPixel * BM.bmPlanes == 1);
    m_widthBytes = BM.bmWidthBytes;
    // Rows are padded to 16 bits: a width of 17 takes 4 bytes a row, so 3 rows need 12.
    LONG size = BM.bmWidthBytes * BM.bmHeight;
    m_pbBits = new BYTE[size];
    LONG read = GetBits(size, m_pbBits);
    QV_CHECK(read == size);
}

void QvBitmapBW::UnlockBits(bool writeBack)
{
    QV_CHECK(m_pbBits != 0);
    if (writeBack)
        SetBits(m_widthBytes * GetHeight(), m_pbBits);
    delete[] m_pbBits;
    m_pbBits = nullptr;
}

void QvBitmapBW::SetPixel(int x, int y, int value)
{
    QV_CHECK(m_pbBits != 0);
    QV_CHECK(GetNbBitsPixel() == 1);
    QV_CHECK(x >= 0 && x < GetWidth() && y >= 0 && y < GetHeight());
    // The leftmost pixel is the highest bit. With 4 bytes a row, x = 10, y = 2 is byte 2 * 4 + 1 =
    // 9 and bit 0x80 >> 2 = 0x20; GetPixel shifts the same byte right by 7 - 2 = 5.
    BYTE& byte = m_pbBits[y * m_widthBytes + x / 8];
    BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
    if (value & 1)
        byte |= bit;
    else
        byte &= static_cast<BYTE>(~bit);
}

int QvBitmapBW::GetPixel(int x, int y) const
{
    QV_CHECK(m_pbBits != 0);
    QV_CHECK(x >= 0 && x < GetWidth() && y >= 0 && y < GetHeight());
    return (m_pbBits[y * m_widthBytes + x / 8] >> (7 - x % 8)) & 1;
}

void QvBitmapBW::CreateFrom(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDestRect, const RECT* pSrcRect)
{
    QV_CHECK(!(flags & QVBM_DISABLED));
    QvBitmapEx::CreateFrom(pSrcBitmap, flags, pDestRect, pSrcRect);
}

void QvBitmapBW::CreateMask(QvBitmap* pSrcBitmap, UINT flags)
{
    QV_CHECK(m_hObject != 0);
    QV_CHECK(GetNbBitsPixel() == 1);
    QV_CHECK(pSrcBitmap != 0);
    if (pSrcBitmap->GetNbBitsPixel() == 1) {
        // A one-bit source is taken over as the mask itself; it needs no mask colour.
        CreateFrom(pSrcBitmap, QVBM_COPY, nullptr, nullptr);
    } else {
        QvBitmapColor* pBMColor = dynamic_cast<QvBitmapColor*>(pSrcBitmap);
        QV_CHECK(pBMColor != 0);
        QV_CHECK(pBMColor->GetMaskColor() != QvBitmapColor::kNoMask);
        QvMemDC src(pSrcBitmap->m_hObject);
        QvMemDC dest(m_hObject);
        // Colour to monochrome: the background colour becomes 1.
        COLORREF oldBk = ::SetBkColor(src, pBMColor->GetMaskColor());
        ::BitBlt(dest, 0, 0, GetWidth(), GetHeight(), src, 0, 0, SRCCOPY);
        ::SetBkColor(src, oldBk);
    }

    UINT dither = flags & QVBM_DITHER;
    if (!dither)
        return;
    const Dither* pattern = nullptr;
    for (const Dither& d : kDithers)
        if (d.flag == dither)
            pattern = &d;
    QV_CHECK(pattern != 0);
    // CreateBitmap reads rows padded to 16 bits, so each row of 8 pixels needs a whole WORD.
    WORD rows[8];
    for (int i = 0; i < 8; ++i)
        rows[i] = pattern->rows[i];  // first byte in memory, second unused
    QvBitmapBW patternBitmap;
    patternBitmap.Create(8, 8, rows);
    QvBrush brush;
    brush.CreatePatternBrush(patternBitmap);

    QvBitmapBW thin;
    thin.Create(GetWidth(), GetHeight(), nullptr);
    {
        // The block ends this DC before thin goes into another one below, as a bitmap can be in
        // only one DC at a time.
        QvMemDC c(thin.m_hObject);
        ::BitBlt(c, 0, 0, GetWidth(), GetHeight(), nullptr, 0, 0, BLACKNESS);
        HGDIOBJ oldBrush = ::SelectObject(c, brush.m_hObject);
        ::PatBlt(c, 0, 0, GetWidth(), GetHeight(), PATCOPY);
        ::SelectObject(c, oldBrush);
    }
    // Transparent wherever the pattern is 0: mask = mask OR NOT pattern.
    QvMemDC dest(m_hObject);
    // MERGEPAINT ORs the inverted source into the mask: an image pixel (0) becomes 1 under a
    // pattern 0 and stays 0 under a pattern 1, while a transparent pixel stays 1.
    QvMemDC c(thin.m_hObject);
    ::BitBlt(dest, 0, 0, GetWidth(), GetHeight(), c, 0, 0, MERGEPAINT);
}
