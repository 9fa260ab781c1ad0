// The service entry's writes and the multimedia file entry against the
// stand-in server.
#include <ldaptext/ldapescape.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "application.h"
#include "appprofile.h"
#include "appservice.h"
#include "cldap.h"
#include "ldapreq.h"
#include "linkbstr.h"
#include "linklog.h"
#include "linkserver.h"
#include "mmfsfile.h"

namespace {

// A run-time file path of 40 characters.
const char kRunPath[] = "\\apps\\c41\\a4201\\v50100\\served_app_12.run";
// The count includes the terminator. The tests below rely on 40 characters giving 80 hex digits.
static_assert(sizeof(kRunPath) == 41, "forty characters");

// Every test here runs with a logged-in session, a trace of the calls that reach the directory and
// a detailed log. The teardown adds one check common to all tests: no attribute list may appear in
// the log.
class EntryServerTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_EQ(LogIn(), S_OK);
        StartTrace();
        // Interval 0 flushes after each message, so the tests can read the log while it is still
        // open.
        OpenLog(LOG_DETAILS, 0);
    }
    void TearDown() override
    {
        // Closed first, so that the text read next is complete.
        CloseLog();
        std::string log = LogText();
        // Lists travel to the directory only: no line holds one whole.
        EXPECT_EQ(log.find(LDAP_SEP_ATTRIB), std::string::npos) << log;
        // The log is printed for failed tests only, while its text is still at hand.
        if (HasFailure())
            printf("LOG[%s]\n", log.c_str());
        ServerTest::TearDown();
    }

    static QvAppProfileRec Profile(int32_t applicationId, const char* name, int32_t mediaType, const char* runPath)
    {
        // The texts go into fixed arrays with strcpy, so callers must pass values that fit the
        // record's fields.
        QvAppProfileRec profile;
        profile.m_customerId = 41;
        profile.m_applicationId = applicationId;
        profile.m_mediaType = mediaType;
        std::strcpy(profile.m_name, name);
        std::strcpy(profile.m_description, "Takes the calls");
        std::strcpy(profile.m_runFilePath, runPath);
        return profile;
    }

    // The stored values of an entry, in the order asked, as one line; empty
    // when there is no entry.
    static std::string Stored(const std::string& filter, const char* attributes)
    {
        CLDAP* ldap = CLDAP::GetInstance();
        EXPECT_EQ(ldap->Search(filter, attributes), S_OK);
        std::string first, line;
        bool got = false;
        // Just the first entry is kept, but the loop goes on until GetNext has no more, so no
        // unread results are left behind for the client's next search.
        for (bool isFirst = true; SUCCEEDED(ldap->GetNext(&line, &got)) && got; isFirst = false)
            if (isFirst)
                first = line;
        return first;
    }

    static std::string StoredService(int32_t applicationId)
    {
        // The attribute order fixes the order of the values in the result, and the expected lines
        // in the tests follow it: customer, name, media type, parameter, hidden, custom built,
        // service text, description.
        return Stored("(&(objectclass=APPSERVICE)(appid=" + std::to_string(applicationId) + ")(sysserviceid=3))",
                      "customerid,appname,mediatype,appparam,apphidden,custombuiltapp,appserviceidstr,appdescr");
    }

    static std::string Hex(const char* text)
    {
        // Two digits per character and one place more, which is cut off again afterwards: 40
        // characters need a buffer of 81 and leave 80.
        std::string hex(2 * std::strlen(text) + 1, '\0');
        HexEncode(reinterpret_cast<const unsigned char*>(text), &hex[0], static_cast<int>(std::strlen(text)));
        hex.resize(hex.size() - 1);
        return hex;
    }

    static std::string Line(std::initializer_list<std::string> values)
    {
        std::string line;
        // A separator goes in front of a value once the line has content. An empty first value
        // would therefore lose its separator, so the first value must not be empty.
        for (const std::string& v : values)
            line += (line.empty() ? "" : LDAP_SEP_VALUE) + v;
        return line;
    }
};

