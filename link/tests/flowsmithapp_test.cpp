// The object of an open application without a server: recovery from the
// designer's records, the lists' end rules and change tests, and the
// properties.
#include "flowsmithapp.h"

#include <cstring>
#include <string>
#include <vector>

#include "cldap.h"
#include "linklog.h"
#include "linktest.h"
#include "qvlink.h"

namespace {

// Recovered applications stay in a list of open ones that outlives a test, so the fixture notes
// the ids of each recovery and closes what is left afterwards.
class FlowsmithAppTest : public LogFolderTest {
protected:
    void TearDown() override
    {
        // The ids are looked up again instead of keeping pointers, so an application that never
        // opened or is already closed is just skipped. It leaves the open list before it is
        // deleted, or the list would hold a dangling pointer.
        for (const auto& ids : m_opened)
            if (QvFlowsmithApp* app = QvFlowsmithApp::find(ids.first, ids.second)) {
                QvFlowsmithApp::removeOpen(app);
                delete app;
            }
        LogFolderTest::TearDown();
    }

    // An application record whose every byte differs from its neighbours',
    // with valid texts where the profile reads texts.
    static QvAppRecord PatternRecord(int32_t customerId, int32_t applicationId, unsigned char seed)
    {
        QvAppRecord r;
        unsigned char* bytes = reinterpret_cast<unsigned char*>(&r);
        // The letters run through the alphabet from the seed on. Byte 0 is 'A' with seed 0 and 'H'
        // with seed 7, so a field read from a wrong offset, or from the other profile, does not
        // compare equal.
        for (size_t i = 0; i < sizeof(r); ++i)
            bytes[i] = static_cast<unsigned char>('A' + (i + seed) % 26);
        // The ids replace the pattern because the application is later found by them.
        r.customerId = customerId;
        r.applicationId = applicationId;
        // The pattern has no zero byte, so without a terminator in its last byte a text would run
        // on into the next field.
        auto terminate = [](char* text, size_t size) { text[size - 1] = '\0'; };
        terminate(r.description, sizeof(r.description));
        terminate(r.name, sizeof(r.name));
        terminate(r.spokenName, sizeof(r.spokenName));
        terminate(r.verfFaxNumber, sizeof(r.verfFaxNumber));
        terminate(r.verfContact, sizeof(r.verfContact));
        terminate(r.expansionDigits, sizeof(r.expansionDigits));
        terminate(r.lockingPc, sizeof(r.lockingPc));
        terminate(r.lockingUser, sizeof(r.lockingUser));
        terminate(r.runFilePath, sizeof(r.runFilePath));
        terminate(r.rllFilePath, sizeof(r.rllFilePath));
        terminate(r.misaFilePath, sizeof(r.misaFilePath));
        // Only the path's first 104 bytes are in a recovery record.
        std::strcpy(r.edFilePath, "\\apps\\c1\\a4711\\v50101\\app.ed");
        r.complete = 1;
        r.exported = 0;
        return r;
    }

    // Opens an application the way the designer does after a crash: builds the recovery record
    // from both profiles and import arrays, hands it over and returns the object found under the
    // opened record's ids, or null if there is none.
    QvFlowsmithApp* Recover(const QvAppRecord& opened, const QvAppRecord& working, const QvImportEntry* saved,
                            const QvImportEntry* edited)
    {
        QvRecoveryRecord recovery;
        // Whatever is not set below stays 0xEE, so reading an unset field would show up as a wrong
        // value.
        std::memset(&recovery, 0xEE, sizeof(recovery));
        // Only the leading part of an application record fits here, so fields beyond
        // QV_RECOVERY_PROFILE_BYTES do not take part in a recovery.
        std::memcpy(recovery.openedProfile, &opened, QV_RECOVERY_PROFILE_BYTES);
        std::memcpy(recovery.workingProfile, &working, QV_RECOVERY_PROFILE_BYTES);
        recovery.savedImports = QvRegisterArray(saved);
        recovery.workingImports = QvRegisterArray(edited);
        // These values were never registered as arrays. The recovery has to get by without them,
        // and the first test expects both permission lists to be empty.
        recovery.savedPermissions = 0xEEEEEEEE;
        recovery.workingPermissions = 0xEEEEEEEE;
        EXPECT_EQ(QvFileOpenOnRecovery(&recovery), QV_OK);
        // The registrations end as soon as the call returns, while the tests read the lists later.
        // The application must therefore not rely on these handles after the recovery.
        QvReleaseArray(recovery.savedImports);
        QvReleaseArray(recovery.workingImports);
        m_opened.emplace_back(opened.customerId, opened.applicationId);
        return QvFlowsmithApp::find(opened.customerId, opened.applicationId);
    }

