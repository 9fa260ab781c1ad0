/*
 * Two ways to run the designer under test, with the helpers around them. ShellRun builds the
 * application object inside the test process and pumps its messages itself. DesignerProcess starts
 * a program of the build and, apart from its process handle, sees it just through its windows,
 * found by process id and polled until they show. The scope classes change machine or process
 * state (options file, current folder, registry command, session applications) in the constructor
 * and undo it in the destructor, so they have to outlive the run that depends on them.
 */
#include "shelltest.h"

#include <cstdio>
#include <fstream>

#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "zelapi.h"
#include "qvtest/childstart.h"

OptionsFileScope::OptionsFileScope()
{
    // The move doubles as the test for existence: it fails when there is no options file, and
    // m_had then tells the destructor to put nothing back. A leftover saved copy is overwritten.
    m_saved = Path() + ".test-saved";
    m_had = ::MoveFileExA(Path().c_str(), m_saved.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// What the test wrote is deleted first, so that a prefix without an options file ends without one
// again.
OptionsFileScope::~OptionsFileScope()
{
    ::DeleteFileA(Path().c_str());
    if (m_had)
        ::MoveFileExA(m_saved.c_str(), Path().c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string OptionsFileScope::Path()
{
    char folder[MAX_PATH] = {};
    ::GetWindowsDirectoryA(folder, sizeof folder);
    return std::string(folder) + "\\TAMBERIX.INI";
}

TempFolderScope::TempFolderScope()
{
    char before[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof before, before);
    m_before = before;
    char temp[MAX_PATH] = {};
    ::GetTempPathA(sizeof temp, temp);
    ::SetCurrentDirectoryA(temp);
}

TempFolderScope::~TempFolderScope()
{
    ::SetCurrentDirectoryA(m_before.c_str());
}

ShellRun::ShellRun(const char* lpszLaunchLine, bool bStartSession)
{
    app = std::make_unique<UIApp>(ZelGetProductName(), ::GetModuleHandleA(nullptr), nullptr, lpszLaunchLine, SW_SHOW);
    // Both switches are set before InitInstance, which performs the start.
    app->SetStartSession(bStartSession);
    app->SetRecoverAtStart(false);
    app->InitInstance();
    Pump();
}

// A test may have called Exit itself, so the frame is closed here just when its window still
// exists; the application object goes after it.
ShellRun::~ShellRun()
{
    if (Frame() != nullptr && Frame()->GetHandle() != nullptr)
        Exit();
    app.reset();
}

UIMDIFrame* ShellRun::Frame() const
{
    return app ? app->GetMDIFrame() : nullptr;
}

void ShellRun::Pump()
{
    if (app)
        app->PumpWaitingMessages();
}

// Harmless to repeat: without a frame window it returns at once. The command is sent, so it has
// been handled on return, and Pump then takes the messages it left in the queue.
void ShellRun::Exit()
{
    UIMDIFrame* pFrame = Frame();
    if (pFrame == nullptr || pFrame->GetHandle() == nullptr)
        return;
    ::SendMessageA(pFrame->GetHandle(), WM_COMMAND, CM_FILE_EXIT, 0);
    Pump();
}

namespace {

struct WindowSearch {
    DWORD pid;
    const char* className;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match, so `found` stays null when no window
// fits.
BOOL CALLBACK FindOfProcess(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    char name[64] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    if (pid == search->pid && ::IsWindowVisible(hWnd) &&
        (search->className == nullptr || lstrcmpA(name, search->className) == 0)) {
        search->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindVisibleWindowOf(DWORD pid, const char* className)
{
    WindowSearch search = {pid, className, nullptr};
    ::EnumWindows(FindOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    // The backslash is kept, so "C:\t\a.exe" gives "C:\t\" and a file name can be appended
    // directly.
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// Up to 600 rounds of 50 ms, about 30 s. The wait on the process serves as the pause between
// looks, so a program that ends early gives null without using up the time.
HWND WaitForWindow(DWORD pid, HANDLE hProcess, const char* className)
{
    for (int i = 0; i < 600; ++i) {
        if (HWND hFound = FindVisibleWindowOf(pid, className))
            return hFound;
        if (::WaitForSingleObject(hProcess, 50) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

BOOL CALLBACK CollectStatic(HWND hWnd, LPARAM lParam)
{
    char name[32] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0) {
        char text[1024] = {};
        ::GetWindowTextA(hWnd, text, sizeof text);
        // Later texts replace earlier ones, so the last static control with text wins; an empty
        // one, such as an icon's, does not erase what was found.
        if (text[0] != '\0')
            *reinterpret_cast<std::string*>(lParam) = text;
    }
    return TRUE;
}

}  // namespace

DesignerProcess::DesignerProcess(const std::string& commandLine, const char* name)
{
    const std::string program = ProgramFolder() + name;
    // rfind from position 0 is a starts-with test. A hand-off line is passed whole, without the
    // program's path; any other gets the quoted path in front, so "" becomes just the path and a
    // space.
    std::string line = commandLine.rfind("Flowsmith : ", 0) == 0 ? commandLine : "\"" + program + "\" " + commandLine;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // The line is passed as a writable buffer because CreateProcess may change it in place. The
    // thread handle is closed at once; the process handle is kept for the waits and the exit code.
    if (qvtest::StartProcess("the designer", program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process)) {
        ::CloseHandle(process.hThread);
        m_process = process.hProcess;
        m_pid = process.dwProcessId;
    }
}

// A process still running is ended, so a failed test leaves no designer behind.
DesignerProcess::~DesignerProcess()
{
    if (m_process != nullptr) {
        if (::WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0)
            ::TerminateProcess(m_process, 99);
        ::CloseHandle(m_process);
    }
}

// Caption and text are read before OK is posted, since the answer destroys the box. Posting does
// not wait for the other process.
DesignerProcess::Box DesignerProcess::WaitForBox()
{
    Box box;
    HWND hBox = WaitForWindow(m_pid, m_process, "#32770");
    if (hBox == nullptr)
        return box;
    char caption[256] = {};
    ::GetWindowTextA(hBox, caption, sizeof caption);
    box.caption = caption;
    ::EnumChildWindows(hBox, CollectStatic, reinterpret_cast<LPARAM>(&box.text));
    ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    return box;
}

HWND DesignerProcess::WaitForFrame()
{
    return WaitForWindow(m_pid, m_process, "UIFRAME");
}

// Waits for the frame to show, then just posts the command; WaitForExit has to follow to learn how
// the process ended.
void DesignerProcess::Exit()
{
    if (HWND hFrame = WaitForFrame())
        ::PostMessageA(hFrame, WM_COMMAND, 24310, 0);
}

DWORD DesignerProcess::WaitForExit()
{
    if (::WaitForSingleObject(m_process, 30000) != WAIT_OBJECT_0) {
        ::TerminateProcess(m_process, 259);
        ::WaitForSingleObject(m_process, 5000);
        // 259 is also STILL_ACTIVE, the code Windows reports for a running process, so a caller
        // reads it as "did not end". The second wait lets the termination finish first.
        return 259;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(m_process, &code);
    return code;
}

// The process is checked before its windows in each round, and the exit code comes from the plain
// WaitForExit, which also grants a last 30 s once the 600 rounds are used up.
DWORD DesignerProcess::WaitForExit(std::vector<Box>& boxes)
{
    for (int i = 0; i < 600; ++i) {
        if (::WaitForSingleObject(m_process, 50) == WAIT_OBJECT_0)
            return WaitForExit();
        // A batch shows no window at all: whatever shows is a box.
        if (HWND hBox = FindVisibleWindowOf(m_pid, nullptr)) {
            Box box;
            char caption[256] = {};
            ::GetWindowTextA(hBox, caption, sizeof caption);
            box.caption = caption;
            ::EnumChildWindows(hBox, CollectStatic, reinterpret_cast<LPARAM>(&box.text));
            // The pause after Cancel gives the box time to close; a box still visible in the next
            // round would be recorded again.
            boxes.push_back(box);
            ::PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
            ::Sleep(200);
        }
    }
    return WaitForExit();
}

std::string StringText(UINT id)
{
    char text[256] = {};
    ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

std::string TempPath(const char* name)
{
    char dir[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

std::string BinPath(const char* name)
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    return dir.substr(0, dir.find_last_of('\\') + 1) + name;
}

std::string StartedWith(const std::string& log)
{
    // 400 tries of 50 ms make the 20 s. The file is opened anew each time, as it may not exist yet
    // or still be empty.
    for (int i = 0; i < 400; ++i) {
        std::ifstream in(log);
        std::string line;
        if (std::getline(in, line))
            return line;
        ::Sleep(50);
    }
    return "";
}

namespace {
const char kHttpCommandKey[] = "Software\\Classes\\http\\shell\\open\\command";
}

// Without a session nothing is made and Get returns null. The session pointer is used again in the
// destructor, so this scope must end before the application object does.
LocalApplicationScope::LocalApplicationScope(UIApp& app, Program* pProgram) : m_pSession(app.GetSession())
{
    if (m_pSession == nullptr)
        return;
    m_pApp = new QvUserApp(&app.Services(), "Untitled");
    m_pApp->SetProgram(pProgram);
    m_pSession->AddUserApp(m_pApp);
}

LocalApplicationScope::~LocalApplicationScope()
{
    if (m_pApp == nullptr)
        return;
    // The program is detached before the application leaves the session.
    m_pApp->SetProgram(nullptr);
    m_pSession->RemoveUserApp(m_pApp);
}

// The inner quotes keep a path with spaces and the address that replaces %1 as one argument each.
HttpRecorderScope::HttpRecorderScope() : HttpRecorderScope("\"" + BinPath("startrec.exe") + "\" \"%1\"") {}

HttpRecorderScope::HttpRecorderScope(const std::string& command)
{
    ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kHttpCommandKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    char old[1024] = {};
    DWORD size = sizeof old;
    // Whether a default value existed decides the way back: it is rewritten if so, and deleted if
    // not. The sizes written count the terminating null, as REG_SZ data requires.
    m_had = ::RegQueryValueExA(m_key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
    m_old = old;
    ::RegSetValueExA(m_key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>(command.size() + 1));
}

HttpRecorderScope::~HttpRecorderScope()
{
    if (m_had)
        ::RegSetValueExA(m_key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_old.c_str()),
                         static_cast<DWORD>(m_old.size() + 1));
    else
        ::RegDeleteValueA(m_key, nullptr);
    ::RegCloseKey(m_key);
}
