// Image lists and their effects on real GDI: images read back with
// GetDIBits after drawing into screen-compatible bitmaps.
#include <gtest/gtest.h>

#include <vector>

#include "qvimglst.h"
#include "qvtest/moduleservices.h"
#include "qvtest/screenshot.h"

namespace {

// Paints small discs, turns them into masked image lists and draws them through QvImageListEx, so
// each effect is judged by the pixels GDI really left behind. PaintIcon makes one picture,
// MakeList builds a list from several, and Canvas is the drawing target that hands its pixels back
// as COLORREF values. Magenta marks transparent pixels and is also the list's background colour;
// blue and yellow are the disc's own colours, so any other colour on a canvas comes from its fill
// or from an effect. The last test paints the effects side by side into a window and saves a
// picture.
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kBlue = RGB(0, 0, 160);
const COLORREF kYellow = RGB(255, 255, 0);

// A screen-compatible bitmap held selected in a memory DC, read back whole.
class Canvas {
public:
    // The bitmap is made compatible with the screen DC, not the memory DC: a fresh memory DC holds
    // a monochrome bitmap, and one made to match it would lose all colour.
    Canvas(int width, int height, COLORREF fill) : m_width(width), m_height(height)
    {
        HDC hScreen = ::GetDC(nullptr);
        m_hBitmap = ::CreateCompatibleBitmap(hScreen, width, height);
        m_hDC = ::CreateCompatibleDC(hScreen);
        ::ReleaseDC(nullptr, hScreen);
        // The bitmap that SelectObject pushes out is kept, since it has to go back in before the
        // DC is deleted and during each read.
        m_old = ::SelectObject(m_hDC, m_hBitmap);
        RECT all = {0, 0, width, height};
        HBRUSH brush = ::CreateSolidBrush(fill);
        ::FillRect(m_hDC, &all, brush);
        ::DeleteObject(brush);
        // The wrapper gets the same handle, so whatever a list draws through DC() lands in
        // m_hBitmap.
        m_dc.m_hDC = m_hDC;
    }
    // Deselects first, because GDI does not delete a bitmap that is still selected into a DC.
    ~Canvas()
    {
        ::SelectObject(m_hDC, m_old);
        ::DeleteDC(m_hDC);
        ::DeleteObject(m_hBitmap);
    }
    QvDC* DC() { return &m_dc; }
    // GetDIBits requires that the bitmap is not selected into a DC, so it is swapped out for the
    // read and put back afterwards. The canvas can therefore be drawn on again after a read.
    std::vector<COLORREF> Pixels()
    {
        ::SelectObject(m_hDC, m_old);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = m_width;
        // A negative height asks for rows from top to bottom, which makes y * m_width + x the
        // right index for (x, y).
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        // At 32 bits a pixel the rows need no padding, so width times height values are enough.
        std::vector<DWORD> bits(m_width * m_height);
        EXPECT_EQ(::GetDIBits(m_hDC, m_hBitmap, 0, m_height, bits.data(), &info, DIB_RGB_COLORS), m_height);
        ::SelectObject(m_hDC, m_hBitmap);
        std::vector<COLORREF> out;
        // A DIB value holds red in bits 16 to 23, a COLORREF holds it in the lowest byte. Yellow
        // is read as 0x00FFFF00 and becomes 0x0000FFFF, which equals kYellow.
        for (DWORD v : bits)
            out.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
        return out;
    }
    // Reads the whole bitmap on each call, so loops over many pixels should take Pixels() once. x
    // and y must lie inside the canvas.
    COLORREF At(int x, int y) { return Pixels()[y * m_width + x]; }

private:
    int m_width, m_height;
    HBITMAP m_hBitmap;
    HDC m_hDC;
    HGDIOBJ m_old;
    QvDC m_dc;
};

// A disc on the mask colour, drawn pixel by pixel.
void PaintIcon(QvBitmapColor& bm, int side, int shift)
{
    QvDC screen(::GetDC(nullptr));
    bm.Create(&screen, side, side, kMagenta);
    ::ReleaseDC(nullptr, screen.m_hDC);
    HDC hMem = ::CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one DC at a time, so it is deselected again below before
    // the list works with it.
    HGDIOBJ old = ::SelectObject(hMem, bm.m_hObject);
    int c = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // A positive shift moves the disc to the right. For side 40 the centre is 20 and r is
            // 13: squared distances up to 169 / 4 = 42 are yellow, those up to 169 blue, and a
            // corner at 800 stays magenta.
            int dx = x - c - shift, dy = y - c, r = side / 3;
            COLORREF colour = kMagenta;
            if (dx * dx + dy * dy <= r * r)
                colour = (dx * dx + dy * dy <= r * r / 4) ? kYellow : kBlue;
            ::SetPixel(hMem, x, y, colour);
        }
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);
}

