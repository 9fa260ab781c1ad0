// The help recorder: WinHelpA reaches the "winhlp32.exe" beside the test and
// each request lands in the log; without it, WinHelpA fails.
#include <gtest/gtest.h>

#include <winhelp/helplog.h>
#include <qvtest/helprecorder.h>

#include <string>
#include <vector>
#include "qvtest/childstart.h"

namespace {

using winhelp::HelpRequest;

std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

std::string ExeFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// Points QV_HELP_LOG at a fresh log for the length of a test.
class HelpLog {
public:
    explicit HelpLog(const char* name) : m_path(TempPath(name))
    {
        DeleteFileA(m_path.c_str());
        SetEnvironmentVariableA(winhelp::kLogVariable, m_path.c_str());
    }
    ~HelpLog()
    {
        SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
        DeleteFileA(m_path.c_str());
    }
    std::vector<HelpRequest> Read() const { return winhelp::ReadHelpLog(m_path); }

private:
    std::string m_path;
};

TEST(WinHelpRecorderTest, EachCommandIsLoggedOnce)
{
    HelpLog log("qv_help_commands.log");
    struct Row {
        const char* file;
        UINT command;
        ULONG_PTR data;
        HelpRequest expected;
    };
    static const char kKey[] = "Voice Menu";
    const Row rows[] = {
        {"C:\\Flowsmith\\qvdesk.hlp>proc4", HELP_CONTEXT, 4242, {"C:\\Flowsmith\\qvdesk.hlp", "proc4", "HELP_CONTEXT", "4242"}},
        {"C:\\Flowsmith\\qvdesk.hlp", HELP_CONTENTS, 0, {"C:\\Flowsmith\\qvdesk.hlp", "", "HELP_CONTENTS", "0"}},
        {"C:\\Flowsmith\\qvdesk.hlp", HELP_FINDER, 0, {"C:\\Flowsmith\\qvdesk.hlp", "", "HELP_FINDER", "0"}},
        {"C:\\Flowsmith\\qvdesk.hlp", HELP_HELPONHELP, 0, {"C:\\Flowsmith\\qvdesk.hlp", "", "HELP_HELPONHELP", "0"}},
        {"pbhelp.hlp", HELP_CONTEXT, 10030, {"pbhelp.hlp", "", "HELP_CONTEXT", "10030"}},
        {"pbhelp.hlp", HELP_KEY, reinterpret_cast<ULONG_PTR>(kKey), {"pbhelp.hlp", "", "HELP_KEY", kKey}},
    };
    std::vector<HelpRequest> expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.command + " " + row.file);
        ASSERT_TRUE(qvtest::StartHelpRecorder());
        EXPECT_TRUE(WinHelpA(nullptr, row.file, row.command, row.data));
        expected.push_back(row.expected);
        EXPECT_EQ(log.Read(), expected);
    }
}

TEST(WinHelpRecorderTest, RecorderEndsAfterItsRequest)
{
    HelpLog log("qv_help_once.log");
    ASSERT_TRUE(qvtest::StartHelpRecorder());
    ASSERT_TRUE(WinHelpA(nullptr, "qvdesk.hlp", HELP_CONTENTS, 0));
    EXPECT_EQ(FindWindowA(winhelp::kWindowClass, nullptr), nullptr);
    // With no help window, HELP_QUIT has nothing to close and starts nothing.
    EXPECT_TRUE(WinHelpA(nullptr, "qvdesk.hlp", HELP_QUIT, 0));
    EXPECT_EQ(log.Read().size(), 1u);
}

TEST(WinHelpRecorderTest, ForeignCopyDataIsRefused)
{
    // A window of the help class that is not the recorder would answer
    // anything; the recorder answers only packets tagged for help.
    HelpLog log("qv_help_foreign.log");
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string recorder = ExeFolder() + "winhlp32.exe";
    std::string cmd = "\"" + recorder + "\" -x";
    ASSERT_TRUE(qvtest::StartProcess("the help recorder", recorder.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0,
                                     nullptr, nullptr, &si, &pi));
    WaitForInputIdle(pi.hProcess, 10000);
    HWND hHelp = FindWindowA(winhelp::kWindowClass, nullptr);
    ASSERT_NE(hHelp, nullptr);
    char bytes[32] = {};
    COPYDATASTRUCT cds = {0x1234, sizeof bytes, bytes};
    EXPECT_EQ(SendMessageA(hHelp, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), FALSE);
    EXPECT_TRUE(log.Read().empty());
    // The recorder is still there for the real request, and then ends.
    EXPECT_TRUE(WinHelpA(nullptr, "qvdesk.hlp", HELP_FINDER, 0));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(log.Read().size(), 1u);
}

// Wine's own help viewer would otherwise answer in the recorder's place (and
// wait on a "Cannot find ..." question); the prefix turns it off for a while.
class SystemHelpViewerOff {
public:
    SystemHelpViewerOff()
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &m_key, nullptr);
        if (m_key != nullptr)
            RegSetValueExA(m_key, "winhlp32.exe", 0, REG_SZ, reinterpret_cast<const BYTE*>("native"), 7);
    }
    ~SystemHelpViewerOff()
    {
        if (m_key != nullptr) {
            RegDeleteValueA(m_key, "winhlp32.exe");
            RegCloseKey(m_key);
        }
    }
    bool Ok() const { return m_key != nullptr; }

private:
    HKEY m_key = nullptr;
};

TEST(WinHelpRecorderTest, WithoutRecorderWinHelpFails)
{
    HelpLog log("qv_help_absent.log");
    SystemHelpViewerOff off;
    ASSERT_TRUE(off.Ok());
    // The probe runs from a folder with no recorder beside it.
    std::string folder = TempPath("qv_help_absent");
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string probe = folder + "\\helpprobe.exe";
    ASSERT_TRUE(CopyFileA((ExeFolder() + "helpprobe.exe").c_str(), probe.c_str(), FALSE));
    std::string cmd = "\"" + probe + "\" qvdesk.hlp>proc4 1 4242";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(qvtest::StartProcess("the help probe", probe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                                     folder.c_str(), &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    DeleteFileA(probe.c_str());
    RemoveDirectoryA(folder.c_str());
    EXPECT_EQ(code, 0u) << "WinHelpA answered TRUE without a recorder";
    EXPECT_TRUE(log.Read().empty());

    // The same probe beside the recorder succeeds.
    std::string cmd2 = "\"" + ExeFolder() + "helpprobe.exe\" qvdesk.hlp>proc4 1 4242";
    ASSERT_TRUE(qvtest::StartProcess("the help probe", nullptr, &cmd2[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(log.Read(), (std::vector<HelpRequest>{{"qvdesk.hlp", "proc4", "HELP_CONTEXT", "4242"}}));
}

}  // namespace
