// qvlink.dll as the model library and the designer meet it: loaded by name,
// its exports found by their plain names.
#include <windows.h>

#include <array>

#include "linktest.h"
#include "qvlink.h"

namespace {

TEST(LinkLibraryTest, ExportsQvEncryptStringByItsPlainName)
{
    HMODULE link = LoadLibraryA("qvlink.dll");
    ASSERT_NE(link, nullptr) << GetLastError();
    auto encrypt =
        reinterpret_cast<decltype(QvEncryptString)*>(reinterpret_cast<void*>(GetProcAddress(link, "QvEncryptString")));
    ASSERT_NE(encrypt, nullptr);
    std::array<unsigned char, 8> fromDll{}, fromCode{};
    EXPECT_EQ(encrypt("telset", fromDll.data()), QV_OK);
    EXPECT_EQ(QvEncryptString("telset", fromCode.data()), QV_OK);
    EXPECT_EQ(fromDll, fromCode);
    FreeLibrary(link);
}

}  // namespace
