// Loopback figures of the file store: 10 MB sent and received,
// lock-commit-unlock cycles per second, a login and a save beside 300 idle
// connections, the daemon's threads and memory and an honest client's logins
// and saves beside 300 connections that send requests and never read, and
// beside local clients that connect again as soon as they are closed. Runs against the server
// CTest starts for it, only when QV_BENCH=1 (QV_BENCH=1 ctest -R server_bench -V).
#include "flood.h"
#include "storeclient.h"
#include "testserver.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using qvserver_test::Outcome;
using qvserver_test::ReconnectingFlood;
using qvserver_test::Reply;
using qvserver_test::StoreClient;
using qvserver_test::TestServer;

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

// One kind of step of the honest client: how many were tried, how many
// succeeded, how many of those within the goal, and how long each took.
struct Tally {
    int tried = 0, ok = 0, inTime = 0;
    std::vector<double> ms;

    void Add(Outcome o, double took) {
        ++tried;
        ms.push_back(took);
        if (o == Outcome::Done) {
            ++ok;
            inTime += took <= 2000;
        }
    }
    double Median() {
        if (ms.empty())
            return 0;
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
    double Slowest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// For seconds, beside clients local clients that send sent and connect again
// as soon as they are closed, an honest client logs in and out and saves,
// each on a connection of its own; one line of the table.
void FloodRow(int port, const TestServer& server, const std::string& file, int clients, const char* what,
              const std::string& sent, double seconds) {
    std::unique_ptr<ReconnectingFlood> flood;
    if (clients > 0) {
        flood.reset(new ReconnectingFlood(port, clients, sent));
        for (int i = 0; i < 1000 && flood->Connections() < clients; ++i)
            Sleep(10);
    }
    const std::string password = server.Secret("password_admin_file"), context = server.Secret("context_id_file");
    Tally logins, saves;
    std::string why;
    const LARGE_INTEGER start = Now();
    while (Seconds(start, Now()) < seconds) {
        LARGE_INTEGER t0 = Now();
        Outcome o = qvserver_test::LogInAndOut(port, "7101", "2", password, 30000, &why);
        logins.Add(o, 1000 * Seconds(t0, Now()));
        t0 = Now();
        o = qvserver_test::SaveOnce(port, context, file, "saved beside a flood", 30000, &why);
        saves.Add(o, 1000 * Seconds(t0, Now()));
    }
    std::printf("| %d | %s | %d/%d (%d within 2 s) | %d/%d (%d within 2 s) | %.0f / %.0f ms | %.0f / %.0f ms | %d |\n",
                clients, what, logins.ok, logins.tried, logins.inTime, saves.ok, saves.tried, saves.inTime,
                logins.Median(), logins.Slowest(), saves.Median(), saves.Slowest(), flood ? flood->Connections() : 0);
    std::fflush(stdout);
}

// 300 local clients connect, each sends CONNECT without a context and 4,000
// GETSUFFIX at once and never reads; meanwhile an honest client logs in and
// saves for 8 s, and the daemon's threads and memory are read from the host.
void NeverReadingRow(int port, const TestServer& server, const std::string& file) {
    const qvserver_test::DaemonFigures daemon(TestServer::WindowsPath(server.Setting("dir")));
    const int threadsBefore = daemon.Threads();
    const long memoryBefore = daemon.ResidentKiB();
    int threads = threadsBefore;
    long memory = memoryBefore;
    const std::string password = server.Secret("password_admin_file"), context = server.Secret("context_id_file");
    Tally logins, saves;
    std::string why;
    {
        const LARGE_INTEGER t0 = Now();
        qvserver_test::NeverReadingFlood flood(port, 300, qvserver_test::NeverReadingFlood::Requests(4000));
        const double made = Seconds(t0, Now());
        const LARGE_INTEGER start = Now();
        while (Seconds(start, Now()) < 8) {
            LARGE_INTEGER t = Now();
            Outcome o = qvserver_test::LogInAndOut(port, "7101", "2", password, 30000, &why);
            logins.Add(o, 1000 * Seconds(t, Now()));
            threads = std::max(threads, daemon.Threads());
            memory = std::max(memory, daemon.ResidentKiB());
            t = Now();
            o = qvserver_test::SaveOnce(port, context, file, "saved beside readers of nothing", 30000, &why);
            saves.Add(o, 1000 * Seconds(t, Now()));
            threads = std::max(threads, daemon.Threads());
            memory = std::max(memory, daemon.ResidentKiB());
        }
        std::printf("beside 300 connections that send CONNECT and 4,000 GETSUFFIX and never read (%d made in %.1f s): "
                    "the daemon's threads %d before, at most %d; its memory %.0f MB before, at most %.0f MB; "
                    "logins %d/%d, median %.0f ms, slowest %.0f ms; saves %d/%d, median %.0f ms, slowest %.0f ms\n",
                    flood.Connections(), made, threadsBefore, threads, memoryBefore / 1024.0, memory / 1024.0, logins.ok,
                    logins.tried, logins.Median(), logins.Slowest(), saves.ok, saves.tried, saves.Median(),
                    saves.Slowest());
        std::fflush(stdout);
    }
}

}  // namespace

int main() {
    const char* bench = std::getenv("QV_BENCH");
    if (!bench || std::string(bench) != "1") {
        std::printf("storebench: set QV_BENCH=1 to measure\n");
        return 0;
    }
    TestServer server;
    if (!server.Ok()) {
        std::fprintf(stderr, "storebench: %s\n", server.Error().c_str());
        return 1;
    }
    StoreClient c(std::atoi(server.Setting("filestore_port").c_str()));
    if (c.Request({"CONNECT", server.Secret("context_id_file"), "32"}).code != 0) {
        std::fprintf(stderr, "storebench: no session\n");
        return 1;
    }
    // Only the lock holder writes an application's files: the sends go to
    // the working copy of a lock taken first.
    const std::string app = "appid=1000+customerid=1," + server.Setting("suffix");
    const std::string lock = "(&(objectclass=APPLICATION)(volumeid=1)(lockingpc=127.0.0.1)(lockinguser=designer))";
    if (c.Request({"LOCK", "1", "1000", lock}).code != 60775) {
        std::fprintf(stderr, "storebench: no lock\n");
        return 1;
    }
    const std::string big(10 * 1024 * 1024, 'b');
    const int rounds = 5;
    double send = 0, receive = 0;
    for (int i = 0; i < rounds; ++i) {
        LARGE_INTEGER t0 = Now();
        if (c.Send("\\apps\\c1\\a1000\\v50101\\big.run", big).code != 0)
            return 1;
        LARGE_INTEGER t1 = Now();
        std::string back;
        if (c.Receive("\\apps\\c1\\a1000\\v50101\\big.run", &back).code != 0 || back.size() != big.size())
            return 1;
        LARGE_INTEGER t2 = Now();
        send += Seconds(t0, t1);
        receive += Seconds(t1, t2);
    }
    std::printf("send 10 MB: %.1f MB/s, receive 10 MB: %.1f MB/s (mean of %d)\n", 10.0 * rounds / send,
                10.0 * rounds / receive, rounds);
    if (c.Request({"UNLOCK", "1", "1000", "(&(objectclass=APPLICATION)(apppreviousvernum=50100))"}).code != 0)
        return 1;
    const int cycles = 100;
    int version = 50100;
    LARGE_INTEGER t0 = Now();
    for (int i = 0; i < cycles; ++i) {
        Reply r = c.Request({"LOCK", "1", "1000", lock});
        if (r.code != 60775)
            return 1;
        ++version;
        if (c.Send("\\apps\\c1\\a1000\\v" + std::to_string(version) + "\\app.ed", "design").code != 0)
            return 1;
        r = c.Request({"WRITE", "modify", app, "lockinguser~{value}~designer~{attrib}~lockingpc~{value}~127.0.0.1"});
        if (r.code != 60775)
            return 1;
        r = c.Request({"UNLOCK", "1", "1000", "(&(objectclass=APPLICATION)(apppreviousvernum=" + std::to_string(version) + "))"});
        if (r.code != 0)
            return 1;
    }
    LARGE_INTEGER t1 = Now();
    std::printf("lock-send-commit-unlock: %.1f cycles/s (%d cycles)\n", cycles / Seconds(t0, t1), cycles);

    // A local process holds 300 connections and sends nothing; another
    // client logs in with its password and saves, a connection each.
    const int port = std::atoi(server.Setting("filestore_port").c_str());
    std::vector<std::unique_ptr<StoreClient>> idle;
    for (int i = 0; i < 300; ++i)
        idle.push_back(std::unique_ptr<StoreClient>(new StoreClient(port)));
    t0 = Now();
    StoreClient login(port);
    if (login.Request({"LOGIN", "7101", "2", server.Secret("password_admin_file")}).code != 0)
        return 1;
    t1 = Now();
    StoreClient save(port);
    if (save.Request({"CONNECT", server.Secret("context_id_file"), "32"}).code != 0 ||
        save.Request({"LOCK", "1", "1000", lock}).code != 60775 ||
        save.Send("\\apps\\c1\\a1000\\v" + std::to_string(version + 1) + "\\app.ed", "design").code != 0)
        return 1;
    LARGE_INTEGER t2 = Now();
    std::printf("beside 300 idle connections: login %.0f ms, save %.0f ms\n", 1000 * Seconds(t0, t1),
                1000 * Seconds(t1, t2));
    idle.clear();
    // Each row starts with the connections of the one before it gone.
    Sleep(6000);

    NeverReadingRow(port, server, "\\apps\\c1\\a1000\\v" + std::to_string(version + 1) + "\\app.ed");
    Sleep(6000);

    std::printf("| reconnecting clients | what they send | honest logins ok | honest saves ok | login median / slowest "
                "| save median / slowest | their connections |\n|---|---|---|---|---|---|---|\n");
    const std::string file = "\\apps\\c1\\a1000\\v" + std::to_string(version + 1) + "\\app.ed";
    const struct {
        int clients;
        const char* what;
        std::string sent;
    } rows[] = {{0, "", ""},
                {17, "nothing", ReconnectingFlood::Nothing()},
                {64, "nothing", ReconnectingFlood::Nothing()},
                {64, "one byte", ReconnectingFlood::OneByte()},
                {64, "a frame's head", ReconnectingFlood::FrameHead()},
                {64, "a whole request, then nothing", ReconnectingFlood::WholeRequest()},
                {300, "nothing", ReconnectingFlood::Nothing()},
                {300, "a whole request, then nothing", ReconnectingFlood::WholeRequest()}};
    for (const auto& row : rows) {
        FloodRow(port, server, file, row.clients, row.what, row.sent, 8);
        Sleep(6000);
    }
    // The first connection has been idle past the daemon's idle timeout:
    // the lock is given back on a connection of its own.
    StoreClient last(port);
    if (last.Request({"CONNECT", server.Secret("context_id_file"), "32"}).code != 0 ||
        last.Request({"UNLOCK", "1", "1000", "(&(objectclass=APPLICATION)(apppreviousvernum=" + std::to_string(version) + "))"})
                .code != 0) {
        std::fprintf(stderr, "storebench: the lock was not given back\n");
        return 1;
    }
    return last.Request({"CLEANUP"}).code == 0 ? 0 : 1;
}
