/*
 * Runs the launcher as a child process for the tests and observes what it leaves behind: its
 * boxes, its log, and the designer it starts. SetUp puts a recorder where the launcher looks for
 * the designer and tells it through environment variables where to write and which event to
 * signal; InstallDesigner overwrites that recorder with the real program. A test then calls
 * RunLauncher, and after it either WaitForDesigner and Record, or WaitForDesignerFrame and
 * ExitDesigner. Windows of other processes are found by enumerating the desktop and comparing
 * process ids. TearDown ends designers still running before it puts the registry value and the
 * options file back.
 */
#include "programtest.h"

#include <qvinfo/qvinfo.h>
#include <qvtest/childstart.h>
#include <qvtest/dialogdriver.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

namespace launchtest {

namespace {

// Cuts the running test program's path at its last backslash, so C:\t\a.exe gives C:\t. The result
// has no trailing backslash; callers add their own.
std::string ExeFolderOf()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.rfind('\\'));
}

// Passed through EnumWindows to CollectBox: the caller sets pid, the callback fills boxes.
struct ChildWindows {
    DWORD pid;
    std::vector<HWND> boxes;
};

// Class #32770 is the system's dialog class, which message boxes share with other dialogs, so
// RunLauncher still has to tell the two apart. Returning TRUE keeps the enumeration going, so that
// several boxes are gathered in one pass.
BOOL CALLBACK CollectBox(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<ChildWindows*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid == found->pid && IsWindowVisible(hWnd) && qvtest::DialogDriver::ClassName(hWnd) == "#32770")
        found->boxes.push_back(hWnd);
    return TRUE;
}

const char kProgramKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith";

std::string OptionsFile()
{
    char folder[MAX_PATH] = "";
    GetWindowsDirectoryA(folder, sizeof folder);
    return std::string(folder) + "\\TAMBERIX.INI";
}

// The designer's visible frame and the box it shows, if any.
struct DesignerWindows {
    DWORD pid;
    HWND frame, box;
};

// Where several windows match, the last one enumerated stays in the field. Both fields must be
// null at the start, since a window that is not found leaves its field untouched.
BOOL CALLBACK CollectDesignerWindow(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<DesignerWindows*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != found->pid || !IsWindowVisible(hWnd))
        return TRUE;
    const std::string name = qvtest::DialogDriver::ClassName(hWnd);
    if (name == "UIFRAME")
        found->frame = hWnd;
    else if (name == "#32770")
        found->box = hWnd;
    return TRUE;
}

// Control 0xFFFF is the static text of a system message box.
std::string BoxText(HWND hBox)
{
    return "\"" + qvtest::DialogDriver::WindowText(hBox) + "\": " + ItemText(hBox, 0xFFFF);
}

}  // namespace

std::string ItemText(HWND hDlg, int id)
{
    return qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, id));
}

void ProgramTest::SetUp()
{
    // Runs first, since the paths below build on m_bin and m_root.
    LauncherTest::SetUp();
    static int count = 0;
    const std::string folder = ExeFolderOf();
    ASSERT_TRUE(
        CopyFileA((folder + "\\designer-recorder\\qvdesk.exe").c_str(), (m_bin + "\\qvdesk.exe").c_str(), FALSE));
    m_record = m_root + "\\designer-record.txt";
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // tests within one apart: the third test of process 1234 gets vxlaunch-designer-1234-3.
    const std::string event =
        "vxlaunch-designer-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    // Manual reset, so the signal stays set once given: WaitForDesigner looks at it more than
    // once, and a signal given before the wait began is not lost.
    m_done = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
    // These go into this process's own environment, from which the launcher and then the recorder
    // inherit them. They must be set before RunLauncher.
    SetEnvironmentVariableA("QV_DESIGNER_RECORD", m_record.c_str());
    SetEnvironmentVariableA("QV_DESIGNER_DONE", event.c_str());
    SetEnvironmentVariableA("QV_DESIGNER_LINK", (folder + "\\qvlink.dll").c_str());
    // A log left by an earlier run would otherwise show up in ProgramLogLines.
    DeleteFileA(ProgramLogPath().c_str());
}

