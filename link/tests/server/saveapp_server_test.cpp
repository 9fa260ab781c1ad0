// Saving, exporting, copying, creating and deleting applications end to
// end: qvlink.dll loaded as the designer loads it, against the program's own
// server, with its questions answered as real message boxes. The test's own
// copy of the link's code sets up states and reads the directory; the
// daemon's log shows what reached the server.
#include <winsock2.h>
#include <windows.h>

#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "application.h"
#include "appprofile.h"
#include "appservice.h"
#include "appstate.h"
#include "caos.h"
#include "cldap.h"
#include "flowsmithapp.h"
#include "linkserver.h"
#include "loadedlink.h"
#include "mmfsrecord.h"
#include "qvlink.h"
#include "session.h"
#include "statetable.h"
#include "testserver.h"

namespace {

// The tests compare this with the whole text of the box, so any rewording in the link has to be
// made here too.
const char kMakeIncomplete[] = "You are making a complete application incomplete, do you want to continue?";
// Compared character for character, odd capitals included. It is expected when a complete
// application is saved onto a target that another user has locked, in a box whose only button is
// OK.
const char kTargetLocked[] = "YOU MUST DO SAVE AS INSTEAD CUZ THE Target App IS Locked by another PC";

// The space before the line break belongs to the text: the replace test compares the result with
// the first box it recorded.
std::string ReplaceQuestion(const std::string& name)
{
    return "The application '" + name + "' already exists. \nDo you wish to replace it?";
}

using linkserver::Exists;
using linkserver::ReadFile;
using linkserver::Request;
using linkserver::WriteFile;

// The exports that only these tests need, added to those that LoadedLink already offers, such as
// open and close. Each pointer takes its type from the declaration in qvlink.h, so a changed
// signature there breaks the build here and not the call at run time.
struct Link : linkserver::LoadedLink {
    decltype(QvFileNew)* fileNew = nullptr;
    decltype(QvFileSave)* save = nullptr;
    decltype(QvFileSaveAs)* saveAs = nullptr;
    decltype(QvFileDelete)* remove = nullptr;

