// Loopback figures of the file store: 10 MB sent and received,
// lock-commit-unlock cycles per second, and a login and a save beside 300
// idle connections. Runs against the server CTest starts for it, only when
// QV_BENCH=1 (QV_BENCH=1 ctest -R server_bench -V).
#include "storeclient.h"
#include "testserver.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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
    if (c.Request({"UNLOCK", "1", "1000", "(&(objectclass=APPLICATION)(apppreviousvernum=" + std::to_string(version) + "))"})
            .code != 0)
        return 1;
    return c.Request({"CLEANUP"}).code == 0 ? 0 : 1;
}
