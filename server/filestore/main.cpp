// The file store of the stand-in server: a console program on 127.0.0.1 that
// owns the store folder and, as the directory's one writer, the directory.
//   filestore --dir DIR [--idle-ms N] [--control 1] [--connections N] [--newcomers N] [--connect-ms N]
//             [--frame-ms N] [--send-cap BYTES] [--quota BYTES] [--newcomer-requests N]
//             [--session-send-buffer BYTES] [--directory-ms N] [--port N]
// DIR is the folder serverctl made (server.conf). The program binds port N
// (0, the default: one the system draws), writes the port it got to DIR\filestore.port, and ends when
// DIR\filestore.stop appears. What it was asked goes to DIR\filestore.log,
// secrets never. With --control 1 the test control operations (ARM, RELEASE, STOPDIR,
// STARTDIR) are served.
#include "admission.h"
#include "directory.h"
#include "faults.h"
#include "frame.h"
#include "logins.h"
#include "request.h"
#include "semantics.h"
#include "serverctl.h"
#include "serverpath.h"
#include "sessionhash.h"
#include "stamp.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <stdexcept>
#include <thread>

namespace filestore {
namespace {

std::string g_dir;
std::string g_store;
std::string g_suffix;
std::string g_certificate;  // the file the certificate service serves ("" none)
int g_idleMs = 30000;
// Limits that keep one client from starving the others: sessions at once,
// how long one frame may take once its first byte came, the largest file a
// send may declare and what an application's files may hold.
int g_connectionCap = 64;
int g_frameMs = 30000;
// How many requests a connection that has not logged in may make: a client
// asks for the suffix or the certificate in two or three.
int g_newcomerRequests = 64;
unsigned long long g_sendCap = 64ull * 1024 * 1024;
unsigned long long g_quota = 256ull * 1024 * 1024;
std::unique_ptr<Directory> g_directory;
std::unique_ptr<Semantics> g_semantics;
std::unique_ptr<Logins> g_logins;
Faults g_faults;
bool g_control = false;
std::string g_serverctl;  // Unix paths, for the script
std::string g_unixDir;
int g_ldapPort = 0;
std::mutex g_logMutex;
std::atomic<unsigned> g_nextConnection{1};
// Connections that have not logged in cost at most this many log lines a
// second, however many they are and however much they ask.
LogBudget g_newcomerLog(100);

HANDLE g_log = INVALID_HANDLE_VALUE;

// The log stays open, readable by the tests, and each line is written at
// once: opening it for every line cost more than a login's request.
void Log(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_log == INVALID_HANDLE_VALUE)
        g_log = CreateFileA((g_dir + "\\filestore.log").c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_log == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(g_log, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// A line of a connection that has not logged in, or of the lobby, within
// their budget; what the budget left out is counted in the next one.
void LogNewcomer(const std::string& line) {
    unsigned long long leftOut = 0;
    if (!g_newcomerLog.Take(GetTickCount64(), &leftOut))
        return;
    if (leftOut != 0)
        Log("(" + std::to_string(leftOut) + " lines of connections that had not logged in were left out)");
    Log(line);
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Codes of the daemon's own refusals; the server's codes (3, 60656 ...) and
// LDAP's pass as they are.
constexpr int kRefused = 1;
// The most a connection reads at once.
constexpr std::size_t kReadAhead = 64 * 1024;
// The largest frame a connection that has not logged in may send: its
// requests are a few short fields, and a larger one would hold a thread
// while it came.
constexpr std::uint32_t kNewcomerFrameCap = 16 * 1024;
// How long a connection that has not logged in may wait for its request
// before a newer one can take its place; a client asks at once, so only
// connections that wait for nothing are ended for room.
constexpr int kGraceMs = 1000;
// The most connections that wait for a request at once, whatever their age:
// past it the one waiting longest leaves, so that a flood of new connections
// never stops the accepting thread. Connections not logged in whose client
// does not take their reply hold a thread each: fewer of them.
constexpr int kLobbyCap = 1024;
constexpr int kStuckCap = 64;
// What the system holds of the replies of a connection that has not logged
// in and of a session: a client that does not read holds little, and a
// session's transfers keep their pace. Left to itself the system lets a
// socket's buffer grow to megabytes, so that thousands of replies that no
// client takes are made before one waits.
constexpr int kNewcomerSendBuffer = 64 * 1024;
constexpr int kSessionSendBuffer = 1024 * 1024;
// A session's client may take its reply slowly, and the system says there is
// room to send only once much of what it holds has gone: the send is tried
// again this often, so that whatever the client has taken counts.
constexpr int kRetrySendMs = 200;
// Threads kept ready beyond those serving, so that a request never waits for
// one to be made (a thread takes milliseconds under Wine).
constexpr int kSpareThreads = 4;
// The texts of "Busy" and "ConnectTimeout" for a connection not logged in.
constexpr const char* kNewcomersBusy = "too many connections that have not logged in; try again later";
constexpr const char* kNewcomerLate = "a connection that has not logged in must ask at once";
constexpr const char* kSessionsBusy = "too many sessions; try again later";
constexpr const char* kRoomGiven = "another session needs this connection's room; try again later";

// Who is let in, and how long a connection that has not logged in may take
// for each request, CONNECT or LOGIN first of all, and its client to take
// each reply.
struct Intake {
    Intake(int sessions, int connect, int sendBuffer)
        : admission(sessions, kStuckCap), connectMs(connect), sessionSendBuffer(sendBuffer) {}
    Admission admission;
    const int connectMs;
    // What the system holds of a session's replies (kSessionSendBuffer
    // unless a test makes it small).
    const int sessionSendBuffer;
};

enum class ReadResult { Ok, Closed, Cut, TimedOut, Failed, AskedToLeave };

// Whether what a connection sent holds a request to hand to a thread: a
// whole frame, a head over the cap, or as much as a connection reads at once
// (the thread refuses a frame too large for a connection not logged in).
bool RequestInHand(const std::string& sent) {
    if (sent.size() >= kReadAhead)
        return true;
    if (sent.size() < 4)
        return false;
    const auto byte = [&sent](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(sent[i])); };
    const std::uint32_t n = byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
    return n > kFrameCap || sent.size() - 4 >= n;
}

class Connection {
public:
    // The connection comes with what it sent while it waited for a thread,
    // its first request at least, and the tick count by which that request
    // had to be whole. Throws when it has no events to wait on.
    Connection(SOCKET s, Intake& intake, const std::string& sent, ULONGLONG firstDeadline)
        : s_(s), id_(g_nextConnection++), intake_(intake), in_(sent), firstDeadline_(firstDeadline) {
        net_ = WSACreateEvent();
        asked_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (net_ == WSA_INVALID_EVENT || !asked_) {
            CloseEvents();
            throw std::runtime_error("no events for a connection");
        }
        // Replies are single small frames: no waiting for more to send.
        const BOOL noDelay = TRUE;
        setsockopt(s_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
        SendBuffer(kNewcomerSendBuffer);
        Arrive();
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (place_ != 0)
            intake_.admission.Leave(place_);
        if (s_ != INVALID_SOCKET)
            closesocket(s_);
        CloseEvents();
    }

    // What becomes of a connection that has not logged in once its request
    // is answered: with no whole request in hand it waits in the lobby
    // without a thread (Park); with one it waits its turn among the others
    // (Again), so that a connection that asks without end holds a thread for
    // one request at a time. What came of its next request is kept by
    // TakeRest; it goes on with Resume.
    enum class Next { End, Park, Again };
    // Serves requests on the caller's thread.
    Next Serve();
    SOCKET Socket() const { return s_; }
    std::string TakeRest() {
        std::string rest = in_.substr(inAt_);
        std::string().swap(in_);
        inAt_ = 0;
        return rest;
    }
    void Resume(const std::string& sent, ULONGLONG deadline) {
        in_ = sent;
        inAt_ = 0;
        firstDeadline_ = deadline;
        Arrive();
    }
    // The lobby closed the socket.
    void Forget() { s_ = INVALID_SOCKET; }
    // Requests made since it last logged in or out.
    int Requests() const { return requests_; }

private:
    enum class Woken { Socket, TimedOut, Asked };
    void Arrive() {
        ResetEvent(asked_);
        // A read or a write that would wait waits in Await instead (the
        // lobby's WSAEventSelect of nothing may have made it block again).
        u_long nonBlocking = 1;
        ioctlsocket(s_, FIONBIO, &nonBlocking);
        const HANDLE asked = asked_;
        place_ = intake_.admission.Arrive([asked] { SetEvent(asked); });
        selected_ = 0;
    }
    // The news of the socket that wakes Await: what a read or a write waits
    // for, never what it does not take (bytes that come while a reply waits
    // would wake it for nothing, again and again).
    void Select(long events) {
        if (events != selected_ && WSAEventSelect(s_, net_, events) == 0)
            selected_ = events;
    }
    void SendBuffer(int bytes) {
        setsockopt(s_, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
    }
    void CloseEvents() {
        if (net_ != WSA_INVALID_EVENT)
            WSACloseEvent(net_);
        if (asked_)
            CloseHandle(asked_);
    }
    // Waits until the socket has news, the tick count reaches deadline or
    // the connection is asked to leave to make room.
    Woken Await(ULONGLONG deadline);

    // Until the tick count reaches deadline, waits for bytes that have not
    // been read yet; takes what has come, at most kReadAhead.
    ReadResult Fill(bool started, ULONGLONG deadline);
    // Reads n bytes, or gives TimedOut once the tick count reaches deadline.
    ReadResult ReadExact(char* buf, std::size_t n, bool started, ULONGLONG deadline);
    // Reads one frame; on a bad one answers with the reason and gives false.
    bool ReadFrame(Fields* fields);
    bool Write(const std::string& bytes);
    bool Reply(int code, const std::string& name, const std::string& text, const Fields& values = Fields());
    bool Refuse(const std::string& name, const std::string& text) { return Reply(kRefused, name, text); }
    void LogLine(const std::string& text) {
        const std::string line = "[" + std::to_string(id_) + "] " + text;
        if (state_ == State::Session)
            Log(line);
        else
            LogNewcomer(line);
    }
    // " by USER": every change names who made it.
    std::string By() const { return " by " + Printable(user_); }

    // Each gives false when the connection must end.
    bool DoConnect(const Fields& f);
    bool DoGetSuffix(const Fields& f);
    bool DoReceive(const Fields& f);
    bool DoStamp(const Fields& f);
    // The local file of a server path that this connection may read: in a
    // session any path of the store, in the certificate service only the
    // certificate. False, with the refusal sent, otherwise.
    bool Readable(const std::string& serverPath, std::string* local);
    bool DoSend(const Fields& f);
    bool DoSemantics(const Fields& f);
    bool DoSendRecord(const Fields& f);
    bool DoLogin(const Fields& f);
    bool DoLogout(const Fields& f);
    // A session for an expired password searches and changes its own
    // password only: true, with the refusal sent, for anything else.
    bool Restricted(const std::string& op);
    // Takes size bytes of data frames into local, through a temporary file.
    // The bytes into a temporary file, put in place by commit (a rename
    // when there is none) only once whole.
    bool Take(const std::string& local, unsigned long long size,
              const std::function<Answer(const std::string&)>& commit);
    bool DoControl(const Fields& f);

    bool Path(const std::string& serverPath, std::string* local);

    enum class State { New, SuffixOnly, CertificateOnly, Session };
    // Moves the connection to state, and its place between the newcomers'
    // and the sessions' room (as a connection of session, by which each
    // session has its share): false, with nothing changed, when a session
    // finds no room.
    bool Enter(State state, const std::string& session = std::string());
    bool RefuseBusy() {
        LogLine("Busy: " + std::to_string(g_connectionCap) + " sessions are served already");
        return Refuse("Busy", kSessionsBusy);
    }
    // A session's connection whose room another session took ends.
    bool RoomGiven() const { return state_ == State::Session && WaitForSingleObject(asked_, 0) == WAIT_OBJECT_0; }

    SOCKET s_;
    unsigned id_;
    Intake& intake_;
    unsigned place_ = 0;
    WSAEVENT net_ = WSA_INVALID_EVENT;
    HANDLE asked_ = nullptr;
    State state_ = State::New;
    int requests_ = 0;  // made since the connection last logged in or out
    long selected_ = 0;  // the socket's news that wake Await
    bool broken_ = false;  // a reply was not taken: the connection ends
    std::string in_;  // bytes received and not yet read, from inAt_ on
    std::size_t inAt_ = 0;
    ULONGLONG firstDeadline_;  // for the first request; 0 once it has been read
    std::string user_;  // the session's user
    std::string names_;  // the same with its mailbox number (SessionUser), for the operations
    std::string sessionHash_;  // the session's entry is named by it
    std::string kind_;  // the session's kind
    long dropAfter_ = -1;  // an armed drop: bytes still to send
    bool dropped_ = false;  // an armed drop cut an answer: the connection ends
};

Connection::Woken Connection::Await(ULONGLONG deadline) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline)
        return Woken::TimedOut;
    const HANDLE events[2] = {asked_, net_};
    const DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 0x7fffffff));
    const DWORD r = WaitForMultipleObjects(2, events, FALSE, wait);
    if (r == WAIT_OBJECT_0)
        return Woken::Asked;
    if (r == WAIT_TIMEOUT)
        return Woken::TimedOut;
    WSANETWORKEVENTS news;
    WSAEnumNetworkEvents(s_, net_, &news);
    return Woken::Socket;
}

ReadResult Connection::Fill(bool started, ULONGLONG deadline) {
    // What has come is taken whole, so that a frame's head and body need not
    // be asked for one by one. Only a connection that has sent something
    // holds this buffer.
    for (;;) {
        in_.resize(kReadAhead);
        inAt_ = 0;
        const int r = recv(s_, &in_[0], static_cast<int>(in_.size()), 0);
        in_.resize(r > 0 ? static_cast<std::size_t>(r) : 0);
        if (r > 0)
            return ReadResult::Ok;
        if (r == 0)
            return started ? ReadResult::Cut : ReadResult::Closed;
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            return ReadResult::Failed;
        Select(FD_READ | FD_CLOSE);
        const Woken w = Await(deadline);
        if (w == Woken::Asked)
            return ReadResult::AskedToLeave;
        if (w == Woken::TimedOut)
            return ReadResult::TimedOut;
    }
}

ReadResult Connection::ReadExact(char* buf, std::size_t n, bool started, ULONGLONG deadline) {
    std::size_t got = 0;
    while (got < n) {
        if (inAt_ < in_.size()) {
            const std::size_t take = std::min(n - got, in_.size() - inAt_);
            memcpy(buf + got, in_.data() + inAt_, take);
            inAt_ += take;
            got += take;
            continue;
        }
        const ReadResult r = Fill(started || got > 0, deadline);
        if (r != ReadResult::Ok)
            return r;
    }
    return ReadResult::Ok;
}

bool Connection::ReadFrame(Fields* fields) {
    unsigned char head[4];
    // Idle until a frame starts; then the whole frame has its deadline, so
    // that a client sending a byte now and then holds nothing for long. A
    // connection that has not logged in has a short deadline for all of it.
    const ULONGLONG waited = GetTickCount64();
    ULONGLONG newcomerDeadline = waited + static_cast<ULONGLONG>(intake_.connectMs);
    if (firstDeadline_ != 0)
        newcomerDeadline = std::min(newcomerDeadline, firstDeadline_);
    firstDeadline_ = 0;
    const bool newcomer = state_ != State::Session;
    if (!newcomer)
        intake_.admission.Idle(place_, waited);
    ReadResult r = ReadExact(reinterpret_cast<char*>(head), 1, false,
                             newcomer ? newcomerDeadline : waited + static_cast<ULONGLONG>(g_idleMs));
    if (!newcomer)
        intake_.admission.Working(place_);
    if (r == ReadResult::Closed)
        return false;
    if (r == ReadResult::TimedOut && !newcomer) {
        LogLine("IdleTimeout");
        Refuse("IdleTimeout", "nothing came for too long");
        return false;
    }
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(g_frameMs);
    if (newcomer)
        deadline = std::min(deadline, newcomerDeadline);
    std::string body;
    if (r == ReadResult::Ok)
        r = ReadExact(reinterpret_cast<char*>(head) + 1, 3, true, deadline);
    if (r == ReadResult::Ok) {
        const std::uint32_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<std::uint32_t>(head[3]) << 24);
        if (n > kFrameCap) {
            LogLine("BadFrame: over the size cap");
            Refuse("BadFrame", "the frame is over the size cap");
            return false;
        }
        if (newcomer && n > kNewcomerFrameCap) {
            LogLine("BadFrame: over the size cap of a connection that has not logged in");
            Refuse("BadFrame", "the frame is over the size cap of a connection that has not logged in");
            return false;
        }
        // The body grows with what arrives, never with what is declared.
        while (r == ReadResult::Ok && body.size() < n) {
            if (inAt_ < in_.size()) {
                const std::size_t take = std::min<std::size_t>(n - body.size(), in_.size() - inAt_);
                body.append(in_, inAt_, take);
                inAt_ += take;
            } else {
                r = Fill(true, deadline);
            }
        }
    }
    if (r == ReadResult::AskedToLeave && !newcomer) {
        LogLine("Busy: ended to give its room to another session");
        Refuse("Busy", kRoomGiven);
        return false;
    }
    if (r == ReadResult::AskedToLeave) {
        LogLine("Busy: ended to make room for a newer connection that has not logged in");
        Refuse("Busy", kNewcomersBusy);
        return false;
    }
    if (r == ReadResult::TimedOut && newcomer) {
        LogLine("ConnectTimeout");
        Refuse("ConnectTimeout", kNewcomerLate);
        return false;
    }
    if (r == ReadResult::TimedOut) {
        LogLine("FrameTimeout");
        Refuse("FrameTimeout", "the frame did not arrive in time");
        return false;
    }
    if (r == ReadResult::Cut) {
        LogLine("BadFrame: cut");
        Refuse("BadFrame", "the frame is cut");
        return false;
    }
    if (r != ReadResult::Ok)
        return false;
    std::string why;
    if (!DecodeFields(body, fields, &why)) {
        LogLine("BadFrame: " + why);
        Refuse("BadFrame", why);
        return false;
    }
    return true;
}

bool Connection::Write(const std::string& bytes) {
    std::size_t size = bytes.size();
    if (dropAfter_ >= 0 && static_cast<std::size_t>(dropAfter_) < size) {
        size = static_cast<std::size_t>(dropAfter_);
        dropAfter_ = 0;
        send(s_, bytes.data(), static_cast<int>(size), 0);
        LogLine("fault: connection dropped");
        // The connection closes when the operation has ended, so that what
        // it undoes on the failed answer (a temporary file) is undone before
        // the client sees the drop.
        dropped_ = true;
        return false;
    }
    if (dropAfter_ >= 0)
        dropAfter_ -= static_cast<long>(size);
    // A reply of a connection that has not logged in is ended at its limit,
    // or sooner to make room. A session's reply is ended only once its
    // client has taken nothing of it for the limit: a slow reader gets all.
    const bool newcomer = state_ != State::Session;
    const ULONGLONG limit = static_cast<ULONGLONG>(newcomer ? intake_.connectMs : g_frameMs);
    ULONGLONG deadline = GetTickCount64() + limit;
    bool stuck = false;
    std::size_t sent = 0;
    while (sent < size && !broken_) {
        const int r = send(s_, bytes.data() + sent, static_cast<int>(size - sent), 0);
        if (r > 0) {
            sent += static_cast<std::size_t>(r);
            if (!newcomer)
                deadline = GetTickCount64() + limit;
            continue;
        }
        if (r == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
            broken_ = true;
            break;
        }
        if (newcomer && !stuck) {
            intake_.admission.Stuck(place_, GetTickCount64());
            stuck = true;
        }
        Select(FD_WRITE | FD_CLOSE);
        const Woken w =
            Await(newcomer ? deadline : std::min(deadline, GetTickCount64() + static_cast<ULONGLONG>(kRetrySendMs)));
        if (w == Woken::Socket || (w == Woken::TimedOut && GetTickCount64() < deadline))
            continue;
        LogLine(w == Woken::Asked ? (newcomer ? "Busy: a reply its client did not take was ended to make room"
                                              : "Busy: ended to give its room to another session")
                                  : "ReplyTimeout: the client did not take its reply in time");
        broken_ = true;
    }
    if (stuck)
        intake_.admission.Sent(place_);
    return !broken_;
}

bool Connection::Reply(int code, const std::string& name, const std::string& text, const Fields& values) {
    Fields f = {std::to_string(code), name, text};
    f.insert(f.end(), values.begin(), values.end());
    return Write(EncodeFrame(f));
}

bool Connection::Path(const std::string& serverPath, std::string* local) {
    const PathError e = MapServerPath(g_store, serverPath, local);
    if (e == PathError::None)
        return true;
    LogLine(std::string("refused path: ") + PathErrorName(e));
    Refuse(PathErrorName(e), "the server path is refused");
    return false;
}

Connection::Next Connection::Serve() {
    Fields f;
    // The lobby hands a connection over with a request in hand (or one that
    // it found cut): that one is read whatever it holds.
    for (bool handed = true;; handed = false) {
        if (!handed && state_ != State::Session) {
            const bool inHand = RequestInHand(in_.substr(inAt_));
            if (!inHand) {
                WSAEventSelect(s_, nullptr, 0);
                selected_ = 0;
            }
            intake_.admission.Leave(place_);
            place_ = 0;
            return inHand ? Next::Again : Next::Park;
        }
        // Requests sent without waiting for their answers are not served
        // once another session has taken the room.
        if (RoomGiven()) {
            LogLine("Busy: ended to give its room to another session");
            Refuse("Busy", kRoomGiven);
            break;
        }
        if (!ReadFrame(&f))
            break;
        if (state_ != State::Session && ++requests_ > g_newcomerRequests) {
            LogLine("TooManyRequests: " + std::to_string(g_newcomerRequests) + " requests without a login");
            Refuse("TooManyRequests", "a connection that has not logged in may make only " +
                                          std::to_string(g_newcomerRequests) + " requests");
            break;
        }
        // A session's connections take turns past its share of requests
        // served at once.
        const bool served = state_ == State::Session;
        if (served && !intake_.admission.Serve(place_)) {
            LogLine("Busy: ended to give its room to another session");
            Refuse("Busy", kRoomGiven);
            break;
        }
        const std::string& op = f[0];
        Faults::Begin(op);
        if (g_control)
            dropAfter_ = g_faults.DropAfter();
        bool go;
        if (state_ == State::CertificateOnly && op != "RECEIVE" && op != "STAMP" && op != "CONNECT") {
            LogLine(op + ": refused in the certificate service");
            go = Refuse("NotConnected", "only the certificate is served before a login");
        } else if (state_ == State::Session && kind_ == kPasswordChangeSession && op != "WRITE" && op != "LOGOUT" &&
            Restricted(op))
            go = true;
        else if (g_control && (op == "ARM" || op == "RELEASE" || op == "STOPDIR" || op == "STARTDIR"))
            go = DoControl(f);
        else if (op == "CONNECT")
            go = DoConnect(f);
        else if (op == "GETSUFFIX")
            go = DoGetSuffix(f);
        else if (op == "RECEIVE")
            go = DoReceive(f);
        else if (op == "STAMP")
            go = DoStamp(f);
        else if (op == "SEND")
            go = DoSend(f);
        else if (op == "UNUSEDID" || op == "STARTVM" || op == "CLEANUP" || op == "WRITE" || op == "LOCK" ||
                 op == "UNLOCK")
            go = DoSemantics(f);
        else if (op == "SENDRECORD")
            go = DoSendRecord(f);
        else if (op == "LOGIN")
            go = DoLogin(f);
        else if (op == "LOGOUT")
            go = DoLogout(f);
        else {
            LogLine("UnknownOperation");
            Refuse("UnknownOperation", "no such operation");
            go = false;
        }
        if (served)
            intake_.admission.Served(place_);
        if (!go || dropped_ || broken_)
            break;
    }
    return Next::End;
}

bool Connection::Enter(State state, const std::string& session) {
    if (state == State::Session && state_ != State::Session && !intake_.admission.LogIn(place_, session))
        return false;
    if (state == State::Session && state_ == State::Session && !session.empty())
        intake_.admission.Name(place_, session);
    if (state != State::Session && state_ == State::Session)
        intake_.admission.LogOut(place_);
    if ((state == State::Session) != (state_ == State::Session))
        SendBuffer(state == State::Session ? intake_.sessionSendBuffer : kNewcomerSendBuffer);
    state_ = state;
    return true;
}

bool Connection::DoConnect(const Fields& f) {
    if (f.size() < 3 || f.size() > 5) {
        LogLine("CONNECT: BadFrame");
        Refuse("BadFrame", "CONNECT takes a context id, a connect code and up to two service names");
        return false;
    }
    const std::string& context = f[1];
    // The file transfer's connect before a login names its services but no
    // connect code: the certificate only.
    if (context.empty() && f[2].empty() && f.size() == 5) {
        Enter(State::CertificateOnly);
        LogLine("CONNECT certificate service");
        return Reply(0, "", "");
    }
    if (context.empty()) {
        Enter(State::SuffixOnly);
        LogLine("CONNECT context (none)");
        return Reply(0, "", "");
    }
    if (!PlainContextId(context)) {
        LogLine("CONNECT context (set): refused, not a plain id");
        return Refuse("UnknownContext", "the context id is not known");
    }
    // The directory keeps only the id's hash.
    const std::string hash = ContextIdHash(context);
    if (hash.empty()) {
        LogLine("CONNECT context (set): the id cannot be hashed");
        return Refuse("NoHash", "the context id cannot be hashed");
    }
    // A session that would find no room is told so before the directory is
    // asked: its connections cost the others nothing.
    if (state_ != State::Session && !intake_.admission.Room(hash)) {
        RefuseBusy();
        return false;
    }
    // A login's password token finds its session as its context id does.
    std::vector<DirEntry> sessions;
    const unsigned long code = g_directory->Search(
        g_suffix, "(&(objectclass=VXSESSION)(|(contextidhash=" + hash + ")(tokenhash=" + hash + ")))",
        {"uid", "usermailboxnum", "sessionkind", "contextidhash"}, &sessions);
    if (code != 0) {
        LogLine("CONNECT context (set): directory answers " + std::to_string(code));
        return Reply(static_cast<int>(code), Directory::FailureName(code),
                     code == kDirectoryTimeout ? g_directory->FailureText(code, "the session cannot be looked up")
                                               : "the directory does not answer");
    }
    if (sessions.empty()) {
        LogLine("CONNECT context (set): unknown");
        return Refuse("UnknownContext", "the context id is not known");
    }
    const std::string session = sessions[0].Get("contextidhash").empty() ? hash : sessions[0].Get("contextidhash");
    if (!Enter(State::Session, session)) {
        RefuseBusy();
        return false;
    }
    user_ = sessions[0].Get("uid");
    names_ = filestore::SessionUser(user_, sessions[0].Get("usermailboxnum"));
    sessionHash_ = session;
    kind_ = sessions[0].Get("sessionkind");
    if (kind_.empty())
        kind_ = kFullSession;
    LogLine("CONNECT context (set) user " + Printable(user_) + " " + Printable(kind_) + " session");
    return Reply(0, "", "");
}

bool Connection::DoGetSuffix(const Fields& f) {
    if (f.size() != 1) {
        Refuse("BadFrame", "GETSUFFIX takes nothing");
        return false;
    }
    if (state_ == State::New)
        return Refuse("NotConnected", "CONNECT comes first");
    LogLine("GETSUFFIX");
    return Reply(0, "", "", {g_suffix});
}

bool Connection::DoReceive(const Fields& f) {
    if (f.size() != 2) {
        Refuse("BadFrame", "RECEIVE takes a server path");
        return false;
    }
    LogLine("RECEIVE " + Printable(f[1]));
    std::string local;
    if (!Readable(f[1], &local))
        return true;
    // The version opened is sent whole, whatever a save puts in its place
    // meanwhile.
    HANDLE in = g_semantics->OpenForReading(local);
    if (in == INVALID_HANDLE_VALUE) {
        LogLine("RECEIVE: no such file");
        return Refuse("NotFound", "no such file");
    }
    const std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> closer(in, CloseHandle);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(in, &size)) {
        LogLine("RECEIVE: no such file");
        return Refuse("NotFound", "no such file");
    }
    if (!Reply(0, "", "", {std::to_string(size.QuadPart)}))
        return false;
    std::string chunk(kChunk, '\0');
    unsigned long long left = static_cast<unsigned long long>(size.QuadPart);
    while (left > 0) {
        const DWORD n = left < kChunk ? static_cast<DWORD>(left) : static_cast<DWORD>(kChunk);
        DWORD got = 0;
        if (!ReadFile(in, &chunk[0], n, &got, nullptr) || got != n)
            return false;  // the client sees the transfer cut
        if (!Write(EncodeFrame({chunk.substr(0, n)})))
            return false;
        left -= n;
    }
    return true;
}

