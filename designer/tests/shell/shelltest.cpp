#include "shelltest.h"

#include <cstdio>

#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "zelapi.h"

OptionsFileScope::OptionsFileScope()
{
    m_saved = Path() + ".test-saved";
    m_had = ::MoveFileExA(Path().c_str(), m_saved.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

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

ShellRun::ShellRun(const char* lpszLaunchLine, bool bStartSession)
{
    app = std::make_unique<UIApp>(ZelGetProductName(), ::GetModuleHandleA(nullptr), nullptr, lpszLaunchLine, SW_SHOW);
    app->SetStartSession(bStartSession);
    app->SetRecoverAtStart(false);
    app->InitInstance();
    Pump();
}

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

void ShellRun::Exit()
{
    UIMDIFrame* pFrame = Frame();
    if (pFrame == nullptr || pFrame->GetHandle() == nullptr)
        return;
    ::SendMessageA(pFrame->GetHandle(), WM_COMMAND, CM_FILE_EXIT, 0);
    Pump();
}

namespace {

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

struct WindowSearch {
    DWORD pid;
    const char* className;
    HWND found;
};

BOOL CALLBACK FindOfProcess(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    char name[64] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    if (pid == search->pid && ::IsWindowVisible(hWnd) && lstrcmpA(name, search->className) == 0) {
        search->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForWindow(DWORD pid, HANDLE hProcess, const char* className)
{
    for (int i = 0; i < 600; ++i) {
        WindowSearch search = {pid, className, nullptr};
        ::EnumWindows(FindOfProcess, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr)
            return search.found;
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
        if (text[0] != '\0')
            *reinterpret_cast<std::string*>(lParam) = text;
    }
    return TRUE;
}

}  // namespace

DesignerProcess::DesignerProcess(const std::string& commandLine)
{
    const std::string program = ProgramFolder() + "qvdesk.exe";
    std::string line = commandLine.rfind("Flowsmith : ", 0) == 0 ? commandLine : "\"" + program + "\" " + commandLine;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (::CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &process)) {
        ::CloseHandle(process.hThread);
        m_process = process.hProcess;
        m_pid = process.dwProcessId;
    }
}

DesignerProcess::~DesignerProcess()
{
    if (m_process != nullptr) {
        if (::WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0)
            ::TerminateProcess(m_process, 99);
        ::CloseHandle(m_process);
    }
}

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
        return 259;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(m_process, &code);
    return code;
}
