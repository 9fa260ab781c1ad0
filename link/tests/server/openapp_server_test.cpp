// Opening, recovering and closing applications end to end: qvlink.dll loaded
// as the designer loads it, against the program's own server, with its
// questions answered as real message boxes. The test's own copy of the
// link's code plays the other designers and reads the directory.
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
#include "statetable.h"
#include "linkserver.h"
#include "loadedlink.h"
#include "qvlink.h"
#include "session.h"
#include "testserver.h"

namespace {

// The two questions are compared with the box's text character by character, so a change of
// wording in the library must be made here too.
const char kPreviousVersionText[] =
    "This application has been locked by the previous version of Flowsmith. If opened, it can no longer be "
    "recovered from another copy. Do you want to open this application?";
const char kOwnLockText[] =
    "Application is locked. If opened, it can no longer be recovered from another copy. Do you want to open this "
    "application?";

using linkserver::Exists;
using linkserver::ReadFile;
using linkserver::Request;
using linkserver::WriteFile;

// The exports of the loaded library.
struct Link : linkserver::LoadedLink {
    // The pointer types come from the declarations in qvlink.h, so a changed signature shows up
    // when the tests are compiled.
    decltype(QvFileOpenOnRecovery)* recover = nullptr;
    decltype(QvGetDataFromFS)* fromFs = nullptr;
    decltype(QvFileProperties)* properties = nullptr;
    decltype(QvResPermUsed)* resPermUsed = nullptr;
    decltype(QvGetResPermDataFromFS)* resPermFromFs = nullptr;

    bool Load()
    {
        // The module must be loaded first, since Resolve looks names up in it. One missing export
        // makes the result false, which the fixture reports before a test can call a null pointer.
        if (!LoadModule())
            return false;
        Resolve(&recover, "QvFileOpenOnRecovery");
        Resolve(&fromFs, "QvGetDataFromFS");
        Resolve(&properties, "QvFileProperties");
        Resolve(&resPermUsed, "QvResPermUsed");
        Resolve(&resPermFromFs, "QvGetResPermDataFromFS");
        return recover && fromFs && properties && resPermUsed && resPermFromFs;
    }
};

class OpenAppTest : public LoadedLinkTest<Link> {
protected:
    // Another session takes the lock of an application in its user's name.
    void LockAs(const std::string& who, const char* lockingUser, int32_t applicationId)
    {
        // The session and the name written into the lock are separate: "sysadmin" may lock as
        // "SysAdmin" or "SYSADMIN". The client returns to the designer afterwards, because the
        // tests' own reads expect that session.
        ActAs(who);
        QvAppProfileRec profile;
        std::string current, next;
        ASSERT_EQ(QvApplication::Open(&profile, 1, applicationId, 1, &current, &next, "127.0.0.1", lockingUser), QV_OK);
        ActAs("designer");
    }
    // The owner is judged from the side of "7101", the library's user, so QV_LOCKED_BY_ME means
    // the library's session and not the test's own client. The default version is the stored one,
    // 50100, not the working copy 50101.
    static int32_t LockOwner(int32_t applicationId, int32_t version = 50100)
    {
        QvAppState state(0, 0, 99, 0);
        EXPECT_EQ(QvAppProfileInterface::SearchAppProfileState(1, applicationId, version, &state, "7101"), QV_OK);
        return state.GetLockOwner();
    }
    // Temporary files that a receive left in the program folder.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((m_dir + "*.tmp").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            // FindFirstFileA has already delivered the first match, so it is taken before the next
            // is asked for. Without a match the handle is invalid and the list stays empty.
            do
                found.push_back(fd.cFileName);
            while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        return found;
    }
    // Ends the library's session and loads it afresh, as a designer that
    // starts again.
    void Restart()
    {
        // Nothing is closed first: the library forgets its open applications, while their locks
        // and working copies stay on the server. That is how a designer that ended without closing
        // leaves things.
        m_link.Unload();
        ASSERT_TRUE(m_link.Load());
        ASSERT_EQ(m_link.Start("7101"), QV_OK);
    }
};

