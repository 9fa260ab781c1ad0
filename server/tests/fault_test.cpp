// Faults armed through the daemon's test control, and a directory stopped
// between the writes of an operation: a repeat completes what was begun.
#include "ldapclient.h"
#include "serverctl.h"
#include "storeclient.h"
#include "testserver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace qvserver_test {
namespace {

using filestore::Fields;

// Breaks operations at chosen points and checks that the directory entries and the store's files
// still agree. A test arms a fault through its own client, sends the operation, often on a second
// connection because a held request blocks its sender, then releases it or restarts the daemon and
// repeats the request. The results are read over LDAP and from the disk, not from the daemon's
// replies alone. The tests share one application life: New makes it locked, Commit makes the
// working version current and opens the next, Unlock drops the working version, and delete
// followed by CLEANUP removes the rest.
const char kAddList[] =
    "volumeid~{value}~1~{attrib}~lockingpc~{value}~127.0.0.1~{attrib}~lockinguser~{value}~designer~{attrib}~appname~{value}~Faulty";
// In these lists ~{attrib}~ parts the attributes and ~{value}~ parts a name from its value, so
// this reads lockinguser=designer, lockingpc=127.0.0.1. The holder must be the one in kAddList and
// LockText, since the tests commit under a lock taken by either.
const char kCommitList[] = "lockinguser~{value}~designer~{attrib}~lockingpc~{value}~127.0.0.1";

std::string LockText() {
    return "(&(objectclass=APPLICATION)(volumeid=1)(lockingpc=127.0.0.1)(lockinguser=designer))";
}

// Names the working version by the one it follows. After New and one Commit, 50100 is current and
// 50101 is the working copy, so previous is 50100; for an application that was never committed it
// is 65535.
std::string UnlockText(int previous) {
    return "(&(objectclass=APPLICATION)(apppreviousvernum=" + std::to_string(previous) + "))";
}

// A path as the server names it: Folder(1700, 50100) gives \apps\c1\a1700\v50100. It begins with a
// backslash, so it can be appended to store_ as it is.
std::string Folder(int a, int v) {
    return "\\apps\\c1\\a" + std::to_string(a) + "\\v" + std::to_string(v);
}

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Ok()) << server_.Error();
        port_ = std::atoi(server_.Setting("filestore_port").c_str());
        suffix_ = server_.Setting("suffix");
        store_ = TestServer::WindowsPath(server_.Setting("store"));
        // The client needs the port read above, and the session must be connected before a test
        // sends its first request.
        client_ = std::make_unique<StoreClient>(port_);
        ASSERT_EQ(0, client_->Request({"CONNECT", server_.Secret("context_id_file"), "32"}).code);
    }

    std::string AppDn(int a) const { return "appid=" + std::to_string(a) + "+customerid=1," + suffix_; }
    // New, Commit and Lock answer 60775 when they succeed, while Unlock, sends, deletes and
    // clean-ups answer 0. The tests depend on this difference, so a check for 0 after New would
    // fail on a good reply.
    Reply New(int a) { return client_->Request({"WRITE", "add", AppDn(a), kAddList}); }
    Reply Commit(int a) { return client_->Request({"WRITE", "modify", AppDn(a), kCommitList}); }
    Reply Lock(int a) { return client_->Request({"LOCK", "1", std::to_string(a), LockText()}); }
    Reply Unlock(int a, int previous) {
        return client_->Request({"UNLOCK", "1", std::to_string(a), UnlockText(previous)});
    }
    // Arms one fault for the next request of the kind op, whichever connection sends it. The
    // meaning of value goes with the action: for "code" it is the code to answer, for "drop" the
    // number of answer bytes let through, and "hold" and "stopdir" are given 0.
    void Arm(const std::string& op, int write, const std::string& action, long value) {
        ASSERT_EQ(0, client_->Request({"ARM", op, std::to_string(write), action, std::to_string(value)}).code);
    }

    // Waits, without a time limit of its own, until the request log holds a line.
    void WaitForLogLine(const std::string& text) const {
        const std::string log = TestServer::WindowsPath(server_.Setting("dir")) + "\\filestore.log";
        // The file is opened afresh in each round, so lines appended since the last look are seen,
        // and a log that does not exist yet just means another round. A matching line written
        // before the call also ends the wait.
        for (;;) {
            std::ifstream in(log);
            std::string line;
            while (std::getline(in, line))
                if (line.find(text) != std::string::npos)
                    return;
            Sleep(20);
        }
    }

    bool Exists(const std::string& serverPath) const {
        // True for folders as well as files; the callers use it for both.
        return GetFileAttributesA((store_ + serverPath).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // One current version (none before the first commit), at most one
    // working copy, and the files every profile names.
    void ExpectConsistent(int a, bool saved) {
        // Reads the directory as a separate LDAP client, so the check does not depend on what the
        // daemon says of its own work.
        LdapClient reader(server_.Setting("ldap_host"), server_.LdapPort());
        ASSERT_EQ(LDAP_SUCCESS, reader.Bind(server_.Setting("reader_dn"), server_.Secret("reader_password_file")));
        const auto app = reader.Search(suffix_, "(&(objectclass=APPLICATION)(appid=" + std::to_string(a) + ")(customerid=1))",
                                       {"appvernum"}).entries;
        ASSERT_EQ(1u, app.size());
        const auto profiles = reader.Search(suffix_, "(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(a) + ")(customerid=1))",
                                            {"appvernum", "visible", "apppreviousvernum"}).entries;
        int visible = 0, working = 0;
        // An application that was never committed has no appvernum. 65535 takes its place because
        // a first working copy names that as its previous version, so version 50100 after New is
        // still counted as working.
        const std::string current = Values(app[0], "appvernum").empty() ? "65535" : Values(app[0], "appvernum")[0];
        for (const Entry& p : profiles) {
            const int v = std::atoi(Values(p, "appvernum")[0].c_str());
            SCOPED_TRACE(v);
            // A profile that is neither visible nor follows the current version, such as an older
            // one, is counted in neither group, but its multimedia folder must still exist. The
            // design file is demanded just for the visible version, as a working copy may not have
            // been sent one yet.
            if (Values(p, "visible")[0] == "1") {
                ++visible;
                EXPECT_EQ(current, Values(p, "appvernum")[0]) << "the application names its visible version";
                EXPECT_TRUE(Exists(Folder(a, v) + "\\app.ed"));
            } else if (Values(p, "apppreviousvernum")[0] == current) {
                ++working;
            }
            EXPECT_TRUE(Exists("\\mmfs\\c1\\a" + std::to_string(a) + "\\v" + std::to_string(v)));
        }
        EXPECT_EQ(saved ? 1 : 0, visible);
        // An upper bound and not an exact count, because this is called for locked applications
        // and for unlocked ones; ExpectWhole ties the count to the lock.
        EXPECT_LE(working, 1);
    }

    // Declared before client_, so it is destroyed after it: the connection closes while the server
    // object still exists.
    TestServer server_;
    int port_ = 0;
    std::string suffix_;
    std::string store_;
    std::unique_ptr<StoreClient> client_;
};

