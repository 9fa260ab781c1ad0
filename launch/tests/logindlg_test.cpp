// The login dialog, driven in the test's own process as a user would: the
// stored systems with the wizard, the fields and the OK state, the security
// line, the tips, help, and the login end to end with the recorder designer.
#include "program/logindlg.h"

#include <qvsetup/systemwizard.h>
#include <qvtest/dialogdriver.h>
#include <winhelp/helplog.h>
#include <qvtest/helprecorder.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <thread>

#include "connection/comtext.h"
#include "ldapclient.h"
#include "connection/resource.h"
#include "program/launchline.h"
#include "program/resource.h"
#include "programtest.h"
#include "slowrelay.h"
#include "stallingpeer.h"

namespace launchtest {
namespace {

const char kNewSystem[] = "<new system>";

// The wizard's controls that the tests type into, and its Finish button.
const int kWizardAddress = 20209;
const int kWizardName = 20203;
const int kWizardSslNever = 20222;
const int kWizardSslLogin = 20224;
const int kWizardFinish = 0x3025;
const int kWizardNext = 0x3024;

bool IsLoginDialog(HWND hDlg)
{
    return GetDlgItem(hDlg, IDC_LOGIN_OK) != nullptr;
}

bool IsSheet(HWND hDlg)
{
    return SendMessageA(hDlg, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
}

std::vector<std::string> ListEntries(HWND hDlg)
{
    std::vector<std::string> entries;
    const HWND list = GetDlgItem(hDlg, IDC_SYSTEM);
    const int n = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

std::string Selected(HWND hDlg)
{
    return ItemText(hDlg, IDC_SYSTEM);
}

void Select(HWND hDlg, const std::string& name)
{
    const HWND list = GetDlgItem(hDlg, IDC_SYSTEM);
    const LRESULT at =
        SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_SYSTEM, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void Type(HWND hDlg, int id, const std::string& text)
{
    SetDlgItemTextA(hDlg, id, text.c_str());
}

bool Enabled(HWND hDlg, int id)
{
    return IsWindowEnabled(GetDlgItem(hDlg, id)) != FALSE;
}

void Click(HWND hDlg, int id)
{
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
}

// Runs the login dialog: the script acts on it once it shows and says which
// button to press (-1: none, it closed the dialog itself); a sheet goes to
// the wizard script, and the boxes are recorded and answered by the plan
// (Yes for a question, else the default button).
struct LoginRun {
    std::function<int(HWND)> script;
    std::function<void(HWND)> wizard;
    std::function<int(HWND, const qvtest::BoxRecord&)> password;  // the password change dialog
    std::vector<qvtest::BoxRecord> boxes;
    std::vector<int> answers;     // planned answers of the boxes, in order
    bool cancelAfterBox = false;  // after the login's error box
    HWND login = nullptr;

    INT_PTR Run(CLauncherState& launcher)
    {
        qvtest::DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) -> int {
            if (IsLoginDialog(hDlg)) {
                login = hDlg;
                return script(hDlg);
            }
            if (IsSheet(hDlg)) {
                wizard(hDlg);
                return -1;
            }
            if (GetDlgItem(hDlg, 1004)) {
                boxes.push_back(record);
                return password(hDlg, record);
            }
            boxes.push_back(record);
            int answer = 0;
            if (!answers.empty()) {
                answer = answers.front();
                answers.erase(answers.begin());
            } else if (std::find(record.buttons.begin(), record.buttons.end(), IDYES) != record.buttons.end()) {
                answer = IDYES;
            }
            if (cancelAfterBox && login && record.caption == "Error")
                PostMessageA(login, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_CANCEL, BN_CLICKED), 0);
            return answer;
        });
        CLoginDlg dialog(launcher);
        const INT_PTR result = dialog.DoModal();
        fields = {static_cast<LPCSTR>(dialog.m_strUserId), static_cast<LPCSTR>(dialog.m_strPassword),
                  static_cast<LPCSTR>(dialog.m_strLocation)};
        return result;
    }
    std::vector<std::string> fields;  // user id, password and location as the dialog ended
};

CSystemInfo Stored(const char* name, const char* address, int level, int port)
{
    CSystemInfo s;
    s.m_strName = name;
    s.m_strServerAddress = address;
    s.m_nConnectionType = 1;
    s.m_nSSLLevel = level;
    s.m_nSSLPort = port;
    return s;
}

// Every stored value of every system, to see that nothing was rewritten.
std::string StoreOnDisk()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith\\Systems", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return "";
    std::string all;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD n = sizeof name;
        FILETIME written;
        if (RegEnumKeyExA(key, i, name, &n, nullptr, nullptr, nullptr, &written) != ERROR_SUCCESS)
            break;
        all += std::string(name) + "@" + std::to_string(written.dwLowDateTime) + ";";
        HKEY system;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &system) != ERROR_SUCCESS)
            continue;
        for (DWORD j = 0;; ++j) {
            char value[256];
            BYTE data[1024];
            DWORD vn = sizeof value, dn = sizeof data, type = 0;
            if (RegEnumValueA(system, j, value, &vn, nullptr, &type, data, &dn) != ERROR_SUCCESS)
                break;
            all += std::string(value) + "=" + std::string(reinterpret_cast<char*>(data), dn) + ";";
        }
        RegCloseKey(system);
    }
    RegCloseKey(key);
    return all;
}

class LoginDialog : public ProgramTest {
protected:
    // A session at level 1 made by the launcher's connection, which stays
    // open; the server's certificate is installed for kServer on the way.
    void SecureSession(std::unique_ptr<CServerConnection>* connection, CString* token, CString* context)
    {
        connection->reset(new CServerConnection(System(kServer, 1),
                                                CLoginData("7101", PasswordOf("admin").c_str(), ""), *m_state));
        CServerConnection& c = **connection;
        *token = PasswordOf("admin").c_str();
        qvtest::DialogDriver driver;
        driver.Answer(IDYES);
        ASSERT_TRUE(c.Initialize() && c.EncodePassword(*token) && c.DialUp() && c.Login()) << c.GetErrorText();
        *context = conn::Narrow(c.GetContextID());
    }

    // The encoded form of a password, as the launcher hands it over.
    std::string Encoded(const std::string& password)
    {
        CServerConnection connection(System(kServer, 0), CLoginData("7101", "", ""), *m_state);
        EXPECT_TRUE(connection.Initialize());
        CString text = password.c_str();
        EXPECT_TRUE(connection.EncodePassword(text));
        return static_cast<LPCSTR>(text);
    }

