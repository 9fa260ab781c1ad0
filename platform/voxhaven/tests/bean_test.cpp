// The directory bean against the program's own server.
#include "vxtest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vxtest {
namespace {

// Drives the directory bean through logins, searches, writes and locks against a live server. The
// fixture gives each of its tests a logged-in bean, and its helpers build the COM strings, send
// one write or collect the lines of a search. A failing call returns a negative HRESULT and leaves
// its details in an error collection, which tests read with LastErrors before they make another
// call on that bean. Code 60775 in that collection means an answer carrying values, not a refusal,
// so tests check the code as well as the HRESULT. Tests outside the fixture do their own login,
// because the login or the server address is what they vary.
struct BeanTest : ::testing::Test {
    void SetUp() override {
        bean = LoggedInBean();
        ASSERT_NE(bean, nullptr);
        suffix = Server().Setting("suffix");
    }
    void TearDown() override {
        if (bean)
            bean->Release();
    }
    HRESULT Write(const char* kind, const std::string& dn, const std::string& list) {
        Bstr d(dn), l(list), ctx(ContextId());
        if (std::string(kind) == "add") {
            // Add hands back a string, which the table tests do not look at.
            Bstr returned;
            return bean->Add(ctx, d, l, returned.Out());
        }
        if (std::string(kind) == "modify")
            return bean->Modify(d, l, ctx);
        // Any kind other than "add" and "modify" ends here, and the list is ignored. The context
        // id comes last in Modify and Delete but first in Add.
        return bean->Delete(d, ctx);
    }
    std::vector<std::string> Lines(const std::string& filter, const std::string& attributes) {
        std::vector<std::string> lines;
        // A search that fails is recorded as a test failure, but the lines read so far are still
        // returned.
        EXPECT_EQ(S_OK, SearchLines(bean, filter, attributes, &lines));
        return lines;
    }
    IVxLDAPBean* bean = nullptr;
    std::string suffix;
};

TEST(BeanLogin, Table) {
    const std::string ctx = ContextId();
    // The rows with a star or filter characters must be refused as unknown ids. Put unescaped into
    // a filter, ctx followed by ")(contextid=*" would turn one exact match into a pattern that
    // fits stored sessions.
    struct Row {
        const char* what;
        std::string server, user, location, password, context;
        bool ok;
        const char* refusal;  // Text1 of the refusal
    } rows[] = {
        {"the fixtures' session", kServer, "7001", "2", " ", ctx, true, ""},
        {"an unknown context id", kServer, "7001", "2", " ", "no-such-session", false, "UnknownContext"},
        {"another user's context", kServer, "7001", "2", " ", kOtherContext, false, "ForeignContext"},
        {"another location", kServer, "7001", "3", " ", ctx, false, "ForeignContext"},
        {"an empty context id", kServer, "7001", "2", " ", "", false, "UnknownContext"},
        {"a star", kServer, "7001", "2", " ", "*", false, "UnknownContext"},
        {"filter metacharacters", kServer, "7001", "2", " ", ctx + ")(contextid=*", false, "UnknownContext"},
        {"an over-long id", kServer, "7001", "2", " ", std::string(65, 'a'), false, "UnknownContext"},
        {"a password that opens nothing", kServer, "7001", "2", "secret", "", false, "InvalidCredentials"},
        {"an unknown server", "nowhere", "7001", "2", " ", ctx, false, "UnknownServer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh bean for each row, so that a session opened by one row cannot make the next one
        // pass.
        IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
        ASSERT_NE(bean, nullptr);
        Bstr server(row.server), empty(""), sfx(Server().Setting("suffix")), user(row.user), location(row.location),
            password(row.password), context(row.context);
        const HRESULT hr = bean->Login(1, server, 389, 636, empty, sfx, user, location, password, context);
        EXPECT_EQ(SUCCEEDED(hr), row.ok) << std::hex << hr;
        Bstr got;
        // Confirms from the outside whether a session was opened: the context id can be had only
        // after a successful login.
        EXPECT_EQ(SUCCEEDED(bean->GetContextID(got.Out())), row.ok);
        if (row.ok) {
            EXPECT_EQ(got.Text(), ctx);
        } else {
            const std::vector<Error> errors = LastErrors(bean);
            // Exactly one entry, although Login failed just before: the collection describes the
            // latest failing call and does not add up.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].text1, "NoSession");  // GetContextID's own failure
        }
        bean->Release();
    }
}

TEST(BeanLogin, RefusalsSayWhy) {
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    Bstr server(kServer), empty(""), sfx(Server().Setting("suffix")), user("7001"), location("2"), blank(" "),
        context("*");
    EXPECT_LT(bean->Login(1, server, 389, 636, empty, sfx, user, location, blank, context), 0);
    std::vector<Error> errors = LastErrors(bean);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text1, "UnknownContext");

    // No ldaps URI: the login is refused, not made plain.
    EXPECT_EQ(bean->SetSSL(1), S_OK);
    Bstr ctx(ContextId());
    EXPECT_LT(bean->Login(1, server, 389, 636, empty, sfx, user, location, blank, ctx), 0);
    errors = LastErrors(bean);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text1, "NoLdapsUri");
    // The same bean then logs in with the same arguments, so a refused login does not spoil the
    // object.
    EXPECT_EQ(bean->SetSSL(0), S_OK);
    EXPECT_EQ(bean->Login(1, server, 389, 636, empty, sfx, user, location, blank, ctx), S_OK);

