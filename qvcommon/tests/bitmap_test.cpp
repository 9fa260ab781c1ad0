// The GDI wrappers on real GDI: masks, stretched copies and the disabled
// look read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "qvnfc.h"
#include "qvtest/moduleservices.h"
#include "qvtest/screenshot.h"

namespace {

// The mask colour of the test images: pixels of this colour count as transparent.
const COLORREF kGrey = RGB(192, 192, 192);

// A screen-compatible colour bitmap painted pixel by pixel.
void MakeColour(QvBitmapColor& bm, int width, int height, COLORREF mask,
                const std::function<COLORREF(int, int)>& colourAt)
{
    // The screen DC gives the bitmap its colour format. It is released by hand because the wrapper
    // leaves a DC it did not make alone.
    QvDC screen(::GetDC(nullptr));
    bm.Create(&screen, width, height, mask);
    ::ReleaseDC(nullptr, screen.m_hDC);
    HDC hMem = ::CreateCompatibleDC(nullptr);
    // The earlier bitmap goes back before the DC is deleted; otherwise bm would still be selected
    // and could not be used in another DC.
    HGDIOBJ old = ::SelectObject(hMem, bm.m_hObject);
    // The top byte of a COLORREF is a flag and not a colour, so it is masked off before SetPixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ::SetPixel(hMem, x, y, colourAt(x, y) & 0xFFFFFF);
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);
}

// The pixels as 0x00RRGGBB, read back with GetDIBits.
std::vector<COLORREF> Pixels(const QvBitmap& bm)
{
    int width = bm.GetWidth(), height = bm.GetHeight();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down, so pixel (x, y) ends up at index y *
    // width + x. At 32 bits a row needs no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<DWORD> bits(width * height);
    HDC hScreen = ::GetDC(nullptr);
    EXPECT_EQ(::GetDIBits(hScreen, bm.m_hObject, 0, height, bits.data(), &info, DIB_RGB_COLORS), height);
    ::ReleaseDC(nullptr, hScreen);
    std::vector<COLORREF> out;
    // The DIB value has red in bits 16 to 23 and a COLORREF has it in the lowest byte, so red and
    // blue change places: 0x00C80000 becomes 0x000000C8, which is RGB(200, 0, 0).
    for (DWORD v : bits)
        out.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    return out;
}

// The bits of a monochrome bitmap, 1 for a set pixel, read with GetBitmapBits.
std::vector<int> MonoPixels(const QvBitmap& bm)
{
    BITMAP info;
    bm.GetInfo(&info);
    // Rows are padded to whole words, so the buffer is sized by bmWidthBytes: a width of 19 takes
    // 4 bytes a row.
    std::vector<BYTE> raw(info.bmWidthBytes * info.bmHeight);
    EXPECT_EQ(bm.GetBits(static_cast<LONG>(raw.size()), raw.data()), static_cast<LONG>(raw.size()));
    std::vector<int> out;
    // The leftmost pixel is the highest bit of its byte. For x = 9 that is byte 1 of the row,
    // shifted right by 6. Padding bits are left out of the result.
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            out.push_back((raw[y * info.bmWidthBytes + x / 8] >> (7 - x % 8)) & 1);
    return out;
}

