// The page editor pane of a page window. Until the page editor is linked in,
// the pane is the plain canvas, which shows the page's updates it is given
// and takes no drops.
#include "editor/editpane.h"

#include <new>

namespace {

class PageCanvasPane : public ObjectChild {
public:
    PageCanvasPane(TWindow* pParent, const PaneLayout& entry, UIShellServices& shell)
        : ObjectChild(pParent, entry, shell)
    {
    }
    int GetPaneType() override { return PANE_PAGE_CANVAS; }
    int IsEditor() override { return 1; }
};

}  // namespace

ChildWindow* CreatePageEditorPane(TWindow* pParent, const PaneLayout& entry, UIShellServices& shell, Program*,
                                  Page*)
{
    return new (std::nothrow) PageCanvasPane(pParent, entry, shell);
}
