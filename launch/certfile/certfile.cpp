/*
 * Loads certificate files into Certificate records, checks the server names that go into paths,
 * and replaces files on disk in one step. ReadCertificate takes in the whole file, decodes it when
 * it is PEM, lets CryptoAPI parse it, and fills in the fingerprint and dates through the two local
 * helpers. No state is kept between calls: results leave through the out parameters.
 */
#include "certfile/certfile.h"

#include <qvinfo/certname.h>

#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace certfile {

bool IsUsableServerName(const std::string& name)
{
    // The search for an embedded null comes first because c_str() ends there: the folder name
    // check would judge only the part before it, while paths are built from the whole string.
    return name.find('\0') == std::string::npos && QvIsCertificateFolderName(name.c_str());
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // An empty folder gives the name alone; a separator in front would make it a path from the
    // drive's root.
    if (folder.empty())
        return name;
    const char end = folder.back();
    return (end == '\\' || end == '/') ? folder + name : folder + "\\" + name;
}

namespace {

std::string CertTime(const FILETIME& ft)
{
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&ft, &st))
        return "?";
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u UTC", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute);
    return text;
}

std::string Sha256Hex(const std::string& bytes)
{
    BYTE hash[32];
    DWORD size = sizeof hash;
    if (!CryptHashCertificate(0, CALG_SHA_256, 0, reinterpret_cast<const BYTE*>(bytes.data()),
                              static_cast<DWORD>(bytes.size()), hash, &size))
        return std::string();
    std::string hex;
    char pair[4];
    for (DWORD i = 0; i < size; ++i) {
        // A colon goes before each pair but the first: the bytes 0A FF give "0A:FF", and 32 bytes
        // give 95 characters.
        std::snprintf(pair, sizeof pair, i ? ":%02X" : "%02X", hash[i]);
        hex += pair;
    }
    return hex;
}

}  // namespace

bool ReadCertificate(const std::string& path, Certificate* cert, std::string* why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "the file " + path + " cannot be read";
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find("-----BEGIN") != std::string::npos) {
        DWORD size = 0;
        if (!CryptStringToBinaryA(bytes.c_str(), static_cast<DWORD>(bytes.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                                  &size, nullptr, nullptr)) {
            *why = "the file " + path + " holds no readable certificate";
            return false;
        }
        std::string der(size, '\0');
        CryptStringToBinaryA(bytes.c_str(), static_cast<DWORD>(bytes.size()), CRYPT_STRING_BASE64HEADER,
                             reinterpret_cast<BYTE*>(&der[0]), &size, nullptr, nullptr);
        der.resize(size);
        bytes.swap(der);
    }
    PCCERT_CONTEXT context = CertCreateCertificateContext(
        X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    if (!context) {
        *why = "the file " + path + " holds no certificate";
        return false;
    }
    // The decoded bytes are kept, not the file's text, so a PEM and a DER file of one certificate
    // match when callers compare der.
    cert->der = bytes;
    cert->fingerprint = Sha256Hex(bytes);
    char subject[512] = "";
    CertNameToStrA(X509_ASN_ENCODING, &context->pCertInfo->Subject, CERT_X500_NAME_STR, subject, sizeof subject);
    cert->subject = subject;
    cert->validFrom = CertTime(context->pCertInfo->NotBefore);
    cert->validTo = CertTime(context->pCertInfo->NotAfter);
    cert->timeValid = CertVerifyTimeValidity(nullptr, context->pCertInfo) == 0;
    CertFreeCertificateContext(context);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, DWORD* error)
{
    const std::string temp = path + ".new";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return false;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file);
    *error = ok ? 0 : GetLastError();
    // The handle was opened without sharing, so it must be closed before the file can be moved or
    // deleted.
    CloseHandle(file);
    if (!ok || !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // After a failed write the code is already stored; a failed move's code is taken here,
        // before DeleteFileA can change it.
        if (ok)
            *error = GetLastError();
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace certfile
