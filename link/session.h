// The session values that the session start keeps for the whole process.
#pragma once

#include <cstdint>
#include <string>

struct SessionValues {
    // The session was started without a server address.
    bool offline = false;
    int32_t customerId = 1;
    std::string userId;
    std::string passwordToken;
    std::string server;
    // The stored system's name, under which its certificate is installed.
    std::string systemName;
    std::string locationId;
    // After the login: the user's mail address, or the user id without one.
    std::string smtpAddress;
    int32_t sslPort = 636;
    // 0 no secure connection, 1 for everything, 2 for the login only.
    int32_t sslLevel = 0;
    int32_t logLevel = 0;
    int32_t logInterval = 0;
};

extern SessionValues g_Session;

// The first step of the session start: a null server address makes the
// session offline. The start calls it once per process.
void StoreServerAddress(const char* lpszServer);
