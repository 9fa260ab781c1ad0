// Window objects: the handle map, creation, message dispatch through the
// response tables, and the default processing.
#include <owl/window.h>

#include <owl/applicat.h>
#include <owl/module.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// One map for the process: the DLL is shared by every module that makes windows.
std::unordered_map<HWND, TWindow*>& HandleMap()
{
    // Being local to the function, the map is built on first use, so static initialisation in
    // another source file can already look windows up.
    static std::unordered_map<HWND, TWindow*> map;
    return map;
}

// The object whose CreateWindowExA call is running on this thread. Its handle is not in the map
// when the first message arrives, so StdWndProc takes the object from here; being per thread,
// creations on two threads do not mix.
thread_local TWindow* t_creating = nullptr;

char* CopyText(const char* text)
{
    // Null stays null rather than becoming an empty text. The caller owns the copy and frees it
    // with delete[].
    if (text == nullptr)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

// Both ends are included, so a row for a single id must repeat that id in IdLast.
bool InRange(UINT id, const TResponseTableEntry& e) { return id >= e.Id && id <= e.IdLast; }

}  // namespace

// Search scans until it meets dkNone, so that row has to stay last.
const TResponseTableEntry TWindow::__entries[] = {
    {WM_PAINT, 0, 0, 0, dkPaint, static_cast<TAnyPMF>(&TWindow::EvPaint)},
    {WM_CLOSE, 0, 0, 0, dkVoid, static_cast<TAnyPMF>(&TWindow::EvClose)},
    {0, 0, 0, 0, dkNone, nullptr},
};

bool TEventInfo::Search(const TResponseTableEntry* entries)
{
    // The first matching row wins, so row order matters when id ranges overlap. Entry is set only
    // on a match, and Dispatch reads it without a check.
    for (const TResponseTableEntry* e = entries; e->Kind != dkNone; ++e) {
        bool match = false;
        switch (What) {
        case Message:
            // Command and notification rows hold 0 in Msg, so message 0 must not match them.
            // Enabler rows are left out because their handler takes lParam as a pointer to a
            // TCommandEnabler.
            match = e->Msg == Msg && e->Msg != 0 && e->Kind != dkEnabler;
            break;
        case Command:
            match = e->Msg == 0 && (e->Kind == dkCommand || e->Kind == dkCommandId) && InRange(Id, *e);
            break;
        case Notify:
            // Notifications match one exact id, not a range. A dkNotify row also fixes the code,
            // while a dkNotifyCode row takes every code and has it passed to the handler.
            match = e->Msg == 0 && e->Id == Id &&
                    ((e->Kind == dkNotify && e->NotifyCode == Code) || e->Kind == dkNotifyCode);
            break;
        case Enable:
            match = e->Msg == WM_COMMAND_ENABLE && e->Kind == dkEnabler && InRange(Id, *e);
            break;
        }
        if (match) {
            Entry = e;
            return true;
        }
    }
    return false;
}

TWindow::TWindow(TWindow* parent, const char* title, TModule* module)
    : HWindow(nullptr), Parent(parent), Module(module), Title(CopyText(title)), Attr()
{
    // Without a module of its own a window takes its parent's, or the application object when it
    // has no parent.
    if (Module == nullptr)
        Module = parent ? parent->Module : GetApplicationObject();
    Attr.Style = parent ? (WS_CHILD | WS_VISIBLE) : WS_OVERLAPPEDWINDOW;
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
    if (parent) {
        // CW_USEDEFAULT is meant for overlapped windows, so a child starts at zero position and
        // size until Attr is filled in before Create.
        Attr.X = Attr.Y = Attr.W = Attr.H = 0;
        parent->AddChild(this);
    }
}

// Wraps a handle that already exists. With m_alias set, the destructor neither destroys the window
// nor touches the map.
TWindow::TWindow(HWND hWnd, TModule* module)
    : HWindow(hWnd), Parent(nullptr), Module(module), Title(nullptr), Attr(), m_alias(true)
{
}

TWindow::~TWindow()
{
    if (!m_alias) {
        // DestroyWindow sends WM_NCDESTROY before it returns, and StdWndProc would then delete
        // this object a second time if the flag were still set.
        DeleteWithWindow = false;
        if (HWindow != nullptr && ::IsWindow(HWindow))
            ::DestroyWindow(HWindow);
        // Children constructed with this window as parent belong to it.
        std::vector<TWindow*> children;
        // The list is emptied first and each child's Parent cleared, so a child's destructor does
        // not call RemoveChild on this object during the loop.
        children.swap(Children);
        for (TWindow* child : children) {
            child->Parent = nullptr;
            delete child;
        }
        if (Parent)
            Parent->RemoveChild(this);
        // HWindow is already null if WM_NCDESTROY came through ReceiveMessage. Otherwise the entry
        // is removed here, so that the map keeps no pointer to a deleted object.
        if (HWindow != nullptr)
            HandleMap().erase(HWindow);
    }
    delete[] Title;
}

