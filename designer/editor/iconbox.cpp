// The tool strip: its table, its buttons, the hover texts on the status line
// and the commands passed on to the frame.
#include "editor/iconbox.h"

#include "canvas/canvasshell.h"
#include "canvas/objchild.h"
#include "editor/editorshell.h"
#include "editor/mdistr.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "uirsrc.h"

namespace {

// A gap's command is 0 and its height is unused; only its width moves the next button to the
// right.
constexpr ToolBarEntry kGap = {TBE_GAP, 0, 8, 0};
constexpr ToolBarEntry Button(WORD command)
{
    return {TBE_BUTTON, command, 23, 22};
}

// Order matters twice: it sets the position from left to right, and the nth button takes image n
// of the bitmap, counted from 0 without the gaps. Inserting a button shifts the image of each one
// after it.
const ToolBarEntry kToolBarEntries[] = {
    kGap,         Button(4128), Button(4129), Button(4130), kGap,         Button(4135), Button(4142),
    Button(4143), Button(4165), kGap,         Button(4138), Button(4139), Button(4140), kGap,
    Button(4141), Button(4202), kGap,         Button(4174), Button(4221), kGap,         Button(4160),
};
// With a spacing of 0, the first gap puts button 4128 at x = 8 and the next ones at 31 and 54; the
// second gap then moves 4135 to 85. Buttons span y = 5 to 27 within the bar's 31.
const ToolBarTable kToolBarTable = {31, 0, 5, static_cast<WORD>(sizeof kToolBarEntries / sizeof kToolBarEntries[0]),
                                    kToolBarEntries};

// The frame's message that lays out its bars and the MDI client again.
constexpr UINT kRelayout = 2024;

}  // namespace

// The strip keeps a reference to its table, not a copy, so the table has to outlive it; this one
// is static.
const ToolBarTable& GetToolBarTable()
{
    return kToolBarTable;
}

// ---- BitButton ----

BitButton::BitButton(TWindow* pParent, int id, const char* title, int x, int y, int w, int h, int imageIndex)
    : TControl(pParent, id, title, x, y, w, h), m_create{imageIndex, nullptr, 10}
{
    Attr.Style = WS_CHILD | WS_VISIBLE;
    // The window is created after this constructor returns, so the creation data is a member
    // rather than a local.
    Attr.Param = &m_create;
}

const char* BitButton::GetClassName()
{
    return BitButtonClassName;
}

LRESULT BitButton::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RefusedInnerClose(msg) ? 0 : TControl::WindowProc(msg, wParam, lParam);
}

// ---- IconBoxChild ----

IconBoxChild::IconBoxChild(TWindow* pFrame, const ToolBarTable& table, ShellServices& shell)
    : TWindow(pFrame), m_table(table), m_shell(shell), m_pToolBar(new QvToolBar)
{
    Attr.Style = WS_CHILD | WS_VISIBLE;
    RegisterBitButtonClass();
    m_pToolBar->m_pToolStrip = this;
    // Find may give null: the strip also works without a session that takes its tool bar.
    if (ToolBarServices* pSession = m_shell.Find<ToolBarServices>())
        pSession->SetToolBar(m_pToolBar.get());
    int x = table.spacing;
    int nButtons = 0;
    for (int i = 0; i < table.count; ++i) {
        const ToolBarEntry& entry = table.entries[i];
        if (entry.type == TBE_BUTTON) {
            // The children are made with the strip's window.
            new BitButton(this, entry.command, "", x, table.buttonY, entry.width, entry.height, nButtons++);
        } else if (entry.type != TBE_GAP) {
            // An entry of unknown type is reported and skipped without advancing x, so the rest
            // close up.
            UIMessageBoxRes(IDS_MDI_NO_CHILD_WINDOW, nullptr, MB_OK | MB_ICONEXCLAMATION, entry.type);
            continue;
        }
        x += entry.width + table.spacing;
    }
}

