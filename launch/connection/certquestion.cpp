/*
 * Puts the trust decision to the user in a modal message box and returns the button chosen. The
 * wording depends on whether a certificate is already installed, and fingerprints pass through
 * ShownFingerprint on their way into the text.
 */
#include "connection/certquestion.h"

#include <mfc/afx.h>

std::string ShownFingerprint(const std::string& fingerprint) {
    std::string shown = fingerprint;
    for (char& c : shown)
        if (c == ':')
            c = ' ';
    return shown;
}

int AskToInstallCertificate(LPCSTR lpszServer, const certfile::Certificate& fetched,
                            const certfile::Certificate* installed)
{
    CString question;
    // A null installed means first trust, where the subject is shown; otherwise old and new
    // fingerprints stand one above the other for comparison.
    if (installed)
        question.Format(
            "The certificate of server '%s' has changed.\n\nInstalled SHA-256: %s\nNew SHA-256: %s\nValid from %s to "
            "%s\n\nInstall the new certificate?",
            lpszServer, ShownFingerprint(installed->fingerprint).c_str(), ShownFingerprint(fetched.fingerprint).c_str(),
            fetched.validFrom.c_str(), fetched.validTo.c_str());
    else
        question.Format(
            "Do you trust the certificate of server '%s'?\n\nSHA-256: %s\nIssued to: %s\nValid from %s to %s",
            lpszServer, ShownFingerprint(fetched.fingerprint).c_str(), fetched.subject.c_str(),
            fetched.validFrom.c_str(), fetched.validTo.c_str());
    return MessageBoxA(GetActiveWindow(), question, "Flowsmith", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
}