bool Connection::Readable(const std::string& serverPath, std::string* local) {
    if (state_ == State::CertificateOnly) {
        if (!IsCertificatePath(serverPath) || g_certificate.empty()) {
            LogLine("refused: not the certificate");
            Refuse("NotConnected", "only the certificate is served before a login");
            return false;
        }
        *local = g_certificate;
        return true;
    }
    if (state_ != State::Session) {
        Refuse("NotConnected", "CONNECT with a context id comes first");
        return false;
    }
    return Path(serverPath, local);
}

bool Connection::DoStamp(const Fields& f) {
    if (f.size() != 2) {
        Refuse("BadFrame", "STAMP takes a server path");
        return false;
    }
    LogLine("STAMP " + Printable(f[1]));
    std::string local, line;
    if (!Readable(f[1], &local))
        return true;
    HANDLE file = g_semantics->OpenForReading(local);
    const bool stamped = file != INVALID_HANDLE_VALUE && FileStamp(file, &line);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!stamped) {
        LogLine("STAMP: no such file");
        return Refuse("NotFound", "no such file");
    }
    return Reply(0, "", "", {line});
}

bool Connection::DoSemantics(const Fields& f) {
    const std::string& op = f[0];
    if (state_ != State::Session)
        return Refuse("NotConnected", "CONNECT with a context id comes first");
    Answer answer;
    const bool lock = op == "LOCK" || op == "UNLOCK";
    if (lock || op == "WRITE") {
        if (f.size() != 4) {
            Refuse("BadFrame", op + " takes three fields");
            return false;
        }
    } else if (f.size() != 1) {
        Refuse("BadFrame", op + " takes nothing");
        return false;
    }
    if (op == "WRITE" && f[1] == "modify" && Logins::IsPasswordChange(f[3])) {
        std::vector<Rdn> dn;
        LogLine("PASSWORD " + (ParseDn(f[2], &dn) ? Printable(DnText(dn)) : "(a DN that cannot be read)") + By());
        answer = g_logins->ChangePassword(f[2], f[3], user_, sessionHash_, kind_);
        if (answer.code == 0 && kind_ == kPasswordChangeSession) {
            LogLine("the password change session ended");
            Enter(State::New);
        }
    } else if (kind_ == kPasswordChangeSession) {
        Restricted(op);
        return true;
    } else if (op == "WRITE") {
        // The DN as it was read: a text that cannot be read is not copied.
        std::vector<Rdn> dn;
        LogLine("WRITE " + Printable(f[1]) + " " + (ParseDn(f[2], &dn) ? Printable(DnText(dn)) : "(a DN that cannot be read)") +
                By());
        answer = g_semantics->Write(f[1], f[2], f[3], names_);
    } else if (lock) {
        LogLine(op + " c" + Printable(f[1]) + " a" + Printable(f[2]) + By());
        const int c = std::atoi(f[1].c_str()), a = std::atoi(f[2].c_str());
        answer = op == "LOCK" ? g_semantics->Lock(c, a, f[3], names_) : g_semantics->Unlock(c, a, f[3], names_);
    } else if (op == "UNUSEDID") {
        LogLine(op);
        answer = g_semantics->UnusedId();
    } else if (op == "CLEANUP") {
        LogLine(op + By());
        answer = g_semantics->CleanUp();
    } else {
        LogLine(op);  // the version manager has nothing to do here
    }
    if (answer.code != 0 && answer.code != kValuesReturned) {
        LogLine(op + ": " + std::to_string(answer.code) + " " + answer.name);
        answer.values = {std::to_string(answer.code), "1", "", answer.name, answer.text};
    }
    return Reply(answer.code, answer.name, answer.text, answer.values);
}

