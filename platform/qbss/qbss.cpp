// The password library: SipHash-2-4 of the text under a 128-bit key, shaped
// into the bit pattern of a finite normal double.
#include <qbss/qbssseam.h>
#include <windows.h>

#include <cstring>
#include <stdexcept>

namespace {

// The key used when the setting is absent. It is no secret of the library:
// the setting replaces it, and the server is configured with the same value.
const char kDefaultKey[] = "51427373507764456e637279707431a5";

int g_fault = QBSS_FAULT_NONE;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseKey(const char* text, unsigned char key[16])
{
    if (std::strlen(text) != 32)
        return false;
    for (int i = 0; i < 16; ++i) {
        int hi = HexDigit(text[2 * i]);
        int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        key[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return true;
}

// The key setting, or the default when the value is absent; false when the
// value is there but unusable, so a mistyped key never encrypts silently
// under the default.
bool ReadKey(unsigned char key[16])
{
    char text[64] = "";
    DWORD size = sizeof(text);
    LSTATUS status =
        RegGetValueA(HKEY_LOCAL_MACHINE, QBSS_REGISTRY_KEY, QBSS_KEY_VALUE, RRF_RT_REG_SZ, nullptr, text, &size);
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND)
        return ParseKey(kDefaultKey, key);
    return status == ERROR_SUCCESS && ParseKey(text, key);
}

uint64_t Load64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

uint64_t Rotl(uint64_t x, int b)
{
    return x << b | x >> (64 - b);
}

void SipRound(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3)
{
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
}

uint64_t SipHash24(const unsigned char key[16], const unsigned char* data, size_t length)
{
    uint64_t k0 = Load64(key), k1 = Load64(key + 8);
    uint64_t v0 = k0 ^ 0x736f6d6570736575ull, v1 = k1 ^ 0x646f72616e646f6dull;
    uint64_t v2 = k0 ^ 0x6c7967656e657261ull, v3 = k1 ^ 0x7465646279746573ull;
    size_t whole = length & ~size_t{7};
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m = Load64(data + i);
        v3 ^= m;
        SipRound(v0, v1, v2, v3);
        SipRound(v0, v1, v2, v3);
        v0 ^= m;
    }
    uint64_t last = static_cast<uint64_t>(length) << 56;
    for (size_t i = whole; i < length; ++i)
        last |= static_cast<uint64_t>(data[i]) << (8 * (i - whole));
    v3 ^= last;
    SipRound(v0, v1, v2, v3);
    SipRound(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        SipRound(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace

extern "C" uint16_t __cdecl QBss_PwdEncrypt(const char* text, unsigned char* out)
{
    if (g_fault == QBSS_FAULT_THROW)
        throw std::runtime_error("QBss_PwdEncrypt: injected fault");
    if (g_fault == QBSS_FAULT_FAIL)
        return QBSS_E_FAULT;
    if (text == nullptr || out == nullptr)
        return QBSS_E_ARGUMENT;
    unsigned char key[16];
    if (!ReadKey(key))
        return QBSS_E_KEY;

    uint64_t bits = SipHash24(key, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
    // An exponent field of all zeros (zero, denormals) or all ones (Inf, NaN)
    // is moved into the normal range by flipping its top bit.
    uint64_t exponent = bits >> 52 & 0x7FF;
    if (exponent == 0 || exponent == 0x7FF)
        bits ^= 1ull << 62;
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
    SecureZeroMemory(key, sizeof(key));
    return QBSS_OK;
}

extern "C" void __cdecl QBss_SetFault(int fault)
{
    g_fault = fault;
}