TWindow*& TWindow::Creating() { return t_creating; }

void TWindow::NotifyAtChild(UINT, WPARAM) {}

TWindow* TWindow::GetWindowPtr(HWND hWnd)
{
    auto it = HandleMap().find(hWnd);
    return it == HandleMap().end() ? nullptr : it->second;
}

void TWindow::Bind(HWND hWnd)
{
    HWindow = hWnd;
    HandleMap()[hWnd] = this;
}

void TWindow::AddChild(TWindow* child) { Children.push_back(child); }

// Only unlinks the child and does not delete it; a child that is not in the list is ignored.
void TWindow::RemoveChild(TWindow* child)
{
    Children.erase(std::remove(Children.begin(), Children.end(), child), Children.end());
}

void TWindow::SetCaption(const char* title)
{
    // Passing Title itself just sends the stored text to the window again; without this test the
    // text would be freed before it was copied.
    if (title != Title) {
        delete[] Title;
        Title = CopyText(title);
    }
    if (HWindow != nullptr)
        ::SetWindowTextA(HWindow, Title ? Title : "");
}

const char* TWindow::GetClassName() { return "OWLWindow"; }

void TWindow::GetWindowClass(WNDCLASSA& wndClass)
{
    wndClass.style = CS_DBLCLKS;
    wndClass.lpfnWndProc = StdWndProc;
    wndClass.cbClsExtra = 0;
    wndClass.cbWndExtra = 0;
    wndClass.hInstance = Module ? Module->GetHandle() : ::GetModuleHandleA(nullptr);
    // A module without a handle falls back to the instance of the process's executable.
    if (wndClass.hInstance == nullptr)
        wndClass.hInstance = ::GetModuleHandleA(nullptr);
    wndClass.hIcon = nullptr;
    wndClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // Window classes take a system colour as its index plus one in place of a real brush.
    wndClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wndClass.lpszMenuName = nullptr;
    wndClass.lpszClassName = GetClassName();
}

bool TWindow::RegisterWindowClass(WNDCLASSA& wndClass)
{
    wndClass = WNDCLASSA();
    GetWindowClass(wndClass);
    // The name is set again after GetWindowClass, so the class looked up, registered and used by
    // Create is the one GetClassName returns. If that class exists already, its own settings apply
    // and the rest of wndClass is not used.
    wndClass.lpszClassName = GetClassName();
    WNDCLASSA existing;
    // Registered once per process, from the first window of the class.
    return ::GetClassInfoA(wndClass.hInstance, wndClass.lpszClassName, &existing) || ::RegisterClassA(&wndClass);
}

bool TWindow::Create()
{
    // Calling this on a window that already has a handle succeeds without doing anything.
    if (HWindow != nullptr)
        return true;
    WNDCLASSA wc;
    if (!RegisterWindowClass(wc))
        return false;
    const char* className = wc.lpszClassName;

    // For a child window the menu argument of CreateWindowExA carries the control id instead.
    HMENU menuOrId = (Attr.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(Attr.Id)) : nullptr;
    // Creation can nest, since SetupWindow creates the children while the parent's CreateWindowExA
    // is still running. Putting the old value back also drops this object if StdWndProc never
    // claimed it.
    TWindow* outer = t_creating;
    t_creating = this;
    HWND hWnd = ::CreateWindowExA(Attr.ExStyle, className, Title ? Title : "", Attr.Style, Attr.X, Attr.Y, Attr.W,
                                  Attr.H, Parent ? Parent->HWindow : nullptr, menuOrId, wc.hInstance, Attr.Param);
    t_creating = outer;
    if (hWnd == nullptr)
        return false;
    // StdWndProc binds the handle during creation. It is still unbound here when the class has a
    // window procedure of its own, as system controls do.
    if (HWindow == nullptr)
        Bind(hWnd);
    return true;
}

void TWindow::SetupWindow()
{
    // Iterates over a copy because creating a child runs its message handlers, which may add to
    // Children. ReceiveMessage calls this after WM_CREATE, when the handle that the children need
    // as parent exists.
    std::vector<TWindow*> children = Children;
    for (TWindow* child : children)
        if (child->HWindow == nullptr)
            child->Create();
}