    // Runs again after Unload in ReopenAfterRestart, so each export is resolved anew for the
    // module just loaded. It gives false when one of them is missing, so a test stops at the load
    // and does not call through a null pointer.
    bool Load()
    {
        if (!LoadModule())
            return false;
        Resolve(&fileNew, "QvFileNew");
        Resolve(&save, "QvFileSave");
        Resolve(&saveAs, "QvFileSaveAs");
        Resolve(&remove, "QvFileDelete");
        return fileNew && save && saveAs && remove;
    }
};

// Counts overlapping matches, because the search resumes one character after the last hit: "aa" is
// found twice in "aaa". The log markers that the tests look for, such as "SEND " and "CLEANUP",
// cannot overlap themselves, so for them the result is the number of entries.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The path is relative to the store and starts with a backslash, so it can be appended to Store()
// directly. Customer 1 is fixed, as in the rest of these tests: Folder(4301, 50101) gives
// \apps\c1\a4301\v50101 with no separator at the end.
std::string Folder(int32_t applicationId, int32_t version)
{
    return "\\apps\\c1\\a" + std::to_string(applicationId) + "\\v" + std::to_string(version);
}

// A case of the tables that name an application by id and name, with what
// the operation gives for it.
struct AppCase {
    const char* name;
    int32_t applicationId;
    const char* appName;
    int result;
};

// Two copies of the link's code work side by side here. m_link is the loaded DLL with its own
// session for user 7101; the helpers below use the copy linked into the test, whose identity ActAs
// switches. In most tests an application starts with 50100 as its current version, so its first
// successful save is expected to make 50101.
class SaveAppTest : public LoadedLinkTest<Link> {
protected:
    // Opens the application through the test's own copy and does not close it, which is what
    // leaves it locked by the given user. The identity goes back to "designer" afterwards. A
    // failed assertion returns from this helper only and skips that step, so the calling test goes
    // on under the other user.
    void LockAs(const std::string& who, int32_t applicationId)
    {
        ActAs(who);
        QvAppProfileRec profile;
        std::string current, next;
        ASSERT_EQ(QvApplication::Open(&profile, 1, applicationId, 1, &current, &next, "127.0.0.1", who.c_str()),
                  QV_OK);
        ActAs("designer");
    }
    // A saved application made complete, exported or not, with its service
    // entry, and imported by another application when asked.
    void MakeComplete(int32_t applicationId, int32_t exported, bool imported = false)
    {
        // The profile is changed before the import is added, and each step runs as the holder of
        // the application whose entries it writes: first the application itself, then 4319.
        AsHolder(applicationId, [&] { MakeCompleteHeld(applicationId, exported); });
        if (imported) {
            // The entry belongs to the importer: 4319 at version 50100 gets the given application
            // in its list. The given application's own entries stay as they are, and it counts as
            // imported only through this one.
            QvImportedApp item(1, applicationId, 0);
            AsHolder(4319, [&] { ASSERT_EQ(QvAppImpInterface::Add(1, 4319, 50100, {&item}), QV_OK); });
        }
    }
    // Changes the directory only and sends no files. Update needs both the stored profile and the
    // changed one, so the changes go into a copy. The service entry is filled from the changed
    // profile, so that it agrees with what was just written.
    static void MakeCompleteHeld(int32_t applicationId, int32_t exported)
    {
        QvAppProfileRec stored;
        ASSERT_EQ(QvAppProfileInterface::Search(&stored, 1, applicationId, 50100), QV_OK);
        QvAppProfileRec complete(stored);
        complete.SetCompiled(1);
        complete.SetImportable(exported);
        ASSERT_EQ(QvAppProfileInterface::Update(&stored, &complete), QV_OK);
        QvAppService entry;
        entry.SetFromProfile(complete);
        ASSERT_EQ(QvAppService::Add(entry), QV_OK);
    }
    // The answer is given from the view of user 7101, the user of the DLL's session.
    // QV_LOCKED_BY_ME therefore means that the link under test holds the lock, whatever identity
    // ActAs has set for the test itself.
    static int32_t LockOwner(int32_t applicationId, int32_t version)
    {
        // A failed search is reported with EXPECT, because the fatal ASSERT macros can only be
        // used in functions that return void.
        QvAppState state(0, 0, 99, 0);
        EXPECT_EQ(QvAppProfileInterface::SearchAppProfileState(1, applicationId, version, &state, "7101"), QV_OK);
        return state.GetLockOwner();
    }
    // A version that is not in the directory does not fail the search: it also answers QV_OK and
    // leaves an application id of 0, as the delete test shows. A caller has to check the fields it
    // depends on.
    static QvAppProfileRec Profile(int32_t applicationId, int32_t version)
    {
        QvAppProfileRec profile;
        EXPECT_EQ(QvAppProfileInterface::Search(&profile, 1, applicationId, version), QV_OK);
        return profile;
    }
    // The version the application entry names as current, or 0 without an
    // entry.
    static int32_t CurrentVersion(int32_t applicationId)
    {
        CLDAP* ldap = CLDAP::GetInstance();
        EXPECT_EQ(ldap->Search("(&(objectclass=APPLICATION)(appid=" + std::to_string(applicationId) +
                                   ")(customerid=1))",
                               "appvernum"),
                  S_OK);
        std::string line;
        bool got = false;
        int32_t version = 0;
        // Reads on until GetNext reports no further row, so no result of this search is left
        // pending on the shared CLDAP instance. Without an entry the loop body does not run and
        // version keeps its 0, which the tests use as the sign that the application does not
        // exist.
        while (SUCCEEDED(ldap->GetNext(&line, &got)) && got)
            CLDAP::ParseInt(line, &version);
        return version;
    }
    // The visible versions of an application.
    static std::vector<int32_t> Visible(int32_t applicationId)
    {
        CLDAP* ldap = CLDAP::GetInstance();
        EXPECT_EQ(ldap->Search("(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(applicationId) +
                                   ")(customerid=1)(visible=1))",
                               "appvernum"),
                  S_OK);
        std::vector<int32_t> found;
        std::string line;
        bool got = false;
        while (SUCCEEDED(ldap->GetNext(&line, &got)) && got) {
            int32_t v = 0;
            CLDAP::ParseInt(line, &v);
            found.push_back(v);
        }
        // A directory search promises no order for its entries, so the versions are sorted to let
        // the tests compare the list as a whole.
        std::sort(found.begin(), found.end());
        return found;
    }
    // The run file that the application's service entry names: its
    // parameter, which the directory holds in hex.
    static std::string ServiceParameter(int32_t applicationId)
    {
        CLDAP* ldap = CLDAP::GetInstance();
        EXPECT_EQ(ldap->Search("(&(objectclass=APPSERVICE)(appid=" + std::to_string(applicationId) +
                                   ")(sysserviceid=3))",
                               "appparam"),
                  S_OK);
        std::string line, hex;
        bool got = false;
        while (SUCCEEDED(ldap->GetNext(&line, &got)) && got)
            CLDAP::ParseString(line, &hex);
        std::string text;
        // Two hex digits make one character, so "4142" becomes "AB". The bound is written as i + 1
        // < size because size() - 1 would wrap around for an empty value; this way an empty value
        // gives an empty text, and an odd last digit is dropped.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return text;
    }
    // Service 3 is the one that ServiceParameter reads as well. The tests expect 65 from this
    // search where the application has no service entry.
    static int ServiceOf(int32_t applicationId, QvAppService* pEntry)
    {
        return QvAppService::Search(1, applicationId, 3, pEntry);
    }
    std::string Stored(const std::string& serverPath) const { return ReadFile(Store() + serverPath); }
    // Opens the application and gives it local run-time files of its own.
    void OpenWithFiles(int32_t applicationId, const char* name, QvAppRecord* pRecord)
    {
        // The texts carry the application's name, so a test can tell from the stored content which
        // local file was sent. They are written after the open, so a save sends these texts
        // whatever the open itself put into the folder.
        QvAppRequest request = Request(applicationId, name);
        ASSERT_EQ(m_link.open(&request, pRecord), QV_OK);
        WriteFile(m_dir + name + ".ED", std::string("design of ") + name);
        WriteFile(m_dir + name + ".RUN", std::string("run file of ") + name);
        WriteFile(m_dir + name + ".RLL", std::string("library of ") + name);
    }
    // The designer starts again after the directory came back: its
    // connection went with the directory. It takes over its own lock.
    // Gives the log of the session that ended.
    std::string RestartAndReopen(int32_t applicationId, const char* name)
    {
        // The log is read after the unload and before the next load, so it holds the ended session
        // to its last line and nothing of the new one.
        m_link.Unload();
        const std::string log = LogText();
        ReopenAfterRestart(applicationId, name);
        return log;
    }
    // Kept apart from RestartAndReopen because the ASSERT macros need a function returning void,
    // while that one has to return the log.
    void ReopenAfterRestart(int32_t applicationId, const char* name)
    {
        ASSERT_TRUE(m_link.Load());
        ASSERT_EQ(m_link.Start("7101"), QV_OK);
        // The ended session left its lock in the directory under the same user, so the open is
        // expected to ask once about the user's own lock. Yes takes it over.
        qvtest::DialogDriver driver;
        driver.Answer(IDYES);
        QvAppRequest request = Request(applicationId, name);
        QvAppRecord record{};
        ASSERT_EQ(m_link.open(&request, &record), QV_OK);
        ASSERT_EQ(driver.Records().size(), 1u) << "the question about the own lock";
        // Only the run file is written again. A test that compares the design after a restart has
        // to write its .ED file itself before it saves.
        WriteFile(m_dir + name + ".RUN", std::string("run file of ") + name);
    }
};

// ---------------------------------------------------------------------------
// The dispatch of QvFileSave and the savers.

TEST_F(SaveAppTest, FileSaveDispatchesByOperationAndCompletenessAndAlwaysAsksForTheCleanUp)
{
    QvAppRecord record{};
    OpenWithFiles(4301, "Dispatch", &record);

    struct Case {
        const char* name;
        int complete, operation;
        const char* question;  // answered Yes
        int result;
        // A value of -1 also tells the loop below to expect no new version and no file sent.
        int32_t compiled, importable;  // of the version the save made current; -1 none made
    };
    // The cases build on each other, so their order matters. From 50100 the saves make 50101
    // incomplete, 50102 complete, 50103 exported, 50104 with the export undone and 50105
    // incomplete again. The two refusals, 32 and 30, make no version. The question in the sixth
    // case appears only because the case before it left the application complete.
    const Case cases[] = {
        {"save incomplete", 0, 11, nullptr, 0, 0, 0},
        {"save complete", 1, 11, nullptr, 0, 1, 0},
        {"export incomplete", 0, 12, nullptr, 32, -1, -1},
        {"export", 1, 12, nullptr, 0, 1, 1},
        {"undo export complete", 1, 13, nullptr, 0, 1, 0},
        {"undo export incomplete", 0, 13, kMakeIncomplete, 0, 0, 0},
        {"unknown operation", 1, 14, nullptr, 30, -1, -1},
    };
    int32_t current = 50100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = DaemonLog();
        // A driver is set up for the cases without a question too, so the check on the number of
        // records also catches a box that should not have appeared.
        qvtest::DialogDriver driver;
        if (c.question != nullptr)
            driver.Answer(IDYES);
        QvAppRecord saved{};
        EXPECT_EQ(m_link.save(1, 4301, c.complete, c.operation, &saved), c.result);
        // The daemon's log only grows during a step, so cutting off its earlier length leaves just
        // what this one call caused. The other tests use the same technique.
        const std::string during = DaemonLog().substr(before.size());
        EXPECT_EQ(Count(during, "CLEANUP"), 1u) << during;
        ASSERT_EQ(driver.Records().size(), c.question != nullptr ? 1u : 0u);
        if (c.question != nullptr) {
            EXPECT_EQ(driver.Records()[0].text, c.question);
        }
        if (c.compiled < 0) {
            EXPECT_EQ(CurrentVersion(4301), current) << "nothing saved";
            EXPECT_EQ(Count(during, "SEND "), 0u);
            continue;
        }
        // Counted up here only for cases that save, so the refused ones are compared with the
        // version that the last successful save left.
        ++current;
        EXPECT_EQ(CurrentVersion(4301), current);
        const QvAppProfileRec made = Profile(4301, current);
        EXPECT_EQ(made.GetCompiled(), c.compiled);
        EXPECT_EQ(made.GetImportable(), c.importable);
        EXPECT_EQ(made.GetVisible(), 1);
        EXPECT_EQ(saved.version, current + 1) << "the record names the next working copy";
        EXPECT_EQ(saved.complete, c.compiled);
        EXPECT_EQ(saved.exported, c.importable);
        EXPECT_EQ(std::string(saved.edFilePath), Folder(4301, current + 1) + "\\app.ed");
        EXPECT_EQ(Stored(Folder(4301, current) + "\\app.ed"), "design of Dispatch");
        QvAppService entry;
        EXPECT_EQ(ServiceOf(4301, &entry), c.compiled ? QV_OK : 65) << "a complete version has its entry";
    }

    EXPECT_EQ(m_link.close(1, 4301), QV_OK);
    const std::string before = DaemonLog();
    QvAppRecord record2{};
    EXPECT_EQ(m_link.save(1, 4301, 1, 11, &record2), QV_ERR_NOT_OPEN);
    EXPECT_EQ(DaemonLog(), before) << "no clean-up for an application that is not open";
}

