// The file store daemon through its protocol: sessions, transfers, and what
// it does with frames that are cut, flipped or too long.
#include "flood.h"
#include "ldapclient.h"
#include "serverctl.h"
#include "sessionhash.h"
#include "storeclient.h"
#include "testserver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace qvserver_test {
namespace {

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Ok()) << server_.Error();
        port_ = std::atoi(server_.Setting("filestore_port").c_str());
        ASSERT_GT(port_, 0);
        context_ = server_.Secret("context_id_file");
        store_ = TestServer::WindowsPath(server_.Setting("store"));
    }

    // A connection with the run's session.
    std::unique_ptr<StoreClient> Session() {
        auto c = std::make_unique<StoreClient>(port_);
        EXPECT_TRUE(c->Connected());
        EXPECT_EQ(0, c->Request({"CONNECT", context_, "32", "vxfilexfer", "_VXAOSFile_"}).code);
        return c;
    }

    // What a test made goes again, so that the next pass of ctest --repeat
    // finds the server as its fixture made it (CTest starts the server
    // once for all passes).
    void TearDown() override {
        if (owned_.empty())
            return;
        auto c = Session();
        for (int a : owned_)
            EXPECT_EQ(0, c->Request({"WRITE", "delete", "appid=" + std::to_string(a) + "+customerid=1," +
                                                           server_.Setting("suffix"),
                                     ""})
                             .code)
                << "application " << a << " made by the test is left on the server";
    }

    // Application a made by the run's session, which holds its lock: only
    // that session writes its files. It goes at the test's end.
    void Own(int a) {
        owned_.push_back(a);
        ASSERT_EQ(60775, Session()->Request({"WRITE", "add", "appid=" + std::to_string(a) + "+customerid=1," +
                                                                 server_.Setting("suffix"),
                                             "volumeid~{value}~1~{attrib}~lockingpc~{value}~127.0.0.1~{attrib}~"
                                             "lockinguser~{value}~designer~{attrib}~appname~{value}~Files"})
                             .code);
    }

    // The daemon still answers a new connection.
    void ExpectStillUp() {
        StoreClient c(port_);
        ASSERT_TRUE(c.Connected());
        EXPECT_EQ(0, c.Request({"CONNECT", "", ""}).code);
    }

    std::string StoreFile(const std::string& relative) const {
        std::ifstream in(store_ + relative, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Files of the folder whose names hold text.
    int FilesHolding(const std::string& folder, const std::string& text) const {
        WIN32_FIND_DATAA d;
        HANDLE h = FindFirstFileA((store_ + folder + "\\*").c_str(), &d);
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        int n = 0;
        do {
            if (std::string(d.cFileName).find(text) != std::string::npos)
                ++n;
        } while (FindNextFileA(h, &d));
        FindClose(h);
        return n;
    }

    // Waits, without a time limit of its own, until the request log holds a line.
    void WaitForLogLine(const std::string& text) {
        const std::string log = TestServer::WindowsPath(server_.Setting("store")) + "\\..\\filestore.log";
        for (;;) {
            std::ifstream in(log);
            std::string line;
            while (std::getline(in, line))
                if (line.find(text) != std::string::npos)
                    return;
            Sleep(20);
        }
    }

    // How many lines of the request log hold text.
    int LogLines(const std::string& text) const {
        std::ifstream in(TestServer::WindowsPath(server_.Setting("dir")) + "\\filestore.log");
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            n += line.find(text) != std::string::npos;
        return n;
    }

    // Waits up to ms for more than lines lines of the log to hold text.
    bool LogLinesComeAbove(const std::string& text, int lines, int ms) const {
        for (int waited = 0; waited < ms; waited += 50) {
            if (LogLines(text) > lines)
                return true;
            Sleep(50);
        }
        return LogLines(text) > lines;
    }

    TestServer server_;
    int port_ = 0;
    std::string context_;
    std::string store_;
    std::vector<int> owned_;
};

TEST_F(FileStoreTest, TheRunsSessionConnectsAndAnEmptyContextGetsTheSuffixOnly) {
    auto c = Session();
    Reply r = c->Request({"GETSUFFIX"});
    EXPECT_EQ(0, r.code);
    EXPECT_EQ(std::vector<std::string>{server_.Setting("suffix")}, r.values);

    StoreClient anonymous(port_);
    EXPECT_EQ(0, anonymous.Request({"CONNECT", "", ""}).code);
    r = anonymous.Request({"GETSUFFIX"});
    EXPECT_EQ(0, r.code);
    EXPECT_EQ(std::vector<std::string>{server_.Setting("suffix")}, r.values);
    r = anonymous.Request({"RECEIVE", "\\apps\\x"});
    EXPECT_NE(0, r.code);
    EXPECT_EQ("NotConnected", r.name);
}

TEST_F(FileStoreTest, UnknownContextIdsAndFilterMetacharactersAreRefused) {
    const char* const ids[] = {"0123456789abcdef0123456789abcdef", "*", "x)(contextid=*", "a\\2a", "a b"};
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        StoreClient c(port_);
        const Reply r = c.Request({"CONNECT", id, "32"});
        EXPECT_NE(0, r.code);
        EXPECT_EQ("UnknownContext", r.name);
        EXPECT_EQ("NotConnected", c.Request({"RECEIVE", "\\apps\\x"}).name);
    }
}