// The daemon killed while an operation is held before one of its writes,
// then started again: a table of (operation, write).
class KillTest : public FaultTest {
protected:
    // Gives a count and not a yes or no, because the same line can recur within one log; a caller
    // compares the counts from before and after.
    int LogLines(const std::string& text) const {
        std::ifstream in(TestServer::WindowsPath(server_.Setting("dir")) + "\\filestore.log");
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find(text) != std::string::npos;
        return n;
    }

    // Runs a request on a connection of its own, holds it before the given
    // write, kills the daemon there and starts it again.
    void KillBeforeWrite(const std::string& op, int write, const Fields& request) {
        const std::string held = "fault: " + op + " held before its write " + std::to_string(write);
        // Must be taken before the fault is armed. The commit and delete rows both log "fault:
        // WRITE held before its write 1", so just looking for the line would find the earlier
        // row's and kill the daemon too soon.
        const int before = LogLines(held);
        Arm(op, write, "hold", 0);
        StoreClient doomed(port_);
        ASSERT_EQ(0, doomed.Request({"CONNECT", server_.Secret("context_id_file"), "32"}).code);
        Reply reply;
        // The request blocks until the daemon dies, so it runs on its own thread while this one
        // watches the log. The thread writes to reply by reference, so reply may be read only
        // after the join.
        std::thread t([&] { reply = doomed.Request(request); });
        while (LogLines(held) == before)
            Sleep(20);
        std::string why;
        // The result is kept and asserted after the join: an ASSERT that returned here would
        // destroy a joinable thread, and that ends the whole test program.
        const bool restarted = server_.RestartDaemon(&why);
        t.join();
        ASSERT_TRUE(restarted) << why;
        EXPECT_FALSE(reply.received) << "a killed operation gives no answer";
        // The kill ended the old connection, and the restarted daemon's port is read again in case
        // it changed. Later requests need the new client and its session.
        port_ = std::atoi(server_.Setting("filestore_port").c_str());
        client_ = std::make_unique<StoreClient>(port_);
        ASSERT_EQ(0, client_->Request({"CONNECT", server_.Secret("context_id_file"), "32"}).code)
            << "the daemon answers again on port " << port_
            << (client_->Connected() ? "" : ", which took no connection");
    }

