// The palette window's group and block panes and their icon displays.
#include "editor/palettepanes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "canvas/bands.h"
#include "canvas/canvasshell.h"
#include "editor/mdipalette.h"
#include "editor/mdistr.h"
#include "objects/icons.h"
#include "objects/objstr.h"
#include "objects/pblock.h"
#include "objects/uihelp.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "qvinwnd.h"
#include "qvintabw.h"
#include "qvmnfrm.h"
#include "qvmsgbox.h"
#include "uirsrc.h"

namespace {

std::string PaletteIconName(const DisplayObject& display)
{
    const char* pName = static_cast<const Icon*>(display.GetObject())->GetName();
    return pName != nullptr ? pName : "";
}

bool IsPaletteBlockDrag(const DragContext& context)
{
    return context.dragged != nullptr && context.dragged->GetObject() != nullptr &&
           context.dragged->GetObject()->isA() == ID_POWERBLOCKICON;
}

int TextWidth(HDC hDC, const std::string& text)
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hDC, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The width a palette list label needs to show whole on at most two lines:
// from the wider line of the label's own split up to the width at which the
// list's word wrapping (which keeps a word's trailing blank on its line, and
// cannot break between a lower-case and a capital letter) makes two lines;
// the whole label on one line at most.
int PaletteLabelWidth(HDC hDC, const std::string& label)
{
    const int whole = TextWidth(hDC, label);
    const int split = label.size() >= 9 ? FindLabelSplit(label.c_str(), 0) : -1;
    if (split <= 0)
        return whole;
    const std::string first = label.substr(0, static_cast<size_t>(split));
    const std::string second = label.substr(label[split] == ' ' ? split + 1 : split);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hDC, &tm);
    for (int width = std::max(TextWidth(hDC, first), TextWidth(hDC, second)); width < whole; ++width) {
        RECT r = {0, 0, width, 0};
        ::DrawTextA(hDC, label.c_str(), static_cast<int>(label.size()), &r,
                    DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_CENTER);
        if (r.bottom - r.top <= 2 * tm.tmHeight && r.right - r.left <= width)
            return width;
    }
    return whole;
}

// The palette manager's list window; null when it shows no list.
HWND PaletteListOf(QvInnerWnd& list)
{
    auto* pTabs = dynamic_cast<QvInTabWnd*>(&list);
    return pTabs != nullptr && pTabs->m_pListCtrl != nullptr ? pTabs->m_pListCtrl->m_hWnd : nullptr;
}

// The palette list's cells made wide enough for every label it shows; the
// labels are measured again only when they or the list's font changed.
void FitPaletteCells(QvInnerWnd& list, std::vector<std::string>& labels, PaletteCellFit& fit)
{
    const HWND hList = PaletteListOf(list);
    if (hList == nullptr)
        return;
    const auto hFont = reinterpret_cast<HFONT>(::SendMessageA(hList, WM_GETFONT, 0, 0));
    LOGFONTA font = {};
    if (hFont != nullptr)
        ::GetObjectA(hFont, sizeof font, &font);
    if (fit.width < 0 || labels != fit.labels || std::memcmp(&font, &fit.font, sizeof font) != 0) {
        HDC hDC = ::GetDC(hList);
        HGDIOBJ hOld = ::SelectObject(hDC, hFont);
        int width = 0;
        for (const std::string& label : labels)
            width = std::max(width, PaletteLabelWidth(hDC, label));
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(hList, hDC);
        fit.labels.swap(labels);
        fit.font = font;
        fit.width = width;
    }
    static_cast<QvInTabWnd&>(list).FitCellsToLabels(fit.width);
}

}  // namespace

// ---- displays ----

PowerBlockGroupIconObject::PowerBlockGroupIconObject(ObjectChild* pCanvas, GroupIcon* pGroup, const RECT& rect,
                                                     int width, int height)
    : IconObject(pCanvas, pGroup, rect, width, height)
{
}

int PowerBlockGroupIconObject::isA() const
{
    return ID_POWERBLOCKGROUPICONOBJECT;
}

std::string PowerBlockGroupIconObject::hoverHint() const
{
    return PaletteIconName(*this);
}

std::string PowerBlockGroupIconObject::selectedHint() const
{
    return PaletteIconName(*this);
}

