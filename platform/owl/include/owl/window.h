// TWindow: a C++ object bound to a window handle. Windows the framework
// creates get their messages through the object's WindowProc and response
// tables; an alias of a foreign handle only names the window and leaves its
// procedure as it was.
#pragma once

#include <windows.h>

#include <owl/defs.h>
#include <owl/eventhandler.h>

#include <vector>

class TModule;

// Creation attributes, read when the window is created.
struct TWindowAttr {
    DWORD Style;
    DWORD ExStyle;
    int X, Y, W, H;
    int Id;       // child id
    void* Param;  // lpParam of the creation
};

class OWL_API TWindow {
public:
    TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
    // An alias of an existing window: it neither subclasses nor destroys it.
    explicit TWindow(HWND hWnd, TModule* module = nullptr);
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    HWND GetHandle() const { return HWindow; }
    operator HWND() const { return HWindow; }
    bool IsAlias() const { return m_alias; }
    TWindow* GetParentO() const { return Parent; }
    TModule* GetModule() const { return Module; }
    void SetModule(TModule* module) { Module = module; }
    const char* GetCaption() const { return Title; }
    void SetCaption(const char* title);

    // The window object of a handle, or null when it is not a window this
    // process created through the framework.
    static TWindow* GetWindowPtr(HWND hWnd);

    virtual bool Create();
    bool Show(int cmdShow) { return ::ShowWindow(HWindow, cmdShow) != 0; }
    // After the window exists: creates the children constructed with this
    // window as parent.
    virtual void SetupWindow();
    // Before the window goes away.
    virtual void CleanupWindow();
    virtual bool CanClose();
    // CanClose, then Destroy.
    virtual void CloseWindow(int retVal = 0);
    virtual void Destroy(int retVal = 0);
    virtual void Paint(HDC dc, bool erase, RECT& rect);
    virtual void GetWindowClass(WNDCLASSA& wndClass);
    virtual const char* GetClassName();
    virtual bool Find(TEventInfo& eventInfo);
    // Sees every message first; the base runs the response tables, then
    // the default processing.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Command and child-notification dispatch of WM_COMMAND.
    virtual LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode);
    virtual bool IdleAction(long idleCount);
    virtual bool PreProcessMsg(MSG& msg);
    // The default handling of the message being processed.
    LRESULT DefaultProcessing();

    // Typed message handlers bound by the EV_WM_* entries.
    void EvPaint();
    void EvClose();

    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendMessageA(HWindow, msg, wParam, lParam);
    }
    bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::PostMessageA(HWindow, msg, wParam, lParam) != 0;
    }
    void Invalidate(bool erase = true) { ::InvalidateRect(HWindow, nullptr, erase); }
    void UpdateWindow() { ::UpdateWindow(HWindow); }
    HWND SetFocus() { return ::SetFocus(HWindow); }
    bool EnableWindow(bool enable) { return ::EnableWindow(HWindow, enable) != 0; }
    bool MoveWindow(int x, int y, int w, int h, bool repaint = false)
    {
        return ::MoveWindow(HWindow, x, y, w, h, repaint) != 0;
    }
    void GetClientRect(RECT& rect) const { ::GetClientRect(HWindow, &rect); }
    HWND ChildWithId(int id) const { return ::GetDlgItem(HWindow, id); }

    // Asks the window's response table about the items of a menu that is
    // about to open (commands nobody answers keep their state).
    void EnableMenuCommands(HMENU hMenu);

    HWND HWindow;
    TWindow* Parent;
    TModule* Module;
    char* Title;
    TWindowAttr Attr;

protected:
    // Dispatches a found entry with the current message's parameters.
    LRESULT Dispatch(const TEventInfo& eventInfo, WPARAM wParam, LPARAM lParam);
    // The procedure that DefaultProcessing calls: the window class's own for
    // a subclassed control, else DefWindowProc. Dialogs and MDI windows
    // override it.
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Takes over a window that exists already (a control of a template, or
    // one of a system class); false when its messages already reach us.
    bool SubclassWindowFunction();
    // Fills the class record from GetWindowClass and GetClassName and
    // registers it the first time a window of the class is made.
    bool RegisterWindowClass(WNDCLASSA& wndClass);
    void AddChild(TWindow* child);
    void RemoveChild(TWindow* child);
    void Bind(HWND hWnd);
    // Runs a message through WindowProc with the framework's own steps
    // around it (set-up after creation, unbinding at the end).
    LRESULT ReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // Inside the handler of an exception that stopped a message: reports it
    // through the module and gives the message's result. No exception may
    // leave a window procedure, because the 32-bit unwinder cannot pass the
    // system's frames that call it.
    virtual LRESULT MessageFailed(UINT msg);
    // Reports the exception being handled through the window's module.
    void ReportException();
    // A control's own handling of its notifications, before its parent's
    // response table sees them (WM_COMMAND codes, WM_HSCROLL and WM_VSCROLL).
    virtual void NotifyAtChild(UINT msg, WPARAM wParam);
    // The object whose window is being created on this thread: its first
    // message binds it.
    static TWindow*& Creating();

    WNDPROC DefaultProc = nullptr;
    std::vector<TWindow*> Children;
    // The framework deletes the object once its window is gone and the
    // messages it is handling are done (MDI children).
    bool DeleteWithWindow = false;

private:
    static LRESULT CALLBACK StdWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    struct CurrentEvent {
        UINT Msg;
        WPARAM WParam;
        LPARAM LParam;
    } m_current = {0, 0, 0};
    int m_nesting = 0;  // messages of this window being handled, one inside another
    bool m_alias = false;
    static const TResponseTableEntry __entries[];
};
