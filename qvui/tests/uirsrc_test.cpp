// Named fonts, brushes, pens and bitmaps on real GDI; the boxes they show
// answered through the dialog driver.
#include <gtest/gtest.h>

#include <cstring>

#include "qvtest/moduleservices.h"
#include "qvtest/dialogdriver.h"
#include "uirsrc.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

using ScriptedServices = qvtest::ScriptedModuleServices;

// Gives each test here registered module services, so BitmapObject can ask QvServices for the two
// modules it searches. Tests use real GDI handles and check a deleted one by GetObjectType
// returning 0.
class UIResourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The library handle goes into the services before Register, so whoever asks for the
        // bitmap module afterwards finds it filled in.
        m_services.qvbmp = ::LoadLibraryA("qvbmp.dll");
        ASSERT_NE(m_services.qvbmp, nullptr);
        m_services.Register();
    }
    void TearDown() override
    {
        // Unregister comes before FreeLibrary, so the registered services do not hand out the
        // handle of an unloaded module.
        m_services.Unregister();
        ::FreeLibrary(m_services.qvbmp);
    }
    ScriptedServices m_services;
};

// Covers the constructor that takes an explicit DC, and compares its stored figures with the same
// measurements repeated here by hand.
TEST_F(UIResourceTest, FontHeightIsClampedAndMeasured)
{
    struct Case {
        int asked, made;
    };
    HDC hDC = ::GetDC(nullptr);
    // Heights above -8 become -8, so a positive 12 ends there just as -5 and -7 do; -8 and -10 are
    // at or below the limit and pass unchanged.
    for (const Case& c : {Case{12, -8}, Case{-5, -8}, Case{-7, -8}, Case{-8, -8}, Case{-10, -10}}) {
        SCOPED_TRACE(c.asked);
        FontObject font("f", "arial", c.asked, 700, TRUE, hDC);
        ASSERT_NE(font.GetFont(), nullptr);
        EXPECT_EQ(font.GetHeight(), c.made);
        LOGFONTA lf;
        ASSERT_TRUE(::GetObjectA(font.GetFont(), sizeof lf, &lf));
        EXPECT_EQ(lf.lfHeight, c.made);
        EXPECT_EQ(lf.lfWeight, 700);
        EXPECT_EQ(lf.lfItalic, 1);
        EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
        EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
        EXPECT_STREQ(font.GetTypeface(), "arial");
        EXPECT_TRUE(font.IsItalic());

        // The old font is selected back before the iteration ends, because the FontObject then
        // deletes its handle and GDI does not delete a font that is still selected into a DC.
        HGDIOBJ old = ::SelectObject(hDC, font.GetFont());
        TEXTMETRICA tm;
        ::GetTextMetricsA(hDC, &tm);
        SIZE extent;
        ::GetTextExtentPoint32A(hDC, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &extent);
        ::SelectObject(hDC, old);
        EXPECT_EQ(font.GetCharHeight(), tm.tmHeight - tm.tmInternalLeading);
        EXPECT_EQ(font.GetInternalLeading(), tm.tmInternalLeading);
        // The weight expected is the one GDI reports for the realised font, not the 700 asked for;
        // the LOGFONT check above covers the request.
        EXPECT_EQ(font.GetWeight(), tm.tmWeight);
        EXPECT_EQ(font.GetAveCharWidth(), extent.cx / 52);
        EXPECT_GT(font.GetAveCharWidth(), 0);
    }
    ::ReleaseDC(nullptr, hDC);
}

