// The designer driven from outside its process (see desktopdriver.h).
#include "qvtest/desktopdriver.h"

#include <tlhelp32.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "qvtest/childstart.h"
#include "qvtest/screenshot.h"

namespace qvtest {

namespace {

// One poll of a wait; the designer is asked nothing in between.
const DWORD kPollMs = 20;
// Steps of a drag: the list view starts its drag only after a move past
// its threshold, and the editor follows each move with its outline.
const int kDragSteps = 12;
// The Open dialog's name field and the page editor's window class.
const int kOpenNameId = 102;
const char kPageEditorClass[] = "UIOBJECTCHILD";

// Keeps a path with spaces together as one argument. Nothing is escaped, so the argument must not
// hold a quote or end in a backslash.
std::string Quoted(const std::string& argument)
{
    return "\"" + argument + "\"";
}

// Travels through EnumWindows as its LPARAM. The caption is held by pointer, so the string must
// outlive the enumeration; found stays null when nothing matches.
struct WindowSearch {
    DWORD processId;
    const char* className;
    const std::string* captionStart;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match. The caption is tested last because
// reading it sends a message to the other process, while the earlier tests do not.
BOOL CALLBACK MatchTopLevel(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hWnd, &owner);
    if (owner != search->processId || !::IsWindowVisible(hWnd))
        return TRUE;
    if (DesktopDriver::ClassName(hWnd) != search->className)
        return TRUE;
    // rfind from position 0 can match only at the very start, so this is a prefix test: "Open"
    // accepts "Open file", and an empty start accepts every caption.
    if (DesktopDriver::Text(hWnd).rfind(*search->captionStart, 0) != 0)
        return TRUE;
    search->found = hWnd;
    return FALSE;
}

// Any top-level window of the process.
BOOL CALLBACK AnyWindowOf(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hWnd, &owner);
    // Hidden windows count too: Settle needs no more than some window whose thread takes a sent
    // message.
    if (owner != search->processId)
        return TRUE;
    search->found = hWnd;
    return FALSE;
}

// The visible top-level windows of the process.
struct TopLevels {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<TopLevels*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hWnd, &owner);
    if (owner == search->processId && ::IsWindowVisible(hWnd))
        search->found.push_back(hWnd);
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND hWnd, LPARAM lParam)
{
    // A child of a hidden parent is not drawn, whatever it holds.
    if (::IsWindowVisible(hWnd))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    // EnumChildWindows goes down through grandchildren by itself, so the list comes out flat, with
    // no recursion here.
    return TRUE;
}

// An id of -1 stands for any control id; the class must match in either case.
struct ChildSearch {
    const char* className;
    int id;
    HWND found;
};