TEST(BitmapTest, MaskDitherKeepsItsShareOfOpaquePixels)
{
    QvBitmapColor source;
    // No pixel has the mask colour, so every transparent pixel in the mask comes from the dither.
    MakeColour(source, 16, 16, kGrey, [](int, int) { return RGB(200, 0, 0); });
    struct Case {
        UINT flag;
        int opaque;
    };
    // Counts are out of 256 pixels: 8 is one in 32, 32 one in 8, 128 half and 224 seven in 8.
    // Without a dither flag the whole mask is opaque.
    const Case cases[] = {{0x02, 0}, {0x04, 8}, {0x08, 32}, {0x10, 128}, {0x20, 224}, {0x40, 256}, {0, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        QvBitmapBW mask;
        mask.Create(16, 16, nullptr);
        mask.CreateMask(&source, c.flag);
        std::vector<int> bits = MonoPixels(mask);
        // In a mask a clear bit is opaque and a set bit transparent.
        int opaque = 0;
        for (int b : bits)
            opaque += b == 0;
        EXPECT_EQ(opaque, c.opaque);
        // The half pattern is a checkerboard with (0, 0) opaque and (1, 0) transparent. That is 8
        // opaque pixels in each of 16 rows, or 128.
        if (c.flag == QVBM_DITHER_HALF) {
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(bits[y * 16 + x], (x + y) % 2) << x << "," << y;
        }
    }
}

// Pixels of the mask colour are transparent whatever the palette flag of the
// colour; a monochrome source is copied as it is.
TEST(BitmapTest, MaskIsTransparentWhereTheSourceHasItsMaskColour)
{
    // Puts grey on slanted lines: (0, 0) and (1, 1) are grey, (1, 0) is not. The width of 13 makes
    // rows end in the middle of a byte.
    auto at = [](int x, int y) { return (x + 2 * y) % 3 == 0 ? kGrey : RGB(0, 0, 128); };
    // The second value is the same grey with a flag in its top byte. The painted pixels carry no
    // flag, so the mask comes out right just if the comparison leaves that byte out.
    for (COLORREF mask : {kGrey, static_cast<COLORREF>(0x02000000 | kGrey)}) {
        SCOPED_TRACE(mask);
        QvBitmapColor source;
        MakeColour(source, 13, 7, mask, at);
        QvBitmapBW maskBm;
        maskBm.Create(13, 7, nullptr);
        maskBm.CreateMask(&source, 0);
        std::vector<int> bits = MonoPixels(maskBm);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(bits[y * 13 + x], at(x, y) == kGrey ? 1 : 0) << x << "," << y;

        // The mask made above now serves as a monochrome source, and its bits must come through
        // unchanged.
        QvBitmapBW copy;
        copy.Create(13, 7, nullptr);
        copy.CreateMask(&maskBm, 0);
        EXPECT_EQ(MonoPixels(copy), bits);
    }
}

TEST(BitmapTest, LockedMonochromePixelsAreWrittenBack)
{
    QvBitmapBW bm;
    bm.Create(19, 5, nullptr);
    bm.Fill(false);
    bm.LockBits();
    bm.SetPixel(0, 0, 1);
    // The last pixel of the last row checks the step from row to row, which includes the padding.
    bm.SetPixel(18, 4, 1);
    bm.SetPixel(9, 2, 3);
    bm.SetPixel(9, 2, 2);  // bit 0 only: cleared again
    // Pixels 8 and 9 share a byte, so setting one must leave the cleared neighbour as it is.
    bm.SetPixel(8, 2, 1);
    // True asks for the changed pixels to be stored in the bitmap; MonoPixels below reads the
    // bitmap itself.
    bm.UnlockBits(true);
    std::vector<int> bits = MonoPixels(bm);
    int set = 0;
    for (int b : bits)
        set += b;
    // The three are (0, 0), (18, 4) and (8, 2); (9, 2) was set and cleared again.
    EXPECT_EQ(set, 3);
    EXPECT_EQ(bits[0], 1);
    EXPECT_EQ(bits[4 * 19 + 18], 1);
    EXPECT_EQ(bits[2 * 19 + 8], 1);

    bm.Fill(true);
    for (int b : MonoPixels(bm))
        ASSERT_EQ(b, 1);
}

// The expected disabled look, worked out from each pixel's own colour.
std::vector<COLORREF> DisabledRule(const std::function<COLORREF(int, int)>& at, int w, int h, COLORREF mask,
                                   UINT flags, COLORREF shadow, COLORREF highlight)
{
    // Places outside the image and pixels of the mask colour are never dark. Otherwise the
    // weighted brightness decides: RGB(127, 128, 127) gives 12759 / 100 = 127 and is dark,
    // RGB(128, 128, 128) gives 128 and is not.
    auto dark = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        COLORREF c = at(x, y);
        if ((c & 0xFFFFFF) == (mask & 0xFFFFFF))
            return false;
        return (30 * GetRValue(c) + 59 * GetGValue(c) + 11 * GetBValue(c)) / 100 < 128;
    };
    // Left and up need no test of their own: they are the case where dx or dy is 0.
    int dx = (flags & QVBM_HILITE_RIGHT) ? 1 : 0, dy = (flags & QVBM_HILITE_DOWN) ? 1 : 0;
    // A side flag without up or down gives no highlight.
    bool lit = (flags & (QVBM_HILITE_DOWN | QVBM_HILITE_UP)) != 0;
    std::vector<COLORREF> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A pixel that is neither dark nor highlighted takes the mask colour, even if it was a
            // light colour in the source.
            COLORREF c = mask & 0xFFFFFF;
            // H comes from the (w-1) x (h-1) area moved by one pixel.
            int sx = x - dx + (1 - dx), sy = y - dy + (1 - dy);
            // With w = 16 and dx = 1, x runs from 1 to 15 and sx is x - 1; with dx = 0, x runs
            // from 0 to 14 and sx is x + 1. The neighbour looked at is thus inside the image.
            bool inArea = x - dx >= 0 && x - dx < w - 1 && y - dy >= 0 && y - dy < h - 1;
            // Shadow comes first, so a highlight falls just on pixels that are not dark
            // themselves.
            if (dark(x, y))
                c = shadow & 0xFFFFFF;
            else if (lit && inArea && dark(sx, sy))
                c = highlight & 0xFFFFFF;
            out.push_back(c);
        }
    return out;
}

