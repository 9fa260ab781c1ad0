// "Voxhaven.PwdEncoder": the upper-case hex HMAC-SHA-256 of the password
// under the key setting PwdKey (HKLM "SOFTWARE\Quorvane\Voxhaven\StandIn",
// a text; a built-in key when the value is absent). Hex has no blank or
// colon, so the token travels on a launch line as it is.
#include "comobject.h"
#include "settings.h"

#include <windows.h>
#include <bcrypt.h>

#include <new>
#include <string>
#include <vector>

namespace vx {

namespace {

const char kDefaultPwdKey[] = "Voxhaven stand-in password key";

// The key setting, or the built-in key when the value is absent; false when
// it is there but unusable (not a text, empty, over 255 characters), so that
// a mistyped key never gives tokens under the built-in one silently.
bool PwdKey(std::string* key) {
    char text[256];
    DWORD size = sizeof text;
    const LSTATUS status =
        RegGetValueA(HKEY_LOCAL_MACHINE, VX_STANDIN_REGISTRY_KEY, VX_PWDKEY_VALUE, RRF_RT_REG_SZ, nullptr, text, &size);
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) {
        *key = kDefaultPwdKey;
        return true;
    }
    if (status != ERROR_SUCCESS || !text[0])
        return false;
    *key = text;
    return true;
}

// False when the system cannot hash.
bool Hmac(const std::string& key, const std::string& data, std::string* hex) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
        return false;
    bool ok = false;
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::vector<unsigned char> k(key.begin(), key.end()), d(data.begin(), data.end());
    unsigned char digest[32];
    if (BCryptCreateHash(alg, &hash, nullptr, 0, k.data(), static_cast<ULONG>(k.size()), 0) == 0) {
        ok = BCryptHashData(hash, d.data(), static_cast<ULONG>(d.size()), 0) == 0 &&
             BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(alg, 0);
    if (!ok)
        return false;
    static const char kHex[] = "0123456789ABCDEF";
    hex->clear();
    for (unsigned char b : digest) {
        hex->push_back(kHex[b >> 4]);
        hex->push_back(kHex[b & 15]);
    }
    return true;
}

}  // namespace

bool PasswordToken(const std::string& password, std::string* token, std::string* why) {
    std::string key;
    if (!PwdKey(&key)) {
        *why = "the " VX_PWDKEY_VALUE " setting is not a usable key";
        return false;
    }
    if (!Hmac(key, password, token)) {
        *why = "the system cannot hash";
        return false;
    }
    return true;
}

namespace {

class PwdEncoder : public ComObject<IVxPwdEncoder> {
public:
    PwdEncoder() : ComObject(IID_IVxPwdEncoder) {}

    // The password is never traced, nor its token.
    HRESULT STDMETHODCALLTYPE Encode(BSTR password, BSTR* pEncoded) override {
        if (!pEncoded)
            return E_POINTER;
        *pEncoded = nullptr;
        std::string token, why;
        if (!PasswordToken(Ansi(password), &token, &why)) {
            Trace("PwdEncoder::Encode -> " + why);
            return E_FAIL;
        }
        *pEncoded = NewBstr(token);
        Trace(std::string("PwdEncoder::Encode password=") + Shown(Ansi(password)) + (*pEncoded ? " -> 0" : " -> no memory"));
        return *pEncoded ? S_OK : E_OUTOFMEMORY;
    }
};

}  // namespace

HRESULT CreatePwdEncoder(REFIID riid, void** ppv) {
    PwdEncoder* encoder = new (std::nothrow) PwdEncoder;
    if (!encoder)
        return E_OUTOFMEMORY;
    const HRESULT hr = encoder->QueryInterface(riid, ppv);
    encoder->Release();
    return hr;
}

}  // namespace vx