    // Neither directory nor daemon: the directory's code and text.
    Bstr dead(kDeadServer);
    EXPECT_LT(bean->Login(1, dead, 389, 636, empty, sfx, user, location, blank, ctx), 0);
    errors = LastErrors(bean);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 81);  // LDAP_SERVER_DOWN
    // The directory library words this text, so only its presence is checked.
    EXPECT_FALSE(errors[0].text1.empty());
    bean->Release();
}

TEST(BeanLogin, AfterSetSSLTheLdapsUriIsUsed) {
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    // This server address has a working directory but no daemon, and an ldaps URI where nobody
    // listens.
    Bstr server(kNoDaemonServer), empty(""), sfx(Server().Setting("suffix")), user("7001"), location("2"),
        blank(" "), ctx(ContextId());
    EXPECT_EQ(bean->SetSSL(1), S_OK);
    // Nothing listens at the ldaps URI: the directory's refusal, no plain login.
    EXPECT_LT(bean->Login(1, server, 389, 636, empty, sfx, user, location, blank, ctx), 0);
    std::vector<Error> errors = LastErrors(bean);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 81);  // LDAP_SERVER_DOWN
    EXPECT_EQ(bean->SetSSL(0), S_OK);
    // Succeeds without a daemon, since the plain directory is enough to log in.
    EXPECT_EQ(bean->Login(1, server, 389, 636, empty, sfx, user, location, blank, ctx), S_OK);
    bean->Release();
}

