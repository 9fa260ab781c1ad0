// The secrets' hand-off through real pipes: the values come in, lines
// without "@" are used as given, and every broken hand-off is refused with
// the line unchanged and the pipe closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "shell/handoff.h"
#include "qvtest/childstart.h"

namespace {

const char kToken[] = "0A1B2C3D4E5F60718293A4B5C6D7E8F90A1B2C3D4E5F60718293A4B5C6D7E8F9";
const char kContext[] = "ctx.run_42-a";

// The launch line of the run helper, with the values it puts at 12 and 14.
std::string Line(const std::string& value12, const std::string& value14)
{
    return "Flowsmith :  : standin : 0 : runserver : 0 : 0 : 0 : designer : 0 : 1 : 1 : " + value12 + " : 2 : " +
           value14 + " : 636 : 0 : 10000001";
}

std::string HandleValue(HANDLE h)
{
    return "@" + std::to_string(reinterpret_cast<ULONG_PTR>(h));
}

// A pipe holding the text; its write end closed unless asked to stay open.
struct Pipe {
    explicit Pipe(const std::string& text, bool keepWriteEnd = false)
    {
        EXPECT_TRUE(CreatePipe(&read, &write, nullptr, 0));
        DWORD written = 0;
        if (!text.empty()) {
            EXPECT_TRUE(WriteFile(write, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
        }
        if (!keepWriteEnd) {
            CloseHandle(write);
            write = nullptr;
        }
    }
    ~Pipe()
    {
        if (write != nullptr)
            CloseHandle(write);
    }
    bool ReadEndOpen() const
    {
        DWORD flags = 0;
        return GetHandleInformation(read, &flags) != 0;
    }
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

struct Buffer {
    explicit Buffer(const std::string& text) { lstrcpynA(data, text.c_str(), sizeof data); }
    char data[QV_HANDOFF_LINE_SIZE] = {};
};

TEST(HandOff, PipeValuesReplaceValues12And14AndThePipeIsClosed)
{
    Pipe pipe(std::string(kToken) + "\n" + kContext + "\n");
    Buffer line(Line(HandleValue(pipe.read), "@"));
    ASSERT_TRUE(TakeLaunchHandOff(line.data, sizeof line.data));
    EXPECT_EQ(std::string(line.data), Line(kToken, kContext));
    EXPECT_FALSE(pipe.ReadEndOpen());
}

TEST(HandOff, PipeLeftOpenByItsWriterIsReadToTheSecondLineEnd)
{
    Pipe pipe(std::string("tok\nctx\n"), true);
    Buffer line(Line(HandleValue(pipe.read), "@"));
    ASSERT_TRUE(TakeLaunchHandOff(line.data, sizeof line.data));
    EXPECT_EQ(std::string(line.data), Line("tok", "ctx"));
}

TEST(HandOff, LinesWithoutTheMarkerAreUsedAsGiven)
{
    const std::string lines[] = {
        Line("token-secret", "ctx"),
        Line("token-secret", "@"),
        "",
        "Flowsmith :  : standin",
        // Value 12 missing, and "@" only in a value before it.
        "Flowsmith : @1 : x : 0 : a : 0 : 0 : 0 : u : 0 : 1 : 1",
        // "@" inside value 12 but not at its start.
        Line("t@1", "@"),
    };
    for (const std::string& text : lines) {
        SCOPED_TRACE(text);
        Buffer line(text);
        EXPECT_TRUE(TakeLaunchHandOff(line.data, sizeof line.data));
        EXPECT_EQ(std::string(line.data), text);
    }
}

TEST(HandOff, BrokenPipeContentIsRefusedAndThePipeClosed)
{
    const std::string over(65, 'a');
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"empty, writer gone", ""},
        {"one line", "tok\n"},
        {"second line without its end", "tok\nctx"},
        {"three lines", "tok\nctx\nmore\n"},
        {"more after the second line end", "tok\nctx\nx"},
        {"empty first line", "\nctx\n"},
        {"empty second line", "tok\n\n"},
        {"blank in a value", "to k\nctx\n"},
        {"colon in a value", "tok\nc:tx\n"},
        {"carriage return", "tok\r\nctx\r\n"},
        {"value over 64 characters", over + "\nctx\n"},
        {"second value over 64 characters", "tok\n" + over + "\n"},
        {"non-ASCII character", "tok\nct\xe9\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Pipe pipe(row.text);
        const std::string text = Line(HandleValue(pipe.read), "@");
        Buffer line(text);
        EXPECT_FALSE(TakeLaunchHandOff(line.data, sizeof line.data));
        EXPECT_EQ(std::string(line.data), text);
        EXPECT_FALSE(pipe.ReadEndOpen());
    }
}

TEST(HandOff, ExactlySixtyFourCharactersAreTaken)
{
    const std::string longest(64, 'z');
    Pipe pipe(longest + "\n" + longest + "\n");
    Buffer line(Line(HandleValue(pipe.read), "@"));
    ASSERT_TRUE(TakeLaunchHandOff(line.data, sizeof line.data));
    EXPECT_EQ(std::string(line.data), Line(longest, longest));
}

TEST(HandOff, BadHandleValuesAreRefusedAndLeaveOtherHandlesAlone)
{
    // An event of ours: a number that names it is not a pipe, and stays open.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    const std::string values[] = {
        "@",
        "@0",
        "@-4",
        "@+4",
        "@12x",
        "@ 4",
        "@99999999999999999999999",
        "@4000000",
        HandleValue(event),
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const std::string text = Line(value, "@");
        Buffer line(text);
        EXPECT_FALSE(TakeLaunchHandOff(line.data, sizeof line.data));
        EXPECT_EQ(std::string(line.data), text);
    }
    DWORD flags = 0;
    EXPECT_NE(GetHandleInformation(event, &flags), 0);
    CloseHandle(event);
}

TEST(HandOff, Value14MustBeTheMarker)
{
    for (const char* value14 : {"ctx", "@@", "", "@1"}) {
        SCOPED_TRACE(value14);
        Pipe pipe("tok\nctx\n");
        const std::string text = Line(HandleValue(pipe.read), value14);
        Buffer line(text);
        EXPECT_FALSE(TakeLaunchHandOff(line.data, sizeof line.data));
        EXPECT_EQ(std::string(line.data), text);
        // Refused before the pipe was touched: it is still the caller's.
        EXPECT_TRUE(pipe.ReadEndOpen());
        CloseHandle(pipe.read);
    }
}

TEST(HandOff, LineTooLongForTheBufferWithTheValuesIsRefused)
{
    const std::string longest(64, 'q');
    Pipe pipe(longest + "\n" + longest + "\n");
    // The line with its handle fits; with 2 x 64 characters in place of
    // "@<handle>" and "@" it would pass 511.
    std::string text = Line(HandleValue(pipe.read), "@");
    text += std::string(QV_HANDOFF_LINE_SIZE - 1 - text.size() - 40, 'p');
    Buffer line(text);
    EXPECT_FALSE(TakeLaunchHandOff(line.data, sizeof line.data));
    EXPECT_EQ(std::string(line.data), text);
    EXPECT_FALSE(pipe.ReadEndOpen());
}

TEST(HandOff, ValuesReachAChildProcessThroughAnInheritedHandle)
{
    // The writer's side as the launcher and the run helper play it: only the
    // read end is inherited, the pipe is filled and closed before the start.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
    SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
    const std::string secrets = std::string(kToken) + "\n" + kContext + "\n";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(write, secrets.data(), static_cast<DWORD>(secrets.size()), &written, nullptr));
    CloseHandle(write);

    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = std::string("\"") + self + "\" --child " + Line(HandleValue(read), "@");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(qvtest::StartProcess("the hand-off's child", self, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                     nullptr, &startup, &process));
    CloseHandle(read);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The child compares what it took with the expected line.
    EXPECT_EQ(code, 0u);
}

// qvdesk.exe started with a pipe it inherits, as the launcher starts it.
struct DesignerWithPipe {
    explicit DesignerWithPipe(const std::string& secrets)
    {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        EXPECT_TRUE(CreatePipe(&read, &write, &inherit, 0));
        SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(write, secrets.data(), static_cast<DWORD>(secrets.size()), &written, nullptr));
        CloseHandle(write);
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string program(self);
        program = program.substr(0, program.find_last_of('\\') + 1) + "qvdesk.exe";
        std::string command = "\"" + program + "\" " + Line(HandleValue(read), "@");
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        EXPECT_TRUE(qvtest::StartProcess("the designer", program.c_str(), &command[0], nullptr, nullptr, TRUE, 0,
                                         nullptr, nullptr, &startup, &info));
        CloseHandle(read);
        CloseHandle(info.hThread);
        process = info.hProcess;
        pid = info.dwProcessId;
    }
    ~DesignerWithPipe()
    {
        if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0)
            TerminateProcess(process, 3);
        CloseHandle(process);
    }
    HANDLE process = nullptr;
    DWORD pid = 0;
};