// The directory stopped for a scope, started again on every way out.
class StoppedDirectory {
public:
    // A constructor cannot use ASSERT, so the outcome is kept and each test checks Stopped()
    // itself.
    StoppedDirectory() { m_stopped = linkserver::Control({"STOPDIR"}); }
    // Runs also when an ASSERT leaves the scope early; otherwise the tests that follow would find
    // no directory.
    ~StoppedDirectory() { EXPECT_TRUE(linkserver::Control({"STARTDIR"})); }
    bool Stopped() const { return m_stopped; }

private:
    bool m_stopped;
};

// A directory restart leaves the session working: a read that met the lost
// connection answers 36 while the directory is down, and the same session's
// next reads and writes succeed once it is back.
TEST_F(EntryServerTest, TheSessionGoesOnAfterTheDirectoryRestarts)
{
    CLDAP* ldap = CLDAP::GetInstance();
    QvVolumeEntry* volumes = nullptr;
    // A first successful read proves that the session works before the directory goes away.
    ASSERT_EQ(ldap->RetrieveVolumeList(&volumes), QV_OK);
    CLDAP::FreeList(volumes);
    {
        StoppedDirectory stopped;
        ASSERT_TRUE(stopped.Stopped());
        // The first attempt meets the connection that was lost, the second starts without one.
        // Both must give the same code and no list.
        for (int attempt = 0; attempt < 2; ++attempt) {
            volumes = nullptr;
            EXPECT_EQ(ldap->RetrieveVolumeList(&volumes), QV_ERR_NO_BEAN) << attempt;
            EXPECT_EQ(volumes, nullptr);
        }
    }
    // The last attempt left no connection: a write makes it again first.
    QvAppService service;
    // The write comes before any further read, so it has to restore the connection itself.
    service.SetFromProfile(Profile(4209, "Restarted", 0, kRunPath));
    EXPECT_EQ(QvAppService::Add(service), QV_OK);
    volumes = nullptr;
    ASSERT_EQ(ldap->RetrieveVolumeList(&volumes), QV_OK);
    CLDAP::FreeList(volumes);
    const std::string head = Line({"41", "Restarted"});
    // Comparing the first two values is enough to show that the entry arrived.
    EXPECT_EQ(StoredService(4209).substr(0, head.size()), head);
    EXPECT_EQ(QvAppService::Delete(service), QV_OK);

    // A restart between two reads: the second one logs in again by itself.
    {
        // The directory is stopped and started again with no call in between, so the client learns
        // of the lost connection only at its next read.
        StoppedDirectory stopped;
        ASSERT_TRUE(stopped.Stopped());
    }
    volumes = nullptr;
    EXPECT_EQ(ldap->RetrieveVolumeList(&volumes), QV_OK);
    CLDAP::FreeList(volumes);
    // This line comes from the attempts made while the directory was down.
    EXPECT_NE(LogText().find("CLDAP::Reconnect, the directory is still unreachable"), std::string::npos);
}

TEST_F(EntryServerTest, AddedServiceHoldsTheProfilesValuesAndReadsBack)
{
    QvAppService service;
    // Media type 2 of the profile is stored as 3, one higher, as the expected line below shows.
    service.SetFromProfile(Profile(4201, "Served", 2, kRunPath));
    ASSERT_EQ(QvAppService::Add(service), QV_OK);
    std::string hex = Hex(kRunPath);
    EXPECT_EQ(hex.size(), 80u);
    // The parameter is stored as hex digits of the run-time path. The values 0 and 1 after it, for
    // hidden and custom built, and the service text are defaults that do not come from the
    // profile.
    EXPECT_EQ(StoredService(4201), Line({"41", "Served", "3", hex, "0", "1", "Ombrix", "Takes the calls"}));

    QvAppService found;
    ASSERT_EQ(QvAppService::Search(41, 4201, 3, &found), QV_OK);
    EXPECT_EQ(found.m_applicationId, 4201);
    EXPECT_EQ(found.m_customerId, 41);
    EXPECT_EQ(found.m_name, "Served");
    EXPECT_EQ(found.m_mediaType, 3);
    EXPECT_EQ(found.m_customBuilt, 1);
    EXPECT_EQ(found.m_serviceIdText, "Ombrix");
    EXPECT_EQ(found.m_description, "Takes the calls");
    // The name of the entry combines application and service id. The customer is an attribute and
    // not part of the name.
    EXPECT_NE(LogText().find("QvAppService::Add successful, \tDN: appid=4201+sysserviceid=3,o=vxtest\n"),
              std::string::npos);

    // The entry exists: the directory refuses a second one.
    EXPECT_EQ(QvAppService::Add(service), 36);
    EXPECT_NE(LogText().find("Module: QvAppService::Add Code:"), std::string::npos);
    EXPECT_EQ(QvAppService::Delete(service), QV_OK);
}

