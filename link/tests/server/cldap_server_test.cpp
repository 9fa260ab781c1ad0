// The directory client against the stand-in server: the login, the lists
// online and offline, and the queries.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appstate.h"
#include "cldap.h"
#include "linklog.h"
#include "linkserver.h"
#include "qvregkey.h"
#include "session.h"

namespace {

using DirectoryClientTest = ServerTest;

// The list has no count; an entry with volume number 0 ends it. The pointer must not be null, so
// callers first assert that the retrieval succeeded.
std::vector<int32_t> Volumes(const QvVolumeEntry* entries)
{
    std::vector<int32_t> numbers;
    for (const QvVolumeEntry* e = entries; e->volumeNumber != 0; ++e)
        numbers.push_back(e->volumeNumber);
    return numbers;
}

// The end is the entry where customer id and application id are both 0; an entry with only one of
// them 0 is still collected.
std::vector<int32_t> AppIds(const QvAppListEntry* entries)
{
    std::vector<int32_t> ids;
    for (const QvAppListEntry* e = entries; e->customerId != 0 || e->applicationId != 0; ++e)
        ids.push_back(e->applicationId);
    return ids;
}

TEST_F(DirectoryClientTest, LoginKeepsTheContextIdAndTheSuffixAndNeverLogsTheSecrets)
{
    OpenLog(LOG_DETAILS, 0);
    ASSERT_EQ(LogIn(), S_OK);
    CLDAP* ldap = CLDAP::GetInstance();
    // GetContextID can return null, as the test of the secure levels shows, and a wide string must
    // not be compared with a null pointer, so null becomes an empty string here.
    EXPECT_EQ(linkserver::Wide(linkserver::ContextId()), ldap->GetContextID() ? ldap->GetContextID() : L"");
    ASSERT_NE(ldap->GetSuffix(), nullptr);
    EXPECT_NE(std::wstring(ldap->GetSuffix()), L"");
    EXPECT_EQ(std::wstring(ldap->GetServer()), linkserver::kServerW);
    CloseLog();
    std::string log = LogText();
    // The log says only that a context id is set; the checks below make sure that its value is not
    // written anywhere else in the log.
    EXPECT_NE(log.find("CLDAP::Init, ContextID: (set)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("CLDAP::Init Login Info: SSL Port: 636, SSL Level: 0, CertDBPath: \n"), std::string::npos);
    EXPECT_EQ(log.find(linkserver::ContextId()), std::string::npos);
    EXPECT_EQ(log.find("token"), std::string::npos);
}

TEST_F(DirectoryClientTest, SecureLevelsSetTheBeansSecureConnectionInOrder)
{
    // The size counts the terminating zero: six characters of C:\bin and one more.
    ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "BinDir", REG_SZ, "C:\\bin", 7),
              ERROR_SUCCESS);
    // The order matters as well as the calls: the certificate name goes in before the secure
    // connection is switched on. Level 2 makes the same calls as level 1 and then switches the
    // connection off again.
    const struct {
        int level;
        const char* calls;
    } kLevels[] = {
        {0, "LDAPBean::SetSSL 0\n"},
        {1, "LDAPBean::SetCertificateName Lab\nLDAPBean::SetSSL 1\n"},
        {2, "LDAPBean::SetCertificateName Lab\nLDAPBean::SetSSL 1\nLDAPBean::SetSSL 0\n"},
    };
    // The system's certificate is the only one its secure connection takes.
    g_Session.systemName = "Lab";
    for (const auto& row : kLevels) {
        SCOPED_TRACE(row.level);
        // Each level gets a new client and an empty trace file, so the calls collected below
        // belong to this row alone.
        CLDAP::DestroyInstance();
        StartTrace();
        DeleteFileA(m_trace.c_str());
        OpenLog(LOG_ERRORS, 0);
        g_Session.sslLevel = row.level;
        // Init fails for want of a context id, but only after the secure settings have reached the
        // bean, so the calls can be checked without a login.
        EXPECT_EQ(CLDAP::GetInstance()->Init(linkserver::kServerW, L"7001", L"token", L"2", L""), E_FAIL);
        CloseLog();
        std::string trace = Trace();
        std::string calls;
        // Each hit is copied up to and including its line feed, and the search resumes one
        // character further on, so the calls are joined in the order they were made.
        for (size_t at = trace.find("LDAPBean::Set"); at != std::string::npos; at = trace.find("LDAPBean::Set", at + 1))
            calls += trace.substr(at, trace.find('\n', at) + 1 - at);
        EXPECT_EQ(calls, row.calls) << trace;
        EXPECT_EQ(trace.find("LDAPBean::Login"), std::string::npos) << "no context id, no login";
        EXPECT_NE(LogText().find("CLDAP::Init No Context ID specified!\n"), std::string::npos);
        EXPECT_EQ(CLDAP::GetInstance()->GetContextID(), nullptr);
    }
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "BinDir");
}

