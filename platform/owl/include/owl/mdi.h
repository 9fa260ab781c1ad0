// MDI: the frame (TMDIFrame), its client window (TMDIClient, the system's
// "MDICLIENT" class taken over like a control) and the child windows
// (TMDIChild, made by the client through WM_MDICREATE).
#pragma once

#include <owl/window.h>

class TMDIChild;

// Standard commands of the Window and File menus. The program handles them
// itself: the framework gives them no default handling.
const UINT CM_CASCADECHILDREN = 24361;
const UINT CM_TILECHILDREN = 24362;
const UINT CM_EXIT = 24310;

class OWL_API TMDIClient : public TWindow {
public:
    explicit TMDIClient(TModule* module = nullptr);

    // Creates the client window, then (set-up) the MDI children constructed on it.
    bool Create() override;
    // Destroys every MDI child window through WM_MDIDESTROY.
    void DestroyChildren();
    const char* GetClassName() override { return "MDICLIENT"; }
    // The active MDI child's object; null when there is none or it is no
    // framework window.
    TMDIChild* GetActiveMDIChild();

    // Ids of the Window menu's list of children.
    enum { FirstChildId = 0xFF00 };
};

class OWL_API TMDIFrame : public TWindow {
public:
    // The frame takes ownership of the client; the menu resource is loaded
    // from the module when the window is set up.
    TMDIFrame(const char* title, const char* menuResName, TMDIClient& clientWnd, TModule* module = nullptr);
    ~TMDIFrame() override;

    TMDIClient* GetClientWindow() const { return ClientWnd; }
    // Loads the menu, then creates the client and the MDI children.
    void SetupWindow() override;
    // Every child window is asked, the MDI children through the client; a
    // refusal keeps the frame and all children open.
    bool CanClose() override;
    // The MDI children go first, each through the client, as MDI wants.
    void Destroy(int retVal = 0) override;
    bool IdleAction(long idleCount) override;
    // The MDI system keys (Ctrl+F4, Ctrl+F6) of the active child.
    bool PreProcessMsg(MSG& msg) override;
    void GetWindowClass(WNDCLASSA& wndClass) override;
    const char* GetClassName() override { return "OWLMDIFrame"; }
    // Commands the frame's table does not answer go to the client's table
    // (Cascade, Tile).
    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;

protected:
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    TMDIClient* ClientWnd;
    char* m_menuName;  // a copy of a name; a numeric id is kept as it is
};

class OWL_API TMDIChild : public TWindow {
public:
    // The object belongs to its window: the framework deletes it once the
    // window is gone, so touch nothing of it after Destroy.
    TMDIChild(TMDIClient& parent, const char* title = nullptr, TModule* module = nullptr);
    ~TMDIChild() override;

    // Asks the client to make the window (WM_MDICREATE).
    bool Create() override;
    // Asks the client to destroy the window (WM_MDIDESTROY).
    void Destroy(int retVal = 0) override;
    const char* GetClassName() override { return "OWLMDIChild"; }

protected:
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    TMDIClient* Client() const { return static_cast<TMDIClient*>(Parent); }
};
