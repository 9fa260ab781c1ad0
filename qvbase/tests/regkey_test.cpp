// The reading of a folder named by the installation's registry key.
#include "qvregkey.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

const char kValue[] = "QvBaseTestFolder";

void SetValue(DWORD type, const void* data, DWORD size)
{
    HKEY key;
    // Opens the key, or makes it when it is missing. A failed assertion leaves only this helper,
    // so the loop that called it still goes on to its checks.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, kValue, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(RegistryFolderTest, AStringThatFitsIsReadAsItStandsAndAnythingElseIsMissing)
{
    // With its terminator the first text fills the 260-byte buffer exactly (259 + 1); the second
    // would need 261.
    const std::string fits(259, 'f'), tooLong(260, 't');
    const DWORD number = 7;
    const struct {
        const char* what;
        DWORD type;
        const void* data;
        // Bytes stored, terminator included: 9 for the 8 characters of the first row.
        DWORD size;
        bool read;
        std::string folder;
    } rows[] = {
        {"a folder", REG_SZ, "C:\\Prog\\", 9, true, "C:\\Prog\\"},
        {"259 characters", REG_SZ, fits.c_str(), 260, true, fits},
        {"260 characters", REG_SZ, tooLong.c_str(), 261, false, ""},
        {"a number", REG_DWORD, &number, sizeof number, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SetValue(row.type, row.data, row.size);
        // Filled anew for each row, so a refused read passes only if it empties the buffer itself.
        char folder[260] = "junk";
        EXPECT_EQ(QvReadRegistryFolder(QV_REGISTRY_KEY, kValue, folder, sizeof folder), row.read);
        EXPECT_EQ(std::string(folder), row.folder);
    }
    // The key stays and only the value goes, so the next read meets a missing value, not a missing
    // key.
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, kValue);
    char folder[260] = "junk";
    EXPECT_FALSE(QvReadRegistryFolder(QV_REGISTRY_KEY, kValue, folder, sizeof folder));
    EXPECT_STREQ(folder, "");
    EXPECT_FALSE(QvReadRegistryFolder("SOFTWARE\\Quorvane\\NoSuchKey", "ProgDir", folder, sizeof folder));
    EXPECT_STREQ(folder, "");
}

}  // namespace