// Hidden children match as well, unlike in MatchTopLevel; a caller that needs a visible one has to
// test for that itself, as OpenApplication does.
BOOL CALLBACK MatchChild(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<ChildSearch*>(lParam);
    if (DesktopDriver::ClassName(hWnd) == search->className &&
        (search->id == -1 || ::GetDlgCtrlID(hWnd) == search->id)) {
        search->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Memory in another process, given back at the end.
class RemoteBlock {
public:
    // The process handle is borrowed and must stay open until the destructor has run. A failed
    // allocation shows only as a null Address, to be checked before Write or Read.
    RemoteBlock(HANDLE hProcess, size_t size)
        : m_process(hProcess),
          m_address(::VirtualAllocEx(hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))
    {
    }
    ~RemoteBlock()
    {
        // MEM_RELEASE demands a size of 0 and gives back the whole reservation.
        if (m_address != nullptr)
            ::VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    }
    // A copy would release the same remote address a second time.
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    char* Address() const { return static_cast<char*>(m_address); }
    // A partial transfer counts as a failure, here and in Read.
    bool Write(size_t offset, const void* data, size_t size) const
    {
        SIZE_T done = 0;
        return ::WriteProcessMemory(m_process, Address() + offset, data, size, &done) && done == size;
    }
    bool Read(size_t offset, void* data, size_t size) const
    {
        SIZE_T done = 0;
        return ::ReadProcessMemory(m_process, Address() + offset, data, size, &done) && done == size;
    }

private:
    HANDLE m_process;
    void* m_address;
};

}  // namespace

DesktopDriver::DesktopDriver(std::string name) : m_name(std::move(name)) {}

DesktopDriver::~DesktopDriver()
{
    // Attach clears m_ownDesigner; its designer is then replaced by null in this list, so it is
    // neither ended nor its handle closed. What is left running of the driver's own processes is
    // ended here, designer before helper.
    for (HANDLE h : {m_ownDesigner ? m_designer : nullptr, m_helper}) {
        if (h == nullptr)
            continue;
        // A wait of 0 ms only asks whether the process has ended.
        if (::WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(h, 3);
            ::WaitForSingleObject(h, 10000);
        }
        ::CloseHandle(h);
    }
}

// Starts the helper, not the designer: the designer is expected as the helper's child and is
// looked up later by DesignerProcessId. Success here therefore says nothing yet about the
// designer.
bool DesktopDriver::Start(const RunHelperLaunch& launch)
{
    std::string line = Quoted(launch.helper) + " --designer " + Quoted(launch.designer) + " --secrets " +
                       Quoted(launch.secrets) + " --system " + Quoted(launch.system) + " --address " +
                       Quoted(launch.address) + " --user " + Quoted(launch.user);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // The process start takes the command line as a writable buffer, hence the address of the
    // string's own first character instead of c_str().
    if (!StartProcess("the run helper", launch.helper.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
        return Fail("the run helper " + launch.helper + " did not start (error " + std::to_string(::GetLastError()) +
                    ")");
    ::CloseHandle(process.hThread);
    // The id serves to find the helper's child, the handle to notice the helper's end and read its
    // exit code.
    m_helper = process.hProcess;
    m_helperId = process.dwProcessId;
    return true;
}

// For a designer that was started elsewhere. The caller keeps ownership of the handle, which needs
// the rights to wait on the process and to allocate, read and write its memory, since
// WaitUntilDrawn and ListViewItems use it for that.
void DesktopDriver::Attach(HANDLE hDesigner, DWORD processId)
{
    m_designer = hDesigner;
    m_designerId = processId;
    m_ownDesigner = false;
}

// Looked up on demand and remembered once found. Until the helper has started its child the answer
// is 0, which callers take as "not yet", so that a polling wait simply asks again.
DWORD DesktopDriver::DesignerProcessId()
{
    if (m_designerId != 0 || m_helperId == 0)
        return m_designerId;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry)) {
        // The first child of the helper is taken as the designer. The second test passes over an
        // entry that names itself as its parent.
        if (entry.th32ParentProcessID == m_helperId && entry.th32ProcessID != m_helperId) {
            // The memory rights are for RemoteBlock, the right to terminate is for WaitForExit and
            // the destructor, SYNCHRONIZE is for waiting on the handle.
            m_designer = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION | PROCESS_VM_READ |
                                           PROCESS_VM_WRITE | PROCESS_TERMINATE | SYNCHRONIZE,
                                       FALSE, entry.th32ProcessID);
            // If the process could not be opened the id stays 0, and the next call searches
            // afresh.
            if (m_designer != nullptr)
                m_designerId = entry.th32ProcessID;
            break;
        }
    }
    ::CloseHandle(snapshot);
    return m_designerId;
}

// Gives the helper's exit code. STILL_ACTIVE stands for no code at all: either there is no helper,
// or it did not end in time and was ended here.
DWORD DesktopDriver::WaitForExit(DWORD ms)
{
    if (m_helper == nullptr)
        return STILL_ACTIVE;
    if (::WaitForSingleObject(m_helper, ms) != WAIT_OBJECT_0) {
        // Recorded before anything is ended, so that the screenshot still shows the windows that
        // kept the designer running.
        Fail("the designer did not end within " + std::to_string(ms) + " ms");
        // Ending the helper does not end its child, so the designer is ended separately.
        if (m_designer != nullptr)
            ::TerminateProcess(m_designer, 3);
        ::TerminateProcess(m_helper, 3);
        ::WaitForSingleObject(m_helper, 10000);
        return STILL_ACTIVE;
    }
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(m_helper, &code);
    return code;
}