TEST(BeanWrites, WithoutTheDaemonWritesAndLocksFailSayingSo) {
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    const std::string suffix = Server().Setting("suffix");
    Bstr server(kNoDaemonServer), empty(""), sfx(suffix), user("7001"), location("2"), blank(" "), ctx(ContextId());
    // Login needs only the directory, so the bean gets a valid session and the failures below come
    // from the writes and the lock alone.
    ASSERT_EQ(bean->Login(1, server, 389, 636, empty, sfx, user, location, blank, ctx), S_OK);
    Bstr dn("appid=2700+sysserviceid=32," + suffix), list("appname~{value}~X"), returned,
        lockText("(&(objectclass=APPLICATION)(volumeid=1)(lockingpc=127.0.0.1)(lockinguser=designer))");
    // The rows differ only in the method called, since all four operations need the daemon and
    // must report its absence the same way.
    struct Row {
        const char* what;
        std::function<HRESULT()> call;
    } rows[] = {
        {"Add", [&] { return bean->Add(ctx, dn, list, returned.Out()); }},
        {"Modify", [&] { return bean->Modify(dn, list, ctx); }},
        {"Delete", [&] { return bean->Delete(dn, ctx); }},
        {"Lock", [&] { return bean->Lock(sfx, 2, 1, 2100, lockText, 0, ctx); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_LT(row.call(), 0);
        const std::vector<Error> errors = LastErrors(bean);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text1, "ServerUnreachable");
        EXPECT_NE(errors[0].text2.find("does not answer"), std::string::npos) << errors[0].text2;
    }
    // Reads still work: they go to the directory.
    std::vector<std::string> lines;
    EXPECT_EQ(S_OK, SearchLines(bean, "(objectclass=MMFSVOLUME)", "volumenum", &lines));
    // The volume names are values of one entry, so they make one line and not several.
    EXPECT_EQ(lines.size(), 1u);
    bean->Release();
}

TEST_F(BeanTest, EveryCallChecksItsSession) {
    // A real session, but another user's. Login answers this id with ForeignContext, while the
    // calls of a logged-in bean answer UnknownContext.
    Bstr other(kOtherContext), base(suffix), filter("(objectclass=*)"), attrs("cn"), empty(""), returned;
    Bstr dn("appid=2400+sysserviceid=32," + suffix), list("appname~{value}~X");
    struct Row {
        const char* what;
        std::function<HRESULT()> call;
    } rows[] = {
        {"Search", [&] { return bean->Search(base, 2, filter, attrs, 0, empty, 0, other); }},
        {"Add", [&] { return bean->Add(other, dn, list, returned.Out()); }},
        {"Modify", [&] { return bean->Modify(dn, list, other); }},
        {"Delete", [&] { return bean->Delete(dn, other); }},
        {"Lock", [&] { return bean->Lock(base, 2, 1, 2100, empty, 0, other); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_LT(row.call(), 0);
        const std::vector<Error> errors = LastErrors(bean);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text1, "UnknownContext");
    }
}

TEST_F(BeanTest, LinesAgainstTheFixtures) {
    struct Row {
        const char* what;
        std::string filter, attributes;
        std::vector<std::string> lines;
    } rows[] = {
        {"values in the order asked", "(&(objectclass=SYSTEMSERVICEPROF)(sysserviceid=3))", "vernum,sysserviceid",
         {"5.0~{value}~3"}},
        {"an absent value is empty", "(&(objectclass=APPPROFILE)(appprofid=2100)(customerid=1))",
         "appprofid,appdescr,appname", {"2100~{value}~~{value}~Lockable"}},
        {"an absent last value", "(&(objectclass=APPPROFILE)(appprofid=2100)(customerid=1))", "appname,appdescr",
         {"Lockable~{value}~"}},
        {"multi-values", "(objectclass=MMFSVOLUME)", "volumenum", {"VOL_F1~{mv}~VOL_F2~{mv}~VOL_F11"}},
        {"time -1 for none", "(&(objectclass=APPPROFILE)(appprofid=2100)(customerid=1))", "lockingdatetime",
         {"-1"}},
        {"an alias", "(&(objectclass=VOXHAVENUSER)(usermailboxnum=7001)(locationid=2))", "userid,usersmtpmailadr",
         {"designer~{value}~designer@vxtest.invalid"}},
        {"nothing found", "(&(objectclass=APPPROFILE)(appprofid=9))", "appprofid", {}},
    };
    // An absent value keeps its place: asking for appprofid, appdescr and appname when there is no
    // description gives "2100", an empty piece and "Lockable" between two separators. Callers can
    // therefore split a line and rely on the position of each attribute.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Lines(row.filter, row.attributes), row.lines);
    }
    // The null stays at the end.
    Bstr line;
    // The end of the results is S_OK with a null string, so a reading loop has to test the string
    // and not the HRESULT.
    EXPECT_EQ(bean->GetNext(line.Out()), S_OK);
    EXPECT_TRUE(line.IsNull());
}

TEST_F(BeanTest, AStoredValueALineCannotCarryFailsItsLine) {
    std::vector<std::string> lines;
    Bstr base(suffix), filter("(&(objectclass=RESTRICTIONPERMISSION)(customerid=9))"), attrs("rplid,rplname"),
        empty(""), ctx(ContextId());
    // The search itself succeeds, because the value is found unusable only when GetNext builds its
    // line.
    ASSERT_EQ(S_OK, bean->Search(base, 2, filter, attrs, 0, empty, 0, ctx));
    Bstr line;
    EXPECT_LT(bean->GetNext(line.Out()), 0);
    EXPECT_TRUE(line.IsNull());
    const std::vector<Error> errors = LastErrors(bean);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text1, "ValueNotCarried");
    // The bad entry has been passed, so the next call reaches the end and does not fail on it
    // again.
    EXPECT_EQ(bean->GetNext(line.Out()), S_OK);
    EXPECT_TRUE(line.IsNull());
}