    // Logs in through the dialog and checks the designer's start: the
    // session resumed in the recorder, neither secret on its command line.
    void ExpectLoginStartsTheDesigner(LoginRun& run, const std::string& user, const std::string& password,
                                      const std::string& encoded)
    {
        ResetEvent(m_done);
        DeleteFileA(m_record.c_str());
        run.script = [&](HWND hDlg) {
            Select(hDlg, "Lab");
            Type(hDlg, IDC_USER_ID, user);
            Type(hDlg, IDC_PASSWORD, password);
            EXPECT_TRUE(Enabled(hDlg, IDC_LOGIN_OK));
            return IDC_LOGIN_OK;
        };
        EXPECT_EQ(run.Run(*m_state), IDOK);
        ASSERT_TRUE(WaitForDesigner()) << ::testing::PrintToString(LogLines());
        auto record = Record();
        EXPECT_EQ(record["handoff"], "read");
        EXPECT_EQ(record["token"], encoded);
        EXPECT_EQ(record["context"].size(), 32u);
        EXPECT_EQ(record["init"], "0") << "the session resumes in the designer's process";
        EXPECT_EQ(record["line"].find(encoded), std::string::npos);
        EXPECT_EQ(record["line"].find(record["context"]), std::string::npos);
        EXPECT_EQ(record["line"].find(password), std::string::npos);
        ExpectNoSecrets({password, encoded, record["context"]});
    }
};

TEST_F(LoginDialog, WithoutStoredSystemsOnlyANewOneCanBeAdded)
{
    RemoveAllSystems();
    LoginRun run;
    run.script = [&](HWND hDlg) {
        EXPECT_EQ(ListEntries(hDlg), std::vector<std::string>{kNewSystem});
        EXPECT_EQ(Selected(hDlg), kNewSystem);
        EXPECT_EQ(ItemText(hDlg, IDC_ADD_SYSTEM), "&Add System");
        EXPECT_FALSE(Enabled(hDlg, IDC_DELETE_SYSTEM));
        EXPECT_FALSE(Enabled(hDlg, IDC_LOGIN_OK));
        Type(hDlg, IDC_USER_ID, "7101");
        Type(hDlg, IDC_PASSWORD, "1234");
        Type(hDlg, IDC_LOCATION, "Branch");
        EXPECT_FALSE(Enabled(hDlg, IDC_LOGIN_OK));
        EXPECT_EQ(ItemText(hDlg, IDC_SECURITY), "");
        EXPECT_EQ(ItemText(hDlg, IDC_BUILD_VERSION), "Build Version: 09.01.00.01");
        EXPECT_EQ(GetWindowTextLengthA(hDlg), 9);  // "Flowsmith"
        EXPECT_NE(SendMessageA(hDlg, WM_GETICON, ICON_BIG, 0), 0);
        // Enter with OK disabled does nothing.
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindow(hDlg));
        return IDC_LOGIN_CANCEL;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_FALSE(FileExists(m_record));
}

TEST_F(LoginDialog, TheSecurityLineFollowsTheSelectedSystemsLevel)
{
    RemoveAllSystems();
    StoreSystem(Stored("Level0", kServer, 0, 636), false);
    StoreSystem(Stored("Level1", kServer, 1, 636), false);
    StoreSystem(Stored("Level2", kServer, 2, 636), false);
    LoginRun run;
    run.script = [&](HWND hDlg) {
        EXPECT_EQ(ListEntries(hDlg), (std::vector<std::string>{kNewSystem, "Level0", "Level1", "Level2"}));
        const std::pair<const char*, const char*> rows[] = {
            {"Level0", "Security: SSL disabled"},
            {"Level1", "Security: SSL enabled for all operations."},
            {"Level2", "Security: SSL enabled for login and password change only."},
            {kNewSystem, ""},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.first);
            Select(hDlg, row.first);
            EXPECT_EQ(ItemText(hDlg, IDC_SECURITY), row.second);
            const bool stored = std::string(row.first) != kNewSystem;
            EXPECT_EQ(ItemText(hDlg, IDC_ADD_SYSTEM), stored ? "&Edit System" : "&Add System");
            EXPECT_EQ(Enabled(hDlg, IDC_DELETE_SYSTEM), stored);
        }
        // OK needs a stored system, a user id and a password.
        Select(hDlg, "Level0");
        EXPECT_FALSE(Enabled(hDlg, IDC_LOGIN_OK));
        Type(hDlg, IDC_USER_ID, "7101");
        EXPECT_FALSE(Enabled(hDlg, IDC_LOGIN_OK));
        Type(hDlg, IDC_PASSWORD, "1");
        EXPECT_TRUE(Enabled(hDlg, IDC_LOGIN_OK));
        Select(hDlg, kNewSystem);
        EXPECT_FALSE(Enabled(hDlg, IDC_LOGIN_OK));
        return IDC_LOGIN_CANCEL;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
}

TEST_F(LoginDialog, EachFieldsTipIsTheStringOfItsId)
{
    RemoveAllSystems();
    LoginRun run;
    run.script = [&](HWND hDlg) {
        const std::pair<int, const char*> rows[] = {
            {IDC_SYSTEM, "The Voxhaven server to which the administrator wishes to connect"},
            {IDC_USER_ID, "The mailbox number of the administrator"},
            {IDC_PASSWORD, "The administrator's mailbox password"},
            {IDC_LOCATION,
             "The location name, in the messaging network of the server, where the administrator's mailbox resides"},
            {IDC_LOGIN_HELP, ""},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.first);
            NMTTDISPINFOA info = {};
            info.hdr.code = TTN_NEEDTEXTA;
            info.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(hDlg, row.first));
            info.uFlags = TTF_IDISHWND;
            SendMessageA(hDlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
            EXPECT_STREQ(info.lpszText ? info.lpszText : "(none)", row.second);
        }
        return IDC_LOGIN_CANCEL;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
}

TEST_F(LoginDialog, HelpOpensTheLaunchersTopic)
{
    RemoveAllSystems();
    const std::string helpLog = m_root + "\\help.txt";
    SetEnvironmentVariableA(winhelp::kLogVariable, helpLog.c_str());
    SetDataKey("HelpDir", m_root + "\\help\\");
    LoginRun run;
    run.script = [&](HWND hDlg) {
        EXPECT_TRUE(qvtest::StartHelpRecorder());
        Click(hDlg, IDC_LOGIN_HELP);
        return IDC_LOGIN_CANCEL;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
    const auto requests = winhelp::ReadHelpLog(helpLog);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (winhelp::HelpRequest{m_root + "\\help\\qvdesk.hlp", "proc4", "HELP_CONTEXT", "20000"}));
    DeleteDataKeyValue("HelpDir");
    SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
}

