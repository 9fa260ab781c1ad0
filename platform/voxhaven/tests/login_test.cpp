// The launcher's logins against the program's own server: anonymous,
// password, expired and disabled logins, logout, and password changes. The
// users' passwords are drawn per run by serverctl.
#include "vxtest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vxtest {
namespace {

// The fields are text because they go straight into login arguments, DNs and search filters. A
// login uses mailbox and location; name is only for the DN and for finding the password, so mixing
// them up gives a refused login rather than a compile error.
struct User {
    const char* name;
    const char* mailbox;
    const char* location;
};
const User kAdmin = {"admin", "7101", "2"};
const User kSpecial12 = {"special12", "7102", "2"};
const User kSpecial320 = {"special320", "7103", "2"};
// The one full user at location 3, which makes it the login table's case for another location.
const User kSpecial132 = {"special132", "7104", "3"};
const User kExpired = {"expired", "7105", "2"};
const User kDisabled = {"disabled", "7106", "2"};

// The components trace every call of this program.
class TraceEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        // The process id keeps two runs apart. The file is deleted first because an earlier
        // process may have had the same id, and its lines would then be read as this run's trace.
        const std::string path = std::string(folder) + "vxlogin-trace-" + std::to_string(GetCurrentProcessId()) + ".txt";
        DeleteFileA(path.c_str());
        // GoogleTest calls SetUp before the first test, so the variable is in place before a test
        // creates a component.
        SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", path.c_str());
    }
    void TearDown() override {
        char path[MAX_PATH] = "";
        if (GetEnvironmentVariableA("QV_VOXHAVEN_TRACE", path, MAX_PATH))
            DeleteFileA(path);
    }
};
// The initialiser runs before main, which is early enough to register an environment. GoogleTest
// takes ownership of the object, so nothing here deletes it.
const ::testing::Environment* const g_trace = ::testing::AddGlobalTestEnvironment(new TraceEnvironment);

// The setting's name is built from the user's name: for kAdmin it is "password_admin_file".
std::string PasswordOf(const User& u) {
    return Server().Secret(std::string("password_") + u.name + "_file");
}

// Every secret of the run that the logs must not hold.
std::vector<std::string>& Secrets() {
    // The list is filled by LoginAs, ContextOf and some tests directly, and is read at the end by
    // LauncherLogs. A secret that is not added here is not looked for in the logs.
    static std::vector<std::string> secrets;
    return secrets;
}

// The caller owns the bean and must Release it. A null return means it could not be created, which
// the tests check before using it.
IVxLDAPBean* NewBean() {
    return Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
}

HRESULT LoginAs(IVxLDAPBean* bean, const std::string& user, const std::string& location, const std::string& password,
                const std::string& context = std::string()) {
    Bstr server(kServer), cert(""), suffix(Server().Setting("suffix")), u(user), l(location), p(password),
        c(context);
    // Recorded before the call, so that the passwords of refused logins are looked for in the logs
    // too.
    Secrets().push_back(password);
    // Without a context the last argument is a null pointer, not an empty text. To resume a
    // session, the tests pass its context together with a single space as the password.
    return bean->Login(1, server, 389, 636, cert, suffix, u, l, p, context.empty() ? nullptr : (BSTR)c);
}

// Gives an empty text when the bean has no context. That refusal is itself an error of the bean,
// so a test that wants the login's error must read it before calling this. The context id counts
// as a secret, as it alone resumes a session.
std::string ContextOf(IVxLDAPBean* bean) {
    Bstr got;
    if (FAILED(bean->GetContextID(got.Out())))
        return std::string();
    Secrets().push_back(got.Text());
    return got.Text();
}

// The lines of a search in the given context (none: a null text).
HRESULT Lines(IVxLDAPBean* bean, const std::string& filter, const std::string& attributes, const std::string& context,
              std::vector<std::string>* lines) {
    Bstr c(context);
    return SearchLinesIn(bean, filter, attributes, std::string(), context.empty() ? nullptr : (BSTR)c, lines);
}

// For kAdmin this gives (&(usermailboxnum=7101)(locationid=2)(objectclass=VOXHAVENUSER)). The
// values are not escaped, which is enough for the plain digits of the users above.
std::string UserFilter(const User& u) {
    return std::string("(&(usermailboxnum=") + u.mailbox + ")(locationid=" + u.location + ")(objectclass=VOXHAVENUSER))";
}

// Gives 0 when the bean holds no error, so 0 can stand for success in the tests' tables.
long FirstCode(IVxLDAPBean* bean) {
    const std::vector<Error> errors = LastErrors(bean);
    return errors.empty() ? 0 : errors[0].code;
}