TEST_F(BeanTest, AMalformedFilterIsTheDirectorysError) {
    std::vector<std::string> lines;
    // The filter opens three parentheses and closes two.
    EXPECT_LT(SearchLines(bean, "(&(objectclass=APPPROFILE)(appprofid=1)", "appprofid", &lines), 0);
    EXPECT_TRUE(lines.empty());
    const std::vector<Error> errors = LastErrors(bean);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 87);  // LDAP_FILTER_ERROR
    EXPECT_FALSE(errors[0].text1.empty());
}

TEST_F(BeanTest, PagesOfTwoSortedByTheOrderingAttribute) {
    const std::string attrs = "appprofid,appname";
    std::vector<std::vector<std::string>> pages;
    // Below every id in the fixtures, so the first filter excludes nothing.
    std::string last = "0";
    // Three rounds are expected. The bound of five ends the test even if the same page kept coming
    // back.
    for (int i = 0; i < 5; ++i) {
        std::vector<std::string> lines;
        // LDAP filters have no "greater than", so the next page is asked for as "not less than or
        // equal to the last id". From "0" come 2001 and 2002, from "2002" come 2003 and 2004, and
        // from "2004" comes 2005 alone.
        const HRESULT hr = SearchLines(
            bean, "(&(objectclass=APPPROFILE)(customerid=3)(visible=1)(!(appprofid<=" + last + ")))", attrs, &lines,
            "appprofid");
        // Stored before the result is looked at, because a page cut off by the size limit brings
        // both its lines and a failure.
        pages.push_back(lines);
        if (SUCCEEDED(hr))
            break;
        const std::vector<Error> errors = LastErrors(bean);
        ASSERT_EQ(errors.size(), 1u);
        // The LDAP result for an exceeded size limit, which here means that more pages follow.
        ASSERT_EQ(errors[0].code, 4);
        ASSERT_FALSE(lines.empty());
        // The ordering attribute is asked for first and the ids have four digits, so the line
        // "2002~{value}~Page Two" gives "2002".
        last = lines.back().substr(0, 4);
    }
    EXPECT_EQ(pages, (std::vector<std::vector<std::string>>{
                         {"2001~{value}~Page One", "2002~{value}~Page Two"},
                         {"2003~{value}~Page Three", "2004~{value}~Page Four"},
                         {"2005~{value}~Page Five"}}));
}

