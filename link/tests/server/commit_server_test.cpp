// The APPLICATION entry's new, commit and delete against the stand-in
// server where they fail: a new refused at the application limit, a commit
// that fails part-way (the server keeps its current version until the
// commit is whole, and a retry or a close leaves it consistent), and a
// delete whose clean-up leaves nothing of the application.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "application.h"
#include "appprofile.h"
#include "appservice.h"
#include "caos.h"
#include "cldap.h"
#include "linklog.h"
#include "linkserver.h"
#include "qvregkey.h"

namespace {

const int32_t kCustomer = 41;

// A version with its visible flag and previous version.
struct Version {
    int32_t version, visible, previous;
    bool operator==(const Version& o) const
    {
        return version == o.version && visible == o.visible && previous == o.previous;
    }
};

void PrintTo(const Version& v, std::ostream* os)
{
    *os << "{" << v.version << ", visible " << v.visible << ", previous " << v.previous << "}";
}

class CommitServerTest : public LoggedServerTest {
protected:
    void SetUp() override
    {
        LoggedServerTest::SetUp();
        if (HasFatalFailure())
            return;
        std::wstring context = linkserver::Wide(linkserver::ContextId());
        ASSERT_EQ(CAOS::GetInstance()->Init(linkserver::kServerW, context.c_str(), L"designer"), 0);
    }

    // A new application committed once: its first version is current and
    // the working copy is locked for the session's user.
    void NewCommitted(int32_t applicationId, QvAppProfileRec* pProfile, std::string* pCurrent, std::string* pNext)
    {
        ASSERT_EQ(QvApplication::New(pProfile, kCustomer, applicationId, "Retried", 1, pCurrent, pNext, "127.0.0.1",
                                     "designer"),
                  QV_OK);
        ASSERT_EQ(QvApplication::Commit(pProfile, kCustomer, applicationId, pCurrent, pNext, "127.0.0.1", "designer"),
                  QV_OK);
    }

    // The design file sent to a server path, as a save sends it.
    void SendDesign(const std::string& serverPath, const std::string& bytes)
    {
        std::ofstream(m_dir + "Retried.ed", std::ios::binary) << bytes;
        ASSERT_EQ(CAOS::GetInstance()->SendFileToServer(QV_REGISTRY_KEY, "Retried", serverPath.c_str(), ".ed"), 0);
    }

    static std::string Stored(const std::string& serverPath)
    {
        std::ifstream in(linkserver::StoreFolder() + serverPath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The version that the application entry names current.
    static int32_t CurrentVersion(int32_t applicationId)
    {
        CLDAP* ldap = CLDAP::GetInstance();
        EXPECT_EQ(
            ldap->Search("(&(objectclass=APPLICATION)(appid=" + std::to_string(applicationId) + ")(customerid=41))",
                         "appvernum"),
            S_OK);
        int32_t version = -1;
        std::string line;
        bool got = false;
        while (SUCCEEDED(ldap->GetNext(&line, &got)) && got)
            CLDAP::ParseInt(line, &version);
        return version;
    }

    // Every version of the application, in order.
    static std::vector<Version> Versions(int32_t applicationId)
    {
        CLDAP* ldap = CLDAP::GetInstance();
        EXPECT_EQ(
            ldap->Search("(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(applicationId) + ")(customerid=41))",
                         "appvernum,visible,apppreviousvernum"),
            S_OK);
        std::vector<Version> found;
        std::string line;
        bool got = false;
        while (SUCCEEDED(ldap->GetNext(&line, &got)) && got) {
            Version v = {0, 0, 0};
            CLDAP::ParseInt(line, &v.version);
            CLDAP::ParseInt(line, &v.visible);
            CLDAP::ParseInt(line, &v.previous);
            found.push_back(v);
        }
        std::sort(found.begin(), found.end(), [](const Version& a, const Version& b) { return a.version < b.version; });
        return found;
    }

