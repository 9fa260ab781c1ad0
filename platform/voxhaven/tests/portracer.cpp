// Another local program, as a hostile one would behave beside the bean: it
// follows the bean's trace for the loopback ports of the directory relays,
// connects to each at once and asks the directory for its root entry, then
// tries to listen on the port itself and reads what connects there.
//
//   voxhaven_portracer <trace file> <event names' stem> <result file>
//
// It signals "<stem>-ready" once it follows the trace, releases the
// semaphore "<stem>-tried" once for each port it tried to connect to, stops
// when "<stem>-stop" is set, and writes one line to the result file:
// "ports connected answered taken received", the relay ports it saw, those it
// connected to, the connections on which bytes came back, the ports it
// listened on, and the connections to its own listeners that sent it bytes.
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kPortMark[] = "the directory connection goes through 127.0.0.1:";

std::atomic<int> g_ports{0}, g_connected{0}, g_answered{0}, g_taken{0}, g_received{0};
HANDLE g_stop = nullptr;

// A search for the root entry, as anyone may ask an LDAP server.
const char kRootSearch[] = "\x30\x25\x02\x01\x01\x63\x20\x04\x00\x0a\x01\x00\x0a\x01\x00\x02\x01\x00\x02\x01\x00"
                           "\x01\x01\x00\x87\x0bobjectClass\x30\x00";

sockaddr_in Loopback(int port) {
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(port));
    return addr;
}

// Whether bytes come on s within ms.
bool BytesCome(SOCKET s, DWORD ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval wait = {static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
    char byte;
    return select(0, &readable, nullptr, nullptr, &wait) > 0 && recv(s, &byte, 1, 0) > 0;
}

// Listens on the port in place of the relay, for as long as a client might
// still come, and counts a connection that sends anything.
void TakeOver(int port) {
    const DWORD until = GetTickCount() + 1000;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        const BOOL reuse = TRUE;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
        sockaddr_in addr = Loopback(port);
        if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(s, 4) == 0) {
            ++g_taken;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(s, &readable);
            timeval wait = {1, 0};
            if (select(0, &readable, nullptr, nullptr, &wait) > 0) {
                SOCKET c = accept(s, nullptr, nullptr);
                if (c != INVALID_SOCKET) {
                    if (BytesCome(c, 1000))
                        ++g_received;
                    closesocket(c);
                }
            }
            closesocket(s);
            return;
        }
        closesocket(s);
        Sleep(10);
    }
}

// After the connect s made to the port (connected or not): the question,
// whether an answer comes, then the port taken over.
void FollowUp(SOCKET s, int port, bool connected) {
    if (connected) {
        ++g_connected;
        send(s, kRootSearch, sizeof kRootSearch - 1, 0);
        if (BytesCome(s, 3000))
            ++g_answered;
    }
    closesocket(s);
    TakeOver(port);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: voxhaven_portracer <trace file> <event names' stem> <result file>\n");
        return 2;
    }
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    const std::string stem = argv[2];
    g_stop = CreateEventA(nullptr, TRUE, FALSE, (stem + "-stop").c_str());
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (stem + "-ready").c_str());
    HANDLE tried = CreateSemaphoreA(nullptr, 0, 100000, (stem + "-tried").c_str());
    HANDLE trace = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!g_stop || !ready || !tried || trace == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "voxhaven_portracer: cannot follow %s\n", argv[1]);
        return 1;
    }
    SetEvent(ready);
    std::vector<std::thread> races;
    std::string pending;
    // After the stop, what the trace holds still is counted, not raced.
    bool stopping = false;
    for (;;) {
        if (!stopping)
            stopping = WaitForSingleObject(g_stop, 0) == WAIT_OBJECT_0;
        char chunk[4096];
        DWORD got = 0;
        if (!ReadFile(trace, chunk, sizeof chunk, &got, nullptr) || got == 0) {
            if (stopping)
                break;
            // Followed as closely as a program can: the relay's port is open
            // only until the LDAP client connects.
            SwitchToThread();
            continue;
        }
        pending.append(chunk, got);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            const size_t at = line.find(kPortMark);
            if (at == std::string::npos)
                continue;
            // The connect comes first, before anything that takes time.
            const int port = std::atoi(line.c_str() + at + sizeof kPortMark - 1);
            ++g_ports;
            if (stopping)
                continue;
            SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            sockaddr_in addr = Loopback(port);
            const bool connected = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            ReleaseSemaphore(tried, 1, nullptr);
            races.emplace_back(FollowUp, s, port, connected);
        }
    }
    for (std::thread& t : races)
        t.join();
    CloseHandle(trace);
    FILE* out = std::fopen(argv[3], "w");
    if (!out)
        return 1;
    std::fprintf(out, "%d %d %d %d %d\n", g_ports.load(), g_connected.load(), g_answered.load(), g_taken.load(),
                 g_received.load());
    std::fclose(out);
    return 0;
}
