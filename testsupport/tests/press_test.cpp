// The desktop driver's Press against a window of another process whose
// thread is busy with its own messages when the click comes: it answers
// what is sent to it, so the driver's round trips end at once, but it takes
// the click only after the driver's first wait has run out. The click then
// does its work, and must not be made again: a second click would undo it
// (the state toggled back, the drop-down list closed again).
#include <gtest/gtest.h>
#include <qvtest/childstart.h>
#include <qvtest/desktopdriver.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "qvtest/retryfolder.h"

namespace {

const UINT kBusy = WM_APP;
const int kToggle = 101;
const int kList = 102;
// The driver's deadline here: its first wait for a click's work is a sixth
// of it, and a click is made again only after the whole of it.
const DWORD kDeadlineMs = 15000;
// Longer than the driver's first wait for a click, so that the click is
// taken only after it, and far shorter than the whole deadline.
const DWORD kBusyMs = kDeadlineMs / 6 + 3500;
// For a click that never works: the window is idle and takes each click at
// once, and only the clicks' count and order are checked.
const DWORD kNeverDeadlineMs = 3000;

struct Counts {
    int clicks = -1, state = -1, drops = -1, closeups = -1;
};

Counts CountsOf(HWND hWnd)
{
    Counts c;
    std::sscanf(qvtest::DesktopDriver::Text(hWnd).c_str(), "clicks=%d state=%d drops=%d closeups=%d", &c.clicks,
                &c.state, &c.drops, &c.closeups);
    return c;
}

class DesktopDriverPress : public ::testing::Test {
protected:
    void SetUp() override
    {
        char self[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string path(self);
        path = path.substr(0, path.find_last_of('\\') + 1) + "pressprobe.exe";
        std::string line = "\"" + path + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        ASSERT_TRUE(qvtest::StartProcess("the press probe", path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                         nullptr, &si, &pi))
            << GetLastError();
        d.Attach(pi.hProcess, pi.dwProcessId);
        window = d.WaitForWindow("QvPressProbe", "clicks=");
        ASSERT_NE(window, nullptr) << d.Failure();
        ASSERT_TRUE(d.Activate(window)) << d.Failure();
    }
    void TearDown() override
    {
        if (pi.hProcess == nullptr)
            return;
        if (window != nullptr)
            PostMessageA(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi.hProcess, qvtest::kDesktopDeadlineMs) != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 9);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }

    PROCESS_INFORMATION pi = {};
    qvtest::DesktopDriver d{"press_test"};
    HWND window = nullptr;
};

TEST_F(DesktopDriverPress, ALateClickThatDidItsWorkIsNotMadeAgain)
{
    SendMessageA(window, kBusy, kBusyMs, 0);
    ASSERT_TRUE(d.Press(
        window, kToggle, [&] { return CountsOf(window).state == 1; }, kDeadlineMs))
        << d.Failure();
    d.Settle();
    const Counts c = CountsOf(window);
    EXPECT_EQ(c.clicks, 1);
    EXPECT_EQ(c.state, 1);
}

TEST_F(DesktopDriverPress, ALateClickThatOpenedAListIsNotMadeAgainToCloseIt)
{
    HWND list = GetDlgItem(window, kList);
    ASSERT_NE(list, nullptr);
    SendMessageA(window, kBusy, kBusyMs, 0);
    ASSERT_TRUE(d.Press(
        window, kList, [&] { return SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0) != 0; }, kDeadlineMs))
        << d.Failure();
    d.Settle();
    const Counts c = CountsOf(window);
    EXPECT_EQ(c.drops, 1);
    EXPECT_EQ(c.closeups, 0);
    EXPECT_NE(SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0), 0) << "the list the click opened is open";
    SendMessageA(list, CB_SHOWDROPDOWN, FALSE, 0);
}

// A click that never does its work is made again, each click made again
// is said in the run's record of retries, and the failure comes only after
// the last click has had its wait (the driver looked once the window had
// taken it).
TEST_F(DesktopDriverPress, AClickThatNeverWorksIsMadeAgainRecordedAndFailsAfterItsTries)
{
    qvtest::RetryFolder record("qvtest-press-retries");
    int seen = 0;
    EXPECT_FALSE(d.Press(
        window, kToggle,
        [&] {
            seen = CountsOf(window).clicks;
            return false;
        },
        kNeverDeadlineMs));
    EXPECT_EQ(seen, qvtest::kPressClicks) << "the driver did not look after its last click";
    EXPECT_EQ(CountsOf(window).clicks, qvtest::kPressClicks);
    EXPECT_NE(d.Failure().find("did not do its work"), std::string::npos) << d.Failure();
    const std::vector<std::string> lines = record.Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(qvtest::kPressClicks - 1));
    for (int i = 0; i < qvtest::kPressClicks - 1; ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(qvtest::HasText(lines[i], "qvtest_tests.exe: the desktop driver (press_test): button 101"));
        EXPECT_TRUE(
            qvtest::HasText(lines[i], "of click " + std::to_string(i + 1) + " of 3; it is clicked again"));
    }
}

}  // namespace