void TWindow::CleanupWindow() {}

bool TWindow::CanClose()
{
    // Children without a window are not asked, and the first refusal ends the search.
    for (TWindow* child : Children)
        if (child->HWindow != nullptr && !child->CanClose())
            return false;
    return true;
}

void TWindow::CloseWindow(int retVal)
{
    if (CanClose())
        Destroy(retVal);
}

// Does not ask CanClose; CloseWindow does that first. With DeleteWithWindow set, the object may be
// gone on return if no message of this window was being handled, so callers must not touch it
// afterwards.
void TWindow::Destroy(int /*retVal*/)
{
    if (HWindow != nullptr)
        ::DestroyWindow(HWindow);
}

void TWindow::Paint(HDC, bool, RECT&) {}

void TWindow::EvPaint()
{
    // A control of a system or foreign class paints itself.
    if (DefaultProc != nullptr) {
        DefaultProcessing();
        return;
    }
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = ::BeginPaint(HWindow, &ps);
    Paint(dc, ps.fErase != 0, ps.rcPaint);
    ::EndPaint(HWindow, &ps);
}

void TWindow::EvClose() { CloseWindow(); }

bool TWindow::Find(TEventInfo& eventInfo) { return eventInfo.Search(__entries); }

bool TWindow::IdleAction(long idleCount)
{
    bool more = false;
    std::vector<TWindow*> children = Children;
    // The child's call stands left of ||, so every child gets its idle turn even after an earlier
    // one has asked for more.
    for (TWindow* child : children)
        more = child->IdleAction(idleCount) || more;
    return more;
}

bool TWindow::PreProcessMsg(MSG&) { return false; }

LRESULT TWindow::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // DefaultProc is the procedure that SubclassWindowFunction replaced. It must be called through
    // CallWindowProcA, as the value may be a special handle rather than a plain function address.
    if (DefaultProc != nullptr)
        return ::CallWindowProcA(DefaultProc, HWindow, msg, wParam, lParam);
    return ::DefWindowProcA(HWindow, msg, wParam, lParam);
}

// Handlers get unpacked arguments, so the raw message is taken from m_current, which
// ReceiveMessage sets and restores around each message.
LRESULT TWindow::DefaultProcessing() { return DefWindowProc(m_current.Msg, m_current.WParam, m_current.LParam); }

bool TWindow::SubclassWindowFunction()
{
    if (HWindow == nullptr || DefaultProc != nullptr)
        return false;
    // Binding comes before the procedure is swapped, so that the first message to reach StdWndProc
    // finds this object.
    Bind(HWindow);
    // A window already using StdWndProc needs only the map entry. Storing StdWndProc as
    // DefaultProc would make default processing call itself without end.
    if (::GetWindowLongPtrA(HWindow, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(StdWndProc))
        return false;
    DefaultProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(HWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StdWndProc)));
    return true;
}

void TWindow::EnableMenuCommands(HMENU hMenu)
{
    int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        UINT id = ::GetMenuItemID(hMenu, i);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;  // separators and pop-ups
        TCommandEnabler enabler(id);
        // The enabler's address travels in lParam to the dkEnabler case of Dispatch, whose handler
        // fills it in. A negative Enabled or Checked leaves that state of the item as it was, and
        // an item with no enabler row is not changed at all.
        TEventInfo ev(TEventInfo::Enable, WM_COMMAND_ENABLE, id);
        if (!Find(ev))
            continue;
        Dispatch(ev, 0, reinterpret_cast<LPARAM>(&enabler));
        if (enabler.Enabled >= 0)
            ::EnableMenuItem(hMenu, i, MF_BYPOSITION | (enabler.Enabled ? MF_ENABLED : MF_GRAYED));
        if (enabler.Checked >= 0)
            ::CheckMenuItem(hMenu, i, MF_BYPOSITION | (enabler.Checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

LRESULT TWindow::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    // Menu choices and accelerators have no control handle and go straight to the command rows.
    // For a control, the child object hears first, then a notification row of this window is
    // tried. A button click with no such row goes on as command id, while any other code ends in
    // default processing.
    if (hWndCtl != nullptr) {
        if (TWindow* child = GetWindowPtr(hWndCtl))
            child->NotifyAtChild(WM_COMMAND, MAKEWPARAM(id, notifyCode));
        TEventInfo notify(TEventInfo::Notify, 0, id, notifyCode);
        if (Find(notify))
            return Dispatch(notify, 0, 0);
        // A button's click is also its command.
        if (notifyCode != BN_CLICKED)
            return DefaultProcessing();
    }
    TEventInfo command(TEventInfo::Command, 0, id);
    if (Find(command))
        return Dispatch(command, 0, 0);
    return DefaultProcessing();
}

LRESULT TWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND)
        return EvCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    // The high word is nonzero for the system menu, which is left alone. The items are updated
    // before the lookup below, so a handler for this message sees their new state.
    if (msg == WM_INITMENUPOPUP && HIWORD(lParam) == 0)
        EnableMenuCommands(reinterpret_cast<HMENU>(wParam));
    // lParam is 0 for the window's own scroll bars and a handle for a scroll bar control. The
    // control's object is told first, and this window's rows still get the message afterwards.
    if ((msg == WM_HSCROLL || msg == WM_VSCROLL) && lParam != 0)
        if (TWindow* control = GetWindowPtr(reinterpret_cast<HWND>(lParam)))
            control->NotifyAtChild(msg, wParam);
    TEventInfo ev(TEventInfo::Message, msg);
    if (Find(ev))
        return Dispatch(ev, wParam, lParam);
    return DefaultProcessing();
}

