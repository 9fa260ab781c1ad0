/*
 * Puts time limits on socket calls and words the message for a wait that ran out. ConnectWithin
 * makes the socket non-blocking just for the connect and waits with select; LimitSocketWaits
 * covers later blocking sends and receives.
 */
#include "netwait.h"

namespace vx {

int ConnectWithin(SOCKET s, const sockaddr* addr, int length, int seconds) {
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0)
        return WSAGetLastError();
    int error = 0;
    if (connect(s, addr, length) != 0) {
        error = WSAGetLastError();
        // These codes mean that the connect is still under way, not that it failed.
        if (error == WSAEWOULDBLOCK || error == WSAEINPROGRESS) {
            fd_set writable, failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            // Windows reports a failed connect in the exception set, not the writable one; without
            // it a refusal would look like a timeout.
            FD_SET(s, &failed);
            timeval limit = {seconds, 0};
            const int ready = select(0, nullptr, &writable, &failed, &limit);
            if (ready == 0) {
                error = WSAETIMEDOUT;
            } else if (ready < 0) {
                error = WSAGetLastError();
            } else {
                int soError = 0, size = sizeof soError;
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &size);
                // A socket in the failed set without an error code must not yield 0, which means
                // connected.
                error = FD_ISSET(s, &failed) && soError == 0 ? WSAECONNREFUSED : soError;
            }
        }
    }
    // Reached after success and failure alike; error was saved earlier, so this call cannot
    // disturb it.
    u_long blocking = 0;
    ioctlsocket(s, FIONBIO, &blocking);
    return error;
}

void LimitSocketWaits(SOCKET s, int seconds) {
    // Windows takes these limits as a DWORD in milliseconds: 60 s becomes 60000.
    const DWORD ms = static_cast<DWORD>(seconds) * 1000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}

std::string NoAnswer(const std::string& where, const std::string& what, int seconds) {
    return where + " did not answer" + (what.empty() ? "" : " " + what) + " within " + std::to_string(seconds) + " s";
}

}  // namespace vx