TEST_F(OpenAppTest, OpenFetchesTheDesignFileAndFillsTheRecordAndCloseUnlocks)
{
    QvAppRequest request = Request(4101, "Plain");
    QvAppRecord record;
    // Filled with a pattern other than zero, so a field that open does not set, or a text without
    // its end, fails the checks below.
    std::memset(&record, 0xCC, sizeof(record));
    ASSERT_EQ(m_link.open(&request, &record), QV_OK);
    EXPECT_EQ(record.customerId, 1);
    EXPECT_EQ(record.applicationId, 4101);
    EXPECT_EQ(record.version, 50101) << "the working copy";
    EXPECT_EQ(record.previousVersion, 50100);
    EXPECT_STREQ(record.name, "Plain");
    EXPECT_STREQ(record.lockingUser, "7101");
    // The record already names the file of the working version, 50101, while the content fetched
    // is that of the previous version, 50100: nothing has been saved under the new number yet.
    EXPECT_STREQ(record.edFilePath, "\\apps\\c1\\a4101\\v50101\\app.ed");
    EXPECT_EQ(ReadFile(m_dir + "Plain.ED"), ReadFile(Store() + "\\apps\\c1\\a4101\\v50100\\app.ed"));
    // ReadFile returns an empty string for a missing file, so two missing files would have passed
    // as equal above.
    EXPECT_FALSE(ReadFile(m_dir + "Plain.ED").empty());
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(LockOwner(4101), QV_LOCKED_BY_ME) << "locked by 7101";

    // Open already: 28 before any request, to the daemon or the directory.
    const std::string daemonBefore = DaemonLog();
    StartTrace();
    QvAppRecord again{};
    EXPECT_EQ(m_link.open(&request, &again), 28);
    EXPECT_EQ(DaemonLog(), daemonBefore);
    EXPECT_EQ(Trace(), "");
    SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", nullptr);

    // The properties go into the working profile only: nothing is sent.
    const std::string daemonThen = DaemonLog();
    std::strcpy(record.description, "Described");
    EXPECT_EQ(m_link.properties(&record), QV_OK);
    EXPECT_EQ(DaemonLog(), daemonThen);

    EXPECT_EQ(m_link.close(1, 4101), QV_OK);
    EXPECT_EQ(LockOwner(4101), QV_NOT_LOCKED);
    QvAppProfileRec working;
    ASSERT_EQ(QvAppProfileInterface::Search(&working, 1, 4101, 50101), QV_OK);
    // Search succeeds even when it finds no entry; an application id of 0 is the sign that there
    // is none.
    EXPECT_EQ(working.GetApplicationId(), 0) << "the working copy goes with the lock";
    // After the close the library no longer knows the application, so a second close and a change
    // of properties are both refused.
    EXPECT_EQ(m_link.close(1, 4101), QV_ERR_NOT_OPEN);
    EXPECT_EQ(m_link.properties(&record), QV_ERR_NOT_OPEN);
}