TEST_F(EntryServerTest, UpdateWritesTheEntryAfreshFromTheProfile)
{
    QvAppService service;
    service.SetFromProfile(Profile(4202, "Before", 0, "\\apps\\old.run"));
    ASSERT_EQ(QvAppService::Add(service), QV_OK);
    // Both values are changed in the object alone, to show that an update puts the defaults back
    // instead of keeping what the object held.
    service.m_hidden = 1;
    service.m_serviceIdText = "Kept here";

    // The second step repeats the first one's values, since an update that changes nothing must
    // succeed as well.
    const struct {
        const char* what;
        const char* name;
        int32_t mediaType;
        const char* runPath;
    } kSteps[] = {
        {"changed", "After", 2, "\\apps\\c41\\a4202\\v50101\\app.run"},
        {"unchanged", "After", 2, "\\apps\\c41\\a4202\\v50101\\app.run"},
    };
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.what);
        QvAppProfileRec profile = Profile(4202, step.name, step.mediaType, step.runPath);
        ASSERT_EQ(QvAppService::Update(&service, profile), QV_OK);
        // Read from the directory, to check what was stored; the checks that follow look at the
        // object in memory.
        EXPECT_EQ(StoredService(4202),
                  Line({"41", step.name, "3", Hex(step.runPath), "0", "1", "Ombrix", "Takes the calls"}));
        // The entry object now holds what was written, the defaults included.
        EXPECT_EQ(service.m_name, step.name);
        EXPECT_EQ(service.m_mediaType, 3);
        EXPECT_EQ(service.m_hidden, 0);
        EXPECT_EQ(service.m_serviceIdText, "Ombrix");
        // The new path is longer than the old one, so the length has to follow it, again without
        // the terminator.
        EXPECT_EQ(service.m_paramLength, static_cast<int32_t>(std::strlen(step.runPath)));
        EXPECT_EQ(std::memcmp(service.m_param, step.runPath, std::strlen(step.runPath)), 0);
    }

    // An entry that is not there: 45, and the object stays as it was.
    QvAppService missing;
    // Media type 0 gives 1 in the object. The refused update below would have made it 2, so the 1
    // shows that nothing was taken over.
    missing.SetFromProfile(Profile(4299, "Nowhere", 0, "\\apps\\x.run"));
    EXPECT_EQ(QvAppService::Update(&missing, Profile(4299, "Changed", 1, "\\apps\\y.run")), 45);
    EXPECT_EQ(missing.m_name, "Nowhere");
    EXPECT_EQ(missing.m_mediaType, 1);
    EXPECT_EQ(QvAppService::Delete(service), QV_OK);
}

TEST_F(EntryServerTest, DeleteRemovesTheEntry)
{
    QvAppService service;
    service.SetFromProfile(Profile(4203, "Going", 1, kRunPath));
    ASSERT_EQ(QvAppService::Add(service), QV_OK);
    ASSERT_EQ(QvAppService::Delete(service), QV_OK);
    // A successful delete is logged too, with its return code.
    EXPECT_NE(LogText().find("QvAppService::Delete, DN:appid=4203+sysserviceid=3,o=vxtest, rc=0\n"), std::string::npos);
    QvAppService found;
    // A search has a code of its own for a missing entry, 65, while deleting one gives 42.
    EXPECT_EQ(QvAppService::Search(41, 4203, 3, &found), 65);
    EXPECT_EQ(StoredService(4203), "");
    EXPECT_EQ(QvAppService::Delete(service), 42);
    EXPECT_NE(LogText().find("LDAP COM Error: Code:"), std::string::npos) << "logged without a context";
}