COLORREF DisabledSourceAt(int x, int y)
{
    // Every kind of pixel at irregular places: mask colour, dark, light,
    // and the luminance just either side of 128.
    static const COLORREF kinds[] = {kGrey,           RGB(0, 0, 0),     RGB(255, 255, 255), RGB(128, 128, 128),
                                     RGB(127, 128, 127), RGB(0, 0, 255), RGB(255, 0, 0),    RGB(0, 200, 0),
                                     RGB(100, 100, 100), kGrey,          RGB(250, 250, 0)};
    // The product term breaks up the regular steps: (1, 1) gives 11 % 11 = 0, the mask colour, and
    // (2, 1) gives 19 % 11 = 8.
    return kinds[(x * 7 + y * 3 + (x * y) % 5) % 11];
}

TEST(BitmapTest, DisabledLookDecidesEveryPixelByItsOwnColour)
{
    const int w = 16, h = 15;
    struct Case {
        UINT flags;
        COLORREF mask;
    };
    // The four corners of the highlight are tried, two with a flag byte in the mask colour and two
    // without, then the plain look with no highlight.
    const Case cases[] = {
        {QVBM_COPY | QVBM_DISABLED | QVBM_HILITE_DOWN | QVBM_HILITE_RIGHT, 0x02000000 | kGrey},
        {QVBM_COPY | QVBM_DISABLED | QVBM_HILITE_UP | QVBM_HILITE_LEFT, 0x02000000 | kGrey},
        {QVBM_COPY | QVBM_DISABLED | QVBM_HILITE_DOWN | QVBM_HILITE_LEFT, kGrey},
        {QVBM_COPY | QVBM_DISABLED | QVBM_HILITE_UP | QVBM_HILITE_RIGHT, kGrey},
        {QVBM_DISABLED, kGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " mask " << c.mask);
        QvBitmapColor source;
        MakeColour(source, w, h, c.mask, DisabledSourceAt);
        // Kept to show at the end of the round that CreateFrom leaves its source unchanged.
        const std::vector<COLORREF> before = Pixels(source);
        QvBitmapColor result;
        QvDC screen(::GetDC(nullptr));
        result.Create(&screen, w, h, QvBitmapColor::kNoMask);
        ::ReleaseDC(nullptr, screen.m_hDC);
        result.CreateFrom(&source, c.flags, nullptr, nullptr);
        // The result was created with kNoMask, so its mask colour, flag byte included, has come
        // from the source.
        EXPECT_EQ(result.GetMaskColor(), c.mask);
        const std::vector<COLORREF> expected =
            DisabledRule(DisabledSourceAt, w, h, c.mask, c.flags, 0x808080, 0xFFFFFF);
        // The image has pixels of each kind, so that the rule is tried on each.
        const bool lit = (c.flags & (QVBM_HILITE_DOWN | QVBM_HILITE_UP)) != 0;
        EXPECT_GT(std::count(expected.begin(), expected.end(), 0x808080), 20);
        // Without a highlight no white is expected at all, since white source pixels turn into the
        // mask colour. The comparison with lit covers both cases.
        EXPECT_EQ(std::count(expected.begin(), expected.end(), 0xFFFFFF) > 10, lit);
        const std::vector<COLORREF> got = Pixels(result);
        ASSERT_EQ(got.size(), 240u);
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(got[i], expected[i]) << "pixel " << i % w << "," << i / w;
        EXPECT_EQ(Pixels(source), before);
    }
}

