// The APPLICATION entry's lock and the APPIMP entries against the stand-in
// server.
#include "application.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "appprofile.h"
#include "appservice.h"
#include "appstate.h"
#include "cldap.h"
#include "linklog.h"
#include "linkserver.h"

namespace {

class ApplicationServerTest : public LoggedServerTest {
protected:
    // The imported (application, customer) pairs stored for a version.
    static std::vector<std::pair<int32_t, int32_t>> Imports(int32_t customerId, int32_t applicationId,
                                                            int32_t version)
    {
        // One pair is read per stored entry, application id first. The filter names customer,
        // application and version, so entries of other versions stay out.
        return linkserver::StoredPairs("(&(objectclass=APPIMP)(customerid=" + std::to_string(customerId) +
                                           ")(appimpid=" + std::to_string(applicationId) +
                                           ")(appvernum=" + std::to_string(version) + "))",
                                       "impedappid,impedcustid");
    }

    static int32_t LockOwner(int32_t customerId, int32_t applicationId, int32_t version, const char* user)
    {
        // The state starts with 99 as lock owner. A search that finds no profile leaves it there,
        // so it cannot be mistaken for one of the expected answers.
        QvAppState state(0, 0, 99, 0);
        EXPECT_EQ(QvAppProfileInterface::SearchAppProfileState(customerId, applicationId, version, &state, user),
                  QV_OK);
        return state.GetLockOwner();
    }
};

TEST_F(ApplicationServerTest, OpenLocksAndReadsTheWorkingCopyAndCloseUnlocks)
{
    QvAppProfileRec profile;
    std::string current, next;
    // The stand-in's session user is the one its context id names.
    ASSERT_EQ(QvApplication::Open(&profile, 5, 3003, 1, &current, &next, "127.0.0.1", "designer"), QV_OK);
    EXPECT_EQ(profile.m_applicationId, 3003);
    // Opening creates a working copy one version up: 50100 stays as the stored version, and the
    // record describes 50101.
    EXPECT_EQ(profile.m_version, 50101);
    EXPECT_EQ(profile.m_previousVersion, 50100);
    // The current path still points to the stored version 50100, not to the working copy.
    EXPECT_EQ(current, "\\apps\\c5\\a3003\\v50100\\app.ed");
    EXPECT_FALSE(next.empty());
    // The lock sits on the stored version. It was taken as "designer" and is asked for in
    // capitals, so the user comparison ignores letter case.
    EXPECT_EQ(LockOwner(5, 3003, 50100, "DESIGNER"), QV_LOCKED_BY_ME);

    // A refusal without the values opens nothing.
    QvAppProfileRec other;
    std::string a, b;
    // The application is still open for the first user, so the second one is refused and its
    // record keeps the initial id 0.
    EXPECT_EQ(QvApplication::Open(&other, 5, 3003, 1, &a, &b, "127.0.0.1", "7002"), QV_ERR_EXCEPTION);
    EXPECT_EQ(other.m_applicationId, 0);

    EXPECT_EQ(QvApplication::Close(&profile, 5, 3003), QV_OK);
    EXPECT_EQ(LockOwner(5, 3003, 50100, "designer"), QV_NOT_LOCKED);
    QvAppProfileRec working;
    // A search for a missing profile also answers QV_OK, so its absence has to be read from the id
    // that stayed 0.
    ASSERT_EQ(QvAppProfileInterface::Search(&working, 5, 3003, 50101), QV_OK);
    EXPECT_EQ(working.m_applicationId, 0) << "the working copy goes with the lock";
}

TEST_F(ApplicationServerTest, ImportListIsRewrittenAsAWhole)
{
    // The constructor takes the customer id first, while the stored pairs give the application
    // first: c goes in as (2, 3005) and is expected as {3005, 2}.
    QvImportedApp a(1, 3001, 0), b(1, 3002, 0), c(2, 3005, 0);
    const QvImportedAppList three = {&a, &b, &c};
    ASSERT_EQ(QvAppImpInterface::Update(41, 4150, 50100, three), QV_OK);
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Imports(41, 4150, 50100), (Pairs{{3001, 1}, {3002, 1}, {3005, 2}}));