struct BoxSearch {
    DWORD pid;
    HWND box;
};

BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<BoxSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    char name[16] = {};
    GetClassNameA(hWnd, name, sizeof name);
    if (pid != search->pid || !IsWindowVisible(hWnd) || lstrcmpA(name, "#32770") != 0)
        return TRUE;
    search->box = hWnd;
    return FALSE;
}

TEST(HandOffProcess, BrokenHandOffEndsTheStartWithTheMalformedLineBoxAndCodeTwo)
{
    for (const char* secrets : {"to k\nctx\n", "tok\n"}) {
        SCOPED_TRACE(secrets);
        DesignerWithPipe designer(secrets);
        BoxSearch search = {designer.pid, nullptr};
        // Each wait has its deadline (30 s), so a start that shows no box fails.
        for (int i = 0; i < 600 && search.box == nullptr; ++i) {
            EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
            if (search.box == nullptr && WaitForSingleObject(designer.process, 50) == WAIT_OBJECT_0)
                break;
        }
        ASSERT_NE(search.box, nullptr);
        char caption[64] = {}, text[256] = {};
        GetWindowTextA(search.box, caption, sizeof caption);
        GetWindowTextA(GetDlgItem(search.box, 0xFFFF), text, sizeof text);
        EXPECT_STREQ(caption, "Flowsmith");
        EXPECT_STREQ(text, "The designer's command line is not valid.");
        PostMessageA(search.box, WM_COMMAND, IDOK, 0);
        ASSERT_EQ(WaitForSingleObject(designer.process, 30000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(designer.process, &code);
        EXPECT_EQ(code, 2u);
    }
}

// The child of the inherited-handle test: takes the hand-off from its own
// command line and ends with 0 when the line came out as expected, 1 when
// it did not, 2 when the hand-off was refused. It runs before GoogleTest's
// main, which never sees the child's arguments.
bool RunAsChildWhenAsked()
{
    const char kSwitch[] = " --child ";
    const char* at = std::strstr(GetCommandLineA(), kSwitch);
    if (at == nullptr)
        return false;
    char line[QV_HANDOFF_LINE_SIZE];
    lstrcpynA(line, at + sizeof kSwitch - 1, sizeof line);
    if (!TakeLaunchHandOff(line, sizeof line))
        ExitProcess(2);
    ExitProcess(std::string(line) == Line(kToken, kContext) ? 0 : 1);
}

[[maybe_unused]] const bool g_child = RunAsChildWhenAsked();

}  // namespace
