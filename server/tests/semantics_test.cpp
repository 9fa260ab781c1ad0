// What the server does behind the clients' calls, through the daemon's
// protocol, with the directory read back through WLDAP32.
#include "ldapclient.h"
#include "storeclient.h"
#include "testserver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

namespace qvserver_test {
namespace {

// Ends just after the marker of appname's value, so that New only has to append the name.
const char kAddList[] =
    "volumeid~{value}~1~{attrib}~lockingpc~{value}~127.0.0.1~{attrib}~lockinguser~{value}~designer~{attrib}~appname~{value}~";

// The lock request carries its user inside a search filter; the daemon takes the user to lock for
// from this text.
std::string LockText(const std::string& user) {
    return "(&(objectclass=APPLICATION)(volumeid=1)(lockingpc=127.0.0.1)(lockinguser=" + user + "))";
}

// previous is the version the working copy was made from: with 50100 current and 50101 being
// worked on, it is 50100. An application that was never committed is unlocked with 65535.
std::string UnlockText(int previous) {
    return "(&(objectclass=APPLICATION)(apppreviousvernum=" + std::to_string(previous) + "))";
}

// Ed(1000, 50101) is \apps\c1\a1000\v50101\app.ed, relative to the store.
std::string Ed(int a, int v) {
    return "\\apps\\c1\\a" + std::to_string(a) + "\\v" + std::to_string(v) + "\\app.ed";
}

// The value of a name in a 60775 answer: error entries of five fields
// (Code, Level, Attribute, Text1, Text2).
std::string Value(const Reply& r, const std::string& name) {
    // Steps one entry, five fields, at a time and takes the first match; i + 4 keeps an incomplete
    // last entry from being read past the end. "(absent)" tells a missing name from an empty
    // value.
    for (std::size_t i = 0; i + 4 < r.values.size(); i += 5)
        if (r.values[i] == "60775" && r.values[i + 2] == name)
            return r.values[i + 3];
    return "(absent)";
}

// Each test gets a fixture object, and with it a TestServer, of its own. Requests go through
// client_, while reader_ and the file helpers look at the directory and the store past the daemon,
// so a test compares what was answered with what was really written. The tests count on
// applications 1000 and 1002 being there, and on 1001 and 1003 being free.
class SemanticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test's body, so no test runs against a server
        // that did not start.
        ASSERT_TRUE(server_.Ok()) << server_.Error();
        port_ = std::atoi(server_.Setting("filestore_port").c_str());
        suffix_ = server_.Setting("suffix");
        store_ = TestServer::WindowsPath(server_.Setting("store"));
        reader_ = std::make_unique<LdapClient>(server_.Setting("ldap_host"), server_.LdapPort());
        ASSERT_EQ(LDAP_SUCCESS, reader_->Bind(server_.Setting("reader_dn"), server_.Secret("reader_password_file")));
        // Comes last because Session needs port_ and reads the context id through server_.
        client_ = Session();
    }

    // The fixtures' session of "designer", or another by its context id.
    std::unique_ptr<StoreClient> Session(const std::string& context = std::string()) {
        // A refused CONNECT is only recorded as a failure, since ASSERT cannot be used in a
        // function that returns a value; the client is returned all the same.
        auto c = std::make_unique<StoreClient>(port_);
        EXPECT_EQ(0, c->Request({"CONNECT", context.empty() ? server_.Secret("context_id_file") : context, "32"}).code);
        return c;
    }

    std::string AppDn(int a) const { return "appid=" + std::to_string(a) + "+customerid=1," + suffix_; }

    // Gives 0 when the answer holds no value, which no test expects as an id.
    int UnusedId() {
        const Reply r = client_->Request({"UNUSEDID"});
        EXPECT_EQ(0, r.code);
        return r.values.empty() ? 0 : std::atoi(r.values[0].c_str());
    }

    // Success is code 60775, not 0, because the answer carries values such as the two design
    // paths; read them with Value. Lock and Commit answer the same way.
    Reply New(int a, const std::string& name) {
        return client_->Request({"WRITE", "add", AppDn(a), kAddList + name});
    }
    // A modify of the application entry that names the locking user is what commits: the version
    // being worked on becomes the visible one and a new working copy is opened.
    Reply Commit(int a, const std::string& user) {
        return client_->Request(
            {"WRITE", "modify", AppDn(a), "lockinguser~{value}~" + user + "~{attrib}~lockingpc~{value}~127.0.0.1"});
    }
    Reply Lock(int a, const std::string& user) { return client_->Request({"LOCK", "1", std::to_string(a), LockText(user)}); }
    // Drops the lock together with the working copy. Success is 0 here, as nothing is handed back.
    Reply Unlock(int a, int previous) {
        return client_->Request({"UNLOCK", "1", std::to_string(a), UnlockText(previous)});
    }