TEST_F(DirectoryClientTest, WithoutABeanInitFailsAndListsGive36WithAnEmptyKeptList)
{
    // The variable has to be set before GetInstance, because HasBean is asked straight after it.
    SetEnvironmentVariableA("QV_VOXHAVEN_FAIL_CREATE", "Voxhaven.LDAPBean");
    OpenLog(LOG_ERRORS, 0);
    CLDAP* ldap = CLDAP::GetInstance();
    EXPECT_FALSE(ldap->HasBean());
    EXPECT_EQ(LogIn(), E_FAIL);
    // An error is planted first so that the check after the lists can tell an emptied list from
    // one that was never filled: the failed searches must have replaced it.
    ldap->KeepLastError(60657, 1, "", "", "");
    QvVolumeEntry* volumes = nullptr;
    QvLanguageEntry* languages = nullptr;
    QvResPermListEntry* lists = nullptr;
    QvAppListEntry* apps = nullptr;
    EXPECT_EQ(ldap->RetrieveVolumeList(&volumes), 36);
    EXPECT_EQ(ldap->RetrieveLanguageList(&languages), 36);
    EXPECT_EQ(ldap->RetrieveResPermList(&lists), 36);
    EXPECT_EQ(ldap->RetrieveApplicationList(&apps, 1, 5, 0), 36);
    // A failed retrieval leaves the caller's pointer null, so there is nothing to free.
    EXPECT_EQ(volumes, nullptr);
    EXPECT_EQ(apps, nullptr);
    DirectoryErrorRecord record;
    EXPECT_EQ(ldap->IsLastError(60657, &record), 0) << "the kept list is the (empty) latest one";
    CloseLog();
    std::string log = LogText();
    EXPECT_NE(log.find("CLDAP::Init, CLDAP object doesn't exist!\n"), std::string::npos);
    EXPECT_NE(log.find("CLDAP::Search, CLDAP object doesn't exist!\n"), std::string::npos);
    EXPECT_NE(log.find("CLDAP::GetLastError, CLDAP object doesn't exist!"), std::string::npos);
}

TEST_F(DirectoryClientTest, VolumesOnlineAndOffline)
{
    ASSERT_EQ(LogIn(), S_OK);
    // One login serves both rounds: the mode is switched through g_Session between calls, and both
    // modes must give the same volumes.
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        g_Session.offline = offline;
        QvVolumeEntry* volumes = nullptr;
        ASSERT_EQ(CLDAP::GetInstance()->RetrieveVolumeList(&volumes), 0);
        std::vector<int32_t> numbers = Volumes(volumes);
        // Sorting keeps the order of the entries out of the check; only the set of numbers counts.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 11})) << "SPARE has no \"_F\" and is skipped";
        for (const QvVolumeEntry* e = volumes; e->volumeNumber != 0; ++e)
            EXPECT_EQ(std::to_string(e->volumeNumber), e->text);
        // The retrieval hands the list over to the caller, who gives it back through FreeList.
        CLDAP::FreeList(volumes);
    }
}

