// The start of the designer: its launch line of seventeen values, and the
// hand-off that carries the session's two secrets (the encoded password and
// the context id) to the designer through an inherited pipe, so that they
// stay off every command line.
#pragma once

#include "connection/launcherstate.h"

// Value 17 of the launch line: the same on every start.
extern const char kLaunchMarker[];

// Starts "qvdesk.exe" of the "BinDir" folder without waiting. 1 when the
// designer was started; 0 when it was not, with a log line (and a box when
// interactive: the login dialog, not another tool, started the launcher).
int LaunchDesigner(CLauncherState& launcher, bool interactive, LPCSTR lpszSystem, LPCSTR lpszServerName,
                   LPCSTR lpszServerAddress, LPCSTR lpszUserId, LPCSTR lpszCustomer, LPCSTR lpszContextId,
                   LPCSTR lpszLocationId, LPCSTR lpszEncodedPassword, int nSSLLevel, int nSSLPort);

// Whether the hand-off can carry the text: 1-64 letters, digits, ".", "_"
// and "-".
bool IsHandOffValue(LPCSTR text);