// Sessions are kept as hashes of their ids: nothing the reader can read, in
// a value or in a name, is the id or opens a session, and a substring of
// the hash finds nothing.
TEST_F(FileStoreTest, NoDirectoryReadAsTheReaderYieldsAContextIdThatConnects) {
    LdapClient reader(server_.Setting("ldap_host"), server_.LdapPort());
    ASSERT_EQ(LDAP_SUCCESS, reader.Bind(server_.Setting("reader_dn"), server_.Secret("reader_password_file")));
    const std::string suffix = server_.Setting("suffix");
    const SearchResult all = reader.Search(suffix, "(objectclass=*)", {"*", "+"});
    ASSERT_EQ(static_cast<ULONG>(LDAP_SUCCESS), all.code);
    for (const Entry& e : all.entries)
        for (const auto& a : e)
            for (const std::string& v : a.second)
                EXPECT_EQ(std::string::npos, v.find(context_)) << a.first;

    const SearchResult sessions = reader.Search(suffix, "(objectclass=VXSESSION)", {"*", "+"});
    ASSERT_EQ(static_cast<ULONG>(LDAP_SUCCESS), sessions.code);
    ASSERT_FALSE(sessions.entries.empty());
    std::vector<std::string> read;
    for (const Entry& e : sessions.entries)
        for (const auto& a : e)
            for (const std::string& v : a.second) {
                read.push_back(v);
                // Each part of the name, and each part's value.
                std::size_t at = 0;
                while (at <= v.size()) {
                    const std::size_t end = std::min(v.find(',', at), v.size());
                    const std::string part = v.substr(at, end - at);
                    read.push_back(part);
                    if (part.find('=') != std::string::npos)
                        read.push_back(part.substr(part.find('=') + 1));
                    at = end + 1;
                }
            }
    for (const std::string& v : read) {
        if (v.empty())
            continue;  // the suffix-only connection
        SCOPED_TRACE(v);
        StoreClient c(port_);
        EXPECT_EQ("UnknownContext", c.Request({"CONNECT", v, "32"}).name);
    }
    const std::string hash = filestore::ContextIdHash(context_);
    ASSERT_EQ(64u, hash.size());
    EXPECT_TRUE(reader.Search(suffix, "(contextidhash=" + hash.substr(0, 8) + "*)", {"1.1"}).entries.empty());
    EXPECT_EQ(1u, reader.Search(suffix, "(contextidhash=" + hash + ")", {"1.1"}).entries.size());
}

TEST_F(FileStoreTest, FilesOfNoneOneAndFiveMillionBytesGoAndComeBack) {
    std::string big(5 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 3);
    const std::string contents[] = {std::string(), std::string("\0", 1), big};
    Own(1500);
    auto c = Session();
    for (const std::string& bytes : contents) {
        SCOPED_TRACE(bytes.size());
        const std::string path = "\\apps\\c1\\a1500\\v50100\\size" + std::to_string(bytes.size()) + ".run";
        EXPECT_EQ(0, c->Send(path, bytes).code);
        std::string back = "not read";
        const Reply r = c->Receive(path, &back);
        EXPECT_TRUE(r.received);
        EXPECT_EQ(0, r.code);
        EXPECT_TRUE(back == bytes);
    }
    EXPECT_EQ(0, FilesHolding("\\apps\\c1\\a1500\\v50100", ".part"));
}

TEST_F(FileStoreTest, ASendDroppedPartWayKeepsTheOldFileAndLeavesNoTemporaryFile) {
    Own(1600);
    const std::string path = "\\apps\\c1\\a1600\\v50100\\app.ed";
    ASSERT_EQ(0, Session()->Send(path, "the old design").code);
    {
        auto c = Session();
        ASSERT_EQ(0, c->Request({"SEND", path, std::to_string(3 * filestore::kChunk)}).code);
        ASSERT_TRUE(c->SendRaw(filestore::EncodeFrame({std::string(filestore::kChunk, 'n')})));
        ASSERT_TRUE(c->SendRaw(filestore::EncodeFrame({std::string(filestore::kChunk, 'n')}).substr(0, 1000)));
    }
    WaitForLogLine("SEND: cut; the old file is kept");
    EXPECT_EQ("the old design", StoreFile("\\apps\\c1\\a1600\\v50100\\app.ed"));
    EXPECT_EQ(0, FilesHolding("\\apps\\c1\\a1600\\v50100", ".part"));
    ExpectStillUp();
}

TEST_F(FileStoreTest, AReceiveDroppedPartWayLeavesTheDaemonUp) {
    Own(1700);
    const std::string path = "\\apps\\c1\\a1700\\v50100\\app.rll";
    ASSERT_EQ(0, Session()->Send(path, std::string(4 * filestore::kChunk, 'r')).code);
    {
        auto c = Session();
        const Reply r = c->Request({"RECEIVE", path});
        ASSERT_EQ(0, r.code);
        filestore::Fields f;
        ASSERT_TRUE(c->ReadFrame(&f));
    }
    ExpectStillUp();
    std::string back;
    EXPECT_EQ(0, Session()->Receive(path, &back).code);
    EXPECT_EQ(4 * filestore::kChunk, back.size());
}

TEST_F(FileStoreTest, RefusedServerPathsAreNamedAndTheConnectionGoesOn) {
    auto c = Session();
    const Reply r = c->Request({"RECEIVE", "\\apps\\..\\..\\server.conf"});
    EXPECT_NE(0, r.code);
    EXPECT_EQ("PathDotPart", r.name);
    EXPECT_EQ("PathColon", c->Send("z:\\tmp\\x", "x").name);
    EXPECT_EQ("NotFound", c->Request({"RECEIVE", "\\apps\\none.ed"}).name);
}

TEST_F(FileStoreTest, FramesCutAtEveryLengthGiveACleanErrorAndTheDaemonStaysUp) {
    const std::string frame = filestore::EncodeFrame({"RECEIVE", "\\apps\\c1\\a1200\\v50101\\app.ed"});
    for (std::size_t n = 1; n < frame.size(); ++n) {
        SCOPED_TRACE(n);
        auto c = Session();
        ASSERT_TRUE(c->SendRaw(frame.substr(0, n)));
        c->EndSending();
        const Reply r = c->ReadReply();
        EXPECT_TRUE(r.received);
        EXPECT_EQ("BadFrame", r.name);
        EXPECT_TRUE(c->ClosedByPeer());
    }
    ExpectStillUp();
}

