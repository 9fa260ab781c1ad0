/*
 * Handles colour bitmaps in which one mask colour stands for transparent, and draws the disabled
 * look of an image. LockBits copies the pixels into a 24-bit buffer that the pixel readers use
 * until UnlockBits drops it or writes it back. CreateFrom takes over the source's mask colour,
 * calls the base class and, for a disabled image, MakeDisabled, which reduces the source to its
 * dark pixels and redraws them in the shadow colour with an optional highlight beside them.
 */
#include "qvnfc.h"

#include "qvcheck.h"
#include "qvmemdc.h"

#include <cstring>

namespace {

void Header24(BITMAPINFOHEADER& h, int width, int height)
{
    std::memset(&h, 0, sizeof h);
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // Row 0 is then the top row, so PixelAt can use y as it is.
    h.biHeight = -height;  // top-down
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
}

}  // namespace

BOOL QvBitmapColor::Create(QvDC* pDC, int width, int height, COLORREF mask)
{
    m_crMask = mask;
    return CreateCompatibleBitmap(pDC, width, height);
}

BOOL QvBitmapColor::Load(UINT resourceId, COLORREF mask)
{
    m_crMask = mask;
    return QvBitmap::Load(resourceId);
}

COLORREF QvBitmapColor::GetMaskColor() const
{
    QV_CHECK(m_crMask != kNoMask);
    return m_crMask;
}

void QvBitmapColor::SetEffectColours(COLORREF shadow, COLORREF highlight)
{
    // kNoMask leaves a colour as it was, so either can be changed alone.
    if (shadow != kNoMask)
        m_crShadow = shadow;
    if (highlight != kNoMask)
        m_crHighlight = highlight;
}

void QvBitmapColor::LockBits()
{
    QV_CHECK(m_hObject != 0);
    QV_CHECK(m_pbBits == 0);
    m_width = GetWidth();
    m_height = GetHeight();
    // Rows are rounded up to 4 bytes: width 6 needs 18 and takes 20. PixelAt steps by this value,
    // not by the larger row (32 here) that only sizes the buffer.
    m_rowBytes = (m_width * 3 + 3) & ~3;
    // Rows of width x 3 rounded up to the next 16, which covers the DIB's
    // rows of 4-byte multiples.
    int bufferRow = (m_width * 3 / 16 + 1) * 16;
    m_pbBits = new BYTE[bufferRow * m_height];
    std::memset(m_pbBits, 0, bufferRow * m_height);
    BITMAPINFO info;
    Header24(info.bmiHeader, m_width, m_height);
    HDC hScreen = ::GetDC(nullptr);
    int lines = ::GetDIBits(hScreen, m_hObject, 0, m_height, m_pbBits, &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hScreen);
    QV_CHECK(lines == m_height);
}

void QvBitmapColor::UnlockBits(bool writeBack)
{
    QV_CHECK(m_pbBits != 0);
    if (writeBack) {
        BITMAPINFO info;
        Header24(info.bmiHeader, m_width, m_height);
        HDC hScreen = ::GetDC(nullptr);
        ::SetDIBits(hScreen, m_hObject, 0, m_height, m_pbBits, &info, DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, hScreen);
    }
    delete[] m_pbBits;
    m_pbBits = nullptr;
}

const BYTE* QvBitmapColor::PixelAt(int x, int y) const
{
    QV_CHECK(m_pbBits != 0);
    QV_CHECK(x >= 0 && x < m_width && y >= 0 && y < m_height);
    return m_pbBits + y * m_rowBytes + 3 * x;
}

void QvBitmapColor::GetRGB(int x, int y, BYTE& red, BYTE& green, BYTE& blue) const
{
    const BYTE* p = PixelAt(x, y);
    blue = p[0];
    green = p[1];
    red = p[2];
}

bool QvBitmapColor::IsMaskColour(int x, int y, COLORREF colour) const
{
    BYTE r, g, b;
    GetRGB(x, y, r, g, b);
    // The high byte of the colour is not compared, so palette flags in it make no difference.
    return r == GetRValue(colour) && g == GetGValue(colour) && b == GetBValue(colour);
}

int QvBitmapColor::GetLuminance(int x, int y) const
{
    BYTE r, g, b;
    GetRGB(x, y, r, g, b);
    // In hundredths, so that the truncation is exact.
    return (30 * r + 59 * g + 11 * b) / 100;
}

void QvBitmapColor::FillWithColour(BYTE red, BYTE green, BYTE blue)
{
    QV_CHECK(m_hObject != 0);
    QV_CHECK(m_pbBits == 0);
    int width = GetWidth(), height = GetHeight();
    // A copy from one-bit to colour turns each 1 into the destination's background colour, so an
    // all-white bitmap paints the whole area with it.
    QvBitmapBW white;
    white.Create(width, height, nullptr);
    white.Fill(true);
    QvMemDC dest(m_hObject);
    QvMemDC src(white.m_hObject);
    COLORREF oldBk = ::SetBkColor(dest, PALETTERGB(red, green, blue));
    ::BitBlt(dest, 0, 0, width, height, src, 0, 0, SRCCOPY);
    ::SetBkColor(dest, oldBk);
}