    // Reduces a list to its application ids in list order, so that one comparison checks both
    // length and order.
    static std::vector<int32_t> Ids(const QvImportedAppList& list)
    {
        std::vector<int32_t> ids;
        for (const QvImportedApp* item : list)
            ids.push_back(item->GetApplicationId());
        return ids;
    }

    std::vector<std::pair<int32_t, int32_t>> m_opened;
};

TEST_F(FlowsmithAppTest, RecoveryTakesBothProfilesFieldByFieldAndSendsNothing)
{
    GoOnline();
    OpenLog(LOG_DETAILS, 0);
    const QvAppRecord opened = PatternRecord(1, 4711, 0);
    QvAppRecord working = PatternRecord(1, 4711, 7);
    // The two profiles now disagree on completeness. The state key is expected to say 1, which
    // shows that it follows the opened profile and not the working one.
    working.complete = 0;
    // Entry 3003 stands behind the version 0 of 3002. A reader that skipped such an entry instead
    // of stopping there would return 3003 as well.
    const QvImportEntry saved[] = {{1, 3001, 50100}, {1, 3002, 0}, {1, 3003, 50100}, {0, 0, 0}};
    const QvImportEntry edited[] = {{1, 3001, 0}, {1, 3002, 0}, {1, 3004, 0}, {0, 0, 0}};
    QvFlowsmithApp* app = Recover(opened, working, saved, edited);
    ASSERT_NE(app, nullptr);

    // The expected profiles are made from the whole records, the application's own from the
    // shortened copies. Equality shows that the shortened part holds all that Compare looks at.
    QvAppProfileRec expectOpened, expectWorking;
    expectOpened.CopyFromExport(&opened);
    expectWorking.CopyFromExport(&working);
    EXPECT_TRUE(app->getOpenedProfile()->Compare(expectOpened));
    EXPECT_TRUE(app->getWorkingProfile()->Compare(expectWorking));
    EXPECT_EQ(app->GetName(), std::string(opened.name));
    // The path in the recovered record counts as the next design file, so there is no current one.
    EXPECT_EQ(app->GetCurrentEdPath(), "");
    EXPECT_EQ(app->GetNewEdPath(), "\\apps\\c1\\a4711\\v50101\\app.ed");
    // The saved array ends at the version 0 that the designer leaves; the
    // working one only at ids 0.
    EXPECT_EQ(Ids(app->GetSavedImports()), std::vector<int32_t>{3001});
    EXPECT_EQ(Ids(app->GetWorkingImports()), (std::vector<int32_t>{3001, 3002, 3004}));
    EXPECT_TRUE(app->GetSavedResPerms().empty());
    EXPECT_TRUE(app->GetWorkingResPerms().empty());
    EXPECT_TRUE(app->GetStateKey().IsLockedByMe());
    EXPECT_EQ(app->GetStateKey().IsComplete(), 1);
    EXPECT_EQ(app->GetStateKey().IsExported(), 0);
    // Complete: the service entry comes from the opened profile.
    EXPECT_EQ(app->GetService().m_applicationId, 4711);
    EXPECT_EQ(app->GetService().m_name, std::string(opened.name));
    EXPECT_EQ(app->GetService().m_paramLength, static_cast<int32_t>(std::strlen(opened.runFilePath)));

    // Open already: 28 before anything is asked of the server.
    QvAppRequest request{};
    request.customerId = 1;
    request.applicationId = 4711;
    std::strcpy(request.name, opened.name);
    QvAppRecord answer{};
    EXPECT_EQ(QvFileOpen(&request, &answer), 28);
    EXPECT_FALSE(CLDAP::GetInstance()->HasBean()) << "no request reached the directory";
    // The log is closed first so that the text read below is complete.
    CloseLog();
    EXPECT_EQ(LogText().find("CLDAP"), std::string::npos) << LogText();
}

TEST_F(FlowsmithAppTest, RecoveryWithoutArraysLeavesTheListsEmpty)
{
    GoOnline();
    QvAppRecord record = PatternRecord(1, 4712, 3);
    // PatternRecord marks its records complete; clearing that is what leaves the service entry
    // empty.
    record.complete = 0;
    QvFlowsmithApp* app = Recover(record, record, nullptr, nullptr);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->GetSavedImports().empty());
    EXPECT_TRUE(app->GetWorkingImports().empty());
    EXPECT_FALSE(app->importListChanged());
    EXPECT_EQ(app->GetStateKey().IsComplete(), 0);
    EXPECT_EQ(app->GetService().m_applicationId, 0) << "an incomplete application has no service entry";
}

