// The toolkit: the dial-up stand-in's phonebook, records, dial results and
// entry dialog; registry values; the log's lines.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <qvtoolkit/qvtoolkit.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the toolkit against the real registry, environment and temporary folder of the account it
// runs under. Entry names, the test key and the log file carry the process id, so that runs at the
// same time do not meet, and they are removed near the end of the tests that made them. Phonebook
// entries are mostly written straight to the registry and then read back through CRAS. Dialogs are
// answered by a handler registered with DialogDriver before the call that opens them.
const char kPhonebook[] = "SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Phonebook";

std::string Entry(const char* base)
{
    return std::string(base) + "-" + std::to_string(GetCurrentProcessId());
}

// Writes only DialResult, so the entry has no phone number. A failed ASSERT_EQ leaves this helper,
// not the test that called it.
void MakeEntry(const std::string& name, DWORD result)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kPhonebook) + "\\" + name).c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "DialResult", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&result), sizeof result);
    RegCloseKey(key);
}

void DropEntry(const std::string& name)
{
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kPhonebook) + "\\" + name).c_str());
}

// Checks the block's layout while reading it: 264 bytes a record, a 4-byte size in front, then 260
// bytes that must hold the name's terminator. It frees the block itself, so callers get only
// copies.
std::vector<std::string> EntryNames(CRAS& ras)
{
    void* buffer = nullptr;
    DWORD size = 0, count = 0;
    EXPECT_TRUE(ras.EnumEntries(&buffer, &size, &count));
    EXPECT_EQ(size, count * 264);
    std::vector<std::string> names;
    for (DWORD i = 0; i < count; ++i) {
        const char* record = static_cast<const char*>(buffer) + i * 264;
        DWORD recordSize = 0;
        std::memcpy(&recordSize, record, 4);
        EXPECT_EQ(recordSize, 264u);
        EXPECT_NE(std::memchr(record + 4, '\0', 260), nullptr);
        names.push_back(record + 4);
    }
    std::free(buffer);
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

TEST(DialUp, EntriesAreRecordsWithTheNameAtByteFour)
{
    // The second name has 208 characters before its suffix, long enough to show truncation yet
    // under the limit of 256 that RasUsableName sets.
    const std::string a = Entry("Office"), b = Entry(("Home line with a long name, " + std::string(180, 'x')).c_str());
    MakeEntry(a, 0);
    MakeEntry(b, 0);
    CRAS ras;
    ASSERT_TRUE(ras.Initialize());
    const std::vector<std::string> names = EntryNames(ras);
    EXPECT_TRUE(Has(names, a));
    EXPECT_TRUE(Has(names, b));
    EXPECT_TRUE(ras.GetEntryProperties(a.c_str(), nullptr));
    void* record = nullptr;
    ASSERT_TRUE(ras.GetEntryProperties(b.c_str(), &record));
    EXPECT_EQ(std::string(static_cast<const char*>(record) + 4), b);
    std::free(record);
    EXPECT_FALSE(ras.GetEntryProperties(Entry("Nowhere").c_str(), nullptr));
    EXPECT_EQ(ras.GetRetCode(), 623u);
    DropEntry(a);
    DropEntry(b);
}

// Each row with an entry stores a dial result and expects the same number back as the return code;
// 0x12345 would come back as 0x2345 if it were cut to 16 bits. The row without an entry expects
// 623.
TEST(DialUp, ADialEndsWithTheEntrysCode)
{
    struct Row {
        const char* what;
        bool exists;
        DWORD result;
        bool ok;
        DWORD code;
    } rows[] = {
        {"a connection", true, 0, true, 0},      {"a busy line", true, 676, false, 676},
        {"no answer", true, 678, false, 678},    {"a code above 16 bits", true, 0x12345, false, 0x12345},
        {"no such entry", false, 0, false, 623},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = Entry("Dial");
        if (row.exists)
            MakeEntry(name, row.result);
        CRAS ras;
        ASSERT_TRUE(ras.Initialize());
        EXPECT_EQ(ras.Dial(name.c_str(), "ann", "dial-secret") != 0, row.ok);
        EXPECT_EQ(ras.GetRetCode(), row.code);
        if (row.ok)
            EXPECT_STREQ(ras.GetLatestErrorText(), "");
        else
            EXPECT_NE(std::string(ras.GetLatestErrorText()).find(name), std::string::npos);
        // The rows share one name, so the entry has to go before the next round: the last row
        // expects to find none.
        DropEntry(name);
    }
}

TEST(DialUp, WithoutDialupNetworkingInitializeFails)
{
    SetEnvironmentVariableA("QV_RAS_ABSENT", "1");
    CRAS ras;
    EXPECT_FALSE(ras.Initialize());
    EXPECT_STREQ(ras.GetLatestErrorText(), "Dial-up networking is not installed on this computer.");
    // The variable belongs to the whole process, so it has to be removed before other tests run;
    // the same object then initializes.
    SetEnvironmentVariableA("QV_RAS_ABSENT", nullptr);
    EXPECT_TRUE(ras.Initialize());
}

// Fills the entry dialog and presses OK (or Cancel).
void AnswerEntryDialog(qvtest::DialogDriver& driver, const std::string& name, const std::string& phone, int button,
                       std::string* shownName = nullptr)
{
    // The handler runs later, when the dialog opens, so it copies its arguments. Only shownName
    // still refers to the caller's variable, which has to live until the dialog has closed.
    driver.OnDialog([=](HWND hDlg, const qvtest::BoxRecord& box) {
        EXPECT_EQ(box.caption, "Dial-Up Networking Entry");
        // Read before the field is filled, so that it shows what the dialog itself put there.
        if (shownName)
            *shownName = qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, 1001));
        if (!name.empty())
            SetDlgItemTextA(hDlg, 1001, name.c_str());
        SetDlgItemTextA(hDlg, 1002, phone.c_str());
        return button;
    });
}