bool Connection::Restricted(const std::string& op) {
    LogLine(op + ": refused in a password change session");
    Refuse("RestrictedSession", "this session may only change its password");
    return true;
}

// Needs no session: it makes one, which this connection then serves as if
// CONNECT had named it (a logout on it needs no second connection). The
// password is never logged.
bool Connection::DoLogin(const Fields& f) {
    // The fourth value, when given, is the hash of the password token the
    // client made of the password.
    if ((f.size() != 4 && f.size() != 5) || (f.size() == 5 && !IsContextIdHash(f[4]))) {
        Refuse("BadFrame", "LOGIN takes a mailbox number, a location id, a password and the token's hash");
        return false;
    }
    // The session's room is taken before the directory makes a session that
    // could not be served.
    // Until the login has made its session, the connection is a session of
    // its own.
    const State before = state_;
    if (!Enter(State::Session, "login " + std::to_string(id_))) {
        RefuseBusy();
        return false;
    }
    NewSession made;
    const Answer answer = g_logins->Login(f[1], f[2], f[3], f.size() == 5 ? f[4] : std::string(), &made);
    LogLine("LOGIN mailbox " + Printable(f[1]) + " location " + Printable(f[2]) + ": " + std::to_string(answer.code) +
            (answer.name.empty() ? "" : " " + answer.name));
    if (!made.problem.empty())
        LogLine("LOGIN: " + made.problem);
    if (made.contextId.empty()) {
        Enter(before, sessionHash_);
        return Reply(answer.code, answer.name, answer.text);
    }
    user_ = made.user;
    names_ = filestore::SessionUser(user_, f[1]);
    sessionHash_ = made.hash;
    Enter(State::Session, made.hash);
    kind_ = made.kind;
    return Reply(answer.code, answer.name, answer.text, {made.contextId});
}

