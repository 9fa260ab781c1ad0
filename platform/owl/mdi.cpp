// MDI frame, client and children over the system's MDI support: the client
// is the "MDICLIENT" class taken over like a control, the children are made
// and destroyed by the client, and the frame's and children's default
// processing is DefFrameProc and DefMDIChildProc.
#include <owl/mdi.h>

#include <owl/module.h>

#include "moduleinstance.h"

#include <cstring>
#include <vector>

namespace {

// The pop-up that holds the Cascade command: the client lists the children there.
HMENU WindowMenuOf(HMENU menu)
{
    // A frame without a menu gives a count of 0 here, and a failed call gives -1; both skip the
    // loop and the answer is null.
    int count = menu ? ::GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        HMENU popup = ::GetSubMenu(menu, i);
        // GetMenuState answers -1 when the pop-up does not hold the command, and any other value
        // means it was found.
        if (popup && ::GetMenuState(popup, CM_CASCADECHILDREN, MF_BYCOMMAND) != static_cast<UINT>(-1))
            return popup;
    }
    return nullptr;
}

}  // namespace

TMDIClient::TMDIClient(TModule* module) : TWindow(static_cast<TWindow*>(nullptr), nullptr, module)
{
    // MDIS_ALLCHILDSTYLES makes the client take the children's style bits as given, so the full
    // set in TMDIChild's constructor takes effect.
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | MDIS_ALLCHILDSTYLES;
    Attr.ExStyle = WS_EX_CLIENTEDGE;
    // The size can stay zero because TMDIFrame::SetupWindow stretches the client over the frame
    // once both windows exist.
    Attr.X = Attr.Y = Attr.W = Attr.H = 0;
}

bool TMDIClient::Create()
{
    if (HWindow != nullptr)
        return true;
    if (Parent == nullptr || Parent->HWindow == nullptr)
        return false;
    // The menu is read from the frame's window, so it must be set before this runs; otherwise the
    // client gets no pop-up in which to list its children.
    CLIENTCREATESTRUCT ccs = {WindowMenuOf(::GetMenu(Parent->HWindow)), FirstChildId};
    Attr.Param = &ccs;
    bool made = TWindow::Create();
    // ccs is a local of this call, so the pointer to it is cleared whether or not the creation
    // succeeded.
    Attr.Param = nullptr;
    if (!made)
        return false;
    // A system class: its creation did not pass through the framework.
    if (SubclassWindowFunction())
        SetupWindow();
    return true;
}

TMDIChild* TMDIClient::GetActiveMDIChild()
{
    if (HWindow == nullptr)
        return nullptr;
    // The cast gives null when the active window's object is of some other class.
    auto active = reinterpret_cast<HWND>(SendMessage(WM_MDIGETACTIVE));
    return dynamic_cast<TMDIChild*>(GetWindowPtr(active));
}

void TMDIClient::DestroyChildren()
{
    if (HWindow == nullptr)
        return;
    // The handles are collected first: each WM_MDIDESTROY takes a window out of the sibling chain
    // that GW_HWNDNEXT walks.
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(HWindow, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::GetWindow(h, GW_OWNER) == nullptr)  // not an icon title
            children.push_back(h);
    for (HWND h : children)
        SendMessage(WM_MDIDESTROY, reinterpret_cast<WPARAM>(h));
}

TMDIFrame::TMDIFrame(const char* title, const char* menuResName, TMDIClient& clientWnd, TModule* module)
    : TWindow(static_cast<TWindow*>(nullptr), title, module), ClientWnd(&clientWnd), m_menuName(nullptr)
{
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // Null and integer resource ids are kept as they are; a name is copied, so the caller's string
    // need not outlive the constructor.
    if (menuResName == nullptr || IS_INTRESOURCE(menuResName)) {
        m_menuName = const_cast<char*>(menuResName);
    } else {
        m_menuName = new char[std::strlen(menuResName) + 1];
        std::strcpy(m_menuName, menuResName);
    }
    // The client was constructed without a parent. Its Create fails unless Parent has a window, so
    // the frame enters itself here.
    ClientWnd->Parent = this;
    if (ClientWnd->Module == nullptr)
        ClientWnd->Module = Module;
    AddChild(ClientWnd);
}

TMDIFrame::~TMDIFrame()
{
    if (HWindow != nullptr)
        ClientWnd->DestroyChildren();
    // Mirrors the constructor: null and integer ids pass IS_INTRESOURCE and were not allocated.
    if (!IS_INTRESOURCE(m_menuName))
        delete[] m_menuName;
}

