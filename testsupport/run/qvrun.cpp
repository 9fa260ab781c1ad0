// qvrun.exe, the run helper: starts qvdesk.exe logged in to a server as the
// launcher does, with the two secrets in an inherited pipe and "@" in their
// places on the launch line, so that neither appears in any command line.
//
//   qvrun --designer PATH --secrets FILE --system NAME --address ADDR
//         [--user ID] [--screenshot FILE [--open NAME [--print FILE]]]
//         [--wait-ms N]
//
// FILE holds "<encoded password>\n<context id>\n" (the run's 0600 file).
// Without --screenshot the helper waits for the designer to end and ends
// with its exit code. With it (no person at the display): it waits for the
// designer's frame, lets it settle, waits until the designer is idle and
// has painted all its windows, saves the screen as a PNG file (and prints
// where the palette and the page are on it), ends the
// designer through its Exit command and ends with 0 when all of that went
// as it should; with --open it first opens the application NAME through
// File > Open, with keys and clicks as a person does, and with --print then
// prints its page with Ctrl+P and waits until the printer has written the
// file named (the printer's port; the helper only reads it); otherwise it
// says why on stderr, saves what the screen shows all the same, and ends
// with 1. Bad arguments end it with 2.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "handoff/handoff.h"
#include "qvtest/childstart.h"
#include "qvtest/desktopdriver.h"
#include "qvtest/screenshot.h"

namespace {

const char kFrameClass[] = "UIFRAME";
const WPARAM kExitCommand = 24310;
const size_t kSecretsLimit = 2 * (64 + 1);

struct Options {
    std::string designer;
    std::string secrets;
    std::string system;
    std::string address;
    std::string user = "designer";
    std::string screenshot;
    std::string open;
    std::string print;
    // The limit of the wait for the frame, which ends on the frame, a box
    // or the designer's end: beyond what a busy machine takes.
    DWORD waitMs = 180000;
};

struct Handle {
    HANDLE h = nullptr;
    ~Handle()
    {
        if (h != nullptr && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

int Fail(const char* what)
{
    std::fprintf(stderr, "qvrun: %s\n", what);
    return 1;
}

int FailError(const std::string& what)
{
    std::fprintf(stderr, "qvrun: %s (error %lu)\n", what.c_str(), static_cast<unsigned long>(GetLastError()));
    return 1;
}

bool ParseArguments(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (name == "--designer")
            o.designer = value;
        else if (name == "--secrets")
            o.secrets = value;
        else if (name == "--system")
            o.system = value;
        else if (name == "--address")
            o.address = value;
        else if (name == "--user")
            o.user = value;
        else if (name == "--screenshot")
            o.screenshot = value;
        else if (name == "--open")
            o.open = value;
        else if (name == "--print")
            o.print = value;
        else if (name == "--wait-ms")
            o.waitMs = static_cast<DWORD>(std::strtoul(value, nullptr, 10));
        else
            return false;
    }
    for (const std::string* v : {&o.system, &o.address, &o.user})
        if (v->empty() || handoff::BreaksLaunchLine(v->c_str()))
            return false;
    return !o.designer.empty() && !o.secrets.empty() && (o.open.empty() || !o.screenshot.empty()) &&
           (o.print.empty() || !o.open.empty());
}

// The run's secrets as they go into the pipe; false when the file cannot be
// read or is not two lines.
bool ReadSecrets(const std::string& path, std::string& rText)
{
    Handle file;
    file.h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file.h == INVALID_HANDLE_VALUE)
        return false;
    char buffer[kSecretsLimit + 1];
    DWORD got = 0;
    if (!ReadFile(file.h, buffer, sizeof buffer, &got, nullptr) || got == 0 || got > kSecretsLimit)
        return false;
    rText.assign(buffer, got);
    SecureZeroMemory(buffer, sizeof buffer);
    size_t ends = 0;
    for (char c : rText)
        ends += c == '\n';
    return ends == 2 && rText.back() == '\n';
}

// The launch line of the launcher's integrated mode, value 12 naming the
// pipe and value 14 "@". Written as it is, so an empty value keeps its two
// blanks; only the program's path is quoted.
std::string LaunchLine(const Options& o, const std::string& pipe)
{
    const std::string values[17] = {"",  o.system, "0", o.address, "0",  "0",   "0", o.user,    "0",
                                    "1", "1",      pipe, "2",      "@", "636", "0", "10000001"};
    std::string line = "\"" + o.designer + "\" Flowsmith";
    for (const std::string& value : values)
        line += " : " + value;
    return line;
}

struct FrameSearch {
    DWORD processId;
    HWND frame;
};

BOOL CALLBACK FindFrame(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<FrameSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hWnd, &owner);
    char name[64] = "";
    GetClassNameA(hWnd, name, sizeof name);
    if (owner == search->processId && std::strcmp(name, kFrameClass) == 0 && IsWindowVisible(hWnd)) {
        search->frame = hWnd;
        return FALSE;
    }
    return TRUE;
}

struct BoxSearch {
    DWORD processId;
    std::string text;
};

// A message box or dialog of the designer that is up (a question at start,
// a failure): its caption and text.
BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<BoxSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hWnd, &owner);
    char name[64] = "";
    GetClassNameA(hWnd, name, sizeof name);
    if (owner != search->processId || std::strcmp(name, "#32770") != 0 || !IsWindowVisible(hWnd))
        return TRUE;
    char caption[256] = "", text[512] = "";
    GetWindowTextA(hWnd, caption, sizeof caption);
    HWND label = GetDlgItem(hWnd, 0xFFFF);
    if (label != nullptr)
        GetWindowTextA(label, text, sizeof text);
    search->text = std::string("\"") + caption + "\": " + text;
    return FALSE;
}