// A single look without waiting. Null means either that the designer is not there yet or that no
// visible window fits.
HWND DesktopDriver::FindWindowOf(const char* className, const std::string& captionStart)
{
    const DWORD pid = DesignerProcessId();
    if (pid == 0)
        return nullptr;
    WindowSearch search = {pid, className, &captionStart, nullptr};
    ::EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND DesktopDriver::WaitForWindow(const char* className, const std::string& captionStart, DWORD ms)
{
    HWND found = nullptr;
    // The condition stores what it found, so the window returned is the one the last look saw;
    // after a timeout it is null and the failure is recorded.
    WaitUntil([&] { return (found = FindWindowOf(className, captionStart)) != nullptr; },
              std::string("a window of class ") + className + " captioned \"" + captionStart + "...\"", ms);
    return found;
}

bool DesktopDriver::WaitUntilGone(HWND hWnd, DWORD ms)
{
    // Read now, because a window that has gone can no longer be asked for its caption. Being
    // hidden counts as gone.
    const std::string caption = Text(hWnd);
    return WaitUntil([&] { return !::IsWindow(hWnd) || !::IsWindowVisible(hWnd); },
                     "the window \"" + caption + "\" to go", ms);
}

bool DesktopDriver::WaitUntil(const std::function<bool()>& done, const std::string& what, DWORD ms)
{
    if (Poll(done, ms))
        return true;
    // Starts as STILL_ACTIVE so that an attached designer, which has no helper to ask, is reported
    // as a plain timeout.
    DWORD code = STILL_ACTIVE;
    if (m_helper != nullptr)
        ::GetExitCodeProcess(m_helper, &code);
    if (code != STILL_ACTIVE)
        return Fail("the designer ended (code " + std::to_string(code) + ") while waiting for " + what);
    return Fail("waited " + std::to_string(ms) + " ms in vain for " + what);
}

// Unlike WaitUntil it records no failure, which lets Press try and try again. The condition is
// asked at least once, even with a deadline of 0.
bool DesktopDriver::Poll(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (done())
            return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        if (::GetTickCount() - start > ms)
            return false;
        // The helper's end ends every wait: nothing more will come.
        if (m_helper != nullptr && ::WaitForSingleObject(m_helper, kPollMs) == WAIT_OBJECT_0)
            return done();
        // With a helper the wait on its handle has already been the pause between two polls.
        if (m_helper == nullptr)
            ::Sleep(kPollMs);
    }
}

// Searches all levels below the parent, not just its direct children, and gives the first match or
// null.
HWND DesktopDriver::FindChild(HWND hParent, const char* className, int id)
{
    ChildSearch search = {className, id, nullptr};
    ::EnumChildWindows(hParent, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string DesktopDriver::Text(HWND hWnd)
{
    // Text beyond 1023 characters is cut off, and a window that does not answer within the
    // deadline yields an empty string.
    char text[1024] = "";
    // WM_GETTEXT is carried across the process boundary, GetWindowText
    // would not ask another process's control.
    ::SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                          kDesktopDeadlineMs, nullptr);
    text[sizeof text - 1] = '\0';
    return text;
}

std::vector<std::string> DesktopDriver::ComboItems(HWND hCombo)
{
    std::vector<std::string> items;
    DWORD_PTR count = 0;
    // CB_ERR is negative and arrives in an unsigned variable, so it is compared as the signed
    // LRESULT; otherwise the loop below would take it for a huge count.
    if (!::SendMessageTimeoutA(hCombo, CB_GETCOUNT, 0, 0, SMTO_NORMAL, kDesktopDeadlineMs, &count) ||
        static_cast<LRESULT>(count) == CB_ERR)
        return items;
    for (WPARAM i = 0; i < count; ++i) {
        DWORD_PTR length = 0;
        // An item that gives no length ends the reading; the items before it are still returned.
        if (!::SendMessageTimeoutA(hCombo, CB_GETLBTEXTLEN, i, 0, SMTO_NORMAL, kDesktopDeadlineMs, &length) ||
            static_cast<LRESULT>(length) == CB_ERR)
            break;
        // Asked in UTF-16: across processes the text comes back whole only
        // that way.
        std::wstring wide(length + 1, L'\0');
        ::SendMessageTimeoutW(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&wide[0]), SMTO_NORMAL,
                              kDesktopDeadlineMs, nullptr);
        // Cuts at the terminator, since the buffer was sized by the reported length and may be
        // longer than the text.
        wide.resize(std::wcslen(wide.c_str()));
        // Room for two bytes for each UTF-16 unit, as double-byte code pages need: 5 units get 11
        // bytes.
        std::string text(wide.size() * 2 + 1, '\0');
        const int n = ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), &text[0],
                                            static_cast<int>(text.size()), nullptr, nullptr);
        // For an empty item the conversion returns 0. It is kept as an empty string, so positions
        // in the result stay equal to the combo box's indexes.
        text.resize(n > 0 ? static_cast<size_t>(n) : 0u);
        items.push_back(text);
    }
    return items;
}