TEST_F(OpenAppTest, OpenAnswersByTheLockAndTheUsersAnswer)
{
    LockAs("7102", "7102", 4102);
    LockAs("sysadmin", "SysAdmin", 4103);
    // Spelt differently from the lock before it: the question must come whatever the case of the
    // name.
    LockAs("sysadmin", "SYSADMIN", 4107);
    // This user's lock from another workstation or an earlier session.
    ActAs("7101");
    {
        QvAppProfileRec profile;
        std::string current, next;
        // Taken through the test's own client, so the library does not have the application open
        // and meets a lock in its own user's name.
        ASSERT_EQ(QvApplication::Open(&profile, 1, 4109, 1, &current, &next, "127.0.0.1", "7101"), QV_OK);
    }
    ActAs("designer");

    struct Case {
        const char* name;
        int32_t applicationId;
        const char* appName;
        const char* question;  // null: no box
        int answer;
        int result;
    };
    // The order of the rows matters. Each declined row comes before the accepted one for the same
    // application: declining leaves the lock in place, so the question comes again, while
    // accepting opens the application. Declining gives 27 for SysAdmin's lock, as for another
    // user's, but 29 for the user's own.
    const Case cases[] = {
        {"another user's lock", 4102, "Taken", nullptr, 0, 27},
        {"SysAdmin's lock declined", 4103, "Elder", kPreviousVersionText, IDNO, 27},
        {"SysAdmin's lock taken over", 4103, "Elder", kPreviousVersionText, IDYES, 0},
        {"SYSADMIN's lock taken over", 4107, "Shouting", kPreviousVersionText, IDYES, 0},
        {"own lock declined", 4109, "Mine", kOwnLockText, IDNO, 29},
        {"own lock taken over", 4109, "Mine", kOwnLockText, IDYES, 0},
        {"not on the server", 4199, "Absent", nullptr, 0, 33},
        {"another application's name", 4101, "Taken", nullptr, 0, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::DialogDriver driver;
        if (c.question != nullptr)
            driver.Answer(c.answer);
        QvAppRequest request = Request(c.applicationId, c.appName);
        QvAppRecord record{};
        EXPECT_EQ(m_link.open(&request, &record), c.result);
        if (c.question == nullptr) {
            EXPECT_TRUE(driver.Records().empty());
        } else {
            ASSERT_EQ(driver.Records().size(), 1u);
            const qvtest::BoxRecord& box = driver.Records()[0];
            EXPECT_EQ(box.text, c.question);
            EXPECT_EQ(box.caption, "Flowsmith");
            EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
        }
        if (c.result == QV_OK) {
            EXPECT_EQ(record.applicationId, c.applicationId);
            EXPECT_STREQ(record.lockingUser, "7101");
            EXPECT_TRUE(Exists(m_dir + c.appName + ".ED"));
        } else if (c.question != nullptr || c.applicationId == 4102) {
            // Reached by the declined questions and by 4102, which are locked by someone before
            // the call. The two refusals with 33 go to the other branch: 4199 does not exist, and
            // 4101 is asked for under the name of 4102.
            EXPECT_NE(LockOwner(c.applicationId), QV_NOT_LOCKED) << "a refused open leaves the lock as it was";
        } else {
            EXPECT_EQ(LockOwner(4101), QV_NOT_LOCKED) << "nothing is locked for a name that does not match";
        }
    }
    // The three applications taken over were opened and have to be closed again; 4102 stays locked
    // by its own user.
    for (int32_t id : {4103, 4107, 4109})
        EXPECT_EQ(m_link.close(1, id), QV_OK);
}

TEST_F(OpenAppTest, ACompleteApplicationWithoutItsServiceEntryGives65AndGivesTheLockBack)
{
    // The stored profile is copied and only the compiled flag is changed, so the update touches
    // nothing else. AsHolder gives its lock back, and the open below starts from an unlocked
    // application.
    AsHolder(4106, [] {
        QvAppProfileRec stored;
        ASSERT_EQ(QvAppProfileInterface::Search(&stored, 1, 4106, 50100), QV_OK);
        QvAppProfileRec complete(stored);
        complete.SetCompiled(1);
        ASSERT_EQ(QvAppProfileInterface::Update(&stored, &complete), QV_OK);
    });

    QvAppRequest request = Request(4106, "Served");
    QvAppRecord record{};
    // The open takes the lock, then looks for the service entry, and fetches the design file last.
    // Failing at the second step must therefore undo the first and must not have begun the third.
    EXPECT_EQ(m_link.open(&request, &record), 65);
    EXPECT_EQ(LockOwner(4106), QV_NOT_LOCKED);
    EXPECT_FALSE(Exists(m_dir + "Served.ED")) << "the design file is fetched after the service entry";
    EXPECT_EQ(m_link.close(1, 4106), QV_ERR_NOT_OPEN);

    // With its entry it opens.
    AsHolder(4106, [] {
        std::string returned;
        // The entry is added under the same application number; the list gives each attribute as a
        // name and a value between separators.
        ASSERT_EQ(CLDAP::GetInstance()->Add(QvAppService::MakeDN(4106, 3),
                                            "customerid~{value}~1~{attrib}~appname~{value}~Served~{attrib}~mediatype~{value}~1",
                                            &returned),
                  S_OK);
    });
    EXPECT_EQ(m_link.open(&request, &record), QV_OK);
    EXPECT_EQ(record.complete, 1);
    EXPECT_TRUE(Exists(m_dir + "Served.ED"));
    EXPECT_EQ(m_link.close(1, 4106), QV_OK);
}

TEST_F(OpenAppTest, AServerOutOfRoomAtTheLockIsSaidAsSuch)
{
    struct Case {
        long code;
        int result;
    };
    // The codes and the results do not run in the same order: 60656 gives 63 and 60657 gives 62.
    // Each case arms its refusal anew, and a refused lock must leave the application unlocked for
    // the next.
    for (const Case& c : {Case{60657, 62}, Case{60656, 63}, Case{60658, 64}}) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(linkserver::Control({"ARM", "LOCK", "1", "code", std::to_string(c.code)}));
        QvAppRequest request = Request(4101, "Plain");
        QvAppRecord record{};
        EXPECT_EQ(m_link.open(&request, &record), c.result);
        EXPECT_EQ(LockOwner(4101), QV_NOT_LOCKED);
    }
}

