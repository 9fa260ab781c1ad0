// One connection to the server's daemon (the file store), which answers the
// writes, locks, configuration calls and file transfers. Frames as in
// server/filestore/frame.h; a reply's fields are the code ("0" success),
// the error's name, a text, then the values.
#pragma once

#include <string>
#include <vector>

#include <winsock2.h>

#include "netwait.h"

namespace vx {

struct DaemonReply {
    int code = -1;
    std::string name;
    std::string text;
    std::vector<std::string> values;
    // "code#name: text": how a failure reads in the error information.
    std::string Description() const;
};

class DaemonLink {
public:
    // Each wait on the daemon (the connect, each frame sent or received
    // whole, however its bytes go) lasts at most waitSeconds.
    explicit DaemonLink(int port, int waitSeconds = kDaemonSeconds);
    ~DaemonLink();
    DaemonLink(const DaemonLink&) = delete;
    DaemonLink& operator=(const DaemonLink&) = delete;

    // False when the connection failed; Error() says why (without a code).
    bool Ok() const { return m_socket != INVALID_SOCKET; }
    const std::string& Error() const { return m_error; }
    // Whether the failure was a wait that ran out (the daemon did not answer).
    bool TimedOut() const { return m_timedOut; }

    // Sends a request and reads its reply; false when the connection failed.
    bool Request(const std::vector<std::string>& fields, DaemonReply* reply);
    // The two halves of a request, for a caller that works while the daemon
    // answers.
    bool Send(const std::vector<std::string>& fields);
    bool ReadReply(DaemonReply* reply);
    // The CONNECT that opens a session on this connection; context may be
    // empty (the suffix only).
    bool Connect(const std::string& context, const std::string& code, DaemonReply* reply);
    bool SendData(const std::string& bytes);
    bool ReadFields(std::vector<std::string>* fields);

private:
    bool ReadExact(char* buffer, size_t n, DWORD deadline);
    // Sends one frame whole within the limit.
    bool SendWhole(const std::string& frame);
    // When a frame begun now must have gone or come whole.
    DWORD Deadline() const;
    bool Fail(const std::string& why);
    // Why a send or receive that returned r failed: the limit or a break.
    std::string Broke(int r, bool sending, const std::string& broken);
    SOCKET m_socket = INVALID_SOCKET;
    bool m_winsock = false;
    std::string m_in;  // bytes received and not yet read, from m_inAt on
    size_t m_inAt = 0;
    std::string m_error;
    std::string m_where;  // "the server's daemon at 127.0.0.1:port"
    int m_waitSeconds;
    int m_lastRecv = 0;  // what the last receive returned
    bool m_timedOut = false;
};

}  // namespace vx