LRESULT TWindow::Dispatch(const TEventInfo& eventInfo, WPARAM wParam, LPARAM lParam)
{
    const TResponseTableEntry& e = *eventInfo.Entry;
    TAnyPMF pmf = e.Pmf;
    // Table rows keep every handler under one pointer type, and calling through the wrong type is
    // undefined. Each case therefore casts back to the signature its Kind stands for; the null
    // pointer passed to as only names that type. A handler declared with other parameters than its
    // Kind expects would break here.
    auto as = [pmf](auto sig) { return reinterpret_cast<decltype(sig)>(pmf); };
    // These macros keep the sign, which matters on a monitor left of or above the primary one: a
    // low word of 0xFFFB gives -5, where LOWORD would give 65531.
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (e.Kind) {
    case dkCommand:
    case dkNotify:
    case dkPaint:
    case dkVoid:
        (this->*pmf)();
        return 0;
    case dkCommandId:
        (this->*as(static_cast<void (TWindow::*)(UINT)>(nullptr)))(eventInfo.Id);
        return 0;
    case dkNotifyCode:
        (this->*as(static_cast<void (TWindow::*)(UINT)>(nullptr)))(eventInfo.Code);
        return 0;
    case dkEnabler:
        (this->*as(static_cast<void (TWindow::*)(TCommandEnabler&)>(nullptr)))(
            *reinterpret_cast<TCommandEnabler*>(lParam));
        return 0;
    // The handler's own value becomes the message result, whereas the void handlers answer 0.
    case dkMessage:
        return (this->*as(static_cast<LRESULT (TWindow::*)(WPARAM, LPARAM)>(nullptr)))(wParam, lParam);
    case dkMouse:
        (this->*as(static_cast<void (TWindow::*)(UINT, const POINT&)>(nullptr)))(static_cast<UINT>(wParam), point);
        return 0;
    // True is returned as 1, which tells Windows that the cursor is set and stops further
    // processing.
    case dkSetCursor:
        return (this->*as(static_cast<bool (TWindow::*)(HWND, UINT, UINT)>(nullptr)))(
            reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
    case dkNCMouseMove:
    case dkSysCommand:
        (this->*as(static_cast<void (TWindow::*)(UINT, const POINT&)>(nullptr)))(static_cast<UINT>(wParam), point);
        return 0;
    case dkSize: {
        SIZE size = {LOWORD(lParam), HIWORD(lParam)};
        (this->*as(static_cast<void (TWindow::*)(UINT, const SIZE&)>(nullptr)))(static_cast<UINT>(wParam), size);
        return 0;
    }
    case dkMove:
        (this->*as(static_cast<void (TWindow::*)(const POINT&)>(nullptr)))(point);
        return 0;
    case dkTimer:
        (this->*as(static_cast<void (TWindow::*)(UINT)>(nullptr)))(static_cast<UINT>(wParam));
        return 0;
    case dkMDIActivate:
        // An MDI child is told the activated window in lParam, the deactivated one in wParam.
        (this->*as(static_cast<void (TWindow::*)(HWND, HWND)>(nullptr)))(reinterpret_cast<HWND>(lParam),
                                                                          reinterpret_cast<HWND>(wParam));
        return 0;
    case dkScroll:
        (this->*as(static_cast<void (TWindow::*)(UINT, UINT, HWND)>(nullptr)))(LOWORD(wParam), HIWORD(wParam),
                                                                                reinterpret_cast<HWND>(lParam));
        return 0;
    case dkKey:
        (this->*as(static_cast<void (TWindow::*)(UINT, UINT, UINT)>(nullptr)))(static_cast<UINT>(wParam),
                                                                                LOWORD(lParam), HIWORD(lParam));
        return 0;
    case dkMinMaxInfo:
        (this->*as(static_cast<void (TWindow::*)(MINMAXINFO&)>(nullptr)))(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case dkMenuSelect:
        (this->*as(static_cast<void (TWindow::*)(UINT, UINT, HMENU)>(nullptr)))(LOWORD(wParam), HIWORD(wParam),
                                                                                 reinterpret_cast<HMENU>(lParam));
        return 0;
    case dkInitMenuPopup:
        (this->*as(static_cast<void (TWindow::*)(HMENU, UINT, bool)>(nullptr)))(reinterpret_cast<HMENU>(wParam),
                                                                                 LOWORD(lParam), HIWORD(lParam) != 0);
        return 0;
    case dkActivateApp:
        (this->*as(static_cast<void (TWindow::*)(bool, DWORD)>(nullptr)))(wParam != 0, static_cast<DWORD>(lParam));
        return 0;
    case dkNone:
        break;
    }
    return DefaultProcessing();
}

LRESULT TWindow::ReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Handlers can cause further messages to this same window, so the outer message is put back at
    // the end for a later DefaultProcessing call.
    CurrentEvent saved = m_current;
    m_current = {msg, wParam, lParam};
    LRESULT result = 0;
    // An exception must not leave through the system code that called the window procedure.
    try {
        if (msg == WM_DESTROY) {
            // Runs before the window's own WM_DESTROY handler, while the handle is still valid.
            // When the main window goes, the message loop is told to quit.
            CleanupWindow();
            TApplication* app = GetApplicationObject();
            if (app != nullptr && app->GetMainWindow() == this)
                ::PostQuitMessage(0);
        }
        result = WindowProc(msg, wParam, lParam);
        // Setup waits until WM_CREATE has been handled and is skipped if the handler refused with
        // -1. If setup throws, the result becomes -1 as well and CreateWindowExA fails.
        if (msg == WM_CREATE && result != -1)
            SetupWindow();
    } catch (...) {
        result = MessageFailed(msg);
    }
    // This is the last message a window gets, so the handle is dropped only after WindowProc has
    // used it. A null HWindow lets Create run again and lets StdWndProc delete the object.
    if (msg == WM_NCDESTROY) {
        HandleMap().erase(HWindow);
        HWindow = nullptr;
    }
    m_current = saved;
    return result;
}

LRESULT TWindow::MessageFailed(UINT msg)
{
    ReportException();
    // A window whose creation failed is not left half made.
    return msg == WM_CREATE ? -1 : msg == WM_NCCREATE ? FALSE : 0;
}

void TWindow::ReportException()
{
    TModule* module = Module;
    // A window without a module uses that of its nearest ancestor that has one.
    for (TWindow* w = Parent; module == nullptr && w != nullptr; w = w->Parent)
        module = w->Module;
    // MessageFailed is called from catch blocks, so the reporter runs while the exception is still
    // the current one. Its argument is null if the window has no handle.
    if (module != nullptr && module->GetExceptionReporter() != nullptr) {
        module->GetExceptionReporter()(HWindow);
        return;
    }
    ::MessageBoxA(HWindow, "An unexpected error stopped the work of this window.", module ? module->GetName() : "",
                  MB_OK | MB_ICONHAND | MB_TASKMODAL);
}

LRESULT CALLBACK TWindow::StdWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWindow* window = GetWindowPtr(hWnd);
    if (window == nullptr) {
        window = t_creating;
        if (window == nullptr)
            return ::DefWindowProcA(hWnd, msg, wParam, lParam);
        // Cleared as soon as it is claimed, so that windows created by this one's handlers are not
        // taken for it. The first message need not be WM_NCCREATE, so any message may claim the
        // object.
        t_creating = nullptr;
        try {
            window->Bind(hWnd);
        } catch (...) {
            return window->MessageFailed(msg);
        }
    }
    // Counts the messages of this window now on the stack. If a handler calls DestroyWindow,
    // WM_NCDESTROY arrives at depth 2 and the count drops to 1, so nothing is deleted yet; the
    // outer call brings it to 0 and deletes the object once no handler is using it.
    ++window->m_nesting;
    LRESULT result = window->ReceiveMessage(msg, wParam, lParam);
    if (--window->m_nesting == 0 && window->HWindow == nullptr && window->DeleteWithWindow)
        delete window;
    return result;
}