TEST_F(OpenAppTest, AVersionOfThePreviousDesignerIsRewrittenAndANewerOneIsNot)
{
    // The store's side of the fixture's application saved at 50099.
    const std::string folder = Store() + "\\apps\\c1\\a4104\\v50099";
    // CreateDirectoryA makes one level at a time, so each parent stands before its child. A folder
    // that exists already makes the call fail, which does no harm here.
    for (const std::string& dir :
         {Store() + "\\apps\\c1\\a4104", folder, Store() + "\\mmfs\\c1\\a4104", Store() + "\\mmfs\\c1\\a4104\\v50099"})
        CreateDirectoryA(dir.c_str(), nullptr);
    WriteFile(folder + "\\app.ed", "design of the previous version\r\n");

    for (const auto& app : {std::make_pair(4104, "Older"), std::make_pair(4105, "Newer")}) {
        SCOPED_TRACE(app.second);
        const std::string before = DaemonLog();
        QvAppRequest request = Request(app.first, app.second);
        QvAppRecord record{};
        ASSERT_EQ(m_link.open(&request, &record), QV_OK);
        // The log only grows, so cutting off its earlier length leaves just what this open sent.
        const std::string during = DaemonLog().substr(before.size());
        const std::string current = std::to_string(app.first == 4104 ? 50099 : 50100);
        // A rewrite shows as a modify of the profile of the version on the server: 50099 for 4104,
        // whose text must be there, and 50100 for 4105, whose text must be missing.
        const bool rewritten = during.find("WRITE modify appprofid=" + std::to_string(app.first) +
                                           "+customerid=1+appvernum=" + current) != std::string::npos;
        EXPECT_EQ(rewritten, app.first == 4104) << during;
        if (app.first == 4104) {
            QvAppProfileRec previous;
            ASSERT_EQ(QvAppProfileInterface::Search(&previous, 1, 4104, 50099), QV_OK);
            // The rewritten profile must carry the lock just taken, or writing it would have wiped
            // the user and the workstation out of it.
            EXPECT_STREQ(previous.GetLockingUser(), "7101");
            EXPECT_STREQ(previous.GetLockingPc(), "127.0.0.1");
            EXPECT_EQ(ReadFile(m_dir + "Older.ED"), "design of the previous version\r\n");
            // The bytes the stored profile must still hold. The first four, written as hex digits,
            // are the text that the log searches below look for.
            unsigned char password[8] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04};
            EXPECT_EQ(std::memcmp(previous.GetPassword(), password, 8), 0) << "the password is written back as it was";
            // The written list holds the encrypted password: neither log
            // shows a list.
            EXPECT_EQ(m_link.close(1, app.first), QV_OK);
            // DllLog ends the session and starts a new one, so the application is closed before
            // it; otherwise its lock would stay on the server and the library would no longer know
            // it.
            std::string log = DllLog();
            EXPECT_NE(log.find("QvAppProfileInterface::Modify OK"), std::string::npos) << log;
            EXPECT_EQ(log.find("DEADBEEF"), std::string::npos) << log;
            EXPECT_EQ(DaemonLog().find("DEADBEEF"), std::string::npos);
        } else {
            EXPECT_EQ(m_link.close(1, app.first), QV_OK);
        }
    }
}

