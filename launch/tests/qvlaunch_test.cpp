// qvlaunch.exe with the build's own designer: started alone, as the
// administrator starts it, its login dialog driven from outside the process;
// and in integrated mode on a session another tool made.
#include "connection/comtext.h"
#include "program/resource.h"
#include "programtest.h"

namespace launchtest {
namespace {

class Launcher : public ProgramTest {};

TEST_F(Launcher, ItsLoginStartsTheBuildsDesignerOnline)
{
    InstallDesigner();
    const std::string password = PasswordOf("admin");
    CSystemInfo system = System(kServer, 2);
    system.m_strName = "Lab";
    system.m_strLocation = "Lab floor";
    StoreSystem(system);
    int logins = 0;
    auto login = [&](HWND hDlg) {
        if (!GetDlgItem(hDlg, IDC_LOGIN_OK))
            return false;
        if (logins++ == 0) {
            const HWND list = GetDlgItem(hDlg, IDC_SYSTEM);
            SendMessageA(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Lab"));
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_SYSTEM, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            SetDlgItemTextA(hDlg, IDC_USER_ID, "7101");
            SetDlgItemTextA(hDlg, IDC_PASSWORD, password.c_str());
            PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_OK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDC_LOGIN_OK)));
        }
        return true;
    };
    std::vector<ChildBox> boxes;
    DWORD launcher = 0;
    EXPECT_EQ(RunLauncher("", &boxes, login, &launcher), 0);
    EXPECT_GT(logins, 0) << "no login dialog";
    // The certificate's first use is the one question.
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text;
    EXPECT_EQ(boxes[0].caption, "Flowsmith");
    Designer designer = WaitForDesignerFrame("Flowsmith - Lab (Voxhaven Server Version ", launcher);
    ASSERT_NE(designer.frame, nullptr) << designer.failure << ::testing::PrintToString(ProgramLogLines());
    const std::vector<std::string> holding = CommandLinesHolding({password});
    EXPECT_TRUE(holding.empty()) << ::testing::PrintToString(holding);
    EXPECT_EQ(ExitDesigner(designer), 0u);
    EXPECT_TRUE(InOrder(ProgramLogLines(), {"The user accepted the server's certificate.", "Start actual login.",
                                            "Successful login for user.", "Retrieved context ID."}));
    EXPECT_EQ(ReadFileBytes(ProgramLogPath()).find(password), std::string::npos);
    EXPECT_EQ(ReadFileBytes(DesignerLogPath()).find(password), std::string::npos);
}

// Integrated mode hands the designer the session of the tool that started
// it: the designer comes online on it, and its own line holds neither the
// context id nor the encoded password that the launcher's line carried.
TEST_F(Launcher, IntegratedModeStartsTheBuildsDesignerOnTheGivenSession)
{
    InstallDesigner();
    CString token = PasswordOf("admin").c_str();
    std::string context;
    {
        CServerConnection connection(System(kServer, 0), CLoginData("7101", token, ""), *m_state);
        ASSERT_TRUE(connection.Initialize() && connection.EncodePassword(token) && connection.DialUp() &&
                    connection.Login());
        context = conn::Narrow(connection.GetContextID());
    }
    const std::string line = std::string("7101 1 ") + kServer + " " + kServer + " " + context + " 2 " +
                             static_cast<LPCSTR>(token) + " " + std::to_string(LdapsPort()) + " 0";
    std::vector<ChildBox> boxes;
    DWORD launcher = 0;
    EXPECT_EQ(RunLauncher(line, &boxes, {}, &launcher), 0);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    Designer designer =
        WaitForDesignerFrame(std::string("Flowsmith - ") + kServer + " (Voxhaven Server Version ", launcher);
    ASSERT_NE(designer.frame, nullptr) << designer.failure << ::testing::PrintToString(ProgramLogLines());
    const std::vector<std::string> holding = CommandLinesHolding({context, static_cast<LPCSTR>(token)});
    EXPECT_TRUE(holding.empty()) << ::testing::PrintToString(holding);
    EXPECT_EQ(ExitDesigner(designer), 0u);
    const std::string log = ReadFileBytes(DesignerLogPath());
    EXPECT_EQ(log.find(context), std::string::npos);
    EXPECT_EQ(log.find(static_cast<LPCSTR>(token)), std::string::npos);
}

}  // namespace
}  // namespace launchtest