TEST_F(SaveAppTest, ACompleteSaveSendsItsFilesToTheProfilesPathsAndKeepsTheServiceEntry)
{
    QvAppRecord record{};
    OpenWithFiles(4302, "Sender", &record);
    EXPECT_EQ(record.complete, 0);

    // The first complete save: ED and RUN, no RLL, and a service entry added.
    std::string before = DaemonLog();
    QvAppRecord saved{};
    ASSERT_EQ(m_link.save(1, 4302, 1, 11, &saved), QV_OK);
    std::string during = DaemonLog().substr(before.size());
    EXPECT_EQ(Stored(Folder(4302, 50101) + "\\app.ed"), "design of Sender");
    EXPECT_EQ(Stored(Folder(4302, 50101) + "\\app.run"), "run file of Sender");
    EXPECT_FALSE(Exists(Store() + Folder(4302, 50101) + "\\app.rll")) << "not exported";
    // Each file sent is one SEND entry: two here for the design and the run file, three further
    // down once the export adds the library.
    EXPECT_EQ(Count(during, "SEND "), 2u) << during;
    EXPECT_EQ(Count(during, "WRITE add appid=4302+sysserviceid=3"), 1u) << during;
    QvAppService entry;
    ASSERT_EQ(ServiceOf(4302, &entry), QV_OK);
    EXPECT_EQ(ServiceParameter(4302), Folder(4302, 50101) + "\\app.run")
        << "the entry names the run file of the version now current";
    EXPECT_EQ(entry.m_name, "Sender");

    // Exported: the RLL goes too, and the changed profile updates the entry.
    WriteFile(m_dir + "Sender.ED", "second design");
    // The design gets a new text, so the stored file of 50102 cannot be mistaken for a copy of the
    // one in 50101. The log position is taken again, so that the add of the first save does not
    // count below.
    before = DaemonLog();
    ASSERT_EQ(m_link.save(1, 4302, 1, 12, &saved), QV_OK);
    during = DaemonLog().substr(before.size());
    EXPECT_EQ(Stored(Folder(4302, 50102) + "\\app.ed"), "second design");
    EXPECT_EQ(Stored(Folder(4302, 50102) + "\\app.rll"), "library of Sender");
    EXPECT_EQ(Count(during, "SEND "), 3u) << during;
    // The pair of checks shows that the existing entry is changed in place: one modify and no add.
    // An entry deleted and added again would fail both.
    EXPECT_EQ(Count(during, "WRITE modify appid=4302+sysserviceid=3"), 1u) << during;
    EXPECT_EQ(Count(during, "WRITE add appid=4302+sysserviceid=3"), 0u) << during;
    ASSERT_EQ(ServiceOf(4302, &entry), QV_OK);
    EXPECT_EQ(ServiceParameter(4302), Folder(4302, 50102) + "\\app.run");
    EXPECT_EQ(Profile(4302, 50101).GetVisible(), 0) << "the server hides the version before";
    EXPECT_EQ(Visible(4302), (std::vector<int32_t>{50102}));

    EXPECT_EQ(m_link.close(1, 4302), QV_OK);
    EXPECT_EQ(LockOwner(4302, 50102), QV_NOT_LOCKED);
}

TEST_F(SaveAppTest, AVersionOfThePreviousDesignerIsHiddenOnEverySave)
{
    // The fixture's application saved at 50099, with its files in the store.
    const std::string folder = Store() + "\\apps\\c1\\a4104\\v50099";
    // CreateDirectoryA makes only the last folder of a path, so parents come before their children
    // in this list. The result is not checked, since a folder that is already there serves as
    // well.
    for (const std::string& dir :
         {Store() + "\\apps\\c1\\a4104", folder, Store() + "\\mmfs\\c1\\a4104", Store() + "\\mmfs\\c1\\a4104\\v50099"})
        CreateDirectoryA(dir.c_str(), nullptr);
    WriteFile(folder + "\\app.ed", "design of the previous version\r\n");
    QvAppRecord record{};
    OpenWithFiles(4104, "Older", &record);
    // This application's versions run one lower than elsewhere: 50099 is the saved one, so the
    // first save below makes 50100 and the second 50101.
    ASSERT_EQ(record.previousVersion, 50099);

    const std::string before = DaemonLog();
    QvAppRecord saved{};
    ASSERT_EQ(m_link.save(1, 4104, 0, 11, &saved), QV_OK);
    const std::string during = DaemonLog().substr(before.size());
    // The modify of 50099 appears in the daemon's log, so the link itself sent it. This is what
    // separates the case from the next save, where the version before is hidden without a request
    // from the link.
    EXPECT_NE(during.find("WRITE modify appprofid=4104+customerid=1+appvernum=50099"), std::string::npos) << during;
    EXPECT_EQ(Profile(4104, 50099).GetVisible(), 0);
    EXPECT_EQ(Visible(4104), (std::vector<int32_t>{50100}));
    // A newer previous version is left to the server.
    const std::string then = DaemonLog();
    ASSERT_EQ(m_link.save(1, 4104, 0, 11, &saved), QV_OK);
    // The save makes 50101 and replaces 50100, yet no request naming 50100 may reach the daemon.
    // The comma in the search text ends the version number inside an entry's name.
    EXPECT_EQ(DaemonLog().substr(then.size()).find("appvernum=50100,"), std::string::npos);
    EXPECT_EQ(m_link.close(1, 4104), QV_OK);
}

// ---------------------------------------------------------------------------
// The state table's actions from applications in their states.

TEST_F(SaveAppTest, StateTableActionsFromApplicationsInTheirStates)
{
    MakeComplete(4304, 0);
    MakeComplete(4305, 0, true);
    MakeComplete(4306, 1);
    // 4307 is imported without having been made complete first, the combination for which the last
    // block expects no row in the table.
    QvImportedApp item(1, 4307, 0);
    AsHolder(4319, [&] { ASSERT_EQ(QvAppImpInterface::Add(1, 4319, 50100, {&item}), QV_OK); });

    QvAppRecord record{};
    OpenWithFiles(4304, "Asked", &record);
    OpenWithFiles(4305, "InUse", &record);
    OpenWithFiles(4306, "Assigned", &record);
    OpenWithFiles(4307, "NoRow", &record);

    // A complete application in use, saved incomplete: 68, without a box.
    {
        qvtest::DialogDriver driver;
        // No answer is queued for the driver. The refusal has to come from the state alone: 4305
        // is complete and stands in the import list of 4319, while 4304, which nobody imports,
        // gets the question instead.
        const std::string before = DaemonLog();
        QvAppRecord saved{};
        EXPECT_EQ(m_link.save(1, 4305, 0, 11, &saved), 68);
        EXPECT_TRUE(driver.Records().empty());
        EXPECT_EQ(Count(DaemonLog().substr(before.size()), "SEND "), 0u);
        EXPECT_EQ(CurrentVersion(4305), 50100);
    }
    // Not in use: the question; No gives 59 and leaves the server untouched.
    {
        qvtest::DialogDriver driver;
        driver.Answer(IDNO);
        const std::string before = DaemonLog();
        QvAppRecord saved{};
        EXPECT_EQ(m_link.save(1, 4304, 0, 11, &saved), 59);
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, kMakeIncomplete);
        EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
        // Besides the version, the log is checked for both kinds of traffic: a refused question
        // may cost neither a file nor a change in the directory.
        const std::string during = DaemonLog().substr(before.size());
        EXPECT_EQ(Count(during, "SEND "), 0u) << during;
        EXPECT_EQ(Count(during, "WRITE "), 0u) << during;
        EXPECT_EQ(CurrentVersion(4304), 50100);
    }
    // Yes makes it incomplete, and its service entry goes.
    {
        qvtest::DialogDriver driver;
        driver.Answer(IDYES);
        QvAppRecord saved{};
        EXPECT_EQ(m_link.save(1, 4304, 0, 11, &saved), QV_OK);
        EXPECT_EQ(Profile(4304, 50101).GetCompiled(), 0);
        QvAppService entry;
        EXPECT_EQ(ServiceOf(4304, &entry), 65);
        // It is incomplete now: the next incomplete save asks nothing.
        qvtest::DialogDriver quiet;
        EXPECT_EQ(m_link.save(1, 4304, 0, 11, &saved), QV_OK);
        EXPECT_TRUE(quiet.Records().empty());
    }
    // Undo export of a complete, exported, assigned application: mode 4.
    {
        QvAppRecord saved{};
        EXPECT_EQ(m_link.save(1, 4306, 1, 13, &saved), QV_OK);
        const QvAppProfileRec made = Profile(4306, 50101);
        EXPECT_EQ(made.GetCompiled(), 1);
        EXPECT_EQ(made.GetImportable(), 0);
        EXPECT_FALSE(Exists(Store() + Folder(4306, 50101) + "\\app.rll")) << "no longer exported";
        // Exported again it sends its library; exported already, it saves in
        // mode 0 and sends it again.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(m_link.save(1, 4306, 1, 12, &saved), QV_OK);
            // The undo above made 50101, so the two rounds are expected to make 50102 and 50103.
            // The first turns the export on again, the second saves what is already exported.
            const int32_t version = 50102 + round;
            EXPECT_EQ(Profile(4306, version).GetImportable(), 1);
            EXPECT_EQ(Stored(Folder(4306, version) + "\\app.rll"), "library of Assigned");
        }
    }
    // Incomplete, locked by this user and imported: no row, 30 for every
    // operation, and nothing reaches the server but the clean-up.
    {
        const std::string before = DaemonLog();
        struct Op {
            int complete, operation;
        };
        for (const Op& op : {Op{0, 11}, Op{0, 13}}) {
            QvAppRecord saved{};
            EXPECT_EQ(m_link.save(1, 4307, op.complete, op.operation, &saved), 30);
        }
        const std::string during = DaemonLog().substr(before.size());
        EXPECT_EQ(Count(during, "SEND "), 0u) << during;
        EXPECT_EQ(Count(during, "WRITE "), 0u) << during;
    }
    for (int32_t id : {4304, 4305, 4306, 4307})
        EXPECT_EQ(m_link.close(1, id), QV_OK);
}

