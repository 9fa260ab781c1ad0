// qvbmp.dll: every bitmap name the designer looks up there loads.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Loads qvbmp.dll for each test and checks its bitmap resources from three sides. The names of the
// included list must load as 32 by 32 bitmaps, a handful written out by hand must load too, and
// the number of bitmap resources must equal the length of the list. The fixture owns the module
// handle that the tests pass to the resource calls.
const char* const kNames[] = {
#include "bitmapnames.inc"
};

class QvbmpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_module = LoadLibraryA("qvbmp.dll");
        ASSERT_NE(m_module, nullptr) << "error " << GetLastError();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the handle can still be
        // null here.
        if (m_module != nullptr)
            FreeLibrary(m_module);
    }
    HMODULE m_module = nullptr;
};

TEST_F(QvbmpTest, EveryNameLoads)
{
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        HBITMAP hBitmap = LoadBitmapA(m_module, name);
        ASSERT_NE(hBitmap, nullptr) << "error " << GetLastError();
        BITMAP bm = {};
        ASSERT_EQ(GetObjectA(hBitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmWidth, 32);
        EXPECT_EQ(bm.bmHeight, 32);
        DeleteObject(hBitmap);
    }
}

// The palette's group bitmaps and the special blocks' bitmaps, named apart
// from the generated list; look-up ignores case, as the catalogue's mixed-case
// names need.
TEST_F(QvbmpTest, GroupAndSpecialBitmaps)
{
    for (const char* name : {"VOICE", "OSTRA_BLOCKFOLDER", "RLL", "OSTRA_START", "ENDPAGE", "OSTRA_OBSOLETE",
                             "OBSOLETED", "UITEST", "DeliverMail", "yesno", "setvrparameters", "VOICEMENU2",
                             "OSTRA_ANNOUNCEMENT", "OSTRA_SRTRAINING"}) {
        HBITMAP hBitmap = LoadBitmapA(m_module, name);
        EXPECT_NE(hBitmap, nullptr) << name;
        DeleteObject(hBitmap);
    }
    EXPECT_EQ(LoadBitmapA(m_module, "NO_SUCH_BITMAP"), nullptr);
}

// EnumResourceNamesA stops as soon as its callback returns FALSE, so TRUE keeps the count going;
// the counter's address travels in the LONG_PTR.
BOOL CALLBACK CountName(HMODULE, LPCSTR, LPSTR, LONG_PTR count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(QvbmpTest, HoldsOnlyTheListedBitmaps)
{
    int count = 0;
    EnumResourceNamesA(m_module, RT_BITMAP, CountName, reinterpret_cast<LONG_PTR>(&count));
    // A name listed twice would load twice above but make this count differ.
    EXPECT_EQ(count, static_cast<int>(sizeof kNames / sizeof kNames[0]));
}

}  // namespace