TEST_F(BeanTest, TheRepeatSwitchServesTheFirstPageAgain) {
    SetEnvironmentVariableA("QV_VOXHAVEN_REPEAT_PAGE", "1");
    std::vector<std::string> first, second;
    const HRESULT hr1 = SearchLines(bean, "(&(objectclass=APPPROFILE)(customerid=3)(visible=1))", "appprofid", &first,
                                    "appprofid");
    // By its filter this search would begin at 2003.
    const HRESULT hr2 = SearchLines(bean, "(&(objectclass=APPPROFILE)(customerid=3)(visible=1)(!(appprofid<=2002)))",
                                    "appprofid", &second, "appprofid");
    // Cleared straight after the second search, since the switch applies to the whole process and
    // would alter the ordered searches of later tests.
    SetEnvironmentVariableA("QV_VOXHAVEN_REPEAT_PAGE", nullptr);
    EXPECT_LT(hr1, 0);
    // Both searches end at the size limit, so a caller sees an unfinished result each time.
    EXPECT_LT(hr2, 0);
    EXPECT_EQ(first, (std::vector<std::string>{"2001", "2002"}));
    EXPECT_EQ(second, first);
}

TEST_F(BeanTest, WritesTable) {
    HeldLock held(2100);  // the entries and files below are its
    const std::string s = "," + suffix;
    struct Row {
        const char* what;
        const char* kind;
        // A backslash in a dn value is escaped by doubling it, while the list carries the same
        // path with single ones.
        std::string dn, list;
        bool ok;
        // Rows without a filter are judged by the HRESULT alone.
        std::string checkFilter, checkAttributes;
        std::vector<std::string> lines;
    } rows[] = {
        {"APPIMP", "add", "appimpid=2100+customerid=1+appvernum=50100+impedappid=1300+impedcustid=1" + s, "", true,
         "(&(objectclass=APPIMP)(appimpid=2100))", "impedappid,impedcustid", {"1300~{value}~1"}},
        {"APPRPL", "add", "rplid=6+apprplid=2100+customerid=1+appvernum=50100" + s, "count~{value}~3", true,
         "(&(objectclass=APPRPL)(apprplid=2100))", "rplid,count", {"6~{value}~3"}},
        {"APPSERVICE with an empty value", "add", "appid=2100+sysserviceid=32" + s,
         "customerid~{value}~1~{attrib}~appname~{value}~Lockable~{attrib}~appdescr~{value}~", true,
         "(&(objectclass=APPSERVICE)(appid=2100))", "appname,appdescr", {"Lockable~{value}~"}},
        {"APPSERVICE modify, an empty value deletes", "modify", "appid=2100+sysserviceid=32" + s,
         "appname~{value}~~{attrib}~appdescr~{value}~Described", true, "(&(objectclass=APPSERVICE)(appid=2100))",
         "appname,appdescr", {"~{value}~Described"}},
        {"APPPROFILE modify", "modify", "appprofid=2100+customerid=1+appvernum=50100" + s,
         "appdescr~{value}~New text", true, "(&(objectclass=APPPROFILE)(appprofid=2100)(appvernum=50100))", "appdescr",
         {"New text"}},
        {"MMFS record", "add", "mmfsfileid=\\\\mmfs\\\\c1\\\\a2100\\\\v50100+mmfsrecid=12+mmfsrectype=1" + s,
         "mmfsoperationtype~{value}~0", true, "", "", {}},
        {"MMFS file: a copy command", "modify", "mmfsfileid=\\\\mmfs\\\\c1\\\\a2100\\\\v50100,appprofid=2100,appvernum=50100" + s,
         "mmfsfileid~{value}~\\mmfs\\c1\\a2100\\v50100~{attrib}~appprofid~{value}~2100~{attrib}~appvernum~{value}~50100"
         "~{attrib}~destmmfsfileid~{value}~\\mmfs\\c1\\a2100\\v50199~{attrib}~destappprofid~{value}~2100"
         "~{attrib}~destappvernum~{value}~50199",
         true, "", "", {}},
        {"a value holding ~{", "modify", "appid=2100+sysserviceid=32" + s, "appdescr~{value}~a~{b", false, "", "", {}},
        {"an unknown RDN set", "add", "color=1+shape=2" + s, "size~{value}~3", false, "", "", {}},
        {"a modify of a missing entry", "modify", "appid=2999+sysserviceid=32" + s, "appname~{value}~X", false, "", "",
         {}},
        {"APPSERVICE delete", "delete", "appid=2100+sysserviceid=32" + s, "", true,
         "(&(objectclass=APPSERVICE)(appid=2100))", "appname", {}},
    };
    // The rows depend on their order. The APPSERVICE entry is added with appname "Lockable" and an
    // empty appdescr. The modify then clears appname and sets appdescr, which reads back as
    // "~{value}~Described". The last row deletes the entry, and its search must find no lines.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const HRESULT hr = Write(row.kind, row.dn, row.list);
        EXPECT_EQ(SUCCEEDED(hr), row.ok) << std::hex << hr;
        if (!row.ok) {
            const std::vector<Error> errors = LastErrors(bean);
            ASSERT_FALSE(errors.empty());
            // A refused write must not carry the code of an answer with values, or callers would
            // take it for success.
            EXPECT_NE(errors[0].code, 60775);
        }
        if (!row.checkFilter.empty()) {
            EXPECT_EQ(Lines(row.checkFilter, row.checkAttributes), row.lines);
        }
    }
}