TEST_F(LoginDialog, DeleteAsksAndRemovesOnlyOnYes)
{
    RemoveAllSystems();
    StoreSystem(Stored("Doomed", kServer, 0, 636), false);
    StoreSystem(Stored("Kept", kServer, 0, 636), false);
    LoginRun run;
    run.answers = {IDNO, IDYES};
    run.script = [&](HWND hDlg) {
        Select(hDlg, "Doomed");
        Click(hDlg, IDC_DELETE_SYSTEM);
        EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Doomed", "Kept"}));
        EXPECT_EQ(Selected(hDlg), "Doomed");
        Click(hDlg, IDC_DELETE_SYSTEM);
        EXPECT_EQ(StoredNames(), std::vector<std::string>{"Kept"});
        EXPECT_EQ(ListEntries(hDlg), (std::vector<std::string>{kNewSystem, "Kept"}));
        EXPECT_EQ(Selected(hDlg), kNewSystem);
        EXPECT_EQ(ItemText(hDlg, IDC_ADD_SYSTEM), "&Add System");
        return IDC_LOGIN_CANCEL;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
    ASSERT_EQ(run.boxes.size(), 2u);
    for (const auto& box : run.boxes) {
        EXPECT_EQ(box.caption, "Confirm System Delete");
        EXPECT_EQ(box.text, "Are you sure you want to delete 'Doomed'?");
        EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
    }
}

TEST_F(LoginDialog, TheWizardAddsRenamesAndEditsSystems)
{
    RemoveAllSystems();
    LoginRun run;
    run.wizard = [&](HWND sheet) {
        // A new system: address, name, SSL never.
        auto page = [&] { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); };
        Click(sheet, kWizardNext);
        Type(page(), kWizardAddress, "127.0.0.1");
        Click(sheet, kWizardNext);
        Type(page(), kWizardName, "Added");
        Click(sheet, kWizardNext);
        SendMessageA(GetDlgItem(page(), kWizardSslNever), BM_CLICK, 0, 0);
        Click(sheet, kWizardFinish);
    };
    run.script = [&](HWND hDlg) {
        Click(hDlg, IDC_ADD_SYSTEM);
        EXPECT_EQ(ListEntries(hDlg), (std::vector<std::string>{kNewSystem, "Added"}));
        EXPECT_EQ(Selected(hDlg), "Added");
        EXPECT_EQ(ItemText(hDlg, IDC_SECURITY), "Security: SSL disabled");
        return IDC_LOGIN_CANCEL;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Added"});
    for (const auto& box : run.boxes)
        ADD_FAILURE() << box.caption << ": " << box.text;

    // Edited with a new name: one new entry, the old one gone.
    run.wizard = [&](HWND sheet) {
        SendMessageA(sheet, PSM_SETCURSEL, 2, 0);
        Type(reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), kWizardName, "Renamed");
        Click(sheet, IDOK);
    };
    run.script = [&](HWND hDlg) {
        Select(hDlg, "Added");
        Click(hDlg, IDC_ADD_SYSTEM);
        EXPECT_EQ(ListEntries(hDlg), (std::vector<std::string>{kNewSystem, "Renamed"}));
        EXPECT_EQ(Selected(hDlg), "Renamed");
        return IDC_LOGIN_CANCEL;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Renamed"});

    // Edited keeping its name: still one entry.
    run.wizard = [&](HWND sheet) {
        SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
        Type(reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), 20212, "Ada");
        Click(sheet, IDOK);
    };
    run.script = [&](HWND hDlg) {
        Select(hDlg, "Renamed");
        Click(hDlg, IDC_ADD_SYSTEM);
        EXPECT_EQ(ListEntries(hDlg), (std::vector<std::string>{kNewSystem, "Renamed"}));
        return IDC_LOGIN_CANCEL;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Renamed"});
    CSystemsRepository repository(CSystemInfo::appLauncher);
    CSystemInfo edited;
    ASSERT_TRUE(repository.GetByName("Renamed", edited));
    EXPECT_STREQ(edited.m_strContactName, "Ada");

    // Cancelled: the store is not written.
    const std::string before = StoreOnDisk();
    run.wizard = [&](HWND sheet) { Click(sheet, IDCANCEL); };
    run.script = [&](HWND hDlg) {
        Select(hDlg, "Renamed");
        Click(hDlg, IDC_ADD_SYSTEM);
        Select(hDlg, kNewSystem);
        Click(hDlg, IDC_ADD_SYSTEM);
        return IDC_LOGIN_CANCEL;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
    EXPECT_EQ(StoreOnDisk(), before);
    EXPECT_TRUE(run.boxes.empty());
}

TEST_F(LoginDialog, ALoginStartsTheDesignerOnTheNewSessionAtEveryLevel)
{
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        CSystemInfo system = Stored("Lab", kServer, level, LdapsPort());
        system.m_strLocation = "Lab floor";
        StoreSystem(system);
        LoginRun run;
        ExpectLoginStartsTheDesigner(run, "7101", PasswordOf("admin"), Encoded(PasswordOf("admin")));
        // The first secure login asks about the certificate; the later ones find it.
        EXPECT_EQ(run.boxes.size(), level == 1 ? 1u : 0u);
        const std::string expected =
            "Flowsmith : Lab floor : Lab : 0 : vxlaunch : 0 : 0 : 0 : 7101 : 0 : 1 : 1 : @[0-9]+ : 2 : @ : " +
            std::to_string(LdapsPort()) + " : " + std::to_string(level) + " : 10000001";
        EXPECT_TRUE(std::regex_match(Record()["line"], std::regex(expected))) << Record()["line"];
    }
}

// The same login with the build's own designer in place of the recorder:
// at each level its frame comes online on the session the launcher made,
// neither secret is on any process's command line or in a log, and Exit
// ends it with 0.
TEST_F(LoginDialog, ALoginStartsTheBuildsDesignerOnlineAtEveryLevel)
{
    InstallDesigner();
    const std::string password = PasswordOf("admin"), encoded = Encoded(password);
    // A location of this run alone tells its designer's line from those of
    // other runs on the machine.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const std::string location = "Lab floor " + std::to_string(now.QuadPart);
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        CSystemInfo system = Stored("Lab", kServer, level, LdapsPort());
        system.m_strLocation = location.c_str();
        StoreSystem(system);
        LoginRun run;
        run.script = [&](HWND hDlg) {
            Select(hDlg, "Lab");
            Type(hDlg, IDC_USER_ID, "7101");
            Type(hDlg, IDC_PASSWORD, password);
            return IDC_LOGIN_OK;
        };
        ASSERT_EQ(run.Run(*m_state), IDOK);
        Designer designer = WaitForDesignerFrame("Flowsmith - Lab (Voxhaven Server Version ");
        ASSERT_NE(designer.frame, nullptr) << designer.failure << ::testing::PrintToString(LogLines());
        const std::vector<std::string> own = CommandLinesHolding({"Flowsmith : " + location + " : Lab : 0 : vxlaunch"});
        ASSERT_EQ(own.size(), 1u) << "the designer's own line is not among the processes' lines";
        const std::vector<std::string> holding = CommandLinesHolding({password, encoded});
        EXPECT_TRUE(holding.empty()) << ::testing::PrintToString(holding);
        EXPECT_EQ(ExitDesigner(designer), 0u);
        ExpectNoSecrets({password, encoded});
        // The session's context id is 32 hexadecimal digits, which no log
        // or line of the run holds.
        const std::string log = ReadFileBytes(DesignerLogPath());
        EXPECT_NE(log.find("ContextID=(set)"), std::string::npos) << log;
        for (const std::string& text : {log, own[0], ReadFileBytes(m_log->GetPath())}) {
            EXPECT_EQ(text.find(password), std::string::npos);
            EXPECT_EQ(text.find(encoded), std::string::npos);
            EXPECT_FALSE(std::regex_search(text, std::regex("[0-9a-f]{32}"))) << text;
        }
    }
}

