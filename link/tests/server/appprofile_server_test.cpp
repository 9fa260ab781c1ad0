// Profiles against the stand-in server: added, read back, updated, and the
// lock state of a version.
#include "appprofile.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "appstate.h"
#include "cldap.h"
#include "linklog.h"
#include "linkserver.h"

namespace {

// Each test starts with a logged-in session, and the profiles it adds are deleted afterwards
// through the directory client.
class AppProfileServerTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A failed login ends the setup here, and the test body then does not run.
        ASSERT_EQ(LogIn(), S_OK);
    }
    void TearDown() override
    {
        // Deletion uses the session opened in SetUp, so it comes before the base class's teardown.
        // Results are ignored, since a profile may be missing already.
        for (const std::string& dn : m_added)
            CLDAP::GetInstance()->Delete(dn);
        ServerTest::TearDown();
    }

    // A profile of customer 41 added to the directory for this test only.
    QvAppProfileRec AddProfile(int32_t applicationId, int32_t version, const char* lockingPc,
                               const char* lockingUser)
    {
        QvAppProfileRec p;
        p.m_customerId = 41;
        p.m_applicationId = applicationId;
        p.m_version = version;
        p.m_previousVersion = version - 1;
        std::strcpy(p.m_name, "Profile");
        std::strcpy(p.m_description, "Added by a test");
        std::strcpy(p.m_lockingPc, lockingPc);
        std::strcpy(p.m_lockingUser, lockingUser);
        // The value contains a zero byte, so it is copied by length; a string copy would stop at
        // that byte.
        const unsigned char password[8] = {0xDE, 0xAD, 0xBE, 0xEF, 0, 1, 2, 3};
        std::memcpy(p.m_password, password, 8);
        p.m_visible = 1;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(QvAppProfileInterface::Add(&p), QV_OK);
        m_added.push_back(QvAppProfileInterface::MakeDN(41, applicationId, version));
        return p;
    }

    std::vector<std::string> m_added;
};

TEST_F(AppProfileServerTest, AddedProfileReadsBackFieldByField)
{
    QvAppProfileRec added = AddProfile(4101, 50100, "127.0.0.1", "7001");
    QvAppProfileRec read;
    ASSERT_EQ(QvAppProfileInterface::Search(&read, 41, 4101, 50100), QV_OK);
    // The directory has no place for the record's own fields.
    EXPECT_TRUE(read.Compare(added));
}

TEST_F(AppProfileServerTest, AnyVersionTakesTheHighestOfProfilesStoredOutOfOrder)
{
    // The highest version is stored second, so neither taking the first profile nor taking the
    // last one would pass.
    AddProfile(4102, 50099, "", "");
    AddProfile(4102, 50102, "", "");
    AddProfile(4102, 50100, "", "");
    QvAppProfileRec read;
    ASSERT_EQ(QvAppProfileInterface::Search(&read, 41, 4102, -1), QV_OK);
    EXPECT_EQ(read.m_version, 50102);
}

TEST_F(AppProfileServerTest, MissingProfileLeavesTheRecordAsItWas)
{
    QvAppProfileRec read;
    // Not finding a profile counts as success. Callers recognize it by the untouched record: id 0
    // and version 0xFFFF. A null record is an error instead.
    ASSERT_EQ(QvAppProfileInterface::Search(&read, 41, 4199, 50100), QV_OK);
    EXPECT_EQ(read.m_applicationId, 0);
    EXPECT_EQ(read.m_version, 0xFFFF);
    EXPECT_EQ(QvAppProfileInterface::Search(nullptr, 41, 4199, 50100), QV_ERR_EXCEPTION);
}

TEST_F(AppProfileServerTest, UpdateWritesTheNewProfileAndCountsTheModificationNumberOn)
{
    QvAppProfileRec old = AddProfile(4103, 50100, "127.0.0.1", "7001");
    // Set in memory after the profile was added. The update counts on from the old record's number
    // and puts 8 into the new record.
    old.m_modificationNumber = 7;
    QvAppProfileRec changed(old);
    std::strcpy(changed.m_description, "Changed");
    ASSERT_EQ(QvAppProfileInterface::Update(&old, &changed), QV_OK);
    EXPECT_EQ(changed.m_modificationNumber, 8);
    QvAppProfileRec read;
    ASSERT_EQ(QvAppProfileInterface::Search(&read, 41, 4103, 50100), QV_OK);
    EXPECT_STREQ(read.m_description, "Changed");
}

TEST_F(AppProfileServerTest, LockOwnerRule)
{
    // A lock exists when a locking PC is stored. With no user beside it the lock counts as the
    // caller's own; otherwise the whole user id must match, so "ABC7001x" is not "7001".
    const struct {
        int32_t id;
        const char* pc;
        const char* user;
        int32_t owner;
    } kCases[] = {
        {4111, "127.0.0.1", "7001", QV_LOCKED_BY_ME},
        {4112, "127.0.0.1", "ABC7001x", QV_LOCKED_BY_OTHER},
        {4113, "127.0.0.1", "", QV_LOCKED_BY_ME},
        {4114, "", "", QV_NOT_LOCKED},
        {4115, "127.0.0.1", "user", QV_LOCKED_BY_ME},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.id);
        AddProfile(c.id, 50100, c.pc, c.user);
        // A fresh state for each case, so that one answer cannot carry over into the next.
        QvAppState state(0, 0, 99, 0);
        // The user id differs from the stored one only in letter case.
        const char* me = c.id == 4115 ? "USER" : "7001";
        ASSERT_EQ(QvAppProfileInterface::SearchAppProfileState(41, c.id, 50100, &state, me), QV_OK);
        EXPECT_EQ(state.GetLockOwner(), c.owner);
    }
    // No profile has this id: the search still answers QV_OK and leaves the state alone, 99
    // included.
    QvAppState untouched(1, 1, 99, 0);
    EXPECT_EQ(QvAppProfileInterface::SearchAppProfileState(41, 4198, 50100, &untouched, "7001"), QV_OK);
    EXPECT_EQ(untouched.GetLockOwner(), 99);
}

}  // namespace
