// The password library: a keyed, deterministic 8-byte form that is always a
// finite normal double, its key setting, and its test seam.
#include <gtest/gtest.h>
#include <qbss/qbssseam.h>
#include <windows.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

namespace {

using Bytes = std::array<unsigned char, 8>;

Bytes Encrypt(const char* text)
{
    Bytes out{};
    EXPECT_EQ(QBss_PwdEncrypt(text, out.data()), QBSS_OK) << text;
    return out;
}

uint64_t Bits(const Bytes& b)
{
    uint64_t v;
    std::memcpy(&v, b.data(), 8);
    return v;
}

// Sets the key setting for one test and removes it afterwards.
class KeySetting {
public:
    explicit KeySetting(const char* value)
    {
        EXPECT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, QBSS_REGISTRY_KEY, QBSS_KEY_VALUE, REG_SZ, value,
                                  static_cast<DWORD>(std::strlen(value) + 1)),
                  ERROR_SUCCESS);
    }
    ~KeySetting() { RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, QBSS_REGISTRY_KEY, QBSS_KEY_VALUE); }
};

class FaultSetting {
public:
    explicit FaultSetting(int fault) { QBss_SetFault(fault); }
    ~FaultSetting() { QBss_SetFault(QBSS_FAULT_NONE); }
};

TEST(PwdEncryptTest, IsDeterministicAndNeverThePlainText)
{
    std::set<uint64_t> seen;
    for (const char* text :
         {"", "1", "1234", "12345678", "123456789", "password", "Password", "a much longer password"}) {
        SCOPED_TRACE(text);
        Bytes first = Encrypt(text);
        EXPECT_EQ(Encrypt(text), first);
        EXPECT_TRUE(seen.insert(Bits(first)).second) << "two texts gave the same bytes";
        char plain[8] = {};
        std::strncpy(plain, text, 8);
        EXPECT_NE(std::memcmp(first.data(), plain, 8), 0);
    }
}

// Stored passwords keep their bytes: the default key and the form never change.
TEST(PwdEncryptTest, DefaultKeyGivesTheStoredForm)
{
    EXPECT_EQ(Bits(Encrypt("1234")), 0xebee659df4fb4cf4ull);
}

// The generator prints the bytes with "%.18e" and the compiler reads the text
// back: every form is a finite normal double that survives the round trip.
TEST(PwdEncryptTest, EveryFormIsAFiniteNormalDoubleThatRoundTrips)
{
    for (int i = 0; i < 5000; ++i) {
        std::string text = "pw" + std::to_string(i * 7919);
        Bytes out = Encrypt(text.c_str());
        double value;
        std::memcpy(&value, out.data(), 8);
        ASSERT_EQ(std::fpclassify(value), FP_NORMAL) << text;
        char printed[64];
        std::snprintf(printed, sizeof(printed), "%.18e", value);
        double read = std::strtod(printed, nullptr);
        ASSERT_EQ(std::memcmp(&read, out.data(), 8), 0) << text << " printed as " << printed;
    }
}

// The reference vector of SipHash-2-4 (key 00..0f, empty message), read
// through the key setting.
TEST(PwdEncryptTest, KeySettingReplacesTheDefaultKey)
{
    Bytes byDefault = Encrypt("");
    {
        KeySetting key("000102030405060708090a0b0c0d0e0f");
        EXPECT_EQ(Bits(Encrypt("")), 0x726fdb47dd0e0e31ull);
    }
    EXPECT_EQ(Encrypt(""), byDefault);
}

// Under that key the raw hashes of these texts have the exponent field of a
// NaN and of a denormal; their forms are moved into the normal range.
TEST(PwdEncryptTest, NonNormalHashesAreMovedIntoTheNormalRange)
{
    KeySetting key("000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(Bits(Encrypt("pw28")), 0x3ffa3df792043a4dull);   // raw 0x7ffa3df792043a4d
    EXPECT_EQ(Bits(Encrypt("pw600")), 0xc00449be5043dbcfull);  // raw 0x800449be5043dbcf
}

TEST(PwdEncryptTest, UnusableKeySettingFailsAndLeavesTheBufferUntouched)
{
    for (const char* value : {"", "000102030405060708090a0b0c0d0e0", "000102030405060708090a0b0c0d0e0f00",
                              "000102030405060708090a0b0c0d0e0g"}) {
        SCOPED_TRACE(value);
        KeySetting key(value);
        Bytes out;
        out.fill(0xCC);
        EXPECT_EQ(QBss_PwdEncrypt("secret", out.data()), QBSS_E_KEY);
        EXPECT_EQ(Bits(out), 0xCCCCCCCCCCCCCCCCull);
    }
}

TEST(PwdEncryptTest, MissingArgumentsFail)
{
    Bytes out{};
    EXPECT_EQ(QBss_PwdEncrypt(nullptr, out.data()), QBSS_E_ARGUMENT);
    EXPECT_EQ(QBss_PwdEncrypt("secret", nullptr), QBSS_E_ARGUMENT);
    EXPECT_EQ(Bits(out), 0u);
}

TEST(PwdEncryptTest, SeamMakesCallsFailOrThrowUntilCleared)
{
    Bytes out{};
    {
        FaultSetting fault(QBSS_FAULT_FAIL);
        EXPECT_EQ(QBss_PwdEncrypt("secret", out.data()), QBSS_E_FAULT);
        EXPECT_EQ(QBss_PwdEncrypt("secret", out.data()), QBSS_E_FAULT);
        EXPECT_EQ(Bits(out), 0u);
    }
    {
        FaultSetting fault(QBSS_FAULT_THROW);
        EXPECT_THROW(QBss_PwdEncrypt("secret", out.data()), std::runtime_error);
        EXPECT_EQ(Bits(out), 0u);
    }
    EXPECT_EQ(QBss_PwdEncrypt("secret", out.data()), QBSS_OK);
}

}  // namespace
