// The stored systems: what is stored comes back, names are keys without
// case, the wizard's accept rule, and no dial-up password in clear.
#include <gtest/gtest.h>
#include <qvinfo/qvinfo.h>
#include <qvtest/dialogdriver.h>

#include <string>
#include <vector>

namespace {

// Runs the repository against the current user's real registry and checks the results both through
// the repository and in the raw keys. The path is spelled out again here because some tests open a
// system's key directly, to plant a value or to look at the stored bytes. Every stored name
// carries the process id, and the fixture deletes the names it handed out after each test, so
// systems already there are left alone. Many steps use a second repository, so that what is read
// comes from the store and not from the state of the object that wrote it.
const char kSystemsKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith\\Systems";

// Names of this program's systems, apart from any other program's.
std::string Name(const char* base)
{
    // In process 1234, "Levels" becomes "Levels-1234".
    return std::string(base) + "-" + std::to_string(GetCurrentProcessId());
}

// Each field gets a value that differs from the constructor's default, so a field lost in copying
// or storing shows up as a difference.
CSystemInfo Full(const std::string& name)
{
    CSystemInfo s;
    s.m_strName = name.c_str();
    s.m_strServerAddress = "vx1.example.invalid";
    s.m_nConnectionType = 2;
    s.m_strContactName = "Ann Example";
    s.m_strLocation = "Headquarters";
    s.m_strComments = "second floor, \"rack\" 4";
    s.m_strPhonebookEntry = "Office line";
    s.m_strDialupPassword = "dial-secret-8841";
    s.m_strDialupUserName = "ann";
    s.m_nSSLLevel = 1;
    s.m_nSSLPort = 1636;
    return s;
}

// Tests that store systems take their names from Made, so that the clean-up knows them.
class Systems : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early. The result of the deletion is ignored, since a
    // test may have deleted the system itself or never stored it.
    void TearDown() override
    {
        CSystemsRepository repo(CSystemInfo::appLauncher);
        for (const std::string& n : m_made)
            repo.DeleteByName(n.c_str());
    }
    std::string Made(const char* base)
    {
        // Noted before the test stores anything, so no stored system can escape the clean-up.
        m_made.push_back(Name(base));
        return m_made.back();
    }
    std::vector<std::string> m_made;
};

// Lists by way of ForEach with a repository of its own. The vector travels as the context pointer,
// because the callback is a plain function pointer and its lambda can capture nothing.
std::vector<std::string> StoredNames()
{
    std::vector<std::string> names;
    CSystemsRepository repo(CSystemInfo::appLauncher);
    repo.ForEach(
        &names,
        [](void* context, CSystemInfo* s, void*) {
            static_cast<std::vector<std::string>*>(context)->push_back(static_cast<LPCSTR>(s->m_strName));
        },
        nullptr);
    return names;
}

// Compares without case, as the store does, so two entries differing only in case would count as 2
// and reveal a doubled key.
int Count(const std::vector<std::string>& names, const std::string& name)
{
    int n = 0;
    for (const std::string& s : names)
        n += lstrcmpiA(s.c_str(), name.c_str()) == 0;
    return n;
}

