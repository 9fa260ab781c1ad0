// The directory of the test server as the clients will read it: every search
// the server link sends, run through WLDAP32 against the fixtures.
#include "ldapclient.h"
#include "sessionhash.h"
#include "testserver.h"

#include <gtest/gtest.h>

#include <memory>

namespace qvserver_test {
namespace {

// Queries the test directory over LDAP and compares result codes, entry counts and values with
// what the fixtures hold. Each test runs on a fixture object of its own, whose TestServer supplies
// the host, port, names and secrets; Reader() turns these into a bound client for the searches.
// The search table and the paging test rely on the same three visible profiles of customer 1, so a
// change to those entries in the fixtures must be carried into both.
class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on to read
        // settings of a server that did not come up.
        ASSERT_TRUE(server_.Ok()) << server_.Error();
        suffix_ = server_.Setting("suffix");
    }

    // A client bound as the reader (the bean's identity).
    std::unique_ptr<LdapClient> Reader() {
        auto client = std::make_unique<LdapClient>(server_.Setting("ldap_host"), server_.LdapPort());
        // EXPECT and not ASSERT, because an ASSERT needs a function that returns void. After a
        // failed bind the client is still returned, and the failure stays recorded against the
        // test.
        EXPECT_EQ(LDAP_SUCCESS, client->Bind(server_.Setting("reader_dn"), server_.Secret("reader_password_file")));
        return client;
    }

    TestServer server_;
    std::string suffix_;
};

TEST_F(DirectoryTest, EverySearchOfTheServerLinkAnswersOnTheFixtures) {
    struct Case {
        const char* filter;
        size_t entries;
    };
    // The counts check one another. Customer 1 has three visible profiles, two above 1200 and none
    // above 1400. LDAP filters have no strict "greater than", so the rows write it as
    // !(appprofid<=1200). In the row with \2a, the escape stands for a literal asterisk: it looks
    // for a name that is exactly "Sales*", and finds none, where a bare asterisk would match by
    // prefix.
    const Case cases[] = {
        {"(&(objectclass=VOXHAVENUSER)(usermailboxnum=7001)(locationid=2))", 1},
        {"(&(objectclass=LOCALLANGUAGE)(customerid=1)(vpromptlangid>=1))", 3},
        {"(&(objectclass=LOCALLANGUAGE)(customerid=1)(vpromptlangid>=2))", 2},
        {"(&(objectclass=MMFSVOLUME))", 1},
        {"(&(objectclass=RESTRICTIONPERMISSION))", 2},
        {"(&(objectclass=APPIMP)(impedappid=1300)(impedcustid=1))", 1},
        {"(&(objectclass=APPSERVICEPROFILE)(appid=1100)(customerid=1))", 1},
        {"(&(objectclass=APPPROFILE)(customerid=1)(visible=1))", 3},
        {"(&(objectclass=APPPROFILE)(customerid=1)(visible=1)(!(appprofid<=1200)))", 2},
        {"(&(objectclass=APPPROFILE)(customerid=1)(visible=1)(!(appprofid<=1400)))", 0},
        {"(&(objectclass=APPPROFILE)(appprofid=1200)(customerid=1)(visible=1))", 1},
        {"(&(objectclass=APPPROFILE)(customerid=1)(appname=SALES line)(visible=1))", 1},
        {"(&(objectclass=APPPROFILE)(customerid=1)(appname=Sales\\2a)(visible=1))", 0},
        {"(&(objectclass=APPPROFILE)(appprofid=1200)(customerid=1)(appvernum=50101))", 1},
        {"(&(objectclass=APPPROFILE)(appprofid=1200)(customerid=1))", 2},
        {"(&(objectclass=APPPROFILE)(appprofid=1200)(customerid=1)(visible=0)(apppreviousvernum=50101))", 1},
        {"(&(objectclass=APPIMP)(customerid=1)(appimpid=1200)(appvernum=50101))", 1},
        {"(&(objectclass=APPSERVICE)(appid=1200)(sysserviceid=32)(customerid=1))", 1},
        {"(&(objectclass=APPRPL)(apprplid=1200)(customerid=1)(appvernum=50101))", 2},
        {"(&(objectclass=SECURITYPROF))", 1},
        {"(&(objectclass=SYSTEMSERVICEPROF)(sysserviceid=3))", 1},
    };
    auto reader = Reader();
    for (const Case& c : cases) {
        // Names the filter in a failure message; as the checks below are not fatal, the remaining
        // rows still run.
        SCOPED_TRACE(c.filter);
        const SearchResult r = reader->Search(suffix_, c.filter, {"objectclass"});
        // Checked apart from the count, so that a row expecting 0 entries passes only on a
        // successful empty answer and not on a failed search.
        EXPECT_EQ(LDAP_SUCCESS, r.code);
        EXPECT_EQ(c.entries, r.entries.size());
    }
}