TEST_F(DirectoryClientTest, NamesOfLanguagesAndListsAreCutAt30And25)
{
    ASSERT_EQ(LogIn(), S_OK);
    CLDAP* ldap = CLDAP::GetInstance();
    QvLanguageEntry* languages = nullptr;
    ASSERT_EQ(ldap->RetrieveLanguageList(&languages), 0);
    // Without this flag the test would pass even if the list held no language 9, since the checks
    // sit inside the loop.
    bool seen = false;
    for (const QvLanguageEntry* e = languages; e->customerId != 0; ++e) {
        if (e->localLanguageId != 9)
            continue;
        seen = true;
        // The full name has 32 characters, so the last two are lost and the entry reads "A
        // language of thirty-two lette".
        EXPECT_STREQ(e->name, std::string("A language of thirty-two letters").substr(0, 30).c_str());
        EXPECT_EQ(e->promptLanguageId, 4);
        EXPECT_EQ(e->modificationNumber, 2);
        EXPECT_EQ(e->reserved, 0);
    }
    EXPECT_TRUE(seen);
    CLDAP::FreeList(languages);

    QvResPermListEntry* lists = nullptr;
    ASSERT_EQ(ldap->RetrieveResPermList(&lists), 0);
    seen = false;
    for (const QvResPermListEntry* e = lists; e->listId != 0; ++e) {
        if (e->listId != 8)
            continue;
        seen = true;
        // The full name has 30 characters; the first 25 end with the space after "30", and that
        // space is kept.
        EXPECT_STREQ(e->name, std::string("A restriction list of 30 chars").substr(0, 25).c_str());
    }
    EXPECT_TRUE(seen);
    CLDAP::FreeList(lists);
}

TEST_F(DirectoryClientTest, OfflineListsAreBuiltIn)
{
    // There is no login in this test: offline, the client answers these two lists without one.
    g_Session.offline = true;
    CLDAP* ldap = CLDAP::GetInstance();
    QvLanguageEntry* languages = nullptr;
    ASSERT_EQ(ldap->RetrieveLanguageList(&languages), 0);
    EXPECT_STREQ(languages[0].name, "English");
    EXPECT_STREQ(languages[1].name, "French");
    EXPECT_STREQ(languages[2].name, "Polish");
    EXPECT_EQ(languages[2].promptLanguageId, 7);
    // The fourth entry is the end mark, so the built-in list has exactly three languages.
    EXPECT_EQ(languages[3].customerId, 0);
    CLDAP::FreeList(languages);
    QvResPermListEntry* lists = nullptr;
    ASSERT_EQ(ldap->RetrieveResPermList(&lists), 0);
    EXPECT_EQ(lists[0].listId, 6);
    EXPECT_STREQ(lists[1].name, "RPL 2");
    EXPECT_EQ(lists[2].listId, 0);
    CLDAP::FreeList(lists);
}

TEST_F(DirectoryClientTest, ApplicationListPagesInOrder)
{
    StartTrace();
    ASSERT_EQ(LogIn(), S_OK);
    QvAppListEntry* apps = nullptr;
    // Five visible applications arrive in pages of two: 3001 and 3002, then 3003 and 3004, then
    // 3005 alone. That makes the three searches counted at the end.
    ASSERT_EQ(CLDAP::GetInstance()->RetrieveApplicationList(&apps, 1, 5, 0), 0);
    EXPECT_EQ(AppIds(apps), (std::vector<int32_t>{3001, 3002, 3003, 3004, 3005})) << "3006 is not visible";
    EXPECT_STREQ(apps[0].name, "Alpha");
    EXPECT_STREQ(apps[0].description, "The first");
    EXPECT_STREQ(apps[0].lockingPc, "127.0.0.1");
    EXPECT_STREQ(apps[0].lockingUser, "7001");
    EXPECT_EQ(apps[0].volumeId, 2);
    EXPECT_EQ(apps[0].customerId, 5);
    // tm_year counts from 1900, so 70 stands for 1970.
    EXPECT_EQ(apps[0].lockingTime.tm_year, 70) << "one day after 1970";
    EXPECT_EQ(apps[1].lockingTime.tm_year, 70) << "-1 counts as 0";
    CLDAP::FreeList(apps);
    std::string trace = Trace();
    EXPECT_NE(trace.find("filter=(&(objectclass=APPPROFILE)(customerid=5)(visible=1)) "), std::string::npos)
        << trace;
    // Each further page asks for ids above the last one received. LDAP filters have no plain
    // "greater than", so it is written as not less than or equal: after 3002 comes
    // !(appprofid<=3002).
    EXPECT_NE(trace.find("(visible=1)(!(appprofid<=3002))) "), std::string::npos) << trace;
    EXPECT_NE(trace.find("(visible=1)(!(appprofid<=3004))) "), std::string::npos) << trace;
    size_t pages = 0;
    for (size_t at = trace.find("order=appprofid "); at != std::string::npos; at = trace.find("order=appprofid ", at + 1))
        ++pages;
    EXPECT_EQ(pages, 3u) << "the ordering attribute on every page";
}