    // The application as every prefix of an operation leaves it once the
    // daemon has started again: the version its entry names is the one
    // shown, with the entry's lock (or none); a working copy follows it only
    // while it is locked; every profile's multimedia file exists.
    void ExpectWhole(int a) {
        LdapClient reader(server_.Setting("ldap_host"), server_.LdapPort());
        ASSERT_EQ(LDAP_SUCCESS, reader.Bind(server_.Setting("reader_dn"), server_.Secret("reader_password_file")));
        const auto app = reader.Search(suffix_, "(&(objectclass=APPLICATION)(appid=" + std::to_string(a) + ")(customerid=1))",
                                       {"appvernum", "lockinguser"}).entries;
        ASSERT_EQ(1u, app.size());
        // Turns an absent attribute into an empty string, so that "no lock" on the application and
        // "no lock" on its profile compare as equal.
        const auto first = [](const Entry& e, const char* name) {
            return Values(e, name).empty() ? std::string() : Values(e, name)[0];
        };
        const std::string current = first(app[0], "appvernum"), holder = first(app[0], "lockinguser");
        // A precondition: this check is for applications committed at least once, as it demands
        // exactly one visible version.
        ASSERT_FALSE(current.empty()) << "the application was saved";
        const auto profiles =
            reader.Search(suffix_, "(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(a) + ")(customerid=1))",
                          {"appvernum", "visible", "apppreviousvernum", "lockinguser"}).entries;
        int shown = 0, working = 0;
        for (const Entry& p : profiles) {
            const std::string v = first(p, "appvernum");
            SCOPED_TRACE("version " + v);
            if (first(p, "visible") == "1") {
                ++shown;
                EXPECT_EQ(current, v) << "the version shown is the one the application names";
                EXPECT_EQ(holder, first(p, "lockinguser")) << "the lock shows on the version shown";
            } else if (first(p, "apppreviousvernum") == current) {
                ++working;
                // A working copy is numbered one above the version it follows: with 50101 current
                // it must be 50102.
                EXPECT_EQ(std::atoi(current.c_str()) + 1, std::atoi(v.c_str()));
            }
            EXPECT_TRUE(Exists("\\mmfs\\c1\\a" + std::to_string(a) + "\\v" + v));
        }
        EXPECT_EQ(1, shown) << "one version in the application list";
        // An operation cut part-way may end up done or undone, and both pass. What fails is a
        // mixture: a lock without a working copy, or a working copy without a lock.
        EXPECT_EQ(holder.empty() ? 0 : 1, working) << "a working copy while locked, and only then";
    }

    // Nothing of the application is left: entries or files.
    void ExpectGone(int a) {
        LdapClient reader(server_.Setting("ldap_host"), server_.LdapPort());
        ASSERT_EQ(LDAP_SUCCESS, reader.Bind(server_.Setting("reader_dn"), server_.Secret("reader_password_file")));
        const std::string as = std::to_string(a);
        for (const std::string& filter :
             {"(&(objectclass=APPLICATION)(appid=" + as + "))", "(&(objectclass=APPPROFILE)(appprofid=" + as + "))",
              "(&(objectclass=APPRPL)(apprplid=" + as + "))", "(&(objectclass=APPSERVICE)(appid=" + as + "))"}) {
            SCOPED_TRACE(filter);
            // The attribute name 1.1 is LDAP's way to ask for no attributes; matching entries
            // would still be listed, and that is all this needs.
            EXPECT_TRUE(reader.Search(suffix_, filter, {"1.1"}).entries.empty());
        }
        EXPECT_FALSE(Exists("\\apps\\c1\\a" + as));
        EXPECT_FALSE(Exists("\\mmfs\\c1\\a" + as));
    }

    // Reads from the disk and not through the daemon. A file that cannot be opened reads as an
    // empty string.
    std::string Read(const std::string& serverPath) const { return ReadWhole(store_ + serverPath); }
    static std::string ReadWhole(const std::string& path);
};

