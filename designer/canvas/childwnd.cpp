// ChildWindow: the generic pane of a program window, placed by its layout
// entry, and the process-wide drag state the canvases share.
#include "canvas/bands.h"
#include "canvas/canvasshell.h"
#include "canvas/objchild.h"
#include "objects/uishell.h"
#include "uirsrc.h"

// The state is built at the first call and shared by reference, so what one pane stores during a
// drag is what the next pane reads.
CanvasProcess& GetCanvasProcess()
{
    // One drag at a time runs in the process, between any two panes.
    static CanvasProcess process;
    return process;
}

ChildWindow::ChildWindow(TWindow* pParent, const PaneLayout& entry, ShellServices& shell)
    : TWindow(pParent), m_entry(entry), m_shell(shell)
{
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    if (entry.flags & PANE_BORDER)
        Attr.Style |= WS_BORDER;
    // The layout entry is turned into a position against the parent's window, so this is done only
    // when that window already exists.
    if (pParent != nullptr && pParent->GetHandle() != nullptr)
        SetChildLayoutAttr(Attr, pParent->GetHandle(), entry);
}

void ChildWindow::SetScrollBar(ScrollBar*, bool) {}
void ChildWindow::SetScrollPosition(int, bool) {}

void ChildWindow::Rebuild()
{
    Invalidate(true);
}

void ChildWindow::Resized() {}
void ChildWindow::UpdateObject(UIObject*, int, int) {}
void ChildWindow::ScrollIntoView(UIObject*, bool) {}
void ChildWindow::SetUnitsFromFont() {}

// A plain pane refuses every drop; the empty drag methods below go with this answer.
int ChildWindow::QueryDrop(DragContext&, int, int)
{
    return DROP_NO_TARGET;
}

void ChildWindow::BeginDrag(DragContext&) {}
void ChildWindow::EndDrag(DragContext&, bool) {}
void ChildWindow::Drop(DragContext&, int, int) {}
void ChildWindow::Outline(DragContext&, BandList&, int, int) {}

// Null when the layout entry names no font, so callers test the result before selecting it.
FontObject* ChildWindow::GetFont()
{
    return m_entry.font != nullptr ? m_shell.Get<DrawingServices>().GetFonts().Find(m_entry.font) : nullptr;
}

bool RefusedInnerClose(UINT msg)
{
    // The default handling of WM_CLOSE destroys a window, which would take a single pane out of
    // its frame. A true result means the message is used up and must not be passed on.
    if (msg != WM_CLOSE)
        return false;
    ::MessageBeep(MB_OK);
    return true;
}

LRESULT ChildWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (RefusedInnerClose(msg))
        return 0;
    switch (msg) {
    case UM_QUERYDC:
        return QUERYDC_CHILD_WINDOW;
    case WM_SETCURSOR:
        // DefWindowProc offers the message to the parent window first, so the parent can choose
        // the cursor over this pane; TWindow's own handling is passed by.
        return ::DefWindowProcA(HWindow, msg, wParam, lParam);
    default:
        return TWindow::WindowProc(msg, wParam, lParam);
    }
}

QvMainFrame* FindMainFrame(ShellServices& shell)
{
    // A host without the service and a frame not yet made both come back as null, so callers have
    // one case to test.
    MainFrameServices* pFrame = shell.Find<MainFrameServices>();
    return pFrame != nullptr ? pFrame->GetMainFrame() : nullptr;
}
