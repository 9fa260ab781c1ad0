// The question before a server's certificate is installed: the first one
// of a server, or one that replaces the installed certificate. No is the
// default; the answer is IDYES or IDNO.
#pragma once

#include <windows.h>

#include <string>

#include "certfile/certfile.h"

// A fingerprint as the question shows it: its bytes apart, so that a
// message box can wrap it instead of cutting it off.
std::string ShownFingerprint(const std::string& fingerprint);

int AskToInstallCertificate(LPCSTR lpszServer, const certfile::Certificate& fetched,
                            const certfile::Certificate* installed);
