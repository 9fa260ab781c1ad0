// The main frame's status line: one text with a priority; an error text
// (priority 3) shows in red and holds against lower texts until its timer
// lowers the priority.
#pragma once

#include <windows.h>

#include <owl/window.h>

class ShellServices;

// The frame's message that lays out its bars and the MDI client again.
enum { UM_RELAYOUT = 2024 };

class StatusLineChild : public TWindow {
public:
    StatusLineChild(TWindow* pFrame, ShellServices& shell);

    void SetText(int priority, const char* text, bool updateNow);
    void AppendText(int priority, const char* text, bool updateNow);
    void ClearText(int priority);
    void Show(bool visible);
    // Takes the line's height off the bottom of the free rectangle.
    void Layout(RECT& free);

    const char* GetText() const { return m_text; }
    int GetPriority() const { return m_priority; }
    bool IsVisible() const { return m_visible; }
    int GetLineHeight() const;
    // The text as the window paints it, into any context.
    void DrawLine(HDC hDC, const RECT& clip);

protected:
    void GetWindowClass(WNDCLASSA& wndClass) override;
    const char* GetClassName() override;
    void Paint(HDC hDC, bool erase, RECT& rect) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    ShellServices& m_shell;
    bool m_visible = false;
    int m_priority = 0;
    char m_text[256] = "Initializing...";
};