TEST(BitmapTest, EffectColoursReplaceShadowAndHighlight)
{
    QvBitmapColor source;
    MakeColour(source, 16, 15, kGrey, DisabledSourceAt);
    QvBitmapColor result;
    QvDC screen(::GetDC(nullptr));
    result.Create(&screen, 16, 15, QvBitmapColor::kNoMask);
    ::ReleaseDC(nullptr, screen.m_hDC);
    // A value of -1 leaves that colour as it is. Setting the two in separate calls shows that the
    // second call does not undo the first.
    result.SetEffectColours(RGB(0, 0, 160), static_cast<COLORREF>(-1));
    result.SetEffectColours(static_cast<COLORREF>(-1), RGB(255, 255, 0));
    const UINT flags = QVBM_DISABLED | QVBM_HILITE_DOWN | QVBM_HILITE_RIGHT;
    result.CreateFrom(&source, flags, nullptr, nullptr);
    EXPECT_EQ(Pixels(result), DisabledRule(DisabledSourceAt, 16, 15, kGrey, flags, RGB(0, 0, 160), RGB(255, 255, 0)));
}

TEST(BitmapTest, LockedColourPixelsGiveTheirLuminance)
{
    QvBitmapColor bm;
    // The largest values are 240, 200 and 255, so no channel leaves the range of a byte.
    MakeColour(bm, 5, 3, kGrey, [](int x, int y) { return RGB(x * 60, y * 100, 255 - x * 50); });
    bm.LockBits();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            BYTE r, g, b;
            bm.GetRGB(x, y, r, g, b);
            EXPECT_EQ(RGB(r, g, b), RGB(x * 60, y * 100, 255 - x * 50));
            // The sum is divided once at the end: (1, 1) gives 1800 + 5900 + 2255 = 9955, and so
            // 99. Rounding each part by itself could differ.
            EXPECT_EQ(bm.GetLuminance(x, y), (30 * x * 60 + 59 * y * 100 + 11 * (255 - x * 50)) / 100);
            // Red is a multiple of 60 here and so never 192, which keeps every pixel apart from
            // the mask colour.
            EXPECT_FALSE(bm.IsMaskColour(x, y, kGrey));
        }
    // The pixels were read and not changed, so nothing has to be written back.
    bm.UnlockBits(false);
    bm.FillWithColour(192, 192, 192);
    for (COLORREF c : Pixels(bm))
        ASSERT_EQ(c, kGrey);
}

// Every stretch mode doubles an image of four plain quarters.
TEST(BitmapTest, StretchFillsTheDestinationRectangle)
{
    auto at = [](int x, int y) {
        // The index counts quarters: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
        static const COLORREF q[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
        return q[(x >= 4) + 2 * (y >= 4)];
    };
    QvBitmapColor source;
    MakeColour(source, 8, 8, kGrey, at);
    for (UINT mode : {QVBM_STRETCH_BLACKONWHITE, QVBM_STRETCH_WHITEONBLACK, QVBM_STRETCH_CURRENT,
                      QVBM_STRETCH_HALFTONE}) {
        SCOPED_TRACE(mode);
        QvBitmapColor big;
        // A colour that the source does not contain marks the pixels the copy must leave alone.
        MakeColour(big, 20, 20, kGrey, [](int, int) { return RGB(1, 2, 3); });
        RECT dest = {0, 0, 16, 16};
        big.CreateFrom(&source, mode, &dest, nullptr);
        std::vector<COLORREF> px = Pixels(big);
        // Positions 3 and 12 come from 1 and 6 in the source, away from the seam between 3 and 4,
        // so a mode that blends neighbours still gives the plain colour.
        for (int y : {3, 12})
            for (int x : {3, 12})
                EXPECT_EQ(px[y * 20 + x], at(x / 2, y / 2)) << x << "," << y;
        EXPECT_EQ(px[19 * 20 + 19], RGB(1, 2, 3));  // outside the rectangle
    }
    QvBitmapColor copy;
    MakeColour(copy, 8, 8, kGrey, [](int, int) { return RGB(0, 0, 0); });
    // Null rectangles take the whole of both bitmaps, which are the same size here.
    copy.CreateFrom(&source, QVBM_COPY, nullptr, nullptr);
    EXPECT_EQ(Pixels(copy), Pixels(source));
}

TEST(DCTest, SelectingTheHolderRestoresTheEarlierSelection)
{
    QvDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HGDIOBJ original = ::GetCurrentObject(dc, OBJ_BITMAP);
    QvBitmapBW bm;
    bm.Create(4, 4, nullptr);
    // SelectBitmap returns a holder with the handle that was selected before. Selecting the holder
    // exchanges the two again, so it then carries the handle of bm.
    QvBitmap* holder = dc.SelectBitmap(&bm);
    EXPECT_EQ(holder->m_hObject, original);
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_BITMAP), bm.m_hObject);
    EXPECT_EQ(dc.SelectBitmap(holder), holder);
    EXPECT_EQ(holder->m_hObject, bm.m_hObject);
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_BITMAP), original);

    HGDIOBJ brush = ::GetStockObject(BLACK_BRUSH);
    HGDIOBJ before = ::GetCurrentObject(dc, OBJ_BRUSH);
    // SelectObject works the same way with a bare handle: the returned cell holds the earlier
    // object, and passing the cell back swaps its content.
    HGDIOBJ* cell = dc.SelectObject(&brush);
    EXPECT_EQ(*cell, before);
    dc.SelectObject(cell);
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_BRUSH), before);
    EXPECT_EQ(*cell, brush);
}