// A list of `count` discs of side x side, transparent where magenta, whose
// background colour is the mask colour.
void MakeList(QvImageListEx& list, int side, int count)
{
    // A failing ASSERT leaves only this helper, not the test that called it; the test would go on
    // with an unfinished list.
    ASSERT_TRUE(list.Init(side, side, ILC_COLOR24 | ILC_MASK, count, 4));
    // With this background, drawing without ILD_TRANSPARENT paints the transparent pixels magenta.
    list.SetBkColor(kMagenta);
    list.m_crMask = kMagenta;
    for (int i = 0; i < count; ++i) {
        QvBitmapColor image;
        // The shifts run -1, 0, 1, -1, 0 and so on, so neighbouring images differ. Image 1 is the
        // centred one, which the tests that look at single pixels of a resized image rely on.
        PaintIcon(image, side, i % 3 - 1);
        QvBitmapBW mask;
        mask.Create(side, side, nullptr);
        mask.CreateMask(&image, 0);
        EXPECT_EQ(list.Add(&image, &mask), i);
    }
}

using ProgramServices = qvtest::ScriptedModuleServices;

TEST(ImageListTest, EffectBitsMapToTheBitmapFlags)
{
    struct Case {
        DWORD effect;
        UINT resize;
        UINT dither;
    };
    // The resize bits cross over: 0x40 and 0x80 move up two places, 0x100 and 0x200 move down two.
    // A single dither bit moves down nine places, so 0x400 gives 0x02. A plain shift would turn
    // 0xC00 into 0x06, yet 0 is expected. The row with 0x82 shows that the low bit 0x02 is
    // ignored.
    const Case cases[] = {
        {0, 0, 0},
        {0x00040, 0x100, 0},
        {0x00080, 0x200, 0},
        {0x00100, 0x040, 0},
        {0x00200, 0x080, 0},
        {0x00400, 0, 0x02},
        {0x00800, 0, 0x04},
        {0x01000, 0, 0x08},
        {0x02000, 0, 0x10},
        {0x04000, 0, 0x20},
        {0x08000, 0, 0x40},
        {0x00082 | 0x02000, 0x200, 0x10},
        {0x00C00, 0, 0},  // two patterns at once are none of the table's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        EXPECT_EQ(QvMapResizeFlag(c.effect), c.resize);
        EXPECT_EQ(QvMapDitherFlag(c.effect), c.dither);
    }
}

// A bitmap of the designer's module cut into images; the background is the
// mask colour, so transparent pixels show it when drawn without
// ILD_TRANSPARENT.
TEST(ImageListTest, LoadCutsTheBitmapAndTakesTheMaskColourAsBackground)
{
    ProgramServices services;
    services.Register();
    const COLORREF grey = RGB(192, 192, 192);
    {
        // The inner scope destroys the list and the canvases before the services are unregistered.
        QvImageListEx list;
        ASSERT_TRUE(list.Load(300, 4, 10, grey));
        EXPECT_EQ(list.GetImageCount(), 2);
        EXPECT_EQ(list.GetImageSize().cx, 4);
        EXPECT_EQ(list.GetImageSize().cy, 4);
        EXPECT_EQ(list.GetBkColor(), grey);
        // The blue fill is neither of the colours expected from the opaque draws, so a pixel that
        // was not drawn cannot pass for a drawn one.
        Canvas canvas(8, 4, RGB(0, 0, 255));
        list.Draw(canvas.DC(), 0, 0, 0, ILD_NORMAL);
        // Image 1 starts at x = 4, so canvas pixel 7 is its column 3. The same pixel is read at
        // (3, 0) below, where the transparent draw leaves the blue fill.
        list.Draw(canvas.DC(), 1, 4, 0, ILD_NORMAL);
        EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(canvas.At(7, 0), grey);
        Canvas clear(4, 4, RGB(0, 0, 255));
        list.Draw(clear.DC(), 1, 0, 0, ILD_TRANSPARENT);
        EXPECT_EQ(clear.At(3, 0), RGB(0, 0, 255));
    }
    services.Unregister();
}