// The login takes the system as it was read when selected: an edit in the
// dialog selects it again, so the login after it uses the edited values.
TEST_F(LoginDialog, ALoginAfterAnEditUsesTheEditedSystem)
{
    StoreSystem(Stored("Lab", kServer, 0, LdapsPort()));
    ResetEvent(m_done);
    DeleteFileA(m_record.c_str());
    LoginRun run;
    run.wizard = [&](HWND sheet) {
        SendMessageA(sheet, PSM_SETCURSEL, 3, 0);
        const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        SendMessageA(GetDlgItem(page, kWizardSslLogin), BM_CLICK, 0, 0);
        Click(sheet, IDOK);
    };
    run.script = [&](HWND hDlg) {
        Select(hDlg, "Lab");
        EXPECT_EQ(ItemText(hDlg, IDC_SECURITY), "Security: SSL disabled");
        Click(hDlg, IDC_ADD_SYSTEM);
        EXPECT_EQ(ItemText(hDlg, IDC_SECURITY), "Security: SSL enabled for login and password change only.");
        Type(hDlg, IDC_USER_ID, "7101");
        Type(hDlg, IDC_PASSWORD, PasswordOf("admin"));
        return IDC_LOGIN_OK;
    };
    EXPECT_EQ(run.Run(*m_state), IDOK);
    ASSERT_TRUE(WaitForDesigner()) << ::testing::PrintToString(LogLines());
    auto record = Record();
    EXPECT_EQ(record["init"], "0");
    EXPECT_TRUE(std::regex_search(record["line"], std::regex(" : 2 : 10000001$"))) << record["line"];
    EXPECT_TRUE(InOrder(LogLines(), {"Modifying system", "Checking for SSL Certificate."}));
}

TEST_F(LoginDialog, AFailedLoginShowsWhyAndEmptiesTheFields)
{
    StoreSystem(Stored("Lab", kServer, 0, LdapsPort()));
    LoginRun run;
    run.cancelAfterBox = true;
    run.script = [&](HWND hDlg) {
        Select(hDlg, "Lab");
        Type(hDlg, IDC_USER_ID, "7101");
        Type(hDlg, IDC_PASSWORD, PasswordOf("admin") + "9");
        Type(hDlg, IDC_LOCATION, "Headquarters");
        return IDC_LOGIN_OK;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
    EXPECT_EQ(run.fields, (std::vector<std::string>{"", "", ""}));
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "Error");
    EXPECT_EQ(run.boxes[0].text, "Login Failed.  The user ID, password or location is not correct.");
    EXPECT_EQ(run.boxes[0].icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_FALSE(FileExists(m_record));
}

// A directory that takes the connection and never answers: the login ends
// within the directory's limit (6 s here) with a box that names it, and the
// dialog answers its messages all the while (a message sent from another
// thread is answered long before the limit, where a dialog that waited for
// the login would keep it the whole limit; the login takes the OK and
// Cancel buttons meanwhile). A busy machine delays an answer by a second or
// two, never by half the limit.
TEST_F(LoginDialog, ASilentDirectoryEndsTheLoginWithinItsLimitWhileTheDialogAnswers)
{
    const DWORD kLimit = 6;
    const char silentServer[] = "vxlaunch-dialogsilent";
    SlowRelay silent(0, INFINITE);
    ASSERT_GT(silent.Port(), 0);
    ASSERT_TRUE(qvserver_test::WriteServerMapping(Server(), silentServer, silent.Port(),
                                                  std::atoi(Server().Setting("filestore_port").c_str()),
                                                  "ldaps://127.0.0.1:" + std::to_string(LdapsPort())));
    ASSERT_TRUE(ShortenWait(silentServer, "DirectoryWait", kLimit));
    StoreSystem(Stored("Silent", silentServer, 0, LdapsPort()));
    HANDLE clicked = CreateEventA(nullptr, TRUE, FALSE, nullptr), ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND dialog = nullptr;
    int answered = 0, unanswered = 0;
    DWORD longest = 0;
    bool buttonsOffDuringLogin = false;
    std::thread prober([&] {
        if (WaitForSingleObject(clicked, 60000) != WAIT_OBJECT_0)
            return;
        while (WaitForSingleObject(ended, 100) == WAIT_TIMEOUT) {
            DWORD_PTR result = 0;
            // A dialog already closed (the login over, its end not yet
            // signalled) answers nothing and was not kept waiting.
            const DWORD sent = GetTickCount();
            if (SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_BLOCK, 2 * kLimit * 1000, &result)) {
                ++answered;
                longest = std::max(longest, GetTickCount() - sent);
            } else if (IsWindow(dialog) && WaitForSingleObject(ended, 0) == WAIT_TIMEOUT) {
                ++unanswered;
            }
            // Cancel stays, to give the login up.
            if (!Enabled(dialog, IDC_LOGIN_OK) && Enabled(dialog, IDC_LOGIN_CANCEL))
                buttonsOffDuringLogin = true;
        }
    });
    LoginRun run;
    run.cancelAfterBox = true;
    run.script = [&](HWND hDlg) {
        dialog = hDlg;
        Select(hDlg, "Silent");
        Type(hDlg, IDC_USER_ID, "7101");
        Type(hDlg, IDC_PASSWORD, PasswordOf("admin"));
        SetEvent(clicked);
        return IDC_LOGIN_OK;
    };
    const DWORD start = GetTickCount();
    const INT_PTR result = run.Run(*m_state);
    const DWORD took = GetTickCount() - start;
    SetEvent(ended);
    prober.join();
    CloseHandle(clicked);
    CloseHandle(ended);
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "Error");
    EXPECT_EQ(run.boxes[0].text, std::string("Could not connect to  LDAP server Silent at ") + silentServer +
                                     ": the directory at 127.0.0.1:" + std::to_string(silent.Port()) +
                                     " did not answer the reader's bind within " + std::to_string(kLimit) +
                                     " s.");
    EXPECT_LT(took, kLimit * 1000 + 15000u);
    EXPECT_EQ(unanswered, 0) << "the dialog did not answer while the login waited";
    EXPECT_LT(longest, kLimit * 1000 / 2) << "the dialog answered only after the login";
    EXPECT_GT(answered, 0);
    EXPECT_TRUE(buttonsOffDuringLogin);
}