std::string KillTest::ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(KillTest, ADaemonKilledBeforeAnyWriteOfOpenCommitUnlockOrDeleteStartsWithTheStoreWhole) {
    // operation picks the state to prepare and the request to send; op is the command name under
    // which the daemon counts writes. They differ because commit and delete are both WRITE
    // requests.
    const struct {
        const char* operation;
        const char* op;
        int write;
    } rows[] = {
        {"open", "LOCK", 1},       {"open", "LOCK", 2},       {"open", "LOCK", 3},
        {"commit", "WRITE", 1},    {"commit", "WRITE", 2},    {"commit", "WRITE", 3},
        {"commit", "WRITE", 4},    {"unlock", "UNLOCK", 1},   {"unlock", "UNLOCK", 2},
        {"unlock", "UNLOCK", 3},   {"unlock", "UNLOCK", 4},   {"delete", "WRITE", 1},
        {"clean-up", "CLEANUP", 1}, {"clean-up", "CLEANUP", 2}, {"clean-up", "CLEANUP", 3},
    };
    int a = 1700;
    for (const auto& row : rows) {
        const std::string operation = row.operation;
        SCOPED_TRACE(operation + " killed before its write " + std::to_string(row.write));
        // Each row has an application of its own, 1701 to 1715, so what one row leaves cannot
        // change the next.
        ++a;
        // Saved once and unlocked; then the state the operation starts from.
        ASSERT_EQ(60775, New(a).code);
        ASSERT_EQ(0, client_->Send(Folder(a, 50100) + "\\app.ed", "design 1").code);
        ASSERT_EQ(60775, Commit(a).code);
        // Both rows stay locked here, with 50100 current and "design 2" in the working copy 50101.
        if (operation == "commit" || operation == "unlock") {
            ASSERT_EQ(0, client_->Send(Folder(a, 50101) + "\\app.ed", "design 2").code);
        }
        // A second commit makes 50101 current and opens 50102, so the unlock under test has
        // "design 3" to throw away and "design 2" to keep.
        if (operation == "unlock") {
            ASSERT_EQ(60775, Commit(a).code);
            ASSERT_EQ(0, client_->Send(Folder(a, 50102) + "\\app.ed", "design 3").code);
        }
        if (operation == "delete" || operation == "clean-up") {
            // Entries that the clean-up removes one write each.
            ASSERT_EQ(0, client_->Request({"WRITE", "add", "rplid=6+apprplid=" + std::to_string(a) +
                                                              "+customerid=1+appvernum=50100," + suffix_,
                                           "count~{value}~1"}).code);
            ASSERT_EQ(0, client_->Request({"WRITE", "add", "appid=" + std::to_string(a) + "+sysserviceid=32," + suffix_,
                                           "customerid~{value}~1~{attrib}~appname~{value}~Faulty"}).code);
        }
        // For open, delete and clean-up the lock is dropped, leaving 50100 as the one version. The
        // entries above are added before this, while the lock is still held.
        if (operation != "commit" && operation != "unlock") {
            ASSERT_EQ(0, Unlock(a, 50100).code);
        }
        if (operation == "clean-up") {
            ASSERT_EQ(0, client_->Request({"WRITE", "delete", AppDn(a), ""}).code);
        }

        // The same requests as the helpers send, but as plain fields, because KillBeforeWrite
        // sends them on its own connection and not on client_.
        const Fields request = operation == "open"     ? Fields{"LOCK", "1", std::to_string(a), LockText()}
                               : operation == "commit" ? Fields{"WRITE", "modify", AppDn(a), kCommitList}
                               : operation == "unlock" ? Fields{"UNLOCK", "1", std::to_string(a), UnlockText(50101)}
                               : operation == "delete" ? Fields{"WRITE", "delete", AppDn(a), ""}
                                                       : Fields{"CLEANUP"};
        KillBeforeWrite(row.op, row.write, request);
        // A failed ASSERT inside KillBeforeWrite returns from that helper alone. Without this
        // check the loop would go on with a client that may have no connection.
        if (HasFatalFailure())
            return;

        if (operation == "clean-up") {
            // Checked before any new CLEANUP is sent, so it shows that the restart itself finished
            // the removal. The request after it must then succeed with nothing left to do.
            ExpectGone(a);
            EXPECT_EQ(0, client_->Request({"CLEANUP"}).code);
            EXPECT_EQ(60775, New(a).code) << "the id is free again";
            // The new application was never committed, so unlocking it with 65535 drops it.
            EXPECT_EQ(0, Unlock(a, 65535).code);
            continue;
        }
        ExpectWhole(a);
        // The next operations succeed, and leave it whole.
        if (operation == "open") {
            EXPECT_EQ(60775, Lock(a).code);
            ExpectWhole(a);
            EXPECT_EQ(0, Unlock(a, 50100).code);
        } else if (operation == "commit") {
            // Whichever write was cut, the repeated commit must end with 50101 current, not go on
            // to 50102: the file is read from 50101 and the unlock below names it as the previous
            // version.
            const Reply again = Commit(a);
            EXPECT_EQ(60775, again.code) << again.name;
            ExpectWhole(a);
            EXPECT_EQ("design 2", Read(Folder(a, 50101) + "\\app.ed")) << "the save is not lost";
            EXPECT_EQ(0, Unlock(a, 50101).code);
        } else if (operation == "unlock") {
            // The first unlock may already have been completed when the daemon came back, so a
            // repeat with nothing to undo must also answer 0. The lock after it shows that the
            // application can be opened again.
            EXPECT_EQ(0, Unlock(a, 50101).code);
            ExpectWhole(a);
            EXPECT_EQ("design 2", Read(Folder(a, 50101) + "\\app.ed"));
            EXPECT_EQ(60775, Lock(a).code);
            EXPECT_EQ(0, Unlock(a, 50101).code);
        }
        ExpectWhole(a);
        // Also for the delete row, whose first request was killed before its first write and so
        // left the application in place.
        EXPECT_EQ(0, client_->Request({"WRITE", "delete", AppDn(a), ""}).code);
        EXPECT_EQ(0, client_->Request({"CLEANUP"}).code);
        ExpectGone(a);
    }
}