TEST_F(OpenAppTest, ANameThatLeavesTheProgramFolderIsRefusedBeforeAnyRequest)
{
    const std::string daemonBefore = DaemonLog();
    StartTrace();
    // Steps to a parent folder, a path relative to a drive, a device name and an empty name. On
    // the server 4101 is called "Plain", so a name that got as far as the comparison there would
    // give 33; the different result and the unchanged logs show that the name is refused earlier.
    for (const char* name : {"..\\evil", "..", "a\\..\\..\\evil", "C:evil", "CON", ""}) {
        SCOPED_TRACE(name);
        QvAppRequest request = Request(4101, name);
        QvAppRecord record{};
        EXPECT_EQ(m_link.open(&request, &record), QV_ERR_EXCEPTION);
    }
    EXPECT_EQ(Trace(), "");
    SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", nullptr);
    EXPECT_EQ(DaemonLog(), daemonBefore);
    const std::string parent = m_dir.substr(0, m_dir.find_last_of('\\', m_dir.size() - 2) + 1);
    EXPECT_FALSE(Exists(parent + "evil.ED"));
    EXPECT_FALSE(Exists(m_dir + "evil.ED"));
    EXPECT_EQ(LockOwner(4101), QV_NOT_LOCKED);
}

TEST_F(OpenAppTest, ADirectoryStoppedAfterTheLockFailsTheOpenAndTheNextOpenAsksAboutTheOwnLock)
{
    // The lock itself succeeds and the directory stops before the profile is read back, so the
    // open fails with a lock already on the server.
    ASSERT_TRUE(linkserver::Control({"ARM", "LOCK", "3", "stopdir", "0"}));
    QvAppRequest request = Request(4111, "Stopped");
    QvAppRecord record{};
    EXPECT_EQ(m_link.open(&request, &record), 38) << "the profile could not be read";
    // Started again before the reads that need the directory, and before the next test could meet
    // it stopped.
    ASSERT_TRUE(linkserver::Control({"STARTDIR"}));
    EXPECT_FALSE(Exists(m_dir + "Stopped.ED"));
    // Reading the log ends the library's session without a close, so the lock is not given back on
    // this way either.
    const std::string log = DllLog();
    EXPECT_NE(log.find("QvApplication::Open - Failed to get latest appprofile for working version:50101, rc = 38.\n"),
              std::string::npos)
        << log;

    // The designer starts again: the lock is still this user's.
    Restart();
    ActAs("designer");
    EXPECT_EQ(LockOwner(4111), QV_LOCKED_BY_ME);
    qvtest::DialogDriver driver;
    driver.Answer(IDYES);
    EXPECT_EQ(m_link.open(&request, &record), QV_OK);
    ASSERT_EQ(driver.Records().size(), 1u);
    // The lock left by the failed open is in this user's name, so the question about the own lock
    // comes and accepting it leads to a normal open and close.
    EXPECT_EQ(driver.Records()[0].text, kOwnLockText);
    EXPECT_EQ(m_link.close(1, 4111), QV_OK);
    EXPECT_EQ(LockOwner(4111), QV_NOT_LOCKED);
}