// A copy has a handle of its own, of the same font, and the figures the font
// has when measured afresh, whether the original was measured on the desktop
// or on a DC of its own.
TEST_F(UIResourceTest, AFontCopyHasItsOwnHandleAndTheSameFigures)
{
    HDC hDC = ::CreateCompatibleDC(nullptr);
    // The two cases take the two branches of the copying constructor: with a null DC the original
    // has desktop figures and they are carried over, with a DC of its own the copy has to be
    // measured again.
    for (HDC hMeasure : {static_cast<HDC>(nullptr), hDC}) {
        SCOPED_TRACE(hMeasure == nullptr ? "desktop" : "own DC");
        for (BOOL italic : {FALSE, TRUE}) {
            // The original lives on the heap so that it can be deleted halfway, while the copy is
            // still being checked.
            auto* pOriginal = new FontObject("f", "arial", -15, 700, italic, hMeasure);
            FontObject fresh("g", "arial", -15, 700, italic);
            FontObject copy("c", *pOriginal);
            ASSERT_NE(copy.GetFont(), nullptr);
            EXPECT_NE(copy.GetFont(), pOriginal->GetFont());
            // Both structures start zeroed because they are compared byte by byte below; any byte
            // GetObject leaves alone is then equal in both.
            LOGFONTA original = {}, copied = {};
            ASSERT_TRUE(::GetObjectA(pOriginal->GetFont(), sizeof original, &original));
            ASSERT_TRUE(::GetObjectA(copy.GetFont(), sizeof copied, &copied));
            EXPECT_EQ(std::memcmp(&original, &copied, sizeof original), 0);
            delete pOriginal;
            EXPECT_EQ(::GetObjectType(copy.GetFont()), static_cast<DWORD>(OBJ_FONT)) << "the copy outlives its original";
            EXPECT_STREQ(copy.GetName(), "c");
            EXPECT_STREQ(copy.GetTypeface(), "arial");
            EXPECT_EQ(copy.GetHeight(), -15);
            EXPECT_EQ(copy.IsItalic(), italic);
            EXPECT_EQ(copy.GetCharHeight(), fresh.GetCharHeight());
            EXPECT_EQ(copy.GetInternalLeading(), fresh.GetInternalLeading());
            EXPECT_EQ(copy.GetWeight(), fresh.GetWeight());
            EXPECT_EQ(copy.GetAveCharWidth(), fresh.GetAveCharWidth());
            EXPECT_GT(copy.GetAveCharWidth(), 0);
            // A copy of the copy takes the same figures again.
            FontObject again("d", copy);
            EXPECT_EQ(again.GetCharHeight(), fresh.GetCharHeight());
            EXPECT_EQ(again.GetAveCharWidth(), fresh.GetAveCharWidth());
        }
    }
    ::DeleteDC(hDC);
}