    // The directory comes back; the bean's connection went with it, so the
    // session logs in again as the designer would.
    void RestartDirectory()
    {
        ASSERT_TRUE(linkserver::Control({"STARTDIR"}));
        CLDAP::DestroyInstance();
        ASSERT_EQ(LogIn(), S_OK);
    }
};

TEST_F(CommitServerTest, ACommitRefusedAtItsFirstWriteChangesNothing)
{
    QvAppProfileRec profile;
    std::string current, next;
    NewCommitted(4230, &profile, &current, &next);
    SendDesign(next, "second");
    const std::vector<Version> before = Versions(4230);
    ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "code", "60657"}));
    EXPECT_EQ(QvApplication::Commit(&profile, kCustomer, 4230, &current, &next, "127.0.0.1", "designer"),
              QV_ERR_EXCEPTION);
    DirectoryErrorRecord record;
    EXPECT_EQ(CLDAP::GetInstance()->IsLastError(LDAP_ERR_DISK_FULL, &record), 1) << "kept for the caller's mapping";
    EXPECT_EQ(CurrentVersion(4230), 50100);
    EXPECT_EQ(Versions(4230), before);
    EXPECT_EQ(profile.m_version, 50101);
    EXPECT_EQ(current, "\\apps\\c41\\a4230\\v50100\\app.ed");
    EXPECT_EQ(next, "\\apps\\c41\\a4230\\v50101\\app.ed");

    ASSERT_EQ(QvApplication::Commit(&profile, kCustomer, 4230, &current, &next, "127.0.0.1", "designer"), QV_OK);
    EXPECT_EQ(CurrentVersion(4230), 50101);
    EXPECT_EQ(Stored(current), "second");
    EXPECT_EQ(QvApplication::Close(&profile, kCustomer, 4230), QV_OK);
    EXPECT_EQ(QvApplication::Delete(kCustomer, 4230), QV_OK);
}

// The commit writes four entries: the next working copy, the new version
// shown, the application naming it (which decides), and last the old one
// hidden. The directory stops after each in turn; the save is then retried,
// or the application closed, and the server holds one consistent current
// version: the old one until the application names the new one.
TEST_F(CommitServerTest, DirectoryStoppedAfterEachWriteOfTheCommitThenRetriedOrClosed)
{
    for (int write = 1; write <= 4; ++write) {
        for (bool retry : {true, false}) {
            SCOPED_TRACE(std::string("stopped after write ") + std::to_string(write) +
                         (retry ? ", retried" : ", closed"));
            const int32_t app = 4240 + write * 2 + (retry ? 0 : 1);
            QvAppProfileRec profile;
            std::string current, next;
            NewCommitted(app, &profile, &current, &next);
            const std::string firstDesign = Stored(current);
            SendDesign(next, "second " + std::to_string(write));
            const QvAppProfileRec before = profile;
            const std::string currentBefore = current, nextBefore = next;

            ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", std::to_string(write), "stopdir", "0"}));
            EXPECT_NE(QvApplication::Commit(&profile, kCustomer, app, &current, &next, "127.0.0.1", "designer"), QV_OK);
            // Nothing of the failed commit reaches the caller.
            EXPECT_TRUE(profile.Compare(before));
            EXPECT_EQ(current, currentBefore);
            EXPECT_EQ(next, nextBefore);
            RestartDirectory();
            if (write < 3) {
                EXPECT_EQ(CurrentVersion(app), 50100);
                EXPECT_EQ(Stored("\\apps\\c41\\a" + std::to_string(app) + "\\v50100\\app.ed"), firstDesign);
            }

            if (retry) {
                SendDesign(next, "second " + std::to_string(write));
                ASSERT_EQ(QvApplication::Commit(&profile, kCustomer, app, &current, &next, "127.0.0.1", "designer"),
                          QV_OK);
                EXPECT_EQ(profile.m_version, 50102);
                EXPECT_EQ(profile.m_previousVersion, 50101);
                EXPECT_EQ(CurrentVersion(app), 50101);
                EXPECT_EQ(current, "\\apps\\c41\\a" + std::to_string(app) + "\\v50101\\app.ed");
                EXPECT_EQ(next, "\\apps\\c41\\a" + std::to_string(app) + "\\v50102\\app.ed");
                EXPECT_EQ(Stored(current), "second " + std::to_string(write));
                EXPECT_EQ(Versions(app),
                          (std::vector<Version>{{50100, 0, 65535}, {50101, 1, 50100}, {50102, 0, 50101}}));
            }
            EXPECT_EQ(QvApplication::Close(&profile, kCustomer, app), QV_OK);
            // One visible version, the one the application names, and no
            // working copy.
            const int32_t named = CurrentVersion(app);
            std::vector<Version> visible;
            for (const Version& v : Versions(app))
                if (v.visible)
                    visible.push_back(v);
            ASSERT_EQ(visible.size(), 1u);
            EXPECT_EQ(visible[0].version, named);
            EXPECT_EQ(named, retry || write >= 3 ? 50101 : 50100);
            EXPECT_EQ(QvApplication::Delete(kCustomer, app), QV_OK);
        }
    }
}