bool Connection::DoLogout(const Fields& f) {
    if (f.size() != 1) {
        Refuse("BadFrame", "LOGOUT takes nothing");
        return false;
    }
    if (state_ != State::Session)
        return Refuse("NotConnected", "CONNECT with a context id comes first");
    const Answer answer = g_logins->Logout(sessionHash_);
    LogLine("LOGOUT" + By() + ": " + std::to_string(answer.code));
    if (answer.code != 0)
        return Reply(answer.code, answer.name, answer.text);
    Enter(State::New);
    requests_ = 0;
    return Reply(0, "", "");
}

// A connection that has sent a request whole (or as much of it as a
// connection reads at once), with what it sent and by when that request had
// to be whole; a connection that waited in the lobby between requests comes
// with its own state.
struct Arrival {
    SOCKET s = INVALID_SOCKET;
    std::string sent;
    ULONGLONG deadline = 0;
    std::unique_ptr<Connection> connection;
    int requests = 0;  // the connection's so far: the fewer, the sooner it is served
};

// Where a connection waits, on the accepting thread and without a thread of
// its own, until its first request has come whole, and where a connection
// that has not logged in waits again between its requests: a thread takes
// milliseconds under Wine, and connections that send nothing, a byte or a
// frame's head would otherwise hold threads and places that a client's
// request needs. What each sends is read as it comes, so a connection whose
// request has come is never ended for room. Past the room the connection
// that has waited longest, past the grace, is told it is busy and closed;
// one whose request is not whole in time is told so and closed.
class Lobby {
public:
    Lobby(SOCKET listener, int room, int waitMs, int graceMs)
        : listener_(listener), room_(std::max(1, std::min(room, kLobbyCap))), waitMs_(waitMs), graceMs_(graceMs) {
        // A connection's thread that gives its connection back wakes the
        // lobby with a datagram on a socket of its own.
        wake_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int len = sizeof addr;
        if (wake_ == INVALID_SOCKET || bind(wake_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            getsockname(wake_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("no socket to wake the lobby");
        wakeAddr_ = addr;
        u_long nonBlocking = 1;
        ioctlsocket(wake_, FIONBIO, &nonBlocking);
        waker_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (waker_ == INVALID_SOCKET)
            throw std::runtime_error("no socket to wake the lobby");
    }
    Lobby(const Lobby&) = delete;
    Lobby& operator=(const Lobby&) = delete;
    ~Lobby() {
        for (Waiting& w : waiting_)
            Close(&w);
        closesocket(wake_);
        closesocket(waker_);
    }

    // From a connection's thread: the connection waits here for its next
    // request.
    void Park(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard<std::mutex> lock(parkedMutex_);
            parked_.push_back(std::move(connection));
        }
        const char one = 1;
        sendto(waker_, &one, 1, 0, reinterpret_cast<const sockaddr*>(&wakeAddr_), sizeof wakeAddr_);
    }

    // Waits up to ms for new connections and for bytes; gives the
    // connections whose request has come.
    void Turn(DWORD ms, std::vector<Arrival>* ready) {
        ready->clear();
        std::vector<WSAPOLLFD> polled(waiting_.size() + 2);
        polled[0].fd = listener_;
        polled[0].events = POLLRDNORM;
        polled[1].fd = wake_;
        polled[1].events = POLLRDNORM;
        for (std::size_t i = 0; i < waiting_.size(); ++i) {
            polled[i + 2].fd = waiting_[i].s;
            polled[i + 2].events = POLLRDNORM;
        }
        const int n = WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), static_cast<INT>(ms));
        if (n < 0) {
            Log("the listener fails: " + std::to_string(WSAGetLastError()));
            Sleep(ms);
            return;
        }
        const ULONGLONG now = GetTickCount64();
        std::deque<Waiting> still;
        for (std::size_t i = 0; i < waiting_.size(); ++i) {
            Waiting& w = waiting_[i];
            const Step step = polled[i + 2].revents != 0 ? Take(&w) : Step::Wait;
            if (step == Step::Ready) {
                Give(&w, ready);
            } else if (step == Step::Gone) {
                Close(&w);
            } else if (now - w.since >= static_cast<ULONGLONG>(waitMs_)) {
                LogNewcomer("ConnectTimeout: a connection's request did not come in time");
                End(&w, "ConnectTimeout", kNewcomerLate);
            } else {
                still.push_back(std::move(w));
            }
        }
        waiting_.swap(still);
        if (polled[1].revents != 0)
            TakeParked(now, ready);
        if (polled[0].revents != 0)
            Accept(now);
        MakeRoom(now, ready);
    }

private:
    struct Waiting {
        SOCKET s;
        ULONGLONG since;
        std::string sent;  // what has come of the request
        std::unique_ptr<Connection> connection;  // of one that was served before
    };
    enum class Step { Wait, Ready, Gone };