TEST(SystemInfo, DefaultsCopyAndComparison)
{
    CSystemInfo s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.m_nConnectionType, 1);
    EXPECT_EQ(s.m_nSSLLevel, 2);
    EXPECT_EQ(s.m_nSSLPort, 636);
    // Each row below must set a value other than the one Full gives: the connection goes from 2 to
    // 1, the level from 1 to 0, the port from 1636 to 636. A change to Full that made them equal
    // would break that row.
    const CSystemInfo full = Full("a");
    EXPECT_FALSE(full.IsEmpty());
    CSystemInfo copy(full);
    EXPECT_FALSE(copy != full);
    // Each value on its own makes two systems differ.
    const struct {
        const char* what;
        void (*change)(CSystemInfo*);
    } rows[] = {
        {"name", [](CSystemInfo* c) { c->m_strName = "b"; }},
        {"address", [](CSystemInfo* c) { c->m_strServerAddress = "x"; }},
        {"connection", [](CSystemInfo* c) { c->m_nConnectionType = 1; }},
        {"contact", [](CSystemInfo* c) { c->m_strContactName = "x"; }},
        {"location", [](CSystemInfo* c) { c->m_strLocation = "x"; }},
        {"comments", [](CSystemInfo* c) { c->m_strComments = "x"; }},
        {"phonebook", [](CSystemInfo* c) { c->m_strPhonebookEntry = "x"; }},
        {"dial-up password", [](CSystemInfo* c) { c->m_strDialupPassword = "x"; }},
        {"dial-up user", [](CSystemInfo* c) { c->m_strDialupUserName = "x"; }},
        {"SSL level", [](CSystemInfo* c) { c->m_nSSLLevel = 0; }},
        {"SSL port", [](CSystemInfo* c) { c->m_nSSLPort = 636; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CSystemInfo changed;
        // Starts from the full system in each row, so exactly one value differs when the two are
        // compared. This also exercises assignment, where the copy above went through the copy
        // constructor.
        changed = full;
        row.change(&changed);
        EXPECT_TRUE(changed != full);
    }
    const CLoginData login("7101", "4711", "Branch");
    const CLoginData copied = login;
    EXPECT_STREQ(copied.m_strUserId, "7101");
    EXPECT_STREQ(copied.m_strPassword, "4711");
    EXPECT_STREQ(copied.m_strLocation, "Branch");
    EXPECT_TRUE(CLoginData().m_strUserId.IsEmpty());
}

TEST_F(Systems, EveryValueComesBack)
{
    const std::string name = Made("Round Trip");
    const CSystemInfo stored = Full(name);
    {
        // The block closes the first repository before the second one reads.
        CSystemsRepository repo(CSystemInfo::appLauncher);
        ASSERT_TRUE(repo.Set(stored)) << repo.GetLastErrorText();
        ASSERT_TRUE(repo.Write());
    }
    CSystemsRepository repo(CSystemInfo::appLauncher);
    CSystemInfo read;
    ASSERT_TRUE(repo.GetByName(name.c_str(), read));
    // Compares all fields at once, including the password after it was encrypted and decrypted.
    EXPECT_FALSE(read != stored);
    EXPECT_STREQ(read.m_strDialupPassword, "dial-secret-8841");
    // The name is a key without case; the stored spelling comes back.
    CSystemInfo upper;
    std::string shouted = name;
    // Changes the buffer in place, so "Round Trip-1234" is looked up as "ROUND TRIP-1234". The
    // result is still the first spelling, because it is read from the Name value and not taken
    // from the argument.
    CharUpperBuffA(&shouted[0], static_cast<DWORD>(shouted.size()));
    ASSERT_TRUE(repo.GetByName(shouted.c_str(), upper));
    EXPECT_STREQ(upper.m_strName, name.c_str());
    // Emptied values come back empty, the password too.
    CSystemInfo bare;
    // Apart from its name this system has only defaults, so storing it over the full one must
    // empty the texts and delete the password value.
    bare.m_strName = name.c_str();
    ASSERT_TRUE(repo.Set(bare));
    ASSERT_TRUE(repo.GetByName(name.c_str(), read));
    EXPECT_FALSE(read != bare);
    // Two stores under one name leave one entry.
    EXPECT_EQ(Count(StoredNames(), name), 1);
}

// A stored level outside the three (a hand-edited store) is read as the
// nearest one, which the wizard and the login know.
TEST_F(Systems, AStoredSslLevelIsReadAsTheNearestOfTheThree)
{
    const std::string name = Made("Levels");
    // The stored column is unsigned as in the registry, while the level is read as a signed int:
    // 0xffffffff is -1 and 0x80000000 the lowest int, so both give 0, and 0x7fffffff, the highest,
    // gives 2.
    const struct {
        DWORD stored;
        int read;
    } rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}, {0x7fffffff, 2}, {0xffffffff, 0}, {0x80000000, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        CSystemInfo stored = Full(name);
        {
            CSystemsRepository repo(CSystemInfo::appLauncher);
            // Stores a complete system first, so that the level is the only thing out of the
            // ordinary.
            ASSERT_TRUE(repo.Set(stored)) << repo.GetLastErrorText();
            ASSERT_TRUE(repo.Write());
        }
        HKEY key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kSystemsKey) + "\\" + name).c_str(), 0, KEY_WRITE,
                                &key),
                  ERROR_SUCCESS);
        // Written past the repository, as a hand edit would be.
        RegSetValueExA(key, "SSLLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&row.stored), sizeof row.stored);
        RegCloseKey(key);
        CSystemsRepository repo(CSystemInfo::appLauncher);
        CSystemInfo read;
        ASSERT_TRUE(repo.GetByName(name.c_str(), read));
        EXPECT_EQ(read.m_nSSLLevel, row.read);
    }
}

TEST_F(Systems, ARenamedSystemKeepsOneEntryAndADeletedOneIsGone)
{
    const std::string oldName = Made("Before"), newName = Made("After");
    CSystemsRepository repo(CSystemInfo::appLauncher);
    ASSERT_TRUE(repo.Set(Full(oldName)));
    // What the launcher does with an edit that renames: store, then delete
    // the old name.
    CSystemInfo edited;
    // Reads the system back before renaming it, so every other value moves to the new name.
    ASSERT_TRUE(repo.GetByName(oldName.c_str(), edited));
    edited.m_strName = newName.c_str();
    ASSERT_TRUE(repo.Set(edited));
    // Set knows nothing of the old name, so without this step both entries would remain.
    ASSERT_TRUE(repo.DeleteByName(oldName.c_str()));
    ASSERT_TRUE(repo.Write());
    const std::vector<std::string> names = StoredNames();
    EXPECT_EQ(Count(names, oldName), 0);
    EXPECT_EQ(Count(names, newName), 1);
    // A name stored again in another case replaces the one entry.
    std::string lower = newName;
    CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
    edited.m_strName = lower.c_str();
    ASSERT_TRUE(repo.Set(edited));
    // Set opens the existing key for the lower-case name, so the count, taken without case, stays
    // at 1.
    EXPECT_EQ(Count(StoredNames(), newName), 1);
    // Deleting a name that is not there reports failure.
    EXPECT_FALSE(repo.DeleteByName(Name("Never Stored").c_str()));
}