TEST_F(SaveAppTest, ExportOfAnImportedApplicationAsksAndUndoExportOfAnIncompleteOneSavesIt)
{
    MakeComplete(4370, 1, true);
    QvAppRecord record{};
    OpenWithFiles(4370, "ExportImported", &record);
    OpenWithFiles(4371, "UndoIncomplete", &record);
    // No comes first because it must leave everything in place for Yes: after No the application
    // is still at 50100, so the single save after Yes gives 50101, checked below the loop.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        qvtest::DialogDriver driver;
        driver.Answer(answer);
        const std::string before = DaemonLog();
        QvAppRecord saved{};
        // 59 is the result for a question answered with No, here as in the save and save-as tests.
        EXPECT_EQ(m_link.save(1, 4370, 1, 12, &saved), answer == IDNO ? 59 : 0);
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, "You are exporting an imported application, do you want to continue?");
        const std::string during = DaemonLog().substr(before.size());
        EXPECT_EQ(Count(during, "SEND "), answer == IDNO ? 0u : 3u) << during;
    }
    EXPECT_EQ(CurrentVersion(4370), 50101);
    EXPECT_EQ(Profile(4370, 50101).GetImportable(), 1) << "saved in mode 0";
    EXPECT_EQ(Stored(Folder(4370, 50101) + "\\app.rll"), "library of ExportImported");

    QvAppRecord saved{};
    EXPECT_EQ(m_link.save(1, 4371, 0, 13, &saved), QV_OK);
    EXPECT_EQ(CurrentVersion(4371), 50101);
    EXPECT_EQ(Profile(4371, 50101).GetCompiled(), 0);
    EXPECT_EQ(m_link.close(1, 4370), QV_OK);
    EXPECT_EQ(m_link.close(1, 4371), QV_OK);
}

TEST_F(SaveAppTest, ReplacingACompleteApplicationAsksTwiceAndACompleteReplaceNamesTheNewRunFile)
{
    MakeComplete(4372, 0);
    MakeComplete(4374, 0);
    QvAppRecord record{};
    OpenWithFiles(4373, "Asker", &record);
    // A save as sends the local files that carry the target's name, not the source's. So the text
    // is written under CompleteTarget, and the same text is expected in the store afterwards.
    WriteFile(m_dir + "CompleteTarget.ED", "incomplete over complete");

    // Incomplete onto a complete application nobody uses: both questions.
    {
        qvtest::DialogDriver driver;
        // The answers are used in the order they are queued: Yes to the replace question, then No
        // to the question about making the target incomplete. The No has to undo the Yes, so the
        // target must still be at 50100.
        driver.Answer(IDYES);
        driver.Answer(IDNO);
        QvAppRecord saved{};
        // The arguments name the source first, customer 1 and application 4373, then whether it is
        // saved as complete, and then the target's customer, id and name.
        EXPECT_EQ(m_link.saveAs(1, 4373, 0, 1, 4372, "CompleteTarget", 1, 0, &saved), 59);
        ASSERT_EQ(driver.Records().size(), 2u);
        EXPECT_EQ(driver.Records()[1].text, kMakeIncomplete);
        EXPECT_EQ(CurrentVersion(4372), 50100);
    }
    {
        qvtest::DialogDriver driver;
        driver.Answer(IDYES);
        driver.Answer(IDYES);
        QvAppRecord saved{};
        ASSERT_EQ(m_link.saveAs(1, 4373, 0, 1, 4372, "CompleteTarget", 1, 0, &saved), QV_OK);
        EXPECT_EQ(saved.applicationId, 4372);
        EXPECT_EQ(saved.complete, 0);
        EXPECT_EQ(CurrentVersion(4372), 50101);
        EXPECT_EQ(Profile(4372, 50101).GetCompiled(), 0);
        EXPECT_EQ(Stored(Folder(4372, 50101) + "\\app.ed"), "incomplete over complete");
        QvAppService entry;
        EXPECT_EQ(ServiceOf(4372, &entry), 65) << "an incomplete application has no service entry";
        // A successful save as moves the session onto the target. The source is unlocked, and the
        // close below has to name 4372, as 4373 is no longer open.
        EXPECT_EQ(LockOwner(4373, 50100), QV_NOT_LOCKED);
        EXPECT_EQ(m_link.close(1, 4372), QV_OK);
    }

    // Complete onto an assigned one: its entry names the new run file.
    OpenWithFiles(4375, "Completer", &record);
    WriteFile(m_dir + "AssignedComplete.ED", "complete over assigned");
    WriteFile(m_dir + "AssignedComplete.RUN", "run file over assigned");
    qvtest::DialogDriver driver;
    // One answer is enough here. The target is complete and is replaced by a complete application,
    // so the question about making it incomplete does not arise.
    driver.Answer(IDYES);
    QvAppRecord saved{};
    ASSERT_EQ(m_link.saveAs(1, 4375, 1, 1, 4374, "AssignedComplete", 1, 0, &saved), QV_OK);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(CurrentVersion(4374), 50101);
    EXPECT_EQ(Profile(4374, 50101).GetCompiled(), 1);
    EXPECT_EQ(Stored(Folder(4374, 50101) + "\\app.run"), "run file over assigned");
    // MakeComplete created this entry for the profile of 50100. Comparing the path with the folder
    // of 50101 shows that the replace updated it.
    EXPECT_EQ(ServiceParameter(4374), Folder(4374, 50101) + "\\app.run");
    EXPECT_EQ(m_link.close(1, 4374), QV_OK);
}

// Every refusal of the table, looked up through FindRow, answers its code
// and sends nothing.
TEST_F(SaveAppTest, EveryRefusalOfTheTableSendsNothing)
{
    // 0 marks an action that saves or asks; any other value is the refusal.
    const int kCodes[16][7] = {
        {2, 4, 68, 0, 10, 12, 14},  {2, 4, 68, 0, 10, 12, 14},  {2, 4, 67, 0, 10, 12, 14},
        {2, 4, 0, 0, 10, 12, 14},   {2, 4, 0, 0, 10, 12, 14},   {2, 4, 20, 0, 10, 12, 14},
        {2, 4, 20, 0, 10, 12, 14},  {2, 4, 20, 0, 10, 12, 14},  {2, 4, 20, 0, 10, 12, 14},
        {2, 4, 20, 0, 10, 12, 14},  {68, 0, 5, 7, 0, 22, 23},   {68, 0, 5, 7, 0, 22, 0},
        {68, 0, 5, 7, 0, 22, 23},   {68, 0, 5, 7, 0, 22, 23},   {0, 0, 5, 7, 0, 0, 0},
        {0, 0, 5, 7, 0, 0, 0},
    };
    // The table is called directly in the test's own copy of the link, not through the DLL, so
    // that copy's session needs a user. It is cleared again at the end, because the session is a
    // global that later tests share.
    g_Session.userId = "7101";
    // This application is never opened. The test calls just those actions that refuse, and these
    // must answer from the table without needing anything from the server.
    QvFlowsmithApp app(1, 4399, "Nobody");
    QvStateBehaviour* table = QvStateBehaviour::GetInstance();
    const std::string before = DaemonLog();
    int refusals = 0;
    for (int r = 0; r < 16; ++r) {
        // The codes are matched to the rows by index. A row added to or moved within the table
        // needs the same change in kCodes, or the codes of the wrong state are compared.
        const QvStateRow& row = table->GetRows()[r];
        SCOPED_TRACE(row.m_pszName);
        // Compares addresses, not contents: two rows with equal keys would let the search stop at
        // the first one, and the second would fail here.
        ASSERT_EQ(table->FindRow(*row.m_pKey), &row) << "each row is found by its own key";
        for (int slot = 0; slot < 7; ++slot) {
            const int code = kCodes[r][slot];
            // An action marked 0 is not called, since it would save or open a box that nothing
            // here answers.
            if (code == 0)
                continue;
            SCOPED_TRACE(slot);
            ++refusals;
            // No refusal has the code -1, so a slot that assigned no result could not pass by
            // chance.
            int result = -1;
            // The slots follow the columns of kCodes. Slot 3, the complete replace, is the default
            // branch: it is 0 in rows 0 to 9 and thus skipped, and is first called in row 10,
            // where 7 is expected. In row 0, slot 2 expects 68 from the incomplete replace.
            switch (slot) {
            case 0: result = table->SaveIncomplete(&app); break;
            case 1: result = table->SaveComplete(&app); break;
            case 2: result = table->ReplaceIncomplete(&app, 1, 4398, "Target", 1, 0); break;
            case 4: result = table->Export(&app); break;
            case 5: result = table->UndoExportIncomplete(&app); break;
            case 6: result = table->UndoExportComplete(&app); break;
            default: result = table->ReplaceComplete(&app, 1, 4398, "Target", 1, 0); break;
            }
            EXPECT_EQ(result, code);
        }
    }
    // Without this check a kCodes table holding only zeros would pass, as the loops would then
    // call no action.
    EXPECT_GT(refusals, 0);
    EXPECT_EQ(DaemonLog(), before);
    g_Session.userId.clear();
}

