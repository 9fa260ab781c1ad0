/*
 * Hashes a context id through the Windows CNG library and recognises text in the form the hash
 * takes. Both sides keep to lower case, because sessions are compared by equality.
 */
#include "sessionhash.h"

#include <windows.h>
#include <bcrypt.h>

#include <vector>

namespace filestore {

std::string ContextIdHash(const std::string& contextId) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return std::string();
    std::string hex;
    BCRYPT_HASH_HANDLE hash = nullptr;
    unsigned char digest[32];
    if (BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
        std::vector<unsigned char> bytes(contextId.begin(), contextId.end());
        // The hex text is filled only after both calls succeed, so a failure gives an empty
        // string, never part of a hash.
        if (BCryptHashData(hash, bytes.data(), static_cast<ULONG>(bytes.size()), 0) == 0 &&
            BCryptFinishHash(hash, digest, sizeof digest, 0) == 0) {
            static const char kHex[] = "0123456789abcdef";
            for (unsigned char b : digest) {
                // High half first: the byte 0xa7 becomes "a7".
                hex.push_back(kHex[b >> 4]);
                hex.push_back(kHex[b & 0xf]);
            }
        }
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(alg, 0);
    return hex;
}

bool IsContextIdHash(const std::string& text) {
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

}  // namespace filestore
