// The page editor pane of a page window, made in one place so that the
// page window does not depend on which canvas edits pages.
#pragma once

#include "canvas/objchild.h"

class Page;
class Program;

// The pane for a layout entry of type 260 on the page of the program; null
// when it cannot be allocated.
ChildWindow* CreatePageEditorPane(TWindow* pParent, const PaneLayout& entry, ShellServices& shell,
                                  Program* pProgram, Page* pPage);