TEST(ImageListTest, DrawExWithoutEffectDrawsExactlyLikeDraw)
{
    QvImageListEx list;
    MakeList(list, 40, 3);
    // Both styles are needed: one covers the transparent pixels with the background colour, the
    // other leaves the green fill.
    for (UINT style : {ILD_NORMAL, ILD_TRANSPARENT}) {
        SCOPED_TRACE(style);
        Canvas plain(40, 40, RGB(0, 128, 0)), ex(40, 40, RGB(0, 128, 0));
        list.Draw(plain.DC(), 1, 0, 0, style);
        EXPECT_EQ(list.DrawEx(ex.DC(), 1, 0, 0, style, 0, nullptr, 0, 0, 0), 1);
        EXPECT_EQ(plain.Pixels(), ex.Pixels());
    }
}

// Every effect draws through images it adds and removes again.
TEST(ImageListTest, EffectsLeaveTheImageCountUnchanged)
{
    QvImageListEx list;
    MakeList(list, 40, 3);
    const SIZE half = {20, 20};
    struct Case {
        DWORD effect;
        const SIZE* size;
    };
    // The last entry combines resizing, the disabled look and a dither pattern, so the clean-up is
    // also checked when effects are chained.
    const Case cases[] = {
        {QVIL_FADE_IN, nullptr},          {QVIL_SILHOUETTE, nullptr},
        {QVIL_DISABLED | 0x16, nullptr},  {QVIL_RESIZE_HALFTONE, &half},
        {QVIL_DITHER_HALF, nullptr},      {QVIL_RESIZE_CURRENT | QVIL_DISABLED | QVIL_DITHER_8, &half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Canvas canvas(40, 40, RGB(255, 255, 255));
        EXPECT_EQ(list.DrawEx(canvas.DC(), 2, 0, 0, ILD_TRANSPARENT, c.effect, c.size, RGB(0, 0, 0),
                              RGB(255, 255, 255), 0),
                  1);
        // The same list serves all cases, and the count is checked after each draw, so a leftover
        // image is reported under the effect that left it.
        EXPECT_EQ(list.GetImageCount(), 3);
    }
}

// The silhouette ends on the shape in the shadow colour; the fade-in ends on
// the plain image.
TEST(ImageListTest, SilhouetteAndFadeInEndOnTheirLastStep)
{
    QvImageListEx list;
    MakeList(list, 40, 1);
    Canvas plain(40, 40, RGB(255, 255, 255));
    list.Draw(plain.DC(), 0, 0, 0, ILD_TRANSPARENT);
    // This plain drawing is the reference for both effects, so all three canvases need the same
    // white fill.
    std::vector<COLORREF> image = plain.Pixels();

    Canvas fade(40, 40, RGB(255, 255, 255));
    list.DrawEx(fade.DC(), 0, 0, 0, ILD_TRANSPARENT, QVIL_FADE_IN, nullptr, 0, 0, 0);
    EXPECT_EQ(fade.Pixels(), image);

    Canvas shape(40, 40, RGB(255, 255, 255));
    const COLORREF shadow = RGB(0, 128, 0);
    list.DrawEx(shape.DC(), 0, 0, 0, ILD_TRANSPARENT, QVIL_SILHOUETTE, nullptr, shadow, 0, 0);
    std::vector<COLORREF> silhouette = shape.Pixels();
    for (size_t i = 0; i < image.size(); ++i) {
        // The disc has no white of its own, so white in the reference means a pixel the image did
        // not touch. Blue and yellow alike must have become the shadow colour.
        COLORREF expected = image[i] == RGB(255, 255, 255) ? RGB(255, 255, 255) : shadow;
        // Stops at the first difference instead of reporting up to 1600. The index i stands for x
        // = i % 40 and y = i / 40.
        ASSERT_EQ(silhouette[i], expected) << i;
    }
}

// The disabled look: dark strokes in the shadow colour, a highlight one
// pixel off, nothing of the image's own colours.
TEST(ImageListTest, DisabledLookKeepsOnlyShadowAndHighlight)
{
    QvImageListEx list;
    MakeList(list, 40, 1);
    Canvas canvas(40, 40, RGB(192, 192, 192));
    list.DrawEx(canvas.DC(), 0, 0, 0, ILD_TRANSPARENT, QVIL_DISABLED | QVIL_HILITE_DOWN | QVIL_HILITE_RIGHT, nullptr,
                RGB(128, 128, 128), RGB(255, 255, 255), 0);
    int shadow = 0, highlight = 0;
    for (COLORREF px : canvas.Pixels()) {
        // Only the fill, the shadow and the highlight may occur; one yellow or blue pixel fails
        // the test.
        EXPECT_TRUE(px == RGB(192, 192, 192) || px == RGB(128, 128, 128) || px == RGB(255, 255, 255)) << px;
        shadow += px == RGB(128, 128, 128);
        highlight += px == RGB(255, 255, 255);
    }
    // Without these counts an untouched canvas would pass, since the loop accepts the fill colour.
    EXPECT_GT(shadow, 0);
    EXPECT_GT(highlight, 0);
}

// A list made from another at half size: the same images, 20 x 20, the same
// background colour, and the shape where the source has it.
TEST(ImageListTest, CreateFromResizesEveryImage)
{
    QvImageListEx source;
    MakeList(source, 40, 5);
    QvImageListEx resized;
    // With -1 given for both colours, the new list still ends up with the source's magenta
    // background, as checked below.
    resized.CreateFrom(&source, QVIL_RESIZE_HALFTONE, SIZE{20, 20}, static_cast<COLORREF>(-1),
                       static_cast<COLORREF>(-1));
    EXPECT_EQ(resized.GetImageCount(), 5);
    EXPECT_EQ(resized.GetImageSize().cx, 20);
    EXPECT_EQ(resized.GetImageSize().cy, 20);
    IMAGEINFO info{};
    ASSERT_TRUE(resized.GetImageInfo(4, &info));
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 20);
    EXPECT_EQ(resized.GetBkColor(), kMagenta);
    Canvas canvas(20, 20, RGB(255, 255, 255));
    resized.Draw(canvas.DC(), 1, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(10, 10), kYellow);
    // (10, 4) comes from around (20, 8) in the source, 12 pixels above the centre and so in the
    // blue ring. Halftone may blend colours there, so the test asks only that something was drawn.
    EXPECT_NE(canvas.At(10, 4), RGB(255, 255, 255));
}

