// Local clients that connect to the file store, send nothing, a byte or a
// frame's head, and connect again as soon as the daemon closes them; clients
// that send many requests and never read; one session's many connections;
// the daemon's threads and memory;
// and the two things an honest client does beside them, each on a
// connection of its own as the launcher and the designer do.
#ifndef QV_SERVER_FLOOD_H
#define QV_SERVER_FLOOD_H

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qvserver_test {

class StoreClient;

class ReconnectingFlood {
public:
    // What each connection sends before it waits to be closed.
    static std::string Nothing() { return std::string(); }
    static std::string OneByte() { return std::string(1, '\x10'); }
    // A frame's head that declares the largest frame and no byte of it.
    static std::string FrameHead();
    // A whole request that needs no login (the suffix's connect), after
    // which the connection waits.
    static std::string WholeRequest();

    // Starts clients threads, each one connection at a time.
    ReconnectingFlood(int port, int clients, const std::string& sent);
    ReconnectingFlood(const ReconnectingFlood&) = delete;
    ReconnectingFlood& operator=(const ReconnectingFlood&) = delete;
    // Stops the clients and waits for them.
    ~ReconnectingFlood();

    // Connections the clients have made so far.
    int Connections() const { return connections_.load(); }

private:
    void Run(int port, const std::string& sent);

    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::vector<std::thread> threads_;
};

// Local clients that each connect once, send many requests that need no
// login all at once, and never read a reply; the connections are held until
// the flood ends.
class NeverReadingFlood {
public:
    // The suffix's connect, then requests requests for the suffix.
    static std::string Requests(int requests);
    // The certificate service's connect, then requests requests for the
    // certificate: replies that fill the sockets' buffers soon.
    static std::string CertificateRequests(int requests);
    // Each client sends bytes (Requests or CertificateRequests).
    NeverReadingFlood(int port, int clients, const std::string& bytes);
    NeverReadingFlood(const NeverReadingFlood&) = delete;
    NeverReadingFlood& operator=(const NeverReadingFlood&) = delete;
    ~NeverReadingFlood();

    // Connections made.
    int Connections() const { return static_cast<int>(clients_.size()); }

private:
    std::vector<std::unique_ptr<StoreClient>> clients_;
};

// Connections of one session, each of which names the session and then
// either sends cheap requests without end and never reads a reply
// (pipelining: the stamps of a file), or sends nothing more (idle); each
// connects again a second after the daemon has ended it, so that the session
// holds all it can.
class GreedySession {
public:
    GreedySession(int port, const std::string& context, int connections, bool pipelining,
                  const std::string& stamped = "\\apps\\c1\\a1000\\v50100\\app.ed");
    GreedySession(const GreedySession&) = delete;
    GreedySession& operator=(const GreedySession&) = delete;
    // Stops the connections and waits for them.
    ~GreedySession();

    // Connections made so far.
    int Connections() const { return connections_.load(); }

private:
    void Run(int port, const std::string& context, bool pipelining, const std::string& stamped);

    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::vector<std::thread> threads_;
};

// The daemon of a server folder as the host sees it: its threads and its
// resident memory, read from the host's process table (0 when they cannot be
// read). Under Wine a file is opened by the Wine server, so the daemon cannot
// name its own entry: it is found by its command line.
class DaemonFigures {
public:
    // serverDir: the folder's Windows path, as the daemon's --dir names it.
    explicit DaemonFigures(const std::string& serverDir);
    bool Found() const { return !status_.empty(); }
    int Threads() const;
    long ResidentKiB() const;

private:
    long Field(const char* name) const;
    std::string status_;  // the path of its status file
};

// How an honest client's step ended.
enum class Outcome { Done, Refused, NoAnswer };

// A login with a password and its logout on a fresh connection: Refused,
// with the reason, when either is refused, NoAnswer when an answer does not
// come within timeoutMs.
Outcome LogInAndOut(int port, const std::string& mailbox, const std::string& location, const std::string& password,
                    int timeoutMs, std::string* why);
// A save: a fresh connection names the session by its context id and sends
// the file.
Outcome SaveOnce(int port, const std::string& context, const std::string& serverPath, const std::string& bytes,
                 int timeoutMs, std::string* why);

}  // namespace qvserver_test

#endif