// A value that the protocol cannot carry stops the write before the
// directory sees it; the log names the attribute, never the value.
TEST_F(EntryServerTest, AValueHoldingTheSeparatorIsRefusedBeforeAnythingIsSent)
{
    QvAppService stored;
    stored.SetFromProfile(Profile(4204, "Honest", 1, kRunPath));
    ASSERT_EQ(QvAppService::Add(stored), QV_OK);
    // The entry and the trace are both recorded here, as the state that the refused writes must
    // leave unchanged. The entry is read first, because that search may itself show in the trace.
    const std::string before = StoredService(4204);
    std::string trace = Trace();

    QvAppService evil;
    // Sent as it stands, this name would end at the separator and the rest would be read as a
    // further attribute.
    evil.SetFromProfile(Profile(4205, "Evil~{attrib}~apphidden", 1, kRunPath));
    EXPECT_EQ(QvAppService::Add(evil), QV_ERR_EXCEPTION);
    QvAppProfileRec injected = Profile(4204, "Honest", 1, kRunPath);
    std::strcpy(injected.m_description, "x~{value}~1");
    // The update works on a copy, so that the original object stays fit for the delete at the end.
    QvAppService copy;
    copy.Assign(stored);
    EXPECT_EQ(QvAppService::Update(&copy, injected), QV_ERR_EXCEPTION);
    EXPECT_EQ(copy.m_description, "Takes the calls");

    // Compared before the reads below, which go to the directory themselves.
    EXPECT_EQ(Trace(), trace) << "nothing reached the directory";
    EXPECT_EQ(StoredService(4205), "");
    EXPECT_EQ(StoredService(4204), before);
    std::string log = LogText();
    // Each refusal names its own attribute: appname for the add and appdescr for the update.
    EXPECT_NE(log.find("refused the value of attribute: appname\n"), std::string::npos);
    EXPECT_NE(log.find("refused the value of attribute: appdescr\n"), std::string::npos);
    // Neither refused value may reach the log, not even in part for the name.
    EXPECT_EQ(log.find("Evil"), std::string::npos);
    EXPECT_EQ(log.find("x~{value}~1"), std::string::npos);
    EXPECT_EQ(QvAppService::Delete(stored), QV_OK);
}

TEST_F(EntryServerTest, DirectorySpaceErrorsGiveTheirOwnCodes)
{
    QvAppService service;
    service.SetFromProfile(Profile(4206, "Crowded", 1, kRunPath));
    ASSERT_EQ(QvAppService::Add(service), QV_OK);
    // Three directory errors with the code that update and delete must translate each of them to.
    const struct {
        int code;
        int result;
    } kCodes[] = {{LDAP_ERR_DISK_FULL, 62}, {LDAP_ERR_DATABASE_FULL, 63}, {LDAP_ERR_MULTIMEDIA_FULL, 64}};
    for (const auto& c : kCodes) {
        SCOPED_TRACE(c.code);
        // The error is armed anew before each write, since it applies to one write only: the final
        // delete succeeds without anything being disarmed.
        ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "0", "code", std::to_string(c.code)}));
        EXPECT_EQ(QvAppService::Update(&service, Profile(4206, "Changed", 1, kRunPath)), c.result);
        // A refused update leaves the object with its old values, so the same object serves the
        // next round.
        EXPECT_EQ(service.m_name, "Crowded");
        ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "0", "code", std::to_string(c.code)}));
        EXPECT_EQ(QvAppService::Delete(service), c.result);
        // An add has one code for every refusal.
        QvAppService other;
        other.SetFromProfile(Profile(4207, "Other", 1, kRunPath));
        ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "0", "code", std::to_string(c.code)}));
        EXPECT_EQ(QvAppService::Add(other), 36);
    }
    // After nine refused writes the entry is still the one first added, with media type 1 stored
    // as 2.
    EXPECT_EQ(StoredService(4206), Line({"41", "Crowded", "2", Hex(kRunPath), "0", "1", "Ombrix", "Takes the calls"}));
    EXPECT_EQ(StoredService(4207), "");
    EXPECT_EQ(QvAppService::Delete(service), QV_OK);
}