// Each connection has a thread of its own, which ends with it: many short
// connections side by side end many threads while others start (a thread
// that freed its state wrongly at its end crashed the daemon within a few
// thousand).
TEST_F(FileStoreTest, ManyShortConnectionsSideBySideLeaveTheDaemonUp) {
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t)
        clients.emplace_back([this, &answered] {
            for (int i = 0; i < 250; ++i) {
                StoreClient c(port_);
                if (c.Request({"CONNECT", "", ""}).code == 0 && c.Request({"GETSUFFIX"}).code == 0)
                    ++answered;
            }
        });
    for (std::thread& t : clients)
        t.join();
    EXPECT_EQ(2000, answered.load());
    ExpectStillUp();
}

TEST_F(FileStoreTest, FramesWithAFlippedByteGiveACleanErrorAndTheDaemonStaysUp) {
    // Asked before CONNECT, every reading of this frame is refused.
    const std::string frame = filestore::EncodeFrame({"RECEIVE", "\\apps\\c1\\a1200\\v50101\\app.ed"});
    for (std::size_t i = 0; i < frame.size(); ++i) {
        SCOPED_TRACE(i);
        std::string bad = frame;
        bad[i] = static_cast<char>(bad[i] ^ 0xff);
        StoreClient c(port_);
        ASSERT_TRUE(c.SendRaw(bad));
        c.EndSending();
        const Reply r = c.ReadReply();
        EXPECT_TRUE(r.received);
        EXPECT_NE(0, r.code);
        EXPECT_FALSE(r.name.empty());
    }
    ExpectStillUp();
}

TEST_F(FileStoreTest, AFrameOverTheSizeCapIsRefusedBeforeItIsRead) {
    StoreClient c(port_);
    const std::uint32_t n = filestore::kFrameCap + 1;
    const char head[4] = {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff),
                          static_cast<char>((n >> 16) & 0xff), static_cast<char>(n >> 24)};
    ASSERT_TRUE(c.SendRaw(std::string(head, 4)));
    const Reply r = c.ReadReply();
    EXPECT_EQ("BadFrame", r.name);
    EXPECT_TRUE(c.ClosedByPeer());
    ExpectStillUp();
}

TEST_F(FileStoreTest, AnIdleConnectionIsEndedWithItsReason) {
    auto c = Session();
    const Reply r = c->ReadReply();
    EXPECT_EQ("IdleTimeout", r.name);
    EXPECT_TRUE(c->ClosedByPeer());
}

// The daemon of these tests serves 12 sessions at once and holds 16
// connections that have not logged in, each for 3 s a request; it gives a
// frame 1.5 s from its first byte, and takes sends of at most 6 MiB into an
// application of at most 8 MiB.
constexpr int kConnectionCap = 12;
constexpr int kNewcomerRoom = 16;

// Past the cap a session is told it is busy and its connection closed; the
// sessions served go on being answered, and a place given up is taken again.
TEST_F(FileStoreTest, SessionsPastTheCapAreRefusedWhileTheServedOnesAreAnswered) {
    std::vector<std::unique_ptr<StoreClient>> held;
    // Sessions of earlier tests may still be ending: a bounded number of tries.
    for (int i = 0; i < 20 * kConnectionCap && static_cast<int>(held.size()) < kConnectionCap; ++i) {
        auto c = std::make_unique<StoreClient>(port_);
        const Reply r = c->Request({"CONNECT", context_, "32"});
        if (r.code == 0) {
            held.push_back(std::move(c));
        } else {
            EXPECT_EQ("Busy", r.name);
            Sleep(20);
        }
    }
    ASSERT_EQ(static_cast<std::size_t>(kConnectionCap), held.size());
    for (int i = 0; i < 2 * kConnectionCap; ++i) {
        SCOPED_TRACE(i);
        StoreClient extra(port_);
        EXPECT_EQ(0, extra.Request({"CONNECT", "", ""}).code) << "a connection that has not logged in is served";
        const Reply r = extra.Request({"CONNECT", context_, "32"});
        EXPECT_EQ("Busy", r.name);
        EXPECT_TRUE(extra.ClosedByPeer());
        EXPECT_EQ(0, held[i % kConnectionCap]->Request({"GETSUFFIX"}).code) << "a served session is answered";
    }
    held.pop_back();
    bool again = false;
    for (int i = 0; i < 200 && !again; ++i) {
        StoreClient c(port_);
        again = c.Request({"CONNECT", context_, "32"}).code == 0;
        if (!again)
            Sleep(20);
    }
    EXPECT_TRUE(again) << "a place given up is served again";
}

// Connections opened by a local process and left idle keep no other client
// out: with 300 of them held, another client logs in with its password and
// saves a file, each on a connection of its own, as the designer does;
// whether the idle ones sent nothing or a frame's head and no more. Each is
// told why it ends: those still within their room when their deadline has
// passed, the others, oldest first, to make room.
TEST_F(FileStoreTest, ThreeHundredIdleConnectionsKeepNoLoginOrSaveOut) {
    const struct {
        const char* what;
        std::string sent;
        int application;
    } rows[] = {{"nothing", ReconnectingFlood::Nothing(), 1802}, {"a frame's head", ReconnectingFlood::FrameHead(), 1803}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Own(row.application);
        std::vector<std::unique_ptr<StoreClient>> idle;
        for (int i = 0; i < 300; ++i) {
            idle.push_back(std::make_unique<StoreClient>(port_));
            ASSERT_TRUE(idle.back()->Connected()) << i;
            ASSERT_TRUE(idle.back()->SendRaw(row.sent));
        }
        StoreClient login(port_);
        const Reply made = login.Request({"LOGIN", "7101", "2", server_.Secret("password_admin_file")});
        EXPECT_EQ(0, made.code) << made.name;
        ASSERT_EQ(1u, made.values.size());
        EXPECT_EQ(0, login.Request({"LOGOUT"}).code);
        const std::string file = "\\apps\\c1\\a" + std::to_string(row.application) + "\\v50100\\app.ed";
        EXPECT_EQ(0, Session()->Send(file, "saved beside idle connections").code);
        EXPECT_EQ("saved beside idle connections", StoreFile(file));

        int busy = 0, timedOut = 0;
        for (auto& c : idle) {
            const Reply r = c->ReadReply();
            EXPECT_TRUE(r.name == "Busy" || r.name == "ConnectTimeout") << r.name;
            busy += r.name == "Busy";
            timedOut += r.name == "ConnectTimeout";
            EXPECT_TRUE(c->ClosedByPeer());
        }
        EXPECT_LE(timedOut, 2 * kNewcomerRoom);
        EXPECT_GE(busy, 300 - 2 * kNewcomerRoom);
    }
    ExpectStillUp();
}

