// Two designers, each a process with its own session, open one application
// at the same moment: exactly one of them holds its lock afterwards.
//
// The test program plays each designer itself: started with
// QV_OPEN_RACE=<user>;<ready semaphore>;<start event>, it loads qvlink.dll,
// starts the user's session, says it is ready, waits for the start, opens
// the application and ends with the open's result as its exit code, leaving
// the lock as it is.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "appprofile.h"
#include "appstate.h"
#include "cldap.h"
#include "linkserver.h"
#include "qvlink.h"
#include "qvtest/childstart.h"

namespace {

const int32_t kRaced = 4110;

template <class F>
F* Export(HMODULE module, const char* name)
{
    return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// One designer: the exit code is the open's result, or 200 and more when the
// designer could not get to the open.
int RunDesigner(const std::string& arguments)
{
    size_t first = arguments.find(';'), second = arguments.find(';', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return 200;
    const std::string user = arguments.substr(0, first);
    HANDLE ready =
        OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, arguments.substr(first + 1, second - first - 1).c_str());
    HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, arguments.substr(second + 1).c_str());
    if (ready == nullptr || start == nullptr)
        return 201;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HMODULE link = LoadLibraryA("qvlink.dll");
    if (link == nullptr)
        return 202;
    auto init = Export<decltype(QvInitFlowsmith)>(link, "QvInitFlowsmith");
    auto open = Export<decltype(QvFileOpen)>(link, "QvFileOpen");
    if (init == nullptr || open == nullptr)
        return 203;
    const std::string context = "link-open-" + user;
    if (init(0, 1, 0, "token", linkserver::kServer, 0, user.c_str(), 0, 0, context.c_str(), "2", 636, 0) != QV_OK)
        return 204;
    QvAppRequest request;
    std::memset(&request, 0, sizeof(request));
    request.customerId = 1;
    request.applicationId = kRaced;
    std::strcpy(request.name, "Raced");
    request.volumeId = 1;
    QvAppRecord record;
    ReleaseSemaphore(ready, 1, nullptr);
    if (WaitForSingleObject(start, 60000) != WAIT_OBJECT_0)
        return 205;
    return open(&request, &record);
}

// The designer's part runs before the tests would, and ends the process.
const bool g_designer = [] {
    char arguments[256];
    DWORD n = GetEnvironmentVariableA("QV_OPEN_RACE", arguments, sizeof(arguments));
    if (n == 0 || n >= sizeof(arguments))
        return false;
    ExitProcess(static_cast<UINT>(RunDesigner(arguments)));
}();

using OpenRaceTest = ServerTest;

TEST_F(OpenRaceTest, TwoDesignersOpeningAtOnceLeaveExactlyOneHoldingTheLock)
{
    ASSERT_FALSE(g_designer);
    const std::string id = std::to_string(GetCurrentProcessId());
    const std::string readyName = "qvopenrace-ready-" + id, startName = "qvopenrace-start-" + id;
    HANDLE ready = CreateSemaphoreA(nullptr, 0, 2, readyName.c_str());
    HANDLE start = CreateEventA(nullptr, TRUE, FALSE, startName.c_str());
    ASSERT_NE(ready, nullptr);
    ASSERT_NE(start, nullptr);

    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::vector<PROCESS_INFORMATION> designers;
    for (const char* user : {"7101", "7102"}) {
        SetEnvironmentVariableA("QV_OPEN_RACE", (std::string(user) + ";" + readyName + ";" + startName).c_str());
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        std::string command = std::string("\"") + exe + "\"";
        ASSERT_TRUE(qvtest::StartProcess("a session of the race", exe, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                         nullptr, &si, &pi))
            << GetLastError();
        designers.push_back(pi);
    }
    SetEnvironmentVariableA("QV_OPEN_RACE", nullptr);
    // Both sessions are started before either opens.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
    SetEvent(start);

    std::vector<DWORD> results;
    for (const PROCESS_INFORMATION& pi : designers) {
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, 120000), WAIT_OBJECT_0);
        DWORD code = 999;
        GetExitCodeProcess(pi.hProcess, &code);
        results.push_back(code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(ready);
    CloseHandle(start);

    ASSERT_EQ(results.size(), 2u);
    const int winners = (results[0] == QV_OK) + (results[1] == QV_OK);
    EXPECT_EQ(winners, 1) << results[0] << " " << results[1];
    for (DWORD r : results) {
        if (r != QV_OK) {
            EXPECT_TRUE(r == 27 || r == QV_ERR_EXCEPTION) << r;
        }
    }

    // The directory names the winner as the one holder.
    ASSERT_EQ(LogIn(), S_OK);
    const char* winner = results[0] == QV_OK ? "7101" : "7102";
    const char* loser = results[0] == QV_OK ? "7102" : "7101";
    QvAppState state(0, 0, 99, 0);
    ASSERT_EQ(QvAppProfileInterface::SearchAppProfileState(1, kRaced, 50100, &state, winner), QV_OK);
    EXPECT_EQ(state.GetLockOwner(), QV_LOCKED_BY_ME);
    ASSERT_EQ(QvAppProfileInterface::SearchAppProfileState(1, kRaced, 50100, &state, loser), QV_OK);
    EXPECT_EQ(state.GetLockOwner(), QV_LOCKED_BY_OTHER);
}

}  // namespace
