// qvmodel.dll as the designer meets it: loaded by name, its exports found by
// their plain names.
#include <gtest/gtest.h>
#include <windows.h>

#include "qvtest/dialogdriver.h"
#include "zelapi.h"

namespace {

// The library stays loaded for the rest of the process, as it does for the
// designer: its module objects are left to the process end.
HMODULE Library()
{
    static HMODULE s_hModel = nullptr;
    if (s_hModel == nullptr) {
        qvtest::DialogDriver driver;
        s_hModel = LoadLibraryA("qvmodel.dll");
        // Loading shows nothing, whatever resource modules are missing.
        EXPECT_TRUE(driver.Records().empty());
    }
    return s_hModel;
}

template <class F>
F* Export(const char* name)
{
    FARPROC p = GetProcAddress(Library(), name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F*>(reinterpret_cast<void*>(p));
}

TEST(ModelLibraryTest, LoadsAndReportsItsFixedFacts)
{
    ASSERT_NE(Library(), nullptr) << GetLastError();
    EXPECT_EQ(Export<decltype(ZelGetVersion)>("ZelGetVersion")(), 512);
    EXPECT_EQ(Export<decltype(ZelMaxPowerBlockType)>("ZelMaxPowerBlockType")(), 416);
    EXPECT_EQ(Export<decltype(ZelCustomPowerBlockType)>("ZelCustomPowerBlockType")(), -100);
    EXPECT_STREQ(Export<decltype(ZelGetVoiceType)>("ZelGetVoiceType")(), "Brindlewave");
    auto productName = Export<decltype(ZelGetProductName)>("ZelGetProductName");
    const char* name = productName();
    EXPECT_STREQ(name, "Flowsmith");
    EXPECT_EQ(productName(), name);
    EXPECT_EQ(Export<decltype(ZelSetNotificationMessage)>("ZelSetNotificationMessage")(2025), 2025u);
    EXPECT_TRUE(Export<decltype(ZelCloseGFaxEditor)>("ZelCloseGFaxEditor")(0));
    EXPECT_TRUE(Export<decltype(ZelCloseGFaxEditor)>("ZelCloseGFaxEditor")(0xDEAD));
    EXPECT_EQ(Export<decltype(ZelIdleAction)>("ZelIdleAction")(3), 0);
}

TEST(ModelLibraryTest, ExportsItsFourFlags)
{
    ASSERT_NE(Library(), nullptr);
    for (const char* flag : {"_appErrorExists", "_clbFailure", "_IgnoreVoiceSentenceError", "_UnconditionalBuild"}) {
        SCOPED_TRACE(flag);
        int* p = Export<int>(flag);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, 0);
        // The library's own flags, not the copies of this test program.
        EXPECT_NE(p, &_appErrorExists);
    }
}

}  // namespace
