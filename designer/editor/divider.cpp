// The divider: a pane with a border and nothing else.
#include "editor/divider.h"

Divider::Divider(TWindow* pParent, const PaneLayout& entry, ShellServices& shell) : ChildWindow(pParent, entry, shell)
{
    Attr.Style |= WS_BORDER;
}

int Divider::GetPaneType()
{
    return PANE_DIVIDER;
}