TEST_F(BeanTest, ANewApplicationAnswersWithItsValues) {
    // The add is accepted, yet the call returns a failure, because the new application's values
    // travel in the error collection.
    EXPECT_LT(Write("add", "appid=2600+customerid=1," + suffix,
                    "volumeid~{value}~1~{attrib}~lockingpc~{value}~127.0.0.1~{attrib}~lockinguser~{value}~designer"
                    "~{attrib}~appname~{value}~Brand New"),
              0);
    const std::vector<Error> errors = LastErrors(bean);
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, 60775);
    std::vector<std::string> names;
    for (const Error& e : errors)
        names.push_back(e.attribute);
    // The order counts: the current file path comes before the new one.
    EXPECT_EQ(names[0], "currentedfilepath");
    EXPECT_EQ(names[1], "newedfilepath");
}

TEST_F(BeanTest, ALockAnswersWithValuesAndAForeignLockIsAPlainFailure) {
    Bstr base(suffix), ctx(ContextId()), lockText("(&(objectclass=APPLICATION)(volumeid=1)(lockingpc=127.0.0.1)"
                                                    "(lockinguser=designer))");
    // A granted lock also returns a failure HRESULT. What sets it apart from a refusal is code
    // 60775 on each entry.
    EXPECT_LT(bean->Lock(base, 2, 1, 2100, lockText, 0, ctx), 0);
    std::vector<Error> errors = LastErrors(bean);
    std::vector<std::string> names;
    for (const Error& e : errors) {
        EXPECT_EQ(e.code, 60775);
        names.push_back(e.attribute);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"currentedfilepath", "newedfilepath", "appvernum"}));
    Bstr line;
    // The values of the lock must not turn up as search results too.
    EXPECT_EQ(bean->GetNext(line.Out()), S_OK);
    EXPECT_TRUE(line.IsNull());  // never a line
    Bstr unlockText("(&(objectclass=APPLICATION)(apppreviousvernum=50100))");
    // With 1 in place of 0 before the context id the call gives the lock back, and it has no
    // values to return, so it is a plain S_OK.
    EXPECT_EQ(bean->Lock(base, 2, 1, 2100, unlockText, 1, ctx), S_OK);

    // The other user holds 2200: the designer's lock is refused plainly.
    IVxLDAPBean* other = LoggedInBean(kOtherContext);
    ASSERT_NE(other, nullptr);
    Bstr otherCtx(kOtherContext), otherText("(&(objectclass=APPLICATION)(volumeid=1)(lockingpc=127.0.0.1)"
                                            "(lockinguser=operator))");
    // Negative as well, although the operator gets the lock, as the code on the next line shows.
    EXPECT_LT(other->Lock(base, 2, 1, 2200, otherText, 0, otherCtx), 0);
    EXPECT_EQ(LastErrors(other).at(0).code, 60775);
    // The same call that was granted for 2100 now meets a lock held by another session, and the
    // code differs accordingly.
    EXPECT_LT(bean->Lock(base, 2, 1, 2200, lockText, 0, ctx), 0);
    errors = LastErrors(bean);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].code, 60775);
    EXPECT_EQ(errors[0].text1, "LockedByAnother");
    other->Release();
}