// A save cut by a kill leaves its bytes under a temporary name in the
// version's folder. The next start removes them, and no request serves a
// file by such a name, or writes one.
TEST_F(KillTest, ASaveCutByAKillLeavesNoTemporaryFileThatIsServedOrKept) {
    const int a = 1790;
    const std::string folder = Folder(a, 50100);
    ASSERT_EQ(60775, New(a).code);
    ASSERT_EQ(0, client_->Send(folder + "\\app.ed", "the old design").code);
    // Lists the folder's names that contain ".part" from the disk, as the daemon refuses such
    // names in requests.
    const auto temporaryFiles = [&] {
        std::vector<std::string> names;
        WIN32_FIND_DATAA d;
        HANDLE h = FindFirstFileA((store_ + folder + "\\*").c_str(), &d);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (std::string(d.cFileName).find(".part") != std::string::npos)
                names.push_back(d.cFileName);
        } while (FindNextFileA(h, &d));
        FindClose(h);
        return names;
    };
    {
        StoreClient doomed(port_);
        ASSERT_EQ(0, doomed.Request({"CONNECT", server_.Secret("context_id_file"), "32"}).code);
        // Announces three chunks, but just one is sent below, so the daemon is left waiting in the
        // middle of the save with its temporary file open to be found.
        ASSERT_EQ(0, doomed.Request({"SEND", folder + "\\app.ed", std::to_string(3 * filestore::kChunk)}).code);
        ASSERT_TRUE(doomed.SendRaw(filestore::EncodeFrame({std::string(filestore::kChunk, 'n')})));
        // Until the daemon has written the first part.
        for (;;) {
            const std::vector<std::string> names = temporaryFiles();
            if (!names.empty()) {
                WIN32_FILE_ATTRIBUTE_DATA data;
                // The name can appear before its bytes do. Waiting for a full chunk on disk makes
                // sure the kill cuts a save that has really begun to write.
                if (GetFileAttributesExA((store_ + folder + "\\" + names[0]).c_str(), GetFileExInfoStandard, &data) &&
                    data.nFileSizeLow >= filestore::kChunk)
                    break;
            }
            Sleep(20);
        }
        const std::string left = temporaryFiles()[0];
        std::string why;
        ASSERT_TRUE(server_.RestartDaemon(&why)) << why;
        port_ = std::atoi(server_.Setting("filestore_port").c_str());
        client_ = std::make_unique<StoreClient>(port_);
        ASSERT_EQ(0, client_->Request({"CONNECT", server_.Secret("context_id_file"), "32"}).code);
        EXPECT_TRUE(temporaryFiles().empty()) << "the start removed " << left;
        // The earlier design is untouched because the new bytes had gone to the temporary file,
        // not into app.ed.
        EXPECT_EQ("the old design", Read(folder + "\\app.ed"));
        // One that appears later (as if the start had not seen it) is not
        // served by its name, in any case of it.
        const std::string named = folder + "\\" + left;
        {
            std::ofstream out(store_ + named, std::ios::binary);
            out << "half a design";
        }
        // The name really left behind, one in capitals with nothing after the extension, and one
        // in mixed case with a digit after it.
        for (const std::string& path : {named, folder + "\\APP.ED.PART", folder + "\\app.ed.Part7"}) {
            SCOPED_TRACE(path);
            std::string bytes;
            const Reply r = client_->Receive(path, &bytes);
            EXPECT_NE(0, r.code);
            EXPECT_EQ("PathTemporaryName", r.name);
            EXPECT_TRUE(bytes.empty());
            EXPECT_EQ("PathTemporaryName", client_->Request({"STAMP", path}).name);
            EXPECT_EQ("PathTemporaryName", client_->Send(path, "x").name);
        }
        // The three refused sends carried "x", so the unchanged content shows that the refusal
        // came before the file was opened for writing.
        EXPECT_EQ("half a design", Read(named)) << "a refused send writes nothing";
        DeleteFileA((store_ + named).c_str());
    }
    // Never saved: the unlock removes it.
    EXPECT_EQ(0, Unlock(a, 65535).code);
    EXPECT_EQ(0, client_->Request({"CLEANUP"}).code);
}

// The code is given in place of write 1, so the refused New leaves nothing behind and the second
// one, with the same id, succeeds. The unlock with 65535 drops that application again, so the next
// code starts from the same state.
TEST_F(FaultTest, EachArmedCodeIsAnsweredOnce) {
    for (long code : {60656L, 60657L, 60658L, 3L}) {
        SCOPED_TRACE(code);
        Arm("WRITE", 1, "code", code);
        EXPECT_EQ(code, New(1500).code);
        EXPECT_EQ(60775, New(1500).code);
        EXPECT_EQ(0, Unlock(1500, 65535).code);
    }
    Arm("LOCK", 1, "code", 60657);
    EXPECT_EQ(60657, Lock(1000).code);
    EXPECT_EQ(60775, Lock(1000).code);
    EXPECT_EQ(0, Unlock(1000, 50100).code);
}

TEST_F(FaultTest, AReplyDroppedPartWayEndsOnlyThatConnection) {
    // Lets 5 bytes of the reply out and then closes the connection, so the client gets no whole
    // answer. The write number is 0 because this fault concerns the reply and not a directory
    // write.
    Arm("UNUSEDID", 0, "drop", 5);
    EXPECT_FALSE(client_->Request({"UNUSEDID"}).received);
    // The dropped connection was client_'s own, so the second request needs a new one. It
    // succeeds, which also shows that the fault was used up.
    StoreClient again(port_);
    ASSERT_EQ(0, again.Request({"CONNECT", server_.Secret("context_id_file"), "32"}).code);
    EXPECT_EQ(0, again.Request({"UNUSEDID"}).code);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function named s. Binary mode keeps line ends as they are on disk.
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return s;
}