// The sessions the directory holds, read by an anonymous login.
size_t SessionCount() {
    // The count is read through a bean of its own, which leaves the last errors of the bean under
    // test alone. The login table relies on this: it counts sessions between a login and reading
    // that login's code.
    IVxLDAPBean* reader = NewBean();
    std::vector<std::string> lines;
    const bool read = reader && LoginAs(reader, "", "2", "") == S_OK &&
                      Lines(reader, "(objectclass=VXSESSION)", "sessionkind", "", &lines) == S_OK;
    if (reader)
        reader->Release();
    // The check does not stop the test, since GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value. After a failed read the returned count means nothing, but the
    // test has already been marked as failed.
    EXPECT_TRUE(read);
    return lines.size();
}

TEST(LauncherLogin, Table) {
    // Malformed mailboxes and locations must get the same 49 as a wrong password, so none of them
    // widens the search for the user. The two rows for the disabled account belong together: 54732
    // comes only with the right password, and a wrong one gets 49, so the account's state is not
    // told to someone who does not know the password.
    struct Row {
        const char* what;
        std::string user, location, password;
        long code;  // 0: a full session
    } rows[] = {
        {"the administrator", kAdmin.mailbox, kAdmin.location, PasswordOf(kAdmin), 0},
        {"a special user at another location", kSpecial132.mailbox, kSpecial132.location, PasswordOf(kSpecial132), 0},
        {"a wrong password", kAdmin.mailbox, kAdmin.location, PasswordOf(kAdmin) + "1", 49},
        {"an unknown user", "7999", "2", PasswordOf(kAdmin), 49},
        {"the right password at another location", kAdmin.mailbox, "3", PasswordOf(kAdmin), 49},
        {"a location holding filter metacharacters", kAdmin.mailbox, "a*)(x=", PasswordOf(kAdmin), 49},
        {"a location that is a star", kAdmin.mailbox, "*", PasswordOf(kAdmin), 49},
        {"a mailbox number that is not digits", "7101*", kAdmin.location, PasswordOf(kAdmin), 49},
        {"a mailbox number closing the filter", "7101)(usermailboxnum=*", kAdmin.location, PasswordOf(kAdmin), 49},
        {"a user id without password", kAdmin.mailbox, kAdmin.location, "", 49},
        {"a disabled account", kDisabled.mailbox, kDisabled.location, PasswordOf(kDisabled), 54732},
        {"a disabled account, wrong password", kDisabled.mailbox, kDisabled.location, "1", 49},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        IVxLDAPBean* bean = NewBean();
        ASSERT_NE(bean, nullptr);
        // Counted anew for each row, because the successful rows do not log out and their sessions
        // may still be in the directory. Only the difference made by this one login matters.
        const size_t sessions = SessionCount();
        const HRESULT hr = LoginAs(bean, row.user, row.location, row.password);
        // A refused login leaves no session behind, also where the session
        // was written while the password was checked.
        EXPECT_EQ(SessionCount(), sessions + (row.code == 0 ? 1 : 0));
        EXPECT_EQ(SUCCEEDED(hr), row.code == 0) << std::hex << hr;
        const long code = FirstCode(bean);  // before GetContextID's own refusal
        const std::string context = ContextOf(bean);
        if (row.code == 0) {
            // A context id is 32 lowercase hexadecimal digits; the next check finds the first
            // character outside that set and expects none.
            EXPECT_EQ(context.size(), 32u);
            EXPECT_EQ(context.find_first_not_of("0123456789abcdef"), std::string::npos);
            std::vector<std::string> lines;
            // The context is put to use here, which shows that the session works and was not
            // merely announced.
            EXPECT_EQ(Lines(bean, "(objectclass=NETWLOCATION)", "locationname,locationid", context, &lines), S_OK);
            EXPECT_EQ(lines.size(), 2u);
        } else {
            EXPECT_EQ(code, row.code);
            EXPECT_EQ(context, "");
        }
        bean->Release();
    }
}