    // extra is spliced into the filter's AND, so it must be whole parenthesised terms, such as
    // (visible=1). Only the attributes listed here are in the entries; a check of another one
    // needs it added.
    std::vector<Entry> Profiles(int a, const std::string& extra = std::string()) {
        return reader_
            ->Search(suffix_, "(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(a) + ")(customerid=1)" + extra + ")",
                     {"appvernum", "visible", "apppreviousvernum", "lockinguser", "misafilepath"})
            .entries;
    }
    std::vector<Entry> Application(int a) {
        return reader_
            ->Search(suffix_, "(&(objectclass=APPLICATION)(appid=" + std::to_string(a) + ")(customerid=1))",
                     {"lockinguser", "appvernum", "currentedfilepath"})
            .entries;
    }

    // True for folders as well as files; the path starts with a backslash because it is appended
    // to store_ as it stands.
    bool Exists(const std::string& serverPath) const {
        return GetFileAttributesA((store_ + serverPath).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // A file that is missing reads as an empty string, so a test for an empty file has to ask
    // Exists too.
    std::string Read(const std::string& serverPath) const {
        std::ifstream in(store_ + serverPath, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The log lies in the folder above the store.
    std::string ReadLog() const { return Read("\\..\\filestore.log"); }

    // Deletes an application and cleans up, as the designer's delete does,
    // by the fixtures' session or another.
    void Remove(int a, StoreClient* by = nullptr) {
        // An application locked by another user can be deleted by that user's session only, hence
        // the choice of client. The clean-up follows the delete so that the version folders go as
        // well.
        StoreClient* c = by ? by : client_.get();
        EXPECT_EQ(0, c->Request({"WRITE", "delete", AppDn(a), ""}).code);
        EXPECT_EQ(0, c->Request({"CLEANUP"}).code);
    }

    // Declared first and so destroyed last: client_ and reader_ are gone before the server is.
    TestServer server_;
    int port_ = 0;
    std::string suffix_;
    std::string store_;
    std::unique_ptr<LdapClient> reader_;
    std::unique_ptr<StoreClient> client_;
};

// Follows one application's version numbers: the add opens 50100, the first commit shows 50100 and
// opens 50101, the second shows 50101 and opens 50102. The steps build on each other, so their
// order matters.
TEST_F(SemanticsTest, AnApplicationLivesThroughAddCommitLockUnlockRelockAndDelete) {
    const int a = UnusedId();
    ASSERT_EQ(1001, a) << "the free id between the fixtures";

    // 1. add, then the first save commits.
    Reply r = New(a, "Scenario");
    ASSERT_EQ(60775, r.code) << r.name;
    // Both paths name 50100, since there is no earlier version to show; after a commit they differ
    // by one.
    EXPECT_EQ(Ed(a, 50100), Value(r, "currentedfilepath"));
    EXPECT_EQ(Ed(a, 50100), Value(r, "newedfilepath"));
    EXPECT_EQ(Read("\\..\\template.ed"), Read(Ed(a, 50100))) << "a new application starts from the template";
    EXPECT_EQ(1u, Profiles(a).size());
    // The design is sent to the path given as newedfilepath before the commit, which makes that
    // version the current one.
    ASSERT_EQ(0, client_->Send(Ed(a, 50100), "design 1").code);
    r = Commit(a, "designer");
    ASSERT_EQ(60775, r.code) << r.name;
    EXPECT_EQ(Ed(a, 50100), Value(r, "currentedfilepath"));
    EXPECT_EQ(Ed(a, 50101), Value(r, "newedfilepath"));
    ASSERT_EQ(1u, Profiles(a, "(visible=1)").size());
    EXPECT_EQ(std::vector<std::string>{"50100"}, Values(Profiles(a, "(visible=1)")[0], "appvernum"));
    // The working copy is the invisible profile whose previous version is the one just committed.
    auto work = Profiles(a, "(visible=0)(apppreviousvernum=50100)");
    ASSERT_EQ(1u, work.size());
    EXPECT_EQ(std::vector<std::string>{"50101"}, Values(work[0], "appvernum"));

    // 2. another user's lock is refused.
    r = Session("other-session-7002")->Request({"LOCK", "1", std::to_string(a), LockText("operator")});
    // The request names its session's own user, so the refusal comes from the lock that is held
    // and not from the name.
    EXPECT_EQ(16, r.code);
    EXPECT_EQ("LockedByAnother", r.name);

    // 3. unlock: no lock, no working copy.
    EXPECT_EQ(0, Unlock(a, 50100).code);
    // Counts the attribute itself: the unlock removes it and does not leave an empty value behind.
    EXPECT_EQ(0u, Application(a)[0].count("lockinguser"));
    EXPECT_EQ(1u, Profiles(a).size());
    EXPECT_EQ(0u, Profiles(a)[0].count("lockinguser"));
    EXPECT_FALSE(Exists("\\mmfs\\c1\\a" + std::to_string(a) + "\\v50101"));

    // 4. relock in another letter case, lock again, commit.
    r = Lock(a, "DESIGNER");
    ASSERT_EQ(60775, r.code) << r.name;
    EXPECT_EQ(Ed(a, 50100), Value(r, "currentedfilepath"));
    EXPECT_EQ(Ed(a, 50101), Value(r, "newedfilepath"));
    EXPECT_EQ("50101", Value(r, "appvernum"));
    // The entry keeps the user's name in the letter case the request gave, though users are
    // compared without regard to case.
    EXPECT_EQ(std::vector<std::string>{"DESIGNER"}, Values(Profiles(a, "(visible=1)")[0], "lockinguser"))
        << "the lock shows on the current version";
    // Locking again is granted to the user who already holds the lock, here in a third spelling.
    EXPECT_EQ(60775, Lock(a, "Designer").code);
    ASSERT_EQ(0, client_->Send(Ed(a, 50101), "design 2").code);
    r = Commit(a, "designer");
    ASSERT_EQ(60775, r.code) << r.name;
    EXPECT_EQ(Ed(a, 50101), Value(r, "currentedfilepath"));
    EXPECT_EQ(Ed(a, 50102), Value(r, "newedfilepath"));
    ASSERT_EQ(1u, Profiles(a, "(visible=1)").size());
    EXPECT_EQ(std::vector<std::string>{"50101"}, Values(Profiles(a, "(visible=1)")[0], "appvernum"));
    std::string design;
    EXPECT_EQ(0, client_->Receive(Ed(a, 50101), &design).code);
    EXPECT_EQ("design 2", design);
    // The previous version is 50101 by now, because the working copy opened by the second commit
    // is 50102.
    EXPECT_EQ(0, Unlock(a, 50101).code);
    // The second commit left 50100 in place as an invisible version; the clean-up takes it and
    // spares the visible 50101.
    EXPECT_EQ(0, client_->Request({"CLEANUP"}).code);
    EXPECT_EQ(1u, Profiles(a).size()) << "the superseded version is cleaned up";

    // 5. delete and clean-up leave nothing.
    Remove(a);
    EXPECT_TRUE(Application(a).empty());
    EXPECT_TRUE(Profiles(a).empty());
    EXPECT_FALSE(Exists("\\apps\\c1\\a" + std::to_string(a)));
    EXPECT_FALSE(Exists("\\mmfs\\c1\\a" + std::to_string(a)));
}

// A designer whose first save fails unlocks an application that has no committed version. That
// unlock removes the application, its profile and its design, so the id is free again.
TEST_F(SemanticsTest, AFailedFirstSaveFreesItsId) {
    const int a = UnusedId();
    ASSERT_EQ(60775, New(a, "Unsaved").code);
    // The add alone takes the id, before anything is saved.
    EXPECT_NE(a, UnusedId());
    EXPECT_EQ(0, Unlock(a, 65535).code);
    EXPECT_TRUE(Application(a).empty());
    EXPECT_TRUE(Profiles(a).empty());
    EXPECT_FALSE(Exists(Ed(a, 50100)));
    EXPECT_EQ(a, UnusedId());
}

// With 1000 and 1002 in use the lowest gap is 1001, and once that is taken the next free id is
// 1003.
TEST_F(SemanticsTest, FreeIdsAreTheLowestGapAndAnAddPastTheLimitGetsThree) {
    EXPECT_EQ(1001, UnusedId());
    ASSERT_EQ(60775, New(1001, "Gap").code);
    EXPECT_EQ(1003, UnusedId());
    ASSERT_EQ(60775, New(1003, "Last").code);
    // 1000 to 1003 are in use now, so the limit refuses the next application although the id 1004
    // is free.
    const Reply r = New(1004, "Too many");
    EXPECT_EQ(3, r.code);
    EXPECT_EQ("ApplicationLimit", r.name);
    // In the order of Value's fields: code 3, level 1, no attribute, the name, then the text.
    EXPECT_EQ((std::vector<std::string>{"3", "1", "", "ApplicationLimit", r.text}), r.values) << "one error entry";
    EXPECT_TRUE(Application(1004).empty());
    // 68 is LDAP's code for an entry that already exists. The limit is reached here as well, so an
    // id in use is reported ahead of it.
    EXPECT_EQ(68, New(1001, "Again").code) << "an add over an application";
    EXPECT_EQ(0, Unlock(1001, 65535).code);
    EXPECT_EQ(0, Unlock(1003, 65535).code);
    EXPECT_EQ(1001, UnusedId());
}

// The same unlock request by the designer's session is refused on the operator's lock and accepted
// on the administrator's.
TEST_F(SemanticsTest, OnlyTheHoldersUserOrASysadminLockIsUnlocked) {
    const std::string other = "volumeid~{value}~1~{attrib}~lockinguser~{value}~operator~{attrib}~appname~{value}~Other";
    auto operatorSession = Session("other-session-7002");
    ASSERT_EQ(60775, operatorSession->Request({"WRITE", "add", AppDn(1001), other}).code);
    const Reply r = Unlock(1001, 65535);
    EXPECT_NE(0, r.code);
    EXPECT_EQ("NotLockHolder", r.name);
    EXPECT_EQ(1u, Application(1001).size()) << "a refused unlock changes nothing";
    // The operator's own session has to delete it, which also frees 1001 for the second half.
    Remove(1001, operatorSession.get());

    // The mixed case of SysAdmin shows that the administrator's lock is recognised in any
    // spelling.
    const std::string admin = "volumeid~{value}~1~{attrib}~lockinguser~{value}~SysAdmin~{attrib}~appname~{value}~Admin";
    ASSERT_EQ(60775, Session("admin-session-7003")->Request({"WRITE", "add", AppDn(1001), admin}).code);
    EXPECT_EQ(0, Unlock(1001, 65535).code);
    EXPECT_TRUE(Application(1001).empty());
}

// A lock copies the current version's records into the working copy's folder. The record therefore
// has to be in 50100 before the lock that is looked at, and it takes a lock of its own to send it
// there.
TEST_F(SemanticsTest, TheWorkingCopyHasACopyOfTheRecords) {
    const std::string record = "\\mmfs\\c1\\a1000\\v50100\\R12";
    // The record is sent under a lock of its own, before this one.
    ASSERT_EQ(60775, Lock(1000, "designer").code);
    ASSERT_EQ(0, client_->Send(record, "voice 12").code);
    ASSERT_EQ(0, Unlock(1000, 50100).code);
    ASSERT_EQ(60775, Lock(1000, "designer").code);
    EXPECT_EQ("voice 12", Read("\\mmfs\\c1\\a1000\\v50101\\R12"));
    EXPECT_EQ(0, Unlock(1000, 50100).code);
    EXPECT_FALSE(Exists("\\mmfs\\c1\\a1000\\v50101"));
    // The unlock removed the copy in v50101 only; the current version keeps its record.
    EXPECT_EQ("voice 12", Read(record));
}

TEST_F(SemanticsTest, RecordsAreSentMadeCopiedAndDeletedInTheMultimediaFiles) {
    const std::string misa = "\\mmfs\\c1\\a1002\\v50100";
    // The same path for use in a DN, where a backslash is the escape character and has to be
    // written \5C.
    const std::string misaInDn = "\\5Cmmfs\\5Cc1\\5Ca1002\\5Cv50100";
    ASSERT_EQ(60775, Lock(1002, "designer").code);
    ASSERT_EQ(0, client_->SendRecord(misa, 12, 1, "voice 12").code);
    EXPECT_EQ("voice 12", Read(misa + "\\R12"));
    // Kind 3 is refused for the record's kind, and the next path for its dots; neither may leave a
    // record 13.
    EXPECT_EQ("BadRecordKind", client_->SendRecord(misa, 13, 3, "x").name);
    EXPECT_EQ("PathDotPart", client_->SendRecord("\\mmfs\\..\\..", 13, 1, "x").name);
    EXPECT_FALSE(Exists(misa + "\\R13"));

    // A record added with operation type 0 is an empty record of its type.
    const std::string r20 = "mmfsfileid=" + misaInDn + "+mmfsrecid=20+mmfsrectype=15," + suffix_;
    ASSERT_EQ(0, client_->Request({"WRITE", "add", r20, "mmfsoperationtype~{value}~0"}).code);
    // Checked before the content, because Read gives an empty string for a missing file too.
    EXPECT_TRUE(Exists(misa + "\\R20"));
    EXPECT_EQ("", Read(misa + "\\R20"));

    // A copy names its source with type 0 and keeps the stored kind.
    const std::string source = "mmfsfileid=" + misaInDn + "+mmfsrecid=12+mmfsrectype=0," + suffix_;
    ASSERT_EQ(0, client_->Request({"WRITE", "modify", source,
                                   "mmfsfileid~{value}~" + misa + "~{attrib}~mmfsrecid~{value}~12~{attrib}~destmmfsfileid~{value}~" +
                                       misa + "~{attrib}~destmmfsrecid~{value}~33~{attrib}~mmfsoperationtype~{value}~1"})
                     .code);
    EXPECT_EQ("voice 12", Read(misa + "\\R33"));
    // The kind is kept in a file beside the record. It is the 1 that record 12 was sent with, not
    // the 0 in the copy's DN.
    EXPECT_EQ("1", Read(misa + "\\R33.kind"));

    // A multimedia file copied whole, as save-as does.
    const std::string copy = "\\mmfs\\c1\\a1002\\v50199";
    const std::string file = "mmfsfileid=" + misaInDn + ",appprofid=1002,appvernum=50100," + suffix_;
    // The DN has no mmfsrecid, which makes this a copy of every record: both 12 and the 33 made
    // just above have to arrive.
    ASSERT_EQ(0, client_->Request({"WRITE", "modify", file,
                                   "mmfsfileid~{value}~" + misa + "~{attrib}~appprofid~{value}~1002~{attrib}~appvernum~{value}~50100"
                                   "~{attrib}~destmmfsfileid~{value}~" + copy +
                                       "~{attrib}~destappprofid~{value}~1002~{attrib}~destappvernum~{value}~50199"})
                     .code);
    EXPECT_EQ("voice 12", Read(copy + "\\R12"));
    EXPECT_EQ("voice 12", Read(copy + "\\R33"));

    // The record's DN picks one record; the rest of the version's file stays.
    ASSERT_EQ(0, client_->Request({"WRITE", "delete", r20, ""}).code);
    EXPECT_FALSE(Exists(misa + "\\R20"));
    EXPECT_EQ(0, Unlock(1002, 50100).code);
}

// Each refusal is told by its name, so that a request refused for some other reason does not pass.
TEST_F(SemanticsTest, WritesThatDoNotSplitOrNameNoKnownEntryAreRefused) {
    struct Case {
        const char* dn;
        const char* list;
        const char* name;
    };
    // No lock is held on 1000 here, yet the first rows expect BadList: an unreadable list is
    // reported before the missing lock. The fifth and sixth DNs have a part without an equals sign
    // or without a name, the seventh reads well but names no kind of entry the daemon writes, and
    // the last leads out of its folder.
    const Case cases[] = {
        {"appid=1000+customerid=1,o=vxtest", "appname~{value}~a~{value}~b", "BadList"},
        {"appid=1000+customerid=1,o=vxtest", "appname", "BadList"},
        {"appid=1000+customerid=1,o=vxtest", "~{value}~x", "BadList"},
        {"appid=1000+customerid=1,o=vxtest", "appname~{value}~a~{b", "BadList"},
        {"appid=1000,customerid", "", "BadDn"},
        {"=1,o=vxtest", "", "BadDn"},
        {"cn=x,o=vxtest", "", "NotBuilt"},
        {"mmfsfileid=\\5Cmmfs\\5C..+mmfsrecid=1+mmfsrectype=14,o=vxtest", "", "PathDotPart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dn + std::string(" ") + c.list);
        const Reply r = client_->Request({"WRITE", "modify", c.dn, c.list});
        EXPECT_NE(0, r.code);
        EXPECT_EQ(c.name, r.name);
    }
}

TEST_F(SemanticsTest, EntriesWrittenThroughTheDaemonOmitEmptyValuesAndDeleteThemOnModify) {
    const std::string dn = "appid=1000+sysserviceid=32," + suffix_;
    // A service entry belongs to its application, so writing it needs the application's lock.
    ASSERT_EQ(60775, Lock(1000, "designer").code);
    ASSERT_EQ(0, client_->Request({"WRITE", "add", dn,
                                   "customerid~{value}~1~{attrib}~appname~{value}~First~{attrib}~appdescr~{value}~"})
                     .code);
    auto e = reader_->Search(suffix_, "(&(objectclass=APPSERVICE)(appid=1000)(sysserviceid=32))",
                             {"appid", "appname", "appdescr"}).entries;
    ASSERT_EQ(1u, e.size());
    // The list gives no appid; the value comes from the DN.
    EXPECT_EQ(std::vector<std::string>{"1000"}, Values(e[0], "appid")) << "the naming values are added";
    EXPECT_EQ(0u, e[0].count("appdescr"));
    // An empty value in a modify removes the attribute, where in an add it was left out. Other
    // attributes are not touched by the modify.
    ASSERT_EQ(0, client_->Request({"WRITE", "modify", dn, "appname~{value}~"}).code);
    e = reader_->Search(suffix_, "(&(objectclass=APPSERVICE)(appid=1000))", {"appname"}).entries;
    ASSERT_EQ(1u, e.size());
    EXPECT_EQ(0u, e[0].count("appname"));
    EXPECT_EQ(0, client_->Request({"WRITE", "delete", dn, ""}).code);
    EXPECT_EQ(0, Unlock(1000, 50100).code);
}

// Sends two lock requests as close together as threads allow, over and over, because a gap between
// the daemon's check and its write would show in some rounds only.
TEST_F(SemanticsTest, TwoClientsLockingOneApplicationAtOnceHaveExactlyOneWinner) {
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        auto first = Session(), second = Session();
        std::atomic<int> ready{0};
        Reply r1, r2;
        // Each thread counts itself in and spins until both have, so that neither request has a
        // head start from its thread being made first.
        auto run = [&ready](StoreClient* c, const std::string& user, Reply* out) {
            ++ready;
            while (ready.load() < 2) {
            }
            *out = c->Request({"LOCK", "1", "1002", LockText(user)});
        };
        // The replies are passed by pointer, as std::thread copies its arguments; they are read
        // only after both joins.
        std::thread t1(run, first.get(), "designer", &r1);
        std::thread t2(run, second.get(), "sysadmin", &r2);
        t1.join();
        t2.join();
        // The sum is 2 when both were granted and 0 when both were refused; either fails.
        EXPECT_EQ(1, (r1.code == 60775) + (r2.code == 60775)) << r1.name << " / " << r2.name;
        // Given back so that the next round starts from an unlocked application.
        ASSERT_EQ(0, Unlock(1002, 50100).code);
    }
}

// A session names only its own user as the locking user: a lock, a new
// application or a commit in another user's name is refused and changes
// nothing.
TEST_F(SemanticsTest, LocksAndWritesNameOnlyTheSessionsUser) {
    const int a = UnusedId();
    struct Row {
        const char* what;
        // client_ is the designer's session and each row names operator, once for every kind of
        // request that sets a locking user.
        std::vector<std::string> request;
    } rows[] = {
        {"a new application", {"WRITE", "add", AppDn(a),
                               "volumeid~{value}~1~{attrib}~lockingpc~{value}~127.0.0.1~{attrib}~lockinguser~{value}~"
                               "operator~{attrib}~appname~{value}~Not Mine"}},
        {"a lock", {"LOCK", "1", "1000", LockText("operator")}},
        {"a commit", {"WRITE", "modify", AppDn(1000), "lockinguser~{value}~operator~{attrib}~lockingpc~{value}~127.0.0.1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Reply r = client_->Request(row.request);
        // Code 1 with this name differs from the 16 of a lock that someone else holds: nobody
        // holds one here.
        EXPECT_EQ(1, r.code);
        EXPECT_EQ("NotSessionUser", r.name);
    }
    EXPECT_TRUE(Application(a).empty());
    EXPECT_EQ(0u, Application(1000)[0].count("lockinguser"));
}

// The designer names the locking user by the mailbox number it was started
// with: the session of user "designer", mailbox 7001, locks and gives back
// the lock in that name, and the name is what the entry shows.
TEST_F(SemanticsTest, TheSessionsMailboxNumberNamesItsUserToo) {
    // The name in the request is the mailbox number, and it is accepted because it belongs to the
    // session's own user.
    ASSERT_EQ(60775, Lock(1000, "7001").code);
    ASSERT_EQ(1u, Application(1000).size());
    EXPECT_EQ(std::vector<std::string>{"7001"}, Values(Application(1000)[0], "lockinguser"));
    // The unlock text names no user, so the daemon itself has to match the stored 7001 with the
    // designer's session.
    EXPECT_EQ(0, Unlock(1000, 50100).code);
    EXPECT_TRUE(Values(Application(1000)[0], "lockinguser").empty());
}

// While one session holds an application's lock, another user's session
// changes nothing of it: not its entries, files, records or multimedia
// files, and it cannot delete it; the holder's session can. The log names
// who made each change.
TEST_F(SemanticsTest, OnlyTheLockHoldersSessionChangesAnApplication) {
    ASSERT_EQ(60775, Lock(1000, "designer").code);
    auto other = Session("other-session-7002");
    const std::string misa = "\\mmfs\\c1\\a1000\\v50101", misaInDn = "\\5Cmmfs\\5Cc1\\5Ca1000\\5Cv50101";
    // The write is a function of the client, so that the very same request is run by both
    // sessions.
    struct Row {
        const char* what;
        std::function<Reply(StoreClient&)> write;
        const char* refusal;
        std::string changed;  // a file that only the accepted write makes
    };
    const std::string service = "appid=1000+sysserviceid=32," + suffix_;
    // The order of the rows matters: the record copy needs R8 from the row before it, the delete
    // of v50150 needs the copy that made it, and the application's own delete comes last.
    const Row rows[] = {
        {"a send of the design", [&](StoreClient& c) { return c.Send(Ed(1000, 50101), "design"); }, "NotLockHolder",
         ""},
        {"a send in another letter case",
         [&](StoreClient& c) { return c.Send("\\APPS\\C1\\A1000\\V50101\\other.run", "run"); }, "NotLockHolder",
         "\\apps\\c1\\a1000\\v50101\\other.run"},
        {"a profile change",
         [&](StoreClient& c) {
             return c.Request({"WRITE", "modify", "appprofid=1000+customerid=1+appvernum=50101," + suffix_,
                               "appdescr~{value}~changed"});
         },
         "NotLockHolder", ""},
        {"a record made", [&](StoreClient& c) {
             return c.Request({"WRITE", "add", "mmfsfileid=" + misaInDn + "+mmfsrecid=7+mmfsrectype=14," + suffix_,
                               "mmfsoperationtype~{value}~0"});
         },
         "NotLockHolder", misa + "\\R7"},
        {"a record sent", [&](StoreClient& c) { return c.SendRecord(misa, 8, 1, "voice"); }, "NotLockHolder",
         misa + "\\R8"},
        {"a record copied in",
         [&](StoreClient& c) {
             // Reads R8, which the holder's run of the row before has made, and writes R9.
             return c.Request({"WRITE", "modify", "mmfsfileid=" + misaInDn + "+mmfsrecid=8+mmfsrectype=0," + suffix_,
                               "mmfsfileid~{value}~" + misa + "~{attrib}~mmfsrecid~{value}~8~{attrib}~destmmfsfileid~{value}~" +
                                   misa + "~{attrib}~destmmfsrecid~{value}~9~{attrib}~mmfsoperationtype~{value}~1"});
         },
         "NotLockHolder", misa + "\\R9"},
        {"a multimedia file copied in",
         [&](StoreClient& c) {
             // Makes v50150, a version number that has no profile; the file belongs to application
             // 1000 by its path alone.
             return c.Request({"WRITE", "modify", "mmfsfileid=" + misaInDn + ",appprofid=1000,appvernum=50101," + suffix_,
                               "mmfsfileid~{value}~" + misa + "~{attrib}~destmmfsfileid~{value}~\\mmfs\\c1\\a1000\\v50150"});
         },
         "NotLockHolder", "\\mmfs\\c1\\a1000\\v50150"},
        {"a service entry", [&](StoreClient& c) {
             return c.Request({"WRITE", "add", service, "customerid~{value}~1~{attrib}~appname~{value}~First"});
         },
         "NotLockHolder", ""},
        {"an import entry", [&](StoreClient& c) {
             return c.Request({"WRITE", "add",
                               "appimpid=1000+customerid=1+appvernum=50101+impedappid=1002+impedcustid=1," + suffix_, ""});
         },
         "NotLockHolder", ""},
        {"a permission list entry", [&](StoreClient& c) {
             return c.Request({"WRITE", "add", "rplid=6+apprplid=1000+customerid=1+appvernum=50101," + suffix_,
                               "count~{value}~1"});
         },
         "NotLockHolder", ""},
        {"a multimedia file deleted",
         [&](StoreClient& c) {
             // The file id names v50150 while appvernum is 0: the id decides what is deleted. No
             // changed file is given, since this write removes one.
             return c.Request({"WRITE", "delete", "mmfsfileid=\\5Cmmfs\\5Cc1\\5Ca1000\\5Cv50150,appprofid=1000,appvernum=0," + suffix_, ""});
         },
         "NotLockHolder", ""},
        {"the application deleted", [&](StoreClient& c) { return c.Request({"WRITE", "delete", AppDn(1000), ""}); },
         "LockedByAnother", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The other session goes first, so that a file found afterwards can only be its doing; the
        // holder's run then shows that the request itself was good.
        const Reply refused = row.write(*other);
        EXPECT_EQ(1, refused.code);
        EXPECT_EQ(row.refusal, refused.name);
        if (!row.changed.empty()) {
            EXPECT_FALSE(Exists(row.changed)) << "a refused write changes nothing";
        }
        // Compared as a string, because == on two char pointers would compare addresses.
        if (std::string(row.what) == "the application deleted")
            continue;  // the holder's own delete ends the application: below
        const Reply accepted = row.write(*client_);
        EXPECT_EQ(0, accepted.code) << accepted.name;
        if (!row.changed.empty()) {
            EXPECT_TRUE(Exists(row.changed));
        }
    }
    EXPECT_EQ("design", Read(Ed(1000, 50101)));
    EXPECT_EQ(1u, Application(1000).size());
    // Paths in the applications' folders that name no version are nobody's.
    for (const char* path : {"\\apps\\c1\\a01000\\v50101\\x.ed", "\\apps\\c1\\a1000", "\\mmfs\\x"}) {
        SCOPED_TRACE(path);
        // In turn: an id with a leading zero, an application without a version, and a path with
        // neither. Even the session that holds the lock is refused, as no application can be found
        // to check it against.
        EXPECT_EQ("NotAnApplicationPath", client_->Send(path, "x").name);
    }
    // Another user's clean-up takes nothing of a locked application.
    EXPECT_EQ(0, other->Request({"CLEANUP"}).code);
    // The working copy is not visible yet, and must survive a clean-up by someone who does not
    // hold the lock.
    EXPECT_EQ("design", Read(Ed(1000, 50101)));

    // Deleted while the lock is still held, since the same writes are refused without it.
    for (const std::string& dn : {service, "appimpid=1000+customerid=1+appvernum=50101+impedappid=1002+impedcustid=1," + suffix_,
                                  "rplid=6+apprplid=1000+customerid=1+appvernum=50101," + suffix_})
        EXPECT_EQ(0, client_->Request({"WRITE", "delete", dn, ""}).code);
    EXPECT_EQ(0, Unlock(1000, 50100).code);

    const std::string log = ReadLog();
    // The log says (set) in place of the context id.
    EXPECT_NE(std::string::npos, log.find("CONNECT context (set) user operator"));
    EXPECT_NE(std::string::npos, log.find("WRITE add appid=1000+sysserviceid=32," + suffix_ + " by designer"));
    // 6 is the length of "design". The operator's only send to this path was the refused one, so
    // refused sends are logged with their user too.
    EXPECT_NE(std::string::npos, log.find("SEND " + Ed(1000, 50101) + " 6 by operator"));
}

// The daemon keeps who holds a lock between writes, so that copying many
// records reads it once; each way the lock changes hands is seen by the
// next write.
TEST_F(SemanticsTest, AWriteAfterTheLockChangedHandsIsCheckedAgainstTheNewHolder) {
    // The working copy's version, which exists only while a lock is held.
    const std::string misa = "\\mmfs\\c1\\a1002\\v50101";
    auto other = Session("other-session-7002");
    auto admin = Session("admin-session-7003");
    const std::string adminLock = "(&(objectclass=APPLICATION)(volumeid=1)(lockingpc=127.0.0.1)(lockinguser=sysadmin))";
    ASSERT_EQ(60775, Lock(1002, "designer").code);
    ASSERT_EQ(0, client_->SendRecord(misa, 1, 1, "mine").code);
    // The second write in a row is the one that can use the holder kept from the first.
    ASSERT_EQ(0, client_->SendRecord(misa, 2, 1, "mine too").code);

    // The holder's unlock, then another user's lock.
    ASSERT_EQ(0, Unlock(1002, 50100).code);
    ASSERT_EQ(60775, other->Request({"LOCK", "1", "1002", LockText("operator")}).code);
    // The designer held the lock at the last write, so a holder kept past the unlock would let
    // this one through.
    EXPECT_EQ("NotLockHolder", client_->SendRecord(misa, 3, 1, "not mine").name);
    EXPECT_EQ(0, other->SendRecord(misa, 3, 1, "theirs").code);

    // A system administrator's lock, which another user may unlock.
    ASSERT_EQ(0, other->Request({"UNLOCK", "1", "1002", UnlockText(50100)}).code);
    ASSERT_EQ(60775, admin->Request({"LOCK", "1", "1002", adminLock}).code);
    EXPECT_EQ("NotLockHolder", other->SendRecord(misa, 4, 1, "not theirs").name);
    EXPECT_EQ(0, admin->SendRecord(misa, 4, 1, "the administrator's").code);
    // The designer's session gives back the administrator's lock.
    ASSERT_EQ(0, Unlock(1002, 50100).code);
    // With no lock at all the last holder is refused as well: a write needs a lock that is held
    // now, not merely the absence of another's.
    EXPECT_EQ("NotLockHolder", admin->SendRecord(misa, 5, 1, "unlocked").name);
    EXPECT_EQ(1u, Application(1002).size());
}

// A DN is logged as it was read, escaped: a line break in it forges no line.
TEST_F(SemanticsTest, ADnWithLineBreaksIsLoggedEscaped) {
    // The replies are not looked at, since only the log matters. This DN can be read, with the
    // line breaks inside its value; the next one cannot, because its second part has no equals
    // sign.
    client_->Request({"WRITE", "delete", "cn=x\n[1] CONNECT forged\r,o=vxtest", ""});
    client_->Request({"WRITE", "delete", "cn=x,\n[1] CONNECT unread", ""});
    const std::string log = ReadLog();
    EXPECT_EQ(std::string::npos, log.find("\n[1] CONNECT forged"));
    EXPECT_EQ(std::string::npos, log.find("\n[1] CONNECT unread"));
    // The line feed and the carriage return appear as \0A and \0D, the hex escapes of a DN.
    EXPECT_NE(std::string::npos, log.find("WRITE delete cn=x\\0A[1] CONNECT forged\\0D,o=vxtest by designer"));
}

// A delete of a multimedia file entry removes the version's file; a file id
// that names anything but one version's file is refused and removes nothing.
TEST_F(SemanticsTest, AMultimediaFileDeleteRemovesOneVersionsFileOnly) {
    const std::string misa = "\\mmfs\\c1\\a1002\\v50177";
    // The lock on 1002 is held throughout, so the refusals below come from the file id and not
    // from a missing lock.
    ASSERT_EQ(60775, Lock(1002, "designer").code);
    ASSERT_EQ(0, client_->SendRecord(misa, 4, 1, "voice 4").code);
    // The DN says application 1000 while the ids name 1002's files: as above, the file id alone
    // decides.
    auto file = [&](const std::string& idInDn) {
        return "mmfsfileid=" + idInDn + ",appprofid=1000,appvernum=0," + suffix_;
    };
    // In turn: the whole tree, a whole application, a version outside the multimedia files, a path
    // that climbs back up to the application, and a version that has no file.
    struct Case {
        const char* idInDn;
        const char* name;
    } refused[] = {
        {"\\5Cmmfs", "NotAVersionFile"},
        {"\\5Cmmfs\\5Cc1\\5Ca1002", "NotAVersionFile"},
        {"\\5Capps\\5Cc1\\5Ca1002\\5Cv50177", "NotAVersionFile"},
        {"\\5Cmmfs\\5Cc1\\5Ca1002\\5Cv50177\\5C..", "PathDotPart"},
        {"\\5Cmmfs\\5Cc1\\5Ca1002\\5Cv50178", "NoSuchFile"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.idInDn);
        const Reply r = client_->Request({"WRITE", "delete", file(c.idInDn), ""});
        EXPECT_NE(0, r.code);
        EXPECT_EQ(c.name, r.name);
    }
    // Still there after all five refusals, any of which could have taken it along.
    EXPECT_EQ("voice 4", Read(misa + "\\R4"));

    ASSERT_EQ(0, client_->Request({"WRITE", "delete", file("\\5Cmmfs\\5Cc1\\5Ca1002\\5Cv50177"), ""}).code);
    EXPECT_FALSE(Exists(misa));
    // Only the version's folder went; the application's folder above it stays.
    EXPECT_TRUE(Exists("\\mmfs\\c1\\a1002"));
    EXPECT_EQ(0, Unlock(1002, 50100).code);
}

}  // namespace
}  // namespace qvserver_test