TEST_F(BeanTest, WithTheDirectoryStoppedTheCollectionCarriesItsCodeAndText) {
    // The bean logged in during SetUp, so the directory disappears under an open session.
    ASSERT_TRUE(Control({"STOPDIR"}));
    std::vector<std::string> lines;
    const HRESULT hr = SearchLines(bean, "(objectclass=MMFSVOLUME)", "volumenum", &lines);
    // Read before the directory is started again, so the entries belong to the failed search.
    const std::vector<Error> errors = LastErrors(bean);
    // Restarted ahead of the other checks, so that a failing one cannot leave the directory down
    // for the tests that follow.
    ASSERT_TRUE(Control({"STARTDIR"}));
    EXPECT_LT(hr, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 81);  // LDAP_SERVER_DOWN
    EXPECT_FALSE(errors[0].text1.empty());
}

TEST(BeanTrace, CallsAndResultsWithoutSecrets) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "vxtrace.txt";
    // The trace is appended to its file, so lines from an earlier run would otherwise be searched
    // as well.
    DeleteFileA(path.c_str());
    SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", path.c_str());
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    ASSERT_NE(bean, nullptr);
    Bstr server(kServer), empty(""), sfx(Server().Setting("suffix")), user("7001"), location("2"),
        password("TopSecret99"), ctx(ContextId()), blank(" ");
    bean->SetSSL(1);
    bean->SetSSL(0);
    // Fails, but leaves a trace line with a password and no context id, which is looked for below.
    EXPECT_LT(bean->Login(1, server, 389, 636, empty, sfx, user, location, password, empty), 0);
    EXPECT_EQ(bean->Login(1, server, 389, 636, empty, sfx, user, location, blank, ctx), S_OK);
    Bstr dn("userid=designer," + Server().Setting("suffix")), list("usermailboxpsswd~{value}~NewSecret77~{mv}~Old1");
    // The result does not matter here. The call is made so that a list with two password values
    // passes through the trace.
    bean->Modify(dn, list, ctx);
    bean->Release();
    IVxConfigWizard* cw = Create<IVxConfigWizard>(VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard);
    ASSERT_NE(cw, nullptr);
    Bstr code("32");
    EXPECT_EQ(cw->Connect(ctx, code, server), S_OK);
    cw->Release();
    // Turns the trace off before the file is read, so later tests do not write to it.
    SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", nullptr);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string trace = text.str();
    // The two lines must be adjacent, so SetSSL traces the call without a result line.
    EXPECT_NE(trace.find("LDAPBean::SetSSL 1\nLDAPBean::SetSSL 0\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("password=(set) context=(none)"), std::string::npos) << trace;
    EXPECT_NE(trace.find("LDAPBean::Login -> 0x00000000"), std::string::npos) << trace;
    // Names of written attributes may appear in the trace, but their values may not.
    EXPECT_NE(trace.find("attributes=usermailboxpsswd"), std::string::npos) << trace;
    EXPECT_NE(trace.find("ConfigWizard::Connect server=vxtest-components context=(set)\nConfigWizard::Connect -> 0x00000000"),
              std::string::npos) << trace;
    // Covers the login password, both values of the multi-valued attribute and the context id,
    // each of which was passed to a traced call above.
    for (const std::string& secret : {std::string("TopSecret99"), std::string("NewSecret77"), std::string("Old1"), ContextId()})
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
    DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace vxtest
