#include "programtest.h"

#include <qvinfo/qvinfo.h>
#include <qvtest/dialogdriver.h>

#include <fstream>

namespace launchtest {

namespace {

std::string ExeFolderOf()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.rfind('\\'));
}

struct ChildWindows {
    DWORD pid;
    std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBox(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<ChildWindows*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid == found->pid && IsWindowVisible(hWnd) && qvtest::DialogDriver::ClassName(hWnd) == "#32770" &&
        GetDlgItem(hWnd, 0xFFFF))
        found->boxes.push_back(hWnd);
    return TRUE;
}

}  // namespace

std::string ItemText(HWND hDlg, int id)
{
    return qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, id));
}

void ProgramTest::SetUp()
{
    LauncherTest::SetUp();
    static int count = 0;
    const std::string folder = ExeFolderOf();
    ASSERT_TRUE(
        CopyFileA((folder + "\\designer-recorder\\qvdesk.exe").c_str(), (m_bin + "\\qvdesk.exe").c_str(), FALSE));
    m_record = m_root + "\\designer-record.txt";
    const std::string event =
        "vxlaunch-designer-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    m_done = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
    SetEnvironmentVariableA("QV_DESIGNER_RECORD", m_record.c_str());
    SetEnvironmentVariableA("QV_DESIGNER_DONE", event.c_str());
    SetEnvironmentVariableA("QV_DESIGNER_LINK", (folder + "\\qvlink.dll").c_str());
    DeleteFileA(ProgramLogPath().c_str());
}

void ProgramTest::TearDown()
{
    if (m_done)
        CloseHandle(m_done);
    DeleteFileA(ProgramLogPath().c_str());
    LauncherTest::TearDown();
}

std::string ProgramTest::ProgramLogPath() const
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "qvlaunch.log";
}

std::vector<std::string> ProgramTest::ProgramLogLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(ProgramLogPath(), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line.size() > 24 ? line.substr(24) : std::string());
    }
    return lines;
}

int ProgramTest::RunLauncher(const std::string& arguments, std::vector<ChildBox>* boxes)
{
    const std::string path = ExeFolderOf() + "\\qvlaunch.exe";
    std::string line = "\"" + path + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -2;
    CloseHandle(process.hThread);
    // The child's boxes are answered from outside, as a user would: each
    // wait for its end gives way to a look for a box of its own.
    DWORD code = static_cast<DWORD>(-1);
    for (int round = 0; round < 600; ++round) {
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &code);
            break;
        }
        ChildWindows found = {process.dwProcessId, {}};
        EnumWindows(&CollectBox, reinterpret_cast<LPARAM>(&found));
        for (HWND box : found.boxes) {
            if (boxes)
                boxes->push_back({qvtest::DialogDriver::WindowText(box), ItemText(box, 0xFFFF)});
            const int button = GetDlgItem(box, IDYES) ? IDYES : IDOK;
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
        }
    }
    if (code == static_cast<DWORD>(-1))
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

bool ProgramTest::WaitForDesigner()
{
    return WaitForSingleObject(m_done, 20000) == WAIT_OBJECT_0;
}

std::map<std::string, std::string> ProgramTest::Record() const
{
    std::map<std::string, std::string> record;
    std::ifstream in(m_record, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        record[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    return record;
}

std::vector<std::string> ProgramTest::StoredNames()
{
    CSystemsRepository repository(CSystemInfo::appLauncher);
    std::vector<std::string> names;
    repository.ForEach(
        &names,
        [](void* context, CSystemInfo* system, void*) {
            static_cast<std::vector<std::string>*>(context)->push_back(static_cast<LPCSTR>(system->m_strName));
        },
        nullptr);
    return names;
}

void ProgramTest::RemoveAllSystems()
{
    CSystemsRepository repository(CSystemInfo::appLauncher);
    for (const std::string& name : StoredNames())
        repository.DeleteByName(name.c_str());
    repository.Write();
}

void ProgramTest::StoreSystem(const CSystemInfo& system, bool alone)
{
    if (alone)
        RemoveAllSystems();
    CSystemsRepository repository(CSystemInfo::appLauncher);
    ASSERT_TRUE(repository.Set(system)) << repository.GetLastErrorText();
    ASSERT_TRUE(repository.Write());
}

}  // namespace launchtest