int PartFiles(const std::string& folder) {
    WIN32_FIND_DATAA d;
    // The pattern also takes names with something after ".part". A folder with no match, or no
    // folder at all, counts as 0.
    HANDLE h = FindFirstFileA((folder + "\\*.part*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do
        ++n;
    while (FindNextFileA(h, &d));
    FindClose(h);
    return n;
}

// A record send cut by the server, at its first answer or after the bytes
// arrived but before they were put in place, leaves the record as it was:
// an old record whole with its kind, a new one not there at all.
TEST_F(FaultTest, ARecordSendDroppedPartWayLeavesTheRecordAsItWas) {
    const std::string misa = "\\mmfs\\c1\\a1000\\v50100";
    // dropAfter counts answer bytes. With 0 the connection ends before the ready answer gets out;
    // with exactly the length of that answer's frame, the client reads it and sends its data, and
    // the cut falls on the next answer.
    const struct {
        const char* name;
        long dropAfter;
    } kCases[] = {
        {"at the ready answer", 0},
        {"before the record is put in place", static_cast<long>(filestore::EncodeFrame({"0", "", "ready"}).size())},
    };
    // Only the lock holder's session writes the application's records.
    ASSERT_EQ(60775, Lock(1000).code);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Puts record 40 back to a known state in each round, so both cuts are tried against the
        // same old record.
        ASSERT_EQ(0, client_->SendRecord(misa, 40, 1, "old voice").code);
        Arm("SENDRECORD", 0, "drop", c.dropAfter);
        StoreClient sender(port_);
        ASSERT_EQ(0, sender.Request({"CONNECT", server_.Secret("context_id_file"), "32"}).code);
        // Differs from the old record in kind as well as in content, so replacing one file without
        // the other would show in one of the two checks below.
        EXPECT_FALSE(sender.SendRecord(misa, 40, 2, std::string(100000, 'F')).received);
        EXPECT_EQ("old voice", ReadFile(store_ + misa + "\\R40"));
        EXPECT_EQ("1", ReadFile(store_ + misa + "\\R40.kind"));

        // Armed again, because the first send used the fault up. Record 41 does not exist yet, so
        // this covers the case with no old data to keep: neither its data file nor its kind file
        // may appear.
        Arm("SENDRECORD", 0, "drop", c.dropAfter);
        StoreClient fresh(port_);
        ASSERT_EQ(0, fresh.Request({"CONNECT", server_.Secret("context_id_file"), "32"}).code);
        EXPECT_FALSE(fresh.SendRecord(misa, 41, 1, "new voice").received);
        EXPECT_FALSE(Exists(misa + "\\R41"));
        EXPECT_FALSE(Exists(misa + "\\R41.kind"));
        EXPECT_EQ(0, PartFiles(store_ + misa)) << "no temporary file stays";
    }
    // A whole send replaces data and kind together.
    ASSERT_EQ(0, client_->SendRecord(misa, 40, 2, "a fax").code);
    EXPECT_EQ("a fax", ReadFile(store_ + misa + "\\R40"));
    EXPECT_EQ("2", ReadFile(store_ + misa + "\\R40.kind"));
    EXPECT_EQ(0, Unlock(1000, 50100).code);
}

// Record commands are directory writes for the faults, and a record made
// empty keeps its kind: 1 for type 14, 2 for type 15.
TEST_F(FaultTest, ARecordCommandCanBeRefusedAndKeepsItsKind) {
    const std::string misa = "\\mmfs\\c1\\a1000\\v50100";
    // In a DN a backslash in a value is written \5C, so the file id here is \mmfs\c1\a1000\v50100,
    // the same path as misa.
    auto recordDn = [&](int id, int type) {
        return "mmfsfileid=\\5Cmmfs\\5Cc1\\5Ca1000\\5Cv50100+mmfsrecid=" + std::to_string(id) +
               "+mmfsrectype=" + std::to_string(type) + "," + suffix_;
    };
    ASSERT_EQ(60775, Lock(1000).code);
    // The refusal comes before the directory write, and the record's file must not exist either: a
    // refused command leaves no half of a record.
    Arm("WRITE", 1, "code", 60658);
    EXPECT_EQ(60658, client_->Request({"WRITE", "add", recordDn(10012, 15), "mmfsoperationtype~{value}~0"}).code);
    EXPECT_FALSE(Exists(misa + "\\R10012"));
    const struct {
        int id, type;
        const char* kind;
    } kCases[] = {{10012, 15, "2"}, {20012, 14, "1"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(0, client_->Request({"WRITE", "add", recordDn(c.id, c.type), "mmfsoperationtype~{value}~0"}).code);
        EXPECT_EQ("", ReadFile(store_ + misa + "\\R" + std::to_string(c.id)));
        EXPECT_EQ(c.kind, ReadFile(store_ + misa + "\\R" + std::to_string(c.id) + ".kind"));
    }
    // Types 14 and 15 are accepted above; 13 is refused by name, so there is no record 30012 to
    // delete afterwards.
    EXPECT_EQ("BadRecordKind",
              client_->Request({"WRITE", "add", recordDn(30012, 13), "mmfsoperationtype~{value}~0"}).name);
    // The records go again, so that the next pass of ctest --repeat finds
    // the store as the fixture made it.
    for (const auto& c : kCases)
        EXPECT_EQ(0, client_->Request({"WRITE", "delete", recordDn(c.id, c.type), ""}).code);
    EXPECT_EQ(0, Unlock(1000, 50100).code);
}

// A clean-up works one application at a time under that application's lock:
// while it is held part-way, another application is locked, saved and
// unlocked, and the clean-up then ends its work.
TEST_F(FaultTest, AHeldCleanUpHoldsNoOtherApplicationsRequests) {
    // Saved, unlocked and then deleted, so that the clean-up has entries and files to remove when
    // it starts.
    const int a = 1300;
    ASSERT_EQ(60775, New(a).code);
    ASSERT_EQ(0, client_->Send(Folder(a, 50100) + "\\app.ed", "design").code);
    ASSERT_EQ(60775, Commit(a).code);
    ASSERT_EQ(0, Unlock(a, 50100).code);
    ASSERT_EQ(0, client_->Request({"WRITE", "delete", AppDn(a), ""}).code);

    Arm("CLEANUP", 1, "hold", 0);
    StoreClient cleaner(port_);
    ASSERT_EQ(0, cleaner.Request({"CONNECT", server_.Secret("context_id_file"), "32"}).code);
    Reply cleaned;
    std::thread t([&] { cleaned = cleaner.Request({"CLEANUP"}); });
    // The other requests must not start before the clean-up is really held, or they could run
    // ahead of it and prove nothing.
    WaitForLogLine("fault: CLEANUP held before its write 1");
    // These are EXPECTs because the thread is still running: a fatal check would leave the test
    // without joining it. They also make sure that RELEASE is reached, without which the clean-up
    // would stay held.
    EXPECT_EQ(60775, Lock(1000).code);
    EXPECT_EQ(0, client_->Send(Folder(1000, 50101) + "\\app.ed", "saved while cleaning").code);
    EXPECT_EQ(60775, Commit(1000).code);
    EXPECT_EQ(0, Unlock(1000, 50101).code);
    EXPECT_EQ(0, client_->Request({"RELEASE"}).code);
    t.join();
    EXPECT_EQ(0, cleaned.code) << cleaned.name;
    EXPECT_FALSE(Exists(Folder(a, 50100)));
    EXPECT_FALSE(Exists("\\mmfs\\c1\\a" + std::to_string(a)));
    ExpectConsistent(1000, true);
}

TEST_F(FaultTest, AHeldOperationGoesOnWhenReleased) {
    Arm("LOCK", 1, "hold", 0);
    // The held LOCK blocks its connection, so client_ is kept free to send the RELEASE.
    StoreClient other(port_);
    ASSERT_EQ(0, other.Request({"CONNECT", server_.Secret("context_id_file"), "32"}).code);
    Reply held;
    std::thread t([&] { held = other.Request({"LOCK", "1", "1000", LockText()}); });
    // The request log shows the lock asked before it is released.
    const std::string log = TestServer::WindowsPath(server_.Setting("dir")) + "\\filestore.log";
    // Once set, seen stays set for the rest of the pass; the sleep is the loop's step, so it comes
    // after each reading of the log.
    for (bool seen = false; !seen; Sleep(20)) {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line))
            seen = seen || line.find("LOCK c1 a1000") != std::string::npos;
    }
    EXPECT_EQ(0, client_->Request({"RELEASE"}).code);
    t.join();
    EXPECT_EQ(60775, held.code) << held.name;
    EXPECT_EQ(0, Unlock(1000, 50100).code);
}

