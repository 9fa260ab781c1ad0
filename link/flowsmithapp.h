// The session operations of the server link. So far: the start, the end and
// a fresh application id; the open applications come with their issue.
#pragma once

#include <cstdint>

// The fixed locking-PC text of every lock and new application.
#define QV_LOCKING_PC "127.0.0.1"

class QvFlowsmithApp {
public:
    // Stores the session values, logs in, finds the user in the directory
    // and starts the server's version manager: 0, 35 after a complete start
    // with the stop flag, or 73 with a line saying why.
    static int initFlowsmith(int32_t unused1, int32_t customerId, int32_t stopFlag, const char* lpszServer,
                             int32_t unused2, const char* lpszUserId, const char* lpszContextId,
                             const char* lpszLocationId, const char* lpszPasswordToken, int32_t sslPort,
                             int32_t sslLevel);
    // Deletes the directory and administration clients; 0.
    static int termFlowsmith();
    // A fresh id, or -1 when the service failed; the result is that of the
    // administration client.
    static int getUnusedID(int32_t* pId);
};
