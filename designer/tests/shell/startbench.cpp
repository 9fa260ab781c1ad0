// Timing of the designer's start, run by hand:
//   QV_BENCH=1 ctest -R designer_shell_startbench -V
// Each round starts, as processes of their own, the smallest frame program
// of the window framework, qvdesk.exe offline, qvdesk.exe logged in to the
// program's own server (designer 7301 of the fixtures, the secrets through
// the hand-off's pipe) and the server link's session start alone; each frame
// program is timed from its start to an idle frame, then ended by Exit.
// Prints the medians and ranges of the rounds (QV_BENCH_ROUNDS, 10 unless
// set; one round before them is not counted), the offline designer against
// the frame program and what the login adds against the session start.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "benchtime.h"
#include "serverenv.h"
#include "shelltest.h"
#include "qvtest/childstart.h"

namespace {

const WPARAM kExitCommand = 24310;
// The fixtures' designer whose session the link starts, and its secrets.
const char kUser[] = "7301";
const char kSecrets[] = "token-secret\nsession-open-7301\n";

std::string BuildFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    // Only the end given to the child is inherited.
    bool Open(bool bChildReads)
    {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        if (!::CreatePipe(&read, &write, &inherit, 0))
            return false;
        ::SetHandleInformation(bChildReads ? write : read, HANDLE_FLAG_INHERIT, 0);
        return true;
    }
    void Close(HANDLE& h)
    {
        if (h != nullptr)
            ::CloseHandle(h);
        h = nullptr;
    }
    ~Pipe()
    {
        Close(read);
        Close(write);
    }
};

// A pipe filled with the secrets and closed behind them, for the child to
// read to its end.
bool FillSecrets(Pipe& pipe)
{
    DWORD written = 0;
    const DWORD size = sizeof kSecrets - 1;
    const bool ok = pipe.Open(true) && ::WriteFile(pipe.write, kSecrets, size, &written, nullptr) && written == size;
    pipe.Close(pipe.write);
    return ok;
}

class Child {
public:
    // hStdIn/hStdOut: inherited standard handles, or none.
    bool Start(const std::string& program, const std::string& arguments, HANDLE hStdIn = nullptr,
               HANDLE hStdOut = nullptr)
    {
        const std::string path = BuildFolder() + program;
        std::string line = "\"" + path + "\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        const bool inherit = hStdIn != nullptr || hStdOut != nullptr;
        if (hStdOut != nullptr) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = hStdIn;
            startup.hStdOutput = hStdOut;
            startup.hStdError = hStdOut;
        }
        PROCESS_INFORMATION process = {};
        if (!qvtest::StartProcess("a measured program", path.c_str(), &line[0], nullptr, nullptr, inherit, 0, nullptr,
                                  nullptr, &startup, &process))
            return false;
        ::CloseHandle(process.hThread);
        m_process = process.hProcess;
        m_pid = process.dwProcessId;
        return true;
    }
    ~Child()
    {
        if (m_process == nullptr)
            return;
        if (::WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(m_process, 99);
            ::WaitForSingleObject(m_process, 5000);
        }
        ::CloseHandle(m_process);
    }
    HANDLE Process() const { return m_process; }
    DWORD Pid() const { return m_pid; }
    // The exit code once ended within 30 s, else STILL_ACTIVE.
    DWORD WaitForExit() const
    {
        DWORD code = STILL_ACTIVE;
        if (::WaitForSingleObject(m_process, 30000) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(m_process, &code);
        return code;
    }

private:
    HANDLE m_process = nullptr;
    DWORD m_pid = 0;
};

BOOL CALLBACK FindTitled(HWND hWnd, LPARAM lParam)
{
    char text[64] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    if (lstrcmpA(text, "Blocks") != 0)
        return TRUE;
    *reinterpret_cast<bool*>(lParam) = true;
    return FALSE;
}

