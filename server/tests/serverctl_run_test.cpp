// serverctl run from a Windows program, as the tests restart the daemon and
// the daemon stops its directory.
#include "serverctl.h"
#include "testserver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace qvserver_test {
namespace {

// Leaves the value of a handle all over the stack below the caller, where
// the next calls find it in whatever they do not set.
__attribute__((noinline)) void LeaveOnTheStack(HANDLE h) {
    volatile HANDLE left[8192];
    for (volatile HANDLE& slot : left)
        slot = h;
}

bool Open(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != FALSE;
}

// Wine makes no process for a Unix program such as the script: it gives no
// process handle and leaves the thread's as the stack held it. A handle of
// the caller's whose value was left there stays open (a client's socket
// closed so made the next client's connection fail after a restart).
TEST(RunServerctl, ClosesNoHandleOfTheCaller) {
    TestServer server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    // A folder with no directory of its own: stopping its directory only
    // says that it is done.
    const std::string dir = server.Setting("dir") + "/no-directory";
    CreateDirectoryA(TestServer::WindowsPath(dir).c_str(), nullptr);
    const HANDLE mine = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, mine);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        LeaveOnTheStack(mine);
        std::string why;
        ASSERT_TRUE(RunServerctl(server.Setting("serverctl"), dir, "stop-directory", &why)) << why;
        ASSERT_TRUE(Open(mine)) << "serverctl's run closed a handle of the caller";
    }
    CloseHandle(mine);
}

// A script killed before it was done leaves no done file: the wait ends
// with its process and says so, where it waited out a fixed time and then
// said only that the script did not end.
TEST(RunServerctl, AScriptThatWasKilledEndsTheWaitAndSaysSo) {
    TestServer server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    std::string script = server.Setting("serverctl");
    script = script.substr(0, script.rfind('/')) + "/tests/serverctl_killed.sh";
    const std::string dir = server.Setting("dir") + "/killed";
    CreateDirectoryA(TestServer::WindowsPath(dir).c_str(), nullptr);
    std::string why;
    EXPECT_FALSE(RunServerctl(script, dir, "restart-daemon", &why));
    EXPECT_NE(std::string::npos, why.find("ended without saying it was done")) << why;
}

}  // namespace
}  // namespace qvserver_test