TEST_F(EntryServerTest, AStoppedDirectoryGivesEachOperationsCode)
{
    QvAppService service;
    service.SetFromProfile(Profile(4208, "Waiting", 1, kRunPath));
    ASSERT_EQ(QvAppService::Add(service), QV_OK);
    {
        StoppedDirectory stopped;
        ASSERT_TRUE(stopped.Stopped());
        QvAppService found;
        // An unreachable directory gives 44, unlike the 65 for an entry that is not there. Update
        // and delete make no such difference: their 45 and 42 below are also the codes for a
        // missing entry.
        EXPECT_EQ(QvAppService::Search(41, 4208, 3, &found), 44);
        EXPECT_EQ(found.m_applicationId, 0);
        QvAppService other;
        other.SetFromProfile(Profile(4209, "Other", 1, kRunPath));
        EXPECT_EQ(QvAppService::Add(other), 36);
        // The object must keep its old name here too, because the new values were never written.
        EXPECT_EQ(QvAppService::Update(&service, Profile(4208, "Changed", 1, kRunPath)), 45);
        EXPECT_EQ(service.m_name, "Waiting");
        EXPECT_EQ(QvAppService::Delete(service), 42);
    }
    // The bean's connection went with the directory: a new login reads again.
    CLDAP::DestroyInstance();
    // The old client was destroyed, so GetInstance starts over with a new one that has to log in
    // before the search.
    ASSERT_EQ(LogIn(), S_OK);
    QvAppService found;
    ASSERT_EQ(QvAppService::Search(41, 4208, 3, &found), QV_OK);
    // The entry was stored before the stop and is still there, with the name from before the
    // failed update.
    EXPECT_EQ(found.m_name, "Waiting");
    EXPECT_EQ(QvAppService::Delete(service), QV_OK);
}

// The file id is a server path: escaped, it stays one value of the name.
TEST_F(EntryServerTest, MultimediaFileNamesEscapeTheFileId)
{
    // A backslash, comma, plus, equals sign, quote, semicolon and angle brackets are escaped
    // wherever they stand, a space at the start and end of the value. In " #x " the # stays plain,
    // as it is not the first character.
    const struct {
        const char* fileId;
        const char* dn;
    } kNames[] = {
        {"\\mmfs\\c41\\a4210\\v50100",
         "mmfsfileid=\\\\mmfs\\\\c41\\\\a4210\\\\v50100,appprofid=7,appvernum=8,o=vxtest"},
        {"a,b+c=d", "mmfsfileid=a\\,b\\+c\\=d,appprofid=7,appvernum=8,o=vxtest"},
        {" #x ", "mmfsfileid=\\ #x\\ ,appprofid=7,appvernum=8,o=vxtest"},
        {"<\"q\";>", "mmfsfileid=\\<\\\"q\\\"\\;\\>,appprofid=7,appvernum=8,o=vxtest"},
    };
    for (const auto& n : kNames) {
        SCOPED_TRACE(n.fileId);
        EXPECT_EQ(QvAppMMFSFile::MakeDN(n.fileId, 7, 8), n.dn);
    }
    // A file id too long to be made into a name gives an empty string rather than a cut one, which
    // could name a different entry.
    EXPECT_EQ(QvAppMMFSFile::MakeDN(std::string(1100, 'x').c_str(), 7, 8), "");
}

