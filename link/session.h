// The session values that the session start keeps for the whole process.
#pragma once

struct SessionValues {
    // The session was started without a server address.
    bool offline = false;
};

extern SessionValues g_Session;

// The first step of the session start: a null server address makes the
// session offline. The start calls it once per process.
void StoreServerAddress(const char* lpszServer);