// The size of a file, or -1 when there is none.
LONGLONG FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Ctrl+P on the opened page, as a person types it; empty once the printer
// has written the file, else why not. The printer writes it when the job
// ends, which on a busy machine took longer than the driver's usual 30 s:
// the wait ends on the file or on the designer's end, and its limit is only
// against neither coming.
std::string PrintFlow(qvtest::DesktopDriver& driver, HWND frame, HANDLE designer, const std::string& file)
{
    const DWORD kPrintLimitMs = 240000;
    if (!driver.Activate(frame))
        return driver.Failure();
    driver.Keys({VK_CONTROL, 'P'});
    bool ended = false;
    // A box in the place of the job (no printer, a refusal) ends the wait
    // too, and is named: before, the wait ran out its whole limit.
    BoxSearch box = {GetProcessId(designer), {}};
    const bool done = driver.WaitUntil(
        [&] {
            ended = WaitForSingleObject(designer, 0) == WAIT_OBJECT_0;
            box.text.clear();
            EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
            return ended || FileSize(file) > 0 || !box.text.empty();
        },
        "Ctrl+P to print the page into " + file, kPrintLimitMs);
    if (!done)
        return driver.Failure();
    if (FileSize(file) > 0)
        return std::string();
    if (!box.text.empty())
        return "the designer showed a box after Ctrl+P instead of printing into " + file + ": " + box.text;
    return "the designer ended after Ctrl+P without printing into " + file;
}

// Lets the frame draw: waits until the designer waits for input, then a few
// rounds more for what it posted to itself at start.
void Settle(HANDLE hProcess)
{
    WaitForInputIdle(hProcess, 10000);
    for (int i = 0; i < 10; ++i)
        MsgWaitForMultipleObjects(1, &hProcess, FALSE, 100, QS_ALLINPUT);
}

