// qvlink.dll as the model library and the designer meet it: loaded by name,
// its exports found by their plain names.
#include <mfc/afxwin.h>
#include <windows.h>

#include <array>

#include "linktest.h"
#include "qvlink.h"

namespace {

TEST(LinkLibraryTest, ExportsQvEncryptStringByItsPlainName)
{
    HMODULE link = LoadLibraryA("qvlink.dll");
    ASSERT_NE(link, nullptr) << GetLastError();
    // The decltype ties the pointer to the signature declared in the header, so a changed
    // declaration changes this call too. GetProcAddress itself checks only the name.
    auto encrypt =
        reinterpret_cast<decltype(QvEncryptString)*>(reinterpret_cast<void*>(GetProcAddress(link, "QvEncryptString")));
    ASSERT_NE(encrypt, nullptr);
    std::array<unsigned char, 8> fromDll{}, fromCode{};
    EXPECT_EQ(encrypt("telset", fromDll.data()), QV_OK);
    EXPECT_EQ(QvEncryptString("telset", fromCode.data()), QV_OK);
    EXPECT_EQ(fromDll, fromCode);
    FreeLibrary(link);
}

TEST(LinkLibraryTest, HasTheApplicationObjectFlowsmithWhileLoaded)
{
    HMODULE link = LoadLibraryA("qvlink.dll");
    ASSERT_NE(link, nullptr) << GetLastError();
    const CWinApp* app = CWinApp::FromModule(link);
    ASSERT_NE(app, nullptr);
    EXPECT_STREQ(app->m_pszAppName, "Flowsmith");
    // The object must carry the library's own module handle, not that of the test program.
    EXPECT_EQ(app->m_hInstance, link);
    FreeLibrary(link);
    // GetModuleHandleA takes no reference, so null here means that the last one is gone. Each
    // LoadLibraryA in these tests therefore needs its FreeLibrary.
    EXPECT_EQ(GetModuleHandleA("qvlink.dll"), nullptr);
}

}  // namespace
