// What the design file asks of the session. The session implements it and
// registers it in the host's ShellServices; a host without a session (a
// test, a batch without a server) leaves it out, and the file is written
// as offline.
#pragma once

// The server the session is connected to.
class DesignFileServices {
public:
    // The server's version text the session recorded at start-up; null
    // offline.
    virtual const char* GetServerVersionText() = 0;

protected:
    ~DesignFileServices() = default;
};
