/*
 * Recognises the certificate's path and builds a file's stamp line from its open handle. FileStamp
 * takes the write time first, then reads the content in chunks, hashing and counting in the same
 * pass, and sets the line only when every step has succeeded.
 */
#include "stamp.h"

#include <windows.h>
#include <bcrypt.h>

#include <vector>

namespace filestore {

namespace {

const char kCertificatePath[] = "d:\\quorvane\\ssl\\Voxhaven.cer";

// 100 ns ticks from 1601 to 1970.
constexpr unsigned long long kEpochTicks = 116444736000000000ull;

}  // namespace

bool IsCertificatePath(const std::string& serverPath) {
    return lstrcmpiA(serverPath.c_str(), kCertificatePath) == 0;
}

bool FileStamp(void* file, std::string* line) {
    BY_HANDLE_FILE_INFORMATION data;
    if (!GetFileInformationByHandle(file, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    BCRYPT_ALG_HANDLE alg = nullptr;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return false;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool ok = BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0;
    unsigned long long size = 0;
    std::vector<char> chunk(65536);
    bool end = false;
    // Reading starts at the handle's current position, so the caller passes it at the start of the
    // file; afterwards it stands at the end. A read of zero bytes marks the end, so an empty file
    // still gets a stamp, with size 0.
    while (ok && !end) {
        DWORD n = 0;
        ok = ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr) != 0;
        end = n == 0;
        if (ok && n > 0) {
            ok = BCryptHashData(hash, reinterpret_cast<PUCHAR>(chunk.data()), n, 0) == 0;
            size += n;
        }
    }
    unsigned char digest[32];
    ok = ok && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
    if (hash)
        BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(alg, 0);
    if (!ok)
        return false;
    const unsigned long long ticks =
        (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // Times before 1970 become 0 instead of wrapping round. Parts of a second are cut off:
    // 15000000 ticks past the epoch give 1.
    const unsigned long long seconds = ticks > kEpochTicks ? (ticks - kEpochTicks) / 10000000ull : 0;
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : digest) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    *line = std::to_string(seconds) + " " + std::to_string(size) + " " + hex;
    return true;
}

}  // namespace filestore