void TMDIFrame::GetWindowClass(WNDCLASSA& wndClass)
{
    TWindow::GetWindowClass(wndClass);
    wndClass.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
    // A class brush given as a system colour is the colour's index plus one, so that index 0
    // differs from a null brush.
    wndClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
}

void TMDIFrame::SetupWindow()
{
    // Before the client, which lists the children in the menu's Window pop-up.
    if (m_menuName != nullptr)
        if (HMENU menu = ::LoadMenuA(InstanceOf(Module), m_menuName))
            ::SetMenu(HWindow, menu);
    TWindow::SetupWindow();
    RECT rect;
    ::GetClientRect(HWindow, &rect);
    // The first fit, for a client made with zero size; on later WM_SIZE messages DefFrameProc
    // resizes it.
    if (ClientWnd->HWindow != nullptr)
        ::MoveWindow(ClientWnd->HWindow, 0, 0, rect.right, rect.bottom, TRUE);
}

bool TMDIFrame::CanClose() { return TWindow::CanClose(); }

void TMDIFrame::Destroy(int retVal)
{
    ClientWnd->DestroyChildren();
    TWindow::Destroy(retVal);
}

bool TMDIFrame::IdleAction(long idleCount) { return TWindow::IdleAction(idleCount); }

bool TMDIFrame::PreProcessMsg(MSG& msg)
{
    return ClientWnd->HWindow != nullptr && ::TranslateMDISysAccel(ClientWnd->HWindow, &msg);
}

LRESULT TMDIFrame::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    // A null control handle marks a menu or accelerator command; notifications from controls stay
    // with the frame.
    if (hWndCtl == nullptr && ClientWnd->HWindow != nullptr) {
        TEventInfo own(TEventInfo::Command, 0, id);
        TEventInfo client(TEventInfo::Command, 0, id);
        // The frame's own response wins. A command goes to the client when the frame has no entry
        // for it and the client has one.
        if (!Find(own) && ClientWnd->Find(client))
            return ClientWnd->SendMessage(WM_COMMAND, MAKEWPARAM(id, notifyCode), 0);
    }
    return TWindow::EvCommand(id, hWndCtl, notifyCode);
}

LRESULT TMDIFrame::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Unhandled commands must arrive here too: DefFrameProc activates a child when its entry in
    // the Window pop-up is chosen.
    return ::DefFrameProcA(HWindow, ClientWnd->HWindow, msg, wParam, lParam);
}

TMDIChild::TMDIChild(TMDIClient& parent, const char* title, TModule* module) : TWindow(&parent, title, module)
{
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
    DeleteWithWindow = true;
}

TMDIChild::~TMDIChild()
{
    if (HWindow != nullptr && ::IsWindow(HWindow)) {
        // Cleared first, so that the end of the window does not delete an object already in its
        // destructor.
        DeleteWithWindow = false;
        Destroy();
    }
}

bool TMDIChild::Create()
{
    if (HWindow != nullptr)
        return true;
    TMDIClient* client = Client();
    if (client == nullptr || client->HWindow == nullptr)
        return false;
    WNDCLASSA wc;
    if (!RegisterWindowClass(wc))
        return false;
    const char* className = wc.lpszClassName;

    MDICREATESTRUCTA mcs = {className, Title ? Title : "", wc.hInstance, Attr.X, Attr.Y, Attr.W, Attr.H,
                            Attr.Style, reinterpret_cast<LPARAM>(Attr.Param)};
    // The slot names the object whose window is being made, for messages that arrive inside
    // WM_MDICREATE. The former value is put back because creations can nest: a handler of this
    // child may create another window.
    TWindow*& creating = Creating();
    TWindow* outer = creating;
    creating = this;
    auto hWnd = reinterpret_cast<HWND>(client->SendMessage(WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    creating = outer;
    if (hWnd == nullptr)
        return false;
    // HWindow may already be set by the messages sent during creation; binding is done here just
    // when it is not.
    if (HWindow == nullptr)
        Bind(hWnd);
    return true;
}

void TMDIChild::Destroy(int retVal)
{
    TMDIClient* client = Client();
    // The client must destroy its children itself to keep its active child and window list right.
    // Without a client window the plain way is taken, and retVal counts there alone.
    if (HWindow != nullptr && client != nullptr && client->HWindow != nullptr)
        client->SendMessage(WM_MDIDESTROY, reinterpret_cast<WPARAM>(HWindow));
    else
        TWindow::Destroy(retVal);
}

LRESULT TMDIChild::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(HWindow, msg, wParam, lParam);
}
