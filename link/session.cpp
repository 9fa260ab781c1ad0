// The session values of the server link.
#include "session.h"

SessionValues g_Session;

void StoreServerAddress(const char* lpszServer)
{
    g_Session.offline = lpszServer == nullptr;
    g_Session.server = lpszServer ? lpszServer : "";
}