bool DesktopDriver::SetText(HWND hWnd, const std::string& text)
{
    DWORD_PTR result = 0;
    // Two things must hold: the message was answered within the deadline, and the control itself
    // answered TRUE.
    return ::SendMessageTimeoutA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                                 kDesktopDeadlineMs, &result) != 0 &&
           result == TRUE;
}

std::string DesktopDriver::ClassName(HWND hWnd)
{
    // A window that vanished before the call leaves the name empty, so it matches no class
    // searched for.
    char name[128] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    return name;
}

POINT DesktopDriver::Centre(HWND hWnd)
{
    RECT r = {};
    ::GetWindowRect(hWnd, &r);
    return Centre(r);
}

POINT DesktopDriver::Centre(const RECT& r)
{
    // Right and bottom lie just outside a rectangle, yet the halved sum stays inside: 10 to 21
    // gives 15, and the one-pixel 10 to 11 gives 10.
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool DesktopDriver::Activate(HWND hWnd)
{
    // The foreground belongs to top-level windows, so a control is traced up to its root before
    // comparing.
    HWND top = ::GetAncestor(hWnd, GA_ROOT);
    if (::GetForegroundWindow() == top)
        return true;
    ::SetForegroundWindow(top);
    // The system may refuse or delay the change, so the actual foreground window decides, not the
    // return value of the request.
    return WaitUntil([&] { return ::GetForegroundWindow() == top; }, "the window \"" + Text(top) + "\" to come to the front");
}

// Presses in the given order and releases in reverse: Alt and F go out as Alt down, F down, F up,
// Alt up. The keys go to whatever window has the keyboard, so the right one must be activated
// first.
void DesktopDriver::Keys(std::initializer_list<WORD> chord)
{
    std::vector<INPUT> inputs;
    for (WORD key : chord) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    // Counts down from the end: the iterator is moved back inside the body, before it is read.
    for (auto it = chord.end(); it != chord.begin();) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Settle();
}

bool DesktopDriver::MoveTo(POINT screen)
{
    const int kMoves = 10;
    // Absolute mouse coordinates span the primary screen as 0 to 65535, whatever its size in
    // pixels.
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Rounded up, so that the system's scaling back lands on the pixel.
    input.mi.dx = static_cast<LONG>((static_cast<LONGLONG>(screen.x) * 65536 + width - 1) / width);
    // With a height of 1000, row 3 becomes 197, which scales back to 3.006 and so to row 3;
    // rounded down to 196 it would give 2.99 and land on row 2. The product is taken in 64 bits
    // because it passes the 32-bit range from row 32768 on.
    input.mi.dy = static_cast<LONG>((static_cast<LONGLONG>(screen.y) * 65536 + height - 1) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The display reports the pointer's moves back to the designer, which
    // may take a late one for the pointer's place: the move is made again
    // until the place holds once the designer has taken what came.
    POINT at = {};
    for (int attempt = 0; attempt < kMoves; ++attempt) {
        if (attempt > 0)
            RecordRetry("the desktop driver (" + m_name + "): the pointer stood at " + std::to_string(at.x) + "," +
                        std::to_string(at.y) + ", not " + std::to_string(screen.x) + "," + std::to_string(screen.y) +
                        ", after move " + std::to_string(attempt) + " of " + std::to_string(kMoves) +
                        "; it is moved again");
        ::SendInput(1, &input, sizeof input);
        Settle();
        ::GetCursorPos(&at);
        if (at.x == screen.x && at.y == screen.y)
            return true;
    }
    // No failure is recorded here; Click and Drag do that, as they know what the move was for.
    return false;
}

// Carries no position, so the button acts where the pointer stands: MoveTo comes first. It does
// not settle either, which Click relies on for a double click.
void DesktopDriver::Button(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
}

void DesktopDriver::Click(POINT screen, bool right, bool twice)
{
    if (!MoveTo(screen))
        Fail("the mouse did not reach " + std::to_string(screen.x) + "," + std::to_string(screen.y));
    const DWORD down = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    const DWORD up = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    Button(down);
    Button(up);
    // Sent without a Settle in between, as a wait there could stretch the pair beyond the system's
    // double-click time.
    if (twice) {
        Button(down);
        Button(up);
    }
    Settle();
}

bool DesktopDriver::Press(HWND hDialog, int id, const std::function<bool()>& done, DWORD ms)
{
    // Read before the first click, since the dialog may be gone by the time a message needs its
    // caption.
    const std::string caption = Text(hDialog);
    const auto gone = [&] { return !::IsWindow(hDialog) || !::IsWindowVisible(hDialog); };
    // Without a condition from the caller, the dialog's closing or hiding is the proof. The choice
    // yields a temporary, which the reference keeps alive to the end of the method.
    const std::function<bool()>& worked = done ? done : gone;
    for (int attempt = 0; attempt < kPressClicks; ++attempt) {
        // Looked up anew for each attempt; once the button no longer exists, further clicks make
        // no sense.
        HWND button = ::GetDlgItem(hDialog, id);
        if (button == nullptr)
            break;
        if (attempt > 0)
            RecordRetry("the desktop driver (" + m_name + "): button " + std::to_string(id) + " of \"" + caption +
                        "\" did not do its work within " + std::to_string(ms / 6 + ms) + " ms of click " +
                        std::to_string(attempt) + " of " + std::to_string(kPressClicks) + "; it is clicked again");
        Click(Centre(button));
        // The short wait catches the usual quick answer. With ms at 6000 an attempt polls for 1000
        // ms here and up to 6000 ms more below before the click counts as lost.
        if (Poll(worked, ms / 6))
            return true;
        // A click is made again only when it was lost, not when it is late:
        // a second click would undo a late one (a combo box's list that the
        // first one opened closes again). A program busy with its own posted
        // work still answers what is sent to it, and Wine's idle signal stays
        // set once a program has been idle, so neither tells whether the
        // click is still queued: a late click gets the whole deadline.
        Settle();
        if (Poll(worked, ms))
            return true;
    }
    return Fail("button " + std::to_string(id) + " of \"" + caption + "\" did not do its work");
}

void DesktopDriver::Drag(POINT from, POINT to)
{
    if (!MoveTo(from))
        Fail("the mouse did not reach the drag's start");
    Button(MOUSEEVENTF_LEFTDOWN);
    // The press must have been taken before the pointer moves, or the drag could begin from the
    // wrong place.
    Settle();
    // Multiplying before dividing makes the last step land exactly on the target: from 0 to 100
    // the steps are 8, 16, 25 and so on up to 100.
    for (int i = 1; i <= kDragSteps; ++i)
        if (!MoveTo(POINT{from.x + (to.x - from.x) * i / kDragSteps, from.y + (to.y - from.y) * i / kDragSteps}))
            Fail("the mouse did not follow the drag");
    Button(MOUSEEVENTF_LEFTUP);
    Settle();
}

void DesktopDriver::Settle()
{
    const DWORD pid = DesignerProcessId();
    if (pid == 0)
        return;
    // A message sent to the designer's thread is taken before the input in
    // its queue, so two round trips (each thread window, every top-level
    // window of the designer is on its one thread) mean the input before
    // them has been handled, or the designer is in a loop of its own that
    // also handles what is sent.
    WindowSearch any = {pid, nullptr, nullptr, nullptr};
    ::EnumWindows(AnyWindowOf, reinterpret_cast<LPARAM>(&any));
    if (any.found == nullptr)
        return;
    // The results are ignored: a designer that does not answer costs up to two deadlines, but no
    // failure is recorded.
    for (int i = 0; i < 2; ++i)
        ::SendMessageTimeoutA(any.found, WM_NULL, 0, 0, SMTO_NORMAL, kDesktopDeadlineMs, nullptr);
}

// Gives a class name for each window with something left to paint, so a name may occur more than
// once. The list is also empty when there is no designer, which is why WaitUntilDrawn checks for
// one first.
std::vector<std::string> DesktopDriver::Undrawn()
{
    std::vector<std::string> pending;
    const DWORD pid = DesignerProcessId();
    if (pid == 0)
        return pending;
    TopLevels tops = {pid, {}};
    ::EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&tops));
    std::vector<HWND> windows;
    for (HWND top : tops.found) {
        windows.push_back(top);
        ::EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&windows));
    }
    // The update region is the system's, so it can be asked across the
    // process boundary; a window has painted what it shows once it is
    // empty.
    for (HWND hWnd : windows)
        if (::GetUpdateRect(hWnd, nullptr, FALSE))
            pending.push_back(ClassName(hWnd));
    return pending;
}