// A smaller destination size draws the image resized at (x, y), the rest
// of the cell left as it was.
TEST(ImageListTest, DrawExResizesIntoTheDestinationSize)
{
    QvImageListEx list;
    MakeList(list, 40, 2);
    Canvas canvas(40, 40, RGB(255, 255, 255));
    const SIZE half = {20, 20};
    list.DrawEx(canvas.DC(), 1, 0, 0, ILD_TRANSPARENT, QVIL_RESIZE_CURRENT, &half, 0, 0, 0);
    EXPECT_EQ(canvas.At(10, 10), kYellow);
    // This resize mode has to give the exact blue, unlike the halftone check in the test before.
    EXPECT_EQ(canvas.At(10, 4), kBlue);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(30, 30), RGB(255, 255, 255));
    // (20, 20) is the first pixel past the 20 x 20 area and also the centre of the full-size disc.
    // It would be yellow if the image had been drawn without resizing.
    EXPECT_EQ(canvas.At(20, 20), RGB(255, 255, 255));
    EXPECT_EQ(list.GetImageCount(), 2);
}

TEST(ImageListTest, EffectsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // Eight cells of 48 pixels plus a margin of 8 make 392 across; 8 + 40 + 8 make 56 down.
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 8 * 48 + 8, 56, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    ::UpdateWindow(hWnd);
    QvImageListEx list;
    MakeList(list, 40, 1);
    QvDC dc(::GetDC(hWnd));
    RECT all = {0, 0, 8 * 48 + 8, 56};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    const SIZE half = {20, 20};
    const struct {
        DWORD effect;
        const SIZE* size;
    } shown[] = {{0, nullptr},
                 {QVIL_DISABLED | 0x14, nullptr},
                 {QVIL_DISABLED | 0x28, nullptr},
                 {QVIL_DITHER_HALF, nullptr},
                 {QVIL_DITHER_8, nullptr},
                 {QVIL_RESIZE_HALFTONE, &half},
                 {QVIL_SILHOUETTE, nullptr},
                 {QVIL_FADE_IN, nullptr}};
    // The bound must match the number of entries in shown. The last image starts at 8 + 7 * 48 =
    // 344 and ends at 384, which leaves the right margin of 8.
    for (int i = 0; i < 8; ++i)
        list.DrawEx(&dc, 0, 8 + i * 48, 8, ILD_TRANSPARENT, shown[i].effect, shown[i].size, RGB(0, 0, 128),
                    RGB(255, 255, 255), 0);
    // Saved while the window still exists; the result is checked only after the clean-up, so a
    // failure leaves no window behind.
    std::string path = qvtest::SaveScreenshot("imagelist_effects", hWnd);
    ::ReleaseDC(hWnd, dc.m_hDC);
    ::DestroyWindow(hWnd);
    EXPECT_FALSE(path.empty());
}

}  // namespace
