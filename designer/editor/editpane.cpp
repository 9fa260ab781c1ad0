// The page editor pane of a page window.
#include "editor/editpane.h"

#include <new>

#include "editor/editchild.h"

ChildWindow* CreatePageEditorPane(TWindow* pParent, const PaneLayout& entry, ShellServices& shell, Program* pProgram,
                                  Page* pPage)
{
    return new (std::nothrow) EditChild(pParent, entry, pProgram, pPage, shell);
}