bool DesktopDriver::WaitUntilDrawn(DWORD ms)
{
    if (DesignerProcessId() == 0 || m_designer == nullptr)
        return Fail("no designer process to wait for");
    const DWORD start = ::GetTickCount();
    ::WaitForInputIdle(m_designer, ms);
    // The designer idles between a window's creation and its first paint,
    // and a paint can make more (a list filled, a line routed): all must
    // stay drawn over a few rounds in which the designer has taken all
    // that was sent to it. Its drawing then reaches the display at its
    // next wait.
    const int kRounds = 3;
    int drawn = 0;
    std::vector<std::string> pending;
    while (drawn < kRounds) {
        Settle();
        pending = Undrawn();
        // Counts clean rounds in a row: a single window still to be painted sets the count back to
        // 0, and three more clean rounds are needed.
        drawn = pending.empty() ? drawn + 1 : 0;
        // The deadline is looked at only while rounds are missing, so a last clean round that
        // comes late still succeeds. The list can be empty here when the rounds were clean but too
        // few.
        if (drawn < kRounds && ::GetTickCount() - start > ms) {
            std::string names;
            for (const std::string& name : pending)
                names += (names.empty() ? "" : ", ") + name;
            return Fail("after " + std::to_string(ms) + " ms the designer has still to paint " +
                        (names.empty() ? std::string("(windows that came and went)") : names));
        }
        ::WaitForInputIdle(m_designer, kPollMs * 5);
        ::Sleep(kPollMs);
    }
    return true;
}

