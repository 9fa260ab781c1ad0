// The question before a server's certificate is installed: the first one
// of a server, or one that replaces the installed certificate. No is the
// default; the answer is IDYES or IDNO.
#pragma once

#include <windows.h>

#include "certfile/certfile.h"

int AskToInstallCertificate(LPCSTR lpszServer, const certfile::Certificate& fetched,
                            const certfile::Certificate* installed);
