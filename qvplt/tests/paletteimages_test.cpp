// The palette's image lists on the designer's own bitmap 1000, and the
// palette's texts.
#include <gtest/gtest.h>
#include <qvtest/frameservices.h>

#include <memory>
#include <vector>

#include "qvimglst.h"
#include "qvwnd.h"

namespace {

using ScriptedServices = qvtest::ScriptedFrameServices;

class PaletteImagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_services.Register();
        // The lists live to the end of the process, as in the designer.
        if (!m_pPaletteIconIL)
            CreatePaletteImageLists();
    }
    void TearDown() override { m_services.Unregister(); }
    ScriptedServices m_services;
};

// 25 icons of 40 x 40 (the 1001st column is not an image); at zoom 100 the
// resized list holds the same.
TEST_F(PaletteImagesTest, IconStripHoldsTwentyFiveIcons)
{
    ASSERT_NE(m_pPaletteIconIL, nullptr);
    ASSERT_NE(m_pResizedIconIL, nullptr);
    for (QvImageListEx* pList : {m_pPaletteIconIL, m_pResizedIconIL}) {
        EXPECT_EQ(pList->GetImageCount(), 25);
        EXPECT_EQ(pList->GetImageSize().cx, 40);
        EXPECT_EQ(pList->GetImageSize().cy, 40);
        EXPECT_EQ(pList->GetBkColor(), RGB(255, 0, 255));
    }
    IMAGEINFO info{};
    ASSERT_TRUE(m_pPaletteIconIL->GetImageInfo(24, &info));
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 40);
    EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 40);
}

TEST_F(PaletteImagesTest, ResizedListFollowsTheZoom)
{
    struct Case {
        int zoom;
        int side;
    };
    const Case cases[] = {{50, 20}, {150, 60}, {200, 80}, {33, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        std::unique_ptr<QvImageListEx> list(CreateResizedIconList(c.zoom));
        EXPECT_EQ(list->GetImageCount(), 25);
        EXPECT_EQ(list->GetImageSize().cx, c.side);
        IMAGEINFO info{};
        ASSERT_TRUE(list->GetImageInfo(0, &info));
        EXPECT_EQ(info.rcImage.right - info.rcImage.left, c.side);
        EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, c.side);
    }
}

// Every image of the list drawn as the list draws it (ILD_NORMAL, on the
// list's background colour) and its mask (ILD_MASK), side by side, as 32-bit
// pixels.
std::vector<DWORD> DrawnImages(QvImageListEx& list)
{
    const SIZE cell = list.GetImageSize();
    const int count = list.GetImageCount();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = cell.cx * count;
    info.bmiHeader.biHeight = -2 * cell.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    for (int i = 0; i < count; ++i) {
        ::ImageList_Draw(list.m_hImageList, i, hDC, i * cell.cx, 0, ILD_NORMAL);
        ::ImageList_Draw(list.m_hImageList, i, hDC, i * cell.cx, cell.cy, ILD_MASK);
    }
    ::GdiFlush();
    const auto* pFirst = static_cast<const DWORD*>(pBits);
    std::vector<DWORD> pixels(pFirst, pFirst + static_cast<size_t>(cell.cx) * count * 2 * cell.cy);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::DeleteObject(hBitmap);
    return pixels;
}

// The palette's icons resized for a zoom are, pixel for pixel, each icon
// resized on its own through the effect engine, at every zoom of the page
// window and beyond: the list is made for all icons at once.
TEST_F(PaletteImagesTest, ResizedListIsEachIconResizedOnItsOwn)
{
    for (int zoom : {35, 40, 49, 62, 79, 89, 100, 150}) {
        SCOPED_TRACE(zoom);
        std::unique_ptr<QvImageListEx> resized(CreateResizedIconList(zoom));
        const int side = 40 * zoom / 100;
        QvImageListEx reference;
        reference.Init(side, side, ILC_MASK, 25, 26);
        reference.SetBkColor(m_pPaletteIconIL->GetBkColor());
        QvWnd* pDesktop = QvWnd::GetDesktopWindow();
        QvDC* pDC = pDesktop->GetDC();
        for (int i = 0; i < m_pPaletteIconIL->GetImageCount(); ++i) {
            QvBitmapColor image;
            image.Create(pDC, 40, 40, m_pPaletteIconIL->GetBkColor());
            m_pPaletteIconIL->DrawImageInto(&image, i, ILD_NORMAL);
            QvBitmapBW mask;
            mask.Create(40, 40, nullptr);
            m_pPaletteIconIL->DrawMaskInto(&mask, i);
            QvBitmapColor destImage;
            destImage.Create(pDC, side, side, reference.GetBkColor());
            QvBitmapBW destMask;
            destMask.Create(side, side, nullptr);
            destMask.Fill(true);
            const SIZE dest = {side, side};
            reference.ApplyEffect(pDC, QVIL_RESIZE_HALFTONE, SIZE{40, 40}, &dest, &image, &mask, &destImage, &destMask,
                                  static_cast<COLORREF>(-1), static_cast<COLORREF>(-1));
            ASSERT_EQ(reference.Add(&destImage, &destMask), i);
        }
        pDesktop->ReleaseDC(pDC);
        ASSERT_EQ(resized->GetImageCount(), reference.GetImageCount());
        ASSERT_EQ(resized->GetImageSize().cx, side);
        const std::vector<DWORD> made = DrawnImages(*resized), expected = DrawnImages(reference);
        size_t differing = 0;
        for (size_t p = 0; p < made.size(); ++p)
            differing += (made[p] & 0xFFFFFF) != (expected[p] & 0xFFFFFF);
        EXPECT_EQ(differing, 0u) << "of " << made.size() << " pixels";
    }
}

TEST(PaletteTextsTest, DropBetweenPagesTextIsInTheDesignersModule)
{
    char text[100] = "";
    ::LoadStringA(::GetModuleHandleA(nullptr), 52, text, sizeof(text));
    EXPECT_STREQ(text, "Can not move PowerBlocks between pages.");
}

}  // namespace