// The designer's start ends with its palette window, after the caption that
// names the server.
bool DesignerReady(HWND hFrame, bool bOnline)
{
    char caption[256] = {};
    ::GetWindowTextA(hFrame, caption, sizeof caption);
    if (bOnline && std::string(caption).rfind("Flowsmith - ", 0) != 0)
        return false;
    bool palette = false;
    ::EnumChildWindows(hFrame, FindTitled, reinterpret_cast<LPARAM>(&palette));
    return palette;
}

struct FrameStart {
    double visible = 0;  // the frame shown
    double idle = 0;     // its start done and the program waiting for input
    double exit = 0;     // from Exit to the process's end
    std::string failure;
};

// Starts the program, waits for its frame of the class to be visible and
// ready (by the predicate) and the program to wait for input, then ends it
// through Exit; the times in seconds.
FrameStart TimeFrameStart(const std::string& program, const std::string& arguments, const char* className,
                          const std::function<bool(HWND)>& ready, HANDLE hInherited = nullptr)
{
    FrameStart times;
    Child child;
    const double t0 = benchtime::Now();
    // An inherited handle reaches the child through inheritance alone.
    if (!child.Start(program, arguments, hInherited, nullptr)) {
        times.failure = program + " did not start";
        return times;
    }
    HWND hFrame = nullptr;
    const double deadline = t0 + 60;
    while (benchtime::Now() < deadline) {
        if (hFrame == nullptr) {
            if ((hFrame = FindVisibleWindowOf(child.Pid(), className)) != nullptr)
                times.visible = benchtime::Now() - t0;
        }
        if (hFrame != nullptr && ready(hFrame))
            break;
        if (::WaitForSingleObject(child.Process(), 2) == WAIT_OBJECT_0)
            break;
    }
    if (hFrame == nullptr || !ready(hFrame)) {
        times.failure = program + " " + arguments.substr(0, 20) + ": no ready frame";
        return times;
    }
    // Idle: waiting for input, and a message sent to the frame answered by
    // the loop.
    ::WaitForInputIdle(child.Process(), 30000);
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutA(hFrame, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer);
    times.idle = benchtime::Now() - t0;
    const double t1 = benchtime::Now();
    ::PostMessageA(hFrame, WM_COMMAND, kExitCommand, 0);
    const DWORD code = child.WaitForExit();
    times.exit = benchtime::Now() - t1;
    if (code != 0)
        times.failure = program + " ended with " + std::to_string(code);
    return times;
}

FrameStart TimeMinimal()
{
    return TimeFrameStart("startbench_frame.exe", "", "OWLMDIFrame", [](HWND) { return true; });
}

FrameStart TimeOffline()
{
    return TimeFrameStart("qvdesk.exe", "", "UIFRAME", [](HWND h) { return DesignerReady(h, false); });
}

FrameStart TimeOnline()
{
    Pipe secrets;
    if (!FillSecrets(secrets)) {
        FrameStart times;
        times.failure = "no secrets' pipe";
        return times;
    }
    const std::string handle =
        std::to_string(static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(secrets.read)));
    const std::string line = std::string("Flowsmith :  : Srv : 0 : ") + sessionserver::kServer + " : 0 : 0 : 0 : " +
                             kUser + " : 0 : 1 : 1 : @" + handle + " : 2 : @ : 636 : 0 : 10000001";
    return TimeFrameStart("qvdesk.exe", line, "UIFRAME", [](HWND h) { return DesignerReady(h, true); },
                          secrets.read);
}

struct LinkStart {
    double process = 0;  // the helper's start to its end
    double init = 0;     // QvInitFlowsmith inside it
    std::string failure;
};