PowerBlockIconObject::PowerBlockIconObject(ObjectChild* pCanvas, PowerBlockIcon* pIcon, const RECT& rect, int width,
                                           int height)
    : IconObject(pCanvas, pIcon, rect, width, height)
{
}

int PowerBlockIconObject::isA() const
{
    return ID_POWERBLOCKICONOBJECT;
}

std::string PowerBlockIconObject::hoverHint() const
{
    return PaletteIconName(*this);
}

std::string PowerBlockIconObject::dragHint() const
{
    return CanvasString(IDS_HINT_NEW_BLOCK_DRAG);
}

std::string PowerBlockIconObject::selectedHint() const
{
    return CanvasString(IDS_HINT_NEW_BLOCK_SELECTED);
}

POINT PaletteDragOffset(const DragContext& context)
{
    if (context.dragged == nullptr)
        return {0, 0};
    const RECT outline = context.dragged->outlineRect();
    return {context.start.x - outline.left, context.start.y - outline.top};
}

// ---- what both panes share ----

PalettePane::PalettePane(TWindow* pParent, const PaneLayout& entry, ShellServices& shell)
    : ObjectChild(pParent, entry, shell)
{
}

void PalettePane::GetWindowClass(WNDCLASSA& wndClass)
{
    ObjectChild::GetWindowClass(wndClass);
    if (const BrushObject* pBrush = Shell().Get<DrawingServices>().GetBrushes().Find("palette_background"))
        wndClass.hbrBackground = pBrush->GetBrush();
}

SIZE PalettePane::GetItemSize() const
{
    const PaneLayout& entry = GetLayoutEntry();
    return {ModelToCanvasX(entry.Metric(5)), ModelToCanvasY(entry.Metric(6))};
}

// ---- the group pane ----

GroupPaletteChild::GroupPaletteChild(TWindow* pParent, const PaneLayout& entry, ShellServices& shell,
                                     Icons& standard)
    : PalettePane(pParent, entry, shell)
{
    m_groups.ownsElements(false);
    for (ListIterator it(standard.GetGroups()); it;)
        m_groups.add(it++);
}

const char* GroupPaletteChild::GetClassName()
{
    return "GROUPPALETTE";
}

int GroupPaletteChild::GetPaneType()
{
    return PANE_GROUP_LIST;
}

List* GroupPaletteChild::GetItems()
{
    return &m_groups;
}

DisplayObject* GroupPaletteChild::CreateItemDisplay(UIObject* pItem, const RECT& rect)
{
    const SIZE item = GetItemSize();
    return new (std::nothrow) PowerBlockGroupIconObject(this, static_cast<GroupIcon*>(pItem), rect, item.cx, item.cy);
}

int GroupPaletteChild::QueryDrop(DragContext&, int, int)
{
    return DROP_NO_TARGET;
}

void GroupPaletteChild::SetGroups(List& standard, List* pExtra)
{
    if (m_pCurrent != nullptr)
        Deselect(m_pCurrent);
    m_groups.flush(0);
    // Each group goes to the front: the standard list, walked last group
    // first, comes out in palette order ahead of the extra groups.
    if (pExtra != nullptr)
        for (ListIterator it(*pExtra); it;)
            m_groups.add(it++);
    for (ListIterator it(standard); it;)
        m_groups.add(it++);
    Rebuild();
    // The palette's own groups end with the program groups' three, so the
    // list always holds the catalogue's and those.
    QV_CHECK(m_groups.getItemsInContainer() >= 4);
    ListIterator walk(m_groups);
    walk++;
    walk++;
    m_pCurrent = static_cast<GroupIcon*>(&walk.current());
    if (auto* pWindow = dynamic_cast<PaletteMDI*>(Parent)) {
        pWindow->SelectGroup(m_pCurrent);
        pWindow->RefillPaletteManager();
    }
}

int GroupPaletteChild::ClickSelect(UIObject* pObject, bool exclusive, int how)
{
    if (how != 1)
        return 0;
    ObjectChild::ClickSelect(pObject, exclusive, how);
    if (pObject != nullptr && pObject->isA() == ID_GROUPICON && pObject != m_pCurrent) {
        m_pCurrent = static_cast<GroupIcon*>(pObject);
        if (auto* pWindow = dynamic_cast<PaletteMDI*>(Parent))
            pWindow->SelectGroup(m_pCurrent);
    }
    return 1;
}

// ---- the block pane ----