// The user gives a login up while a server stalls, in each way a user has:
// the Cancel button, Esc, Alt+F4 and the close box. The dialog ends at once
// (the limits stay the built-in 30 s and more), shows nothing, starts no
// designer, and what the server answers later is discarded.
TEST_F(LoginDialog, ALoginGivenUpEndsAtOnceWhateverTheServerDoes)
{
    enum class Way { kCancel, kEscape, kAltF4, kCloseBox };
    enum class Place { kDirectory, kSecurePort, kDaemon };
    struct Row {
        const char* what;
        vxtest::Stall how;
        Place place;
        Way way;
    };
    const Row rows[] = {
        {"a silent directory, Cancel", vxtest::Stall::kSilent, Place::kDirectory, Way::kCancel},
        {"a silent directory, Esc", vxtest::Stall::kSilent, Place::kDirectory, Way::kEscape},
        {"a silent directory, Alt+F4", vxtest::Stall::kSilent, Place::kDirectory, Way::kAltF4},
        {"a silent directory, the close box", vxtest::Stall::kSilent, Place::kDirectory, Way::kCloseBox},
        {"half of the bind's answer", vxtest::Stall::kHalfBind, Place::kDirectory, Way::kCancel},
        {"the bind's answer a byte at a time", vxtest::Stall::kTrickleBind, Place::kDirectory, Way::kCancel},
        {"half of a search's answer", vxtest::Stall::kHalfSearch, Place::kDirectory, Way::kCancel},
        {"a handshake stopped half-way", vxtest::Stall::kHalfHandshake, Place::kSecurePort, Way::kCancel},
        {"a file store's reply a byte at a time", vxtest::Stall::kTrickleFrame, Place::kDaemon, Way::kCancel},
    };
    // What "at once" allows on a loaded machine; far below any limit.
    constexpr DWORD kAtOnceMs = 8000;
    const int daemon = std::atoi(Server().Setting("filestore_port").c_str());
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        vxtest::StallingPeer peer(row.how);
        ASSERT_GT(peer.Port(), 0);
        const std::string server = "vxlaunch-givenup-" + std::to_string(++n);
        const int port = peer.Port();
        ASSERT_TRUE(qvserver_test::WriteServerMapping(
            Server(), server.c_str(), row.place == Place::kDirectory ? port : Server().LdapPort(),
            row.place == Place::kDaemon ? port : daemon,
            "ldaps://127.0.0.1:" + std::to_string(row.place == Place::kSecurePort ? port : LdapsPort())));
        const std::string name = "GivenUp" + std::to_string(n);
        StoreSystem(Stored(name.c_str(), server.c_str(), row.place == Place::kSecurePort ? 1 : 0,
                           row.place == Place::kSecurePort ? port : LdapsPort()));
        DeleteFileA(m_record.c_str());
        HANDLE clicked = CreateEventA(nullptr, TRUE, FALSE, nullptr), ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HWND dialog = nullptr;
        DWORD givenUpAt = 0;
        bool stalled = false;
        std::thread user([&] {
            if (WaitForSingleObject(clicked, 60000) != WAIT_OBJECT_0)
                return;
            // The login waits on the stalled peer: the user gives it up.
            stalled = peer.WaitUntilStalled(60000);
            givenUpAt = GetTickCount();
            switch (row.way) {
            case Way::kCancel:
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_CANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_LOGIN_CANCEL)));
                break;
            case Way::kEscape:
                PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 1);
                break;
            case Way::kAltF4:
                PostMessageA(dialog, WM_SYSKEYDOWN, VK_F4, (1 << 29) | 1);
                break;
            case Way::kCloseBox:
                PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            }
            WaitForSingleObject(ended, 60000);
        });
        LoginRun run;
        run.cancelAfterBox = true;
        run.script = [&](HWND hDlg) {
            dialog = hDlg;
            Select(hDlg, name);
            Type(hDlg, IDC_USER_ID, "7101");
            Type(hDlg, IDC_PASSWORD, PasswordOf("admin"));
            SetEvent(clicked);
            return IDC_LOGIN_OK;
        };
        const INT_PTR result = run.Run(*m_state);
        const DWORD endedAt = GetTickCount();
        SetEvent(ended);
        user.join();
        CloseHandle(clicked);
        CloseHandle(ended);
        ASSERT_TRUE(stalled) << "the login never reached the stalling peer";
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_LT(endedAt - givenUpAt, kAtOnceMs) << "the login was not given up at once";
        // The secure row's question about the certificate comes before the
        // stall; no error is shown.
        for (const qvtest::BoxRecord& box : run.boxes)
            EXPECT_NE(box.caption, "Error") << box.text;
        EXPECT_FALSE(FileExists(m_record));
    }
}

// A server whose certificate names another server: the login says so and
// asks nothing; the certificate database stays empty.
TEST_F(LoginDialog, ACertificateForAnotherServerIsRefusedUnasked)
{
    StoreSystem(Stored("Other", kOtherNameServer, 2, LdapsPort()));
    LoginRun run;
    run.cancelAfterBox = true;
    run.script = [&](HWND hDlg) {
        Select(hDlg, "Other");
        Type(hDlg, IDC_USER_ID, "7101");
        Type(hDlg, IDC_PASSWORD, PasswordOf("admin"));
        return IDC_LOGIN_OK;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "Error");
    EXPECT_EQ(run.boxes[0].text, "SSL connection could not be established: the server's certificate names another server.");
    EXPECT_FALSE(FileExists(m_bin + "\\certdb\\Other.cer"));
    EXPECT_FALSE(FileExists(m_record));
}

TEST_F(LoginDialog, AFailedEncodingKeepsTheFields)
{
    StoreSystem(Stored("Lab", kServer, 0, LdapsPort()));
    // An empty key is one the encoder cannot use.
    HKEY key;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, VX_STANDIN_REGISTRY_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExA(key, VX_PWDKEY_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    LoginRun run;
    run.cancelAfterBox = true;
    run.script = [&](HWND hDlg) {
        Select(hDlg, "Lab");
        Type(hDlg, IDC_USER_ID, "7101");
        Type(hDlg, IDC_PASSWORD, PasswordOf("admin"));
        Type(hDlg, IDC_LOCATION, "Headquarters");
        return IDC_LOGIN_OK;
    };
    EXPECT_EQ(run.Run(*m_state), IDCANCEL);
    RegDeleteValueA(key, VX_PWDKEY_VALUE);
    RegCloseKey(key);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "Error");
    EXPECT_EQ(run.boxes[0].text, "Password encoding failed, hr = 80004005.");
    EXPECT_EQ(run.fields, (std::vector<std::string>{"7101", PasswordOf("admin"), "Headquarters"}));
    EXPECT_FALSE(FileExists(m_record));
}