TEST_F(EntryServerTest, MultimediaFileIsCopiedToAnotherVersionAndDeleted)
{
    QvAppProfileRec profile;
    std::string current, next;
    // Creating an application supplies the source file: its profile holds the path used as the
    // file id from here on.
    ASSERT_EQ(QvApplication::New(&profile, 41, 4210, "Voices", 1, &current, &next, "127.0.0.1", "designer"), QV_OK);
    const std::string misa = profile.m_misaFilePath;
    ASSERT_EQ(misa, "\\mmfs\\c41\\a4210\\v50100");
    std::string returned;
    // Adds a record to the file. The path goes into the name and must be escaped, because its
    // backslashes would otherwise act as escape characters.
    ASSERT_EQ(CLDAP::GetInstance()->Add(
                  "mmfsfileid=" + ldaptext::EscapeDnValue(misa) + "+mmfsrecid=5+mmfsrectype=14,o=vxtest",
                  "mmfsoperationtype~{value}~0", &returned),
              S_OK);
    const std::string store = linkserver::StoreFolder();
    // Record id 5 appears as file R5 in the folder that the file id names below the store. The
    // test follows the copy and the delete by this file.
    ASSERT_NE(GetFileAttributesA((store + misa + "\\R5").c_str()), INVALID_FILE_ATTRIBUTES);

    const char target[] = "\\mmfs\\c41\\a4210\\v50190";
    // Modify copies here: the target gets the record, and the source keeps its own, as the checks
    // after the delete confirm.
    ASSERT_EQ(QvAppMMFSFile::Modify(misa.c_str(), target, 4210, 50100, 4210, 50190), QV_OK);
    EXPECT_NE(GetFileAttributesA((store + target + "\\R5").c_str()), INVALID_FILE_ATTRIBUTES);
    // The source stands in the entry's name and the target in the dest attributes. The trace lists
    // attribute names without their values.
    EXPECT_NE(Trace().find("LDAPBean::Modify dn=mmfsfileid=\\\\mmfs\\\\c41\\\\a4210\\\\v50100,appprofid=4210,"
                           "appvernum=50100,o=vxtest attributes=mmfsfileid,appprofid,appvernum,destmmfsfileid,"
                           "destappprofid,destappvernum "),
              std::string::npos)
        << Trace();
    EXPECT_NE(LogText().find("QvAppMMFSFile::Modify - Successful -> SourceMISA: \\mmfs\\c41\\a4210\\v50100, "
                             "SourceAppID: 4210, SourceVersion: 50100, TargetMISA: \\mmfs\\c41\\a4210\\v50190, "
                             "TargetAppID: 4210, TargetVersion:50190\n"),
              std::string::npos);

    // A source that does not exist, and a target that cannot be sent.
    EXPECT_EQ(QvAppMMFSFile::Modify("\\mmfs\\c41\\a4210\\v50188", target, 4210, 50188, 4210, 50190), QV_ERR_EXCEPTION);
    EXPECT_NE(LogText().find("Module: QvAppMMFSFile::Modify"), std::string::npos);
    // Taken after the failed copy, which did reach the directory, so that only the next call is
    // measured.
    std::string trace = Trace();
    EXPECT_EQ(QvAppMMFSFile::Modify(misa.c_str(), "\\mmfs~{value}~x", 4210, 50100, 4210, 50191), QV_ERR_EXCEPTION);
    // The separator in the target stops the call before it is sent, so the trace has not grown.
    EXPECT_EQ(Trace(), trace);

    // Delete is given the file id alone. The name it sends still needs an application and a
    // version, and carries 1000 and 0 for them, as the trace shows.
    ASSERT_EQ(QvAppMMFSFile::Delete(target), QV_OK);
    EXPECT_NE(Trace().find("LDAPBean::Delete dn=mmfsfileid=\\\\mmfs\\\\c41\\\\a4210\\\\v50190,appprofid=1000,"
                           "appvernum=0,o=vxtest "),
              std::string::npos);
    // The whole target folder is gone, while the record under the source path remains.
    EXPECT_EQ(GetFileAttributesA((store + target).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA((store + misa + "\\R5").c_str()), INVALID_FILE_ATTRIBUTES);
    // The file no longer exists, so a second delete is refused and logged.
    EXPECT_EQ(QvAppMMFSFile::Delete(target), QV_ERR_EXCEPTION);
    EXPECT_NE(LogText().find("Module: QvAppMMFSFile::Delete"), std::string::npos);

    // Gives up the lock that New left on the application.
    EXPECT_EQ(QvApplication::Close(&profile, 41, 4210), QV_OK);
}

}  // namespace