TEST(LauncherLogin, AnonymousSearchesOnly) {
    IVxLDAPBean* bean = NewBean();
    ASSERT_NE(bean, nullptr);
    // An empty user and an empty password make the login anonymous. A mailbox number with an empty
    // password is a different case, which the table above expects to be refused with 49.
    ASSERT_EQ(LoginAs(bean, "", "2", ""), S_OK);
    // What the launcher asks before the real login: the location, the user,
    // the special users.
    std::vector<std::string> lines;
    EXPECT_EQ(Lines(bean, "(&(locationname=Branch)(objectclass=NETWLOCATION))", "locationid", "", &lines), S_OK);
    // Comparing the whole vector checks the number of entries found as well as their text.
    EXPECT_EQ(lines, std::vector<std::string>{"3"});
    EXPECT_EQ(Lines(bean, UserFilter(kAdmin), "isadministrator,mailboxid", "", &lines), S_OK);
    // One entry is one line, with the attributes in the order asked for and "~{value}~" between
    // them: isadministrator is 1 and mailboxid is 7101.
    EXPECT_EQ(lines, std::vector<std::string>{"1~{value}~7101"});
    EXPECT_EQ(Lines(bean, "(&(objectclass=VXMSPECIALUSER)(specialuserid=7102))", "vxmappid", "", &lines), S_OK);
    // Several values of one attribute are joined by "~{mv}~", so this user has the two values 12
    // and 32.
    EXPECT_EQ(lines, std::vector<std::string>{"12~{mv}~32"});
    // No password or its hash is read back.
    EXPECT_EQ(Lines(bean, UserFilter(kAdmin), "userPassword,pwdhistory", "", &lines), S_OK);
    // The entry is found and has its separator, but both sides are empty: the two attributes are
    // withheld without making the search fail.
    EXPECT_EQ(lines, std::vector<std::string>{"~{value}~"});

    Bstr dn("userid=admin," + Server().Setting("suffix")), none, text("(&(objectclass=APPLICATION))"), sfx("");
    // A failed HRESULT is negative, so this accepts any failure; the check on text1 then pins down
    // the reason.
    EXPECT_LT(bean->Delete(dn, none), 0);
    EXPECT_EQ(LastErrors(bean)[0].text1, "NoSession");
    EXPECT_LT(bean->Lock(sfx, 2, 1, 2100, text, 0, none), 0);
    EXPECT_EQ(LastErrors(bean)[0].text1, "NoSession");
    Bstr got;
    EXPECT_LT(bean->GetContextID(got.Out()), 0);
    EXPECT_EQ(LastErrors(bean)[0].text1, "NoSession");
    // A search in a context the bean does not have is refused.
    EXPECT_LT(Lines(bean, UserFilter(kAdmin), "mailboxid", ContextId(), &lines), 0);
    bean->Release();
}

TEST(LauncherLogin, ExpiredPasswordGivesARestrictedSession) {
    IVxLDAPBean* bean = NewBean();
    ASSERT_NE(bean, nullptr);
    // The login reports failure and yet leaves a context in the bean. A caller that gave up on the
    // failed HRESULT would never reach the session in which the password can be changed.
    EXPECT_LT(LoginAs(bean, kExpired.mailbox, kExpired.location, PasswordOf(kExpired)), 0);
    EXPECT_EQ(FirstCode(bean), 54734);
    const std::string context = ContextOf(bean);
    ASSERT_EQ(context.size(), 32u);
    // It searches ...
    std::vector<std::string> lines;
    EXPECT_EQ(Lines(bean, UserFilter(kExpired), "mailboxid", context, &lines), S_OK);
    EXPECT_EQ(lines, std::vector<std::string>{"7105"});
    // ... but neither locks nor resumes.
    Bstr sfx(""), text("(&(objectclass=APPLICATION)(volumeid=1)(lockingpc=127.0.0.1)(lockinguser=expired))"),
        ctx(context);
    EXPECT_LT(bean->Lock(sfx, 2, 1, 2100, text, 0, ctx), 0);
    EXPECT_EQ(LastErrors(bean)[0].text1, "RestrictedSession");
    IVxLDAPBean* other = NewBean();
    ASSERT_NE(other, nullptr);
    // These are the arguments that resume a full session in the logout test below, so the refusal
    // here comes from the session being restricted and not from the form of the call.
    EXPECT_LT(LoginAs(other, kExpired.mailbox, kExpired.location, " ", context), 0);
    EXPECT_EQ(LastErrors(other)[0].text1, "RestrictedSession");
    other->Release();
    IVxConfigWizard* cw = Create<IVxConfigWizard>(VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard);
    ASSERT_NE(cw, nullptr);
    Bstr code("32"), server(kServer), user("expired");
    long id = 0;
    // The wizard accepts the restricted context when connecting; the refusal comes only with the
    // call that asks for an id. After a logout it is Connect itself that fails.
    EXPECT_EQ(cw->Connect(ctx, code, server), S_OK);
    EXPECT_LT(cw->GetUnusedAppID(ctx, user, 1, &id), 0);
    // The wizard and the file transfer give their reason in the COM error text, whereas the bean's
    // is read through LastErrors.
    EXPECT_NE(ComErrorText().find("RestrictedSession"), std::string::npos) << ComErrorText();
    cw->Release();
    bean->Release();
}