// Local clients that connect again as soon as they are closed keep no other
// client out either: beside 17 of them (one more than the room of
// connections that have not logged in) and beside 64, sending nothing, a
// byte or a frame's head (and beside 64 that each send a whole request that
// needs no login and then wait), a client that asks at once logs in and saves, each
// on a connection of its own, as the launcher and the designer do. The count
// goes on until the clients have been closed and come again twice over. An
// answer that has not come in 20 s counts as none: the daemon hangs.
class ReconnectingFloodTest : public FileStoreTest {};

TEST_F(ReconnectingFloodTest, ClientsThatReconnectAtOnceKeepNoLoginOrSaveOut) {
    const struct {
        int clients;
        const char* what;
        std::string sent;
    } rows[] = {{kNewcomerRoom + 1, "nothing", ReconnectingFlood::Nothing()},
                {kNewcomerRoom + 1, "one byte", ReconnectingFlood::OneByte()},
                {kNewcomerRoom + 1, "a frame's head", ReconnectingFlood::FrameHead()},
                {64, "nothing", ReconnectingFlood::Nothing()},
                {64, "one byte", ReconnectingFlood::OneByte()},
                {64, "a frame's head", ReconnectingFlood::FrameHead()},
                {64, "a whole request", ReconnectingFlood::WholeRequest()}};
    constexpr int kRounds = 20, kNoAnswer = 20000;
    Own(1804);
    const std::string file = "\\apps\\c1\\a1804\\v50100\\app.ed";
    const std::string password = server_.Secret("password_admin_file");
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.clients) + " clients sending " + row.what);
        ReconnectingFlood flood(port_, row.clients, row.sent);
        for (int i = 0; i < 1000 && flood.Connections() < row.clients; ++i)
            Sleep(10);
        ASSERT_GE(flood.Connections(), row.clients) << "the clients connect";
        int rounds = 0, logins = 0, saves = 0, unanswered = 0;
        std::string failures;
        while ((rounds < kRounds || flood.Connections() < 3 * row.clients) && rounds < 20 * kRounds &&
               unanswered < 3) {
            ++rounds;
            std::string why;
            Outcome o = LogInAndOut(port_, "7101", "2", password, kNoAnswer, &why);
            logins += o == Outcome::Done;
            unanswered += o == Outcome::NoAnswer;
            if (o != Outcome::Done)
                failures += "\n  login " + std::to_string(rounds) + ": " + why;
            o = SaveOnce(port_, context_, file, "saved beside reconnecting clients " + std::to_string(rounds), kNoAnswer,
                         &why);
            saves += o == Outcome::Done;
            unanswered += o == Outcome::NoAnswer;
            if (o != Outcome::Done)
                failures += "\n  save " + std::to_string(rounds) + ": " + why;
        }
        std::printf("%d clients sending %s: %d of %d logins, %d of %d saves; the clients connected %d times\n",
                    row.clients, row.what, logins, rounds, saves, rounds, flood.Connections());
        // One of each may fall to a machine that stalls the client between
        // its connect and its request for longer than the daemon's grace.
        EXPECT_GE(logins, rounds - 1) << logins << " of " << rounds << " logins" << failures;
        EXPECT_GE(saves, rounds - 1) << saves << " of " << rounds << " saves" << failures;
        EXPECT_GE(flood.Connections(), 3 * row.clients) << "the clients were closed and came again";
    }
    ExpectStillUp();
}

// One session's connections keep no other user out: beside 300 connections
// of one session that each send requests without end and never read a reply,
// or that each stay idle, and that connect again when they are ended, every
// login of another user and every save of another session is served (not
// refused as busy), each on a connection of its own as the launcher and the
// designer make them. The greedy session gives up a place to each of them.
TEST_F(FileStoreTest, OneSessionsConnectionsKeepNoOtherLoginOrSaveOut) {
    const std::string password = server_.Secret("password_admin_file");
    const struct {
        const char* what;
        bool pipelining;
        int application;
    } rows[] = {{"pipelining", true, 1807}, {"idle", false, 1808}};
    constexpr int kRounds = 6, kNoAnswer = 20000;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Own(row.application);
        const std::string file = "\\apps\\c1\\a" + std::to_string(row.application) + "\\v50100\\app.ed";
        // The greedy session: a login of its own.
        StoreClient greedyLogin(port_);
        const Reply greedyMade = greedyLogin.Request({"LOGIN", "7101", "2", password});
        ASSERT_EQ(0, greedyMade.code) << greedyMade.name;
        ASSERT_EQ(1u, greedyMade.values.size());
        const int refused = LogLines("sessions are served already");
        {
            GreedySession greedy(port_, greedyMade.values[0], 300, row.pipelining);
            ASSERT_TRUE(LogLinesComeAbove("sessions are served already", refused + 100, 60000))
                << "the greedy session's connections fill the room";
            int logins = 0, saves = 0;
            std::vector<ULONGLONG> took;
            std::string failures;
            for (int round = 1; round <= kRounds; ++round) {
                std::string why;
                ULONGLONG start = GetTickCount64();
                Outcome o = LogInAndOut(port_, "7101", "2", password, kNoAnswer, &why);
                took.push_back(GetTickCount64() - start);
                logins += o == Outcome::Done;
                if (o != Outcome::Done)
                    failures += "\n  login " + std::to_string(round) + ": " + why;
                start = GetTickCount64();
                o = SaveOnce(port_, context_, file, "saved beside a greedy session " + std::to_string(round), kNoAnswer,
                             &why);
                took.push_back(GetTickCount64() - start);
                saves += o == Outcome::Done;
                if (o != Outcome::Done)
                    failures += "\n  save " + std::to_string(round) + ": " + why;
            }
            std::sort(took.begin(), took.end());
            std::printf("beside 300 %s connections of one session: %d of %d logins, %d of %d saves; "
                        "median %llu ms, longest %llu ms; the greedy session connected %d times\n",
                        row.what, logins, kRounds, saves, kRounds, static_cast<unsigned long long>(took[took.size() / 2]),
                        static_cast<unsigned long long>(took.back()), greedy.Connections());
            EXPECT_EQ(kRounds, logins) << failures;
            EXPECT_EQ(kRounds, saves) << failures;
        }
        EXPECT_EQ("saved beside a greedy session " + std::to_string(kRounds), StoreFile(file));
        StoreClient end(port_);
        EXPECT_EQ(0, end.Request({"CONNECT", greedyMade.values[0], "32"}).code);
        EXPECT_EQ(0, end.Request({"LOGOUT"}).code);
    }
    ExpectStillUp();
}

