// The palette's image lists on the designer's own bitmap 1000, and the
// palette's texts.
#include <gtest/gtest.h>
#include <qvtest/frameservices.h>

#include <memory>

#include "qvimglst.h"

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

TEST(PaletteTextsTest, DropBetweenPagesTextIsInTheDesignersModule)
{
    char text[100] = "";
    ::LoadStringA(::GetModuleHandleA(nullptr), 52, text, sizeof(text));
    EXPECT_STREQ(text, "Can not move PowerBlocks between pages.");
}

}  // namespace