TEST_F(FlowsmithAppTest, ListEndRules)
{
    struct Case {
        const char* name;
        std::vector<QvImportEntry> entries;
        size_t saved, working;
    };
    // Each array is given as both saved and working list, so a difference between the two sizes
    // comes from the end rule alone. In the version 0 row the saved list stops after application
    // 10, while the working list goes on to 12 and holds three.
    const Case cases[] = {
        {"empty", {{0, 0, 0}}, 0, 0},
        {"customer 0 ends both", {{1, 10, 1}, {0, 11, 1}, {1, 12, 1}, {0, 0, 0}}, 1, 1},
        {"application 0 ends both", {{1, 10, 1}, {1, 0, 1}, {1, 12, 1}, {0, 0, 0}}, 1, 1},
        {"version 0 ends only the saved", {{1, 10, 1}, {1, 11, 0}, {1, 12, 1}, {0, 0, 0}}, 1, 3},
        {"three whole", {{1, 10, 1}, {2, 11, 2}, {1, 12, 3}, {0, 0, 0}}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvFlowsmithApp app(1, 4713, "Lists");
        app.setImportLists(c.entries.data(), c.entries.data());
        EXPECT_EQ(app.GetSavedImports().size(), c.saved);
        EXPECT_EQ(app.GetWorkingImports().size(), c.working);
        std::vector<QvResPermEntry> permissions;
        // The permissions repeat the entries, closing zeros included, with a list id of 6 and a
        // count of 2. Those two are never 0 here, so the end is found from the ids and the
        // version.
        for (const QvImportEntry& e : c.entries)
            permissions.push_back({e.customerId, e.applicationId, e.version, 6, 2});
        app.setResPermLists(permissions.data(), permissions.data());
        EXPECT_EQ(app.GetSavedResPerms().size(), c.saved);
        EXPECT_EQ(app.GetWorkingResPerms().size(), c.working);
        // A null array leaves its list as it is.
        app.setImportLists(nullptr, nullptr);
        app.setResPermLists(nullptr, nullptr);
        EXPECT_EQ(app.GetSavedImports().size(), c.saved);
        EXPECT_EQ(app.GetWorkingResPerms().size(), c.working);
    }
}

TEST_F(FlowsmithAppTest, ListsChangeByCountOrByASavedItemWithoutItsEqual)
{
    struct Case {
        const char* name;
        std::vector<QvResPermEntry> saved, working;
        bool changed;
    };
    // An item is matched on all its values and regardless of position. Equal sizes with a saved
    // item that has no equal count as changed; an item added to the working list shows in the
    // size.
    const Case cases[] = {
        {"both empty", {}, {}, false},
        {"same items in another order", {{1, 5, 1, 6, 2}, {1, 5, 1, 4, 1}}, {{1, 5, 1, 4, 1}, {1, 5, 1, 6, 2}}, false},
        {"one more", {{1, 5, 1, 6, 2}}, {{1, 5, 1, 6, 2}, {1, 5, 1, 4, 1}}, true},
        {"one fewer", {{1, 5, 1, 6, 2}}, {}, true},
        {"the count differs", {{1, 5, 1, 6, 2}}, {{1, 5, 1, 6, 3}}, true},
        {"the version differs", {{1, 5, 1, 6, 2}}, {{1, 5, 2, 6, 2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvFlowsmithApp app(1, 4714, "Changes");
        // The copies take the closing zero entry that setResPermLists needs, which the table
        // leaves out so that its sizes are the true item counts.
        std::vector<QvResPermEntry> saved = c.saved, working = c.working;
        saved.push_back({0, 0, 0, 0, 0});
        working.push_back({0, 0, 0, 0, 0});
        app.setResPermLists(saved.data(), working.data());
        EXPECT_EQ(app.resPermListChanged(), c.changed);
        // The import items compare their three values the same way.
        std::vector<QvImportEntry> savedImports, workingImports;
        // Import items have no list id or count, so these are added into the other values to keep
        // each difference. {1, 5, 1, 6, 2} becomes {1, 11, 3}, and with a count of 3 it becomes
        // {1, 11, 4}.
        for (const QvResPermEntry& e : c.saved)
            savedImports.push_back({e.customerId, e.applicationId + e.listId, e.version + e.count});
        for (const QvResPermEntry& e : c.working)
            workingImports.push_back({e.customerId, e.applicationId + e.listId, e.version + e.count});
        savedImports.push_back({0, 0, 0});
        workingImports.push_back({0, 0, 0});
        app.setImportLists(savedImports.data(), workingImports.data());
        EXPECT_EQ(app.importListChanged(), c.changed);
        // After a copy either way the lists agree.
        app.copyImportList(QvFlowsmithApp::ListCopy::WorkingToSaved);
        app.copyResPermList(QvFlowsmithApp::ListCopy::SavedToWorking);
        EXPECT_FALSE(app.importListChanged());
        EXPECT_FALSE(app.resPermListChanged());
        // The copies went in opposite directions: the imports now have the working size on both
        // sides, the permissions the saved size.
        EXPECT_EQ(app.GetSavedImports().size(), c.working.size());
        EXPECT_EQ(app.GetWorkingResPerms().size(), c.saved.size());
    }
}

TEST_F(FlowsmithAppTest, PropertiesStampTheLockingTimeAndSendNothing)
{
    GoOnline();
    QvAppRecord record = PatternRecord(1, 4715, 1);
    QvFlowsmithApp* app = Recover(record, record, nullptr, nullptr);
    ASSERT_NE(app, nullptr);
    // A copy, not the pointer, because the comparison further down needs the state from before the
    // call.
    const QvAppProfileRec openedBefore(*app->getOpenedProfile());

    QvAppRecord edited = record;
    std::strcpy(edited.description, "Edited in the sheet");
    // Zeroing the time proves that the stamp found afterwards was written by the call and not
    // carried over from the pattern.
    edited.lockingTime = QvTime{};
    EXPECT_EQ(QvFileProperties(&edited), QV_OK);
    // A new profile starts with the current time as its locking time, which gives the value to
    // compare with. Only the year is compared, so seconds passing between the two do not matter.
    QvAppProfileRec now;
    EXPECT_EQ(edited.lockingTime.tm_year, now.GetLockingTime().tm_year) << "the record is stamped with now";
    EXPECT_STREQ(app->getWorkingProfile()->GetDescription(), "Edited in the sheet");
    // The same stamp must reach the working profile, not just the caller's record.
    EXPECT_EQ(app->getWorkingProfile()->GetLockingTime().tm_yday, edited.lockingTime.tm_yday);
    EXPECT_TRUE(app->getOpenedProfile()->Compare(openedBefore)) << "the opened profile stays as the server has it";
    EXPECT_FALSE(CLDAP::GetInstance()->HasBean());

    // The designer's record of the open application: the opened profile and
    // the next design file's path.
    QvAppRecord filled;
    // With 0xCC in every byte, a profile field that FillRecord left out would make the comparison
    // below fail.
    std::memset(&filled, 0xCC, sizeof(filled));
    app->FillRecord(&filled);
    QvAppProfileRec back;
    back.CopyFromExport(&filled);
    EXPECT_TRUE(back.Compare(openedBefore));
    EXPECT_STREQ(filled.edFilePath, "\\apps\\c1\\a4711\\v50101\\app.ed");
}

}  // namespace