PowerBlockPaletteChild::PowerBlockPaletteChild(TWindow* pParent, const PaneLayout& entry, ShellServices& shell,
                                               List* pItems)
    : PalettePane(pParent, entry, shell), m_pItems(pItems)
{
}

const char* PowerBlockPaletteChild::GetClassName()
{
    return "PBPALETTE";
}

int PowerBlockPaletteChild::GetPaneType()
{
    return PANE_BLOCK_LIST;
}

List* PowerBlockPaletteChild::GetItems()
{
    return m_pItems;
}

DisplayObject* PowerBlockPaletteChild::CreateItemDisplay(UIObject* pItem, const RECT& rect)
{
    const SIZE item = GetItemSize();
    return new (std::nothrow) PowerBlockIconObject(this, static_cast<PowerBlockIcon*>(pItem), rect, item.cx, item.cy);
}

void PowerBlockPaletteChild::SetItems(List* pItems)
{
    ClearSelection();
    m_pItems = pItems;
    Rebuild();
}

void PowerBlockPaletteChild::Rebuild()
{
    // The pane shows the icons too, so that they can be seen and picked in
    // the palette window itself.
    ObjectChild::Rebuild();
    if (m_pItems == nullptr)
        return;
    QvMainFrame* pMainFrame = FindMainFrame(Shell());
    QV_CHECK(pMainFrame != nullptr);
    QvInnerWnd* pList = pMainFrame->GetPaletteWnd();
    if (pList == nullptr)
        return;
    // The list is drawn once it is filled: drawn with each entry added, it
    // laid itself out and painted again for every one of them.
    const HWND hList = PaletteListOf(*pList);
    if (hList != nullptr)
        ::SendMessageA(hList, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(pList->m_hWnd, UM_PALETTE_CLEARITEMS, 0, 0);
    std::vector<std::string> labels;
    for (ListIterator it(*m_pItems); it;) {
        auto& icon = static_cast<PowerBlockIcon&>(it++);
        const PowerBlockInfo* pInfo = icon.GetInfo();
        const int type = pInfo != nullptr ? pInfo->BlockType : 0;
        // An imported application is listed by its definition's name.
        const char* pName = type == PBT_IMPORTED && pInfo != nullptr ? pInfo->Name : icon.GetName();
        QvPalettePBItem item(pName != nullptr ? pName : "", BlockImageIndex(type), reinterpret_cast<LPARAM>(&icon));
        ::SendMessageA(pList->m_hWnd, UM_PALETTE_ADDITEM, 0, reinterpret_cast<LPARAM>(&item));
        labels.emplace_back(pName != nullptr ? pName : "");
    }
    // Fitted before the list is drawn: the fit lays the cells out and the
    // list's scroll bar follows their rows.
    FitPaletteCells(*pList, labels, m_cellFit);
    if (hList != nullptr) {
        ::SendMessageA(hList, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(hList, nullptr, TRUE);
    }
}

void PowerBlockPaletteChild::RefitPaletteCells()
{
    QvMainFrame* pMainFrame = FindMainFrame(Shell());
    QvInnerWnd* pList = pMainFrame != nullptr ? pMainFrame->GetPaletteWnd() : nullptr;
    if (pList == nullptr || PaletteListOf(*pList) == nullptr || m_cellFit.width < 0) {
        Rebuild();
        return;
    }
    static_cast<QvInTabWnd*>(pList)->FitCellsToLabels(m_cellFit.width);
}

int PowerBlockPaletteChild::QueryDrop(DragContext& context, int, int)
{
    return IsPaletteBlockDrag(context) ? DROP_REFUSED : DROP_NO_TARGET;
}

void PowerBlockPaletteChild::Outline(DragContext& context, BandList& bands, int x, int y)
{
    const POINT offset = PaletteDragOffset(context);
    POINT c = DeviceToCanvas(POINT{x, y});
    c.x -= offset.x;
    c.y -= offset.y;
    if (!IsPaletteBlockDrag(context)) {
        UIMessageBoxRes(IDS_CANVAS_UNSUPPORTED_DRAG, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (bands.GetCanvas() == this) {
        bands.MoveTo(c.x, c.y);
        return;
    }
    const SIZE item = GetItemSize();
    bands.SetCanvas(this, c.x, c.y);
    bands.AddRect(RECT{c.x, c.y, c.x + item.cx, c.y + item.cy});
    bands.Show(true);
}
