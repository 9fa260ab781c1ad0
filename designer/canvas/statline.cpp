// The status line's texts, priorities, error timer and painting.
#include "canvas/statline.h"

#include <cstring>

#include "canvas/canvasshell.h"
#include "canvas/objchild.h"
#include "objects/uishell.h"
#include "uirsrc.h"

namespace {

// Holds one status text with its priority and paints it with a size grip at the right end. SetText
// and AppendText weigh the caller's priority against the stored one, change the text and
// invalidate the window; Paint later draws it through DrawLine. An error text, priority 3, starts
// a timer, and the timer's message in WindowProc lowers the priority to 0 so that other texts get
// through. Show and Layout share the visible flag: Show sets it and asks the frame for a new
// layout, and Layout then takes the strip from the free rectangle.
constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT kStatusTimeout = 4000;
constexpr size_t kStatusMax = 255;

}  // namespace

StatusLineChild::StatusLineChild(TWindow* pFrame, ShellServices& shell) : TWindow(pFrame), m_shell(shell)
{
    Attr.Style = WS_CHILD | WS_VISIBLE;
}

void StatusLineChild::GetWindowClass(WNDCLASSA& wndClass)
{
    TWindow::GetWindowClass(wndClass);
    // The size grip sits at the right end: a new width draws the whole line
    // again, or the grip of the old width stays behind.
    wndClass.style |= CS_HREDRAW | CS_VREDRAW;
    if (const BrushObject* pBrush = m_shell.Get<DrawingServices>().GetBrushes().Find("status_background"))
        wndClass.hbrBackground = pBrush->GetBrush();
}

const char* StatusLineChild::GetClassName()
{
    return "STATUSLINE";
}

void StatusLineChild::SetText(int priority, const char* text, bool updateNow)
{
    // An equal priority replaces the text, a lower one is dropped: while an error holds 3, a call
    // with 1 changes nothing.
    if (priority >= m_priority) {
        if (text == nullptr)
            text = "";
        // Without a window or a timer nothing would lower the 3 again, so the text goes in with
        // priority 0. Setting a running timer again restarts its wait.
        if (priority == 3 && (HWindow == nullptr || ::SetTimer(HWindow, kStatusTimer, kStatusTimeout, nullptr) == 0))
            priority = 0;
        m_priority = priority;
        if (std::strncmp(text, m_text, kStatusMax - 1) != 0) {
            std::strncpy(m_text, text, kStatusMax);
            m_text[kStatusMax] = '\0';
            if (HWindow != nullptr)
                ::InvalidateRect(HWindow, nullptr, TRUE);
        }
    }
    // Stands outside the test, so a pending repaint is flushed even when this text was dropped.
    if (updateNow && HWindow != nullptr)
        ::UpdateWindow(HWindow);
}

void StatusLineChild::AppendText(int priority, const char* text, bool updateNow)
{
    if (priority > m_priority) {
        SetText(priority, text, false);
        return;
    }
    if (priority < m_priority || text == nullptr)
        return;
    const size_t used = std::strlen(m_text);
    // With 200 characters held at most 55 more go in, which leaves the last byte for the
    // terminator.
    std::strncat(m_text, text, kStatusMax - used);
    if (HWindow != nullptr) {
        ::InvalidateRect(HWindow, nullptr, FALSE);
        if (updateNow)
            ::UpdateWindow(HWindow);
    }
}

void StatusLineChild::ClearText(int priority)
{
    SetText(priority, nullptr, false);
}

void StatusLineChild::Show(bool visible)
{
    // Set before the message, because the frame lays out its bars during SendMessage and Layout
    // reads the flag.
    m_visible = visible;
    if (HWindow != nullptr)
        ::ShowWindow(HWindow, visible ? SW_SHOW : SW_HIDE);
    if (Parent != nullptr && Parent->GetHandle() != nullptr)
        ::SendMessageA(Parent->GetHandle(), UM_RELAYOUT, 0, 0);
}

int StatusLineChild::GetLineHeight() const
{
    const FontObject* pFont = m_shell.Get<DrawingServices>().GetFonts().Find("status_line");
    // A character height of 13 with an internal leading of 3 gives 13 + 9 = 22 pixels.
    return pFont != nullptr ? pFont->GetCharHeight() + 3 * pFont->GetInternalLeading() : 20;
}

void StatusLineChild::Layout(RECT& free)
{
    if (!m_visible)
        return;
    const int height = GetLineHeight();
    if (HWindow != nullptr)
        ::MoveWindow(HWindow, free.left, free.bottom - height, free.right - free.left, height, TRUE);
    free.bottom -= height;
}

void StatusLineChild::DrawLine(HDC hDC, const RECT& clip)
{
    HGDIOBJ hOldFont = ::SelectObject(hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF oldText =
        ::SetTextColor(hDC, m_priority == 3 ? RGB(255, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT));
    const FontObject* pFont = m_shell.Get<DrawingServices>().GetFonts().Find("status_line");
    const int x = pFont != nullptr ? pFont->GetAveCharWidth() : 4;
    ::ExtTextOutA(hDC, x, 3, ETO_CLIPPED, &clip, m_text, static_cast<UINT>(std::strlen(m_text)), nullptr);
    ::SetTextColor(hDC, oldText);
    ::SetBkMode(hDC, oldMode);
    ::SelectObject(hDC, hOldFont);
    if (HWindow != nullptr) {
        RECT client;
        ::GetClientRect(HWindow, &client);
        // A square as wide as the line is high: a client of 800 by 22 puts the grip at 778 to 800.
        RECT grip = {client.right - client.bottom, 0, client.right, client.bottom};
        ::DrawFrameControl(hDC, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
}

void StatusLineChild::Paint(HDC hDC, bool, RECT& rect)
{
    DrawLine(hDC, rect);
}

LRESULT StatusLineChild::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (RefusedInnerClose(msg))
        return 0;
    if (msg == WM_TIMER && wParam == kStatusTimer) {
        // The error text stays on show; any text may now replace it.
        m_priority = 0;
        return 0;
    }
    return TWindow::WindowProc(msg, wParam, lParam);
}