TEST_F(Systems, NamesThatCannotBeKeysAreRefusedWithAReason)
{
    CSystemsRepository repo(CSystemInfo::appLauncher);
    // An empty name and one with a backslash are refused before any key is created, so these need
    // no clean-up.
    for (const char* name : {"", "a\\b"}) {
        SCOPED_TRACE(name);
        CSystemInfo s = Full("x");
        s.m_strName = name;
        EXPECT_FALSE(repo.Set(s));
        EXPECT_NE(std::string(repo.GetLastErrorText()).find("cannot be stored"), std::string::npos);
    }
    // A value outside the enumeration stands for another program's systems. The constructor
    // accepts it; the refusal comes from Open at the first use, before the name is looked at.
    CSystemsRepository other(static_cast<CSystemInfo::TApps>(2));
    EXPECT_FALSE(other.Set(Full(Made("Other Apps"))));
    EXPECT_STREQ(other.GetLastErrorText(), "Only the launcher's systems are stored.");
}

TEST_F(Systems, TheAcceptRuleRefusesOnlyAnotherStoredSystem)
{
    const std::string stored = Made("Stored"), edited = Made("Edited");
    {
        CSystemsRepository repo(CSystemInfo::appLauncher);
        ASSERT_TRUE(repo.Set(Full(stored)));
        ASSERT_TRUE(repo.Set(Full(edited)));
    }
    qvtest::DialogDriver driver;
    CSystemsRepository repo(CSystemInfo::appLauncher);
    CSystemInfo found;
    // Makes this the system being edited: the repository remembers the name, and the second and
    // third rows pass only because of it.
    ASSERT_TRUE(repo.GetByName(edited.c_str(), found));
    struct Row {
        const char* what;
        std::string name;
        int accepted;
    } rows[] = {
        {"a new name", Name("Brand New"), 1},
        {"the edited system keeping its name", edited, 1},
        {"the edited system's name in another case", edited, 1},
        {"another stored system's name", stored, 0},
    };
    rows[2].name = edited;
    // Works on the row's own copy, so the name in edited keeps its case.
    CharUpperBuffA(&rows[2].name[0], static_cast<DWORD>(rows[2].name.size()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Emptied for each row, so the records tell whether this one call showed a box.
        driver.Clear();
        CSystemInfo s = Full(row.name);
        EXPECT_EQ(CSystemsRepository::IsNotExist(&repo, &s), row.accepted);
        if (row.accepted) {
            EXPECT_TRUE(driver.Records().empty());
        } else {
            ASSERT_EQ(driver.Records().size(), 1u);
            EXPECT_EQ(driver.Records()[0].text,
                      "A system named '" + row.name + "' already exists. Please enter another name.");
            // MB_ICONEXCLAMATION and the MB_ICONWARNING used by the library are two names for the
            // same value.
            EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
        }
    }
    // A new repository has found nothing: the edited name is taken.
    CSystemsRepository fresh(CSystemInfo::appLauncher);
    CSystemInfo again = Full(edited);
    // The same name was accepted above by the repository that had looked it up, so the answer
    // depends on the repository's memory and not on the store alone.
    EXPECT_EQ(CSystemsRepository::IsNotExist(&fresh, &again), 0);
}

TEST_F(Systems, TheDialupPasswordIsNotStoredInClear)
{
    const std::string name = Made("Secret Keeper");
    CSystemsRepository repo(CSystemInfo::appLauncher);
    ASSERT_TRUE(repo.Set(Full(name)));
    ASSERT_TRUE(repo.Write());
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kSystemsKey) + "\\" + name).c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    const std::string secret = "dial-secret-8841";
    // The password is also sought as UTF-16, the form in which the registry keeps its strings; a
    // wide character takes 2 bytes on Windows, hence the doubled size.
    std::wstring wide(secret.begin(), secret.end());
    const std::string wideBytes(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    int values = 0;
    for (DWORD i = 0;; ++i) {
        char valueName[256];
        BYTE data[4096];
        // Both sizes are overwritten by each call and have to be set anew for every value.
        DWORD nameSize = sizeof valueName, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, valueName, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        ++values;
        const std::string bytes(reinterpret_cast<const char*>(data), dataSize);
        SCOPED_TRACE(valueName);
        EXPECT_EQ(bytes.find(secret), std::string::npos);
        EXPECT_EQ(bytes.find(wideBytes), std::string::npos);
    }
    RegCloseKey(key);
    // Seven texts, three numbers and the password blob make 11. The count proves that the loop
    // reached every value, as it would also end early on an error such as data too large for the
    // buffer.
    EXPECT_EQ(values, 11);
}

}  // namespace