TEST_F(DirectoryClientTest, ImportableModeDropsItselfAndTheUnexportedYetAdvances)
{
    ASSERT_EQ(LogIn(), S_OK);
    QvAppListEntry* apps = nullptr;
    // The last argument is the asking application, 3002, which must not be offered to itself. The
    // next page must still start after 3002, although 3001 is the only line kept from the first;
    // otherwise 3002 would be fetched again.
    ASSERT_EQ(CLDAP::GetInstance()->RetrieveApplicationList(&apps, 4, 5, 3002), 0);
    EXPECT_EQ(AppIds(apps), (std::vector<int32_t>{3001, 3004, 3005}));
    CLDAP::FreeList(apps);
}

TEST_F(DirectoryClientTest, RepeatedPageEndsTheList)
{
    ASSERT_EQ(LogIn(), S_OK);
    // The variable is set after the login and before the list, so that the server sends the same
    // page again. The client must notice that no id is new, stop, and still return 0 with the
    // first page's entries listed once.
    SetEnvironmentVariableA("QV_VOXHAVEN_REPEAT_PAGE", "1");
    OpenLog(LOG_ERRORS, 0);
    QvAppListEntry* apps = nullptr;
    ASSERT_EQ(CLDAP::GetInstance()->RetrieveApplicationList(&apps, 1, 5, 0), 0);
    EXPECT_EQ(AppIds(apps), (std::vector<int32_t>{3001, 3002}));
    CLDAP::FreeList(apps);
    CloseLog();
    EXPECT_NE(LogText().find("a page brought no new line"), std::string::npos);
}

