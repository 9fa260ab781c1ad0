// The divider pane of a program window: a bordered line between panes.
#pragma once

#include "canvas/objchild.h"

class Divider : public ChildWindow {
public:
    Divider(TWindow* pParent, const PaneLayout& entry, ShellServices& shell);
    int GetPaneType() override;
};