IconBoxChild::~IconBoxChild()
{
    // The session must let go of the tool bar here, before the member that owns it is destroyed.
    if (ToolBarServices* pSession = m_shell.Find<ToolBarServices>())
        pSession->SetToolBar(nullptr);
}

void IconBoxChild::GetWindowClass(WNDCLASSA& wndClass)
{
    TWindow::GetWindowClass(wndClass);
    if (const BrushObject* pBrush = m_shell.Get<DrawingServices>().GetBrushes().Find("iconbox_background"))
        wndClass.hbrBackground = pBrush->GetBrush();
}

const char* IconBoxChild::GetClassName()
{
    return "ICONBOX";
}

void IconBoxChild::Show(bool visible)
{
    ::ShowWindow(HWindow, visible ? SW_SHOW : SW_HIDE);
    // Bit 0 is what IsVisible reads. It is set before the frame is told, since the message is
    // handled before SendMessage returns and Layout must see the new state.
    m_flags = static_cast<WORD>(visible ? m_flags | 1 : m_flags & ~1);
    if (Parent != nullptr)
        ::SendMessageA(Parent->GetHandle(), kRelayout, 0, 0);
}

void IconBoxChild::Layout(RECT& free)
{
    if (!IsVisible())
        return;
    ::MoveWindow(HWindow, free.left, free.top, free.right - free.left, m_table.barHeight, TRUE);
    // The caller places whatever comes next below the bar; a hidden strip leaves the rectangle
    // untouched.
    free.top += m_table.barHeight;
}

void IconBoxChild::Paint(HDC hDC, bool, RECT&)
{
    RECT client;
    ::GetClientRect(HWindow, &client);
    // The bottom line goes on the last pixel row, 30 for a client 31 high.
    DrawDividers(hDC, client.right, client.bottom - 1);
}

void IconBoxChild::DrawDividers(HDC hDC, int width, int height)
{
    // Looked up for each drawing: the table may have replaced the pen since.
    const PenObject* pDivider = m_shell.Get<DrawingServices>().GetPens().Find("divider");
    // The old pen is selected back at the end, so the table's pen does not stay in the DC.
    HGDIOBJ hOld = ::SelectObject(hDC, pDivider != nullptr ? pDivider->GetPen() : ::GetStockObject(BLACK_PEN));
    ::MoveToEx(hDC, 0, height, nullptr);
    ::LineTo(hDC, width, height);
    ::MoveToEx(hDC, 1, 0, nullptr);
    ::LineTo(hDC, width - 2, 0);
    ::SelectObject(hDC, ::GetStockObject(WHITE_PEN));
    ::MoveToEx(hDC, 1, 1, nullptr);
    ::LineTo(hDC, width - 2, 1);
    ::SelectObject(hDC, hOld);
}

LRESULT IconBoxChild::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    // The buttons name themselves by their id alone.
    HWND hButton = hWndCtl != nullptr ? hWndCtl : ::GetDlgItem(HWindow, static_cast<int>(id));
    // Only direct children that carry button data are handled here; other commands take the
    // default route.
    if (hButton == nullptr || ::GetParent(hButton) != HWindow || GetBitButtonData(hButton) == nullptr)
        return TWindow::EvCommand(id, hWndCtl, notifyCode);
    if (notifyCode == BBN_HOVER) {
        char text[128] = {};
        // The designer's texts are in its own module.
        if (::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof text) > 0)
            m_shell.Get<HelperShellServices>().SetStatusText(text, false);
        return 0;
    }
    // Any notification but a hover runs the command. The frame gets the bare id, without the
    // button's notify code.
    if (Parent != nullptr)
        ::SendMessageA(Parent->GetHandle(), WM_COMMAND, id, 1);
    return 0;
}

LRESULT IconBoxChild::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (RefusedInnerClose(msg))
        return 0;
    // Moves over a button go to that button's own window, so one arriving here means the pointer
    // is beside the buttons and the last hover text no longer applies.
    if (msg == WM_MOUSEMOVE)
        m_shell.Get<HelperShellServices>().SetStatusText(nullptr, false);
    return TWindow::WindowProc(msg, wParam, lParam);
}