TEST(LauncherLogin, LogoutEndsTheSessionEverywhere) {
    IVxLDAPBean* bean = NewBean();
    ASSERT_NE(bean, nullptr);
    ASSERT_EQ(LoginAs(bean, kSpecial320.mailbox, kSpecial320.location, PasswordOf(kSpecial320)), S_OK);
    const std::string context = ContextOf(bean);
    Bstr ctx(context), code("32"), server(kServer), user("special320"), s1("vxfilexfer"), s2("_VXAOSFile_");
    // Before: every component takes the context.
    IVxLDAPBean* resumed = NewBean();
    ASSERT_NE(resumed, nullptr);
    // Shows that the context can be resumed while the session lives, so that the same call failing
    // after the logout can be put down to the logout.
    EXPECT_EQ(LoginAs(resumed, kSpecial320.mailbox, kSpecial320.location, " ", context), S_OK);
    resumed->Release();

    // Slot 14 of the bean is the logout. It takes the context to end as an argument.
    EXPECT_EQ(CallSlot(bean, 14, (BSTR)ctx), S_OK);
    Bstr got;
    // The bean that logged out has dropped its own context as well.
    EXPECT_LT(bean->GetContextID(got.Out()), 0);

    resumed = NewBean();
    ASSERT_NE(resumed, nullptr);
    EXPECT_LT(LoginAs(resumed, kSpecial320.mailbox, kSpecial320.location, " ", context), 0);
    EXPECT_EQ(LastErrors(resumed)[0].text1, "UnknownContext");
    resumed->Release();
    IVxConfigWizard* cw = Create<IVxConfigWizard>(VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard);
    ASSERT_NE(cw, nullptr);
    EXPECT_LT(cw->Connect(ctx, code, server), 0);
    EXPECT_NE(ComErrorText().find("UnknownContext"), std::string::npos) << ComErrorText();
    cw->Release();
    IVxFileTransfer* ft = Create<IVxFileTransfer>(VX_PROGID_FILETRANSFER, IID_IVxFileTransfer);
    ASSERT_NE(ft, nullptr);
    EXPECT_LT(ft->Connect(ctx, code, s1, s2, server), 0);
    EXPECT_NE(ComErrorText().find("UnknownContext"), std::string::npos) << ComErrorText();
    ft->Release();
    // A second logout finds no session.
    IVxLDAPBean* again = NewBean();
    ASSERT_EQ(LoginAs(again, "", "2", ""), S_OK);
    EXPECT_LT(CallSlot(again, 14, (BSTR)ctx), 0);
    again->Release();
    bean->Release();
}

// A password change as the launcher makes it: the modify of the user's
// entry with the new and the old password.
HRESULT ChangePassword(IVxLDAPBean* bean, const std::string& userName, const std::string& fresh,
                       const std::string& old, const std::string& context) {
    // The new password comes first and the old one second, as two values of one attribute:
    // "usermailboxpsswd~{value}~582046~{mv}~" followed by the old password. The entry is named by
    // userid, not by mailbox number. Nothing is added to Secrets here, so callers do that
    // themselves.
    Bstr dn("userid=" + userName + "," + Server().Setting("suffix")),
        list("usermailboxpsswd~{value}~" + fresh + "~{mv}~" + old), ctx(context);
    return bean->Modify(dn, list, ctx);
}

// This leaves special12 with another password for the rest of the run. LauncherLogin tests defined
// further down still log in with the first one, which works because GoogleTest runs all tests of a
// suite together, in the order in which the suites first appear. Moving such a test into a later
// suite, or shuffling, would break it.
TEST(PasswordChange, Rules) {
    IVxLDAPBean* bean = NewBean();
    ASSERT_NE(bean, nullptr);
    ASSERT_EQ(LoginAs(bean, kSpecial12.mailbox, kSpecial12.location, PasswordOf(kSpecial12)), S_OK);
    const std::string context = ContextOf(bean);
    const std::string old = PasswordOf(kSpecial12);
    // Each row is meant to break one rule only. The admin row gives the admin's real password, so
    // its 50 shows that knowing another user's password is not enough. "9876" and "7102" get codes
    // of their own, so four digits do not count as too short, while the three of "582" do. A run
    // need not start at 1, as "345678" shows.
    struct Row {
        const char* what;
        std::string user, fresh, old;
        long code;
    } rows[] = {
        {"the old password wrong", "special12", "582046", old + "9", 49},
        {"another user's entry", "admin", "582046", PasswordOf(kAdmin), 50},
        {"shorter than the minimum", "special12", "582", old, 54740},
        {"not digits only", "special12", "58a046", old, 54740},
        {"all one digit", "special12", "777777", old, 54736},
        {"an ascending run", "special12", "345678", old, 54737},
        {"a descending run", "special12", "9876", old, 54737},
        {"the mailbox number", "special12", "7102", old, 54738},
        {"the current password", "special12", old, old, 54742},
    };
    // All rows share one session and one old password. That works only because a refused change
    // leaves both as they were.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_LT(ChangePassword(bean, row.user, row.fresh, row.old, context), 0);
        EXPECT_EQ(FirstCode(bean), row.code);
    }
    // A good one is taken; the old one no longer opens the account, and
    // stays in the history.
    Secrets().push_back("582046");
    EXPECT_EQ(ChangePassword(bean, "special12", "582046", old, context), S_OK);
    IVxLDAPBean* other = NewBean();
    ASSERT_NE(other, nullptr);
    EXPECT_LT(LoginAs(other, kSpecial12.mailbox, kSpecial12.location, old), 0);
    EXPECT_EQ(FirstCode(other), 49);
    EXPECT_EQ(LoginAs(other, kSpecial12.mailbox, kSpecial12.location, "582046"), S_OK);
    other->Release();
    // The current password given here is right, so the refusal is about the new one: the history
    // still holds it and answers with the same code as reusing the current password. That the code
    // is 54742 also shows that a full session outlives its own password change.
    EXPECT_LT(ChangePassword(bean, "special12", old, "582046", context), 0);
    EXPECT_EQ(FirstCode(bean), 54742);
    bean->Release();
}