// A login whose session's add goes to a directory that has stalled is
// refused at the directory's limit; the stalled directory makes the session
// when it goes on, and it goes again: nobody holds its context id.
TEST_F(FaultTest, ALoginRefusedWhileTheDirectoryStallsLeavesNoSessionOnceItGoesOn) {
    LdapClient reader(server_.Setting("ldap_host"), server_.LdapPort());
    ASSERT_EQ(LDAP_SUCCESS, reader.Bind(server_.Setting("reader_dn"), server_.Secret("reader_password_file")));
    // Counts the sessions of mailbox 7101. The test compares this with the count at its start, so
    // sessions the mailbox already had do not disturb it.
    const auto sessions = [&] {
        return reader.Search(suffix_, "(&(objectclass=VXSESSION)(usermailboxnum=7101))", {"contextidhash"})
            .entries.size();
    };
    const std::size_t before = sessions();
    const std::string log = TestServer::WindowsPath(server_.Setting("dir")) + "\\filestore.log";
    const auto held = [&] {
        std::ifstream in(log);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find("fault: LOGIN held before its write 1") != std::string::npos;
        return n;
    };
    const auto serverctl = [this](const char* command) {
        std::string why;
        EXPECT_TRUE(filestore::RunServerctl(server_.Setting("serverctl"), server_.Setting("dir"), command, &why))
            << why;
    };
    // Counted before the fault is armed, so a line from an earlier run in the same log is not
    // taken for this login.
    const int heldBefore = held();
    Arm("LOGIN", 1, "hold", 0);
    StoreClient login(port_);
    // A long limit on the client's side, so that the refusal comes from the daemon's own limit for
    // the directory and not from this client giving up.
    login.SetTimeout(120000);
    Reply refused;
    std::thread t([&] { refused = login.Request({"LOGIN", "7101", "2", server_.Secret("password_admin_file")}); });
    while (held() == heldBefore)
        Sleep(20);
    // The order matters. The login is first held just before its add, so what it does before that
    // meets a working directory; then the directory is paused, and RELEASE sends the add into the
    // stall. Resuming comes after the join, so the login has been refused by then.
    serverctl("pause-directory");
    EXPECT_EQ(0, client_->Request({"RELEASE"}).code);
    t.join();
    serverctl("resume-directory");
    EXPECT_EQ("DirectoryTimeout", refused.name) << refused.text;
    // The stalled add is carried out, and the session goes again within a
    // few of the removal's rounds.
    ULONGLONG since = GetTickCount64();
    // Looks again every 100 ms for at most 60 seconds, as the removal runs on its own after the
    // refusal and no reply announces it.
    while (sessions() != before && GetTickCount64() - since < 60000)
        Sleep(100);
    EXPECT_EQ(before, sessions()) << "a refused login's session is left";
}

