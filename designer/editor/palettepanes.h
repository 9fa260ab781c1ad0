// The panes of the palette window: the group pane, whose groups choose what
// the block pane shows, and the block pane, which hands the blocks of the
// chosen group to the palette manager; and their icon displays.
#pragma once

#include <owl/list.h>

#include <string>
#include <vector>

#include "canvas/displays.h"
#include "canvas/objchild.h"

class GroupIcon;
class Icons;
class PowerBlockIcon;

// The class codes of the palette displays.
enum {
    ID_POWERBLOCKGROUPICONOBJECT = 306,
    ID_POWERBLOCKICONOBJECT = 307,
};

class PowerBlockGroupIconObject : public IconObject {
public:
    PowerBlockGroupIconObject(ObjectChild* pCanvas, GroupIcon* pGroup, const RECT& rect, int width, int height);
    int isA() const override;
    std::string hoverHint() const override;
    std::string selectedHint() const override;
};

class PowerBlockIconObject : public IconObject {
public:
    PowerBlockIconObject(ObjectChild* pCanvas, PowerBlockIcon* pIcon, const RECT& rect, int width, int height);
    int isA() const override;
    std::string hoverHint() const override;
    std::string dragHint() const override;
    std::string selectedHint() const override;
};

// What the two panes share: the background, the scale of their font as
// made, and the item size of their entry.
class PalettePane : public ObjectChild {
public:
    PalettePane(TWindow* pParent, const PaneLayout& entry, ShellServices& shell);
    // The palette keeps the scale its font gave it.
    void SetUnitsFromFont() override {}
    // The size of an icon's bitmap (canvas units).
    SIZE GetItemSize() const;

protected:
    void GetWindowClass(WNDCLASSA& wndClass) override;
};

class GroupPaletteChild : public PalettePane {
public:
    // Holds every group of the standard list; none is current.
    GroupPaletteChild(TWindow* pParent, const PaneLayout& entry, ShellServices& shell, Icons& standard);

    // The program's extra groups (or none), then the standard ones; the
    // third group of the palette becomes current and is shown.
    void SetGroups(List& standard, List* pExtra);
    GroupIcon* GetCurrentGroup() const { return m_pCurrent; }
    void ForgetCurrentGroup() { m_pCurrent = nullptr; }
    void SetCurrentGroup(GroupIcon* pGroup) { m_pCurrent = pGroup; }
    List& GetGroups() { return m_groups; }

    int GetPaneType() override;
    List* GetItems() override;
    DisplayObject* CreateItemDisplay(UIObject* pItem, const RECT& rect) override;
    int QueryDrop(DragContext& context, int x, int y) override;
    // A left click on a group other than the current one shows it.
    int ClickSelect(UIObject* pObject, bool exclusive, int how) override;

protected:
    const char* GetClassName() override;

private:
    List m_groups;  // not owning
    GroupIcon* m_pCurrent = nullptr;
};

// The widest label's width in the palette list, for its labels and font.
struct PaletteCellFit {
    std::vector<std::string> labels;
    LOGFONTA font = {};
    int width = -1;  // none measured yet
};

class PowerBlockPaletteChild : public PalettePane {
public:
    PowerBlockPaletteChild(TWindow* pParent, const PaneLayout& entry, ShellServices& shell, List* pItems);

    // Shows the icon list (none: nothing), with an empty selection.
    void SetItems(List* pItems);
    // The icons' displays, then the palette manager's block list: cleared,
    // then one entry per icon (nothing while the palette is hidden).
    void Rebuild() override;
    // The palette manager's cells fitted again to the labels already listed,
    // for icons of a new size; a list never fitted is filled again.
    void RefitPaletteCells();

    int GetPaneType() override;
    List* GetItems() override;
    DisplayObject* CreateItemDisplay(UIObject* pItem, const RECT& rect) override;
    // A palette block refuses to land here.
    int QueryDrop(DragContext& context, int x, int y) override;
    // The outline of a dragged palette block, at its grip point.
    void Outline(DragContext& context, BandList& bands, int x, int y) override;

protected:
    const char* GetClassName() override;

private:
    List* m_pItems;  // a group's; not owned
    // What the palette list's cells were last fitted to: a label costs a
    // text layout per width tried, and a zoom step reloads the same labels
    // in the same font.
    PaletteCellFit m_cellFit;
};

// The drag's start point less the top left of the dragged display's
// outline (canvas units of the source pane).
POINT PaletteDragOffset(const DragContext& context);