// The screenshot run: frame, settle, screen, Exit.
int ShootAndExit(const Options& o, const PROCESS_INFORMATION& process)
{
    FrameSearch search = {process.dwProcessId, nullptr};
    const DWORD start = GetTickCount();
    while (search.frame == nullptr) {
        EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&search));
        if (search.frame != nullptr)
            break;
        BoxSearch box = {process.dwProcessId, {}};
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
        // A box before the frame is a failed start, which nobody answers here.
        if (!box.text.empty())
            Settle(process.hProcess);
        const DWORD ended = WaitForSingleObject(process.hProcess, 100);
        if (ended == WAIT_OBJECT_0 || !box.text.empty() || GetTickCount() - start > o.waitMs) {
            if (qvtest::SaveScreenshotAs(o.screenshot).empty())
                Fail("the screen could not be saved");
            else
                std::printf("screenshot: %s\n", o.screenshot.c_str());
            if (ended == WAIT_OBJECT_0) {
                DWORD code = 0;
                GetExitCodeProcess(process.hProcess, &code);
                std::fprintf(stderr, "qvrun: the designer ended with code %lu before its window came\n",
                             static_cast<unsigned long>(code));
            } else {
                if (box.text.empty())
                    std::fprintf(stderr, "qvrun: no designer window after %lu ms\n",
                                 static_cast<unsigned long>(o.waitMs));
                else
                    std::fprintf(stderr, "qvrun: the designer shows a box before its window: %s\n",
                                 box.text.c_str());
                TerminateProcess(process.hProcess, 3);
            }
            return 1;
        }
    }
    Settle(process.hProcess);
    qvtest::DesktopDriver driver("run");
    driver.Attach(process.hProcess, process.dwProcessId);
    std::string opened;
    if (!o.open.empty() && !driver.OpenApplication(search.frame, o.open))
        opened = driver.Failure();
    // The picture is taken only once the designer has drawn all it shows.
    // Keys typed before that may go to the opening's last steps.
    std::string undrawn;
    if (opened.empty() && !driver.WaitUntilDrawn())
        undrawn = driver.Failure();
    std::string printed;
    if (opened.empty() && undrawn.empty() && !o.print.empty()) {
        printed = PrintFlow(driver, search.frame, process.hProcess, o.print);
        if (printed.empty())
            std::printf("printout: %s\n", o.print.c_str());
        // Printing shows the page again.
        if (printed.empty() && !driver.WaitUntilDrawn())
            undrawn = driver.Failure();
    }
    char caption[256] = "";
    GetWindowTextA(search.frame, caption, sizeof caption);
    std::printf("caption: %s\n", caption);
    // Where the palette and the page are on the screen, for whoever looks
    // at the picture.
    for (const auto& area : {std::make_pair("palette", "SysListView32"), std::make_pair("page", "UIOBJECTCHILD")}) {
        HWND hWnd = qvtest::DesktopDriver::FindChild(search.frame, area.second);
        RECT r = {};
        if (hWnd != nullptr && IsWindowVisible(hWnd) && GetWindowRect(hWnd, &r))
            std::printf("%s: %ld %ld %ld %ld\n", area.first, static_cast<long>(r.left), static_cast<long>(r.top),
                        static_cast<long>(r.right), static_cast<long>(r.bottom));
    }
    const bool shot = !qvtest::SaveScreenshotAs(o.screenshot).empty();
    if (shot)
        std::printf("screenshot: %s\n", o.screenshot.c_str());
    std::fflush(stdout);
    BoxSearch box = {process.dwProcessId, {}};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box.text.empty()) {
        TerminateProcess(process.hProcess, 3);
        return Fail(("a box is open over the designer: " + box.text).c_str());
    }
    PostMessageA(search.frame, WM_COMMAND, kExitCommand, 0);
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
        BoxSearch after = {process.dwProcessId, {}};
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&after));
        TerminateProcess(process.hProcess, 3);
        return Fail(("the designer did not end on Exit" + (after.text.empty() ? "" : "; a box is open: " + after.text))
                        .c_str());
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    if (!shot)
        return Fail("the screen could not be saved");
    if (code != 0) {
        std::fprintf(stderr, "qvrun: the designer ended with code %lu\n", static_cast<unsigned long>(code));
        return 1;
    }
    if (!opened.empty())
        return Fail(("File > Open of " + o.open + " did not go through: " + opened).c_str());
    if (!printed.empty())
        return Fail(("Print Flow printed nothing: " + printed).c_str());
    if (!undrawn.empty())
        return Fail(("the screenshot was taken before the designer had drawn all: " + undrawn).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseArguments(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: qvrun --designer PATH --secrets FILE --system NAME --address ADDR [--user ID] "
                     "[--screenshot FILE [--open NAME [--print FILE]]] [--wait-ms N]\n");
        return 2;
    }
    std::string secrets;
    if (!ReadSecrets(o.secrets, secrets))
        return Fail("the secrets file cannot be read or is not two lines");
    // The two lines are handed over as the launcher hands them; every copy
    // of them here is wiped.
    const size_t first = secrets.find('\n');
    secrets[first] = '\0';
    secrets.back() = '\0';
    PROCESS_INFORMATION process = {};
    DWORD error = 0;
    // Started by the tests' one policy: a start that Wine failed under a
    // load is made again, and said.
    const bool started = qvtest::StartWithRetries("the designer", [&]() -> BOOL {
        const bool done = handoff::StartWithHandOff(
            o.designer, secrets.c_str(), secrets.c_str() + first + 1,
            [&](const std::string& pipe) { return LaunchLine(o, pipe); }, &process, &error);
        if (!done)
            SetLastError(error);
        return done ? TRUE : FALSE;
    });
    SecureZeroMemory(&secrets[0], secrets.size());
    if (!started) {
        SetLastError(error);
        return FailError("could not start " + o.designer);
    }
    Handle thread, child;
    thread.h = process.hThread;
    child.h = process.hProcess;

    if (!o.screenshot.empty())
        return ShootAndExit(o, process);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<int>(code);
}