// A DC the wrapper made goes with it; one it only wraps stays.
TEST(DCTest, OnlyADCTheWrapperMadeIsDeletedWithIt)
{
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    HDC hWindowDC = ::GetDC(hWnd);
    {
        QvDC wrapped(hWindowDC);
        wrapped.SetTextColor(RGB(1, 2, 3));
        QvBitmapBW bm;
        bm.Create(4, 4, nullptr);
        // Declared after bm and so destroyed before it; GDI does not delete a bitmap that is still
        // selected into a DC.
        QvDC mem;
        mem.CreateCompatibleDC(nullptr);
        mem.SelectBitmap(&bm);
        // With bm already selected, this holder carries bm itself, so selecting it back leaves bm
        // in the DC.
        QvBitmap* holder = mem.SelectBitmap(&bm);
        mem.SelectBitmap(holder);
        HDC hMem = mem.m_hDC;
        EXPECT_EQ(::GetObjectType(hMem), static_cast<DWORD>(OBJ_MEMDC));
        {
            QvDC gone;
            gone.CreateCompatibleDC(nullptr);
            // Kept outside the block so that the handle can be asked about after its wrapper has
            // gone.
            hMem = gone.m_hDC;
        }
        // GetObjectType answers 0 for a handle that no longer exists.
        EXPECT_EQ(::GetObjectType(hMem), 0u);
        EXPECT_EQ(::GetObjectType(bm.m_hObject), static_cast<DWORD>(OBJ_BITMAP));
    }
    // The wrapper of this DC has been destroyed by now, yet the DC must still work and be ours to
    // release.
    EXPECT_EQ(::GetObjectType(hWindowDC), static_cast<DWORD>(OBJ_DC));
    EXPECT_EQ(::ReleaseDC(hWnd, hWindowDC), 1);
    ::DestroyWindow(hWnd);
}

