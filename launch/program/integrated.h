// Integrated mode: another tool has logged the user in and hands over nine
// values on the launcher's command line.
#pragma once

#include "connection/launcherstate.h"

// Checks the server's certificate when SSL is in use and starts the
// designer; every failure is a log line and nothing is started.
void RunIntegrated(CLauncherState& launcher, LPCSTR lpszCommandLine);