TEST_F(LoginDialog, AValueHoldingTheSeparatorIsRefused)
{
    // A value ending in " :" would pair its colon with the next separator's
    // blank: the designer would read a location "Lab floor" and a system
    // ": Lab".
    const struct {
        const char* name;
        const char* location;
        int value;
    } rows[] = {{"Lab : West", "", 2}, {"Lab", "Lab floor :", 1}, {"Lab :", "", 2}, {"Lab", " : ", 1}};
    LoginRun run;
    std::string name;
    run.script = [&](HWND hDlg) {
        Select(hDlg, name);
        Type(hDlg, IDC_USER_ID, "7101");
        Type(hDlg, IDC_PASSWORD, PasswordOf("admin"));
        return IDC_LOGIN_OK;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " / " + row.location);
        CSystemInfo system = Stored(row.name, kServer, 0, LdapsPort());
        system.m_strLocation = row.location;
        StoreSystem(system);
        name = row.name;
        run.boxes.clear();
        EXPECT_EQ(run.Run(*m_state), IDOK);
        const std::string text =
            "Flowsmith Launcher: value " + std::to_string(row.value) + " holds \" : \" and cannot be passed.";
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].text, text);
        EXPECT_EQ(run.boxes[0].caption, "Error");
        EXPECT_TRUE(InOrder(LogLines(), {text}));
        EXPECT_FALSE(FileExists(m_record));
    }

    // A designer that cannot be started says so.
    run.boxes.clear();
    StoreSystem(Stored("Lab", kServer, 0, LdapsPort()));
    name = "Lab";
    SetDataKey("BinDir", m_data);
    EXPECT_EQ(run.Run(*m_state), IDOK);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "Could not start the designer");
    EXPECT_EQ(run.boxes[0].caption, "Error");
    EXPECT_TRUE(InOrder(LogLines(), {"Flowsmith Launcher: could not start " + m_data + "\\qvdesk.exe, error 2."}));
    SetDataKey("BinDir", m_bin);
}

// The designer inherits the hand-off's pipe and nothing else of the
// launcher, though the launcher's directory connection is still open and
// the launcher holds a handle that any child may inherit.
TEST_F(LoginDialog, TheDesignerInheritsThePipeAndNothingElse)
{
    std::unique_ptr<CServerConnection> connection;
    CString token, context;
    ASSERT_NO_FATAL_FAILURE(SecureSession(&connection, &token, &context));
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    const HANDLE marker = CreateEventA(&inherit, TRUE, FALSE, nullptr);
    ASSERT_NE(marker, nullptr);
    ResetEvent(m_done);
    const BOOL launched = LaunchDesigner(*m_state, false, "", kServer, kServer, "7101", "1", context, "2",
                                         token, 1, LdapsPort());
    CloseHandle(marker);
    ASSERT_TRUE(launched);
    ASSERT_TRUE(WaitForDesigner());
    std::map<std::string, std::string> record = Record();
    const std::vector<std::string> fields = [&] {
        std::vector<std::string> split;
        std::string rest = record["line"];
        for (size_t at; (at = rest.find(" : ")) != std::string::npos; rest = rest.substr(at + 3))
            split.push_back(rest.substr(0, at));
        split.push_back(rest);
        return split;
    }();
    ASSERT_EQ(fields.size(), 18u) << record["line"];
    EXPECT_EQ(record["inherited"], fields[12]);
    EXPECT_EQ(record["handoff"], "read");
    EXPECT_EQ(record["init"], "0");
}

// The designer's own secure connection takes only the certificate installed
// for the system its launch line names: one installed for another system
// does not open it.
TEST_F(LoginDialog, TheDesignersSecureConnectionTakesOnlyItsSystemsCertificate)
{
    std::unique_ptr<CServerConnection> connection;
    CString token, context;
    ASSERT_NO_FATAL_FAILURE(SecureSession(&connection, &token, &context));
    // The session's certificate is installed for kServer alone.
    ASSERT_TRUE(FileExists(m_bin + "\\certdb\\" + kServer + ".cer"));
    ASSERT_FALSE(FileExists(m_bin + "\\certdb\\SomeOtherSystem.cer"));
    const struct {
        const char* system;
        bool opens;
    } rows[] = {{"SomeOtherSystem", false}, {kServer, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.system);
        ResetEvent(m_done);
        DeleteFileA(m_record.c_str());
        ASSERT_TRUE(LaunchDesigner(*m_state, false, "", row.system, kServer, "7101", "1", context, "2", token, 1,
                                   LdapsPort()));
        ASSERT_TRUE(WaitForDesigner());
        EXPECT_EQ(Record()["init"] == "0", row.opens) << Record()["init"];
    }
}

// The sessions the server holds for a mailbox.
size_t SessionsOf(const char* mailbox)
{
    const qvserver_test::TestServer& server = Server();
    qvserver_test::LdapClient reader(server.Setting("ldap_host"), server.LdapPort());
    EXPECT_EQ(static_cast<ULONG>(LDAP_SUCCESS),
              reader.Bind(server.Setting("reader_dn"), server.Secret("reader_password_file")));
    const auto found = reader.Search(server.Setting("suffix"),
                                     std::string("(&(objectclass=VXSESSION)(usermailboxnum=") + mailbox + "))",
                                     {"usermailboxnum"});
    return found.entries.size();
}

// A login whose designer is never started hands its session to nobody: the
// launcher ends it rather than leave it open on the server.
TEST_F(LoginDialog, ASessionThatNoDesignerTakesIsEnded)
{
    StoreSystem(Stored("Lab", kServer, 0, LdapsPort()));
    const size_t before = SessionsOf("7101");
    LoginRun run;
    run.script = [&](HWND hDlg) {
        Select(hDlg, "Lab");
        Type(hDlg, IDC_USER_ID, "7101");
        Type(hDlg, IDC_PASSWORD, PasswordOf("admin"));
        return IDC_LOGIN_OK;
    };
    SetDataKey("BinDir", m_data);
    EXPECT_EQ(run.Run(*m_state), IDOK);
    SetDataKey("BinDir", m_bin);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "Could not start the designer");
    EXPECT_TRUE(InOrder(LogLines(), {"Successful login for user."}));
    EXPECT_LE(SessionsOf("7101"), before);
}

double Seconds(LONGLONG ticks)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(ticks) / static_cast<double>(f.QuadPart);
}

double Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return Seconds(t.QuadPart);
}