TEST_F(DirectoryTest, ValuesComeBackAsTheFixturesWroteThem) {
    auto reader = Reader();
    SearchResult r = reader->Search(suffix_, "(&(objectclass=MMFSVOLUME))", {"volumenum"});
    // Fatal, since entries[0] below would be out of range on an empty result.
    ASSERT_EQ(1u, r.entries.size());
    // The comparison includes the order of the values. Sorting by text would put VOL_F11 before
    // VOL_F2, so this order shows that the values were not sorted on the way.
    EXPECT_EQ((std::vector<std::string>{"VOL_F1", "VOL_F2", "VOL_F11"}), Values(r.entries[0], "volumenum"));

    r = reader->Search(suffix_, "(&(objectclass=SYSTEMSERVICEPROF)(sysserviceid=3))", {"vernum"});
    ASSERT_EQ(1u, r.entries.size());
    EXPECT_EQ(std::vector<std::string>{"5.0"}, Values(r.entries[0], "vernum"));

    r = reader->Search(suffix_, "(&(objectclass=APPPROFILE)(appprofid=1200)(customerid=1)(appvernum=50101))",
                       {"currentedfilepath", "misafilepath", "lockingdatetime", "lockinguser", "apppreviousvernum"});
    ASSERT_EQ(1u, r.entries.size());
    EXPECT_EQ(std::vector<std::string>{"\\mmfs\\c1\\a1200\\v50101"}, Values(r.entries[0], "misafilepath"));
    EXPECT_EQ(std::vector<std::string>{"-1"}, Values(r.entries[0], "lockingdatetime"));
    EXPECT_EQ(std::vector<std::string>{"50100"}, Values(r.entries[0], "apppreviousvernum"));
    // An unlocked profile has no lockinguser attribute at all, which differs from one with an
    // empty value.
    EXPECT_EQ(0u, r.entries[0].count("lockinguser")) << "not locked";

    r = reader->Search(suffix_, "(&(objectclass=APPPROFILE)(appprofid=1300)(customerid=1)(visible=1))",
                       {"apppreviousvernum"});
    ASSERT_EQ(1u, r.entries.size());
    EXPECT_EQ(std::vector<std::string>{"65535"}, Values(r.entries[0], "apppreviousvernum")) << "no previous version";

    r = reader->Search(suffix_, "(&(objectclass=APPLICATION)(appid=1200)(customerid=1))", {"currentedfilepath"});
    ASSERT_EQ(1u, r.entries.size());
    EXPECT_EQ(std::vector<std::string>{"\\apps\\c1\\a1200\\v50101\\app.ed"}, Values(r.entries[0], "currentedfilepath"));
}

TEST_F(DirectoryTest, TheApplicationListPagesSortedByIdWithTheSizeLimitCode) {
    auto reader = Reader();
    // The table above counts three entries for this same filter, so a limit of 2 must cut the
    // answer.
    const SearchResult r = reader->Search(suffix_, "(&(objectclass=APPPROFILE)(customerid=1)(visible=1))",
                                          {"appprofid"}, "appprofid", 2);
    EXPECT_EQ(static_cast<ULONG>(LDAP_SIZELIMIT_EXCEEDED), r.code);
    // The entries that fit are delivered along with the error code. They must be the two lowest
    // ids, which means the sort comes before the cut; a filter with !(appprofid<=1300) would then
    // give the rest.
    ASSERT_EQ(2u, r.entries.size());
    EXPECT_EQ(std::vector<std::string>{"1200"}, Values(r.entries[0], "appprofid"));
    EXPECT_EQ(std::vector<std::string>{"1300"}, Values(r.entries[1], "appprofid"));
}

TEST_F(DirectoryTest, TheSessionOfTheRunsContextIdIsFound) {
    const std::string context = server_.Secret("context_id_file");
    // Stops on an empty or cut secret, whose hash would only show up later as a session not found.
    ASSERT_GE(context.size(), 16u);
    auto reader = Reader();
    // By the id's hash, the only form the directory keeps.
    const SearchResult r = reader->Search(
        suffix_, "(&(objectclass=VXSESSION)(contextidhash=" + filestore::ContextIdHash(context) + "))",
        {"usermailboxnum", "locationid", "userid"});
    ASSERT_EQ(1u, r.entries.size());
    EXPECT_EQ(std::vector<std::string>{"7001"}, Values(r.entries[0], "usermailboxnum"));
    // userid is the core schema's alias: the directory answers it as uid.
    EXPECT_EQ(std::vector<std::string>{"designer"}, Values(r.entries[0], "uid"));
}

TEST_F(DirectoryTest, OnlyTheWriterWritesAndNobodyElseReads) {
    const std::string dn = "cn=security," + suffix_;
    auto reader = Reader();
    // The reader's attempt uses another value than the writer's below, and it must fail on rights,
    // not merely leave the entry unchanged.
    EXPECT_EQ(static_cast<ULONG>(LDAP_INSUFFICIENT_RIGHTS), reader->Replace(dn, "minpsswdlen", "9"));

    LdapClient writer(server_.Setting("ldap_host"), server_.LdapPort());
    ASSERT_EQ(LDAP_SUCCESS, writer.Bind(server_.Setting("writer_dn"), server_.Secret("writer_password_file")));
    EXPECT_EQ(LDAP_SUCCESS, writer.Replace(dn, "minpsswdlen", "4"));

    LdapClient anonymous(server_.Setting("ldap_host"), server_.LdapPort());
    // An empty name and password make an anonymous bind, which the server accepts. What it
    // withholds is the entries, so the next check looks at the result and not at the bind.
    ASSERT_EQ(LDAP_SUCCESS, anonymous.Bind("", ""));
    EXPECT_TRUE(anonymous.Search(suffix_, "(objectclass=*)", {"objectclass"}).entries.empty());
    // No identity reads a password back.
    const SearchResult r = reader->Search(suffix_, "(objectclass=person)", {"userPassword"});
    for (const Entry& e : r.entries)
        EXPECT_EQ(0u, e.count("userpassword"));

    LdapClient wrong(server_.Setting("ldap_host"), server_.LdapPort());
    // The right name with a wrong password must be an error of its own, and not end as the
    // anonymous bind that is accepted above.
    EXPECT_EQ(static_cast<ULONG>(LDAP_INVALID_CREDENTIALS), wrong.Bind(server_.Setting("reader_dn"), "not-the-password"));
}

}  // namespace
}  // namespace qvserver_test