    // Every connection that waits in the listener's queue; the listener does
    // not block, so that a connection gone before its accept costs no wait.
    // The accepted connection does not block either, like its listener.
    void Accept(ULONGLONG now) {
        for (;;) {
            const SOCKET s = accept(listener_, nullptr, nullptr);
            if (s == INVALID_SOCKET)
                return;
            waiting_.push_back({s, now, std::string(), nullptr});
        }
    }

    // The connections given back; each is read at once, since its next
    // request may have come while it was answered.
    void TakeParked(ULONGLONG now, std::vector<Arrival>* ready) {
        char away[64];
        while (recv(wake_, away, sizeof away, 0) > 0) {
        }
        std::vector<std::unique_ptr<Connection>> parked;
        {
            std::lock_guard<std::mutex> lock(parkedMutex_);
            parked.swap(parked_);
        }
        for (std::unique_ptr<Connection>& c : parked) {
            Waiting w{c->Socket(), now, c->TakeRest(), std::move(c)};
            const Step step = Take(&w);
            if (step == Step::Ready)
                Give(&w, ready);
            else if (step == Step::Gone)
                Close(&w);
            else
                waiting_.push_back(std::move(w));
        }
    }

    // Past the room, the connections waiting longest leave once they have
    // had the grace; past the cap, whatever their age. Each is read once
    // more first: a request that has come meanwhile is served.
    void MakeRoom(ULONGLONG now, std::vector<Arrival>* ready) {
        while (static_cast<int>(waiting_.size()) > room_) {
            Waiting& oldest = waiting_.front();
            const bool over = static_cast<int>(waiting_.size()) > kLobbyCap;
            if (!over && now - oldest.since < static_cast<ULONGLONG>(graceMs_))
                return;
            const Step step = Take(&oldest);
            if (step == Step::Ready) {
                Give(&oldest, ready);
            } else if (step == Step::Gone) {
                Close(&oldest);
            } else {
                LogNewcomer("Busy: a connection whose request had not come was ended to make room");
                End(&oldest, "Busy", kNewcomersBusy);
            }
            waiting_.pop_front();
        }
    }