bool DesktopDriver::OpenApplication(HWND hFrame, const std::string& name)
{
    if (!Activate(hFrame))
        return false;
    // Keys settles after each chord, so the menu has been asked for before its letter is sent.
    Keys({VK_MENU, 'F'});
    Keys({'O'});
    HWND open = WaitForWindow("#32770", "Open");
    HWND list = open != nullptr ? FindChild(open, "SysListView32") : nullptr;
    HWND edit = open != nullptr ? FindChild(open, "Edit", kOpenNameId) : nullptr;
    // If the dialog itself never came, WaitForWindow has already recorded that; Fail keeps the
    // earlier message.
    if (list == nullptr || edit == nullptr)
        return Fail("no Open dialog with its list and name");
    // The name must match a whole entry. Waiting for it also gives the dialog time to fill its
    // list.
    const auto listed = [&] {
        for (const ListViewItem& item : ListViewItems(list))
            if (item.text == name)
                return true;
        return false;
    };
    if (!WaitUntil(listed, "\"" + name + "\" in the Open dialog's list"))
        return false;
    // Into the field first: the dialog takes a field's text when the field
    // loses the focus.
    Click(Centre(edit));
    // Set by message instead of typed, so the keyboard layout plays no part.
    if (!SetText(edit, name))
        return Fail("the name could not be typed into the Open dialog");
    // With no condition given, Press waits for the dialog to close; the page window may appear
    // later and is waited for separately.
    if (!Press(open, IDOK))
        return false;
    return WaitUntil(
        [&] {
            HWND editor = FindChild(hFrame, kPageEditorClass);
            return editor != nullptr && ::IsWindowVisible(editor);
        },
        "the page window of " + name);
}