// The daemon's own directory operations have a limit (5 s here): while the
// directory's process is stopped where it is, taking connections and
// answering nothing, a login and a save (whose connect looks its session up)
// each fail within it with a reason that says so, and once the directory
// goes on both succeed again.
TEST_F(FileStoreTest, ALoginAndASaveFailAtTheLimitWhileTheDirectoryDoesNotAnswer) {
    Own(1809);
    const std::string file = "\\apps\\c1\\a1809\\v50100\\app.ed";
    const std::string password = server_.Secret("password_admin_file");
    const auto serverctl = [this](const char* command) {
        std::string why;
        const bool done = RunServerctl(server_.Setting("serverctl"), server_.Setting("dir"), command, &why);
        EXPECT_TRUE(done) << why;
        return done;
    };
    // The directory goes on whatever the test meets.
    struct Resume {
        std::function<bool(const char*)> run;
        ~Resume() { run("resume-directory"); }
    };
    {
        ASSERT_TRUE(serverctl("pause-directory"));
        const Resume resume{serverctl};
        StoreClient login(port_);
        login.SetTimeout(60000);
        const Reply refused = login.Request({"LOGIN", "7101", "2", password});
        EXPECT_TRUE(refused.received) << "the login is answered";
        EXPECT_EQ("DirectoryTimeout", refused.name);
        EXPECT_NE(std::string::npos, refused.text.find("did not answer within 5 s")) << refused.text;
        StoreClient save(port_);
        save.SetTimeout(60000);
        const Reply busy = save.Request({"CONNECT", context_, "32", "vxfilexfer", "_VXAOSFile_"});
        EXPECT_TRUE(busy.received) << "the save's connect is answered";
        EXPECT_EQ("DirectoryTimeout", busy.name);
        EXPECT_NE(std::string::npos, busy.text.find("did not answer within 5 s")) << busy.text;
    }
    std::string why;
    EXPECT_EQ(Outcome::Done, LogInAndOut(port_, "7101", "2", password, 60000, &why)) << why;
    EXPECT_EQ(Outcome::Done, SaveOnce(port_, context_, file, "saved once the directory went on", 60000, &why)) << why;
    EXPECT_EQ("saved once the directory went on", StoreFile(file));
}

// The daemon of these tests lets a connection that has not logged in make
// 1000 requests, and holds at most 64 of them stuck on a reply at once.
constexpr int kNewcomerRequests = 1000;
constexpr int kStuckCap = 64;

// A connection that has not logged in, sends its requests at once and never
// reads a reply holds its thread only until the reply's limit (the 3 s of a
// request here): the reply is ended and the connection with it, and others
// are answered meanwhile.
TEST_F(FileStoreTest, AConnectionNotLoggedInThatNeverReadsItsRepliesIsEndedAtTheirLimit) {
    const int ended = LogLines("ReplyTimeout");
    ASSERT_FALSE(server_.Setting("certificate").empty()) << "the server has a certificate to serve";
    StoreClient greedy(port_, 4096);
    ASSERT_TRUE(greedy.Connected());
    greedy.SetTimeout(10000);
    ASSERT_TRUE(greedy.SendRaw(NeverReadingFlood::CertificateRequests(kNewcomerRequests - 1)));
    ExpectStillUp();
    EXPECT_TRUE(LogLinesComeAbove("ReplyTimeout", ended, 30000)) << "the reply that was not taken is ended";
    // The replies sent before it are all that comes.
    greedy.SetTimeout(20000);
    filestore::Fields f;
    int replies = 0;
    while (greedy.ReadFrame(&f))
        ++replies;
    EXPECT_LT(replies, kNewcomerRequests);
    EXPECT_TRUE(greedy.ClosedByPeer());
    ExpectStillUp();
}

// A connection that has not logged in makes only so many requests, each
// answered; the next is refused and the connection ended. However much it
// asks, its lines in the log are bounded: past a budget a second they are
// left out, and the next line says how many were.
TEST_F(FileStoreTest, RequestsWithoutALoginAreBoundedAndSoAreTheirLogLines) {
    const int logged = LogLines("] GETSUFFIX"), leftOut = LogLines("were left out");
    StoreClient greedy(port_);
    ASSERT_TRUE(greedy.Connected());
    greedy.SetTimeout(20000);
    ASSERT_TRUE(greedy.SendRaw(NeverReadingFlood::Requests(kNewcomerRequests)));
    int answered = 0;
    Reply r;
    for (r = greedy.ReadReply(); r.received && r.code == 0; r = greedy.ReadReply())
        ++answered;
    EXPECT_EQ(kNewcomerRequests, answered) << "the connect and all but the last request are answered";
    EXPECT_EQ("TooManyRequests", r.name);
    EXPECT_TRUE(greedy.ClosedByPeer());
    EXPECT_LT(LogLines("] GETSUFFIX") - logged, kNewcomerRequests / 2);
    // The next line of a connection not logged in, in a later second, says
    // how many were left out.
    Sleep(1100);
    ExpectStillUp();
    EXPECT_TRUE(LogLinesComeAbove("were left out", leftOut, 10000));
}