TEST_F(OpenAppTest, AFetchDroppedPartWayGives60AndKeepsTheLocalFileAndGivesTheLockBack)
{
    // A file of the same name is there before the fetch. It must survive unchanged, so the
    // received bytes may not be written straight over it; they go to a temporary file, which must
    // be gone afterwards too.
    WriteFile(m_dir + "Dropped.ED", "the local design file\r\n");
    ASSERT_TRUE(linkserver::Control({"ARM", "RECEIVE", "0", "drop", "40"}));
    QvAppRequest request = Request(4112, "Dropped");
    QvAppRecord record{};
    EXPECT_EQ(m_link.open(&request, &record), QV_ERR_EXCEPTION);
    EXPECT_EQ(ReadFile(m_dir + "Dropped.ED"), "the local design file\r\n");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    // Here the directory still answers, so the failed open can give the lock back and remove the
    // working copy itself.
    EXPECT_EQ(LockOwner(4112), QV_NOT_LOCKED);
    QvAppProfileRec working;
    ASSERT_EQ(QvAppProfileInterface::Search(&working, 1, 4112, 50101), QV_OK);
    EXPECT_EQ(working.GetApplicationId(), 0) << "the working copy went with the lock";
    EXPECT_EQ(m_link.close(1, 4112), QV_ERR_NOT_OPEN);
}

TEST_F(OpenAppTest, RecoverySendsNothingAndItsCloseUnlocksWithTheRecordsPreviousVersion)
{
    QvAppRequest request = Request(4113, "Recovered");
    QvAppRecord record{};
    ASSERT_EQ(m_link.open(&request, &record), QV_OK);
    // The designer ends without closing; the next one recovers.
    Restart();
    ActAs("designer");
    EXPECT_EQ(LockOwner(4113), QV_LOCKED_BY_ME);

    // A list ends with an entry of zeros. The fields are the customer, the application and its
    // version.
    const QvImportEntry imports[] = {{1, 4101, 0}, {0, 0, 0}};
    QvRecoveryRecord recovery;
    std::memset(&recovery, 0, sizeof(recovery));
    // The record from the first open serves as both the opened and the working profile, so the
    // recovery describes an application without changes since it was opened.
    std::memcpy(recovery.openedProfile, &record, QV_RECOVERY_PROFILE_BYTES);
    std::memcpy(recovery.workingProfile, &record, QV_RECOVERY_PROFILE_BYTES);
    recovery.savedImports = m_link.registerArray(imports);
    recovery.workingImports = recovery.savedImports;
    const std::string daemonBefore = DaemonLog();
    StartTrace();
    EXPECT_EQ(m_link.recover(&recovery), QV_OK);
    m_link.releaseArray(recovery.savedImports);
    EXPECT_EQ(Trace(), "");
    SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", nullptr);
    EXPECT_EQ(DaemonLog(), daemonBefore);
    QvAppRecord again{};
    // The recovered application counts as open although nothing was sent for it: a second open
    // gives 28.
    EXPECT_EQ(m_link.open(&request, &again), 28);

    // The close writes the saved list (empty: the designer's version 0 ends
    // it) and unlocks naming the record's previous version, so the working
    // copy goes too.
    EXPECT_EQ(m_link.close(1, 4113), QV_OK);
    EXPECT_EQ(LockOwner(4113), QV_NOT_LOCKED);
    QvAppProfileRec working;
    ASSERT_EQ(QvAppProfileInterface::Search(&working, 1, 4113, 50101), QV_OK);
    EXPECT_EQ(working.GetApplicationId(), 0);
}

// The APPIMP entries of a version, as (imported application, customer).
std::vector<std::pair<int32_t, int32_t>> StoredImports(int32_t applicationId, int32_t version)
{
    // The attributes are named in the order the pairs are read: first the imported application,
    // then its customer.
    return linkserver::StoredPairs("(&(objectclass=APPIMP)(customerid=1)(appimpid=" + std::to_string(applicationId) +
                                       ")(appvernum=" + std::to_string(version) + "))",
                                   "impedappid,impedcustid");
}