TEST_F(DirectoryClientTest, OfflineApplicationListIsTheDesignFiles)
{
    g_Session.offline = true;
    // The files are left empty, since the list needs only their names. "other.edx" begins with the
    // wanted extension and must still be left out.
    for (const char* name : {"Sales.ed", "Night.ed", "notes.txt", "other.edx"}) {
        HANDLE h = CreateFileA((m_dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(h);
    }
    QvAppListEntry* apps = nullptr;
    ASSERT_EQ(CLDAP::GetInstance()->RetrieveApplicationList(&apps, 1, 1, 0), 0);
    std::vector<std::string> names;
    // Offline entries carry the file name without its extension, and they all have application id
    // 1 and volume id 1.
    for (const QvAppListEntry* e = apps; e->customerId != 0; ++e) {
        names.push_back(e->name);
        EXPECT_EQ(e->applicationId, 1);
        EXPECT_EQ(e->volumeId, 1);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Night", "Sales"}));
    CLDAP::FreeList(apps);
}

TEST_F(DirectoryClientTest, ExistenceAnswersAndNamesMatchExactly)
{
    ASSERT_EQ(LogIn(), S_OK);
    // 101 means that id and name belong together, 103 that only the name is found, under another
    // id, and 100 that neither is. 3001 with a name other than its own gives 102. Asterisks and
    // parentheses count as plain characters: "Beta*" does not find "Beta(1)", while "Star*" is
    // found as written. The invisible 3006 counts as absent.
    const struct {
        int32_t id;
        const char* name;
        int answer;
    } kCases[] = {
        {3001, "Alpha", 101},     {3001, "Eve", 102},     {3999, "Alpha", 103},   {3999, "Nobody", 100},
        {3002, "Beta(1)", 101},   {3999, "Beta*", 100},   {3999, "Star*", 103},   {3004, "Back\\slash", 101},
        {3999, "*", 100},         {3999, "*)(appname=*", 100}, {3006, "Hidden", 100},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // -5 is no real version, so any write to it in the cases other than 101 would show.
        int32_t version = -5;
        EXPECT_EQ(CLDAP::GetInstance()->QueryApplicationExists(5, c.id, &version, c.name), c.answer);
        EXPECT_EQ(version, c.answer == 101 ? 50100 : -5) << "the version is written only for 101";
    }

    // A name whose condition would pass 1,023 characters is not sent.
    StartTrace();
    OpenLog(LOG_ERRORS, 0);
    // "(appname=" and ")" add 10 characters, so 1,020 letters make a condition of 1,030, past the
    // limit of 1,023. The whole query is then refused with 60 before any search, and the log names
    // the attribute but not the value.
    std::string longName(1020, 'n');
    EXPECT_EQ(CLDAP::GetInstance()->QueryApplicationExists(5, 3001, nullptr, longName.c_str()), 60);
    CloseLog();
    EXPECT_EQ(Trace().find("LDAPBean::Search"), std::string::npos);
    std::string log = LogText();
    EXPECT_NE(log.find("CLdapFilter::AddCondition - refused the condition on attribute: appname\n"), std::string::npos);
    EXPECT_EQ(log.find(longName), std::string::npos);
}

TEST_F(DirectoryClientTest, InUseStateByImportsAndServices)
{
    ASSERT_EQ(LogIn(), S_OK);
    // The four applications cover each usage value from 0 to 3.
    const struct {
        int32_t id;
        int32_t usage;
    } kCases[] = {{3004, 0}, {3002, 1}, {3003, 2}, {3001, 3}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.id);
        // A new state for each case keeps an earlier answer from passing for the current one.
        QvAppState state(0, 0, 2, 7);
        EXPECT_EQ(CLDAP::GetInstance()->RetrieveInUseState(5, c.id, 0, &state), 0);
        EXPECT_EQ(state.GetUsage(), c.usage);
    }
}

TEST_F(DirectoryClientTest, FailedSearchKeepsItsErrorsByCodeAndAttribute)
{
    ASSERT_EQ(LogIn(), S_OK);
    CLDAP* ldap = CLDAP::GetInstance();
    // The filter is cut off after an opening parenthesis, so the search has to fail.
    EXPECT_LT(ldap->Search("(&(objectclass=APPPROFILE)(", "appname"), 0);
    ldap->LogLastError(nullptr);
    ldap->KeepLastError(60775, 1, "newedfilepath", "C:\\x.ed", "");
    DirectoryErrorRecord record;
    // The result is the number found, 1 or 0, and the record is filled from the kept entry.
    EXPECT_EQ(ldap->FindLastErrorByAttribute("newedfilepath", &record), 1);
    EXPECT_STREQ(record.text1, "C:\\x.ed");
    EXPECT_EQ(ldap->FindLastErrorByAttribute("NewEdFilePath", &record), 0) << "exact, case-sensitive";
    // Without a record to fill the answer is 0, even though the attribute is in the kept list.
    EXPECT_EQ(ldap->FindLastErrorByAttribute("newedfilepath", nullptr), 0);
}

}  // namespace

namespace {

TEST_F(DirectoryClientTest, LockAnswersWithTheKeptValuesAndUnlockReleases)
{
    ASSERT_EQ(LogIn(), S_OK);
    CLDAP* ldap = CLDAP::GetInstance();
    // The marker text shows whether Lock wrote to its two output strings. It must not, because the
    // values arrive in the kept error list and are read from there by attribute name.
    std::string first = "untouched", second = "untouched";
    // The server answers a lock with values in the error list, not a line.
    EXPECT_LT(ldap->Lock(5, 3005, "(&(objectclass=APPLICATION)(volumeid=1)(lockingpc=127.0.0.1)(lockinguser=designer))",
                         &first, &second),
              0);
    // Logging must not empty the kept list, since the lookups below still read from it.
    ldap->LogLastError("test");
    DirectoryErrorRecord record;
    EXPECT_EQ(ldap->IsLastError(60775, &record), 1);
    ASSERT_EQ(ldap->FindLastErrorByAttribute("currentedfilepath", &record), 1);
    // The path is built from the ids: customer 5, application 3005 and version 50100, the same
    // version that the unlock filter names.
    EXPECT_STREQ(record.text1, "\\apps\\c5\\a3005\\v50100\\app.ed");
    EXPECT_EQ(ldap->FindLastErrorByAttribute("newedfilepath", &record), 1);
    EXPECT_EQ(first, "untouched");
    // This comes after the lock on the same application and, unlike the lock, reports plain
    // success.
    EXPECT_EQ(ldap->Unlock(5, 3005, "(&(objectclass=APPLICATION)(apppreviousvernum=50100))"), S_OK);
}

}  // namespace
