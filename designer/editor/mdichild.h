// The program windows of the designer's MDI frame: UIMDIChild, a window of
// panes placed by the pane layout table, and its MDI client UIMDIClient with
// the arrange commands.
#pragma once

#include <owl/mdi.h>

#include <typeinfo>
#include <vector>

#include "canvas/objchild.h"
#include "objects/layout.h"

class UIObject;
class ShellServices;

// The main frame's arrange message; wParam one of the codes below.
enum { UM_ARRANGE = 2031 };
enum {
    ARRANGE_TILE = 0,
    ARRANGE_CASCADE = 1,
    ARRANGE_REPOSITIONED = 2,   // the palette window was put back first
    ARRANGE_PALETTE_MOVED = 3,  // the palette window was moved or sized
};
// The MDI client's command that puts the windows back where they started.
enum { CM_REPOSITION_WINDOWS = 4199 };

// Whether a close (WM_CLOSE, SC_CLOSE) or a command sent to a window of the
// frame is refused because a modal window runs, the frame being disabled
// as its owner; a refusal flashes the modal window and beeps.
bool RefusedUnderModalWindow(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

class UIMDIChild : public TMDIChild {
public:
    // The window takes its frame's place from the layout's frame entry; the
    // panes are made by CreatePanes, which the most derived window calls.
    UIMDIChild(TMDIClient& client, const WindowLayout& layout, const char* title, ShellServices& shell);

    // Each reaches every pane of the window.
    virtual void RebuildPanes();
    virtual void UpdateObject(UIObject* pObject, int code, int flags);
    virtual void ScrollIntoView(UIObject* pObject, bool select);
    virtual void FontChanged();

    // The pane whose class is exactly the given one, or null.
    ChildWindow* FindPane(const std::type_info& paneClass) const;
    template <class Pane>
    Pane* FindPane() const
    {
        return static_cast<Pane*>(FindPane(typeid(Pane)));
    }
    // The panes in the order they were made.
    std::vector<ChildWindow*> GetPanes() const;
    // The main frame's window.
    HWND GetFrame() const;
    ShellServices& Shell() const { return m_shell; }
    const WindowLayout& GetLayout() const { return m_layout; }

protected:
    void SetupWindow() override;
    const char* GetClassName() override;
    void GetWindowClass(WNDCLASSA& wndClass) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // One pane for each entry of the layout, in the table's order, so that
    // a scroll bar finds the canvas it drives already made.
    void CreatePanes();
    // The pane of an entry; null when this window makes none of its kind.
    // A pane that cannot be allocated shows message 30 and is left out.
    virtual ChildWindow* MakePane(const PaneLayout& entry);
    // Message 30 with the entry's type.
    static void ReportPaneFailure(const PaneLayout& entry);
    // Destroys the panes before the window (they show the program's objects).
    void DestroyPanes();
    // Places every pane by its entry against the stored client size.
    void LayoutPanes();
    // The frame names the window in front, as it is now, in its caption.
    void UpdateFrameCaption();

private:
    const WindowLayout& m_layout;
    ShellServices& m_shell;
    SIZE m_size = {0, 0};  // the client size the entries refer to
};

// The MDI client of the designer's frame: the arrange commands go to the
// frame's arrange message.
class UIMDIClient : public TMDIClient {
public:
    explicit UIMDIClient(ShellServices& shell);

    void CmTile();
    void CmCascade();
    // The palette window back at its layout place (shown when hidden).
    void CmReposition();

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Arrange(int code);
    // The window that Ctrl+F6 (previous) or the next-window command brings
    // to the front from the given one: a window that takes activation,
    // never a palette window; null when there is none.
    HWND NextActivatable(HWND hFrom, bool bNext) const;

    ShellServices& m_shell;

    DECLARE_RESPONSE_TABLE(UIMDIClient);
};