// The APPRPL entries of a version, as (list id, count).
std::vector<std::pair<int32_t, int32_t>> StoredPermissions(int32_t applicationId, int32_t version)
{
    // Entries are picked by application, customer and version, so the lists of the working copy
    // and those of the stored version do not mix.
    return linkserver::StoredPairs("(&(objectclass=APPRPL)(apprplid=" + std::to_string(applicationId) +
                                       ")(customerid=1)(appvernum=" + std::to_string(version) + "))",
                                   "rplid,count");
}

TEST_F(OpenAppTest, CloseWritesTheSavedListsBackAndARefusedUnlockKeepsTheApplicationOpen)
{
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    QvAppRequest request = Request(4114, "Imports");
    QvAppRecord record{};
    ASSERT_EQ(m_link.open(&request, &record), QV_OK);

    // The saved list is what the close must bring back; the edited one adds application 4105 of
    // customer 2 and must not outlast the close.
    const QvImportEntry saved[] = {{1, 4101, 0}, {0, 0, 0}};
    const QvImportEntry edited[] = {{1, 4101, 0}, {2, 4105, 0}, {0, 0, 0}};
    QvAppListRecord list{1, 4114, m_link.registerArray(saved), 0};
    EXPECT_EQ(m_link.fromFs(&list), QV_OK);
    // Released right after the call, yet the close still writes this list back, so the library has
    // to keep a copy of its own.
    m_link.releaseArray(list.imports);
    EXPECT_EQ(StoredImports(4114, 50101), (Pairs{{4101, 1}}));
    list.imports = m_link.registerArray(edited);
    EXPECT_EQ(m_link.import(&list), QV_OK);
    m_link.releaseArray(list.imports);
    // The edited list reaches the working version at once, before any save.
    EXPECT_EQ(StoredImports(4114, 50101), (Pairs{{4101, 1}, {4105, 2}}));
    // A handle that names nothing is refused.
    list.imports = 0x7FFFFFFF;
    EXPECT_EQ(m_link.import(&list), QV_ERR_EXCEPTION);

    // The last two numbers of an entry are the list id and its count. The edited uses are given as
    // 6 then 4 and are expected as 4 then 6, because StoredPairs sorts.
    const QvResPermEntry savedUses[] = {{1, 4114, 50101, 6, 2}, {0, 0, 0, 0, 0}};
    const QvResPermEntry editedUses[] = {{1, 4114, 50101, 6, 3}, {1, 4114, 50101, 4, 1}, {0, 0, 0, 0, 0}};
    EXPECT_EQ(m_link.resPermFromFs(1, 4114, savedUses), QV_OK);
    EXPECT_EQ(StoredPermissions(4114, 50101), (Pairs{{6, 2}}));
    // Set to 0 because the handle that names nothing is still in the record, and this call hands
    // over permissions alone.
    list.imports = 0;
    list.permissions = m_link.registerArray(editedUses);
    EXPECT_EQ(m_link.resPermUsed(1, 4114, &list), QV_OK);
    m_link.releaseArray(list.permissions);
    EXPECT_EQ(StoredPermissions(4114, 50101), (Pairs{{4, 1}, {6, 3}}));

    // The unlock refused: the list is back as saved, and the application
    // stays open.
    ASSERT_TRUE(linkserver::Control({"ARM", "UNLOCK", "1", "code", "53"}));
    // The close writes both saved lists back first and unlocks last. When the unlock is refused,
    // the lists are therefore already as saved, while the lock and the library's entry remain and
    // a second close can finish the work.
    EXPECT_EQ(m_link.close(1, 4114), QV_ERR_EXCEPTION);
    EXPECT_EQ(StoredImports(4114, 50101), (Pairs{{4101, 1}}));
    EXPECT_EQ(StoredPermissions(4114, 50101), (Pairs{{6, 2}}));
    EXPECT_NE(LockOwner(4114), QV_NOT_LOCKED);
    EXPECT_EQ(m_link.open(&request, &record), 28) << "still open";
    EXPECT_EQ(m_link.close(1, 4114), QV_OK);
    EXPECT_EQ(LockOwner(4114), QV_NOT_LOCKED);
}