TEST(DialUp, NewAndPropertiesShowTheEntryDialog)
{
    const std::string name = Entry("Made In Dialog");
    qvtest::DialogDriver driver;
    CRAS ras;
    ASSERT_TRUE(ras.Initialize());
    AnswerEntryDialog(driver, name, "555-0100", IDCANCEL);
    EXPECT_FALSE(ras.CreatePhonebookEntry(nullptr));
    EXPECT_FALSE(Has(EntryNames(ras), name));
    AnswerEntryDialog(driver, name, "555-0100", IDOK);
    ASSERT_TRUE(ras.CreatePhonebookEntry(nullptr));
    EXPECT_TRUE(Has(EntryNames(ras), name));
    // The dialog gave the new entry a DialResult of 0, so dialling it succeeds.
    EXPECT_TRUE(ras.Dial(name.c_str(), "", ""));
    std::string shown;
    AnswerEntryDialog(driver, "", "555-0199", IDOK, &shown);
    ASSERT_TRUE(ras.EditPhonebookEntry(nullptr, name.c_str()));
    EXPECT_EQ(shown, name);
    // Fails on the missing entry before a dialog opens, so no answer is prepared.
    EXPECT_FALSE(ras.EditPhonebookEntry(nullptr, Entry("Not There").c_str()));
    DropEntry(name);
}

TEST(DialUp, EntryDialogScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    qvtest::DialogDriver driver;
    driver.OnDialog([](HWND hDlg, const qvtest::BoxRecord&) {
        SetDlgItemTextA(hDlg, 1001, "Office line");
        SetDlgItemTextA(hDlg, 1002, "+1 555 0100");
        // Paints the changed fields at once, so that the picture shows them.
        UpdateWindow(hDlg);
        EXPECT_FALSE(qvtest::SaveScreenshot("dialup_entry", hDlg).empty());
        return IDCANCEL;
    });
    CRAS ras;
    ASSERT_TRUE(ras.Initialize());
    ras.CreatePhonebookEntry(nullptr);
}

TEST(Registry, ValuesAreFoundWithoutRegardToCase)
{
    const std::string path =
        "SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\ToolkitTest-" + std::to_string(GetCurrentProcessId());
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char bin[] = "C:\\Program Files\\Flowsmith\\bin";
    RegSetValueExA(key, "BinDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(bin), sizeof bin);
    const DWORD number = 7;
    RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    {
        CRegistryKey reg(HKEY_CURRENT_USER, path.c_str(), KEY_READ);
        ASSERT_TRUE(reg.IsOpen());
        for (const char* name : {"BinDir", "bindir", "BINDIR"}) {
            SCOPED_TRACE(name);
            CString value;
            ASSERT_TRUE(reg.getStringValue(name, value));
            EXPECT_STREQ(value, bin);
        }
        // The preset text shows that a failed read leaves the output alone, both for a missing
        // value and for one of the wrong type, REG_DWORD.
        CString value = "kept";
        EXPECT_FALSE(reg.getStringValue("datadir", value));
        EXPECT_FALSE(reg.getStringValue("Number", value));
        EXPECT_STREQ(value, "kept");
    }
    CRegistryKey missing(HKEY_CURRENT_USER, (path + "\\none").c_str(), KEY_READ);
    CString value;
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.getStringValue("BinDir", value));
    RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

TEST(Log, EachEntryIsOneStampedLine)
{
    const std::string name = "qvtoolkit-log-" + std::to_string(GetCurrentProcessId()) + ".log";
    std::string path;
    {
        CLog log(name.c_str());
        path = log.GetPath();
        // The log appends, so a leftover file of the same name would add lines to the two counted
        // below.
        DeleteFileA(path.c_str());
        // The line feed becomes a blank and the tab stays, which gives the two blanks before the
        // tab expected below.
        log << CLogEntry("Creating LDAP Bean object") << CLogEntry("Retrieved, \n\t>> Sent: x");
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    EXPECT_EQ(path, std::string(temp) + name);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // getline splits at the line feed and leaves the carriage return: 24 characters of stamp, 25
    // of text and 1 make 50 for the first line.
    ASSERT_EQ(lines.size(), 2u);
    // "YYYY-MM-DD hh:mm:ss.mmm " and the text.
    EXPECT_EQ(lines[0].size(), 24 + std::strlen("Creating LDAP Bean object") + 1);  // the CR of the line
    EXPECT_EQ(lines[0].substr(4, 1), "-");
    EXPECT_EQ(lines[0].substr(24), "Creating LDAP Bean object\r");
    EXPECT_EQ(lines[1].substr(24), "Retrieved,  \t>> Sent: x\r");
    in.close();
    DeleteFileA(path.c_str());
    // An empty name selects the default; only the path is looked at and nothing is logged.
    CLog standard("");
    EXPECT_EQ(std::string(standard.GetPath()), std::string(temp) + "qvlaunch.log");
}

}  // namespace