// ---------------------------------------------------------------------------
// Save as.

TEST_F(SaveAppTest, SaveAsOntoItsOwnIdsSavesAndOntoAnotherOpenApplicationGives31)
{
    QvAppRecord record{};
    OpenWithFiles(4310, "Source", &record);
    OpenWithFiles(4311, "OtherOpen", &record);
    QvAppRecord saved{};
    // With the source's own ids as the target this is an ordinary save: no driver is set up for a
    // replace question, and the version goes from 50100 to 50101.
    EXPECT_EQ(m_link.saveAs(1, 4310, 0, 1, 4310, "Source", 1, 0, &saved), QV_OK);
    EXPECT_EQ(CurrentVersion(4310), 50101);
    EXPECT_EQ(saved.applicationId, 4310);
    const std::string before = DaemonLog();
    EXPECT_EQ(m_link.saveAs(1, 4310, 0, 1, 4311, "OtherOpen", 1, 0, &saved), 31);
    EXPECT_EQ(Count(DaemonLog().substr(before.size()), "WRITE "), 0u);
    EXPECT_EQ(CurrentVersion(4311), 50100);
    // Not open: 48.
    EXPECT_EQ(m_link.saveAs(1, 4399, 0, 1, 4398, "Nowhere", 1, 0, &saved), QV_ERR_NOT_OPEN);
    // A new name whose files would lie outside the program folder: nothing
    // is asked of the server, for a save as or a new application.
    const std::string daemonBefore = DaemonLog();
    // Two records are watched from here on: the trace and the daemon's log. Both have to stay
    // unchanged, so that the refusal is shown to come from the name alone, before a request is
    // made.
    StartTrace();
    // The first name climbs out of the folder, the second is relative to the current folder of
    // drive C, and the third is a Windows device name, which opens the device and not a file.
    for (const char* name : {"..\\evil", "C:evil", "CON", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_link.saveAs(1, 4310, 0, 1, 4398, name, 1, 0, &saved), QV_ERR_EXCEPTION);
        QvAppRequest request = Request(4398, name);
        EXPECT_EQ(m_link.fileNew(&request, &saved), QV_ERR_EXCEPTION);
    }
    EXPECT_EQ(Trace(), "");
    // A null value removes the variable from the environment, so the tests that follow do not run
    // with the trace on.
    SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", nullptr);
    EXPECT_EQ(DaemonLog(), daemonBefore);
    EXPECT_EQ(m_link.close(1, 4310), QV_OK);
    EXPECT_EQ(m_link.close(1, 4311), QV_OK);
}

TEST_F(SaveAppTest, SaveAsToANewIdCopiesTheApplicationAndMovesOntoIt)
{
    QvAppRecord record{};
    OpenWithFiles(4312, "Copier", &record);
    WriteFile(m_dir + "Copied.ED", "design of Copied");
    WriteFile(m_dir + "Copied.RUN", "run file of Copied");
    // A record in the source's multimedia file, made by the session that
    // holds its lock, and a working import list.
    ActAs("7101");
    ASSERT_EQ(QvAppMMFSRecord::New(7, 14, record.misaFilePath), QV_OK);
    ActAs("designer");
    // The import is only registered with the open application and not saved. The save as has to
    // carry this working list to 4320, while the directory must still show 4312 with the empty
    // list it was saved with.
    const QvImportEntry imports[] = {{1, 4301, 0}, {0, 0, 0}};
    QvAppListRecord list{1, 4312, m_link.registerArray(imports), 0};
    ASSERT_EQ(m_link.import(&list), QV_OK);
    m_link.releaseArray(list.imports);

    QvAppRecord saved{};
    ASSERT_EQ(m_link.saveAs(1, 4312, 1, 1, 4320, "Copied", 1, 0, &saved), QV_OK);
    EXPECT_EQ(saved.applicationId, 4320);
    EXPECT_STREQ(saved.name, "Copied");
    EXPECT_EQ(saved.complete, 1);
    const int32_t current = CurrentVersion(4320);
    // The new application begins at 50100. The copy is its first version, so nothing is counted up
    // as it would be when replacing an existing application.
    EXPECT_EQ(current, 50100);
    EXPECT_EQ(Stored(Folder(4320, current) + "\\app.ed"), "design of Copied");
    EXPECT_EQ(Stored(Folder(4320, current) + "\\app.run"), "run file of Copied");
    const QvAppProfileRec made = Profile(4320, current);
    EXPECT_EQ(made.GetCompiled(), 1);
    EXPECT_EQ(made.GetVisible(), 1);
    EXPECT_STREQ(made.GetName(), "Copied");
    EXPECT_TRUE(Exists(Store() + made.GetMisaFilePath() + "\\R7")) << "the multimedia file came along";
    QvAppService entry;
    EXPECT_EQ(ServiceOf(4320, &entry), QV_OK);

    // The lists sit under the new ids; the old application is unlocked with
    // its saved (empty) list.
    CLDAP* ldap = CLDAP::GetInstance();
    // In these entries appimpid is the importing application and impedappid the imported one, so
    // searching by 4320 gives the list that the copy now owns.
    ASSERT_EQ(ldap->Search("(&(objectclass=APPIMP)(customerid=1)(appimpid=4320))", "impedappid"), S_OK);
    std::string line;
    bool got = false;
    ASSERT_TRUE(SUCCEEDED(ldap->GetNext(&line, &got)) && got);
    int32_t importedApp = 0;
    CLDAP::ParseInt(line, &importedApp);
    EXPECT_EQ(importedApp, 4301);
    // Reads the remaining rows away before the next search uses the same CLDAP instance.
    while (SUCCEEDED(ldap->GetNext(&line, &got)) && got) {
    }
    ASSERT_EQ(ldap->Search("(&(objectclass=APPIMP)(customerid=1)(appimpid=4312))", "impedappid"), S_OK);
    got = false;
    // An empty list is a successful GetNext without a row, so both parts are needed: an error
    // would also leave got false.
    EXPECT_TRUE(SUCCEEDED(ldap->GetNext(&line, &got)) && !got) << "the source's list is as saved";
    EXPECT_EQ(LockOwner(4312, 50100), QV_NOT_LOCKED);
    EXPECT_EQ(CurrentVersion(4312), 50100);

    // The open application answers to the new pair only.
    QvAppRecord again{};
    // The save as took the session to 4320, so the old pair is refused although the application
    // still exists on the server. The save under the new pair then makes 50101.
    EXPECT_EQ(m_link.save(1, 4312, 0, 11, &again), QV_ERR_NOT_OPEN);
    EXPECT_EQ(m_link.save(1, 4320, 1, 11, &again), QV_OK);
    EXPECT_EQ(CurrentVersion(4320), current + 1);
    EXPECT_EQ(m_link.close(1, 4320), QV_OK);
    EXPECT_EQ(m_link.close(1, 4312), QV_ERR_NOT_OPEN);
}