TEST(PasswordChange, EndsAnExpiredPasswordsSession) {
    IVxLDAPBean* bean = NewBean();
    ASSERT_NE(bean, nullptr);
    EXPECT_LT(LoginAs(bean, kExpired.mailbox, kExpired.location, PasswordOf(kExpired)), 0);
    const std::string context = ContextOf(bean);
    Secrets().push_back("640213");
    // The restricted session may do this one change, although it can neither lock nor be resumed.
    EXPECT_EQ(ChangePassword(bean, "expired", "640213", PasswordOf(kExpired), context), S_OK);
    // The session is gone; the new password logs in fully.
    EXPECT_LT(ChangePassword(bean, "expired", "640214", "640213", context), 0);
    // The old password given was already the right one, so the call fails for its context and not
    // for a password rule.
    EXPECT_EQ(LastErrors(bean)[0].text1, "UnknownContext");
    IVxLDAPBean* other = NewBean();
    ASSERT_NE(other, nullptr);
    // S_OK instead of the expired login's failure shows that the change also ended the expiry.
    EXPECT_EQ(LoginAs(other, kExpired.mailbox, kExpired.location, "640213"), S_OK);
    other->Release();
    bean->Release();
}

// A file that cannot be opened reads as an empty text, so callers that need the content must check
// for that. Binary mode keeps line ends as they are, which the byte-for-byte comparison of
// certificates needs.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The certificate fetch before any login: the file transfer connected with
// no context and no code serves the server's certificate and its time
// stamps, and nothing else.
TEST(CertificateService, ServesTheCertificateOnly) {
    IVxFileTransfer* ft = Create<IVxFileTransfer>(VX_PROGID_FILETRANSFER, IID_IVxFileTransfer);
    ASSERT_NE(ft, nullptr);
    Bstr none(""), s1("vxfilexfer"), s2("_VXAOSFile_"), server(kServer), cert("D:\\Quorvane\\SSL\\voxhaven.CER");
    // Connecting with an empty context succeeds. What such a connection may not do is refused call
    // by call, with NotConnected.
    ASSERT_EQ(ft->Connect(none, none, s1, s2, server), S_OK);
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string local = std::string(folder) + "vxcert-" + std::to_string(GetCurrentProcessId());
    const std::string serverFile = qvserver_test::TestServer::WindowsPath(Server().Setting("certificate"));
    Bstr cer(local + ".cer"), ts(local + ".ts");
    // A stamp left by an earlier process with the same id would spoil the first comparison, which
    // needs no local stamp to exist.
    DeleteFileA((local + ".ts").c_str());
    EXPECT_EQ(ft->ReceiveFile(none, none, cert, cer), S_OK) << ComErrorText();
    EXPECT_EQ(FileText(local + ".cer"), FileText(serverFile));
    EXPECT_NE(FileText(local + ".cer").find("BEGIN CERTIFICATE"), std::string::npos);

    // Starts as neither 0 nor 1, so the check also shows that the call wrote its result.
    long same = 7;
    EXPECT_EQ(CallSlot(ft, 18, (BSTR)none, (BSTR)none, (BSTR)ts, (BSTR)cert, &same), S_OK);
    EXPECT_EQ(same, 0) << "no local stamp is not the same";
    // Slot 17 fetches the server's time stamp into the local file, and slot 18 compares that file
    // with the server's. The same comparison therefore gives 0 before this call and 1 after it.
    EXPECT_EQ(CallSlot(ft, 17, (BSTR)none, (BSTR)none, (BSTR)ts, (BSTR)cert), S_OK) << ComErrorText();
    EXPECT_EQ(CallSlot(ft, 18, (BSTR)none, (BSTR)none, (BSTR)ts, (BSTR)cert, &same), S_OK);
    EXPECT_EQ(same, 1);

    // Besides files elsewhere, the list has a neighbour in the certificate's own folder and a path
    // whose ".." leads back to the certificate. Even that last one is refused, so the path must be
    // given in its plain form. Letter case is not what these rows test.
    const char* const refused[] = {"\\apps\\c1\\a2100\\v50100\\app.ed", "d:\\quorvane\\ssl\\other.cer",
                                   "d:\\quorvane\\ssl\\..\\ssl\\Voxhaven.cer", ""};
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        Bstr p(path);
        EXPECT_LT(ft->ReceiveFile(none, none, p, cer), 0);
        EXPECT_NE(ComErrorText().find("NotConnected"), std::string::npos) << ComErrorText();
        EXPECT_LT(CallSlot(ft, 17, (BSTR)none, (BSTR)none, (BSTR)ts, (BSTR)p), 0);
        EXPECT_NE(ComErrorText().find("NotConnected"), std::string::npos) << ComErrorText();
    }
    Bstr file("\\tests\\x.ed"), user("7101");
    EXPECT_LT(ft->SendFile(none, user, cer, file), 0);
    EXPECT_NE(ComErrorText().find("NotConnected"), std::string::npos) << ComErrorText();

    // The server's file changes, its date perhaps not: the stamps differ.
    {
        // Appending one byte changes the file's size even if its date stays the same. The block
        // closes the stream, so the byte is written before the next comparison, which still uses
        // the stamp fetched earlier.
        std::ofstream out(serverFile, std::ios::binary | std::ios::app);
        out << "\n";
    }
    EXPECT_EQ(CallSlot(ft, 18, (BSTR)none, (BSTR)none, (BSTR)ts, (BSTR)cert, &same), S_OK);
    EXPECT_EQ(same, 0);
    DeleteFileA((local + ".cer").c_str());
    DeleteFileA((local + ".ts").c_str());
    ft->Release();
}