    // Deleted by the customer each entry holds, the one of customer 2 too.
    const QvImportedAppList one = {&b};
    ASSERT_EQ(QvAppImpInterface::Update(41, 4150, 50100, one), QV_OK);
    EXPECT_EQ(Imports(41, 4150, 50100), (Pairs{{3002, 1}}));

    // An empty list is a valid update and removes every entry of the version.
    ASSERT_EQ(QvAppImpInterface::Update(41, 4150, 50100, {}), QV_OK);
    EXPECT_EQ(Imports(41, 4150, 50100), Pairs{});
}

TEST_F(ApplicationServerTest, AddRefusedPartWayKeepsTheEarlierEntries)
{
    // The second object has the same values as a, so it stands for an entry that is already stored
    // by the time it is added.
    QvImportedApp a(1, 3001, 0), again(1, 3001, 0), c(1, 3003, 0);
    ASSERT_EQ(QvAppImpInterface::Add(41, 4151, 50100, {&a}), QV_OK);
    // The entry exists already: the directory refuses it, and c is not tried.
    QvImportedApp b(1, 3002, 0);
    EXPECT_EQ(QvAppImpInterface::Add(41, 4151, 50100, {&b, &again, &c}), QV_ERR_EXCEPTION);
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    // Entries are written one by one without a rollback: 3002 went in before the refusal and
    // stays, while 3003 never arrives.
    EXPECT_EQ(Imports(41, 4151, 50100), (Pairs{{3001, 1}, {3002, 1}}));
    // Delete needs no list; it removes whatever is stored for the version, the entries of the
    // failed call included.
    EXPECT_EQ(QvAppImpInterface::Delete(41, 4151, 50100), QV_OK);
    EXPECT_EQ(Imports(41, 4151, 50100), Pairs{});
}

TEST_F(ApplicationServerTest, PermissionListUsageIsRewrittenAsAWhole)
{
    // A lambda, so that each check below reads the directory afresh.
    auto stored = [] {
        return linkserver::StoredPairs("(&(objectclass=APPRPL)(apprplid=4160)(customerid=41)(appvernum=50100))",
                                       "rplid,count");
    };
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    // The ids come from the arguments, not from the items.
    QvAppRPLItem a(9, 9, 9, 6, 2), b(1, 4160, 50100, 7, 1), c(1, 4160, 50100, 8, 5);
    // The first item carries 9 for all of its own ids, yet is stored under 41, 4160 and 50100 like
    // the others. Only the list id and the count are taken from the items.
    ASSERT_EQ(QvAppRPLInterface::Update(41, 4160, 50100, {&a, &b, &c}), QV_OK);
    EXPECT_EQ(stored(), (Pairs{{6, 2}, {7, 1}, {8, 5}}));
    ASSERT_EQ(QvAppRPLInterface::Update(41, 4160, 50100, {&b}), QV_OK);
    EXPECT_EQ(stored(), (Pairs{{7, 1}}));
    // Refused part-way: the earlier entry stays, the later is not tried.
    QvAppRPLItem again(1, 4160, 50100, 7, 3);
    // The repeated item differs from the stored one in its count, 3 against 1, and is still
    // refused: the count does not make an entry distinct.
    EXPECT_EQ(QvAppRPLInterface::Add(41, 4160, 50100, {&a, &again, &c}), QV_ERR_EXCEPTION);
    EXPECT_EQ(stored(), (Pairs{{6, 2}, {7, 1}}));
    ASSERT_EQ(QvAppRPLInterface::Update(41, 4160, 50100, {}), QV_OK);
    EXPECT_EQ(stored(), Pairs{});
}