// Follows one name, icon_label, through the table: Find returns the first match, and Add with
// replace removes just that one before adding the new font.
TEST_F(UIResourceTest, FontTableAddsWithAndWithoutReplace)
{
    Fonts fonts(StaticFontList);
    ASSERT_EQ(fonts.getItemsInContainer(), 4);
    const char* names[] = {"icon_label", "powerblock_label", "status_line", "default_textnotes"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(static_cast<FontObject&>(fonts[i]).GetName(), names[i]);
    EXPECT_EQ(fonts.Find("status_line")->GetHeight(), -10);
    EXPECT_EQ(fonts.Find("default_textnotes")->GetHeight(), -15);
    // Names are compared with case, so this spelling is not found.
    EXPECT_EQ(fonts.Find("Icon_Label"), nullptr);
    EXPECT_EQ(fonts.Find("icon_label"), &fonts[0]);

    FontObject* original = fonts.Find("icon_label");
    FontObject* second = new FontObject("icon_label", "arial", -20, 400, FALSE);
    // Without replace the table accepts a duplicate name, and the older entry goes on hiding the
    // newer one from Find.
    fonts.Add(second, false);
    EXPECT_EQ(fonts.getItemsInContainer(), 5);
    EXPECT_EQ(fonts.Find("icon_label"), original);

    // The handle is read now because the FontObject is deleted by the replacing Add, after which
    // original must not be dereferenced.
    HFONT originalFont = original->GetFont();
    FontObject* third = new FontObject("icon_label", *second);
    EXPECT_EQ(third->GetHeight(), -20);
    EXPECT_STREQ(third->GetTypeface(), "arial");
    fonts.Add(third, true);
    // The replaced font went with its handle; the other of that name stays.
    EXPECT_EQ(fonts.getItemsInContainer(), 5);
    EXPECT_EQ(::GetObjectType(originalFont), 0u);
    // With the first icon_label gone, second is the earliest of that name, and third stands behind
    // it.
    EXPECT_EQ(fonts.Find("icon_label"), second);
    fonts.Add(new FontObject("icon_label", "arial", -9, 400, FALSE), true);
    fonts.Add(new FontObject("icon_label", "arial", -9, 400, FALSE), true);
    // Two fonts of the name exist before the last two calls. Each call removes one and adds one,
    // so the count stays 2 and second and third have both been deleted by now.
    int named = 0;
    for (int i = 0; i < fonts.getItemsInContainer(); ++i)
        named += std::strcmp(static_cast<FontObject&>(fonts[i]).GetName(), "icon_label") == 0;
    EXPECT_EQ(named, 2);
}

TEST_F(UIResourceTest, BrushAndPenTablesHoldTheStaticLists)
{
    // Declared outside the block so that the handle can still be examined once the tables, and the
    // brushes they own, are destroyed.
    HBRUSH hBrush;
    {
        Brushes brushes(StaticBrushList);
        Pens pens(StaticPenList);
        // 23 and 8 are the rows of the static lists without the closing null row.
        EXPECT_EQ(brushes.getItemsInContainer(), 23);
        EXPECT_EQ(pens.getItemsInContainer(), 8);
        struct BrushCase {
            const char* name;
            COLORREF colour;
        };
        // Red, green and blue are written out with RGB here, while the list holds plain
        // hexadecimal values, so a swapped byte order would show up in the unequal colours.
        for (const BrushCase& c : {BrushCase{"palette_background", RGB(165, 255, 255)},
                                   BrushCase{"selected_powerblock", RGB(255, 0, 0)},
                                   BrushCase{"normal_powerblock", RGB(0, 0, 128)},
                                   BrushCase{"goto_label_background", RGB(255, 204, 204)},
                                   BrushCase{"powerblock_current", RGB(0, 128, 0)}}) {
            SCOPED_TRACE(c.name);
            BrushObject* brush = brushes.Find(c.name);
            ASSERT_NE(brush, nullptr);
            LOGBRUSH lb;
            ASSERT_TRUE(::GetObjectA(brush->GetBrush(), sizeof lb, &lb));
            EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
            EXPECT_EQ(lb.lbColor, c.colour);
        }
        EXPECT_EQ(brushes.Find("Text_Note"), nullptr);
        struct PenCase {
            const char* name;
            int width;
            COLORREF colour;
        };
        // The divider's width of 0 is a valid GDI request for a pen one pixel wide at any scale,
        // and the LOGPEN reports the 0 as it was given.
        for (const PenCase& c : {PenCase{"selected_goto", 2, RGB(255, 0, 0)}, PenCase{"divider", 0, 0},
                                 PenCase{"pink_frame", 2, RGB(255, 0, 255)}}) {
            SCOPED_TRACE(c.name);
            PenObject* pen = pens.Find(c.name);
            ASSERT_NE(pen, nullptr);
            LOGPEN lp;
            ASSERT_TRUE(::GetObjectA(pen->GetPen(), sizeof lp, &lp));
            EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
            EXPECT_EQ(lp.lopnWidth.x, c.width);
            EXPECT_EQ(lp.lopnColor, c.colour);
        }
        hBrush = brushes.Find("text_note")->GetBrush();
        EXPECT_EQ(::GetObjectType(hBrush), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(::GetObjectType(hBrush), 0u);
}

// Get loads on first use and returns the stored object afterwards; Find only looks, which is why
// the lower-case name adds nothing and the count ends at 2.
TEST_F(UIResourceTest, BitmapsComeFromTheOwnModuleThenTheBitmapModule)
{
    Bitmaps bitmaps;
    BitmapObject* own = bitmaps.Get("QVTESTICON");
    ASSERT_NE(own->GetBitmap(), nullptr);
    BITMAP bm;
    ::GetObjectA(own->GetBitmap(), sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 15);
    BitmapObject* fromQvbmp = bitmaps.Get("VOICE");
    EXPECT_NE(fromQvbmp->GetBitmap(), nullptr);
    EXPECT_EQ(bitmaps.Get("QVTESTICON"), own);
    EXPECT_EQ(bitmaps.Find("voice"), nullptr);
    EXPECT_EQ(bitmaps.getItemsInContainer(), 2);
}

TEST_F(UIResourceTest, MissingBitmapIsToldOnce)
{
    // The driver has to exist before Get, since the failed load opens a message box that it must
    // answer and record.
    DialogDriver driver;
    Bitmaps bitmaps;
    BitmapObject* missing = bitmaps.Get("NO_SUCH_BITMAP");
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Error loading bitmap NO_SUCH_BITMAP");
    // The caption recorded is the product's name, not the "Error!" that BitmapObject passes to
    // UIMessageBox.
    EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
    EXPECT_EQ(missing->GetBitmap(), nullptr);
    EXPECT_EQ(missing->GetScaled(8, 8), nullptr);
    // The failed object stays in the table, so the second Get finds it, tries no load and shows no
    // second box.
    EXPECT_EQ(bitmaps.Get("NO_SUCH_BITMAP"), missing);
    EXPECT_EQ(driver.Records().size(), 1u);
}

TEST_F(UIResourceTest, ScaledCopiesKeepTheLastFour)
{
    BitmapObject bitmap("QVTESTICON");
    ASSERT_NE(bitmap.GetBitmap(), nullptr);
    // Asking for the bitmap's own size returns the original handle and uses up none of the four
    // slots for copies.
    EXPECT_EQ(bitmap.GetScaled(16, 15), bitmap.GetBitmap());
    HBITMAP copies[5];
    // Five different sizes go into four slots: 20x10 to 23x13 fill them, and 24x14 takes the place
    // of 20x10, the oldest.
    for (int i = 0; i < 5; ++i) {
        copies[i] = bitmap.GetScaled(20 + i, 10 + i);
        ASSERT_NE(copies[i], nullptr);
        BITMAP bm;
        ASSERT_TRUE(::GetObjectA(copies[i], sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, 20 + i);
        EXPECT_EQ(bm.bmHeight, 10 + i);
    }
    EXPECT_EQ(::GetObjectType(copies[0]), 0u);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(::GetObjectType(copies[i]), static_cast<DWORD>(OBJ_BITMAP));
        // Each remaining size is answered from its slot with the same handle, so these calls push
        // nothing out.
        EXPECT_EQ(bitmap.GetScaled(20 + i, 10 + i), copies[i]);
    }
    EXPECT_EQ(bitmap.GetScaled(16, 15), bitmap.GetBitmap());
    // A copy holds the image stretched: its centre is the image's centre.
    HBITMAP big = bitmap.GetScaled(32, 30);
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(hDC, big);
    // 32x30 is exactly twice 16x15, so pixel (16, 14) of the copy comes from (8, 7) of the image,
    // its middle row.
    EXPECT_EQ(::GetPixel(hDC, 16, 14), RGB(0, 0, 160));
    EXPECT_EQ(::GetPixel(hDC, 0, 0), RGB(192, 192, 192));
    ::SelectObject(hDC, old);
    ::DeleteDC(hDC);
}

// Runs the dialog twice, cancelled and accepted. Each run has a driver of its own, so each expects
// exactly one record.
TEST_F(UIResourceTest, ChooseFontGivesANewFontOrNothing)
{
    FontObject font("status_line", "Arial", -13, 700, FALSE);
    {
        DialogDriver driver;
        driver.Answer(IDCANCEL);
        EXPECT_EQ(ChooseFontObject(&font, nullptr), nullptr);
        ASSERT_EQ(driver.Records().size(), 1u);
    }
    DialogDriver driver;
    driver.Answer(IDOK);
    FontObject* chosen = ChooseFontObject(&font, nullptr);
    ASSERT_EQ(driver.Records().size(), 1u);
    ASSERT_NE(chosen, nullptr);
    // The dialog knows nothing of the table name; it is carried over from the font passed in.
    EXPECT_STREQ(chosen->GetName(), "status_line");
    EXPECT_EQ(std::string(chosen->GetTypeface()), "Arial");
    EXPECT_EQ(chosen->GetWeight(), 700);
    EXPECT_LT(chosen->GetHeight(), 0);
    // The chosen font belongs to the caller and is in no table, so it is deleted here.
    delete chosen;
}

}  // namespace

namespace {

// The test program links the designer's resources: its module is the
// designer's.
TEST(DesignerResourcesTest, ProgramModuleHoldsTheDesignerTexts)
{
    char text[128];
    // LoadString returns the number of characters copied and 0 if the string is missing, so a
    // missing resource stops the test before text is read.
    ASSERT_GT(::LoadStringA(::GetModuleHandleA(nullptr), 8002, text, sizeof text), 0);
    EXPECT_STREQ(text, "Flowsmith");
    ASSERT_GT(::LoadStringA(::GetModuleHandleA(nullptr), 8066, text, sizeof text), 0);
    // The %1 is expected as it stands, because LoadString substitutes nothing.
    EXPECT_STREQ(text, "Error importing application.  Imported application '%1' will not be accessible.");
}

}  // namespace
