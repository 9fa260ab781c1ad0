// A server's certificate file as the launcher and the install helper see it:
// the checked server name that names its folder and its database entry, the
// certificate read from PEM or DER, and what a person is shown to trust it.
#pragma once

#include <windows.h>

#include <string>

namespace certfile {

// 1-64 letters, digits, blanks, ".", "-", "_"; no blank or "." first or
// last; no "..". Anything else could leave the certificate folder or be read
// by the command interpreter.
bool IsUsableServerName(const std::string& name);

// Joins a folder and a name with exactly one separator.
std::string JoinPath(const std::string& folder, const std::string& name);

struct Certificate {
    std::string der;                 // the encoded certificate
    std::string fingerprint;         // SHA-256 of der, upper-case hex pairs joined by ":"
    std::string subject;             // the subject's distinguished name
    std::string validFrom, validTo;  // "YYYY-MM-DD hh:mm UTC"
    bool timeValid = false;          // now lies within its dates
};

// Reads and parses a certificate file; false, with why, when it is missing
// or is no certificate.
bool ReadCertificate(const std::string& path, Certificate* cert, std::string* why);

// Writes bytes to path through a temporary file beside it, so that the file
// is either the old or the new one; false with the system's error code.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, DWORD* error);

}  // namespace certfile
