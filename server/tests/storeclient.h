// A client of the file store daemon that speaks its frames, and can also send
// bytes that are no frame at all.
#ifndef QV_SERVER_STORECLIENT_H
#define QV_SERVER_STORECLIENT_H

#include <winsock2.h>

#include <string>
#include <vector>

#include "frame.h"

namespace qvserver_test {

struct Reply {
    bool received = false;  // false: the connection ended without a reply
    int code = -1;
    std::string name;
    std::string text;
    std::vector<std::string> values;
};

class StoreClient {
public:
    explicit StoreClient(int port);
    // With a receive buffer of that many bytes, so that what the client does
    // not read soon stops the daemon's sending.
    StoreClient(int port, int receiveBuffer);
    ~StoreClient();
    StoreClient(const StoreClient&) = delete;
    StoreClient& operator=(const StoreClient&) = delete;

    bool Connected() const { return s_ != INVALID_SOCKET; }
    bool SendRaw(const std::string& bytes);
    // Tells the daemon nothing more comes.
    void EndSending();
    // The next frame's fields; false when the connection ends first.
    bool ReadFrame(filestore::Fields* fields);
    Reply ReadReply();
    Reply Request(const filestore::Fields& fields);
    // True when the daemon has closed the connection.
    bool ClosedByPeer();
    // True when something from the daemon waits to be read, without waiting.
    bool HasData();
    // How long a read or a write may wait from now on; one that waits longer
    // fails as if the connection had ended (0: for ever).
    void SetTimeout(int ms);
    // Reads away what the daemon sends until it closes the connection (true)
    // or a read waits past the timeout (false).
    bool WaitForClose();

    // Reads up to n bytes as they come, at most step at a time with a pause
    // of pauseMs after each: a client on a slow link. Shorter when the
    // connection ends first.
    std::string ReadPaced(std::size_t n, std::size_t step, int pauseMs);

    // Whole transfers through SEND and RECEIVE.
    Reply Send(const std::string& serverPath, const std::string& bytes);
    Reply SendRecord(const std::string& misa, int id, int kind, const std::string& bytes);
    Reply Receive(const std::string& serverPath, std::string* bytes);

private:
    // A request whose ready answer is followed by the bytes in data frames.
    Reply SendWith(const filestore::Fields& head, const std::string& bytes);
    bool ReadExact(char* buf, std::size_t n);
    SOCKET s_ = INVALID_SOCKET;
};

}  // namespace qvserver_test

#endif