// List view messages carry bare pointers that the system does not translate between processes. The
// structures therefore have to lie in the designer's memory, written before each message and read
// back after it. Both programs must have the same pointer size, as LVITEMA holds a pointer.
std::vector<ListViewItem> DesktopDriver::ListViewItems(HWND hList)
{
    std::vector<ListViewItem> items;
    if (DesignerProcessId() == 0 || m_designer == nullptr) {
        Fail("no designer process to read a list view of");
        return items;
    }
    const int count = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    const size_t textSize = 260;
    // One block with three parts in a row: the item, a rectangle, the text.
    RemoteBlock remote(m_designer, sizeof(LVITEMA) + sizeof(RECT) + textSize);
    if (remote.Address() == nullptr) {
        Fail("no memory in the designer for a list view's items");
        return items;
    }
    char* const remoteRect = remote.Address() + sizeof(LVITEMA);
    char* const remoteText = remoteRect + sizeof(RECT);
    for (int i = 0; i < count; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        // An address in the designer, not to be followed here.
        item.pszText = remoteText;
        item.cchTextMax = static_cast<int>(textSize);
        char text[textSize] = "";
        ListViewItem read = {};
        // LVM_GETITEMRECT reads from the left field which part is wanted, then overwrites the
        // rectangle with the answer. That is why it is written anew for the bounds below.
        RECT rect = {LVIR_ICON, 0, 0, 0};
        // The steps depend on each other in this order, and the first that fails stops the chain.
        bool ok = remote.Write(0, &item, sizeof item) &&
                  ::SendMessageA(hList, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(remote.Address())) >= 0 &&
                  remote.Read(sizeof(LVITEMA) + sizeof(RECT), text, textSize) &&
                  remote.Write(sizeof(LVITEMA), &rect, sizeof rect) &&
                  ::SendMessageA(hList, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(remoteRect)) != 0 &&
                  remote.Read(sizeof(LVITEMA), &read.icon, sizeof read.icon);
        rect.left = LVIR_BOUNDS;
        ok = ok && remote.Write(sizeof(LVITEMA), &rect, sizeof rect) &&
             ::SendMessageA(hList, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(remoteRect)) != 0 &&
             remote.Read(sizeof(LVITEMA), &read.bounds, sizeof read.bounds);
        if (!ok) {
            Fail("item " + std::to_string(i) + " of a list view could not be read");
            // One unreadable item discards the items already read, so a caller does not get a
            // partial list.
            return {};
        }
        text[textSize - 1] = '\0';
        read.text = text;
        ::MapWindowPoints(hList, nullptr, reinterpret_cast<POINT*>(&read.icon), 2);
        ::MapWindowPoints(hList, nullptr, reinterpret_cast<POINT*>(&read.bounds), 2);
        // Both rectangles arrived in the list's client coordinates and are screen coordinates by
        // now, as Click and Drag expect.
        items.push_back(read);
    }
    return items;
}

bool DesktopDriver::FindColour(const RECT& area, COLORREF colour, RECT* pFound)
{
    const int width = area.right - area.left;
    const std::vector<unsigned long> pixels = ScreenPixels(area);
    // A COLORREF has red in its lowest byte, the pixels have it above green and blue: pure red
    // turns from 0x0000FF into 0xFF0000.
    const unsigned long wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    // Starts inside out, so that the first hit sets all four edges.
    RECT found = {area.right, area.bottom, area.left, area.top};
    bool any = false;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] == wanted) {
            // Pixels run row by row from the top left. In an area at 100,50 that is 20 wide, index
            // 45 is column 5 of row 2, so 105,52; right and bottom then become at least 106 and
            // 53, just outside the hit.
            const LONG x = area.left + static_cast<LONG>(i % width);
            const LONG y = area.top + static_cast<LONG>(i / width);
            any = true;
            found.left = std::min(found.left, x);
            found.top = std::min(found.top, y);
            found.right = std::max(found.right, x + 1);
            found.bottom = std::max(found.bottom, y + 1);
        }
    // When the colour is missing, the caller's rectangle is left untouched.
    if (any && pFound != nullptr)
        *pFound = found;
    return any;
}

std::string DesktopDriver::Screenshot(const std::string& what, HWND hWnd)
{
    return SaveScreenshot(m_name + "_" + what, hWnd);
}

// Returns false in every case, so that a caller can record and return in one statement. Only the
// first failure's text is kept, as later ones may merely follow from it, but each takes a numbered
// screenshot.
bool DesktopDriver::Fail(const std::string& what)
{
    const std::string shot = Screenshot("failure" + std::to_string(++m_failures));
    if (m_failure.empty())
        m_failure = what + (shot.empty() ? std::string() : " (screenshot " + shot + ")");
    return false;
}

}  // namespace qvtest