    // Reads what has come without waiting. Ready once a frame is whole, or
    // its head is over the cap, or a connection's read-ahead has come (the
    // connection's thread reads the rest, or refuses it), or the client
    // stopped sending part-way (its thread says the frame is cut).
    static Step Take(Waiting* w) {
        char buf[4096];
        for (;;) {
            const std::size_t room = kReadAhead - w->sent.size();
            if (room == 0)
                return Step::Ready;
            const int r = recv(w->s, buf, static_cast<int>(std::min(room, sizeof buf)), 0);
            if (r == 0)
                return w->sent.empty() ? Step::Gone : Step::Ready;
            if (r < 0)
                return WSAGetLastError() == WSAEWOULDBLOCK ? (RequestInHand(w->sent) ? Step::Ready : Step::Wait)
                                                           : Step::Gone;
            w->sent.append(buf, static_cast<std::size_t>(r));
            if (RequestInHand(w->sent))
                return Step::Ready;
        }
    }

    void Give(Waiting* w, std::vector<Arrival>* ready) const {
        Arrival a;
        a.s = w->s;
        a.sent.swap(w->sent);
        a.deadline = w->since + static_cast<ULONGLONG>(waitMs_);
        a.connection = std::move(w->connection);
        a.requests = a.connection ? a.connection->Requests() : 0;
        ready->push_back(std::move(a));
    }

    static void Close(Waiting* w) {
        closesocket(w->s);
        if (w->connection)
            w->connection->Forget();
        w->connection.reset();
    }

    // The refusal fits in the socket's buffer of a connection that has read
    // nothing: sending it does not block. What came meanwhile is read away
    // (a little: the accepting thread does not wait for a sender), since
    // closing over unread bytes resets the connection.
    static void End(Waiting* w, const std::string& name, const std::string& text) {
        const std::string refusal = EncodeFrame({std::to_string(kRefused), name, text});
        send(w->s, refusal.data(), static_cast<int>(refusal.size()), 0);
        shutdown(w->s, SD_SEND);
        char away[512];
        for (int i = 0; i < 64 && recv(w->s, away, sizeof away, 0) > 0; ++i) {
        }
        Close(w);
    }

    SOCKET listener_;
    const int room_;
    const int waitMs_;
    const int graceMs_;
    std::deque<Waiting> waiting_;  // in the order they came
    SOCKET wake_ = INVALID_SOCKET;
    SOCKET waker_ = INVALID_SOCKET;
    sockaddr_in wakeAddr_ = {};
    std::mutex parkedMutex_;
    std::vector<std::unique_ptr<Connection>> parked_;
};

// The threads that serve connections with a request in hand, kept for the
// next ones: under Wine a new thread takes milliseconds, which every request
// of a connection that has not logged in would otherwise wait for. Threads
// are made on a thread of their own, a few ahead of need, so that neither
// the accepting thread nor a request waits for one; the most at once is
// bounded, past which requests wait their turn. A connection that has asked
// less goes first: a client's login or connect is its first request, and no
// number of connections that ask without end can make it wait behind them.
class Workers : public std::enable_shared_from_this<Workers> {
public:
    Workers(const std::shared_ptr<Intake>& intake, const std::shared_ptr<Lobby>& lobby, int most)
        : intake_(intake), lobby_(lobby), most_(std::max(most, kSpareThreads + 1)) {}
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Starts the thread that makes the others.
    void Start() {
        std::shared_ptr<Workers> self = shared_from_this();
        std::thread([self] { self->Make(); }).detach();
    }
    // Threads that wait end; those that serve end with their connection.
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        work_.notify_all();
        need_.notify_all();
    }
    // A thread serves the connection as soon as one is free.
    void Hand(Arrival&& arrival) {
        std::lock_guard<std::mutex> lock(mutex_);
        const int turn = arrival.requests;
        jobs_[turn].push_back(std::move(arrival));
        ++waiting_;
        work_.notify_one();
        need_.notify_one();
    }

private:
    bool Short() const {
        return !stopping_ && idle_ + starting_ < waiting_ + kSpareThreads && total_ < most_;
    }

    void Make() {
        bool failureLogged = false;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            need_.wait(lock, [this] { return stopping_ || Short(); });
            if (stopping_)
                return;
            ++starting_;
            ++total_;
            lock.unlock();
            bool made = true;
            try {
                std::shared_ptr<Workers> self = shared_from_this();
                std::thread([self] { self->Work(); }).detach();
            } catch (const std::exception& e) {
                made = false;
                if (!failureLogged)
                    Log(std::string("no thread for a connection: ") + e.what());
                failureLogged = true;
                Sleep(100);
            }
            lock.lock();
            if (!made) {
                --starting_;
                --total_;
            } else {
                failureLogged = false;
            }
        }
    }

    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        --starting_;
        ++idle_;
        for (;;) {
            // A thread that has waited long with others to spare ends.
            const bool woken =
                work_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_ || waiting_ > 0; });
            if (stopping_ || (!woken && idle_ > kSpareThreads)) {
                --idle_;
                --total_;
                return;
            }
            if (waiting_ == 0)
                continue;
            const auto first = jobs_.begin();
            Arrival a = std::move(first->second.front());
            first->second.pop_front();
            if (first->second.empty())
                jobs_.erase(first);
            --waiting_;
            --idle_;
            need_.notify_one();
            lock.unlock();
            Serve(std::move(a));
            lock.lock();
            ++idle_;
        }
    }

    void Serve(Arrival&& a) {
        try {
            std::unique_ptr<Connection> c = std::move(a.connection);
            if (c)
                c->Resume(a.sent, a.deadline);
            else
                c.reset(new Connection(a.s, *intake_, a.sent, a.deadline));
            a.s = INVALID_SOCKET;
            const Connection::Next next = c->Serve();
            if (next == Connection::Next::Park) {
                lobby_->Park(std::move(c));
            } else if (next == Connection::Next::Again) {
                Arrival again;
                again.s = c->Socket();
                again.sent = c->TakeRest();
                again.deadline = GetTickCount64() + static_cast<ULONGLONG>(intake_->connectMs);
                again.requests = c->Requests();
                again.connection = std::move(c);
                Hand(std::move(again));
            }
        } catch (const std::exception& e) {
            Log(std::string("connection ended by an error: ") + e.what());
        } catch (...) {
            Log("connection ended by an error of no known kind");
        }
        if (a.s != INVALID_SOCKET)
            closesocket(a.s);
    }

    const std::shared_ptr<Intake> intake_;
    const std::shared_ptr<Lobby> lobby_;
    const int most_;
    std::mutex mutex_;
    std::condition_variable work_;  // a job came
    std::condition_variable need_;  // a thread may be missing
    std::map<int, std::deque<Arrival>> jobs_;  // by the connections' requests so far
    int waiting_ = 0;
    int idle_ = 0, starting_ = 0, total_ = 0;
    bool stopping_ = false;
};