TEST_F(SaveAppTest, SaveAsOntoAnExistingApplicationAsksAndAnswersByTheTargetsState)
{
    MakeComplete(4316, 0, true);
    MakeComplete(4317, 0);
    LockAs("7102", 4318);
    QvAppRecord record{};
    OpenWithFiles(4313, "Replacer", &record);
    // Each target gets a local design file, so a refusal below cannot be caused by a missing file.
    for (const char* name : {"ReplaceMe", "ImportOnly", "AssignedTarget", "LockedTarget"})
        WriteFile(m_dir + name + ".ED", std::string("replaced by Replacer as ") + name);

    struct Case {
        const char* name;
        int complete;
        int32_t target;
        const char* targetName;
        int answer;                 // to the replace question; 0 none asked
        const char* second;         // a second box, answered with OK or Yes
        int result;
    };
    // A mismatch of id and name, 102 or 103, is expected before any question. The refusals that
    // depend on the target's state, 67, 68 and 20, come after the replace question, so those cases
    // answer it with Yes first. Since nothing is written in the whole list, the cases do not
    // affect each other.
    const Case cases[] = {
        {"declined", 0, 4314, "ReplaceMe", IDNO, nullptr, 59},
        {"an id of another name", 0, 4314, "Elsewise", 0, nullptr, 102},
        {"a name of another id", 0, 4397, "ReplaceMe", 0, nullptr, 103},
        {"imported only, incomplete", 0, 4316, "ImportOnly", IDYES, nullptr, 67},
        {"imported, complete from one not exported", 1, 4316, "ImportOnly", IDYES, nullptr, 67},
        {"assigned, incomplete", 0, 4317, "AssignedTarget", IDYES, nullptr, 68},
        {"locked by another user, incomplete", 0, 4318, "LockedTarget", IDYES, nullptr, 20},
        {"locked by another user, complete", 1, 4318, "LockedTarget", IDYES, kTargetLocked, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = DaemonLog();
        qvtest::DialogDriver driver;
        if (c.answer != 0)
            driver.Answer(c.answer);
        if (c.second != nullptr)
            driver.Answer(IDOK);
        QvAppRecord saved{};
        EXPECT_EQ(m_link.saveAs(1, 4313, c.complete, 1, c.target, c.targetName, 1, 0, &saved), c.result);
        // Counts the boxes the case should bring up, so one box too many fails as well as one too
        // few. The complete save onto LockedTarget expects two, the two mismatches none.
        const size_t boxes = (c.answer != 0 ? 1u : 0u) + (c.second != nullptr ? 1u : 0u);
        ASSERT_EQ(driver.Records().size(), boxes);
        if (c.answer != 0) {
            EXPECT_EQ(driver.Records()[0].text, ReplaceQuestion(c.targetName));
        }
        if (c.second != nullptr) {
            EXPECT_EQ(driver.Records()[1].text, c.second);
            // A single OK button shows that this box only informs: the user has no choice that
            // would lead to the replace.
            EXPECT_EQ(driver.Records()[1].buttons, std::vector<int>{IDOK});
        }
        const std::string during = DaemonLog().substr(before.size());
        EXPECT_EQ(Count(during, "WRITE "), 0u) << during;
        EXPECT_EQ(Count(during, "SEND "), 0u) << during;
    }
    // The refused attempts must not have taken over or released the lock that user 7102 got
    // through LockAs.
    EXPECT_EQ(LockOwner(4318, 50100), QV_LOCKED_BY_OTHER);

    // Yes onto an incomplete application nobody holds: it becomes the copy.
    qvtest::DialogDriver driver;
    driver.Answer(IDYES);
    QvAppRecord saved{};
    ASSERT_EQ(m_link.saveAs(1, 4313, 0, 1, 4314, "ReplaceMe", 1, 0, &saved), QV_OK);
    EXPECT_EQ(saved.applicationId, 4314);
    EXPECT_EQ(CurrentVersion(4314), 50101);
    EXPECT_EQ(Stored(Folder(4314, 50101) + "\\app.ed"), "replaced by Replacer as ReplaceMe");
    EXPECT_EQ(LockOwner(4313, 50100), QV_NOT_LOCKED);
    EXPECT_EQ(m_link.close(1, 4314), QV_OK);
    EXPECT_EQ(LockOwner(4314, 50101), QV_NOT_LOCKED);
}

TEST_F(SaveAppTest, ACopyThatFailsAfterTheTargetsLockUnlocksTheTargetAndKeepsTheSource)
{
    QvAppRecord record{};
    OpenWithFiles(4315, "Breaker", &record);
    WriteFile(m_dir + "Broken.ED", "never whole");
    // Arms the daemon for a fault: the verb to watch, which of its coming uses to hit, and what
    // happens then. Here the first file of the copy is dropped, at a point where the link already
    // holds the target's lock.
    ASSERT_TRUE(linkserver::Control({"ARM", "SEND", "1", "drop", "0"}));
    QvAppRecord saved{};
    EXPECT_EQ(m_link.saveAs(1, 4315, 0, 1, 4321, "Broken", 1, 0, &saved), QV_ERR_EXCEPTION);
    EXPECT_EQ(CurrentVersion(4321), 0) << "the new target was given back, which removed it";
    EXPECT_EQ(LockOwner(4315, 50100), QV_LOCKED_BY_ME);

    // The source is still open under its own ids and paths.
    ASSERT_EQ(m_link.save(1, 4315, 0, 11, &saved), QV_OK);
    EXPECT_EQ(saved.applicationId, 4315);
    EXPECT_EQ(Stored(Folder(4315, 50101) + "\\app.ed"), "design of Breaker");
    EXPECT_EQ(std::string(saved.edFilePath), Folder(4315, 50102) + "\\app.ed");

    // Onto an existing application: its lock is given back.
    WriteFile(m_dir + "ExistingTarget.ED", "never whole");
    ASSERT_TRUE(linkserver::Control({"ARM", "SEND", "1", "drop", "0"}));
    {
        qvtest::DialogDriver driver;
        driver.Answer(IDYES);
        EXPECT_EQ(m_link.saveAs(1, 4315, 0, 1, 4376, "ExistingTarget", 1, 0, &saved), QV_ERR_EXCEPTION);
    }
    // Unlike the new target above, this one existed before. Giving it back must release the lock
    // but keep the application, still at 50100.
    EXPECT_EQ(LockOwner(4376, 50100), QV_NOT_LOCKED);
    EXPECT_EQ(CurrentVersion(4376), 50100);
    EXPECT_EQ(m_link.save(1, 4315, 0, 11, &saved), QV_OK);
    EXPECT_EQ(saved.applicationId, 4315);

    // At the application limit: 72.
    ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "code", "3"}));
    EXPECT_EQ(m_link.saveAs(1, 4315, 0, 1, 4322, "Broken", 1, 0, &saved), 72);
    EXPECT_EQ(CurrentVersion(4322), 0);
    EXPECT_EQ(m_link.close(1, 4315), QV_OK);
    const std::string log = DllLog();
    // The caller sees only QV_ERR_EXCEPTION. The inner code 60, and the step that failed, can be
    // found in the link's log alone.
    EXPECT_NE(log.find("QvFlowsmithApp::copy, sending the files failed, rc=60.\n"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------
// New and delete.

TEST_F(SaveAppTest, NewAnswersByWhatTheServerHoldsAndSavesTheNewApplication)
{
    QvAppRecord record{};
    OpenWithFiles(4363, "NewOpen", &record);
    const AppCase cases[] = {
        {"open already", 4363, "NewOpen", 28},
        {"exists", 4302, "Sender", 101},
        {"an id of another name", 4302, "Elsewise", 102},
        {"a name of another id", 4396, "Sender", 103},
    };
    for (const AppCase& c : cases) {
        SCOPED_TRACE(c.name);
        QvAppRequest request = Request(c.applicationId, c.appName);
        QvAppRecord made{};
        EXPECT_EQ(m_link.fileNew(&request, &made), c.result);
    }
    ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "code", "3"}));
    QvAppRequest limited = Request(4395, "Limited");
    QvAppRecord made{};
    EXPECT_EQ(m_link.fileNew(&limited, &made), 72);
    EXPECT_EQ(CurrentVersion(4395), 0);

    QvAppRequest request = Request(4330, "Fresh");
    ASSERT_EQ(m_link.fileNew(&request, &made), QV_OK);
    EXPECT_EQ(made.applicationId, 4330);
    EXPECT_STREQ(made.name, "Fresh");
    EXPECT_STREQ(made.lockingUser, "7101");
    // The first save happens inside the call and makes 50100, so the record already names 50101 as
    // the working copy, in the same way as after an ordinary save.
    EXPECT_EQ(made.version, 50101);
    EXPECT_EQ(Visible(4330), (std::vector<int32_t>{50100})) << "saved incomplete at once";
    EXPECT_EQ(LockOwner(4330, 50100), QV_LOCKED_BY_ME);
    EXPECT_TRUE(Exists(m_dir + "Fresh.ED"));
    // Compares the stored design with the local file that the call itself created, as this test
    // writes no design of its own.
    EXPECT_EQ(Stored(Folder(4330, 50100) + "\\app.ed"), ReadFile(m_dir + "Fresh.ED"));
    EXPECT_EQ(m_link.close(1, 4330), QV_OK);
    EXPECT_EQ(m_link.close(1, 4363), QV_OK);
}

