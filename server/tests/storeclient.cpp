/*
 * Runs one blocking TCP connection to the loopback address and speaks length-prefixed frames over
 * it. Requests go out through SendRaw and answers come back through ReadFrame, which ReadReply
 * turns into a Reply; the transfers add data frames between the two. Everything shares the one
 * socket and its byte stream, so each reply has to be read in full before the next request, or the
 * leftovers are taken for its answer.
 */
#include "storeclient.h"

#include <algorithm>
#include <cstdlib>

namespace qvserver_test {

namespace {

struct WinSock {
    WinSock() {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
    }
};

}  // namespace

StoreClient::StoreClient(int port) : StoreClient(port, 0) {}

StoreClient::StoreClient(int port, int receiveBuffer) {
    // Being static, it starts Winsock once, for the first client made, and before the socket call
    // that needs it.
    static WinSock winsock;
    s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s_ == INVALID_SOCKET)
        return;
    // Before the connect, so that the window it offers is small from the start.
    if (receiveBuffer > 0)
        setsockopt(s_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer), sizeof receiveBuffer);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(port));
    // After a failed connect the socket is given up at once, so that Connected() is false and the
    // destructor does not close it a second time.
    if (connect(s_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        closesocket(s_);
        s_ = INVALID_SOCKET;
    }
}

StoreClient::~StoreClient() {
    if (s_ != INVALID_SOCKET)
        closesocket(s_);
}

bool StoreClient::SendRaw(const std::string& bytes) {
    std::size_t sent = 0;
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    while (sent < bytes.size()) {
        const int r = send(s_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (r <= 0)
            return false;
        sent += static_cast<std::size_t>(r);
    }
    return true;
}

void StoreClient::EndSending() {
    // Closes the sending half only; replies can still be read afterwards.
    shutdown(s_, SD_SEND);
}

bool StoreClient::ReadExact(char* buf, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const int r = recv(s_, buf + got, static_cast<int>(n - got), 0);
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool StoreClient::ReadFrame(filestore::Fields* fields) {
    unsigned char head[4];
    if (!ReadExact(reinterpret_cast<char*>(head), 4))
        return false;
    // The length is little-endian: 2C 01 00 00 is 300. The top byte is widened to unsigned first,
    // since a value of 80 hex or more shifted by 24 would not fit an int.
    const std::uint32_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<std::uint32_t>(head[3]) << 24);
    // Checked before the body is allocated, so a wild length costs no memory.
    if (n > filestore::kFrameCap)
        return false;
    std::string body(n, '\0');
    if (n && !ReadExact(&body[0], n))
        return false;
    std::string why;
    return filestore::DecodeFields(body, fields, &why);
}

Reply StoreClient::ReadReply() {
    Reply r;
    filestore::Fields f;
    // The untouched Reply has received false and code -1, so callers that test for code 0 stop
    // here too.
    if (!ReadFrame(&f) || f.size() < 3)
        return r;
    r.received = true;
    r.code = std::atoi(f[0].c_str());
    r.name = f[1];
    r.text = f[2];
    r.values.assign(f.begin() + 3, f.end());
    return r;
}

Reply StoreClient::Request(const filestore::Fields& fields) {
    if (!SendRaw(filestore::EncodeFrame(fields)))
        return Reply();
    return ReadReply();
}

bool StoreClient::ClosedByPeer() {
    char c;
    // Waits until a byte or the end comes. A byte that comes is taken off the stream, so after
    // false the next frame can no longer be read whole.
    return recv(s_, &c, 1, 0) <= 0;
}

bool StoreClient::HasData() {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s_, &readable);
    // A zero wait makes select a mere poll; Windows ignores its first argument.
    timeval now = {0, 0};
    return select(0, &readable, nullptr, nullptr, &now) > 0;
}

void StoreClient::SetTimeout(int ms) {
    // Windows takes these timeouts as a DWORD of milliseconds, not as a timeval.
    const DWORD wait = static_cast<DWORD>(ms);
    setsockopt(s_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
    setsockopt(s_, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
}

bool StoreClient::WaitForClose() {
    char away[512];
    for (;;) {
        const int r = recv(s_, away, sizeof away, 0);
        if (r > 0)
            continue;
        // A reset connection counts as closed as well; only a timeout gives false.
        return r == 0 || WSAGetLastError() != WSAETIMEDOUT;
    }
}

std::string StoreClient::ReadPaced(std::size_t n, std::size_t step, int pauseMs) {
    std::string got;
    std::string buf(step, '\0');
    while (got.size() < n) {
        // The smaller of the two keeps the last read within n: with n 10 and step 4 the reads ask
        // for at most 4, 4 and 2.
        const int r = recv(s_, &buf[0], static_cast<int>(std::min(step, n - got.size())), 0);
        if (r <= 0)
            break;
        got.append(buf, 0, static_cast<std::size_t>(r));
        Sleep(static_cast<DWORD>(pauseMs));
    }
    return got;
}

Reply StoreClient::Send(const std::string& serverPath, const std::string& bytes) {
    return SendWith({"SEND", serverPath, std::to_string(bytes.size())}, bytes);
}

Reply StoreClient::SendRecord(const std::string& misa, int id, int kind, const std::string& bytes) {
    return SendWith({"SENDRECORD", misa, std::to_string(id), std::to_string(kind), std::to_string(bytes.size())}, bytes);
}

Reply StoreClient::SendWith(const filestore::Fields& head, const std::string& bytes) {
    Reply r = Request(head);
    // Any code but 0 is a refusal, returned as it is with no data sent.
    if (r.code != 0)
        return r;
    // Empty content sends no data frame and goes straight to the final reply.
    for (std::size_t at = 0; at < bytes.size(); at += filestore::kChunk)
        if (!SendRaw(filestore::EncodeFrame({bytes.substr(at, filestore::kChunk)})))
            return Reply();
    return ReadReply();
}

Reply StoreClient::Receive(const std::string& serverPath, std::string* bytes) {
    bytes->clear();
    Reply r = Request({"RECEIVE", serverPath});
    // The ready answer must carry the size as its only value.
    if (r.code != 0 || r.values.size() != 1)
        return r;
    const std::size_t size = static_cast<std::size_t>(std::strtoull(r.values[0].c_str(), nullptr, 10));
    filestore::Fields f;
    // Data frames hold one field each and are read until the announced size is reached; a size of
    // 0 reads none.
    while (bytes->size() < size) {
        if (!ReadFrame(&f) || f.size() != 1) {
            // The code is still 0 from the ready answer, so received is what tells a broken
            // transfer from a whole one. The bytes that did arrive stay in the caller's string.
            r.received = false;
            return r;
        }
        *bytes += f[0];
    }
    return r;
}

}  // namespace qvserver_test