// The search goes on one character after each hit, so overlapping hits count separately: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The daemon checks the password while the bean connects to the directory:
// when the bean cannot connect, the session the daemon made ends at once,
// and the bean's own failure is the one reported.
// The directory refuses the session's write, then the logout's delete: each
// failure is reported with the directory's code, and nothing is lost.
TEST(LauncherLogin, RefusedSessionWritesAreReportedAndTheSessionGoesOn) {
    const size_t sessions = SessionCount();
    IVxLDAPBean* bean = NewBean();
    ASSERT_NE(bean, nullptr);
    // Arms one refusal, with code 53, for the login's write. The login further down succeeds
    // without any reset, so the refusal is used up by the first attempt.
    ASSERT_TRUE(Control({"ARM", "LOGIN", "1", "code", "53"}));
    EXPECT_LT(LoginAs(bean, kSpecial12.mailbox, kSpecial12.location, PasswordOf(kSpecial12)), 0);
    EXPECT_EQ(FirstCode(bean), 53);
    EXPECT_EQ(ContextOf(bean), "");
    EXPECT_EQ(SessionCount(), sessions);

    ASSERT_EQ(LoginAs(bean, kSpecial12.mailbox, kSpecial12.location, PasswordOf(kSpecial12)), S_OK);
    const std::string context = ContextOf(bean);
    Bstr ctx(context);
    ASSERT_TRUE(Control({"ARM", "LOGOUT", "1", "code", "52"}));
    EXPECT_LT(CallSlot(bean, 14, (BSTR)ctx), 0);
    EXPECT_EQ(FirstCode(bean), 52);
    // The session goes on: in this bean, whose reader's connection was
    // closed while the daemon answered, and resumed in another.
    EXPECT_EQ(ContextOf(bean), context);
    std::vector<std::string> lines;
    EXPECT_EQ(Lines(bean, UserFilter(kSpecial12), "mailboxid", context, &lines), S_OK);
    EXPECT_EQ(lines, std::vector<std::string>{"7102"});
    IVxLDAPBean* resumed = NewBean();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(LoginAs(resumed, kSpecial12.mailbox, kSpecial12.location, " ", context), S_OK);
    resumed->Release();

    // The armed refusal was spent on the first logout, so the same call now succeeds and the
    // number of sessions returns to where the test began.
    EXPECT_EQ(CallSlot(bean, 14, (BSTR)ctx), S_OK);
    EXPECT_EQ(SessionCount(), sessions);
    bean->Release();
}