void ProgramTest::TearDown()
{
    if (m_done)
        CloseHandle(m_done);
    for (HANDLE process : m_designers) {
        // A zero timeout only asks whether the process still runs. TerminateProcess returns before
        // the process is gone, hence the second wait, bounded to 5 seconds, before its files are
        // touched.
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process, 99);
            WaitForSingleObject(process, 5000);
        }
        CloseHandle(process);
    }
    // Set only when InstallDesigner got past its copying; otherwise neither ProgDir nor the
    // options file was changed and there is nothing to undo.
    if (m_designer) {
        if (m_hadProgDir)
            SetDataKey("ProgDir", m_savedProgDir);
        else
            DeleteDataKeyValue("ProgDir");
        // Removes what the test's designer may have written. If no options file existed before the
        // test, none is left after it.
        DeleteFileA(OptionsFile().c_str());
        if (m_hadOptions)
            MoveFileExA(m_savedOptions.c_str(), OptionsFile().c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    DeleteFileA(ProgramLogPath().c_str());
    LauncherTest::TearDown();
}

std::string ProgramTest::ProgramLogPath() const
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA ends its result with a backslash, so the name follows directly.
    return std::string(temp) + "qvlaunch.log";
}

std::vector<std::string> ProgramTest::ProgramLogLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(ProgramLogPath(), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first 24 characters are the time stamp. A line of 30 characters keeps its last 6;
        // one of 24 or fewer becomes an empty entry, so the entries still match the file's lines
        // one to one.
        lines.push_back(line.size() > 24 ? line.substr(24) : std::string());
    }
    return lines;
}

// Besides the exit code and -1, it returns -2 when the process could not be started. The designer
// may still run after the return, as only the launcher's own end is awaited.
int ProgramTest::RunLauncher(const std::string& arguments, std::vector<ChildBox>* boxes,
                             const std::function<bool(HWND)>& onDialog, DWORD* processId)
{
    const std::string path = ExeFolderOf() + "\\qvlaunch.exe";
    std::string line = "\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // Wine now and then fails to start a process on a busy machine before
    // anything of the program ran: that is no fault of the launcher's, so
    // the start is tried again as every test program's starts are, and
    // each failure is said and recorded.
    if (!qvtest::StartProcess("the launcher", path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process))
        return -2;
    CloseHandle(process.hThread);
    // Stored before the wait, and still useful after the launcher has ended: WaitForDesignerFrame
    // compares it with the designer's parent id.
    if (processId)
        *processId = process.dwProcessId;
    // The child's boxes are answered from outside, as a user would: each
    // wait for its end gives way to a look for a box of its own. A box is
    // answered once: a busy child may still show it at the next look.
    std::set<HWND> answered;
    // Stays at this value until an exit code is read, which is how the code after the loop knows
    // that the limit ran out.
    DWORD code = static_cast<DWORD>(-1);
    for (const ULONGLONG start = GetTickCount64(); GetTickCount64() - start < kHangMs;) {
        // The 50 ms wait also paces the looks for new boxes.
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &code);
            break;
        }
        ChildWindows found = {process.dwProcessId, {}};
        EnumWindows(&CollectBox, reinterpret_cast<LPARAM>(&found));
        for (HWND box : found.boxes) {
            // The order matters. An answered box is not offered to onDialog again, but a dialog
            // that onDialog took is not entered in answered and so is offered at each look; a
            // callback must therefore expect repeated calls for the same window. A dialog without
            // control 0xFFFF is no message box and is left alone.
            if (answered.count(box) != 0 || (onDialog && onDialog(box)) || !GetDlgItem(box, 0xFFFF))
                continue;
            answered.insert(box);
            // The texts are read before the answer is posted, because the box may be gone right
            // after it.
            if (boxes)
                boxes->push_back({qvtest::DialogDriver::WindowText(box), ItemText(box, 0xFFFF)});
            const int button = GetDlgItem(box, IDYES) ? IDYES : IDOK;
            // Posted, not sent: a sent message would hold this loop until the child had handled
            // it.
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
        }
    }
    if (code == static_cast<DWORD>(-1))
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

namespace {

// Whether a process of that program still runs (in this test program's Wine
// session: the slot's server sees no other).
bool ProgramRuns(const char* exe)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // Without a list nothing is known, so the program counts as running and WaitForDesigner goes
    // on waiting instead of reporting a false end.
    if (snapshot == INVALID_HANDLE_VALUE)
        return true;
    bool runs = false;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more && !runs; more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, exe) != 0)
            continue;
        if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
            // A listed process may already have ended, so its handle decides. One that cannot be
            // opened does not count as running.
            runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
    return runs;
}

}  // namespace