bool LdapPortOpen() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(g_ldapPort));
    const bool open = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    closesocket(s);
    return open;
}

// Runs "serverctl COMMAND DIR"; the directory's port says whether it did its
// work.
bool Serverctl(const std::string& command, bool wantOpen) {
    std::string why;
    if (!RunServerctl(g_serverctl, g_unixDir, command, &why)) {
        Log(why);
        return false;
    }
    // The script has ended: its directory opens or closes its port at
    // once, and the limit is only against one that never does.
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start < 120000) {
        if (LdapPortOpen() == wantOpen)
            return true;
        Sleep(50);
    }
    Log("serverctl " + command + ": the directory's port did not change within 120 s");
    return false;
}

bool Connection::DoControl(const Fields& f) {
    const std::string& op = f[0];
    if (op == "ARM") {
        if (f.size() != 5 || !g_faults.Arm(f[1], std::atoi(f[2].c_str()), f[3], std::atol(f[4].c_str()))) {
            Refuse("BadFrame", "ARM takes an operation, a write number, an action and a value");
            return false;
        }
        LogLine("ARM " + Printable(f[1]) + " " + Printable(f[2]) + " " + Printable(f[3]) + " " + Printable(f[4]));
        return Reply(0, "", "");
    }
    if (op == "RELEASE") {
        LogLine("RELEASE");
        g_faults.Release();
        return Reply(0, "", "");
    }
    LogLine(op);
    const bool ok = op == "STOPDIR" ? Serverctl("stop-directory", false) : Serverctl("start-directory", true);
    return ok ? Reply(0, "", "") : Refuse("ServerctlFailed", op + " did not take effect");
}