void QvBitmapColor::CreateFrom(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDestRect, const RECT* pSrcRect)
{
    QV_CHECK(pSrcBitmap != 0);
    // Only a colour bitmap has the mask colour that this one takes over.
    QvBitmapColor* pSrc = dynamic_cast<QvBitmapColor*>(pSrcBitmap);
    QV_CHECK(pSrc != 0);
    QV_CHECK(pSrc->GetNbBitsPixel() != 1);
    m_crMask = pSrc->GetMaskColor();
    QvBitmapEx::CreateFrom(pSrcBitmap, flags, pDestRect, pSrcRect);
    if (flags & QVBM_DISABLED)
        MakeDisabled(pSrc, flags);
}

void QvBitmapColor::MakeDisabled(QvBitmapColor* pSrc, UINT flags)
{
    BITMAP BM{}, srcBM{};
    GetInfo(&BM);
    pSrc->GetInfo(&srcBM);
    // The whole of both bitmaps is used with the same coordinates; the rectangles given to
    // CreateFrom play no part.
    QV_CHECK(BM.bmWidth == srcBM.bmWidth);
    QV_CHECK(BM.bmHeight == srcBM.bmHeight);
    QV_CHECK(BM.bmWidthBytes == srcBM.bmWidthBytes);
    QV_CHECK(BM.bmBitsPixel * BM.bmPlanes != 1);
    const int width = BM.bmWidth, height = BM.bmHeight;

    FillWithColour(GetRValue(m_crMask), GetGValue(m_crMask), GetBValue(m_crMask));

    // D: the image's dark pixels.
    QvBitmapBW dark;
    dark.Create(width, height, nullptr);
    dark.Fill(false);
    dark.LockBits();
    pSrc->LockBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (pSrc->IsMaskColour(x, y, m_crMask))
                continue;
            // Luminance runs from 0 to 255: pure red gives 30 * 255 / 100 = 76 and is dark, pure
            // green gives 150 and is not.
            if (pSrc->GetLuminance(x, y) < 128)
                dark.SetPixel(x, y, 1);
        }
    // Written back before the DCs below read dark; the source was only read, so its copy is
    // dropped.
    dark.UnlockBits(true);
    pSrc->UnlockBits(false);

    // H: D moved one pixel towards the highlight side, without D itself.
    QvBitmapBW light;
    light.Create(width, height, nullptr);
    light.Fill(false);
    if (flags & (QVBM_HILITE_DOWN | QVBM_HILITE_UP)) {
        // With RIGHT and DOWN the copy goes from (0, 0) to (1, 1), so a dark pixel at (4, 4) lands
        // on (5, 5). Without RIGHT it moves one to the left, without DOWN one up. The row and
        // column not covered stay 0 from Fill.
        int dx = (flags & QVBM_HILITE_RIGHT) ? 1 : 0;
        int dy = (flags & QVBM_HILITE_DOWN) ? 1 : 0;
        QvMemDC h(light.m_hObject);
        QvMemDC d(dark.m_hObject);
        ::BitBlt(h, dx, dy, width - 1, height - 1, d, 1 - dx, 1 - dy, SRCCOPY);
        ::BitBlt(h, 0, 0, width, height, d, 0, 0, 0x220326);  // DSna: H AND NOT D
    }

    QvMemDC dest(m_hObject);
    // In the copy below, a 1 takes the background colour and a 0 the text colour: H becomes the
    // highlight, the rest the mask colour.
    COLORREF oldBk = ::SetBkColor(dest, m_crHighlight);
    COLORREF oldText = ::SetTextColor(dest, m_crMask);
    {
        QvMemDC h(light.m_hObject);
        ::BitBlt(dest, 0, 0, width, height, h, 0, 0, SRCCOPY);
    }
    // Two passes add the shadow and keep the rest: SRCAND turns the dark pixels black and ANDs the
    // others with white, then SRCPAINT ORs the shadow colour into the dark pixels and black into
    // the others.
    QvMemDC d(dark.m_hObject);
    ::SetBkColor(dest, 0x02000000);
    ::SetTextColor(dest, 0x02FFFFFF);
    ::BitBlt(dest, 0, 0, width, height, d, 0, 0, SRCAND);
    ::SetBkColor(dest, m_crShadow);
    ::SetTextColor(dest, 0x02000000);
    ::BitBlt(dest, 0, 0, width, height, d, 0, 0, SRCPAINT);
    ::SetBkColor(dest, oldBk);
    ::SetTextColor(dest, oldText);
}