::testing::AssertionResult ProgramTest::WaitForDesigner()
{
    // The launcher has started the recorder before it returned: the wait
    // ends with the recorder's signal, or with its end without it. A busy
    // machine may take long over its start and its resumed session, so the
    // limit only ends a hang.
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (WaitForSingleObject(m_done, 100) == WAIT_OBJECT_0)
            return ::testing::AssertionSuccess();
        const bool runs = ProgramRuns("qvdesk.exe");
        // The recorder may signal and end between the first wait and the listing. As the signal
        // comes before its end, a second look after the listing keeps that case from being
        // reported as a failure.
        if (WaitForSingleObject(m_done, 0) == WAIT_OBJECT_0)
            return ::testing::AssertionSuccess();
        if (!runs)
            return ::testing::AssertionFailure()
                   << "the designer is not running and did not finish its record: "
                   << ::testing::PrintToString(Record());
        if (GetTickCount64() - start > kHangMs)
            return ::testing::AssertionFailure() << "the designer still ran after " << kHangMs / 1000 << " s: "
                                                 << ::testing::PrintToString(Record());
    }
}

std::map<std::string, std::string> ProgramTest::Record() const
{
    std::map<std::string, std::string> record;
    std::ifstream in(m_record, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // Splits at the first tab, so later tabs stay in the value. A line without a tab becomes a
        // name with an empty value, and a repeated name keeps its last value.
        const size_t tab = line.find('\t');
        record[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    return record;
}

void ProgramTest::InstallDesigner()
{
    const std::string folder = ExeFolderOf();
    // FALSE allows overwriting, which replaces the recorder that SetUp put there.
    ASSERT_TRUE(CopyFileA((folder + "\\qvdesk.exe").c_str(), (m_bin + "\\qvdesk.exe").c_str(), FALSE));
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*.dll").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        ASSERT_TRUE(CopyFileA((folder + "\\" + found.cFileName).c_str(), (m_bin + "\\" + found.cFileName).c_str(),
                              FALSE))
            << found.cFileName;
    } while (FindNextFileA(find, &found));
    FindClose(find);

    // Set before the first change to ProgDir or the options file, so that TearDown undoes whatever
    // follows.
    m_designer = true;
    char saved[MAX_PATH] = "";
    DWORD size = sizeof saved;
    // Must be read before the test's own folder is set below. When no string value can be read,
    // TearDown deletes ProgDir instead of writing one back.
    m_hadProgDir = RegGetValueA(HKEY_LOCAL_MACHINE, kProgramKey, "ProgDir", RRF_RT_REG_SZ, nullptr, saved, &size) ==
                   ERROR_SUCCESS;
    m_savedProgDir = saved;
    // The trailing backslash is needed: DesignerLogPath appends the file name directly.
    m_program = m_root + "\\prog\\";
    CreateDirectoryA(m_program.c_str(), nullptr);
    SetDataKey("ProgDir", m_program);
    m_savedOptions = OptionsFile() + ".launch-saved";
    // The new name is in the same folder, so this is a plain rename. Its result tells TearDown
    // whether there is a file to move back.
    m_hadOptions = MoveFileExA(OptionsFile().c_str(), m_savedOptions.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// The process is looked for once, without waiting, so the launcher must have started it already.
// On failure frame stays null, failure holds the reason, and a designer that was found is ended.
ProgramTest::Designer ProgramTest::WaitForDesignerFrame(const std::string& captionStart, DWORD parentId)
{
    Designer designer;
    // The launcher keeps no handle of the designer: it is found as the
    // launcher's child that has not ended.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more && !designer.process;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID != parentId || lstrcmpiA(entry.szExeFile, "qvdesk.exe") != 0)
            continue;
        // Waiting needs SYNCHRONIZE, reading the process id and exit code needs the query right,
        // and ending a hung designer needs the terminate right.
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE,
                                     entry.th32ProcessID);
        if (process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            designer.process = process;
            // The list owns the handle and TearDown closes it; callers use designer.process
            // without closing it.
            m_designers.push_back(process);
        } else if (process) {
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
    if (!designer.process) {
        designer.failure = "no designer was started";
        return designer;
    }
    const DWORD pid = GetProcessId(designer.process);
    for (const ULONGLONG start = GetTickCount64(); GetTickCount64() - start < kHangMs;) {
        DesignerWindows found = {pid, nullptr, nullptr};
        EnumWindows(&CollectDesignerWindow, reinterpret_cast<LPARAM>(&found));
        if (found.frame)
            designer.caption = qvtest::DialogDriver::WindowText(found.frame);
        // Checked before the caption, so a box counts as a failure even when the frame already
        // shows the expected caption.
        if (found.box) {
            designer.failure = "the designer shows a box: " + BoxText(found.box);
            break;
        }
        // Only the start is compared: "Flowsmith - Lab (" accepts whatever version text follows.
        // Any other caption means another round, and the last one seen goes into the failure text.
        if (found.frame && designer.caption.compare(0, captionStart.size(), captionStart) == 0) {
            designer.frame = found.frame;
            return designer;
        }
        if (WaitForSingleObject(designer.process, 50) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(designer.process, &code);
            designer.failure = "the designer ended with code " + std::to_string(code);
            break;
        }
    }
    // Still empty only when the time limit ended the loop.
    if (designer.failure.empty())
        designer.failure = "no frame captioned \"" + captionStart + "...\"; the caption: \"" + designer.caption + "\"";
    TerminateProcess(designer.process, 99);
    WaitForSingleObject(designer.process, 5000);
    return designer;
}

DWORD ProgramTest::ExitDesigner(const Designer& designer)
{
    const WPARAM kExit = 24310;
    // A menu command arrives as WM_COMMAND with a zero high word and a zero lParam; 24310 fits in
    // the low word, so it can be passed as it is.
    PostMessageA(designer.frame, WM_COMMAND, kExit, 0);
    // 259 is STILL_ACTIVE, the code Windows gives for a process that has not ended.
    DWORD code = 259;
    if (WaitForSingleObject(designer.process, kHangMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(designer.process, &code);
    else
        TerminateProcess(designer.process, 259);
    return code;
}

namespace {

// A process's line from its Unix view; empty when the process ended while
// the list was read (its file then fails to read, which a stream reports
// by throwing).
std::string ReadProcessLine(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string line;
    char buffer[4096];
    DWORD read = 0;
    // Reads until nothing more comes instead of asking for a size, since files under proc report
    // none. A line of 5000 bytes needs at least two reads.
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        line.append(buffer, read);
    CloseHandle(file);
    return line;
}

}  // namespace

std::vector<std::string> ProgramTest::CommandLinesHolding(const std::vector<std::string>& texts)
{
    // The Unix view of every process, where the programs' lines show as
    // their command lines: a secret handed over on one would be seen here.
    std::vector<std::string> lines;
    WIN32_FIND_DATAA found;
    // Wine maps drive Z: to the Unix root, so this lists /proc.
    HANDLE find = FindFirstFileA("Z:\\proc\\*", &found);
    // Returned as an entry, so that a test expecting an empty list fails when nothing could be
    // checked.
    if (find == INVALID_HANDLE_VALUE)
        return {"(the processes cannot be listed)"};
    do {
        // Process folders are named by number; other entries, such as self, are skipped.
        if (found.cFileName[0] < '1' || found.cFileName[0] > '9')
            continue;
        std::string line = ReadProcessLine(std::string("Z:\\proc\\") + found.cFileName + "\\cmdline");
        // Arguments in cmdline are separated by null characters. With spaces instead, a text
        // spanning several arguments is found too, and the line prints whole.
        std::replace(line.begin(), line.end(), '\0', ' ');
        for (const std::string& text : texts) {
            // An empty text would be found in every line, so it is passed over. The break lists a
            // line once even if it holds several texts.
            if (!text.empty() && line.find(text) != std::string::npos) {
                lines.push_back(line);
                break;
            }
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return lines;
}

std::vector<std::string> ProgramTest::StoredNames()
{
    CSystemsRepository repository(CSystemInfo::appLauncher);
    std::vector<std::string> names;
    repository.ForEach(
        &names,
        [](void* context, CSystemInfo* system, void*) {
            // Copies the characters into a std::string, so the names outlive the repository.
            static_cast<std::vector<std::string>*>(context)->push_back(static_cast<LPCSTR>(system->m_strName));
        },
        nullptr);
    return names;
}

void ProgramTest::RemoveAllSystems()
{
    CSystemsRepository repository(CSystemInfo::appLauncher);
    // StoredNames collects the names through a repository of its own first, so nothing is deleted
    // during an enumeration.
    for (const std::string& name : StoredNames())
        repository.DeleteByName(name.c_str());
    repository.Write();
}

void ProgramTest::StoreSystem(const CSystemInfo& system, bool alone)
{
    // Done before the repository below is created, since the removal works on a separate one and
    // writes it.
    if (alone)
        RemoveAllSystems();
    CSystemsRepository repository(CSystemInfo::appLauncher);
    ASSERT_TRUE(repository.Set(system)) << repository.GetLastErrorText();
    ASSERT_TRUE(repository.Write());
}

}  // namespace launchtest
