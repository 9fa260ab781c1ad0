// The message-box and dialog driver of the tests.
#include "qvtest/dialogdriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qvtest {

namespace {
thread_local DialogDriver* t_driver = nullptr;


// A top-level window of this process whose class keeps the dialog manager's
// extra bytes. Test programs of one Wine prefix share a desktop, and Wine can
// tell a thread's hook that another process's window activates.
bool IsDialog(HWND hWnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != GetCurrentProcessId())
        return false;
    if (GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD)
        return false;
    return DialogDriver::ClassName(hWnd) == "#32770" || GetClassLongPtrA(hWnd, GCL_CBWNDEXTRA) >= DLGWINDOWEXTRA;
}

UINT IconOf(HICON hIcon)
{
    static const struct {
        LPCSTR id;
        UINT icon;
    } kIcons[] = {{IDI_HAND, MB_ICONHAND},
                  {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                  {IDI_ASTERISK, MB_ICONASTERISK},
                  {IDI_QUESTION, MB_ICONQUESTION}};
    for (const auto& k : kIcons)
        if (hIcon != nullptr && LoadIconA(nullptr, k.id) == hIcon)
            return k.icon;
    return 0;
}
}  // namespace

DialogDriver::DialogDriver()
{
    m_hook = SetWindowsHookExA(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    m_previous = t_driver;
    t_driver = this;
}

DialogDriver::~DialogDriver()
{
    if (m_timer)
        KillTimer(nullptr, m_timer);
    UnhookWindowsHookEx(m_hook);
    t_driver = m_previous;
}

std::string DialogDriver::ClassName(HWND hWnd)
{
    char name[256] = "";
    GetClassNameA(hWnd, name, sizeof name);
    return name;
}

std::string DialogDriver::WindowText(HWND hWnd)
{
    int n = GetWindowTextLengthA(hWnd);
    std::string text(n + 1, '\0');
    GetWindowTextA(hWnd, &text[0], n + 1);
    text.resize(std::min<size_t>(text.size() - 1, strlen(text.c_str())));
    return text;
}

BoxRecord DialogDriver::Inspect(HWND hDlg)
{
    BoxRecord r;
    r.className = DialogDriver::ClassName(hDlg);
    r.caption = WindowText(hDlg);
    r.topmost = (GetWindowLongPtrA(hDlg, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    for (HWND h = GetWindow(hDlg, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        std::string cls = DialogDriver::ClassName(h);
        LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
        int id = GetDlgCtrlID(h);
        if (lstrcmpiA(cls.c_str(), "Static") == 0) {
            if ((style & SS_TYPEMASK) == SS_ICON)
                r.icon = IconOf(reinterpret_cast<HICON>(SendMessageA(h, STM_GETICON, 0, 0)));
            else if (id == 0xFFFF || r.text.empty())
                r.text = WindowText(h);
        } else if ((lstrcmpiA(cls.c_str(), "Button") == 0 || lstrcmpiA(cls.c_str(), "BorBtn") == 0) &&
                   (style & WS_VISIBLE)) {
            LONG_PTR type = style & BS_TYPEMASK;
            if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
                r.buttons.push_back(id);
                if (type == BS_DEFPUSHBUTTON)
                    r.defaultButton = id;
            }
        }
    }
    // The button styled as default is what the user sees; a dialog that
    // styles none may still name one.
    if (r.defaultButton == 0) {
        LRESULT def = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID)
            r.defaultButton = LOWORD(def);
    }
    return r;
}

// Dialogs are noticed when they are made as well as when they activate: a
// window of a process that is not in the foreground may never be activated.
LRESULT CALLBACK DialogDriver::CbtProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    DialogDriver* self = t_driver;
    if (self != nullptr && (nCode == HCBT_ACTIVATE || nCode == HCBT_CREATEWND)) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        // A closed dialog's handle may come back for a new one.
        self->m_driven.erase(std::remove_if(self->m_driven.begin(), self->m_driven.end(),
                                            [](HWND h) { return !IsWindow(h); }),
                             self->m_driven.end());
        bool child = nCode == HCBT_CREATEWND &&
                     (reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->style & WS_CHILD) != 0;
        if (!child && IsDialog(hWnd) && std::find(self->m_driven.begin(), self->m_driven.end(), hWnd) == self->m_driven.end() &&
            std::find(self->m_pending.begin(), self->m_pending.end(), hWnd) == self->m_pending.end()) {
            self->m_pending.push_back(hWnd);
            self->Arm(1);
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// A thread timer fires only when the dialog's loop has nothing else to do,
// so the dialog is complete and painted by then.
void DialogDriver::Arm(UINT delay)
{
    if (!m_timer)
        m_timer = SetTimer(nullptr, 0, delay, TimerProc);
}

void CALLBACK DialogDriver::TimerProc(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    KillTimer(nullptr, idEvent);
    DialogDriver* self = t_driver;
    if (self == nullptr)
        return;
    self->m_timer = 0;
    std::vector<HWND> pending;
    pending.swap(self->m_pending);
    for (HWND hDlg : pending) {
        if (!IsWindow(hDlg))
            continue;
        if (!IsWindowVisible(hDlg)) {
            // Made but not shown yet: look again a little later.
            self->m_pending.push_back(hDlg);
            continue;
        }
        self->m_driven.push_back(hDlg);
        self->Drive(hDlg);
    }
    if (!self->m_pending.empty())
        self->Arm(20);
}

void DialogDriver::Drive(HWND hDlg)
{
    BoxRecord record = Inspect(hDlg);
    int button = m_handler ? m_handler(hDlg, record) : 0;
    if (button == 0) {
        if (!m_answers.empty()) {
            button = m_answers.front();
            m_answers.pop_front();
        } else {
            button = record.defaultButton ? record.defaultButton : IDCANCEL;
        }
    }
    record.pressed = button > 0 ? button : 0;
    m_records.push_back(record);
    if (button > 0) {
        HWND hButton = GetDlgItem(hDlg, button);
        if (hButton != nullptr)
            SendMessageA(hButton, BM_CLICK, 0, 0);
        else
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
}

namespace {

// A box that no test planned for would wait for a person for ever: the guard
// answers it with Cancel and fails the running test instead.
class UnexpectedDialogGuard : public testing::Environment {
public:
    void SetUp() override
    {
        m_driver = new DialogDriver;
        m_driver->OnDialog([](HWND, const BoxRecord& box) {
            ADD_FAILURE() << "unexpected dialog \"" << box.caption << "\": " << box.text;
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        delete m_driver;
        m_driver = nullptr;
    }

private:
    DialogDriver* m_driver = nullptr;
};

testing::Environment* const s_guard = testing::AddGlobalTestEnvironment(new UnexpectedDialogGuard);

}  // namespace

}  // namespace qvtest