// The administrator's login typed and OK clicked, as the benchmarks time
// it: the click's time into start, the time OK took appended to dialog.
std::function<int(HWND)> TimedLogin(const std::string& password, double& start, std::vector<double>& dialog)
{
    return [password, &start, &dialog](HWND hDlg) {
        Select(hDlg, kServer);
        Type(hDlg, IDC_USER_ID, "7101");
        Type(hDlg, IDC_PASSWORD, password);
        // The handler of OK returns once the designer has been started.
        start = Now();
        Click(hDlg, IDC_LOGIN_OK);
        dialog.push_back(Now() - start);
        return -1;
    };
}

// A login through the dialog's OK until the designer has been started (the
// recorder), beside the connection's login alone, in turns in one run; the
// goal is within 1.2 times. The handler of OK returns once the designer's
// process has been made; the time until the recorder's first instruction
// (the counter it records) is shown beside, for the dialog and for the
// designer's start alone. Measures only when QV_BENCH=1:
//   QV_BENCH=1 ctest -R launch_program_tests -V
TEST_F(LoginDialog, BenchmarkALoginToTheDesignersStart)
{
    char bench[8] = "";
    if (!GetEnvironmentVariableA("QV_BENCH", bench, sizeof bench) || std::string(bench) != "1")
        GTEST_SKIP() << "set QV_BENCH=1 to measure";
    const int kRounds = 20;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2] * 1000;
    };
    for (int level : {0, 2}) {
        // Named after its address, so that the dialog's login and the
        // connection's share the certificate, accepted at the first round.
        StoreSystem(Stored(kServer, kServer, level, LdapsPort()));
        std::vector<double> dialog, alone, encoded, launch, dialogRan, launchRan;
        auto ran = [&](double since) { return Seconds(std::stoll(Record()["started"])) - since; };
        for (int i = 0; i < kRounds; ++i) {
            ResetEvent(m_done);
            double start = 0;
            LoginRun run;
            run.script = TimedLogin(PasswordOf("admin"), start, dialog);
            ASSERT_EQ(run.Run(*m_state), IDOK);
            ASSERT_TRUE(WaitForDesigner());
            dialogRan.push_back(ran(start));

            CString token;
            start = Now();
            {
                CServerConnection connection(System(kServer, level),
                                             CLoginData("7101", PasswordOf("admin").c_str(), ""), *m_state);
                ASSERT_TRUE(connection.Initialize() && connection.DialUp() && connection.Login());
            }
            alone.push_back(Now() - start);
            // What the dialog does beyond the connection's login: the
            // password's encoding and the designer's start.
            start = Now();
            CString context;
            {
                CServerConnection connection(System(kServer, level),
                                             CLoginData("7101", PasswordOf("admin").c_str(), ""), *m_state);
                token = PasswordOf("admin").c_str();
                ASSERT_TRUE(connection.Initialize() && connection.EncodePassword(token) && connection.DialUp() &&
                            connection.Login());
                context = conn::Narrow(connection.GetContextID());
            }
            encoded.push_back(Now() - start);
            ResetEvent(m_done);
            start = Now();
            ASSERT_TRUE(LaunchDesigner(*m_state, false, "", kServer, kServer, "7101", "1", context, "2", token, level,
                                       LdapsPort()));
            launch.push_back(Now() - start);
            ASSERT_TRUE(WaitForDesigner());
            launchRan.push_back(ran(start));
        }
        std::printf(
            "level %d, medians of %d: dialog's OK to the designer's start %.1f ms; connection's login alone "
            "%.1f ms (ratio %.2f); with the encoding %.1f ms; the designer's start alone %.1f ms; to the "
            "designer's first instruction %.1f ms from OK, %.1f ms alone\n",
            level, kRounds, median(dialog), median(alone), median(dialog) / median(alone), median(encoded),
            median(launch), median(dialogRan), median(launchRan));
    }
}

// The same with the build's own designer: the dialog's OK until the
// designer's frame is online on the session, beside the connection's login
// alone, in turns in one run. Measures only when QV_BENCH=1.
TEST_F(LoginDialog, BenchmarkALoginToTheBuildsDesignerOnline)
{
    char bench[8] = "";
    if (!GetEnvironmentVariableA("QV_BENCH", bench, sizeof bench) || std::string(bench) != "1")
        GTEST_SKIP() << "set QV_BENCH=1 to measure";
    InstallDesigner();
    const int kRounds = 10;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2] * 1000;
    };
    for (int level : {0, 2}) {
        StoreSystem(Stored(kServer, kServer, level, LdapsPort()));
        std::vector<double> dialog, online, alone;
        for (int i = 0; i < kRounds; ++i) {
            double start = 0;
            LoginRun run;
            run.script = TimedLogin(PasswordOf("admin"), start, dialog);
            ASSERT_EQ(run.Run(*m_state), IDOK);
            const Designer designer = WaitForDesignerFrame(std::string("Flowsmith - ") + kServer + " (");
            online.push_back(Now() - start);
            ASSERT_NE(designer.frame, nullptr) << designer.failure;
            ASSERT_EQ(ExitDesigner(designer), 0u);

            start = Now();
            {
                CServerConnection connection(System(kServer, level),
                                             CLoginData("7101", PasswordOf("admin").c_str(), ""), *m_state);
                ASSERT_TRUE(connection.Initialize() && connection.DialUp() && connection.Login());
            }
            alone.push_back(Now() - start);
        }
        std::printf(
            "level %d, medians of %d: dialog's OK to the designer's start %.1f ms, to its frame online %.1f ms; "
            "connection's login alone %.1f ms (ratios %.2f, %.2f)\n",
            level, kRounds, median(dialog), median(online), median(alone), median(dialog) / median(alone),
            median(online) / median(alone));
    }
}

// The password change in the login dialog: each time the dialog shows, the
// next new password is typed (the current one being the expired one), or the
// dialog is cancelled when there is none left.
class PasswordChange : public LoginDialog {
protected:
    std::vector<std::string> Attempts(LoginRun& run, const std::string& user, const std::string& expired,
                                      std::vector<std::string> fresh)
    {
        StoreSystem(Stored("Lab", kServer, 2, LdapsPort()));
        std::vector<std::string> currents;
        run.password = [&, fresh](HWND hDlg, const qvtest::BoxRecord& record) mutable {
            EXPECT_EQ(record.caption, "Password Change");
            EXPECT_NE(record.text.find("User password expired."), std::string::npos);
            if (fresh.empty())
                return IDCANCEL;
            Type(hDlg, IDC_PWD_CURRENT, expired);
            Type(hDlg, IDC_PWD_NEW, fresh.front());
            Type(hDlg, IDC_PWD_REPEAT, fresh.front());
            fresh.erase(fresh.begin());
            return IDOK;
        };
        run.script = [&](HWND hDlg) {
            Select(hDlg, "Lab");
            Type(hDlg, IDC_USER_ID, user);
            Type(hDlg, IDC_PASSWORD, expired);
            return IDC_LOGIN_OK;
        };
        run.cancelAfterBox = true;
        run.Run(*m_state);
        std::vector<std::string> texts;
        for (const auto& box : run.boxes)
            if (box.caption != "Flowsmith")  // the certificate's first use
                texts.push_back(box.caption + ": " +
                                (box.caption == "Password Change" && box.text.find("expired") != std::string::npos
                                     ? std::string("(dialog)")
                                     : box.text));
        return texts;
    }