TEST_F(SaveAppTest, ANewWhoseFirstSaveFailsIsRemovedByTheCloseAndCanBeMadeAgain)
{
    ASSERT_TRUE(linkserver::Control({"ARM", "SEND", "1", "drop", "0"}));
    QvAppRequest request = Request(4331, "Failing");
    QvAppRecord made{};
    EXPECT_EQ(m_link.fileNew(&request, &made), QV_ERR_EXCEPTION);
    EXPECT_EQ(made.applicationId, 4331) << "the record is filled whatever the save gave";
    EXPECT_EQ(LockOwner(4331, 50100), QV_LOCKED_BY_ME);
    // The application stays open after the failed save, so a second new gets 28, the code for one
    // already open, and not 101 for one that exists on the server.
    EXPECT_EQ(m_link.fileNew(&request, &made), 28) << "open after the failed save";
    EXPECT_EQ(m_link.close(1, 4331), QV_OK);
    EXPECT_EQ(CurrentVersion(4331), 0) << "never saved: the close removed it";
    // The armed fault was used up by the first attempt, so the same request now goes through. The
    // result also shows that the close left nothing behind that would block the id or the name.
    EXPECT_EQ(m_link.fileNew(&request, &made), QV_OK);
    EXPECT_EQ(Visible(4331), (std::vector<int32_t>{50100}));
    EXPECT_EQ(m_link.close(1, 4331), QV_OK);
}

TEST_F(SaveAppTest, DeleteRefusesWhatIsInUseOrLockedAndLeavesNothingOfWhatItDeletes)
{
    // 4360 gets a service entry as well as an importer, yet 69 for the import is expected. The
    // successful delete of 4340 below shows that a service entry alone does not stop a delete.
    MakeComplete(4360, 0, true);
    LockAs("7102", 4362);
    QvAppRecord record{};
    OpenWithFiles(4364, "DelOpen", &record);
    const AppCase cases[] = {
        {"open in this session", 4364, "DelOpen", 26},
        {"not on the server", 4394, "Absent", 16},
        {"assigned", 4361, "DelAssigned", 70},
        {"imported", 4360, "DelImported", 69},
        {"locked by another user", 4362, "DelLocked", 25},
    };
    const std::string before = DaemonLog();
    for (const AppCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_link.remove(1, c.applicationId, c.appName, 0), c.result);
    }
    EXPECT_EQ(Count(DaemonLog().substr(before.size()), "WRITE "), 0u);

    EXPECT_EQ(m_link.close(1, 4364), QV_OK);
    MakeComplete(4340, 0);
    // Makes sure that there is something to delete. Without it the checks for missing folders at
    // the end would also pass for an application that had no files.
    ASSERT_TRUE(Exists(Store() + Folder(4340, 50100) + "\\app.ed"));
    EXPECT_EQ(m_link.remove(1, 4340, "Doomed", 0), QV_OK);
    EXPECT_EQ(CurrentVersion(4340), 0);
    QvAppProfileRec gone;
    ASSERT_EQ(QvAppProfileInterface::Search(&gone, 1, 4340, 50100), QV_OK);
    // The search for the removed version still answers QV_OK, so its absence shows in the
    // application id of 0.
    EXPECT_EQ(gone.GetApplicationId(), 0);
    QvAppService entry;
    EXPECT_EQ(ServiceOf(4340, &entry), 65);
    // The whole folder of the application has to go, from the files' store and from the multimedia
    // store, not just the folder of version 50100.
    EXPECT_FALSE(Exists(Store() + "\\apps\\c1\\a4340"));
    EXPECT_FALSE(Exists(Store() + "\\mmfs\\c1\\a4340"));
}

// ---------------------------------------------------------------------------
// Faults.