TEST_F(FaultTest, ADirectoryStoppedAfterEachWriteOfAddLockAndCommitLosesNothing) {
    struct Step {
        const char* name;
        const char* op;
    };
    for (const Step& step : {Step{"add", "WRITE"}, Step{"lock", "LOCK"}, Step{"commit", "WRITE"}}) {
        // The write number goes from 1 to 5 for each operation and the loop ends at its foot.
        // Numbers past an operation's last write are tried as well, and there the operation must
        // simply succeed.
        for (int write = 1;; ++write) {
            SCOPED_TRACE(std::string(step.name) + " stopped after write " + std::to_string(write));
            const int a = 1600;
            const std::string name = step.name;
            // The state each operation starts from.
            if (name != "add") {
                ASSERT_EQ(60775, New(a).code);
                ASSERT_EQ(0, client_->Send(Folder(a, 50100) + "\\app.ed", "design 1").code);
                ASSERT_EQ(60775, Commit(a).code);
                // A lock needs an unlocked application to start from; a commit needs the lock kept
                // and a new design in the working copy 50101.
                if (name == "lock")
                    ASSERT_EQ(0, Unlock(a, 50100).code);
                else
                    ASSERT_EQ(0, client_->Send(Folder(a, 50101) + "\\app.ed", "design 2").code);
            }
            Arm(step.op, write, "stopdir", 0);
            // Kept as a lambda so that the first try and the repeat send exactly the same request.
            auto run = [&] { return name == "add" ? New(a) : name == "lock" ? Lock(a) : Commit(a); };
            const Reply first = run();
            // A write number past the operation's last write never fires.
            ASSERT_EQ(0, client_->Request({"RELEASE"}).code);
            const bool stopped = first.code != 60775;
            // Every write before the last one stops the operation part-way.
            const int writes = name == "add" ? 2 : name == "lock" ? 3 : 4;
            // The directory stops after the numbered write is done, so stopping after the last one
            // comes too late to fail the operation. For lock, with 3 writes, rounds 1 and 2 must
            // fail and rounds 3 to 5 must succeed.
            EXPECT_EQ(write < writes, stopped) << first.name;
            if (stopped) {
                ASSERT_EQ(0, client_->Request({"STARTDIR"}).code);
                // Repeated with no repair in between: once the directory is back, the same request
                // must accept what the first try already wrote and finish the rest.
                const Reply again = run();
                EXPECT_EQ(60775, again.code) << again.name;
            } else {
                // Stopped after the last write, or not at all.
                ASSERT_EQ(0, client_->Request({"STARTDIR"}).code);
            }
            // After an add alone no version is visible yet; the lock and commit rounds start from
            // a saved application, so one must be.
            ExpectConsistent(a, name != "add");
            // Back to nothing for the next round.
            ASSERT_EQ(0, client_->Request({"WRITE", "delete", AppDn(a), ""}).code);
            ASSERT_EQ(0, client_->Request({"CLEANUP"}).code);
            ASSERT_FALSE(Exists("\\apps\\c1\\a" + std::to_string(a)));
            // The first success is not the end: add already succeeds at write 2, yet its rounds go
            // on to 5.
            if (!stopped && write > 4)
                break;
        }
    }
}

}  // namespace
}  // namespace qvserver_test
