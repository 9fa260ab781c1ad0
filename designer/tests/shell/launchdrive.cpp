// Logs in through the launcher that "./run.sh launch" opened, as a person at
// its display does: the system "Stand-in", user ID 7101 and first a wrong
// password, whose box it reads and closes, then the password of the file
// named; it waits for the designer that the login starts and ends it.
// It prints what it saw ("box: ...", "caption: ...") and exits 0 when the
// login went as it should, else 1 with the reason.
//   launchdrive PASSWORD-FILE
#include <qvtest/desktopdriver.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The launcher's login dialog (launch/program/resource.h).
const int kSystem = 1000;
const int kUserId = 21000;
const int kPassword = 21001;
const int kLoginOk = 51001;

int Fail(const std::string& why)
{
    std::printf("launchdrive: %s\n", why.c_str());
    std::fflush(stdout);
    return 1;
}

// A running process of that program, or 0.
DWORD ProcessOf(const char* exe)
{
    DWORD id = 0;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot, &entry); more && id == 0; more = ::Process32Next(snapshot, &entry))
        if (::lstrcmpiA(entry.szExeFile, exe) == 0)
            id = entry.th32ProcessID;
    ::CloseHandle(snapshot);
    return id;
}

// Waits for the program's process and lets the driver find its windows;
// the process's handle, or null.
HANDLE AttachTo(qvtest::DesktopDriver& d, const char* exe)
{
    DWORD id = 0;
    if (!d.WaitUntil([&] { return (id = ProcessOf(exe)) != 0; }, std::string("the process of ") + exe, 120000))
        return nullptr;
    HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id);
    d.Attach(process, id);
    return process;
}

// A box of the launcher's beside its login dialog, or null.
struct BoxSearch {
    HWND login;
    DWORD process;
    HWND found;
};

BOOL CALLBACK MatchBox(HWND w, LPARAM p)
{
    auto* s = reinterpret_cast<BoxSearch*>(p);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(w, &owner);
    if (w == s->login || owner != s->process || !::IsWindowVisible(w) ||
        qvtest::DesktopDriver::ClassName(w) != "#32770")
        return TRUE;
    s->found = w;
    return FALSE;
}

HWND BoxOver(HWND login)
{
    BoxSearch search = {login, 0, nullptr};
    ::GetWindowThreadProcessId(login, &search.process);
    ::EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string BoxText(HWND box)
{
    HWND text = qvtest::DesktopDriver::FindChild(box, "Static", 0xFFFF);
    return text != nullptr ? qvtest::DesktopDriver::Text(text) : std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return Fail("usage: launchdrive PASSWORD-FILE");
    std::string password;
    std::getline(std::ifstream(argv[1]), password);
    if (password.empty())
        return Fail(std::string("no password in ") + argv[1]);

    qvtest::DesktopDriver d("launch_run");
    if (AttachTo(d, "qvlaunch.exe") == nullptr)
        return Fail(d.Failure());
    HWND login = nullptr;
    if (!d.WaitUntil(
            [&] {
                login = d.FindWindowOf("#32770", "Flowsmith");
                return login != nullptr && ::GetDlgItem(login, kLoginOk) != nullptr;
            },
            "the launcher's login dialog", 120000))
        return Fail(d.Failure());
    // The stored system, chosen as the list's own choice does.
    HWND systems = ::GetDlgItem(login, kSystem);
    int index = -1, i = 0;
    for (const std::string& item : qvtest::DesktopDriver::ComboItems(systems)) {
        if (item == "Stand-in")
            index = i;
        ++i;
    }
    if (index < 0)
        return Fail("the launcher lists no system \"Stand-in\"");
    ::SendMessageA(systems, CB_SETCURSEL, index, 0);
    ::SendMessageA(login, WM_COMMAND, MAKEWPARAM(kSystem, CBN_SELCHANGE), reinterpret_cast<LPARAM>(systems));

    // A wrong password: the box says so, and the dialog stays for another.
    HWND box = nullptr;
    if (!qvtest::DesktopDriver::SetText(::GetDlgItem(login, kUserId), "7101") ||
        !qvtest::DesktopDriver::SetText(::GetDlgItem(login, kPassword), password + "1") ||
        !d.Press(login, kLoginOk, [&] { return (box = BoxOver(login)) != nullptr; }))
        return Fail("the wrong password's login: " + d.Failure());
    std::printf("box: %s\n", BoxText(box).c_str());
    if (!d.Press(box, IDOK))
        return Fail("the box did not close: " + d.Failure());

    // The right one, once the refused login's fields are cleared: the
    // designer opens on the system.
    if (!d.WaitUntil([&] { return qvtest::DesktopDriver::Text(::GetDlgItem(login, kUserId)).empty(); },
                     "the refused login's fields cleared"))
        return Fail(d.Failure());
    if (!qvtest::DesktopDriver::SetText(::GetDlgItem(login, kUserId), "7101") ||
        !qvtest::DesktopDriver::SetText(::GetDlgItem(login, kPassword), password) ||
        !d.Press(login, kLoginOk, [&] { return ProcessOf("qvdesk.exe") != 0 || BoxOver(login) != nullptr; }))
        return Fail("the login: " + d.Failure());
    if ((box = BoxOver(login)) != nullptr)
        return Fail("the login was refused: " + BoxText(box));
    HANDLE designer = AttachTo(d, "qvdesk.exe");
    if (designer == nullptr)
        return Fail(d.Failure());
    HWND frame = d.WaitForWindow("UIFRAME", "Flowsmith - Stand-in", 120000);
    if (frame == nullptr)
        return Fail(d.Failure());
    std::printf("caption: %s\n", qvtest::DesktopDriver::Text(frame).c_str());
    std::fflush(stdout);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD code = STILL_ACTIVE;
    if (::WaitForSingleObject(designer, 60000) != WAIT_OBJECT_0 || !::GetExitCodeProcess(designer, &code) ||
        code != 0)
        return Fail("the designer did not end as it should (" + std::to_string(code) + ")");
    return 0;
}