TEST(BrushTest, PatternBrushGoesWithItsOwner)
{
    QvBitmapBW bm;
    // Each row takes a WORD because rows of a monochrome bitmap are padded to 16 bits.
    WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    bm.Create(8, 8, rows);
    HBRUSH hBrush;
    {
        QvBrush brush;
        ASSERT_TRUE(brush.CreatePatternBrush(bm));
        hBrush = brush.m_hObject;
        EXPECT_EQ(::GetObjectType(hBrush), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(::GetObjectType(hBrush), 0u);
}

using ProgramServices = qvtest::ScriptedModuleServices;

// Bitmaps by id come from the designer's module; the monochrome one makes a
// mask by copy, the colour one by its mask colour.
TEST(BitmapTest, LoadTakesTheBitmapOfTheDesignersModule)
{
    // Registered before the first Load, as that is where the bitmaps by id come from, and
    // unregistered at the end of the test.
    ProgramServices services;
    services.Register();
    QvBitmapColor colour;
    colour.Load(300, kGrey);
    EXPECT_EQ(colour.GetWidth(), 8);
    EXPECT_EQ(colour.GetHeight(), 4);
    EXPECT_EQ(colour.GetMaskColor(), kGrey);
    std::vector<COLORREF> px = Pixels(colour);
    EXPECT_EQ(px[0], RGB(255, 0, 0));
    EXPECT_EQ(px[7], kGrey);

    QvBitmapBW mono;
    mono.Load(301);
    EXPECT_EQ(mono.GetNbBitsPixel(), 1);
    QvBitmapBW fromMono, fromColour;
    fromMono.Create(8, 4, nullptr);
    fromColour.Create(8, 4, nullptr);
    // The same function is tried on both kinds of source: the monochrome bits are copied, the
    // colour pixels are compared with the mask colour.
    fromMono.CreateMask(&mono, 0);
    fromColour.CreateMask(&colour, 0);
    EXPECT_EQ(MonoPixels(fromMono), MonoPixels(mono));
    std::vector<int> mask = MonoPixels(fromColour);
    // In each row of 8 the columns 4 to 7 have the mask colour and are transparent, which agrees
    // with px[7] above.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(mask[i], i % 8 >= 4 ? 1 : 0) << i;
    services.Unregister();
}

// Masks of every dither pattern and disabled looks of every highlight side,
// enlarged four times.
TEST(BitmapTest, MasksAndDisabledLooksScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // Draws a yellow disc of radius 3 in a blue one of radius 6 around (8, 7), with black lines at
    // row 13 and column 1. The discs are tested first, so (8, 13) is blue.
    auto icon = [](int x, int y) -> COLORREF {
        int dx = x - 8, dy = y - 7;
        if (dx * dx + dy * dy <= 36)
            return (dx * dx + dy * dy <= 9) ? RGB(255, 255, 0) : RGB(0, 0, 160);
        if (y == 13 || x == 1)
            return RGB(0, 0, 0);
        return kGrey;
    };
    // Seven columns and two rows of 80-pixel cells with an edge of 8 all round make 576 x 176. An
    // enlarged image takes 64 x 60 of its cell.
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 7 * 80 + 16, 2 * 80 + 16, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    ::UpdateWindow(hWnd);
    HDC hDC = ::GetDC(hWnd);
    RECT all = {0, 0, 7 * 80 + 16, 2 * 80 + 16};
    ::FillRect(hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    QvBitmapColor source;
    MakeColour(source, 16, 15, kGrey, icon);
    // Selects the bitmap out again before returning, so the caller can go on using or delete it.
    auto show = [&](const QvBitmap& bm, int col, int row) {
        HDC hMem = ::CreateCompatibleDC(hDC);
        HGDIOBJ old = ::SelectObject(hMem, bm.m_hObject);
        ::StretchBlt(hDC, 8 + col * 80, 8 + row * 80, bm.GetWidth() * 4, bm.GetHeight() * 4, hMem, 0, 0,
                     bm.GetWidth(), bm.GetHeight(), SRCCOPY);
        ::SelectObject(hMem, old);
        ::DeleteDC(hMem);
    };
    show(source, 0, 0);
    const UINT dithers[] = {0, 0x02, 0x04, 0x08, 0x10, 0x20};
    for (int i = 0; i < 6; ++i) {
        QvBitmapBW mask;
        mask.Create(16, 15, nullptr);
        mask.CreateMask(&source, dithers[i]);
        // Copied to a colour DC, clear bits take the text colour and set bits the background
        // colour, so opaque shows black and transparent white.
        show(mask, i + 1, 0);
    }
    const UINT looks[] = {QVBM_DISABLED, QVBM_DISABLED | QVBM_HILITE_DOWN | QVBM_HILITE_RIGHT,
                          QVBM_DISABLED | QVBM_HILITE_UP | QVBM_HILITE_LEFT,
                          QVBM_DISABLED | QVBM_HILITE_DOWN | QVBM_HILITE_LEFT,
                          QVBM_DISABLED | QVBM_HILITE_UP | QVBM_HILITE_RIGHT};
    for (int i = 0; i < 5; ++i) {
        QvBitmapColor look;
        // Wraps the window's DC for one round; its end leaves hDC usable for the next.
        QvDC screen(hDC);
        look.Create(&screen, 16, 15, QvBitmapColor::kNoMask);
        look.CreateFrom(&source, looks[i], nullptr, nullptr);
        show(look, i + 1, 1);
    }
    ::GdiFlush();
    // Taken while the window still exists and after the flush, so that drawing still queued in GDI
    // is in the picture.
    std::string path = qvtest::SaveScreenshot("bitmap_masks_disabled", hWnd);
    ::ReleaseDC(hWnd, hDC);
    ::DestroyWindow(hWnd);
    EXPECT_FALSE(path.empty());
}

}  // namespace