// The daemon's connections to the directory break when it stops, and are
// made again once it is back: a login meanwhile fails saying so, and one
// after it is back checks the password on a new connection.
TEST(LauncherLogin, LoginsGoOnAfterTheDirectoryWasStoppedAndStarted) {
    IVxLDAPBean* bean = NewBean();
    ASSERT_NE(bean, nullptr);
    ASSERT_EQ(LoginAs(bean, kSpecial320.mailbox, kSpecial320.location, PasswordOf(kSpecial320)), S_OK);
    Bstr ctx(ContextOf(bean));
    // Ends the session while the directory still runs, so the login made during the stop does not
    // leave this one behind.
    EXPECT_EQ(CallSlot(bean, 14, (BSTR)ctx), S_OK);
    ASSERT_TRUE(Control({"STOPDIR"}));
    EXPECT_LT(LoginAs(bean, kSpecial320.mailbox, kSpecial320.location, PasswordOf(kSpecial320)), 0);
    // Only that some code is reported is checked, as the exact one is not part of the rule.
    EXPECT_NE(FirstCode(bean), 0);
    ASSERT_TRUE(Control({"STARTDIR"}));
    // A wrong password is tried first on purpose: code 49 can be told apart from a failed
    // connection, so it shows that the password was really checked again after the restart.
    EXPECT_EQ(LoginAs(bean, kSpecial320.mailbox, kSpecial320.location, PasswordOf(kSpecial320) + "9"), E_FAIL);
    EXPECT_EQ(FirstCode(bean), 49);
    ASSERT_EQ(LoginAs(bean, kSpecial320.mailbox, kSpecial320.location, PasswordOf(kSpecial320)), S_OK);
    Bstr again(ContextOf(bean));
    EXPECT_EQ(CallSlot(bean, 14, (BSTR)again), S_OK);
    bean->Release();
}

TEST(LauncherLogin, ALoginWhoseDirectoryConnectionFailsLeavesNoSession) {
    const std::string servers = "SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\";
    const std::string broken = std::string(kServer) + "-noreader";
    HKEY from = nullptr, to = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (servers + kServer).c_str(), 0, KEY_READ, &from), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (servers + broken).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &to, nullptr),
              ERROR_SUCCESS);
    // With a null subkey the whole content of the working server's key is copied. The password
    // file's path is overwritten afterwards, so the copy differs from the working server in that
    // value alone; in the other order the copy would undo the change.
    EXPECT_EQ(RegCopyTreeA(from, nullptr, to), ERROR_SUCCESS);
    const std::string missing = "Z:\\nonexistent\\reader.pw";
    // The size includes the terminating null, which REG_SZ data must hold.
    RegSetValueExA(to, "ReaderPasswordFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(missing.c_str()),
                   static_cast<DWORD>(missing.size() + 1));
    RegCloseKey(from);
    RegCloseKey(to);

    IVxLDAPBean* reader = NewBean();
    ASSERT_NE(reader, nullptr);
    // The reader logs in through the working server, so it can still read the sessions after the
    // broken login. Its filter takes the administrator's sessions only, and the lists before and
    // after are compared whole, since earlier tests may have left some.
    ASSERT_EQ(LoginAs(reader, "", "2", ""), S_OK);
    const std::string sessions = "(&(objectclass=VXSESSION)(usermailboxnum=" + std::string(kAdmin.mailbox) + "))";
    std::vector<std::string> before, after;
    ASSERT_EQ(Lines(reader, sessions, "sessionkind", "", &before), S_OK);
    const std::string logPath = qvserver_test::TestServer::WindowsPath(Server().Setting("dir") + "/filestore.log");
    // Earlier tests log out too, so only the increase by one is checked later.
    const size_t logouts = Count(FileText(logPath), "LOGOUT by ");

    IVxLDAPBean* bean = NewBean();
    ASSERT_NE(bean, nullptr);
    // Login is called directly because LoginAs is tied to the working server's name.
    Bstr server(broken), cert(""), suffix(Server().Setting("suffix")), u(kAdmin.mailbox), l(kAdmin.location),
        p(PasswordOf(kAdmin));
    EXPECT_LT(bean->Login(1, server, 389, 636, cert, suffix, u, l, p, nullptr), 0);
    const std::vector<Error> errors = LastErrors(bean);
    // Exactly one error: ending the session the daemon had made adds none of its own to the
    // bean's.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text1, "NoCredentials");
    Bstr got;
    EXPECT_LT(bean->GetContextID(got.Out()), 0);
    bean->Release();

    // The bean waited for the logout, so both show now.
    EXPECT_EQ(Count(FileText(logPath), "LOGOUT by "), logouts + 1);
    ASSERT_EQ(Lines(reader, sessions, "sessionkind", "", &after), S_OK);
    EXPECT_EQ(after, before);
    reader->Release();
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (servers + broken).c_str());
}

// Each call creates a new encoder, so a setting written just before is the one in force. When
// creation fails, the returned text can be mistaken neither for a token nor for the empty text of
// a refused encoding.
std::string Encoded(const std::string& password, HRESULT* hr) {
    IVxPwdEncoder* encoder = Create<IVxPwdEncoder>(VX_PROGID_PWDENCODER, IID_IVxPwdEncoder, hr);
    if (!encoder)
        return "(not created)";
    Bstr in(password), out;
    *hr = CallSlot(encoder, 7, (BSTR)in, out.Out());  // by slot, as the launcher calls it
    encoder->Release();
    return out.Text();
}

