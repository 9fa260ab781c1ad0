// The rule a system's name must meet where it names the folder of the
// server's certificate, its entry in the certificate database and an
// argument of install_cer.bat: shared by the wizard, where the name is
// typed, and the launcher, where it is used.
#pragma once

#include <cstring>

// 1-64 letters, digits, blanks, ".", "-", "_"; no blank or "." first or
// last; no "..". Anything else could leave the certificate folder or be
// read by the command interpreter.
inline bool QvIsCertificateFolderName(const char* name)
{
    const size_t n = std::strlen(name);
    if (n == 0 || n > 64)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = name[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                        c == '.' || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    const char first = name[0], last = name[n - 1];
    if (first == ' ' || first == '.' || last == ' ' || last == '.')
        return false;
    return std::strstr(name, "..") == nullptr;
}

// The refusal, formatted with the name.
#define QV_CERTIFICATE_NAME_REFUSED "The name '%s' cannot be used for a certificate folder."