TEST_F(ApplicationServerTest, ServiceEntryIsFoundOrGives65)
{
    // The directory is not touched in this first part, which checks only what SetFromProfile
    // derives from a profile.
    QvAppProfileRec profile;
    profile.m_customerId = 41;
    profile.m_applicationId = 4170;
    profile.m_mediaType = 1;
    std::strcpy(profile.m_name, "Served");
    std::strcpy(profile.m_description, "With a service");
    std::strcpy(profile.m_runFilePath, "\\apps\\run.run");
    QvAppService service;
    service.SetFromProfile(profile);
    // The service's media type is one higher than the profile's, so 1 becomes 2.
    EXPECT_EQ(service.m_mediaType, 2);
    // The path has 13 characters; the terminator is not counted.
    EXPECT_EQ(service.m_paramLength, 13);
    EXPECT_EQ(std::memcmp(service.m_param, "\\apps\\run.run", 13), 0);
    EXPECT_EQ(service.m_serviceId, 3);
    EXPECT_EQ(service.m_serviceIdText, "Ombrix");

    QvAppService missing;
    EXPECT_EQ(QvAppService::Search(41, 4170, 3, &missing), 65);

    std::string dn = QvAppService::MakeDN(4170, 3);
    std::string returned;
    // The entry is added through the client's text protocol, where {attrib} parts one attribute
    // from the next and {value} parts a name from its value. It carries no parameter.
    ASSERT_EQ(CLDAP::GetInstance()->Add(dn,
                                        "customerid~{value}~41~{attrib}~appname~{value}~Served~{attrib}~mediatype~{value}~2"
                                        "~{attrib}~appdescr~{value}~With a service",
                                        &returned),
              S_OK);
    QvAppService found;
    // Preset to a value of its own, so that a search which changed the length would show.
    found.m_paramLength = 3;
    EXPECT_EQ(QvAppService::Search(41, 4170, 3, &found), QV_OK);
    // Deleted before the values are checked; the search above uses EXPECT, so a failure there does
    // not skip this step.
    CLDAP::GetInstance()->Delete(dn);
    EXPECT_EQ(found.m_applicationId, 4170);
    EXPECT_EQ(found.m_name, "Served");
    EXPECT_EQ(found.m_mediaType, 2);
    EXPECT_EQ(found.m_description, "With a service");
    EXPECT_EQ(found.m_paramLength, 3) << "reading does not take the parameter over";

    QvAppService copy;
    copy.Assign(service);
    EXPECT_EQ(copy.m_name, "Served");
    EXPECT_EQ(copy.m_paramLength, 13);
}

TEST_F(ApplicationServerTest, NewCommitCloseAndDelete)
{
    QvAppProfileRec profile;
    std::string current, next;
    ASSERT_EQ(QvApplication::New(&profile, 41, 4190, "Fresh", 1, &current, &next, "127.0.0.1", "designer"), QV_OK);
    EXPECT_EQ(profile.m_applicationId, 4190);
    // A new application starts at version 50100.
    EXPECT_EQ(profile.m_version, 50100);
    EXPECT_STREQ(profile.m_name, "Fresh");
    EXPECT_FALSE(next.empty());

    ASSERT_EQ(QvApplication::Commit(&profile, 41, 4190, &current, &next, "127.0.0.1", "designer"), QV_OK);
    // Committing moves the record one version up: 50100 becomes the previous version, and work
    // continues in 50101.
    EXPECT_EQ(profile.m_version, 50101);
    EXPECT_EQ(profile.m_previousVersion, 50100);
    EXPECT_FALSE(current.empty());

    // The application is closed first, so the delete meets no open working copy.
    EXPECT_EQ(QvApplication::Close(&profile, 41, 4190), QV_OK);
    EXPECT_EQ(QvApplication::Delete(41, 4190), QV_OK);
    // The entry is gone: a second delete is refused.
    EXPECT_EQ(QvApplication::Delete(41, 4190), QV_ERR_EXCEPTION);
}

TEST(ImportedAppTest, EqualsNeedsAllThreeValues)
{
    EXPECT_EQ(QvImportedApp(1, 2, 3).Equals(QvImportedApp(1, 2, 3)), 1);
    // The pairs differ in their last value alone, and the answer is 1 or 0 rather than a bool.
    EXPECT_EQ(QvImportedApp(1, 2, 3).Equals(QvImportedApp(1, 2, 4)), 0);
    EXPECT_EQ(QvAppRPLItem(1, 2, 3, 4, 5).Equals(QvAppRPLItem(1, 2, 3, 4, 5)), 1);
    EXPECT_EQ(QvAppRPLItem(1, 2, 3, 4, 5).Equals(QvAppRPLItem(1, 2, 3, 4, 6)), 0);
}

}  // namespace