TEST_F(SaveAppTest, ADirectoryStoppedAfterTheRunFileFailsTheSaveAndTheSameSaveSucceedsAfterARestart)
{
    QvAppRecord record{};
    OpenWithFiles(4350, "Halted", &record);
    const std::string design = Stored(Folder(4350, 50100) + "\\app.ed");
    // A complete save sends the design first and the run file second, so the directory stops when
    // both files are on the server but the profile is not yet written. Files of an unfinished
    // version may then lie in the store while the directory still names 50100.
    ASSERT_TRUE(linkserver::Control({"ARM", "SEND", "2", "stopdir", "0"}));
    QvAppRecord saved{};
    const int result = m_link.save(1, 4350, 1, 11, &saved);
    // The exact code is not fixed here. It is kept in result and looked up in the log below, which
    // has to report the same number.
    EXPECT_NE(result, QV_OK);
    ASSERT_TRUE(linkserver::Control({"STARTDIR"}));
    // The test's own connection was lost with the directory as well, so it has to be made again
    // before the helpers can read the directory.
    ActAs("designer");
    EXPECT_EQ(CurrentVersion(4350), 50100) << "the current version is the last good one";
    EXPECT_EQ(Stored(Folder(4350, 50100) + "\\app.ed"), design);
    EXPECT_EQ(Visible(4350), (std::vector<int32_t>{50100}));
    QvAppService entry;
    EXPECT_EQ(ServiceOf(4350, &entry), 65);
    EXPECT_EQ(LockOwner(4350, 50100), QV_LOCKED_BY_ME);

    const std::string log = RestartAndReopen(4350, "Halted");
    EXPECT_NE(log.find("QvFlowsmithApp::realFileSaveComplete, writing the profile failed, rc=" +
                       std::to_string(result) + ".\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("~{attrib}~"), std::string::npos) << "no attribute list in the log";
    // The failed attempt did not move the current version on, so the repeated save makes 50101,
    // the same number the first one was meant to get.
    ASSERT_EQ(m_link.save(1, 4350, 1, 11, &saved), QV_OK);
    EXPECT_EQ(CurrentVersion(4350), 50101);
    EXPECT_EQ(Stored(Folder(4350, 50101) + "\\app.run"), "run file of Halted");
    EXPECT_EQ(Profile(4350, 50101).GetCompiled(), 1);
    EXPECT_EQ(ServiceOf(4350, &entry), QV_OK);
    EXPECT_EQ(m_link.close(1, 4350), QV_OK);
}

TEST_F(SaveAppTest, ADirectoryStoppedAfterEachWriteOfTheSaveThenRetriedLeavesOneCurrentVersion)
{
    QvAppRecord record{};
    OpenWithFiles(4351, "Stopped", &record);
    int32_t current = 50100;
    // Each round stops the directory at a later write of the same kind of save. The save must fail
    // every time, so this also relies on an incomplete save making at least four writes: with
    // fewer, the fault would not strike during the save.
    for (int write = 1; write <= 4; ++write) {
        SCOPED_TRACE(write);
        WriteFile(m_dir + "Stopped.ED", "design " + std::to_string(write));
        ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", std::to_string(write), "stopdir", "0"}));
        QvAppRecord saved{};
        EXPECT_NE(m_link.save(1, 4351, 0, 11, &saved), QV_OK);
        ASSERT_TRUE(linkserver::Control({"STARTDIR"}));
        ActAs("designer");
        // The current version is looked up and not assumed, because the stop may come before or
        // after the write that moves it on. In either case the lock has to belong to the user.
        EXPECT_EQ(LockOwner(4351, CurrentVersion(4351)), QV_LOCKED_BY_ME);
        RestartAndReopen(4351, "Stopped");
        // Written again after the reopen, so the retry sends this round's design whatever the
        // reopening did to the local file.
        WriteFile(m_dir + "Stopped.ED", "design " + std::to_string(write));
        ASSERT_EQ(m_link.save(1, 4351, 0, 11, &saved), QV_OK);
        // Taken from the directory for the same reason: a round may use up one version number or
        // two. What has to hold is that just this version is visible and that the record names the
        // one after it.
        current = CurrentVersion(4351);
        EXPECT_EQ(Visible(4351), std::vector<int32_t>{current});
        EXPECT_EQ(Stored(Folder(4351, current) + "\\app.ed"), "design " + std::to_string(write));
        EXPECT_EQ(saved.version, current + 1);
    }
    EXPECT_EQ(m_link.close(1, 4351), QV_OK);
    ActAs("designer");
    EXPECT_EQ(Visible(4351), std::vector<int32_t>{current});
}

TEST_F(SaveAppTest, TheDaemonDroppingTheRunFileGives60AndChangesNothing)
{
    QvAppRecord record{};
    OpenWithFiles(4352, "Dropped", &record);
    const QvImportEntry imports[] = {{1, 4301, 0}, {0, 0, 0}};
    QvAppListRecord list{1, 4352, m_link.registerArray(imports), 0};
    ASSERT_EQ(m_link.import(&list), QV_OK);
    m_link.releaseArray(list.imports);
    // The second SEND of a complete save is the run file. The design has already arrived by then,
    // so the save has to be taken back from the middle.
    ASSERT_TRUE(linkserver::Control({"ARM", "SEND", "2", "drop", "0"}));
    QvAppRecord saved{};
    EXPECT_EQ(m_link.save(1, 4352, 1, 11, &saved), QV_ERR_EXCEPTION);
    EXPECT_EQ(CurrentVersion(4352), 50100);
    EXPECT_EQ(Visible(4352), std::vector<int32_t>{50100});
    EXPECT_EQ(Profile(4352, 50100).GetCompiled(), 0);
    QvAppService entry;
    EXPECT_EQ(ServiceOf(4352, &entry), 65);
    CLDAP* ldap = CLDAP::GetInstance();
    ASSERT_EQ(ldap->Search("(&(objectclass=APPIMP)(customerid=1)(appimpid=4352))", "impedappid"), S_OK);
    std::string line;
    // Starts as true, so the check passes only if GetNext itself reports that there is no row.
    bool got = true;
    EXPECT_TRUE(SUCCEEDED(ldap->GetNext(&line, &got)) && !got) << "the import list is back as saved";
    // The key is incomplete again: an incomplete save asks nothing.
    {
        qvtest::DialogDriver driver;
        EXPECT_EQ(m_link.save(1, 4352, 0, 11, &saved), QV_OK);
        EXPECT_TRUE(driver.Records().empty());
        EXPECT_EQ(CurrentVersion(4352), 50101);
        EXPECT_EQ(Profile(4352, 50101).GetCompiled(), 0);
    }

    EXPECT_EQ(m_link.close(1, 4352), QV_OK);
    const std::string log = DllLog();
    EXPECT_NE(log.find("QvFlowsmithApp::realFileSaveComplete, sending the .RUN file failed, rc=60.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Module: CAOS::SendFileToServer Code: "), std::string::npos) << "the component's error" << log;
}

TEST_F(SaveAppTest, AServerOutOfRoomIsSaidAsSuchWithoutTheCleanUp)
{
    QvAppRecord record{};
    OpenWithFiles(4353, "Full", &record);
    struct Case {
        long code;
        int result;
    };
    // The three codes stand for different answers of the server to the first write, and each has
    // to reach the caller as its own result. The log is measured after the fault is armed. The
    // other failures in these tests do not claim this about the clean-up; here its absence is part
    // of what is checked.
    for (const Case& c : {Case{60657, 62}, Case{60656, 63}, Case{60658, 64}}) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "code", std::to_string(c.code)}));
        const std::string before = DaemonLog();
        QvAppRecord saved{};
        EXPECT_EQ(m_link.save(1, 4353, 0, 11, &saved), c.result);
        EXPECT_EQ(Count(DaemonLog().substr(before.size()), "CLEANUP"), 0u);
        EXPECT_EQ(CurrentVersion(4353), 50100);
    }
    QvAppRecord saved{};
    ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "code", "60657"}));
    EXPECT_EQ(m_link.save(1, 4353, 0, 11, &saved), 62);
    // Operation 12 on an incomplete application is refused with 32 before anything is written. A
    // link that still remembered the 62 of the call before would answer with that instead.
    EXPECT_EQ(m_link.save(1, 4353, 0, 12, &saved), 32) << "a later refusal is not taken for the earlier failure";
    EXPECT_EQ(m_link.save(1, 4353, 0, 11, &saved), QV_OK) << "and the save can be retried";
    EXPECT_EQ(m_link.close(1, 4353), QV_OK);
}

// ---------------------------------------------------------------------------
// Offline.

// The program folder with its default design file, the link started
// without a server.
class OfflineNewTest : public LogFolderTest {
protected:
    // The base class comes first because m_dir is used right after it. The link is started through
    // init directly, with a null server, as there is no server for this session.
    void SetUp() override
    {
        LogFolderTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA((m_dir + "default").c_str(), nullptr));
        ASSERT_TRUE(m_link.Load());
        ASSERT_EQ(m_link.init(0, 1, 0, "", nullptr, 0, "7101", 0, 0, "", "", 636, 0), QV_OK);
    }
    void TearDown() override
    {
        // The module is unloaded before its folder is cleaned up. The file goes before the folder,
        // since RemoveDirectoryA removes only an empty one. The results are not checked: the test
        // may have deleted the file already.
        m_link.Unload();
        DeleteFileA((m_dir + "default\\default.ed").c_str());
        RemoveDirectoryA((m_dir + "default").c_str());
        LogFolderTest::TearDown();
    }

    Link m_link;
};

TEST_F(OfflineNewTest, OfflineNewCopiesTheDefaultDesignAndNeverReplacesAFile)
{
    WriteFile(m_dir + "default\\default.ed", "the default design\r\n");
    QvAppRequest request = Request(77, "Demo");
    QvAppRecord record;
    // Filling the record with 0xCC makes fields that the link leaves alone visible: the customer
    // id of 0 and the empty path checked below can only be there if the call wrote them.
    std::memset(&record, 0xCC, sizeof(record));
    ASSERT_EQ(m_link.fileNew(&request, &record), QV_OK);
    EXPECT_EQ(ReadFile(m_dir + "Demo.ed"), "the default design\r\n");
    EXPECT_EQ(record.applicationId, 77);
    EXPECT_STREQ(record.name, "Demo");
    EXPECT_EQ(record.customerId, 0);
    EXPECT_EQ(record.edFilePath[0], '\0');

    // An existing Demo.ed is kept: 33.
    WriteFile(m_dir + "Demo.ed", "a recovery copy\r\n");
    // The same 33 is expected for three different causes in this test: a file that exists, a name
    // that leads out of the folder and a missing default file. So the files themselves are checked
    // as well as the code.
    EXPECT_EQ(m_link.fileNew(&request, &record), 33);
    EXPECT_EQ(ReadFile(m_dir + "Demo.ed"), "a recovery copy\r\n");

    // A name that leaves the folder, or no default file: 33, nothing made.
    QvAppRequest escaping = Request(78, "..\\Other");
    EXPECT_EQ(m_link.fileNew(&escaping, &record), 33);
    // From here on there is nothing to copy. The request is otherwise a good one, with a name not
    // used before, so the refusal can only come from the missing default file.
    DeleteFileA((m_dir + "default\\default.ed").c_str());
    QvAppRequest other = Request(79, "Other");
    EXPECT_EQ(m_link.fileNew(&other, &record), 33);
    EXPECT_FALSE(Exists(m_dir + "Other.ed"));
    EXPECT_FALSE(Exists(m_dir + "..\\Other.ed"));
}

}  // namespace