// However many connections that have not logged in send requests and never
// read a reply, the daemon's threads stay bounded: past the cap the one stuck
// longest on its reply leaves at once. A client that asks at once logs in and
// saves meanwhile.
TEST_F(FileStoreTest, ThreeHundredConnectionsThatNeverReadHoldBoundedThreads) {
    ASSERT_FALSE(server_.Setting("certificate").empty()) << "the server has a certificate to serve";
    const DaemonFigures daemon(TestServer::WindowsPath(server_.Setting("dir")));
    ASSERT_TRUE(daemon.Found()) << "the daemon is found among the host's processes";
    const int before = daemon.Threads();
    const long memoryBefore = daemon.ResidentKiB();
    ASSERT_GT(before, 0) << "the daemon's threads can be read";
    Own(1805);
    int most = before;
    long mostMemory = memoryBefore;
    {
        NeverReadingFlood flood(port_, 300, NeverReadingFlood::CertificateRequests(200));
        ASSERT_EQ(300, flood.Connections());
        std::string why;
        EXPECT_EQ(Outcome::Done, LogInAndOut(port_, "7101", "2", server_.Secret("password_admin_file"), 20000, &why))
            << why;
        most = std::max(most, daemon.Threads());
        EXPECT_EQ(Outcome::Done,
                  SaveOnce(port_, context_, "\\apps\\c1\\a1805\\v50100\\app.ed", "saved beside readers of nothing", 20000, &why))
            << why;
        // Until every stuck reply has met its limit.
        for (int i = 0; i < 40; ++i) {
            most = std::max(most, daemon.Threads());
            mostMemory = std::max(mostMemory, daemon.ResidentKiB());
            Sleep(100);
        }
    }
    std::printf("the daemon's threads: %d before, at most %d beside 300 connections that never read; "
                "memory %ld KiB before, at most %ld KiB\n",
                before, most, memoryBefore, mostMemory);
    // The sessions, the stuck ones, a few being answered, the spare threads
    // and Wine's own.
    EXPECT_LE(most, kConnectionCap + kStuckCap + 32);
    ExpectStillUp();
}

// A frame that comes a byte at a time is ended at its deadline with its
// reason; another client is answered all the while.
TEST_F(FileStoreTest, AFrameSentAByteAtATimeIsEndedAtItsDeadlineWhileOthersAreAnswered) {
    auto slow = Session();
    auto other = Session();
    const std::string frame = filestore::EncodeFrame({"RECEIVE", "\\tests\\" + std::string(80, 's')});
    std::size_t sent = 0;
    int answered = 0;
    while (sent < frame.size() && !slow->HasData()) {
        ASSERT_TRUE(slow->SendRaw(frame.substr(sent++, 1)));
        if (other->Request({"GETSUFFIX"}).code == 0)
            ++answered;
        Sleep(50);
    }
    ASSERT_LT(sent, frame.size()) << "the whole frame went in before its deadline";
    const Reply r = slow->ReadReply();
    EXPECT_EQ("FrameTimeout", r.name);
    EXPECT_TRUE(slow->ClosedByPeer());
    EXPECT_EQ(static_cast<int>(sent), answered);
    ExpectStillUp();
}

// A session's client that reads slowly, as one on a dial-up link does, gets
// a large file whole, however long each of its frames takes to be taken
// (here 4 s, at 16 KiB a second, of a limit of 1.5 s); one that stops
// reading for good is ended once it has taken nothing for the limit, and
// others are answered meanwhile. The daemon of these tests holds 64 KiB of a
// session's replies, so that a few frames are more than it and the client
// hold.
TEST_F(FileStoreTest, ASlowReaderGetsALargeFileWholeAndOneThatStopsIsEnded) {
    Own(1806);
    const std::string path = "\\apps\\c1\\a1806\\v50100\\slow.run";
    std::string bytes(4 * filestore::kChunk, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 5);
    ASSERT_EQ(0, Session()->Send(path, bytes).code);
    const std::size_t frames = bytes.size() + (bytes.size() / filestore::kChunk) * 8;
    {
        StoreClient slow(port_, 8192);
        ASSERT_EQ(0, slow.Request({"CONNECT", context_, "32"}).code);
        const Reply r = slow.Request({"RECEIVE", path});
        ASSERT_EQ(0, r.code);
        const std::string got = slow.ReadPaced(frames, 4096, 250);
        ASSERT_EQ(frames, got.size()) << "the reply was ended part-way";
        std::string back;
        for (std::size_t at = 0; at < got.size();) {
            std::string body = got.substr(at + 4, std::min<std::size_t>(filestore::kChunk + 4, got.size() - at - 4));
            filestore::Fields f;
            std::string why;
            ASSERT_TRUE(filestore::DecodeFields(body, &f, &why)) << why;
            back += f[0];
            at += 4 + body.size();
        }
        EXPECT_TRUE(back == bytes);
    }
    const int ended = LogLines("ReplyTimeout");
    StoreClient stopped(port_, 8192);
    ASSERT_EQ(0, stopped.Request({"CONNECT", context_, "32"}).code);
    ASSERT_EQ(0, stopped.Request({"RECEIVE", path}).code);
    EXPECT_EQ(4096u, stopped.ReadPaced(4096, 4096, 0).size());
    EXPECT_TRUE(LogLinesComeAbove("ReplyTimeout", ended, 60000)) << "the reply that is no longer taken is ended";
    EXPECT_EQ(0, Session()->Request({"GETSUFFIX"}).code);
    stopped.SetTimeout(20000);
    EXPECT_LT(stopped.ReadPaced(frames, 65536, 0).size(), frames - 4096) << "the rest did not come";
    EXPECT_TRUE(stopped.ClosedByPeer());
}