LinkStart TimeLinkStart()
{
    LinkStart times;
    Pipe secrets, output;
    if (!FillSecrets(secrets) || !output.Open(false)) {
        times.failure = "no pipes for the session start";
        return times;
    }
    Child child;
    const double t0 = benchtime::Now();
    if (!child.Start("startbench_link.exe", std::string(sessionserver::kServer) + " " + kUser, secrets.read,
                     output.write)) {
        times.failure = "startbench_link.exe did not start";
        return times;
    }
    output.Close(output.write);
    const DWORD code = child.WaitForExit();
    times.process = benchtime::Now() - t0;
    char text[128] = {};
    DWORD got = 0;
    ::ReadFile(output.read, text, sizeof text - 1, &got, nullptr);
    double initMs = 0, termMs = 0;
    if (code != 0 || std::sscanf(text, "%lf %lf", &initMs, &termMs) != 2)
        times.failure = "the session start alone ended with " + std::to_string(code) + ": " + text;
    times.init = initMs / 1000;
    return times;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Row(const char* what, const std::vector<double>& seconds)
{
    std::printf("  %-44s %8.1f   %8.1f - %8.1f\n", what, Median(seconds) * 1000,
                *std::min_element(seconds.begin(), seconds.end()) * 1000,
                *std::max_element(seconds.begin(), seconds.end()) * 1000);
}

void RatioRow(const char* what, const std::vector<double>& ratios)
{
    std::printf("  %-44s %8.2fx  %8.2f - %8.2f\n", what, Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
}

TEST(StartBench, StartToAnIdleFrameOfflineOnlineBesideAMinimalFrameAndTheSessionStart)
{
    // Every designer's Exit writes the options file: the prefix's own comes
    // back afterwards.
    OptionsFileScope options;
    const char* set = std::getenv("QV_BENCH_ROUNDS");
    const int rounds = std::max(1, set != nullptr ? std::atoi(set) : 10);
    std::vector<double> minimal, offline, online, shownOffline, exitOffline, exitOnline, link, linkProcess;
    std::vector<double> offlineRatio, addedRatio, added;
    for (int round = 0; round <= rounds; ++round) {
        // In turn within a round, so that a change of load falls on all.
        const FrameStart m = TimeMinimal();
        const FrameStart off = TimeOffline();
        const FrameStart on = TimeOnline();
        const LinkStart l = TimeLinkStart();
        for (const std::string& failure : {m.failure, off.failure, on.failure, l.failure})
            ASSERT_TRUE(failure.empty()) << "round " << round << ": " << failure;
        std::printf("round %2d: minimal %.1f, offline %.1f, online %.1f, session start %.1f ms\n", round,
                    m.idle * 1000, off.idle * 1000, on.idle * 1000, l.init * 1000);
        if (round == 0)
            continue;
        minimal.push_back(m.idle);
        offline.push_back(off.idle);
        online.push_back(on.idle);
        shownOffline.push_back(off.visible);
        exitOffline.push_back(off.exit);
        exitOnline.push_back(on.exit);
        link.push_back(l.init);
        linkProcess.push_back(l.process);
        added.push_back(on.idle - off.idle);
        offlineRatio.push_back(off.idle / m.idle);
        addedRatio.push_back((on.idle - off.idle) / l.init);
    }
    std::printf("\nstart to an idle frame, %d rounds (ms):         median        range\n", rounds);
    Row("minimal frame program", minimal);
    Row("qvdesk.exe offline", offline);
    Row("  of which to the frame shown", shownOffline);
    Row("qvdesk.exe online", online);
    Row("session start alone (QvInitFlowsmith)", link);
    Row("  its process, start to end", linkProcess);
    Row("online - offline", added);
    Row("Exit to the end, offline", exitOffline);
    Row("Exit to the end, online", exitOnline);
    std::printf("\nratios, round by round:\n");
    RatioRow("offline / minimal (goal <= 3)", offlineRatio);
    RatioRow("(online - offline) / session start (goal <= 1)", addedRatio);
}

}  // namespace

// Measures only when QV_BENCH=1: the server is started only then.
int main(int argc, char** argv)
{
    const char* bench = std::getenv("QV_BENCH");
    if (bench == nullptr || std::string(bench) != "1") {
        std::printf("designer_shell_startbench: set QV_BENCH=1 to measure\n");
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