TEST_F(OpenAppTest, CloseWithTheDirectoryStoppedKeepsTheApplicationOpenUntilARestart)
{
    QvAppRequest request = Request(4115, "Unreachable");
    QvAppRecord record{};
    ASSERT_EQ(m_link.open(&request, &record), QV_OK);
    ASSERT_TRUE(linkserver::Control({"STOPDIR"}));
    // Without the directory the close can do nothing on the server, so it must keep the
    // application as open; forgetting it would leave a lock that no later close could give back.
    EXPECT_EQ(m_link.close(1, 4115), QV_ERR_EXCEPTION);
    ASSERT_TRUE(linkserver::Control({"STARTDIR"}));
    EXPECT_EQ(m_link.open(&request, &record), 28) << "still open";
    EXPECT_EQ(m_link.close(1, 4115), QV_OK);
    // The test's own client logs in afresh after the stop before it is used to read the lock.
    ActAs("designer");
    EXPECT_EQ(LockOwner(4115), QV_NOT_LOCKED);
}

// The state lookups of the test's own copy, for an application that
// another designer holds and another application imports.
bool g_rowFound = true;
// Set by FindRow to the owner in the key it was asked with; -1 means that it has not been asked.
int32_t g_lookedUpOwner = -1;

// Takes the place of the state table: it notes the key's lock owner and returns the answer that
// the test chose in g_rowFound.
bool FindRow(const QvAppState& key)
{
    g_lookedUpOwner = key.GetLockOwner();
    return g_rowFound;
}

TEST_F(OpenAppTest, StateLookupsReadTheUsageAndAskTheStateTable)
{
    LockAs("7102", "7102", 4117);
    QvImportedApp imported(1, 4117, 0);
    // Application 4101 imports 4117, which gives 4117 its usage "imported"; the lock of 7102 gives
    // it a foreign owner.
    AsHolder(4101, [&] { ASSERT_EQ(QvAppImpInterface::Add(1, 4101, 50100, {&imported}), QV_OK); });
    // The test's own copy of the link's code compares lock owners with this global user, so 7102's
    // lock reads as another's. It is cleared at the end for the tests that follow.
    g_Session.userId = "7101";

    QvFlowsmithApp app(1, 4117, "Looked");
    // A null finder brings the state table itself back.
    QvFlowsmithApp::SetStateRowFinder(nullptr);
    const int tableAnswer = app.getState();
    EXPECT_EQ(app.GetStateKey().GetUsage(), QV_USAGE_IMPORTED);
    // Only the agreement of the two is checked: OK exactly when the table has a current row. The
    // test thus holds whichever rows the table contains.
    EXPECT_EQ(tableAnswer == QV_OK, QvStateBehaviour::GetInstance()->GetCurrentRow() != nullptr)
        << "by default the state table itself is asked";
    QvFlowsmithApp::SetStateRowFinder(FindRow);
    g_rowFound = false;
    EXPECT_EQ(app.getState(), 30) << "no row";

    QvFlowsmithApp::SetStateRowFinder(FindRow);
    g_rowFound = true;
    QvAppState target;
    EXPECT_EQ(app.getTargetState(1, 4117, 50100, &target), QV_OK);
    EXPECT_EQ(target.GetLockOwner(), QV_LOCKED_BY_OTHER);
    EXPECT_EQ(target.GetUsage(), QV_USAGE_IMPORTED);
    // Shows the order inside the lookup: the key has to be filled from the directory before the
    // table is asked.
    EXPECT_EQ(g_lookedUpOwner, QV_LOCKED_BY_OTHER) << "the table was asked with the filled key";
    g_rowFound = false;
    EXPECT_EQ(app.getState(), 30);
    QvFlowsmithApp::SetStateRowFinder(nullptr);
    // The import is taken out again under the lock of 4101, so that 4117 does not count as
    // imported in later tests.
    AsHolder(4101, [] { EXPECT_EQ(QvAppImpInterface::Delete(1, 4101, 50100), QV_OK); });
    g_Session.userId.clear();
}

}  // namespace