// The limit's code stays in the kept list for the caller to map; a name that
// cannot be sent adds nothing; an existing application is not added again.
TEST_F(CommitServerTest, NewThatTheServerRefusesGives60AndKeepsTheReason)
{
    StartTrace();
    QvAppProfileRec profile;
    std::string current = "kept", next = "kept";
    ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "code", "3"}));
    EXPECT_EQ(QvApplication::New(&profile, kCustomer, 4260, "Limited", 1, &current, &next, "127.0.0.1", "designer"),
              QV_ERR_EXCEPTION);
    DirectoryErrorRecord record;
    EXPECT_EQ(CLDAP::GetInstance()->IsLastError(3, &record), 1);
    EXPECT_EQ(current, "");
    EXPECT_EQ(next, "");
    EXPECT_EQ(profile.m_applicationId, 0);
    EXPECT_EQ(CurrentVersion(4260), -1);

    std::string trace = Trace();
    EXPECT_EQ(
        QvApplication::New(&profile, kCustomer, 4260, "Bad~{value}~name", 1, &current, &next, "127.0.0.1", "designer"),
        QV_ERR_EXCEPTION);
    EXPECT_EQ(Trace(), trace) << "nothing was sent";
    EXPECT_EQ(CurrentVersion(4260), -1);

    ASSERT_EQ(QvApplication::New(&profile, kCustomer, 4260, "Limited", 1, &current, &next, "127.0.0.1", "designer"),
              QV_OK);
    QvAppProfileRec again;
    EXPECT_EQ(QvApplication::New(&again, kCustomer, 4260, "Limited", 1, &current, &next, "127.0.0.1", "designer"),
              QV_ERR_EXCEPTION);
    EXPECT_EQ(again.m_applicationId, 0);
    // Never saved: the close removes it, and its id is free again.
    EXPECT_EQ(QvApplication::Close(&profile, kCustomer, 4260), QV_OK);
    EXPECT_EQ(CurrentVersion(4260), -1);
    EXPECT_EQ(Versions(4260), std::vector<Version>{});
}

TEST_F(CommitServerTest, DeleteLeavesNoEntryOrFileOfTheApplication)
{
    StartTrace();
    QvAppProfileRec profile;
    std::string current, next;
    NewCommitted(4270, &profile, &current, &next);
    SendDesign(next, "second");
    ASSERT_EQ(QvApplication::Commit(&profile, kCustomer, 4270, &current, &next, "127.0.0.1", "designer"), QV_OK);
    QvAppService service;
    service.SetFromProfile(profile);
    ASSERT_EQ(QvAppService::Add(service), QV_OK);
    QvImportedApp imported(5, 3001, 0);
    ASSERT_EQ(QvAppImpInterface::Add(kCustomer, 4270, 50102, {&imported}), QV_OK);
    QvAppRPLItem used(kCustomer, 4270, 50102, 6, 2);
    ASSERT_EQ(QvAppRPLInterface::Add(kCustomer, 4270, 50102, {&used}), QV_OK);
    ASSERT_EQ(QvApplication::Close(&profile, kCustomer, 4270), QV_OK);
    const std::string store = linkserver::StoreFolder();
    ASSERT_NE(GetFileAttributesA((store + "\\apps\\c41\\a4270").c_str()), INVALID_FILE_ATTRIBUTES);

    ASSERT_EQ(QvApplication::Delete(kCustomer, 4270), QV_OK);
    EXPECT_EQ(CurrentVersion(4270), -1);
    EXPECT_EQ(Versions(4270), std::vector<Version>{});
    QvAppService found;
    EXPECT_EQ(QvAppService::Search(kCustomer, 4270, 3, &found), 65);
    CLDAP* ldap = CLDAP::GetInstance();
    for (const char* filter : {"(&(objectclass=APPIMP)(appimpid=4270)(customerid=41))",
                               "(&(objectclass=APPRPL)(apprplid=4270)(customerid=41))"}) {
        SCOPED_TRACE(filter);
        ASSERT_EQ(ldap->Search(filter, "customerid"), S_OK);
        std::string line;
        bool got = true;
        EXPECT_EQ(ldap->GetNext(&line, &got), S_OK);
        EXPECT_FALSE(got);
    }
    EXPECT_EQ(GetFileAttributesA((store + "\\apps\\c41\\a4270").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA((store + "\\mmfs\\c41\\a4270").c_str()), INVALID_FILE_ATTRIBUTES);

    // A delete that the directory refuses still asks for the clean-up.
    auto cleanUps = [this] {
        const std::string call = "ConfigWizard::CleanUpDeleted context=";
        const std::string trace = Trace();
        size_t n = 0;
        for (size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1))
            ++n;
        return n;
    };
    const size_t before = cleanUps();
    EXPECT_EQ(QvApplication::Delete(kCustomer, 4270), QV_ERR_EXCEPTION);
    EXPECT_NE(LogText().find("Module: QvApplication::Delete"), std::string::npos);
    EXPECT_EQ(cleanUps(), before + 1);
}

}  // namespace