TEST(PasswordEncoder, TokensAreStableAndFitALaunchLine) {
    const char* const passwords[] = {"", "1234", "12345", "a b:c", "\xe9t\xe9"};
    std::vector<std::string> tokens;
    for (const char* password : passwords) {
        SCOPED_TRACE(password);
        HRESULT hr = E_FAIL;
        const std::string token = Encoded(password, &hr);
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(token.size(), 64u);
        EXPECT_EQ(token.find_first_not_of("0123456789ABCDEF"), std::string::npos) << token;
        // A second encoder gives the same token, so nothing random or kept per object goes into
        // it.
        EXPECT_EQ(Encoded(password, &hr), token);
        // Each token is compared with all earlier ones; the empty password takes part and has a
        // token of its own.
        for (const std::string& other : tokens)
            EXPECT_NE(other, token);
        tokens.push_back(token);
    }
}

// The key setting as one row gives it, and no setting once the row is done.
// The program runs alone in its Wine prefix: no other program sees it.
class PwdKeySetting {
public:
    // REG_NONE marks a row without a setting, and nothing is written then. The bytes are stored
    // exactly as given, so a text must bring its own terminating null.
    PwdKeySetting(DWORD type, const std::string& bytes) {
        if (type != REG_NONE) {
            EXPECT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, VX_STANDIN_REGISTRY_KEY, VX_PWDKEY_VALUE, type, bytes.data(),
                                      static_cast<DWORD>(bytes.size())),
                      ERROR_SUCCESS);
        }
    }
    // Runs also when nothing was written or the row's checks failed, so the next row starts
    // without a setting. The result is ignored because the value may not be there.
    ~PwdKeySetting() { RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, VX_STANDIN_REGISTRY_KEY, VX_PWDKEY_VALUE); }
    // A copy would delete the value when it went away, while the first object still stood for it.
    PwdKeySetting(const PwdKeySetting&) = delete;
    PwdKeySetting& operator=(const PwdKeySetting&) = delete;
};

// The token is the HMAC-SHA-256 of the password under the setting, or under
// the built-in key without one; a setting that cannot be a key is refused,
// never replaced by the built-in key.
TEST(PasswordEncoder, TheKeyIsTheSettingOrTheBuiltInKeyWithoutOne) {
    const std::string key = "the key of this installation";
    const DWORD number = 7;
    const struct {
        const char* what;
        DWORD type;
        std::string bytes;
        const char* token;  // of "1234"; null: refused
    } rows[] = {
        {"no setting", REG_NONE, "", "D1EF128FF485E0EF2A85120CEDA5587A77A8DFD140C9508CC1F5E41A34150318"},
        {"a key", REG_SZ, key + '\0', "F2D1A79BAE6FA1C16856BADADB6433B529035E116778FEB1DBAD3C25C0F36CE2"},
        {"an empty text", REG_SZ, std::string(1, '\0'), nullptr},
        {"a number", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number), nullptr},
        {"256 characters", REG_SZ, std::string(256, 'k') + '\0', nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Must stand before the call to Encoded and live until the end of the row, as its
        // destructor takes the setting away again.
        PwdKeySetting setting(row.type, row.bytes);
        HRESULT hr = S_OK;
        const std::string token = Encoded("1234", &hr);
        if (row.token) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(token, row.token);
        } else {
            EXPECT_LT(hr, 0);
            // An empty token, and not "(not created)", shows that the encoder could be created and
            // that the encoding itself was refused.
            EXPECT_EQ(token, "");
        }
    }
}

// Runs last, being defined last in the program's one test file: what the
// tests above did must have left no secret in the daemon's log or the
// components' trace.
TEST(LauncherLogs, HoldNoSecret) {
    const std::string log = FileText(qvserver_test::TestServer::WindowsPath(Server().Setting("dir") + "/filestore.log"));
    char trace[MAX_PATH] = "";
    // The variable is still set here, because TearDown runs only after the last test.
    GetEnvironmentVariableA("QV_VOXHAVEN_TRACE", trace, MAX_PATH);
    const std::string traced = FileText(trace);
    // A file that could not be read would be an empty text, in which no secret is ever found, so
    // the searches below would pass without having looked at anything.
    ASSERT_FALSE(log.empty());
    ASSERT_FALSE(traced.empty());
    EXPECT_NE(log.find("LOGIN mailbox 7101"), std::string::npos);
    for (const std::string& secret : Secrets()) {
        // Resumed logins record a single space and one table row records "1". Texts that short
        // occur in ordinary log lines and would give false alarms.
        if (secret.size() < 4)
            continue;
        // Only the length is shown on a failure, so that the test's own output does not give the
        // secret away.
        SCOPED_TRACE(secret.size());
        EXPECT_EQ(log.find(secret), std::string::npos);
        EXPECT_EQ(traced.find(secret), std::string::npos);
    }
}

}  // namespace
}  // namespace vxtest