    // Logs in with the connection alone: 1 when the password is taken.
    bool LogsIn(const std::string& user, const std::string& password)
    {
        CServerConnection connection(System(kServer, 0), CLoginData(user.c_str(), password.c_str(), ""), *m_state);
        return connection.Initialize() && connection.DialUp() && connection.Login();
    }
};

// Puts an expired account back as its fixture made it, so that every pass of
// a repeated run changes the same expired password. The fixture's history
// holds its one hash; a change makes the new hash the password and adds it
// to the history, where the fixture's stays the one that differs.
void RestoreExpiredAccount(const std::string& userId)
{
    const qvserver_test::TestServer& server = Server();
    qvserver_test::LdapClient writer(server.Setting("ldap_host"), server.LdapPort());
    ASSERT_EQ(static_cast<ULONG>(LDAP_SUCCESS),
              writer.Bind(server.Setting("writer_dn"), server.Secret("writer_password_file")));
    const auto found =
        writer.Search(server.Setting("suffix"), "(&(objectclass=VOXHAVENUSER)(userid=" + userId + "))",
                      {"userpassword", "pwdhistory"});
    ASSERT_EQ(found.entries.size(), 1u) << userId;
    const qvserver_test::Entry& entry = found.entries[0];
    const std::vector<std::string> history = qvserver_test::Values(entry, "pwdhistory");
    const std::vector<std::string> current = qvserver_test::Values(entry, "userpassword");
    ASSERT_FALSE(history.empty()) << userId;
    std::string fixture = history.front();
    for (const std::string& hash : history)
        if (current.empty() || hash != current.front())
            fixture = hash;
    const std::string dn = qvserver_test::Values(entry, "(dn)").at(0);
    EXPECT_EQ(static_cast<ULONG>(LDAP_SUCCESS), writer.Replace(dn, "userPassword", fixture));
    EXPECT_EQ(static_cast<ULONG>(LDAP_SUCCESS), writer.Replace(dn, "pwdhistory", fixture));
    EXPECT_EQ(static_cast<ULONG>(LDAP_SUCCESS), writer.Replace(dn, "pwdexpired", "1"));
}

TEST_F(PasswordChange, AnExpiredPasswordIsChangedAndTheLoginGoesOnWithTheNewOne)
{
    RestoreExpiredAccount("expired7111");
    const std::string expired = PasswordOf("expired7111"), fresh = "58204173";
    StoreSystem(Stored("Lab", kServer, 2, LdapsPort()));
    LoginRun run;
    run.cancelAfterBox = true;  // a failure ends the dialog rather than the test's time
    run.password = [&](HWND hDlg, const qvtest::BoxRecord&) {
        Type(hDlg, IDC_PWD_CURRENT, expired);
        Type(hDlg, IDC_PWD_NEW, fresh);
        Type(hDlg, IDC_PWD_REPEAT, fresh);
        return IDOK;
    };
    ExpectLoginStartsTheDesigner(run, "7111", expired, Encoded(fresh));
    EXPECT_TRUE(
        InOrder(LogLines(), {"LDAP COM Error: Code: 54734", "The user password was changed.", "Re-encoding password.",
                             "Password successfully encoded!", "Successful login for user."}));
    ExpectNoSecrets({expired, fresh});
    // At level 2 the login after the change is secure as the first one was:
    // the new password never travels in clear.
    const std::vector<std::string> logins = TraceLines("LDAPBean::Login server=");
    const auto launchers = [](const std::string& line) {
        return line.find(" user=7111 ") != std::string::npos && line.find(" context=(none) ") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(logins.begin(), logins.end(), launchers), 2);
    for (const std::string& line : logins) {
        if (launchers(line)) {
            EXPECT_NE(line.find(" ssl=1"), std::string::npos) << line;
        }
    }
    EXPECT_FALSE(LogsIn("7111", expired));
    EXPECT_TRUE(LogsIn("7111", fresh));
}

TEST_F(PasswordChange, RefusedPasswordsShowTheirBoxesAndTheDialogAgain)
{
    const std::string expired = PasswordOf("expired7112");
    LoginRun run;
    const std::vector<std::string> boxes =
        Attempts(run, "7112", expired, {PasswordOf("earlier7112"), "593", "77777", "34567", "7112"});
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Password Change: (dialog)",
                         "Password Change: A previous password cannot be re-used.  Please try again.",
                         "Password Change: (dialog)",
                         "Password Change: The new password was not long enough for this server.  Please try again.",
                         "Password Change: (dialog)",
                         "Password Change: A trivial password was entered.  Please try again.",
                         "Password Change: (dialog)",
                         "Password Change: A trivial password was entered.  Please try again.",
                         "Password Change: (dialog)",
                         "Password Change: A trivial password was entered.  Please try again.",
                         "Password Change: (dialog)",
                         "Error: The password could not be changed.",
                     }));
    EXPECT_EQ(run.fields, (std::vector<std::string>{"", "", ""}));
    EXPECT_FALSE(FileExists(m_record));
    ExpectNoSecrets({expired, PasswordOf("earlier7112")});
    EXPECT_TRUE(InOrder(LogLines(), {"LDAP COM Error: Code: 54734", "Could not modify user password..",
                                     "Module: Change Password Code: 54742", "Could not modify user password..",
                                     "Module: Change Password Code: 54740"}));
}

TEST_F(PasswordChange, ACancelBeforeAnyAttemptSaysNothingChanged)
{
    LoginRun run;
    EXPECT_EQ(Attempts(run, "7112", PasswordOf("expired7112"), {}),
              (std::vector<std::string>{"Password Change: (dialog)", "Error: The password was not changed."}));
}

TEST_F(PasswordChange, ARefusalOfAnotherKindEndsTheChange)
{
    LoginRun run;
    EXPECT_EQ(Attempts(run, "7113", PasswordOf("expired7113"), {"58204173"}),
              (std::vector<std::string>{"Password Change: (dialog)", "Error: The password could not be changed."}));
    EXPECT_TRUE(InOrder(LogLines(), {"Could not modify user password..", "Module: Change Password Code: "}));
}

}  // namespace
}  // namespace launchtest