// Version n of a file of chunks whole chunks: every byte tells the version,
// so that a file of two versions shows.
std::string Version(int n, std::size_t chunks) {
    std::string bytes(chunks * filestore::kChunk, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(n * 31 + ((i * 7919) >> 7));
    return bytes;
}

// The bytes of a RECEIVE of size bytes (whole chunks) after its answer,
// taken a KiB at a time, with a pause after each while slow() holds: a
// reader on a slow link. Shorter when the reply is cut.
std::string ReceivedBytes(StoreClient& c, std::size_t size, const std::function<bool()>& slow) {
    const std::size_t frame = filestore::kChunk + 8, total = size / filestore::kChunk * frame;
    std::string raw;
    while (raw.size() < total) {
        const std::string part = c.ReadPaced(std::min<std::size_t>(1024, total - raw.size()), 1024, 0);
        if (part.empty())
            break;
        raw += part;
        if (slow())
            Sleep(10);
    }
    std::string bytes;
    for (std::size_t at = 0; at + frame <= raw.size(); at += frame) {
        filestore::Fields f;
        std::string why;
        if (!filestore::DecodeFields(raw.substr(at + 4, frame - 4), &f, &why) || f.size() != 1)
            break;
        bytes += f[0];
    }
    return bytes;
}

// Connections of one session that each read a file again and again, slowly,
// and note each version they received whole; a connection told Busy comes
// again a second later.
class SlowReaders {
public:
    SlowReaders(int port, const std::string& context, const std::string& path, const std::vector<std::string>& versions,
                int connections)
        : versions_(versions) {
        for (int i = 0; i < connections; ++i)
            threads_.emplace_back([this, port, context, path] { Run(port, context, path); });
    }
    ~SlowReaders() {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
    }
    int Reading() const { return reading_.load(); }
    int Whole() const { return whole_.load(); }
    // Reads that came whole and are no version sent.
    int Mixed() const { return mixed_.load(); }

private:
    void Run(int port, const std::string& context, const std::string& path) {
        while (!stop_) {
            {
                StoreClient c(port, 8192);
                c.SetTimeout(20000);
                const Reply r = c.Connected() ? c.Request({"CONNECT", context, "32"}) : Reply();
                const Reply head = r.code == 0 ? c.Request({"RECEIVE", path}) : r;
                if (head.code == 0 && head.values.size() == 1) {
                    const std::size_t size = static_cast<std::size_t>(std::stoull(head.values[0]));
                    ++reading_;
                    const std::string got = ReceivedBytes(c, size, [] { return true; });
                    --reading_;
                    if (got.size() == size) {
                        ++whole_;
                        mixed_ += std::find(versions_.begin(), versions_.end(), got) == versions_.end();
                    }
                    continue;
                }
            }
            for (int i = 0; i < 10 && !stop_; ++i)
                Sleep(100);
        }
    }

    const std::vector<std::string> versions_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reading_{0}, whole_{0}, mixed_{0};
    std::vector<std::thread> threads_;
};

// No save fails because someone reads the file: a save of a file that a slow
// reader receives, that 300 connections of another session read again and
// again, or whose stamp 300 such connections ask without end, is done at
// once, and each reader receives whole the version it began with.
TEST_F(FileStoreTest, ASaveOfAFileBeingReadIsDoneAndEachReaderGetsTheVersionItBeganWith) {
    Own(1811);
    const std::string path = "\\apps\\c1\\a1811\\v50100\\app.ed";
    {
        SCOPED_TRACE("one slow reader");
        const std::string before = Version(0, 16), after = Version(1, 16);
        ASSERT_EQ(0, Session()->Send(path, before).code);
        StoreClient slow(port_, 8192);
        ASSERT_EQ(0, slow.Request({"CONNECT", context_, "32"}).code);
        const Reply head = slow.Request({"RECEIVE", path});
        ASSERT_EQ(0, head.code);
        std::atomic<bool> saved{false};
        std::string got;
        std::thread reader([&] { got = ReceivedBytes(slow, before.size(), [&] { return !saved.load(); }); });
        const Reply save = Session()->Send(path, after);
        saved = true;
        reader.join();
        EXPECT_EQ(0, save.code) << save.name << ": " << save.text;
        EXPECT_EQ(before.size(), got.size()) << "the reply was cut";
        EXPECT_TRUE(got == before) << "the reader did not get the version it began with";
        std::string now;
        EXPECT_EQ(0, Session()->Receive(path, &now).code);
        EXPECT_TRUE(now == after) << "the save is not what is read next";
    }
    // The other session: a login of its own.
    StoreClient login(port_);
    const Reply other = login.Request({"LOGIN", "7101", "2", server_.Secret("password_admin_file")});
    ASSERT_EQ(0, other.code) << other.name;
    ASSERT_EQ(1u, other.values.size());
    constexpr int kSaves = 4;
    std::vector<std::string> versions;
    for (int v = 0; v <= kSaves; ++v)
        versions.push_back(Version(10 + v, 4));
    ASSERT_EQ(0, Session()->Send(path, versions[0]).code);
    std::string why;
    {
        SCOPED_TRACE("300 slow readers");
        SlowReaders readers(port_, other.values[0], path, versions, 300);
        for (int v = 1; v <= kSaves; ++v) {
            while (readers.Reading() == 0)
                Sleep(10);
            EXPECT_EQ(Outcome::Done, SaveOnce(port_, context_, path, versions[v], 20000, &why)) << "save " << v << ": "
                                                                                                << why;
        }
        while (readers.Whole() < kSaves)
            Sleep(10);
        EXPECT_EQ(0, readers.Mixed()) << "of " << readers.Whole() << " reads";
    }
    {
        SCOPED_TRACE("300 connections that ask the stamp");
        GreedySession stamps(port_, other.values[0], 300, true, path);
        while (stamps.Connections() < 300)
            Sleep(10);
        for (int v = 1; v <= kSaves; ++v) {
            EXPECT_EQ(Outcome::Done, SaveOnce(port_, context_, path, versions[v], 20000, &why)) << "save " << v << ": "
                                                                                                << why;
        }
    }
    EXPECT_TRUE(StoreFile(path) == versions[kSaves]);
    StoreClient end(port_);
    EXPECT_EQ(0, end.Request({"CONNECT", other.values[0], "32"}).code);
    EXPECT_EQ(0, end.Request({"LOGOUT"}).code);
}

// A send declares its size first: one over the cap, or one that would take
// the application's files past its quota, is refused before any byte, and
// the connection goes on. A file replaced counts once.
TEST_F(FileStoreTest, ASendOverTheCapOrTheApplicationsQuotaIsRefusedBeforeItsBytes) {
    Own(1800);
    auto c = Session();
    for (const char* path : {"\\apps\\c1\\a1800\\v50100\\big.run", "\\tests\\big.bin"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ("TooLarge", c->Request({"SEND", path, std::to_string(6 * 1024 * 1024 + 1)}).name);
        EXPECT_EQ("TooLarge", c->Request({"SEND", path, "999999999999"}).name);
        EXPECT_EQ(0, c->Request({"GETSUFFIX"}).code);
    }
    const std::string five(5 * 1024 * 1024, 'q');
    ASSERT_EQ(0, c->Send("\\apps\\c1\\a1800\\v50100\\one.run", five).code);
    EXPECT_EQ("QuotaExceeded", c->Request({"SEND", "\\apps\\c1\\a1800\\v50100\\two.run", std::to_string(five.size())}).name);
    EXPECT_EQ("QuotaExceeded", c->SendRecord("\\mmfs\\c1\\a1800\\v50100", 3, 1, std::string(4 * 1024 * 1024, 'v')).name);
    EXPECT_EQ(0, c->Send("\\apps\\c1\\a1800\\v50100\\one.run", five).code);
    EXPECT_EQ(0, c->Request({"GETSUFFIX"}).code);
}

// Two sends to one application that each fit its quota alone but not
// together: both pass the check before their bytes, and the one whose bytes
// arrive last is refused when it would be put in place. The first goes at
// half the second's pace (its temporary file, which counts, stays under
// half the file while the second's is put in place), chunk by chunk beside
// it, each chunk taken by the daemon (its temporary file has grown by it)
// before the next: neither connection waits for more than two chunks of the
// other. A connection idle for its limit is ended by the daemon, rightly,
// and on a busy machine the whole 5 MiB of the other took longer than that.
TEST_F(FileStoreTest, OfTwoSendsThatFitTheQuotaOnlyAloneTheOneThatEndsLastIsRefused) {
    Own(1801);
    const std::string folder = "\\apps\\c1\\a1801\\v50100";
    const std::string five(5 * 1024 * 1024, 'q');
    auto first = Session(), second = Session();
    ASSERT_EQ(0, first->Request({"SEND", folder + "\\one.run", std::to_string(five.size())}).code);
    const Reply ready = second->Request({"SEND", folder + "\\two.run", std::to_string(five.size())});
    ASSERT_EQ(0, ready.code) << ready.name << ": " << ready.text;
    const auto chunk = [&](std::size_t at) { return filestore::EncodeFrame({five.substr(at, filestore::kChunk)}); };
    // How much of a file the daemon has taken: its temporary file's size.
    const auto taken = [&](const char* name) -> unsigned long long {
        WIN32_FIND_DATAA d;
        HANDLE h = FindFirstFileA((store_ + folder + "\\" + name + ".part*").c_str(), &d);
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        FindClose(h);
        return (static_cast<unsigned long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    };
    const std::size_t lastChunk = (five.size() - 1) / filestore::kChunk * filestore::kChunk;
    std::size_t firstAt = 0;
    for (std::size_t at = 0; at < lastChunk; at += filestore::kChunk) {
        ASSERT_TRUE(second->SendRaw(chunk(at)));
        if ((at / filestore::kChunk) % 2 == 1) {
            ASSERT_TRUE(first->SendRaw(chunk(firstAt)));
            firstAt += filestore::kChunk;
        }
        // Bounded by the daemon's taking the chunks; the limit only ends a
        // hang.
        const ULONGLONG start = GetTickCount64();
        while (taken("two.run") < at + filestore::kChunk || taken("one.run") < firstAt) {
            ASSERT_LT(GetTickCount64() - start, 120000ull) << "the daemon took no chunk at " << at;
            Sleep(2);
        }
    }
    // The second's last chunk puts its file in place; then the first ends.
    ASSERT_TRUE(second->SendRaw(chunk(lastChunk)));
    const Reply placed = second->ReadReply();
    EXPECT_EQ(0, placed.code) << placed.name << ": " << placed.text;
    for (; firstAt < five.size(); firstAt += filestore::kChunk)
        ASSERT_TRUE(first->SendRaw(chunk(firstAt)));
    const Reply last = first->ReadReply();
    EXPECT_EQ(1, last.code);
    EXPECT_EQ("QuotaExceeded", last.name);
    EXPECT_EQ(five, StoreFile(folder + "\\two.run"));
    EXPECT_EQ(0, FilesHolding(folder, "one.run")) << "neither the file nor its temporary file stays";
    EXPECT_EQ(0, first->Request({"GETSUFFIX"}).code) << "the connection goes on";
}

TEST_F(FileStoreTest, NoLogOrSettingsFileHoldsASecret) {
    // Sessions and refusals have been logged by now.
    auto c = Session();
    StoreClient refused(port_);
    refused.Request({"CONNECT", "x)(contextid=*", "32"});
    const std::string secrets[] = {context_, server_.Secret("reader_password_file"),
                                   server_.Secret("writer_password_file")};
    const std::string dir = server_.Setting("dir");
    for (const char* file : {"/filestore.log", "/filestore.out", "/slapd.log", "/server.conf", "/slapd.conf"}) {
        SCOPED_TRACE(file);
        std::ifstream in(TestServer::WindowsPath(dir + file), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        for (const std::string& secret : secrets) {
            ASSERT_GE(secret.size(), 16u);
            EXPECT_EQ(std::string::npos, text.str().find(secret));
        }
    }
}

}  // namespace
}  // namespace qvserver_test