bool ParseSize(const std::string& s, unsigned long long* v) {
    if (s.empty() || s.size() > 12)
        return false;
    *v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        *v = *v * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

bool MakeParents(const std::string& local) {
    for (std::size_t i = g_store.size() + 1; i < local.size(); ++i) {
        if (local[i] != '\\')
            continue;
        const std::string dir = local.substr(0, i);
        if (!CreateDirectoryA(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}

bool Connection::DoSend(const Fields& f) {
    unsigned long long size = 0;
    if (f.size() != 3 || !ParseSize(f[2], &size)) {
        Refuse("BadFrame", "SEND takes a server path and a decimal size");
        return false;
    }
    if (state_ != State::Session)
        return Refuse("NotConnected", "CONNECT with a context id comes first");
    LogLine("SEND " + Printable(f[1]) + " " + f[2] + By());
    std::string local;
    if (!Path(f[1], &local))
        return true;
    Answer allowed = g_semantics->MayWritePath(f[1], names_);
    if (allowed.code == 0)
        allowed = g_semantics->MayStore(f[1], size, g_sendCap, g_quota);
    if (allowed.code != 0) {
        LogLine("SEND: " + std::to_string(allowed.code) + " " + allowed.name);
        return Reply(allowed.code, allowed.name, allowed.text);
    }
    const std::string serverPath = f[1];
    return Take(local, size, [&](const std::string& temp) { return g_semantics->PutFile(temp, local, serverPath, names_, g_quota); });
}

bool Connection::DoSendRecord(const Fields& f) {
    unsigned long long size = 0;
    if (f.size() != 5 || !ParseSize(f[4], &size)) {
        Refuse("BadFrame", "SENDRECORD takes a multimedia file, a record id, a kind and a decimal size");
        return false;
    }
    if (state_ != State::Session)
        return Refuse("NotConnected", "CONNECT with a context id comes first");
    LogLine("SENDRECORD " + Printable(f[1]) + " R" + Printable(f[2]) + " kind " + Printable(f[3]) + " " + f[4] + By());
    std::string data, kind, error;
    if (!g_semantics->RecordFiles(f[1], f[2], &data, &kind, &error)) {
        LogLine("refused record: " + error);
        return Refuse(error, "the record is refused");
    }
    if (f[3] != "1" && f[3] != "2")
        return Refuse("BadRecordKind", "a record is voice (1) or fax (2)");
    Answer allowed = g_semantics->MayWritePath(f[1], names_);
    if (allowed.code == 0)
        allowed = g_semantics->MayStore(f[1] + "\\R" + f[2], size, g_sendCap, g_quota);
    if (allowed.code != 0) {
        LogLine("SENDRECORD: " + std::to_string(allowed.code) + " " + allowed.name);
        return Reply(allowed.code, allowed.name, allowed.text);
    }
    // Nothing of the record changes until its bytes have all arrived; then
    // its kind and data are put in place together.
    const std::string kindText = f[3], misa = f[1];
    return Take(data, size, [&](const std::string& temp) {
        return g_semantics->CommitRecord(temp, data, kind, kindText, misa, names_, g_quota);
    });
}

bool Connection::Take(const std::string& local, unsigned long long size,
                      const std::function<Answer(const std::string&)>& commit) {
    if (!MakeParents(local))
        return Reply(60, "StoreFailed", "cannot make the folder");
    // The bytes go to a file of this connection's own, which replaces the
    // target only once whole: a cut transfer leaves the old file.
    const std::string temp = local + ".part" + std::to_string(id_);
    std::unique_ptr<std::ofstream> out(new std::ofstream(temp, std::ios::binary | std::ios::trunc));
    if (!*out)
        return Reply(60, "StoreFailed", "cannot write the file");
    if (!Reply(0, "", "ready")) {
        out.reset();
        DeleteFileA(temp.c_str());
        return false;
    }
    unsigned long long left = size;
    Fields chunk;
    bool ok = true;
    while (left > 0) {
        if (!ReadFrame(&chunk)) {
            ok = false;
            break;
        }
        if (chunk.size() != 1 || chunk[0].size() > left || chunk[0].empty()) {
            LogLine("SEND: BadFrame in the data");
            Refuse("BadFrame", "expected a data frame of the transfer");
            ok = false;
            break;
        }
        out->write(chunk[0].data(), static_cast<std::streamsize>(chunk[0].size()));
        left -= chunk[0].size();
    }
    out->close();
    if (!ok || !*out) {
        DeleteFileA(temp.c_str());
        if (ok) {
            LogLine("SEND: write failed");
            return Reply(60, "StoreFailed", "cannot write the file");
        }
        LogLine("SEND: cut; the old file is kept");
        return false;
    }
    // An armed drop that would cut the final answer stands for a server
    // that dies before it puts the file in place.
    if (dropAfter_ >= 0 && static_cast<std::size_t>(dropAfter_) < EncodeFrame({"0", "", ""}).size()) {
        DeleteFileA(temp.c_str());
        LogLine("fault: connection dropped before the file was put in place");
        shutdown(s_, SD_BOTH);
        return false;
    }
    // The commit removes the temporary file when it does not put it in place.
    const Answer placed = commit(temp);
    if (placed.code != 0) {
        LogLine("SEND: not put in place: " + std::to_string(placed.code) + " " + placed.name);
        return Reply(placed.code, placed.name, placed.text);
    }
    if (g_control)
        g_faults.Transferred();
    return Reply(0, "", "");
}

bool ReadSettings(std::map<std::string, std::string>* settings) {
    std::ifstream in(g_dir + "\\server.conf");
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string::size_type eq = line.find('=');
        if (eq != std::string::npos)
            (*settings)[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return true;
}

// A crash ends the daemon at once with its place in the output, instead of
// waiting on Wine's debugger while its clients wait for an answer. The log's
// lock may be held by the thread that crashed: the line goes to stderr.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* e) {
    const char* base = reinterpret_cast<const char*>(GetModuleHandleA(nullptr));
    const char* at = static_cast<const char*>(e->ExceptionRecord->ExceptionAddress);
    std::fprintf(stderr, "filestore: crashed with exception %08lx at %p (%#llx past the program's base)\n",
                 static_cast<unsigned long>(e->ExceptionRecord->ExceptionCode), e->ExceptionRecord->ExceptionAddress,
                 static_cast<unsigned long long>(at - base));
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

// An exception that escapes to the runtime says so where a crash would.
[[noreturn]] void ReportTerminate() {
    std::fprintf(stderr, "filestore: ended by an exception nothing caught\n");
    std::fflush(stderr);
    std::abort();
}

int Run(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(ReportCrash);
    std::set_terminate(ReportTerminate);
    int newcomers = 16, connectMs = 5000, sessionSendBuffer = kSessionSendBuffer, directoryMs = 10000, port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--dir")
            g_dir = argv[i + 1];
        else if (a == "--idle-ms")
            g_idleMs = std::atoi(argv[i + 1]);
        else if (a == "--control")
            g_control = std::string(argv[i + 1]) == "1";
        else if (a == "--connections")
            g_connectionCap = std::atoi(argv[i + 1]);
        else if (a == "--newcomers")
            newcomers = std::atoi(argv[i + 1]);
        else if (a == "--connect-ms")
            connectMs = std::atoi(argv[i + 1]);
        else if (a == "--frame-ms")
            g_frameMs = std::atoi(argv[i + 1]);
        else if (a == "--send-cap")
            g_sendCap = std::strtoull(argv[i + 1], nullptr, 10);
        else if (a == "--quota")
            g_quota = std::strtoull(argv[i + 1], nullptr, 10);
        else if (a == "--newcomer-requests")
            g_newcomerRequests = std::atoi(argv[i + 1]);
        else if (a == "--session-send-buffer")
            sessionSendBuffer = std::atoi(argv[i + 1]);
        else if (a == "--directory-ms")
            directoryMs = std::atoi(argv[i + 1]);
        else if (a == "--port")
            port = std::atoi(argv[i + 1]);
    }
    if (g_dir.empty() || g_idleMs <= 0 || g_connectionCap <= 0 || newcomers <= 0 || connectMs <= 0 || g_frameMs <= 0 ||
        g_sendCap == 0 || g_quota == 0 || g_newcomerRequests <= 0 || sessionSendBuffer <= 0 || directoryMs <= 0 ||
        port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: filestore --dir DIR [--idle-ms N] [--control 0|1] [--connections N] [--newcomers N] "
                             "[--connect-ms N] [--frame-ms N] [--send-cap BYTES] [--quota BYTES] "
                             "[--newcomer-requests N] [--session-send-buffer BYTES] [--directory-ms N] [--port N]\n");
        return 2;
    }
    std::map<std::string, std::string> s;
    if (!ReadSettings(&s)) {
        std::fprintf(stderr, "filestore: cannot read %s\\server.conf\n", g_dir.c_str());
        return 1;
    }
    g_store = ZPath(s["store"]);
    g_suffix = s["suffix"];
    if (!s["certificate"].empty())
        g_certificate = ZPath(s["certificate"]);
    g_directory.reset(new Directory(s["ldap_host"], std::atoi(s["ldap_port"].c_str()), s["writer_dn"],
                                    FirstLine(ZPath(s["writer_password_file"])), directoryMs));

    g_serverctl = s["serverctl"];
    g_unixDir = s["dir"];
    g_ldapPort = std::atoi(s["ldap_port"].c_str());
    if (g_control) {
        g_faults.stopDirectory = [] { Serverctl("stop-directory", false); };
        g_faults.held = [](const std::string& op, int write) {
            Log("fault: " + op + " held before its write " + std::to_string(write));
        };
        g_directory->SetWriteHooks([] { return g_faults.BeforeWrite(); }, [] { g_faults.AfterWrite(); });
    }
    g_logins.reset(new Logins(*g_directory, g_suffix, [](const std::string& line) { Log("LOGIN: " + line); }));
    const int limit = s["application_limit"].empty() ? 10000 : std::atoi(s["application_limit"].c_str());
    g_semantics.reset(new Semantics(*g_directory, g_suffix, g_store, ZPath(s["template"]), limit, g_dir + "\\journal",
                                    g_dir + "\\aside"));
    // Files that a kill cut part-way go, and one whose replacement it cut
    // gets its old version back, before the first request.
    std::vector<std::string> leftovers, restored;
    g_semantics->RemoveTemporaryFiles(&leftovers, &restored);
    for (const std::string& line : leftovers)
        Log("start-up: a file cut part-way by an earlier end removed: " + line);
    for (const std::string& line : restored)
        Log("start-up: a file whose replacement an earlier end cut has its old version again: " + line);
    // What a daemon killed part-way left is set right before the first
    // request: the journal names the few applications it was writing.
    std::vector<std::string> repaired;
    const Answer repair = g_semantics->RepairPending(&repaired);
    for (const std::string& line : repaired)
        Log("start-up repair: " + line);
    if (repair.code != 0)
        Log("start-up repair failed: " + std::to_string(repair.code) + " " + repair.name +
            "; each application is set right at its next operation");

    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        std::fprintf(stderr, "filestore: WinSock does not start\n");
        return 1;
    }
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(port));
    int len = sizeof addr;
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, SOMAXCONN) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::fprintf(stderr, "filestore: cannot listen on 127.0.0.1 port %d (%d)\n", port, WSAGetLastError());
        return 1;
    }
    const std::string portFile = g_dir + "\\filestore.port";
    {
        std::ofstream out(portFile + ".new", std::ios::trunc);
        out << ntohs(addr.sin_port) << "\n";
    }
    if (!MoveFileExA((portFile + ".new").c_str(), portFile.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        std::fprintf(stderr, "filestore: cannot write %s\n", portFile.c_str());
        return 1;
    }
    Log("listening");
    // What a crash left is swept beside the requests, never before them.
    std::thread sweeper([] {
        const Answer swept = g_semantics->SweepAll();
        Log(swept.code == 0 ? std::string("start-up sweep done")
                            : "start-up sweep failed: " + std::to_string(swept.code) + " " + swept.name);
    });
    const std::string stopFile = g_dir + "\\filestore.stop";
    u_long nonBlocking = 1;
    ioctlsocket(listener, FIONBIO, &nonBlocking);
    // A request that takes longer than half its deadline to come is no
    // client's that asks at once.
    const int graceMs = std::min(kGraceMs, connectMs / 2);
    const auto intake = std::make_shared<Intake>(g_connectionCap, connectMs, sessionSendBuffer);
    std::shared_ptr<Lobby> lobby;
    try {
        lobby = std::make_shared<Lobby>(listener, newcomers, connectMs, graceMs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "filestore: %s\n", e.what());
        return 1;
    }
    // Sessions and stuck replies hold threads; connections that are answered
    // hold one each for a moment.
    const auto workers = std::make_shared<Workers>(intake, lobby, g_connectionCap + kStuckCap + 16);
    workers->Start();
    std::vector<Arrival> ready;
    while (GetFileAttributesA(stopFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        lobby->Turn(200, &ready);
        for (Arrival& a : ready)
            workers->Hand(std::move(a));
    }
    workers->Stop();
    Log("stopping");
    closesocket(listener);
    sweeper.join();
    return 0;
}

}  // namespace
}  // namespace filestore

int main(int argc, char** argv) {
    return filestore::Run(argc, argv);
}
