// The limits of the components' waits on a peer: a connect, a handshake, a
// bind, a search or a daemon's frame that takes longer fails the call and
// says which server did not answer in how long.
#pragma once

#include <winsock2.h>

#include <string>

namespace vx {

// The built-in limits, in seconds; a server's mapping may set shorter ones
// (settings.h).
constexpr int kDirectoryConnectSeconds = 30;  // connect, TLS handshake, bind
constexpr int kDirectorySearchSeconds = 120;
constexpr int kDaemonSeconds = 60;  // connect, each frame sent or received

// The error code of a wait that ran out (the directory's own "timeout").
constexpr long kTimedOut = 85;

// Connects s to addr, waiting at most seconds; 0, or the WinSock error
// (WSAETIMEDOUT when the limit passed). s stays blocking.
int ConnectWithin(SOCKET s, const sockaddr* addr, int length, int seconds);
// Sets the socket's receive and send limits.
void LimitSocketWaits(SOCKET s, int seconds);
// "<where> did not answer <what> within N s".
std::string NoAnswer(const std::string& where, const std::string& what, int seconds);

}  // namespace vx
